// The spark system: emission, the per-update motion and orientation, glancing off and
// splatting on a small collision world built here (a floor, a wall, an overhang and two
// small triangles either side of the splat threshold), the splat records' life, and the
// splats' draw through the recording back end.
#include "engine/core/math/vector.h"
#include "game/effects/sparkparticles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "console/gx/gxhost.h"
#include "console/gx/gxstate.h"
#include "engine/core/ini.h"
#include "engine/render/material.h"
#include "engine/render/texture.h"
#include "engine/render/view.h"
#include "game/effects/gameparticles.h"
#include "tests/engine/collision/colfixture.h"
#include "tests/game/effects/particlefixture.h"
#include "tests/support/enginefixture.h"

namespace {

using coltest::MeshBuilder;

// The tolerance is per axis. The glancing test passes a wider one, as its expected velocities are
// rounded to two decimals.
bool NearSpark(const OrnVector3& a, const OrnVector3& b, float eps = 1e-3f) {
    return fabsf(a.x - b.x) < eps && fabsf(a.y - b.y) < eps && fabsf(a.z - b.z) < eps;
}

// Fixture for the spark system. Make builds a system through the creation table, Spark emits one
// particle into it, and World, called only by tests that need collision, loads the small mesh.
// Without World the sparks have nothing to hit.
class SparkTest : public ParticleSystemsTest {
  protected:
    // Clearing the served files and the collision services keeps one test's world out of the next.
    // The current view is set because Update turns the sprites by its matrix.
    void SetUp() override {
        ParticleSystemsTest::SetUp();
        coltest::Files().clear();
        OrnCollision_ResetServices();
        view.Init();
        View::pCurrentView = &view;
    }
    void TearDown() override {
        // The draw tests lend the fixture's own material to a system. It is taken back before the
        // base fixture disposes of the props, so that no system still points at it then.
        for (OrnProp* p : props)
            if (auto* s = GameParticles_AsBuilt<SparkParticleSystem>(p))
                if (s->splatMaterial == &material) s->splatMaterial = nullptr;
        // The manager is released only if World initialised it.
        if (live) mgr.Deinit();
        OrnCollision_Deinit();
        OrnCollision_ResetServices();
        FileSys_SetLoadInterceptHandler(nullptr);
        coltest::Files().clear();
        ParticleSystemsTest::TearDown();
    }
    // The floor y = 0; a wall z = 300 facing the origin; an overhang y = 500 over x 500..1000,
    // z -1000..-500; at y = 100 a right triangle of 24.5 square units near x = -500 and one of
    // 25.2 near x = -600.
    void World() {
        MeshBuilder b;
        b.Floor(-1000, -1000, 1000, 1000, 0);
        b.Tri(V(-1000, 0, 300), V(1000, 0, 300), V(1000, 1000, 300));
        b.Tri(V(-1000, 0, 300), V(1000, 1000, 300), V(-1000, 1000, 300));
        b.Floor(500, -1000, 1000, -500, 500);
        // Legs of 7 and 7 give 7 x 7 / 2 = 24.5, just under the threshold of 25.
        b.Tri(V(-500, 100, 0), V(-493, 100, 0), V(-500, 100, 7));
        // Legs of 7 and 7.2 give 7 x 7.2 / 2 = 25.2, just over it.
        b.Tri(V(-600, 100, 0), V(-593, 100, 0), V(-600, 100, 7.2f));
        // These two patches lie far from where the tests emit sparks. They stretch the mesh's
        // extent to 1500 above and below the floor.
        b.Floor(2900, 2900, 2910, 2910, 1500);
        b.Floor(2900, 2900, 2910, 2910, -1500);
        b.Save("sparks_allb");
        // The mesh has to be saved and the handler installed before mgr.Init, which loads by name
        // and would otherwise not find it.
        FileSys_SetLoadInterceptHandler(coltest::ServeFile);
        char* names[] = {const_cast<char*>("sparks")};
        mgr.Init(names, -1, 64, nullptr, 1);
        OrnCollision_Init();
        OrnCollision_AddManager(&mgr);
        live = true;
    }
    // Takes a system through the steps from descriptor to LoadDone. The value of splats picks the
    // behaviour: 0 makes sparks glance off surfaces, anything else makes them leave splats.
    SparkParticleSystem* Make(int splats) {
        const OrnPropCreationTable* row = Row("CLS_SparkParticleSystem");
        auto* d = static_cast<SparkParticleSystemDescriptor*>(row->createDescriptor());
        d->Init();
        // Set after d->Init, which puts splats back to 0.
        d->splats = splats;
        d->creationRow = row;
        d->SetListKind(kListGlobal);
        descs.push_back(d);
        auto* s = static_cast<SparkParticleSystem*>(row->createProp());
        // The descriptor must be in place before s->Init and LoadDone run.
        s->descriptor = d;
        props.push_back(s);
        s->Init();
        s->LoadDone();
        d->instanceCount++;
        return s;
    }
    // One particle with the surface flag, as the direct emitters fill it.
    OrnParticle* Spark(SparkParticleSystem* s, const OrnVector3& pos, const OrnVector3& vel,
                       bool surface = true) {
        // The colour channels differ from each other, so a swapped channel shows up in the tests
        // that read colour.y.
        s->Emit(pos, vel, OrnVector4(1, 0.5f, 0.25f, 1), 0.0f, surface);
        // Returns the last particle in the list, or null if none was emitted. The tests have no
        // other particle alive when they call this, so the list's order does not matter.
        std::vector<OrnParticle*> all = Particles(s);
        return all.empty() ? nullptr : all.back();
    }
    // Walks the whole pool, because live records need not be next to each other: tests occupy
    // single records such as 3 and 4.
    static int LiveSplats(SparkParticleSystem* s) {
        int n = 0;
        for (int i = 0; i < SparkParticleSystem::kSplatCount; i++)
            n += s->splatPool[i].state != SplatEmitter::kFree;
        return n;
    }

