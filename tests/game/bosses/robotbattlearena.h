// The final arena for the robot battle: the level loaded from the demo disc with the boss, the
// ride and the round controller found and the opening cutscenes stopped; the hero's pad and
// the player's control put back after each test.
#pragma once
#include <gtest/gtest.h>

#include "engine/input/nyxinput.h"
#include "game/bosses/dorvinbot.h"
#include "game/bosses/vexobot.h"
#include "game/bosses/w6ccontroller.h"
#include "game/cutscene/cutscene.h"
#include "game/framework/gameglobals.h"
#include "tests/game/bosses/w6cpicture.h"

class RobotBattleArenaTest : public W6CPictureTest {
  protected:
    Vexobot* boss = nullptr;
    DorvinBot* ride = nullptr;
    W6C_Controller* controller = nullptr;
    NyxInput pad{};

    void SetUp() override {
        W6CPictureTest::SetUp();
        savedInput = gb.input;
        savedControl = gb.playerControlEnabled;
    }
    void TearDown() override {
        gb.input = savedInput;
        gb.playerControlEnabled = savedControl;
        W6CPictureTest::TearDown();
    }
    void LoadArena() {
        ASSERT_NO_FATAL_FAILURE(LoadNumbered(12));
        boss = Find<Vexobot>(951);
        ride = Find<DorvinBot>(1060);
        controller = Find<W6C_Controller>(950);
        ASSERT_NE(boss, nullptr);
        ASSERT_NE(ride, nullptr);
        ASSERT_NE(controller, nullptr);
        Frames(2);
        Cutscene::StopAll();
        Frames(1);
    }

  private:
    NyxInput* savedInput = nullptr;
    bool savedControl = false;
};
