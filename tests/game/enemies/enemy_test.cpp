// The enemy base's data and lifecycle: the descriptor's defaults (movement words and exact
// bits included), the animation set, loading with its collision item, "bActive", Restart,
// Draw, the shadow rows and the cutscene actors; and the engine rules an enemy relies on.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "engine/collision/colmanager.h"
#include "engine/core/ini.h"
#include "engine/core/math/nyxmath.h"
#include "game/framework/dropshadow.h"
#include "game/framework/shadownodes.h"
#include "tests/game/enemies/enemyfixture.h"

namespace {

using enemytest::EnemyTest;

// Copies the bytes with memcpy, which the language allows where reading a float through a u32
// pointer is not. Tests use it when a value must match to the last bit: 480 is 0x43F00000 and the
// next float up is 0x43F00001, a difference that a rounded print would hide.
u32 Bits(float f) {
    u32 u;
    memcpy(&u, &f, 4);
    return u;
}

// The type is loaded without a script, so the values come from Init and LoadDone alone. Every row
// is held as a double, which keeps floats, masks and counts exact in one table.
TEST_F(EnemyTest, DescriptorDefaults) {
    MakeType(false);
    const MovementObjectDescriptor& m = type.movement;
    struct Row {
        const char* what;
        double value, expected;
    } rows[] = {
        {"message mask", double(type.classMask), 6},
        {"word 1", m.radius, 50},
        {"word 2 maximum speed", m.maxSpeed, 1600},
        {"word 3 (the character's)", m.turnRate, 9},
        {"word 4", m.centreHeight, 80},
        {"word 5 gravity", m.gravity, -1960},
        {"word 8 collision flags", double(m.collisionFlags), 0x113},
        {"word 9 (the character's)", double(m.skipMask), 0x10000100},
        {"word 10", double(m.motionFlags), 1},
        {"word 11 steered physics", double(m.mode), 1},
        {"word 12 drag", m.drag, 5},
        {"word 14", double(m.slideIterations), 2},
        {"word 15", double(m.unstickIterations), 4},
        {"hit points", double(type.hitPoints), 2},
        {"alert distance²", type.alertDistanceSq, 810000},
        {"stand-down distance²", type.standDownDistanceSq, 810000},
        {"attack distance²", type.attackDistanceSq, 810000},
        {"home distance²", type.homeDistanceSq, 2250000},
        {"walk speed", type.walkSpeed, 800},
        {"aim height", type.aimHeight, 50},
        {"collision shape", double(type.collisionShape), 1},
        {"collision radius", type.collisionRadius, 40},
        {"collision height", type.collisionHeight, 60},
        {"fall death", double(type.fallDeath), 1},
        {"fall state", double(type.fallState), 6},
        {"fall height", type.fallHeight, 300},
        {"hero solid", double(type.heroSolid), 1},
        {"line-of-sight range", type.lineOfSight.maxRange, 900},
        {"line-of-sight hold", type.lineOfSight.movementHoldTime, 5},
    };
    // Equality is exact on purpose: the expected values are whole numbers that a float holds
    // without rounding, so a default that is off by one bit fails here.
    for (const Row& r : rows)
        EXPECT_EQ(r.value, r.expected) << r.what;
    EXPECT_EQ(Bits(type.runSpeed), 0x43F00001u) << "480.00003, not 480";
    EXPECT_EQ(Bits(m.angularDrag), Bits(3.1415927f)) << "word 13 stays the character's";
    EXPECT_EQ(type.shadowTable, gEnemyStaticShadowNodes);
}

// The sizes are compared as bits because the hand rows are not 15 but the next float above it,
// 0x41700001. A plain 15.0f in the game's table would fail.
TEST_F(EnemyTest, ShadowRowsAreCopiedInOrderWithExactSizes) {
    MakeType(false);
    const struct {
        const char* name;
        u32 size;
        float alpha;
    } expected[] = {{"Root", Bits(35.0f), 0.5f},
                    {"Foot_L", Bits(20.0f), 0.3f},
                    {"Foot_R", Bits(20.0f), 0.3f},
                    {"Hand_L", 0x41700001u, 0.2f},
                    {"Hand_R", 0x41700001u, 0.2f}};
    for (int i = 0; i < 5; i++) {
        EXPECT_STREQ(type.shadowNodes[i].nodeName, expected[i].name);
        EXPECT_EQ(Bits(type.shadowNodes[i].size), expected[i].size) << expected[i].name;
        EXPECT_EQ(type.shadowNodes[i].alpha, expected[i].alpha);
    }
    // Code that walks the rows stops at the null name, so a list of five names needs this sixth,
    // empty row after it.
    EXPECT_EQ(type.shadowNodes[5].nodeName, nullptr) << "the sixth row ends the list";
    // Without a model there are no shadows and no spheres.
    EXPECT_EQ(type.shadowList.count, 0);
    EXPECT_EQ(type.refSpheres.count, 0);
    // With no spheres the bound still has a size, radius 50 and height 50. The fixture's body
    // sphere relies on the same two numbers.
    EXPECT_EQ(type.refSpheres.boundRadius, 50.0f);
    EXPECT_EQ(type.refSpheres.boundHeight, 50.0f);
}

// Clips are looked up by number from 01 and the count stops at the first missing one. Idle01 with
// Idle03 therefore gives 1, Idle01, Idle02 and Idle04 give 2, and Idle02 alone gives 0. A clip
// numbered after a gap is never picked.
TEST_F(EnemyTest, AnimationSetStopsEachNumberedListAtItsFirstGap) {
    struct Case {
        const char* script;
        int idles, attackIdles;
        bool walk;
    } cases[] = {
        {"anim Idle01\n0-5\nanim Idle03\n0-5\n", 1, 0, false},
        {"anim Idle01\n0-5\nanim Idle02\n0-5\nanim Idle04\n0-5\n", 2, 0, false},
        {"anim Walk01\n0-5\nanim AttackIdle01\n0-5\nanim AttackIdle02\n0-5\n", 0, 2, true},
        {"anim Idle02\n0-5\n", 0, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        MakeScript((std::string("mesh e\nskeleton e\n") + c.script).c_str());
        EnemyAnims a;
        a.Init(&script);
        EXPECT_EQ(a.idleCount, c.idles);
        EXPECT_EQ(a.attackIdleCount, c.attackIdles);
        EXPECT_EQ(a.walk != nullptr, c.walk);
        EXPECT_EQ(a.flinch, nullptr);
        // The seed is kept so that the empty case can show that no random number was used. An
        // extra draw would shift the results of everything that draws later from the same
        // generator.
        const u32 before = nRndSeed;
        OrnAnim* idle = a.GetRandomIdle();
        if (c.idles == 0) {
            EXPECT_EQ(idle, nullptr) << "a count of 0 gives null";
            EXPECT_EQ(nRndSeed, before) << "and draws nothing";
        } else {
            EXPECT_NE(idle, nullptr);
        }
    }
    // Both quick-turn slots take "QuickTurn01".
    MakeScript("mesh e\nskeleton e\nanim QuickTurn01\n0-5\n");
    EnemyAnims a;
    a.Init(&script);
    EXPECT_NE(a.quickTurn[0], nullptr);
    EXPECT_EQ(a.quickTurn[0], a.quickTurn[1]);
    // The set filled just above is used again, so this also shows that Init clears the old
    // pointers before it looks at the script.
    a.Init(nullptr);
    EXPECT_EQ(a.quickTurn[0], nullptr) << "no script leaves the set empty";
}

TEST_F(EnemyTest, LoadDoneStartsIdleWithTheCollisionItemOfTheShape) {
    struct Case {
        int shape;
        bool item;
        bool capsule;
    } cases[] = {{kEnemyShapeNone, false, false},
                 {kEnemyShapeSphere, true, false},
                 {kEnemyShapeCapsule, true, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shape);
        MakeType();
        // The shape has to change between MakeType, which resets the descriptor, and MakeEnemy,
        // whose LoadDone reads the shape to build the collision item.
        type.collisionShape = c.shape;
        MakeEnemy(OrnVector3(100.0f, 0.0f, 0.0f));
        EXPECT_EQ(enemy->GetState(), kEnemyIdle);
        EXPECT_EQ(enemy->attackFsm.GetState(), 0);
        EXPECT_EQ(enemy->hitPoints, 2);
        EXPECT_EQ(enemy->collisionInfo.item != nullptr, c.item);
        EXPECT_TRUE(enemy->collisionInfo.enabled);
        EXPECT_EQ(enemy->collisionInfo.owner, enemy);
        EXPECT_EQ(enemy->targetChar, &hero) << "Resolve targets the hero";
        if (c.capsule) {
            // The enemy stands at height 0 and the default collision height is 60, so the top of
            // the capsule comes to 60.
            EXPECT_EQ(enemy->capsuleTop.y, 60.0f) << "the capsule runs up by the height";
        }
        // The move target points into the enemy itself, at a point that holds its start position.
        // A fresh enemy thus has a valid target that keeps it where it is.
        EXPECT_EQ(enemy->moveTarget, &enemy->staticTarget);
        EXPECT_EQ(enemy->staticTarget.x, 100.0f);
    }
}

// "bActive" and the waypoint lines, read from an instance's ini text.
TEST_F(EnemyTest, InstanceLinesBActiveAndWaypoints) {
    // The expected count is one more than the waypoint lines, since the enemy's start is entry 0:
    // two lines give 3, with the first line's point at index 1. Text that is not a number leaves
    // the enemy active, as does having no "bActive" line.
    struct Case {
        const char* text;
        bool active;
        int waypoints;
    } cases[] = {
        {"bActive = 0\n", false, 0},
        {"bActive = 1\n", true, 0},
        {"bActive = maybe\n", true, 0},
        {"waypoints\n{\nwaypoint = 10, 0, 0\nwaypoint = oops\n}\n", true, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        MakeType();
        OrnIni ini{};
        ini.ParseData(c.text, int(strlen(c.text)), 0);
        // The enemy is built by hand here because the ini lines must arrive between Init and
        // LoadDone, and MakeEnemy runs those two with no gap for them.
        Retire();
        enemy = new Enemy();
        // MakeEnemy would set this. Without it TearDown would neither retire the enemy nor release
        // the type.
        made = true;
        enemy->descriptor = &type;
        enemy->Init();
        // The load info is static, shared by all props, so it is reset before the lines are read
        // to keep one case from leaking into the next.
        OrnProp::loadInfo.Init();
        for (OrnIniLine* line = ini.GetFirstLine(); line; line = ini.GetNextLine(line))
            EXPECT_TRUE(enemy->LoadLine(line));
        enemy->LoadDone();
        EXPECT_EQ(enemy->active, c.active);
        EXPECT_EQ((enemy->groupMask & kGroupDisabled) != 0, !c.active);
        EXPECT_EQ(enemy->collisionInfo.enabled, c.active) << "disabled without collision";
        EXPECT_EQ(enemy->waypoints.count, c.waypoints);
        if (c.waypoints == 3) {
            EXPECT_EQ(enemy->waypoints.Get(1)->x, 10.0f);
            EXPECT_EQ(enemy->waypoints.Get(2)->x, 0.0f) << "a bad line is kept as 0 0 0";
        }
        ini.Deinit();
    }
}

TEST_F(EnemyTest, RestartRestoresItsFieldsButNotTheSuperState) {
    Make(OrnVector3(0.0f, 0.0f, 0.0f));
    // Death is entered first because entering it changes some of the same fields, such as the hit
    // points and the collision switch. The values written below then stand until Restart, and each
    // differs from what Restart must put back.
    enemy->SetState(kEnemyDeath, false);
    enemy->hitPoints = 0;
    enemy->deathTimer = 2.5f;
    enemy->hitFlashTimer = 1.0f;
    enemy->spinTimer = 2.0f;
    enemy->movementMode = kEnemyMoveOff;
    enemy->transitionsAllowed = false;
    enemy->fallFrames = 2;
    enemy->movement.pos = OrnVector3(300.0f, 0.0f, 0.0f);
    enemy->Restart();
    EXPECT_EQ(enemy->hitPoints, 2);
    EXPECT_EQ(enemy->deathTimer, -1.0f);
    EXPECT_EQ(enemy->prevDeathTimer, -1.0f);
    EXPECT_EQ(enemy->hitFlashTimer, 0.0f);
    EXPECT_EQ(enemy->spinTimer, 0.0f);
    EXPECT_EQ(enemy->movementMode, kEnemyMoveGround);
    EXPECT_TRUE(enemy->transitionsAllowed);
    EXPECT_EQ(enemy->fallFrames, 0);
    EXPECT_EQ(enemy->movement.pos.x, 0.0f) << "back at the start";
    EXPECT_EQ(enemy->GetState(), kEnemyDeath) << "the super-state is kept";
    EXPECT_TRUE(enemy->collisionInfo.enabled);
}

// Draw as a table: the flash colour, the death alpha, the draw flags and the shadow call.
TEST_F(EnemyTest, DrawColourAlphaAndFlags) {
    Make(OrnVector3(0.0f, 0.0f, 0.0f));
    type.flags = 0x41; // dynamic, the default type keyword
    struct Drawn {
        OrnVector4 colour;
        bool collision;
    } drawn{};
    // The colour and the collision switch are recorded from inside the draw call, as Draw switches
    // collision back on before it returns and a check afterwards would miss the change.
    LinkFakes::hooks.drawModel = [&](Model* m, const unsigned short*) {
        drawn.colour = m->colour;
        drawn.collision = enemy->collisionInfo.enabled;
        return true;
    };
    // Red and blue follow |cos(flash)| and green stays 1, so pi gives the plain colour and pi/2
    // the strongest tint. The death alpha fits 1 - timer / 4 held between 0 and 1: a timer of 0.5
    // gives 0.875, 2 gives 0.5, 5 gives 0 and -0.5 gives 1. The camera's fade and the prop's alpha
    // lower the alpha too, but they set different flag bits, 0x4000 and 0x80.
    struct Case {
        const char* what;
        float flash, deathTimer, fade, alpha;
        float red, modelAlpha;
        u32 flags;
    } cases[] = {
        {"plain", 0.0f, -1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 0x41},
        {"flash at pi", 3.1415927f, -1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 0x41},
        {"flash at pi/2", 1.5707964f, -1.0f, 1.0f, 1.0f, std::fabs(std::cos(1.5707964f)), 1.0f,
         0x41},
        {"dying, its first second", 0.0f, -0.5f, 1.0f, 1.0f, 1.0f, 1.0f, 0xC1},
        {"dying, fading", 0.0f, 0.5f, 1.0f, 1.0f, 1.0f, 0.875f, 0xC1},
        {"dying, half", 0.0f, 2.0f, 1.0f, 1.0f, 1.0f, 0.5f, 0xC1},
        {"dying, gone", 0.0f, 5.0f, 1.0f, 1.0f, 1.0f, 0.0f, 0xC1},
        {"faded by the camera", 0.0f, -1.0f, 0.5f, 1.0f, 1.0f, 0.5f, 0x4041},
        {"prop fade", 0.0f, -1.0f, 1.0f, 0.5f, 1.0f, 0.5f, 0xC1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The bits of 0x4084 start out set, so the plain row, which expects 0x41, proves that Draw
        // clears what an earlier frame left and does not merely add bits.
        enemy->flags = 0x4084 | 0x41;
        enemy->hitFlashTimer = c.flash;
        enemy->deathTimer = c.deathTimer;
        enemy->fade = c.fade;
        enemy->alpha = c.alpha;
        enemy->collisionInfo.enabled = true;
        enemy->Draw();
        EXPECT_FLOAT_EQ(drawn.colour.x, c.red);
        EXPECT_EQ(drawn.colour.y, 1.0f);
        EXPECT_FLOAT_EQ(drawn.colour.z, c.red);
        EXPECT_FLOAT_EQ(drawn.colour.w, c.modelAlpha);
        EXPECT_EQ(enemy->flags, c.flags);
        EXPECT_FALSE(drawn.collision) << "out of collisions while drawn";
        EXPECT_TRUE(enemy->collisionInfo.enabled) << "and back after";
    }
    enemy->deathTimer = -1.0f;
    enemy->fade = enemy->alpha = 1.0f;
}

TEST_F(EnemyTest, ActorNamesInOrder) {
    const char* const expected[] = {
        "BULLY",       "NINJA",  "TAVIK", "CANNIBAL", "CANNIBAL1", "CANNIBAL2", "DRAGON",
        "WitchDoctor", "PIRATE", "LEVI",  "MIREL",    "Vexotous",  "Zarn",      "NIN1",
        "NIN2",        "PIR1",   "PIR2",  "BUL",      "MRL",       "YQ",        "WQ"};
    // The comparison minds upper and lower case and the index, so neither spelling nor order can
    // drift. The bound is the game's own count, so the list above must grow together with that
    // table.
    for (int i = 0; i < kEnemyActorNames; i++)
        EXPECT_STREQ(gEnemyActorNames[i], expected[i]) << i;
}

// ---- the engine rules an enemy relies on ----

TEST_F(EnemyTest, ContractRandomIntFormula) {
    // The seed steps by a multiply and an add that wrap at 32 bits, and the bits from the eighth
    // up are reduced to the range. Seed 1 gives 2745024, shifted 10722, and modulo 3 that is 0.
    // The upper limit is never returned, and equal limits return the lower one, which avoids a
    // modulo by 0. The fixture's SeedFor depends on this exact formula.
    const struct {
        u32 seed;
        int lo, hi;
    } cases[] = {{1u, 0, 3}, {0xBABECAFEu, 0, 4}, {77u, 10, 17}, {5u, 2, 2}};
    for (const auto& c : cases) {
        nRndSeed = c.seed;
        const u32 next = c.seed * 214013u + 2531011u;
        const int expected = c.hi > c.lo ? c.lo + int((next >> 8) % u32(c.hi - c.lo)) : c.lo;
        EXPECT_EQ(OrnRand_Int(c.lo, c.hi), expected) << c.seed;
    }
}

TEST_F(EnemyTest, ContractTurnToAngleStopsOnItsTarget) {
    const struct {
        float angle, target, rate, expected;
    } cases[] = {
        {0.0f, 0.5f, 1.0f, 0.5f},        // within rate x time: the target exactly
        {0.0f, 2.0f, 1.0f, 1.0f},        // limited
        {0.25f, 6.0f, 1.0f, 6.0f},       // the shorter way, across 0: within reach
        {0.25f, 5.0f, 1.0f, 5.5331855f}, // across 0, limited, taken into [0, 2 pi)
        {6.0f, 0.1f, 10.0f, 0.1f},       // wrap: arrives
    };
    for (const auto& c : cases)
        EXPECT_NEAR(NyxMath_TurnToAngle(c.angle, c.target, c.rate, 1.0f), c.expected, 1e-5f)
            << c.angle << " to " << c.target;
    // The table allows a small rounding error. This line asks for the target itself, so that a
    // finished turn leaves no remainder to correct in the next frame.
    EXPECT_EQ(NyxMath_TurnToAngle(0.0f, 0.5f, 1.0f, 1.0f), 0.5f) << "exactly the target";
}

TEST_F(EnemyTest, ContractSetAnimRestartsOnlyWithFlag4AndClearsTheBits) {
    MakeScript(enemytest::EnemyScript());
    OrnAnimScript s;
    s.scriptTemplate = &tpl;
    OrnAnim* idle = s.GetAnim("Idle01");
    OrnAnim* walk = s.GetAnim("Walk01");
    s.SetAnim(idle, 1.0f, 0.0f, 0);
    // The position, loop count and wrapped bit are moved off their starting values so that a
    // restart, or the lack of one, can be seen.
    s.current.pos = 0.5f;
    s.loopCount = 3;
    s.current.state |= kAnimStateWrapped;
    s.SetAnim(idle, 1.0f, 0.0f, 0);
    EXPECT_EQ(s.current.pos, 0.5f) << "the playing animation is not restarted";
    s.SetAnim(idle, 1.0f, 0.0f, kSetAnimRestart);
    EXPECT_EQ(s.current.pos, 0.0f) << "flag 4 restarts it";
    EXPECT_EQ(s.loopCount, 0);
    EXPECT_EQ(s.current.state & (kAnimStateEnded | kAnimStateWrapped), 0u);
    // Both bits are set again to show that a change to another clip clears them without the
    // restart flag. A stale ended bit would make the new clip look finished at once.
    s.current.state |= kAnimStateEnded | kAnimStateWrapped;
    s.SetAnim(walk, 1.0f, 0.1f, 0);
    EXPECT_EQ(s.current.state & (kAnimStateEnded | kAnimStateWrapped), 0u);
    s.SetAnim(nullptr, 1.0f, 0.0f, 0);
    EXPECT_EQ(s.current.anim, walk) << "null changes nothing";
    // The template belongs to the fixture, which frees its data in TearDown, so the local script
    // lets go of it before it goes out of scope.
    s.scriptTemplate = nullptr;
}

} // namespace
