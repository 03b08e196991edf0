// The witch doctor: its tuning, the choice between blowing, idling and keeping its range, the
// retreat points, the edge check of its run, its answers to the gadgets by kind while free,
// frozen or dying, and the freeze in the ice block that ends in death 5 s after the last dust.
#include <gtest/gtest.h>

#include <cmath>

#include "tests/game/enemies/rangedfixture.h"

namespace {

using rangedtest::RangedTest;

float FlatDistance(const OrnVector3& a, const OrnVector3& b) {
    return std::sqrt((a.x - b.x) * (a.x - b.x) + (a.z - b.z) * (a.z - b.z));
}

TEST_F(RangedTest, DoctorTuning) {
    WitchDoctor* w = NewDoctor();
    const WitchDoctorDescriptor* t = w->Type();
    EXPECT_EQ(t->hitPoints, 1);
    EXPECT_EQ(t->walkSpeed, 750.0f);
    EXPECT_EQ(t->alertDistanceSq, 2480625.0f);
    EXPECT_EQ(t->standDownDistanceSq, 3062500.0f);
    EXPECT_EQ(t->attackDistanceSq, 1960000.0f);
    EXPECT_EQ(t->homeDistanceSq, 4410000.0f);
    EXPECT_EQ(t->anims.walk, w->animScript.GetAnim("Walk"));
    EXPECT_EQ(t->anims.run, w->animScript.GetAnim("Run"));
    EXPECT_EQ(t->anims.alert, w->animScript.GetAnim("AttackIdle01"));
    EXPECT_EQ(t->anims.flinch, w->animScript.GetAnim("ParalyzedLoop01"));
    EXPECT_NE(t->rangedLoop, nullptr);
    EXPECT_EQ(w->attackFsm.GetState(), kWitchAttackIdle) << "started at the resolve";
    EXPECT_EQ(t->dust, nullptr) << "a level without the manager";
}

// The next move by what it may attack, whether the hero sleeps, the pattern, the distance, the
// blow timer, both lines of sight, the sub-state it is in and its backing off: the sub-state,
// the retreat distance it chose (0: none) and the blow timer it leaves.
TEST_F(RangedTest, DoctorDoNextAttackTable) {
    enum From { kIdle, kRange, kRangeBackingNear, kRangeBackingFar, kFrozen };
    struct Case {
        const char* name;
        bool attackable, asleep;
        int index;
        float distance, timer;
        bool movement, ranged;
        From from;
        int sub;
        float retreat;
        float timerAfter;
    } cases[] = {
        {"nobody to attack", false, false, 0, 300, 0, true, true, kRange, kWitchAttackIdle, 0, 0},
        {"nobody, frozen", false, false, 0, 300, 0, true, true, kFrozen, kWitchParalyzed, 0, 0},
        {"asleep, far", true, true, 0, 700, 0, true, true, kRange, kWitchAttackIdle, 0, 2},
        {"asleep, near", true, true, 0, 699, 0, true, true, kIdle, kWitchFindRange, 700, 2},
        {"asleep, running", true, true, 0, 500, 0, true, true, kRange, kWitchFindRange, 700, 2},
        {"asleep, back from the edge", true, true, 0, 500, 0, true, true, kRangeBackingNear,
         kWitchBlowDust, 0, 2},
        {"pattern's end code", true, false, 1, 300, 0, true, true, kRange, kWitchAttackIdle, 0, 0},
        {"in the band", true, false, 0, 300, 0, true, true, kRange, kWitchBlowDust, 0, 2},
        {"in the band, cooling", true, false, 0, 300, 0.5f, true, true, kRange, kWitchAttackIdle, 0,
         0.5f},
        {"in the band, unseen", true, false, 0, 300, 0, true, false, kRange, kWitchAttackIdle, 0,
         0},
        {"at 200", true, false, 0, 200, 0, true, false, kIdle, kWitchFindRange, 350, 0},
        {"at 350", true, false, 0, 350, 0, true, true, kIdle, kWitchFindRange, 350, 0},
        {"no way there", true, false, 0, 500, 0, false, true, kRange, kWitchAttackIdle, 0, 0},
        {"running", true, false, 0, 500, 0, true, true, kRange, kWitchFindRange, 350, 0},
        {"back from the edge", true, false, 0, 500, 0, true, true, kRangeBackingNear,
         kWitchBlowDust, 0, 0},
        {"stepping back", true, false, 0, 500, 0, true, true, kRangeBackingFar, kWitchFindRange, 0,
         0},
    };
    for (const Case& c : cases) {
        WitchDoctor* w = NewDoctor();
        Near(w, OrnVector3(0, 0, -c.distance));
        w->attackFsm.SetState(w,
                              c.from == kIdle     ? kWitchAttackIdle
                              : c.from == kFrozen ? kWitchParalyzed
                                                  : kWitchFindRange,
                              true);
        const OrnVector3 step(c.from == kRangeBackingNear ? 10.0f : 45.0f, 0, 0);
        if (c.from == kRangeBackingNear || c.from == kRangeBackingFar) {
            w->SetStaticTargetPos(w->GetPosition() + step);
            w->backingOff = true;
        }
        const OrnVector3 before = w->staticTarget;
        w->targetChar = c.attackable ? &hero : nullptr;
        w->heroAsleep = c.asleep;
        w->attackIndex = c.index;
        w->blowTimer = c.timer;
        Sight(w, c.movement, c.ranged);
        w->DoNextAttack();
        EXPECT_EQ(w->attackFsm.GetState(), c.sub) << c.name;
        EXPECT_EQ(w->blowTimer, c.timerAfter) << c.name;
        if (c.retreat > 0.0f) {
            EXPECT_NEAR(FlatDistance(w->staticTarget, hero.movement.pos), c.retreat, 1e-2f)
                << c.name;
            EXPECT_EQ(w->speed, 1500.0f) << c.name;
            EXPECT_FALSE(w->backingOff) << c.name;
        } else if (c.from == kRangeBackingFar) {
            EXPECT_EQ(w->staticTarget.x, before.x) << c.name << ": the step back holds";
            EXPECT_TRUE(w->backingOff) << c.name;
        }
        if (c.sub == kWitchBlowDust && c.from != kRangeBackingNear) {
            EXPECT_EQ(w->attackIndex, 0) << c.name << ": one on, and back at the end code";
        }
    }
}

// The point lies on the line to the hero, the distance short of him; on top of him the
// direction is nothing and the point is his.
TEST_F(RangedTest, DoctorRetreatPoints) {
    const struct {
        OrnVector3 hero;
        float distance;
        OrnVector3 point;
    } cases[] = {
        {OrnVector3(0, 0, -1000), 350, OrnVector3(0, 0, -650)},
        {OrnVector3(0, 0, -1000), 700, OrnVector3(0, 0, -300)},
        {OrnVector3(300, 0, 400), 700, OrnVector3(-120, 0, -160)},
        {OrnVector3(0, 0, 0), 350, OrnVector3(0, 0, 0)},
    };
    for (const auto& c : cases) {
        WitchDoctor* w = NewDoctor();
        HeroAt(c.hero);
        w->backingOff = true;
        w->ChooseRetreatPoint(c.distance);
        EXPECT_NEAR(w->staticTarget.x, c.point.x, 1e-3f) << c.distance;
        EXPECT_NEAR(w->staticTarget.z, c.point.z, 1e-3f) << c.distance;
        EXPECT_EQ(w->retreatPoint.x, w->staticTarget.x);
        EXPECT_FALSE(w->backingOff);
        EXPECT_EQ(w->speed, 1500.0f);
    }
}

// The run's edge check along its facing (-z): no ground 50 ahead, or a wall, sends it 50 back
// when there is ground there; without ground behind it keeps choosing retreat points; once
// back within 30 of the point it idles, facing the hero.
TEST_F(RangedTest, DoctorStepsBackFromEdges) {
    const struct {
        const char* name;
        OrnVector3 at;
        bool wall;
        bool backs;
    } cases[] = {
        {"the ledge's edge", OrnVector3(400, 400, -180), false, true},
        {"a wall", OrnVector3(0, 0, 0), true, true},
        {"open floor", OrnVector3(0, 0, 0), false, false},
        {"the pillar's top", OrnVector3(1220, 800, 0), false, false},
    };
    for (const auto& c : cases) {
        WitchDoctor* w = NewDoctor(c.at);
        Near(w, c.at + OrnVector3(0, 0, 1000));
        Sight(w, true, true);
        w->attackFsm.SetState(w, kWitchFindRange, true);
        w->ChooseRetreatPoint(350.0f);
        w->movement.contactFlags = c.wall ? u32(kContactWall) : 0u;
        w->FindRangeUpdate();
        EXPECT_TRUE(Playing(w, "Run")) << c.name;
        EXPECT_EQ(w->backingOff, c.backs) << c.name;
        EXPECT_EQ(w->attackFsm.GetState(), kWitchFindRange) << c.name;
        if (c.backs) {
            EXPECT_NEAR(w->staticTarget.z, c.at.z + 50.0f, 1e-3f) << c.name;
        } else {
            EXPECT_NEAR(w->staticTarget.z, c.at.z + 650.0f, 1e-2f) << c.name << ": a retreat point";
            continue;
        }
        // Arrived: it idles and faces the hero.
        w->movement.contactFlags = 0;
        w->SetPos(c.at + OrnVector3(0, 0, 25));
        w->FindRangeUpdate();
        EXPECT_EQ(w->attackFsm.GetState(), kWitchAttackIdle) << c.name;
        EXPECT_FALSE(w->backingOff) << c.name;
        EXPECT_EQ(w->speed, 0.0f) << c.name;
        EXPECT_EQ(w->moveTarget, &hero.movement.pos) << c.name;
    }
}

// Its answers by kind while free and while frozen (and the gum while dying): the reply, and
// the super-state and sub-state it is left in.
TEST_F(RangedTest, DoctorHitTable) {
    enum From { kFree, kFrozen, kDying };
    struct Case {
        int kind;
        From from;
        int reply;
        int super, sub;
    } cases[] = {
        {0, kFree, kProjectileReflect, kEnemyAttack, kWitchAttackIdle},
        {1, kFree, kProjectileReflect, kEnemyAttack, kWitchAttackIdle},
        {0, kFrozen, kProjectileReflect, kEnemyAttack, kWitchParalyzed},
        {1, kFrozen, kProjectileReflect, kEnemyAttack, kWitchParalyzed},
        {2, kFree, kProjectileReflect, kEnemyAttack, kWitchAttackIdle},
        {3, kFree, kProjectileAbsorbed, kEnemySpin, -1},
        {3, kFrozen, kProjectileNotHandled, kEnemyAttack, kWitchParalyzed},
        {4, kFree, kProjectileAbsorbed, kEnemyFlinch, -1},
        {4, kFrozen, kProjectileNotHandled, kEnemyAttack, kWitchParalyzed},
        {5, kFree, kProjectileAbsorbed, kEnemyFlinch, -1},
        {5, kFrozen, kProjectileNotHandled, kEnemyAttack, kWitchParalyzed},
        {6, kFree, kProjectileAbsorbed, kEnemyGummed, -1},
        {6, kFrozen, kProjectileNotHandled, kEnemyAttack, kWitchParalyzed},
        {6, kDying, kProjectileNotHandled, kEnemyDeath, -1},
        {7, kFree, kProjectileReflect, kEnemyAttack, kWitchAttackIdle},
        {8, kFree, kProjectileNotHandled, kEnemyAttack, kWitchParalyzed},
        {8, kFrozen, kProjectileNotHandled, kEnemyAttack, kWitchParalyzed},
    };
    for (const Case& c : cases) {
        WitchDoctor* w = NewDoctor();
        Near(w, OrnVector3(0, 0, -1000));
        w->SetState(kEnemyAttack, true);
        w->attackFsm.SetState(w, kWitchAttackIdle, true);
        if (c.from == kFrozen) {
            w->attackFsm.SetState(w, kWitchParalyzed, true);
            w->paralysisTimer = 1.0f;
        }
        if (c.from == kDying) w->SetState(kEnemyDeath, true);
        EXPECT_EQ(Hit(w, c.kind), c.reply) << c.kind << " from " << c.from;
        EXPECT_EQ(w->GetState(), c.super) << c.kind << " from " << c.from;
        if (c.sub >= 0) {
            EXPECT_EQ(w->attackFsm.GetState(), c.sub) << c.kind << " from " << c.from;
        }
        if (c.kind == 8) {
            EXPECT_EQ(w->paralysisTimer, 5.0f) << "the freeze starts again";
        }
        EXPECT_EQ(w->hitPoints, c.from == kDying ? 0 : 1) << c.kind;
    }
}

// A dust hit freezes it in the ice block (reset, put at its feet, shown, 77) with its clip
// stopped; it holds its state whatever the tests say, and dies exactly 5 s after the last
// dust: a second cloud at 2 s re-forms the block and moves the death to 7 s. The block is
// told to break once as the freeze is left and once more by the last update; the encounter is
// recorded when it notices the hero.
TEST_F(RangedTest, DoctorFreezesAndDiesFiveSecondsAfterTheLastDust) {
    WitchDoctor* w = NewDoctor(OrnVector3(100, 0, 0));
    gb.gameStateData.SetEnemyEncountered(kEncounterWitchDoctor, false);
    w->SetState(kEnemyAlert, true);
    EXPECT_TRUE(gb.gameStateData.GetEnemyEncountered(kEncounterWitchDoctor));
    w->SetState(kEnemyAttack, true);
    ice->Disable();
    const float dt = 0.25f;
    EXPECT_EQ(Hit(w, kProjectileSleepDust), kProjectileNotHandled);
    ASSERT_TRUE(w->Paralyzed());
    EXPECT_EQ(ice->resets, 1);
    EXPECT_FALSE(ice->groupMask & kGroupDisabled) << "shown";
    EXPECT_EQ(ice->place.GetTranslation().x, 100.0f);
    EXPECT_EQ(SoundCount("sound 77"), 1);
    EXPECT_EQ(w->animScript.speed, 0.0f);
    w->requestedState = kEnemyFlinch;
    EXPECT_FALSE(w->AttackTransition());
    EXPECT_FALSE(w->AlertTransition());
    w->requestedState = kEnemyAttack;
    for (int i = 0; i < 8; i++)
        Frame(dt);
    ASSERT_TRUE(w->Paralyzed());
    const float second = gb.levelTime;
    EXPECT_EQ(second, 2.0f);
    Hit(w, kProjectileSleepDust);
    EXPECT_EQ(ice->resets, 2);
    EXPECT_EQ(ice->Count(kMsgIceBlockBreak), 1) << "the first block left";
    EXPECT_EQ(SoundCount("sound 77"), 3);
    float died = -1.0f;
    for (int i = 0; i < 40 && died < 0.0f; i++) {
        Frame(dt);
        if (w->GetState() == kEnemyDeath) died = gb.levelTime;
    }
    EXPECT_EQ(died, second + 5.0f);
    EXPECT_EQ(w->hitPoints, 0);
    EXPECT_EQ(ice->Count(kMsgIceBlockBreak), 3);
    EXPECT_EQ(SoundCount("sound 77"), 4);
}

} // namespace
