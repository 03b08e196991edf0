// The hero's submarine drawn headless with the demo disc's models and compared with stored
// pictures: the hull with its target marker locked (red) ahead and its shield flashing; a pulse
// of its gun in flight, its two crossed ribbons and its trail of glows; and its explosion's
// debris and ring half a second after it blew up. Seeded generators and a fixed frame time.
#include "engine/anim/animation.h"
#include "engine/core/globals.h"
#include "engine/render/model.h"
#include "engine/render/omnilight.h"
#include "engine/scene/sceneservices.h"
#include "engine/system/system.h"
#include "game/effects/bubbles.h"
#include "game/effects/gameparticles.h"
#include "game/framework/gameglobals.h"
#include "game/level/classtable.h"
#include "game/vehicles/submarine.h"
#include "game/vehicles/subpulsegun.h"
#include "tests/game/renderfixture.h"

namespace {

class SubmarineRender : public DiscPictureTest {
  protected:
    void SetUp() override {
        DiscPictureTest::SetUp();
        PictureSeeds::Seed(2468, 1357, 1.0f / 60.0f);
        gb.hero = nullptr;
        gb.camera = nullptr;
        gb.sceneManager = nullptr;
        gb.companion = nullptr;
        gb.lightParticleSystem = nullptr;
        gb.collectableParticleSystem = nullptr;
        gb.fireParticleSystem = nullptr;
        gb.footDustParticleSystem = nullptr;
        gb.bubbleParticleSystem = nullptr;
        gb.levelTime = 0.0f;
        gb.invincible = true;
        gb.gameStateData.Init();
        gb.gameStateData.SetDorvinCurrentHealth(3);
    }
    void TearDown() override {
        if (sub) sub->Deinit();
        if (type.model) type.model->Destroy();
        gb.gameStateData.Deinit();
        OrnScene_ResetServices();
        DiscPictureTest::TearDown();
    }
    View& Start() {
        View& view = DiscPictureTest::Start(GXColor{16, 40, 64, 0});
        // The underwater level's clip and fog planes: a fresh view ends at 1000 units and fogs
        // from 500, which would cut away the marker far ahead and the pictures seen from afar.
        view.SetProjection(1.5707964f, 5.0f, 7000.0f);
        view.SetFogPlanes(4000.0f, 7000.0f);
        Model::InitModule();
        Animation::InitModule();
        OmniLight_InitModule();
        System_StartModules({kSystemSceneModelServices, kSystemAnimScripts});
        return view;
    }
    // The submarine of the disc's model at the origin, facing -z.
    void MakeSub() {
        type.Init();
        type.name = const_cast<char*>("SUB");
        type.model = Model::Create("vehicle_sub", "vehicle_sub");
        ASSERT_NE(type.model, nullptr);
        type.animation = type.model->animation;
        type.LoadDone();
        hull.descriptor = &type;
        hull.Init();
        hull.CreateGeometry();
        ASSERT_NE(hull.model, nullptr);
        hull.model->SetRenderTypeOverride(3);
        OrnProp::loadInfo.Init();
        hull.LoadDone();
        hull.Reset();
        sub = &hull;
    }
    // The pulse gun of its row, with the disc's beam material.
    void MakeGun() {
        auto* type = static_cast<ProjectileManagerDescriptor*>(
            rows.Describe("CLS_SubmarinePulseGun_ProjMgr_01", "fx_LightBeam"));
        ASSERT_NE(type, nullptr);
        type->maxProjectiles = 8;
        type->LoadDone();
        gun = rows.Place<SubmarinePulseGun_ProjMgr_01>(type);
    }

    SubmarineDescriptor type{};
    Submarine hull{};
    Submarine* sub = nullptr;
    SubmarinePulseGun_ProjMgr_01* gun = nullptr;
};

// Seen from behind and to the left, above: the hull and the red marker on a locked target 600
// ahead, with the shield at 0.6 of its flash: its pale blue shell added over the hull.
TEST_F(SubmarineRender, HullWithMarkerAndShieldFlash) {
    if (!RenderTest_OpenGL()) GTEST_SKIP() << "no OpenGL 3.3 context can be created";
    View& view = Start();
    MakeSub();
    ASSERT_NE(sub->shieldModel, nullptr) << "the disc has the shield's model";
    ASSERT_NE(sub->targetMaterial, nullptr) << "the disc has the marker's material";
    OrnProp locked{};
    sub->targetProp = &locked;
    sub->targetPoint = OrnVector4(0, 50, -600, 1);
    sub->shieldTimer = 0.6f;
    sub->shieldModel->SetRenderTypeOverride(3);
    view.SetCameraLookAt(OrnVector3(-420, 260, 520), OrnVector3(0, 0, -200));
    view.Use();
    sub->Draw();
    RenderTest_Compare(RenderTest_Capture(), "game_vehicles_submarine");
}

// A pulse a tenth of a second out, flying left to right across the view.
TEST_F(SubmarineRender, PulseRibbonsAndGlow) {
    if (!RenderTest_OpenGL()) GTEST_SKIP() << "no OpenGL 3.3 context can be created";
    View& view = Start();
    MakeGun();
    ASSERT_TRUE(gun->CreateProjectile(OrnVector3(-900, 0, 0), OrnVector3(8000, 0, -1500), nullptr,
                                      nullptr));
    for (int i = 0; i < 6; i++)
        gun->Update();
    ASSERT_EQ(gun->LiveCount(), 1);
    view.SetCameraLookAt(OrnVector3(0, 300, 1400), OrnVector3(0, 0, -100));
    view.Use();
    gun->Draw();
    RenderTest_Compare(RenderTest_Capture(), "game_vehicles_submarine_pulse");
}

// Half a second after the explosion: the debris round the hull and the ring spreading over it.
TEST_F(SubmarineRender, ExplosionRingAtHalfASecond) {
    if (!RenderTest_OpenGL()) GTEST_SKIP() << "no OpenGL 3.3 context can be created";
    View& view = Start();
    StartParticles(3000);
    auto* lights = Make<LightParticleSystem>("CLS_LightParticleSystem", "fx_light");
    auto* ring = Make<CollectableParticleSystem>("CLS_CollectableParticleSystem", "fx_collectable");
    auto* fire = Make<FireParticleSystem>("CLS_FireParticleSystem", "fx_fire");
    auto* dust = Make<FootDustParticleSystem>("CLS_FootDustParticleSystem", "fx_dust");
    auto* bubbles = Make<BubbleParticleSystem>("CLS_BubbleParticleSystem", "fx_water");
    ASSERT_TRUE(lights && ring && fire && dust && bubbles);
    gb.lightParticleSystem = lights;
    gb.collectableParticleSystem = ring;
    gb.fireParticleSystem = fire;
    gb.footDustParticleSystem = dust;
    gb.bubbleParticleSystem = bubbles;
    MakeSub();
    sub->Explode();
    ASSERT_TRUE(sub->exploding);
    for (int i = 0; i < 30; i++) {
        sub->Update();
        lights->Update();
        ring->Update();
        bubbles->Update();
    }
    EXPECT_GT(sub->shockRadius, 0.0f);
    view.SetCameraLookAt(OrnVector3(0, 900, 1500), OrnVector3(0, 0, 0));
    view.Use();
    lights->Draw();
    ring->Draw();
    bubbles->Draw();
    RenderTest_Compare(RenderTest_Capture(), "game_vehicles_submarine_explosion");
}

} // namespace
