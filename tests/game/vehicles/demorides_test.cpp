// The demo's ride seat and ball launcher: the seat's keys (bad ids, a negative ride time and a
// prop that is no mount refused with warnings), the hero put on the mount as he enters its box
// and let go after the ride time; the launcher's ball made at load and relaunched once free.
#include <string>
#include <vector>

#include "game/demo/demoballlauncher.h"
#include "game/demo/demorideseat.h"
#include "game/framework/heromessages.h"
#include "tests/game/vehicles/vehiclefixture.h"

namespace {

using vehicletest::VehicleTest;

// Type rows shared by both tests. The ball needs its own row although no test places one, because
// each launcher makes its ball while loading.
const char* const kRideTypes = "[DemoRideSeat]\nalias = CLS_DemoRideSeat\nType = global\n"
                               "[DemoBallLauncher]\nalias = CLS_DemoBallLauncher\nType = global\n"
                               "[WaterCannonBall]\nalias = CLS_WaterCannonBall\nModel = clamp\n"
                               "Type = dynamic\n";

// The search resumes one character after each hit, so overlapping matches count too: "aa" is found
// twice in "aaa".
int Count(const std::string& text, const std::string& what) {
    int n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        n++;
    return n;
}

TEST_F(VehicleTest, RideSeatPutsTheHeroOnTheMountAndLetsHimGo) {
    StartGuns();
    hero.ride.mount = nullptr;
    // 500 along z is well outside the box, which is centred on the origin and 100 deep, so the
    // first update must not seat him.
    hero.SetPos(0, 0, 500);
    gb.hero = &hero;
    LoadGuns("[ClampGun]\n{\nID = 1, clamp\npos = 0, 0, -100\n}\n"
             "[DemoRideSeat]\n{\nID = 2\nMount = clamp\nStartMessages = 11, 300, -1\n"
             "RideTime = 0.5\ntriggerbox\n{\npos = 0, 0, 0\nwidth = 100\nheight = 200\n"
             "depth = 100\n}\n"
             "[-]\nID = 3\nMount = nothing_here\nRideTime = -2\n}\n",
             kRideTypes);
    DemoRideSeat* seat = PropAs<DemoRideSeat>(2);
    DemoRideSeat* bad = PropAs<DemoRideSeat>(3);
    TurretHarpoon* gun = PropAs<TurretHarpoon>(1);
    ASSERT_NE(seat, nullptr);
    ASSERT_NE(bad, nullptr);
    ASSERT_NE(gun, nullptr);
    EXPECT_EQ(seat->mount, gun);
    // Of 11, 300 and -1 only the first is kept, as kMsgEnterMountable; each of the other two gives
    // its own warning.
    EXPECT_EQ(seat->startMessageCount, 1);
    EXPECT_EQ(seat->startMessages[0], kMsgEnterMountable);
    EXPECT_EQ(Count(loadPrinted, "start message"), 2) << loadPrinted;
    // A refused key doesn't stop the load: the seat exists with no mount, and its ride time of -2
    // reads as 0.
    EXPECT_EQ(bad->mount, nullptr);
    EXPECT_EQ(bad->rideTime, 0.0f);
    EXPECT_EQ(Count(loadPrinted, "\"RideTime\""), 1) << loadPrinted;
    EXPECT_EQ(Count(loadPrinted, "nothing_here is not a mount"), 1) << loadPrinted;

    // Emptied so that the exact lists below hold only what the seat's updates send.
    Inbox().clear();
    seat->Update();
    EXPECT_TRUE(InboxOf(kHeroInboxId).empty()) << "outside the box";
    hero.SetPos(0, 10, 0);
    seat->Update();
    EXPECT_EQ(InboxOf(kHeroInboxId), std::vector<int>{kMsgEnterMountable});
    EXPECT_EQ(gun->fsm.GetState(), kTurretMounted) << "its start message mans it";
    // The 0.5 s ride is 30 frames of 1/60 s. Looking after 29 and again after 31 leaves a frame
    // either way for rounding in the summed time.
    Frames(seat, 29);
    EXPECT_EQ(InboxOf(kHeroInboxId).size(), 1u);
    Frames(seat, 2);
    EXPECT_EQ(InboxOf(kHeroInboxId), (std::vector<int>{kMsgEnterMountable, kMsgLeaveMountable}));
    EXPECT_EQ(gun->fsm.GetState(), kTurretIdle) << "65 to the gun too";
}

TEST_F(VehicleTest, BallLauncherOwnsItsBallAndRelaunchesItWhenFree) {
    StartGuns();
    LoadGuns("[DemoBallLauncher]\n{\nID = 1\npos = 0, 300, 0\nInterval = 0.5\n"
             "Velocity = 0, 0, 100\n[-]\nID = 2\nInterval = -1\nVelocity = 1, 2\n}\n",
             kRideTypes);
    DemoBallLauncher* launcher = PropAs<DemoBallLauncher>(1);
    DemoBallLauncher* bad = PropAs<DemoBallLauncher>(2);
    ASSERT_NE(launcher, nullptr);
    ASSERT_NE(bad, nullptr);
    ASSERT_NE(launcher->ball, nullptr);
    EXPECT_NE(launcher->ball, bad->ball) << "one ball each";
    // The refused -1 leaves the interval at 2 s; the two-number velocity is warned about as well.
    EXPECT_EQ(bad->interval, 2.0f);
    EXPECT_EQ(Count(loadPrinted, "\"Interval\""), 1) << loadPrinted;
    EXPECT_EQ(Count(loadPrinted, "\"Velocity\""), 1) << loadPrinted;
    // The interval of 0.5 s is bracketed like the ride time: still free after 29 frames, launched
    // by 31.
    Frames(launcher, 29);
    EXPECT_EQ(launcher->ball->state, kBallFree);
    Frames(launcher, 2);
    EXPECT_EQ(launcher->ball->state, kBallLaunched);
    // Busy: no new launch until the ball is free again.
    launcher->ball->state = kBallFlying;
    // 60 frames span two whole intervals, so a launcher that went by time alone would have changed
    // the state set by hand.
    Frames(launcher, 60);
    EXPECT_EQ(launcher->ball->state, kBallFlying);
}

} // namespace
