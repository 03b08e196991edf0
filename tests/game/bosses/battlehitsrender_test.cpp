// The boss's crush as it falls gummed, on the final arena's own data: the disc's model with
// its skeleton and clips, loaded with the level as the game draws it.
#include <gtest/gtest.h>

#include "engine/collision/collision.h"

#include "game/bosses/dorvinbot.h"
#include "game/bosses/vexobot.h"
#include "game/bosses/w6ccontroller.h"
#include "game/cutscene/cutscene.h"
#include "game/hero/dorvin.h"
#include "game/hero/hero.h"
#include "tests/game/bosses/w6cpicture.h"

namespace {

class BattleHitsRender : public W6CPictureTest {
  protected:
    Vexobot* boss = nullptr;

    void Load() {
        ASSERT_NO_FATAL_FAILURE(LoadNumbered(12));
        boss = Find<Vexobot>(951);
        ASSERT_NE(boss, nullptr);
        W6C_Controller* controller = Find<W6C_Controller>(950);
        ASSERT_NE(controller, nullptr);
        Frames(2);
        // The round's opening cutscene off: nothing hurts the hero while one plays.
        Cutscene::StopAll();
        Frames(1);
        ASSERT_FALSE(Cutscene::IsActive(-1));
        controller->round = 6;
        boss->startDelay = 0.0f;
        // On the battle floor.
        boss->SetPos(OrnVector3(1000.0f, 22.0f, -1500.0f));
        boss->movement.rot = OrnVector3(0.0f, 0.0f, 0.0f);
        if (boss->matrix) {
            boss->matrix->SetRotationPYR(boss->movement.rot);
            boss->matrix->SetTranslation(boss->movement.pos);
        }
    }
    // The battle rounds' target is the ride: it and the hero (its driver) at the point.
    void TargetAt(const OrnVector3& at) {
        DorvinBot* ride = Find<DorvinBot>(1060);
        ASSERT_NE(ride, nullptr);
        ride->movement.pos = at;
        if (ride->matrix) ride->matrix->SetTranslation(at);
        if (ride->model) {
            ride->model->placement.SetTranslation(at);
            ride->model->SetLocalToWorldDirty();
        }
        Dorvin* hero = gb.hero;
        hero->movement.pos = at;
        if (hero->matrix) hero->matrix->SetTranslation(at);
        if (hero->model) {
            hero->model->placement.SetTranslation(at);
            hero->model->SetLocalToWorldDirty();
        }
        hero->invulnerableTime = 0.0f;
        gb.gameStateData.SetDorvinCurrentHealth(3);
    }
    int Health() const { return gb.gameStateData.GetDorvinCurrentHealth(); }
};

// Gummed all over in its battle round, it collapses: the fall tips it forward and brings its
// chest down on the ride standing near in front of it (the hero, its driver, is hurt), and
// not on one standing farther off.
TEST_F(BattleHitsRender, TheGummedFallCrushesWhatIsInFrontOfIt) {
    if (!RenderTest_OpenGL()) GTEST_SKIP() << "no OpenGL 3.3 context can be made";
    ASSERT_NO_FATAL_FAILURE(Load());
    const VexobotAnims& a = boss->Type()->vexAnims;
    const OrnVector3 at = boss->GetPosition();
    const OrnVector3 ahead = boss->matrix->GetZAxis() * -1.0f;
    struct Case {
        const char* where;
        float ahead;
        bool hurt;
    } cases[] = {{"near", 150.0f, true}, {"farther off", 700.0f, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.where);
        boss->Restart();
        boss->SetPos(at);
        boss->SetSubState(kVexAttackIdle);
        boss->bForceFieldOn = 0;
        boss->bFullyGummed = 1;
        boss->armPresent[0] = boss->armPresent[1] = 2; // no arm blast starts
        ASSERT_NO_FATAL_FAILURE(TargetAt(at + ahead * c.ahead));
        // The gum clip, then the fall, played out by its own updates.
        bool fell = false, hurt = false;
        for (int f = 0; f < 600; f++) {
            gUpdateTimeDelta = 1.0f / 60.0f;
            boss->Update();
            const bool falling = boss->animScript.current.anim == a.gumFallDown;
            hurt = hurt || Health() < 3;
            if (fell && !falling) break;
            fell = fell || falling;
        }
        ASSERT_TRUE(fell);
        EXPECT_EQ(hurt, c.hurt);
    }
}

// Its arms hurt whatever they sweep through: lying forward as the gum fall leaves it, the right
// arm stretched ahead along the floor, from the fingers out to the upper arm, crosses the ride
// standing under it (the driver is hurt and the ride knocked back) but not one beside it, nor
// one under a lost arm. Its own collision and the hero's stay as they were.
TEST_F(BattleHitsRender, AnArmSweptThroughTheRideHurtsIt) {
    if (!RenderTest_OpenGL()) GTEST_SKIP() << "no OpenGL 3.3 context can be made";
    ASSERT_NO_FATAL_FAILURE(Load());
    DorvinBot* ride = Find<DorvinBot>(1060);
    ASSERT_NE(ride, nullptr);
    const OrnVector3 at = boss->GetPosition();
    boss->Restart();
    // Raised to the ride's middle, clear of the floor.
    const OrnVector3 lying = at + OrnVector3(0.0f, 60.0f, 0.0f);
    boss->SetPos(lying);
    boss->movement.rot = OrnVector3(0.5f * kPi, 0.0f, 0.0f);
    boss->matrix->SetRotationPYR(boss->movement.rot);
    boss->matrix->SetTranslation(lying);
    boss->model->placement = *boss->matrix;
    boss->model->SetLocalToWorldDirty();
    const OrnVector3 fingers = boss->model->GetNodeWorldPosition(boss->armNodes[1][0]);
    const OrnVector3 upper = boss->model->GetNodeWorldPosition(boss->armNodes[1][2]);
    // Lying down, the arm runs level at the ride's height.
    ASSERT_NEAR(fingers.y, lying.y, 30.0f);
    ASSERT_NEAR(upper.y, lying.y, 30.0f);
    const OrnVector3 side = boss->matrix->GetXAxis();
    struct Case {
        const char* where;
        float aside;
        int rightArm;
        bool hurt;
    } cases[] = {{"under the arm", 0.0f, 1, true},
                 {"beside the arm", 400.0f, 1, false},
                 {"under the lost arm", 0.0f, 0, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.where);
        boss->armPresent[0] = 1;
        boss->armPresent[1] = c.rightArm;
        ASSERT_NO_FATAL_FAILURE(
            TargetAt(OrnVector3(0.5f * (fingers.x + upper.x), at.y, 0.5f * (fingers.z + upper.z)) +
                     side * c.aside));
        ride->SetBodyState(kDorvinBotIdle);
        ride->pushTimer = 0.0f;
        // The frame's refresh of the collision world: the moved sphere is found where it is.
        OrnCollision_Update();
        OrnCollisionInfo* heroInfo = Hero_CollisionInfo();
        ASSERT_NE(heroInfo, nullptr);
        const bool heroWas = heroInfo->enabled;
        boss->collisionInfo.enabled = true;
        boss->CheckArmHitHero();
        EXPECT_EQ(Health() < 3, c.hurt);
        EXPECT_EQ(ride->pushTimer == 1.0f, c.hurt) << "the ride's knock-back";
        EXPECT_TRUE(boss->collisionInfo.enabled);
        EXPECT_EQ(heroInfo->enabled, heroWas);
    }
}

} // namespace
