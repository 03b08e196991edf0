// The space warp: its countdown and phase, the sparks of the ripple type, and the bent grid
// drawn through the recording back end (vertex places, coordinates and alpha for each type,
// the fade, the jitter's column store, the texture matrix given back), and the warps that
// only count down: a grid below 2, no store, a cutscene, time 0.
#include "game/effects/spacewarp.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "console/gx/gxhost.h"
#include "console/gx/gxstate.h"
#include "engine/render/gp.h"
#include "engine/render/material.h"
#include "engine/render/texture.h"
#include "engine/render/view.h"
#include "game/cutscene/cutscene.h"
#include "game/effects/gameparticles.h"
#include "game/framework/gameglobals.h"
#include "tests/game/effects/particlefixture.h"
#include "tests/support/enginefixture.h"
#include "tests/support/vectors.h"

namespace {

// One strip vertex as drawn.
struct WarpVert {
    float x, y, z, u, v, a;
};

class SpaceWarpTest : public ParticleSystemsTest {
  protected:
    void SetUp() override {
        ParticleSystemsTest::SetUp();
        savedLights = gb.lightParticleSystem;
        savedValid = Cutscene::bIsValid;
        savedOff = gb.cutscenesOff;
        Cutscene::bIsValid = true;
        gb.cutscenesOff = false;
        GX_SetBackend(GX_RecordingBackend());
        GX_ResetState(gGX);
        EngineFixture_SetUpDisplay();
        // The logical screen the coordinates are fractions of, as the start-up sets it.
        savedOrtho[0] = gDisplay.orthoWidth;
        savedOrtho[1] = gDisplay.orthoHeight;
        gDisplay.orthoWidth = 640.0f;
        gDisplay.orthoHeight = 512.0f;
        view.Init();
        View::pCurrentView = &view;
        view.Use();
        memset(static_cast<void*>(&material), 0, sizeof(material));
        material.colour = OrnVector4(1, 1, 1, 1);
        memset(static_cast<void*>(&texture), 0, sizeof(texture));
        texture.hasTexObj = true;
        material.texture = &texture;
        lights = MakeAs<LightParticleSystem>("CLS_LightParticleSystem");
        gb.lightParticleSystem = lights;
        warp = MakeAs<SpaceWarp>("CLS_SpaceWarp");
        warp->descriptor->material = &material;
        GX_RecordedDraws().clear();
    }
    void TearDown() override {
        warp->descriptor->material = nullptr;
        GX_SetBackend(nullptr);
        gb.lightParticleSystem = savedLights;
        gDisplay.orthoWidth = savedOrtho[0];
        gDisplay.orthoHeight = savedOrtho[1];
        Cutscene::bIsValid = savedValid;
        gb.cutscenesOff = savedOff;
        ParticleSystemsTest::TearDown();
    }
    void Activate(int type, OrnVector3 scale, float duration, int grid, bool facing) {
        warp->Activate(type, V(0, 0, 0), scale, duration, grid, facing);
    }
    // The strips drawn, each rebuilt from its triangles (2 n - 2 of them per strip).
    std::vector<std::vector<WarpVert>> Strips(int n) {
        GX_FlushBatch();
        std::vector<GXVertex> all;
        for (const GXRecordedDraw& d : GX_RecordedDraws())
            all.insert(all.end(), d.vertices.begin(), d.vertices.end());
        GX_RecordedDraws().clear();
        std::vector<std::vector<WarpVert>> out;
        const size_t perStrip = size_t(2 * n - 2) * 3;
        auto vert = [](const GXVertex& g) {
            return WarpVert{g.pos[0], g.pos[1], g.pos[2], g.tex[0][0], g.tex[0][1], g.clr[0][3]};
        };
        for (size_t at = 0; at + perStrip <= all.size(); at += perStrip) {
            std::vector<WarpVert> s = {vert(all[at]), vert(all[at + 1])};
            for (size_t t = 0; t < perStrip; t += 3)
                s.push_back(vert(all[at + t + 2]));
            out.push_back(s);
        }
        EXPECT_EQ(all.size() % (perStrip ? perStrip : 1), 0u);
        return out;
    }
    // The camera on the -z axis looking at the origin, so that a facing patch lies in the
    // xy plane.
    void LookAlongZ() {
        view.SetCameraLookAt(V(0, 0, -1000), V(0, 0, 0));
        view.CalcMatrices();
        view.Use();
    }
    // A point of a patch facing the camera at the origin, in the world.
    OrnVector3 Facing(const OrnVector3& local) {
        Matrix m = view.cameraMatrix;
        m.SetTranslation(V(0, 0, 0));
        return m.TransformPoint(local);
    }
    float ScreenU(const OrnVector3& p) {
        OrnVector3 s;
        view.TransformPoint3Dto2D(&s, p);
        return s.x / gDisplay.orthoWidth;
    }
    float ScreenV(const OrnVector3& p) {
        OrnVector3 s;
        view.TransformPoint3Dto2D(&s, p);
        return s.y / gDisplay.orthoHeight;
    }

