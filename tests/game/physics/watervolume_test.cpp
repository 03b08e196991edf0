// Water volumes: the oriented box and its movable top, the choice among overlapping volumes,
// and the probe for the ground under water.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/scene/propdescriptor.h"
#include "game/physics/watervolume.h"
#include "tests/game/physics/worldfixture.h"

namespace {

using querytest::MeshBuilder;

// Loads a volume as the scene manager does: placement lines into the shared load record,
// then LoadDone.
void Place(WaterVolume* w, OrnPropDescriptor* d, OrnVector3 pos, OrnVector3 scale,
           OrnVector3 rot = OrnVector3(0, 0, 0)) {
    // The descriptor has to be set before LoadDone, which publishes it in pWaterVolumeDesc for the
    // static queries.
    w->descriptor = d;
    // The record is shared by all props, so it is cleared first to keep values of an earlier load
    // out of this one.
    OrnProp::loadInfo.Init();
    OrnProp::loadInfo.pos = pos;
    OrnProp::loadInfo.scale = scale;
    OrnProp::loadInfo.rot = rot;
    w->LoadDone();
}

// Two volumes under one descriptor. The static queries reach them through pWaterVolumeDesc and the
// descriptor's instance list, so a test needs both Place and List before it asks anything.
struct Volumes : ::testing::Test {
    OrnPropDescriptor desc{};
    WaterVolume a{}, b{};

