// The laser batch (its order, its limit, its ribbons and its emptying) and the search light
// (its ray test and its tube), drawn into the recording back end.
#include "game/props/hazards/laserlight.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "console/gx/gxhost.h"
#include "console/gx/gxstate.h"
#include "engine/render/gp.h"
#include "engine/render/view.h"
#include "tests/support/heapfixture.h"
#include "tests/support/vectors.h"

namespace {

void ExpectAt(const GXVertex& v, const OrnVector3& p, const char* what) {
    EXPECT_NEAR(v.pos[0], p.x, 1e-3f) << what;
    EXPECT_NEAR(v.pos[1], p.y, 1e-3f) << what;
    EXPECT_NEAR(v.pos[2], p.z, 1e-3f) << what;
}

class LaserDrawTest : public HeapTest {
  protected:
    void SetUp() override {
        HeapTest::SetUp();
        GX_SetBackend(GX_RecordingBackend());
        GX_ResetState(gGX);
        Orn_ResetVDMode();
        GP_SetDefaultGraphicsState();
        view.Init();
        view.SetProjection(1.0f, 1.0f, 20000.0f);
        view.SetCameraLookAt(V(0, 0, 3000), V(0, 0, 0));
        view.Use();
        light = LaserLight{};
        light.Init();
    }
    void TearDown() override {
        light.Deinit();
        GX_SetBackend(nullptr);
        HeapTest::TearDown();
    }
    // The triangle strips drawn, each rebuilt from the recorder's triangles; strips of n
    // vertices follow each other in the draws.
    std::vector<std::vector<GXVertex>> Strips(int n) {
        GX_FlushBatch();
        std::vector<GXVertex> tris;
        for (auto& d : GX_RecordedDraws())
            tris.insert(tris.end(), d.vertices.begin(), d.vertices.end());
        GX_RecordedDraws().clear();
        std::vector<std::vector<GXVertex>> out;
        const size_t per = size_t(3 * (n - 2));
        for (size_t s = 0; s + per <= tris.size(); s += per) {
            std::vector<GXVertex> strip = {tris[s], tris[s + 1]};
            for (size_t t = s; t < s + per; t += 3)
                strip.push_back(tris[t + 2]);
            out.push_back(strip);
        }
        return out;
    }
    void Draw() {
        GX_FlushBatch();
        GX_RecordedDraws().clear();
        light.Draw();
    }

