// The stalactites and their spawner.
#include "tests/game/props/hazards/hazardfixture.h"

#include <cmath>

#include "engine/collision/collision.h"

namespace hazardtest {
namespace {

class StalactiteTest : public HazardTest {
  protected:
    void SetUp() override {
        HazardTest::SetUp();
        gb.fireParticleSystem = &flames;
        gb.footDustParticleSystem = &smoke;
        gb.smokePuffParticleSystem = &puffs;
    }
    void TearDown() override {
        gb.fireParticleSystem = nullptr;
        gb.footDustParticleSystem = nullptr;
        gb.smokePuffParticleSystem = nullptr;
        HazardTest::TearDown();
    }
    // The hero on foot with his own radius of 40.
    void Hero(const OrnVector3& at) {
        PlaceHero(at);
        hero.movement.radius = 40.0f;
    }
    // A pooled stalactite dropped at a point.
    static void Drop(Stalactite* s, const OrnVector3& at) {
        Message_SpawnProp m;
        m.matrix.SetTranslation(at);
        s->Message(&m);
    }
    static bool Alive(OrnProp* p) {
        Message_IsSpawnAlive m;
        p->Message(&m);
        return m.alive;
    }
    int Sounds(int event) {
        int n = 0;
        for (const ProgressFakes::SoundCall& c : ProgressFakes::sounds())
            n += c.event == event;
        return n;
    }
    // Frames until the stalactite leaves its state, at most `limit` seconds.
    void Until(Stalactite* s, int state, float limit) {
        for (int i = 0; s->State() == state && i < int(limit * 64.0f); i++)
            Seconds(s, 1.0f / 64.0f);
    }

