// The killer whale: its ring's timeline (size, fade, its end at 1.5 s), the ring's reach at
// its boundary angry and not, anger's 6 s that wait while a ring lives, the restart's 147, the
// whale without a submarine (no ring, its body still hit), the glide and the swim of its
// patrol, the vertical braking, the hits that only sound, and the encounter.
#include <gtest/gtest.h>

#include <cmath>

#include "game/enemies/killerwhale.h"
#include "game/framework/heromessages.h"
#include "tests/game/enemies/seafixture.h"

namespace {

class KillerWhaleTest : public seatest::SeaTest {
  protected:
    HandModel whaleShape{{"m_body"}};
    HandModel ring{{"m_ring"}};
    int ringsMade = 0;
    int ringsGone = 0;

    void SetUp() override {
        SeaTest::SetUp();
        LinkFakes::hooks.createModel = [this](const char* name, const char*) -> Model* {
            if (std::string(name) != "fx_shockwave") return nullptr;
            ringsMade++;
            return &ring.model;
        };
        LinkFakes::hooks.destroyModel = [this](Model*) { ringsGone++; };
    }
    KillerWhale* MakeWhale(const std::string& extra = "patrolAccel = 300\n") {
        KillerWhaleDescriptor* t = Type<KillerWhaleDescriptor>("KillerWhale", &whaleShape.model);
        return Make<KillerWhale>(t, "pos = 0, 0, 0\nwaypoints\n{\nwaypoint = 0, 0, -3000\n"
                                    "waypoint = 3000, 0, -3000\n}\n" +
                                        extra);
    }
};

TEST_F(KillerWhaleTest, TheRingGrowsFadesAndEndsAtOneAndAHalfSeconds) {
    PlaceSub(OrnVector3(0.0f, 0.0f, 1500.0f));
    KillerWhale* w = MakeWhale();
    ASSERT_EQ(ringsMade, 1);
    Run(w);
    ASSERT_TRUE(w->RingAlive()) << "the submarine is within 2000";
    EXPECT_EQ(SoundCount(kSoundWhale), 1);
    EXPECT_FLOAT_EQ(w->shockCooldown, 5.0f);
    EXPECT_TRUE(gb.gameStateData.GetEnemyEncountered(kEncounterKillerWhale));
    struct Step {
        float age;   // of the ring
        float scale; // of its model
        float grey;  // its colour
    };
    // p = age / 1.5, the scale p x 8, the colour full until half way, then down to 0.
    const Step steps[] = {{0.3f, 1.6f, 1.0f}, {0.75f, 4.0f, 1.0f}, {1.125f, 6.0f, 0.5f}};
    for (const Step& s : steps) {
        SCOPED_TRACE(s.age);
        w->shockTime = s.age - 1.0f / 60.0f;
        w->UpdateShockWave();
        EXPECT_NEAR(ring.model.placement.GetXAxis().Magnitude(), s.scale, 1e-3f);
        EXPECT_NEAR(ring.model.colour.x, s.grey, 1e-3f);
        EXPECT_NEAR(ring.model.inverseScale, 1.0f / s.scale, 1e-3f);
    }
    w->shockTime = 1.5f - 0.5f / 60.0f;
    w->UpdateShockWave();
    EXPECT_FALSE(w->RingAlive());
    EXPECT_FLOAT_EQ(w->shockTime, -1.0f);
    w->whaleCollision.enabled = false;
}

TEST_F(KillerWhaleTest, TheRingReachesTheHullWithinItsRadiusAndOneHundredFiftyMore) {
    struct Case {
        bool angry;
        float extra; // beyond the boundary r^2 + 22500
        bool hits;
    };
    const Case cases[] = {
        {false, -1.0f, true}, {false, 1.0f, false}, {true, -1.0f, true}, {true, 1.0f, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "angry " << c.angry << " extra " << c.extra);
        PlaceSub(OrnVector3(0.0f, 0.0f, 5000.0f));
        KillerWhale* w = MakeWhale();
        w->angryTimer = c.angry ? 6.0f : 0.0f;
        w->shockTime = 0.75f;
        const float r = 100.0f * 0.5f * 8.0f * (c.angry ? 1.2f : 1.0f);
        const float d = std::sqrt(r * r + 22500.0f + c.extra * 100.0f);
        PlaceSub(w->Position() + OrnVector3(d, 0.0f, 0.0f));
        EXPECT_EQ(w->ShockwaveCollide(), c.hits);
        // The contact test far from its body is the ring's alone.
        EXPECT_EQ(SubContact(w, w->Position() + OrnVector3(d, 0.0f, 0.0f)) != 0, c.hits);
        w->whaleCollision.enabled = false;
    }
}

TEST_F(KillerWhaleTest, AClaimedRingShakesTheCameraAndAnAlreadyClaimedContactIsLeft) {
    bosstest::RecordingCamera& cam = UseCamera();
    PlaceSub(OrnVector3(300.0f, 0.0f, 0.0f));
    KillerWhale* w = MakeWhale();
    w->shockTime = 0.5f;
    EXPECT_NE(SubContact(w, OrnVector3(300.0f, 0.0f, 0.0f)), 0u);
    ASSERT_EQ(cam.shakes.size(), 1u);
    EXPECT_FLOAT_EQ(cam.shakes[0].shake.y, 250.0f);
    EXPECT_FALSE(cam.shakes[0].positiveOnly);
    OrnVector3 at(300.0f, 0.0f, 0.0f);
    u32 word = 7;
    Message_CharacterCollision m;
    m.id = kMsgCharacterCollision;
    m.point = &at;
    m.radius = 100.0f;
    m.sender = nullptr;
    m.result = &word;
    w->Message(&m);
    EXPECT_EQ(word, 7u);
    EXPECT_EQ(cam.shakes.size(), 1u);
    w->whaleCollision.enabled = false;
}

TEST_F(KillerWhaleTest, AngerLastsSixSecondsOfTimeWithoutARing) {
    PlaceSub(OrnVector3(0.0f, 0.0f, 100000.0f));
    KillerWhale* w = MakeWhale();
    Bare(w, kMsgSeaAlarm);
    ASSERT_TRUE(w->Angry());
    // A ring holds the clock; the frames without one run it down.
    w->shockTime = 0.2f;
    Run(w, 30);
    EXPECT_FLOAT_EQ(w->angryTimer, 6.0f);
    w->shockTime = -1.0f;
    Run(w, 359);
    EXPECT_TRUE(w->Angry());
    Run(w, 2);
    EXPECT_FALSE(w->Angry());
    w->whaleCollision.enabled = false;
}

TEST_F(KillerWhaleTest, TheRestartCalmsItAndHoldsTheNextRingFiveSeconds) {
    PlaceSub(OrnVector3(0.0f, 0.0f, 1000.0f));
    KillerWhale* w = MakeWhale();
    Bare(w, kMsgSeaAlarm);
    Bare(w, kMsgHeroRestarted);
    EXPECT_FALSE(w->Angry());
    EXPECT_EQ(w->GetState(), kWhalePatrol);
    Run(w, 299);
    EXPECT_FALSE(w->RingAlive());
    EXPECT_EQ(SoundCount(kSoundWhale), 0);
    Run(w, 3);
    EXPECT_TRUE(w->RingAlive());
    w->whaleCollision.enabled = false;
}

TEST_F(KillerWhaleTest, WithoutASubmarineItNeverFiresButItsBodyIsStillHit) {
    KillerWhale* w = MakeWhale();
    Run(w, 600);
    EXPECT_FALSE(w->RingAlive());
    EXPECT_EQ(SoundCount(kSoundWhale), 0);
    w->shockTime = 0.5f;
    EXPECT_FALSE(w->ShockwaveCollide());
    const OrnVector3 body = w->Position() + OrnVector3(0.0f, 100.0f, 0.0f);
    EXPECT_NE(SubContact(w, body + OrnVector3(250.0f, 0.0f, 0.0f)), 0u);
    EXPECT_EQ(SubContact(w, body + OrnVector3(400.0f, 0.0f, 0.0f)), 0u);
    w->whaleCollision.enabled = false;
}

TEST_F(KillerWhaleTest, ItGlidesNearAWaypointSwimsBetweenAndBrakesAClimbAway) {
    KillerWhale* w = MakeWhale();
    Run(w);
    // Its first waypoint is its goal until it gets there.
    EXPECT_FLOAT_EQ(w->goalPoint.x, 0.0f);
    EXPECT_FLOAT_EQ(w->goalPoint.z, -3000.0f);
    // Just left its start: the half second's glide.
    EXPECT_FLOAT_EQ(w->movement.drag, 2.0f);
    EXPECT_FLOAT_EQ(w->movement.turnRate, 0.5f);
    Run(w, 40);
    EXPECT_FLOAT_EQ(w->movement.drag, 0.1f);
    EXPECT_FLOAT_EQ(w->movement.turnRate, 2.0f);
    // The goal is level with it: an upward drift is braked by 5% a frame, a slow one stopped.
    w->movement.vel.y = 100.0f;
    const OrnVector3 goal = *w->goal;
    w->goalPoint = OrnVector3(goal.x, w->Position().y - 10.0f, goal.z);
    w->MoveUpdate();
    EXPECT_NEAR(w->movement.vel.y, 95.0f, 1.0f);
    w->movement.vel.y = 0.5f;
    w->MoveUpdate();
    EXPECT_LE(w->movement.vel.y, 0.0f);
    // At a waypoint (within 100) it takes the next.
    w->goalPoint = w->Position() + OrnVector3(0.0f, 0.0f, -50.0f);
    w->goalDist2 = 2500.0f;
    w->PatrolUpdate();
    EXPECT_FLOAT_EQ(w->goalPoint.x, 3000.0f);
    w->whaleCollision.enabled = false;
}

TEST_F(KillerWhaleTest, ShotsOnlySoundAndBadKeysKeepTheirDefaults) {
    KillerWhale* w = MakeWhale("maxScale = -2\npatrolAccel = 1e40\n");
    EXPECT_FLOAT_EQ(w->maxScale, 8.0f);
    EXPECT_FLOAT_EQ(w->patrolAccel, 0.0f);
    for (int kind : {kProjectileLightBeam, kProjectileSubmarinePulse, kProjectileWarpBall}) {
        EXPECT_EQ(Shoot(w, kind), kProjectileNotHandled);
    }
    EXPECT_EQ(SoundCount(kSoundWhale), 3);
    EXPECT_FALSE(w->Angry());
    EXPECT_EQ(w->GetState(), kWhalePatrol);
    KillerWhale* v = MakeWhale("maxScale = 3.5\n");
    EXPECT_FLOAT_EQ(v->maxScale, 3.5f);
    w->whaleCollision.enabled = false;
    v->whaleCollision.enabled = false;
}

} // namespace
