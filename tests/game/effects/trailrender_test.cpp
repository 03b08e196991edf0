// Sparks, splats, ribbons, trails and gum drawn headless with the demo disc's materials and
// compared with stored pictures, each at a fixed state: laid along fixed paths, seeded
// sparks after a fixed number of updates, splats set to chosen ages, gum on the demo walker
// at a chosen frame of its walk.
#include <cmath>
#include <cstring>

#include "engine/anim/animation.h"
#include "engine/core/globals.h"
#include "engine/core/math/random.h"
#include "engine/core/math/vector.h"
#include "engine/core/swapload.h"
#include "engine/render/model.h"
#include "game/effects/gumeffect.h"
#include "game/effects/smoketrail.h"
#include "game/effects/sparkparticles.h"
#include "game/effects/surfacetrail.h"
#include "game/effects/trail.h"
#include "game/framework/gameglobals.h"
#include "game/level/classtable.h"
#include "tests/game/renderfixture.h"
#include "tests/support/vectors.h"

namespace {

class TrailRender : public DiscPictureTest {
  protected:
    void SetUp() override {
        DiscPictureTest::SetUp();
        PictureSeeds::Seed(4321, 8765, 1.0f / 30.0f);
    }
    // The render state, the models and the particle pool started.
    View& Start(GXColor clear) {
        View& view = DiscPictureTest::Start(clear);
        EngineFixture_StartModels();
        StartParticles();
        return view;
    }
    // A global spark system drawn with the named material; splats as its type's key.
    SparkParticleSystem* Sparks(const char* material, int splats) {
        auto* d = static_cast<SparkParticleSystemDescriptor*>(
            rows.Describe("CLS_SparkParticleSystem", material));
        if (!d) return nullptr;
        d->splats = splats;
        auto* s = rows.Place<SparkParticleSystem>(d);
        EXPECT_NE(s->splatMaterial, nullptr) << "the demo disc's splat material";
        return s;
    }
};

TEST_F(TrailRender, RibbonsInWorldSpaceAndInAFollowedMatrix) {
    if (!RenderTest_OpenGL()) GTEST_SKIP() << "no OpenGL 3.3 context can be created";
    View& view = Start(GXColor{24, 26, 40, 0});
    Material* material = Material::Create("fx_SmokeTrail");
    ASSERT_NE(material, nullptr);
    // A world-space ribbon swept round half a circle, fading from its oldest end, and a
    // short one held in a matrix that is then moved and turned.
    Trail world{}, held{};
    world.Init(nullptr, 0.5f);
    Matrix body;
    body.SetIdentity();
    held.Init(&body, 0.5f);
    for (int i = 0; i < 15; i++) {
        float a = kPi * float(i) / 14.0f;
        OrnVector3 c(-60.0f + 90.0f * cosf(a), 60.0f, 90.0f * sinf(a));
        world.AddPoint(c, c + V(0, 25, 0), OrnVector4(1, 1, 1, 1), float(i & 1));
        world.Update();
        held.AddPoint(V(-60, 0, float(i) * 6.0f), V(60, 0, float(i) * 6.0f), OrnVector4(1, 1, 1, 1),
                      float(i & 1));
        held.Update();
    }
    body.SetRotationYaw(0.6f);
    body.SetTranslation(V(110, 20, -40));
    view.SetCameraLookAt(V(0, 160, -260), V(20, 40, 20));
    view.Use();
    material->Use();
    world.Draw();
    material->Use();
    held.Draw();
    if (View::pCurrentView) View::pCurrentView->SetLocalToWorldMatrix(nullptr);
    material->Destroy();
    RenderTest_Compare(RenderTest_Capture(), "game_effects_ribbons");
}

TEST_F(TrailRender, SmokeTrailFromTheSideAndFromAbove) {
    if (!RenderTest_OpenGL()) GTEST_SKIP() << "no OpenGL 3.3 context can be created";
    struct Shot {
        OrnVector3 eye, at;
        const char* picture;
    } shots[] = {
        {V(0, 60, -320), V(0, 60, 60), "game_effects_smoketrail_side"},
        {V(0, 380, 40), V(0, 60, 60), "game_effects_smoketrail_above"},
    };
    for (const Shot& shot : shots) {
        View& view = Start(GXColor{40, 50, 70, 0});
        // The board's settings: 200 long at a spacing of 20, 30 wide, laid along an S curve
        // with the emitter's up direction as the strip's normal.
        SmokeTrail trail{};
        trail.InitLength("fx_SmokeTrail", 30.0f, 200.0f, 20.0f);
        ASSERT_NE(trail.material, nullptr);
        for (int i = 0; i <= 60; i++) {
            float t = float(i) / 60.0f;
            OrnVector3 at(-150.0f + 300.0f * t, 60.0f, 60.0f + 50.0f * sinf(2.0f * kPi * t));
            trail.Update(at, V(0, 1, 0), OrnVector4(0.9f, 0.9f, 0.95f, 1));
        }
        EXPECT_EQ(trail.count, 10);
        view.SetCameraLookAt(shot.eye, shot.at);
        view.Use();
        if (View::pCurrentView) View::pCurrentView->SetLocalToWorldMatrix(nullptr);
        trail.Draw();
        trail.Deinit();
        RenderTest_Compare(RenderTest_Capture(), shot.picture);
    }
}

TEST_F(TrailRender, SurfaceTrailsWithEachFalloff) {
    if (!RenderTest_OpenGL()) GTEST_SKIP() << "no OpenGL 3.3 context can be created";
    View& view = Start(GXColor{120, 130, 110, 0});
    // Three trails side by side on the ground, linear, sine and squared from left to right,
    // the oldest end at the back; each 20 wide at a spacing of 10, as the three-wheeler's.
    const SurfaceTrail::FalloffType falloffs[] = {SurfaceTrail::Linear, SurfaceTrail::Sine,
                                                  SurfaceTrail::Squared};
    SurfaceTrail trails[3] = {};
    for (int k = 0; k < 3; k++) {
        trails[k].InitLength("fx_SurfaceTrail", 20.0f, 400.0f, 10.0f, falloffs[k], 0.0f);
        ASSERT_NE(trails[k].material, nullptr);
        OrnVector4 colour(1, 1, 1, 1);
        for (int i = 0; i <= 45; i++) {
            float x = -90.0f + 90.0f * float(k) + 15.0f * sinf(float(i) * 0.15f);
            trails[k].Update(V(x, 0, 300.0f - 10.0f * float(i)), V(0, 1, 0), colour);
        }
        EXPECT_EQ(trails[k].count, 40) << k;
    }
    view.SetCameraLookAt(V(0, 220, -220), V(0, 0, 60));
    view.Use();
    if (View::pCurrentView) View::pCurrentView->SetLocalToWorldMatrix(nullptr);
    for (SurfaceTrail& t : trails) {
        t.Draw();
        t.Deinit();
    }
    RenderTest_Compare(RenderTest_Capture(), "game_effects_surfacetrails");
}

TEST_F(TrailRender, FloorAndWallSplatsAtChosenAges) {
    if (!RenderTest_OpenGL()) GTEST_SKIP() << "no OpenGL 3.3 context can be created";
    View& view = Start(GXColor{70, 70, 80, 0});
    SparkParticleSystem* goop = Sparks("fx_goop", 1);
    ASSERT_NE(goop->splatPool, nullptr);
    const OrnVector4 pink(1, 0.5f, 1, 1);
    struct Splat {
        OrnVector3 at, normal;
        int state;
        float timer, drip, alpha;
    } splats[] = {
        // Floor splats: fresh and half faded.
        {V(-120, 0, -40), V(0, 1, 0), SplatEmitter::kWiggle, 1.0f, 0.5f, 1.0f},
        {V(-40, 0, -60), V(0, 1, 0), SplatEmitter::kFade, 0.5f, 0.5f, 0.5f},
        // Wall splats on the back wall z = 100: fresh, dripping, run out and fading.
        {V(-80, 120, 100), V(0, 0, -1), SplatEmitter::kWiggle, 1.0f, 0.0f, 1.0f},
        {V(20, 120, 100), V(0, 0, -1), SplatEmitter::kSlide, 1.5f, 0.3f, 1.0f},
        {V(120, 120, 100), V(0, 0, -1), SplatEmitter::kFade, 0.6f, 0.7f, 0.6f},
    };
    int i = 0;
    for (const Splat& s : splats) {
        SplatEmitter& e = goop->splatPool[i++];
        e.Init(s.at, pink, s.normal, 0.5f);
        e.state = s.state;
        e.timer = s.timer;
        e.alpha = s.alpha;
        if (s.normal.y < 0.45f) e.drip = s.drip;
    }
    view.SetCameraLookAt(V(0, 150, -260), V(0, 50, 40));
    view.Use();
    goop->Draw();
    RenderTest_Compare(RenderTest_Capture(), "game_effects_splats");
}

TEST_F(TrailRender, SparksInFlight) {
    if (!RenderTest_OpenGL()) GTEST_SKIP() << "no OpenGL 3.3 context can be created";
    View& view = Start(GXColor{16, 16, 24, 0});
    SparkParticleSystem* sparks = Sparks("fx_spark", 0);
    // The camera first: the sparks turn along their motion as it sees them.
    view.SetCameraLookAt(V(0, 100, -300), V(0, 80, 0));
    view.Use();
    // Two seeded bursts, one a few updates older than the other.
    for (int burst = 0; burst < 2; burst++) {
        OrnVector3 from(burst ? 60.0f : -60.0f, 40.0f, 0.0f);
        for (int i = 0; i < 24; i++) {
            OrnVector3 v(OrnRand_Float(-200, 200), OrnRand_Float(150, 450),
                         OrnRand_Float(-100, 100));
            sparks->Emit(from, v, OrnVector4(1, 0.8f, 0.4f, 1), 0.0f, false);
        }
        for (int u = 0; u < 8; u++)
            sparks->Update();
    }
    sparks->Draw();
    RenderTest_Compare(RenderTest_Capture(), "game_effects_sparks");
}

TEST_F(TrailRender, GumBlobsOnThePosedWalker) {
    if (!RenderTest_OpenGL()) GTEST_SKIP() << "no OpenGL 3.3 context can be created";
    View& view = Start(GXColor{60, 80, 100, 0});
    Model* model = Model::Create("demo_walker", nullptr);
    ASSERT_NE(model, nullptr);
    Animation* anim = Animation::Create("demo_walk", nullptr);
    ASSERT_NE(anim, nullptr);
    model->SetAnimation(anim);
    anim->Tween(12.0f, 1.0f); // mid-stride
    model->placement.SetIdentity();
    model->placement.SetRotationYaw(0.5f);
    static GumEffectInit rows[] = {
        {{"Hand_L", "Root", "Foot_L", "Foot_L"},
         {V(0, 10, 0), V(-10, 20, 0), V(0, 0, 0), V(10, 0, 0)}},
        {{"Root", "Hand_R", "Foot_R", "Foot_R"},
         {V(0, 30, -10), V(0, 10, -10), V(-10, 10, -10), V(5, 0, -10)}},
        {{nullptr, nullptr, nullptr, nullptr}, {}},
    };
    GumEffect gum{};
    gum.Init(rows, model);
    ASSERT_NE(gum.material, nullptr);
    view.SetCameraLookAt(V(0, 70, -200), V(0, 55, 0));
    view.Use();
    model->Draw(nullptr);
    gum.Draw();
    gum.Deinit();
    model->SetAnimation(nullptr);
    anim->Destroy();
    model->Destroy();
    RenderTest_Compare(RenderTest_Capture(), "game_effects_gum");
}

} // namespace