    jetstest::Recording<FireParticleSystem> flames;
    jetstest::Recording<FootDustParticleSystem> smoke;
    jetstest::Recording<SmokePuffParticleSystem> puffs;
};

// A placed stalactite grows from 0.1 for about 4.5 s, hangs 5 s, falls at 500 to 980 units/s²
// until its top point's ray meets the floor, breaks with 162, and grows again from its place.
TEST_F(StalactiteTest, PlacedStalactiteGrowsHangsFallsAndGrowsAgain) {
    Stalactite* s = One<Stalactite>("HangingRock", 1, "pos = 0, 500, 0\n");
    EXPECT_EQ(s->State(), kStalactiteIdle);
    EXPECT_FLOAT_EQ(s->scale, 0.1f);
    EXPECT_NEAR(s->matrix->GetXAxis().Magnitude(), 0.1f, 1e-4f);
    Seconds(s, 4.4f);
    EXPECT_LT(s->scale, 1.0f);
    Seconds(s, 0.2f);
    EXPECT_EQ(s->scale, 1.0f);
    EXPECT_NEAR(s->matrix->GetXAxis().Magnitude(), 1.0f, 1e-4f);
    Seconds(s, 4.8f);
    EXPECT_EQ(s->State(), kStalactiteIdle) << "hangs 5 s";
    Seconds(s, 0.3f);
    ASSERT_EQ(s->State(), kStalactiteFall);
    EXPECT_GE(s->fallAcceleration, 500.0f);
    EXPECT_LT(s->fallAcceleration, 980.0f);
    Until(s, kStalactiteFall, 3.0f);
    EXPECT_EQ(s->State(), kStalactiteShatter);
    EXPECT_EQ(Sounds(kStalactiteGrowingHitSound), 1);
    EXPECT_EQ(Sounds(kStalactiteHitSound), 0);
    EXPECT_TRUE(s->shatter && s->shatter->active);
    Until(s, kStalactiteShatter, 4.0f);
    EXPECT_EQ(s->State(), kStalactiteIdle);
    EXPECT_FLOAT_EQ(s->scale, 0.1f);
    EXPECT_EQ(s->position.y, 500.0f);
}

// The hero test by subtype: a plain one strikes along its segment at his radius (the shield's
// while it is up), a burning one within his radius + 80, smoking and flaming each frame; a placed
// one never strikes him directly. Each strike hurts him and plays 472; a miss breaks on the
// ground with 472.
TEST_F(StalactiteTest, HeroIsStruckBySubtype) {
    struct Case {
        const char* what;
        const char* type;
        float aside; // the hero's distance from the drop point
        bool shield;
        bool struck;
    } cases[] = {{"plain, on him", "Rock", 20, false, true},
                 {"plain, beside him", "Rock", 60, false, false},
                 {"plain, beside his shield", "Rock", 60, true, true},
                 {"burning, within 80 of him", "FireRock", 100, false, true},
                 {"burning, beyond", "FireRock", 150, false, false},
                 {"placed, on him", "HangingRock", 0, false, false}};
    const int n = int(std::size(cases));
    std::string level;
    for (int i = 0; i < n; i++)
        level += std::string("[") + cases[i].type + "]\n{\nID = " + std::to_string(i + 1) +
                 "\npos = " + std::to_string(800 * i - 2000) + ", 400, 0\n}\n";
    Hazards(level);
    for (int i = 0; i < n; i++) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.what);
        Stalactite* s = PropAs<Stalactite>(i + 1);
        ASSERT_NE(s, nullptr);
        const OrnVector3 top(800.0f * float(i) - 2000.0f, 400.0f, 0.0f);
        Hero(top + OrnVector3(c.aside, -500.0f, 0.0f));
        hero.shield.active = c.shield;
        hero.shield.radius = 100.0f;
        ProgressFakes::sounds().clear();
        flames.made.clear();
        smoke.made.clear();
        if (s->Subtype() == kStalactiteGrowing) {
            Seconds(s, 9.6f);
        } else {
            Drop(s, top);
        }
        ASSERT_EQ(s->State(), kStalactiteFall);
        int frames = 0;
        for (; s->State() == kStalactiteFall && frames < 64 * 3; frames++)
            Seconds(s, 1.0f / 64.0f);
        EXPECT_EQ(s->State(), kStalactiteShatter);
        // A strike stops it above the floor (100 below the hero's feet); a placed one moves on
        // past its hit by its drop, so only his health tells.
        if (s->Subtype() != kStalactiteGrowing) {
            EXPECT_EQ(s->position.y > -99.0f, c.struck) << s->position.y;
        }
        EXPECT_EQ(Health() < 3 || (c.shield && c.struck), c.struck);
        if (s->Subtype() != kStalactiteGrowing) {
            EXPECT_EQ(Sounds(kStalactiteHitSound), 1);
        }
        const bool burning = s->Subtype() == kStalactiteBurning;
        EXPECT_EQ(smoke.made.size(), burning ? size_t(frames) : 0u);
        EXPECT_GE(flames.made.size(), burning ? size_t(frames) : 0u);
        hero.shield.active = 0;
    }
}

