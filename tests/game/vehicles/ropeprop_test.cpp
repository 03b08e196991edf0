// The swinging rope: its length and points from its placement, its rest shape and face
// normals, the swing velocity's speed limit, a push's share and the way it bends the rope, the
// hero's restart message taking effect only at the next update, a rope laid flat, the "w3a"
// prop a swing disables, and a type without a material.
#include <cmath>
#include <string>

#include "engine/core/globals.h"
#include "engine/scene/linemanager.h"
#include "engine/scene/scenemanager.h"
#include "game/framework/gamecodes.h"
#include "game/framework/gameglobals.h"
#include "game/framework/heromessages.h"
#include "game/vehicles/ropeprop.h"
#include "tests/support/heapfixture.h"

namespace ropeproptest {

class RopeTest : public HeapTest {
  protected:
    void SetUp() override {
        HeapTest::SetUp();
        saved = gb;
        savedDt = gUpdateTimeDelta;
        gUpdateTimeDelta = 1.0f / 60.0f;
        lines.Init(nullptr, nullptr);
        gb.lineManager = &lines;
        gb.levelNumber = kLevelW2a;
        type.Init();
        type.name = const_cast<char*>("Rope");
        type.LoadDone();
    }
    void TearDown() override {
        rope.Deinit();
        lines.Deinit();
        OrnSceneManager::PropResolver_Deinit();
        gb = saved;
        gUpdateTimeDelta = savedDt;
        HeapTest::TearDown();
    }
    // The rope placed at pos, turned by rot and scaled uniformly by scale.
    void Place(const OrnVector3& pos, float scale, const OrnVector3& rot = OrnVector3(0, 0, 0)) {
        rope.descriptor = &type;
        rope.Init();
        OrnProp::loadInfo.pos = pos;
        OrnProp::loadInfo.rot = rot;
        OrnProp::loadInfo.scale = OrnVector3(scale, scale, scale);
        rope.LoadDone();
    }
    OrnVector3 End() const { return rope.points[RopeProp::kPointCount - 1].position; }
    void Push(const OrnVector3& force) {
        Message_ApplySwingForce m;
        m.id = kMsgApplySwingForce;
        m.force = force;
        rope.Message(&m);
    }

