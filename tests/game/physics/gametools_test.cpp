// The game's query tools: hit records, rays against spheres, floor and water probes and the
// coarse clock.
#include <gtest/gtest.h>

#include <cfloat>
#include <limits>

#include "console/os/os.h"
#include "engine/scene/prop.h"
#include "game/physics/gametools.h"
#include "host/host.h"
#include "tests/game/physics/worldfixture.h"

namespace {

using querytest::MeshBuilder;

TEST(GameCollisionResult, InitCopiesAHitWithItsOwnerAndClearsForNull) {
    OrnProp prop{};
    OrnCollisionInfo info{0, true, &prop, nullptr};
    OrnCollisionResult hit{};
    hit.Init();
    hit.point = OrnVector3(1, 2, 3);
    hit.point.w = 7;
    hit.normal = OrnVector3(0, 1, 0);
    hit.colour.Set(0.5f, 0.25f, 1, 0.75f);
    hit.t = 0.4f;
    hit.flags = 0x100;
    hit.info = &info;

    GameCollisionResult r;
    memset(&r, 0xCD, sizeof(r));
    r.Init(&hit);
    EXPECT_EQ(r.owner, &prop);
    EXPECT_EQ(r.info, &info);
    EXPECT_FLOAT_EQ(r.point.y, 2);
    EXPECT_FLOAT_EQ(r.point.w, 7) << "all four words are copied";
    EXPECT_FLOAT_EQ(r.normal.y, 1);
    EXPECT_FLOAT_EQ(r.colour.w, 0.75f);
    EXPECT_FLOAT_EQ(r.t, 0.4f);
    EXPECT_EQ(r.flags, 0x100u);
    EXPECT_EQ(r.extra, 0u);

    hit.info = nullptr;
    r.Init(&hit);
    EXPECT_EQ(r.owner, nullptr) << "level geometry has no owner";

    r.point.w = r.normal.w = 9;
    r.Init(nullptr);
    EXPECT_EQ(r.owner, nullptr);
    EXPECT_EQ(r.info, nullptr);
    EXPECT_EQ(r.point.x + r.point.y + r.point.z + r.normal.x + r.normal.y + r.normal.z, 0.0f);
    EXPECT_EQ(r.colour.x + r.colour.y + r.colour.z + r.colour.w, 0.0f);
    EXPECT_EQ(r.t, 0.0f);
    EXPECT_EQ(r.flags, 0u);
    EXPECT_EQ(r.extra, 0u);
    EXPECT_EQ(r.point.w, 9.0f) << "the fourth words are left as they were";
    EXPECT_EQ(r.normal.w, 9.0f);
}

TEST(ToolsRayToSphere, HitReportsTheContactAndAMissAFreshRecord) {
    GameCollisionResult r;
    ASSERT_TRUE(Tools_RayToSphere(V(0, 0, -100), V(0, 0, 100), V(0, 0, 0), 10, &r));
    EXPECT_NEAR(r.point.z, -10, 1e-3f);
    EXPECT_NEAR(r.t, 0.45f, 1e-4f);
    EXPECT_EQ(r.owner, nullptr);

    r.Init(nullptr);
    r.point = V(5, 5, 5);
    EXPECT_FALSE(Tools_RayToSphere(V(0, 50, -100), V(0, 50, 100), V(0, 0, 0), 10, &r));
    EXPECT_EQ(r.point.x + r.point.y + r.point.z, 0.0f);
    EXPECT_EQ(r.colour.x + r.colour.y + r.colour.z, 0.0f);
    EXPECT_EQ(r.colour.w, 1.0f);
    EXPECT_EQ(r.t, FLT_MAX);
    EXPECT_FALSE(Tools_RayToSphere(V(0, 50, -100), V(0, 50, 100), V(0, 0, 0), 10, nullptr));
}

TEST(ToolsTime, SecondsCountMonthsAsThirtyDaysWithoutTheYear) {
    bool fixed = Host_Settings().fixedStep;
    Host_Settings().fixedStep = true;
    OSCalendarTime td{};
    td.year = 2031;
    td.mon = 2; // March
    td.mday = 15;
    td.hour = 10;
    td.min = 20;
    td.sec = 30;
    OS_SetTime(OSCalendarTimeToTicks(&td));
    EXPECT_EQ(Tools_GetTimeInSeconds(),
              3u * 2592000u + 15u * 86400u + 10u * 3600u + 20u * 60u + 30u);
    td.year = 2040;
    OS_SetTime(OSCalendarTimeToTicks(&td));
    EXPECT_EQ(Tools_GetTimeInSeconds(),
              3u * 2592000u + 15u * 86400u + 10u * 3600u + 20u * 60u + 30u);
    Host_Settings().fixedStep = fixed;
}

// A direction from a vector that is too short, or holds a NaN, is no direction at all: callers
// aim and steer with it, so it must never pass the NaN on.
TEST(ToolsNormalise, ShortAndNanVectorsGiveZeroOrThemselves) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        OrnVector3 in;
        OrnVector3 orZero;
        OrnVector3 orSame;
    };
    const Case cases[] = {
        {OrnVector3(3.0f, 0.0f, 4.0f), OrnVector3(0.6f, 0.0f, 0.8f), OrnVector3(0.6f, 0.0f, 0.8f)},
        {OrnVector3(0.0f, 0.0005f, 0.0f), OrnVector3(0.0f, 0.0f, 0.0f),
         OrnVector3(0.0f, 0.0005f, 0.0f)},
        {OrnVector3(0.0f, 0.0f, 0.0f), OrnVector3(0.0f, 0.0f, 0.0f), OrnVector3(0.0f, 0.0f, 0.0f)},
    };
    for (const Case& c : cases) {
        const OrnVector3 z = Tools_NormaliseOrZero(c.in);
        const OrnVector3 s = Tools_NormaliseOrSame(c.in);
        EXPECT_NEAR(z.x, c.orZero.x, 1e-6f);
        EXPECT_NEAR(z.y, c.orZero.y, 1e-6f);
        EXPECT_NEAR(z.z, c.orZero.z, 1e-6f);
        EXPECT_NEAR(s.x, c.orSame.x, 1e-6f);
        EXPECT_NEAR(s.y, c.orSame.y, 1e-6f);
        EXPECT_NEAR(s.z, c.orSame.z, 1e-6f);
    }
    const OrnVector3 z = Tools_NormaliseOrZero(OrnVector3(nan, 1.0f, 0.0f));
    EXPECT_EQ(z.x, 0.0f);
    EXPECT_EQ(z.y, 0.0f);
    EXPECT_EQ(z.z, 0.0f);
}