// A placed stalactite that lands on a prop typed exactly "SUB" hurts the hero through it (the
// rumble plays); on any other prop nothing but the break.
TEST_F(StalactiteTest, PlacedStalactiteHurtsOnlyThroughTheSub) {
    Hazards("[HangingRock]\n{\nID = 1\npos = -1000, 600, 0\n}\n"
            "[SUB]\n{\nID = 2\npos = -1000, 0, 0\n}\n"
            "[HangingRock]\n{\nID = 3\npos = 1000, 600, 0\n}\n"
            "[Deck]\n{\nID = 4\npos = 1000, 0, 0\n}\n");
    ProgressFakes::scripted = true;
    Hero(OrnVector3(0, -100, 2000));
    struct Case {
        const char* what;
        int id;
        bool hurts;
    } cases[] = {{"on the sub", 1, true}, {"on another prop", 3, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Heal();
        ProgressFakes::log().clear();
        Stalactite* s = PropAs<Stalactite>(c.id);
        OrnCollision_Update();
        Seconds(s, 9.6f);
        Until(s, kStalactiteFall, 3.0f);
        EXPECT_EQ(s->State(), kStalactiteShatter);
        EXPECT_GT(s->position.y, 400.0f) << "stopped on the prop's top";
        EXPECT_EQ(Health() < 3, c.hurts);
        // Full strength for three frames, pattern 16: the stalactite's own, and the hurt's,
        // which is alike.
        EXPECT_EQ(ProgressFakes::Count("rumble 0 1.00 1.00 0.05 16 4.00"), c.hurts ? 2 : 0);
    }
}

// A burning stalactite's landed fragments take fire emitters (one a frame each, at most 15),
// which burn 2 s with
// flames, smoke 2 s and are free again; then the stalactite is back in its pool. A plain one
// is back once its pieces are gone.
TEST_F(StalactiteTest, BurningShatterLeavesFiresThatBurnAndSmoke) {
    Stalactite* s = One<Stalactite>("FireRock", 1, "pos = 0, 400, 0\n");
    EXPECT_FALSE(Alive(s)) << "pooled: free until dropped";
    Drop(s, OrnVector3(0, 400, 0));
    EXPECT_TRUE(Alive(s));
    Until(s, kStalactiteFall, 3.0f);
    ASSERT_EQ(s->State(), kStalactiteShatter);
    auto count = [&](int state) {
        int k = 0;
        for (int i = 0; i < kStalactiteFireEmitters; i++)
            k += s->fireEmitters[i].state == state;
        return k;
    };
    int most = 0;
    float firstFire = -1.0f;
    for (int i = 0; i < 64 * 3; i++) {
        Seconds(s, 1.0f / 64.0f);
        if (count(kFireBurning) > 0 && firstFire < 0.0f) firstFire = float(i) / 64.0f;
        most = std::max(most, count(kFireBurning) + count(kFireSmoking));
    }
    EXPECT_GE(firstFire, 0.0f) << "a fragment landed and burns";
    EXPECT_GE(most, 1);
    EXPECT_LE(most, kStalactiteFireEmitters);
    EXPECT_TRUE(Alive(s)) << "still breaking while its fires burn";
    Seconds(s, 4.0f);
    EXPECT_EQ(count(kFireFree), kStalactiteFireEmitters);
    EXPECT_EQ(s->State(), kStalactiteInactive);
    EXPECT_FALSE(Alive(s));
    EXPECT_TRUE(DrawnBy(s).empty()) << "not drawn while pooled";
}

// Without a shatter object the Shatter state ends at once.
TEST_F(StalactiteTest, NoShatterObjectEndsTheBreakAtOnce) {
    Stalactite* s = One<Stalactite>("Rock", 1, "pos = 0, 400, 0\n");
    s->shatter = nullptr;
    Drop(s, OrnVector3(0, 400, 0));
    Until(s, kStalactiteFall, 3.0f);
    ASSERT_EQ(s->State(), kStalactiteShatter);
    Seconds(s, 1.0f / 64.0f);
    EXPECT_EQ(s->State(), kStalactiteInactive);
}

// The spawner's type lines: a number and a name set both; a number alone sets the rule only;
// a name longer than 31 characters is cut with a warning; a negative pool is empty; a type the
// data lack leaves the pool empty, with one warning.
TEST_F(StalactiteTest, SpawnerTypeLinesAndBadCounts) {
    Hazards("[Spawner]\n{\nID = 1\ntype = 2, Rock\nmaxSpawns = 2\n}\n"
            "[Spawner]\n{\nID = 2\ntype = 2\nmaxSpawns = 1\n}\n"
            "[Spawner]\n{\nID = 3\ntype = 0, AVeryLongStalactiteTypeNameOfFortyChars\n"
            "maxSpawns = 3\n}\n"
            "[Spawner]\n{\nID = 4\nmaxSpawns = -1\n}\n");
    auto* a = PropAs<StalactiteSpawner>(1);
    auto* b = PropAs<StalactiteSpawner>(2);
    auto* c = PropAs<StalactiteSpawner>(3);
    auto* d = PropAs<StalactiteSpawner>(4);
    ASSERT_TRUE(a && b && c && d);
    EXPECT_STREQ(a->typeName, "Rock");
    EXPECT_EQ(a->typeNumber, 2);
    EXPECT_EQ(a->spawnList.Count(), 2);
    EXPECT_STREQ(b->typeName, "Stalactite") << "a number alone leaves the name";
    EXPECT_EQ(b->typeNumber, 2);
    EXPECT_EQ(std::string(c->typeName), std::string("AVeryLongStalactiteTypeNameOfFo"));
    EXPECT_EQ(strlen(c->typeName), 31u);
    EXPECT_NE(loadPrinted.find("is longer than 31 characters"), std::string::npos) << loadPrinted;
    EXPECT_NE(loadPrinted.find("the data have no type AVeryLongStalactiteTypeNameOfFo; 3"),
              std::string::npos)
        << loadPrinted;
    EXPECT_EQ(c->spawnList.Count(), 0);
    EXPECT_EQ(d->maxSpawns, 0);
    EXPECT_NE(loadPrinted.find("\"maxSpawns\" -1 is below 0"), std::string::npos) << loadPrinted;
    EXPECT_TRUE(a->groupMask & kGroupDisabled) << "disabled until activated";
}

class StalactiteSpawnerTest : public StalactiteTest {
  protected:
    // Spawners at (0, 800, 0) of the lines, IDs from 1.
    void Spawners(const std::vector<std::string>& lines) {
        std::string level;
        for (size_t i = 0; i < lines.size(); i++)
            level += "[Spawner]\n{\nID = " + std::to_string(i + 1) + "\npos = 0, 800, 0\n" +
                     lines[i] + "}\n";
        Hazards(level);
    }
    StalactiteSpawner* Spawner(const std::string& lines) {
        Spawners({lines});
        StalactiteSpawner* s = PropAs<StalactiteSpawner>(1);
        EXPECT_NE(s, nullptr);
        return s;
    }
    // The pooled props that are falling.
    static std::vector<Stalactite*> Falling(StalactiteSpawner* s) {
        std::vector<Stalactite*> out;
        for (OrnProp** p = s->spawnList.First(); p && *p; p++)
            if (static_cast<Stalactite*>(*p)->State() == kStalactiteFall)
                out.push_back(static_cast<Stalactite*>(*p));
        return out;
    }
    // The spawner's updates while it is enabled, as the scene runs it.
    void Tick(StalactiteSpawner* s, int frames) {
        for (int i = 0; i < frames; i++)
            if (!(s->groupMask & kGroupDisabled)) s->Update();
    }
};

// The first drop comes in the first update after 51; a long frame drops one prop for each due
// time it passed; the spawning ends after fSpawnDuration (IsEnabled false, disabled), and 52
// stops it at once. A full pool drops nothing.
TEST_F(StalactiteSpawnerTest, DropsFromTheFirstUpdateAndCatchesUp) {
    StalactiteSpawner* s = Spawner("type = 0, Rock\nmaxSpawns = 8\nfMinSpawnDelay = 0.25\n"
                                   "fMaxSpawnDelay = 0.25\nfSpawnDuration = 3\n");
    EXPECT_FALSE(s->IsEnabled());
    Tick(s, 5);
    EXPECT_TRUE(Falling(s).empty()) << "nothing before 51";
    Send(s, 51);
    EXPECT_TRUE(s->IsEnabled());
    Tick(s, 1);
    EXPECT_EQ(Falling(s).size(), 1u);
    const float dt = gUpdateTimeDelta;
    gUpdateTimeDelta = 1.0f; // a long frame: due at 0.25, 0.5, 0.75 and 1.0 as well
    Tick(s, 1);
    gUpdateTimeDelta = dt;
    EXPECT_EQ(Falling(s).size(), 5u);
    Tick(s, 64);
    EXPECT_EQ(Falling(s).size(), 8u) << "the pool is full";
    Tick(s, 64);
    EXPECT_EQ(Falling(s).size(), 8u);
    EXPECT_FALSE(s->IsEnabled());
    EXPECT_TRUE(s->groupMask & kGroupDisabled);
    Send(s, 51);
    EXPECT_TRUE(s->IsEnabled());
    Send(s, 52);
    EXPECT_TRUE(s->groupMask & kGroupDisabled);
    EXPECT_TRUE(s->IsEnabled()) << "52 disables without ending the duration";
}

// Drop points lie at the spawner's height, either fMinRadius to fMaxRadius around it or near
// the hero: 50 to 200 from him for "type" 2, 0 to 50 for the others; the others pick him
// far more often.
TEST_F(StalactiteSpawnerTest, NearHeroRuleByTypeAtTheSpawnersHeight) {
    struct Case {
        int typeNumber;
        float nearLo, nearHi;
    } cases[] = {{2, 50, 200}, {0, 0, 50}};
    int nearCount[2] = {0, 0};
    std::vector<std::string> lines;
    for (const Case& c : cases)
        lines.push_back("type = " + std::to_string(c.typeNumber) +
                        ", Rock\nmaxSpawns = 200\nfMinRadius = 100\nfMaxRadius = 400\n"
                        "fMinSpawnDelay = 0\nfMaxSpawnDelay = 0\nfSpawnDuration = 0\n");
    Spawners(lines);
    Hero(OrnVector3(2000, -100, 0));
    for (int k = 0; k < 2; k++) {
        const Case& c = cases[k];
        SCOPED_TRACE(c.typeNumber);
        StalactiteSpawner* s = PropAs<StalactiteSpawner>(k + 1);
        ASSERT_NE(s, nullptr);
        Send(s, 51);
        Tick(s, 200);
        const std::vector<Stalactite*> dropped = Falling(s);
        EXPECT_EQ(dropped.size(), 200u) << "zero delays drop one prop per update";
        for (Stalactite* d : dropped) {
            ASSERT_EQ(d->position.y, 800.0f);
            const float fromSpawner = std::hypot(d->position.x, d->position.z);
            const float fromHero = std::hypot(d->position.x - 2000.0f, d->position.z);
            const bool nearHero = fromHero >= c.nearLo - 0.01f && fromHero <= c.nearHi + 0.01f;
            EXPECT_TRUE(nearHero || (fromSpawner >= 99.99f && fromSpawner <= 400.01f))
                << d->position.x << " " << d->position.z;
            nearCount[k] += nearHero;
        }
    }
    EXPECT_GT(nearCount[0], 0);
    EXPECT_GT(nearCount[1], 3 * nearCount[0]);
}

// A "Boulder_Fall" pool and its spawner take the group bit that cutscenes silence.
TEST_F(StalactiteSpawnerTest, BoulderPoolsTakeTheCutsceneBit) {
    Spawners({"type = 0, Boulder_Fall\nmaxSpawns = 2\n", "type = 0, Rock\nmaxSpawns = 1\n"});
    StalactiteSpawner* s = PropAs<StalactiteSpawner>(1);
    StalactiteSpawner* other = PropAs<StalactiteSpawner>(2);
    ASSERT_TRUE(s && other);
    EXPECT_TRUE(s->groupMask & 0x800000u);
    ASSERT_EQ(s->spawnList.Count(), 2);
    for (OrnProp** p = s->spawnList.First(); *p; p++)
        EXPECT_TRUE((*p)->groupMask & 0x800000u);
    EXPECT_FALSE(other->groupMask & 0x800000u);
    EXPECT_FALSE((*other->spawnList.First())->groupMask & 0x800000u);
}

} // namespace
} // namespace hazardtest
