// The mounts and turrets drawn headless with the demo disc's models and compared with stored
// pictures: the clamp gun at two angles (its heading and barrel parts turned about their own
// origins); a pulse-laser turret in a pulse, its green beam ending on the hero (not drawn)
// with the sparks it throws there; and water cannonballs: one in flight with its shadow on the
// water, one fading after a burst on the ground with its smaller, fainter shadow, and a splash
// in the water. Seeded generators and a fixed frame time.
#include <cstring>

#include "engine/anim/animation.h"
#include "engine/core/globals.h"
#include "engine/fx/animscript.h"
#include "engine/render/model.h"
#include "engine/render/omnilight.h"
#include "engine/scene/sceneservices.h"
#include "engine/system/system.h"
#include "game/effects/gameparticles.h"
#include "game/framework/gameglobals.h"
#include "game/hero/dorvin.h"
#include "game/props/hazards/laserlight.h"
#include "game/vehicles/turret.h"
#include "game/vehicles/watercannonball.h"
#include "tests/game/renderfixture.h"

namespace {

class VehiclesRender : public DiscPictureTest {
  protected:
    void SetUp() override {
        DiscPictureTest::SetUp();
        PictureSeeds::Seed(1357, 2468, 1.0f / 60.0f);
        gb.hero = nullptr;
        gb.sceneManager = nullptr;
        gb.laserLight = nullptr;
        gb.fireParticleSystem = nullptr;
        gb.waterSplashParticleSystem = nullptr;
        gb.levelTime = 0.0f;
    }
    void TearDown() override {
        ReleaseProps();
        OrnScene_ResetServices();
        DiscPictureTest::TearDown();
    }
    View& Start() {
        View& view = DiscPictureTest::Start(GXColor{24, 28, 44, 0});
        Model::InitModule();
        Animation::InitModule();
        OmniLight_InitModule();
        System_StartModules({kSystemSceneModelServices, kSystemAnimScripts});
        return view;
    }
    // A type of the disc's model (and skeleton), and a prop of it at a place, unrotated.
    void Describe(OrnPropDescriptor* type, const char* name, const char* model, bool skeleton) {
        type->Init();
        type->name = const_cast<char*>(name);
        type->model = Model::Create(model, skeleton ? model : nullptr);
        ASSERT_NE(type->model, nullptr) << model;
        type->animation = type->model->animation;
        type->LoadDone();
        types.push_back(type);
    }
    void Place(OrnProp* p, OrnPropDescriptor* type, const OrnVector3& at) {
        p->descriptor = type;
        p->Init();
        p->CreateGeometry();
        ASSERT_NE(p->model, nullptr);
        p->model->SetRenderTypeOverride(3);
        OrnProp::loadInfo.Init();
        OrnProp::loadInfo.pos = at;
        p->LoadDone();
        p->Reset();
        mine.push_back(p);
    }

    // The test's props and types live in its body: they are let go before it returns.
    void ReleaseProps() {
        for (OrnProp* p : mine)
            p->Deinit();
        mine.clear();
        for (OrnPropDescriptor* d : types)
            if (d->model) d->model->Destroy();
        types.clear();
    }

