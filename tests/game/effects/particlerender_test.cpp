// The game's particle systems drawn headless with the demo disc's materials, compared with
// stored pictures: fixed particles of several classes at chosen ages (seeded bursts, the
// ripple past its opacity clamp, a turned quad), the exhaust behind a turned body, and the
// screen-space glows over a 3D picture, and the octopus's ink through its life.
#include <cmath>
#include <cstring>

#include "engine/core/globals.h"
#include "engine/core/math/random.h"
#include "engine/core/swapload.h"
#include "engine/render/model.h"
#include "game/effects/gameparticles.h"
#include "game/effects/relativeparticles.h"
#include "game/effects/squidink.h"
#include "game/level/classtable.h"
#include "tests/game/renderfixture.h"

namespace {

class ParticleRender : public DiscPictureTest {
  protected:
    void SetUp() override {
        DiscPictureTest::SetUp();
        PictureSeeds::Seed(1234, 5678);
    }
    // The render state, the models and the particle pool started.
    View& Start(GXColor clear) {
        View& view = DiscPictureTest::Start(clear);
        Model::InitModule();
        StartParticles();
        return view;
    }
};

void UpdateAll(const std::vector<OrnBaseParticleSystem*>& systems, int updates) {
    for (int i = 0; i < updates; i++)
        for (OrnBaseParticleSystem* s : systems)
            s->Update();
}

TEST_F(ParticleRender, SeveralClassesAtChosenAges) {
    if (!RenderTest_OpenGL()) GTEST_SKIP() << "no OpenGL 3.3 context can be created";
    View& view = Start(GXColor{40, 44, 60, 0});
    gUpdateTimeDelta = 1.0f / 30.0f;
    auto* dust = Make<FootDustParticleSystem>("CLS_FootDustParticleSystem", "fx_dust");
    auto* grass = Make<FootGrassParticleSystem>("CLS_FootGrassParticleSystem", "fx_grass");
    auto* ripple = Make<FootRippleParticleSystem>("CLS_FootRippleParticleSystem", "fx_ripple");
    // (The flame texture is left to the exhaust's test.)
    auto* fire = Make<RuskoShieldParticleSystem>("CLS_RuskoShieldParticleSystem", "fx_shield");
    auto* light = Make<LightParticleSystem>("CLS_LightParticleSystem", "fx_light");
    auto* smoke = Make<SmokePuffParticleSystem>("CLS_SmokePuffParticleSystem", "fx_smoke");
    std::vector<OrnBaseParticleSystem*> all = {dust, grass, ripple, fire, light, smoke};
    // Seeded bursts on the ground, then aged half a second: the ripples past a third of
    // their life (fully opaque by the clamp).
    dust->EmitStep(5, 1.0f, OrnVector3(-120, 0, 0));
    grass->EmitStep(6, 1.5f, OrnVector3(-40, 0, 0), OrnVector3(200, 80, 0));
    ripple->EmitStep(3, 1.0f, OrnVector3(60, 0, 20));
    // Fixed particles: a column of shield sparkles, a turned light, a turned smoke puff.
    for (int i = 0; i < 4; i++) {
        OrnParticle* p = fire->CreateParticle();
        ASSERT_NE(p, nullptr);
        p->position = OrnVector4(130, 10.0f + 25.0f * float(i), 0, 1);
        p->colour = OrnVector4(1, 0.7f - 0.1f * float(i), 0.3f, 1);
        OrnParticleSystem::DataOf(p)->velocity = OrnVector3(0, 30, 0);
    }
    OrnParticle* turned = light->CreateParticle();
    ASSERT_NE(turned, nullptr);
    turned->position = OrnVector4(-100, 110, 0, 1);
    turned->colour = OrnVector4(0.5f, 0.8f, 1, 1);
    OrnParticleSystem::DataOf(turned)->spin = 1.5f;
    OrnParticleSystem::DataOf(turned)->sizeScale = 2.0f;
    OrnParticle* puff = smoke->CreateParticle();
    ASSERT_NE(puff, nullptr);
    puff->position = OrnVector4(20, 120, 10, 1);
    puff->colour = OrnVector4(0.8f, 0.8f, 0.8f, 1);
    OrnParticleSystem::DataOf(puff)->spin = 1.0f; // its lumps show the turn
    UpdateAll(all, 15);
    EXPECT_EQ(ripple->particleCount, 3);
    EXPECT_NE(turned->sinAngle, 0.0f);
    view.SetCameraLookAt(OrnVector3(0, 120, -330), OrnVector3(0, 50, 0));
    view.Use();
    for (OrnBaseParticleSystem* s : all)
        s->Draw();
    RenderTest_Compare(RenderTest_Capture(), "game_effects_particles");
}

TEST_F(ParticleRender, ExhaustBehindATurnedBody) {
    if (!RenderTest_OpenGL()) GTEST_SKIP() << "no OpenGL 3.3 context can be created";
    View& view = Start(GXColor{20, 24, 40, 0});
    auto* exhaust =
        Make<RocketParticleSystemRelative>("CLS_RocketParticleSystemRelative", "fx_rocket");
    Matrix body;
    body.SetIdentity();
    exhaust->Init(&body);
    gUpdateTimeDelta = 1.0f / 60.0f;
    // The body flies a quarter circle, two particles a frame leaving its tail backwards.
    for (int frame = 0; frame < 40; frame++) {
        float a = 0.04f * float(frame);
        body.SetRotationYaw(a);
        body.SetTranslation(OrnVector3(80.0f * std::sin(a), 60.0f, 80.0f * std::cos(a) - 80.0f));
        for (int i = 0; i < 2; i++)
            exhaust->Emit(OrnVector3(0, 0, -15), OrnVector3(OrnRand_Float(-6, 6), 0, -70),
                          OrnVector4(1, 0.6f, 0.2f, 1), 0.0f);
        exhaust->Update();
    }
    view.SetCameraLookAt(OrnVector3(0, 220, -200), OrnVector3(0, 50, -40));
    view.Use();
    exhaust->Draw();
    RenderTest_Compare(RenderTest_Capture(), "game_effects_exhaust");
}

TEST_F(ParticleRender, ScreenGlowsOverAThreeDimensionalPicture) {
    if (!RenderTest_OpenGL()) GTEST_SKIP() << "no OpenGL 3.3 context can be created";
    View& view = Start(GXColor{30, 30, 30, 0});
    gUpdateTimeDelta = 1.0f / 30.0f;
    auto* smoke = Make<SmokePuffParticleSystem>("CLS_SmokePuffParticleSystem", "fx_smoke");
    auto* glows = Make<Light2DParticleSystem>("CLS_Light2DParticleSystem", "fx_glow2d");
    // A wall of smoke near the camera, which the glows must not be hidden by.
    for (int i = 0; i < 9; i++) {
        OrnParticle* p = smoke->CreateParticle();
        ASSERT_NE(p, nullptr);
        p->position = OrnVector4(-160.0f + 40.0f * float(i), 60.0f + 10.0f * float(i % 3), 0, 1);
        p->colour = OrnVector4(0.6f, 0.65f, 0.7f, 1);
        OrnParticleSystem::DataOf(p)->sizeScale = 1.5f;
    }
    // Glows on the screen: two corners, the centre, and one half off the right edge.
    const float at[][2] = {{64, 64}, {576, 64}, {320, 256}, {640, 400}};
    for (const auto& xy : at) {
        OrnParticle* p = glows->CreateParticle();
        ASSERT_NE(p, nullptr);
        p->position = OrnVector4(xy[0], xy[1], 0, 1);
        p->colour = OrnVector4(1, 0.9f, 0.5f, 1);
        OrnParticleSystem::DataOf(p)->sizeScale = 3.0f;
    }
    UpdateAll({smoke, glows}, 3);
    view.SetCameraLookAt(OrnVector3(0, 80, -120), OrnVector3(0, 70, 0));
    view.Use();
    smoke->Draw();
    glows->Draw();
    RenderTest_Compare(RenderTest_Capture(), "game_effects_glows");
}

} // namespace

