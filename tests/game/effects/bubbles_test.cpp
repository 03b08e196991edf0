// Bubbles: emission's draws, the per-update rise, drag, wobble and fade; the spawner against
// a fake hero; the plankton field's generator type and its shared reference position.
#include "engine/core/math/vector.h"
#include "game/effects/bubbles.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/render/view.h"
#include "game/framework/gameglobals.h"
#include "game/hero/dorvin.h"
#include "tests/game/effects/particlefixture.h"
#include "tests/support/vectors.h"

namespace {

// Drives bubble emission, motion and release by hand: each test makes its systems through the
// shared particle fixture, sets a frame time, calls Update and reads the results from the particle
// and from the motion record kept with it. Random values are predicted by seeding the global
// generator, drawing the same ranges in the same order and seeding it again before the call under
// test. The fixture keeps a stand-alone hero that stays out of the globals until a test places it.
// The last two tests turn to the plankton field, its path table and the reference position its
// instances share.
bool Near(const OrnVector3& a, const OrnVector3& b, float eps = 1e-3f) {
    return fabsf(a.x - b.x) < eps && fabsf(a.y - b.y) < eps && fabsf(a.z - b.z) < eps;
}

class BubbleTest : public ParticleSystemsTest {
  protected:
    void SetUp() override {
        ParticleSystemsTest::SetUp();
        savedHero = gb.hero;
        savedBubbles = gb.bubbleParticleSystem;
        // Each test starts without a hero, so the spawner sees one just when PlaceHero has been
        // called.
        gb.hero = nullptr;
        heroMatrix.SetIdentity();
        hero.matrix = &heroMatrix;
    }
    void TearDown() override {
        gb.hero = savedHero;
        gb.bubbleParticleSystem = savedBubbles;
        ParticleSystemsTest::TearDown();
    }
    BubbleParticleSystem* System() {
        return MakeAs<BubbleParticleSystem>("CLS_BubbleParticleSystem");
    }
    // Emits with a size scale of 3 and a buoyancy of 400, the value the spawner also uses. The new
    // bubble is taken from the end of the list, so with others alive this relies on Particles
    // listing the newest last. Returns null when the system holds no particles after the emission.
    OrnParticle* Bubble(BubbleParticleSystem* s, const OrnVector3& pos, const OrnVector3& vel,
                        Matrix* axes = nullptr, float phaseSpeed = 0.0f) {
        s->Emit(pos, vel, axes, phaseSpeed, 3.0f, 400.0f);
        std::vector<OrnParticle*> all = Particles(s);
        return all.empty() ? nullptr : all.back();
    }
    // Writes the translation row alone, leaving the rotation as it was, and then publishes the
    // hero in the globals. Calling it again moves the same hero.
    void PlaceHero(const OrnVector3& at) {
        heroMatrix.m[3][0] = at.x;
        heroMatrix.m[3][1] = at.y;
        heroMatrix.m[3][2] = at.z;
        gb.hero = &hero;
    }

