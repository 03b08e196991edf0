// The demo level's effects from the built demo disc: the sparks' emission, ageing and floor
// bounce; particles of fixed places drawn headless (blended and additive, rotated, framed).
#include <algorithm>

#include "engine/core/globals.h"
#include "engine/render/model.h"
#include "game/demo/demoeffects.h"
#include "tests/game/renderfixture.h"

namespace {

class DemoEffectsTest : public DiscPictureTest {
  protected:
    void SetUp() override {
        DiscPictureTest::SetUp();
        gUpdateTimeDelta = 1.0f / 30.0f;
    }
    static void Start(OrnParticleSystem* s, OrnBaseParticleSystemDescriptor* d) {
        s->descriptor = d;
        s->Init();
        OrnMessage start{kMsgStartUpdate};
        s->Message(&start);
    }
};

// Drawn through OpenGL: whole-program runs keep such suites ("...Render") apart.
class DemoEffectsRender : public DemoEffectsTest {};

TEST_F(DemoEffectsTest, SparksRiseFallBounceAndAgeOut) {
    OrnParticleSystem_InitModule(kDemoParticleBudget);
    DemoSparksDescriptor desc;
    desc.Init();
    DemoSparks sparks;
    Start(&sparks, &desc);
    OrnProp::loadInfo.Init();
    OrnProp::loadInfo.pos = OrnVector3(450, 20, 300);
    sparks.LoadDone();
    EXPECT_EQ(sparks.floorHeight, 20.0f); // the floor under the prop

    int most = 0;
    float lowest = 1e9f, highest = -1e9f;
    bool framesInRange = true;
    for (int step = 1; step <= 120; step++) { // four seconds
        sparks.Update();
        if (step == 30) {
            EXPECT_NEAR(sparks.particleCount, 50, 1) << "fifty a second";
        }
        most = std::max(most, sparks.particleCount);
        OrnBaseParticleSystem::ParticleRec it;
        for (OrnParticle* p = sparks.GetFirstParticle(&it); p; p = sparks.GetNextParticle(&it)) {
            lowest = std::min(lowest, p->position.y);
            highest = std::max(highest, p->position.y);
            framesInRange = framesInRange && p->frame >= 0.0f && p->frame < 4.0f;
        }
    }
    // 1.6 seconds of life at fifty a second: never more than 81 alive.
    EXPECT_GT(most, 70);
    EXPECT_LE(most, 81);
    EXPECT_GE(lowest, 20.0f) << "a spark went through the floor";
    EXPECT_GT(highest, 80.0f) << "the sparks were not thrown up";
    EXPECT_TRUE(framesInRange);
    sparks.Deinit();
    EXPECT_EQ(OrnParticleSystem_FreeChunks(), OrnParticleSystem_TotalChunks());
    OrnParticleSystem_DeinitModule();
}

TEST_F(DemoEffectsRender, FixedParticlesBlendedAndAdditiveRotatedAndFramed) {
    if (!RenderTest_OpenGL()) GTEST_SKIP() << "no OpenGL 3.3 context can be created";
    View& view = DemoRender_Start(GXColor{16, 20, 40, 0});
    Model::InitModule();
    OrnParticleSystem_InitModule(48);
    OrnBaseParticleSystemDescriptor blendedDesc;
    blendedDesc.Init();
    blendedDesc.material = Material::Create("demo_blended");
    DemoSparksDescriptor additiveDesc; // four frames side by side
    additiveDesc.Init();
    additiveDesc.material = Material::Create("demo_sparks");
    ASSERT_NE(blendedDesc.material, nullptr);
    ASSERT_NE(additiveDesc.material, nullptr);
    OrnParticleSystem blended, additive;
    Start(&blended, &blendedDesc);
    Start(&additive, &additiveDesc);
    blended.halfWidth = blended.halfHeight = 30.0f;
    additive.halfWidth = additive.halfHeight = 18.0f;

    struct Fixed {
        OrnParticleSystem* system;
        float x, y, angle, frame, size;
        OrnVector4 colour;
    } fixed[] = {
        // Three overlapping blended glows, red, green and blue at growing alpha.
        {&blended, -60, 110, 0.0f, 0, 1.0f, OrnVector4(1, 0.2f, 0.2f, 0.5f)},
        {&blended, -20, 110, 0.4f, 0, 1.2f, OrnVector4(0.2f, 1, 0.2f, 0.75f)},
        {&blended, 20, 110, 0.8f, 0, 1.0f, OrnVector4(0.2f, 0.2f, 1, 1.0f)},
        // The four spark frames in a row, each turned further; the last half faded.
        {&additive, -90, 40, 0.0f, 0, 1.0f, OrnVector4(1, 1, 1, 1)},
        {&additive, -30, 40, 0.3f, 1, 1.0f, OrnVector4(1, 0.8f, 0.4f, 1)},
        {&additive, 30, 40, 0.6f, 2, 1.3f, OrnVector4(1, 0.6f, 0.3f, 1)},
        {&additive, 90, 40, 0.9f, 3, 1.0f, OrnVector4(1, 1, 1, 0.5f)},
        // Two additive sparks over a blended glow: light is added where they cross.
        {&blended, 80, 110, 0.2f, 0, 0.8f, OrnVector4(1, 1, 1, 0.6f)},
        {&additive, 80, 110, 1.2f, 1, 1.0f, OrnVector4(0.4f, 0.6f, 1, 1)},
    };
    for (const Fixed& f : fixed) {
        OrnParticle* p = f.system->CreateParticle();
        ASSERT_NE(p, nullptr);
        p->position = OrnVector4(f.x, f.y, 0, 1);
        p->angle = f.angle;
        p->sinAngle = std::sin(f.angle);
        p->cosAngle = std::cos(f.angle);
        p->frame = f.frame;
        p->size = f.size;
        p->colour = f.colour;
    }
    // The test's own camera, in front of the particles.
    view.SetCameraLookAt(OrnVector3(0, 80, -260), OrnVector3(0, 75, 0));
    view.Use();
    blended.Draw();
    additive.Draw();
    RenderTest_Compare(RenderTest_Capture(), "game_demo_particles");

    blended.Deinit();
    additive.Deinit();
    blendedDesc.material->Destroy();
    additiveDesc.material->Destroy();
    OrnParticleSystem_DeinitModule();
}

} // namespace