// Five ink clouds in a row, made 0.1, 1, 3, 5 and 9 s before the picture (left to right): the
// envelope swells each from its first size to seven times it by 3 s, fading as it goes, and
// shrinks it again towards the end of its ten seconds, nearly transparent.
TEST_F(ParticleRender, SquidInkThroughItsLife) {
    if (!RenderTest_OpenGL()) GTEST_SKIP() << "no OpenGL 3.3 context can be created";
    View& view = Start(GXColor{150, 165, 180, 0}); // pale water: the ink is dark
    gUpdateTimeDelta = 1.0f / 30.0f;
    auto* ink = Make<SquidInkParticleSystem>("CLS_SquidInkParticleSystem", "fx_ink");
    const int updates = 300;
    const struct {
        int madeAt; // the update before which the cloud is made
        float x;
    } clouds[] = {{30, 240}, {150, 120}, {210, 0}, {270, -120}, {297, -240}};
    for (int u = 0; u < updates; u++) {
        for (const auto& c : clouds) {
            if (c.madeAt != u) continue;
            OrnParticle* p = ink->CreateParticle();
            ASSERT_NE(p, nullptr);
            p->position = OrnVector4(c.x, 60, 0, 1);
            p->colour = OrnVector4(1, 1, 1, 1);
            OrnParticleSystem::DataOf(p)->sizeScale = 0.6f;
        }
        ink->Update();
    }
    EXPECT_EQ(ink->particleCount, 5) << "none past its ten seconds";
    view.SetCameraLookAt(OrnVector3(0, 60, -420), OrnVector3(0, 60, 0));
    view.Use();
    ink->Draw();
    RenderTest_Compare(RenderTest_Capture(), "game_effects_squid_ink");
}
