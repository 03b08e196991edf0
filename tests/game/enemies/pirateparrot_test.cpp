// The pirate's parrot: choosing its state, the launch, what hurts it and what it only claims,
// its shoulder immunity, the peck's claim, the swoop's heading, roll and pitch, and the fade
// that ends in its switching off.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/math/nyxmath.h"
#include "engine/fx/animscript.h"
#include "game/framework/projectilemessages.h"
#include "game/hero/dorvin.h"
#include "tests/game/enemies/piratefixture.h"

namespace {

using piratetest::PirateTest;

using ParrotTest = PirateTest;

bool ParrotPlaying(PirateParrot* p, const char* name) {
    return p->animScript.current.anim && p->animScript.current.anim == p->animScript.GetAnim(name);
}

bool Disabled(const OrnProp* p) {
    return (p->groupMask & kGroupDisabled) != 0;
}

TEST_F(ParrotTest, TypeAndLoad) {
    PirateParrot* p = NewParrot(OrnVector3(0, 200, 0));
    const PirateParrotDescriptor* t = p->Type();
    EXPECT_EQ(t->movement.radius, 20.0f);
    EXPECT_EQ(t->movement.gravity, 0.0f);
    EXPECT_EQ(t->movement.collisionFlags, 0x21u);
    EXPECT_EQ(t->movement.drag, 2.0f);
    EXPECT_EQ(t->hits, 1);
    EXPECT_EQ(t->classMask, 6u);
    EXPECT_EQ(p->hitsLeft, 1);
    EXPECT_FALSE(p->flying);
    EXPECT_FALSE(p->parrotCollision.enabled) << "its sphere is off on the shoulder";
    EXPECT_EQ(p->GetState(), kParrotIdle);
    EXPECT_TRUE(ParrotPlaying(p, "BirdIdle01"));
}

// The next state by flying, hits left and the distance to the target.
TEST_F(ParrotTest, UpdateStateTable) {
    struct Case {
        bool flying;
        int hits;
        float distance;
        int from;
        int to;
    } cases[] = {
        {true, 0, 100.0f, kParrotCharge, kParrotHit},
        {true, 1, 150.0f, kParrotCharge, kParrotAttack},
        {true, 1, 150.0f, kParrotAttack, kParrotAttack},
        {true, 1, 151.0f, kParrotAttack, kParrotCharge},
        {true, 1, 1100.0f, kParrotAttackIdle, kParrotCharge},
        {true, 1, 1101.0f, kParrotCharge, kParrotAttackIdle},
        {false, 1, 1200.0f, kParrotIdle, kParrotAttackIdle},
        {false, 1, 1201.0f, kParrotAttackIdle, kParrotIdle},
        {false, 0, 10.0f, kParrotIdle, kParrotAttackIdle},
    };
    for (const Case& c : cases) {
        PirateParrot* p = NewParrot(OrnVector3(0, 0, 0));
        p->flying = c.flying;
        p->hitsLeft = c.hits;
        p->fsm.SetState(p, c.from, true);
        HeroAt(OrnVector3(c.distance, 0, 0));
        p->UpdateState();
        EXPECT_EQ(p->GetState(), c.to) << c.distance << " flying " << c.flying;
    }
    // Within 150 Attack starts again at once, mid-peck too.
    PirateParrot* p = NewParrot(OrnVector3(0, 0, 0));
    p->flying = true;
    p->fsm.SetState(p, kParrotAttack, true);
    p->animScript.current.pos = 0.5f;
    HeroAt(OrnVector3(100, 0, 0));
    p->UpdateState();
    EXPECT_EQ(p->animScript.current.pos, 0.0f) << "the peck restarts";
}

// 67 launches it once; again in Launch and 68 change nothing.
TEST_F(ParrotTest, LaunchOnlyOnce) {
    PirateParrot* p = NewParrot(OrnVector3(0, 200, 0));
    OrnMessage launch{kMsgParrotLaunch};
    p->Message(&launch);
    EXPECT_EQ(p->GetState(), kParrotLaunch);
    EXPECT_TRUE(p->flying);
    EXPECT_TRUE(p->parrotCollision.enabled);
    EXPECT_EQ(p->movement.vel.y, 1000.0f);
    p->movement.vel.y = 400.0f;
    p->animScript.current.pos = 0.5f;
    p->Message(&launch);
    OrnMessage back{kMsgParrotReturn};
    p->Message(&back);
    EXPECT_EQ(p->GetState(), kParrotLaunch);
    EXPECT_EQ(p->movement.vel.y, 400.0f) << "not launched again";
    EXPECT_EQ(p->animScript.current.pos, 0.5f);
    EXPECT_TRUE(p->flying);
}

// Only the magnetic ray and the space warp hurt it; every kind that reaches a flying parrot
// is claimed; on the shoulder nothing reaches it.
TEST_F(ParrotTest, WhatHurtsItAndWhatItClaims) {
    for (bool flying : {true, false}) {
        for (int kind = 0; kind <= 6; kind++) {
            PirateParrot* p = NewParrot(OrnVector3(0, 200, 0));
            if (flying) {
                OrnMessage launch{kMsgParrotLaunch};
                p->Message(&launch);
                p->fsm.SetState(p, kParrotCharge, true);
            }
            OrnVector3 at(0, 200, 30); // within 20 + the radius of 15
            GameCollisionResult result{};
            Message_ProjectileCollisionTest test;
            test.id = kMsgProjectileCollisionTest;
            test.projectileKind = kind;
            test.start = &at;
            test.radius = 15.0f;
            test.result = &result;
            p->Message(&test);
            const bool hurts = flying && (kind == 2 || kind == 3);
            EXPECT_EQ(result.owner, flying ? p : nullptr) << kind << " flying " << flying;
            EXPECT_EQ(p->hitsLeft, hurts ? 0 : 1) << kind;
            EXPECT_EQ(p->GetState() == kParrotHit, hurts) << kind;
        }
    }
}

// The sphere form hits within 20 plus its radius; the segment form tests its second point
// within 40; a test another prop answered is left alone, and so is a parrot being hit.
TEST_F(ParrotTest, ProjectileTestShapes) {
    struct Case {
        OrnVector3 start;
        bool segment;
        OrnVector3 end;
        float radius;
        bool answered;
        bool hit;
    } cases[] = {
        {OrnVector3(0, 200, 35), false, {}, 15.0f, false, true},
        {OrnVector3(0, 200, 36), false, {}, 15.0f, false, false},
        {OrnVector3(0, 200, 500), true, OrnVector3(0, 200, 40), 0.0f, false, true},
        {OrnVector3(0, 200, 20), true, OrnVector3(0, 200, 41), 0.0f, false, false},
        {OrnVector3(0, 200, 0), false, {}, 15.0f, true, false},
    };
    for (const Case& c : cases) {
        PirateParrot* p = NewParrot(OrnVector3(0, 200, 0));
        OrnMessage launch{kMsgParrotLaunch};
        p->Message(&launch);
        OrnVector3 a = c.start, b = c.end;
        GameCollisionResult result{};
        NyxProp other{};
        if (c.answered) result.owner = &other;
        Message_ProjectileCollisionTest test;
        test.id = kMsgProjectileCollisionTest;
        test.projectileKind = 2;
        test.start = &a;
        test.end = c.segment ? &b : nullptr;
        test.radius = c.radius;
        test.result = &result;
        p->Message(&test);
        EXPECT_EQ(p->hitsLeft, c.hit ? 0 : 1) << a.z << " " << b.z;
    }
}

// The peck claims the hero's contact within 150, in Attack with a peck playing.
TEST_F(ParrotTest, PeckClaimsTheContact) {
    struct Case {
        int state;
        const char* clip;
        float distance;
        u32 claimed;
    } cases[] = {{kParrotAttack, "Melee01", 150.0f, 1},
                 {kParrotAttack, "Melee02", 20.0f, 1},
                 {kParrotAttack, "Melee01", 151.0f, 0},
                 {kParrotAttack, "AttackIdle01", 20.0f, 0},
                 {kParrotCharge, "Melee01", 20.0f, 0}};
    for (const Case& c : cases) {
        PirateParrot* p = NewParrot(OrnVector3(0, 0, 0));
        p->flying = true;
        p->fsm.SetState(p, c.state, true);
        p->animScript.SetAnim(p->animScript.GetAnim(c.clip), 1.0f, 0.1f, 0);
        EXPECT_EQ(Contact(p, OrnVector3(c.distance, 0, 0)), c.claimed)
            << c.clip << " at " << c.distance;
    }
}

// The swoop's pitch target at its bounds: below and above the cruise height, and the heights
// of 0 that would divide by nothing.
TEST_F(ParrotTest, SwoopPitchIsGuarded) {
    struct Case {
        float y, cruise, pitch;
    } cases[] = {{100.0f, 200.0f, 1.0f}, {0.0f, 200.0f, 2.0f}, {300.0f, 150.0f, 1.0f},
                 {200.0f, 200.0f, 0.0f}, {0.0f, 0.0f, 0.0f},   {-50.0f, 0.0f, 0.0f},
                 {50.0f, 0.0f, 2.0f},    {0.0f, -100.0f, 0.0f}};
    for (const Case& c : cases) {
        const float p = PirateParrot_SwoopPitch(c.y, c.cruise);
        EXPECT_TRUE(std::isfinite(p)) << c.y << " " << c.cruise;
        EXPECT_FLOAT_EQ(p, c.pitch) << c.y << " " << c.cruise;
    }
    // A swoop at height 0 toward a target at height -140 (cruise height 0) stays finite.
    PirateParrot* p = NewParrot(OrnVector3(0, 0, 0));
    OrnMessage launch{kMsgParrotLaunch};
    p->Message(&launch);
    p->fsm.SetState(p, kParrotCharge, true);
    HeroAt(OrnVector3(600, -140, 0));
    for (int i = 0; i < 30; i++) {
        p->movement.pos.y = 0.0f;
        p->Update();
    }
    EXPECT_TRUE(std::isfinite(p->movement.rot.x));
    EXPECT_TRUE(std::isfinite(p->movement.rot.z));
}

// Flying at the target, the swoop turns its heading toward it and steers flat at 400 plus the
// distance; its roll stays within half a radian while it swoops past and back.
TEST_F(ParrotTest, SwoopHeadsForTheTarget) {
    PirateParrot* p = NewParrot(OrnVector3(0, 300, 0));
    OrnMessage launch{kMsgParrotLaunch};
    p->Message(&launch);
    p->fsm.SetState(p, kParrotCharge, true);
    HeroAt(OrnVector3(800, 0, 0)); // east: yaw pi/2
    p->Update();
    const float distance = std::sqrt(800.0f * 800.0f + 300.0f * 300.0f);
    EXPECT_NEAR(p->desiredVel.Magnitude(), 400.0f + distance, 1.0f);
    EXPECT_GT(p->desiredVel.x, 1200.0f);
    EXPECT_EQ(p->desiredVel.y, 0.0f);
    EXPECT_NEAR(p->movement.rot.y, 1.5f, 0.1f) << "turned toward the east";
    for (int i = 0; i < 180; i++) {
        p->Update();
        EXPECT_LE(std::fabs(NyxMath_GetSmallestAngle(0.0f, p->movement.rot.z)), 0.5f + 1e-4f);
        if (p->GetState() != kParrotCharge) p->fsm.SetState(p, kParrotCharge, true);
    }
}

// With no hits left it fades, and once nothing of it shows it switches itself off; the
// camera does not bring it back meanwhile.
TEST_F(ParrotTest, FadeEndsInDisable) {
    PirateParrot* p = NewParrot(OrnVector3(0, 300, 0));
    OrnMessage launch{kMsgParrotLaunch};
    p->Message(&launch);
    p->hitsLeft = 1;
    Message_ProjectileCollision hit;
    hit.id = kMsgProjectileCollision;
    hit.projectileKind = 2;
    p->HandleProjectileCollision(&hit);
    ASSERT_EQ(p->GetState(), kParrotHit);
    ASSERT_EQ(p->hitsLeft, 0);
    int frames = 0;
    while (!Disabled(p) && frames < 60 * 60) {
        p->Update();
        frames++;
        ASSERT_EQ(p->GetState(), kParrotHit);
    }
    EXPECT_TRUE(Disabled(p)) << "still shown after a minute: fade " << p->fade;
    EXPECT_LT(frames, 60 * 20);
    EXPECT_EQ(p->fadeTarget, 0.0f);
    // An auto-aim search passes over it while it is hit.
    EXPECT_EQ(p->GetState(), kParrotHit);
}

} // namespace
