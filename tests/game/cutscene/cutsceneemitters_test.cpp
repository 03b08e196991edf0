// The cutscene effect emitters: each burst's system, count, position, colour, rotation, size,
// velocity, spin and alpha checked against the random draws replayed in their order from the
// same seed; kick-up by the surface under a foot; the lava walker; the spiral and the dust
// ring; the ruv board's flame length; and what the flames, flare and beam draw.
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "console/gx/gxhost.h"
#include "engine/collision/collision.h"
#include "engine/collision/colmanager.h"
#include "engine/core/math/vector.h"
#include "engine/render/blitter.h"
#include "engine/render/material.h"
#include "tests/engine/collision/colfixture.h"
#include "tests/game/cutscene/eventsfixture.h"

namespace {

// Set before an emitter runs and again before its replay, so that both read the same stream from
// the start.
const u32 kSeed = 0x1234567u;

// What one made particle must hold. Replays start from Expected e{}, which zeroes the plain
// floats, so a float that a replay leaves alone is expected to be exactly 0, as with the spin of
// Sparks.
struct Expected {
    OrnVector3 position;
    OrnVector4 colour; // (-1, -1, -1, -1): the system's own
    float angle, size;
    OrnVector3 velocity;
    float spin, alpha;
};

// The next value of the global stream, replayed.
float R(float lo, float hi) {
    // Each call advances nRndSeed just as a draw in an emitter does, so a replay must make the
    // same number of calls in the same order. C++ leaves the order of function arguments open; a
    // vector with several random parts therefore draws into named locals first and is built
    // afterwards.
    return OrnRand_Float(lo, hi);
}

const OrnVector4 kOwn(-1, -1, -1, -1);
using Out = std::vector<Expected>*;

// Compares one system's record with the replay, in the order the particles were made. It is a
// template so that it takes any fixture system with a made list of p and d pairs.
template <typename S>
void ExpectParticles(const S& system, const std::vector<Expected>& want, const std::string& what) {
    // The sizes must match before made[i] is read below. ASSERT leaves only this helper, so the
    // calling test goes on to its other systems and rows.
    ASSERT_EQ(system.made.size(), want.size()) << what;
    for (size_t i = 0; i < want.size(); i++) {
        // The values are split in two: p carries position, colour and angle, while d carries the
        // system's own per-particle size scale, velocity, spin and alpha scale.
        const OrnParticle& p = system.made[i]->p;
        const OrnParticleSystem::Data& d = system.made[i]->d;
        const Expected& e = want[i];
        std::string at = what + " #" + std::to_string(i);
        EXPECT_FLOAT_EQ(p.position.x, e.position.x) << at;
        EXPECT_FLOAT_EQ(p.position.y, e.position.y) << at;
        EXPECT_FLOAT_EQ(p.position.z, e.position.z) << at;
        EXPECT_FLOAT_EQ(p.colour.x, e.colour.x) << at;
        EXPECT_FLOAT_EQ(p.colour.y, e.colour.y) << at;
        EXPECT_FLOAT_EQ(p.colour.z, e.colour.z) << at;
        EXPECT_FLOAT_EQ(p.colour.w, e.colour.w) << at;
        EXPECT_FLOAT_EQ(p.angle, e.angle) << at;
        EXPECT_FLOAT_EQ(d.sizeScale, e.size) << at;
        EXPECT_FLOAT_EQ(d.velocity.x, e.velocity.x) << at;
        EXPECT_FLOAT_EQ(d.velocity.y, e.velocity.y) << at;
        EXPECT_FLOAT_EQ(d.velocity.z, e.velocity.z) << at;
        EXPECT_FLOAT_EQ(d.spin, e.spin) << at;
        EXPECT_FLOAT_EQ(d.alphaScale, e.alpha) << at;
    }
}

// One particle drawn as the emitters draw: a jitter box (x, y, z), rotation, size, then the
// caller's velocity and the spin and alpha draws.
Expected Box(const OrnVector3& p, const OrnVector3& lo, const OrnVector3& hi) {
    // Declarators in one statement are evaluated left to right, so the draws are x, y, z. The
    // jitter comes before the angle and size draws that the callers add.
    float x = R(lo.x, hi.x), y = R(lo.y, hi.y), z = R(lo.z, hi.z);
    Expected e{};
    e.position = OrnVector3(p.x + x, p.y + y, p.z + z);
    return e;
}

// Three different non-zero coordinates, so that a swapped axis or a dropped position would show in
// the comparison.
const OrnVector3 kAt(100.0f, 200.0f, 300.0f);

// A particle at kAt in the colour, its draws still to come.
Expected Emitted(const OrnVector4& colour) {
    Expected e{};
    e.position = kAt;
    e.colour = colour;
    return e;
}

class EmitterTest : public EventsTest {};

// Every single-system emitter of the table; the rocket flames with both variants and the
// smoke they add.
TEST_F(EmitterTest, BurstsDrawTheirValuesInOrder) {
    // Straight down, so the flame's sideways velocity comes only from variant 0's extra jitter.
    OrnVector3 dir(0.0f, -1.0f, 0.0f);
    struct Row {
        const char* name;
        std::function<void()> emit;
        // The expected particles of each system: light, fire, rocket, dust.
        std::function<void(Out, Out, Out, Out)> replay;
    };
    // Each row pairs a call with its replay. The lambdas capture by reference and run inside this
    // test, while dir and the fixture are still alive.
    const std::vector<Row> rows = {
        {"SpawnParticle", [&] { ev.SpawnParticle(7, kAt); },
         [](Out light, Out, Out, Out) {
             // The id 7 plays no part in the expected values; the burst is five particles whatever
             // the draws give.
             for (int i = 0; i < 5; i++) {
                 Expected e = Emitted(OrnVector4(0, 0, 0.9f, 1));
                 e.angle = R(-kPi, kPi);
                 e.size = R(50, 100);
                 float vx = R(-500, 500), vz = R(-500, 500);
                 // The upward 1000 is a constant and takes no draw: vz must be the very next value
                 // after vx.
                 e.velocity = OrnVector3(vx, 1000, vz);
                 e.spin = R(-2 * kPi, 2 * kPi);
                 e.alpha = 1;
                 light->push_back(e);
             }
         }},
        {"EmitRocketFlames", [&] { ev.EmitRocketFlames(kAt); },
         [](Out, Out, Out rocket, Out) {
             for (int i = 0; i < 2; i++) {
                 Expected e = Emitted(kOwn);
                 e.angle = R(-kPi, kPi);
                 // The size is fixed at 1 without a draw, so the value after the angle is already
                 // vx. A draw added here would shift everything that follows, including the second
                 // particle.
                 e.size = 1;
                 float vx = R(-10, 10), vz = R(-10, 10);
                 e.velocity = OrnVector3(vx, -40, vz);
                 e.spin = R(-0.2f * kPi, 0.2f * kPi);
                 e.alpha = 1;
                 rocket->push_back(e);
             }
         }},
        {"FireballTrail", [&] { ev.FireballTrail(kAt); },
         [](Out, Out fire, Out, Out) {
             // The position is drawn first here, unlike in the bursts that start exactly at kAt.
             // With kAt.x at 100 the particle lies between 90 and 110 in x.
             Expected e = Box(kAt, OrnVector3(-10, -10, -10), OrnVector3(10, 10, 10));
             e.colour = kOwn;
             e.angle = R(-kPi, kPi);
             e.size = R(1.65f, 2.2f);
             e.velocity = OrnVector3(0, 100, 0);
             e.spin = R(-4 * kPi, 4 * kPi);
             e.alpha = R(0.5f, 1);
             fire->push_back(e);
         }},
        {"BraskFlames 0 and 1",
         [&] {
             // The two variants run without a new seed between them, so the second must start its
             // draws exactly where the first left off.
             ev.BraskFlames(kAt, 0);
             ev.BraskFlames(kAt, 1);
         },
         [](Out, Out fire, Out, Out) {
             for (int v = 0; v < 2; v++) {
                 Expected e = Box(kAt, OrnVector3(-50, 0, -50), OrnVector3(50, 20, 50));
                 e.colour = kOwn;
                 e.angle = R(-kPi, kPi);
                 // The conditional evaluates only the chosen branch, so each variant spends one
                 // draw on size and one on speed; only the ranges differ.
                 e.size = v == 0 ? R(1.5f, 2.5f) : R(2, 3.5f);
                 e.velocity = OrnVector3(0, v == 0 ? R(250, 500) : R(150, 300), 0);
                 e.spin = R(-2 * kPi, 2 * kPi);
                 e.alpha = R(0.5f, 1);
                 fire->push_back(e);
             }
         }},
        {"BraskSteam", [&] { ev.BraskSteam(kAt); },
         [](Out, Out, Out, Out dust) {
             for (int i = 0; i < 3; i++) {
                 // The same box as the flames use: up to 50 either way in x and z, but only upward
                 // in y, from 200 to 220 for kAt.
                 Expected e = Box(kAt, OrnVector3(-50, 0, -50), OrnVector3(50, 20, 50));
                 e.colour = kOwn;
                 e.angle = R(-kPi, kPi);
                 e.size = R(0.1f, 0.5f);
                 e.velocity = OrnVector3(0, R(250, 350), 0);
                 e.spin = R(-2 * kPi, 2 * kPi);
                 e.alpha = R(0.5f, 1);
                 dust->push_back(e);
             }
         }},
        {"Smoke, random and directed",
         [&] {
             ev.Smoke(kAt, OrnVector3(1, 2, 3), false);
             ev.Smoke(kAt, OrnVector3(1, 2, 3), true);
         },
         [](Out, Out, Out, Out dust) {
             for (int k = 0; k < 2; k++) {
                 Expected e = Emitted(OrnVector4(0.3f, 0.3f, 0.3f, 1));
                 e.angle = R(-kPi, kPi);
                 e.size = R(0.5f, 0.75f);
                 // The random form spends three draws on velocity between size and spin; the
                 // directed form spends none and takes the passed vector as it is. The spin draw
                 // therefore falls at a different place in the stream for the two.
                 if (k == 0) {
                     float x = R(-100, 100), y = R(50, 300), z = R(-100, 100);
                     e.velocity = OrnVector3(x, y, z);
                 } else {
                     e.velocity = OrnVector3(1, 2, 3);
                 }
                 e.spin = R(-0.2f * kPi, 0.2f * kPi);
                 e.alpha = 1;
                 dust->push_back(e);
             }
         }},
        {"Sparks", [&] { ev.Sparks(kAt); },
         [](Out light, Out, Out, Out) {
             for (int i = 0; i < 2; i++) {
                 Expected e = Emitted(OrnVector4(0.8f, 0.6f, 0.4f, 0));
                 e.angle = R(-kPi, kPi);
                 e.size = R(0.3f, 0.5f);
                 float x = R(-50, 50), y = R(80, 200), z = R(-80, 80);
                 e.velocity = OrnVector3(x, y, z);
                 // Neither spin nor alpha is drawn, and spin stays at the 0 from Expected e{}. The
                 // alpha scale of 1 is separate from the colour's own fourth component, which is 0
                 // here.
                 e.alpha = 1;
                 light->push_back(e);
             }
         }},
        {"RocketFlames 0 and 1",
         [&] {
             ev.RocketFlames(kAt, dir, 0);
             ev.RocketFlames(kAt, dir, 1);
         },
         [&](Out, Out fire, Out, Out dust) {
             for (int v = 0; v < 2; v++) {
                 Expected e = Emitted(kOwn);
                 e.angle = R(-kPi, kPi);
                 e.size = R(1.5f, 2.5f);
                 float speed = R(300, 500);
                 e.velocity = OrnVector3(dir.x * speed, dir.y * speed, dir.z * speed);
                 e.spin = R(-2 * kPi, 2 * kPi);
                 e.alpha = R(0.5f, 1);
                 // Variant 0 changes the finished flame after its alpha draw, with two more draws,
                 // x and then z. For a speed of 400 and a size of 2, y goes from -400 to -600 and
                 // the size from 2 to 5. Variant 1 keeps the plain values and makes no extra
                 // draws.
                 if (v == 0) {
                     e.velocity.y *= 1.5f;
                     e.velocity.x += R(-200, 200);
                     e.velocity.z += R(-200, 200);
                     e.size *= 2.5f;
                 }
                 fire->push_back(e);
                 // Each flame is followed by one puff of smoke, drawn after all of the flame's own
                 // values. Its velocity takes no draws, as in the directed form of Smoke.
                 Expected s = Emitted(OrnVector4(0.3f, 0.3f, 0.3f, 1));
                 s.angle = R(-kPi, kPi);
                 s.size = R(0.5f, 0.75f);
                 s.velocity = OrnVector3(0, -200, 0);
                 s.spin = R(-0.2f * kPi, 0.2f * kPi);
                 s.alpha = 1;
                 dust->push_back(s);
             }
         }},
    };
    for (const Row& row : rows) {
        // All four are cleared for each row, since the helper compares whole lists.
        light.made.clear();
        fire.made.clear();
        rocket.made.clear();
        dust.made.clear();
        nRndSeed = kSeed;
        row.emit();
        std::vector<Expected> l, f, r, d;
        // The emitter has moved the stream on, so it is wound back before the replay.
        nRndSeed = kSeed;
        row.replay(&l, &f, &r, &d);
        // All four systems are compared, also those the replay leaves empty: a particle sent to
        // the wrong system fails as a count mismatch.
        ExpectParticles(light, l, row.name);
        ExpectParticles(fire, f, row.name);
        ExpectParticles(rocket, r, row.name);
        ExpectParticles(dust, d, row.name);
    }
}

// A pool that gives out nothing, or an absent system, emits nothing and draws nothing.
TEST_F(EmitterTest, SpentOrAbsentSystemsEmitNothing) {
    // The burst asks for five particles, but the pool has room for two; the two already made stay.
    light.room = 2;
    ev.SpawnParticle(0, kAt);
    EXPECT_EQ(light.made.size(), 2u);
    gb.fireParticleSystem = nullptr;
    gb.footDustParticleSystem = nullptr;
    // Between them the three calls below need only the two systems just removed, so the seed must
    // come out unchanged.
    nRndSeed = kSeed;
    ev.RocketFlames(kAt, OrnVector3(0, 1, 0), 0);
    ev.BraskSteam(kAt);
    ev.Takeoff(kAt);
    EXPECT_EQ(nRndSeed, kSeed) << "no draws for particles never made";
}

TEST_F(EmitterTest, TheDustRingGrowsAndRestarts) {
    ev.Takeoff(kAt);
    ASSERT_EQ(dust.made.size(), 24u);
    EXPECT_FLOAT_EQ(ev.dustRingRadius, 0.1f);
    for (int i = 0; i < 24; i++) {
        // Twenty-four particles at steps of pi / 12, or 15 degrees, close the circle. They sit at
        // radius 0.1, the value after the call, so the radius grows before the ring is placed.
        float a = float(i) * kPi / 12.0f;
        const OrnParticle& p = dust.made[i]->p;
        EXPECT_NEAR(p.position.x, kAt.x + 0.1f * cosf(a), 1e-3f) << i;
        EXPECT_NEAR(p.position.z, kAt.z + 0.1f * sinf(a), 1e-3f) << i;
        EXPECT_NEAR(dust.made[i]->d.velocity.x, 400.0f * cosf(a), 1e-3f) << i;
        EXPECT_FLOAT_EQ(dust.made[i]->d.velocity.y, 50.0f);
        EXPECT_FLOAT_EQ(p.colour.x, 0.5f);
    }
    ev.dustRingRadius = 199.95f;
    ev.Takeoff(kAt);
    EXPECT_FLOAT_EQ(ev.dustRingRadius, 0.0f) << "past 200 it starts again";
    // The list is not cleared, so index 24 is the first particle of the second ring. At angle 0
    // its x would be kAt.x plus the radius; equality shows that the restarted radius of 0 was
    // already used. 199.95 + 0.1 passes 200, while 199.85 + 0.1 below does not.
    EXPECT_FLOAT_EQ(dust.made[24]->p.position.x, kAt.x);
    ev.dustRingRadius = 199.85f;
    ev.Takeoff(kAt);
    EXPECT_NEAR(ev.dustRingRadius, 199.95f, 1e-3f);
}

TEST_F(EmitterTest, TheSpiralTurnsAndFalls) {
    gUpdateTimeDelta = 0.5f; // 500 down per event
    // Sixteen steps of pi / 8 make one full turn, and the seventeenth leaves pi / 8. The small
    // allowance in the bound covers rounding in the sum.
    for (int i = 0; i < 17; i++) {
        ev.Funnel(RigModel());
        EXPECT_LE(ev.spiralAngle, 2.0f * kPi + 1e-5f) << i;
    }
    EXPECT_NEAR(ev.spiralAngle, kPi / 8.0f, 1e-4f) << "wrapped once";
    // Heights -500, -1000, -1500, then at -2000 it restarts: 17 events end at -500.
    EXPECT_FLOAT_EQ(ev.spiralOffset[1], -500.0f);
    // One more fall of 500 would reach -2000, so this event restarts at 0 and its particle sits at
    // the node's own height, as checked below.
    ev.spiralOffset[1] = -1500.0f;
    ev.Funnel(RigModel());
    EXPECT_FLOAT_EQ(ev.spiralOffset[1], 0.0f);
    ASSERT_EQ(light.made.size(), 18u);
    OrnVector3 c = RigModel()->GetNodeWorldPosition(0);
    const OrnParticle& p = light.made.back()->p;
    // Angle and offset are read after the call, so the particle must have been placed with the
    // values already advanced. The angle is measured from the z axis: sine gives x and cosine
    // gives z.
    EXPECT_NEAR(p.position.x, c.x + 100.0f * sinf(ev.spiralAngle), 1e-3f);
    EXPECT_NEAR(p.position.y, c.y, 1e-3f);
    EXPECT_NEAR(p.position.z, c.z + 100.0f * cosf(ev.spiralAngle), 1e-3f);
}

// The walker's bones: the base 50 above the lava gives nothing; a shin as high counts 50
// below (it is lowered by 100) and, by two draws, steams (below 800 of 1024) or flames (below
// 400) at the sunk height. The rig's right shin stands 150 higher: nothing.
TEST_F(EmitterTest, LavaWalkerShinsCountLower) {
    Model* m = RigModel();
    // The sunk height is the surface less 50: a shin 50 above the lava, lowered by 100.
    const float surface = -2181.91f, sink = -2231.91f;
    m->placement = Matrix::identity;
    m->placement.SetTranslation(OrnVector3(0.0f, surface + 50.0f, 0.0f));
    bool sawSteam = false, sawFlame = false;
    for (u32 seed = 1; seed < 40; seed++) {
        dust.made.clear();
        fire.made.clear();
        nRndSeed = seed;
        // Both deciding draws come first, steam and then flame, ahead of any particle's draws. If
        // the steam burst drew its particles in between, the flame decision would read a different
        // value.
        int steam = OrnRand_Int(0, 1024), flame = OrnRand_Int(0, 1024);
        nRndSeed = seed;
        ev.LavaWalkerSteam(m);
        // Three and one are the counts of BraskSteam and BraskFlames. A steam draw of 500 steams,
        // being below 800, but a flame draw of 500 gives no flame, not being below 400.
        EXPECT_EQ(dust.made.size(), steam < 800 ? 3u : 0u) << seed;
        EXPECT_EQ(fire.made.size(), flame < 400 ? 1u : 0u) << seed;
        for (auto* s : {&dust.made, &fire.made})
            for (const auto& p : *s) {
                // The jitter box of both bursts reaches from 0 to 20 above the point they are
                // given, hence the 20 of room over the sunk height.
                EXPECT_GE(p->p.position.y, sink) << seed;
                EXPECT_LT(p->p.position.y, sink + 20.0f) << seed;
            }
        sawSteam |= steam < 800;
        sawFlame |= flame < 400;
    }
    EXPECT_TRUE(sawSteam && sawFlame) << "the seeds cover both draws";
    // Raised until the left shin, lowered by 100, is just above the surface: nothing.
    m->placement.SetTranslation(OrnVector3(0.0f, surface + 100.01f, 0.0f));
    dust.made.clear();
    fire.made.clear();
    ev.LavaWalkerSteam(m);
    EXPECT_EQ(dust.made.size() + fire.made.size(), 0u) << "every bone above the lava";
}

// Kick-up: a ray from 20 below to 20 above the foot against static collision; the surface's
// flags choose the foot system, the count and the strength.
class KickUpTest : public EventsTest {
  protected:
    struct Patch {
        u32 flags;
        float x; // the patch's centre
    };
    // Builds one mesh of floor patches, each with its own flags, and registers it as static
    // collision. The mesh is saved and the intercept handler set before the manager's Init, so
    // that its load is served from the fixture's files.
    void SetUp() override {
        EventsTest::SetUp();
        coltest::Files().clear();
        OrnCollision_ResetServices();
        coltest::MeshBuilder b;
        for (size_t i = 0; i < kFlags.size(); i++) {
            // Patches are 100 wide with centres 200 apart, all at height 0. Patch 5, for example,
            // runs from x 950 to 1050, and the gap beside it has no floor.
            float x = 200.0f * float(i);
            b.Floor(x - 50, -50, x + 50, 50, 0.0f, kFlags[i]);
        }
        b.Save("kick_allb");
        FileSys_SetLoadInterceptHandler(coltest::ServeFile);
        char* names[] = {const_cast<char*>("kick")};
        manager.Init(names, -1, 64, nullptr, 1);
        OrnCollision_Init();
        OrnCollision_AddManager(&manager);
        RigScript()->eventMask = 1; // the step event fires this frame
    }
    // Undoes the setup before the base fixture goes: the collision services, the file handler and
    // the served files are global and would otherwise carry over into later tests.
    void TearDown() override {
        manager.Deinit();
        OrnCollision_Deinit();
        OrnCollision_ResetServices();
        FileSys_SetLoadInterceptHandler(nullptr);
        coltest::Files().clear();
        EventsTest::TearDown();
    }
    // The rig's left foot (10 left of and 5 above its root) over x.
    void FootOver(float x) {
        RigModel()->placement = Matrix::identity;
        // The foot is 10 left of the root, so the root goes to x + 10 and the foot ends at (x, 5),
        // within 20 of the floor.
        RigModel()->placement.SetTranslation(OrnVector3(x + 10.0f, 0.0f, 0.0f));
    }
    // The order matters: entry i is the patch centred at 200 * i and must match row i of the table
    // in TheSurfaceChoosesTheBurst.
    const std::vector<u32> kFlags = {0x8000,    0x4000,  0x100,    0x20,     0x800000,  8,
                                     0x400,     0x10000, 0x200000, 0x400000, 0x1000000, 0x2000000,
                                     0x4000000, 1,       0x80,     0x200};
    OrnCollisionManager manager;
};

TEST_F(KickUpTest, TheSurfaceChoosesTheBurst) {
    struct Want {
        u32 flags;
        int grass, water, ripple, gravel, dust;
        // One strength serves every system in the row; flag 0x100 feeds both water and ripple with
        // 2 at 0.6. In the last three rows nothing is recorded, so their 0 is not compared.
        float strength;
    };
    const Want table[] = {
        {0x8000, 2, 0, 0, 0, 0, 0.6f},     {0x4000, 1, 0, 0, 0, 0, 0.36f},
        {0x100, 0, 2, 2, 0, 0, 0.6f},      {0x20, 0, 0, 0, 2, 0, 0.6f},
        {0x800000, 0, 0, 0, 2, 0, 0.6f},   {8, 0, 0, 0, 0, 2, 0.6f},
        {0x400, 0, 0, 0, 0, 1, 0.42f},     {0x10000, 0, 0, 0, 0, 1, 0.42f},
        {0x200000, 0, 0, 0, 0, 1, 0.42f},  {0x400000, 0, 0, 0, 0, 1, 0.42f},
        {0x1000000, 0, 0, 0, 0, 1, 0.42f}, {0x2000000, 0, 0, 0, 0, 1, 0.42f},
        {0x4000000, 0, 0, 0, 0, 1, 0.42f}, {1, 0, 0, 0, 0, 0, 0.0f},
        {0x80, 0, 0, 0, 0, 0, 0.0f},       {0x200, 0, 0, 0, 0, 0, 0.0f},
    };
    for (size_t i = 0; i < kFlags.size(); i++) {
        // Stops the test if the table and the patches fall out of step, since each row would then
        // be checked over the wrong surface.
        ASSERT_EQ(table[i].flags, kFlags[i]);
        for (auto* s : {&grass.steps, &water.steps, &ripple.steps, &gravel.steps, &dust.steps})
            s->clear();
        FootOver(200.0f * float(i));
        Send("Footstep 0 Foot_L");
        const Want& w = table[i];
        // A system that was not called has no steps and counts as 0; otherwise the count passed in
        // its first step is used.
        auto count = [](const auto& steps) { return steps.empty() ? 0 : steps[0].count; };
        EXPECT_EQ(count(grass.steps), w.grass) << std::hex << w.flags;
        EXPECT_EQ(count(water.steps), w.water) << std::hex << w.flags;
        EXPECT_EQ(count(ripple.steps), w.ripple) << std::hex << w.flags;
        EXPECT_EQ(count(gravel.steps), w.gravel) << std::hex << w.flags;
        EXPECT_EQ(count(dust.steps), w.dust) << std::hex << w.flags;
        for (auto* s : {&grass.steps, &water.steps, &ripple.steps, &gravel.steps, &dust.steps})
            for (const auto& st : *s) {
                EXPECT_FLOAT_EQ(st.strength, w.strength) << std::hex << w.flags;
                EXPECT_NEAR(st.pos.x, 200.0f * float(i), 1e-3f);
                EXPECT_NEAR(st.pos.y, 5.0f, 1e-3f) << "at the foot, not the hit";
            }
    }
}

TEST_F(KickUpTest, NothingWithoutAHitAStepOrABone) {
    const std::string tooLong = "Footstep 0 " + std::string(40, 'x');
    // Each case spoils one part of the call that succeeds at the end of the test. The last patch
    // ends at x 3050, so 5000 has no floor under it, while 1000 is the centre of the dust patch.
    const struct {
        const char* what;
        float x;
        u64 mask;
        std::string text;
    } cases[] = {
        {"a miss", 5000.0f, 1, "Footstep 0 Foot_L"},
        {"no step this frame", 1000.0f, 0, "Footstep 0 Foot_L"},
        {"the other event only", 1000.0f, 2, "Footstep 0 Foot_L"},
        {"no such bone", 1000.0f, 1, "Footstep 0 Foot_X"},
        {"a name past the buffer", 1000.0f, 1, tooLong},
        {"no name", 1000.0f, 1, "Footstep 0"},
        {"an actor without a script", 1000.0f, 1, "Footstep 1 Foot_L"},
    };
    for (const auto& c : cases) {
        FootOver(c.x);
        RigScript()->eventMask = c.mask;
        Send(c.text.c_str());
        // Dust is the only list to watch, since flag 8 raises nothing else. It is not cleared
        // between cases, so it must stay empty throughout.
        EXPECT_TRUE(dust.steps.empty()) << c.what;
    }
    // The dust patch (flag 8, the sixth) under the foot raises dust.
    FootOver(1000.0f);
    RigScript()->eventMask = 1;
    // Written in lower case: the command is matched without regard to case.
    Send("footstep 0 Foot_L");
    EXPECT_EQ(dust.steps.size(), 1u);
}

// The script's step event gets id 0, so that the script's own "FootStep" lines fire it.
TEST_F(KickUpTest, TheStepEventIsNamedFootStep) {
    // Over no floor, so the naming must not depend on the ray hitting anything.
    FootOver(5000.0f);
    Send("Footstep 0 Foot_L");
    const OrnAnimScriptData* d = RigScript()->scriptTemplate->data;
    bool found = false;
    for (int e = 0; e < d->entryCount; e++)
        for (int k = 0; k < d->entries[e].eventCount; k++)
            if (std::string(d->entries[e].events[k].name) == "FootStep") {
                // Id 0 corresponds to bit 0 of eventMask, the bit that SetUp sets to make the step
                // fire.
                EXPECT_EQ(d->entries[e].events[k].id, 0);
                found = true;
            }
    EXPECT_TRUE(found);
}

// The ruv board's flames: long when the board moved more than 100 since the last event (or
// always in level "w6a"), none otherwise; a first frame starts from the origin.
TEST_F(EmitterTest, RuvFlameLength) {
    // The length is four times the distance moved, up to 1000: 150 gives 600 and 200 gives 800,
    // while 497 would give 1988 and is capped.
    const struct {
        int level;
        float firstX, secondX;
        float firstLength, secondLength;
    } cases[] = {
        {1, 20.0f, 170.0f, 0.0f, 600.0f},         // 17 from the origin, then 150
        {1, 500.0f, 700.0f, 1000.0f, 800.0f},     // capped at 1000, then 200 moved
        {1, 500.0f, 600.0f, 1000.0f, 0.0f},       // exactly 100 is not more
        {10, 20.0f, 70.0f, 4.0f * 17.0f, 200.0f}, // "w6a": every move counts
    };
    for (const auto& c : cases) {
        // Restarting makes each case begin with a first frame. Without it the third case would
        // measure 200 from the previous case's 697 and get 800 instead of 1000.
        ev.Deinit();
        gb.levelNumber = c.level;
        ev.Init();
        Model* m = RigModel();
        m->placement = Matrix::identity;
        m->placement.SetTranslation(OrnVector3(c.firstX, 0.0f, 0.0f)); // r_Ruv01 is 3 left
        ev.flames = true;
        ev.UpdateRuvBoard(m);
        EXPECT_NEAR(ev.flameLength, c.firstLength, 1e-2f) << c.level << " " << c.firstX;
        EXPECT_EQ(ev.ruvBoard, m);
        // Marks the flames as already on, so that the second call measures from the board's last
        // position. In the first case that is 167 - 17 = 150; from the origin it would be 167.
        ev.flamesLast = true;
        m->placement.SetTranslation(OrnVector3(c.secondX, 0.0f, 0.0f));
        ev.UpdateRuvBoard(m);
        EXPECT_NEAR(ev.flameLength, c.secondLength, 1e-2f) << c.level << " " << c.secondX;
    }
}

// Through the recording back end: six four-vertex strips of flames, three flare quads and
// two beam quads; the zap material's flags come back as they were.
TEST_F(EmitterTest, DrawnEffects) {
    Model* m = RigModel();
    Matrix body = Matrix::identity;
    ev.flameLength = 500.0f;
    // The counter keeps running, so each check takes the difference from a fresh reading.
    int before = pCounterBlitsDrawn;
    ev.DrawFlames(m, body, m->GetRefPointIndex("r_Ruv01"), m->GetRefPointIndex("r_Ruv02"));
    EXPECT_EQ(pCounterBlitsDrawn - before, 6);

    // Without the zap material neither the flare nor the beam draws.
    before = pCounterBlitsDrawn;
    ev.DrawBillboard(kAt);
    ev.DrawElectric(kAt, OrnVector3(0, 0, 0));
    EXPECT_EQ(pCounterBlitsDrawn - before, 0);
    EXPECT_EQ(light.made.size(), 0u);

    ev.zapMaterial = Material::Create("red");
    ASSERT_NE(ev.zapMaterial, nullptr);
    const u32 flags = ev.zapMaterial->flags;
    before = pCounterBlitsDrawn;
    ev.DrawBillboard(kAt);
    EXPECT_EQ(pCounterBlitsDrawn - before, 3);
    // The angle after one drawn flare; the earlier call, which had no material and drew nothing,
    // is not expected to turn it.
    EXPECT_FLOAT_EQ(ev.flareAngle, 0.005f);
    before = pCounterBlitsDrawn;
    ev.DrawElectric(OrnVector3(0, 0, 0), OrnVector3(100, 0, 0));
    EXPECT_EQ(pCounterBlitsDrawn - before, 2);
    EXPECT_EQ(ev.zapMaterial->flags, flags);
    // The count and the 0.9 blue are those of a SpawnParticle burst. The beam starts at the origin
    // here, so the position read below is the sparks' offset from its start: 10 in x and -10 in y.
    ASSERT_EQ(light.made.size(), 5u) << "five sparks where the beam starts";
    EXPECT_FLOAT_EQ(light.made[0]->p.position.x, 10.0f);
    EXPECT_FLOAT_EQ(light.made[0]->p.position.y, -10.0f);
    EXPECT_FLOAT_EQ(light.made[0]->p.colour.z, 0.9f);
}

TEST_F(EmitterTest, DestroyParticlesEmptiesTheEightSystems) {
    ev.SpawnParticle(0, kAt);
    ev.FireballTrail(kAt);
    ev.EmitRocketFlames(kAt);
    ev.BraskSteam(kAt);
    gb.footGravelParticleSystem = nullptr; // absent systems are skipped
    ev.DestroyParticles();
    // The calls above made 5 light, 1 fire, 2 rocket and 3 dust particles. Counts cannot offset
    // each other unless one is negative, so a sum of 0 stands for all four being empty.
    EXPECT_EQ(light.particleCount + fire.particleCount + rocket.particleCount + dust.particleCount,
              0);
}

} // namespace
