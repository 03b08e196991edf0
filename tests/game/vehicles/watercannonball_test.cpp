// The water cannonball: free, launched, flying, bursting and free again; a launch while busy
// ignored; the fall under gravity into the water (the water height is 0 until water is found);
// the hero test on foot and on a mount, which the water burst wins over; the splash's particles,
// the rumble scaled by the distance to the hero, and a splash without its clip, which ends as
// the ball fades.
#include <cmath>
#include <string>

#include "engine/input/rumble.h"
#include "game/triggers/eventmessage.h"
#include "game/vehicles/watercannonball.h"
#include "tests/game/vehicles/vehiclefixture.h"

namespace {

using vehicletest::ExpectNear;
using vehicletest::VehicleTest;

const char* const kBallType = "[WaterCannonBall]\nalias = CLS_WaterCannonBall\nModel = clamp\n"
                              "Type = dynamic\n";

class BallTest : public VehicleTest {
  protected:
    void SetUp() override {
        VehicleTest::SetUp();
        savedEnabled = OrnRumble_bEnabled;
        savedPlaying = effectsPlaying;
        OrnRumble_bEnabled = 1;
        effectsPlaying = 0;
    }
    void TearDown() override {
        OrnRumble_bEnabled = savedEnabled;
        effectsPlaying = savedPlaying;
        VehicleTest::TearDown();
    }
    // The ball with (or without) its splash script, the hero at a point.
    WaterCannonBall* Ball(bool withSplash, const OrnVector3& heroAt) {
        AddModel("clamp", vehicletest::kClampModel);
        if (withSplash) {
            AddAnim("prop_water_splash",
                    "node root - 0 0 0\nkey root 0 0 0 0 0 0 0 1\nkey root 15 0 0 0 0 0 0 1\n");
            AddModel("prop_water_splash", "node root 0 0 0\n" + UnitQuads({"water"}));
            Add("prop_water_splash.bad",
                "mesh prop_water_splash\nskeleton prop_water_splash\nanim splash\n0-15\n");
        }
        StartScene();
        PlaceHero(heroAt);
        gb.waterSplashParticleSystem = &splash;
        LoadLevel("[WaterCannonBall]\n{\nID = 1\n}\n", kBallType);
        WaterCannonBall* b = PropAs<WaterCannonBall>(1);
        EXPECT_NE(b, nullptr);
        return b;
    }
    static int UpdatesUntil(WaterCannonBall* b, int state, int n) {
        for (int i = 1; i <= n; i++) {
            b->Update();
            if (b->state == state) return i;
        }
        return -1;
    }
    u8 savedEnabled = 0;
    int savedPlaying = 0;
};

TEST_F(BallTest, FallsIntoTheWaterBurstsAndIsFreeAgain) {
    WaterCannonBall* b = Ball(true, OrnVector3(0, 0, 5000));
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(loadPrinted.find("splash"), std::string::npos) << loadPrinted;
    ASSERT_NE(b->splashAnim, nullptr);
    EXPECT_EQ(b->state, kBallFree);
    b->Spawn(OrnVector3(0, 1000, 0), OrnVector3(0, 0, 0), nullptr);
    EXPECT_EQ(b->state, kBallLaunched);
    b->Spawn(OrnVector3(50, 50, 50), OrnVector3(1, 1, 1), nullptr);
    ExpectNear(OrnVector3(b->position.x, b->position.y, b->position.z), OrnVector3(0, 1000, 0),
               "a busy ball ignores Spawn");
    b->Update();
    EXPECT_EQ(b->state, kBallFlying);
    EXPECT_EQ(b->size, 0.0f);
    const int falling = UpdatesUntil(b, kBallBursting, 200);
    EXPECT_NEAR(float(falling) / 60.0f, 1.43f, 0.03f) << "1000 units at 980 per second squared";
    EXPECT_TRUE(b->burstInWater);
    EXPECT_EQ(splash.made, 50);
    EXPECT_EQ(b->size, 1.0f);
    EXPECT_EQ(gb.gameStateData.GetDorvinCurrentHealth(), 3);
    b->Spawn(OrnVector3(0, 1000, 0), OrnVector3(0, 0, 0), nullptr);
    EXPECT_EQ(b->state, kBallBursting) << "Spawn while bursting is ignored";
    // The splash clip (16 frames at 30 a second) ends the burst.
    const int bursting = UpdatesUntil(b, kBallFree, 200);
    EXPECT_NEAR(bursting, 32, 3);
    EXPECT_EQ(b->size, 0.0f);
    b->Spawn(OrnVector3(0, 1000, 0), OrnVector3(0, 0, 0), nullptr);
    EXPECT_EQ(b->state, kBallLaunched) << "free again";
    b->Reset();
    EXPECT_EQ(b->state, kBallFree);
}

// A splash without its clip: one warning, and the burst ends once the ball has faded (0.2 s).
TEST_F(BallTest, ASplashWithoutItsClipEndsAsTheBallFades) {
    WaterCannonBall* b = Ball(false, OrnVector3(0, 0, 5000));
    ASSERT_NE(b, nullptr);
    EXPECT_NE(loadPrinted.find("\"splash\""), std::string::npos) << loadPrinted;
    b->Reset();
    b->Spawn(OrnVector3(0, 10, 0), OrnVector3(0, -600, 0), nullptr);
    ASSERT_GT(UpdatesUntil(b, kBallBursting, 10), 0);
    EXPECT_NEAR(UpdatesUntil(b, kBallFree, 100), 12, 1);
}

// The hero test: within 110 of his feet raised by 50, or 100 of his mount's origin raised by
// 50 while he rides; one point of damage and a burst on the spot. Reaching the water height wins.
TEST_F(BallTest, HeroTestOnFootAndOnAMountAndTheWaterWins) {
    struct Mount : Mountable {
        Matrix at = Matrix::identity;
        const Matrix* GetMatrix() const override { return &at; }
    };
    struct Case {
        const char* what;
        bool mounted;
        float offset; // of the falling ball from the centre, along x
        bool hit;
    } cases[] = {{"on foot, 105 aside", false, 105.0f, true},
                 {"on foot, 115 aside", false, 115.0f, false},
                 {"mounted, 95 aside", true, 95.0f, true},
                 {"mounted, 105 aside", true, 105.0f, false}};
    WaterCannonBall* b = Ball(false, OrnVector3(0, 500, 0));
    ASSERT_NE(b, nullptr);
    Mount mount{};
    mount.at.SetTranslation(OrnVector3(1000, 500, 0));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        b->Reset();
        gb.gameStateData.SetDorvinCurrentHealth(3);
        Unprotect();
        realHero.ride.mount = c.mounted ? &mount : nullptr;
        const float x = (c.mounted ? 1000.0f : 0.0f) + c.offset;
        b->Spawn(OrnVector3(x, 700, 0), OrnVector3(0, 0, 0), nullptr);
        UpdatesUntil(b, kBallBursting, 120);
        EXPECT_EQ(b->state, kBallBursting);
        EXPECT_EQ(gb.gameStateData.GetDorvinCurrentHealth(), c.hit ? 2 : 3);
        EXPECT_EQ(b->burstInWater, !c.hit);
        if (c.hit) {
            EXPECT_GT(b->position.y, 500.0f) << "burst on the spot";
        }
    }
    realHero.ride.mount = nullptr;

