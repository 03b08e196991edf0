// The ninja: his tuning and keys, choosing the next attack, the broom's and the hat's throws,
// the hat lifted and lost, the dodge, the hits by kind and hat, the shield's bounce, sliding
// away from a hero too close, and the encounters recorded by level.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/fx/animscript.h"
#include "game/framework/gamecodes.h"
#include "game/framework/gameglobals.h"
#include "game/framework/projectilemessages.h"
#include "game/framework/shieldmessage.h"
#include "tests/game/enemies/meleefixture.h"

namespace {

using meleetest::MeleeTest;
using meleetest::RecordingThrowable;

using NinjaTest = MeleeTest;

TEST_F(NinjaTest, TypeTuningEventsAndPatterns) {
    Ninja03* n = NewNinja(true);
    const Ninja03Descriptor* t = n->Type();
    EXPECT_EQ(t->collisionRadius, 50.0f);
    EXPECT_EQ(t->collisionHeight, 70.0f);
    EXPECT_EQ(t->collisionShape, kEnemyShapeSphere);
    EXPECT_EQ(t->hitPoints, 1);
    EXPECT_EQ(t->walkSpeed, 1000.0f);
    EXPECT_EQ(n->hitPoints, 1);
    const OrnAnim* clips[] = {t->melee[0],     t->melee[1],       t->rangedEntry, t->rangedLoop,
                              t->rangedExit,   t->chargeEntry,    t->chargeLoop,  t->chargeExit,
                              t->rangedThrow2, t->vulnerableIdle, t->deathEntry2, t->jumpToL,
                              t->jumpToR};
    const char* names[] = {"Melee01",       "Melee02",          "RangedEntry01", "RangedLoop01",
                           "RangedExit01",  "ChargeEntry01",    "ChargeLoop01",  "ChargeExit01",
                           "RangedThrow02", "VulnerableIdle01", "DeathEntry02",  "JumptoL",
                           "JumptoR"};
    for (int i = 0; i < 13; i++)
        EXPECT_EQ(clips[i], n->animScript.GetAnim(names[i])) << names[i];
    // The events are numbered in the order the sub-states read them.
    const char* events[] = {"BroomLaunch", "BroomReturn", "JumpStart", "JumpLand",
                            "HatOff",      "HatOn",       "HatThrown", "Dodge"};
    const OrnAnimScriptData* d = tpl.data;
    for (int id = 0; id < 8; id++) {
        int found = 0;
        for (int e = 0; e < d->entryCount; e++)
            for (int k = 0; k < d->entries[e].eventCount; k++)
                if (std::string(d->entries[e].events[k].name) == events[id]) {
                    EXPECT_EQ(d->entries[e].events[k].id, id) << events[id];
                    found++;
                }
        EXPECT_GT(found, 0) << events[id];
    }
    EXPECT_EQ(n->attackFsm.GetState(), kNinjaAttackIdle);
    EXPECT_TRUE(n->hatOnHead);
    EXPECT_FALSE(n->hatless);
    EXPECT_FALSE(NewNinja(false)->hatOnHead);
    // "attackpattern": 1 and 2 pick the second and third patterns, anything else the first.
    struct Case {
        int value;
        const int* pattern;
    } cases[] = {{0, Ninja03::attackPattern1},
                 {1, Ninja03::attackPattern2},
                 {2, Ninja03::attackPattern3},
                 {7, Ninja03::attackPattern1},
                 {-1, Ninja03::attackPattern1}};
    for (const Case& c : cases)
        EXPECT_EQ(NewNinja(false, c.value)->attackPattern, c.pattern) << c.value;
}

// Lines that do not read as their type keep the value before them, with a warning.
TEST_F(NinjaTest, BadKeysKeepTheirDefaults) {
    struct Case {
        const char* line;
        const char* warning;
        bool hat;
        int pattern, type;
    } cases[] = {
        {"showhat = 1\n", nullptr, true, 0, 0},
        {"showhat = maybe\n", "\"showhat\" is not a bool", false, 0, 0},
        {"attackpattern = 2\n", nullptr, false, 2, 0},
        {"attackpattern = many\n", "\"attackpattern\" is not a number", false, 0, 0},
    };
    for (const Case& c : cases) {
        Ninja03Descriptor t{};
        t.Init();
        OrnIni ini{};
        ini.ParseData(c.line, int(strlen(c.line)), kIniFlagNoEmptyLines);
        testing::internal::CaptureStdout();
        EXPECT_TRUE(t.LoadLine(ini.GetFirstLine())) << c.line;
        const std::string printed = testing::internal::GetCapturedStdout();
        ini.Deinit();
        if (c.warning)
            EXPECT_NE(printed.find(c.warning), std::string::npos) << printed;
        else
            EXPECT_EQ(printed, "") << c.line;
        EXPECT_EQ(t.showHat, c.hat) << c.line;
        EXPECT_EQ(t.attackPattern, c.pattern) << c.line;
        EXPECT_EQ(t.type, c.type) << c.line;
    }
}

// The choice by the code, the hat, the distance, the throw's ray, the line of sight and
// whether he may move: the sub-state and where the pattern stands afterwards.
TEST_F(NinjaTest, DoNextAttackTable) {
    static const int kMeleeThenEnd[] = {0, 0, 6};
    static const int kKick[] = {1, 0, 6};
    static const int kThrow[] = {2, 0, 6};
    static const int kLift[] = {3, 0, 0, 6};
    static const int kHatThrow[] = {4, 0, 6};
    static const int kDodge[] = {5, 0, 6};
    static const int kTwoHats[] = {3, 4, 0, 6};
    static const int kLast[] = {0, 6};
    enum Aim { kClear, kWall };
    struct Case {
        const char* name;
        const int* pattern;
        bool hat;
        float distance;
        Aim aim;
        bool sight, allowMove;
        int sub, index;
    } cases[] = {
        {"melee", kMeleeThenEnd, true, 169, kClear, true, true, kNinjaBroomMelee, 1},
        {"melee too far: run", kMeleeThenEnd, true, 170, kClear, true, true, kNinjaRun, 0},
        {"too far, no sight", kMeleeThenEnd, true, 170, kClear, false, true, kNinjaAttackIdle, 0},
        {"too far, held, sight", kMeleeThenEnd, true, 170, kClear, true, false, kNinjaDodge, 0},
        {"too far, held, no sight", kMeleeThenEnd, true, 170, kClear, false, false,
         kNinjaAttackIdle, 0},
        {"kick", kKick, true, 399, kClear, true, true, kNinjaJumpKick, 1},
        {"kick too far", kKick, true, 400, kClear, true, true, kNinjaRun, 0},
        {"throw", kThrow, true, 499, kClear, true, true, kNinjaBroomThrow, 1},
        {"throw at a wall", kThrow, true, 300, kWall, true, true, kNinjaRun, 0},
        {"throw too far", kThrow, true, 500, kClear, true, true, kNinjaRun, 0},
        {"hat lift", kLift, true, 2000, kClear, false, true, kNinjaHatLift, 1},
        {"hat throw", kHatThrow, true, 2000, kClear, false, true, kNinjaHatThrow, 1},
        {"dodge", kDodge, true, 2000, kClear, false, true, kNinjaDodge, 1},
        {"hatless skips the lift", kLift, false, 100, kClear, true, true, kNinjaBroomMelee, 2},
        {"hatless skips one of two", kTwoHats, false, 2000, kClear, true, true, kNinjaHatThrow, 2},
        {"the end sends it back", kLast, true, 100, kClear, true, true, kNinjaBroomMelee, 0},
    };
    for (const Case& c : cases) {
        Ninja03* n = NewNinja(c.hat);
        n->attackFsm.SetState(n, kNinjaDodge, true);
        n->attackPattern = c.pattern;
        n->attackIndex = 0;
        n->lineOfSight.hasMovementLOS = c.sight;
        // The throw's ray runs toward the movement target: north into the wall, or south.
        n->SetStaticTargetPos(OrnVector3(0, 0, c.aim == kWall ? -400.0f : 400.0f));
        n->distanceSqToTarget = c.distance * c.distance;
        n->DoNextAttack(c.allowMove);
        EXPECT_EQ(n->attackFsm.GetState(), c.sub) << c.name;
        EXPECT_EQ(n->attackIndex, c.index) << c.name;
    }
    // Held without sight, the broom is asked back; nobody to attack: AttackIdle.
    Ninja03* n = NewNinja(false);
    n->attackFsm.SetState(n, kNinjaDodge, true);
    n->broom->SetRespawn(false);
    n->lineOfSight.hasMovementLOS = false;
    n->distanceSqToTarget = 1e6f;
    n->DoNextAttack(false);
    EXPECT_TRUE(n->broom->respawnRequested);
    n->attackFsm.SetState(n, kNinjaDodge, true);
    n->targetChar = nullptr;
    n->DoNextAttack(true);
    EXPECT_EQ(n->attackFsm.GetState(), kNinjaAttackIdle);
}

// Pattern 1 from its start for a ninja always close enough: the index wraps at the end code.
TEST_F(NinjaTest, IncrementWrapsAtTheEndCode) {
    Ninja03* n = NewNinja(true);
    std::vector<int> seen;
    for (int i = 0; i < 16; i++) {
        n->IncrementAttackIdx();
        seen.push_back(n->attackIndex);
    }
    EXPECT_EQ(seen, (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 0, 1}));
}