    OrnCollisionManager mgr;
    // Set by World, read by TearDown.
    bool live = false;
    View view;
    Material material;
    Texture texture;
};

TEST_F(SparkTest, SplatsKeyIsReadOnlyFromLinesTheBaseLeaves) {
    OrnIni ini{};
    // The splats key is repeated with different values, so each line's effect shows at once. One
    // line has the key without a value.
    const std::string text = "[t]\nsplats = 1\nDrawPriority = 3\nsplats = -4\nMaterial = m\n"
                             "splats\nother = 2\nsplats = 0\n";
    ini.ParseData(text.c_str(), int(text.size()), 0);
    SparkParticleSystemDescriptor d;
    d.Init();
    EXPECT_EQ(d.splats, 0);
    // One row per line after the section, with the value of splats once that line is read. A line
    // not taken leaves it alone, so Material keeps -4, while the bare key is taken and reads as 0.
    const struct {
        bool taken;
        int splats;
    } expected[] = {{true, 1}, {true, 1},  {true, -4}, {false, -4},
                    {true, 0}, {false, 0}, {true, 0}};
    OrnIniLine* line = ini.GetFirstLine();
    ASSERT_NE(line, nullptr); // the section line
    for (const auto& e : expected) {
        line = ini.GetNextLine();
        ASSERT_NE(line, nullptr);
        EXPECT_EQ(d.LoadLine(line), e.taken) << line->GetFieldName();
        EXPECT_EQ(d.splats, e.splats) << line->GetFieldName();
    }
    // The base's own key went through the same LoadLine and landed in the base's field.
    EXPECT_EQ(d.drawPriority, 3);
    ini.Deinit();
}

TEST_F(SparkTest, InitSetsScalesAFreePoolAndNoMissingMaterial) {
    SparkParticleSystem* s = Make(0);
    EXPECT_STREQ(s->GetName(), "SparkParticleSystem");
    EXPECT_EQ(s->halfWidth, 10.5f);
    EXPECT_EQ(s->halfHeight, 10.5f);
    ASSERT_NE(s->splatPool, nullptr); // also for a type that deflects
    EXPECT_EQ(LiveSplats(s), 0);
    EXPECT_EQ(s->splatMaterial, nullptr) << "the disc has no gumSplat_FX: drawn with none";
    EXPECT_EQ(s->shape.shape, nullptr);
    EXPECT_FALSE(s->SplatMode());
    // Splat mode is any value but 0, negative ones included.
    EXPECT_TRUE(Make(7)->SplatMode());
    EXPECT_TRUE(Make(-1)->SplatMode());
}

TEST_F(SparkTest, EmitDrawsOneSizeAndDiesAtTwoSeconds) {
    SparkParticleSystem* s = Make(0);
    // The expected size is drawn first from a fixed seed, then the seed is set back so that Emit
    // repeats the draw. Comparing the seed afterwards shows that Emit drew exactly once.
    nRndSeed = 1234;
    float size = OrnRand_Float(0.4f, 0.7f);
    u32 after = nRndSeed;
    nRndSeed = 1234;
    OrnParticle* p = Spark(s, V(1, 2, 3), V(4, 5, 6), true);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(nRndSeed, after) << "one draw from the global stream";
    EXPECT_EQ(p->size, size);
    EXPECT_TRUE(NearSpark(OrnVector3(p->position.x, p->position.y, p->position.z), V(1, 2, 3)));
    EXPECT_EQ(p->colour.y, 0.5f);
    SparkParticleSystem::Motion* m = SparkParticleSystem::MotionOf(p);
    EXPECT_TRUE(NearSpark(m->position, V(1, 2, 3)));
    EXPECT_TRUE(NearSpark(m->velocity, V(4, 5, 6)));
    EXPECT_EQ(m->age, 0.0f);
    EXPECT_EQ(m->baseSize, 1.0f);
    EXPECT_EQ(m->sizeJitter, 1.0f);
    EXPECT_TRUE(m->surface);
    // Steps of 0.5 add up exactly in floating point, so the fourth update brings the age to
    // precisely 2.0 and the test shows that the limit itself already ends the particle.
    gUpdateTimeDelta = 0.5f;
    for (int i = 0; i < 3; i++)
        s->Update();
    EXPECT_EQ(s->particleCount, 1) << "alive at 1.5 s";
    s->Update();
    EXPECT_EQ(s->particleCount, 0) << "gone at 2.0 s";
}

TEST_F(SparkTest, MotionStepFallsDragsFlickersAndFades) {
    SparkParticleSystem* s = Make(0);
    gUpdateTimeDelta = 0.1f;
    // With a step of 0.1 s the fall gains 50, that is 500 per second squared. Drag takes x from
    // 100 to 95 and z from -40 to -38 but leaves y alone: 1000 becomes 950 by the fall only. -480
    // would become -530 and is held at -500.
    const struct {
        OrnVector3 vel, expected;
    } cases[] = {
        {V(0, 0, 0), V(0, -50, 0)},
        {V(100, 0, -40), V(95, -50, -38)}, // drag 0.5 per second on x and z
        {V(0, -480, 0), V(0, -500, 0)},    // capped at a fall speed of 500
        {V(0, -600, 0), V(0, -500, 0)},    // also when thrown faster
        {V(0, 1000, 0), V(0, 950, 0)},     // upward speed is not capped
    };
    for (const auto& c : cases) {
        OrnParticle* p = Spark(s, V(0, 50, 0), c.vel, false);
        ASSERT_NE(p, nullptr);
        auto* m = SparkParticleSystem::MotionOf(p);
        // The update raises the age to 0.7 before the fade is taken, so the expected alpha is 1 -
        // 0.5 x 0.7 = 0.65.
        m->age = 0.6f;
        m->baseSize = 2.0f;
        m->sizeJitter = 0.5f;
        // The flicker draws from viewSeed, not from the global stream that Emit uses. Seeding it
        // twice gives the test the same number that Update will draw.
        viewSeed = 99;
        float jitter = OrnRand_Float(&viewSeed, -1.0f, 1.0f);
        viewSeed = 99;
        s->Update();
        EXPECT_TRUE(NearSpark(m->velocity, c.expected)) << c.vel.y << " -> " << m->velocity.y;
        // The position moves by the new velocity: a spark at rest at y = 50 ends at 45, where the
        // old velocity would have left it at 50.
        EXPECT_TRUE(NearSpark(m->position, V(0, 50, 0) + c.expected * 0.1f));
        EXPECT_FLOAT_EQ(p->position.y, m->position.y);
        EXPECT_FLOAT_EQ(p->size, 2.0f + 0.5f * jitter);
        EXPECT_FLOAT_EQ(p->colour.w, 1.0f - 0.5f * 0.7f);
        s->DestroyAllParticles();
    }
}

TEST_F(SparkTest, SpriteTurnsAlongTheMotionAsTheCameraSeesIt) {
    SparkParticleSystem* s = Make(0);
    gUpdateTimeDelta = 0.0f; // the velocity stays as given
    Matrix turned;
    turned.SetIdentity();
    turned.SetRotationYaw(kPi / 4.0f); // a camera turned an eighth round y
    // The size of the angle is pi x (1 - c) / 2, where c is the upward share of the direction. It
    // is linear in c, not in the true angle, so motion at 45 degrees turns the sprite by about 26
    // degrees. The sign is negative for motion to +x and positive otherwise, so straight down
    // gives +pi.
    const struct {
        bool turned;
        OrnVector3 vel;
        float angle;
    } cases[] = {
        {false, V(0, 100, 0), 0.0f}, // straight up: unrotated
        {false, V(0, -100, 0), kPi}, // straight down: upside down
        {false, V(100, 0, 0), -kPi / 2},
        {false, V(-100, 0, 0), kPi / 2},
        {false, V(0, 0, 100), kPi / 2},
        {false, V(100, 100, 0), -kPi * (1.0f - 0.70710678f) / 2.0f}, // c = cos 45
        {true, V(0, 100, 0), 0.0f},
        {true, V(0, -100, 0), kPi},
    };
    for (const auto& c : cases) {
        // Turning the camera round y leaves vertical motion vertical on screen, so the two turned
        // cases expect the same angles as the unturned ones.
        view.viewMatrix = c.turned ? turned : Matrix::identity;
        OrnParticle* p = Spark(s, V(0, 50, 0), c.vel, false);
        s->Update();
        EXPECT_NEAR(p->angle, c.angle, 1e-4f) << c.vel.x << "," << c.vel.y << "," << c.vel.z;
        // The sine and cosine are stored beside the angle and have to change with it.
        EXPECT_NEAR(p->sinAngle, sinf(c.angle), 1e-4f);
        EXPECT_NEAR(p->cosAngle, cosf(c.angle), 1e-4f);
        s->DestroyAllParticles();
    }
}

TEST_F(SparkTest, SurfaceSparksGlanceOffOthersPassThrough) {
    World();
    SparkParticleSystem* s = Make(0);
    // With a zero step neither fall nor drag acts, so a changed velocity can only come from a
    // surface. The sparks 10 units away still react, which shows that the reach does not shrink to
    // nothing with the step.
    gUpdateTimeDelta = 0.0f;
    // At 45 degrees the speed drops from 141.42 to 106.07, three quarters, and the spark leaves at
    // 22.5 degrees to the wall, half the angle it came in at: 106.07 x cos 22.5 = 97.99 along it
    // and 106.07 x sin 22.5 = 40.59 away from it. Head-on, nothing is left.
    const struct {
        const char* what;
        OrnVector3 pos, vel, expected;
        bool surface;
    } cases[] = {
        {"flag off: through the wall", V(0, 50, 290), V(100, 0, 100), V(100, 0, 100), false},
        {"wall at 45 degrees", V(0, 50, 290), V(100, 0, 100), V(97.99f, 0, -40.59f), true},
        {"wall head-on stops", V(0, 50, 290), V(0, 0, 100), V(0, 0, 0), true},
        {"floor head-on stops", V(0, 10, 0), V(0, -100, 0), V(0, 0, 0), true},
        {"out of reach", V(0, 50, 200), V(0, 0, 100), V(0, 0, 100), true},
        {"under the overhang", V(700, 490, -700), V(0, 100, 0), V(0, 0, 0), true},
    };
    for (const auto& c : cases) {
        OrnParticle* p = Spark(s, c.pos, c.vel, c.surface);
        auto* m = SparkParticleSystem::MotionOf(p);
        s->Update();
        EXPECT_TRUE(NearSpark(m->velocity, c.expected, 0.02f))
            << c.what << ": " << m->velocity.x << "," << m->velocity.y << "," << m->velocity.z;
        EXPECT_TRUE(NearSpark(m->position, c.pos)) << c.what << ": the position is not changed";
        s->DestroyAllParticles();
    }
    // The spark passing through: it goes on to the far side of the wall.
    gUpdateTimeDelta = 0.1f;
    // Drag cuts 500 to 475, so the spark moves 47.5 units and ends at z = 337.5, past the wall at
    // 300.
    OrnParticle* p = Spark(s, V(0, 50, 290), V(0, 0, 500), false);
    s->Update();
    EXPECT_GT(SparkParticleSystem::MotionOf(p)->position.z, 300.0f);
}

TEST_F(SparkTest, SplatsNeedATriangleOfMoreThanTwentyFiveSquareUnits) {
    World();
    SparkParticleSystem* s = Make(1);
    gUpdateTimeDelta = 0.0f;
    // Ten units above the small triangle and inside its outline. The floor lies 110 below, out of
    // reach, so only the triangle can be hit.
    OrnParticle* small = Spark(s, V(-498, 110, 2), V(0, -100, 0));
    s->Update();
    EXPECT_EQ(LiveSplats(s), 0);
    EXPECT_LT(SparkParticleSystem::MotionOf(small)->age, 2.0f) << "24.5: flies on";
    // In splat mode a spark that leaves no splat does not glance off either: its velocity is
    // untouched.
    EXPECT_TRUE(NearSpark(SparkParticleSystem::MotionOf(small)->velocity, V(0, -100, 0)));
    s->DestroyAllParticles();

    OrnParticle* big = Spark(s, V(-598, 110, 2), V(0, -100, 0));
    s->Update();
    ASSERT_EQ(LiveSplats(s), 1) << "25.2: a splat";
    const SplatEmitter& e = s->splatPool[0];
    EXPECT_TRUE(NearSpark(e.position, V(-598, 105, 2))) << "5 units off the surface";
    EXPECT_TRUE(NearSpark(e.normal, V(0, 1, 0)));
    EXPECT_EQ(e.width, 0.5f);
    EXPECT_EQ(e.colour.y, 0.5f);
    // A splat does not remove its particle at once. It sets the age to the 2 second limit and
    // leaves the removal to the next update, so the particle can still be read here.
    EXPECT_EQ(SparkParticleSystem::MotionOf(big)->age, 2.0f);
    gUpdateTimeDelta = 1.0f / 60.0f;
    s->Update();
    EXPECT_EQ(s->particleCount, 0) << "the splatted particle is gone at the next update";
}

TEST_F(SparkTest, AFullPoolLetsSplattingParticlesFlyOn) {
    World();
    SparkParticleSystem* s = Make(1);
    gUpdateTimeDelta = 0.0f;
    // Every record is taken by hand. The zero step keeps their timers from running out, so the
    // pool stays full during the update.
    for (int i = 0; i < SparkParticleSystem::kSplatCount; i++)
        s->splatPool[i].Init(V(0, 5, 0), OrnVector4(1, 1, 1, 1), V(0, 1, 0), 0.5f);
    OrnParticle* p = Spark(s, V(0, 10, 0), V(0, -100, 0));
    s->Update();
    EXPECT_LT(SparkParticleSystem::MotionOf(p)->age, 2.0f);
    // One record freed: the next splat takes it.
    s->splatPool[57].state = SplatEmitter::kFree;
    // With a zero step the particle has neither moved nor slowed, so it meets the same floor again
    // and now finds a record.
    s->Update();
    EXPECT_EQ(s->splatPool[57].state, SplatEmitter::kWiggle);
    EXPECT_EQ(SparkParticleSystem::MotionOf(p)->age, 2.0f);
}

TEST_F(SparkTest, SplatInitRollsDripsShiftsAndSetsAxes) {
    const float s = 0.5f;
    // 0.6 and 0.8 make a unit normal, as 0.36 + 0.64 = 1.
    const float k = 0.6f, l = 0.8f;
    // Whether the decal drips and is rolled depends on the normal's y: 0.6 still counts as a
    // floor, 0.44 already as a wall. In every row v is the cross product of the final normal and
    // u. A normal facing down loses its y and is scaled back to length 1, so (0, -0.6, 0.8)
    // becomes (0, 0, 1); a ceiling has nothing left, and its normal and axes are zero.
    const struct {
        const char* what;
        OrnVector3 normal, pos, normalAfter, u, v;
        float drip;
        bool rolled;
    } cases[] = {
        {"floor", V(0, 1, 0), V(0, 0, 0), V(0, 1, 0), V(0, 0, 1), V(1, 0, 0), s, true},
        {"slope", V(0, k, l), V(0, 0, 0), V(0, k, l), V(0, l, -k), V(-1, 0, 0), s, true},
        {"wall facing -z", V(0, 0, -1), V(0, 0, 0), V(0, 0, -1), V(0, 1, 0), V(1, 0, 0), 0, false},
        {"steep wall", V(0, 0.44f, 0.898f), V(0, 0, 0), V(0, 0.44f, 0.898f), V(0, 0.898f, -0.44f),
         V(-1, 0, 0), 0, false},
        {"overhang", V(0, -k, l), V(0, 0, 0), V(0, 0, 1), V(0, 1, 0), V(-1, 0, 0), 0, false},
        {"ceiling", V(0, -1, 0), V(0, 0, 0), V(0, 0, 0), V(0, 0, 0), V(0, 0, 0), 0, false},
    };
    for (const auto& c : cases) {
        SplatEmitter e;
        // Replays the global stream to know the roll beforehand. Steep surfaces keep a roll of 0.
        nRndSeed = 77;
        float roll = OrnRand_Float(0.0f, 360.0f);
        nRndSeed = 77;
        e.Init(c.pos, OrnVector4(0.2f, 0.3f, 0.4f, 1), c.normal, s);
        EXPECT_EQ(e.state, SplatEmitter::kWiggle) << c.what;
        EXPECT_EQ(e.timer, 1.0f) << c.what;
        EXPECT_EQ(e.alpha, 1.0f) << c.what;
        EXPECT_EQ(e.width, s) << c.what;
        EXPECT_EQ(e.height, s) << c.what;
        EXPECT_EQ(e.drip, c.drip) << c.what;
        EXPECT_EQ(e.roll, c.rolled ? roll : 0.0f) << c.what;
        EXPECT_TRUE(NearSpark(e.normal, c.normalAfter)) << c.what;
        EXPECT_TRUE(NearSpark(e.axisU, c.u))
            << c.what << " U " << e.axisU.x << "," << e.axisU.y << "," << e.axisU.z;
        EXPECT_TRUE(NearSpark(e.axisV, c.v))
            << c.what << " V " << e.axisV.x << "," << e.axisV.y << "," << e.axisV.z;
        // Below a surface facing down the decal sits 20 units behind it.
        OrnVector3 shift = c.normal.y < 0 ? c.normal * -20.0f : V(0, 0, 0);
        // The shift uses the normal as passed in, not the flattened one: for the overhang it is
        // -20 x (0, -0.6, 0.8) = (0, 12, -16).
        EXPECT_TRUE(NearSpark(e.position, c.pos + shift)) << c.what;
    }
}

TEST_F(SparkTest, SplatsWiggleSlideAndFadeThenFree) {
    SparkParticleSystem* s = Make(1);
    // One wall and one floor record run side by side, because only the wall's size changes while
    // both share the same timers.
    SplatEmitter& wall = s->splatPool[3];
    SplatEmitter& floor = s->splatPool[4];
    wall.Init(V(0, 0, 0), OrnVector4(1, 1, 1, 1), V(0, 0, -1), 0.5f);
    floor.Init(V(0, 0, 0), OrnVector4(1, 1, 1, 1), V(0, 1, 0), 0.5f);
    gUpdateTimeDelta = 0.25f;
    // Wiggle: the phase grows by 0.75 x the timer left, the wall's size follows it.
    s->Update();
    // The timer is lowered first, from 1 to 0.75, and then used: 0.75 x 0.75 = 0.5625.
    EXPECT_FLOAT_EQ(wall.wigglePhase, 0.5625f);
    // The sine moves the width between 0.05 x 9 = 0.45 and 0.05 x 11 = 0.55, the bounds checked
    // below.
    EXPECT_FLOAT_EQ(wall.width, 0.05f * (10.0f + sinf(0.5625f)));
    EXPECT_EQ(wall.height, wall.width);
    EXPECT_EQ(floor.width, 0.5f) << "floor decals do not wiggle";
    // Both start outside the expected range, so the first width read replaces them.
    float lo = 1, hi = 0;
    for (int i = 0; i < 2; i++) {
        s->Update();
        lo = std::min(lo, wall.width);
        hi = std::max(hi, wall.width);
    }
    EXPECT_GE(lo, 0.45f);
    EXPECT_LE(hi, 0.55f);
    s->Update(); // 1 s: the slide begins
    EXPECT_EQ(wall.state, SplatEmitter::kSlide);
    // The new state starts with its full 3 seconds.
    EXPECT_EQ(wall.timer, 3.0f);
    // Slide: drip and width change by amounts falling with the timer.
    float width = wall.width, drip = wall.drip;
    s->Update();
    // The timer has dropped to 2.75 of 3, so drip grows by 0.022 and width shrinks by 0.0055. The
    // steps get smaller as the slide runs out.
    EXPECT_FLOAT_EQ(wall.drip, drip + 0.024f * 2.75f / 3.0f);
    EXPECT_FLOAT_EQ(wall.width, width - 0.006f * 2.75f / 3.0f);
    EXPECT_EQ(floor.drip, 0.5f);
    EXPECT_EQ(floor.width, 0.5f);
    // With the update above this makes twelve steps of 0.25, the whole 3 seconds of the slide.
    for (int i = 0; i < 11; i++)
        s->Update();
    EXPECT_EQ(wall.state, SplatEmitter::kFade); // at 4 s
    // The fade starts at full alpha and loses 0.25 per step, so it takes one second.
    EXPECT_EQ(wall.alpha, 1.0f);
    s->Update();
    EXPECT_FLOAT_EQ(wall.alpha, 0.75f);
    EXPECT_FLOAT_EQ(floor.alpha, 0.75f);
    s->Update();
    s->Update();
    EXPECT_FLOAT_EQ(wall.alpha, 0.25f);
    s->Update(); // 5 s
    EXPECT_EQ(wall.state, SplatEmitter::kFree);
    EXPECT_EQ(floor.state, SplatEmitter::kFree);
    EXPECT_EQ(wall.timer, 0.0f);
}

// Splats drawn through the recording back end.
class SplatDrawTest : public SparkTest {
  protected:
    void SetUp() override {
        // The base comes first, since it initialises the view that view.Use puts to work below.
        SparkTest::SetUp();
        GX_SetBackend(GX_RecordingBackend());
        GX_ResetState(gGX);
        EngineFixture_SetUpDisplay();
        view.Use();
        memset(static_cast<void*>(&material), 0, sizeof(material));
        material.colour = OrnVector4(1, 1, 1, 1);
        memset(static_cast<void*>(&texture), 0, sizeof(texture));
        // The texture is otherwise all zero. This flag marks it as having a texture object, so the
        // material counts as textured.
        texture.hasTexObj = true;
        material.texture = &texture;
        // Drops whatever the set-up itself has drawn.
        GX_RecordedDraws().clear();
    }
    void TearDown() override {
        // The recording back end is removed before the base fixture releases the systems.
        GX_SetBackend(nullptr);
        SparkTest::TearDown();
    }
    std::vector<GXRecordedDraw> Draws() {
        // Vertices still waiting in the batch reach the record only on a flush. The list is copied
        // before it is cleared, so each call returns just what was drawn since the last one.
        GX_FlushBatch();
        std::vector<GXRecordedDraw> out = GX_RecordedDraws();
        GX_RecordedDraws().clear();
        return out;
    }
    static size_t Vertices(const std::vector<GXRecordedDraw>& draws) {
        size_t n = 0;
        for (const GXRecordedDraw& d : draws)
            n += d.vertices.size();
        return n;
    }
};

TEST_F(SplatDrawTest, SplatsDrawWithoutDepthWritesAndPutTheFlagBack) {
    SparkParticleSystem* s = Make(1);
    // Given by hand, because Init finds no splat material. TearDown takes it back.
    s->splatMaterial = &material;
    s->splatPool[0].Init(V(0, 5, 0), OrnVector4(1, 0, 0, 1), V(0, 1, 0), 0.5f);
    s->splatPool[1].Init(V(0, 50, 295), OrnVector4(0, 1, 0, 1), V(0, 0, -1), 0.5f);
    s->Update();
    Draws();
    // Both starting values are tried, so a Draw that simply cleared the flag at the end would fail
    // the second round.
    for (bool before : {false, true}) {
        view.depthWriteDisabled = before;
        s->Draw();
        EXPECT_EQ(view.depthWriteDisabled, before);
        std::vector<GXRecordedDraw> draws = Draws();
        ASSERT_FALSE(draws.empty());
        for (const GXRecordedDraw& d : draws)
            EXPECT_EQ(d.state.zUpdate, 0);
        EXPECT_GT(Vertices(draws), 0u);
    }
    // A free record is not drawn; with none live nothing is.
    s->splatPool[0].state = s->splatPool[1].state = SplatEmitter::kFree;
    s->Draw();
    EXPECT_EQ(Vertices(Draws()), 0u);
}

TEST_F(SplatDrawTest, DeflectingSystemsNeverUpdateOrDrawThePool) {
    SparkParticleSystem* s = Make(0);
    s->splatMaterial = &material;
    // The pool exists in a deflecting system too, so a live record can be planted there to show
    // that Update and Draw pass it by.
    s->splatPool[0].Init(V(0, 5, 0), OrnVector4(1, 0, 0, 1), V(0, 1, 0), 0.5f);
    s->Update();
    // A timer still at 1 means the update did not reach the record.
    EXPECT_EQ(s->splatPool[0].timer, 1.0f);
    Draws();
    s->Draw();
    EXPECT_EQ(Vertices(Draws()), 0u);
}

} // namespace
