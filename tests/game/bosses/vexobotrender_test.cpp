// Vexobot's effects and shots drawn as the game draws them, compared with stored pictures.
// In the final arena "w6c", the boss the level places on its first perch, with its flames'
// material from the disc. And its two shots flying through
// their managers on the demo disc's models and materials, with seeded generators and a fixed
// frame time, their motes in a light system of the test's own: two force-field shots at two ages,
// and an energy ball's double helix.
#include <cmath>

#include "engine/anim/animation.h"
#include "engine/core/globals.h"
#include "engine/render/model.h"
#include "engine/render/omnilight.h"
#include "game/bosses/vexobot.h"
#include "game/bosses/vexobotshots.h"
#include "game/effects/gameparticles.h"
#include "game/framework/gameglobals.h"
#include "tests/game/levelpropspicture.h"
#include "tests/game/linkfakes.h"

namespace {

class VexobotRender : public LevelPropsPictureTest {
  protected:
    Vexobot* boss = nullptr;

    void SetUp() override {
        LevelPropsPictureTest::SetUp();
        savedRound = gb.w6cRound;
        gb.w6cRound = -1;
    }
    void TearDown() override {
        LevelPropsPictureTest::TearDown();
        gb.w6cRound = savedRound;
    }
    // The arena loaded and the boss waiting on its first perch; the generators seeded after the
    // load, so that what the effects draw does not hang on the level's load-time draws.
    void Load() {
        ASSERT_NO_FATAL_FAILURE(LoadNumbered(12));
        boss = Find<Vexobot>(951);
        ASSERT_NE(boss, nullptr);
        Frames(2);
        ASSERT_EQ(boss->SubState(), kVexWait);
        PictureSeeds::Seed(2468, 1357);
    }

  private:
    int savedRound = -1;
};

// The foot flames' material is the disc's, made by the boss itself (no other prop of the level
// loads it; looked up only, it was missing and the flames drew with the material used before).
TEST_F(VexobotRender, FlameMaterialFromTheDisc) {
    if (!RenderTest_OpenGL()) GTEST_SKIP() << "no OpenGL 3.3 context can be made";
    ASSERT_NO_FATAL_FAILURE(Load());
    ASSERT_NE(boss->fireMaterial, nullptr) << "the disc's fx_FireParticle";
    EXPECT_NE(boss->fireMaterial->texture, nullptr);
}

class VexobotShotsRender : public DiscPictureTest {
  protected:
    void SetUp() override {
        DiscPictureTest::SetUp();
        PictureSeeds::Seed(97531, 86420, 1.0f / 60.0f);
        gb.hero = nullptr;
        gb.camera = nullptr;
        gb.sceneManager = nullptr;
        gb.lightParticleSystem = nullptr;
        LinkFakes::hooks.soundPlay = [](int, unsigned, int) { return 0; };
    }
    void TearDown() override {
        rows.Release();
        LinkFakes::hooks.soundPlay = nullptr;
        DiscPictureTest::TearDown();
    }
    View& Start() {
        View& view = DiscPictureTest::Start(GXColor{16, 20, 34, 0});
        Model::InitModule();
        Animation::InitModule();
        OmniLight_InitModule();
        StartParticles(2000);
        lights = Make<LightParticleSystem>("CLS_LightParticleSystem", "fx_light");
        EXPECT_NE(lights, nullptr);
        gb.lightParticleSystem = lights;
        return view;
    }
    // The manager of the row `key` as the level loads it: its pool, life span and material.
    template <typename M> M* Manager(const char* key, int n, float lifeSpan, const char* material) {
        auto* d = static_cast<ProjectileManagerDescriptor*>(rows.Describe(key, material));
        if (!d) return nullptr;
        d->maxProjectiles = n;
        d->lifeSpan = lifeSpan;
        return rows.Place<M>(d);
    }
    void Frames(ProjectileManager* m, int n) {
        for (int i = 0; i < n; i++) {
            m->Update();
            lights->Update();
        }
    }