// The broom's 17 at "BroomLaunch" only while it is held, along the line to the movement target
// at 1500 with the target point; the hat's at "HatThrown", which loses it for good; the clips
// of the throw in order.
TEST_F(NinjaTest, BroomAndHatThrows) {
    Ninja03* n = NewNinja(true);
    RecordingThrowable* broom = static_cast<RecordingThrowable*>(n->broom);
    RecordingThrowable* hat = static_cast<RecordingThrowable*>(n->hat);
    HeroAt(OrnVector3(300, 0, 400));
    n->attackFsm.SetState(n, kNinjaBroomThrow, true);
    EXPECT_TRUE(Playing(n, "RangedEntry01"));
    EXPECT_EQ(n->moveTarget, &hero.movement.pos);
    Event(n, kNinjaBroomLaunch);
    n->BroomThrowUpdate();
    ASSERT_EQ(broom->aims.size(), 1u);
    EXPECT_NEAR(broom->aims[0].x, 0.6f, 1e-6f);
    EXPECT_NEAR(broom->aims[0].z, 0.8f, 1e-6f);
    EXPECT_EQ(broom->seconds[0].z, 400.0f);
    EXPECT_EQ(broom->speeds[0], 1500.0f);
    EXPECT_EQ(broom->throwerCollisionInfo, &n->collisionInfo);
    EXPECT_EQ(broom->GetState(), kThrowableThrow);
    n->BroomThrowUpdate(); // in flight: no second throw
    EXPECT_EQ(broom->aims.size(), 1u);
    n->animScript.eventMask = 0;
    Done(n);
    n->BroomThrowUpdate();
    EXPECT_TRUE(Playing(n, "RangedLoop01"));
    Done(n);
    n->BroomThrowUpdate();
    EXPECT_TRUE(Playing(n, "RangedExit01"));
    broom->SetRespawn(false);
    n->attackFsm.SetState(n, kNinjaHatThrow, true);
    EXPECT_TRUE(broom->respawnRequested) << "leaving the throw asks the broom back";
    EXPECT_TRUE(Playing(n, "RangedThrow02"));
    NotDone(n);
    Event(n, kNinjaHatThrown);
    n->HatThrowUpdate();
    EXPECT_FALSE(n->hatOnHead);
    EXPECT_TRUE(n->hatless);
    ASSERT_EQ(hat->aims.size(), 1u);
    EXPECT_EQ(hat->speeds[0], 1500.0f);
    n->Restart();
    EXPECT_TRUE(n->hatless) << "a restart does not give the hat back";
    // A missing throwable: the events do nothing.
    Ninja03* bare = NewNinja(false);
    bare->broom = nullptr;
    bare->attackFsm.SetState(bare, kNinjaBroomThrow, true);
    Event(bare, kNinjaBroomLaunch);
    bare->BroomThrowUpdate();
    bare->Update();
    SUCCEED();
}

