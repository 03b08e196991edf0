// The water-cannon pirate: choosing by distance, the retreat and its turn at an edge, the
// ranged attack's ruv (its points, the events, a blocked arc), his answers to the gadgets, the yaw
// easing and the box widened once per type.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/collision/colmanager.h"
#include "engine/fx/animscript.h"
#include "engine/render/model.h"
#include "game/framework/projectilemessages.h"
#include "game/hero/dorvin.h"
#include "tests/game/enemies/piratefixture.h"

namespace {

using piratetest::PirateTest;

using CannoneerTest = PirateTest;

bool CannonPlaying(Enemy* e, const char* name) {
    return e->animScript.current.anim && e->animScript.current.anim == e->animScript.GetAnim(name);
}

TEST_F(CannoneerTest, TypeTuning) {
    PirateWaterCannon* p = NewCannoneer();
    const PirateWaterCannonDescriptor* t = p->Type();
    EXPECT_EQ(t->alertDistanceSq, 1440000.0f);
    EXPECT_EQ(t->standDownDistanceSq, 1960000.0f);
    EXPECT_EQ(t->attackDistanceSq, 1440000.0f);
    EXPECT_EQ(t->walkSpeed, 500.0f);
    EXPECT_EQ(t->runSpeed, 1000.0f);
    EXPECT_NE(t->rangedEntry, nullptr);
    EXPECT_EQ(p->waterRuv.state, kRuvOff);
    EXPECT_EQ(p->attackFsm.GetState(), kCannoneerAttackIdle);
}

// By distance: within 400 the retreat, to 800 the spray, to 1200 the approach, beyond it
// AttackIdle; without a line of sight AttackIdle, the index advancing.
TEST_F(CannoneerTest, DoNextAttackByDistance) {
    struct Case {
        bool sight;
        float distance;
        int sub;
    } cases[] = {{true, 399.0f, kCannoneerCharge},      {true, 400.0f, kCannoneerCharge},
                 {true, 401.0f, kCannoneerRanged},      {true, 800.0f, kCannoneerRanged},
                 {true, 801.0f, kCannoneerCharge},      {true, 1200.0f, kCannoneerCharge},
                 {true, 1201.0f, kCannoneerAttackIdle}, {false, 300.0f, kCannoneerAttackIdle}};
    for (const Case& c : cases) {
        PirateWaterCannon* p = NewCannoneer();
        p->SetState(kEnemyAttack, true);
        p->attackFsm.SetState(p, kCannoneerFlinch, true);
        p->lineOfSight.hasRangedLOS = c.sight;
        p->distanceSqToTarget = c.distance * c.distance;
        p->attackIndex = 0;
        p->DoNextAttack();
        EXPECT_EQ(p->attackFsm.GetState(), c.sub) << c.distance;
        EXPECT_EQ(p->attackIndex, 1) << c.distance;
    }
}

// A target closer than 400 sends him back 800 from the hero from AttackIdle's end and from
// the end of a ranged clip, the ruv stopped.
TEST_F(CannoneerTest, CloseTargetAlwaysRetreats) {
    for (bool fromRanged : {false, true}) {
        PirateWaterCannon* p = NewCannoneer();
        HeroAt(OrnVector3(0, 0, 300));
        p->SetState(kEnemyAttack, true);
        p->lineOfSight.hasRangedLOS = true;
        p->distanceSqToTarget = 300.0f * 300.0f;
        p->attackFsm.SetState(p, fromRanged ? kCannoneerRanged : kCannoneerAttackIdle, true);
        if (fromRanged) p->waterRuv.state = kRuvOn;
        Done(p->animScript);
        if (fromRanged)
            p->Update_Ranged();
        else
            p->Update_AttackIdle();
        EXPECT_EQ(p->attackFsm.GetState(), kCannoneerCharge) << fromRanged;
        EXPECT_NEAR(p->staticTarget.z, -800.0f, 0.01f) << "away from the hero";
        EXPECT_EQ(p->speed, 1500.0f);
        if (fromRanged) {
            EXPECT_EQ(p->waterRuv.state, kRuvStopping);
        }
    }
}

// Backing off with no ground 100 ahead, the retreat point flips to 800 toward the hero.
TEST_F(CannoneerTest, RetreatFlipsAtAnEdge) {
    struct Case {
        OrnVector3 at;
        bool flips;
    } cases[] = {{OrnVector3(0, 0, 0), false}, {OrnVector3(0, 0, -1750), true}};
    for (const Case& c : cases) {
        PirateWaterCannon* p = NewCannoneer(c.at);
        HeroAt(c.at + OrnVector3(0, 0, 300));
        p->SetState(kEnemyAttack, true);
        p->distanceSqToTarget = 300.0f * 300.0f;
        p->attackFsm.SetState(p, kCannoneerCharge, true);
        const float before = p->staticTarget.z;
        EXPECT_NEAR(before, c.at.z - 800.0f, 0.01f);
        NotDone(p->animScript);
        p->Update_Charge();
        EXPECT_NEAR(p->staticTarget.z, c.flips ? c.at.z + 800.0f : before, 0.01f) << c.at.z;
    }
}

// The ranged attack: the ruv's points from "r_gun" over the aim raised by 140; the start event
// moves the aim toward the hero and starts the ruv when its arc is clear; the stop event stops
// it; a blocked arc gives the attack up for AttackIdle.
TEST_F(CannoneerTest, RangedRuvAndEvents) {
    PirateWaterCannon* p = NewCannoneer();
    HeroAt(OrnVector3(0, 0, -600));
    p->SetState(kEnemyAttack, true);
    p->lineOfSight.hasRangedLOS = true;
    p->distanceSqToTarget = 600.0f * 600.0f;
    p->attackFsm.SetState(p, kCannoneerRanged, true);
    EXPECT_TRUE(CannonPlaying(p, "RangedEntry01"));
    EXPECT_EQ(p->rangedTimer, 2.0f);
    EXPECT_EQ(p->waterRuv.speed, 4.0f);
    EXPECT_NEAR(p->ruvAim.z, -600.0f, 0.01f);
    NotDone(p->animScript);
    p->Update_Ranged();
    EXPECT_NEAR(p->waterRuv.nozzle.y, 100.0f, 0.01f);
    EXPECT_NEAR(p->waterRuv.nozzle.z, -40.0f, 0.01f);
    EXPECT_NEAR(p->waterRuv.aimPoint.y, 140.0f, 0.01f);
    EXPECT_NEAR(p->waterRuv.target.z, -600.0f, 0.01f);
    EXPECT_EQ(p->waterRuv.state, kRuvOff);
    // The hero steps aside; the start event follows him by f = 11 dt, twice.
    HeroAt(OrnVector3(120, 0, -600));
    p->animScript.eventMask = 1;
    p->Update_Ranged();
    const float f = 11.0f / 60.0f;
    const float once = f * 120.0f;
    EXPECT_NEAR(p->ruvAim.x, once + f * (120.0f - once), 0.01f);
    EXPECT_EQ(p->waterRuv.state, kRuvStarting);
    EXPECT_EQ(p->attackFsm.GetState(), kCannoneerRanged);
    p->animScript.eventMask = 2;
    p->Update_Ranged();
    EXPECT_EQ(p->waterRuv.state, kRuvStopping);

    // Something standing in the arc: the start event gives the attack up.
    OrnVector3 post(0, 100, -300);
    OrnCollisionInfo postInfo{0, true, nullptr, nullptr};
    mgr.AddSphere(&post, 60.0f, 0.0f, OrnVector4(1, 0, 0, 1), ORN_COLLISION_DYNAMIC, &postInfo, 0);
    OrnCollision_Update();
    p->waterRuv.Reset();
    p->attackFsm.SetState(p, kCannoneerRanged, true);
    p->animScript.eventMask = 1;
    p->Update_Ranged();
    EXPECT_EQ(p->attackFsm.GetState(), kCannoneerAttackIdle);
    EXPECT_EQ(p->waterRuv.state, kRuvOff);
    postInfo.enabled = false;
    // Without a ranged line of sight the spray is given up at once.
    p->attackFsm.SetState(p, kCannoneerRanged, true);
    p->lineOfSight.hasRangedLOS = false;
    p->Update_Ranged();
    EXPECT_EQ(p->attackFsm.GetState(), kCannoneerAttackIdle);
}

// His answers: beams never hurt him (reply 1), an exploding shot and a space warp are fatal,
// the magnetic ray takes one point and makes him flinch.
TEST_F(CannoneerTest, HitTable) {
    struct Case {
        int kind;
        int hitPoints;
        int reply;
        int sub; // -1: not checked
    } cases[] = {
        {0, 2, 1, -1},
        {1, 0, 3, -1},
        {2, 1, 3, kCannoneerFlinch},
        {3, 0, 3, kCannoneerFlinch},
    };
    for (const Case& c : cases) {
        PirateWaterCannon* p = NewCannoneer();
        p->speed = 500.0f;
        Message_ProjectileCollision hit;
        hit.id = kMsgProjectileCollision;
        hit.projectileKind = c.kind;
        p->Message(&hit);
        EXPECT_EQ(p->hitPoints, c.hitPoints) << c.kind;
        EXPECT_EQ(hit.handled, c.reply) << c.kind;
        EXPECT_EQ(p->GetState(), kEnemyAttack) << c.kind;
        EXPECT_EQ(p->speed, 0.0f) << c.kind;
        if (c.sub >= 0) {
            EXPECT_EQ(p->attackFsm.GetState(), c.sub) << c.kind;
        }
    }
    // Ten beams later he is still whole.
    PirateWaterCannon* p = NewCannoneer();
    for (int i = 0; i < 10; i++) {
        Message_ProjectileCollision hit;
        hit.id = kMsgProjectileCollision;
        hit.projectileKind = 0;
        p->Message(&hit);
    }
    EXPECT_EQ(p->hitPoints, 2);
}

// The yaw eases by f = min(0.025 dt, 1) twice without wrapping: from just below pi to just
// above -pi it turns the long way, and barely moves in a frame.
TEST_F(CannoneerTest, YawEasesTheLongWay) {
    struct Case {
        float yaw, target, dt;
    } cases[] = {{0.0f, 1.0f, 1.0f / 60.0f}, {3.0f, -3.0f, 1.0f / 60.0f}, {0.0f, 2.0f, 100.0f}};
    for (const Case& c : cases) {
        float f = 0.025f * c.dt;
        if (f > 1.0f) f = 1.0f;
        const float once = c.yaw + f * (c.target - c.yaw);
        const float want = once + f * (c.target - once);
        EXPECT_FLOAT_EQ(PirateWaterCannon_EaseYaw(c.yaw, c.target, c.dt), want);
    }
    EXPECT_LT(PirateWaterCannon_EaseYaw(3.0f, -3.0f, 1.0f / 60.0f), 3.0f) << "toward 0";
}

// Encounter 57 on every entry of Attack; the shared box widened once for the type.
TEST_F(CannoneerTest, EncounterAndBoxWidenedOnce) {
    hand.data.bv = BoundingVolume{{-50, 0, -50}, 100.0f, {100, 200, 100}, 0};
    for (int i = 0; i < 3; i++) {
        gb.gameStateData.SetEnemyEncountered(57, false);
        PirateWaterCannon* p = NewCannoneer();
        p->SetState(kEnemyAttack, true);
        EXPECT_TRUE(gb.gameStateData.GetEnemyEncountered(57));
    }
    const BoundingVolume& bv = hand.data.bv;
    EXPECT_EQ(bv.min[0], -150.0f);
    EXPECT_EQ(bv.min[1], -100.0f);
    EXPECT_EQ(bv.size[0], 400.0f);
    EXPECT_EQ(bv.size[1], 500.0f);
}

} // namespace
