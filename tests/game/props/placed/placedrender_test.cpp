// Placed effects drawn headless with the demo disc's materials and compared with stored
// pictures: a curtain (twice the type's box across and up) after 60 steps, the hero having
// walked into it from the front so that his sphere bulges the cloth backwards; and the
// lantern's glow, a second of a spawn prop's glow particles (six a second, twice the size)
// gathered on the lantern's glow point. The generators are seeded and the frame time fixed.
#include <algorithm>
#include <cstdio>

#include "engine/fx/particles.h"
#include "engine/render/model.h"
#include "engine/render/omnilight.h"
#include "engine/scene/sceneservices.h"
#include "engine/system/system.h"
#include "game/effects/gameparticles.h"
#include "game/hero/dorvin.h"
#include "game/props/placed/placedprops.h"
#include "tests/game/renderfixture.h"

namespace {

class PlacedRender : public DiscPictureTest {
  protected:
    void SetUp() override {
        DiscPictureTest::SetUp();
        PictureSeeds::Seed(8642, 2468, 1.0f / 60.0f);
        gb.hero = nullptr;
        gb.camera = nullptr;
        gb.sceneManager = nullptr;
        gb.levelTime = 0.0f;
    }
    void TearDown() override {
        rows.Release();
        if (lanternModel) lanternModel->Destroy();
        OrnScene_ResetServices();
        DiscPictureTest::TearDown();
    }
    View& Start(GXColor clear) {
        View& view = DiscPictureTest::Start(clear);
        Model::InitModule();
        OmniLight_InitModule();
        System_StartModules({kSystemSceneModelServices});
        return view;
    }
    // A prop of the type's row placed at `at` with `scale`, given `model` (none when null),
    // loaded; the rows release it.
    template <typename T>
    T* Place(OrnPropDescriptor* type, const OrnVector3& at, const OrnVector3& scale,
             Model* model = nullptr) {
        OrnProp* p = type->creationRow->createProp();
        p->descriptor = type;
        rows.props.push_back(p);
        p->Init();
        p->model = model;
        OrnProp::loadInfo.pos = at;
        OrnProp::loadInfo.scale = scale;
        p->LoadDone();
        return static_cast<T*>(p);
    }
    // The hero at `at`: the curtain takes his place alone.
    void HeroAt(const OrnVector3& at) {
        hero.movement.pos = at;
        gb.hero = &hero;
    }

    Dorvin hero{};
    Model* lanternModel = nullptr;
};

TEST_F(PlacedRender, CurtainWithTheHerosSphereInIt) {
    if (!RenderTest_OpenGL()) GTEST_SKIP() << "no OpenGL 3.3 context can be created";
    View& view = Start(GXColor{26, 30, 46, 0});
    OrnPropDescriptor* type = rows.Describe("CLS_CurtainProp", "demo_cloth");
    ASSERT_NE(type, nullptr);
    auto* curtain =
        Place<CurtainProp>(type, OrnVector3(0.0f, 0.0f, 0.0f), OrnVector3(2.0f, 2.0f, 1.0f));
    ASSERT_TRUE(curtain->made);
    // The cloth hangs at z -100, 200 across and 200 high; the hero walks in from the front,
    // 40 steps of 4.5, then stands for 20 more with his sphere (100 up, radius 50) across the
    // cloth's line, its centre 20 past it.
    HeroAt(OrnVector3(0.0f, 0.0f, -260.0f));
    for (int step = 0; step < 60; step++) {
        const float z = step < 40 ? -260.0f + 4.5f * float(step + 1) : -80.0f;
        HeroAt(OrnVector3(0.0f, 0.0f, z));
        gb.levelTime += gUpdateTimeDelta;
        curtain->Update();
    }
    EXPECT_EQ(curtain->curtain.activeSpheres, 1);
    EXPECT_FLOAT_EQ(curtain->heroSphere.z, -80.0f);
    EXPECT_NEAR(curtain->height, 200.0f, 0.01f);
    // The cloth gave way round the sphere: nodes stand well past the cloth's line.
    float deepest = -1e30f;
    for (int i = 0; i < curtain->curtain.cols * curtain->curtain.rows; i++)
        deepest = std::max(deepest, curtain->curtain.grid[i]->pos.z);
    EXPECT_GT(deepest, -60.0f);

    view.SetCameraLookAt(OrnVector3(-260, 190, -430), OrnVector3(0, 100, -80));
    view.Use();
    curtain->Draw();
    RenderTest_Compare(RenderTest_Capture(), "game_props_curtain_pushed");
}

TEST_F(PlacedRender, LanternGlowOnItsGlowPoint) {
    if (!RenderTest_OpenGL()) GTEST_SKIP() << "no OpenGL 3.3 context can be created";
    View& view = Start(GXColor{14, 16, 28, 0});
    StartParticles();
    auto* light = Make<LightParticleSystem>("CLS_LightParticleSystem", "fx_light");
    ASSERT_NE(light, nullptr);
    auto* type =
        static_cast<ParticleSpawnPropDescriptor*>(rows.Describe("CLS_ParticleSpawnProp", nullptr));
    ASSERT_NE(type, nullptr);
    lanternModel = Model::Create("props_lantern", nullptr);
    ASSERT_NE(lanternModel, nullptr);
    type->model = lanternModel;
    type->spawnType = kSpawnGlow;
    type->spawnsPerSecond = 6.0f;
    type->scale = 2.0f;
    type->colour = OrnVector4(1.0f, 0.9f, 0.6f, 1.0f);
    snprintf(type->refName[0], sizeof type->refName[0], "r_Glow");
    type->refCount = 1;
    type->LoadDone();
    ASSERT_GE(type->refIndex[0], 0) << "the lantern has its glow point";
    type->particleSystem = light;

    Model* model = Model::Create("props_lantern", nullptr);
    ASSERT_NE(model, nullptr);
    auto* lantern = Place<ParticleSpawnProp>(type, OrnVector3(0.0f, 0.0f, 0.0f),
                                             OrnVector3(1.0f, 1.0f, 1.0f), model);

    for (int frame = 0; frame < 60; frame++) {
        gb.levelTime += gUpdateTimeDelta;
        lantern->Update();
        light->Update();
    }
    EXPECT_GE(light->particleCount, 6);
    EXPECT_NEAR(lantern->GetRefPos(0).y, 205.0f, 0.01f) << "the glow stands on the lamp's point";

    view.SetCameraLookAt(OrnVector3(0, 190, -300), OrnVector3(0, 140, 0));
    view.Use();
    lantern->Draw();
    light->Draw();
    RenderTest_Compare(RenderTest_Capture(), "game_props_lantern_glow");
}

} // namespace