// HatLift: off at "HatOff", on at "HatOn", on again when it ends; the dodge's clips alternate
// and "Dodge" throws him sideways at 1000.
TEST_F(NinjaTest, HatLiftAndDodge) {
    Ninja03* n = NewNinja(true);
    n->attackFsm.SetState(n, kNinjaHatLift, true);
    EXPECT_TRUE(Playing(n, "VulnerableIdle01"));
    Event(n, kNinjaHatOff);
    n->HatLiftUpdate();
    EXPECT_FALSE(n->hatOnHead);
    Event(n, kNinjaHatOn);
    n->HatLiftUpdate();
    EXPECT_TRUE(n->hatOnHead);
    Event(n, kNinjaHatOff);
    n->HatLiftUpdate();
    n->attackFsm.SetState(n, kNinjaAttackIdle, true);
    EXPECT_TRUE(n->hatOnHead) << "leaving the lift puts the hat back";

    struct Case {
        const char* from;
        const char* to;
        float vx;
    } cases[] = {{"JumptoL", "JumptoR", -1000.0f}, {"JumptoR", "JumptoL", 1000.0f}};
    for (const Case& c : cases) {
        n->PlayAnim(n->animScript.GetAnim(c.from), 0.0f);
        n->attackFsm.SetState(n, kNinjaDodge, true);
        EXPECT_TRUE(Playing(n, c.to)) << c.from;
        n->speed = 300.0f;
        NotDone(n);
        Event(n, kNinjaDodgeEvent);
        n->DodgeUpdate();
        // Facing -z, his left is +x.
        EXPECT_NEAR(n->movement.vel.x, c.vx, 1e-3f) << c.to;
        EXPECT_NEAR(n->movement.vel.z, 0.0f, 1e-3f) << c.to;
        EXPECT_EQ(n->speed, 0.0f);
    }
}

