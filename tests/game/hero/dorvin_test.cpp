#include "game/hero/dorvin.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "engine/core/ini.h"
#include "engine/input/nyxinput.h"
#include "game/effects/screeneffect.h"
#include "game/framework/gameglobals.h"

namespace {

TEST(DorvinType, MovementTuningAndTypeFlags) {
    DorvinDescriptor d;
    d.Init();
    const MovementObjectDescriptor& m = d.movement;
    EXPECT_EQ(m.radius, 40.0f);
    EXPECT_EQ(m.centreHeight, 50.0f);
    EXPECT_EQ(m.gravity, -2200.0f);
    EXPECT_EQ(m.collisionFlags, 0x44Du);
    EXPECT_EQ(m.motionFlags, 1u);
    EXPECT_EQ(m.mode, 1);
    EXPECT_EQ(m.drag, 9.0f);
    EXPECT_EQ(m.slideIterations, 7);
    EXPECT_EQ(m.unstickIterations, 7);
    // The character's values the hero keeps.
    EXPECT_EQ(m.maxSpeed, 2000.0f);
    EXPECT_EQ(m.turnRate, 9.0f);
    EXPECT_EQ(m.skipMask, 0x10000100u);
    EXPECT_EQ(m.angularDrag, 3.1415927f);
    EXPECT_EQ(d.soundRangeOverride, 0.0f);
    d.LoadDone();
    EXPECT_EQ(d.flags & 0xA00u, 0xA00u);
}

TEST(DorvinType, AnimationEventsInOrder) {
    const char* const expected[] = {"FootStep", "JumpStart", "JumpLand", "SlowTurn",
                                    "DorvinKnockDown"};
    for (int i = 0; i < 5; i++)
        EXPECT_STREQ(pDorvinAnimEvents[i], expected[i]);
    EXPECT_EQ(pDorvinAnimEvents[5], nullptr);
}

// Spot rows of the animation table: repeated names stay separate entries, and only the
// variant rows look up "gun" and "sword" names.
TEST(DorvinAnimTable, NamesVariantsAndFaces) {
    struct Row {
        int index;
        const char* name;
        bool variants, faces;
    } rows[] = {
        {0, "idle01", true, true},        {2, "specialIdle01", true, false},
        {5, "chickenidle", false, false}, {20, "death01", true, true},
        {21, "death02", false, true},     {27, "idle01", true, true},
        {28, "idle02", true, true},       {31, "climbentry", false, false},
        {49, "bindpose", false, false},   {52, "swordAttack02", false, true},
        {53, "idle02", false, true},      {56, "expression03", false, true},
        {57, "idle02", false, true},
    };
    for (const Row& r : rows) {
        EXPECT_STREQ(kDorvinAnimNames[r.index].name, r.name) << r.index;
        EXPECT_EQ(kDorvinAnimNames[r.index].variants, r.variants) << r.index;
        EXPECT_EQ(kDorvinAnimNames[r.index].faceAnimsAllowed, r.faces) << r.index;
    }
    int variantRows = 0;
    for (const DorvinAnimName& a : kDorvinAnimNames)
        variantRows += a.variants;
    EXPECT_EQ(variantRows, 22);
}

// Only Idle has operations until the behaviour states are built; no record uses the fourth
// slot.
TEST(DorvinStates, TableShape) {
    EXPECT_NE(dorvinStates[kDorvinIdle].init, nullptr);
    EXPECT_EQ(dorvinStates[kDorvinIdle].deinit, nullptr);
    EXPECT_NE(dorvinStates[kDorvinIdle].update, nullptr);
    for (int s = 0; s < kDorvinStateCount; s++) {
        EXPECT_EQ(dorvinStates[s].unused, nullptr) << s;
        if (s == kDorvinIdle) continue;
        EXPECT_EQ(dorvinStates[s].init, nullptr) << s;
        EXPECT_EQ(dorvinStates[s].update, nullptr) << s;
    }
    EXPECT_STREQ(kDorvinStateNames[kDorvinDie], "Die");
    EXPECT_STREQ(kDorvinStateNames[kDorvinDieWait], "DieWait");
    EXPECT_STREQ(kDorvinStateNames[kDorvinCutsceneTransition], "CutsceneTransition");
}

// Slow blink on bit 1 above a second, fast blink on bit 0 at or below it, always drawn
// without invulnerability.
TEST(DorvinDraw, BlinkPhases) {
    struct Case {
        float time;
        int counter;
        bool visible;
    } cases[] = {
        {1.5f, 0, true},  {1.5f, 1, true}, {1.5f, 2, false}, {1.5f, 3, false}, {1.5f, 4, true},
        {1.0f, 1, false}, {1.0f, 2, true}, {0.5f, 0, true},  {0.5f, 1, false}, {0.5f, 2, true},
        {0.0f, 1, true},  {0.0f, 3, true}, {-1.0f, 3, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Dorvin_BlinkVisible(c.time, c.counter), c.visible) << c.time << " " << c.counter;
}

class DorvinHeroTest : public ::testing::Test {
  protected:
    Dorvin hero{};
    NyxInput pad{}, none{};
    void SetUp() override {
        gb.input = &pad;
        gb.nullInput = &none;
        gb.playerControlEnabled = true;
        gb.gameStateData.SetDorvinCurrentHealth(3);
        gb.gameStateData.SetDorvinCurrentLives(3);
        ScreenMask::state = 0;
    }
    void TearDown() override {
        gb.input = gb.nullInput = nullptr;
        gb.playerControlEnabled = true;
        ScreenMask::state = 0;
    }
    void Enter(int state) {
        hero.fsm.Init(dorvinStates, kDorvinNone, &hero);
        hero.fsm.SetState(&hero, state);
    }
};

TEST_F(DorvinHeroTest, InputFollowsControlAndBodies) {
    Enter(kDorvinWalking);
    EXPECT_EQ(hero.GetInput(), &pad);
    gb.playerControlEnabled = false;
    EXPECT_EQ(hero.GetInput(), &none);
    gb.playerControlEnabled = true;
    hero.controllingRusko = 1;
    EXPECT_EQ(hero.GetInput(), &none);
    hero.controllingRusko = 0;
    hero.duplicateActive = 1;
    EXPECT_EQ(hero.GetInput(), &none);
    hero.duplicateActive = 0;
    Enter(kDorvinDieWait);
    EXPECT_EQ(hero.GetInput(), &none);
}

TEST_F(DorvinHeroTest, DISABLED_DeathAndGameOverRules) {
    Enter(kDorvinWalking);
    EXPECT_FALSE(hero.IsInDieState());
    EXPECT_FALSE(hero.IsDead());
    gb.gameStateData.SetDorvinCurrentHealth(0);
    EXPECT_TRUE(hero.IsDead());
    gb.gameStateData.SetDorvinCurrentHealth(3);
    Enter(kDorvinDie);
    EXPECT_TRUE(hero.IsInDieState());
    EXPECT_TRUE(hero.IsDead());
    // Game over needs no lives and the mask closed or opening, never while it closes.
    gb.gameStateData.SetDorvinCurrentLives(0);
    const int masks[] = {0, 1, 2, 3};
    const bool over[] = {false, false, true, true};
    for (int i = 0; i < 4; i++) {
        ScreenMask::state = masks[i];
        EXPECT_EQ(hero.IsGameOver(), over[i]) << masks[i];
    }
    gb.gameStateData.SetDorvinCurrentLives(1);
    EXPECT_FALSE(hero.IsGameOver());
}

// A "CameraPos" block's "pos" with three numbers is the restart's camera point; other lines
// inside it are skipped.
TEST(DorvinLoad, DISABLED_CameraPosBlock) {
    struct Case {
        const char* block;
        bool taken;
        float x, y, z;
    } cases[] = {
        {"CameraPos\n{\npos = 1, 2, 3\n}\n", true, 1, 2, 3},
        {"CameraPos\n{\nfov = 40\npos = 4, 5, 6\n}\n", true, 4, 5, 6},
        {"CameraPos\n{\npos = 1, 2\n}\n", false, 0, 0, 0},
        {"CameraPos\n{\n}\n", false, 0, 0, 0},
    };
    for (const Case& c : cases) {
        std::string text = std::string("[Dorvin]\n{\n") + c.block + "}\n";
        OrnIni ini{};
        ini.ParseData(text.c_str(), int(text.size()), 0);
        Dorvin hero{};
        hero.restartCameraPos = OrnVector4(0, 0, 0, 0);
        hero.hasCameraPos = false;
        bool claimed = false;
        for (OrnIniLine* l = ini.GetSubLine(ini.lines); l; l = ini.PeekNextLine(l))
            if (l->IsField("CameraPos")) claimed = hero.LoadLine(l);
        EXPECT_TRUE(claimed) << c.block;
        EXPECT_EQ(hero.hasCameraPos, c.taken) << c.block;
        EXPECT_EQ(hero.restartCameraPos.x, c.x) << c.block;
        EXPECT_EQ(hero.restartCameraPos.y, c.y) << c.block;
        EXPECT_EQ(hero.restartCameraPos.z, c.z) << c.block;
        ini.Deinit();
    }
}

} // namespace
