// The bully: his tuning and sunglasses, the move region and its bad blocks, choosing the next
// attack (with the region's throw or stand-down), the ball's throw, return and drop, the skin's
// alias around his draw, the hits by kind, sunglasses and region, his own ball sent back, the
// alert's transitions in order and the encounters.
#include <gtest/gtest.h>

#include <string>

#include "engine/fx/animscript.h"
#include "engine/render/material.h"
#include "engine/render/texture.h"
#include "game/framework/gameglobals.h"
#include "game/framework/projectilemessages.h"
#include "game/props/movers/moveregion.h"
#include "tests/game/enemies/meleefixture.h"

namespace {

using meleetest::MeleeTest;
using meleetest::RecordingThrowable;

using BullyTest = MeleeTest;

// A region 1000 across and 400 high round the origin.
const char* const kYard = "moveRegion\n{\npos = 0, 0, 0\nwidth = 1000\nheight = 400\n"
                          "depth = 1000\n}\n";

TEST_F(BullyTest, TypeTuningAndSunglasses) {
    Bully01* b = NewBully(false);
    const Bully01Descriptor* t = b->Type();
    EXPECT_EQ(t->hitPoints, 1);
    EXPECT_EQ(t->lineOfSight.eyeHeight, 140.0f);
    EXPECT_EQ(t->lineOfSight.targetHeight, 140.0f);
    EXPECT_EQ(t->lineOfSight.movementHoldTime, 0.0f);
    EXPECT_EQ(t->refSpheres.boundRadius, 80.0f);
    EXPECT_EQ(t->collisionRadius, 75.0f);
    EXPECT_EQ(t->movement.radius, 95.0f);
    EXPECT_EQ(t->movement.centreHeight, 95.0f);
    EXPECT_EQ(t->rangedThrow, b->animScript.GetAnim("RangedThrow01"));
    EXPECT_EQ(t->rangedGet, b->animScript.GetAnim("RangedGet01"));
    EXPECT_FALSE(hand.Shown("m_BL1_Sunnies"));
    EXPECT_FALSE(b->sunglasses);
    EXPECT_TRUE(b->ballInHand);
    EXPECT_EQ(b->moveRegion, nullptr);
    b = NewBully(true);
    EXPECT_TRUE(hand.Shown("m_BL1_Sunnies"));
    EXPECT_TRUE(b->sunglasses);
    // A bad "showsunglasses" keeps the value before it.
    Bully01Descriptor d{};
    d.Init();
    OrnIni ini{};
    const char* line = "showsunglasses = dark\n";
    ini.ParseData(line, int(strlen(line)), kIniFlagNoEmptyLines);
    testing::internal::CaptureStdout();
    EXPECT_TRUE(d.LoadLine(ini.GetFirstLine()));
    const std::string printed = testing::internal::GetCapturedStdout();
    ini.Deinit();
    EXPECT_NE(printed.find("\"showsunglasses\" is not a bool"), std::string::npos) << printed;
    EXPECT_FALSE(d.showSunglasses);
}

// A region block without a width, height or depth above 0 is warned about and gives no region
// of any size: the bully is then inside wherever he stands.
TEST_F(BullyTest, MoveRegionBlocks) {
    struct Case {
        const char* lines;
        bool sized;
        bool warned;
    } cases[] = {
        {kYard, true, false},
        {"moveRegion\n{\nwidth = 1000\ndepth = 1000\n}\n", false, true},
        {"moveRegion\n{\nheight = 100\ndepth = 1000\n}\n", false, true},
        {"moveRegion\n{\nwidth = 100\nheight = 0\ndepth = 10\n}\n", false, true},
    };
    for (const Case& c : cases) {
        testing::internal::CaptureStdout();
        Bully01* b = NewBully(false, OrnVector3(0, 0, 0), c.lines);
        const std::string printed = testing::internal::GetCapturedStdout();
        ASSERT_NE(b->moveRegion, nullptr) << c.lines;
        EXPECT_EQ(b->moveRegion->hasSize, c.sized) << c.lines;
        EXPECT_EQ(printed.find("moveRegion") != std::string::npos, c.warned) << printed;
        EXPECT_EQ(b->IsInMoveRegion(OrnVector3(0, 0, 2000)), !c.sized) << c.lines;
        EXPECT_TRUE(b->IsInMoveRegion(OrnVector3(0, 0, 0))) << c.lines;
    }
}

// Inside means all four bottom corners of the type's box, turned as he stands; the point
// itself without a box.
TEST_F(BullyTest, IsInMoveRegionByTheBoxCorners) {
    Bully01* b = NewBully(false, OrnVector3(0, 0, 0), kYard);
    BoundingVolume box{{-50.0f, 0.0f, -20.0f}, 0.0f, {100.0f, 150.0f, 40.0f}, 0};
    struct Case {
        bool box;
        float yaw;
        OrnVector3 at;
        bool inside;
    } cases[] = {
        {false, 0.0f, OrnVector3(499, 0, 0), true},
        {true, 0.0f, OrnVector3(449, 0, 0), true},
        {true, 0.0f, OrnVector3(451, 0, 0), false},
        {true, 1.5707964f, OrnVector3(451, 0, 0), true}, // turned, 20 across x
        {true, 1.5707964f, OrnVector3(0, 0, 451), false},
        {true, 0.0f, OrnVector3(0, 0, 479), true},
    };
    for (const Case& c : cases) {
        b->descriptor->boundingVolume = c.box ? &box : nullptr;
        b->movement.rot.y = c.yaw;
        EXPECT_EQ(b->IsInMoveRegion(c.at), c.inside) << c.box << " " << c.yaw << " " << c.at.x;
    }
    b->descriptor->boundingVolume = nullptr;
}

// The choice by region, code, both lines of sight, distance, a prop's wall and whether he may
// move: the super-state, the sub-state, the pattern's index and the high throw.
TEST_F(BullyTest, DoNextAttackTable) {
    enum Region { kNone, kHeroIn, kHeroOutClear, kHeroOutBlocked };
    struct Case {
        const char* name;
        Region region;
        int index; // into 1, 1, 0, 1, 0
        bool walk, ranged;
        float distance;
        bool wall, allowMove;
        int super, sub, nextIndex;
        bool high;
    } cases[] = {
        {"throw from afar", kNone, 0, true, true, 400, false, true, kEnemyAttack, kBullyThrowBall,
         1, false},
        {"throw code, close: melee", kNone, 0, true, true, 100, false, true, kEnemyAttack,
         kBullyMelee, 1, false},
        {"throw code, close, no walk: throw", kNone, 0, false, true, 100, false, true, kEnemyAttack,
         kBullyThrowBall, 1, false},
        {"melee code close", kNone, 2, true, false, 100, false, true, kEnemyAttack, kBullyMelee, 3,
         false},
        {"melee code far: run", kNone, 2, true, true, 400, false, true, kEnemyAttack, kBullyRun, 2,
         false},
        {"far, no walk: high throw", kNone, 2, false, true, 400, false, true, kEnemyAttack,
         kBullyThrowBall, 3, true},
        {"far, a prop's wall: high throw", kNone, 2, true, true, 400, true, true, kEnemyAttack,
         kBullyThrowBall, 3, true},
        {"far, nothing: idle", kNone, 2, false, false, 400, false, true, kEnemyAttack,
         kBullyAttackIdle, 2, false},
        {"far, held: stays", kNone, 2, true, true, 400, false, false, kEnemyAttack, kBullyMelee, 2,
         false},
        {"last melee wraps", kNone, 4, true, false, 100, false, true, kEnemyAttack, kBullyMelee, 0,
         false},
        {"hero in the region", kHeroIn, 2, true, true, 400, false, true, kEnemyAttack, kBullyRun, 2,
         false},
        {"outside, clear: throw", kHeroOutClear, 2, true, true, 900, false, false, kEnemyAttack,
         kBullyThrowBall, 2, false},
        {"outside, clear, then melee", kHeroOutClear, 2, true, true, 100, false, true, kEnemyAttack,
         kBullyMelee, 3, false},
        {"outside, blocked: stand down", kHeroOutBlocked, 2, true, true, 100, false, true,
         kEnemyStandDown, -1, 2, false},
    };
    NyxProp wallProp{};
    for (const Case& c : cases) {
        Bully01* b = NewBully(false, OrnVector3(0, 0, 0), c.region == kNone ? nullptr : kYard);
        if (c.region == kHeroIn) HeroAt(OrnVector3(0, 0, 300));
        if (c.region == kHeroOutClear) HeroAt(OrnVector3(0, 0, 900));
        if (c.region == kHeroOutBlocked) HeroAt(OrnVector3(0, 0, -900)); // behind the wall
        b->SetState(kEnemyAttack, true);
        b->attackFsm.SetState(b, kBullyMelee, true);
        b->attackIndex = c.index;
        b->ballInHand = true;
        b->lineOfSight.hasMovementLOS = c.walk;
        b->lineOfSight.hasRangedLOS = c.ranged;
        b->distanceSqToTarget = c.distance * c.distance;
        b->movement.wallProp = c.wall ? &wallProp : nullptr;
        b->throwHigh = !c.high;
        b->DoNextAttack(c.allowMove);
        EXPECT_EQ(b->GetState(), c.super) << c.name;
        if (c.sub >= 0) {
            EXPECT_EQ(b->attackFsm.GetState(), c.sub) << c.name;
        }
        EXPECT_EQ(b->attackIndex, c.nextIndex) << c.name;
        if (c.super == kEnemyAttack) {
            EXPECT_EQ(b->throwHigh, c.high) << c.name;
        }
    }
    // Without the ball in his hand he waits.
    Bully01* b = NewBully(false);
    b->attackFsm.SetState(b, kBullyMelee, true);
    b->ballInHand = false;
    b->lineOfSight.hasMovementLOS = b->lineOfSight.hasRangedLOS = true;
    b->distanceSqToTarget = 100.0f;
    b->DoNextAttack(true);
    EXPECT_EQ(b->attackFsm.GetState(), kBullyAttackIdle);
}

// "BallLaunch" throws a held ball 50 (or 110 for a high throw) above the movement target at
// 1250 and empties his hand; the throw's clips run get, throw; a dead ball is asked back once
// he has left the throw.
TEST_F(BullyTest, ThrowAimAndTheBallsReturn) {
    for (bool high : {false, true}) {
        Bully01* b = NewBully(false);
        RecordingThrowable* ball = static_cast<RecordingThrowable*>(b->ball);
        HeroAt(OrnVector3(0, 0, 400));
        b->SetState(kEnemyAttack, true);
        b->attackFsm.SetState(b, kBullyThrowBall, true);
        EXPECT_TRUE(Playing(b, "RangedGet01"));
        b->throwHigh = high;
        Done(b);
        b->ThrowBallUpdate();
        EXPECT_TRUE(Playing(b, "RangedThrow01"));
        NotDone(b);
        Event(b, 0);
        b->ThrowBallUpdate();
        ASSERT_EQ(ball->aims.size(), 1u) << high;
        const float up = high ? 110.0f : 50.0f;
        EXPECT_EQ(ball->aims[0].y, up);
        EXPECT_EQ(ball->aims[0].z, 400.0f);
        EXPECT_EQ(ball->seconds[0].y, up);
        EXPECT_EQ(ball->speeds[0], 1250.0f);
        EXPECT_EQ(ball->throwerCollisionInfo, &b->collisionInfo);
        EXPECT_FALSE(b->ballInHand);
        // The ball dies while he still throws: nothing; out of the throw: asked back.
        ball->stateMachine.SetState(ball, kThrowableDeath, true);
        ball->SetRespawn(false);
        b->BallUpdate();
        EXPECT_FALSE(b->ballInHand);
        b->attackFsm.SetState(b, kBullyAttackIdle, true);
        ball->SetRespawn(false);
        b->BallUpdate();
        EXPECT_TRUE(ball->respawnRequested);
        EXPECT_TRUE(b->ballInHand);
    }
}

// Whatever the sunglasses, his skin's alias is the sunglassed one after his draw.
TEST_F(BullyTest, SkinAliasAfterTheDraw) {
    Material skin{};
    Texture alt{};
    u8 pixel[4] = {};
    alt.pixels = pixel;
    alt.referenceCount = 1000;
    for (bool sunglasses : {false, true}) {
        Bully01* b = NewBully(sunglasses);
        if (bullyType.skinAlt) bullyType.skinAlt->Destroy();
        bullyType.skin = &skin;
        bullyType.skinAlt = &alt;
        skin.aliasTexture = nullptr;
        b->Draw();
        EXPECT_EQ(skin.aliasTexture, &alt) << sunglasses;
        skin.SetTextureAlias(static_cast<Texture*>(nullptr));
    }
    // Without the texture's picture no alias is set at all.
    alt.pixels = nullptr;
    NewBully(true)->Draw();
    EXPECT_EQ(skin.aliasTexture, nullptr);
    bullyType.skin = nullptr;
    bullyType.skinAlt = nullptr;
}

// The hits by kind, sunglasses, state and region: the reply, the hit points and the state.
TEST_F(BullyTest, HitTable) {
    struct Case {
        const char* name;
        int kind;
        bool sunglasses;
        int state;
        bool outside; // in a region, standing outside it
        int reply, hitPoints, super;
    } cases[] = {
        {"beam", kProjectileLightBeam, false, kEnemyAttack, false, 3, 0, kEnemyDeath},
        {"beam on sunglasses", kProjectileLightBeam, true, kEnemyAttack, false, 1, 1, kEnemyAttack},
        {"beam while flinching", kProjectileLightShot, false, kEnemyFlinch, false, 1, 1,
         kEnemyFlinch},
        {"wind in the region", kProjectileWind, false, kEnemyAttack, false, 3, 1, kEnemyFlinch},
        {"wind outside it", kProjectileWind, false, kEnemyAttack, true, 3, 1, kEnemyAttack},
        {"warp outside it", kProjectileWarpBall, false, kEnemyAttack, true, 3, 1, kEnemyAttack},
        {"warp", kProjectileWarpBall, false, kEnemyAttack, false, 3, 1, kEnemySpin},
        {"gum", kProjectileGum, true, kEnemyAttack, true, 3, 1, kEnemyGummed},
    };
    for (const Case& c : cases) {
        Bully01* b = NewBully(c.sunglasses, OrnVector3(0, 0, 0), kYard);
        b->SetState(c.state, true);
        if (c.outside) {
            b->movement.pos = OrnVector3(900, 0, 0);
            b->matrix = nullptr;
        }
        EXPECT_EQ(Hit(b, c.kind), c.reply) << c.name;
        EXPECT_EQ(b->hitPoints, c.hitPoints) << c.name;
        EXPECT_EQ(b->GetState(), c.super) << c.name;
        b->matrix = &hand.model.placement;
    }
    // His own ball's tests (kind 15) pass him by; others reach the base's spheres.
    Bully01* b = NewBully(false);
    for (int kind : {15, 0}) {
        GameCollisionResult result{};
        OrnVector3 start(0, 50, 0);
        Message_ProjectileCollisionTest test;
        test.id = kMsgProjectileCollisionTest;
        test.projectileKind = kind;
        test.start = &start;
        test.radius = 30.0f;
        test.result = &result;
        b->Message(&test);
        EXPECT_EQ(result.owner != nullptr, kind == 0) << kind;
    }
}

// 195 from his ball: sent back it hurts him (dead at 0 hit points, else flinching) and drops;
// a ball not sent back does nothing.
TEST_F(BullyTest, HisOwnBallSentBack) {
    struct Case {
        bool reflected;
        int hitPoints;
        int super, after;
    } cases[] = {
        {true, 1, kEnemyDeath, 0}, {true, 2, kEnemyFlinch, 1}, {false, 1, kEnemyAttack, 1}};
    for (const Case& c : cases) {
        Bully01* b = NewBully(true);
        b->SetState(kEnemyAttack, true);
        b->hitPoints = c.hitPoints;
        b->ball->flags = c.reflected ? kThrowableReflected : 0u;
        b->ball->movement.vel = OrnVector3(100, 0, 0);
        OrnMessage strike{kMsgThrowableStrike};
        b->Message(&strike);
        EXPECT_EQ(b->GetState(), c.super) << c.reflected << c.hitPoints;
        EXPECT_EQ(b->hitPoints, c.after);
        EXPECT_EQ(b->ball->flags & kThrowableReflected, 0u);
        EXPECT_EQ(b->ball->movement.vel.y, c.reflected ? -980.0f : 0.0f);
    }
    // Dying with the ball in hand drops it: up by 50, its radius 15.
    Bully01* b = NewBully(false);
    b->SetState(kEnemyDeath, true);
    EXPECT_EQ(b->ball->movement.vel.y, 50.0f);
    EXPECT_EQ(b->ball->movement.radius, 15.000001f);
    EXPECT_NE(b->groupMask & 1u, 0u);
}

// The alert's tests in order: Death, Flinch, Idle, then Attack and StandDown when allowed.
TEST_F(BullyTest, AlertTransitionsInOrder) {
    struct Case {
        const char* name;
        bool done;
        int hitPoints;
        bool flinch, ranged, allowed;
        float distance;
        int state;
    } cases[] = {
        {"attack before the clip ends", false, 1, false, true, true, 500, kEnemyAttack},
        {"attack when done", true, 1, false, true, true, 500, kEnemyAttack},
        {"nothing to do: idle", true, 1, false, false, true, 500, kEnemyIdle},
        {"idle even when held", true, 1, false, false, false, 500, kEnemyIdle},
        {"held: no attack", false, 1, false, true, false, 500, kEnemyAlert},
        {"dead", true, 0, false, true, true, 500, kEnemyDeath},
        {"flinch first", false, 1, true, true, true, 500, kEnemyFlinch},
        {"too far, out of sight: idle", true, 1, false, false, true, 2000, kEnemyIdle},
    };
    for (const Case& c : cases) {
        Bully01* b = NewBully(false);
        b->SetState(kEnemyAlert, true);
        b->hitPoints = c.hitPoints;
        b->requestedState = c.flinch ? kEnemyFlinch : kEnemyAlert;
        b->transitionsAllowed = c.allowed;
        b->lineOfSight.hasRangedLOS = c.ranged;
        b->distanceSqToTarget = c.distance * c.distance;
        if (c.done)
            Done(b);
        else
            NotDone(b);
        // A stand-down draw of 0 keeps him from standing down.
        nRndSeed = SeedFor(0, 3);
        b->AlertTransition();
        EXPECT_EQ(b->GetState(), c.state) << c.name;
    }
}

// The encounter is recorded when he stands less than 10 above the hero and sees him: 1 with
// sunglasses, 0 without.
TEST_F(BullyTest, EncountersBySunglasses) {
    struct Case {
        bool sunglasses;
        float heroY;
        bool sight;
        int id; // -1: none
    } cases[] = {
        {false, 0, true, 0}, {true, 0, true, 1}, {false, -20, true, -1}, {true, 0, false, -1}};
    for (const Case& c : cases) {
        gb.gameStateData.Deinit();
        gb.gameStateData.Init();
        Bully01* b = NewBully(c.sunglasses);
        b->SetState(kEnemyAlert, true);
        b->transitionsAllowed = false;
        HeroAt(OrnVector3(0, c.heroY, 2000));
        b->lineOfSight.hasMovementLOS = b->lineOfSight.hasRangedLOS = c.sight;
        b->lineOfSight.from = nullptr; // no test step changes them
        NotDone(b);
        b->AlertUpdate();
        for (int id : {0, 1})
            EXPECT_EQ(gb.gameStateData.GetEnemyEncountered(id), id == c.id) << c.sunglasses << id;
    }
}

} // namespace