// The hits by kind, hat and state: the reply, the hit points, the state he goes to and whether
// the magnet killed him.
TEST_F(NinjaTest, HitTable) {
    struct Case {
        const char* name;
        int kind;
        bool hat;
        bool lifting;
        int reply, hitPoints, super;
        bool magnet;
    } cases[] = {
        {"beam on the hat", kProjectileLightBeam, true, false, 1, 1, kEnemyAttack, false},
        {"beam bare", kProjectileLightBeam, false, false, 3, 0, kEnemyDeath, false},
        {"shot bare", kProjectileLightShot, false, false, 3, 0, kEnemyDeath, false},
        {"magnet on the hat", kProjectileSpiral, true, false, 3, 0, kEnemyDeath, true},
        {"magnet lifting", kProjectileSpiral, true, true, 1, 1, kEnemyAttack, false},
        {"magnet bare", kProjectileSpiral, false, false, 1, 1, kEnemyAttack, false},
        {"warp on the hat", kProjectileWarpBall, true, false, 3, 0, kEnemyDeath, true},
        {"warp bare spins", kProjectileWarpBall, false, false, 3, 1, kEnemySpin, false},
        {"wind", kProjectileWind, true, false, 3, 1, kEnemyFlinch, false},
    };
    for (const Case& c : cases) {
        Ninja03* n = NewNinja(c.hat);
        n->SetState(kEnemyAttack, true);
        if (c.lifting) n->attackFsm.SetState(n, kNinjaHatLift, true);
        EXPECT_EQ(Hit(n, c.kind), c.reply) << c.name;
        EXPECT_EQ(n->hitPoints, c.hitPoints) << c.name;
        EXPECT_EQ(n->GetState(), c.super) << c.name;
        EXPECT_EQ(n->killedByMagnet, c.magnet) << c.name;
        EXPECT_EQ(Playing(n, "DeathEntry02"), c.magnet) << c.name;
        if (c.kind == kProjectileWarpBall && c.magnet) {
            EXPECT_NEAR(n->movement.angVel.y, 18.849556f, 1e-4f);
        }
    }
    // In Death every hit is turned back and changes nothing.
    Ninja03* n = NewNinja(false);
    n->SetState(kEnemyDeath, true);
    EXPECT_EQ(Hit(n, kProjectileLightBeam), 1);
    // A bare ninja of two hit points flinches, pushed along the hit at 500.
    Ninja03* tough = NewNinja(false);
    tough->hitPoints = 2;
    tough->SetState(kEnemyAttack, true);
    EXPECT_EQ(Hit(tough, kProjectileLightBeam, OrnVector3(0, 0, -30)), 3);
    EXPECT_EQ(tough->GetState(), kEnemyFlinch);
    EXPECT_NEAR(tough->movement.vel.z, -500.0f, 1e-3f);
}

// His own broom's test, made while his own collision item is switched off for it, passes him
// by: without that it struck him as it left his hand and died there. Another's reaches him.
TEST_F(NinjaTest, HisOwnThrowPassesHimBy) {
    for (bool ownThrow : {true, false}) {
        Ninja03* n = NewNinja(false);
        n->collisionInfo.enabled = !ownThrow;
        GameCollisionResult result{};
        OrnVector3 start(0, 50, 0);
        Message_ProjectileCollisionTest test;
        test.id = kMsgProjectileCollisionTest;
        test.projectileKind = 17;
        test.start = &start;
        test.radius = 25.0f;
        test.result = &result;
        n->Message(&test);
        EXPECT_EQ(result.owner == nullptr, ownThrow) << ownThrow;
        EXPECT_EQ(test.handled, ownThrow ? 2 : 1) << ownThrow;
    }
}