    GameGlobals saved;
    float savedDt = 0.0f;
    NyxLineManager lines{};
    RopePropDescriptor type{};
    RopeProp rope{};
};

TEST_F(RopeTest, ARopeScaledByTwoHangsTwoHundredFromItsAnchorAsALineOfTheManager) {
    Place(OrnVector3(10, 20, 30), 2.0f);
    ASSERT_NE(rope.points, nullptr);
    EXPECT_EQ(rope.pointCount, 32);
    EXPECT_NEAR(rope.segmentLength, 200.0f / 31.0f, 1e-4f);
    EXPECT_NEAR(rope.points[0].position.y, 200.0f, 1e-3f);
    EXPECT_NEAR(End().y, 0.0f, 1e-3f);
    // The points are in the unscaled placement: the anchor 200 above the prop's position.
    const OrnVector3 anchor = rope.drawMatrix.TransformPoint(rope.points[0].position);
    EXPECT_NEAR(anchor.x, 10.0f, 1e-4f);
    EXPECT_NEAR(anchor.y, 220.0f, 1e-3f);
    EXPECT_NEAR(anchor.z, 30.0f, 1e-4f);
    EXPECT_NEAR(rope.drawMatrix.GetYAxis().Magnitude(), 1.0f, 1e-5f);
    EXPECT_EQ(rope.matrix, &rope.placement);
    EXPECT_EQ(type.boundingVolume, &type.ropeBounds);
    // The manager holds it as a rope line of that length, which the hero's search finds.
    NyxLineTraverser found{};
    ASSERT_TRUE(lines.FindLine(OrnVector3(15, 120, 30), 100.0f, OrnVector3(0, 0, 1), -1.0f, &found,
                               kLineRope, nullptr));
    EXPECT_EQ(found.line->length, 200.0f);
    EXPECT_EQ(found.prop->prop, &rope);
    EXPECT_EQ(found.line->points, rope.points);
}

TEST_F(RopeTest, AtRestThePointsStayOnTheVerticalWithZeroFaceNormalsBelowTheAnchor) {
    Place(OrnVector3(0, 0, 0), 1.0f);
    for (int frame = 0; frame < 3; frame++)
        rope.Update();
    for (int i = 1; i < RopeProp::kPointCount; i++) {
        EXPECT_NEAR(rope.points[i].position.x, 0.0f, 1e-5f) << i;
        EXPECT_NEAR(rope.points[i].position.z, 0.0f, 1e-5f) << i;
        EXPECT_NEAR(rope.points[i].position.y, 100.0f - 100.0f / 31.0f * float(i), 1e-3f) << i;
        EXPECT_EQ(rope.points[i].faceNormal.MagnitudeSquared(), 0.0f) << i;
    }
    EXPECT_EQ(rope.points[0].faceNormal.z, 1.0f);
    EXPECT_EQ(rope.GetSwingRate().MagnitudeSquared(), 0.0f);
}

TEST_F(RopeTest, TheSwingVelocityIsCutToFourHundredBeforeThePullAndTheDampingAct) {
    // A frame of no time leaves only the cut.
    struct Case {
        float speed, after;
    } cases[] = {{500.0f, 400.0f}, {399.0f, 399.0f}, {400.0f, 400.0f}};
    for (const Case& c : cases) {
        Place(OrnVector3(0, 0, 0), 1.0f);
        rope.swingVelocity = OrnVector3(0.6f * c.speed, 0.0f, 0.8f * c.speed);
        gUpdateTimeDelta = 0.0f;
        rope.Update();
        EXPECT_NEAR(rope.swingVelocity.Magnitude(), c.after, 1e-3f) << c.speed;
        EXPECT_NEAR(rope.swingVelocity.x / rope.swingVelocity.z, 0.75f, 1e-5f) << c.speed;
        rope.Deinit();
    }
}

TEST_F(RopeTest, APushTakesItsShareInTheRopesFrameAndSendsTheFreeEndAlongIt) {
    struct Case {
        float yaw;           // the rope's placement
        OrnVector3 force;    // in the world
        OrnVector3 velocity; // the swing velocity it gives
        OrnVector3 endMoves; // the way the free end moves in the world
    } cases[] = {
        {0.0f, {100, 0, 0}, {-4, 0, 0}, {1, 0, 0}},
        {0.0f, {0, 0, -50}, {0, 0, 2}, {0, 0, -1}},
        // Turned a quarter about y: the world's x is the rope's own z or -z.
        {0.5f * kPi, {100, 0, 0}, {0, 0, 0}, {1, 0, 0}},
    };
    for (const Case& c : cases) {
        Place(OrnVector3(0, 0, 0), 1.0f, OrnVector3(0, c.yaw, 0));
        const OrnVector3 before = rope.drawMatrix.TransformPoint(End());
        Push(c.force);
        if (c.yaw == 0.0f) {
            EXPECT_NEAR(rope.swingVelocity.x, c.velocity.x, 1e-5f);
            EXPECT_NEAR(rope.swingVelocity.y, c.velocity.y, 1e-5f);
            EXPECT_NEAR(rope.swingVelocity.z, c.velocity.z, 1e-5f);
        } else {
            EXPECT_NEAR(rope.swingVelocity.Magnitude(), 4.0f, 1e-4f);
            EXPECT_NEAR(rope.swingVelocity.x, 0.0f, 1e-4f);
        }
        rope.Update();
        const OrnVector3 moved = rope.drawMatrix.TransformPoint(End()) - before;
        EXPECT_GT(Dot(moved, c.endMoves), 0.1f) << c.force.x << " " << c.force.z;
        // The anchor stays; the rope curls more towards its end.
        EXPECT_NEAR(rope.points[0].position.y, 100.0f, 1e-4f);
        const float mid =
            (rope.points[16].position - OrnVector3(0, rope.points[16].position.y, 0)).Magnitude();
        const float end = (End() - OrnVector3(0, End().y, 0)).Magnitude();
        EXPECT_GT(end, 2.0f * mid);
        rope.Deinit();
    }
}

TEST_F(RopeTest, TheRestartMessageStraightensTheRopeOnlyAtTheNextUpdate) {
    Place(OrnVector3(0, 0, 0), 1.0f);
    Push(OrnVector3(100, 0, 0));
    for (int i = 0; i < 5; i++)
        rope.Update();
    const OrnVector3 bent = End();
    ASSERT_GT(std::fabs(bent.x), 1.0f);
    OrnMessage restart{kMsgHeroRestarted};
    rope.Message(&restart);
    EXPECT_EQ(rope.swingVelocity.MagnitudeSquared(), 0.0f);
    EXPECT_EQ(memcmp(&rope.swing, &Matrix::identity, sizeof(Matrix)), 0);
    EXPECT_EQ(End().x, bent.x);
    rope.Update();
    EXPECT_NEAR(End().x, 0.0f, 1e-5f);
    EXPECT_NEAR(End().y, 0.0f, 1e-3f);
}

TEST_F(RopeTest, ARopeLaidFlatHasLengthZeroAndAllItsPointsCoincide) {
    Place(OrnVector3(5, 6, 7), 3.0f, OrnVector3(0, 0, 0.5f * kPi));
    ASSERT_NE(rope.points, nullptr);
    EXPECT_NEAR(rope.segmentLength, 0.0f, 1e-4f);
    rope.Update();
    for (int i = 1; i < RopeProp::kPointCount; i++)
        EXPECT_NEAR((rope.points[i].position - rope.points[0].position).Magnitude(), 0.0f, 1e-3f);
    // Made uniform by its Y axis's length, which the turn keeps.
    EXPECT_NEAR(rope.placement.GetXAxis().Magnitude(), 3.0f, 1e-4f);
}

TEST_F(RopeTest, ASwingDisablesTheW3aPropOnlyOnThatLevelAndOnlyWhileItIsInPlay) {
    OrnSceneManager scene{};
    scene.activeGroups = 0xFFFFFFu;
    gb.sceneManager = &scene;
    struct Case {
        int level;
        u32 groupMask;
        bool disabled;
    } cases[] = {
        {kLevelW3a, 1u, true},
        {kLevelW2a, 1u, false},
        {kLevelW3a, 1u << 30, false}, // its swap group is not loaded
    };
    for (const Case& c : cases) {
        OrnProp target{};
        target.Init();
        target.groupMask = c.groupMask;
        target.id = 900;
        OrnSceneManager::PropResolver_Init();
        OrnSceneManager::PropResolver_Add(&target, "cs3a_20");
        gb.levelNumber = c.level;
        type.LoadDone();
        Place(OrnVector3(0, 0, 0), 1.0f);
        rope.Resolve();
        EXPECT_EQ(type.swingNotifyProp, c.level == kLevelW3a ? &target : nullptr);
        Push(OrnVector3(10, 0, 0));
        EXPECT_EQ((target.groupMask & kGroupDisabled) != 0, c.disabled) << c.level;
        rope.Deinit();
        OrnSceneManager::PropResolver_Deinit();
    }
}

TEST_F(RopeTest, ATypeWithoutAMaterialIsReportedOnceAndDrawsNothing) {
    testing::internal::CaptureStdout();
    Place(OrnVector3(0, 0, 0), 1.0f);
    rope.Draw();
    RopeProp second{};
    second.descriptor = &type;
    second.Init();
    second.LoadDone();
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("RopeProp: the type Rope has no \"Material\""), std::string::npos) << out;
    EXPECT_EQ(out.find("Material", out.find("Material") + 10), std::string::npos) << out;
    second.Deinit();
}

} // namespace ropeproptest
