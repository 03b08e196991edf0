// The shockwave prop: switched on by 51, answering 165 while it runs, its ring growing a step
// per update to 500 and fading with its quarter-second timer, and its 50 bubbles a running
// update sprayed onto the sphere of the current radius.
#include "game/effects/shockwave.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/render/model.h"
#include "game/effects/bubbles.h"
#include "game/framework/gameglobals.h"
#include "tests/game/effects/particlefixture.h"

namespace {

class ShockwaveTest : public ParticleSystemsTest {
  protected:
    void SetUp() override {
        ParticleSystemsTest::SetUp();
        // The wave finds its bubble system through this global, so the test swaps in its own and
        // TearDown puts the old one back.
        savedBubbles = gb.bubbleParticleSystem;
        bubbles = MakeAs<BubbleParticleSystem>("CLS_BubbleParticleSystem");
        gb.bubbleParticleSystem = bubbles;
        wave = MakeAs<ShockwaveProp>("CLS_ShockwaveProp");
        // A turned, placed matrix with a stray fourth column, as a model's may be.
        own.SetIdentity();
        // The turn and the stray element are there to be wiped: ExpectShape fails if the wave
        // merely scales the matrix it finds.
        own.SetRotationPYR(OrnVector3(0.3f, 1.1f, -0.2f));
        own.SetTranslation(OrnVector3(1000, 50, -300));
        own.m[0][3] = 0.5f;
        wave->matrix = &own;
    }
    void TearDown() override {
        gb.bubbleParticleSystem = savedBubbles;
        ParticleSystemsTest::TearDown();
    }
    // Asks the prop through its message handler. The flag is preset to false, so a true answer can
    // only have been written by the prop.
    bool Running() {
        Message_ISEnable m;
        m.id = kMsgISEnable;
        m.enabled = false;
        wave->Message(&m);
        return m.enabled;
    }
    void Activate() {
        OrnMessage m{kMsgShockwaveActivate};
        wave->Message(&m);
    }
    // The matrix has no rotation, the scale given, the place kept and a clean fourth column.
    void ExpectShape(float scale) {
        for (int r = 0; r < 3; r++)
            for (int c = 0; c < 3; c++)
                EXPECT_NEAR(own.m[r][c], r == c ? scale : 0.0f, 1e-5f) << r << c;
        EXPECT_EQ(own.m[0][3], 0.0f);
        EXPECT_EQ(own.m[3][3], 1.0f);
        EXPECT_EQ(own.GetTranslation().x, 1000.0f);
    }

