// The lava dragon: its tuning, the attack choice over the pattern's values and the distances,
// the breath's clips and the charge's loop, its claim on the hero's contact test by clip and
// distance, its answers to the gadgets (the gusts' knock-backs, beams ignored while it
// flinches), the turn toward the hero and the encounter.
#include <gtest/gtest.h>

#include "engine/core/math/nyxmath.h"
#include "tests/game/enemies/rangedfixture.h"

namespace {

using rangedtest::RangedTest;

TEST_F(RangedTest, DragonTuning) {
    LavaDragon* d = NewDragon();
    const LavaDragonDescriptor* t = d->Type();
    EXPECT_EQ(t->hitPoints, 2);
    EXPECT_EQ(t->walkSpeed, 350.0f);
    EXPECT_EQ(t->runSpeed, 700.0f);
    EXPECT_EQ(t->alertDistanceSq, 1210000.0f);
    EXPECT_EQ(t->standDownDistanceSq, 1960000.0f);
    EXPECT_EQ(t->attackDistanceSq, 1210000.0f);
    EXPECT_EQ(t->homeDistanceSq, 1742400.0f);
    EXPECT_EQ(t->collisionShape, kEnemyShapeCapsule);
    EXPECT_EQ(t->collisionHeight, 150.0f);
    EXPECT_EQ(t->lineOfSight.maxRange, 1100.0f);
    EXPECT_EQ(t->lineOfSight.stepLength, 25.0f);
    EXPECT_EQ(t->lineOfSight.floorDepth, 200.0f);
    EXPECT_EQ(t->anims.run, d->animScript.GetAnim("Run"));
    EXPECT_EQ(t->anims.alert, d->animScript.GetAnim("Alert"));
    EXPECT_EQ(t->anims.flinch, d->animScript.GetAnim("Flinch02"));
    EXPECT_EQ(t->attackFlinch, d->animScript.GetAnim("Flinch01"));
    EXPECT_EQ(d->attackFsm.GetState(), kDragonAttackIdle);
    EXPECT_EQ(t->fire, nullptr) << "a level without the manager";
}

// The choice by the pattern's value, the distance and the movement line of sight; every choice
// moves the index on, and nothing changes on the end value.
TEST_F(RangedTest, DragonDoNextAttackTable) {
    struct Case {
        int value;
        float distance;
        bool sight;
        int sub;
    } cases[] = {
        {0, 250, true, kDragonAttackIdle},  {2, 250, true, kDragonAttackIdle},
        {1, 250, false, kDragonCharge},     {0, 700, false, kDragonAttackIdle},
        {0, 700, true, kDragonCharge},      {0, 1100, true, kDragonCharge},
        {0, 1101, true, kDragonAttackIdle}, {0, 300, true, kDragonAttackIdle},
        {0, 301, true, kDragonBreatheFire}, {0, 600, true, kDragonBreatheFire},
        {0, 200, true, kDragonTailSlash},   {1, 150, true, kDragonClaw},
        {1, 151, true, kDragonTailSlash},   {1, 200, true, kDragonTailSlash},
        {1, 450, true, kDragonBreatheFire}, {1, 1100, false, kDragonCharge},
        {1, 1101, true, kDragonAttackIdle}, {2, 200, true, kDragonTailSlash},
        {2, 600, true, kDragonBreatheFire}, {2, 601, true, kDragonAttackIdle},
        {3, 450, true, kDragonClaw},
    };
    const int indexOf[4] = {0, 1, 3, 5};
    for (const Case& c : cases) {
        LavaDragon* d = NewDragon();
        Near(d, OrnVector3(0, 0, -c.distance));
        d->attackFsm.SetState(d, kDragonClaw, true);
        d->attackIndex = indexOf[c.value];
        ASSERT_EQ(LavaDragon::attackPattern1[d->attackIndex], c.value);
        Sight(d, c.sight, true);
        d->DoNextAttack();
        EXPECT_EQ(d->attackFsm.GetState(), c.sub) << c.value << " at " << c.distance;
        const int next = c.value == 3 ? 5 : (indexOf[c.value] + 1) % 5;
        EXPECT_EQ(d->attackIndex, next) << c.value << " at " << c.distance;
    }
    LavaDragon* d = NewDragon();
    d->targetChar = nullptr;
    d->attackIndex = 2;
    d->DoNextAttack();
    EXPECT_EQ(d->attackFsm.GetState(), kDragonAttackIdle);
    EXPECT_EQ(d->attackIndex, 2) << "not moved on";
}

// The breath's clips lead into the charge; the charge runs its entry, one loop at 4200 and its
// exit, then chooses again; losing the way to the hero stops it in AttackIdle.
TEST_F(RangedTest, DragonBreathAndCharge) {
    LavaDragon* d = NewDragon();
    Near(d, OrnVector3(0, 0, -450));
    Sight(d, true, true);
    d->attackFsm.SetState(d, kDragonBreatheFire, true);
    EXPECT_TRUE(Playing(d, "RangedGet01"));
    const char* chain[] = {"RangedShow01", "RangedThrow01", "ChargeEntry01"};
    for (const char* next : chain) {
        Done(d);
        d->BreatheFireUpdate(); // without the fire manager it launches nothing
        EXPECT_TRUE(Playing(d, next)) << next;
    }
    EXPECT_EQ(d->attackFsm.GetState(), kDragonCharge);
    Done(d);
    d->ChargeUpdate();
    EXPECT_TRUE(Playing(d, "ChargeLoop01"));
    EXPECT_EQ(d->speed, 4200.0f);
    EXPECT_EQ(d->moveTarget, &hero.movement.pos);
    NotDone(d);
    d->ChargeUpdate();
    EXPECT_TRUE(Playing(d, "ChargeLoop01")) << "one whole loop";
    Done(d);
    d->ChargeUpdate();
    EXPECT_TRUE(Playing(d, "ChargeExit01"));
    EXPECT_EQ(d->speed, 0.0f);
    d->attackIndex = 0;
    Done(d);
    d->ChargeUpdate();
    EXPECT_EQ(d->attackFsm.GetState(), kDragonBreatheFire) << "chosen again at 450";
    d->attackFsm.SetState(d, kDragonCharge, true);
    d->speed = 4200.0f;
    d->movement.vel = OrnVector3(0, 0, -500);
    Sight(d, false, true);
    d->ChargeUpdate();
    EXPECT_EQ(d->attackFsm.GetState(), kDragonAttackIdle);
    EXPECT_EQ(d->speed, 0.0f);
    EXPECT_EQ(d->movement.vel.z, 0.0f);
}

// It claims the hero's contact within 120 (just over) in the charge's loop and within 200 in
// the claw or the tail slash; never in another clip.
TEST_F(RangedTest, DragonStrikesByClip) {
    const struct {
        const char* clip;
        float distanceSq;
        bool claims;
    } cases[] = {
        {"ChargeLoop01", 14400.002f, true}, {"ChargeLoop01", 14401.0f, false},
        {"Melee01", 40000.0f, true},        {"Melee02", 40000.0f, true},
        {"Melee02", 40001.0f, false},       {"AttackIdle01", 100.0f, false},
    };
    for (const auto& c : cases) {
        LavaDragon* d = NewDragon();
        d->PlayAnim(d->animScript.GetAnim(c.clip), 0.0f);
        d->distanceSqToTarget = c.distanceSq;
        // The contact sphere far above: the body's own test plays no part.
        OrnVector3 at(0, 5000, 0);
        u32 word = 0;
        Message_CharacterCollision m;
        m.id = kMsgCharacterCollision;
        m.point = &at;
        m.radius = 10.0f;
        m.sender = &hero;
        m.result = &word;
        d->Message(&m);
        EXPECT_EQ(word != 0, c.claims) << c.clip << " " << c.distanceSq;
    }
}

// Its answers by kind: the gusts knock it into its attack flinch at 0.1 or 1.2 of their
// velocity and cost nothing, an exploding shot kills it at once, a beam hurts it into the
// flinch and is ignored while it flinches, by the hit and by the test it claims alike.
TEST_F(RangedTest, DragonHitTable) {
    struct Case {
        int kind;
        int super;
        int hitPointsBefore, hitPointsAfter;
        int super2, sub;
        float knock;
    } cases[] = {
        {kProjectileWind, kEnemyIdle, 2, 2, kEnemyAttack, kDragonAttackFlinch, -10.0f},
        {kProjectileBlast, kEnemyAttack, 2, 2, kEnemyAttack, kDragonAttackFlinch, -120.0f},
        {kProjectileLightShot, kEnemyAttack, 2, 0, kEnemyDeath, -1, 0},
        {kProjectileLightBeam, kEnemyAttack, 2, 1, kEnemyFlinch, -1, 0},
        {kProjectileLightBeam, kEnemyAttack, 1, 0, kEnemyDeath, -1, 0},
        {kProjectileLightBeam, kEnemyFlinch, 2, 2, kEnemyFlinch, -1, 0},
        {kProjectileGum, kEnemyAttack, 2, 2, kEnemyGummed, -1, 0},
    };
    for (const Case& c : cases) {
        LavaDragon* d = NewDragon();
        Near(d, OrnVector3(0, 0, -1000));
        d->SetState(c.super, true);
        d->hitPoints = c.hitPointsBefore;
        Message_ProjectileCollision hit;
        hit.id = kMsgProjectileCollision;
        hit.projectileKind = c.kind;
        hit.velocity = OrnVector3(0, 0, -100);
        d->Message(&hit);
        EXPECT_EQ(d->hitPoints, c.hitPointsAfter) << c.kind << " in " << c.super;
        EXPECT_EQ(d->GetState(), c.super2) << c.kind << " in " << c.super;
        if (c.sub >= 0) {
            EXPECT_EQ(d->attackFsm.GetState(), c.sub) << c.kind;
            EXPECT_TRUE(Playing(d, "Flinch01"));
            EXPECT_FLOAT_EQ(d->movement.vel.z, c.knock) << c.kind;
            EXPECT_EQ(hit.handled, kProjectileAbsorbed);
        }
        if (c.super == kEnemyFlinch) {
            // The same beam through a test its body claims.
            EXPECT_EQ(Hit(d, kProjectileLightBeam), kProjectileNotHandled);
            EXPECT_EQ(d->hitPoints, 2);
        }
    }
}

// Each attack frame it turns to face the hero; it records its encounter when it notices him.
TEST_F(RangedTest, DragonFacesTheHero) {
    LavaDragon* d = NewDragon();
    gb.gameStateData.SetEnemyEncountered(kEncounterLavaDragon, false);
    d->SetState(kEnemyAlert, true);
    EXPECT_TRUE(gb.gameStateData.GetEnemyEncountered(kEncounterLavaDragon));
    HeroAt(OrnVector3(300, 0, 300));
    d->SetState(kEnemyAttack, true);
    d->movement.targetYaw = 0.0f;
    d->AttackUpdate();
    EXPECT_FLOAT_EQ(d->movement.targetYaw, NyxMath_GetYaw(hero.movement.pos - d->movement.pos));
    EXPECT_NE(d->movement.targetYaw, 0.0f);
}

} // namespace
