// The action figure: its type's tuning, the messages it answers in each condition, its hits by
// projectile kind and sub-state, and the timelines of its leaps, blasts, throws and breaking,
// on the bosses' shared fixture (its floor, ledge and water, the real hero, a fake boss).
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/globals.h"
#include "engine/fx/animscript.h"
#include "game/bosses/zorvan.h"
#include "game/bosses/zorvanmessages.h"
#include "game/framework/heromessages.h"
#include "game/framework/projectilemessages.h"
#include "game/hero/dorvin.h"
#include "game/hero/weapontarget.h"
#include "game/props/breakables/spawner.h"
#include "tests/game/bosses/bossfixture.h"

namespace {

using bosstest::BossTest;
using ZorVanTest = BossTest;

const OrnVector3 kZorVanAt(0.0f, 0.0f, 0.0f);

// The type's tuning over the enemy base's, and the movement words by their names.
TEST_F(ZorVanTest, TypeTuning) {
    MakeFigureType();
    const ZorVanDescriptor& d = figureType;
    EXPECT_EQ(d.alertDistanceSq, 562500.0f);
    EXPECT_EQ(d.attackDistanceSq, 562500.0f);
    EXPECT_EQ(d.standDownDistanceSq, 562500.0f);
    EXPECT_EQ(d.homeDistanceSq, 810000.0f);
    EXPECT_EQ(d.collisionShape, kEnemyShapeNone);
    EXPECT_EQ(d.movement.radius, 30.0f);
    EXPECT_EQ(d.movement.centreHeight, 50.0f);
    // The first flag word keeps the enemy default; the second gains 0x1000.
    EXPECT_EQ(d.movement.collisionFlags, 0x113u);
    EXPECT_EQ(d.movement.skipMask & 0x1000u, 0x1000u);
    EXPECT_FALSE(d.fallDeath);
    EXPECT_NE(d.zorVanAnims.clingEntry[2], nullptr);
    EXPECT_EQ(d.zorVanAnims.clingEntry[0], d.zorVanAnims.clingEntry[1]);
    EXPECT_NE(d.zorVanAnims.hangOn[2], d.zorVanAnims.hangOn[1]);
    EXPECT_STREQ(d.shadowNodes[0].nodeName, "Pelvis");
    EXPECT_EQ(d.shadowNodes[1].nodeName, nullptr);
}

// The bare messages and the wake-up messages by the sub-state they lead to.
TEST_F(ZorVanTest, WakeAndDieMessages) {
    HeroAt(OrnVector3(0.0f, 0.0f, 600.0f));
    struct Case {
        const char* what;
        int sub; // sub-state before (-1: Idle, not attacking)
        int id;  // message
        u8 moveOff;
        int state; // super-state after
        int after; // sub-state after (-2: not looked at)
    } cases[] = {
        {"23 attacks", -1, kMsgZorVanAttack, 0, kEnemyAttack, kZorVanAttackIdle},
        {"23 with move-off", -1, kMsgZorVanAttack, 1, kEnemyAttack, kZorVanMoveOffElevator},
        {"23 from the hand runs", kZorVanSummon, kMsgZorVanAttack, 0, kEnemyAttack, kZorVanRun},
        {"22 summons", -1, kMsgZorVanWake, 0, kEnemyAttack, kZorVanSummon},
        {"8 kills", kZorVanRun, kMsgZorVanDie, 0, kEnemyDeath, -2},
        {"8 spares a breaking one", kZorVanShatter, kMsgZorVanDie, 0, kEnemyAttack, kZorVanShatter},
    };
    for (const Case& c : cases) {
        ZorVan* f = c.sub < 0 ? MakeFigure(kZorVanAt) : FigureIn(kZorVanAt, c.sub);
        if (c.id == kMsgZorVanAttack) {
            Message_ZorVanAttack m;
            m.position = OrnVector4(10.0f, 0.0f, 20.0f, 1.0f);
            m.moveOff = c.moveOff;
            f->Message(&m);
            EXPECT_EQ(f->movement.startPos.x, 10.0f) << c.what;
            EXPECT_EQ(f->movement.startPos.z, 20.0f) << c.what;
        } else {
            OrnMessage m{c.id};
            f->Message(&m);
        }
        EXPECT_EQ(f->GetState(), c.state) << c.what;
        if (c.after != -2) {
            EXPECT_EQ(f->SubState(), c.after) << c.what;
        }
    }
}

// 24: 60 along the angle, facing the angle plus a quarter turn, its home 200 from the point,
// held in Spawn until its clip ends, then running with its collisions back.
TEST_F(ZorVanTest, SpawnPlacementAndRun) {
    ZorVan* f = MakeFigure(kZorVanAt);
    Message_ZorvanSpawn m;
    m.position = OrnVector4(100.0f, 0.0f, 100.0f, 1.0f);
    m.angle = 0.5f;
    f->Message(&m);
    EXPECT_EQ(f->GetState(), kEnemyAttack);
    EXPECT_EQ(f->SubState(), kZorVanSpawn);
    EXPECT_NEAR(f->movement.pos.x, 100.0f + 60.0f * std::cos(0.5f), 1e-3f);
    EXPECT_NEAR(f->movement.pos.z, 100.0f + 60.0f * std::sin(0.5f), 1e-3f);
    EXPECT_NEAR(f->movement.rot.y, 0.5f + kPi * 0.5f, 1e-5f);
    const OrnVector3 home = f->movement.startPos - OrnVector3(100.0f, 0.0f, 100.0f);
    EXPECT_NEAR(home.Magnitude(), 200.0f, 1e-2f);
    EXPECT_EQ(f->movement.collisionFlags, 0u);
    EXPECT_EQ(f->movement.gravity, 0.0f);
    EXPECT_FALSE(f->transitionsAllowed);
    // A throw while it comes alive is ignored.
    Message_Propel p;
    p.speed = 500.0f;
    f->Message(&p);
    EXPECT_EQ(f->SubState(), kZorVanSpawn);
    EXPECT_TRUE(Plays(f, "Alive01"));
    EndClip(f);
    f->attackFsm.Update(f);
    EXPECT_EQ(f->SubState(), kZorVanRun);
    EXPECT_TRUE(f->transitionsAllowed);
    EXPECT_EQ(f->movement.gravity, figureType.movement.gravity);
    EXPECT_EQ(f->movement.collisionFlags & 0x113u, 0x113u);
}

// 4: a pooled figure is placed by its spawner and waits disabled in Idle; its owner hears of
// its death.
TEST_F(ZorVanTest, SpawnPropOwnerAndDeath) {
    ZorVan* f = MakeFigure(kZorVanAt);
    Message_SpawnProp m;
    m.matrix.SetIdentity();
    m.matrix.SetTranslation(OrnVector3(50.0f, 0.0f, -50.0f));
    m.spawner = &boss;
    f->Message(&m);
    EXPECT_EQ(f->owner, &boss);
    EXPECT_EQ(f->GetState(), kEnemyIdle);
    EXPECT_FALSE(f->collisionInfo.enabled);
    EXPECT_EQ(f->GetPosition().x, 50.0f);
    OrnMessage die{kMsgZorVanDie};
    f->Message(&die);
    ASSERT_EQ(boss.killed.size(), 1u);
    EXPECT_EQ(boss.killed[0], f);
}

// 29: with the leap flag it tumbles along the throw, without it flies straight.
TEST_F(ZorVanTest, PropelLeapAndStraight) {
    for (u8 leap : {u8(1), u8(0)}) {
        ZorVan* f = FigureIn(kZorVanAt, kZorVanAttackIdle);
        Message_Propel m;
        m.origin = OrnVector4(5.0f, 0.0f, 5.0f, 1.0f);
        m.direction = OrnVector4(1.0f, 0.5f, 0.0f, 0.0f);
        m.speed = 400.0f;
        m.leap = leap;
        f->Message(&m);
        EXPECT_EQ(f->SubState(), leap ? kZorVanPropel : kZorVanPropelAttack) << int(leap);
        EXPECT_EQ(f->movement.vel.x, 400.0f);
        EXPECT_EQ(f->movement.vel.y, 200.0f);
        EXPECT_EQ(f->movementMode, kEnemyMoveOff);
        EXPECT_EQ(f->movement.startPos.x, 5.0f);
        f->attackFsm.Update(f);
        EXPECT_EQ(f->SubState(), leap ? kZorVanTumble : kZorVanPropelAttack) << int(leap);
    }
}

// Projectile hits by kind and sub-state: the protected sub-states, the magnet's two kinds,
// the light gun, gum and wind.
TEST_F(ZorVanTest, ProjectileHitsByKindAndState) {
    HeroAt(OrnVector3(0.0f, 0.0f, 600.0f));
    struct Case {
        int kind;
        int sub;
        int handled;
        int state; // super-state after
        bool hurt;
    } cases[] = {
        {kProjectileWarpBall, kZorVanRun, kProjectileNotHandled, kEnemyDeath, true},
        {kProjectileWarpBall, kZorVanSummon, kProjectileNotHandled, kEnemyAttack, false},
        {kProjectileWarpBall, kZorVanSpawn, kProjectileNotHandled, kEnemyAttack, false},
        {kProjectileSpiral, kZorVanRun, kProjectileAbsorbed, kEnemyFlinch, true},
        {kProjectileSpiral, kZorVanFlail, kProjectileNotHandled, kEnemyAttack, false},
        {kProjectileSpiral, kZorVanShatter, kProjectileNotHandled, kEnemyAttack, false},
        {kProjectileLightBeam, kZorVanRun, kProjectileReflect, kEnemyAttack, false},
        {kProjectileLightShot, kZorVanRun, kProjectileReflect, kEnemyAttack, false},
        {kProjectileGum, kZorVanTumble, kProjectileReflect, kEnemyAttack, false},
        {kProjectileGum, kZorVanRun, kProjectileAbsorbed, kEnemyGummed, false},
        {kProjectileWind, kZorVanPropelAttack, kProjectileReflect, kEnemyAttack, false},
        {kProjectileBlast, kZorVanSummon, kProjectileReflect, kEnemyAttack, false},
        {kProjectileBlast, kZorVanRun, kProjectileAbsorbed, kEnemyFlinch, false},
    };
    for (const Case& c : cases) {
        ZorVan* f = FigureIn(kZorVanAt, c.sub);
        const int hp = f->hitPoints;
        Message_ProjectileCollision hit;
        hit.id = kMsgProjectileCollision;
        hit.projectileKind = c.kind;
        hit.velocity = OrnVector3(0.0f, 0.0f, -1.0f);
        f->HandleProjectileCollision(&hit);
        EXPECT_EQ(hit.handled, c.handled) << c.kind << " in " << c.sub;
        EXPECT_EQ(f->GetState(), c.state) << c.kind << " in " << c.sub;
        EXPECT_EQ(f->hitPoints < hp, c.hurt) << c.kind << " in " << c.sub;
    }
}

// A projectile that leaves out a clinging figure, or one in the boss's hand, has its ignore
// slot cleared and does nothing else.
TEST_F(ZorVanTest, IgnoreSlotNamingAClingingFigure) {
    for (bool attached : {true, false}) {
        ZorVan* f = FigureIn(kZorVanAt, kZorVanRun);
        if (attached) cling.reserved[0] = cling.clinging[0] = f;
        OrnCollisionInfo* slot = &f->collisionInfo;
        Message_ProjectileCollision hit;
        hit.id = kMsgProjectileCollision;
        hit.projectileKind = kProjectileWarpBall;
        hit.ignore = &slot;
        f->HandleProjectileCollision(&hit);
        EXPECT_EQ(slot == nullptr, attached);
        EXPECT_EQ(f->GetState(), attached ? kEnemyAttack : kEnemyDeath);
        cling.Reset();
    }
}

// The magnet's blast: toward the owner when the hit runs roughly at him (dot above 0.5236),
// at a speed that grows as he is nearer; else straight up and along the hit.
TEST_F(ZorVanTest, RepelTowardTheOwnerOrAway) {
    struct Case {
        bool owned;
        OrnVector3 ownerAt;
        OrnVector3 hitDir;
        bool atOwner;
    } cases[] = {
        {true, OrnVector3(0.0f, -25.0f, -2000.0f), OrnVector3(0.0f, 0.0f, -1.0f), true},
        {true, OrnVector3(0.0f, -25.0f, -500.0f), OrnVector3(0.0f, 0.0f, -1.0f), true},
        {true, OrnVector3(0.0f, -25.0f, -500.0f), OrnVector3(1.0f, 0.0f, 0.0f), false},
        {false, OrnVector3(0.0f, 0.0f, 0.0f), OrnVector3(1.0f, 0.0f, 0.0f), false},
    };
    for (const Case& c : cases) {
        ZorVan* f = FigureIn(kZorVanAt, kZorVanRun);
        boss.At(c.ownerAt);
        f->owner = c.owned ? &boss : nullptr;
        Message_ProjectileCollision hit;
        hit.id = kMsgProjectileCollision;
        hit.projectileKind = kProjectileSpiral;
        hit.velocity = c.hitDir;
        f->HandleProjectileCollision(&hit);
        ASSERT_EQ(f->SubState(), kZorVanRepellVertically);
        EXPECT_EQ(f->movement.drag, 0.8f);
        if (c.atOwner) {
            const float d = -c.ownerAt.z;
            const float s = 500.0f + 3000.0f * std::min(1.0f, 1000.0f / d);
            EXPECT_NEAR(f->movement.vel.y, s, 1e-2f) << d;
            EXPECT_NEAR(f->movement.vel.z, -s, 1e-2f) << d;
        } else {
            EXPECT_NEAR(f->movement.vel.x, 3500.0f * c.hitDir.x, 1e-2f);
            EXPECT_EQ(f->movement.vel.y, 3500.0f);
        }
    }
}

// Breaking: pieces (or none: the type has no shatter model here, so it is gone at once),
// sound 118, the owner told.
TEST_F(ZorVanTest, ShatterWithoutPiecesEndsAtOnce) {
    ZorVan* f = FigureIn(kZorVanAt, kZorVanRun);
    f->owner = &boss;
    f->SetSubState(kZorVanShatter, true);
    EXPECT_EQ(boss.Count(kMsgZorVanKilled), 1);
    EXPECT_EQ(Sounds(), (std::vector<std::string>{"sound 118"}));
    EXPECT_EQ(f->hitPoints, 1);
    f->attackFsm.Update(f);
    EXPECT_EQ(f->hitPoints, 0);
    EXPECT_FALSE(f->collisionInfo.enabled);
}

// A tumbling figure bouncing twice within 0.3 s stops; at the end of its clip it dies.
TEST_F(ZorVanTest, TumbleStopsOnTwoQuickBounces) {
    ZorVan* f = FigureIn(kZorVanAt, kZorVanAttackIdle);
    f->throwDirection = OrnVector4(1.0f, 0.0f, 0.0f, 0.0f);
    f->throwSpeed = 500.0f;
    f->targetDir = OrnVector3(1.0f, 0.0f, 0.0f);
    f->SetSubState(kZorVanTumble, true);
    gUpdateTimeDelta = 0.5f;
    f->movement.contactFlags = kContactGround;
    f->attackFsm.Update(f); // 1.5 s since the last bounce: slowed
    EXPECT_GT(f->throwSpeed, 500.0f * 0.85f - 1e-3f);
    EXPECT_LT(f->throwSpeed, 500.0f * 0.95f);
    gUpdateTimeDelta = 0.1f;
    f->attackFsm.Update(f); // 0.1 s later: stops
    EXPECT_EQ(f->throwSpeed, 0.0f);
    EXPECT_TRUE(Plays(f, "BounceExit"));
    EndClip(f);
    f->attackFsm.Update(f);
    EXPECT_EQ(f->GetState(), kEnemyDeath);
    EXPECT_EQ(f->hitPoints, 0);
}

// A thrown figure striking the hero: he takes it (25), 516 plays at him, the contact is
// claimed, the boss hears 26 and the figure breaks. Outside a throw or leap it passes.
TEST_F(ZorVanTest, ThrownFigureStrikesTheHero) {
    HeroAt(OrnVector3(0.0f, 0.0f, 10.0f));
    for (int sub : {kZorVanPropelAttack, kZorVanRun}) {
        ZorVan* f = FigureIn(kZorVanAt, sub);
        f->owner = &boss;
        boss.heard.clear();
        ProgressFakes::log().clear();
        OrnVector3 point = hero.GetPosition();
        u32 slot = 0;
        Message_CharacterCollision m;
        m.id = kMsgCharacterCollision;
        m.point = &point;
        m.radius = 30.0f;
        m.sender = &hero;
        m.result = &slot;
        f->Message(&m);
        const bool strikes = sub == kZorVanPropelAttack;
        EXPECT_EQ(slot, strikes ? 1u : 0u) << sub;
        EXPECT_EQ(boss.Count(kMsgZorVanHitOwner), strikes ? 1 : 0) << sub;
        EXPECT_EQ(f->SubState(), strikes ? kZorVanShatter : sub) << sub;
        EXPECT_EQ(ProgressFakes::Count("sound 516"), strikes ? 1 : 0) << sub;
    }
}

// The leap: per spot its speeds, then clinging on arrival (hang-on clip, attached, traced);
// a leap that lands short waits, one that lands more than 200 down breaks.
TEST_F(ZorVanTest, ClingLeapSpeedsArrivalAndShortLandings) {
    HeroAt(OrnVector3(0.0f, 0.0f, -150.0f));
    const float across[] = {700.0f, 800.0f, 800.0f};
    const float up[] = {600.0f, 450.0f, 350.0f};
    for (int spot = 0; spot < kZorVanSpots; spot++) {
        ZorVan* f = FigureIn(kZorVanAt, kZorVanAttackIdle);
        cling.Reset();
        cling.reserved[spot] = f;
        f->SetSubState(kZorVanCling, true);
        EXPECT_NEAR(f->movement.vel.z, -across[spot], 1e-2f) << spot;
        EXPECT_EQ(f->movement.vel.y, up[spot]) << spot;
        EXPECT_EQ(f->movementMode, kEnemyMoveOff);
        // Arrives: the node (the hero's position here) within 55 of its centre.
        f->SetPos(OrnVector3(0.0f, -25.0f, -150.0f));
        f->matrix->SetTranslation(f->movement.pos);
        f->attackFsm.Update(f);
        EXPECT_TRUE(cling.IsAttached(f)) << spot;
        // Flung: its cling spot is kept for the exit clip.
        f->Fling();
        EXPECT_EQ(f->clingSpot, spot);
        EXPECT_FALSE(cling.IsAttached(f));
    }
    struct Landing {
        float startY, landY;
        int after;
    } landings[] = {{0.0f, 0.0f, kZorVanAttackIdle}, {400.0f, 150.0f, kZorVanShatter}};
    for (const Landing& l : landings) {
        ZorVan* f = FigureIn(OrnVector3(0.0f, l.startY, 0.0f), kZorVanAttackIdle);
        cling.Reset();
        cling.reserved[0] = f;
        f->SetSubState(kZorVanCling, true);
        f->SetPos(OrnVector3(500.0f, l.landY, 500.0f));
        f->matrix->SetTranslation(f->movement.pos);
        f->movement.contactFlags = kContactGround;
        f->attackFsm.Update(f);
        EXPECT_EQ(f->SubState(), l.after) << l.startY;
        if (l.after == kZorVanAttackIdle) {
            EXPECT_EQ(f->waitTimer, 1.5f);
        }
    }
}

// The leaps and the boss's shove start with no wanted velocity, and a ballistic figure is not
// steered: the push its run handed to the movement must go too, or it speeds the figure on
// through the air past the hero, to the far wall.
TEST_F(ZorVanTest, LeapsAndShovesDropTheRunsPush) {
    HeroAt(OrnVector3(0.0f, 0.0f, -150.0f));
    for (int sub : {int(kZorVanCling), int(kZorVanJumpAttack), int(kZorVanPropel)}) {
        ZorVan* f = FigureIn(kZorVanAt, kZorVanRun);
        cling.Reset();
        cling.reserved[1] = f;
        f->desiredVel = OrnVector3(0.0f, 0.0f, -7500.0f);
        f->movement.accel = OrnVector3(0.0f, 0.0f, -7500.0f);
        f->throwDirection = OrnVector4(0.0f, 0.5f, -1.0f, 0.0f);
        f->throwSpeed = 800.0f;
        f->SetSubState(sub, true);
        EXPECT_EQ(f->movement.accel.MagnitudeSquared(), 0.0f) << sub;
        const float across = std::fabs(f->movement.vel.z);
        f->movement.Update();
        EXPECT_LE(std::fabs(f->movement.vel.z), across) << sub;
    }
    cling.Reset();
}

// A fourth figure that finds every spot taken jumps at the hero instead.
TEST_F(ZorVanTest, FourthFigureJumpsInstead) {
    HeroAt(OrnVector3(0.0f, 0.0f, -100.0f));
    ZorVan* others[3];
    for (int i = 0; i < 3; i++) {
        others[i] = FigureIn(OrnVector3(500.0f, 0.0f, 100.0f * i), kZorVanAttackIdle);
        cling.reserved[i] = cling.clinging[i] = others[i];
    }
    ZorVan* f = FigureIn(kZorVanAt, kZorVanAttackIdle);
    f->targetDir = OrnVector3(0.0f, 0.0f, -1.0f);
    f->distanceSqToTarget = 100.0f * 100.0f;
    EXPECT_TRUE(f->TryAndCling());
    EXPECT_EQ(f->SubState(), kZorVanJumpAttack);
    // Facing away, it tries nothing.
    ZorVan* g = FigureIn(kZorVanAt, kZorVanAttackIdle);
    g->targetDir = OrnVector3(0.0f, 0.0f, 1.0f);
    g->distanceSqToTarget = 100.0f * 100.0f;
    EXPECT_FALSE(g->TryAndCling());
    cling.Reset();
}

// The auto-aim offers a figure only while it has hit points and is not clinging, blasted,
// flailing, breaking or in the boss's hand.
TEST_F(ZorVanTest, AutoAimLeavesOutTheUntouchableSubStates) {
    const OrnVector3 from(0.0f, 50.0f, 300.0f);
    struct Case {
        int sub;
        int hitPoints;
        bool offered;
    } cases[] = {
        {kZorVanRun, 2, true},     {kZorVanAttackIdle, 2, true},
        {kZorVanCling, 2, false},  {kZorVanRepellVertically, 2, false},
        {kZorVanFlail, 2, false},  {kZorVanShatter, 2, false},
        {kZorVanSummon, 2, false}, {kZorVanRun, 0, false},
    };
    for (const Case& c : cases) {
        ZorVan* f = FigureIn(kZorVanAt, kZorVanRun);
        f->attackFsm.currentState = c.sub; // as the sub-state left it, without its Init
        f->hitPoints = c.hitPoints;
        Message_AquireWeaponTarget m;
        m.id = kMsgAquireWeaponTarget;
        m.InitHero(&from, OrnVector3(0.0f, 0.0f, -1.0f));
        f->Message(&m);
        EXPECT_EQ(m.bestProp == f, c.offered) << c.sub << " " << c.hitPoints;
    }
}

// Message 113: a clinging figure stops and sits on its spot's node (here the hero's position).
TEST_F(ZorVanTest, PlacementOnTheSpotNode) {
    HeroAt(OrnVector3(40.0f, 0.0f, -60.0f));
    ZorVan* f = FigureIn(kZorVanAt, kZorVanAttackIdle);
    f->movement.vel = OrnVector3(5.0f, 5.0f, 5.0f);
    cling.reserved[1] = cling.clinging[1] = f;
    cling.UpdateZorVans();
    EXPECT_EQ(f->movement.vel.MagnitudeSquared(), 0.0f);
    EXPECT_EQ(f->GetPosition().x, 40.0f);
    EXPECT_EQ(f->GetPosition().z, -60.0f);
    cling.Reset();
}

// The line-of-sight test reads its two ends on every step after the call that started it:
// they are the figure's own fields, kept on the figure and on the hero as they move.
TEST_F(ZorVanTest, SightTestEndsAreTheFiguresOwn) {
    HeroAt(OrnVector3(0.0f, 0.0f, -400.0f));
    ZorVan* f = MakeFigure(kZorVanAt);
    f->SetTargetChar(&hero);
    f->SetState(kEnemyAttack, true);
    EXPECT_EQ(f->lineOfSight.from, &f->sightFrom);
    EXPECT_EQ(f->lineOfSight.to, &f->sightTo);
    EXPECT_EQ(f->sightTo.z, -400.0f);
    HeroAt(OrnVector3(120.0f, 0.0f, -300.0f));
    OrnVector3 before;
    for (int i = 0; i < 3; i++) {
        before = f->GetPosition();
        Step(f);
    }
    EXPECT_EQ(f->lineOfSight.from, &f->sightFrom);
    EXPECT_EQ(f->lineOfSight.to, &f->sightTo);
    EXPECT_EQ(f->sightTo.x, 120.0f);
    EXPECT_EQ(f->sightTo.z, -300.0f);
    // Taken as the frame's update began, before the figure moved.
    EXPECT_EQ(f->sightFrom.x, before.x);
    EXPECT_EQ(f->sightFrom.z, before.z);
    EXPECT_NE(f->GetPosition().z, kZorVanAt.z) << "the figure ran";
}

} // namespace