// Floors and water side by side, one strip of the world per case. Probes keep off the
// squares' diagonals, where the strict inside test of a triangle lets a ray through.
struct FloorProbe : querytest::WorldTest {
    void SetUp() override {
        WorldTest::SetUp();
        MeshBuilder b;
        b.Floor(-200, 0, 100, 100, 0);           // z 0..100: plain floor, and a pool at 1 over it
        Pool(0, 0, 100, 100, 1);                 //
        b.Floor(0, 200, 100, 300, 10, 0x100);    // z 200..300: a water floor above a pool at 5
        Pool(0, 200, 100, 300, 5);               //
        b.Floor(0, 400, 100, 500, 10);           // z 400..500: a solid floor above a pool at 5
        Pool(0, 400, 100, 500, 5);               //
        b.Floor(0, 600, 100, 700, 5);            // z 600..700: a floor level with a pool at 5
        Pool(0, 600, 100, 700, 5);               //
        b.Floor(-200, 200, -100, 300, 0, 0x100); // a water floor without water
        Pool(200, 0, 300, 100, 3);               // a pool without a floor
        Begin(b);
    }
};

TEST_F(FloorProbe, FloorAndWaterResultsWithTheirHeights) {
    struct Case {
        const char* what;
        OrnVector3 pos;
        float depth;
        bool ignoreWater;
        int result;
        float height;
    } cases[] = {
        {"over a floor", V(-150, 100, 50), 200, false, kFloorSolid, 0},
        {"over water 1 above a floor", V(50, 100, 50), 200, false, kFloorWater, 1},
        {"the same, water ignored", V(50, 100, 50), 200, true, kFloorSolid, 0},
        {"water floor above the surface", V(50, 100, 270), 200, false, kFloorWater, 10},
        {"solid floor above the surface", V(50, 100, 470), 200, false, kFloorSolid, 10},
        {"floor level with the surface", V(50, 100, 670), 200, false, kFloorSolid, 5},
        {"water floor without water", V(-150, 100, 270), 200, false, kFloorSolid, 0},
        {"water without a floor", V(250, 100, 50), 200, false, kFloorWater, 3},
        {"nothing at all", V(-150, 100, 470), 200, false, kFloorNone, -77},
        {"floor and water beyond the depth", V(50, 100, 50), 50, false, kFloorNone, -77},
    };
    for (const Case& c : cases) {
        float h = -77;
        EXPECT_EQ(Tools_GetFloor(c.pos, c.depth, &h, ORN_COLLISION_ALL, c.ignoreWater), c.result)
            << c.what;
        EXPECT_NEAR(h, c.height, 1e-3f) << c.what;
        // The sphere probe agrees where a thin sphere changes nothing.
        h = -77;
        EXPECT_EQ(Tools_SweepSphereFloor(c.pos, c.depth, 1, &h, ORN_COLLISION_ALL, c.ignoreWater),
                  c.result)
            << c.what << " (sphere)";
        EXPECT_NEAR(h, c.height, 1e-3f) << c.what << " (sphere)";
    }
    EXPECT_EQ(Tools_GetFloor(V(-150, 100, 50), 200, nullptr, ORN_COLLISION_ALL, false),
              kFloorSolid);
}

TEST_F(FloorProbe, SphereProbeReportsTheContactNotTheCentre) {
    float h = -77;
    ASSERT_EQ(Tools_SweepSphereFloor(V(-150, 100, 50), 200, 20, &h, ORN_COLLISION_ALL, true),
              kFloorSolid);
    EXPECT_NEAR(h, 0.0f, 1e-3f);
}

} // namespace
