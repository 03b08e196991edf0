// The rival canoe on a lake built in the test: its "waypoints" course (closed through a copy of
// the first point; more than 24 points cut with a warning; none leaves it idle), 49 and 50,
// following the course round and past its end without a jump, the acceleration to 1150, the
// rubber band (1.4 after 4 s of SpeedUp, 0.5 after 5 s of SlowDown, NormaliseSpeed back to 1
// without passing it), a frame time of 0, and the wake it lays behind it.
#include <cmath>
#include <string>

#include "tests/game/vehicles/boatfixture.h"

namespace {

using boattest::BoatWorld;
using boattest::ExpectNear;

const float kCanoeDt = 1.0f / 60.0f;

// A square course 4000 across round the origin, and the canoe at its first corner.
const char* const kCourse = "pos = -2000, 0, -2000\n"
                            "waypoints\n{\n"
                            "waypoint = -2000, 0, -2000\nwaypoint = 2000, 0, -2000\n"
                            "waypoint = 2000, 0, 2000\nwaypoint = -2000, 0, 2000\n}\n";

class CanoeTest : public BoatWorld {
  protected:
    RaceCanoe* OnCourse(const std::string& lines = kCourse) {
        if (!live) Lake(20000.0f, 0.0f, -3000.0f);
        RaceCanoe* c = Canoe(lines);
        Frames(c, 5);
        return c;
    }
};

TEST_F(CanoeTest, CourseIsClosedThroughACopyOfTheFirstPoint) {
    RaceCanoe* c = OnCourse();
    EXPECT_TRUE(c->hasCourse);
    EXPECT_EQ(c->waypointSpline.numNodes, 5);
    EXPECT_GT(c->waypointSpline.length, 4 * 4000.0f * 0.9f);
    EXPECT_EQ(loadPrinted.find("waypoint"), std::string::npos) << loadPrinted;
}

// Bad "waypoints": more than 24 points keep the first 24 (the course closes with the 25th
// node), with a warning naming the rest; an empty block or none leaves the canoe idle for good.
TEST_F(CanoeTest, TooManyOrNoWaypoints) {
    std::string many = "waypoints\n{\n";
    for (int i = 0; i < 30; i++)
        many += "waypoint = " + std::to_string(1000 * std::cos(i * 0.2f)) + ", 0, " +
                std::to_string(1000 * std::sin(i * 0.2f)) + "\n";
    many += "}\n";
    RaceCanoe* c = OnCourse(many);
    EXPECT_EQ(c->waypointSpline.numNodes, 25);
    EXPECT_NE(loadPrinted.find("6 more were skipped"), std::string::npos) << loadPrinted;

    for (const char* lines : {"waypoints\n{\n}\n", "pos = 0, 0, 0\n"}) {
        SCOPED_TRACE(lines);
        RaceCanoe* idle = OnCourse(lines);
        EXPECT_FALSE(idle->hasCourse);
        EXPECT_NE(loadPrinted.find("no \"waypoints\""), std::string::npos) << loadPrinted;
        Bare(idle, kMsgMountStart);
        EXPECT_FALSE(idle->active);
        EXPECT_EQ(idle->fsm.GetState(), kCanoeIdle);
        Frames(idle, 30);
        EXPECT_EQ(idle->trackPosition, 0.0f);
    }
}

// 49 starts it on its course: it speeds up at 500 a second squared to 1150 and goes round;
// 50 stops it and it floats idle.
TEST_F(CanoeTest, GoesRoundItsCourseAndStops) {
    RaceCanoe* c = OnCourse();
    EXPECT_FALSE(c->active);
    Bare(c, kMsgMountStart);
    EXPECT_TRUE(c->active);
    EXPECT_EQ(c->fsm.GetState(), kCanoeDriving);
    Frames(c, 60);
    EXPECT_NEAR(c->speed, 500.0f, 1.0f);
    Frames(c, 120);
    EXPECT_FLOAT_EQ(c->speed, 1150.0f);
    // It stays close to the course point it aims at.
    float t = c->trackPosition;
    const OrnVector3 aim = c->waypointSpline.GetMeasure(t, &NyxSpline_PositionMixer, nullptr);
    EXPECT_LT((OrnVector3(aim.x, 0, aim.z) - OrnVector3(c->movement.pos.x, 0, c->movement.pos.z))
                  .Magnitude(),
              60.0f);
    Bare(c, kMsgMountStop);
    EXPECT_FALSE(c->active);
    EXPECT_EQ(c->fsm.GetState(), kCanoeIdle);
    const float stopped = c->trackPosition;
    Frames(c, 30);
    EXPECT_EQ(c->trackPosition, stopped);
}

// Past the end of the loop the place drops by 1 and the canoe goes on from the start without
// a jump.
TEST_F(CanoeTest, WrapsPastTheEndWithoutAJump) {
    RaceCanoe* c = OnCourse();
    Bare(c, kMsgMountStart);
    c->speed = 1150.0f;
    c->trackPosition = 0.99f;
    Frames(c, 5);
    int wraps = 0;
    float last = c->trackPosition;
    OrnVector3 at = c->movement.pos;
    for (int i = 0; i < 600; i++) {
        Frames(c, 1);
        EXPECT_GE(c->trackPosition, 0.0f);
        EXPECT_LE(c->trackPosition, 1.0f);
        wraps += c->trackPosition < last;
        last = c->trackPosition;
        EXPECT_LT((c->movement.pos - at).Magnitude(), 1150.0f * 1.4f * kCanoeDt + 5.0f) << i;
        at = c->movement.pos;
    }
    EXPECT_EQ(wraps, 1);
}

// The rubber band: SpeedUp reaches 1.4 after 4 seconds, SlowDown 0.5 after 5; NormaliseSpeed
// moves back to 1 at the same rate and stops there.
TEST_F(CanoeTest, RubberBandLimitsAndNormalising) {
    RaceCanoe* c = OnCourse();
    for (int i = 0; i < 240; i++)
        c->SpeedUp();
    EXPECT_NEAR(c->speedScale, 1.4f, 1e-4f);
    c->SpeedUp();
    EXPECT_FLOAT_EQ(c->speedScale, 1.4f);
    for (int i = 0; i < 600; i++)
        c->NormaliseSpeed();
    EXPECT_FLOAT_EQ(c->speedScale, 1.0f);
    for (int i = 0; i < 300; i++)
        c->SlowDown();
    EXPECT_NEAR(c->speedScale, 0.5f, 1e-4f);
    c->SlowDown();
    EXPECT_FLOAT_EQ(c->speedScale, 0.5f);
    c->NormaliseSpeed();
    EXPECT_NEAR(c->speedScale, 0.5f + 0.1f * kCanoeDt, 1e-6f);
}

// A frame time of 0 keeps the turn rate and the velocity (nothing is divided by it), and the
// place on the course stays.
TEST_F(CanoeTest, AZeroFrameTimeKeepsTurnRateAndVelocity) {
    RaceCanoe* c = OnCourse();
    Bare(c, kMsgMountStart);
    Frames(c, 30);
    const float yawRate = c->movement.angVel.y;
    const float place = c->trackPosition;
    gUpdateTimeDelta = 0.0f;
    Frames(c, 1);
    EXPECT_TRUE(std::isfinite(c->movement.vel.x) && std::isfinite(c->movement.vel.z));
    EXPECT_EQ(c->movement.angVel.y, yawRate);
    EXPECT_EQ(c->trackPosition, place);
    gUpdateTimeDelta = kCanoeDt;
}

// A course of one point has no length: the canoe makes no progress along it.
TEST_F(CanoeTest, ACourseWithoutLengthMakesNoProgress) {
    RaceCanoe* c = OnCourse("pos = 0, 0, 0\nwaypoints\n{\nwaypoint = 500, 0, 0\n}\n");
    EXPECT_TRUE(c->hasCourse);
    Bare(c, kMsgMountStart);
    Frames(c, 60);
    EXPECT_EQ(c->trackPosition, 0.0f);
    EXPECT_TRUE(std::isfinite(c->movement.pos.x));
}

// Driving on the water it lays a wake segment per 50 units behind it.
TEST_F(CanoeTest, LaysItsWakeBehindIt) {
    RaceCanoe* c = OnCourse();
    Bare(c, kMsgMountStart);
    Frames(c, 60);
    EXPECT_GT(c->wake.count, 3);
    const BoatWakeEntry& newest = c->wake.Live(c->wake.count - 1);
    for (const OrnVector4& k : newest.corners)
        EXPECT_NEAR(k.y, 0.0f, 1e-3f);
}

} // namespace
