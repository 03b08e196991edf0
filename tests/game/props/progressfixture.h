// Fixtures for the level-progression props: levels parsed from text with the game's rows
// (props without models), the real progress block, a hero stand-in that keeps the restart
// point it is given, and the recording fakes of progressfakes.h switched on.
#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/render/model.h"

#include "game/minigames/minigame.h"
#include "game/props/progress/restartprop.h"
#include "game/props/progress/smashbonus.h"
#include "tests/game/props/progressfakes.h"
#include "tests/support/handmodel.h"
#include "tests/game/triggers/triggerfixture.h"

// The hero stand-in, keeping the last message 137.
class CheckpointHero : public FakeHero {
  public:
    // What the hero's calls read: no mount, no state, not invulnerable, no gadget in hand and
    // none made.
    CheckpointHero() {
        ride.mount = nullptr;
        fsm.currentState = -1;
        invulnerable = 0;
        gadget.noGadgets = 0;
        gadget.currentWeapon = -1;
        gadget.weaponAnimSet = 0;
        for (Weapon*& w : gadget.weapons)
            w = nullptr;
    }
    int restarts = 0;
    OrnProp* restartProp = nullptr;
    OrnVector3 restartPosition, restartCamera;
    void Message(OrnMessage* m) override;
};

inline void CheckpointHero::Message(OrnMessage* m) {
    if (m->id == 137) {
        auto* restart = static_cast<Message_RestartPointActivated*>(m);
        restarts++;
        restartProp = restart->checkpoint;
        restartPosition = restart->restartPosition;
        restartCamera = restart->cameraPosition;
    }
    FakeHero::Message(m);
}

inline const char* kProgressTypes = "[Objective]\nalias = CLS_ObjectiveProp\nType = global\n"
                                    "[Checkpoint]\nalias = CLS_RestartProp\nType = global\n"
                                    "[GLORB_SUB]\nalias = CLS_RestartProp\nType = global\n"
                                    "[Charger]\nalias = CLS_BatteryCharger\nType = global\n"
                                    "[SmashBonusController]\n"
                                    "alias = CLS_SmashBonusController\nType = global\n"
                                    "[Receiver]\nalias = CLS_Receiver\nType = global\n"
                                    "[Bonus]\nalias = CLS_HealthPickup\nType = global\n";

class ProgressTest : public TriggerTest {
  protected:
    void SetUp() override {
        TriggerTest::SetUp();
        gb.hero = &hero;
        gb.cutscenesOff = false;
        gb.smashBonusController = nullptr;
        for (bool& t : gb.toolEnabled)
            t = false;
        gb.miniGame = &miniGame;
        miniGame.Init();
        ProgressFakes::Start();
    }
    void TearDown() override {
        ProgressFakes::Stop();
        gb.cutscenesOff = false;
        gb.miniGame = nullptr;
        gb.smashBonusController = nullptr;
        TriggerTest::TearDown();
    }
    // Creates, resolves and resets a level of the progression types as the level module does.
    void LoadProgressLevel(const std::string& text) {
        CreateLevelProps(text, kProgressTypes);
        scene->ResetAll();
    }
    // The first prop of a type (by its descriptor's name).
    template <typename T> T* Find(const char* type) {
        return static_cast<T*>(scene->FindProp(type));
    }

    CheckpointHero hero;
    MiniGame miniGame{};
};
