// The rival rickshaw on flat ground built in the test: its closed course from "waypoints" (up to
// 22 points closed, more left open with a warning, none or one point), the pace point that laps
// the course and pulls the rickshaw after it, its messages and collision entry, the engine loop of
// its driving state and the hay bales it shatters in every state.
#include <cmath>
#include <string>

#include "tests/game/vehicles/wheelsfixture.h"

namespace {

using wheeltest::ExpectNear;
using wheeltest::WheelWorld;

const float kCartDt = 1.0f / 60.0f;

// n waypoints on a circle of radius 1500 round the origin, from (1500, 0, 0).
std::string Waypoints(int n) {
    std::string s = "pos = 1500, 0, 0\nwaypoints\n{\n";
    for (int i = 0; i < n; i++) {
        const float a = 6.2831853f * float(i) / float(n > 0 ? n : 1);
        char line[80];
        snprintf(line, sizeof line, "waypoint = %.2f, 0, %.2f\n", 1500.0 * std::cos(a),
                 1500.0 * std::sin(a));
        s += line;
    }
    return s + "}\n";
}

class RickshawTest : public WheelWorld {};

// N waypoints (1 to 22) close into N + 1 nodes whose last is the first; from 23 on the course is
// full before the closing copy: 23 nodes, the ends apart, and a warning names it.
TEST_F(RickshawTest, WaypointsMakeAClosedCourseOfAtMost23Nodes) {
    Flat();
    struct Case {
        int points;
        int nodes;
        bool closed;
    } cases[] = {{1, 2, true}, {5, 6, true}, {22, 23, true}, {23, 23, false}, {30, 23, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.points);
        Rickshaw* r = Cart(Waypoints(c.points));
        ASSERT_EQ(r->course.numNodes, c.nodes);
        const OrnVector3 first = r->course.nodes[0].pos, last = r->course.nodes[c.nodes - 1].pos;
        EXPECT_EQ((first - last).MagnitudeSquared() < 1e-6f, c.closed);
        EXPECT_EQ(loadPrinted.find("is not closed") != std::string::npos, !c.closed) << loadPrinted;
    }
}

// Without waypoints it warns and never drives; with one point the course has no length and the
// pace point stays where it is instead of running off to infinity.
TEST_F(RickshawTest, NoOrOneWaypointNeverRunsAway) {
    Flat();
    Rickshaw* none = Cart("pos = 0, 0, 0\n");
    EXPECT_NE(loadPrinted.find("has no \"waypoints\"; it never drives"), std::string::npos);
    Bare(none, kMsgMountStart);
    EXPECT_EQ(none->fsm.GetState(), kRickshawIdle);
    Rickshaw* one = Cart(Waypoints(1));
    Bare(one, kMsgMountStart);
    ASSERT_EQ(one->fsm.GetState(), kRickshawDriving);
    Frames(one, 30);
    EXPECT_FLOAT_EQ(one->courseParam, 0.0f);
    EXPECT_TRUE(std::isfinite(one->movement.pos.x) && std::isfinite(one->movement.pos.z));
}

// After Reset the pace point is the first waypoint; on 49 the rickshaw is pulled at once with
// 4 x its lag and faces the pace point. Held back (here put back at its start every frame, as by a
// wall), the pace point keeps lapping at 1300 units a second and the pull grows with the lag.
TEST_F(RickshawTest, ThePacePointLapsAndPullsHarderTheFurtherItLags) {
    Flat();
    Rickshaw* r = Cart(Waypoints(12));
    EXPECT_FLOAT_EQ(r->courseParam, 0.0f);
    ExpectNear(r->PacePoint(), OrnVector3(1500, 0, 0), 1e-2f, "the first waypoint");
    Bare(r, kMsgMountStart);
    float lastPull = 0.0f;
    const float length = r->course.length;
    for (int i = 1; i <= 40; i++) {
        r->movement.pos = OrnVector3(1500.0f, 0.0f, 0.0f);
        r->movement.vel = OrnVector3(0, 0, 0);
        const OrnVector3 pace = r->PacePoint();
        r->DrivingUpdate();
        const OrnVector3 d = pace - r->movement.pos;
        ExpectNear(r->movement.accel, d * 4.0f, 1e-2f, "the pull");
        const float facing = std::atan2(d.z, d.x) + 1.5707964f;
        EXPECT_NEAR(GetAngleDifference(r->movement.rot.y, facing), 0.0f, 1e-4f) << i;
        EXPECT_NEAR(r->courseParam, 1300.0f / length * kCartDt * float(i), 1e-4f);
        EXPECT_GE(r->movement.accel.Magnitude(), lastPull - 1e-3f) << "the lag grows";
        lastPull = r->movement.accel.Magnitude();
    }
    // It wraps past 1 and carries on.
    r->courseParam = 0.999f;
    r->DrivingUpdate();
    EXPECT_LT(r->courseParam, 0.1f);
    EXPECT_GT(r->courseParam, 0.0f);
}

// 49 drives with its collision entry off, 50 idles with it on (keeping the pace point), 51 shows
// it with the entry on, 52 hides it with the entry off; Reset puts the pace point back at 0.
TEST_F(RickshawTest, MessagesSwitchItsStateAndCollisionEntry) {
    Flat();
    Rickshaw* r = Cart(Waypoints(8));
    struct Case {
        int id;
        int state;
        bool entry;
        bool shown;
    } cases[] = {{kMsgMountStart, kRickshawDriving, false, true},
                 {kMsgMountStop, kRickshawIdle, true, true},
                 {52, kRickshawIdle, false, false},
                 {51, kRickshawIdle, true, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        Bare(r, c.id);
        EXPECT_EQ(r->fsm.GetState(), c.state);
        EXPECT_EQ(r->collisionInfo.enabled, c.entry);
        EXPECT_EQ((r->groupMask & kGroupDisabled) == 0, c.shown);
        Frames(r, 5);
        EXPECT_EQ(r->collisionInfo.enabled, c.entry) << "the update gives the entry back";
    }
    Bare(r, kMsgMountStart);
    Frames(r, 20);
    Bare(r, kMsgMountStop);
    const float kept = r->courseParam;
    EXPECT_GT(kept, 0.0f);
    Frames(r, 5);
    EXPECT_FLOAT_EQ(r->courseParam, kept) << "50 keeps the pace point";
    r->Reset();
    EXPECT_FLOAT_EQ(r->courseParam, 0.0f);
    EXPECT_EQ(r->fsm.GetState(), kRickshawIdle);
    EXPECT_FALSE(r->active);
}

// The engine loop (104) plays only while driving, after the start sound (106).
TEST_F(RickshawTest, TheEngineLoopPlaysOnlyWhileDriving) {
    Flat();
    Rickshaw* r = Cart(Waypoints(8));
    ProgressFakes::sounds().clear();
    Frames(r, 20);
    EXPECT_EQ(Sounds(104), 0);
    EXPECT_EQ(Sounds(106), 0);
    Bare(r, kMsgMountStart);
    EXPECT_EQ(Sounds(106), 1);
    Frames(r, 20);
    EXPECT_GT(Sounds(104), 0);
    Bare(r, kMsgMountStop);
    ProgressFakes::sounds().clear();
    Frames(r, 20);
    EXPECT_EQ(Sounds(104), 0);
}

// Touching a hay bale sends it 13 and plays 412 every update of the contact, in Idle as while
// driving, whatever the speed; other props are left alone.
TEST_F(RickshawTest, TouchedBalesShatterEveryUpdateInEveryState) {
    Flat();
    struct Case {
        const char* type;
        bool driving;
        bool breaks;
    } cases[] = {{"HAY_BAIL_SHATTER", false, true},
                 {"Hay_Bail_Shatter", true, true},
                 {"Crate", false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        Rickshaw* r = Cart(Waypoints(8));
        wheeltest::KeepingBale* bale = Bale(OrnVector3(1500.0f, 150.0f, -150.0f), 80.0f, c.type);
        if (c.driving) Bare(r, kMsgMountStart);
        ProgressFakes::sounds().clear();
        int touching = 0;
        for (int i = 0; i < 20; i++) {
            r->movement.pos = OrnVector3(1500.0f, 0.0f, 0.0f);
            r->movement.vel = OrnVector3(0.0f, 0.0f, -200.0f);
            r->movement.accel = OrnVector3(0.0f, 0.0f, 0.0f);
            r->Update();
            touching += r->movement.wallProp == bale;
        }
        EXPECT_GT(touching, 0);
        int shattered = 0;
        for (int id : bale->heard)
            shattered += id == 13;
        EXPECT_EQ(shattered, c.breaks ? touching : 0);
        EXPECT_EQ(Sounds(412), shattered);
        bales.back()->info.enabled = false;
    }
}

} // namespace