    View view{};
    LaserLight light{};
};

// Up to 110 beams a frame, the newest drawn first; the 111th is dropped. The batch is empty
// after each draw and after Reset, and a beam queued after the draw shows in the next one.
TEST_F(LaserDrawTest, BatchOfOneHundredTenNewestFirst) {
    EXPECT_EQ(light.Count(), 0);
    for (int i = 0; i < 111; i++)
        light.Add(V(float(i), 0, 0), V(0, 0, 1), 100.0f);
    ASSERT_EQ(light.Count(), 110);
    EXPECT_EQ(light.Queued(0).start.x, 109.0f) << "the newest first; the 111th dropped";
    EXPECT_EQ(light.Queued(109).start.x, 0.0f);
    Draw();
    const auto strips = Strips(8);
    ASSERT_EQ(strips.size(), 110u);
    EXPECT_NEAR(strips[0][2].pos[0], 109.0f + 4.0f * -1.0f, 1e-3f) << "the newest drawn first";
    EXPECT_NEAR(strips[109][2].pos[0], 0.0f - 4.0f, 1e-3f);
    EXPECT_EQ(light.Count(), 0) << "empty after the draw";

    Draw();
    EXPECT_TRUE(Strips(8).empty()) << "nothing queued: nothing drawn";
    light.Add(V(0, 0, 0), V(0, 1, 0), 10.0f);
    Draw();
    EXPECT_EQ(Strips(8).size(), 1u) << "queued after a draw: drawn by the next";

    light.Add(V(0, 0, 0), V(0, 1, 0), 10.0f);
    light.Reset();
    EXPECT_EQ(light.Count(), 0) << "empty after Reset";
}

// Two crossed ribbons of half-width 4 as one strip of eight, the colour of the record (red
// without one); along world X both axes are zero and the strip has no extent.
TEST_F(LaserDrawTest, RibbonVerticesAndTextureCoordinates) {
    struct Case {
        const char* what;
        OrnVector3 d;
        OrnVector3 a; // x cross d, unit
        OrnVector3 b; // a cross d, unit
    } cases[] = {
        {"along z", V(0, 0, 1), V(0, -1, 0), V(-1, 0, 0)},
        {"along y", V(0, 1, 0), V(0, 0, 1), V(-1, 0, 0)},
        {"along x: nothing visible", V(1, 0, 0), V(0, 0, 0), V(0, 0, 0)},
    };
    const float uv[8][2] = {{0, 0},     {0.25f, 0}, {0, 1},     {0.25f, 1},
                            {0.75f, 1}, {1, 1},     {0.75f, 1}, {1, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const OrnVector3 s = V(10, 20, 30);
        const OrnVector3 e = s + c.d * 200.0f;
        light.Add(s, c.d, 200.0f, OrnVector4(0, 1, 0, 0.5f));
        Draw();
        const auto strips = Strips(8);
        ASSERT_EQ(strips.size(), 1u);
        const auto& v = strips[0];
        const OrnVector3 at[8] = {e + c.b * 4, e - c.b * 4, s + c.b * 4, s - c.b * 4,
                                  e + c.a * 4, e - c.a * 4, s + c.a * 4, s - c.a * 4};
        for (int i = 0; i < 8; i++) {
            ExpectAt(v[size_t(i)], at[i], "position");
            EXPECT_EQ(v[size_t(i)].tex[0][0], uv[i][0]) << i;
            EXPECT_EQ(v[size_t(i)].tex[0][1], uv[i][1]) << i;
            EXPECT_NEAR(v[size_t(i)].clr[0][1], 1.0f, 1e-3f);
            EXPECT_NEAR(v[size_t(i)].clr[0][3], 128.0f / 255.0f, 0.01f);
        }
    }
    light.Add(V(0, 0, 0), V(0, 1, 0), 10.0f);
    Draw();
    const auto red = Strips(8);
    ASSERT_EQ(red.size(), 1u);
    EXPECT_NEAR(red[0][0].clr[0][0], 1.0f, 1e-3f);
    EXPECT_NEAR(red[0][0].clr[0][1], 0.0f, 1e-3f);
}

// The search light: a hit at half range halves the length and the end ring; a null prop
// lays the beam out to full range and answers false; the tube runs from full colour to
// transparent black, and a vertical beam collapses to a line.
TEST_F(LaserDrawTest, SearchLightRayTestAndTube) {
    SearchLightObject beam{};
    beam.Init(1000.0f, 10.0f, 40.0f);
    EXPECT_EQ(beam.colour.y, SearchLightObject::green.y);
    beam.origin = OrnVector4(0, 0, 0, 1);
    beam.direction = OrnVector4(0, 0, 1, 0);
    EXPECT_FALSE(beam.RayTest(nullptr, 50.0f));
    EXPECT_EQ(beam.length, 1000.0f);
    EXPECT_NEAR(beam.end.z, 1000.0f, 1e-3f);

    OrnProp target{};
    Matrix at;
    at.SetIdentity();
    at.SetTranslation(V(0, 0, 550));
    target.matrix = &at;
    ASSERT_TRUE(beam.RayTest(&target, 50.0f));
    EXPECT_NEAR(beam.length, 500.0f, 0.5f);
    EXPECT_NEAR(beam.end.z, 500.0f, 0.5f);
    at.SetTranslation(V(0, 0, 1200));
    EXPECT_FALSE(beam.RayTest(&target, 50.0f)) << "beyond the range";
    at.SetTranslation(V(0, 0, 550));
    beam.RayTest(&target, 50.0f);

    GX_FlushBatch();
    GX_RecordedDraws().clear();
    beam.Draw(nullptr);
    auto strips = Strips(14);
    ASSERT_EQ(strips.size(), 1u);
    const auto& v = strips[0];
    // side = (dz, 0, -dx) = (1, 0, 0); the corners at the origin with w 10, at the end with
    // half of 40.
    const OrnVector3 side = V(1, 0, 0), up = V(0, 1, 0);
    auto corner = [&](int k, float w) {
        const OrnVector3 c[6] = {side * w + up * (1.5f * w), side * -w + up * (1.5f * w),
                                 side * (-1.8f * w),         side * -w - up * (1.5f * w),
                                 side * w - up * (1.5f * w), side * (1.8f * w)};
        return c[k % 6];
    };
    for (int i = 0; i < 7; i++) {
        ExpectAt(v[size_t(2 * i)], corner(i, 10.0f), "origin ring");
        ExpectAt(v[size_t(2 * i + 1)], V(0, 0, 500) + corner(i, 20.0f), "end ring at half");
        EXPECT_EQ(v[size_t(2 * i)].tex[0][0], (i & 1) ? 0.0f : 1.0f);
        EXPECT_EQ(v[size_t(2 * i)].tex[0][1], 0.0f);
        EXPECT_EQ(v[size_t(2 * i + 1)].tex[0][1], 1.0f);
        EXPECT_NEAR(v[size_t(2 * i)].clr[0][1], 0.2f, 0.01f) << "green at the lamp";
        EXPECT_EQ(v[size_t(2 * i + 1)].clr[0][3], 0.0f) << "transparent at the end";
        EXPECT_EQ(v[size_t(2 * i + 1)].clr[0][1], 0.0f);
    }

    beam.direction = OrnVector4(0, 1, 0, 0);
    beam.RayTest(nullptr, 0.0f);
    beam.Draw(nullptr);
    strips = Strips(14);
    ASSERT_EQ(strips.size(), 1u);
    for (const GXVertex& p : strips[0]) {
        EXPECT_NEAR(p.pos[0], 0.0f, 1e-3f) << "a vertical beam is a line";
        EXPECT_NEAR(p.pos[2], 0.0f, 1e-3f);
    }
}

// A heap too small for the buffer: the batch takes no beam and draws nothing.
class LaserLightTest : public HeapTest {
  protected:
    LaserLightTest() : HeapTest(2048, 4, "Small") {}
};

TEST_F(LaserLightTest, BatchWithoutItsBufferDropsEveryBeam) {
    testing::internal::CaptureStdout();
    LaserLight light{};
    light.Init();
    const std::string printed = testing::internal::GetCapturedStdout();
    EXPECT_EQ(light.beams, nullptr);
    EXPECT_NE(printed.find("LaserLight"), std::string::npos) << printed;
    for (int i = 0; i < 5; i++)
        light.Add(V(0, 0, 0), V(0, 1, 0), 10.0f);
    EXPECT_EQ(light.Count(), 0);
    light.Draw();
    light.Reset();
    light.Deinit();
}

} // namespace
