// The mine cart of "w3b" drawn as the game draws the level, compared with a stored picture:
// riding near the end of the switch with the hero seated, leant right until it tips onto its
// outer wheels, its sparks flying, the guide strip along the track, the junction's sign ahead
// and the head light before it; and upright on the jump switch with its sign. Stepped by hand,
// the generators seeded before the picture.
#include <cmath>

#include "game/framework/gamecodes.h"
#include "game/hero/dorvin.h"
#include "game/minigames/minecart.h"
#include "tests/game/levelpropspicture.h"

namespace minecartrendertest {

using MineCartRender = LevelPropsPictureTest;

TEST_F(MineCartRender, TheCartTippedAtTheSwitchWithItsStripSignAndHeadLight) {
    if (!RenderTest_OpenGL()) GTEST_SKIP() << "no OpenGL 3.3 context can be made";
    ASSERT_NO_FATAL_FAILURE(LoadNumbered(kLevelW3b));
    auto* cart = Find<MineCartRide>(1151);
    ASSERT_NE(cart, nullptr);
    ASSERT_EQ(cart->track.numSegments, 9);
    const auto* type = static_cast<const MineCartRideDescriptor*>(cart->descriptor);
    ASSERT_NE(type->trackMaterial, nullptr);
    ASSERT_NE(type->signMaterial, nullptr);

    cart->StartRide();
    cart->ride.SetState(cart, kCartRiding);
    ASSERT_NE(cart->headLight, nullptr);
    cart->currentSegment = 1; // the switch, 600 long: its junction window is open
    cart->segmentT = 0.5f;
    cart->speed = 800.0f;
    cart->lean = 0.45f;
    PictureSeeds::Seed(1618, 2718);
    Frames(4);
    EXPECT_EQ(cart->State(), kCartRiding);
    EXPECT_EQ(cart->currentSegment, 1);
    EXPECT_TRUE(cart->JunctionOpen());
    EXPECT_GT(cart->lean, 0.3f); // tipped right
    const Matrix pose = cart->CartMatrix();
    const OrnVector3 at = pose.GetTranslation();
    // On the level switch an upright cart's up axis is the world's; tipped, it leans aside.
    EXPECT_LT(pose.GetYAxis().y, 0.99f);
    EXPECT_GT(std::fabs(pose.GetYAxis().x), 0.1f);
    EXPECT_NEAR((cart->headLight->position - (at + pose.GetZAxis() * 300.0f)).Magnitude(), 0.0f,
                1.0f);
    // Seated facing the way the cart runs: his feet reach ahead of his hips, into the front of
    // the cart, where his body probe sits.
    Dorvin* hero = gb.hero;
    ASSERT_NE(hero, nullptr);
    ASSERT_NE(hero->model, nullptr);
    ASSERT_NE(hero->model->animation, nullptr);
    const int foot = hero->model->animation->GetNodeIndex("Z_DX1_Foot_L");
    const int hip = hero->model->animation->GetNodeIndex("Z_DX1_root");
    ASSERT_GE(foot, 0);
    ASSERT_GE(hip, 0);
    const OrnVector3 reach =
        hero->model->GetNodeWorldPosition(foot) - hero->model->GetNodeWorldPosition(hip);
    EXPECT_GT(Dot(reach, pose.GetZAxis()), 10.0f);
    PictureSeeds::Seed(1618, 2718);
    Shoot(at + OrnVector3(-60.0f, 330.0f, 300.0f), at + OrnVector3(0.0f, 0.0f, -250.0f),
          "game_minecart_tipped_switch");
}

// Upright on the landing run, a jump switch: its sign is up until a choice is made, and past the
// gap lie both ends it throws the cart onto, ahead and to the west.
TEST_F(MineCartRender, TheCartOnTheJumpSwitchWithItsSignAndBothEndsAhead) {
    if (!RenderTest_OpenGL()) GTEST_SKIP() << "no OpenGL 3.3 context can be made";
    ASSERT_NO_FATAL_FAILURE(LoadNumbered(kLevelW3b));
    auto* cart = Find<MineCartRide>(1151);
    ASSERT_NE(cart, nullptr);
    ASSERT_NE(cart->track.Segment(5), nullptr);
    ASSERT_EQ(cart->track.Segment(5)->type, kSegJumpSwitch);

    cart->StartRide();
    cart->ride.SetState(cart, kCartRiding);
    cart->currentSegment = 5;
    cart->segmentT = 0.2f;
    cart->speed = 300.0f;
    PictureSeeds::Seed(1618, 2718);
    Frames(2);
    EXPECT_EQ(cart->State(), kCartRiding);
    EXPECT_EQ(cart->currentSegment, 5);
    EXPECT_TRUE(cart->JunctionOpen());
    const OrnVector3 at = cart->CartMatrix().GetTranslation();
    PictureSeeds::Seed(1618, 2718);
    Shoot(at + OrnVector3(250.0f, 420.0f, 350.0f), at + OrnVector3(-200.0f, -20.0f, -450.0f),
          "game_minecart_jump_switch");
}

} // namespace minecartrendertest
