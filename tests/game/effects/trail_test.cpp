// The ribbon: its ring of points, the fade from the oldest end, and its strip drawn through
// the recording back end, in world space or in a followed matrix's space.
#include "game/effects/trail.h"

#include <cmath>

#include "tests/game/effects/trailfixture.h"
#include "tests/support/vectors.h"

namespace {

const OrnVector4 kRed(1, 0, 0, 1);

class TrailTest : public RecordedEffectTest {
  protected:
    void Add(float x) { trail.AddPoint(V(x, 0, 0), V(x, 10, 0), kRed, x); }
    Trail trail;
};

TEST_F(TrailTest, RingHoldsSixtyThreePointsAndDropsMore) {
    trail.Init(nullptr, 0.5f);
    for (int i = 0; i < 63; i++)
        Add(float(i));
    EXPECT_EQ(trail.LiveCount(), 63);
    u32 head = trail.head;
    Add(100.0f);
    EXPECT_EQ(trail.LiveCount(), 63);
    EXPECT_EQ(trail.head, head);
    EXPECT_EQ(trail.points[(head + 63) % 64].v, float((head + 63) % 64)) << "the old point stays";
    // Once the oldest is faded out there is room again.
    trail.points[trail.tail].colour.w = 0.01f;
    gUpdateTimeDelta = 0.1f;
    trail.Update();
    EXPECT_EQ(trail.LiveCount(), 62);
    Add(100.0f);
    EXPECT_EQ(trail.LiveCount(), 63);
    // Init empties it.
    trail.Init(nullptr, 0.5f);
    EXPECT_EQ(trail.LiveCount(), 0);
    EXPECT_EQ(trail.head, 0u);
    EXPECT_EQ(trail.tail, 0u);
}

TEST_F(TrailTest, FadedPointLeavesWithEveryOlderOne) {
    trail.Init(nullptr, 0.5f);
    for (int i = 0; i < 5; i++)
        Add(float(i));
    trail.points[2].colour.w = 0.05f; // a middle point about to fade out
    gUpdateTimeDelta = 0.05f;         // 0.1 of alpha per update
    trail.Update();
    EXPECT_EQ(trail.LiveCount(), 2);
    EXPECT_EQ(trail.tail, 3u);
    // From the first update on a point is a grey equal to its alpha.
    const TrailPoint& p = trail.points[3];
    EXPECT_FLOAT_EQ(p.colour.w, 0.9f);
    EXPECT_EQ(p.colour.x, p.colour.w);
    EXPECT_EQ(p.colour.y, p.colour.w);
    EXPECT_EQ(p.colour.z, p.colour.w);
}

TEST_F(TrailTest, HalfSecondFadeRemovesAPointAfterHalfASecond) {
    trail.Init(nullptr, 0.5f);
    Add(0.0f);
    gUpdateTimeDelta = 0.125f;
    for (int i = 0; i < 3; i++)
        trail.Update();
    EXPECT_EQ(trail.LiveCount(), 1);
    EXPECT_FLOAT_EQ(trail.points[0].colour.w, 0.25f);
    trail.Update();
    EXPECT_EQ(trail.LiveCount(), 0) << "the newest point faded: the ribbon is empty";
}

TEST_F(TrailTest, NoPositiveFadeTimeKeepsThePoints) {
    for (float fade : {0.0f, -1.0f}) {
        trail.Init(nullptr, fade);
        Add(0.0f);
        gUpdateTimeDelta = 0.1f;
        trail.Update();
        ASSERT_EQ(trail.LiveCount(), 1) << fade;
        EXPECT_EQ(trail.points[0].colour.w, 1.0f) << fade;
        EXPECT_FALSE(std::isnan(trail.points[0].colour.x)) << fade;
    }
}

TEST_F(TrailTest, StripDrawsTwoVerticesPerPointFromTwoPointsOn) {
    trail.Init(nullptr, 0.5f);
    trail.Draw();
    EXPECT_TRUE(Vertices().empty());
    Add(0.0f);
    trail.Draw();
    EXPECT_TRUE(Vertices().empty()) << "one point draws nothing";
    Add(20.0f);
    trail.Draw();
    std::vector<GXVertex> v = Vertices();
    ASSERT_EQ(v.size(), 6u) << "4 strip vertices: 2 triangles";
    // The colour stays as given until the first update.
    EXPECT_FLOAT_EQ(v[0].clr[0][0], 1.0f);
    EXPECT_FLOAT_EQ(v[0].clr[0][1], 0.0f);
    // Edge A carries u 0 and edge B u 1; v is the point's.
    bool sawA = false, sawB = false;
    for (const GXVertex& x : v) {
        if (x.pos[1] == 0.0f) {
            sawA = true;
            EXPECT_EQ(x.tex[0][0], 0.0f);
        }
        if (x.pos[1] == 10.0f) {
            sawB = true;
            EXPECT_EQ(x.tex[0][0], 1.0f);
        }
        EXPECT_EQ(x.tex[0][1], x.pos[0]);
    }
    EXPECT_TRUE(sawA && sawB);
}

// The two calling orders: add then update (the new point is grey when drawn), update then add
// (drawn once in its own colour).
TEST_F(TrailTest, CallingOrderDecidesWhetherTheNewestPointShowsItsColour) {
    gUpdateTimeDelta = 0.05f;
    trail.Init(nullptr, 0.5f);
    Add(0.0f);
    Add(10.0f);
    trail.Update();
    trail.Draw();
    for (const GXVertex& x : Vertices())
        EXPECT_NEAR(x.clr[0][0], 0.9f, 3e-3f);

    trail.Init(nullptr, 0.5f);
    Add(0.0f);
    trail.Update();
    Add(10.0f);
    trail.Draw();
    for (const GXVertex& x : Vertices()) {
        bool newest = x.pos[0] == 10.0f;
        EXPECT_NEAR(x.clr[0][0], newest ? 1.0f : 0.9f, 3e-3f);
        EXPECT_NEAR(x.clr[0][1], newest ? 0.0f : 0.9f, 3e-3f);
    }
}

TEST_F(TrailTest, FollowedMatrixCarriesTheRibbon) {
    Matrix body;
    body.SetIdentity();
    trail.Init(&body, 0.5f);
    Add(0.0f);
    Add(20.0f);
    body.SetRotationYaw(float(M_PI) / 2.0f);
    body.SetTranslation(V(100, 20, 50));
    trail.Draw();
    for (const GXVertex& x : Vertices()) {
        OrnVector3 expected = body.TransformPoint(V(x.pos[0], x.pos[1], x.pos[2]));
        OrnVector3 got = Placed(x);
        EXPECT_NEAR(got.x, expected.x, 1e-3f);
        EXPECT_NEAR(got.y, expected.y, 1e-3f);
        EXPECT_NEAR(got.z, expected.z, 1e-3f);
    }
    // Without a matrix the points stay where they were laid.
    trail.Init(nullptr, 0.5f);
    Add(0.0f);
    Add(20.0f);
    trail.Draw();
    for (const GXVertex& x : Vertices()) {
        OrnVector3 got = Placed(x);
        EXPECT_NEAR(got.x, x.pos[0], 1e-3f);
        EXPECT_NEAR(got.y, x.pos[1], 1e-3f);
    }
}

} // namespace
