// The surface trail: its size, laying and stretching points, the alpha falloff curves, the
// spread of its edges, and its strip drawn through the recording back end.
#include "game/effects/surfacetrail.h"

#include <cmath>

#include "tests/game/effects/trailfixture.h"
#include "tests/support/vectors.h"

namespace {

// Drives a SurfaceTrail through its Init, Update, Draw and Deinit calls and checks the points it
// holds and the vertices it draws. The fixture owns one trail shared by the helpers. Lay feeds it
// positions along x with a fixed up normal, and each test reads the result through Live, where
// index 0 is the oldest point. NearSurface compares positions axis by axis.
bool NearSurface(const OrnVector3& a, const OrnVector3& b, float eps = 1e-4f) {
    return fabsf(a.x - b.x) < eps && fabsf(a.y - b.y) < eps && fabsf(a.z - b.z) < eps;
}
const OrnVector3 kSurfaceUp(0, 1, 0);

class SurfaceTrailTest : public RecordedEffectTest {
  protected:
    // The trail is released before the base class takes the recording back end away. This also
    // runs after tests that called Deinit themselves, so a repeated Deinit has to stay harmless.
    void TearDown() override {
        trail.Deinit();
        RecordedEffectTest::TearDown();
    }
    // Calls Update once per position. A step equal to the trail's spacing is enough to lay a point
    // each time, as 40 steps of 10 show.
    void Lay(int n, float x0 = 0.0f, float step = 25.0f) {
        for (int i = 0; i < n; i++)
            trail.Update(V(x0 + step * float(i), 0, 0), kSurfaceUp, colour);
    }
    SurfaceTrail trail{};
    OrnVector4 colour{1, 1, 1, 1};
};

TEST_F(SurfaceTrailTest, FalloffCurvesAtTheMiddleOfFortyPoints) {
    const struct {
        int falloff;
        float factor;
    } cases[] = {{SurfaceTrail::Linear, 0.5f},
                 {SurfaceTrail::Sine, 0.70710677f},
                 {SurfaceTrail::Squared, 0.25f},
                 {7, 0.5f}}; // unknown: linear
    for (const auto& c : cases) {
        trail.InitLength("fx_SurfaceTrail", 20, 400, 10, SurfaceTrail::FalloffType(c.falloff), 0);
        ASSERT_EQ(trail.capacity, 40);
        Lay(40, 0, 10);
        ASSERT_EQ(trail.count, 40);
        // Point 20 of 40 is halfway, t = 0.5: linear gives 0.5, sine sin(pi/4) = 0.7071, squared
        // 0.25.
        EXPECT_NEAR(trail.Falloff(20), c.factor, 1e-5f) << c.falloff;
        EXPECT_EQ(trail.Falloff(0), 0.0f) << "the oldest point is transparent";
        // Drawn: the point's vertices raised by the factor, alpha times it.
        trail.Draw();
        std::vector<GXVertex> all = Vertices();
        // 40 points give 80 strip vertices, so 78 triangles of 3 vertices each: 234.
        EXPECT_EQ(all.size(), size_t(3 * (80 - 2)));
        const SurfaceTrailPoint& p = trail.Live(20);
        bool found = false;
        for (const GXVertex& x : all)
            if (NearSurface(V(x.pos[0], x.pos[1], x.pos[2]), p.edgeA + V(0, c.factor, 0)) &&
                fabsf(x.clr[0][3] - c.factor) < 3e-3f && x.tex[0][0] == 0.0f)
                found = true;
        EXPECT_TRUE(found) << c.falloff;
        trail.Deinit();
    }
}

TEST_F(SurfaceTrailTest, SizesEmptyTrailsAndTheShortDraw) {
    const struct {
        float length, spacing;
        // Capacity is length over spacing: 250 / 2.5 = 100. A length shorter than the spacing, or
        // a spacing of zero, gives no points, and updates then leave the count at 0.
        int points;
    } cases[] = {{250, 2.5f, 100}, {400, 10, 40}, {5, 10, 0}, {400, 0, 0}};
    for (const auto& c : cases) {
        trail.InitLength("fx_SurfaceTrail", 50, c.length, c.spacing, SurfaceTrail::Linear, 0);
        EXPECT_EQ(trail.capacity, c.points) << c.length << "/" << c.spacing;
        Lay(3);
        EXPECT_EQ(trail.count, c.points ? 3 : 0);
        trail.Deinit();
    }
    trail.InitPoints("fx_SurfaceTrail", 2.5f, 30, 15, SurfaceTrail::Linear, 0);
    EXPECT_EQ(trail.capacity, 15);
    Lay(1);
    trail.Draw();
    EXPECT_TRUE(Vertices().empty()) << "one point draws nothing";
}

TEST_F(SurfaceTrailTest, FrontFollowsTheOwnerAndAFullTrailDropsItsOldest) {
    trail.InitPoints("fx_SurfaceTrail", 20, 10, 3, SurfaceTrail::Sine, 0);
    Lay(1);
    // A move of 6 is below the spacing of 10, so the single point is dragged along instead of a
    // second being laid.
    trail.Update(V(6, 0, 0), kSurfaceUp, colour);
    ASSERT_EQ(trail.count, 1);
    const SurfaceTrailPoint& front = trail.Live(0);
    EXPECT_TRUE(NearSurface((front.edgeA + front.edgeB) * 0.5f, V(6, 0, 0)));
    EXPECT_NEAR((front.edgeB - front.edgeA).Magnitude(), 20.0f, 1e-4f);
    EXPECT_NEAR(front.side.Magnitude(), 1.0f, 1e-5f);
    EXPECT_NEAR(Dot(front.side, V(1, 0, 0)), 0.0f, 1e-5f);
    Lay(5, 25.0f); // laid at 25 .. 125
    ASSERT_EQ(trail.count, 3);
    EXPECT_TRUE(NearSurface(trail.Live(0).position, V(75, 0, 0)));
    EXPECT_TRUE(NearSurface(trail.Live(2).position, V(125, 0, 0)));
    // v alternates from the first point; Reset starts it again at 0.
    EXPECT_NE(trail.Live(0).v, trail.Live(1).v);
    EXPECT_NE(trail.Live(1).v, trail.Live(2).v);
    trail.Reset();
    EXPECT_EQ(trail.count, 0);
    Lay(2, 500.0f);
    EXPECT_EQ(trail.Live(0).v, 0.0f);
    EXPECT_EQ(trail.Live(1).v, 1.0f);
}

TEST_F(SurfaceTrailTest, SpreadRateWidensTheEdgesOverTime) {
    for (float rate : {0.0f, 10.0f}) {
        trail.InitLength("fx_SurfaceTrail", 20, 400, 10, SurfaceTrail::Linear, rate);
        gUpdateTimeDelta = 0.1f;
        Lay(2, 0, 10);
        // Measured after Lay, whose own updates may already have widened the edges.
        float before = (trail.Live(0).edgeB - trail.Live(0).edgeA).Magnitude();
        // A second of updates that lay nothing.
        for (int i = 0; i < 10; i++)
            trail.Update(V(10, 0, 0), kSurfaceUp, colour);
        float after = (trail.Live(0).edgeB - trail.Live(0).edgeA).Magnitude();
        // Each edge moves outwards by rate units a second, so ten updates of 0.1 s at rate 10 add
        // 20 to the width.
        EXPECT_NEAR(after - before, 2.0f * rate, 1e-3f) << rate;
        trail.Deinit();
    }
}

} // namespace
