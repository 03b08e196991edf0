// The ruv board's driving over ground built in the test: thrust and the throttle, the speed limit,
// the boost pad, the brake on the ground only, righting from upside down, the landings, coasting
// and the sideways drain, the impacts on rocks and skiers and their sounds, the stuck recovery,
// and a frame time of 0.
#include <cmath>
#include <string>

#include "tests/game/vehicles/ruvboardfixture.h"

namespace {

using ruvtest::ExpectNear;
using ruvtest::RuvWorld;

const float kDriveDt = 1.0f / 60.0f;

class RuvDriveTest : public RuvWorld {
  protected:
    static bool Playing(const RuskoRuvBoard* b, int clip) {
        return b->animScript && b->animScript->current.anim == b->Type()->anims[clip];
    }
    // The way the board faces (its frame's -Z; after Reset world +Z).
    static OrnVector3 Forward(const RuskoRuvBoard* b) { return b->frame.GetZAxis() * -1.0f; }
    static bool Finite(const OrnVector3& v) {
        return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
    }
};

// Holding A on flat ground thrusts at 1500 along -Z; the throttle reaches 0.5 after 0.25 s; the
// speed rises to the limit 2500 and stays there. Letting go coasts: the ground drag takes 0.35 of
// the velocity a second, and the throttle falls back.
TEST_F(RuvDriveTest, ThrustThrottleLimitAndCoasting) {
    FlatWorld();
    RuskoRuvBoard* b = Driving("pos = 0, 0, -7000\n");
    ExpectNear(Forward(b), OrnVector3(0, 0, 1), 1e-5f, "Reset turns it about");
    Press(5, true);
    Frames(b, 1);
    ExpectNear(b->movement.accel, b->frame.GetZAxis() * -1500.0f, 1e-2f, "thrust along -Z");
    EXPECT_FLOAT_EQ(RuskoRuvBoard::fAcceleration, 1500.0f);
    Frames(b, 13);
    EXPECT_LT(b->throttle, 0.5f);
    Frames(b, 1);
    EXPECT_NEAR(b->throttle, 0.5f, 1e-5f) << "0.25 s";
    Frames(b, 200);
    EXPECT_NEAR(b->movement.speed, 2500.0f, 1.0f);
    ASSERT_TRUE(b->onGround);
    Press(5, false);
    const OrnVector3 before = b->movement.vel;
    Frames(b, 1);
    EXPECT_EQ(RuskoRuvBoard::fAcceleration, 0.0f);
    EXPECT_NEAR(b->movement.vel.Magnitude(), before.Magnitude() * (1.0f - 0.35f * kDriveDt), 2.0f);
    EXPECT_NEAR(b->throttle, 0.5f - 2.0f * kDriveDt, 1e-5f);
}

// Within 150 of a boost pad above speed 100: 3 s of thrust at 2475, with "speedUp" and sound 60 at
// the pad only when no boost ran before; the boost is re-armed while the board stays near.
TEST_F(RuvDriveTest, BoostPadGivesThreeSecondsOfStrongerThrust) {
    FlatWorld();
    RuskoRuvBoard* b = Driving();
    wheeltest::KeepingBale* pad = Marker(Forward(b) * 200.0f, "pad", "SPEEDBOOST");
    b->speedBoostPads[0] = pad;
    b->speedBoostPadCount = 1;
    Press(5, true);
    b->movement.vel = Forward(b) * 600.0f;
    int frames = 0;
    while (RuskoRuvBoard::fSpeedBoostTime == 0.0f && frames < 60) {
        Frames(b, 1);

        frames++;
    }
    ASSERT_GT(RuskoRuvBoard::fSpeedBoostTime, 0.0f) << "reached the pad";
    EXPECT_EQ(Sounds(60), 1);
    EXPECT_TRUE(Playing(b, kRuvAnimSpeedUp));
    EXPECT_FLOAT_EQ(b->animScript->speed, 0.5f);
    Frames(b, 1);
    EXPECT_FLOAT_EQ(RuskoRuvBoard::fAcceleration, 2475.0f);
    EXPECT_EQ(Sounds(60), 1) << "no second sound while boosting";
    // Far from the pad the boost runs out 3 s after it was last armed.
    b->speedBoostPadCount = 0;
    const float left = RuskoRuvBoard::fSpeedBoostTime;
    Frames(b, int(left / kDriveDt) + 2);
    EXPECT_EQ(RuskoRuvBoard::fSpeedBoostTime, 0.0f);
    Frames(b, 1);
    EXPECT_FLOAT_EQ(RuskoRuvBoard::fAcceleration, 1500.0f);
}

// The brake (X) takes 5 times the velocity a second, on the ground only.
TEST_F(RuvDriveTest, BrakingOnlyOnTheGround) {
    FlatWorld();
    struct Case {
        const char* at;
        bool ground;
        float factor; // the brake's and the ground drag's after it
    } cases[] = {{"pos = 0, 0, 0\n", true, (1.0f - 5.0f * kDriveDt) * (1.0f - 0.35f * kDriveDt)},
                 {"pos = 2000, 3000, 0\n", false, 1.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ground);
        RuskoRuvBoard* b = Driving(c.at);
        Frames(b, 1);
        ASSERT_EQ(b->onGround, c.ground);
        Press(7, true);
        b->movement.vel = Forward(b) * 1000.0f;
        Drive(b);
        EXPECT_NEAR(Dot(b->movement.vel, Forward(b)), 1000.0f * c.factor, 0.5f);
        Press(7, false);
    }
}

// Upside down in the air the board spins about its Z axis at pi / 3 a second until its up axis
// leans measurably, then turns it up at three times the tilt a second.
TEST_F(RuvDriveTest, UpsideDownSpinsThenRights) {
    FlatWorld(-20000.0f);
    RuskoRuvBoard* b = Driving("pos = 0, 5000, 0\n");
    Matrix flipped = Matrix::identity;
    flipped.SetRotationRoll(kPi);
    flipped.SetTranslation(b->frame.GetTranslation());
    b->frame = flipped;
    b->onGround = false;
    Drive(b);
    const float spun = std::acos(std::fmin(1.0f, -b->frame.GetYAxis().y));
    EXPECT_NEAR(spun, kPi / 3.0f * kDriveDt, 1e-3f) << "the spin about Z";
    for (int i = 0; i < 300; i++)
        Drive(b);
    EXPECT_GT(b->frame.GetYAxis().y, 0.99f) << "righted";
}

// Landing on all three probes removes the speed into the ground; above 500 of it "softland"
// plays, above 1000 "hardland".
TEST_F(RuvDriveTest, LandingsBySpeedIntoTheGround) {
    FlatWorld();
    struct Case {
        float fall;
        int clip; // -1: neither
    } cases[] = {{-400.0f, -1}, {-600.0f, kRuvAnimSoftLand}, {-1200.0f, kRuvAnimHardLand}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fall);
        RuskoRuvBoard* b = Driving("pos = 0, 0, 0\n");
        b->movement.pos = OrnVector3(0.0f, 5.0f, 0.0f);
        b->frame.SetTranslation(b->movement.pos);
        b->onGround = false;
        b->movement.vel = OrnVector3(0.0f, c.fall, 0.0f);
        Drive(b);
        EXPECT_NEAR(b->movement.vel.y, 0.0f, 1e-3f) << "the fall is taken";
        EXPECT_EQ(Playing(b, kRuvAnimSoftLand), c.clip == kRuvAnimSoftLand);
        EXPECT_EQ(Playing(b, kRuvAnimHardLand), c.clip == kRuvAnimHardLand);
    }
}

