// The world-3 boss's arena pieces: her fireball (the throw, the toss, the wobbling flight, the
// hit on the hero or the level and the burst), the puddles (the nearest grate, the drain and
// its steam, the water test) and the ring of fire.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/core/math/nyxmath.h"
#include "game/framework/gamestatedata.h"
#include "tests/game/bosses/msbraskfixture.h"

namespace {

using MsBraskArena = msbrasktest::MsBraskTest;
using msbrasktest::BraskHome;
using msbrasktest::kHollowFloor;
using msbrasktest::kPuddleRest;

const float kArenaDt = 1.0f / 60.0f;

float HeadingOf(const OrnVector3& v) {
    return NyxMath_GetYaw(OrnVector3(v.x, 0.0f, v.z));
}

// The signed turn from heading b to heading a, within -pi .. pi.
float Turn(float a, float b) {
    return std::atan2(std::sin(a - b), std::cos(a - b));
}

int Bursts() {
    int n = 0;
    for (const ProgressFakes::SoundCall& s : ProgressFakes::sounds())
        n += s.event == kBraskBurstSound ? 1 : 0;
    return n;
}

int Health() {
    return gb.gameStateData.GetDorvinCurrentHealth();
}

// ---- the fireball ----

// Thrown at a hero level with her hand, 2000 a second straight at him or turned by the aim.
TEST_F(MsBraskArena, ThrowAimsAtTheHeroWithTheOffsetOfTheAim) {
    MakeBrask();
    const OrnVector3 hand = BraskHome() + OrnVector3(0.0f, 70.0f, 0.0f);
    HeroAt(BraskHome() + OrnVector3(0.0f, 0.0f, 1000.0f)); // straight ahead along +z
    const float straight = HeadingOf(OrnVector3(0.0f, 0.0f, 1.0f));
    struct Case {
        int aim;
        float degrees;
    } cases[] = {{0, 0}, {1, 15}, {2, -15}, {3, 5}, {4, -5}, {5, 0}, {-1, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.aim);
        MsBraskFireball& f = balls[0];
        f.Reset();
        f.SetPos(hand);
        f.Throw(&hero, c.aim);
        EXPECT_TRUE(f.thrown);
        EXPECT_NEAR(f.velocity.Magnitude(), 2000.0f, 0.05f);
        EXPECT_NEAR(f.velocity.y, 0.0f, 1e-3f);
        EXPECT_NEAR(Turn(HeadingOf(f.velocity), straight), c.degrees * kPi / 180.0f, 1e-4f);
        EXPECT_EQ(f.acceleration.Magnitude(), 0.0f);
    }
    // The target exactly at the hand: heading 0 and no vertical speed.
    MsBraskFireball& f = balls[1];
    f.SetPos(hero.GetPosition() + OrnVector3(0.0f, 70.0f, 0.0f));
    f.Throw(&hero, 0);
    EXPECT_NEAR(f.velocity.x, NyxMath_GetDirection(0.0f).x * 2000.0f, 1e-3f);
    EXPECT_NEAR(f.velocity.z, NyxMath_GetDirection(0.0f).z * 2000.0f, 1e-3f);
    EXPECT_EQ(f.velocity.y, 0.0f);
    // A thrown ball is not pulled back into a hand.
    f.SetPos(BraskHome());
    EXPECT_NE(f.position.z, BraskHome().z);
}

TEST_F(MsBraskArena, TossDropsInAnArcTurnedBySlot) {
    MakeBrask();
    const OrnVector3 dir(0.0f, 0.0f, -1.0f);
    struct Case {
        int slot;
        float turn;
    } cases[] = {{0, 0}, {1, kPi / 12}, {2, -kPi / 12}, {3, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.slot);
        MsBraskFireball& f = balls[c.slot];
        f.Reset();
        f.Toss(dir, c.slot);
        EXPECT_TRUE(f.tossed);
        EXPECT_EQ(f.acceleration.y, -980.0f);
        EXPECT_NEAR(f.velocity.y, 196.35f, 0.01f);
        EXPECT_NEAR(std::hypot(f.velocity.x, f.velocity.z), 500.0f, 0.01f);
        EXPECT_NEAR(Turn(HeadingOf(f.velocity), HeadingOf(dir)), c.turn, 1e-5f);
    }
}

// In flight the model wobbles 20 to 30 round the true path, a new radius each frame; the hit
// test runs along the drawn path. Shown in the hand it burns and never bursts.
TEST_F(MsBraskArena, FlightWobblesAndTrailsFlames) {
    MakeBrask();
    OpenSweeps();
    ArenaProbes::hooks().ray = [](const ArenaProbes::Probe&, OrnCollisionResult*) { return false; };
    MsBraskFireball& held = balls[1];
    held.SetPos(BraskHome() + OrnVector3(0.0f, 100.0f, 0.0f));
    held.Show();
    MsBraskFireball& f = balls[0];
    f.SetPos(BraskHome() + OrnVector3(0.0f, 100.0f, 0.0f));
    f.Show();
    HeroAt(BraskHome() + OrnVector3(3000.0f, 0.0f, 0.0f));
    f.Throw(&hero, 0);
    std::vector<float> radii;
    for (int i = 0; i < 10; i++) {
        fire->made.clear();
        gUpdateTimeDelta = kArenaDt;
        f.Update();
        held.Update();
        const OrnVector3 off = f.DrawnPosition() - f.position;
        radii.push_back(off.Magnitude());
        EXPECT_GE(off.Magnitude(), 20.0f);
        EXPECT_LT(off.Magnitude(), 30.0f);
        ASSERT_EQ(fire->made.size(), 4u) << "two flames each";
        EXPECT_GE(fire->Data(0).sizeScale, 1.5f * 1.6f);
        EXPECT_LT(fire->Data(2).sizeScale, 2.0f * 0.5f) << "smaller in her hand";
        EXPECT_EQ(fire->Data(0).velocity.y, 100.0f);
    }
    EXPECT_NE(radii[0], radii[1]);
    EXPECT_NEAR(f.position.x, BraskHome().x + 2000.0f * 10.0f * kArenaDt, 0.1f);
    EXPECT_TRUE(held.shown);
    EXPECT_FALSE(held.Bursting());
}

// The hero's sphere is his radius, or the shield's while it is up; a hit hurts him and bursts
// the ball with 453 at the hit point, its flags cleared; without the hero it meets the level.
TEST_F(MsBraskArena, ItBurstsOnTheHeroOrTheLevel) {
    MakeBrask();
    std::vector<ArenaProbes::Probe> rays;
    bool levelHit = false;
    ArenaProbes::hooks().ray = [&](const ArenaProbes::Probe& p, OrnCollisionResult* r) {
        rays.push_back(p);
        if (!levelHit) return false;
        r->point = p.end;
        return true;
    };
    const OrnVector3 at = BraskHome() + OrnVector3(0.0f, 30.0f, 0.0f);
    HeroAt(at + OrnVector3(0.0f, -30.0f, -60.0f));
    const int before = Health();
    MsBraskFireball& f = balls[0];
    f.SetPos(at);
    f.Show();
    f.velocity = OrnVector3(0.0f, 0.0f, -2000.0f);
    f.thrown = true;
    gUpdateTimeDelta = kArenaDt;
    f.Update();
    EXPECT_EQ(Health(), before - 1);
    EXPECT_FALSE(f.shown || f.thrown || f.tossed);
    EXPECT_EQ(Bursts(), 1);
    EXPECT_EQ(ProgressFakes::sounds().back().event, kBraskBurstSound);
    EXPECT_TRUE(rays.empty()) << "the hero's sphere first";
    // The level: a toss that meets the ground.
    levelHit = true;
    HeroAt(BraskHome() + OrnVector3(0.0f, 0.0f, 3000.0f));
    MsBraskFireball& g = balls[1];
    g.SetPos(at);
    g.Show();
    g.Toss(OrnVector3(0.0f, 0.0f, -1.0f), 0);
    g.Update();
    EXPECT_FALSE(g.tossed);
    ASSERT_EQ(rays.size(), 1u);
    EXPECT_EQ(g.position.z, rays[0].end.z) << "at the hit point";
    EXPECT_EQ(Bursts(), 2);
}

TEST_F(MsBraskArena, TheShieldWidensTheHerosSphere) {
    MakeBrask();
    ArenaProbes::hooks().ray = [](const ArenaProbes::Probe&, OrnCollisionResult*) { return false; };
    // 150 beside the shield's centre: outside his own sphere, inside a shield of 200.
    const OrnVector3 at = BraskHome() + OrnVector3(150.0f, 200.0f, 100.0f);
    HeroAt(BraskHome());
    for (bool shield : {false, true}) {
        SCOPED_TRACE(shield);
        gb.hero->shield.radius = 200.0f;
        gb.hero->shield.active = shield;
        MsBraskFireball& f = balls[shield ? 1 : 0];
        f.SetPos(at);
        f.Show();
        f.velocity = OrnVector3(0.0f, 0.0f, -12000.0f);
        f.thrown = true;
        gUpdateTimeDelta = kArenaDt;
        f.Update();
        EXPECT_EQ(f.shown, !shield);
    }
    gb.hero->shield.active = false;
}

// ---- the puddles ----

TEST_F(MsBraskArena, PuddlesTakeTheNearestGrateAndTheVolumeUnderIt) {
    MakeBrask();
    for (int i = 0; i < kBraskPuddles; i++) {
        SCOPED_TRACE(i);
        EXPECT_EQ(brask->puddles[i].grate, &grates[i]);
        EXPECT_EQ(brask->puddles[i].restHeight, i < 2 ? kPuddleRest : -90.0f);
        EXPECT_EQ(brask->puddles[i].waterHandle != 0, i < 2);
    }
    EXPECT_EQ(brask->puddles[0].waterVolume, &volumes[0]);
    EXPECT_EQ(brask->puddles[1].waterVolume, &volumes[1]);
    EXPECT_EQ(brask->puddles[2].waterVolume, nullptr);
    // Two grates equally near: the first.
    MsBraskWater w{};
    w.Init(0.0f, -90.0f, 0.0f);
    gratePlaces[0].SetTranslation(OrnVector3(100.0f, 0.0f, 0.0f));
    gratePlaces[1].SetTranslation(OrnVector3(-100.0f, 0.0f, 0.0f));
    w.Resolve();
    EXPECT_EQ(w.grate, &grates[0]);
    // No grate at all: open, told nothing.
    scene.manager->descriptorList = nullptr;
    w.Resolve();
    EXPECT_EQ(w.grate, nullptr);
    EXPECT_EQ(w.waterVolume, nullptr);
    w.Evaporate();
    w.Update();
    w.Restart();
}

TEST_F(MsBraskArena, ADrainTakesSeventyOverFiveSecondsWithSteam) {
    MakeBrask();
    MsBraskWater& w = brask->puddles[0];
    w.Evaporate();
    EXPECT_EQ(grates[0].Count(kMsgWaterGone), 1);
    struct Step {
        float dt;
        float height;
    } steps[] = {{1.0f, kPuddleRest - 14.0f},
                 {1.5f, kPuddleRest - 35.0f},
                 {2.5f, kPuddleRest - 70.0f},
                 {1.0f, kPuddleRest - 70.0f}};
    for (const Step& s : steps) {
        steam->made.clear();
        gUpdateTimeDelta = s.dt;
        w.Update();
        EXPECT_NEAR(w.Height(), s.height, 1e-3f);
        EXPECT_NEAR(PuddleProbes::surfaces()[0].height, s.height, 1e-3f);
        EXPECT_NEAR(volumes[0].volume.top, s.height, 1e-3f);
    }
    EXPECT_EQ(w.sinkTimer, 0.0f);
    EXPECT_TRUE(steam->made.empty()) << "drained: no more steam";
    // A second evaporation starts again from the rest height.
    w.Evaporate();
    gUpdateTimeDelta = 1.0f;
    steam->made.clear();
    w.Update();
    EXPECT_NEAR(w.Height(), kPuddleRest - 14.0f, 1e-3f);
    ASSERT_EQ(steam->made.size(), 10u);
    const OrnVector3 c = kMsBraskPuddleCentres[0];
    for (size_t i = 0; i < steam->made.size(); i++) {
        const OrnVector4& p = steam->made[i]->p.position;
        EXPECT_LE(std::fabs(p.x - c.x), 200.0f);
        EXPECT_LE(std::fabs(p.z - c.z), 200.0f);
        EXPECT_GE(steam->Data(i).velocity.y, 20.0f);
        EXPECT_LT(steam->Data(i).velocity.y, 50.0f);
        EXPECT_GE(steam->Data(i).alphaScale, 0.2f);
        EXPECT_LT(steam->Data(i).alphaScale, 0.3f);
    }
}

TEST_F(MsBraskArena, ThePuddlesWaterTest) {
    MakeBrask();
    const OrnVector3 c = kMsBraskPuddleCentres[0];
    struct Case {
        const char* name;
        bool open;
        OrnVector3 p;
        float height;
        bool water;
    } cases[] = {
        {"in it", true, c, kHollowFloor, true},
        {"grate closed", false, c, kHollowFloor, false},
        {"outside the surface", true, c + OrnVector3(300.0f, 0.0f, 0.0f), kHollowFloor, false},
        {"at the surface", true, c, kPuddleRest, false},
        {"above it", true, c, kPuddleRest + 10.0f, false},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        grates[0].SetOpen(k.open);
        EXPECT_EQ(brask->puddles[0].IsInWater(k.p, k.height), k.water);
    }
    // A puddle with no water at its centre is never water and never drains.
    EXPECT_FALSE(brask->puddles[2].IsInWater(kMsBraskPuddleCentres[2], -1000.0f));
    brask->puddles[2].Evaporate();
    EXPECT_EQ(brask->puddles[2].sinkTimer, 0.0f);
    EXPECT_EQ(grates[2].Count(kMsgWaterGone), 1);
}

// ---- the ring ----

TEST_F(MsBraskArena, TheRingGrowsAndBobs) {
    struct Case {
        float t, outer, inner, top;
    } cases[] = {{0, 0, 0, 0},
                 {0.25f, 500 * std::sin(kPi / 8), 500 * std::sin(kPi / 8) - 50, 40},
                 {0.5f, 500 * std::sin(kPi / 4), 500 * std::sin(kPi / 4) - 50, 0},
                 {0.75f, 500 * std::sin(3 * kPi / 8), 500 * std::sin(3 * kPi / 8) - 50, 40},
                 {1, 500, 450, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.t);
        EXPECT_NEAR(MsBraskShockwave::OuterRadius(c.t), c.outer, 1e-3f);
        EXPECT_NEAR(MsBraskShockwave::InnerRadius(c.t), std::fmax(c.inner, 0.0f), 1e-3f);
        EXPECT_NEAR(MsBraskShockwave::Top(c.t), c.top, 1e-3f);
    }
}

// The hero inside the band and below its top is hurt each frame; one ring at a time, with one
// sound; the last frame still hurts and flames.
TEST_F(MsBraskArena, TheRingHurtsInsideItsBand) {
    MakeBrask();
    MsBraskShockwave& ring = brask->shockwave;
    const OrnVector3 centre = BraskHome();
    ring.Create(centre);
    ring.Create(centre + OrnVector3(500.0f, 0.0f, 0.0f));
    EXPECT_EQ(ring.centre.x, centre.x) << "a second stamp is ignored";
    EXPECT_EQ(Calls("sound"), std::vector<std::string>{"sound 452"});
    struct Case {
        float dt;        // the step to this frame's age
        OrnVector3 hero; // from the centre
        bool hurt;
    } cases[] = {
        {0.25f, OrnVector3(170, -1, 0), true}, // age 0.25: band 141 .. 191, top 40
        {0.0f, OrnVector3(0, 39, 170), true},  // below the top
        {0.0f, OrnVector3(170, 41, 0), false}, // above it
        {0.0f, OrnVector3(130, -1, 0), false}, // inside the band's inner edge
        {0.0f, OrnVector3(200, -1, 0), false}, // outside it
        {0.25f, OrnVector3(330, -1, 0), true}, // age 0.5: band 304 .. 354, top 0
        {0.0f, OrnVector3(330, 1, 0), false},  // above the flat ring
        {0.25f, OrnVector3(0, 30, 440), true}, // age 0.75: band 412 .. 462, top 40
        {0.25f, OrnVector3(470, -1, 0), true}, // age 1: band 450 .. 500, the last frame
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(ring.time + c.dt);
        HeroAt(centre + c.hero);
        hero.invulnerableTime = 0.0f;
        gb.gameStateData.SetDorvinCurrentHealth(3);
        fire->made.clear();
        gUpdateTimeDelta = c.dt;
        ring.Update();
        EXPECT_EQ(Health(), c.hurt ? 2 : 3);
        EXPECT_EQ(fire->made.size(), 15u);
    }
    EXPECT_FALSE(ring.active);
    fire->made.clear();
    ring.Update();
    EXPECT_TRUE(fire->made.empty());
    ring.Create(centre);
    ring.Reset();
    EXPECT_FALSE(ring.active);
    EXPECT_EQ(ring.time, 0.0f);
}

} // namespace