    Dorvin hero;
    Matrix heroMatrix;
    Dorvin* savedHero = nullptr;
    BubbleParticleSystem* savedBubbles = nullptr;
};

TEST_F(BubbleTest, EmitDrawsSizePhaseAmplitudeInOrderAndStaysWhite) {
    BubbleParticleSystem* s = System();
    EXPECT_STREQ(s->GetName(), "BubbleParticleSystem");
    EXPECT_EQ(s->halfWidth, 10.5f);
    EXPECT_EQ(s->halfHeight, 10.5f);
    nRndSeed = 777;
    // These three draws must keep the order of Emit's own: the same seed with the ranges swapped
    // would give other values. The seed left after them is kept to show that Emit draws exactly as
    // often.
    float size = OrnRand_Float(0.4f, 0.7f);
    float phase = OrnRand_Float(0.0f, 2.0f * kPi);
    float amplitude = OrnRand_Float(5.0f, 20.0f);
    u32 after = nRndSeed;
    nRndSeed = 777;
    Matrix axes;
    axes.SetIdentity();
    s->Emit(V(1, 2, 3), V(4, 5, 6), &axes, 7.0f, 2.0f, 300.0f);
    ASSERT_EQ(s->particleCount, 1);
    OrnParticle* p = Particles(s)[0];
    EXPECT_EQ(nRndSeed, after) << "three draws from the global stream";
    // The size argument scales the draw: 2 times a value from 0.4 to 0.7 gives a size between 0.8
    // and 1.4.
    EXPECT_FLOAT_EQ(p->size, 2.0f * size);
    auto* m = BubbleParticleSystem::MotionOf(p);
    EXPECT_EQ(m->phase, phase);
    EXPECT_EQ(m->amplitude, amplitude);
    EXPECT_EQ(m->phaseSpeed, 7.0f);
    EXPECT_EQ(m->axes, &axes);
    EXPECT_EQ(m->buoyancy, 300.0f);
    EXPECT_EQ(m->age, 0.0f);
    EXPECT_TRUE(Near(m->position, V(1, 2, 3)));
    EXPECT_TRUE(Near(m->velocity, V(4, 5, 6)));
    EXPECT_TRUE(Near(V(p->position.x, p->position.y, p->position.z), V(1, 2, 3)));
    EXPECT_EQ(p->colour.x, 1.0f);
    EXPECT_EQ(p->colour.w, 1.0f);
}

TEST_F(BubbleTest, RiseIsCappedDragSlowsSidewaysAndColourFades) {
    BubbleParticleSystem* s = System();
    gUpdateTimeDelta = 0.1f;
    // One step of 0.1 s each. Buoyancy adds 400 * 0.1 = 40 to the rise, so 180 becomes 220 and is
    // cut to 200, while -100 becomes -60. Drag keeps 1 - 0.5 * 0.1 = 0.95 of the sideways speed,
    // so 100 becomes 95 and -40 becomes -38.
    const struct {
        OrnVector3 vel, expected;
    } cases[] = {
        {V(0, 0, 0), V(0, 40, 0)},        // buoyancy 400 a second squared
        {V(100, 0, -40), V(95, 40, -38)}, // drag 0.5 a second on x and z
        {V(0, 180, 0), V(0, 200, 0)},     // capped at 200 a second
        {V(0, 300, 0), V(0, 200, 0)},     // faster is slowed to 200 at once
        {V(0, -100, 0), V(0, -60, 0)},
    };
    for (const auto& c : cases) {
        OrnParticle* p = Bubble(s, V(0, 50, 0), c.vel);
        ASSERT_NE(p, nullptr);
        auto* m = BubbleParticleSystem::MotionOf(p);
        // The step of 0.1 s brings the age to 2.0, and the fade expected below is taken at that
        // new age: 1 - 0.25 * 2 = 0.5 on all four channels.
        m->age = 1.9f;
        s->Update();
        EXPECT_TRUE(Near(m->velocity, c.expected)) << c.vel.x << "," << c.vel.y;
        // The position moves by the velocity after this step's changes, not before: from rest the
        // bubble goes from 50 to 54.
        EXPECT_TRUE(Near(m->position, V(0, 50, 0) + c.expected * 0.1f));
        EXPECT_TRUE(Near(V(p->position.x, p->position.y, p->position.z), m->position))
            << "no axes: no wobble";
        EXPECT_EQ(m->phaseSpeed, 0.0f);
        const float k = 1.0f - 0.25f * 2.0f;
        EXPECT_FLOAT_EQ(p->colour.x, k);
        EXPECT_FLOAT_EQ(p->colour.y, k);
        EXPECT_FLOAT_EQ(p->colour.z, k);
        EXPECT_FLOAT_EQ(p->colour.w, k);
        s->DestroyAllParticles();
    }
}

TEST_F(BubbleTest, WobbleFollowsTheAxesAndSlowsDownWithoutAxesPhaseIsIgnored) {
    BubbleParticleSystem* s = System();
    gUpdateTimeDelta = 0.1f;
    Matrix axes;
    axes.SetIdentity(); // X row (1,0,0), Y row (0,1,0)
    OrnParticle* w = Bubble(s, V(0, 0, 0), V(0, 0, 0), &axes, 3.0f);
    OrnParticle* still = Bubble(s, V(500, 0, 0), V(0, 0, 0), nullptr, 3.0f);
    auto* m = BubbleParticleSystem::MotionOf(w);
    auto* ms = BubbleParticleSystem::MotionOf(still);
    // Replaces the random draws of the emission with known values, so the wobble can be worked out
    // exactly.
    m->phase = 0.5f;
    m->amplitude = 10.0f;
    ms->phase = 0.5f;
    s->Update();
    // Rise 40 a second for 0.1 s, then the wobble: 10 (sin 0.5, cos 0.5, 0).
    EXPECT_NEAR(w->position.x, 10.0f * sinf(0.5f), 1e-4f);
    EXPECT_NEAR(w->position.y, 4.0f + 10.0f * cosf(0.5f), 1e-4f);
    EXPECT_NEAR(w->position.z, 0.0f, 1e-6f);
    EXPECT_FLOAT_EQ(m->position.y, 4.0f) << "the simulated position stays unwobbled";
    // The phase advances by the speed held before it slows: 0.5 + 3 * 0.1 = 0.8, then the speed
    // drops by a fifth to 2.4. The second step gives 0.8 + 0.24 = 1.04 and a speed of 1.92. The
    // wobble above still used the old phase, 0.5.
    EXPECT_FLOAT_EQ(m->phase, 0.5f + 0.3f);
    EXPECT_FLOAT_EQ(m->phaseSpeed, 3.0f - 2.0f * 3.0f * 0.1f);
    s->Update();
    EXPECT_FLOAT_EQ(m->phase, 0.8f + 2.4f * 0.1f);
    EXPECT_FLOAT_EQ(m->phaseSpeed, 2.4f * 0.8f);
    // Two updates have passed, yet without axes neither the phase nor its speed has moved.
    EXPECT_EQ(ms->phase, 0.5f);
    EXPECT_EQ(ms->phaseSpeed, 3.0f);
    EXPECT_FLOAT_EQ(still->position.x, 500.0f);
}

TEST_F(BubbleTest, BubblesDieAtFourSeconds) {
    BubbleParticleSystem* s = System();
    Bubble(s, V(0, 0, 0), V(0, 0, 0));
    // Half seconds add up exactly in floating point, so the eighth update lands on 4.0 with no
    // rounding to blur the limit.
    gUpdateTimeDelta = 0.5f;
    for (int i = 0; i < 7; i++)
        s->Update();
    EXPECT_EQ(s->particleCount, 1) << "alive at 3.5 s";
    s->Update();
    EXPECT_EQ(s->particleCount, 0) << "gone at 4 s";
}

TEST_F(BubbleTest, SpawnerReleasesThreeASecondNearTheHeroOnly) {
    BubbleParticleSystem* s = System();
    gb.bubbleParticleSystem = s;
    auto* sp = MakeAs<BubbleSpawnerProp>("CLS_BubbleSpawnerProp");
    // Loaded again with a placement (Init starts the shared load record over).
    OrnProp::loadInfo.pos = V(100, 10, 200);
    sp->LoadDone();
    EXPECT_FLOAT_EQ(sp->interval, 0.33333334f);
    EXPECT_EQ(sp->matrix, &sp->placement);
    EXPECT_TRUE(Near(sp->position, V(100, 10, 200)));
    gUpdateTimeDelta = 0.1f;

    // No hero: out of range, nothing happens.
    sp->Update();
    EXPECT_EQ(s->particleCount, 0);
    EXPECT_EQ(sp->clock, 0.0f);

    // In range: the first update emits at once, then one every third of a second.
    PlaceHero(V(100, 10, 200 + 3999));
    nRndSeed = 4321;
    // Z is drawn first, so swapping these two lines would swap the expected offsets.
    float rz = OrnRand_Float(-20.0f, 20.0f);
    float rx = OrnRand_Float(-20.0f, 20.0f);
    nRndSeed = 4321;
    sp->Update();
    ASSERT_EQ(s->particleCount, 1);
    auto* m = BubbleParticleSystem::MotionOf(Particles(s)[0]);
    EXPECT_TRUE(Near(m->position, V(100 + rx, 10, 200 + rz))) << "rz drawn before rx";
    EXPECT_TRUE(Near(m->velocity, V(0, 3, 0)));
    EXPECT_EQ(m->axes, nullptr);
    EXPECT_EQ(m->buoyancy, 400.0f);
    for (int i = 1; i < 9; i++)
        sp->Update();
    EXPECT_EQ(s->particleCount, 3) << "at 0, 1/3 and 2/3 s of 0.9 s";

    // Out of range the clock stands still; back in range no bubbles are caught up.
    PlaceHero(V(100, 10, 200 + 4001));
    const float clock = sp->clock;
    // Three seconds pass here, enough for nine bubbles if the clock were running.
    for (int i = 0; i < 30; i++)
        sp->Update();
    EXPECT_EQ(sp->clock, clock);
    EXPECT_EQ(s->particleCount, 3);
    PlaceHero(V(100, 10, 200));
    for (int i = 0; i < 10; i++)
        sp->Update();
    EXPECT_EQ(s->particleCount, 6) << "at 1, 4/3 and 5/3 s of 1.9 s";

    // A level without the shared system: the spawner still keeps time, and emits nothing.
    gb.bubbleParticleSystem = nullptr;
    u32 before = nRndSeed;
    for (int i = 0; i < 10; i++)
        sp->Update();
    EXPECT_EQ(s->particleCount, 6);
    // The count cannot show that releases still come due, but the moved seed does: the random
    // offsets are drawn even with no system to emit into.
    EXPECT_NE(nRndSeed, before);
}

TEST_F(BubbleTest, PlanktonTypeAndItsWobblePath) {
    auto* pk = MakeAs<Plankton>("CLS_Plankton");
    const OrnParticleGenType& t = pk->genType;
    EXPECT_EQ(t.lineWidth, 1.0f);
    EXPECT_EQ(t.radius, 500.0f);
    EXPECT_EQ(t.drawMode, 2);
    EXPECT_EQ(t.halfWidth, 2.5f);
    EXPECT_EQ(t.halfHeight, 2.5f);
    for (const OrnVector4& c : t.colours) {
        EXPECT_EQ(c.x, 1.0f);
        EXPECT_EQ(c.w, 0.75f);
    }
    EXPECT_EQ(t.count, 500);
    EXPECT_STREQ(t.materialName, "fx_108");
    EXPECT_EQ(t.period, 16.0f);
    EXPECT_EQ(t.phaseRate, 4.0f);
    EXPECT_EQ(t.top, 1e11f);
    EXPECT_EQ(t.bottom, -1e11f);
    EXPECT_EQ(pk->gen.genType, &pk->genType);
    auto* d = static_cast<PlanktonDescriptor*>(pk->descriptor);
    ASSERT_EQ(d->boundingVolume, &d->boundsRecord);
    EXPECT_EQ(d->boundsRecord.min[1], -50.0f);
    EXPECT_EQ(d->boundsRecord.size[2], 100.0f);

    // The three rows given, then every row against its formula.
    const struct {
        // Each row holds six floats: a position, then the step to the next row's position. Row 0
        // is at (0, -10, 10) and row 1 at (3.8, -7.1, 9.2), which gives the step (3.8, 2.9, -0.8).
        int row;
        float v[6];
    } given[] = {
        {0, {0, -10, 10, 3.8f, 2.9f, -0.8f}},
        {4, {10, 10, 0, -0.8f, -2.9f, -3.8f}},
        {15, {-3.8f, -7.1f, 9.2f, 3.8f, -2.9f, 0.8f}},
    };
    ASSERT_NE(t.path, nullptr);
    for (const auto& g : given)
        for (int i = 0; i < 6; i++)
            EXPECT_NEAR(t.path[g.row * 6 + i], g.v[i], 1e-5f) << "row " << g.row << " " << i;
    // Positions are rounded to tenths before the steps are taken. An unrounded sine, 3.827 for row
    // 1, would miss the table's 3.8 by far more than the tolerance.
    auto r1 = [](double v) { return std::round(v * 10.0) / 10.0; };
    for (int k = 0; k < 16; k++) {
        const double a = double(k) * M_PI;
        const double p[3] = {r1(10 * sin(a / 8)), r1(-10 * cos(a / 4)), r1(10 * cos(a / 8))};
        // The last row wraps to row 0, so its step closes the loop: -3.8 + 3.8 = 0 on X and -7.1 -
        // 2.9 = -10 on Y.
        const double ka = double((k + 1) % 16) * M_PI;
        const double q[3] = {r1(10 * sin(ka / 8)), r1(-10 * cos(ka / 4)), r1(10 * cos(ka / 8))};
        for (int i = 0; i < 3; i++) {
            EXPECT_NEAR(t.path[k * 6 + i], p[i], 1e-5) << "row " << k;
            EXPECT_NEAR(t.path[k * 6 + 3 + i], q[i] - p[i], 1e-5) << "row " << k;
        }
    }
}

TEST_F(BubbleTest, PlanktonReferenceIsTakenAtTheFirstDrawOfTheRunOnly) {
    // The flag is static and outlives the instances, so it is cleared here in case an earlier draw
    // in the same run has set it.
    Plankton::referenceTaken = false;
    View view;
    view.Init();
    View::pCurrentView = &view;
    auto* a = MakeAs<Plankton>("CLS_Plankton");
    auto* b = MakeAs<Plankton>("CLS_Plankton");
    gbDrawParticles = false; // the place is what matters here, not the specks
    view.cameraMatrix.SetIdentity();
    view.cameraMatrix.m[3][0] = 300.0f;
    a->Draw();
    EXPECT_TRUE(Plankton::referenceTaken);
    EXPECT_TRUE(Near(Plankton::reference, V(300, 0, 0)));
    // With the camera moved, neither the second instance's first draw nor a repeat by the first
    // one may replace the shared reference.
    view.cameraMatrix.m[3][0] = -50.0f;
    b->Draw();
    a->Draw();
    EXPECT_TRUE(Near(Plankton::reference, V(300, 0, 0)));
    // Turned back on because the switch is global and later tests in the run would inherit it.
    gbDrawParticles = true;
}

} // namespace
