// Level-select and extras tests: the model fixture's disc and render modules (models, their
// scripts, the recording back end), a UI system with the front end's and the level select's
// types, the progress data, the menu sounds, a six-row game-state machine that records
// requests, and the front-end input at rest; every update lasts 1/16 s.
#pragma once
#include <list>
#include <string>

#include "engine/core/globals.h"
#include "engine/fx/animscript.h"
#include "engine/input/nyxinput.h"
#include "engine/system/system.h"
#include "engine/text/translation.h"
#include "game/framework/gameglobals.h"
#include "game/framework/gamestatemachine.h"
#include "game/frontend/frontend.h"
#include "game/frontend/levelselect.h"
#include "tests/engine/render/modelfixture.h"
#include "tests/ui/framework/menusounds.h"
#include "tests/ui/framework/uifixture.h"

class ExtrasTest : public ModelTest {
  protected:
    void SetUp() override {
        ModelTest::SetUp();
        System_SetOrthoSize(640, 512);
        UIObjectDescriptor::list = nullptr;
        menuStrings = StringTable{0, StringTable::kCapacity, nullptr};
        system = static_cast<UISystem*>(UISystem::descriptor.Create());
        ASSERT_NE(system, nullptr);
        system->Init();
        FrontEnd_RegisterUITypes();
        LevelSelect_RegisterUITypes();
        gb.gameStateData.Init();
        ASSERT_NE(gb.gameStateData.block, nullptr);
        gb.gameStateData.Reset();
        sounds.Start();
        savedMachine = gGMState;
        gGMState = GameStateMachine{};
        for (int i = 0; i < 6; i++)
            rows[i] = GameStateMachineState{i, "row", 0, -1, nullptr, nullptr, nullptr, nullptr};
        gGMState.table = rows;
        gGMState.stateCount = 6;
        gGMState.nextState = -1;
        gGMState.lastState = -1;
        gGMState.currentState = kGameStateFrontEnd;
        for (int i = 0; i < kNyxInputButtons; i++)
            UIInput()->previous[i] = UIInput()->current[i] = 0.0f;
        UIInput()->stickX = UIInput()->stickY = 0.0f;
        for (bool& p : gUIControls.pressed)
            p = false;
        savedDelta = gUpdateTimeDelta;
        gUpdateTimeDelta = 0.0625f;
        savedAllLevels = gb.allLevels;
        savedStartLevel = gb.startLevel;
        savedAuto = gb.autoLevelSwitch;
        savedExtras = gb.extrasUnlocked;
        savedPad = gb.padConnected;
        gb.padConnected = true;
        gb.allLevels = false;
        gb.startLevel = -1;
        gb.autoLevelSwitch = false;
        gb.extrasUnlocked = false;
        for (int i = 0; i < kTranslationMaxStrings; i++)
            savedStrings[i] = gpTranslation_StringArray[i];
        savedCount = gNmbrOfStrings;
    }
    void TearDown() override {
        if (system) {
            system->FreeResources();
            system->Deinit();
            UIObject::FreeMemory(system);
        }
        for (int i = 0; i < kTranslationMaxStrings; i++)
            gpTranslation_StringArray[i] = savedStrings[i];
        gNmbrOfStrings = savedCount;
        gb.allLevels = savedAllLevels;
        gb.startLevel = savedStartLevel;
        gb.autoLevelSwitch = savedAuto;
        gb.extrasUnlocked = savedExtras;
        gb.padConnected = savedPad;
        gUpdateTimeDelta = savedDelta;
        gGMState = savedMachine;
        sounds.Stop();
        gb.gameStateData.Deinit();
        ModelTest::TearDown();
    }
    // The archive with the files added and the modules over it, the animation scripts too.
    void StartDisc() {
        Start();
        System_StartModules({kSystemAnimScripts});
    }
    // A translation string for the test (kept until the test ends).
    void SetString(int id, const char* text) {
        strings.push_back(text);
        gpTranslation_StringArray[id] = const_cast<char*>(strings.back().c_str());
        if (gNmbrOfStrings <= id) gNmbrOfStrings = id + 1;
    }
    // Reads a layout into the system, its resources, then Reset.
    void Layout(const std::string& text) {
        UITest_LoadText(system, text);
        system->Resolve();
        system->LoadResources();
        UIMessage reset = {kUIMessageReset, 0, nullptr};
        system->Message(&reset);
    }
    UIScreen* Screen(const char* name) {
        return ui_cast<UIScreen>(static_cast<UIContainer*>(system)->FindChild(name));
    }
    // One front-end button newly pressed (the directions fire this frame) for the next update,
    // the others released.
    static void Press(int button) {
        for (int b = 0; b < kNyxInputButtons; b++) {
            UIInput()->previous[b] = 0.0f;
            UIInput()->current[b] = b == button ? 1.0f : 0.0f;
        }
        for (int d = 0; d < 4; d++)
            gUIControls.pressed[d] = d == button;
    }
    static void Release() { Press(-1); }

    UISystem* system = nullptr;
    MenuSounds sounds;
    GameStateMachine savedMachine{};
    GameStateMachineState rows[6] = {};
    float savedDelta = 0.0f;
    bool savedAllLevels = false, savedAuto = false, savedExtras = false, savedPad = false;
    int savedStartLevel = -1;
    char* savedStrings[kTranslationMaxStrings] = {};
    int savedCount = 0;
    std::list<std::string> strings;
};
