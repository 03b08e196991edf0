#include <gtest/gtest.h>

#include <cmath>

#include "console/gx/gxhost.h"
#include "console/gx/gxstate.h"
#include "engine/render/gp.h"
#include "engine/render/view.h"
#include "tests/support/enginefixture.h"

namespace {

class ViewTest : public ::testing::Test {
  protected:
    void SetUp() override {
        GX_SetBackend(GX_RecordingBackend());
        GX_ResetState(gGX);
        EngineFixture_SetUpDisplay();
        System_SetOrthoSize(640, 512);
        view.Init();
    }
    void TearDown() override { GX_SetBackend(nullptr); }
    View view;
};

// A view in use that goes away is no longer the view in use; another view in use stays.
TEST_F(ViewTest, AViewGoingAwayIsNoLongerInUse) {
    View* saved = View::pCurrentView;
    {
        View gone;
        gone.Init();
        gone.Use();
        EXPECT_EQ(View::pCurrentView, &gone);
    }
    EXPECT_EQ(View::pCurrentView, nullptr);
    view.Use();
    {
        View other;
        other.Init();
    }
    EXPECT_EQ(View::pCurrentView, &view);
    View::pCurrentView = saved;
}

TEST_F(ViewTest, DefaultCameraProjectsToTheCentre) {
    OrnVector3 out;
    view.TransformPoint3Dto2D(&out, OrnVector3(0, 0, 10));
    EXPECT_FLOAT_EQ(out.x, 320.0f);
    EXPECT_FLOAT_EQ(out.y, 256.0f);
    EXPECT_GT(out.z, 0.0f);
    EXPECT_LT(out.z, 1.0f);
    // Behind the camera: a depth above 1.
    view.TransformPoint3Dto2D(&out, OrnVector3(1, 1, -10));
    EXPECT_GT(out.z, 1.0f);
    // In the camera plane (w = 0): no division by zero, reported as not in front.
    view.TransformPoint3Dto2D(&out, OrnVector3(3, 0, 0));
    EXPECT_TRUE(std::isfinite(out.x));
    EXPECT_GT(out.z, 1.0f);
}

TEST_F(ViewTest, ScreenToWorldAndBack) {
    view.SetCameraLookAt(OrnVector3(5, 2, -3), OrnVector3(6, 1, 4));
    struct {
        float x, y, depth;
    } cases[] = {{320, 256, 10}, {100, 50, 25}, {600, 500, 3}};
    for (auto c : cases) {
        OrnVector3 world, screen;
        view.TransformPoint2Dto3D(c.x, c.y, c.depth, &world);
        Vector w4;
        view.TransformPoint2Dto3D(c.x, c.y, c.depth, &w4);
        EXPECT_FLOAT_EQ(w4.x, world.x);
        view.TransformPoint3Dto2D(&screen, world);
        EXPECT_NEAR(screen.x, c.x, 0.05f);
        EXPECT_NEAR(screen.y, c.y, 1.0f); // y is truncated to whole pixels
    }
}

TEST_F(ViewTest, FrustumSphereTests) {
    const Frustum& f = view.frustum;
    EXPECT_TRUE(f.IsVisible(OrnVector3(0, 0, 0.4f), 1.0f));     // 0.4 >= 0.5 - 1
    EXPECT_FALSE(f.IsVisible(OrnVector3(0, 0, 1001.5f), 1.0f)); // beyond 1000 + 1
    EXPECT_TRUE(f.IsVisible(OrnVector3(0, 0, 1001.0f), 1.0f));  // touching the far limit
    EXPECT_FALSE(f.IsVisible(OrnVector3(0, 0, -5.0f), 1.0f));
    // 90 degrees wide: the left plane is x = -z. A sphere exactly touching it from outside
    // is not visible; one reaching inside is.
    float d = 1.0f * std::sqrt(2.0f);
    EXPECT_FALSE(f.IsVisible(OrnVector3(-10 - d, 0, 10), 1.0f));
    EXPECT_TRUE(f.IsVisible(OrnVector3(-10 - d + 0.1f, 0, 10), 1.0f));
    // The world frustum follows the camera.
    view.SetCameraLookAt(OrnVector3(100, 0, 0), OrnVector3(100, 0, -1));
    EXPECT_TRUE(view.frustum.IsVisible(OrnVector3(100, 0, -50), 1.0f));
    EXPECT_FALSE(view.frustum.IsVisible(OrnVector3(0, 0, 10), 1.0f));
}

TEST_F(ViewTest, OrthoModeSwitchesAndRestores) {
    view.SetCameraLookAt(OrnVector3(1, 2, 3), OrnVector3(4, 5, 6));
    Matrix cam = view.cameraMatrix;
    EXPECT_FALSE(view.SetOrtho(true, 640, 512));
    EXPECT_TRUE(view.SetOrtho(true, 640, 512)); // already on: nothing changes
    EXPECT_EQ(gGX.projection[0], float(GX_ORTHOGRAPHIC));
    EXPECT_FLOAT_EQ(gGX.projection[1], 2.0f / 640.0f);
    EXPECT_FLOAT_EQ(gGX.projection[3], -2.0f / 512.0f);
    EXPECT_FLOAT_EQ(view.cameraMatrix.m[3][0], 0.0f);
    EXPECT_TRUE(view.SetOrtho(false, 640, 512));
    EXPECT_EQ(gGX.projection[0], float(GX_PERSPECTIVE));
    EXPECT_EQ(memcmp(&cam, &view.cameraMatrix, sizeof(cam)), 0);
}

TEST_F(ViewTest, SetCameraMatrixKeepsTheOldPosition) {
    Matrix m;
    m.SetIdentity();
    m.SetTranslation(OrnVector3(9, 9, 9));
    view.SetCameraMatrix(&m);
    EXPECT_FLOAT_EQ(view.position.x, 0.0f);
    EXPECT_FLOAT_EQ(view.viewMatrix.m[3][0], -9.0f);
}

TEST_F(ViewTest, FogColourAndLightBytes) {
    view.SetFogColour(0x00FF0000);
    EXPECT_EQ(view.fogColour[0], 0);
    EXPECT_EQ(view.fogColour[2], 255);
    OrnVector4 bright(1.5f, -0.5f, 0.5f, 0);
    view.SetLightColor(0, &bright);
    EXPECT_EQ(gGX.lights[0].color.r, 255);
    EXPECT_EQ(gGX.lights[0].color.g, 0); // limited, not wrapped
    EXPECT_EQ(gGX.lights[0].color.b, 127);
    OrnVector4 ambient(1.2f, 0.3f, 0, 0);
    view.SetAmbientColor(&ambient);
    EXPECT_EQ(gGX.ambColor[0].r, 255); // limited, not wrapped to 50
    EXPECT_EQ(gGX.ambColor[0].g, 76);
}

TEST_F(ViewTest, UseSetsViewportLightsAndModelView) {
    view.SetRenderArea(0, 0, 319, 255);
    view.SetCameraLookAt(OrnVector3(0, 0, -10), OrnVector3(0, 0, 0));
    view.Use();
    EXPECT_EQ(View::pCurrentView, &view);
    EXPECT_FLOAT_EQ(gGX.viewport[2], 1.0f + 319.0f * 511.0f / 639.0f);
    EXPECT_EQ(gGX.scissor[2], 256u);
    // Position matrix 0 maps the world origin 10 units in front of the camera: z = -10 in
    // the pipe's camera space (looking down -Z).
    EXPECT_FLOAT_EQ(gGX.mtxMem[0 + 2][3], -10.0f);
    // Matrix 2 has no translation.
    EXPECT_FLOAT_EQ(gGX.mtxMem[6 + 2][3], 0.0f);
    // Light 0 travels down (-0.2, -1, 0.7): it sits far up, in the pipe's camera space.
    EXPECT_GT(gGX.lights[0].pos[1], 1e5f);
}

TEST(CameraTest, KeyMapAndDefaults) {
    Camera::InitModule();
    EXPECT_EQ(Camera::keyMapDS[8].control, 16);
    EXPECT_TRUE(Camera::keyMapDS[8].invert);
    EXPECT_TRUE(Camera::keyMapDS[8].enabled);
    EXPECT_FALSE(Camera::keyMapDS[0].enabled);
    Camera c;
    c.Init();
    EXPECT_FLOAT_EQ(c.position.z, -10.0f);
    EXPECT_FLOAT_EQ(c.speedMultiplier, 1.0f);
}

} // namespace
