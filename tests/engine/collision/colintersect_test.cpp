/*
 * Checks the ray, resting-sphere and swept-sphere intersection routines against one small
 * triangle, a few other polygons, an edge and a sphere, with answers that can be worked out by
 * hand. Tables of cases go through Ray(), which packs start, end and radius into a query, and
 * Fresh(), which supplies a new result for the routine to fill. For rays and sweeps t is the
 * fraction of the way from start to end; for a resting sphere against a polygon it is a squared
 * distance. The t already in a result also bounds a sweep, so results are renewed between cases.
 */
#include <cfloat>
#include <cmath>

#include "colfixture.h"
#include "engine/collision/colmath.h"
#include "engine/collision/colray.h"

using namespace coltest;

namespace {

// A resting sphere is a query whose start and end are the same point; a radius of 0 makes a plain
// ray.
OrnCollisionRay Ray(OrnVector3 s, OrnVector3 e, float r = 0.0f, u32 skip = 0) {
    OrnCollisionRay ray;
    ray.Init(s, e, r, skip);
    return ray;
}

// A triangle in the plane y = 0 whose front face (winding 0) looks up +y.
OrnVector3 gTri[3] = {V(0, 0, 0), V(0, 0, 10), V(10, 0, 0)};

// The direction is end minus start and not a unit vector: x runs from 1 to -3, which gives -4.
// That is what makes start + direction * t valid for t from 0 to 1. The box is the segment's
// extent widened by the radius, so its least x is -3 - 0.5 = -3.5 and its greatest z is 4 + 0.5 =
// 4.5.
TEST(CollisionRay, InitFillsBoxDirectionAndSpare) {
    OrnCollisionRay r = Ray(V(1, 5, -2), V(-3, 2, 4), 0.5f, 6);
    EXPECT_FLOAT_EQ(r.boxMin.x, -3.5f);
    EXPECT_FLOAT_EQ(r.boxMin.y, 1.5f);
    EXPECT_FLOAT_EQ(r.boxMax.z, 4.5f);
    EXPECT_FLOAT_EQ(r.direction.x, -4.0f);
    EXPECT_EQ(r.spare, 1.0f);
    EXPECT_EQ(r.skipMask, 6u);
}

// The input box is 2 wide in x and 4 deep in z. For x and z the extents are compared and not the
// corners, so the test holds whichever way a positive yaw turns.
TEST(CollisionRay, CalcAABBTransformsAllCorners) {
    Matrix m;
    m.SetIdentity();
    m.SetRotationYaw(ORN_HALF_PI);
    m.SetTranslation(V(100, 0, 0));
    OrnCollisionAABB in{V(0, 0, 0), V(2, 1, 4)}, out;
    OrnCollision_CalcAABB(&m, in, &out);
    // A quarter turn swaps the x and z extents.
    EXPECT_NEAR(out.max.x - out.min.x, 4.0f, 1e-4f);
    EXPECT_NEAR(out.max.z - out.min.z, 2.0f, 1e-4f);
    EXPECT_NEAR(out.max.y, 1.0f, 1e-5f);
}

// The grid's double-sided segment test.
TEST(CollisionIntersect, RayTestTriEdgesBackFacesAndEnds) {
    // The triangle is handed in directly, so a zeroed model with no mesh loaded is enough here.
    OrnCollisionGridModel model{};
    struct Case {
        const char* what;
        OrnVector3 s, e;
        bool hit;
        float t;
        float ny; // sign of the reported normal's y
    } cases[] = {
        {"from above", V(2, 5, 2), V(2, -5, 2), true, 0.5f, 1},
        {"from below: normal turned to the start", V(2, -5, 2), V(2, 5, 2), true, 0.5f, -1},
        {"ending on the plane, t = 1", V(2, 5, 2), V(2, 0, 2), true, 1.0f, 1},
        {"stopping short", V(2, 5, 2), V(2, 1, 2), false, 0, 0},
        // A point on an edge belongs to the triangle that owns the edge: this one owns x = 0,
        // its neighbour across the long edge would own that one.
        {"exactly on the edge x = 0, which it owns", V(0, 5, 3), V(0, -5, 3), true, 0.5f, 1},
        {"exactly on the corner", V(0, 5, 0), V(0, -5, 0), false, 0, 0},
        {"on the long edge, which it does not own", V(5, 5, 5), V(5, -5, 5), false, 0, 0},
        {"parallel", V(-1, 0.001f, 2), V(20, 0.001f, 2), false, 0, 0},
        {"outside", V(8, 5, 8), V(8, -5, 8), false, 0, 0},
    };
    for (const Case& c : cases) {
        OrnCollisionResult r = Fresh();
        bool hit = model.RayTestTri(Ray(c.s, c.e), 0, gTri, &r);
        EXPECT_EQ(hit, c.hit) << c.what;
        if (!hit || !c.hit) continue;
        EXPECT_FLOAT_EQ(r.t, c.t) << c.what;
        // The product is positive when both y values have the same sign, so the length of the
        // normal does not matter.
        EXPECT_GT(r.normal.y * c.ny, 0.0f) << c.what;
    }
}

// Two triangles sharing an edge, in either winding and either order of the edge's ends: a
// point exactly on the shared edge is inside exactly one of them, so a ray straight down the
// edge cannot fall between them.
TEST(CollisionIntersect, APointOnASharedEdgeIsInsideExactlyOneTriangle) {
    const OrnVector3 up = V(0, 1, 0);
    struct Pair {
        const char* what;
        OrnVector3 a[3], b[3];
        OrnVector3 onEdge[3];
    } pairs[] = {
        {"a square's diagonal",
         {V(0, 0, 0), V(10, 0, 0), V(10, 0, 10)},
         {V(0, 0, 0), V(10, 0, 10), V(0, 0, 10)},
         {V(5, 0, 5), V(0.5f, 0, 0.5f), V(9.75f, 0, 9.75f)}},
        {"the same, wound the other way",
         {V(0, 0, 0), V(10, 0, 10), V(10, 0, 0)},
         {V(0, 0, 10), V(10, 0, 10), V(0, 0, 0)},
         {V(5, 0, 5), V(0.5f, 0, 0.5f), V(9.75f, 0, 9.75f)}},
        {"an edge along z",
         {V(0, 0, 0), V(0, 0, 10), V(-5, 0, 3)},
         {V(0, 0, 10), V(0, 0, 0), V(7, 0, 4)},
         {V(0, 0, 5), V(0, 0, 0.25f), V(0, 0, 9.5f)}},
        {"a wall's diagonal, projected on x and y",
         {V(0, 0, 0), V(10, 10, 0), V(10, 0, 0)},
         {V(0, 0, 0), V(0, 10, 0), V(10, 10, 0)},
         {V(5, 5, 0), V(1, 1, 0), V(9, 9, 0)}},
    };
    for (const Pair& pr : pairs) {
        // The cross product only chooses the projection. For the flat triangles its y is 50 or 100
        // in size and the y axis is passed as the normal; for the wall its y is 0, so z is passed
        // instead. The sign is dropped, so both windings are tested with the same normal.
        OrnVector3 n = ColCross(pr.a[1] - pr.a[0], pr.a[2] - pr.a[0]);
        if (std::fabs(n.y) < 0.5f)
            n = V(0, 0, 1);
        else
            n = up;
        for (const OrnVector3& p : pr.onEdge) {
            // Counting the answers catches both failures: 0 is a gap a ray could slip through, 2
            // is a point claimed twice.
            int inside = (OrnCollision_InsideTri2D(n, pr.a, p) ? 1 : 0) +
                         (OrnCollision_InsideTri2D(n, pr.b, p) ? 1 : 0);
            EXPECT_EQ(inside, 1) << pr.what << " at " << p.x << ", " << p.y << ", " << p.z;
        }
    }
}

// The cases fix a half-open range: t = 0 is a hit and t = 1 is not, whereas RayTestTri above
// accepts t = 1. The winding argument decides which way the face looks, so the same upward ray
// misses with winding 0 and hits with winding 1.
TEST(CollisionIntersect, RayTestIsOneSided) {
    struct Case {
        const char* what;
        OrnVector3 s, e;
        OrnCollisionDirection dir;
        bool hit;
        float t;
    } cases[] = {
        {"front face, winding 0 looks up", V(2, 5, 2), V(2, -5, 2), ORN_COLLISION_CCW, true, 0.5f},
        {"back face, winding 0", V(2, -5, 2), V(2, 5, 2), ORN_COLLISION_CCW, false, 0},
        {"winding 1 looks down: hit from below", V(2, -5, 2), V(2, 5, 2), ORN_COLLISION_CW, true,
         0.5f},
        {"starting on the plane", V(2, 0, 2), V(2, -5, 2), ORN_COLLISION_CCW, true, 0.0f},
        {"ending on the plane", V(2, 5, 2), V(2, 0, 2), ORN_COLLISION_CCW, false, 0},
        {"on an edge counts as inside", V(0, 5, 3), V(0, -5, 3), ORN_COLLISION_CCW, true, 0.5f},
        {"outside the outline", V(8, 5, 8), V(8, -5, 8), ORN_COLLISION_CCW, false, 0},
    };
    for (const Case& c : cases) {
        OrnCollisionResult r = Fresh();
        EXPECT_EQ(OrnCollision_RayTest(Ray(c.s, c.e), gTri, &r, 3, c.dir), c.hit) << c.what;
        if (c.hit) {
            EXPECT_FLOAT_EQ(r.t, c.t) << c.what;
            EXPECT_TRUE(r.hit) << c.what;
        }
    }
}

TEST(CollisionIntersect, RayTestDegeneratePolygonHasZeroNormalAndNeverHits) {
    // The short sides are 0.0005 long, so their cross product is about 2.5e-7, too small to serve
    // as a normal. The ray passes through x = z = 0.0001, inside the outline, so the miss comes
    // from the missing normal and not from the outline test.
    OrnVector3 sliver[3] = {V(0, 0, 0), V(0.0005f, 0, 0), V(0, 0, 0.0005f)};
    OrnCollisionResult r = Fresh();
    EXPECT_FALSE(OrnCollision_RayTest(Ray(V(0.0001f, 1, 0.0001f), V(0.0001f, -1, 0.0001f)), sliver,
                                      &r, 3, ORN_COLLISION_CW));
    EXPECT_EQ(r.normal.x, 0.0f);
    EXPECT_EQ(r.normal.y, 0.0f);
    EXPECT_EQ(r.normal.z, 0.0f);
}

TEST(CollisionIntersect, SphereTestFaceEdgeAndMiss) {
    // Winding 1 makes this triangle look down, yet the sphere above it touches, so a resting
    // sphere is not turned away for being behind the face. The point (-3, 0, -4) is 5 from the
    // corner at the origin: within r = 6, and t is 5 squared, 25.
    struct Case {
        const char* what;
        OrnVector3 c;
        float r;
        bool hit;
        float t; // squared distance
        OrnVector3 point;
    } cases[] = {
        {"above the face", V(2, 1, 2), 2, true, 1, V(2, 0, 2)},
        {"beside an edge, within r", V(-1, 0, 3), 2, true, 1, V(0, 0, 3)},
        {"beside a corner", V(-3, 0, -4), 6, true, 25, V(0, 0, 0)},
        {"farther than r from the plane", V(2, 3, 2), 2, false, 0, V(0, 0, 0)},
        {"beside, but out of reach", V(-3, 0, 3), 2, false, 0, V(0, 0, 0)},
    };
    for (const Case& c : cases) {
        OrnCollisionResult r = Fresh();
        OrnCollisionRay ray = Ray(c.c, c.c, c.r);
        EXPECT_EQ(OrnCollision_SphereTest(ray, gTri, &r, 3, ORN_COLLISION_CW), c.hit) << c.what;
        if (!c.hit) continue;
        EXPECT_NEAR(r.t, c.t, 1e-4f) << c.what;
        EXPECT_NEAR(r.point.x, c.point.x, 1e-4f) << c.what;
        EXPECT_NEAR(r.point.z, c.point.z, 1e-4f) << c.what;
        EXPECT_NEAR(Dot(r.normal, r.normal), 1.0f, 1e-4f) << c.what;
    }
}

TEST(CollisionIntersect, SphereCentredOnThePolygonHasZeroNormal) {
    OrnCollisionResult r = Fresh();
    ASSERT_TRUE(
        OrnCollision_SphereTest(Ray(V(2, 0, 2), V(2, 0, 2), 1), gTri, &r, 3, ORN_COLLISION_CW));
    EXPECT_EQ(r.t, 0.0f);
    // The normal points from the contact to the centre, and here the two coincide. It stays zero,
    // where the table above gets unit length, so code that normalises it has to expect a zero
    // length.
    EXPECT_EQ(Dot(r.normal, r.normal), 0.0f);
}

TEST(CollisionIntersect, SphereNearADegenerateTriangleTouchesOnlyItsEdges) {
    // Three points on a line: no face. A sphere well away from the line must not touch it.
    OrnVector3 line[3] = {V(0, 0, 0), V(5, 0, 0), V(10, 0, 0)};
    OrnCollisionResult r = Fresh();
    // The radius is 2 in both queries: a centre 3 above the line is out of reach, one 1 above it
    // touches with t = 1 squared.
    EXPECT_FALSE(
        OrnCollision_SphereTest(Ray(V(5, 3, 0), V(5, 3, 0), 2), line, &r, 3, ORN_COLLISION_CW));
    r = Fresh();
    EXPECT_TRUE(
        OrnCollision_SphereTest(Ray(V(5, 1, 0), V(5, 1, 0), 2), line, &r, 3, ORN_COLLISION_CW));
    EXPECT_NEAR(r.t, 1.0f, 1e-5f);
}

TEST(CollisionIntersect, SweepToPlane) {
    // Contact is where the centre comes within r of the plane. From y = 10 to -10 with r = 2 that
    // is y = 2, so t = 8 / 20 = 0.4. Coming from below it is y = -2 at the same t, with the normal
    // turned towards the start. A sphere already touching hits at t = 0 when it moves in and
    // misses when it moves away, so it can leave the surface.
    OrnVector3 up = V(0, 1, 0), origin = V(0, 0, 0);
    struct Case {
        const char* what;
        OrnVector3 s, e;
        float r;
        bool hit;
        float t;
        float ny;
    } cases[] = {
        {"falling onto it", V(0, 10, 0), V(0, -10, 0), 2, true, 0.4f, 1},
        {"rising from below", V(0, -10, 0), V(0, 10, 0), 2, true, 0.4f, -1},
        {"touching and moving in", V(0, 1, 0), V(0, -5, 0), 2, true, 0.0f, 1},
        {"touching but moving away", V(0, 1, 0), V(0, 5, 0), 2, false, 0, 0},
        {"moving along it", V(0, 5, 0), V(10, 5, 0), 2, false, 0, 0},
        {"stopping short", V(0, 10, 0), V(0, 3, 0), 2, false, 0, 0},
    };
    for (const Case& c : cases) {
        OrnCollisionResult r = Fresh();
        // The bound goes in through t; 1 limits the search to the segment itself.
        r.t = 1.0f;
        EXPECT_EQ(SweepToPlane(c.s, c.e, c.r, up, origin, &r), c.hit) << c.what;
        if (!c.hit) continue;
        EXPECT_NEAR(r.t, c.t, 1e-5f) << c.what;
        EXPECT_FLOAT_EQ(r.normal.y, c.ny) << c.what;
    }
}

TEST(CollisionIntersect, SweepSphereTestFaceEdgeCornerAndRest) {
    // On the face the centre stops 1 above the plane: (10 - 1) / 20 = 0.45. The corner case passes
    // sqrt(0.5) = 0.707 from the origin, so with r = 1 it touches at x = -0.707, a t of about
    // 0.465. The -1 in its row means that t is not compared.
    struct Case {
        const char* what;
        OrnVector3 s, e;
        float r;
        bool hit;
        float t;
        OrnVector3 point;
    } cases[] = {
        {"onto the face", V(2, 10, 2), V(2, -10, 2), 1, true, 0.45f, V(2, 0, 2)},
        {"already within r and inside the outline", V(2, 0.5f, 2), V(2, -5, 2), 1, true, 0.0f,
         V(2, 0, 2)},
        {"past the corner at (0, 0, 0)", V(-10, 0.5f, -0.5f), V(10, 0.5f, -0.5f), 1, true, -1,
         V(0, 0, 0)},
        {"wide of everything", V(-10, 5, -5), V(10, 5, -5), 1, false, 0, V(0, 0, 0)},
    };
    for (const Case& c : cases) {
        OrnCollisionResult r = Fresh();
        EXPECT_EQ(OrnCollision_SweepSphereTest(Ray(c.s, c.e, c.r), gTri, &r, 3, ORN_COLLISION_CW),
                  c.hit)
            << c.what;
        if (!c.hit) continue;
        if (c.t >= 0) {
            EXPECT_NEAR(r.t, c.t, 1e-4f) << c.what;
        }
        EXPECT_NEAR(r.point.x, c.point.x, 1e-3f) << c.what;
        EXPECT_NEAR(r.point.z, c.point.z, 1e-3f) << c.what;
    }
}

// A sweep that ends short of a surface does not meet it, however large the bound the caller
// passes in t: the grid walk passes the largest float, and a wall far ahead of a short step
// would otherwise stop a walker where it stands.
TEST(CollisionIntersect, ASweepEndingShortOfASurfaceMissesIt) {
    // Contact with the face would need t = 99 / 10 = 9.9 in the first case and 9 / 8.99, just over
    // 1, in the second. The third slides along at y = 0.5, within r of the plane, so the plane
    // test accepts it and the outline and edges have to turn it down.
    struct Case {
        const char* what;
        OrnVector3 s, e;
        float r;
        bool planeMissed; // false: the sphere already touches the plane
    } cases[] = {
        {"face far below the end", V(2, 100, 2), V(2, 90, 2), 1, true},
        {"face just beyond the end", V(2, 10, 2), V(2, 1.01f, 2), 1, true},
        {"edge far ahead, along the plane", V(5, 0.5f, -100), V(5, 0.5f, -90), 1, false},
    };
    for (const Case& c : cases) {
        OrnCollisionResult r = Fresh();
        EXPECT_FALSE(
            OrnCollision_SweepSphereTest(Ray(c.s, c.e, c.r), gTri, &r, 3, ORN_COLLISION_CW))
            << c.what;
        r = Fresh();
        // Here t stays as Fresh() set it and is not lowered to 1 as in the plane test's own table,
        // so SweepToPlane has to apply the end of the segment by itself.
        EXPECT_EQ(SweepToPlane(c.s, c.e, c.r, V(0, 1, 0), V(0, 0, 0), &r), !c.planeMissed)
            << c.what;
    }
    // Reaching the plane exactly at the end still counts.
    OrnCollisionResult r = Fresh();
    // The centre ends exactly 1 above the plane, so t = 9 / 9 = 1.
    ASSERT_TRUE(OrnCollision_SweepSphereTest(Ray(V(2, 10, 2), V(2, 1, 2), 1), gTri, &r, 3,
                                             ORN_COLLISION_CW));
    EXPECT_NEAR(r.t, 1.0f, 1e-6f);
}

TEST(CollisionIntersect, SweptSphereHitsACornerWithNormalFromCornerToCentre) {
    // Passing the corner (10, 0, 0) below the plane's reach: only the corner can be touched.
    OrnCollisionResult r = Fresh();
    // The path runs at x = 12, y = -0.5, so its squared distance from the corner is 4 + 0.25 =
    // 4.25. Taken from r squared, 6.25, that leaves 2, which puts contact at z = -1.414 and t at
    // about 0.43.
    OrnCollisionRay ray = Ray(V(12, -0.5f, -10), V(12, -0.5f, 10), 2.5f);
    ASSERT_TRUE(OrnCollision_SweepSphereTest(ray, gTri, &r, 3, ORN_COLLISION_CW));
    EXPECT_EQ(r.point.x, 10.0f);
    EXPECT_EQ(r.point.z, 0.0f);
    // The direction spans the whole segment, so this is the centre at the moment of contact.
    OrnVector3 centre = ray.start + ray.direction * r.t;
    // A sweep's normal need not have unit length; only its direction is compared.
    OrnVector3 n = Normalise(r.normal);
    OrnVector3 expect = centre - V(10, 0, 0);
    float len = expect.Magnitude();
    EXPECT_NEAR(len, 2.5f, 1e-3f);
    EXPECT_NEAR(n.x, expect.x / len, 1e-4f);
    EXPECT_NEAR(n.z, expect.z / len, 1e-4f);
}

TEST(CollisionIntersect, SweptSphereIsStoppedByTheMiddleOfALargeFace) {
    // A 100 x 100 square facing +y; the sphere comes straight down onto its middle, far from
    // every edge and corner.
    OrnVector3 quad[4] = {V(-50, 0, -50), V(-50, 0, 50), V(50, 0, 50), V(50, 0, -50)};
    OrnCollisionResult r = Fresh();
    // With r = 1 and the nearest edge 50 away, only the face itself can answer. The count of 4 has
    // to match the corners in the array.
    ASSERT_TRUE(OrnCollision_SweepSphereTest(Ray(V(0, 10, 0), V(0, -10, 0), 1), quad, &r, 4,
                                             ORN_COLLISION_CCW));
    EXPECT_TRUE(r.hit);
    EXPECT_NEAR(r.t, 0.45f, 1e-5f);
    EXPECT_NEAR(r.point.y, 0.0f, 1e-5f);
    EXPECT_GT(r.normal.y, 0.0f);
    // Beside the square it still misses.
    r = Fresh();
    // At x = 60 the sphere reaches the plane but stays 10 away from the nearest edge.
    EXPECT_FALSE(OrnCollision_SweepSphereTest(Ray(V(60, 10, 0), V(60, -10, 0), 1), quad, &r, 4,
                                              ORN_COLLISION_CCW));
}

TEST(CollisionIntersect, SweepSphereToEdge) {
    OrnCollisionResult r = Fresh();
    r.t = 1.0f;
    // Receives the contact's place along the edge as a fraction of its length: 4 / 10 = 0.4. It
    // equals t = (5 - 1) / 10 here only through the choice of numbers.
    float u = -1;
    // A sphere of radius 1 moving along -y onto the edge from (0, 0, 0) to (10, 0, 0).
    ASSERT_TRUE(OrnCollision_SweepSphereToEdge(Ray(V(4, 5, 0), V(4, -5, 0), 1), V(0, 0, 0),
                                               V(10, 0, 0), &r, &u));
    EXPECT_NEAR(u, 0.4f, 1e-5f);
    EXPECT_NEAR(r.t, 0.4f, 1e-5f);
    EXPECT_NEAR(r.point.x, 4.0f, 1e-4f);
    EXPECT_NEAR(r.normal.y, 1.0f, 1e-4f); // from the edge to the centre, length r
    r = Fresh();
    EXPECT_FALSE(OrnCollision_SweepSphereToEdge(Ray(V(0, 5, 0), V(10, 5, 0), 1), V(0, 0, 0),
                                                V(10, 0, 0), &r, &u))
        << "parallel";
    // Here x = 14 corresponds to u = 1.4, outside the edge's range of 0 to 1.
    EXPECT_FALSE(OrnCollision_SweepSphereToEdge(Ray(V(14, 5, 0), V(14, -5, 0), 1), V(0, 0, 0),
                                                V(10, 0, 0), &r, &u))
        << "past the end";
}

TEST(CollisionIntersect, RayToSphere) {
    // The target has radius 2 and sits at the origin. Head on, t = (10 - 2) / 20 = 0.4; a ray
    // radius of 1 is added to the target's, giving (10 - 3) / 20 = 0.35. A start inside the sphere
    // hits at once when heading inwards and misses when heading out, so whatever has sunk in can
    // still get away.
    struct Case {
        const char* what;
        OrnVector3 s, e;
        float rayRadius;
        bool hit;
        float t;
    } cases[] = {
        {"head on", V(0, 10, 0), V(0, -10, 0), 0, true, 0.4f},
        {"swept sphere adds its radius", V(0, 10, 0), V(0, -10, 0), 1, true, 0.35f},
        {"inside moving inward", V(0, 1, 0), V(0, -10, 0), 0, true, 0.0f},
        {"inside moving outward", V(0, 1, 0), V(0, 10, 0), 0, false, 0},
        {"too short", V(0, 10, 0), V(0, 5, 0), 0, false, 0},
        {"wide", V(5, 10, 0), V(5, -10, 0), 0, false, 0},
    };
    for (const Case& c : cases) {
        OrnCollisionResult r = Fresh();
        EXPECT_EQ(OrnCollision_RayToSphere(Ray(c.s, c.e, c.rayRadius), V(0, 0, 0), 2, &r), c.hit)
            << c.what;
        if (c.hit) {
            EXPECT_NEAR(r.t, c.t, 1e-5f) << c.what;
        }
    }
}

} // namespace