    // Inside his sphere but through the water height in the same update: into the water.
    MoveHero(OrnVector3(0, -50, 0));
    b->Reset();
    gb.gameStateData.SetDorvinCurrentHealth(3);
    Unprotect();
    b->Spawn(OrnVector3(0, 0.5f, 0), OrnVector3(0, -60, 0), nullptr);
    UpdatesUntil(b, kBallBursting, 3);
    EXPECT_TRUE(b->burstInWater);
    EXPECT_EQ(gb.gameStateData.GetDorvinCurrentHealth(), 3);
}

// The burst's rumble: 1 - d2 / 9000000 of the distance to the hero, none from 3000 on.
TEST_F(BallTest, RumbleFallsWithTheDistanceToTheHero) {
    WaterCannonBall* b = Ball(false, OrnVector3(0, 0, 0));
    ASSERT_NE(b, nullptr);
    struct Case {
        float distance, strength;
    } cases[] = {{0.0f, 1.0f}, {1500.0f, 0.75f}, {3000.0f, 0.0f}, {4500.0f, 0.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.distance);
        effectsPlaying = 0;
        b->position = OrnVector4(c.distance, 0, 0, 0);
        b->Die(false);
        ASSERT_EQ(effectsPlaying, 1);
        EXPECT_NEAR(vibrationEffect[0].pulseStrength, c.strength, 1e-5f);
        EXPECT_EQ(vibrationEffect[0].motorStrength, 0.0f);
    }
    effectsPlaying = 0;
    // 52 disables the ball, 51 enables it.
    OrnMessage off{kMsgDeactivate}, on{kMsgActivate};
    b->Message(&off);
    EXPECT_NE(b->groupMask & kGroupDisabled, 0u);
    b->Message(&on);
    EXPECT_EQ(b->groupMask & kGroupDisabled, 0u);
}

} // namespace
