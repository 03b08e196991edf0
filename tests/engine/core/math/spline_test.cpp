/*
 * Checks two kinds of spline against values worked out by hand: one spreads its parameter over the
 * path by distance, the other gives each segment an equal share. Points go in through Init and
 * AddNode, after which tangents can be read, and MergeEnds, Smooth or RegulateSpeed may then
 * rework them. GetMeasure turns a parameter into a position or velocity through a mixer function.
 * Deinit has to run while the fixture's heap still exists.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/math/spline.h"
#include "tests/support/heapfixture.h"

namespace {

const float kTol = 1e-6f;

// Node arrays come from the current engine heap.
class SplineTest : public HeapTest {
  protected:
    SplineTest() : HeapTest(1 << 20, 16, "Splines") {}
};

void ExpectPoint(const OrnVector3& v, float x, float y, float z, float tol = kTol) {
    EXPECT_NEAR(v.x, x, tol);
    EXPECT_NEAR(v.y, y, tol);
    EXPECT_NEAR(v.z, z, tol);
}

// Builds a spline whose capacity equals its number of points, so a further AddNode must fail. As a
// local of the test body it is destroyed, and Deinit runs, before gtest calls the fixture's
// TearDown.
struct Uniform {
    NyxUniformSpline s;
    Uniform(std::vector<OrnVector3> pts, bool normalise) {
        s.Init(int(pts.size()), normalise);
        for (const OrnVector3& p : pts)
            EXPECT_TRUE(s.AddNode(p));
    }
    ~Uniform() { s.Deinit(); }
};

const std::vector<OrnVector3> kStraight3 = {{0, 0, 0}, {10, 0, 0}, {20, 0, 0}};
const std::vector<OrnVector3> kCorner = {{0, 0, 0}, {10, 0, 0}, {10, 0, 10}};
const std::vector<OrnVector3> kSquare = {{0, 0, 0}, {10, 0, 0}, {10, 0, 10}, {0, 0, 10}, {0, 0, 0}};

class NyxUniformSplineTest : public SplineTest {};
class NyxSplineTest : public SplineTest {};

} // namespace

TEST_F(NyxUniformSplineTest, StraightPathLengthsTangentsAndMeasures) {
    Uniform u(kStraight3, false);
    EXPECT_FLOAT_EQ(u.s.nodes[0].length, 10.0f);
    EXPECT_FLOAT_EQ(u.s.nodes[1].length, 10.0f);
    EXPECT_FLOAT_EQ(u.s.length, 20.0f);
    for (int i = 0; i < 3; i++)
        ExpectPoint(u.s.nodes[i].tangent, 1, 0, 0);

    float inv = 0.0f;
    // A quarter of the total 20 is 5, halfway along the first segment. The last argument receives
    // one over that segment's length, 1 / 10.
    ExpectPoint(u.s.GetMeasure(0.25f, &NyxSpline_PositionMixer, &inv), 5, 0, 0);
    EXPECT_NEAR(inv, 0.1f, kTol);
    OrnVector3 vel = u.s.GetMeasure(0.25f, &NyxSpline_VelocityMixer, &inv);
    ExpectPoint(vel, 10, 0, 0, 1e-5f);
    ExpectPoint(vel * inv, 1, 0, 0);
    ExpectPoint(u.s.GetMeasure(1.0f, &NyxSpline_PositionMixer, &inv), 20, 0, 0, 1e-5f);
}

TEST_F(NyxUniformSplineTest, TangentsAtACornerWithAndWithoutNormalising) {
    // The middle tangent averages the unit directions (1, 0, 0) and (0, 0, 1). An end is (3 *
    // direction - neighbour's tangent) / 2, so the first has x = (3 - 0.5) / 2 = 1.25 and z = -0.5
    // / 2 = -0.25. With normalising, the middle is made unit length before the ends use it: (3 -
    // 0.7071) / 2 = 1.1464 and -0.3536 then scale to 0.9556 and -0.2947.
    struct Case {
        bool normalise;
        float t[3][3];
    } cases[] = {
        {false, {{1.25f, 0, -0.25f}, {0.5f, 0, 0.5f}, {-0.25f, 0, 1.25f}}},
        {true,
         {{0.9555912f, 0, -0.2946954f}, {0.7071068f, 0, 0.7071068f}, {-0.2946954f, 0, 0.9555912f}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.normalise);
        Uniform u(kCorner, c.normalise);
        for (int i = 0; i < 3; i++)
            ExpectPoint(u.s.nodes[i].tangent, c.t[i][0], c.t[i][1], c.t[i][2]);
    }
}

TEST_F(NyxUniformSplineTest, PastTheEndContinuesTheLastCubicAndALoneNodeStaysPut) {
    Uniform line({{0, 0, 0}, {10, 0, 0}, {20, 0, 0}, {30, 0, 0}}, false);
    float inv = 0.0f;
    // The parameter is not clamped: 1.5 asks for distance 45 on a path 30 long, so the last
    // segment is continued to local parameter (45 - 20) / 10 = 2.5.
    ExpectPoint(line.s.GetMeasure(1.5f, &NyxSpline_PositionMixer, &inv), 45, 0, 0, 1e-5f);

    Uniform lone({{3, 4, 5}}, false);
    for (float t : {-1.0f, 0.0f, 0.5f, 1.0f, 2.0f}) {
        ExpectPoint(lone.s.GetMeasure(t, &NyxSpline_PositionMixer, &inv), 3, 4, 5);
        EXPECT_FLOAT_EQ(inv, 1.0f);
    }
}

TEST_F(NyxUniformSplineTest, EmptyAndFullSplines) {
    // No nodes: a neutral answer instead of reading nodes that do not exist.
    Uniform none({}, false);
    float inv = 0.0f;
    ExpectPoint(none.s.GetMeasure(0.5f, &NyxSpline_PositionMixer, &inv), 0, 0, 0);
    EXPECT_FLOAT_EQ(inv, 1.0f);
    none.s.Smooth();
    none.s.RegulateSpeed();
    EXPECT_FALSE(none.s.MergeEnds());

    // A negative capacity takes no node rather than writing through a missing array.
    NyxUniformSpline negative;
    negative.Init(-3, false);
    EXPECT_EQ(negative.maxNodes, 0);
    EXPECT_FALSE(negative.AddNode(OrnVector3(1, 2, 3)));
    negative.Deinit();

    Uniform full(kStraight3, false);
    EXPECT_FALSE(full.s.AddNode(OrnVector3(30, 0, 0)));
    EXPECT_EQ(full.s.numNodes, 3);
    EXPECT_FLOAT_EQ(full.s.length, 20.0f);
}

TEST_F(NyxUniformSplineTest, MergeEndsClosesOnlyALoop) {
    Uniform square(kSquare, false);
    EXPECT_TRUE(square.s.MergeEnds());
    // The joined point is treated as an inner node, averaging the closing direction (0, 0, -1)
    // with the opening one (1, 0, 0). Both copies receive the result, so the loop has no kink
    // there.
    ExpectPoint(square.s.nodes[0].tangent, 0.5f, 0, -0.5f);
    ExpectPoint(square.s.nodes[4].tangent, 0.5f, 0, -0.5f);

    Uniform open(kCorner, false);
    EXPECT_FALSE(open.s.MergeEnds());
    ExpectPoint(open.s.nodes[0].tangent, 1.25f, 0, -0.25f);
    ExpectPoint(open.s.nodes[2].tangent, -0.25f, 0, 1.25f);
}

TEST_F(NyxUniformSplineTest, SmoothOpenAndClosedPaths) {
    // Open, uneven segments (10 then 20): the inner tangent from the continuity formula,
    // ((3 (P2 - P1) / 20 - T2) 10 - (3 (P0 - P1) / 10 + T0) 20) 0.5 / 30 = (0.625, 0, 0.375);
    // the ends keep their natural-end values.
    Uniform open({{0, 0, 0}, {10, 0, 0}, {10, 0, 20}}, false);
    open.s.Smooth();
    // The ends are not worked out again from the new inner tangent, which would give x = (3 -
    // 0.625) / 2 = 1.1875.
    ExpectPoint(open.s.nodes[0].tangent, 1.25f, 0, -0.25f);
    ExpectPoint(open.s.nodes[1].tangent, 0.625f, 0, 0.375f);
    ExpectPoint(open.s.nodes[2].tangent, -0.25f, 0, 1.25f);

    // The closed square: each corner's tangent from its old neighbours, e.g. node 1 from
    // T0 = (0.5, 0, -0.5) and T2 = (-0.5, 0, 0.5): ((0, 0, 3) - T2 - (-3, 0, 0) - T0) / 4.
    Uniform square(kSquare, false);
    ASSERT_TRUE(square.s.MergeEnds());
    square.s.Smooth();
    const float expect[5][3] = {{0.75f, 0, -0.75f},
                                {0.75f, 0, 0.75f},
                                {-0.75f, 0, 0.75f},
                                {-0.75f, 0, -0.75f},
                                {0.75f, 0, -0.75f}};
    // Using the old neighbours matters: node 2 computed from node 1's new tangent would be
    // (-0.8125, 0, 0.6875).
    for (int i = 0; i < 5; i++) {
        SCOPED_TRACE(i);
        ExpectPoint(square.s.nodes[i].tangent, expect[i][0], expect[i][1], expect[i][2]);
    }

    // A single node and two nodes: nothing to smooth, nothing read out of range.
    Uniform lone({{1, 1, 1}}, false);
    lone.s.Smooth();
    ExpectPoint(lone.s.nodes[0].tangent, 0, 0, 0);
}

TEST_F(NyxUniformSplineTest, RegulateSpeedKeepsAnEvenStraightPath) {
    Uniform u({{0, 0, 0}, {10, 0, 0}, {20, 0, 0}, {30, 0, 0}}, true);
    u.s.RegulateSpeed();
    for (int i = 0; i < 3; i++)
        EXPECT_NEAR(u.s.nodes[i].length, 10.0f, 1e-5f) << i;
    EXPECT_NEAR(u.s.length, 30.0f, 1e-4f);
}

TEST_F(NyxSplineTest, TangentsAndMeasures) {
    NyxSpline s;
    s.Init(3, false);
    ASSERT_TRUE(s.AddNode(OrnVector3(0, 0, 0)));
    ASSERT_TRUE(s.AddNode(OrnVector3(1, 0, 0)));
    ASSERT_TRUE(s.AddNode(OrnVector3(3, 0, 0)));
    EXPECT_FALSE(s.AddNode(OrnVector3(4, 0, 0)));
    // Unlike the uniform spline, spacing is ignored here: the middle tangent is (3 - 0) / 2 = 1.5,
    // and the ends are (3 * 1 - 1.5) / 2 = 0.75 and (3 * 2 - 1.5) / 2 = 2.25.
    ExpectPoint(s.nodes[0].tangent, 0.75f, 0, 0);
    ExpectPoint(s.nodes[1].tangent, 1.5f, 0, 0);
    ExpectPoint(s.nodes[2].tangent, 2.25f, 0, 0);
    // Each segment takes half of the parameter whatever its length, so 0.5 falls on node 1 and not
    // on the midpoint 1.5.
    ExpectPoint(s.GetMeasure(0.5f, &NyxSpline_PositionMixer), 1, 0, 0);
    // Halfway through the first segment the cubic gives 0.5 * (0 + 1) + 0.125 * (0.75 - 1.5) =
    // 0.40625.
    ExpectPoint(s.GetMeasure(0.25f, &NyxSpline_PositionMixer), 0.40625f, 0, 0);
    s.Deinit();
}

TEST_F(NyxSplineTest, EmptySplinesAndParametersFarBeforeTheStart) {
    NyxSpline none;
    none.Init(4, false);
    ExpectPoint(none.GetMeasure(0.5f, &NyxSpline_PositionMixer), 0, 0, 0);
    none.Deinit();

    NyxSpline negative;
    negative.Init(-1, true);
    EXPECT_FALSE(negative.AddNode(OrnVector3(1, 0, 0)));
    negative.Deinit();

    // Evenly spaced nodes give linear segments, so the first segment's cubic continued to
    // u = -3 (t = -1.5 over two segments) lies at x = -3.
    NyxSpline s;
    s.Init(3, false);
    s.AddNode(OrnVector3(0, 0, 0));
    s.AddNode(OrnVector3(1, 0, 0));
    s.AddNode(OrnVector3(2, 0, 0));
    ExpectPoint(s.GetMeasure(-1.5f, &NyxSpline_PositionMixer), -3, 0, 0, 1e-5f);
    s.Deinit();
}