// The shield bounces him back only in a jump kick, and only inside its radius.
TEST_F(NinjaTest, ShieldBouncesAJumpKick) {
    struct Case {
        int sub;
        float radius;
        bool bounced;
    } cases[] = {
        {kNinjaJumpKick, 100, true}, {kNinjaJumpKick, 10, false}, {kNinjaBroomMelee, 100, false}};
    for (const Case& c : cases) {
        Ninja03* n = NewNinja(false, 0, OrnVector3(0, 0, 0));
        n->SetState(kEnemyAttack, true);
        n->attackFsm.SetState(n, c.sub, true);
        n->movement.vel = OrnVector3(0, 0, -400);
        n->speed = 4000.0f;
        OrnVector3 centre(0, 0, -50);
        Message_RuskoShield m;
        m.id = kMsgRuskoShield;
        m.centre = &centre;
        m.radius = c.radius;
        n->Message(&m);
        EXPECT_EQ(n->movement.vel.z, c.bounced ? 400.0f : -400.0f) << c.sub << " " << c.radius;
        EXPECT_EQ(n->speed, c.bounced ? -10000.0f : 4000.0f);
    }
}

// A hero within 150 vertically and 80 (idle) or 90 (melee, gummed) horizontally pushes him
// away by the offset.
TEST_F(NinjaTest, SlidesAwayFromAHeroTooClose) {
    struct Case {
        int sub;
        OrnVector3 hero;
        bool slides;
    } cases[] = {
        {kNinjaAttackIdle, OrnVector3(79, 0, 0), true},
        {kNinjaAttackIdle, OrnVector3(85, 0, 0), false},
        {kNinjaBroomMelee, OrnVector3(85, 0, 0), true},
        {kNinjaBroomMelee, OrnVector3(91, 0, 0), false},
        {kNinjaBroomMelee, OrnVector3(50, 150, 0), false},
    };
    for (const Case& c : cases) {
        Ninja03* n = NewNinja(false);
        n->attackFsm.SetState(n, c.sub, true);
        NotDone(n);
        HeroAt(c.hero);
        n->movement.vel = OrnVector3(0, 0, 0);
        n->attackFsm.Update(n);
        EXPECT_EQ(n->movement.vel.x, c.slides ? -c.hero.x : 0.0f) << c.sub << " " << c.hero.x;
    }
}

// The encounters by level and hat: ids 11 and 8 in the first ninja level, 18 with the hat in
// the second, none elsewhere.
TEST_F(NinjaTest, EncountersByLevelAndHat) {
    struct Case {
        int level;
        bool hat;
        int id; // -1: none
    } cases[] = {{kLevelW2a, true, kEncounterHatNinja},
                 {kLevelW2a, false, kEncounterNinja},
                 {kLevelW2b, true, kEncounterHatNinjaW2b},
                 {kLevelW2b, false, -1},
                 {kLevelW3a, true, -1}};
    for (const Case& c : cases) {
        gb.gameStateData.Deinit();
        gb.gameStateData.Init();
        gb.gameStateData.SetCurrentLevel(c.level);
        Ninja03* n = NewNinja(c.hat);
        n->SetState(kEnemyAlert, true);
        for (int id : {kEncounterNinja, kEncounterHatNinja, kEncounterHatNinjaW2b})
            EXPECT_EQ(gb.gameStateData.GetEnemyEncountered(id), id == c.id)
                << c.level << " " << c.hat << " " << id;
    }
}

} // namespace

namespace {

// The ninja's and the black ninja's sound range: 4000 while the camera's maze override is on
// top, and back to each sound's own once it is not (another override on top, or the chase).
TEST_F(NinjaTest, SoundRangeUnderTheMazeOverride) {
    const struct {
        bool push;        // the override state on top of the camera's stack
        int overrideType; // 8: the maze
        float range;
    } steps[] = {{false, 8, 0.0f}, {true, 8, 4000.0f}, {true, 5, 0.0f}, {true, 8, 4000.0f}};
    for (bool black : {false, true}) {
        Enemy* e = black ? static_cast<Enemy*>(NewBlack("")) : NewNinja(true);
        CharacterDescriptor* d = e->Descriptor();
        for (const auto& s : steps) {
            camera.ResetCamera();
            if (s.push) {
                OrnMessage push{97};
                camera.Message(&push);
                camera.UpdateCamera();
            }
            camera.overrideType = s.overrideType;
            ASSERT_EQ(camera.IsMazeOverrideActive(), s.push && s.overrideType == 8);
            Frame();
            EXPECT_EQ(d->soundRangeOverride, s.range)
                << (black ? "black ninja" : "ninja") << " push " << s.push << " type "
                << s.overrideType;
        }
        camera.ResetCamera();
        Frame();
        EXPECT_EQ(d->soundRangeOverride, 0.0f) << "restored under the chase";
    }
}

} // namespace
