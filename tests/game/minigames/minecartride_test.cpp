// The mine-cart ride on strip tracks built in the test: its speeds on the level, downhill and
// uphill, the junction window and the stick, the end's braking and its one win message, the
// carry-over onto a successor, the tip, the hop's press rule, the restart while riding and
// while jumping, and the put-back messages.
#include <cmath>
#include <string>
#include <vector>

#include "game/framework/heromessages.h"
#include "tests/game/minigames/minecartfixture.h"

namespace minecartridetest {

TEST_F(MineCartRideTest, SlopesSpeedTheCartWithinItsFloorAndCeiling) {
    const float step = 14000.0f * kFrame * kFrame; // about 3.9
    struct Case {
        const char* what;
        OrnVector3 dir;
        float from, want;
    } cases[] = {
        {"level", kAhead, 500.0f, 500.0f},
        {"level, below the floor", kAhead, 100.0f, 300.0f},
        {"level, above the ceiling", kAhead, 1500.0f, 1300.0f},
        {"downhill", OrnVector3(0, -1, 0), 500.0f, 500.0f + step},
        {"uphill", OrnVector3(0, 1, 0), 500.0f, 500.0f - 0.7f * step},
        {"downhill at the ceiling", OrnVector3(0, -1, 0), 1299.0f, 1300.0f},
    };
    EXPECT_NEAR(step, 3.89f, 0.01f);
    for (const Case& c : cases) {
        ride.track.Release();
        Ride({Line("s_00_01_xx_n", OrnVector3(0, 0, 0), c.dir, 40),
              Line("s_01_xx_xx_e", c.dir * 4000.0f, c.dir, 40)});
        ride.speed = c.from;
        ride.segmentT = 0.5f;
        Frame();
        EXPECT_NEAR(ride.speed, c.want, 0.01f) << c.what;
    }
}

// A switch of 4000 units from the start into two branches, each ending.
class MineCartJunctionTest : public MineCartRideTest {
  protected:
    void SetUp() override {
        MineCartRideTest::SetUp();
        Ride({Line("s_00_01_02_s", OrnVector3(0, 0, 0), kAhead, 40),
              Line("s_01_xx_xx_e", OrnVector3(0, 0, -4000), kAhead, 10),
              Line("s_02_xx_xx_e", OrnVector3(0, 0, -4000), OrnVector3(0.6f, 0, -0.8f), 10)});
    }
    // Rides to the end of the switch with the stick at x; the segment it ends on.
    int RideThrough(float x) {
        input.stickX = x;
        for (int i = 0; i < 2000 && ride.currentSegment == 0; i++)
            Frame();
        return ride.currentSegment;
    }
};

TEST_F(MineCartJunctionTest, WithoutInputTheCartTakesNext) {
    EXPECT_EQ(RideThrough(0.0f), 1);
    EXPECT_EQ(ride.junctionChoice, 0);
    EXPECT_FALSE(ride.stickCentred);
}

TEST_F(MineCartJunctionTest, TheStickChoosesOnlyInsideTheWindowAndAfterCentring) {
    // More than 3000 before the end: a push is ignored, a centred stick is not seen.
    ride.segmentT = 0.2f; // 3200 to go
    input.stickX = 0.0f;
    ride.JunctionInput();
    EXPECT_FALSE(ride.stickCentred);
    // Held to one side from before the window: nothing until it comes back.
    input.stickX = 1.0f;
    ride.segmentT = 0.3f; // 2800 to go
    ride.JunctionInput();
    ride.JunctionInput();
    EXPECT_EQ(ride.junctionChoice, 0);
    input.stickX = 0.2f;
    ride.JunctionInput();
    EXPECT_TRUE(ride.stickCentred);
    EXPECT_EQ(ride.junctionChoice, 0);
    input.stickX = 0.9f;
    ride.JunctionInput();
    EXPECT_EQ(ride.junctionChoice, 2);
    EXPECT_EQ(RideThrough(0.0f), 2);
    EXPECT_FALSE(ride.stickCentred);
    EXPECT_EQ(ride.junctionChoice, 0);
}

TEST_F(MineCartJunctionTest, ALeftPushTakesNext) {
    ride.segmentT = 0.5f;
    input.stickX = 0.0f;
    ride.JunctionInput();
    input.stickX = -0.7f;
    ride.JunctionInput();
    EXPECT_EQ(ride.junctionChoice, 1);
    EXPECT_EQ(RideThrough(1.0f), 1); // the choice is made: the stick no longer counts
}

TEST_F(MineCartRideTest, TheEndBrakesFrom300AndCompletesOnceAt100) {
    Ride({Line("s_00_xx_xx_e", OrnVector3(0, 0, 0), kAhead, 10)});
    ride.speed = 600.0f;
    ride.segmentT = 0.6f; // 400 to go: no braking
    Frame();
    EXPECT_FLOAT_EQ(ride.speed, 600.0f);
    ride.segmentT = 0.75f; // 250 to go
    Frame();
    EXPECT_NEAR(ride.speed, 600.0f - 1300.0f * kFrame, 0.01f);
    EXPECT_EQ(ride.State(), kCartRiding);
    ride.segmentT = 0.9f - ride.speed * kFrame / 1000.0f - 0.0005f; // 100.5 to go after it
    Frame();
    EXPECT_EQ(ride.State(), kCartRiding);
    Frame();
    EXPECT_EQ(ride.State(), kCartCompleted);
    for (int i = 0; i < 5; i++)
        Frame();
    EXPECT_EQ(current.heard, std::vector<int>{kMsgMiniGameWin});
}

// The braking law stops a cart entering the last 300 at the floor speed about 200 short of
// the 100 mark: a cart at rest on its end segment has finished. A restart wanted there still
// restarts.
TEST_F(MineCartRideTest, ACartBrakedToRestOnTheEndFinishesUnlessARestartIsWanted) {
    struct Case {
        float speed, toGo;
        bool restart;
        int state, segment;
        std::vector<int> heard;
    };
    const Case cases[] = {
        {300.0f, 299.0f, false, kCartCompleted, 1, {kMsgMiniGameWin}},
        {400.0f, 299.0f, false, kCartCompleted, 1, {kMsgMiniGameWin}},
        {300.0f, 299.0f, true, kCartRiding, 0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "speed " << c.speed << " restart " << c.restart);
        current.heard.clear();
        Ride({Line("s_00_01_xx_n", OrnVector3(0, 0, 0), kAhead, 10),
              Line("s_01_xx_xx_e", OrnVector3(0, 0, -1000), kAhead, 10)});
        ride.currentSegment = 1;
        ride.segmentT = 1.0f - c.toGo / 1000.0f;
        ride.speed = c.speed;
        if (c.restart) {
            OrnMessage health{kMsgRestoreHealth};
            ride.Message(&health);
        }
        for (int i = 0; i < 600 && ride.State() == kCartRiding && ride.currentSegment == 1; i++) {
            ride.Update();
        }
        EXPECT_EQ(ride.State(), c.state);
        EXPECT_EQ(ride.currentSegment, c.segment);
        for (int i = 0; i < 5; i++)
            ride.Update();
        EXPECT_EQ(current.heard, c.heard);
    }
}

TEST_F(MineCartRideTest, LeavingAPlainSegmentCarriesTheDistanceOver) {
    Ride({Line("s_00_01_xx_n", OrnVector3(0, 0, 0), kAhead, 10),
          Line("s_01_xx_xx_e", OrnVector3(0, 0, -1000), kAhead, 5)});
    ride.speed = 300.0f;
    ride.segmentT = 1.1f - 300.0f * kFrame / 1000.0f;
    ride.ride.Update(&ride);
    EXPECT_EQ(ride.currentSegment, 1);
    EXPECT_NEAR(ride.segmentT, 0.2f, 1e-4f);
}

TEST_F(MineCartRideTest, ALeanPast025TipsTheCartAboutItsOuterWheels) {
    Ride({Line("s_00_xx_xx_e", OrnVector3(0, 0, 0), kAhead, 10)});
    const float degree = 3.14159265f / 180.0f;
    struct Case {
        float lean, roll; // roll: degrees the across axis rises (a lean to +x lifts -x)
    } cases[] = {{0.0f, 0.0f},  {0.25f, 0.0f},  {-0.25f, 0.0f}, {0.2f, 0.0f},  {0.3f, -4.0f},
                 {-0.3f, 4.0f}, {0.5f, -20.0f}, {-0.5f, 20.0f}, {0.9f, -20.0f}};
    for (const Case& c : cases) {
        ride.lean = c.lean;
        ride.CalculateCartLTW();
        const Matrix m = ride.CartMatrix();
        EXPECT_NEAR(std::asin(m.GetXAxis().y) / degree, c.roll, 0.01f) << c.lean;
        EXPECT_GT(m.GetYAxis().y, 0.9f) << c.lean;
    }
    // The pivot lies 40 out on the side the cart tips towards: those wheels stay put.
    ride.lean = 0.0f;
    ride.CalculateCartLTW();
    const Matrix upright = ride.CartMatrix();
    for (float lean : {0.5f, -0.5f}) {
        ride.lean = lean;
        ride.CalculateCartLTW();
        const Matrix tipped = ride.CartMatrix();
        const float side = lean > 0.0f ? 40.0f : -40.0f;
        const OrnVector3 a = upright.GetTranslation() + upright.GetXAxis() * side;
        const OrnVector3 b = tipped.GetTranslation() + tipped.GetXAxis() * side;
        EXPECT_NEAR((a - b).Magnitude(), 0.0f, 0.01f) << lean;
    }
}

TEST_F(MineCartRideTest, AHopStartsOnlyOnAFreshPressOfA) {
    Ride({Line("s_00_xx_xx_e", OrnVector3(0, 0, 0), kAhead, 40)});
    struct Case {
        const char* what;
        float current5, previous5, current7;
        bool reset;
        bool hops;
    } cases[] = {
        {"a fresh press", 1, 0, 0, false, true},
        {"A held from before", 1, 1, 0, false, false},
        {"X held", 1, 0, 1, false, false},
        {"no press", 0, 0, 0, false, false},
        {"braking for a restart", 1, 0, 0, true, false},
    };
    for (const Case& c : cases) {
        ride.ResetRide();
        ride.speed = 500.0f;
        ride.segmentT = 0.1f;
        ride.resetRequested = c.reset;
        input.current[5] = c.current5;
        input.previous[5] = c.previous5;
        input.current[7] = c.current7;
        ride.RidingUpdate();
        EXPECT_EQ(ride.hopVelocity, c.hops ? 700.0f : 0.0f) << c.what;
    }
    input.current[7] = 0.0f;
    // Under way, a press does not start another: the hop rises and falls back onto the rails.
    ride.ResetRide();
    ride.speed = 500.0f;
    Press(5);
    ride.RidingUpdate();
    ASSERT_EQ(ride.hopVelocity, 700.0f);
    float highest = 0.0f;
    int frames = 0;
    for (; frames < 200; frames++) {
        Press(5);
        ride.RidingUpdate();
        highest = std::fmax(highest, ride.hopHeight);
        if (ride.hopHeight == 0.0f) break;
        EXPECT_LT(ride.hopVelocity, 700.0f);
    }
    EXPECT_EQ(ride.hopVelocity, 0.0f);
    EXPECT_NEAR(highest, 700.0f * 700.0f / (2.0f * 2080.0f), 10.0f);
    EXPECT_NEAR(float(frames) * kFrame, 2.0f * 700.0f / 2080.0f, 0.05f);
}

TEST_F(MineCartRideTest, RunningOutOfHealthBrakesToAStopThenRestartsAtTheStart) {
    Ride({Line("s_00_01_xx_n", OrnVector3(0, 0, 0), kAhead, 10),
          Line("s_01_xx_xx_e", OrnVector3(0, 0, -1000), kAhead, 40)});
    ride.currentSegment = 1;
    ride.segmentT = 0.3f;
    ride.speed = 800.0f;
    ride.lean = 0.1f;
    input.stickX = 1.0f;
    OrnMessage health{kMsgRestoreHealth};
    ride.Message(&health);
    ASSERT_TRUE(ride.resetRequested);
    ride.ride.Update(&ride);
    EXPECT_NEAR(ride.speed, 800.0f - 1700.0f * kFrame, 0.01f);
    EXPECT_LE(ride.lean, 0.1f); // the stick no longer leans it
    int frames = 0;
    while (ride.speed > 0.0f && frames++ < 600)
        ride.Update();
    EXPECT_EQ(ride.speed, 0.0f);
    ride.Update(); // the stop: back to the start
    EXPECT_EQ(ride.State(), kCartRiding);
    EXPECT_EQ(ride.currentSegment, 0);
    EXPECT_FALSE(ride.resetRequested);
    EXPECT_GE(ride.speed, 300.0f); // riding on from rest at the floor speed
    EXPECT_LT(ride.segmentT, 0.01f);
}

TEST_F(MineCartRideTest, ARestartDuringAJumpArcsOnFromTheOldTakeOff) {
    Ride({Line("s_00_01_xx_n", OrnVector3(0, 0, 0), kAhead, 10),
          Line("s_01_02_xx_j", OrnVector3(0, 0, -1000), kAhead, 10),
          Line("s_02_xx_xx_e", OrnVector3(0, 0, -2600), kAhead, 10)});
    ride.currentSegment = 1;
    ride.segmentT = 0.999f;
    ride.ride.Update(&ride);
    ASSERT_EQ(ride.State(), kCartJumping);
    EXPECT_EQ(ride.previousSegment, 1);
    EXPECT_EQ(ride.currentSegment, 2);
    EXPECT_NEAR(ride.jumpSpeed, 500.0f, 1.0f);
    EXPECT_NEAR(ride.jumpHeight, 200.0f, 1.0f);
    ride.ride.Update(&ride);
    EXPECT_NEAR(ride.segmentT, 500.0f * kFrame / 600.0f, 1e-4f);
    ride.resetRequested = true;
    ride.ride.Update(&ride);
    EXPECT_EQ(ride.State(), kCartJumping);
    EXPECT_EQ(ride.previousSegment, 1);
    EXPECT_EQ(ride.currentSegment, 0);
    EXPECT_EQ(ride.speed, 0.0f);
    // At rest the jump never lands; ridden on it arcs towards segment 0's start.
    ride.segmentT = 0.5f;
    ride.CalculateCartLTW();
    const OrnVector3 mid = ride.CartMatrix().GetTranslation();
    EXPECT_NEAR(mid.z, -1000.0f, 1.0f); // halfway from segment 1's end (-2000) to 0
    EXPECT_GT(mid.y, 100.0f);
}

TEST_F(MineCartRideTest, AJumpWhoseEndsCoincideLandsAtOnce) {
    Ride({Line("s_00_01_xx_j", OrnVector3(0, 0, 0), kAhead, 10),
          Line("s_01_xx_xx_e", OrnVector3(0, 0, -1000), kAhead, 10)});
    ride.segmentT = 0.999f;
    ride.ride.Update(&ride);
    ASSERT_EQ(ride.State(), kCartJumping);
    ride.ride.Update(&ride);
    EXPECT_EQ(ride.State(), kCartRiding);
    EXPECT_EQ(ride.currentSegment, 1);
    EXPECT_EQ(ride.segmentT, 0.0f);
}

TEST_F(MineCartRideTest, ThePutBackMessagesReArmTheZoneAndIdleTheRide) {
    Ride({Line("s_00_xx_xx_e", OrnVector3(0, 0, 0), kAhead, 10)});
    HearingProp tele;
    ride.teleTop = &tele;
    struct Case {
        int id;
        bool teleported;
    } cases[] = {{kMsgMiniGameQuitEnded, false},
                 {kMsgMiniGameWinEnded, true},
                 {kMsgMiniGameLoseEnded, false}};
    for (const Case& c : cases) {
        tele.heard.clear();
        ride.ride.SetState(&ride, kCartRiding);
        ride.status = kMiniGamePlaying;
        ride.trigger.flags = kTriggerInside | kTriggerLatched;
        OrnMessage m{c.id};
        ride.Message(&m);
        EXPECT_EQ(ride.State(), kCartIdle) << c.id;
        EXPECT_EQ(ride.status, kMiniGameIdle) << c.id;
        EXPECT_EQ(ride.trigger.flags & kTriggerStateMask, u32(kTriggerActive)) << c.id;
        EXPECT_EQ(tele.heard, c.teleported ? std::vector<int>{kMsgActivate} : std::vector<int>{})
            << c.id;
    }
}

TEST_F(MineCartRideTest, SetUpSeatsTheCartAndPlayRidesIt) {
    Ride({Line("s_00_xx_xx_e", OrnVector3(0, 0, 0), kAhead, 10)});
    ride.ride.SetState(&ride, kCartIdle);
    ride.speed = 900.0f;
    ride.currentSegment = 0;
    ride.segmentT = 0.7f;
    OrnMessage setUp{kMsgMiniGameSetUp};
    ride.Message(&setUp);
    EXPECT_EQ(ride.State(), kCartStarting);
    EXPECT_EQ(ride.speed, 0.0f);
    EXPECT_FLOAT_EQ(ride.segmentT, 0.002f);
    EXPECT_FALSE(ride.collisionInfo.enabled);
    OrnMessage play{kMsgMiniGamePlay};
    ride.Message(&play);
    EXPECT_EQ(ride.State(), kCartRiding);
}

} // namespace minecartridetest

namespace minecartridetest {

TEST_F(MineCartRideTest, WithoutTheTrackModelTheStartZoneStaysOff) {
    ride.trigger.flags |= kTriggerActive | kTriggerLoadedActive;
    testing::internal::CaptureStdout();
    ride.LoadDone();
    ride.Reset();
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("room_3b_minetrack is unusable"), std::string::npos) << out;
    EXPECT_FALSE(ride.trigger.IsActive());
    EXPECT_EQ(ride.State(), kCartIdle);
    ride.Deinit();
}

} // namespace minecartridetest
