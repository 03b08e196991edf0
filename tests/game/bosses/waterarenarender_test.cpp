// The flooded arena's props drawn headless with the demo disc's models and compared with stored
// pictures: a shaking piston platform beside a still one, at the top of its bob; a valve standing
// in its gum, its wheel stopped where the slowing left it; a ruv's steam jet a third of a second
// after it was switched on; and a water bomb's splash in the water, its crown half risen among its
// drops. Seeded generators and a fixed frame time.
#include "engine/anim/animation.h"
#include "engine/core/globals.h"
#include "engine/render/model.h"
#include "engine/render/omnilight.h"
#include "engine/scene/sceneservices.h"
#include "engine/system/system.h"
#include "game/bosses/waterarena.h"
#include "game/bosses/waterarenamessages.h"
#include "game/effects/gameparticles.h"
#include "game/framework/gameglobals.h"
#include "game/framework/projectilemessages.h"
#include "tests/game/renderfixture.h"

namespace {

class WaterArenaRender : public DiscPictureTest {
  protected:
    void SetUp() override {
        DiscPictureTest::SetUp();
        PictureSeeds::Seed(9753, 8642, 1.0f / 60.0f);
        gb.hero = nullptr;
        gb.camera = nullptr;
        gb.sceneManager = nullptr;
        gb.goopParticleSystem = nullptr;
        gb.waterSplashParticleSystem = nullptr;
        gb.levelTime = 0.0f;
    }
    void TearDown() override {
        SteamRuv::pSteamPS = nullptr;
        rows.Release();
        OrnScene_ResetServices();
        DiscPictureTest::TearDown();
    }
    View& Start(GXColor clear) {
        View& view = DiscPictureTest::Start(clear);
        Model::InitModule();
        Animation::InitModule();
        OmniLight_InitModule();
        System_StartModules({kSystemSceneModelServices, kSystemAnimScripts});
        return view;
    }
    // The type of the row `key` named `name`, its model (or animated model, with `bad`) the
    // disc's `file`, made as the level makes it.
    OrnPropDescriptor* Type(const char* key, const char* name, const char* file, bool bad) {
        OrnPropDescriptor* d = rows.Describe(key, nullptr);
        if (!d) return nullptr;
        d->name = const_cast<char*>(name);
        if (bad)
            d->badFilePattern = file;
        else
            d->modelPattern = file;
        d->CreateGeometry();
        EXPECT_NE(d->model, nullptr) << file;
        d->LoadDone();
        return d;
    }
    // A prop of the type at `at`, its geometry made and loaded; the rows release it.
    template <typename T> T* Place(OrnPropDescriptor* type, const OrnVector3& at) {
        OrnProp* p = type->creationRow->createProp();
        p->descriptor = type;
        rows.props.push_back(p);
        p->Init();
        OrnProp::loadInfo.Init();
        OrnProp::loadInfo.pos = at;
        p->CreateGeometry();
        p->LoadDone();
        return static_cast<T*>(p);
    }
    void Step(OrnProp* p, int frames) {
        for (int i = 0; i < frames; i++) {
            gb.levelTime += gUpdateTimeDelta;
            p->Update();
        }
    }
};

// Gummed a third of a second into its slowing, then 40 frames on: the wheel stands, rocking
// in its gum, the blobs on its rim.
TEST_F(WaterArenaRender, GummedValve) {
    if (!RenderTest_OpenGL()) GTEST_SKIP() << "no OpenGL 3.3 context can be created";
    View& view = Start(GXColor{30, 36, 48, 0});
    OrnPropDescriptor* type = Type("CLS_WaterValve", "WaterValve", "arena_valve", true);
    ASSERT_NE(type, nullptr);
    ASSERT_NE(static_cast<WaterValveDescriptor*>(type)->idle, nullptr) << "the turning cycle";
    auto* valve = Place<WaterValve>(type, OrnVector3(0, 0, 0));
    ASSERT_NE(valve->gum.model, nullptr);
    Step(valve, 20);
    Message_ProjectileCollision hit;
    hit.id = kMsgProjectileCollision;
    hit.projectileKind = kProjectileGum;
    valve->Message(&hit);
    Step(valve, 40);
    EXPECT_EQ(valve->state, kValveSettling);
    EXPECT_TRUE(valve->gum.IsActive());
    view.SetCameraLookAt(OrnVector3(40, 120, 150), OrnVector3(0, 85, 0));
    view.Use();
    valve->Draw();
    RenderTest_Compare(RenderTest_Capture(), "game_bosses_valve_gummed");
}

// Steam on for 20 frames: the jet's puffs spread round the emitter over the whole outlet.
TEST_F(WaterArenaRender, SteamingRuv) {
    if (!RenderTest_OpenGL()) GTEST_SKIP() << "no OpenGL 3.3 context can be created";
    View& view = Start(GXColor{30, 36, 48, 0});
    StartParticles();
    auto* steam = Make<SteamRuvPS>("CLS_SteamRuvPS", "fx_steam");
    ASSERT_NE(steam, nullptr);
    OrnPropDescriptor* type = Type("CLS_SteamRuv", "SteamRuv", "arena_ruv", false);
    ASSERT_NE(type, nullptr);
    auto* ruv = Place<SteamRuv>(type, OrnVector3(0, 0, 0));
    EXPECT_NEAR(ruv->emitterPosition.y, 90.0f, 0.01f) << "the jet leaves from its emitter point";
    SteamRuv::pSteamPS = steam;
    OrnMessage on{kMsgSteamOn};
    ruv->Message(&on);
    for (int i = 0; i < 20; i++) {
        Step(ruv, 1);
        steam->Update();
    }
    EXPECT_GT(steam->particleCount, 100);
    view.SetCameraLookAt(OrnVector3(0, 220, 330), OrnVector3(0, 60, 0));
    view.Use();
    ruv->Draw();
    steam->Draw();
    RenderTest_Compare(RenderTest_Capture(), "game_bosses_ruv_steaming");
}

// A bomb thrown straight down into a surface at 0 (a stand-in bursts it there): 12 frames after
// the burst the splash's crown (drawn at 0.3 of its size) has risen, its drops flying off.
TEST_F(WaterArenaRender, BombSplashModel) {
    if (!RenderTest_OpenGL()) GTEST_SKIP() << "no OpenGL 3.3 context can be created";
    View& view = Start(GXColor{30, 36, 48, 0});
    StartParticles();
    auto* drops = Make<WaterSplashParticleSystem>("CLS_WaterSplashParticleSystem", "fx_water");
    ASSERT_NE(drops, nullptr);
    gb.waterSplashParticleSystem = drops;
    OrnPropDescriptor* type = Type("CLS_WaterBomb", "WaterBomb", "demo_ball", false);
    ASSERT_NE(type, nullptr);
    auto* bomb = Place<WaterBomb>(type, OrnVector3(0, 0, 0));
    ASSERT_NE(bomb->splashModel, nullptr) << "the disc has the splash model";
    ASSERT_NE(bomb->splashAnim, nullptr) << "and its clip";
    bomb->splashing = true;
    bomb->position = OrnVector3(0, 0, 0);
    bomb->SpawnSplash(bomb->position);
    EXPECT_EQ(drops->particleCount, 50);
    for (int i = 0; i < 12; i++) {
        Step(bomb, 1);
        drops->Update();
    }
    EXPECT_TRUE(bomb->splashing);
    view.SetCameraLookAt(OrnVector3(0, 45, 110), OrnVector3(0, 8, 0));
    view.Use();
    bomb->Draw();
    drops->Draw();
    RenderTest_Compare(RenderTest_Capture(), "game_bosses_bomb_splash");
}

// Two platforms side by side, the right one shaking: a quarter of a shake after its phase
// wrapped it stands at the top of its bob, 5 above the still one.
TEST_F(WaterArenaRender, ShakingPlatform) {
    if (!RenderTest_OpenGL()) GTEST_SKIP() << "no OpenGL 3.3 context can be created";
    View& view = Start(GXColor{30, 36, 48, 0});
    OrnPropDescriptor* type = Type("CLS_PistonPlatform", "Piston_Platform1", "arena_piston", false);
    ASSERT_NE(type, nullptr);
    auto* still = Place<PistonPlatform>(type, OrnVector3(-170, 0, 0));
    auto* shaking = Place<PistonPlatform>(type, OrnVector3(170, 0, 0));
    ASSERT_NE(shaking->matrix, nullptr);
    shaking->shaking = true;
    shaking->shakePhase = 6.2831853f - 0.01f;
    // 5 shakes a second: a twentieth of a second is a quarter of one.
    Step(shaking, 3);
    Step(still, 3);
    EXPECT_NEAR(shaking->matrix->GetTranslation().y, 5.0f, 0.1f);
    EXPECT_NEAR(still->matrix->GetTranslation().y, 0.0f, 1e-3f);
    view.SetCameraLookAt(OrnVector3(0, 160, 820), OrnVector3(0, -120, 0));
    view.Use();
    still->Draw();
    shaking->Draw();
    RenderTest_Compare(RenderTest_Capture(), "game_bosses_platform_shaking");
}

} // namespace
