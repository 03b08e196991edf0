// The game's particle systems: what each class's Init sets, the envelopes as the engine
// plays them on real systems, and when a system hands out particles.
#include <gtest/gtest.h>

#include <cmath>
#include <typeinfo>

#include "game/effects/gameparticles.h"
#include "game/effects/relativeparticles.h"
#include "tests/game/effects/particlefixture.h"

namespace {

// One envelope row: t is the fraction of the particle's life, a the alpha and b the size at that
// moment.
struct Row3 {
    float t, a, b;
};

// Expected settings of one class. sprite is both the half width and the half height, accelY the
// only gravity component that may differ from zero, and damping the drag. rows lists the envelope
// without its deltas, which the test derives.
struct ClassCase {
    const char* key;
    const char* name; // GetName
    float sprite;
    float accelY;
    float damping;
    float maxAge;
    std::vector<Row3> rows;
};

// Compared exactly with the system's drag, so a value that is merely close would fail.
const float kDefDamp = 0.99999f;

// Row times are fractions of maxAge, not seconds. The rocket's second row at 0.2 with a maxAge of
// 0.2 s is reached after 0.04 s.
const std::vector<ClassCase>& Classes() {
    static const std::vector<ClassCase> cases = {
        {"CLS_CollectableParticleSystem",
         "OrnParticleSystem",
         20.5f,
         0,
         kDefDamp,
         1.0f,
         {{0, 0.8f, 2}, {0.5f, 0.6f, 1}, {1, 0.3f, 0.3f}}},
        {"CLS_CollectableEffectParticleSystem",
         "OrnParticleSystem",
         20,
         0,
         kDefDamp,
         1.0f,
         {{0, 0.1f, 0.1f}, {0.5f, 0.8f, 1}, {1, 0.1f, 0.1f}}},
        {"CLS_FireParticleSystem",
         "OrnParticleSystem",
         10.5f,
         0,
         kDefDamp,
         1.0f,
         {{0, 1, 2}, {0.5f, 0.8f, 1}, {1, 0.1f, 0.1f}}},
        {"CLS_MsBraskFireParticleSystem",
         "OrnParticleSystem",
         10.5f,
         0,
         kDefDamp,
         1.0f,
         {{0, 1, 2}, {0.5f, 0.8f, 1}, {1, 0.1f, 0.1f}}},
        {"CLS_FireBreathParticleSystem",
         "OrnParticleSystem",
         10.5f,
         0,
         kDefDamp,
         1.0f,
         {{0, 1, 1}, {0.6f, 0.8f, 2}, {1, 0.1f, 0.1f}}},
        {"CLS_RocketParticleSystem",
         "OrnParticleSystem",
         4,
         0,
         kDefDamp,
         0.2f,
         {{0, 1, 1.2f}, {0.2f, 1, 2}, {0.8f, 0.8f, 0.6f}, {1, 0, 0.2f}}},
        {"CLS_RocketSmokeParticleSystem",
         "OrnParticleSystem",
         10.5f,
         0,
         kDefDamp,
         1.0f,
         {{0, 1, 1}, {0.25f, 0.9f, 2}, {0.5f, 0.5f, 4}, {0.75f, 0.3f, 6}, {1, 0, 10}}},
        {"CLS_SmokePuffParticleSystem",
         "OrnParticleSystem",
         10.5f,
         0,
         kDefDamp,
         2.0f,
         {{0, 1, 5}, {0.25f, 0.9f, 5}, {0.5f, 0.5f, 4}, {0.75f, 0.3f, 2}, {1, 0, 0}}},
        {"CLS_LightParticleSystem",
         "OrnParticleSystem",
         10.5f,
         0,
         kDefDamp,
         1.0f,
         {{0, 1, 2}, {0.5f, 0.8f, 1}, {1, 0.1f, 0.1f}}},
        {"CLS_Light2DParticleSystem",
         "OrnParticleSystem",
         10.5f,
         0,
         kDefDamp,
         1.0f,
         {{0, 1, 2}, {0.5f, 0.8f, 1}, {1, 0.1f, 0.1f}}},
        {"CLS_RuskoShieldParticleSystem",
         "OrnParticleSystem",
         10.5f,
         0,
         kDefDamp,
         1.0f,
         {{0, 1, 2}, {0.5f, 0.8f, 1}, {1, 0.1f, 0.1f}}},
        {"CLS_WaterSprayParticleSystem",
         "OrnParticleSystem",
         10.5f,
         -200,
         0.98f,
         1.1f,
         {{0, 0.1f, 2.5f}, {0.4f, 1, 1}, {1, 0.1f, 0.5f}}},
        {"CLS_WaterSprayLongParticleSystem",
         "OrnParticleSystem",
         10.5f,
         -200,
         0.98f,
         3.0f,
         {{0, 0.1f, 2.5f}, {0.4f, 1, 1}, {1, 0.1f, 0.5f}}},
        {"CLS_WaterSplashParticleSystem",
         "OrnParticleSystem",
         10.5f,
         -1000,
         0.98f,
         0.5f,
         {{0, 1, 2.5f}, {0.5f, 0.75f, 1.5f}, {1, 0, 1}}},
        {"CLS_SteamRuvPS",
         "OrnParticleSystem",
         40,
         0,
         0.945f,
         1.5f,
         {{0, 0.6f, 0.1f}, {0.1f, 0.3f, 0.3f}, {0.3f, 0.2f, 0.7f}, {0.8f, 0.1f, 1}, {1, 0, 1}}},
        {"CLS_MsBraskSteamParticleSystem",
         "OrnParticleSystem",
         40,
         0,
         0.945f,
         1.5f,
         {{0, 1, 0.5f}, {1, 0, 2}}},
        {"CLS_ScienceSteamTrapPS",
         "OrnParticleSystem",
         30,
         0,
         0.945f,
         1.5f,
         {{0, 0.6f, 0.1f}, {0.1f, 0.3f, 0.3f}, {0.3f, 0.2f, 0.7f}, {0.8f, 0.1f, 1}, {1, 0, 1}}},
        {"CLS_ScienceSteamTrapIdlePS",
         "OrnParticleSystem",
         20,
         0,
         0.945f,
         1.5f,
         {{0, 0.5f, 0.1f}, {0.1f, 0.3f, 0.25f}, {0.3f, 0.1f, 0.5f}, {0.8f, 0.1f, 0.7f}, {1, 0, 0}}},
        {"CLS_LavaSpurtPS",
         "OrnParticleSystem",
         60,
         -200,
         0.979f,
         2.4f,
         {{0, 1, 0.1f}, {0.1f, 0.5f, 1}, {0.8f, 0.1f, 1}, {1, 0, 1}}},
        {"CLS_GustParticleSystem",
         "OrnParticleSystem",
         50,
         0,
         kDefDamp,
         0.4f,
         {{0, 1, 0.6f}, {1, 0, 4}}},
        {"CLS_FootDustParticleSystem",
         "OrnParticleSystem",
         50,
         0,
         kDefDamp,
         1.0f,
         {{0, 1, 0.5f}, {1, 0, 2}}},
        {"CLS_FootGrassParticleSystem",
         "OrnParticleSystem",
         30,
         -40,
         kDefDamp,
         1.0f,
         {{0, 1, 1}, {1, 0, 0.8f}}},
        {"CLS_FootGravelParticleSystem",
         "OrnParticleSystem",
         15,
         -120,
         kDefDamp,
         1.0f,
         {{0, 1, 1}, {1, 0, 0.6f}}},
        {"CLS_FootWaterParticleSystem",
         "OrnParticleSystem",
         15,
         -60,
         kDefDamp,
         1.0f,
         {{0, 1, 1}, {1, 0, 0.7f}}},
        {"CLS_FootRippleParticleSystem",
         "OrnParticleSystem",
         40,
         -40,
         kDefDamp,
         2.0f,
         {{0, 0.5f, 1}, {1, 2, 0}}},
        // The relative system keeps its own motion: no envelope, gravity or drag of the
        // general system (rows empty, the other columns unused).
        {"CLS_RocketParticleSystemRelative", "RocketParticleSystemRelative", 10.5f, 0, 0, 0, {}},
    };
    return cases;
}

using GameParticleClasses = ParticleSystemsTest;

TEST_F(GameParticleClasses, EveryClassSetsItsLookAndMotionAndTheEngineWritesTheDeltas) {
    // Keeps the table pointer of each class already checked, so that a later class using the same
    // table is noticed.
    std::vector<OrnParticleSystem::Envelope*> tables;
    for (const ClassCase& c : Classes()) {
        SCOPED_TRACE(c.key);
        const OrnPropCreationTable* row = Row(c.key);
        ASSERT_NE(row, nullptr);
        // typeid on the object gives its dynamic type, so a descriptor of a derived class would
        // fail too. The test owns this descriptor and deletes it itself.
        OrnPropDescriptor* fresh = row->createDescriptor();
        EXPECT_EQ(typeid(*fresh), typeid(OrnBaseParticleSystemDescriptor));
        Orn_Delete(fresh);
        auto* base = static_cast<OrnBaseParticleSystem*>(Make(c.key));
        EXPECT_STREQ(base->GetName(), c.name);
        EXPECT_EQ(base->halfWidth, c.sprite);
        EXPECT_EQ(base->halfHeight, c.sprite);
        // The relative system has only its name and sprite size checked; the cast below would not
        // suit it.
        if (c.rows.empty()) continue;
        // The checked cast gives null for a class that is not an OrnParticleSystem, and the
        // assertion then ends the test before the fields are read.
        auto* s = dynamic_cast<OrnParticleSystem*>(base);
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(s->gravity.x, 0.0f);
        EXPECT_EQ(s->gravity.y, c.accelY);
        EXPECT_EQ(s->gravity.z, 0.0f);
        EXPECT_EQ(s->drag, c.damping);
        EXPECT_EQ(s->maxAge, c.maxAge);
        // Untouched engine settings: no drift, the far floor, no frame rate.
        EXPECT_EQ(s->wind.y, 0.0f);
        // A floor this far down stands for none at all, so the test asks only for a very low
        // value.
        EXPECT_LT(s->floorHeight, -1e10f);
        EXPECT_EQ(s->frameRate, 0.0f);
        // Guards the loop below, which would otherwise read past a table shorter than the expected
        // one.
        ASSERT_EQ(s->envelopeRows, int(c.rows.size()));
        for (size_t i = 0; i < c.rows.size(); i++) {
            const OrnParticleSystem::Envelope& r = s->envelope[i];
            EXPECT_EQ(r.lifeFraction, c.rows[i].t) << "row " << i;
            EXPECT_EQ(r.alpha, c.rows[i].a) << "row " << i;
            EXPECT_EQ(r.size, c.rows[i].b) << "row " << i;
            // A delta is the next row's value minus this one's, and 0 in the last row, which has
            // no successor. The rocket sizes 1.2, 2, 0.6, 0.2 give about 0.8, -1.4, -0.4 and 0.
            float da = i + 1 < c.rows.size() ? c.rows[i + 1].a - c.rows[i].a : 0.0f;
            float db = i + 1 < c.rows.size() ? c.rows[i + 1].b - c.rows[i].b : 0.0f;
            EXPECT_EQ(r.alphaDelta, da) << "row " << i;
            EXPECT_EQ(r.sizeDelta, db) << "row " << i;
        }
        // Each class has a table object of its own.
        for (OrnParticleSystem::Envelope* other : tables)
            EXPECT_NE(other, s->envelope);
        // Added after the comparison, or the table would be compared with itself.
        tables.push_back(s->envelope);
    }
}

// A particle aged by updates of dt: its envelope row and the alpha and size the engine gives.
struct Sample {
    // Index of the row the particle is heading for, one more than its segment: 1 while it moves
    // between rows 0 and 1.
    int row;
    float alpha, size;
};

// Reads the particle after each update, so the caller has to choose a number of updates that it
// survives.
std::vector<Sample> Play(OrnParticleSystem* s, OrnParticle* p, int updates) {
    std::vector<Sample> out;
    for (int i = 0; i < updates; i++) {
        s->Update();
        out.push_back({OrnParticleSystem::DataOf(p)->envelopeRow, p->colour.w, p->size});
    }
    return out;
}

TEST_F(GameParticleClasses, RocketFlameCrossesItsRowsOnTimeAndLagsOneUpdateAtLongFrames) {
    auto* s = MakeAs<RocketParticleSystem>("CLS_RocketParticleSystem");
    OrnParticle* p = s->CreateParticle();
    ASSERT_NE(p, nullptr);
    // At 1/60 s: segment 0 until the age passes 0.04, segment 1 until 0.16, segment 2 to 0.2.
    gUpdateTimeDelta = 1.0f / 60.0f;
    // Eleven steps reach about 0.183 s, inside the life of 0.2 s, so p can be read throughout.
    std::vector<Sample> run = Play(s, p, 11);
    float age = 0.0f;
    for (size_t i = 0; i < run.size(); i++) {
        // Adds up the steps one by one, as an age kept by updates would grow, instead of
        // multiplying, so that rounding near a row's edge stays alike.
        age += 1.0f / 60.0f;
        // The limits are the row times 0.2 and 0.8 multiplied by the life of 0.2 s.
        int segment = age > 0.16f ? 2 : age > 0.04f ? 1 : 0;
        EXPECT_EQ(run[i].row - 1, segment) << "update " << i << " age " << age;
    }
    // Past 0.2 s the particle is gone.
    s->Update();
    // Twelve steps add up to about 0.2 s, where rounding decides whether the limit is passed. This
    // thirteenth one puts the age clearly beyond it.
    s->Update();
    EXPECT_EQ(s->particleCount, 0);

    // At 0.05 s the first update stays in segment 0 past its end: the size runs on past the
    // row (1.2 + 1.25 x 0.8), the opacity (scaled up) is held at 1.
    p = s->CreateParticle();
    ASSERT_NE(p, nullptr);
    // Lifts the opacity above 1 in both samples, so the cap is what gives exactly 1.
    OrnParticleSystem::DataOf(p)->alphaScale = 1.5f;
    gUpdateTimeDelta = 0.05f;
    run = Play(s, p, 2);
    EXPECT_EQ(run[0].row, 1);
    EXPECT_NEAR(run[0].size, 2.2f, 1e-5f);
    EXPECT_EQ(run[0].alpha, 1.0f);
    // The next update catches up one row: segment 1 at f = (0.1 - 0.04) / 0.12 = 0.5.
    EXPECT_EQ(run[1].row, 2);
    // Halfway through segment 1 the size is 2 + 0.5 x (0.6 - 2) = 1.3.
    EXPECT_NEAR(run[1].size, 1.3f, 1e-4f);
    // The envelope gives 1 - 0.5 x 0.2 = 0.9 here, and the scale of 1.5 makes it 1.35 before the
    // cap.
    EXPECT_EQ(run[1].alpha, 1.0f);
}

TEST_F(GameParticleClasses, FootRippleIsOpaqueFromAThirdOfItsLifeAndEndsAtSizeZero) {
    auto* s = MakeAs<FootRippleParticleSystem>("CLS_FootRippleParticleSystem");
    OrnParticle* p = s->CreateParticle();
    ASSERT_NE(p, nullptr);
    // Steps that add up exactly: the particle lives to age 2.0 and goes at 2.25.
    gUpdateTimeDelta = 0.25f;
    // Eight steps end at age 2.0, which equals the maximum. The particle is still there, because
    // it goes only when its age exceeds the limit.
    for (int i = 1; i <= 8; i++) {
        s->Update();
        float fraction = float(i) * 0.25f / 2.0f;
        // Alpha runs from 0.5 to 2 over the life and crosses 1 at a third of it. Step 2 is at
        // fraction 0.25 with 0.875; step 3, at 0.375, would be 1.0625 and is capped.
        float opacity = 0.5f + 1.5f * fraction;
        EXPECT_EQ(p->colour.w, opacity > 1.0f ? 1.0f : opacity) << i;
        // Checks both directions: full opacity after a third of the life, and less than full
        // before it.
        EXPECT_EQ(p->colour.w == 1.0f, fraction > 1.0f / 3.0f) << i;
        EXPECT_FLOAT_EQ(p->size, 1.0f - fraction) << i;
    }
    EXPECT_EQ(p->size, 0.0f);
    s->Update();
    EXPECT_EQ(s->particleCount, 0);
}

TEST_F(GameParticleClasses, DustGrowsFromAQuarterToTheFullHalfExtentOfItsStrength) {
    auto* s = MakeAs<FootDustParticleSystem>("CLS_FootDustParticleSystem");
    const float strength = 1.5f;
    // Fixes the scatter and speed of the dust; neither plays a part in the size and opacity
    // checked here.
    viewSeed = 7;
    s->EmitStep(1, strength, OrnVector3(0, 0, 0));
    ASSERT_EQ(s->particleCount, 1);
    OrnParticle* p = Particles(s)[0];
    EXPECT_EQ(OrnParticleSystem::DataOf(p)->alphaScale, 0.1f * strength);
    gUpdateTimeDelta = 0.01f;
    float age = 0.0f;
    // 99 steps of 0.01 s stop just short of the 1 s life, so p remains valid up to the last check.
    for (int i = 0; i < 99; i++) {
        s->Update();
        // The system's own clock serves as the particle's age, since the particle was emitted
        // before the first update. The test thus follows the rounding of the engine's sum.
        age = s->time;
        if (i == 0) {
            // After one step the half extent is 25.75 times the strength, so the tolerance of 1.2
            // has to cover the 0.75 already grown.
            EXPECT_NEAR(p->size * s->halfWidth, 25.0f * strength, 1.2f * strength);
        }
        float halfExtent = p->size * s->halfWidth;
        // The sprite's half width of 50 times the envelope size, 0.5 to 2, gives 25 to 100, a
        // growth of 75 per second. With strength 1.5 that is 37.5 + 112.5 x age.
        EXPECT_NEAR(halfExtent, 25.0f * strength + 75.0f * strength * age, 1e-3f) << age;
        EXPECT_NEAR(p->colour.w, 0.1f * strength * (1.0f - age), 1e-5f) << age;
    }
    // At age 0.99 the value is 99.25 times the strength, within the tolerance of the full 100.
    EXPECT_NEAR(p->size * s->halfWidth, 100.0f * strength, 1.2f * strength);
}

TEST_F(GameParticleClasses, FireAndTheBossFireBehaveAlike) {
    auto* fire = MakeAs<OrnParticleSystem>("CLS_FireParticleSystem");
    auto* boss = MakeAs<OrnParticleSystem>("CLS_MsBraskFireParticleSystem");
    for (OrnParticleSystem* s : {fire, boss}) {
        for (int i = 0; i < 3; i++) {
            OrnParticle* p = s->CreateParticle();
            ASSERT_NE(p, nullptr);
            // The three particles differ in place, speed and size scale, so a mixed-up order would
            // not go unnoticed.
            p->position = OrnVector4(float(i), 0, 0, 0);
            OrnParticleSystem::DataOf(p)->velocity = OrnVector3(0, 10.0f * float(i), 0);
            OrnParticleSystem::DataOf(p)->sizeScale = 1.0f + float(i);
        }
    }
    // Sixteen steps of 0.07 s make 1.12 s, past the 1 s life, so the run also covers the
    // particles' end.
    gUpdateTimeDelta = 0.07f;
    for (int u = 0; u < 16; u++) {
        fire->Update();
        boss->Update();
        std::vector<OrnParticle*> a = Particles(fire), b = Particles(boss);
        // Comparing the counts at each update shows that both systems lose their particles at the
        // same moment, and keeps the index valid for both lists.
        ASSERT_EQ(a.size(), b.size()) << u;
        for (size_t i = 0; i < a.size(); i++) {
            EXPECT_EQ(a[i]->position.y, b[i]->position.y);
            EXPECT_EQ(a[i]->colour.w, b[i]->colour.w);
            EXPECT_EQ(a[i]->size, b[i]->size);
        }
    }
    EXPECT_EQ(fire->particleCount, 0);
}

TEST_F(GameParticleClasses, ParticlesOnlyFromAnActiveSystemAndWhileThePoolLasts) {
    // A dynamic type's system takes no particles until it is first updated.
    auto* dynamic = MakeAs<OrnParticleSystem>("CLS_SmokePuffParticleSystem", kListDynamic);
    EXPECT_EQ(dynamic->CreateParticle(), nullptr);
    // The message is sent by hand in place of the engine's first update; from then on the system
    // is active.
    OrnMessage start{kMsgStartUpdate};
    dynamic->Message(&start);
    // This single particle claims a whole chunk of the shared pool, which the count below relies
    // on.
    EXPECT_NE(dynamic->CreateParticle(), nullptr);
    // A global one works from its LoadDone on, until the shared pool runs dry.
    auto* global = MakeAs<OrnParticleSystem>("CLS_GustParticleSystem");
    int made = 0;
    // Takes particles until the pool has no free chunk left. The loop ends only on null, so it
    // depends on the pool being finite.
    while (global->CreateParticle())
        made++;
    // The dynamic system holds one chunk; the rest went to the global one.
    EXPECT_EQ(made, (OrnParticleSystem_TotalChunks() - 1) * kParticlesPerChunk);
    EXPECT_EQ(global->CreateParticle(), nullptr);
    // Starts at 1 because the particle made earlier fills the first place. The chunk's remaining
    // places still belong to the dynamic system, even though the global one can get no more.
    for (int i = 1; i < kParticlesPerChunk; i++)
        ASSERT_NE(dynamic->CreateParticle(), nullptr);
    // Its chunk is now full and another one would be needed, but the global system holds all the
    // rest.
    EXPECT_EQ(dynamic->CreateParticle(), nullptr);
}

} // namespace
