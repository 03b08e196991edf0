// The exhaust that follows a body (its particles in the body's space, drawn through the
// recording back end) and the screen-space lights (drawn in the 640 x 512 mode without depth,
// the view and material put back afterwards); owned systems made by CreateProp.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "console/gx/gxhost.h"
#include "console/gx/gxstate.h"
#include "engine/render/material.h"
#include "engine/render/texture.h"
#include "engine/render/view.h"
#include "engine/scene/scenemanager.h"
#include "game/effects/gameparticles.h"
#include "game/effects/relativeparticles.h"
#include "tests/engine/scene/scenefixture.h"
#include "tests/game/effects/particlefixture.h"
#include "tests/support/enginefixture.h"

namespace {

class DrawnParticles : public ParticleSystemsTest {
  protected:
    void SetUp() override {
        ParticleSystemsTest::SetUp();
        GX_SetBackend(GX_RecordingBackend());
        GX_ResetState(gGX);
        EngineFixture_SetUpDisplay();
        view.Init();
        view.Use();
        memset(static_cast<void*>(&material), 0, sizeof(material));
        material.colour = OrnVector4(1, 1, 1, 1);
        // A texture to bind, so that the material sends its depth state.
        memset(static_cast<void*>(&texture), 0, sizeof(texture));
        texture.hasTexObj = true;
        material.texture = &texture;
        GX_RecordedDraws().clear();
    }
    void TearDown() override {
        GX_SetBackend(nullptr);
        ParticleSystemsTest::TearDown();
    }
    std::vector<GXRecordedDraw> Draws() {
        GX_FlushBatch();
        std::vector<GXRecordedDraw> out = GX_RecordedDraws();
        GX_RecordedDraws().clear();
        return out;
    }
    // The centre of each quad drawn (the mean of its corners).
    std::vector<OrnVector3> Centres() {
        std::vector<OrnVector3> out;
        for (const GXRecordedDraw& d : Draws()) {
            // Quads come as two triangles each: six vertices, the corners B, -A, -B, A.
            for (size_t i = 0; i + 6 <= d.vertices.size(); i += 6) {
                OrnVector3 c(0, 0, 0);
                for (size_t k = i; k < i + 6; k++)
                    c += OrnVector3(d.vertices[k].pos[0], d.vertices[k].pos[1],
                                    d.vertices[k].pos[2]);
                out.push_back(c * (1.0f / 6.0f));
            }
        }
        return out;
    }
    View view;
    Material material;
    Texture texture;
};

bool NearRelative(const OrnVector3& a, const OrnVector3& b, float eps = 1e-3f) {
    return fabsf(a.x - b.x) < eps && fabsf(a.y - b.y) < eps && fabsf(a.z - b.z) < eps;
}

TEST_F(DrawnParticles, ExhaustParticlesRideTheBodyTheyFollow) {
    auto* s = MakeAs<RocketParticleSystemRelative>("CLS_RocketParticleSystemRelative");
    Matrix body;
    body.SetIdentity();
    s->Init(&body);
    EXPECT_TRUE(s->active) << "a global type's system stays active through Init(Matrix*)";
    EXPECT_EQ(s->halfWidth, 10.5f);
    s->Emit(OrnVector3(0, 0, -30), OrnVector3(0, 0, 0), OrnVector4(1, 0.5f, 0, 1), 123.0f);
    s->Emit(OrnVector3(5, 0, 0), OrnVector3(60, 0, 0), OrnVector4(1, 1, 1, 1), 0.0f);
    ASSERT_EQ(s->particleCount, 2);
    // The body moves and turns a quarter round; the particles go with it.
    body.SetRotationYaw(float(M_PI) / 2.0f);
    body.SetTranslation(OrnVector3(100, 20, 50));
    gUpdateTimeDelta = 0.5f;
    s->Update();
    s->Draw();
    std::vector<OrnVector3> centres = Centres();
    ASSERT_EQ(centres.size(), 2u);
    OrnVector3 still = body.TransformPoint(OrnVector3(0, 0, -30));
    OrnVector3 moved = body.TransformPoint(OrnVector3(35, 0, 0));
    EXPECT_TRUE((NearRelative(centres[0], still) && NearRelative(centres[1], moved)) ||
                (NearRelative(centres[1], still) && NearRelative(centres[0], moved)))
        << centres[0].x << "," << centres[0].z << " " << centres[1].x << "," << centres[1].z;
}

TEST_F(DrawnParticles, ScreenLightsDrawInTheScreenModeWithoutDepthAndPutEverythingBack) {
    auto* s = MakeAs<Light2DParticleSystem>("CLS_Light2DParticleSystem");
    s->descriptor->material = &material;
    material.flags = 0; // depth test and write on, as the data leave them
    view.depthWriteDisabled = false;
    Matrix camera;
    camera.SetIdentity();
    camera.SetRotationYaw(0.3f);
    camera.SetTranslation(OrnVector3(10, 200, -400));
    view.SetCameraMatrix(&camera);
    view.Use();
    Matrix savedCamera = view.cameraMatrix;
    // One light on screen, one far off it.
    OrnParticle* on = s->CreateParticle();
    on->position = OrnVector4(320, 256, 0, 0);
    OrnParticle* off = s->CreateParticle();
    off->position = OrnVector4(-100, 900, 0, 0);
    s->Update();
    Draws();
    s->Draw();
    std::vector<GXRecordedDraw> draws = Draws();
    ASSERT_FALSE(draws.empty());
    const GXState& st = draws.back().state;
    EXPECT_EQ(st.projection[0], float(GX_ORTHOGRAPHIC));
    EXPECT_FLOAT_EQ(st.projection[1], 2.0f * view.aspectRatio[0] / 640.0f);
    EXPECT_FLOAT_EQ(st.projection[3], -2.0f * view.aspectRatio[1] / 512.0f);
    EXPECT_EQ(st.zEnable, 0);
    EXPECT_EQ(st.zUpdate, 0);
    // The model-view matrix is the identity camera's.
    EXPECT_EQ(st.mtxMem[0][0], 1.0f);
    EXPECT_EQ(st.mtxMem[0][3], 0.0f);
    EXPECT_EQ(st.mtxMem[1][1], 1.0f);
    EXPECT_EQ(st.mtxMem[1][3], 0.0f);
    // Both lights are drawn where they are, the one off screen too.
    size_t vertices = 0;
    bool offDrawn = false;
    for (const GXRecordedDraw& d : draws)
        for (const GXVertex& v : d.vertices) {
            vertices++;
            offDrawn |= fabsf(v.pos[0] + 100.0f) < 30.0f && fabsf(v.pos[1] - 900.0f) < 30.0f;
        }
    EXPECT_EQ(vertices, 12u);
    EXPECT_TRUE(offDrawn);
    // Put back: the mode, the camera, the material's flags, the view's depth-write flag.
    EXPECT_FALSE(view.ortho);
    EXPECT_EQ(memcmp(&view.cameraMatrix, &savedCamera, sizeof(Matrix)), 0);
    EXPECT_EQ(material.flags & ~u32(kMaterialDirty), 0u);
    EXPECT_FALSE(view.depthWriteDisabled);
    // A view that had depth writes off keeps them off.
    view.depthWriteDisabled = true;
    s->Draw();
    EXPECT_TRUE(view.depthWriteDisabled);
    s->descriptor->material = nullptr;
}

TEST_F(ParticleSystemsTest, ExhaustFadesFromFiveEighthsForASecondAndAQuarterUnpushed) {
    auto* s = MakeAs<RocketParticleSystemRelative>("CLS_RocketParticleSystemRelative");
    Matrix body;
    body.SetIdentity();
    s->Init(&body);
    nRndSeed = 77;
    s->Emit(OrnVector3(1, 2, 3), OrnVector3(0, 0, 0), OrnVector4(1, 1, 1, 1), 0.0f);
    nRndSeed = 77;
    float size = OrnRand_Float(0.4f, 0.7f);
    u32 afterOne = nRndSeed;
    OrnParticle* p = Particles(s)[0];
    EXPECT_EQ(p->size, size);
    nRndSeed = 77;
    s->Emit(OrnVector3(1, 2, 3), OrnVector3(0, 0, 0), OrnVector4(1, 1, 1, 1), 0.0f);
    EXPECT_EQ(nRndSeed, afterOne) << "one random draw per particle";
    s->DestroyAllParticles();
    s->Emit(OrnVector3(1, 2, 3), OrnVector3(0, 0, 0), OrnVector4(1, 1, 1, 1), 0.0f);
    p = Particles(s)[0];
    EXPECT_EQ(RocketParticleSystemRelative::MotionOf(p)->age, 0.75f);
    gUpdateTimeDelta = 0.25f;
    s->Update();
    EXPECT_EQ(p->colour.w, 1.0f - 0.5f * 1.0f);
    EXPECT_EQ(p->position.y, 2.0f) << "no gravity";
    for (int i = 0; i < 3; i++)
        s->Update(); // age 1.75
    EXPECT_EQ(s->particleCount, 1);
    EXPECT_EQ(p->colour.w, 0.125f);
    s->Update(); // age 2.0
    EXPECT_EQ(s->particleCount, 0);
    // Inactive: nothing, and no draw.
    OrnMessage stop{kMsgStopUpdate};
    s->Message(&stop);
    nRndSeed = 5;
    s->Emit(OrnVector3(0, 0, 0), OrnVector3(0, 0, 0), OrnVector4(1, 1, 1, 1), 0.0f);
    EXPECT_EQ(s->particleCount, 0);
    EXPECT_EQ(nRndSeed, 5u);
}

TEST_F(ParticleSystemsTest, ExhaustWithoutABodyStaysInTheWorld) {
    auto* s = MakeAs<RocketParticleSystemRelative>("CLS_RocketParticleSystemRelative");
    s->Init(nullptr);
    s->systemMatrix.SetTranslation(OrnVector3(0, 0, 0));
    s->Emit(OrnVector3(7, 8, 9), OrnVector3(2, 0, 0), OrnVector4(1, 1, 1, 1), 0.0f);
    gUpdateTimeDelta = 0.5f;
    s->Update();
    EXPECT_EQ(s->systemMatrix.GetTranslation().x, 0.0f);
    EXPECT_EQ(s->systemMatrix.m[0][0], 1.0f);
    EXPECT_EQ(Particles(s)[0]->position.x, 8.0f);
}

// Owned systems come from CreateProp by type name; a type the data lack falls back to a
// plain prop, which counts as none.
class OwnedSystems : public SceneTest {
  protected:
    void SetUp() override {
        SceneTest::SetUp();
        OrnParticleSystem_InitModule(48);
        types = Ini("[*]\nalias = CLS_OrnProp\n"
                    "[RocketParticleSystemRelative]\nalias = CLS_RocketParticleSystemRelative\n"
                    "Type = global\n"
                    "[SteamRuvPS]\nalias = CLS_SteamRuvPS\nType = global\n",
                    "global.model", kIniFlagNoEmptyLines);
        OrnSceneManager::createPropInfo.table = ClassTable_Rows();
        OrnSceneManager::createPropInfo.propTypes = types;
    }
    void TearDown() override {
        OrnSceneManager::createPropInfo.table = nullptr;
        OrnSceneManager::createPropInfo.propTypes = nullptr;
        scene->Deinit();
        OrnParticleSystem_DeinitModule();
        SceneTest::TearDown();
    }
    OrnIni* types = nullptr;
};

TEST_F(OwnedSystems, CreatePropGivesAnActiveSystemOrNoneForAMissingType) {
    auto* exhaust = GameParticles_CreateOwned<RocketParticleSystemRelative>(
        scene, "RocketParticleSystemRelative");
    ASSERT_NE(exhaust, nullptr);
    Matrix body;
    body.SetIdentity();
    exhaust->Init(&body);
    EXPECT_TRUE(exhaust->active);
    exhaust->Emit(OrnVector3(0, 0, 0), OrnVector3(0, 0, 0), OrnVector4(1, 1, 1, 1), 0.0f);
    EXPECT_EQ(exhaust->particleCount, 1);
    auto* steam = GameParticles_CreateOwned<SteamRuvPS>(scene, "SteamRuvPS");
    ASSERT_NE(steam, nullptr);
    EXPECT_NE(steam->CreateParticle(), nullptr);
    // "LavaSpurtPS" has no section: the scene makes a plain prop of "[*]".
    OrnProp* plain = scene->CreateProp("LavaSpurtPS");
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(GameParticles_AsBuilt<LavaSpurtPS>(plain), nullptr);
    EXPECT_EQ(GameParticles_CreateOwned<LavaSpurtPS>(scene, "LavaSpurtPS"), nullptr);
    // Another class's system is none too.
    EXPECT_EQ(GameParticles_CreateOwned<LavaSpurtPS>(scene, "SteamRuvPS"), nullptr);
    EXPECT_EQ(GameParticles_CreateOwned<LavaSpurtPS>(nullptr, "LavaSpurtPS"), nullptr);
}

} // namespace
