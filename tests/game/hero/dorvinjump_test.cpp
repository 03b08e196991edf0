// The hero in the air, in small worlds: the jump test, the jump's speed and phases, the head
// bump, the turn into a fall, and the landing with its fall damage, landing notice, bounce
// pads and rumble.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/ini.h"
#include "engine/input/rumble.h"
#include "game/props/movers/moveableprop.h"
#include "tests/game/bosses/clingfigures.h"
#include "tests/support/heapfixture.h"
#include "tests/game/hero/herofixture.h"

namespace {

using herotest::HeroTest;
using herotest::Listener;
using herotest::MeshBuilder;

// A jump needs ground or grace frames, a fresh press, no other body steered, no slippery
// ground and no slip lock; it sets the upward speed 560 and (re)starts Jumping.
TEST_F(HeroTest, JumpTest) {
    struct Case {
        const char* what;
        bool ground;
        int grace;
        float now, before;
        u8 rusko;
        u32 flags;
        int slipLock;
        bool jumps;
    } cases[] = {
        {"on the ground", true, 0, 1, 0, 0, 1, 0, true},
        {"in the grace frames", false, 2, 1, 0, 0, 1, 0, true},
        {"in the air", false, 0, 1, 0, 0, 1, 0, false},
        {"held", true, 0, 1, 1, 0, 1, 0, false},
        {"not pressed", true, 0, 0, 0, 0, 1, 0, false},
        {"steering the companion", true, 0, 1, 0, 1, 1, 0, false},
        {"slippery", true, 0, 1, 0, 0, 2, 0, false},
        {"slip lock", true, 0, 1, 0, 0, 1, 1, false},
    };
    for (const Case& c : cases) {
        Start(V(0, 0, 0), kDorvinWalking);
        hero.movement.contactFlags = 0;
        if (c.ground) Stand(c.flags);
        hero.jump.groundGraceFrames = c.grace;
        hero.controllingRusko = c.rusko;
        hero.slipLockFrames = c.slipLock;
        pad.current[kDorvinJumpButton] = c.now;
        pad.previous[kDorvinJumpButton] = c.before;
        EXPECT_EQ(hero.CheckForJump(), c.jumps) << c.what;
        EXPECT_EQ(hero.GetState(), c.jumps ? kDorvinJumping : kDorvinWalking) << c.what;
        hero.controllingRusko = 0;
    }
}

// A plain jump leaves at 560; with three figures clinging the whole take-off velocity is
// halved. (His height is measured on the demo disc, where he has the hair node the head bump
// needs.)
TEST_F(HeroTest, JumpSpeedAndClinging) {
    FlatWorld();
    struct Case {
        int clinging;
        float launch, vx;
    } cases[] = {{0, 560.0f, 60.0f}, {3, 280.0f, 30.0f}};
    for (const Case& c : cases) {
        Start(V(0, 0.1f, 0), kDorvinIdle);
        Frame();
        bosstest::ClingFigures figures(&hero);
        for (int i = 0; i < c.clinging; i++)
            ASSERT_NE(figures.Attach(), nullptr) << i;
        ASSERT_EQ(hero.ClingingZorVans(), c.clinging);
        hero.movement.vel = V(60, 0, 0);
        hero.movement.contactFlags |= kContactGround;
        pad.previous[kDorvinJumpButton] = 0;
        pad.current[kDorvinJumpButton] = 1;
        ASSERT_TRUE(hero.CheckForJump());
        ASSERT_EQ(hero.GetState(), kDorvinJumping) << c.clinging;
        EXPECT_FLOAT_EQ(hero.jump.jumpLaunchSpeed, c.launch) << c.clinging;
        EXPECT_EQ(hero.jump.jumpPhase, kJumpPhaseTakeOff);
        EXPECT_EQ(hero.jump.airTrickDone, 0);
        EXPECT_NEAR(hero.jump.jumpStartY, 0.1f, 1e-4f);
        // Jumping Init's one step: drag has already slowed the halved sideways speed a little.
        EXPECT_LT(hero.movement.vel.x, c.vx);
        EXPECT_GT(hero.movement.vel.x, c.vx * 0.8f);
    }
}

// The phase step after the air control and the physics step (dt 1/60, gravity -2200: the
// vertical speed falls by 36.67 in the step); "ended" is the animation's end flag.
TEST_F(HeroTest, JumpPhaseTransitions) {
    FlatWorld();
    struct Case {
        int phase;
        bool ended;
        float velY, height;
        int next;
    } cases[] = {
        {kJumpPhaseTakeOff, false, 300, 200, kJumpPhaseTakeOff},
        {kJumpPhaseTakeOff, true, 300, 200, kJumpPhaseRising},
        {kJumpPhaseRising, false, 60, 200, kJumpPhaseRising},
        {kJumpPhaseRising, false, 50, 200, kJumpPhaseDescending},
        {kJumpPhaseDescending, false, -100, 200, kJumpPhaseDescending},
        {kJumpPhaseDescending, false, -100, 45, kJumpPhaseLanding},
        {kJumpPhaseBounceTakeOff, false, 300, 200, kJumpPhaseBounceTakeOff},
        {kJumpPhaseBounceTakeOff, true, 300, 200, kJumpPhaseBounceRising},
        {kJumpPhaseBounceRising, false, 40, 200, kJumpPhaseBounceRising},
        {kJumpPhaseBounceRising, false, 30, 200, kJumpPhaseBounceDescending},
        {kJumpPhaseBounceDescending, false, -100, 45, kJumpPhaseLanding},
        {kJumpPhaseBounceDescending, false, -100, 200, kJumpPhaseBounceDescending},
        {kJumpPhaseSomersault, false, 300, 45, kJumpPhaseSomersault},
        {kJumpPhaseSomersault, true, -100, 45, kJumpPhaseLanding},
        {kJumpPhaseSomersault, true, -100, 200, kJumpPhaseDescending},
        {kJumpPhaseLanding, true, -100, 45, kJumpPhaseLanding},
        {kJumpPhaseAirTrick, true, -100, 45, kJumpPhaseAirTrick},
    };
    for (const Case& c : cases) {
        Start(V(0, c.height, 0), kDorvinJumping);
        hero.jump.jumpStartY = c.height;
        hero.jump.jumpPhase = c.phase;
        hero.movement.vel = V(0, c.velY, 0);
        hero.animScript.current.state = c.ended ? u32(kAnimStateEnded) : 0u;
        hero.JumpingUpdate();
        EXPECT_EQ(hero.jump.jumpPhase, c.next)
            << "phase " << c.phase << " ended " << c.ended << " vy " << c.velY << " h " << c.height;
    }
}

// A press in the air plays the trick once per jump, not while about to land (nor in the
// unused phase 7); the somersault needs a launch above 700, so never a plain jump.
TEST_F(HeroTest, AirTrickAndSomersault) {
    FlatWorld();
    struct Case {
        int phase;
        u8 done;
        float launch;
        int next;
        u8 doneAfter;
    } cases[] = {
        {kJumpPhaseRising, 0, 560, kJumpPhaseAirTrick, 1},
        {kJumpPhaseRising, 1, 560, kJumpPhaseRising, 1},
        {kJumpPhaseLanding, 0, 560, kJumpPhaseLanding, 0},
        {kJumpPhaseUnused, 0, 560, kJumpPhaseUnused, 0},
        {kJumpPhaseTakeOff, 0, 800, kJumpPhaseSomersault, 1},
    };
    for (const Case& c : cases) {
        Start(V(0, 300, 0), kDorvinJumping);
        hero.jump.jumpStartY = 300;
        hero.jump.jumpPhase = c.phase;
        hero.jump.airTrickDone = c.done;
        hero.jump.jumpLaunchSpeed = c.launch;
        hero.movement.vel = V(0, 400, 0);
        // Facing -z, pushing forward at full stick.
        Look(V(0, 0, -1));
        pad.previous[kDorvinJumpButton] = 0;
        pad.current[kDorvinJumpButton] = 1;
        pad.stickY = 1.0f;
        hero.JumpingUpdate();
        EXPECT_EQ(hero.jump.jumpPhase, c.next) << c.phase << " " << c.launch;
        EXPECT_EQ(hero.jump.airTrickDone, c.doneAfter) << c.phase << " " << c.launch;
        EXPECT_GT(hero.movement.vel.y, 0.0f); // the press does not change the velocity
    }
}

// A ceiling in reach of the head sphere stops the rise; without one he keeps rising.
TEST_F(HeroTest, HeadBump) {
    for (bool beam : {false, true}) {
        MeshBuilder b;
        b.Floor(-1000, -1000, 1000, 1000, 0, 1);
        if (beam) { // a slab whose underside is 120 up
            b.Floor(-100, -100, 100, 100, 140, 0x40000002);
            b.Tri(V(-100, 120, -100), V(100, 120, 100), V(100, 120, -100), 0x40000002);
            b.Tri(V(-100, 120, -100), V(-100, 120, 100), V(100, 120, 100), 0x40000002);
        }
        World(b);
        Start(V(0, 100, 0), kDorvinJumping);
        hero.jump.jumpStartY = 0.0f;
        hero.jump.jumpPhase = kJumpPhaseRising;
        hero.movement.vel = V(0, 300, 0);
        hero.JumpingUpdate();
        if (beam)
            EXPECT_LE(hero.movement.vel.y, 0.0f);
        else
            EXPECT_NEAR(hero.movement.vel.y, 300.0f - 2200.0f / 60.0f, 1e-3f);
        mgr.Deinit();
        OrnCollision_Deinit();
        live = false;
    }
}

// A jump that drops more than 100 below its start turns into a fall, which measures from
// where it began; fall damage needs more than 600 below that point (601 hurts, 600 not).
TEST_F(HeroTest, FallMeasuredFromWhereFallingBegan) {
    FlatWorld();
    Start(V(0, 500, 0), kDorvinJumping);
    hero.jump.jumpStartY = 600.5f;
    hero.movement.vel = V(0, -300, 0);
    hero.JumpingUpdate();
    ASSERT_EQ(hero.GetState(), kDorvinFalling);
    EXPECT_FLOAT_EQ(hero.jump.jumpStartY, hero.GetPosition().y);

    struct Case {
        float start;
        bool invincible;
        int hits;
    } cases[] = {{600.0f, false, 0}, {601.0f, false, 1}, {601.0f, true, 0}};
    for (const Case& c : cases) {
        Start(V(0, 0, 0), kDorvinFalling);
        gb.gameStateData.SetDorvinCurrentHealth(3);
        Stand(1);
        hero.jump.jumpStartY = c.start;
        gb.invincible = c.invincible;
        hero.HandleLanding(V(0, -900, 0));
        // A hit costs one health and makes him invulnerable for 2.5 s.
        EXPECT_EQ(gb.gameStateData.GetDorvinCurrentHealth(), 3 - c.hits) << c.start;
        EXPECT_EQ(hero.invulnerableTime, c.hits ? 2.5f : 0.0f) << c.start;
        EXPECT_EQ(hero.GetState(), kDorvinWalking);
        gb.invincible = false;
    }
}

// The landing: the ground's owner hears 57, then a bounce pad answers 130. Its speed is the
// landing speed plus the boost (the second after a trick), held between the least and the
// most; the least gives an ordinary stop in Walking, anything above a bounce (Jumping, the
// trick cleared). A pad that refuses leaves him as he is. Landings that end in Walking after
// more than 120 of drop rumble; a bounce does not.
TEST_F(HeroTest, LandingBounceAndRumble) {
    // Reset does nothing while the rumble is off: switched on first.
    const bool wasOn = OrnRumble_Enable(true);
    OrnRumble_Reset();
    struct Case {
        const char* what;
        u32 flags;
        bool accepts;
        u8 trick;
        float landing, drop;
        int state;
        float velY;
        u8 bouncing, trickAfter;
        bool rumbles;
    } cases[] = {
        {"plain ground", 1, false, 1, -600, 200, kDorvinWalking, 0, 0, 0, true},
        {"short drop", 1, false, 0, -300, 100, kDorvinWalking, 0, 0, 0, false},
        {"pad", 0x04000000, true, 0, -600, 200, kDorvinJumping, 550, 1, 0, false},
        {"pad after a trick", 0x04000000, true, 1, -600, 200, kDorvinJumping, 900, 1, 0, false},
        {"pad, most", 0x04000000, true, 1, -900, 200, kDorvinJumping, 1080, 1, 0, false},
        {"pad, least", 0x04000000, true, 0, -420, 200, kDorvinWalking, 0, 0, 0, true},
        {"pad, below least", 0x04000000, true, 0, -100, 200, kDorvinWalking, 0, 0, 0, true},
        {"pad refuses", 0x04000000, false, 0, -600, 200, kDorvinFalling, -600, 0, 0, true},
    };
    Listener pad1;
    pad1.settings[0] = -50;
    pad1.settings[1] = 300;
    pad1.settings[2] = 400;
    pad1.settings[3] = 1080;
    OrnCollisionInfo owner{0, true, &pad1, nullptr};
    for (const Case& c : cases) {
        Start(V(0, 0, 0), kDorvinFalling);
        Stand(c.flags);
        hero.movement.groundResult.info = &owner;
        hero.movement.vel = V(0, c.landing, 0);
        hero.jump.airTrickDone = c.trick;
        hero.jump.jumpStartY = c.drop;
        pad1.bounce = c.accepts;
        pad1.heard.clear();
        OrnRumble_Reset();
        hero.HandleLanding(V(0, c.landing, 0));
        ASSERT_FALSE(pad1.heard.empty()) << c.what;
        EXPECT_EQ(pad1.heard[0], kMsgLandingNotice) << c.what;
        EXPECT_EQ(pad1.heard.size(), (c.flags & 0x04000000) ? 2u : 1u) << c.what;
        EXPECT_EQ(hero.GetState(), c.state) << c.what;
        if (c.state == kDorvinJumping) {
            // Jumping Init stepped the movement once.
            EXPECT_NEAR(hero.jump.jumpLaunchSpeed, c.velY, 1e-3f) << c.what;
            EXPECT_EQ(hero.jump.jumpPhase, kJumpPhaseBounceTakeOff) << c.what;
        } else {
            EXPECT_EQ(hero.movement.vel.y, c.velY) << c.what;
        }
        EXPECT_EQ(hero.jump.bouncing, c.bouncing) << c.what;
        EXPECT_EQ(hero.jump.airTrickDone, c.trickAfter) << c.what;
        EXPECT_EQ(effectsPlaying > 0, c.rumbles) << c.what;
        EXPECT_EQ(hero.jump.groundGraceFrames, 0);
    }
    // A landing on ground without an owner sends nothing.
    Start(V(0, 0, 0), kDorvinFalling);
    Stand(0x04000000);
    pad1.heard.clear();
    hero.HandleLanding(V(0, -600, 0));
    EXPECT_TRUE(pad1.heard.empty());
    EXPECT_EQ(hero.GetState(), kDorvinWalking);
    OrnRumble_Reset();
    OrnRumble_Enable(wasOn);
}

// A press on the landing frame jumps again at once, without a Walking frame and without the
// rumble (the new jump starts at the landing height).
TEST_F(HeroTest, JumpAgainOnTheLandingFrame) {
    // Reset does nothing while the rumble is off: switched on first.
    const bool wasOn = OrnRumble_Enable(true);
    OrnRumble_Reset();
    FlatWorld();
    Start(V(0, 0.1f, 0), kDorvinFalling);
    Stand(1);
    hero.jump.jumpStartY = 400.0f;
    pad.previous[kDorvinJumpButton] = 0;
    pad.current[kDorvinJumpButton] = 1;
    hero.HandleLanding(V(0, -900, 0));
    EXPECT_EQ(hero.GetState(), kDorvinJumping);
    EXPECT_EQ(hero.fsm.previousState, kDorvinFalling);
    EXPECT_EQ(effectsPlaying, 0);
    OrnRumble_Reset();
    OrnRumble_Enable(wasOn);
}

// A falling hero on ground with bit 0x08000000 does not land (no notice, no damage); he
// turns Walking at his next update instead.
TEST_F(HeroTest, NoLandingOnTheNoLandingBit) {
    MeshBuilder b;
    b.Floor(-1000, -1000, 1000, 1000, 0, 0x08000000);
    World(b);
    Start(V(0, 2, 0), kDorvinFalling);
    hero.jump.jumpStartY = 2000.0f;
    hero.movement.vel = V(0, -100, 0);
    hero.FallingUpdate();
    ASSERT_NE(hero.movement.contactFlags & kContactGround, 0u);
    EXPECT_EQ(hero.GetState(), kDorvinFalling);
    EXPECT_EQ(gb.gameStateData.GetDorvinCurrentHealth(), 3);
    EXPECT_EQ(hero.invulnerableTime, 0.0f);
    hero.FallingUpdate();
    EXPECT_EQ(hero.GetState(), kDorvinWalking);
    EXPECT_EQ(gb.gameStateData.GetDorvinCurrentHealth(), 3);
    EXPECT_EQ(hero.invulnerableTime, 0.0f);
}

// A fall that passes 1000 below the lowest floor of the zones (the world's floor at -1500)
// ends as a fall into a fall-death volume does: Die with the fall flag, no health, the
// camera locked. Above that depth, or in a world without a collision manager, he falls on.
TEST_F(HeroTest, FallOutOfTheLevelEndsInAFallDeath) {
    FlatWorld();
    struct Case {
        float y;
        bool manager;
        bool dies;
    } cases[] = {{-2450.0f, true, false}, {-2550.0f, true, true}, {-90000.0f, false, false}};
    for (const Case& c : cases) {
        gb.collisionManager = c.manager ? &mgr : nullptr;
        gb.gameStateData.SetDorvinCurrentHealth(3);
        Start(V(300, c.y, 300), kDorvinFalling);
        Frame();
        EXPECT_EQ(hero.GetState(), c.dies ? kDorvinDie : kDorvinFalling) << c.y;
        EXPECT_EQ(hero.fallDeath, c.dies ? 1 : 0) << c.y;
        EXPECT_EQ(gb.gameStateData.GetDorvinCurrentHealth(), c.dies ? 0 : 3) << c.y;
    }
    gb.collisionManager = nullptr;
}

// The moveable prop answers a bounce with its type's four speeds ("bounceSettings", or -50,
// 300, 400, 1080), and a short line is skipped.
using MoveablePropBounce = HeapTest;

TEST_F(MoveablePropBounce, BounceSettings) {
    struct Case {
        const char* line;
        float want[4];
    } cases[] = {
        {nullptr, {-50, 300, 400, 1080}},
        {"bounceSettings = 1, 2, 3, 4", {1, 2, 3, 4}},
        {"bounceSettings = 1, 2, 3", {-50, 300, 400, 1080}},
    };
    for (const Case& c : cases) {
        MoveablePropDescriptor type{};
        type.Init();
        if (c.line) {
            OrnIni ini{};
            std::string text = std::string("[BouncePad]\n{\n") + c.line + "\n}\n";
            ini.ParseData(text.c_str(), int(text.size()), 0);
            OrnIniLine* l = ini.GetSubLine(ini.lines);
            ASSERT_NE(l, nullptr);
            EXPECT_TRUE(type.LoadLine(l));
            ini.Deinit();
        }
        MoveableProp pad;
        pad.descriptor = &type;
        Message_Bounce m;
        pad.Message(&m);
        EXPECT_TRUE(m.accepted);
        EXPECT_EQ(m.boost, c.want[0]);
        EXPECT_EQ(m.trickBoost, c.want[1]);
        EXPECT_EQ(m.minSpeed, c.want[2]);
        EXPECT_EQ(m.maxSpeed, c.want[3]);
    }
}

} // namespace
