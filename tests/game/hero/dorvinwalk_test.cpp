// The hero's ground states in small worlds: the gait by speed, the camera-relative stick, the
// stop and the walk down a step or off an edge, slippery ground and sliding, the hurting and
// deadly floors, and the footstep kick-up by the floor's material.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/core/math/nyxmath.h"
#include "game/effects/gameparticles.h"
#include "game/vehicles/mountable.h"
#include "tests/game/hero/herofixture.h"

namespace {

using herotest::HeroTest;
using herotest::Listener;
using herotest::MeshBuilder;

// The gait table: below 0.3 of full speed the slow gait while the stick asks for speed (with
// figures clinging the heavier one), the walk below 0.7, the run above; a coasting hero walks.
TEST(DorvinGait, AnimationAndSpeedByR) {
    struct Row {
        float wanted, r;
        int clinging, anim;
        float speed;
    } rows[] = {
        {1.0f, 0.2f, 0, 6, 1.1f},   // "sneak"
        {1.0f, 0.2f, 3, 8, 1.1f},   // "walk02"
        {250.0f, 0.0f, 1, 8, 0.5f}, // "walk02"
        {0.0f, 0.2f, 0, 7, 1.1f},   // coasting: "walk"
        {1.0f, 0.3f, 0, 7, 1.4f},   // "walk"
        {1.0f, 0.69f, 2, 7, 2.57f}, // "walk"
        {1.0f, 0.7f, 0, 9, 1.2f},   // "run"
        {0.0f, 1.5f, 0, 9, 2.0f},   // "run"
    };
    for (const Row& r : rows) {
        float speed = 0.0f;
        EXPECT_EQ(Dorvin_WalkAnim(r.wanted, r.r, r.clinging, &speed), r.anim) << r.r;
        EXPECT_NEAR(speed, r.speed, 1e-5f) << r.r;
    }
    EXPECT_STREQ(kDorvinAnimNames[6].name, "sneak");
    EXPECT_STREQ(kDorvinAnimNames[8].name, "walk02");
    EXPECT_STREQ(kDorvinAnimNames[9].name, "run");
}

// The stick turned by the camera: forward is the view's horizontal direction, right is up x
// forward; a custom matrix gives forward by its Z axis, or its Y axis when Z leans 0.5 or more
// up or down; a zero view asks for nothing.
TEST_F(HeroTest, DesiredVelocityFollowsTheCamera) {
    struct Case {
        const char* what;
        OrnVector3 look;
        bool custom;
        OrnVector3 zAxis, yAxis;
        float x, y;
        OrnVector3 want;
    } cases[] = {
        {"ahead", {0, 0, 1}, false, {}, {}, 0, 1, {0, 0, 500}},
        {"right", {0, 0, 1}, false, {}, {}, 1, 0, {500, 0, 0}},
        {"looking down east", {1, -1, 0}, false, {}, {}, 0, 0.5f, {250, 0, 0}},
        {"right of east", {1, -1, 0}, false, {}, {}, 1, 0, {0, 0, -500}},
        {"diagonal", {0, 0, -1}, false, {}, {}, 0.6f, 0.8f, {-300, 0, -400}},
        {"custom Z", {}, true, {0, 0.3f, -0.9f}, {1, 0, 0}, 0, 1, {0, 0, -500}},
        {"custom Z at 0.5 takes Y",
         {},
         true,
         {0, 0.5f, 0.8f},
         {0, 0.8f, -0.6f},
         0,
         1,
         {0, 0, -500}},
        {"custom Z at -0.5 takes Y", {}, true, {0, -0.5f, 0.8f}, {0.3f, 0, 0}, 0, 1, {500, 0, 0}},
        {"no view", {0, 0, 0}, false, {}, {}, 1, 1, {0, 0, 0}},
    };
    Start(V(0, 0, 0));
    for (const Case& c : cases) {
        Look(c.look);
        camera.bUseCustomMatrix = c.custom;
        camera.customMatrix.SetIdentity();
        for (int i = 0; i < 3; i++) {
            camera.customMatrix.m[2][i] = (&c.zAxis.x)[i];
            camera.customMatrix.m[1][i] = (&c.yAxis.x)[i];
        }
        pad.stickX = c.x;
        pad.stickY = c.y;
        const OrnVector3 d = hero.GetDesiredVelocity();
        EXPECT_NEAR(d.x, c.want.x, 1e-3f) << c.what;
        EXPECT_NEAR(d.y, c.want.y, 1e-3f) << c.what;
        EXPECT_NEAR(d.z, c.want.z, 1e-3f) << c.what;
    }
    camera.bUseCustomMatrix = false;
}

// Idle walks off when the stick's squared length exceeds 0.01 (0.06, 0.08 is exactly 0.01 and
// stays), and not while the companion or the duplicate is steered.
TEST_F(HeroTest, IdleStartsWalkingOnTheStick) {
    FlatWorld();
    struct Case {
        float x, y;
        u8 rusko, duplicate;
        int after;
    } cases[] = {
        {0.06f, 0.08f, 0, 0, kDorvinIdle},
        {0.07f, 0.08f, 0, 0, kDorvinWalking},
        {0.0f, 1.0f, 1, 0, kDorvinIdle},
        {0.0f, 1.0f, 0, 1, kDorvinIdle},
    };
    for (const Case& c : cases) {
        Start(V(0, 0.1f, 0));
        hero.controllingRusko = c.rusko;
        hero.duplicateActive = c.duplicate;
        Frame(c.x, c.y);
        EXPECT_EQ(hero.GetState(), c.after) << c.x << " " << c.y;
        hero.controllingRusko = hero.duplicateActive = 0;
    }
}

// Walking heads where the stick points relative to the camera, coasts on in Walking after the
// stick is let go while faster than 20, and turns Idle in the update he drops below it.
TEST_F(HeroTest, WalkCoastAndStop) {
    FlatWorld();
    Look(V(1, 0, 0));
    Start(V(0, 0.1f, 0));
    for (int i = 0; i < 60; i++)
        Frame(0.0f, 1.0f);
    ASSERT_EQ(hero.GetState(), kDorvinWalking);
    const OrnVector3 at = hero.GetPosition();
    EXPECT_GT(at.x, 200.0f);
    EXPECT_NEAR(at.z, 0.0f, 0.5f);
    EXPECT_NEAR(hero.movement.targetYaw, NyxMath_GetYaw(V(1, 0, 0)), 1e-4f);
    int coasting = 0;
    while (hero.GetState() == kDorvinWalking && coasting < 120) {
        const float before = hero.movement.horizontalSpeed;
        Frame();
        if (hero.GetState() == kDorvinWalking) {
            EXPECT_GE(hero.movement.horizontalSpeed, 20.0f);
            coasting++;
        } else {
            EXPECT_GE(before, 20.0f);
            EXPECT_LT(hero.movement.horizontalSpeed, 20.0f);
        }
    }
    EXPECT_GT(coasting, 5);
    EXPECT_EQ(hero.GetState(), kDorvinIdle);
}

// Off the edge of a raised floor: a drop of 40 is walked down; from 100 he falls, with the
// fall measured from the edge, and a jump pressed in the first frames after leaving the
// ground still jumps (not on a slide surface).
TEST_F(HeroTest, StepDownEdgeAndGraceJump) {
    struct Case {
        float drop;
        int pressAfter; // frames after Falling began, -1 none
        bool falls, jumps;
    } cases[] = {
        {40.0f, -1, false, false},
        {100.0f, -1, true, false},
        {100.0f, 1, true, true},
        {100.0f, 6, true, false},
    };
    for (const Case& c : cases) {
        MeshBuilder b;
        b.Floor(-1000, -1000, 1000, 0, c.drop, 4);
        b.Floor(-1000, 0, 1000, 1000, 0, 1);
        World(b);
        Start(V(0, c.drop + 0.1f, -150));
        bool fell = false, jumped = false;
        float edgeY = 0.0f;
        int since = -1;
        for (int i = 0; i < 90 && !jumped; i++) {
            const bool press = since >= 0 && since + 1 == c.pressAfter;
            Frame(0.0f, 1.0f, press);
            if (since >= 0) since++;
            if (!fell && hero.GetState() == kDorvinFalling) {
                fell = true;
                since = 0;
                edgeY = hero.jump.jumpStartY;
            }
            jumped = hero.GetState() == kDorvinJumping;
        }
        EXPECT_EQ(fell, c.falls) << c.drop << " " << c.pressAfter;
        EXPECT_EQ(jumped, c.jumps) << c.drop << " " << c.pressAfter;
        if (c.falls) {
            EXPECT_LE(edgeY, c.drop + 0.2f) << c.drop;
            EXPECT_GT(edgeY, c.drop - 50.0f) << c.drop;
        }
        mgr.Deinit();
        OrnCollision_Deinit();
        live = false;
    }
}

// The slippery test: airborne gives no slide (and a zero direction), a floor without bit 0x2
// is not slippery (the direction untouched); a slope slides downhill by the sine of its angle,
// a flat patch the way he faces.
TEST_F(HeroTest, SlipperyTestAndSlideDirection) {
    struct Case {
        u32 contact, flags;
        OrnVector3 normal;
        bool slippery;
        OrnVector3 dir;
    } cases[] = {
        {0, 2, {0, 1, 0}, false, {0, 0, 0}},
        {1, 1, {0, 0.8f, 0.6f}, false, {9, 9, 9}},
        {1, 0x40000002, {0, 0.8f, 0.6f}, true, {0, -0.36f, 0.48f}},
        {1, 2, {0, 0.8f, 0.6f}, true, {0, -0.36f, 0.48f}},
        {1, 2, {0, 1, 0}, true, {0, 0, -1}},
    };
    Start(V(0, 0, 0));
    for (const Case& c : cases) {
        hero.movement.contactFlags = c.contact;
        hero.movement.groundResult.flags = c.flags;
        hero.movement.groundResult.normal = c.normal;
        OrnVector3 dir(9, 9, 9);
        EXPECT_EQ(hero.IsSurfaceSlippery(&dir), c.slippery) << std::hex << c.flags;
        EXPECT_EQ(hero.IsSurfaceSlippery(nullptr), c.slippery) << std::hex << c.flags;
        EXPECT_NEAR(dir.x, c.dir.x, 1e-5f) << std::hex << c.flags;
        EXPECT_NEAR(dir.y, c.dir.y, 1e-5f) << std::hex << c.flags;
        EXPECT_NEAR(dir.z, c.dir.z, 1e-5f) << std::hex << c.flags;
    }
}

// Sliding replaces the velocity by the slide times 1000 and pushes a prop he slides into by
// 30.000002 towards it (a prop at his own position gets a zero push).
TEST_F(HeroTest, SlidingPushesTheWallProp) {
    Start(V(0, 0, 0));
    Matrix placement;
    placement.SetIdentity();
    Listener prop;
    prop.matrix = &placement;
    struct Case {
        OrnVector3 propAt, push;
    } cases[] = {
        {{0, 0, 100}, {0, 0, 30.000002f}},
        {{-30, 0, 40}, {-18.0000012f, 0, 24.0000016f}},
        {{0, 0, 0}, {0, 0, 0}},
    };
    for (const Case& c : cases) {
        Stand(2, V(0, 0.8f, 0.6f));
        hero.movement.vel = V(100, 0, 0);
        hero.movement.wallProp = &prop;
        placement.SetTranslation(c.propAt);
        prop.moves.clear();
        hero.HandleSliding();
        EXPECT_NEAR(hero.movement.vel.x, 0.0f, 1e-3f);
        EXPECT_NEAR(hero.movement.vel.y, -360.0f, 1e-3f);
        EXPECT_NEAR(hero.movement.vel.z, 480.0f, 1e-3f);
        ASSERT_EQ(prop.moves.size(), 1u);
        EXPECT_FLOAT_EQ(prop.moves[0].x, c.push.x);
        EXPECT_FLOAT_EQ(prop.moves[0].y, c.push.y);
        EXPECT_FLOAT_EQ(prop.moves[0].z, c.push.z);
        EXPECT_EQ(prop.heard.back(), kMsgMove);
    }
    // Not slippery: nothing changes and nobody is pushed.
    Stand(1);
    hero.movement.vel = V(100, 0, 0);
    prop.moves.clear();
    hero.HandleSliding();
    EXPECT_EQ(hero.movement.vel.x, 100.0f);
    EXPECT_TRUE(prop.moves.empty());
}

// On a slippery slope the hero cannot walk up: he slides down whatever the stick says; once
// off it he cannot jump for 10 updates.
TEST_F(HeroTest, SlipperySlopeAndSlipLock) {
    MeshBuilder b;
    // Rising towards -z from z 0 to height 200 at z -400, then a flat top; the floor beyond.
    b.Tri(V(-500, 0, 0), V(500, 0, 0), V(500, 200, -400), 2);
    b.Tri(V(-500, 0, 0), V(500, 200, -400), V(-500, 200, -400), 2);
    b.Floor(-1000, 0, 1000, 1000, 0, 1);
    World(b);
    Look(V(0, 0, -1));
    Start(V(0, 101, -200), kDorvinWalking);
    for (int i = 0; i < 5; i++)
        Frame(0.0f, 1.0f); // pushing uphill
    EXPECT_GT(hero.GetPosition().z, -200.0f);
    EXPECT_LT(hero.GetPosition().y, 101.0f);
    EXPECT_EQ(hero.slipLockFrames, 10);
    // Slide down until he stands on the flat floor, then press every other update: the
    // presses inside the 10 updates of the lock are refused, the first after it jumps.
    int frames = 0;
    while ((hero.onSlipperySurface || !(hero.movement.contactFlags & kContactGround)) &&
           frames++ < 120)
        Frame();
    ASSERT_LT(frames, 120);
    EXPECT_GE(hero.slipLockFrames, 9);
    int refused = 0, updates = 0;
    bool pressed = false;
    while (hero.GetState() != kDorvinJumping && updates++ < 20) {
        pressed = !pressed;
        Frame(0, 0, pressed);
        if (pressed && hero.GetState() != kDorvinJumping) refused++;
    }
    EXPECT_EQ(hero.GetState(), kDorvinJumping);
    EXPECT_GE(refused, 4);
    EXPECT_GE(updates, 9);
}

// The hurting floor (exactly 0x20000000) costs a hit every update he stands on it, except in
// the bubble roll, the boulder game, on a mount, in the mine cart, dying or with the
// invincibility switch; the deadly floor (exactly 0x80) kills; a floor with any other bit too
// does neither.
TEST_F(HeroTest, HurtingAndDeadlyFloors) {
    Mountable board{};
    struct Case {
        const char* what;
        u32 flags;
        int state;
        bool mounted, cart, invincible;
        int hits, after;
    } cases[] = {
        {"hurting", 0x20000000u, kDorvinWalking, false, false, false, 3, kDorvinWalking},
        {"hurting, idle", 0x20000000u, kDorvinIdle, false, false, false, 3, kDorvinIdle},
        {"two bits", 0x20000001u, kDorvinWalking, false, false, false, 0, kDorvinWalking},
        {"bubble", 0x20000000u, kDorvinBubbleRoll, false, false, false, 0, kDorvinBubbleRoll},
        {"boulder", 0x20000000u, kDorvinMiniGame3BBoulder, false, false, false, 0,
         kDorvinMiniGame3BBoulder},
        {"mounted", 0x20000000u, kDorvinWalking, true, false, false, 0, kDorvinWalking},
        {"cart", 0x20000000u, kDorvinWalking, false, true, false, 0, kDorvinWalking},
        {"invincible", 0x20000000u, kDorvinWalking, false, false, true, 0, kDorvinWalking},
        {"dying", 0x20000000u, kDorvinDieWait, false, false, false, 0, kDorvinDieWait},
        {"deadly", 0x80u, kDorvinWalking, false, false, false, 0, kDorvinDie},
        {"deadly in the bubble", 0x80u, kDorvinBubbleRoll, false, false, false, 0, kDorvinDie},
        {"deadly, two bits", 0x180u, kDorvinWalking, false, false, false, 0, kDorvinWalking},
        {"deadly, invincible", 0x80u, kDorvinWalking, false, false, true, 0, kDorvinWalking},
    };
    for (const Case& c : cases) {
        Start(V(0, 0, 0), c.state);
        hero.ride.mount = c.mounted ? &board : nullptr;
        hero.inMineCart = c.cart;
        gb.invincible = c.invincible;
        hero.fallDeath = hero.hazardDeath = 1;
        // A hit costs one health and makes him invulnerable for 2.5 s: each update starts at
        // full health and without invulnerability, so that every update's hit shows.
        int hits = 0;
        for (int i = 0; i < 3; i++) {
            gb.gameStateData.SetDorvinCurrentHealth(3);
            hero.invulnerableTime = 0.0f;
            Stand(c.flags);
            hero.MovementUpdate();
            const bool hit = gb.gameStateData.GetDorvinCurrentHealth() == 2;
            EXPECT_EQ(hero.invulnerableTime, hit ? 2.5f : 0.0f) << c.what;
            hits += hit;
        }
        EXPECT_EQ(hits, c.hits) << c.what;
        EXPECT_EQ(hero.GetState(), c.after) << c.what;
        if (c.hits || c.after == kDorvinDie) {
            EXPECT_EQ(hero.fallDeath, 0) << c.what;
            EXPECT_EQ(hero.hazardDeath, 0) << c.what;
        }
        // Without a floor record nothing happens.
        gb.gameStateData.SetDorvinCurrentHealth(3);
        hero.invulnerableTime = 0.0f;
        hero.movement.ground = nullptr;
        hero.MovementUpdate();
        EXPECT_EQ(gb.gameStateData.GetDorvinCurrentHealth(), 3) << c.what;
        EXPECT_EQ(hero.invulnerableTime, 0.0f) << c.what;
        hero.ride.mount = nullptr;
        gb.invincible = false;
    }
}

// Foot-step systems that note each burst instead of making particles.
struct Burst {
    int system, count;
    float size;
    bool withVelocity;
};
std::vector<Burst> gBursts;
template <typename Base, int N> struct Noting : Base {
    void EmitStep(int count, float size, const OrnVector3&) override {
        gBursts.push_back({N, count, size, false});
    }
    void EmitStep(int count, float size, const OrnVector3&, const OrnVector3&) override {
        gBursts.push_back({N, count, size, true});
    }
};

// The kick-up by the floor's exact flags: dust, grass, gravel, water with its ripple, each at
// its scale; with a velocity the count also scales by speed / 400; nothing for other floors,
// without a floor record or without the level's system.
TEST_F(HeroTest, KickUpByFloorMaterial) {
    Noting<FootDustParticleSystem, 1> dust;
    Noting<FootGrassParticleSystem, 2> grass;
    Noting<FootGravelParticleSystem, 3> gravel;
    Noting<FootWaterParticleSystem, 4> water;
    Noting<FootRippleParticleSystem, 5> ripple;
    gb.footDustParticleSystem = &dust;
    gb.footGrassParticleSystem = &grass;
    gb.footGravelParticleSystem = &gravel;
    gb.footWaterParticleSystem = &water;
    gb.footRippleParticleSystem = &ripple;
    struct Case {
        u32 flags;
        std::vector<Burst> plain, moving; // 6 at 0.8; 6 at 0.8 moving at 600
    } cases[] = {
        {0x8, {{1, 6, 0.8f, false}}, {{1, 9, 0.8f, true}}},
        {0x400, {{1, 4, 0.56f, false}}, {{1, 6, 0.56f, true}}},
        {0x4000000, {{1, 4, 0.56f, false}}, {{1, 6, 0.56f, true}}},
        {0x8000, {{2, 6, 0.8f, false}}, {{2, 9, 0.8f, true}}},
        {0x4000, {{2, 3, 0.48f, false}}, {{2, 5, 0.48f, true}}},
        {0x20, {{3, 6, 0.8f, false}}, {{3, 9, 0.8f, true}}},
        {0x800000, {{3, 6, 0.8f, false}}, {{3, 9, 0.8f, true}}},
        {0x100,
         {{4, 6, 0.8f, false}, {5, 6, 0.8f, false}},
         {{4, 9, 0.8f, true}, {5, 9, 0.8f, true}}},
        {0x28, {}, {}},
        {0x1, {}, {}},
    };
    Start(V(0, 0, 0));
    hero.movement.speed = 600.0f;
    for (const Case& c : cases) {
        Stand(c.flags);
        for (int form = 0; form < 2; form++) {
            gBursts.clear();
            if (form == 0)
                hero.EmitKickUp(6, 0.8f, V(1, 2, 3));
            else
                hero.EmitKickUp(6, 0.8f, V(1, 2, 3), V(0, 0, 1));
            const std::vector<Burst>& want = form == 0 ? c.plain : c.moving;
            ASSERT_EQ(gBursts.size(), want.size()) << std::hex << c.flags << " " << form;
            for (size_t i = 0; i < want.size(); i++) {
                EXPECT_EQ(gBursts[i].system, want[i].system) << std::hex << c.flags;
                EXPECT_EQ(gBursts[i].count, want[i].count) << std::hex << c.flags << " " << form;
                EXPECT_FLOAT_EQ(gBursts[i].size, want[i].size) << std::hex << c.flags;
                EXPECT_EQ(gBursts[i].withVelocity, want[i].withVelocity) << std::hex << c.flags;
            }
        }
    }
    // No floor record, or the level has no such system: nothing, and no crash.
    gBursts.clear();
    hero.movement.ground = nullptr;
    hero.EmitKickUp(6, 0.8f, V(0, 0, 0));
    Stand(0x100);
    gb.footWaterParticleSystem = nullptr;
    hero.EmitKickUp(6, 0.8f, V(0, 0, 0));
    ASSERT_EQ(gBursts.size(), 1u);
    EXPECT_EQ(gBursts[0].system, 5);
    gb.footDustParticleSystem = nullptr;
    gb.footGrassParticleSystem = nullptr;
    gb.footGravelParticleSystem = nullptr;
    gb.footRippleParticleSystem = nullptr;
}

} // namespace
