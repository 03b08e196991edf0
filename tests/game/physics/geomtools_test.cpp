// The geometry tools: splines through waypoints, closest points, spheres colliding on the
// ground plane, pivot rotation and model placement.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/core/math/spline.h"
#include "engine/render/model.h"
#include "game/physics/gametools.h"
#include "game/physics/waypoints.h"
#include "tests/engine/core/discfixture.h"
#include "tests/support/vectors.h"

namespace {

// The list only borrows its waypoints: its raw pointer aims into the points vector, so that vector
// has to outlive each use of the list. The one spline is reused between cases, which is why the
// tests call Deinit before they build it again.
struct SplineTools : DiscTest {
    WaypointInfo list;
    std::vector<OrnVector3> points;
    NyxUniformSpline spline{};

    void SetUp() override {
        DiscTest::SetUp();
        list.Init();
    }
    void TearDown() override {
        spline.Deinit();
        list.Init(); // the points are the test's own
        DiscTest::TearDown();
    }
    // Takes the waypoints by value and moves them into the member, which keeps their storage alive
    // for list.points. Replacing the vector invalidates the old pointer, so the list is
    // initialised again before the new count and pointer go in. An empty vector leaves the pointer
    // as Init set it, with a count of 0.
    void Use(std::vector<OrnVector3> p) {
        points = std::move(p);
        list.Init();
        list.count = int(points.size());
        if (!points.empty()) list.points = points.data();
    }
};

// The result says whether the list is closed, meaning that its first and last points coincide; a
// single point meets that trivially. Length is the sum of the straight edges: 100 + 50 = 150 for
// the open path, 4 * 100 = 400 for the square. The closed cases expect room for one node more than
// the list has points: 5 + 1 = 6, and 1 + 1 = 2 even though no node is made.
TEST_F(SplineTools, SplinesFromWaypointLists) {
    struct Case {
        const char* what;
        std::vector<OrnVector3> points;
        bool closed;
        int nodes;
        int room;
        float length;
    } cases[] = {
        {"open", {V(0, 0, 0), V(100, 0, 0), V(100, 0, 50)}, false, 3, 3, 150},
        {"closed: the repeated point is a node too",
         {V(0, 0, 0), V(100, 0, 0), V(100, 0, 100), V(0, 0, 100), V(0, 0, 0)},
         true,
         5,
         6,
         400},
        {"empty", {}, false, 0, 0, 0},
        {"one point: closed, no nodes", {V(3, 4, 5)}, true, 0, 2, 0},
    };
    for (const Case& c : cases) {
        spline.Deinit();
        Use(c.points);
        EXPECT_EQ(Tools_CreateSplineFromWaypoints(&list, &spline), c.closed) << c.what;
        EXPECT_EQ(spline.numNodes, c.nodes) << c.what;
        EXPECT_EQ(spline.maxNodes, c.room) << c.what;
        EXPECT_FLOAT_EQ(spline.length, c.length) << c.what;
    }
    // The closed square's ends were merged: both share the mean of the end directions.
    spline.Deinit();
    // Use received a copy in the loop, so the table row still holds its points here.
    Use(cases[1].points);
    Tools_CreateSplineFromWaypoints(&list, &spline);
    // The square leaves its first corner along (1, 0, 0) and returns to it along (0, 0, -1). The
    // mean is (0.5, 0, -0.5), which is not normalised to unit length.
    EXPECT_NEAR(spline.nodes[0].tangent.x, 0.5f, 1e-5f);
    EXPECT_NEAR(spline.nodes[0].tangent.z, -0.5f, 1e-5f);
    EXPECT_NEAR(spline.nodes[4].tangent.x, 0.5f, 1e-5f);
    EXPECT_NEAR(spline.nodes[4].tangent.z, -0.5f, 1e-5f);
}

TEST_F(SplineTools, ClosestPointOnASplineMeasuresAlongItsLength) {
    Use({V(0, 0, 0), V(100, 0, 0), V(100, 0, 100), V(0, 0, 100)});
    Tools_CreateSplineFromWaypoints(&list, &spline);
    float param = -1;
    // The nearest point lies on the second segment, 40 past the corner, since the height of 50 is
    // square to the path. The param is a fraction of the whole length, not of a segment: (100 +
    // 40) / 300.
    OrnVector3 q = Tools_GetClosestPointOnSpline(&spline, V(100, 50, 40), &param);
    EXPECT_NEAR(q.x, 100, 1e-4f);
    EXPECT_NEAR(q.z, 40, 1e-4f);
    EXPECT_NEAR(param, 140.0f / 300.0f, 1e-5f);
    // (100, 0, 0) is the end of segment 0 and the start of segment 1: the earlier one keeps it.
    q = Tools_GetClosestPointOnSpline(&spline, V(150, 0, -50), &param);
    EXPECT_NEAR(q.x, 100, 1e-4f);
    EXPECT_NEAR(param, 100.0f / 300.0f, 1e-5f);

    // Points that all coincide make a spline of length 0: the param is 0, not 0/0.
    spline.Deinit();
    Use({V(5, 0, 5), V(5, 0, 5), V(5, 0, 5)});
    Tools_CreateSplineFromWaypoints(&list, &spline);
    ASSERT_EQ(spline.length, 0.0f);
    q = Tools_GetClosestPointOnSpline(&spline, V(0, 0, 0), &param);
    EXPECT_EQ(param, 0.0f);
    EXPECT_FLOAT_EQ(q.x, 5);

    spline.Deinit();
    Use({});
    Tools_CreateSplineFromWaypoints(&list, &spline);
    // A param of -1 can't be a valid answer, so reading 0 afterwards proves that the query wrote
    // it even without nodes.
    param = -1;
    q = Tools_GetClosestPointOnSpline(&spline, V(1, 1, 1), &param);
    EXPECT_EQ(param, 0.0f);
    EXPECT_EQ(q.x + q.y + q.z, 0.0f);
}

// The projection of p on the segment, as a fraction of its length, is clamped to 0..1: 4 / 10
// gives 0.4, 25 / 10 is cut to 1 and -5 / 10 is raised to 0. With a = b there is no length to
// divide by, so the answer is a itself with param 0.
TEST(GeomTools, ClosestPointOnASegment) {
    struct Case {
        OrnVector3 a, b, p;
        OrnVector3 q;
        float param;
    } cases[] = {
        {V(0, 0, 0), V(10, 0, 0), V(4, 5, 0), V(4, 0, 0), 0.4f},
        {V(0, 0, 0), V(10, 0, 0), V(25, 1, 0), V(10, 0, 0), 1.0f}, // beyond b
        {V(0, 0, 0), V(10, 0, 0), V(-5, 1, 0), V(0, 0, 0), 0.0f},  // before a
        {V(3, 3, 3), V(3, 3, 3), V(9, 9, 9), V(3, 3, 3), 0.0f},    // a = b
    };
    for (const Case& c : cases) {
        float param = -1;
        OrnVector3 q = Tools_GetClosestPointOnLine(c.a, c.b, c.p, &param);
        EXPECT_NEAR(q.x, c.q.x, 1e-5f);
        EXPECT_NEAR(q.y, c.q.y, 1e-5f);
        EXPECT_NEAR(q.z, c.q.z, 1e-5f);
        EXPECT_NEAR(param, c.param, 1e-6f);
    }
}

// Overlap is minDistance less the XZ distance, and each body takes the share given by the other's
// mass. In the plastic case the overlap is 10 - 8 = 2, so A moves 2 * 1 / 4 = 0.5 and B 1.5, and
// both end at (3 * 4 + 1 * 0) / 4 = 3. Heights and vertical speeds stay as they are. A minDistance
// of 0 skips the distance test, and the result then depends on whether the bodies approach.
TEST(GeomTools, SpheresCollideOnTheGroundPlane) {
    struct Case {
        const char* what;
        OrnVector3 posA, posB, velA, velB;
        float restitution, minDistance, massA, massB;
        bool result;
        OrnVector3 newPosA, newPosB, newVelA, newVelB;
    } cases[] = {
        {"head-on, equal masses, elastic: velocities swap, bodies pushed apart evenly", V(0, 0, 0),
         V(8, 0, 0), V(5, 0, 0), V(-5, 0, 0), 1, 10, 1, 1, true, V(-1, 0, 0), V(9, 0, 0),
         V(-5, 0, 0), V(5, 0, 0)},
        {"minDistance 0 exchanges momentum only", V(0, 0, 0), V(100, 0, 0), V(5, 0, 0), V(-5, 0, 0),
         1, 0, 1, 1, true, V(0, 0, 0), V(100, 0, 0), V(-5, 0, 0), V(5, 0, 0)},
        {"minDistance 0 moving apart: nothing", V(0, 0, 0), V(100, 0, 0), V(-5, 0, 0), V(5, 0, 0),
         1, 0, 1, 1, false, V(0, 0, 0), V(100, 0, 0), V(-5, 0, 0), V(5, 0, 0)},
        {"same XZ position: true, nothing moves", V(0, 0, 0), V(0, 3, 0), V(5, 0, 0), V(-5, 0, 0),
         1, 10, 1, 1, true, V(0, 0, 0), V(0, 3, 0), V(5, 0, 0), V(-5, 0, 0)},
        {"moving apart but overlapping: only separated", V(0, 0, 0), V(8, 0, 0), V(-1, 7, 0),
         V(1, 0, 0), 1, 10, 1, 1, true, V(-1, 0, 0), V(9, 0, 0), V(-1, 7, 0), V(1, 0, 0)},
        {"the heavier body moves less", V(0, 0, 0), V(6, 0, 0), V(0, 0, 0), V(0, 0, 0), 1, 10, 3, 1,
         true, V(-1, 0, 0), V(9, 0, 0), V(0, 0, 0), V(0, 0, 0)},
        {"unequal masses, plastic: the common velocity", V(0, 0, 0), V(8, 0, 0), V(4, 0, 0),
         V(0, 0, 0), 0, 10, 3, 1, true, V(-0.5f, 0, 0), V(9.5f, 0, 0), V(3, 0, 0), V(3, 0, 0)},
        {"apart: false, nothing changes", V(0, 0, 0), V(20, 0, 0), V(5, 0, 0), V(-5, 0, 0), 1, 10,
         1, 1, false, V(0, 0, 0), V(20, 0, 0), V(5, 0, 0), V(-5, 0, 0)},
        {"no mass between them: left unchanged", V(0, 0, 0), V(8, 0, 0), V(5, 0, 0), V(-5, 0, 0), 1,
         10, 0, 0, false, V(0, 0, 0), V(8, 0, 0), V(5, 0, 0), V(-5, 0, 0)},
    };
    // A NaN in either vector fails these comparisons, so it can't pass as a match.
    auto near = [](const OrnVector3& a, const OrnVector3& b) {
        return std::fabs(a.x - b.x) < 1e-4f && std::fabs(a.y - b.y) < 1e-4f &&
               std::fabs(a.z - b.z) < 1e-4f;
    };
    for (const Case& c : cases) {
        // The call changes positions and velocities in place, so it works on copies and the table
        // row stays constant.
        OrnVector3 pa = c.posA, pb = c.posB, va = c.velA, vb = c.velB;
        EXPECT_EQ(
            Tools_SphereCollideXZ(pa, pb, va, vb, c.restitution, c.minDistance, c.massA, c.massB),
            c.result)
            << c.what;
        EXPECT_TRUE(near(pa, c.newPosA)) << c.what << ": A at " << pa.x << ", " << pa.z;
        EXPECT_TRUE(near(pb, c.newPosB)) << c.what << ": B at " << pb.x << ", " << pb.z;
        EXPECT_TRUE(near(va, c.newVelA)) << c.what << ": A moving " << va.x << ", " << va.z;
        EXPECT_TRUE(near(vb, c.newVelB)) << c.what << ": B moving " << vb.x << ", " << vb.z;
        // One infinite or NaN term makes the sum non-finite, so a single check covers all four
        // values.
        EXPECT_TRUE(std::isfinite(pa.x + pb.x + va.x + vb.x)) << c.what;
    }
}

// The pivot has to be its own image, which holds when the point is moved by minus the pivot,
// rotated and moved back.
TEST(GeomTools, RotationAboutAPivot) {
    Matrix yaw = Matrix::identity;
    yaw.SetRotationYaw(float(M_PI) / 2);
    Matrix out;
    Tools_RotateAroundPivot(&out, &yaw, V(10, 5, 0));
    OrnVector3 pivot = out.TransformPoint(V(10, 5, 0));
    EXPECT_NEAR(pivot.x, 10, 1e-4f);
    EXPECT_NEAR(pivot.y, 5, 1e-4f);
    EXPECT_NEAR(pivot.z, 0, 1e-4f);
    // A point 10 from the pivot turns a quarter round it, as the rotation turns it about the
    // origin.
    OrnVector3 turned = yaw.TransformPoint(V(10, 0, 0));
    // (20, 5, 0) is (10, 0, 0) from the pivot. Comparing with the plain rotation of that offset
    // keeps the test independent of which way a positive yaw turns.
    OrnVector3 p = out.TransformPoint(V(20, 5, 0));
    EXPECT_NEAR(p.x, 10 + turned.x, 1e-4f);
    EXPECT_NEAR(p.y, 5 + turned.y, 1e-4f);
    EXPECT_NEAR(p.z, turned.z, 1e-4f);
}

// Scale comes before the move: (1, 1, 1) * 2 + (1, 2, 3) = (3, 4, 5). Moving first would scale the
// position as well and give (4, 6, 8).
TEST(GeomTools, ModelPlacementScalesRotatesAndMoves) {
    Model model{};
    model.placement = Matrix::identity;
    Tools_ModelSetPosScale(&model, V(1, 2, 3), 2);
    OrnVector3 p = model.placement.TransformPoint(V(1, 1, 1));
    EXPECT_NEAR(p.x, 3, 1e-5f);
    EXPECT_NEAR(p.y, 4, 1e-5f);
    EXPECT_NEAR(p.z, 5, 1e-5f);
    EXPECT_FLOAT_EQ(model.inverseScale, 0.5f);

    Tools_ModelSetPosScale(&model, V(0, 0, 0), 0);
    EXPECT_FLOAT_EQ(model.inverseScale, 100.0f) << "a zero scale keeps the inverse finite";

    Tools_ModelSetPosRotScale(&model, V(0, 10, 0), V(0, float(M_PI) / 2, 0), 3);
    Matrix yaw = Matrix::identity;
    yaw.SetRotationYaw(float(M_PI) / 2);
    // The unit x point is scaled to 3 before it turns, and the height of 10 is added last, so
    // neither scale nor rotation touches the position.
    OrnVector3 expect = yaw.TransformPoint(V(3, 0, 0));
    p = model.placement.TransformPoint(V(1, 0, 0));
    EXPECT_NEAR(p.x, expect.x, 1e-4f);
    EXPECT_NEAR(p.y, 10 + expect.y, 1e-4f);
    EXPECT_NEAR(p.z, expect.z, 1e-4f);
    EXPECT_NEAR(model.inverseScale, 1.0f / 3, 1e-6f);
}

} // namespace