// Sliding sideways on the ground with no forward speed: the sideways speed falls by 3 x itself a
// second (and the drag), and nothing turns into forward speed.
TEST_F(RuvDriveTest, SidewaysDrainGainsNothingForward) {
    FlatWorld();
    RuskoRuvBoard* b = Driving();
    Frames(b, 1);
    ASSERT_TRUE(b->onGround);
    const OrnVector3 x = b->frame.GetXAxis();
    b->movement.vel = x * 800.0f;
    Drive(b);
    const float side = Dot(b->movement.vel, b->frame.GetXAxis());
    EXPECT_NEAR(side, 800.0f * (1.0f - 3.0f * kDriveDt) * (1.0f - 0.35f * kDriveDt), 0.5f);
    EXPECT_NEAR(Dot(b->movement.vel, b->frame.GetZAxis()), 0.0f, 1e-3f);
}

// Running into a rock above speed 500: 30 dust particles, 13 to it and sound 475 while it was
// whole; at 500 only the slide. A skier repeats its impact on every update of the contact, its
// bump sound only on the first; another prop is hit once.
TEST_F(RuvDriveTest, ImpactsOnRocksSkiersAndOthers) {
    FlatWorld();
    struct Case {
        const char* type;
        const char* model;
        float speed;
        int dust;
        int sound;
        bool repeats;
    } cases[] = {{"ROCK_VALLEY01", "prop_rock_valley01", 900.0f, 30, 475, false},
                 {"ROCK_VALLEY01", "prop_rock_valley01", 490.0f, 0, -1, false},
                 {"Skier", "a_SecurityBotSki", 900.0f, 0, 62, true},
                 {"Crate", nullptr, 900.0f, 0, 62, false}};
    float x = -6000.0f;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.type << " " << c.speed);
        x += 2500.0f;
        RuskoRuvBoard* b = Driving(std::string("pos = ") + std::to_string(x) + ", 0, 0\n");
        // Already within reach of the board's sweep, which then meets it on every update.
        const OrnVector3 ahead = b->movement.pos + Forward(b) * 140.0f;
        wheeltest::KeepingBale* lump =
            Lump(OrnVector3(ahead.x, 150.0f, ahead.z), 60.0f, c.type, c.model);
        counting.made = 0;
        ProgressFakes::sounds().clear();
        int touching = 0;
        for (int i = 0; i < 90 && touching < 3; i++) {
            b->movement.vel = Forward(b) * c.speed;
            Frames(b, 1);

            touching += b->GetLastHitProp() == lump;
        }
        ASSERT_GE(touching, 3) << "the board pressed on the prop";
        int shattered = 0;
        for (int id : lump->heard)
            shattered += id == 13;
        EXPECT_EQ(counting.made, c.dust);
        if (c.sound < 0) {
            EXPECT_EQ(shattered, 0);
            EXPECT_TRUE(ProgressFakes::sounds().empty() || Sounds(62) + Sounds(475) == 0);
        } else {
            EXPECT_EQ(Sounds(c.sound), 1);
            if (c.repeats) {
                EXPECT_GE(shattered, 3) << "every update of the contact";
            } else {
                EXPECT_EQ(shattered, 1);
            }
        }
        bales.back()->info.enabled = false;
    }
}

