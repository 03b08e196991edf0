// The water bomb: the throw's arc, the flight on past it, the hits in their order (the hero,
// the level with its thrower's collision off, the water surface), the splash and the reset.
#include <cmath>

#include "tests/game/bosses/waterarenafixture.h"

namespace {

using arenatest::Listener;
using arenatest::Script;
using arenatest::WaterArenaTest;

bool FinitePoint(const OrnVector3& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

struct BombTest : WaterArenaTest {
    OrnPropDescriptor bombType{};
    WaterBomb bomb{};
    std::unique_ptr<Script> splash; // parsed once the fixture's heaps exist
    Model splashBody{};
    ParticleRecorder<WaterSplashParticleSystem> splashes;
    float waterHeight = -1.0e9f; // no water
    std::vector<ArenaProbes::Probe> rays;
    bool ownerOnDuringRay = true;
    OrnCollisionInfo* watchedCollision = nullptr;

    void SetUp() override {
        WaterArenaTest::SetUp();
        bombType.Init();
        bombType.name = const_cast<char*>("WaterBomb");
        bomb.descriptor = &bombType;
        bomb.Init();
        bomb.CreateGeometry();
        // The splash clip and model, as the disc would give them.
        splash = std::make_unique<Script>(std::vector<std::string>{"splash once"});
        bomb.splashScript.scriptTemplate = &splash->tpl;
        bomb.splashAnim = bomb.splashScript.GetAnim("splash");
        bomb.splashModel = &splashBody;
        bomb.LoadDone();
        gb.waterSplashParticleSystem = &splashes;
        // Water west of x = -1000 at the height the test gives; the level's rays noted.
        ArenaProbes::hooks().water = [this](const OrnVector3& p, float* h) {
            if (p.x >= -1000.0f || waterHeight < -1.0e8f) return false;
            *h = waterHeight;
            return true;
        };
    }
    void TearDown() override {
        gb.waterSplashParticleSystem = nullptr;
        bomb.splashModel = nullptr;
        bomb.splashScript = OrnAnimScript{};
        bomb.Deinit();
        splash.reset();
        WaterArenaTest::TearDown();
    }
    // The level's ray answered by the test: a wall at x = wallX (none when unset).
    void Wall(float wallX) {
        ArenaProbes::hooks().ray = [this, wallX](const ArenaProbes::Probe& q,
                                                 OrnCollisionResult* r) {
            rays.push_back(q);
            if (watchedCollision) ownerOnDuringRay = watchedCollision->enabled;
            if ((q.start.x < wallX) == (q.end.x < wallX)) return false;
            const float t = (wallX - q.start.x) / (q.end.x - q.start.x);
            r->hit = true;
            r->point = q.start + (q.end - q.start) * t;
            return true;
        };
    }
    void NoLevel() {
        ArenaProbes::hooks().ray = [this](const ArenaProbes::Probe& q, OrnCollisionResult*) {
            rays.push_back(q);
            if (watchedCollision) ownerOnDuringRay = watchedCollision->enabled;
            return false;
        };
    }
    // Frames until the bomb is no longer thrown (at most `limit`).
    int Fly(int limit = 600) {
        int n = 0;
        while (bomb.thrown && n < limit) {
            Frame(&bomb);
            n++;
        }
        return n;
    }
};

TEST_F(BombTest, AThrowArcsFromTheBombToTheTargetRaisedByAQuarterOfTheDistance) {
    NoLevel();
    HeroAt(OrnVector3(0, 0, 3000)); // out of the way
    const OrnVector3 from(0, 500, 0), target(800, 500, 600);
    bomb.SetPos(from);
    bomb.Show();
    bomb.Throw(target);
    EXPECT_TRUE(bomb.thrown);
    EXPECT_FLOAT_EQ(bomb.flightT, 0.0f);
    ASSERT_EQ(bomb.flight.numNodes, 3);
    EXPECT_LT((bomb.flight.nodes[0].pos - from).Magnitude(), 1e-3f);
    // The aim's random offset (under one unit, level) moves only the middle node.
    EXPECT_LT((bomb.flight.nodes[2].pos - target).Magnitude(), 1e-3f);
    const OrnVector3 middle = from + (target - from) * 0.5f + OrnVector3(0, 250.0f, 0);
    EXPECT_LT((bomb.flight.nodes[1].pos - middle).Magnitude(), 1.0f);
    EXPECT_NEAR(bomb.flight.nodes[1].pos.y, 750.0f, 0.3f);
    EXPECT_FLOAT_EQ(bomb.flightRate, 1000.0f / bomb.flight.length);
    // It flies at 1000 a second along the arc: each frame moves it about 1000 / 60.
    Frame(&bomb);
    EXPECT_NEAR(bomb.stepLength, 1000.0f / 60.0f, 3.0f);
    // Thrown again in flight, it starts over from where it is.
    for (int i = 0; i < 10; i++)
        Frame(&bomb);
    const OrnVector3 now = bomb.position;
    bomb.Throw(OrnVector3(-500, 500, 0));
    EXPECT_LT((bomb.flight.nodes[0].pos - now).Magnitude(), 1e-3f);
    EXPECT_FLOAT_EQ(bomb.flightT, 0.0f);
    // SetPos does nothing while it flies.
    bomb.SetPos(OrnVector3(5, 5, 5));
    EXPECT_LT((bomb.position - now).Magnitude(), 1e-3f);
}

TEST_F(BombTest, AThrowAtItsOwnPlaceStaysFinite) {
    NoLevel();
    HeroAt(OrnVector3(0, 0, 3000));
    const OrnVector3 at(0, 600, 0);
    bomb.SetPos(at);
    bomb.Throw(at);
    EXPECT_TRUE(std::isfinite(bomb.flightRate));
    for (int i = 0; i < 30; i++) {
        Frame(&bomb);
        ASSERT_TRUE(FinitePoint(bomb.position)) << i;
    }
}

TEST_F(BombTest, PastTheArcItGoesStraightOnByTheLastStepMeasuredBeforeFourFifths) {
    NoLevel();
    HeroAt(OrnVector3(0, 0, 3000)); // he jumped away
    bomb.SetPos(OrnVector3(0, 800, 0));
    bomb.Throw(OrnVector3(0, 800, -600));
    float measured = 0.0f;
    while (bomb.flightT < 1.0f) {
        Frame(&bomb);
        if (bomb.flightT < 0.8f) measured = bomb.stepLength;
    }
    EXPECT_FLOAT_EQ(bomb.stepLength, measured);
    // Along the arc's end direction, that far each frame.
    float inverse = 1.0f;
    const OrnVector3 tangent = bomb.flight.GetMeasure(1.0f, &NyxSpline_VelocityMixer, &inverse);
    const OrnVector3 d = tangent * inverse;
    for (int i = 0; i < 5; i++) {
        const OrnVector3 before = bomb.position;
        Frame(&bomb);
        ASSERT_TRUE(bomb.thrown);
        const OrnVector3 step = bomb.position - before;
        EXPECT_LT((step - d * measured).Magnitude(), 1e-2f);
        EXPECT_LT(step.z, 0.0f);
        EXPECT_LT(step.y, 0.0f); // coming down as at the end of the arc
    }
}

TEST_F(BombTest, HitsAreTestedHeroFirstThenTheLevelThenTheWater) {
    struct Case {
        const char* what;
        bool heroInTheWay;
        bool wall;
        bool water;
        const char* burst; // "hero", "level" or "water"
    } cases[] = {
        {"the hero before a wall", true, true, true, "hero"},
        {"a wall before the water", false, true, true, "level"},
        {"the water", false, false, true, "water"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        bomb.Reset();
        rays.clear();
        ProgressFakes::sounds().clear();
        splashes.made.clear();
        gb.gameStateData.SetDorvinCurrentHealth(3);
        waterHeight = c.water ? 300.0f : -1.0e9f;
        if (c.wall)
            Wall(-1300.0f);
        else
            NoLevel();
        // From the east over the water westwards; the hero (when in the way) just ahead of the
        // bomb, his sphere round its first step.
        const float r = hero.movement.radius;
        HeroAt(c.heroInTheWay ? OrnVector3(-1110, 400 - r, 0) : OrnVector3(0, 0, 3000));
        bomb.SetPos(OrnVector3(-1100, 400, 0));
        bomb.Show();
        bomb.Throw(OrnVector3(-1600, 200, 0));
        ASSERT_LT(Fly(), 600);
        EXPECT_FALSE(bomb.shown);
        const std::string burst = c.burst;
        EXPECT_EQ(gb.gameStateData.GetDorvinCurrentHealth(), burst == "hero" ? 2 : 3);
        EXPECT_EQ(bomb.splashing, burst == "water");
        if (burst == "level") {
            EXPECT_NEAR(bomb.position.x, -1300.0f, 1e-2f);
        }
        if (burst == "water") {
            EXPECT_FLOAT_EQ(bomb.position.y, 300.0f);
        }
        // Every burst splashes and sounds at the burst.
        EXPECT_LT((bomb.splashPosition - bomb.position).Magnitude(), 1e-3f);
        EXPECT_EQ(splashes.made.size(), 50u);
        int splashSounds = 0;
        for (const ProgressFakes::SoundCall& call : ProgressFakes::sounds())
            splashSounds += call.event == 467 ? 1 : 0;
        EXPECT_EQ(splashSounds, 1);
    }
}

TEST_F(BombTest, ABombUnderTheSurfaceBurstsOnTheSurfaceStraightAboveIt) {
    NoLevel();
    HeroAt(OrnVector3(0, 0, 3000));
    waterHeight = 100.0f;
    bomb.SetPos(OrnVector3(-1200, 400, 0));
    bomb.Throw(OrnVector3(-1500, -200, 300));
    OrnVector3 last = bomb.position;
    while (bomb.thrown) {
        last = bomb.position;
        Frame(&bomb);
    }
    EXPECT_FLOAT_EQ(bomb.position.y, 100.0f);
    // x and z where it was at that frame's end, below the surface.
    EXPECT_GE(last.y, 100.0f);
    EXPECT_TRUE(bomb.splashing);
    EXPECT_EQ(bomb.splashScript.current.anim, bomb.splashAnim);
    // The splash model plays until its clip has ended, then goes.
    Frame(&bomb);
    EXPECT_TRUE(bomb.splashing);
    bomb.splashScript.current.state |= kAnimStateEnded;
    Frame(&bomb);
    EXPECT_FALSE(bomb.splashing);
}

TEST_F(BombTest, TheLevelTestLeavesOutItsThrowersCollisionOnlyWhileItRuns) {
    Listener thrower;
    OrnCollisionInfo body{};
    body.enabled = true;
    body.owner = &thrower;
    watchedCollision = &body;
    NoLevel();
    HeroAt(OrnVector3(0, 0, 3000));
    struct Case {
        const char* what;
        bool owned;
        bool startsOn;
    } cases[] = {
        {"owned: off during the ray", true, true},
        {"owned, already off: stays off", true, false},
        {"no owner: untouched", false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        bomb.Reset();
        body.enabled = c.startsOn;
        bomb.SetOwner(c.owned ? &thrower : nullptr, &body);
        rays.clear();
        ownerOnDuringRay = !c.startsOn;
        bomb.SetPos(OrnVector3(0, 800, 0));
        bomb.Throw(OrnVector3(0, 800, -600));
        Frame(&bomb);
        ASSERT_EQ(rays.size(), 1u);
        EXPECT_EQ(rays[0].mode, 7u);
        EXPECT_EQ(ownerOnDuringRay, c.owned ? false : c.startsOn);
        EXPECT_EQ(body.enabled, c.startsOn);
    }
}

TEST_F(BombTest, TheSplashThrowsFiftyParticlesWiderOneWay) {
    const OrnVector3 at(10, 20, 30);
    bomb.SpawnSplash(at);
    ASSERT_EQ(splashes.made.size(), 50u);
    bool pastHalf = false;
    for (size_t i = 0; i < splashes.made.size(); i++) {
        SCOPED_TRACE(i);
        const OrnParticle& p = splashes.made[i]->p;
        const OrnParticleSystem::Data& d = splashes.Data(i);
        EXPECT_GE(p.position.x - at.x, -20.0f - 1e-3f);
        EXPECT_LT(p.position.x - at.x, 20.0f + 1e-3f);
        EXPECT_GE(p.position.y - at.y, -1e-3f);
        EXPECT_LT(p.position.y - at.y, 20.0f + 1e-3f);
        EXPECT_GE(p.position.z - at.z, -20.0f - 1e-3f);
        EXPECT_LT(p.position.z - at.z, 20.0f + 1e-3f);
        for (float v : {d.velocity.x, d.velocity.z}) {
            EXPECT_GE(v, -300.0f);
            EXPECT_LT(v, 600.0f);
            pastHalf = pastHalf || v > 300.0f;
        }
        EXPECT_GE(d.velocity.y, 200.0f);
        EXPECT_LT(d.velocity.y, 600.0f);
        EXPECT_GE(d.spin, -3.1415927f);
        EXPECT_LT(d.spin, 3.1415927f);
        EXPECT_FLOAT_EQ(d.sizeScale, 1.0f);
        EXPECT_FLOAT_EQ(d.alphaScale, 1.0f);
    }
    EXPECT_TRUE(pastHalf);
    // Not splashing in water: no splash clip.
    EXPECT_NE(bomb.splashScript.current.anim, bomb.splashAnim);
    ASSERT_EQ(ProgressFakes::sounds().size(), 1u);
    EXPECT_EQ(ProgressFakes::sounds()[0].event, 467);
    EXPECT_FLOAT_EQ(ProgressFakes::sounds()[0].z, 30.0f);
    // A system that runs out skips the rest; none at all makes no particles.
    splashes.made.clear();
    splashes.room = 7;
    bomb.SpawnSplash(at);
    EXPECT_EQ(splashes.made.size(), 7u);
    gb.waterSplashParticleSystem = nullptr;
    bomb.SpawnSplash(at);
    EXPECT_EQ(ProgressFakes::sounds().size(), 3u);
}

TEST_F(BombTest, ResetHidesItAndEndsItsFlightAndSplash) {
    NoLevel();
    HeroAt(OrnVector3(0, 0, 3000));
    bomb.SetPos(OrnVector3(0, 800, 0));
    bomb.Show();
    bomb.Throw(OrnVector3(0, 800, -600));
    bomb.splashing = true;
    bomb.Reset();
    EXPECT_FALSE(bomb.shown);
    EXPECT_FALSE(bomb.thrown);
    EXPECT_FALSE(bomb.splashing);
    const OrnVector3 at = bomb.position;
    Frame(&bomb);
    EXPECT_LT((bomb.position - at).Magnitude(), 1e-3f);
    // Without a hero the bomb flies on with no hero test.
    gb.hero = nullptr;
    bomb.Throw(OrnVector3(0, 800, -600));
    Frame(&bomb);
    EXPECT_TRUE(bomb.thrown);
}

} // namespace
