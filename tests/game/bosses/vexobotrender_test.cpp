// Vexobot's effects and shots drawn as the game draws them, compared with stored pictures.
// In the final arena "w6c", on the boss the level places on its first perch: its ring explosion
// at three ages, its force field in the middle of a flash, and its flames' material from the
// disc. And its two shots flying through their managers on the demo disc's models and materials,
// with seeded generators and a fixed frame time, their motes in a light system of the test's own:
// two force-field shots at two ages, and an energy ball's double helix.
#include <cmath>
#include <cstdlib>
#include <vector>

#include "engine/anim/animation.h"
#include "engine/core/globals.h"
#include "engine/render/model.h"
#include "engine/render/omnilight.h"
#include "game/bosses/vexobot.h"
#include "game/bosses/vexobotshots.h"
#include "game/effects/gameparticles.h"
#include "game/framework/gameglobals.h"
#include "game/physics/gametools.h"
#include "tests/game/bosses/w6cpicture.h"
#include "tests/game/linkfakes.h"

namespace {

class VexobotRender : public W6CPictureTest {
  protected:
    Vexobot* boss = nullptr;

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

    // The boss seen from its front left, above, framed on `look` above its feet.
    void ShootBoss(const OrnVector3& eye, float lookUp, const char* picture) {
        const OrnVector3 at = boss->GetPosition();
        Shoot(at + eye, at + OrnVector3(0.0f, lookUp, 0.0f), picture);
    }
};

// The foot flames' material is the disc's, made by the boss itself (no other prop of the level
// loads it; looked up only, it was missing and the flames drew with the material used before).
TEST_F(VexobotRender, FlameMaterialFromTheDisc) {
    if (!RenderTest_OpenGL()) GTEST_SKIP() << "no OpenGL 3.3 context can be made";
    ASSERT_NO_FATAL_FAILURE(Load());
    ASSERT_NE(boss->fireMaterial, nullptr) << "the disc's fx_FireParticle";
    EXPECT_NE(boss->fireMaterial->texture, nullptr);
}

// The landing ring of size 0.25 round the boss's feet on its perch: unseen for 0.1 s, then
// bright while it grows (the gap to 4 closing by a fifth an update), fading after 0.9 s. The
// disc's ring reaches out to 400 about its origin, so the edge drawn at the ring's scale is
// where it hurts (400 x size x growth). At each age the picture with the ring differs from
// the same view without it over the ring's band: its model is drawn, not only placed and lit
// (it sampled the transparent corner of a glow texture and drew nothing).
TEST_F(VexobotRender, RingAtThreeAges) {
    if (!RenderTest_OpenGL()) GTEST_SKIP() << "no OpenGL 3.3 context can be made";
    ASSERT_NO_FATAL_FAILURE(Load());
    ASSERT_NE(boss->ringModel, nullptr) << "the disc's ExplodeRing";
    const BoundingVolume& box = boss->ringModel->Data()->bv;
    EXPECT_NEAR(box.min[0], -400.0f, 1.0f);
    EXPECT_NEAR(box.size[0], 800.0f, 2.0f);
    EXPECT_NEAR(box.size[2], 800.0f, 2.0f);
    boss->RingExplode(boss->GetPosition(), 0.25f);
    const OrnVector3 at = boss->GetPosition();
    const OrnVector3 eye = at + OrnVector3(-700.0f, 1000.0f, -600.0f);
    struct Age {
        int frames;
        float brightLow, brightHigh, scaleLow, scaleHigh;
        int changedLow; // pixels the ring changes, at least
        const char* picture;
    };
    // Frames after the last age (60 a second), the ring's brightness and its scale.
    const Age ages[] = {
        {7, 1.0f, 1.0f, 0.65f, 0.8f, 1500, "game_w6c_ring_young"},
        {23, 1.0f, 1.0f, 0.99f, 1.0f, 2500, "game_w6c_ring_grown"},
        {38, 0.35f, 0.6f, 0.99f, 1.0f, 1500, "game_w6c_ring_fading"},
    };
    for (const Age& a : ages) {
        Frames(a.frames);
        ASSERT_GT(boss->ringTimer, 0.0f) << a.picture;
        const float bright = boss->ringModel->colour.x;
        EXPECT_GE(bright, a.brightLow) << a.picture;
        EXPECT_LE(bright, a.brightHigh) << a.picture;
        const float scale = boss->ringSize * boss->ringGrowth;
        EXPECT_GE(scale, a.scaleLow) << a.picture;
        EXPECT_LE(scale, a.scaleHigh) << a.picture;
        const float timer = boss->ringTimer;
        boss->ringTimer = 0.0f;
        DrawLevel(eye, at);
        const std::vector<u8> without = RenderTest_Capture();
        boss->ringTimer = timer;
        DrawLevel(eye, at);
        const std::vector<u8> with = RenderTest_Capture();
        // Over the picture, and over its lower left, where the ring's near half lies on the
        // walkway's disc.
        int changed = 0, onWalkway = 0;
        for (size_t i = 0; i + 3 < with.size(); i += 4) {
            if (std::abs(int(with[i]) - int(without[i])) <= 24) continue;
            changed++;
            const size_t pixel = i / 4, x = pixel % 512, y = pixel / 512;
            if (x < 256 && y > 200) onWalkway++;
        }
        EXPECT_GE(changed, a.changedLow) << a.picture;
        EXPECT_GE(onWalkway, a.changedLow / 5) << a.picture << ": the ring over the walkway";
        RenderTest_Compare(with, a.picture);
    }
}

// Five flashes from a pylon's smash, two flash steps in: the shells hidden once and shown
// again with eight steps to go, the green motes rising round the body.
TEST_F(VexobotRender, ForceFieldMidFlash) {
    if (!RenderTest_OpenGL()) GTEST_SKIP() << "no OpenGL 3.3 context can be made";
    ASSERT_NO_FATAL_FAILURE(Load());
    ASSERT_GE(boss->forceFieldSubObject, 0);
    ASSERT_TRUE(boss->bForceFieldOn);
    Model* m = boss->model;
    EXPECT_TRUE(m->IsSubObjectEnabled(boss->forceFieldSubObject));
    boss->FlashForceField(5);
    Frames(20);
    EXPECT_EQ(boss->flashCount % 2, 0) << "shown again";
    EXPECT_LT(boss->flashCount, 10);
    EXPECT_GT(boss->flashCount, 0) << "still flashing";
    EXPECT_TRUE(m->IsSubObjectEnabled(boss->forceFieldSubObject));
    ShootBoss(OrnVector3(-620.0f, 300.0f, -420.0f), 220.0f, "game_w6c_field_flash");
}

// The foot flames as the boss lifts off its perch (raised 14 a frame): from each toe two
// crossed strips 70 to 80 long point down out of the sole, tipped a little back, and the smoke
// trails laid while it rose hang below the feet down to the walkway.
TEST_F(VexobotRender, FlamesWithSmokeTrails) {
    if (!RenderTest_OpenGL()) GTEST_SKIP() << "no OpenGL 3.3 context can be made";
    ASSERT_NO_FATAL_FAILURE(Load());
    Animation* skeleton = boss->model->animation;
    ASSERT_NE(skeleton, nullptr);
    boss->StartFlames();
    const OrnVector3 perch = boss->GetPosition();
    for (int i = 1; i <= 24; i++) {
        boss->movement.pos = perch + OrnVector3(0.0f, 14.0f * float(i), 0.0f);
        boss->matrix->SetTranslation(boss->movement.pos);
        Frames(1);
    }
    for (int k = 0; k < 2; k++) {
        SCOPED_TRACE(k);
        ASSERT_GE(boss->toeNodes[k], 0);
        Matrix toe;
        short n = short(boss->toeNodes[k]);
        skeleton->CalculateMatrices(&toe, 1, &n, &boss->model->placement);
        const OrnVector3 flame = toe.GetXAxis() * -1.0f;
        // Down and a little back: a flame straight down would have no side to draw its strips
        // across (the side is taken across the vertical).
        const OrnVector3 back = boss->model->placement.GetZAxis();
        EXPECT_LT(flame.y, -0.95f) << "the flame points down";
        EXPECT_GT(Dot(flame, back), 0.2f) << "and a little back";
        EXPECT_GE(boss->smokeTrails[k].count, 6) << "a trail laid as it rose";
    }
    ShootBoss(OrnVector3(-400.0f, -40.0f, -280.0f), 10.0f, "game_w6c_flames");
}

// A force-field shot flying at the first force-field wall from the hero's side, through the
// level's own manager and collision: the ray test finds the wall (a prop of the type
// "FORCE_FIELD"), and the shot bounces back the way it came, on the near side, still flying.
TEST_F(VexobotRender, ShotBouncesOffAForceFieldWall) {
    if (!RenderTest_OpenGL()) GTEST_SKIP() << "no OpenGL 3.3 context can be made";
    ASSERT_NO_FATAL_FAILURE(Load());
    auto* shots = Find<Vexobot_ProjMgr_02>(1057);
    ASSERT_NE(shots, nullptr);
    const OrnVector3 wall(1826.0f, 172.0f, -462.0f); // forcefield0, half its height up
    const OrnVector3 towards = Tools_NormaliseOrZero(OrnVector3(-1025.0f, 0.0f, 400.0f));
    const OrnVector3 from = wall - towards * 300.0f;
    auto* shot = static_cast<Vexobot_Proj_02*>(shots->CreateProjectile(
        from, towards * 500.0f + OrnVector3(0.0f, 30.0f, 0.0f), nullptr, nullptr));
    ASSERT_NE(shot, nullptr);
    Frames(60);
    EXPECT_EQ(shot->state, int(Projectile::kFlying));
    EXPECT_LT(Dot(shot->velocity, towards), -450.0f) << "thrown back";
    EXPECT_LT(shot->velocity.y, 0.0f) << "its vertical speed negated";
    EXPECT_LT(Dot(shot->position - wall, towards), -100.0f) << "on the near side";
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