// Held against a prop for more than ten updates the board goes back to its last free place and
// rises at 100 a second.
TEST_F(RuvDriveTest, StuckAgainstAPropIsPutBack) {
    FlatWorld();
    RuskoRuvBoard* r = Driving();
    Frames(r, 1);
    const OrnVector3 free = r->frame.GetTranslation();
    // Deep in the board's sweep: every update meets it.
    Lump(free + Forward(r) * 90.0f + OrnVector3(0.0f, 150.0f, 0.0f), 60.0f, "Crate", nullptr);
    int contacts = 0;
    for (int i = 0; i < 11; i++) {
        r->movement.vel = Forward(r) * 300.0f;
        Frames(r, 1);
        contacts = r->contactFrames;
    }
    ASSERT_EQ(contacts, 11);
    ExpectNear(r->movement.vel, OrnVector3(0.0f, 100.0f, 0.0f), 1e-3f, "lifted");
    ExpectNear(r->movement.pos, free, 1e-2f, "back where it last moved freely");
}

// A frame time of 0 changes nothing and makes nothing infinite, also in contact with a wall.
TEST_F(RuvDriveTest, AZeroFrameTimeChangesNothing) {
    FlatWorld();
    RuskoRuvBoard* b = Driving();
    Frames(b, 1);
    Lump(b->movement.pos + Forward(b) * 150.0f + OrnVector3(0.0f, 150.0f, 0.0f), 60.0f, "Crate",
         nullptr);
    b->movement.vel = Forward(b) * 900.0f;
    Press(5, true);
    gUpdateTimeDelta = 0.0f;
    const OrnVector3 at = b->movement.pos;
    Frames(b, 5);
    EXPECT_TRUE(Finite(b->movement.vel));
    EXPECT_TRUE(Finite(b->movement.pos));
    ExpectNear(b->movement.pos, at, 1e-3f, "not moved");
    EXPECT_NEAR(Dot(b->movement.vel, Forward(b)), 900.0f, 1e-3f) << "the velocity kept";
    gUpdateTimeDelta = kDriveDt;
}

} // namespace
