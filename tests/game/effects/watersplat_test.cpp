// The water splash: its fade and its corners spreading along the diagonals, and its draw with
// the texture turned about its centre through the material's texture matrix.
#include "game/effects/watersplat.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "console/gx/gxhost.h"
#include "console/gx/gxstate.h"
#include "engine/core/globals.h"
#include "engine/render/material.h"
#include "engine/render/texture.h"
#include "engine/render/view.h"
#include "engine/system/system.h"
#include "tests/support/enginefixture.h"

namespace {

// Checks the splash's update and draw against hand-worked numbers. Both tests build their splat
// with one helper, which lays a flat square round the origin at height 5 in strip order, so
// corners 0 and 3 are opposite and each corner's signs match the tables in the tests. The update
// test steps a global frame time that the fixture saves and restores; the draw test reads back the
// material's texture matrix and the recorded vertices.
void Square(WaterSplat& s, float half, float alpha) {
    const float corners[4][2] = {{-half, -half}, {half, -half}, {-half, half}, {half, half}};
    const float uv[4][2] = {{0, 0}, {1, 0}, {0, 1}, {1, 1}};
    for (int i = 0; i < 4; i++) {
        s.vertex[i].position[0] = corners[i][0];
        s.vertex[i].position[1] = 5.0f;
        s.vertex[i].position[2] = corners[i][1];
        s.vertex[i].colour[0] = s.vertex[i].colour[1] = s.vertex[i].colour[2] = 1.0f;
        s.vertex[i].colour[3] = alpha;
        s.vertex[i].u = uv[i][0];
        s.vertex[i].v = uv[i][1];
    }
}

class WaterSplatTest : public ::testing::Test {
  protected:
    void SetUp() override { saved = gUpdateTimeDelta; }
    // The render modules forget the test's view and material, which are gone with it.
    void TearDown() override {
        System_StopModules();
        gUpdateTimeDelta = saved;
    }
    float saved = 0.0f;
};

TEST_F(WaterSplatTest, FadesInThreeQuartersOfASecondWhileTheCornersSpreadDiagonally) {
    WaterSplat s{};
    Square(s, 50.0f, 0.75f);
    gUpdateTimeDelta = 0.25f;
    // A corner covers 50 along the diagonal in one step, which is 50 / sqrt(2), about 35.36, on
    // each axis: x and z go from 50 to about 85.36.
    const float moved = 50.0f + 50.0f / sqrtf(2.0f); // 200 a second for 0.25 s, diagonally
    const float signs[4][2] = {{-1, -1}, {1, -1}, {-1, 1}, {1, 1}};
    const float alphas[] = {0.5f, 0.25f, 0.0f};
    for (int step = 0; step < 3; step++) {
        s.Update();
        // The spread is linear, so the reach after three steps is about 156.07. Alpha drops by
        // 0.25 a step, one whole unit a second.
        const float reach = 50.0f + float(step + 1) * (moved - 50.0f);
        for (int i = 0; i < 4; i++) {
            EXPECT_NEAR(s.vertex[i].colour[3], alphas[step], 1e-6f);
            EXPECT_NEAR(s.vertex[i].position[0], signs[i][0] * reach, 1e-3f) << step << i;
            EXPECT_NEAR(s.vertex[i].position[2], signs[i][1] * reach, 1e-3f) << step << i;
            EXPECT_EQ(s.vertex[i].position[1], 5.0f);
        }
        // The third step brings alpha to exactly 0, and from then on the splat no longer counts as
        // live.
        EXPECT_EQ(s.Live(), step < 2);
    }
    s.Update();
    EXPECT_EQ(s.vertex[0].colour[3], 0.0f) << "not below 0";

    // Coinciding corners have no direction to spread in.
    WaterSplat point{};
    Square(point, 0.0f, 0.75f);
    point.Update();
    // Normalising a zero-length diagonal would give NaN, which compares unequal to 0 and so would
    // fail here.
    for (const Blitter_TriStrip& v : point.vertex)
        EXPECT_EQ(v.position[0], 0.0f);
}

TEST_F(WaterSplatTest, DrawTurnsTheTextureAboutItsCentreAndMarksTheMaterial) {
    GX_SetBackend(GX_RecordingBackend());
    GX_ResetState(gGX);
    EngineFixture_SetUpDisplay();
    View view;
    view.Init();
    View::pCurrentView = &view;
    view.Use();
    Material material;
    Texture texture;
    memset(static_cast<void*>(&material), 0, sizeof(material));
    material.colour = OrnVector4(1, 1, 1, 1);
    memset(static_cast<void*>(&texture), 0, sizeof(texture));
    // Must follow the memset, which would clear the flag again.
    texture.hasTexObj = true;
    material.texture = &texture;
    GX_RecordedDraws().clear();

    WaterSplat s{};
    Square(s, 50.0f, 0.75f);
    s.angle = float(M_PI) / 2.0f;
    s.Draw(&material);
    const Matrix& t = material.textureMatrix;
    // Row-vector convention: the translation sits in row 3.
    auto apply = [&](float u, float v, float* out) {
        out[0] = u * t.m[0][0] + v * t.m[1][0] + t.m[3][0];
        out[1] = u * t.m[0][1] + v * t.m[1][1] + t.m[3][1];
    };
    float c[2], corner[2];
    apply(0.5f, 0.5f, c);
    EXPECT_NEAR(c[0], 0.5f, 1e-6f);
    EXPECT_NEAR(c[1], 0.5f, 1e-6f);
    apply(1.0f, 0.5f, corner); // a quarter turn about the centre
    // The offset (0.5, 0) from the centre becomes (0, 0.5) or (0, -0.5); the absolute values
    // accept either direction of turn.
    EXPECT_NEAR(fabsf(corner[0] - 0.5f), 0.0f, 1e-6f);
    EXPECT_NEAR(fabsf(corner[1] - 0.5f), 0.5f, 1e-6f);
    // Vertices still held in the batch have to be flushed before the recorded draws are counted.
    GX_FlushBatch();
    size_t vertices = 0;
    for (const GXRecordedDraw& d : GX_RecordedDraws())
        vertices += d.vertices.size();
    // A strip of four corners makes two triangles, recorded as three vertices each.
    EXPECT_EQ(vertices, 6u) << "one strip of four";
    GX_SetBackend(nullptr);
}

} // namespace
