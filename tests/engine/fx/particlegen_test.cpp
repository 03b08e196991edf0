// The particle generator: the same places every frame, the wrap by 2R, the switches, the draw
// modes and the guards against a radius or period of 0.
#include <gtest/gtest.h>

#include <cmath>

#include "console/gx/gxhost.h"
#include "console/gx/gxstate.h"
#include "engine/fx/particlegen.h"
#include "engine/render/gp.h"
#include "engine/render/material.h"
#include "engine/render/view.h"
#include "tests/support/enginefixture.h"

namespace {

// Runs the generator against a recording graphics back end and reads back the vertices it would
// have drawn. One type record holds all settings, and the tests change it after Init, so each
// Update or Draw is expected to see the new values. Draw collects one frame as a flat vertex list,
// which is then counted or compared with another frame index by index. Update is tested apart from
// drawing, through the offset and phase it leaves in the generator.
const float kPath[] = {0, 0, 0, 1, 0, 0, 1, 0, 0, -1, 0, 0};

class ParticleGenTest : public ::testing::Test {
  protected:
    void SetUp() override {
        GX_SetBackend(GX_RecordingBackend());
        GX_ResetState(gGX);
        EngineFixture_SetUpDisplay();
        view.Init();
        view.Use();
        GX_RecordedDraws().clear();
        type = {};
        type.radius = 10.0f;
        type.drawMode = 1;
        type.halfWidth = 0.5f;
        type.halfHeight = 0.25f;
        for (auto& c : type.colours)
            c = OrnVector4(0.5f, 0.25f, 1.0f, 1.0f);
        type.count = 70; // two line batches
        type.path = kPath;
        type.period = 2.0f;
        type.phaseRate = 0.5f;
        // The layer is far taller than the cube at the camera heights used here, which reach from
        // y -28 to 14 at most, so it cuts nothing until a test narrows it.
        type.top = 100.0f;
        type.bottom = -100.0f;
        gen.Init(&type, nullptr);
    }
    void TearDown() override {
        gen.Deinit();
        // The switches are globals, so they are put back here even when a failed ASSERT ends a
        // test early.
        gbDrawParticles = true;
        gbMakeParticlesStandOut = false;
        GX_SetBackend(nullptr);
    }
    std::vector<GXVertex> Draw(const OrnVector3& camera, const OrnVector3& reference) {
        GX_RecordedDraws().clear();
        gen.Draw(&view, camera, reference);
        // Flush before reading the recorder, or vertices still waiting in the batch would be
        // missing from the list.
        GX_FlushBatch();
        std::vector<GXVertex> out;
        for (auto& d : GX_RecordedDraws())
            out.insert(out.end(), d.vertices.begin(), d.vertices.end());
        GX_RecordedDraws().clear();
        return out;
    }
    static void ExpectSame(const std::vector<GXVertex>& a, const std::vector<GXVertex>& b) {
        ASSERT_EQ(a.size(), b.size());
        for (size_t i = 0; i < a.size(); i++)
            for (int k = 0; k < 3; k++)
                ASSERT_NEAR(a[i].pos[k], b[i].pos[k], 1e-3) << i;
    }
    View view;
    OrnParticleGenType type;
    OrnParticleGen gen;
};

TEST_F(ParticleGenTest, StillCameraSeesTheSamePlaces) {
    OrnVector3 at(3, 4, 5);
    auto first = Draw(at, at);
    EXPECT_EQ(first.size(), 140u); // 70 lines
    EXPECT_EQ(gen.centre.y, 4.0f);
    ExpectSame(first, Draw(at, at));
    // Every line stands vertically, 2 x halfHeight long, inside the cube.
    for (size_t i = 0; i < first.size(); i += 2) {
        EXPECT_NEAR(first[i].pos[1] - first[i + 1].pos[1], 0.5f, 1e-4);
        // The bound is the radius of 10 with one unit to spare.
        EXPECT_LE(fabsf(first[i].pos[0]), 11.0f);
    }
}

TEST_F(ParticleGenTest, MovingTheCameraBy2RGivesTheSamePicture) {
    OrnVector3 reference(1, 2, 3);
    auto before = Draw(reference, reference);
    for (const OrnVector3& move :
         {OrnVector3(20, 0, 0), OrnVector3(0, -20, 0), OrnVector3(0, 0, 40)})
        ExpectSame(before, Draw(reference + move, reference));
}

TEST_F(ParticleGenTest, UpdateMovesDriftAndPhase) {
    gDisplay.frameTime = 0.5f;
    type.drift[0] = 2.0f;
    gen.velocity[0] = 1.0f;
    gen.Update();
    gen.Update();
    gen.Update();
    // Velocity and drift add up: (1 + 2) x 0.5 s x 3 updates = 4.5. The phase gains 0.5 x 0.5 =
    // 0.25 per update.
    EXPECT_FLOAT_EQ(gen.offset[0], 4.5f);
    EXPECT_FLOAT_EQ(gen.phase, 0.75f);
    for (int i = 0; i < 4; i++)
        gen.Update();
    EXPECT_FLOAT_EQ(gen.phase, 1.75f);
    gen.Update(); // 2.0 wraps at the period
    EXPECT_FLOAT_EQ(gen.phase, 0.0f);
    type.period = 0.0f; // no division by 0: the phase stays 0
    gen.Update();
    EXPECT_EQ(gen.phase, 0.0f);
    gDisplay.frameTime = 1.0f / 60.0f;
}

TEST_F(ParticleGenTest, SwitchesModesAndEmptyFields) {
    OrnVector3 at(0, 0, 0);
    gbMakeParticlesStandOut = true;
    auto white = Draw(at, at);
    ASSERT_FALSE(white.empty());
    // The type's own first component is 0.5, so 1 here shows that the switch replaced the colour.
    EXPECT_FLOAT_EQ(white[0].clr[0][0], 1.0f);
    EXPECT_FLOAT_EQ(white[0].clr[0][2], 1.0f);
    gbMakeParticlesStandOut = false;
    gbDrawParticles = false;
    // A marker away from the camera at 0: a Draw that stored its centre before testing the switch
    // would overwrite it.
    gen.centre = OrnVector3(7, 7, 7);
    EXPECT_TRUE(Draw(at, at).empty());
    EXPECT_EQ(gen.centre.x, 7.0f); // nothing was touched
    gbDrawParticles = true;
    struct Case {
        int drawMode;
        float radius;
        int count;
        size_t vertices;
    } cases[] = {
        {0, 10.0f, 70, 0}, {3, 10.0f, 70, 0}, {1, 0.0f, 70, 0},
        {1, -1.0f, 70, 0}, {1, 10.0f, 0, 0},  {2, 10.0f, 70, 70 * 6},
    };
    for (const Case& c : cases) {
        type.drawMode = c.drawMode;
        type.radius = c.radius;
        type.count = c.count;
        EXPECT_EQ(Draw(at, at).size(), c.vertices) << c.drawMode << " " << c.radius;
    }
    // Lines outside the layer are not drawn at all.
    type.drawMode = 1;
    type.radius = 10.0f;
    // The cube reaches from y -10 to 10 around the camera, so a layer from -60 to -50 misses it.
    type.top = -50.0f;
    type.bottom = -60.0f;
    EXPECT_TRUE(Draw(at, at).empty());
}

} // namespace