    std::vector<OrnProp*> mine;
    std::vector<OrnPropDescriptor*> types;
    DorvinDescriptor heroType{};
    Dorvin hero{};
};

TEST_F(VehiclesRender, ClampGunAtTwoAngles) {
    if (!RenderTest_OpenGL()) GTEST_SKIP() << "no OpenGL 3.3 context can be created";
    View& view = Start();
    TurretHarpoonDescriptor type{};
    Describe(&type, "TurretHarpoon", "turret_clampgun", false);
    TurretHarpoon left{}, right{};
    Place(&left, &type, OrnVector3(-90, 0, 0));
    Place(&right, &type, OrnVector3(90, 0, 0));
    ASSERT_GE(left.headingSub, 0);
    ASSERT_GE(left.pitchSub, 0);
    // Turned left and aimed down; turned right and aimed up.
    left.SetTurretPY(0.3f, 0.8f);
    right.SetTurretPY(-0.17f, -1.0f);
    view.SetCameraLookAt(OrnVector3(0, 180, 260), OrnVector3(0, 50, 0));
    view.Use();
    left.Draw();
    right.Draw();
    RenderTest_Compare(RenderTest_Capture(), "game_vehicles_clampgun");
    ReleaseProps();
}

TEST_F(VehiclesRender, PulseBeamWithSparks) {
    if (!RenderTest_OpenGL()) GTEST_SKIP() << "no OpenGL 3.3 context can be created";
    View& view = Start();
    StartParticles();
    PulseLaserTurretDescriptor type{};
    Describe(&type, "PulseLaserTurret", "turret_pulselaser", true);
    ASSERT_GE(type.turretNode, 0);
    auto* fire = Make<FireParticleSystem>("CLS_FireParticleSystem", "fx_fire");
    ASSERT_NE(fire, nullptr);
    gb.fireParticleSystem = fire;
    LaserLight light{};
    light.Init();
    gb.laserLight = &light;
    heroType.Init();
    hero = Dorvin{};
    hero.descriptor = &heroType;
    hero.Init();
    hero.movement.Init(&heroType.movement, nullptr, nullptr);
    hero.movement.startPos = OrnVector3(120, 0, -500);
    hero.movement.Reset();
    gb.hero = &hero;
    gb.invincible = true;
    PulseLaserTurret laser{};
    Place(&laser, &type, OrnVector3(0, 0, 0));
    // Awake and aimed, then a third of a pulse.
    for (int i = 0; i < 90 && laser.fsm.GetState() != kTurretFiring; i++)
        laser.Update();
    ASSERT_EQ(laser.fsm.GetState(), kTurretFiring);
    for (int i = 0; i < 8; i++) {
        light.Reset();
        laser.Update();
        fire->Update();
    }
    ASSERT_GT(light.Count(), 0);
    view.SetCameraLookAt(OrnVector3(-380, 220, 80), OrnVector3(60, 40, -250));
    view.Use();
    laser.Draw();
    light.Draw();
    fire->Draw();
    RenderTest_Compare(RenderTest_Capture(), "game_vehicles_pulse_beam");
    light.Deinit();
    ReleaseProps();
    gb.hero = nullptr;
}

TEST_F(VehiclesRender, CannonballsShadowsAndSplash) {
    if (!RenderTest_OpenGL()) GTEST_SKIP() << "no OpenGL 3.3 context can be created";
    View& view = Start();
    NyxPropDescriptor type{};
    Describe(&type, "WaterCannonBall", "prop_watercannonball", false);
    WaterCannonBall flying{}, faded{}, splash{};
    Place(&flying, &type, OrnVector3(0, 0, 0));
    Place(&faded, &type, OrnVector3(0, 0, 0));
    Place(&splash, &type, OrnVector3(0, 0, 0));
    ASSERT_NE(splash.splashAnim, nullptr) << "the disc's splash has its clip";
    // In flight over water (its surface at 5): full size, the shadow 30 above the surface.
    flying.Spawn(OrnVector3(-120, 120, 0), OrnVector3(0, 0, 0), nullptr);
    flying.Update();
    flying.size = 1.0f;
    flying.overWater = true;
    flying.shadowHeight = 35.0f;
    // Burst on the ground a tenth of a second ago: half faded, its shadow smaller and fainter.
    faded.position = OrnVector4(0, 40, 0, 0);
    faded.Die(false);
    for (int i = 0; i < 6; i++)
        faded.Update();
    faded.overWater = false;
    faded.shadowHeight = 25.0f;
    // Into the water: the splash a quarter of a second in.
    splash.position = OrnVector4(120, 5, 0, 0);
    splash.Die(true);
    for (int i = 0; i < 15; i++)
        splash.Update();
    splash.overWater = true;
    splash.shadowHeight = 35.0f;
    ASSERT_EQ(splash.state, kBallBursting);
    view.SetCameraLookAt(OrnVector3(0, 260, 330), OrnVector3(0, 40, 0));
    view.Use();
    flying.Draw();
    faded.Draw();
    splash.Draw();
    RenderTest_Compare(RenderTest_Capture(), "game_vehicles_cannonballs");
    ReleaseProps();
}

} // namespace
