#include "game/minigames/minigame.h"
#include "tests/game/minigames/listeningminigame.h"
#include "game/vehicles/mountable.h"
#include "tests/game/gadgets/gadgetstub.h"
#include "game/hero/dorvin.h"

#include <gtest/gtest.h>

#include <vector>

#include <cstring>
#include <string>

#include "engine/core/globals.h"
#include "engine/core/ini.h"
#include "engine/input/nyxinput.h"
#include "game/effects/screeneffect.h"
#include "game/effects/squidink.h"
#include "engine/scene/propdescriptor.h"
#include "game/framework/gameglobals.h"
#include "game/physics/watervolume.h"
#include "tests/support/heapfixture.h"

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

// The rows with operations have an update (Init and Deinit as each state needs); the rows
// whose behaviours are not built are empty; no record uses the fourth slot.
TEST(DorvinStates, TableShape) {
    struct Row {
        int state;
        bool init, deinit, update;
    } built[] = {
        {kDorvinIdle, true, false, true},
        {kDorvinWalking, true, true, true},
        {kDorvinJumping, true, true, true},
        {kDorvinFalling, true, true, true},
        {kDorvinDriving, false, false, true},
        {kDorvinWrestle, false, false, true},
        {kDorvinPushPull, true, true, true},
        {kDorvinMiniGameIdle, false, false, true},
        {kDorvinWalkToClimb, true, false, true},
        {kDorvinClimbing, true, true, true},
        {kDorvinClimbingPullUp, true, false, true},
        {kDorvinShimmy, true, true, true},
        {kDorvinShimmyPullUp, true, false, true},
        {kDorvinVenusTrapGrab, true, false, true},
        {kDorvinVenusTrapThrow, true, false, true},
        {kDorvinCutsceneTransition, true, false, true},
        {kDorvinParalyzed, true, true, true},
        {kDorvinSwing, true, true, true},
        {kDorvinRideFlyingFox, true, true, true},
        {kDorvinMiniGame3BBoulder, true, true, true},
        {kDorvinRideMineCart, true, true, true},
        {kDorvinBubbleRoll, true, true, true},
        {kDorvinCheatFlight, true, true, true},
        {kDorvinGustBuster, true, true, true},
        {kDorvinDie, true, false, true},
        {kDorvinDieWait, false, false, true},
    };
    bool has[kDorvinStateCount] = {};
    for (const Row& r : built) {
        has[r.state] = true;
        EXPECT_EQ(dorvinStates[r.state].init != nullptr, r.init) << r.state;
        EXPECT_EQ(dorvinStates[r.state].deinit != nullptr, r.deinit) << r.state;
        EXPECT_EQ(dorvinStates[r.state].update != nullptr, r.update) << r.state;
    }
    for (int s = 0; s < kDorvinStateCount; s++) {
        EXPECT_EQ(dorvinStates[s].unused, nullptr) << s;
        if (has[s]) continue;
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

// A hero without a model or a level: the progress data on a heap of the test's own, the pad
// and the null input, no camera, scene or minigame unless a test gives one.
class DorvinHeroTest : public HeapTest {
  protected:
    Dorvin hero{};
    NyxInput pad{}, none{};
    void SetUp() override {
        HeapTest::SetUp();
        gb.gameStateData.Init();
        gb.input = &pad;
        gb.nullInput = &none;
        gb.playerControlEnabled = true;
        gb.invincible = false;
        gb.levelTime = 0.0f;
        gb.gameStateData.SetDorvinCurrentHealth(3);
        gb.gameStateData.SetDorvinCurrentLives(3);
        ScreenEffect::screenMask.state = 0;
        gUpdateTimeDelta = 1.0f / 30.0f;
    }
    void TearDown() override {
        gb.input = gb.nullInput = nullptr;
        gb.playerControlEnabled = true;
        gb.miniGame = nullptr;
        ScreenEffect::screenMask.state = 0;
        gb.gameStateData.Deinit();
        HeapTest::TearDown();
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

TEST_F(DorvinHeroTest, DeathAndGameOverRules) {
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
        ScreenEffect::screenMask.state = masks[i];
        EXPECT_EQ(hero.IsGameOver(), over[i]) << masks[i];
    }
    gb.gameStateData.SetDorvinCurrentLives(1);
    EXPECT_FALSE(hero.IsGameOver());
}

// A "CameraPos" block's "pos" with three numbers is the restart's camera point; other lines
// inside it are skipped.
using DorvinLoad = HeapTest;

TEST_F(DorvinLoad, CameraPosBlock) {
    struct Case {
        const char* block;
        float x, y, z; // (0, 0, 0): no point taken
    } cases[] = {
        {"CameraPos\n{\npos = 1, 2, 3\n}\n", 1, 2, 3},
        {"CameraPos\n{\nfov = 40\npos = 4, 5, 6\n}\n", 4, 5, 6},
        {"CameraPos\n{\npos = 1, 2\n}\n", 0, 0, 0},
        {"CameraPos\n{\n}\n", 0, 0, 0},
    };
    for (const Case& c : cases) {
        std::string text = std::string("[Dorvin]\n{\n") + c.block + "}\n";
        OrnIni ini{};
        ini.ParseData(text.c_str(), int(text.size()), 0);
        Dorvin hero{};
        hero.restartCameraPos = OrnVector4(0, 0, 0, 0);
        bool claimed = false;
        for (OrnIniLine* l = ini.GetSubLine(ini.lines); l; l = ini.PeekNextLine(l))
            if (l->IsField("CameraPos")) claimed = hero.LoadLine(l);
        EXPECT_TRUE(claimed) << c.block;
        EXPECT_EQ(hero.restartCameraPos.x, c.x) << c.block;
        EXPECT_EQ(hero.restartCameraPos.y, c.y) << c.block;
        EXPECT_EQ(hero.restartCameraPos.z, c.z) << c.block;
        ini.Deinit();
    }
}

// A prop that keeps the ids of the messages it receives.
class HeardProp : public OrnProp {
  public:
    std::vector<int> heard;
    void Message(OrnMessage* m) override { heard.push_back(m->id); }
};

// A cutscene transition takes the pad from the player and gives it back; at its end a
// minigame waiting on status 3 is told (81). The cutscene's start takes the hero out of play
// and resets the gadget in hand.
TEST_F(DorvinHeroTest, CutsceneTransitionAndStart) {
    Enter(kDorvinIdle);
    MiniGame game{};
    ListeningMiniGame prop;
    game.current = &prop;
    gb.miniGame = &game;
    struct Case {
        bool starting;
        int status;
        bool control;
        size_t told;
    } cases[] = {
        {true, 3, false, 0},
        {false, 1, true, 0},
        {false, 3, true, 1},
        {true, 0, false, 1},
    };
    for (const Case& c : cases) {
        prop.status = c.status;
        Message_CutsceneTransition m;
        m.starting = c.starting;
        hero.Message(&m);
        EXPECT_EQ(gb.playerControlEnabled, c.control) << c.starting << " " << c.status;
        EXPECT_EQ(prop.heard.size(), c.told) << c.starting << " " << c.status;
    }
    EXPECT_EQ(prop.heard.back(), 81);
    // At status 3 without a minigame prop nothing is sent.
    game.current = nullptr;
    Message_CutsceneTransition end;
    hero.Message(&end);
    EXPECT_TRUE(gb.playerControlEnabled);

    GadgetStub gadget(2);
    hero.gadget.weapons[2] = &gadget;
    hero.gadget.currentWeapon = 2;
    hero.actionIconTime = 0.8f;
    OrnMessage start{kMsgDorvinCutsceneStart};
    hero.Message(&start);
    EXPECT_NE(hero.groupMask & kGroupDisabled, 0u);
    EXPECT_EQ(hero.actionIconTime, 0.0f);
    EXPECT_EQ(gadget.calls[GadgetStub::kOpResetAfterDeath], 1);
    hero.gadget.weapons[2] = nullptr;
    hero.Enable();
    EXPECT_EQ(hero.groupMask & kGroupDisabled, 0u);
}

// A cutscene's start empties the octopus's ink with the other shared particle systems, so no
// cloud hangs in front of the cutscene's camera.
TEST_F(DorvinHeroTest, CutsceneStartEmptiesTheInk) {
    OrnParticleSystem_InitModule(48);
    SquidInkParticleSystem ink{};
    ink.Init();
    ink.active = true; // as a global system is at its load
    ASSERT_NE(ink.CreateParticle(), nullptr);
    ASSERT_NE(ink.CreateParticle(), nullptr);
    ASSERT_EQ(ink.particleCount, 2);
    gb.squidInkParticleSystem = &ink;
    OrnMessage start{kMsgDorvinCutsceneStart};
    hero.Message(&start);
    EXPECT_EQ(ink.particleCount, 0);
    gb.squidInkParticleSystem = nullptr;
    hero.Enable();
    ink.Deinit();
    OrnParticleSystem_DeinitModule();
}

// Which parts of the frame update each state runs: held, thrown, wrestling and flying stop
// after the timers and the camera; paralysed skips the faces and the gadgets. Every state
// prints its trace line.
TEST_F(DorvinHeroTest, UpdateStepsByState) {
    struct Case {
        int state;
        bool faces, rest, gadgets;
    } cases[] = {
        {kDorvinIdle, true, true, true},
        {kDorvinClimbing, true, true, true},
        {kDorvinWrestle, true, false, false},
        {kDorvinVenusTrapGrab, true, false, false},
        {kDorvinVenusTrapThrow, true, false, false},
        {kDorvinCheatFlight, true, false, false},
        {kDorvinParalyzed, false, true, false},
        // The cart's poses allow no face animation on top.
        {kDorvinRideMineCart, false, true, true},
    };
    for (const Case& c : cases) {
        hero = Dorvin{};
        hero.Init();
        hero.inMineCart = 1; // no death checks: the progress data has the say here
        Enter(c.state);
        hero.faceAnimsBlocked = 0; // the state's animation allows faces
        hero.movement.pos = OrnVector3(5.0f, 6.0f, 7.0f);
        hero.previousPos = OrnVector4(0.0f, 0.0f, 0.0f, 0.0f);
        hero.invulnerableTime = 1.0f;
        hero.actionIconTime = 1.0f;
        hero.jump.groundGraceFrames = 2;
        hero.gadget.weaponAnimSet = -1; // the gadget selection sets it again
        hero.trace = true;
        testing::internal::CaptureStdout();
        hero.Update();
        const std::string traced = testing::internal::GetCapturedStdout();
        const size_t line = traced.find("hero: t=");
        EXPECT_NE(line, std::string::npos) << c.state;
        EXPECT_NE(traced.find(" state " + std::to_string(c.state) + " ", line), std::string::npos)
            << c.state << ": " << traced;
        EXPECT_EQ(hero.blinkCounter, 1) << c.state;
        EXPECT_FLOAT_EQ(hero.invulnerableTime, 1.0f - 1.0f / 30.0f) << c.state;
        EXPECT_FLOAT_EQ(hero.actionIconTime, 1.0f - 2.0f / 30.0f) << c.state;
        EXPECT_EQ(hero.faceAnimTimer < 5.0f, c.faces) << c.state;
        // The shield model's spin steps once per run of the companion's abilities.
        EXPECT_EQ(hero.shield.spin > 0.0f, c.rest) << c.state;
        EXPECT_EQ(hero.gadget.weaponAnimSet != -1, c.gadgets) << c.state;
        EXPECT_EQ(hero.previousPos.x, c.rest ? 5.0f : 0.0f) << c.state;
        EXPECT_EQ(hero.jump.groundGraceFrames, c.rest ? 1 : 2) << c.state;
    }
}

// The stick counts as released only once both axes of the main stick read exactly 0, and
// the player's pad is read only while player control is on.
TEST_F(DorvinHeroTest, StickReleased) {
    struct Case {
        bool control;
        float padX, padY;
        u8 released;
    } cases[] = {
        {true, 0.0f, 0.0f, 1},
        {true, 0.1f, 0.0f, 0},
        {true, 0.0f, -0.01f, 0},
        {false, 0.5f, 0.5f, 1}, // the null input reads nothing
    };
    for (const Case& c : cases) {
        hero = Dorvin{};
        hero.Init();
        Enter(kDorvinIdle);
        gb.playerControlEnabled = c.control;
        pad.stickX = c.padX;
        pad.stickY = c.padY;
        hero.grab.stickReleased = 0;
        hero.Update();
        EXPECT_EQ(hero.grab.stickReleased, c.released) << c.padX << " " << c.padY;
    }
}

// With no health left the hero dies in the frame's death checks unless he is invincible, on a
// mount, in the mine cart, already dying, held by the trap or in the boulder game.
TEST_F(DorvinHeroTest, HealthDeathChecks) {
    Mountable board{};
    struct Case {
        const char* what;
        int state;
        bool invincible, mounted, cart;
        int after;
    } cases[] = {
        {"idle", kDorvinIdle, false, false, false, kDorvinDie},
        {"invincible", kDorvinIdle, true, false, false, kDorvinIdle},
        {"mounted", kDorvinIdle, false, true, false, kDorvinIdle},
        {"in the cart", kDorvinIdle, false, false, true, kDorvinIdle},
        {"held", kDorvinVenusTrapGrab, false, false, false, kDorvinVenusTrapGrab},
        {"boulder game", kDorvinMiniGame3BBoulder, false, false, false, kDorvinMiniGame3BBoulder},
        {"waiting to die", kDorvinDieWait, false, false, false, kDorvinDieWait},
    };
    for (const Case& c : cases) {
        hero = Dorvin{};
        hero.Init();
        Enter(c.state);
        hero.dieTime = 1.0f; // a wait still running
        gb.gameStateData.SetDorvinCurrentHealth(0);
        gb.invincible = c.invincible;
        hero.ride.mount = c.mounted ? &board : nullptr;
        hero.inMineCart = c.cart;
        hero.hazardDeath = hero.fallDeath = 1;
        hero.Update();
        EXPECT_EQ(hero.GetState(), c.after) << c.what;
        if (c.after == kDorvinDie && c.state != kDorvinDie) {
            EXPECT_EQ(hero.hazardDeath, 0) << c.what;
            EXPECT_EQ(hero.fallDeath, 0) << c.what;
        }
    }
    gb.invincible = false;
}

// A floor is deadly by its surface bits 0x08000000 or 0x80 while the hero stands on it; the
// death is a hazard's, with its sound, and never with the invincibility switch on.
TEST_F(DorvinHeroTest, DeadlyFloorBits) {
    struct Case {
        u32 contact, surface;
        bool invincible, dies;
    } cases[] = {
        {1, 0x08000000u, false, true},  {1, 0x80u, false, true},  {1, 0x88000081u, false, true},
        {1, 0x20000000u, false, false}, {0, 0x80u, false, false}, {1, 0x80u, true, false},
    };
    for (const Case& c : cases) {
        hero = Dorvin{};
        hero.Init();
        Enter(kDorvinClimbing); // a row without operations yet: the ground stays as set
        gb.invincible = c.invincible;
        hero.movement.contactFlags = c.contact;
        hero.movement.groundResult.flags = c.surface;
        hero.fallDeath = 1;
        hero.Update();
        EXPECT_EQ(hero.GetState(), c.dies ? kDorvinDie : kDorvinClimbing)
            << std::hex << c.contact << " " << c.surface << " " << c.invincible;
        EXPECT_EQ(hero.hazardDeath, c.dies ? 1 : 0) << std::hex << c.surface;
        EXPECT_EQ(hero.fallDeath, c.dies ? 0 : 1) << std::hex << c.surface;
    }
    gb.invincible = false;
}

// A minigame met here starts on the start button or when first met: the minigame prop hears
// 80, then the boulder game (type 3) and the others enter their states with the gadgets
// off, and types 10 and 11 do nothing more. No start while falling or with status other than 1.
TEST_F(DorvinHeroTest, MiniGameStart) {
    struct Case {
        int type, status, state;
        bool firstMeeting, pressed;
        size_t told;
        int after, gadgetsOff;
    } cases[] = {
        {3, 1, kDorvinClimbing, true, false, 1, kDorvinMiniGame3BBoulder, 1},
        {14, 1, kDorvinClimbing, false, true, 1, kDorvinMiniGameIdle, 1},
        {0, 1, kDorvinClimbing, true, false, 1, kDorvinMiniGameIdle, 1},
        {10, 1, kDorvinClimbing, true, false, 1, kDorvinClimbing, 0},
        {11, 1, kDorvinClimbing, false, true, 1, kDorvinClimbing, 0},
        {3, 1, kDorvinClimbing, false, false, 0, kDorvinClimbing, 0},
        {3, 2, kDorvinClimbing, true, true, 0, kDorvinClimbing, 0},
        {3, 1, kDorvinFalling, true, true, 0, kDorvinFalling, 0},
    };
    for (const Case& c : cases) {
        hero = Dorvin{};
        hero.Init();
        hero.inMineCart = 1;
        Enter(c.state);
        MiniGame game{};
        ListeningMiniGame prop;
        game.actionEnabled = true;
        prop.status = c.status;
        prop.type = c.type;
        prop.playedBefore = !c.firstMeeting;
        game.current = &prop;
        gb.miniGame = &game;
        pad.current[4] = c.pressed ? 1.0f : 0.0f;
        pad.previous[4] = 0.0f;
        hero.Update();
        EXPECT_EQ(prop.heard.size(), c.told) << c.type << " " << c.status;
        EXPECT_EQ(hero.GetState(), c.after) << c.type << " " << c.status;
        EXPECT_EQ(hero.gadget.weaponsDisabled, c.gadgetsOff) << c.type;
        gb.miniGame = nullptr;
    }
    pad.current[4] = 0.0f;
}

// In water whose surface is 100: 50 and 70 below it the hero lives, 71 below he drowns (a
// hazard death); moving, he schedules his next ripple 0.1 to 0.5 seconds on.
TEST_F(DorvinHeroTest, DrowningDepthAndRippleTiming) {
    OrnPropDescriptor type{};
    WaterVolume pool{};
    pool.descriptor = &type;
    OrnProp::loadInfo.Init();
    OrnProp::loadInfo.pos = OrnVector3(0.0f, 0.0f, 0.0f);
    OrnProp::loadInfo.scale = OrnVector3(1000.0f, 200.0f, 1000.0f);
    pool.LoadDone(); // bottom -100, surface 100
    type.firstInstance = &pool;
    struct Case {
        float depth, speed;
        bool drowns, ripples;
    } cases[] = {
        {50.0f, 0.0f, false, false},
        {70.0f, 5.0f, false, true},
        {71.0f, 0.0f, true, false},
    };
    for (const Case& c : cases) {
        hero = Dorvin{};
        hero.Init();
        Enter(kDorvinClimbing);
        hero.movement.pos = OrnVector3(0.0f, 100.0f - c.depth, 0.0f);
        hero.movement.speed = c.speed;
        gb.levelTime = 2.0f;
        hero.Update();
        EXPECT_EQ(hero.GetState(), c.drowns ? kDorvinDie : kDorvinClimbing) << c.depth;
        EXPECT_EQ(hero.hazardDeath, c.drowns ? 1 : 0) << c.depth;
        if (c.ripples) {
            EXPECT_GE(hero.nextRippleTime, 2.1f) << c.depth;
            EXPECT_LE(hero.nextRippleTime, 2.5f) << c.depth;
        } else {
            EXPECT_EQ(hero.nextRippleTime, 0.0f) << c.depth;
        }
    }
    pool.Deinit();
    pWaterVolumeDesc = nullptr;
    gb.levelTime = 0.0f;
}

// The action icon is shown by a cutscene event or pushing, and by a state's offer unless the
// player steers another body, the hero dies or falls; showing it again chimes only once it
// has dimmed below a half.
TEST_F(DorvinHeroTest, ActionIconTrigger) {
    struct Case {
        const char* what;
        int state;
        u8 trigger, rusko;
        float before, after;
    } cases[] = {
        {"cutscene event", kDorvinIdle, 1, 0, 0.0f, 1.0f},
        {"pushing", kDorvinPushPull, 0, 0, 0.4f, 1.0f},
        {"nothing", kDorvinIdle, 0, 0, 0.3f, 0.3f - 2.0f / 30.0f},
        {"event while steering the companion", kDorvinIdle, 1, 1, 0.0f, 1.0f},
    };
    for (const Case& c : cases) {
        hero = Dorvin{};
        hero.Init();
        hero.inMineCart = 1;
        Enter(c.state);
        hero.actionIconTrigger = c.trigger;
        hero.controllingRusko = c.rusko;
        hero.actionIconTime = c.before;
        hero.Update();
        EXPECT_FLOAT_EQ(hero.actionIconTime, c.after) << c.what;
        EXPECT_EQ(hero.actionIconTrigger, 0) << c.what;
    }
}

// Platform hand-over: stepping off sends 118 alone; stepping from one platform onto another
// sends 118 to the first, then 117 to the second.
TEST_F(DorvinHeroTest, PlatformAttachAndDetach) {
    HeardProp first, second;
    hero.PlatformAttach(&first);
    EXPECT_EQ(hero.platform, &first);
    hero.PlatformDetach();
    EXPECT_EQ(hero.platform, nullptr);
    hero.PlatformDetach();
    EXPECT_EQ(first.heard, (std::vector<int>{117, 118}));
    hero.PlatformAttach(&first);
    hero.PlatformDetach();
    hero.PlatformAttach(&second);
    EXPECT_EQ(first.heard, (std::vector<int>{117, 118, 117, 118}));
    EXPECT_EQ(second.heard, (std::vector<int>{117}));
}

} // namespace
