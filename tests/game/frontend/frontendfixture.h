// Front-end tests: a UI system with the front end's types, the progress data, the menu
// sounds, a game-state machine with six rows that records requests, and a game input.
#pragma once
#include "engine/core/globals.h"
#include "engine/input/nyxinput.h"
#include "engine/input/rumble.h"
#include "game/framework/gameglobals.h"
#include "game/framework/gamestatemachine.h"
#include "game/frontend/frontend.h"
#include "game/savegame/memorycardscreens.h"
#include "tests/ui/framework/menusounds.h"
#include "tests/ui/framework/uifixture.h"

class FrontEndTest : public UITest {
  protected:
    void SetUp() override {
        UITest::SetUp();
        FrontEnd_RegisterUITypes();
        MemoryCard_RegisterUITypes();
        gb.gameStateData.Init();
        ASSERT_NE(gb.gameStateData.block, nullptr);
        sounds.Start();
        savedMachine = gGMState;
        gGMState = GameStateMachine{};
        for (int i = 0; i < 6; i++)
            rows[i] = GameStateMachineState{i, "row", 0, -1, nullptr, nullptr, nullptr, nullptr};
        gGMState.table = rows;
        gGMState.stateCount = 6;
        gGMState.nextState = -1;
        gGMState.currentState = kGameStateFrontEnd;
        savedInput = gb.input;
        gameInput = NyxInput{};
        gb.input = &gameInput;
        // The front-end input untouched: no buttons, the sticks centred.
        ReleaseAll();
        ReleaseAll();
        UIInput()->stickX = UIInput()->stickY = 0.0f;
        UIInput()->subStickX = UIInput()->subStickY = 0.0f;
        savedDelta = gUpdateTimeDelta;
        gUpdateTimeDelta = 0.0625f;
        // The controls screen switches the rumble on or off as it stores the choice.
        savedRumble = OrnRumble_bEnabled != 0;
    }
    void TearDown() override {
        OrnRumble_Enable(savedRumble);
        gUpdateTimeDelta = savedDelta;
        gb.input = savedInput;
        gGMState = savedMachine;
        sounds.Stop();
        gb.gameStateData.Deinit();
        UITest::TearDown();
    }
    // Newly presses (value 1) or releases (0) a front-end button for the next update.
    static void Press(int button) {
        for (int b = 0; b < kNyxInputButtons; b++)
            UIInput()->previous[b] = UIInput()->current[b];
        UIInput()->current[button] = 1.0f;
    }
    static void ReleaseAll() {
        for (int b = 0; b < kNyxInputButtons; b++) {
            UIInput()->previous[b] = UIInput()->current[b];
            UIInput()->current[b] = 0.0f;
        }
    }
    // Loads a layout into the system, resolves it and sends Reset.
    void Layout(const std::string& text) {
        LoadText(system, text);
        system->Resolve();
        UIMessage reset = {kUIMessageReset, 0, nullptr};
        system->Message(&reset);
    }
    UIScreen* Screen(const char* name) { return ui_cast<UIScreen>(Child(system, name)); }

    MenuSounds sounds;
    GameStateMachine savedMachine{};
    GameStateMachineState rows[6] = {};
    NyxInput gameInput{};
    NyxInput* savedInput = nullptr;
    float savedDelta = 0.0f;
    bool savedRumble = true;
};