    BubbleParticleSystem* bubbles = nullptr;
    BubbleParticleSystem* savedBubbles = nullptr;
    ShockwaveProp* wave = nullptr;
    Matrix own;
};

TEST_F(ShockwaveTest, RunsFromActivateToTheUpdateThatFindsTheTimerAtZero) {
    EXPECT_EQ(wave->state, ShockwaveProp::kIdle);
    EXPECT_EQ(wave->radius, 100.0f);
    EXPECT_FALSE(Running());
    wave->Update();
    EXPECT_EQ(bubbles->particleCount, 0) << "idle: nothing";
    Activate();
    EXPECT_TRUE(Running());
    EXPECT_EQ(wave->timer, 0.25f);
    // Half the quarter-second timer and exact in binary, so two updates bring the timer to exactly
    // zero and the equality checks hold.
    gUpdateTimeDelta = 0.125f;
    // Timer left, radius and running after each update.
    const struct {
        float timer, radius;
        bool running;
        int bubbles;
    } steps[] = {{0.125f, 200, true, 50},
                 {0.0f, 300, true, 100},
                 {0.0f, 300, false, 100},
                 {0.0f, 300, false, 100}};
    for (const auto& s : steps) {
        wave->Update();
        EXPECT_EQ(wave->timer, s.timer);
        EXPECT_EQ(wave->radius, s.radius);
        EXPECT_EQ(Running(), s.running);
        EXPECT_EQ(bubbles->particleCount, s.bubbles);
    }
    ExpectShape(3.0f);
}

TEST_F(ShockwaveTest, RingGrowsAStepAnUpdateToFiveHundredAndSpraysOnItsSphere) {
    Activate();
    ExpectShape(1.0f);
    // The fifth update must still spray, so four steps of gUpdateTimeDelta have to leave time on
    // the timer: the step must be below 0.0625.
    const float radii[] = {200, 300, 400, 500, 500};
    for (float r : radii) {
        // Clears the previous update's bubbles, which lie on a smaller sphere and would fail the
        // distance check below.
        bubbles->DestroyAllParticles();
        // Two random streams are in use, and a working update has to advance both.
        const int seed = viewSeed;
        const u32 global = nRndSeed;
        wave->Update();
        EXPECT_EQ(wave->radius, r);
        ExpectShape(r / 100.0f);
        EXPECT_NE(viewSeed, seed);
        EXPECT_NE(nRndSeed, global) << "the bubbles draw their sizes from the global stream";
        ASSERT_EQ(bubbles->particleCount, 50);
        for (OrnParticle* p : Particles(bubbles)) {
            auto* m = BubbleParticleSystem::MotionOf(p);
            OrnVector3 d = m->position - OrnVector3(1000, 50, -300);
            // Measured from the matrix translation. The distance equals the new radius, so the
            // ring grows before the bubbles are placed.
            EXPECT_NEAR(d.Magnitude(), r, 0.01f);
            EXPECT_GE(m->velocity.x, -60.0f);
            EXPECT_LT(m->velocity.x, 60.0f);
            EXPECT_GE(m->velocity.y, 0.0f);
            EXPECT_LT(m->velocity.y, 40.0f);
            EXPECT_EQ(m->axes, nullptr);
            EXPECT_EQ(m->buoyancy, 400.0f);
            EXPECT_LE(fabsf(m->phaseSpeed), float(M_PI));
        }
    }
}

TEST_F(ShockwaveTest, ASecondActivateRestartsAndDrawFadesWithTheTimer) {
    Model model{};
    wave->model = &model;
    Activate();
    // Two updates leave 0.25 - 0.2 = 0.05 on the timer, so the model is drawn at a fifth of full
    // brightness with alpha still 1.
    gUpdateTimeDelta = 0.1f;
    wave->Update();
    wave->Update();
    EXPECT_EQ(wave->radius, 300.0f);
    wave->Draw();
    EXPECT_NEAR(model.colour.x, 0.05f / 0.25f, 1e-5f);
    EXPECT_EQ(model.colour.w, 1.0f);
    // Sent while the wave is still running: radius, timer and matrix scale all return to their
    // starting values.
    Activate();
    EXPECT_EQ(wave->radius, 100.0f);
    EXPECT_EQ(wave->timer, 0.25f);
    ExpectShape(1.0f);
    wave->Draw();
    EXPECT_EQ(model.colour.x, 1.0f);
    // Idle: not drawn, the colour left as it was.
    wave->state = ShockwaveProp::kIdle;
    // A value that neither draw above produced, so any write to the colour would show.
    model.colour = OrnVector4(0.5f, 0.5f, 0.5f, 0.5f);
    wave->Draw();
    EXPECT_EQ(model.colour.x, 0.5f);
    // The model is a local of this test, so the prop must let go of it before TearDown runs.
    wave->model = nullptr;
}

TEST_F(ShockwaveTest, WithoutTheSharedBubbleSystemTheRingRunsAlone) {
    gb.bubbleParticleSystem = nullptr;
    Activate();
    // An unchanged view seed shows that the missing system is noticed before any random numbers
    // are drawn for the spray, while the ring still takes its step from 100 to 200.
    const int seed = viewSeed;
    wave->Update();
    EXPECT_EQ(wave->radius, 200.0f);
    EXPECT_EQ(bubbles->particleCount, 0);
    EXPECT_EQ(viewSeed, seed);
}

} // namespace
