// The smoke trail: its size from either Init form, laying and stretching points, the texture
// coordinate along it, and the two crossed strips drawn through the recording back end.
#include "game/effects/smoketrail.h"

#include <cmath>

#include "tests/game/effects/trailfixture.h"
#include "tests/support/vectors.h"

namespace {

// Each axis is compared on its own with a strict less-than, so a NaN in a component fails the
// check instead of slipping through.
bool NearSmoke(const OrnVector3& a, const OrnVector3& b, float eps = 1e-4f) {
    return fabsf(a.x - b.x) < eps && fabsf(a.y - b.y) < eps && fabsf(a.z - b.z) < eps;
}
const OrnVector3 kUp(0, 1, 0);
const OrnVector4 kGrey(0.5f, 0.5f, 0.5f, 0.8f);

class SmokeTrailTest : public RecordedEffectTest {
  protected:
    // Releases the trail before the base fixture goes down. The tests that call Deinit themselves
    // initialise the trail again afterwards, so there is a trail to release here.
    void TearDown() override {
        trail.Deinit();
        RecordedEffectTest::TearDown();
    }
    // Lays points along x, each spacing + 5 past the one before, from x0.
    void Lay(int n, float x0 = 0.0f) {
        // The step of 25 exceeds the spacing of 20 that most tests use, so each Update lays a new
        // point. With a spacing above 25 the same calls would stretch the head instead.
        for (int i = 0; i < n; i++)
            trail.Update(V(x0 + 25.0f * float(i), 0, 0), kUp, kGrey);
    }
    SmokeTrail trail{};
};

TEST_F(SmokeTrailTest, BothInitFormsSizeTheTrail) {
    // The quotient is cut down, not rounded: 199 / 20 = 9.95 gives 9 points and 10 / 20 gives 0. A
    // zero or negative spacing also gives 0 points.
    const struct {
        float length, spacing;
        int points;
    } lengths[] = {{200, 20, 10}, {199, 20, 9}, {400, 40, 10}, {250, 2.5f, 100},
                   {200, 0, 0},   {10, 20, 0},  {200, -20, 0}};
    for (const auto& c : lengths) {
        trail.InitLength("fx_SmokeTrail", 30, c.length, c.spacing);
        EXPECT_EQ(trail.capacity, c.points) << c.length << "/" << c.spacing;
        EXPECT_EQ(trail.count, 0);
        // The square loses the sign: a spacing of -20 is stored as 400, so only the capacity of 0
        // shows that such a trail is empty.
        EXPECT_FLOAT_EQ(trail.spacingSquared, c.spacing * c.spacing);
        trail.Deinit();
    }
    // The arguments are size, spacing, count. Read as a length and a spacing, the same 400 and 40
    // would give 10 points, so a capacity of 40 tells the two forms apart.
    trail.InitPoints("fx_SmokeTrail", 40, 400, 40);
    EXPECT_EQ(trail.capacity, 40) << "the count form takes the count";
    EXPECT_FLOAT_EQ(trail.spacingSquared, 160000.0f);
    EXPECT_EQ(trail.material, nullptr) << "no such material on the disc: drawn with none";
}

TEST_F(SmokeTrailTest, AnEmptyTrailLaysAndDrawsNothing) {
    for (int n : {0, -3}) {
        trail.InitPoints("fx_SmokeTrail", 30, 20, n);
        Lay(3);
        EXPECT_EQ(trail.count, 0);
        trail.Draw();
        EXPECT_TRUE(Vertices().empty());
        trail.Deinit();
    }
    // The length form reaches the same empty state through a spacing of 0.
    trail.InitLength("fx_SmokeTrail", 30, 200, 0);
    Lay(3);
    EXPECT_EQ(trail.count, 0);
}

TEST_F(SmokeTrailTest, TheHeadStretchesUntilTheEmitterMovesTheSpacing) {
    trail.InitLength("fx_SmokeTrail", 30, 200, 20);
    trail.Update(V(0, 0, 0), kUp, kGrey);
    EXPECT_EQ(trail.count, 1);
    // A colour unlike the first shows which updates recolour the head.
    OrnVector4 red(1, 0, 0, 1);
    trail.Update(V(12, 0, 0), kUp, red);
    ASSERT_EQ(trail.count, 1) << "12 < 20: no point laid";
    SmokeTrailPoint& head = trail.Live(0);
    // The position stays where the point was laid while the edges follow the emitter. Distance is
    // measured from that position, which is why the emitter reaches the spacing at x = 20 although
    // it was last seen at 19.9.
    EXPECT_TRUE(NearSmoke(head.position, V(0, 0, 0)));
    // The edges lie round the emitter, across the motion and along the direction vector.
    EXPECT_TRUE(NearSmoke((head.sideA + head.sideB) * 0.5f, V(12, 0, 0)));
    EXPECT_NEAR((head.sideB - head.sideA).Magnitude(), 30.0f, 1e-4f);
    EXPECT_NEAR(head.sideB.x - head.sideA.x, 0.0f, 1e-4f);
    EXPECT_TRUE(NearSmoke(head.upperA, V(12, -15, 0)));
    EXPECT_TRUE(NearSmoke(head.upperB, V(12, 15, 0)));
    EXPECT_EQ(head.colour.x, 1.0f);
    trail.Update(V(19.9f, 0, 0), kUp, red);
    EXPECT_EQ(trail.count, 1);
    trail.Update(V(20, 0, 0), kUp, kGrey);
    ASSERT_EQ(trail.count, 2) << "exactly the spacing lays a point";
    // The first point is completed round its own position.
    EXPECT_TRUE(NearSmoke((trail.Live(0).sideA + trail.Live(0).sideB) * 0.5f, V(0, 0, 0)));
    EXPECT_TRUE(NearSmoke(trail.Live(1).position, V(20, 0, 0)));
    // The red updates had set this alpha to 1. The update that lays the second point also writes
    // its own colour into the first, hence 0.8.
    EXPECT_EQ(trail.Live(0).colour.w, 0.8f);
}

TEST_F(SmokeTrailTest, AFullTrailDropsItsOldestAndVKeepsAlternating) {
    trail.InitPoints("fx_SmokeTrail", 30, 20, 4);
    Lay(7);
    ASSERT_EQ(trail.count, 4);
    for (int i = 0; i < 4; i++) {
        // The live points are the last four laid: the 4th to the 7th, v 1, 0, 1, 0.
        EXPECT_TRUE(NearSmoke(trail.Live(i).position, V(25.0f * float(3 + i), 0, 0))) << i;
        // v follows the number of points laid, not the index among the live ones. Three points
        // were dropped, so the oldest live one has v 1; an index-based v would give 0 and make the
        // texture jump at each drop.
        EXPECT_EQ(trail.Live(i).v, float((3 + i) % 2)) << i;
    }
    // The last v before the reset was 0, so a continued alternation would start with 1. The 0
    // below shows that Reset restarts it.
    trail.Reset();
    EXPECT_EQ(trail.count, 0);
    EXPECT_NE(trail.points, nullptr) << "Reset keeps the storage";
    Lay(3, 1000.0f);
    EXPECT_EQ(trail.Live(0).v, 0.0f);
    EXPECT_EQ(trail.Live(1).v, 1.0f);
    EXPECT_EQ(trail.Live(2).v, 0.0f);
}

TEST_F(SmokeTrailTest, ZeroSpacingGivesZeroSideWidthAndFullUpperWidth) {
    trail.InitPoints("fx_SmokeTrail", 30, 0, 5);
    trail.Update(V(5, 0, 0), kUp, kGrey);
    // The emitter has not moved, yet a distance of 0 meets a spacing of 0, so a second point is
    // laid.
    trail.Update(V(5, 0, 0), kUp, kGrey);
    ASSERT_EQ(trail.count, 2);
    const SmokeTrailPoint& p = trail.Live(1);
    // The side edges are spread across the motion, and without motion both fall on the emitter.
    // The upper edges need only the direction vector and keep the full 30.
    EXPECT_TRUE(NearSmoke(p.sideA, p.sideB));
    EXPECT_TRUE(NearSmoke(p.sideA, V(5, 0, 0)));
    EXPECT_NEAR((p.upperB - p.upperA).Magnitude(), 30.0f, 1e-4f);
}

TEST_F(SmokeTrailTest, FadeScalesAlphaAndNewPointsShowAgain) {
    trail.InitLength("fx_SmokeTrail", 30, 200, 20);
    Lay(3);
    trail.Fade(0.5f);
    EXPECT_FLOAT_EQ(trail.Live(2).colour.w, 0.4f);
    trail.Fade(0.0f);
    for (int i = 0; i < trail.count; i++)
        EXPECT_EQ(trail.Live(i).colour.w, 0.0f);
    // x = 75 is 25 past the last point, so this lays a fourth point rather than stretching the
    // faded head.
    trail.Update(V(75, 0, 0), kUp, kGrey);
    EXPECT_EQ(trail.Live(3).colour.w, 0.8f);
}

TEST_F(SmokeTrailTest, TwoStripsRaisedAndFadedAlongTheChain) {
    trail.InitLength("fx_SmokeTrail", 30, 200, 20);
    trail.Update(V(0, 0, 0), kUp, kGrey);
    trail.Draw();
    EXPECT_TRUE(Vertices().empty()) << "one point draws nothing";
    Lay(3, 25.0f); // points at 0, 25, 50, 75
    ASSERT_EQ(trail.count, 4);
    trail.Draw();
    std::vector<GXRecordedDraw> draws = Draws();
    std::vector<GXVertex> all;
    // Joining the draws keeps the check independent of how the back end splits them.
    for (const GXRecordedDraw& d : draws)
        all.insert(all.end(), d.vertices.begin(), d.vertices.end());
    ASSERT_EQ(all.size(), 2u * 6u * 3u) << "two strips of 8 vertices: 6 triangles each";
    // Every expected vertex is among those drawn: raised by t = i / 4, alpha times t.
    for (int strip = 0; strip < 2; strip++)
        for (int i = 0; i < 4; i++)
            for (int side = 0; side < 2; side++) {
                const SmokeTrailPoint& p = trail.Live(i);
                // With four points t runs 0, 0.25, 0.5, 0.75, so the alphas are 0, 0.2, 0.4 and
                // 0.6: the oldest end is invisible and the newest never reaches the full 0.8.
                float t = float(i) / 4.0f;
                OrnVector3 e = strip ? (side ? p.upperB : p.upperA) : (side ? p.sideB : p.sideA);
                e.y += t;
                bool found = false;
                // A search is used because the triangles repeat the strip's inner vertices, so a
                // point has no single place in the list.
                for (const GXVertex& x : all)
                    if (NearSmoke(V(x.pos[0], x.pos[1], x.pos[2]), e) &&
                        fabsf(x.clr[0][3] - 0.8f * t) < 3e-3f && x.tex[0][0] == float(side) &&
                        x.tex[0][1] == p.v)
                        found = true;
                EXPECT_TRUE(found) << "strip " << strip << " point " << i << " side " << side;
            }
}

} // namespace
