// The final arena "w6c" drawn as the game draws it, compared with stored pictures: the first
// force-field wall back on for one of its flicker steps as it switches off; Vexobot standing on
// the first round's perch on the ring walkway; and the magnet platforms raised with their
// bottoms shown.
#include "game/bosses/vexobot.h"
#include "game/bosses/w6ccontroller.h"
#include "game/framework/dropshadow.h"
#include "tests/game/bosses/w6cpicture.h"

namespace {

class W6CRender : public W6CPictureTest {
  protected:
    W6C_Controller* controller = nullptr;

    void Load() {
        ASSERT_NO_FATAL_FAILURE(LoadNumbered(12));
        controller = Find<W6C_Controller>(950);
        ASSERT_NE(controller, nullptr);
        Frames(2);
    }
};

TEST_F(W6CRender, WallMidFlicker) {
    if (!RenderTest_OpenGL()) GTEST_SKIP() << "no OpenGL 3.3 context can be made";
    ASSERT_NO_FATAL_FAILURE(Load());
    OrnProp* wall = controller->forceFields[0];
    ASSERT_NE(wall, nullptr);
    ASSERT_EQ(wall->groupMask & kGroupDisabled, 0u) << "the first wall stands in round 0";
    controller->DeactivateWall(0);
    // Six steps a second, counted down from 1.8 s: off for the first sixth, back on for the
    // next (a quarter of a second in, the ninth step).
    Frames(1);
    EXPECT_NE(wall->groupMask & kGroupDisabled, 0u) << "off as the flicker starts";
    Frames(14);
    EXPECT_EQ(wall->groupMask & kGroupDisabled, 0u) << "on again mid-flicker";
    EXPECT_GT(controller->wallFlickerTimers[0], 0.0f);
    const OrnVector3 at = wall->matrix->GetTranslation();
    Shoot(at + OrnVector3(-520.0f, 260.0f, 380.0f), at + OrnVector3(0.0f, 120.0f, 0.0f),
          "game_w6c_wall_flicker");
}

TEST_F(W6CRender, VexobotOnItsPerch) {
    if (!RenderTest_OpenGL()) GTEST_SKIP() << "no OpenGL 3.3 context can be made";
    ASSERT_NO_FATAL_FAILURE(Load());
    Vexobot* boss = Find<Vexobot>(951);
    ASSERT_NE(boss, nullptr);
    Frames(20);
    const OrnVector3 at = boss->GetPosition();
    EXPECT_NEAR(at.x, 861.0f, 1.0f);
    EXPECT_NEAR(at.y, 1454.0f, 1.0f);
    EXPECT_NEAR(at.z, -260.0f, 1.0f);
    // Its seven shadow nodes, each found on the disc's model (chest, feet, hands, forearms).
    const DropShadowNodeList& shadows = boss->Type()->shadowList;
    ASSERT_EQ(shadows.count, 7);
    const float sizes[7] = {200.0f, 60.0f, 60.0f, 60.0f, 60.0f, 100.0f, 100.0f};
    for (int i = 0; i < 7; i++) {
        EXPECT_NE(shadows.nodes[i].nodeIndex, u32(kDropShadowNoNode)) << shadows.nodes[i].nodeName;
        EXPECT_EQ(shadows.nodes[i].size, sizes[i]) << shadows.nodes[i].nodeName;
    }
    Shoot(at + OrnVector3(-760.0f, 260.0f, -470.0f), at + OrnVector3(0.0f, 170.0f, 0.0f),
          "game_w6c_vexobot_perch");
    EXPECT_TRUE(boss->collisionInfo.enabled) << "its collision back on after casting its shadow";
}

TEST_F(W6CRender, MagnetBottomsShown) {
    if (!RenderTest_OpenGL()) GTEST_SKIP() << "no OpenGL 3.3 context can be made";
    ASSERT_NO_FATAL_FAILURE(Load());
    W6CR_MagneticTurner& turner = controller->magneticTurner;
    ASSERT_GE(turner.bottomSubObject, 0) << "the platforms' model has its bottom";
    turner.EnableBottoms(true);
    // Lifted 100, as a solved round leaves them, so the bottoms hang clear of the floor.
    for (int k = 0; k < 5; k++) {
        OrnProp* p = turner.platforms[k];
        ASSERT_NE(p, nullptr) << k;
        p->matrix->SetTranslation(p->matrix->GetTranslation() + OrnVector3(0.0f, 100.0f, 0.0f));
    }
    const OrnVector3 at = turner.platforms[2]->matrix->GetTranslation();
    Shoot(at + OrnVector3(-380.0f, 40.0f, -120.0f), at + OrnVector3(0.0f, 10.0f, 0.0f),
          "game_w6c_magnet_bottoms");
}

} // namespace