    // The pointer is global and would otherwise outlive the descriptor inside the previous test's
    // fixture.
    void SetUp() override { pWaterVolumeDesc = nullptr; }
    void TearDown() override { pWaterVolumeDesc = nullptr; }
    // The descriptor's instance list in the given order.
    void List(std::initializer_list<WaterVolume*> volumes) {
        // link is the slot to fill next: first the list head, then the nextOfType of the volume
        // just added. The closing null cuts off whatever an earlier, longer list left behind.
        OrnProp** link = &desc.firstInstance;
        for (WaterVolume* w : volumes) {
            *link = w;
            link = &w->nextOfType;
        }
        *link = nullptr;
    }
};

TEST_F(Volumes, BoxSpansItsPlacementStrictlyInHeightInclusivelyOnTheSides) {
    Place(&a, &desc, V(0, 100, 0), V(200, 50, 200));
    List({&a});
    // Scale is the full size and the position is the centre, so 100 with a height of 50 gives 75
    // to 125.
    EXPECT_FLOAT_EQ(a.volume.bottom, 75);
    EXPECT_FLOAT_EQ(a.volume.top, 125);
    EXPECT_FLOAT_EQ(a.loadedTop, 125);
    EXPECT_EQ(pWaterVolumeDesc, &desc);
    // Heights of exactly 75 and 125 are outside, while the side faces at exactly 100 are still
    // inside.
    struct Case {
        OrnVector3 p;
        bool inside;
    } cases[] = {
        {V(10, 100, 10), true},     {V(10, 125, 10), false}, {V(10, 75, 10), false},
        {V(10, 124.9f, 10), true},  {V(100, 100, 0), true},  {V(-100, 100, -100), true},
        {V(100.5f, 100, 0), false}, {V(0, 100, 101), false},
    };
    for (const Case& c : cases) {
        // The height starts at -1 so that a miss which wrote to it would show.
        float h = -1;
        WaterVolume* chosen = nullptr;
        EXPECT_EQ(WaterVolume::IsWithin(c.p, &h, &chosen), c.inside)
            << c.p.x << ", " << c.p.y << ", " << c.p.z;
        EXPECT_EQ(chosen, c.inside ? &a : nullptr);
        EXPECT_FLOAT_EQ(h, c.inside ? 125.0f : -1.0f);
    }
}

TEST_F(Volumes, ARotatedBoxFollowsItsAxes) {
    // A long thin box turned an eighth round about the vertical.
    Place(&a, &desc, V(0, 100, 0), V(200, 50, 20), V(0, float(M_PI) / 4, 0));
    List({&a});
    // The matrix maps a unit box reaching from -0.5 to 0.5 on each axis. 0.45 along the long side
    // is 90 units out and inside the half length of 100; 0.55 across is 11 units, just past the
    // half width of 10.
    OrnVector3 along = a.volume.matrix.TransformPoint(V(0.45f, 0, 0));
    OrnVector3 across = a.volume.matrix.TransformPoint(V(0, 0, 0.55f));
    EXPECT_TRUE(WaterVolume::IsWithin(along, nullptr, nullptr));
    EXPECT_FALSE(WaterVolume::IsWithin(across, nullptr, nullptr));
    // After the turn this point is about 64 units off the long axis.
    EXPECT_FALSE(WaterVolume::IsWithin(V(90, 100, 0), nullptr, nullptr))
        << "inside the box before it was turned";
    EXPECT_FLOAT_EQ(a.volume.top, 125);
}

TEST_F(Volumes, OverlapsGiveTheHighestSurfaceAndTiesTheFirst) {
    Place(&a, &desc, V(0, 100, 0), V(200, 50, 200)); // 75 .. 125
    Place(&b, &desc, V(0, 110, 0), V(100, 60, 100)); // 80 .. 140
    List({&a, &b});
    float h = 0;
    WaterVolume* chosen = nullptr;
    ASSERT_TRUE(WaterVolume::IsWithin(V(0, 100, 0), &h, &chosen));
    EXPECT_FLOAT_EQ(h, 140);
    EXPECT_EQ(chosen, &b);
    // b reaches only 50 to each side, so at x = 90 the lower surface of a is the one left.
    ASSERT_TRUE(WaterVolume::IsWithin(V(90, 100, 0), &h, &chosen)) << "outside b";
    EXPECT_FLOAT_EQ(h, 125);
    EXPECT_EQ(chosen, &a);

    // Both tops are now 125. Listing the pair in both orders shows that the list decides the tie,
    // so a later volume must be strictly higher to replace the one found.
    Place(&b, &desc, V(0, 100, 0), V(100, 50, 100)); // the same surface, 125
    List({&b, &a});
    ASSERT_TRUE(WaterVolume::IsWithin(V(0, 100, 0), &h, &chosen));
    EXPECT_EQ(chosen, &b);
    List({&a, &b});
    ASSERT_TRUE(WaterVolume::IsWithin(V(0, 100, 0), &h, &chosen));
    EXPECT_EQ(chosen, &a);
}

TEST_F(Volumes, RaisedSurfaceKeepsTheBottomUntilReset) {
    Place(&a, &desc, V(0, 100, 0), V(200, 50, 200));
    List({&a});
    // Only the top moves: the box now spans 75 to 150, and its matrix and inverse have to follow
    // for the containment test to agree.
    a.SetWaterHeight(150);
    EXPECT_FLOAT_EQ(a.volume.bottom, 75);
    EXPECT_FLOAT_EQ(a.volume.GetHeight(), 150);
    float h = 0;
    EXPECT_TRUE(WaterVolume::IsWithin(V(10, 140, 10), &h, nullptr));
    EXPECT_FLOAT_EQ(h, 150);
    // A corner close to the old bottom must remain inside, so the box was stretched upwards and
    // not shifted.
    EXPECT_TRUE(WaterVolume::IsWithin(V(99, 76, 99), nullptr, nullptr));
    // Reset goes back to the top remembered at load, which makes 140 dry again.
    a.Reset();
    EXPECT_FLOAT_EQ(a.volume.top, 125);
    EXPECT_FALSE(WaterVolume::IsWithin(V(10, 140, 10), nullptr, nullptr));
    EXPECT_TRUE(WaterVolume::IsWithin(V(10, 100, 10), nullptr, nullptr));
}

TEST_F(Volumes, AZeroScaleHoldsNothingAndNeverInvertsIntoInfinity) {
    // A zero on any axis makes the matrix singular. The volume is then marked degenerate, and its
    // inverse must still hold finite numbers.
    for (OrnVector3 scale : {V(200, 50, 0), V(0, 50, 200), V(200, 0, 200)}) {
        Place(&a, &desc, V(0, 100, 0), scale);
        List({&a});
        EXPECT_TRUE(a.volume.degenerate);
        for (int r = 0; r < 4; r++)
            for (int c = 0; c < 4; c++)
                EXPECT_TRUE(std::isfinite(a.volume.inverse.m[r][c]));
        EXPECT_FALSE(WaterVolume::IsWithin(V(0, 100, 0), nullptr, nullptr));
        // Raising the top does not revive such a volume. The flat one would otherwise span 100 to
        // 150 and hold the point at 120.
        a.SetWaterHeight(150);
        EXPECT_FALSE(WaterVolume::IsWithin(V(0, 120, 0), nullptr, nullptr));
    }
}

TEST_F(Volumes, NoWaterTypeAndTeardownAnswerNoWater) {
    float h = -1;
    // No volume has been loaded yet, so the type pointer is null and both queries must return
    // without touching the height.
    EXPECT_FALSE(WaterVolume::IsWithin(V(0, 100, 0), &h, nullptr));
    EXPECT_FALSE(WaterVolume::GetWaterHeight(V(0, 100, 0), 500, &h, nullptr));
    EXPECT_FLOAT_EQ(h, -1);
    Place(&a, &desc, V(0, 100, 0), V(200, 50, 200));
    Place(&b, &desc, V(500, 100, 0), V(200, 50, 200));
    List({&a, &b});
    EXPECT_TRUE(WaterVolume::IsWithin(V(0, 100, 0), nullptr, nullptr));
    // Taking down one volume clears the type pointer, so a is no longer found although it is still
    // in the list.
    b.Deinit();
    EXPECT_EQ(pWaterVolumeDesc, nullptr);
    EXPECT_FALSE(WaterVolume::IsWithin(V(0, 100, 0), nullptr, nullptr));
}

// A lake: its bed at 0 inside a volume whose top is 100, a water surface at 90 flagged to
// be passed, and dry ground at 95 beside it.
struct Lake : querytest::WorldTest {
    OrnPropDescriptor desc{};
    WaterVolume lake{};
    void SetUp() override {
        WorldTest::SetUp();
        pWaterVolumeDesc = nullptr;
        MeshBuilder b;
        b.Floor(-100, -100, 100, 100, 0);
        // This surface lies inside the volume too, so a probe that stopped on it would still
        // report water at 100. Only the hit point gives the mistake away.
        b.Floor(-100, -100, 100, 100, 90, kSurfacePassWater);
        b.Floor(200, -100, 300, 100, 95);
        Begin(b);
        Place(&lake, &desc, V(0, 45, 0), V(200, 110, 200)); // -10 .. 100
        desc.firstInstance = &lake;
    }
    void TearDown() override {
        // The descriptor is a member of this fixture, so the global pointer must not outlast it.
        pWaterVolumeDesc = nullptr;
        WorldTest::TearDown();
    }
};

TEST_F(Lake, TheProbePassesTheSurfaceAndFindsTheBedInWater) {
    float h = -1;
    OrnCollisionResult r{};
    r.Init();
    ASSERT_TRUE(WaterVolume::GetWaterHeight(V(10, 200, 40), 500, &h, &r));
    // The height reported is the top of the volume, not the mesh surface at 90.
    EXPECT_FLOAT_EQ(h, 100);
    EXPECT_NEAR(r.point.y, 0, 1e-3f) << "the bed, not the flagged surface";
    // Down to the bottom of the world: the collision bounds reach far below the bed.
    h = -1;
    EXPECT_TRUE(WaterVolume::GetWaterHeight(V(10, 200, 40), &h, nullptr));
    EXPECT_FLOAT_EQ(h, 100);
    // Too shallow a probe finds nothing and writes nothing.
    h = -1;
    r.Init();
    // From 200 the probe ends at 50. It has crossed the flagged surface but not reached the bed,
    // so the result stays as Init left it.
    EXPECT_FALSE(WaterVolume::GetWaterHeight(V(10, 200, 40), 150, &h, &r));
    EXPECT_FLOAT_EQ(h, -1);
    EXPECT_FALSE(r.hit);
    EXPECT_EQ(r.t, FLT_MAX);
}

TEST_F(Lake, DryGroundIsNoWaterButTheHitIsKept) {
    float h = -1;
    OrnCollisionResult r{};
    r.Init();
    // The ground at 95 is within the lake's height range but beyond its side at x = 100. The kept
    // hit lets a caller tell dry ground from no ground at all, where t stays FLT_MAX.
    EXPECT_FALSE(WaterVolume::GetWaterHeight(V(250, 200, 30), 500, &h, &r));
    EXPECT_FLOAT_EQ(h, -1);
    EXPECT_NEAR(r.point.y, 95, 1e-3f);
    EXPECT_NE(r.t, FLT_MAX);
}

} // namespace
