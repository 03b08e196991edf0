// The cannibal: his tuning, the attack choice and the pattern's wrap, the throw's aim, the
// berry's alpha, the platforms he steps on and off (never himself), the platform's move, the
// stumble, and his answers to the light gun and to his own berry blown back.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/collision/collision.h"
#include "tests/game/enemies/rangedfixture.h"

namespace {

using rangedtest::RangedTest;
using rangedtest::RecordingPlatform;

TEST_F(RangedTest, CannibalTuning) {
    Cannibal* c = NewCannibal();
    const CannibalDescriptor* t = c->Type();
    EXPECT_EQ(t->collisionRadius, 0x1.e00002p+4f);
    EXPECT_NE(t->collisionRadius, 30.0f);
    EXPECT_EQ(t->hitPoints, 2);
    EXPECT_EQ(t->alertDistanceSq, 1690000.0f);
    EXPECT_EQ(t->standDownDistanceSq, 1690000.0f);
    EXPECT_EQ(t->attackDistanceSq, 1690000.0f);
    EXPECT_EQ(t->homeDistanceSq, 2250000.0f);
    EXPECT_EQ(t->lineOfSight.maxRange, 900.0f) << "from the default attack distance";
    EXPECT_EQ(t->melee[0], nullptr);
    EXPECT_NE(t->chargeCrash, nullptr);
    EXPECT_NE(t->quickTurn, nullptr);
    EXPECT_TRUE(c->fireAtOnce);
    EXPECT_EQ(c->attackFsm.GetState(), kCannibalAttackIdle);
}

// The choice by fireAtOnce, the flinch, both lines of sight, the distance and whether he may
// run; the sub-state, the index and the two flags it leaves. No choice leads to the melee, the
// charge or the scared run.
TEST_F(RangedTest, CannibalDoNextAttackTable) {
    struct Case {
        const char* name;
        bool attackable, atOnce, flinched, ranged, movement, mayRun;
        float distance;
        int sub, index;
        bool atOnceAfter, flinchedAfter;
    } cases[] = {
        {"nobody", false, true, false, true, true, true, 100, kCannibalAttackIdle, 1, true, false},
        {"at once, unseen and far", true, true, false, false, false, true, 3000,
         kCannibalShootBerry, 2, false, false},
        {"after a flinch", true, false, true, false, true, true, 1499, kCannibalShootBerry, 2,
         false, false},
        {"after a flinch, too far", true, false, true, false, true, true, 1500, kCannibalRun, 1,
         false, true},
        {"seen", true, false, false, true, true, true, 1499, kCannibalShootBerry, 2, false, false},
        {"seen, too far", true, false, false, true, true, true, 1500, kCannibalRun, 1, false,
         false},
        {"no way to him", true, false, false, false, false, true, 500, kCannibalAttackIdle, 2,
         false, false},
        {"running already", true, false, false, false, true, false, 500, kCannibalMelee, 1, false,
         false},
    };
    for (const Case& c : cases) {
        Cannibal* k = NewCannibal();
        Near(k, OrnVector3(0, 0, -c.distance));
        k->attackFsm.SetState(k, kCannibalMelee, true); // a state no choice leads to
        k->targetChar = c.attackable ? &hero : nullptr;
        k->fireAtOnce = c.atOnce;
        k->flinched = c.flinched;
        k->attackIndex = 1;
        Sight(k, c.movement, c.ranged);
        k->DoNextAttack(c.mayRun);
        EXPECT_EQ(k->attackFsm.GetState(), c.sub) << c.name;
        EXPECT_EQ(k->attackIndex, c.index) << c.name;
        EXPECT_EQ(k->fireAtOnce, c.atOnceAfter) << c.name;
        EXPECT_EQ(k->flinched, c.flinchedAfter) << c.name;
    }
    // Four throws, then back to the start.
    Cannibal* k = NewCannibal();
    std::vector<int> seen;
    for (int i = 0; i < 6; i++) {
        k->IncrementAttackIdx();
        seen.push_back(k->attackIndex);
    }
    EXPECT_EQ(seen, (std::vector<int>{1, 2, 3, 0, 1, 2}));
}

// The berry goes at the release event while it is held: at the hero raised by 75 beyond 500,
// by 25 within, from his own position, at 1100; the throw's clips follow one another.
TEST_F(RangedTest, CannibalThrowsAtTheRelease) {
    const struct {
        float distance, lift;
    } cases[] = {{501.0f, 75.0f}, {500.0f, 25.0f}, {200.0f, 25.0f}};
    for (const auto& c : cases) {
        Cannibal* k = NewCannibal(OrnVector3(0, 100, 0));
        auto* berry = static_cast<meleetest::RecordingThrowable*>(k->berry);
        HeroAt(OrnVector3(0, 100, -c.distance));
        k->attackFsm.SetState(k, kCannibalShootBerry, true);
        EXPECT_TRUE(Playing(k, "RangedEntry01"));
        EXPECT_EQ(k->moveTarget, &hero.movement.pos);
        k->ShootBerryUpdate();
        EXPECT_TRUE(berry->speeds.empty()) << "no release yet";
        k->animScript.eventMask = 1u;
        k->ShootBerryUpdate();
        ASSERT_EQ(berry->speeds.size(), 1u) << c.distance;
        EXPECT_EQ(berry->speeds[0], 1100.0f);
        EXPECT_NEAR(berry->aims[0].y, c.lift, 1e-3f) << c.distance;
        EXPECT_NEAR(berry->aims[0].z, -c.distance, 1e-3f);
        EXPECT_EQ(berry->throwerCollisionInfo, &k->collisionInfo);
        // Thrown: the next release finds no berry in the hand.
        k->ShootBerryUpdate();
        EXPECT_EQ(berry->speeds.size(), 1u);
    }
    Cannibal* k = NewCannibal();
    k->attackFsm.SetState(k, kCannibalShootBerry, true);
    const char* chain[] = {"RangedLoop01", "RangedExit01"};
    for (const char* next : chain) {
        Done(k);
        k->ShootBerryUpdate();
        EXPECT_TRUE(Playing(k, next));
    }
}

// In flight (or dead while he lives) the berry's alpha eases toward 1 twice a frame; held, or
// when he dies, it takes his own.
TEST_F(RangedTest, CannibalBerryAlpha) {
    const float t = 5.0f / 60.0f;
    const struct {
        int berryState;
        bool dying;
        float alpha;
    } cases[] = {
        {kThrowableThrow, false, 1.0f - (1.0f - t) * (1.0f - t)},
        {kThrowableDeath, false, 1.0f - (1.0f - t) * (1.0f - t)},
        {kThrowableDeath, true, 0.5f},
        {kThrowableIdle, false, 0.5f},
    };
    for (const auto& c : cases) {
        Cannibal* k = NewCannibal();
        gUpdateTimeDelta = 1.0f / 60.0f;
        k->model->colour.w = 0.5f;
        if (c.dying) k->SetState(kEnemyDeath, true);
        k->berry->stateMachine.currentState = c.berryState;
        k->berry->alpha = 0.0f;
        k->BerryUpdate();
        EXPECT_NEAR(k->berry->alpha, c.alpha, 1e-5f) << c.berryState << " " << c.dying;
        if (c.berryState == kThrowableDeath) {
            EXPECT_TRUE(k->berry->respawnRequested);
        }
    }
}

// He boards what he stands on (117 with himself as the rider), never takes his own item for
// it, changes platforms (118, then 117), steps off when he leaves it and at once when he dies.
TEST_F(RangedTest, CannibalRidesPlatforms) {
    Cannibal* k = NewCannibal(OrnVector3(0, 200, 0));
    // The platforms and their items outlive the test body: the world holds them till its end.
    RecordingPlatform& a = platforms[0];
    RecordingPlatform& b = platforms[1];
    OrnVector3& atA = platformAt[0];
    OrnVector3& atB = platformAt[1];
    OrnCollisionInfo& infoA = platformInfo[0];
    OrnCollisionInfo& infoB = platformInfo[1];
    atA = OrnVector3(0, 100, 0);
    atB = OrnVector3(3000, 0, 3000);
    infoA = OrnCollisionInfo{0, true, &a, nullptr};
    infoB = OrnCollisionInfo{0, true, &b, nullptr};
    const OrnVector4 colour(1, 1, 1, 1);
    mgr.AddSphere(&atA, 60.0f, 60.0f, colour, ORN_COLLISION_DYNAMIC, &infoA, 0);
    mgr.AddSphere(&atB, 60.0f, 60.0f, colour, ORN_COLLISION_DYNAMIC, &infoB, 0);
    OrnCollision_Update();
    k->UpdatePlatforms();
    ASSERT_EQ(a.ids, std::vector<int>{kMsgPlatformAttach});
    EXPECT_EQ(a.riders[0], k);
    EXPECT_EQ(k->platform, &a);
    k->UpdatePlatforms();
    EXPECT_EQ(a.ids.size(), 1u) << "once";
    // A moves away and B comes under him.
    atA = OrnVector3(-3000, 0, -3000);
    atB = OrnVector3(0, 100, 0);
    OrnCollision_Update();
    k->UpdatePlatforms();
    EXPECT_EQ(a.ids, (std::vector<int>{kMsgPlatformAttach, kMsgPlatformDetach}));
    EXPECT_EQ(b.ids, std::vector<int>{kMsgPlatformAttach});
    EXPECT_EQ(k->platform, &b);
    // Its frame carries him.
    OrnVector4 carried(10, 150, 20, 1);
    OrnVector3 turn(0, 0, 0);
    Message_PlatformMove move;
    move.id = kMsgPlatformMove;
    move.newPosition = &carried;
    move.rotationChange = &turn;
    k->Message(&move);
    EXPECT_EQ(k->movement.pos.x, 10.0f);
    EXPECT_EQ(k->movement.pos.y, 150.0f);
    EXPECT_EQ(k->movement.pos.z, 20.0f);
    // Dying, he steps off at once.
    k->SetState(kEnemyDeath, true);
    EXPECT_EQ(b.ids, (std::vector<int>{kMsgPlatformAttach, kMsgPlatformDetach}));
    EXPECT_EQ(k->platform, nullptr);
    EXPECT_TRUE(k->berry->groupMask & kGroupDisabled) << "the berry put away";
    infoA.enabled = infoB.enabled = false;
}

// A light-gun hit with hit points left throws him back at 500 and he stumbles (the entry, then
// the crash) before attacking again; without, he dies.
TEST_F(RangedTest, CannibalStumbles) {
    Cannibal* k = NewCannibal();
    k->SetState(kEnemyAttack, true);
    k->fireAtOnce = false;
    EXPECT_EQ(Hit(k, kProjectileLightBeam, OrnVector3(0, 0, -30)), kProjectileAbsorbed);
    EXPECT_EQ(k->hitPoints, 1);
    EXPECT_EQ(k->GetState(), kEnemyFlinch);
    EXPECT_NEAR(k->movement.vel.z, -500.0f, 1e-3f);
    EXPECT_EQ(k->speed, 0.0f);
    EXPECT_TRUE(k->fireAtOnce);
    EXPECT_TRUE(k->flinched);
    EXPECT_TRUE(Playing(k, "ChargeEntry01"));
    Done(k);
    EXPECT_FALSE(k->FlinchTransition());
    EXPECT_TRUE(Playing(k, "ChargeCrash01"));
    NotDone(k);
    EXPECT_FALSE(k->FlinchTransition());
    Done(k);
    EXPECT_TRUE(k->FlinchTransition());
    EXPECT_EQ(k->GetState(), kEnemyAttack);
    EXPECT_EQ(Hit(k, kProjectileLightShot), kProjectileNotHandled);
    EXPECT_EQ(k->hitPoints, 0);
    EXPECT_EQ(k->GetState(), kEnemyDeath);
}

// His own berry hurts him only when blown back (the reflected flag), by a thrown berry's test
// within 150 of his middle or by its strike (195), once: the flag is cleared by the hit.
TEST_F(RangedTest, CannibalHurtByHisOwnBerryBlownBack) {
    struct Case {
        const char* name;
        bool byStrike, reflected;
        float distance;
        int reply, hitPoints;
        bool turned;
    } cases[] = {
        {"thrown at him", false, false, 0, kProjectileNotHandled, 2, false},
        {"blown back, near", false, true, 149, kProjectileAbsorbed, 1, true},
        {"blown back, 150 off", false, true, 150, kProjectileNotHandled, 2, false},
        {"strike, not blown back", true, false, 0, 0, 2, false},
        {"strike, blown back", true, true, 0, 0, 1, true},
    };
    for (const Case& c : cases) {
        Cannibal* k = NewCannibal();
        k->SetState(kEnemyAttack, true);
        const int before = SoundCount("sound 74");
        k->berry->flags = c.reflected ? kThrowableReflected : 0u;
        k->berry->movement.pos = OrnVector3(c.distance, 50, 0);
        if (c.byStrike) {
            OrnMessage strike{kMsgThrowableStrike};
            k->Message(&strike);
        } else {
            EXPECT_EQ(Hit(k, kProjectileThrownBerry), c.reply) << c.name;
        }
        EXPECT_EQ(k->hitPoints, c.hitPoints) << c.name;
        EXPECT_EQ(Playing(k, "QuickTurn01"), c.turned) << c.name;
        EXPECT_EQ(SoundCount("sound 74") - before, c.turned ? 1 : 0) << c.name;
        if (c.turned) {
            EXPECT_EQ(k->berry->flags & kThrowableReflected, 0u) << c.name;
        }
    }
    // The last hit point: he dies.
    Cannibal* k = NewCannibal();
    k->hitPoints = 1;
    k->berry->flags = kThrowableReflected;
    OrnMessage strike{kMsgThrowableStrike};
    k->Message(&strike);
    EXPECT_EQ(k->GetState(), kEnemyDeath);
}

} // namespace
