/*
 * Checks the collision items (sphere, capsule, box and placed model) by initialising one directly,
 * without a manager, and asking it for ray, resting-sphere and swept-sphere hits. A result carries
 * the geometry of the hit and also what the item was given at Init, such as its colour, flags and
 * info. The meaning of t depends on the query and the item: a fraction of the segment for rays and
 * sweeps, a penetration depth for a sphere resting against a sphere or capsule, a squared distance
 * against a box. Model items also need the placement service set before Init, since their bounds
 * come from it.
 */
#include <cfloat>

#include "colfixture.h"
#include "engine/collision/colitem.h"

using namespace coltest;

namespace {

// The skip mask is fixed at 0 for these tests.
OrnCollisionRay ItemRay(OrnVector3 s, OrnVector3 e, float r = 0.0f) {
    OrnCollisionRay ray;
    ray.Init(s, e, r, 0);
    return ray;
}

struct Items : CollisionTest {};

TEST_F(Items, SphereWithHeightOffset) {
    OrnCollisionSphereItem item{};
    OrnVector3 pos = V(0, 0, 0);
    // The height offset of 30 is added to the position's y to give the centre.
    item.Init(&pos, 50, 30, OrnVector4(0.2f, 0.4f, 0.6f, 1), ORN_COLLISION_STATIC, nullptr, 0, 9);
    EXPECT_EQ(item.centre.y, 30.0f);
    OrnCollisionResult r = Fresh();
    // The top of the sphere is at 30 + 50 = 80, so the ray meets it at (200 - 80) / 400 = 0.3.
    ASSERT_TRUE(item.RayCollide(ItemRay(V(0, 200, 0), V(0, -200, 0)), &r));
    EXPECT_NEAR(r.t, 0.3f, 1e-6f);
    EXPECT_EQ(r.flags, 9u);
    EXPECT_EQ(r.colour.y, 0.4f);
}

TEST_F(Items, SphereContactDepthAndNormal) {
    OrnCollisionSphereItem item{};
    OrnVector3 pos = V(0, 0, 0);
    item.Init(&pos, 50, 0, OrnVector4(1, 1, 1, 1), ORN_COLLISION_STATIC, nullptr, 0, 0);
    OrnCollisionResult r = Fresh();
    // The radii sum to 60 and the centres are 55 apart, so the depth is 5. The contact point lies
    // on the item's surface, at x = 50.
    ASSERT_EQ(item.SphereCollide(ItemRay(V(55, 0, 0), V(55, 0, 0), 10), &r, 1), 1);
    EXPECT_FLOAT_EQ(r.t, 5.0f);
    EXPECT_FLOAT_EQ(r.point.x, 50.0f);
    EXPECT_FLOAT_EQ(r.normal.x, 1.0f);
    r = Fresh();
    // With both centres in one place the depth is the full 60 and there is no direction to push
    // in, so the normal is zero.
    ASSERT_EQ(item.SphereCollide(ItemRay(V(0, 0, 0), V(0, 0, 0), 10), &r, 1), 1);
    EXPECT_FLOAT_EQ(r.t, 60.0f);
    EXPECT_EQ(Dot(r.normal, r.normal), 0.0f);
    EXPECT_EQ(item.SphereCollide(ItemRay(V(61, 0, 0), V(61, 0, 0), 10), &r, 1), 0);
}

TEST_F(Items, CapsuleColourFollowsTheAxis) {
    OrnCollisionCapsuleItem item{};
    OrnVector3 a = V(0, 0, 0), b = V(100, 0, 0);
    item.Init(&a, &b, 10, OrnVector4(1, 0, 0, 1), OrnVector4(0, 0, 1, 1), ORN_COLLISION_STATIC,
              nullptr, 0, 0);
    OrnCollisionResult r = Fresh();
    // Contact lies a quarter of the way along the axis, so the colour is 0.75 of the first end's
    // and 0.25 of the second's.
    ASSERT_TRUE(item.RayCollide(ItemRay(V(25, 100, 0), V(25, -100, 0)), &r));
    EXPECT_NEAR(r.colour.x, 0.75f, 1e-4f);
    EXPECT_NEAR(r.colour.z, 0.25f, 1e-4f);
    EXPECT_NEAR(r.point.y, 10.0f, 1e-3f); // on the surface
    r = Fresh();
    // The ray meets the cap at x = 110, beyond the axis end at 100. The colour fraction is held at
    // 1 there, which gives exactly the second colour and not an extrapolated one.
    ASSERT_TRUE(item.RayCollide(ItemRay(V(300, 0, 0), V(0, 0, 0)), &r)); // into the second cap
    EXPECT_EQ(r.colour.x, 0.0f);
    EXPECT_EQ(r.colour.z, 1.0f);
    EXPECT_NEAR(r.point.x, 110.0f, 1e-3f);
    OrnCollisionResult c = Fresh();
    // The centre is 12 from the axis and the radii sum to 15, so the depth is 3.
    ASSERT_EQ(item.SphereCollide(ItemRay(V(50, 12, 0), V(50, 12, 0), 5), &c, 1), 1);
    EXPECT_NEAR(c.t, 3.0f, 1e-4f);
    EXPECT_NEAR(c.colour.x, 0.5f, 1e-4f);
}

TEST_F(Items, BoxReportsTheFaceNearerTheStart) {
    OrnCollisionBoxItem item{};
    OrnVector3 pos = V(0, 0, 0), rot = V(0, 0, 0);
    // The size is the full edge length: 20 puts the faces at -10 and 10.
    item.Init(&pos, &rot, V(20, 20, 20), OrnVector4(1, 1, 1, 1), ORN_COLLISION_STATIC, nullptr, 0,
              0);
    struct Case {
        OrnVector3 s, e;
        float x, nx;
    } cases[] = {{V(-50, 1, 2), V(50, 1, 2), -10, -1}, {V(50, 1, 2), V(-50, 1, 2), 10, 1}};
    for (const Case& c : cases) {
        OrnCollisionResult r = Fresh();
        ASSERT_TRUE(item.RayCollide(ItemRay(c.s, c.e), &r));
        EXPECT_FLOAT_EQ(r.point.x, c.x);
        EXPECT_FLOAT_EQ(r.normal.x, c.nx);
    }
    OrnCollisionResult r = Fresh();
    EXPECT_FALSE(item.RayCollide(ItemRay(V(-50, 30, 2), V(50, 30, 2)), &r));
}

TEST_F(Items, StaticBoxIgnoresRotationAndDynamicBoxFollowsIt) {
    OrnVector3 pos = V(100, 0, 0), rot = V(0, ORN_PI / 4, 0);
    // A static box keeps to the axes whatever rotation it is given, so its x runs from 90 to 110.
    // The dynamic one is turned by 45 degrees, and its bounds widen to the diagonal, 20 * sqrt(2)
    // = 28.28.
    OrnCollisionBoxItem still{}, turning{};
    still.Init(&pos, &rot, V(20, 20, 20), OrnVector4(1, 1, 1, 1), ORN_COLLISION_STATIC, nullptr, 0,
               0);
    EXPECT_FLOAT_EQ(still.bounds.min.x, 90.0f);
    EXPECT_FLOAT_EQ(still.bounds.max.z, 10.0f);
    turning.Init(&pos, &rot, V(20, 20, 20), OrnVector4(1, 1, 1, 1), ORN_COLLISION_DYNAMIC, nullptr,
                 0, 0);
    EXPECT_NEAR(turning.bounds.max.x - turning.bounds.min.x, 20.0f * 1.41421356f, 1e-3f);
}

TEST_F(Items, SweptSphereStopsOnTheMiddleOfABoxFace) {
    OrnCollisionBoxItem item{};
    OrnVector3 pos = V(0, 0, 0), rot = V(0, 0, 0);
    item.Init(&pos, &rot, V(200, 200, 200), OrnVector4(1, 1, 1, 1), ORN_COLLISION_STATIC, nullptr,
              0, 0);
    // The faces are 100 from the centre and the sphere's radius is 10, so its centre stops at 110.
    // In the first case that is (300 - 110) / 600, about 0.317.
    struct Case {
        OrnVector3 s, e;
        float t;
        OrnVector3 n;
    } cases[] = {
        {V(-300, 5, 3), V(300, 5, 3), (300.0f - 100 - 10) / 600, V(-1, 0, 0)},
        {V(4, 500, -6), V(4, -500, -6), (500.0f - 100 - 10) / 1000, V(0, 1, 0)},
        {V(4, -6, 400), V(4, -6, -400), (400.0f - 100 - 10) / 800, V(0, 0, 1)},
    };
    for (const Case& c : cases) {
        OrnCollisionResult r = Fresh();
        ASSERT_TRUE(item.SweepSphereCollide(ItemRay(c.s, c.e, 10), &r));
        EXPECT_NEAR(r.t, c.t, 1e-5f);
        OrnVector3 n = Normalise(r.normal);
        EXPECT_NEAR(n.x, c.n.x, 1e-5f);
        EXPECT_NEAR(n.y, c.n.y, 1e-5f);
        EXPECT_NEAR(n.z, c.n.z, 1e-5f);
    }
    // At rest against a face: a contact with the squared distance.
    OrnCollisionResult r = Fresh();
    ASSERT_EQ(item.SphereCollide(ItemRay(V(105, 0, 0), V(105, 0, 0), 10), &r, 1), 1);
    EXPECT_NEAR(r.t, 25.0f, 1e-3f);
}

TEST_F(Items, ModelItemWorksInItsSubObjectsSpace) {
    MeshBuilder b;
    // The second, smaller floor is there to give the mesh height: its y = 5 becomes 50 + 5 * 2 =
    // 60 at the top of the bounds. The rays below come down at local x = 1.5, z = 3.5, clear of
    // it.
    b.Floor(-10, -10, 10, 10, 0);
    b.Floor(-10, -10, -5, -5, 5);
    OrnCollisionGridModel* cm = Load(b.Bytes());
    ASSERT_NE(cm, nullptr);
    struct Placement {
        Matrix m;
    } p;
    p.m.SetIdentity();
    p.m.SetRotationToScale(2.0f);
    p.m.SetTranslation(V(100, 50, 0));
    OrnCollisionServices s{};
    // The lambda captures nothing, so the placement has to reach it through a static.
    static Matrix* sPlacement;
    sPlacement = &p.m;
    s.subObjectLocalToWorld = [](Model*, int, Matrix* out) { *out = *sPlacement; };
    OrnCollision_SetServices(s);
    int tag = 0;
    OrnCollisionInfo info{0, true, nullptr, nullptr};
    OrnCollisionModelItem item{};
    item.Init(cm, reinterpret_cast<Model*>(&tag), 0, ORN_COLLISION_STATIC, &info, 0, 0x100);
    // Init writes the item back into the info, which is how the owner finds it again.
    EXPECT_EQ(info.item, &item);
    EXPECT_FLOAT_EQ(item.inverseSmallestScale, 0.5f);
    EXPECT_FLOAT_EQ(item.bounds.min.x, 80.0f);
    EXPECT_FLOAT_EQ(item.bounds.max.y, 60.0f);
    OrnCollisionRay world = ItemRay(V(103, 200, 7), V(103, -200, 7), 4);
    // The ray is taken into the mesh's space by undoing the placement: x = (103 - 100) / 2 = 1.5.
    // The radius shrinks by the same scale, 4 * 0.5 = 2.
    OrnCollisionRay local = item.LocaliseRay(world);
    EXPECT_FLOAT_EQ(local.radius, 2.0f);
    EXPECT_NEAR(local.start.x, 1.5f, 1e-5f);
    OrnCollisionResult r = Fresh();
    ASSERT_TRUE(item.RayCollide(ItemRay(V(103, 200, 7), V(103, -200, 7)), &r));
    EXPECT_NEAR(r.point.y, 50.0f, 1e-3f); // world space
    EXPECT_EQ(r.info, &info);
    EXPECT_EQ(r.flags, 0x100u);
    r = Fresh();
    ASSERT_TRUE(item.SweepSphereCollide(world, &r));
    // The fraction is the same in both spaces, so it can be checked with world distances.
    EXPECT_NEAR(r.t, (150.0f - 4.0f) / 400.0f, 1e-5f);
    OrnVector3 verts[3];
    // The triangle index from the hit is the key to its corners, which come back in world space.
    ASSERT_TRUE(item.GetVerts(r.tri, verts));
    EXPECT_NEAR(verts[0].y, 50.0f, 1e-4f);
    // Once unloaded, the item refuses queries and gives out no corners.
    item.UnLoad();
    EXPECT_FALSE(item.RayCollide(world, &r));
    EXPECT_FALSE(item.GetVerts(0, verts));
    // The item goes first, because it works on the grid model released after it.
    item.Deinit();
    cm->Deinit();
}

// A model item keeps its bounds and inverse while its sub-object stands still, and works them
// out again at the first refresh after it moved: rays then hit where it is, not where it was.
TEST_F(Items, ModelItemFollowsItsSubObjectWhenItMoves) {
    MeshBuilder b;
    b.Floor(-10, -10, 10, 10, 0);
    OrnCollisionGridModel* cm = Load(b.Bytes());
    ASSERT_NE(cm, nullptr);
    static Matrix sAt;
    sAt.SetIdentity();
    sAt.SetTranslation(V(100, 50, 0));
    OrnCollisionServices s{};
    s.subObjectLocalToWorld = [](Model*, int, Matrix* out) { *out = sAt; };
    OrnCollision_SetServices(s);
    int tag = 0;
    OrnCollisionInfo info{0, true, nullptr, nullptr};
    OrnCollisionModelItem item{};
    item.Init(cm, reinterpret_cast<Model*>(&tag), 0, ORN_COLLISION_DYNAMIC, &info, 0, 0x100);
    const OrnCollisionRay overOld = ItemRay(V(100, 200, 0), V(100, -200, 0));
    const OrnCollisionRay overNew = ItemRay(V(400, 200, 5), V(400, -200, 5));
    struct Step {
        OrnVector3 at;
        float minX, minY;
        bool hitsOld, hitsNew;
    } steps[] = {
        {V(100, 50, 0), 90.0f, 50.0f, true, false},  // refreshed where it stands
        {V(400, 80, 0), 390.0f, 80.0f, false, true}, // moved east and up
        {V(400, 80, 0), 390.0f, 80.0f, false, true}, // standing there
        {V(100, 50, 0), 90.0f, 50.0f, true, false},  // back again
    };
    for (const Step& st : steps) {
        sAt.SetTranslation(st.at);
        // Changing the matrix alone does not move the item; it reads the placement again at this
        // call. The mesh reaches 10 either side of its origin, so a placement at x = 400 gives a
        // least x of 390.
        item.Update();
        EXPECT_FLOAT_EQ(item.bounds.min.x, st.minX) << st.at.x;
        EXPECT_FLOAT_EQ(item.bounds.min.y, st.minY) << st.at.x;
        OrnCollisionResult r = Fresh();
        EXPECT_EQ(item.RayCollide(overOld, &r), st.hitsOld) << st.at.x;
        r = Fresh();
        EXPECT_EQ(item.RayCollide(overNew, &r), st.hitsNew) << st.at.x;
        if (st.hitsNew) {
            EXPECT_NEAR(r.point.y, st.minY, 1e-3f);
        }
    }
    item.Deinit();
    cm->Deinit();
}

} // namespace