    LightParticleSystem* lights = nullptr;
};

// Two force-field shots at the boss's speed of 500, crossing the picture from the left: the one
// fired 2 s ago grown to full size (its scale now drawn each frame from 0.9 to 1.2) and faded to
// half, the one fired 0.83 s ago half grown and brighter; both rolled by their spin, shedding
// green motes behind them.
TEST_F(VexobotShotsRender, ForceFieldShots) {
    if (!RenderTest_OpenGL()) GTEST_SKIP() << "no OpenGL 3.3 context can be made";
    View& view = Start();
    auto* shots = Manager<Vexobot_ProjMgr_02>("CLS_Vexobot_ProjMgr_02", 4, 3.0f, nullptr);
    ASSERT_NE(shots, nullptr);
    ASSERT_NE(shots->ShotType()->shotModel, nullptr) << "the disc's Prop_VexoProjectile";
    auto* old = static_cast<Vexobot_Proj_02*>(shots->CreateProjectile(
        OrnVector3(-880.0f, 150.0f, 0.0f), OrnVector3(500.0f, 0.0f, 0.0f), nullptr, nullptr));
    ASSERT_NE(old, nullptr);
    Frames(shots, 70);
    auto* young = static_cast<Vexobot_Proj_02*>(shots->CreateProjectile(
        OrnVector3(-500.0f, 40.0f, 30.0f), OrnVector3(480.0f, 40.0f, -60.0f), nullptr, nullptr));
    ASSERT_NE(young, nullptr);
    Frames(shots, 50);
    ASSERT_EQ(old->state, Projectile::kFlying);
    ASSERT_EQ(young->state, Projectile::kFlying);
    EXPECT_GE(old->scale, 0.9f);
    EXPECT_LT(old->scale, 1.2f);
    EXPECT_NEAR(young->scale, 0.1f + 0.5f * 50.0f / 60.0f, 0.01f);
    EXPECT_GT(lights->particleCount, 30);
    view.SetCameraLookAt(OrnVector3(-60.0f, 170.0f, 360.0f), OrnVector3(-20.0f, 90.0f, 0.0f));
    view.Use();
    shots->Draw();
    lights->Draw();
    RenderTest_Compare(RenderTest_Capture(), "game_w6c_field_shots");
}

// An energy ball 0.6 s into its flight: its two ribbons wind round its straight path as a
// double helix of radius 20, a turn every 0.126 s, fading over their last half second, the
// green motes of its samples drifting off the helix.
TEST_F(VexobotShotsRender, EnergyBallDoubleHelix) {
    if (!RenderTest_OpenGL()) GTEST_SKIP() << "no OpenGL 3.3 context can be made";
    View& view = Start();
    auto* balls = Manager<Vexobot_ProjMgr_01>("CLS_Vexobot_ProjMgr_01", 2, 2.0f, "fx_WarpRibbon");
    ASSERT_NE(balls, nullptr);
    auto* ball = static_cast<Vexobot_Proj_01*>(balls->CreateProjectile(
        OrnVector3(-260.0f, 100.0f, 0.0f), OrnVector3(600.0f, 0.0f, 0.0f), nullptr, nullptr));
    ASSERT_NE(ball, nullptr);
    Frames(balls, 36);
    ASSERT_EQ(ball->state, Projectile::kFlying);
    EXPECT_GT(ball->ribbonA.LiveCount(), 40);
    EXPECT_EQ(ball->ribbonA.LiveCount(), ball->ribbonB.LiveCount());
    view.SetCameraLookAt(OrnVector3(-40.0f, 190.0f, 300.0f), OrnVector3(-40.0f, 100.0f, 0.0f));
    view.Use();
    balls->Draw();
    lights->Draw();
    RenderTest_Compare(RenderTest_Capture(), "game_w6c_energy_ball");
}

} // namespace
