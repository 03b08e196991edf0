// The enemy's frame: its steps in order, the target measures, the facing on the spot, deaths by
// falling and water, updating off and the push of message 131.
#include <gtest/gtest.h>

#include "game/camera/cameraoverride.h"
#include "game/physics/movementobject.h"
#include "tests/game/enemies/enemyfixture.h"

namespace {

using enemytest::EnemyTest;

// Records what the frame's state update (step 5) sees.
struct StepEnemy : Enemy {
    // Each starting value is the opposite of what the test expects: true for the two collision
    // flags, null for the target, -1 for the distance. If the state update never ran, these checks
    // would fail rather than pass by luck.
    int updates = 0;
    bool collisionDuringState = true;
    bool heroItemDuringState = true;
    Character* targetDuringState = nullptr;
    float fromHomeDuringState = -1.0f;
    void IdleUpdate() override {
        updates++;
        collisionDuringState = collisionInfo.enabled;
        heroItemDuringState = gb.hero->collisionInfo.enabled;
        targetDuringState = targetChar;
        fromHomeDuringState = distanceSqFromHome;
    }
};

TEST_F(EnemyTest, FrameStepsInOrder) {
    StepEnemy* e = new StepEnemy();
    Make(OrnVector3(0.0f, 0.0f, 0.0f));
    type.collisionShape = kEnemyShapeCapsule;
    // The step-recording enemy has to be in the idle state, since its hook is IdleUpdate; the test
    // relies on one frame calling it once.
    MakeEnemy(OrnVector3(0.0f, 0.0f, 0.0f), true, e);
    HeroAt(OrnVector3(0.0f, 0.0f, 600.0f));
    e->targetChar = nullptr;
    e->hitFlashTimer = 1.0f;
    e->hitPoints = -3;
    e->movement.pos = OrnVector3(30.0f, 0.0f, 40.0f);
    // 7 is a planted value that the position cannot produce: 30 and 40 units off home give about
    // 900 + 1600 = 2500. Reading 7 during the state update therefore proves that the distance is
    // measured again only after it.
    e->distanceSqFromHome = 7.0f;
    Frame();
    EXPECT_EQ(e->updates, 1);
    EXPECT_FLOAT_EQ(e->hitFlashTimer, 1.0f - 4.0f / 60.0f) << "1: the flash falls by 4 a second";
    EXPECT_EQ(e->prevTargetChar, nullptr) << "3: the previous target is kept";
    EXPECT_EQ(e->targetDuringState, &hero) << "3 before 5: the target is chosen first";
    EXPECT_FALSE(e->collisionDuringState) << "4: out of collisions for the update";
    EXPECT_FALSE(e->heroItemDuringState) << "6: the hero's item is on only around physics";
    EXPECT_FALSE(hero.collisionInfo.enabled);
    EXPECT_EQ(e->fromHomeDuringState, 7.0f) << "8 after 5: the state read last frame's";
    const OrnVector3 at = e->GetPosition();
    EXPECT_FLOAT_EQ(e->distanceSqFromHome, at.x * at.x + at.z * at.z + at.y * at.y) << "8";
    EXPECT_FLOAT_EQ(e->capsuleTop.y, at.y + 60.0f) << "7: the capsule follows";
    EXPECT_EQ(e->hitPoints, 0) << "10: never below 0";
    EXPECT_TRUE(e->collisionInfo.enabled) << "13: restored";
    EXPECT_EQ(e->GetState(), kEnemyIdle) << "12 after 10: Death comes with the state test";
}

TEST_F(EnemyTest, UpdatingOffFadesOnlyTheFlash) {
    Make(OrnVector3(0.0f, 0.0f, 0.0f));
    enemy->hitFlashTimer = 0.1f;
    enemy->movement.vel = OrnVector3(300.0f, 0.0f, 0.0f);
    OrnMessage off{kMsgUpdateOff};
    enemy->Message(&off);
    EXPECT_TRUE(enemy->IsDead()) << "updating off counts as dead";
    EXPECT_EQ(enemy->hitPoints, 2);
    enemy->targetChar = nullptr;
    for (int i = 0; i < 3; i++)
        Frame();
    EXPECT_EQ(enemy->hitFlashTimer, 0.0f);
    EXPECT_EQ(enemy->movement.pos.x, 0.0f) << "nothing else moves";
    EXPECT_EQ(enemy->targetChar, nullptr);
    OrnMessage on{kMsgUpdateOn};
    enemy->Message(&on);
    // No velocity is set again here: the 300 given before the pause must have survived it, or the
    // enemy would not move in this frame.
    Frame();
    EXPECT_GT(enemy->movement.pos.x, 0.0f);
}

TEST_F(EnemyTest, TargetMeasuresAndFacing) {
    Make(OrnVector3(0.0f, 0.0f, 0.0f));
    const OrnVector3 facing = enemy->Facing();
    ASSERT_NEAR(facing.z, -1.0f, 1e-6f);
    // A static target above: measured in 3D until the next frame, flat in mode 0 after it.
    enemy->SetStaticTargetPos(OrnVector3(0.0f, 300.0f, 0.0f));
    EXPECT_EQ(enemy->distanceSqToMoveTarget, 90000.0f);
    EXPECT_EQ(enemy->targetDir.y, 1.0f);
    EXPECT_FALSE(enemy->directionMode);
    Frame();
    // The target stands 300 units straight up, so the setter's 3D measure is 300 * 300 = 90000.
    // The frame measures again without the height and finds no distance left, hence no direction
    // of its own to follow.
    EXPECT_EQ(enemy->distanceSqToMoveTarget, 0.0f);
    EXPECT_NEAR(enemy->targetDir.z, -1.0f, 1e-5f) << "on the spot: the facing";
    // The dynamic target ignores the height in mode 0 and counts it in mode 1.
    OrnVector3 live(0.0f, 400.0f, 30.0f);
    enemy->SetDynamicTargetPos(&live);
    // Only the 30 units along z count on the ground: 30 * 30 = 900. With the height the result
    // would be near 160900.
    EXPECT_FLOAT_EQ(enemy->distanceSqToMoveTarget, 900.0f);
    enemy->movementMode = kEnemyMoveFree;
    // The setter is called again because it measures with the mode in force at the call; changing
    // movementMode alone does not refresh the distance. Now 400 * 400 + 30 * 30 gives about
    // 160900.
    enemy->SetDynamicTargetPos(&live);
    EXPECT_GT(enemy->distanceSqToMoveTarget, 160000.0f);
    enemy->movementMode = kEnemyMoveGround;
    // Within 0.1 units the facing is the direction, and the desired velocity points ahead at
    // the speed.
    struct Case {
        float offset, speed;
    } cases[] = {{0.07f, 100.0f}, {0.07f, 0.0f}};
    for (const Case& c : cases) {
        // The offset is along x while the enemy faces another way, so a direction taken from the
        // offset would show up as a wrong targetDir. At 0.07 units it lies inside the 0.1 limit,
        // and the facing wins.
        enemy->SetStaticTargetPos(enemy->GetPosition() + OrnVector3(c.offset, 0.0f, 0.0f));
        EXPECT_NEAR(enemy->targetDir.z, enemy->Facing().z, 1e-6f);
        enemy->speed = c.speed;
        Frame();
        const OrnVector3 f = enemy->Facing();
        EXPECT_NEAR(enemy->desiredVel.x, f.x * c.speed, 1e-3f);
        EXPECT_NEAR(enemy->desiredVel.z, f.z * c.speed, 1e-3f);
        EXPECT_EQ(enemy->desiredVel.y, 0.0f);
    }
    // Direction mode keeps the static target ahead.
    enemy->speed = 0.0f;
    enemy->SetStaticTargetDir(OrnVector3(1.0f, 0.0f, 0.0f));
    EXPECT_TRUE(enemy->directionMode);
    // The setter puts the target 100 units ahead; the frame then moves it to 1000 units along the
    // facing, which the last check compares in z.
    EXPECT_FLOAT_EQ(enemy->staticTarget.x, enemy->GetPosition().x + 100.0f);
    Frame();
    EXPECT_EQ(enemy->targetDir.x, 1.0f) << "the direction is kept";
    const OrnVector3 ahead = enemy->GetPosition() + enemy->Facing() * 1000.0f;
    EXPECT_NEAR(enemy->staticTarget.z, ahead.z, 0.5f);
}

// The ledge holds the enemy at x = 500 but not at x = 700. Two frames without ground leave it idle
// and the third gives Death, provided the type's fallDeath is set; without it the enemy stays idle
// and falls on from 399.
TEST_F(EnemyTest, PushedOffTheLedgeDiesOnTheThirdFrameWithoutGround) {
    for (bool fallDeath : {true, false}) {
        SCOPED_TRACE(fallDeath);
        MakeType();
        type.fallDeath = fallDeath;
        MakeEnemy(OrnVector3(500.0f, 400.0f, 0.0f));
        Frame();
        EXPECT_EQ(enemy->fallFrames, 0) << "on the ledge";
        enemy->movement.pos = OrnVector3(700.0f, 399.0f, 0.0f);
        Frame();
        Frame();
        EXPECT_EQ(enemy->GetState(), kEnemyIdle);
        Frame();
        EXPECT_EQ(enemy->GetState(), fallDeath ? kEnemyDeath : kEnemyIdle);
        for (int i = 0; i < 10; i++)
            Frame();
        EXPECT_EQ(enemy->GetState(), fallDeath ? kEnemyDeath : kEnemyIdle);
        if (!fallDeath) {
            EXPECT_LT(enemy->GetPosition().y, 390.0f) << "keeps falling";
        }
    }
}

TEST_F(EnemyTest, WaterGroundKills) {
    MakeType();
    // Flinch is chosen so that the result differs from Death: the check passes only if the state
    // comes from the type's field.
    type.fallState = kEnemyFlinch; // a type may choose another state
    MakeEnemy(OrnVector3(-1400.0f, 0.0f, 0.0f));
    Frame();
    Frame();
    EXPECT_EQ(enemy->GetState(), kEnemyFlinch) << "the water strip's surface flag";
    MakeEnemy(OrnVector3(0.0f, 0.0f, 0.0f));
    Frame();
    EXPECT_EQ(enemy->GetState(), kEnemyIdle);
}

TEST_F(EnemyTest, PushMessageStepsAtOnce) {
    Make(OrnVector3(0.0f, 0.0f, 0.0f));
    Frame();
    const float x = enemy->movement.pos.x;
    Message_Move push;
    push.id = kMsgMove;
    push.move = OrnVector3(5.0f, 0.0f, 0.0f);
    push.done = false;
    enemy->Message(&push);
    // No Frame() runs between the message and this check, so the step is made inside Message
    // itself. At 100 a second one step is at most 100 / 60 = 1.67 units, well short of the 5 asked
    // for in push.move.
    EXPECT_GT(enemy->movement.pos.x, x + 1.0f) << "one step at 100 a second";
    EXPECT_LT(enemy->movement.pos.x, x + 100.0f / 60.0f + 1e-3f);
    push.move = OrnVector3(0.0f, 0.0f, 0.0f);
    enemy->Message(&push);
    EXPECT_EQ(enemy->movement.vel.x, 0.0f) << "a zero push stands still";
    EXPECT_FALSE(hero.collisionInfo.enabled) << "the hero's item is off again";
}

} // namespace