    SpaceWarp* warp = nullptr;
    LightParticleSystem* lights = nullptr;
    LightParticleSystem* savedLights = nullptr;
    bool savedValid = false;
    bool savedOff = false;
    float savedOrtho[2] = {0.0f, 0.0f};
    View view;
    Material material;
    Texture texture;
};

TEST_F(SpaceWarpTest, CountsDownWithAPhaseStepThatShrinksAndStopsAtZero) {
    EXPECT_EQ(warp->timeLeft, 0.0f);
    EXPECT_TRUE(warp->faceCamera);
    Activate(1, V(1, 1, 1), 2.0f, 5, true);
    EXPECT_EQ(warp->phase, 0.0f);
    gUpdateTimeDelta = 0.5f;
    const struct {
        float timeLeft, phase;
    } rows[] = {{1.5f, 0.75f}, {1.0f, 1.25f}, {0.5f, 1.5f}, {0.0f, 1.5f}, {0.0f, 1.5f}};
    for (const auto& r : rows) {
        warp->Update();
        EXPECT_FLOAT_EQ(warp->timeLeft, r.timeLeft);
        EXPECT_FLOAT_EQ(warp->phase, r.phase);
    }
    Activate(1, V(1, 1, 1), 2.0f, 5, true);
    EXPECT_EQ(warp->phase, 0.0f);
    EXPECT_EQ(warp->timeLeft, 2.0f);
}

TEST_F(SpaceWarpTest, SparksOnlyForRippleWithSparksDuringTheFirstSeventyPercent) {
    gUpdateTimeDelta = 0.25f;
    // Sparks after each of ten updates of a 2.5 s warp, by type.
    const struct {
        int type;
        int sparks;
    } cases[] = {{5, 6}, {1, 0}, {4, 0}, {13, 6}, {7, 6}};
    for (const auto& c : cases) {
        lights->DestroyAllParticles();
        Activate(c.type, V(2, 2, 2), 2.5f, 5, true);
        warp->centre = V(100, 200, 300);
        for (int i = 0; i < 10; i++)
            warp->Update();
        EXPECT_EQ(lights->particleCount, c.sparks) << c.type;
    }
    // Each spark starts 50 x scale.x out from the centre, flying in at 100.
    for (OrnParticle* p : Particles(lights)) {
        const OrnVector3 at(p->position.x - 100, p->position.y - 200, p->position.z - 300);
        EXPECT_NEAR(at.Magnitude(), 100.0f, 1e-2f);
        const OrnParticleSystem::Data* d = OrnParticleSystem::DataOf(p);
        EXPECT_NEAR(d->velocity.x, -at.x, 1e-2f);
        EXPECT_NEAR(d->velocity.y, -at.y, 1e-2f);
        EXPECT_EQ(d->sizeScale, 0.75f);
        EXPECT_LE(fabsf(d->spin), 4.0f * float(M_PI));
        EXPECT_FLOAT_EQ(p->colour.x, 0.8f);
        EXPECT_FLOAT_EQ(p->colour.y, 0.7f);
    }
    // A level without the light system: none, and the warp runs on.
    gb.lightParticleSystem = nullptr;
    lights->DestroyAllParticles();
    Activate(5, V(2, 2, 2), 2.5f, 5, true);
    warp->Update();
    EXPECT_EQ(lights->particleCount, 0);
    EXPECT_FLOAT_EQ(warp->timeLeft, 2.25f);
}

TEST_F(SpaceWarpTest, GridFiveDrawsFourStripsOfTenFromMinusFiftyToThirtyTimesTheScale) {
    LookAlongZ();
    Activate(0, V(2, 3, 1), 2.5f, 5, true);
    warp->Draw();
    std::vector<std::vector<WarpVert>> strips = Strips(5);
    ASSERT_EQ(strips.size(), 4u);
    const float steps[] = {-50, -30, -10, 10, 30};
    for (int j = 0; j < 4; j++) {
        ASSERT_EQ(strips[j].size(), 10u);
        for (int i = 0; i < 5; i++)
            for (int second = 0; second < 2; second++) {
                const WarpVert& v = strips[j][size_t(2 * i + second)];
                EXPECT_FLOAT_EQ(v.x, 2 * steps[i]) << j << i;
                EXPECT_FLOAT_EQ(v.y, 3 * steps[j + second]) << j << i;
                EXPECT_EQ(v.z, 0.0f);
                EXPECT_NEAR(v.a, 1.0f, 1.0f / 255.0f) << "no bending bit: alpha 1";
            }
    }
    // Facing the camera the coordinates run linearly between the corners' screen places.
    const float u0 = ScreenU(Facing(V(-100, -150, 0))), u1 = ScreenU(Facing(V(100, 150, 0)));
    const float v0 = ScreenV(Facing(V(-100, -150, 0))), v1 = ScreenV(Facing(V(100, 150, 0)));
    for (int j = 0; j < 4; j++)
        for (int i = 0; i < 5; i++) {
            const WarpVert& v = strips[j][size_t(2 * i)];
            EXPECT_NEAR(v.u, u0 + (u1 - u0) * 0.2f * float(i), 1e-4f);
            EXPECT_NEAR(v.v, v0 + (v1 - v0) * 0.2f * float(j), 1e-4f);
        }
    // The material's texture matrix is back, with its use flag set again.
    EXPECT_NE(material.flags & kMaterialDirty, 0u);
}

TEST_F(SpaceWarpTest, EachBendingBitMovesCoordinatesPositionsAndAlphaItsWay) {
    LookAlongZ();
    const float phase = 1.0f, w = 0.005f * sinf(phase);
    const float rim = 50.0f * sqrtf(2.0f);
    // The undistorted coordinates of vertex (i, j) of a 100 x 100 patch facing the camera.
    const float u0 = ScreenU(Facing(V(-50, -50, 0))), u1 = ScreenU(Facing(V(50, 50, 0)));
    const float v0 = ScreenV(Facing(V(-50, -50, 0))), v1 = ScreenV(Facing(V(50, 50, 0)));
    auto U = [&](int i) { return u0 + (u1 - u0) * 0.2f * float(i); };
    auto Vv = [&](int j) { return v0 + (v1 - v0) * 0.2f * float(j); };
    for (int type : {2, 3, 1, 16}) {
        SCOPED_TRACE(type);
        Activate(type, V(1, 1, 1), 2.5f, 5, true);
        warp->phase = phase;
        warp->Draw();
        std::vector<std::vector<WarpVert>> strips = Strips(5);
        ASSERT_EQ(strips.size(), 4u);
        for (int j = 0; j < 4; j++)
            for (int i = 0; i < 5; i++)
                for (int second = 0; second < 2; second++) {
                    const int row = j + second;
                    const WarpVert& v = strips[j][size_t(2 * i + second)];
                    const OrnVector3 p(100.0f * (0.2f * float(i) - 0.5f),
                                       100.0f * (0.2f * float(row) - 0.5f), 0.0f);
                    const float d = p.Magnitude();
                    const OrnVector3 e = d > 0.001f ? p * (1.0f / d) : p;
                    float u = U(i), vv = Vv(row), a = 1.0f, x = p.x, y = p.y;
                    if (type & 2) {
                        u += (row & 1) ? w : -w;
                        vv -= second ? w : 0.0f;
                        a = 1.0f - fabsf(2.0f * (0.2f * float(i) - 0.5f));
                    } else if (type & 1) {
                        const float s = (int(d) & 1) ? w : -w;
                        u += s * e.x;
                        vv += s * e.y;
                        a = 1.0f - d / rim;
                    } else {
                        a = 1.0f - d / rim;
                        x += e.x * 0.75f * (1.0f - d / rim);
                        y += e.y * 0.75f * (1.0f - d / rim);
                    }
                    EXPECT_NEAR(v.u, u, 1e-5f) << i << row;
                    EXPECT_NEAR(v.v, vv, 1e-5f) << i << row;
                    EXPECT_NEAR(v.a, a, 1.0f / 255.0f) << i << row;
                    EXPECT_NEAR(v.x, x, 1e-4f) << i << row;
                    EXPECT_NEAR(v.y, y, 1e-4f) << i << row;
                }
    }
}

TEST_F(SpaceWarpTest, TheFadeTakesTheLastThirtyPercent) {
    LookAlongZ();
    // The ring ripple's alpha at vertex (2, 2) of a 2.5 s warp, by time left: the vertex lies
    // at (-10, -10), a fifth of the way to the rim, so its alpha is 0.8 times the fade.
    const struct {
        float timeLeft, fade;
    } rows[] = {{2.5f, 1.0f}, {0.76f, 1.0f}, {0.75f, 1.0f}, {0.375f, 0.5f}, {0.075f, 0.1f}};
    for (const auto& r : rows) {
        Activate(1, V(1, 1, 1), 2.5f, 5, true);
        warp->timeLeft = r.timeLeft;
        warp->Draw();
        std::vector<std::vector<WarpVert>> strips = Strips(5);
        ASSERT_EQ(strips.size(), 4u);
        // Vertex (2, 2) is the first of strip 2's third column.
        EXPECT_NEAR(strips[2][4].a, 0.8f * r.fade, 1.5f / 255.0f) << r.timeLeft;
    }
}

TEST_F(SpaceWarpTest, JitterCarriesEachColumnsLowerEdgeIntoTheNextStrip) {
    LookAlongZ();
    Activate(8, V(1, 1, 1), 10.5f, 5, true);
    warp->Draw();
    std::vector<std::vector<WarpVert>> strips = Strips(5);
    ASSERT_EQ(strips.size(), 4u);
    for (int j = 1; j < 4; j++)
        for (int i = 0; i < 5; i++) {
            const WarpVert& top = strips[j - 1][size_t(2 * i + 1)];
            const WarpVert& next = strips[j][size_t(2 * i)];
            EXPECT_EQ(next.u, top.u) << j << i;
            EXPECT_EQ(next.v, top.v) << j << i;
            EXPECT_EQ(next.a, top.a) << j << i;
        }
    // Every coordinate drawn anew lies within 0.01 of its undistorted place.
    const float u0 = ScreenU(Facing(V(-50, -50, 0))), u1 = ScreenU(Facing(V(50, 50, 0)));
    const float v0 = ScreenV(Facing(V(-50, -50, 0))), v1 = ScreenV(Facing(V(50, 50, 0)));
    for (int j = 0; j < 4; j++)
        for (int i = 0; i < 5; i++)
            for (int second = 0; second < 2; second++) {
                const WarpVert& v = strips[j][size_t(2 * i + second)];
                EXPECT_LE(fabsf(v.u - (u0 + (u1 - u0) * 0.2f * float(i))), 0.0101f) << j << i;
                EXPECT_LE(fabsf(v.v - (v0 + (v1 - v0) * 0.2f * float(j + second))), 0.0101f);
            }
    // The edges are transparent: the first column and the first row.
    EXPECT_NEAR(strips[0][0].a, 0.0f, 1.0f / 255.0f);
    EXPECT_EQ(warp->columns[2].u, strips[3][5].u);
}

TEST_F(SpaceWarpTest, PlacedByItsMatrixTheCoordinatesAreEachVertexsOwnScreenPlace) {
    LookAlongZ();
    Activate(0, V(1, 1, 1), 2.5f, 3, false);
    warp->placement.SetIdentity();
    warp->placement.SetRotationPYR(V(0.3f, 0.4f, 0.0f));
    warp->placement.SetTranslation(V(20, 10, 30));
    warp->Draw();
    std::vector<std::vector<WarpVert>> strips = Strips(3);
    ASSERT_EQ(strips.size(), 2u);
    for (const std::vector<WarpVert>& s : strips)
        for (const WarpVert& v : s) {
            const OrnVector3 world = warp->placement.TransformPoint(V(v.x, v.y, v.z));
            EXPECT_NEAR(v.u, ScreenU(world), 1e-5f);
            EXPECT_NEAR(v.v, ScreenV(world), 1e-5f);
        }
}

TEST_F(SpaceWarpTest, WarpsThatOnlyCountDown) {
    LookAlongZ();
    // A grid below 2, a cutscene, time run out: nothing drawn, the texture matrix untouched.
    material.textureMatrix.SetIdentity();
    material.textureMatrix.m[3][0] = 0.25f;
    const struct {
        const char* what;
        int grid;
        bool cutscene;
        float timeLeft;
    } cases[] = {{"grid 1", 1, false, 1},
                 {"grid 0", 0, false, 1},
                 {"grid -3", -3, false, 1},
                 {"cutscene", 5, true, 1},
                 {"time 0", 5, false, 0}};
    for (const auto& c : cases) {
        Activate(1, V(1, 1, 1), 2.5f, c.grid, true);
        warp->timeLeft = c.timeLeft;
        Cutscene::bIsValid = !c.cutscene;
        material.flags = 0;
        warp->Draw();
        EXPECT_TRUE(Strips(5).empty()) << c.what;
        EXPECT_EQ(material.flags, 0u) << c.what;
        EXPECT_EQ(material.textureMatrix.m[3][0], 0.25f) << c.what;
        if (c.grid < 2) {
            EXPECT_EQ(warp->columns, nullptr) << c.what;
        }
        gUpdateTimeDelta = 0.5f;
        warp->Update();
        EXPECT_FLOAT_EQ(warp->timeLeft, c.timeLeft > 0.5f ? c.timeLeft - 0.5f : 0.0f) << c.what;
    }
    Cutscene::bIsValid = true;
    // Drawn, the texture matrix is given back.
    Activate(1, V(1, 1, 1), 2.5f, 5, true);
    warp->Draw();
    EXPECT_FALSE(Strips(5).empty());
    EXPECT_EQ(material.textureMatrix.m[3][0], 0.25f);
}

} // namespace
