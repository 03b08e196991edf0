// Queries through the collision manager and the collision module.
#include <cfloat>

#include "colfixture.h"

using namespace coltest;

namespace {

// Stands in for an engine model. The tests cast its address to Model* and the two services below
// cast it back, so this works only as long as nothing reads the pointer as a real Model.
struct QueryModel {
    const char* name;
    Matrix placement;
};
const char* QueryName(Model* m) {
    return reinterpret_cast<QueryModel*>(m)->name;
}
// The sub-object index is ignored: every sub-object of a QueryModel gets the same placement.
void QueryPlacement(Model* m, int, Matrix* out) {
    *out = reinterpret_cast<QueryModel*>(m)->placement;
}
// What InPlay answers for every prop. SetUp puts it back to true, so a test that stops halfway
// with it false cannot spoil the next one.
bool gInPlay = true;
bool InPlay(OrnSceneManager*, OrnProp*) {
    return gInPlay;
}

const OrnVector4 kWhite(1, 1, 1, 1);

// Every test gets its own manager and a saved world file, but loading is left to Init. That lets a
// test replace "world_allb" first, as the vertex colour test does, or run without a loaded manager
// at all.
struct Query : CollisionTest {
    OrnCollisionManager mgr;

    void SetUp() override {
        CollisionTest::SetUp();
        OrnCollisionServices s{};
        s.modelName = QueryName;
        s.subObjectLocalToWorld = QueryPlacement;
        s.propInPlay = InPlay;
        OrnCollision_SetServices(s);
        gInPlay = true;
        // A world 0..2000 on x and z, floor at y = 0, a ledge at y = -50 in one corner so
        // that items resting on the floor lie inside the zone's bounds.
        MeshBuilder b;
        b.Floor(0, 0, 2000, 2000, 0);
        b.Floor(0, 0, 10, 10, -50);
        // Raises the top of the zone's bounds to y = 500. With the ledge at -50 this makes room
        // for the items the tests place above the floor; something at y = 800 is outside.
        b.Floor(0, 0, 10, 10, 500);
        b.Save("world_allb");
    }
    // The manager goes before the base fixture, in the reverse order of SetUp. Deinit also runs
    // for tests that never called Init, so it has to cope with a manager that holds nothing.
    void TearDown() override {
        mgr.Deinit();
        CollisionTest::TearDown();
    }
    // Number -1 selects the file "world_allb" written by SetUp. Without a scene, items need no
    // owner to be found; with one, a null owner hides them.
    void Init(OrnSceneManager* scene = nullptr) {
        char* names[] = {const_cast<char*>("world")};
        mgr.Init(names, -1, 64, scene, 1);
    }
};

// One vertical ray passes the dynamic sphere (top at 200 + 10 = 210), then the static one (top at
// 110), then the floor at 0. The height of the nearest hit therefore tells which lists were
// searched.
TEST_F(Query, ModeChoosesZonesStaticAndDynamicLists) {
    Init();
    OrnVector3 low = V(310, 100, 290), high = V(310, 200, 290);
    OrnCollisionInfo si{0, true, nullptr, nullptr}, di{0, true, nullptr, nullptr};
    mgr.AddSphere(&low, 10, 0, kWhite, ORN_COLLISION_STATIC, &si, 0);
    mgr.AddSphere(&high, 10, 0, kWhite, ORN_COLLISION_DYNAMIC, &di, 0);
    struct Case {
        // A set of bits: 1 searches the static list, 2 the dynamic list, 4 the zones. Mode 5 is
        // static plus zones, so the sphere top at 110 wins over the floor, and mode 0 searches
        // nothing.
        u32 mode;
        bool hit;
        float y;
        int kind;
    } cases[] = {{4, true, 0, 7},   {1, true, 110, 1}, {2, true, 210, 2}, {3, true, 210, 2},
                 {5, true, 110, 1}, {7, true, 210, 2}, {0, false, 0, 0}};
    for (const Case& c : cases) {
        OrnCollisionResult r = Fresh();
        bool hit =
            mgr.RayCollide(V(310, 400, 290), V(310, -400, 290), &r, OrnCollisionMode(c.mode), 0);
        EXPECT_EQ(hit, c.hit) << "mode " << c.mode;
        if (!hit) continue;
        EXPECT_NEAR(r.point.y, c.y, 1e-3f) << "mode " << c.mode;
        EXPECT_EQ(r.kind, c.kind) << "mode " << c.mode;
        EXPECT_TRUE(r.hit);
        EXPECT_NEAR(Dot(r.normal, r.normal), 1.0f, 1e-5f);
        if (c.kind == 7) {
            // A zone hit belongs to no item, so it has no cell and no info. Code that reads r.info
            // after a query must expect null here.
            EXPECT_EQ(r.cell, 0xFFFF);
            EXPECT_EQ(r.slot, 0u);
            EXPECT_EQ(r.info, nullptr);
        } else {
            EXPECT_EQ(r.info, c.kind == 1 ? &si : &di);
        }
    }
}

// A single item is hidden for one reason at a time. Each condition is restored before the next one
// changes, so a failed check points at one rule only.
TEST_F(Query, DisabledOwnersOwnersOutOfPlayAndSkippedFlagsAreNotFound) {
    // Only the address matters: it makes the scene pointer non-null. The same trick gives the item
    // an owner a few lines down.
    int scene = 0;
    Init(reinterpret_cast<OrnSceneManager*>(&scene));
    OrnVector3 pos = V(310, 100, 290);
    int prop = 0;
    OrnCollisionInfo info{0, true, reinterpret_cast<OrnProp*>(&prop), nullptr};
    // Large enough to lie in several cells.
    mgr.AddSphere(&pos, 400, 0, kWhite, ORN_COLLISION_STATIC, &info, 0x4);
    // True only when the ray hits and the hit is this item, so a hit on anything else does not
    // count as found.
    auto found = [&](u32 skip) {
        OrnCollisionResult r = Fresh();
        // A slanted ray whose box covers several cells.
        return mgr.RayCollide(V(0, 900, 0), V(700, 100, 700), &r, ORN_COLLISION_STATIC,
                              int(skip)) &&
               r.info == &info;
    };
    EXPECT_TRUE(found(0));
    EXPECT_FALSE(found(0x4)) << "skip mask";
    // The skip mask hides an item when the two share a bit. The item has flag 0x4, so mask 0x4
    // hides it and mask 0x8 does not.
    EXPECT_TRUE(found(0x8));
    info.enabled = false;
    EXPECT_FALSE(found(0)) << "disabled";
    info.enabled = true;
    gInPlay = false;
    EXPECT_FALSE(found(0)) << "owner out of play";
    gInPlay = true;
    // gInPlay is true again at this point, so the missing owner alone hides the item.
    info.owner = nullptr;
    EXPECT_FALSE(found(0)) << "a scene needs an owner";
}

TEST_F(Query, ItemsOutsideEveryZoneAreNeverFound) {
    Init();
    OrnVector3 pos = V(1000, 800, 1000); // above the zone's bounds
    OrnCollisionInfo info{0, true, nullptr, nullptr};
    mgr.AddSphere(&pos, 10, 0, kWhite, ORN_COLLISION_STATIC, &info, 0);
    OrnCollisionResult r = Fresh();
    // The ray passes 1 unit from the centre of a sphere of radius 10, yet what comes back is the
    // floor, with a null info. The sphere spans y 790 to 810 and the zone's bounds end at 500.
    ASSERT_TRUE(mgr.RayCollide(V(1000, 900, 1001), V(1000, -10, 1001), &r, ORN_COLLISION_ALL, 0));
    EXPECT_EQ(r.info, nullptr);
}

// The ray is 200 long and starts 100 above the floor, so both the floor and the top of the sphere
// (-10 + 10 = 0) lie at t = 100 / 200 = 0.5. Within one manager an item with an equal t replaces
// the zone hit.
TEST_F(Query, EqualTGoesToTheItemExaminedAfterTheZone) {
    Init();
    OrnVector3 pos = V(310, -10, 290); // its top touches the floor
    OrnCollisionInfo info{0, true, nullptr, nullptr};
    mgr.AddSphere(&pos, 10, 0, OrnVector4(0.5f, 0, 0, 1), ORN_COLLISION_STATIC, &info, 0);
    OrnCollisionResult r = Fresh();
    ASSERT_TRUE(mgr.RayCollide(V(310, 100, 290), V(310, -100, 290), &r, ORN_COLLISION_ALL, 0));
    EXPECT_EQ(r.t, 0.5f);
    EXPECT_EQ(r.info, &info);
    EXPECT_EQ(r.colour.x, 0.5f); // a sphere's own colour
}

TEST_F(Query, SphereContactsZonesFirstAndRoomIsHonoured) {
    Init();
    OrnVector3 pos = V(300, 5, 300);
    OrnCollisionInfo info{0, true, nullptr, nullptr};
    mgr.AddSphere(&pos, 5, 0, kWhite, ORN_COLLISION_STATIC, &info, 0);
    OrnCollisionResult out[8];
    for (auto& r : out)
        r.Init();
    // The query sphere is 4 above the floor with radius 6, and about 3.3 from the item's centre
    // where 6 + 5 = 11 would still touch. Both are contacts, the zone's written first.
    int n = mgr.SphereCollide(V(303, 4, 301), 6, out, 8, ORN_COLLISION_ALL, 0);
    ASSERT_GE(n, 2);
    EXPECT_EQ(out[0].kind, 7);
    EXPECT_EQ(out[n - 1].info, &info);
    for (auto& r : out)
        r.Init();
    // With room for one record the floor takes it and the item is dropped. A caller with a small
    // array loses items before zones.
    EXPECT_EQ(mgr.SphereCollide(V(303, 4, 301), 6, out, 1, ORN_COLLISION_ALL, 0), 1);
    EXPECT_EQ(out[0].kind, 7);
}

// Spheres with almost the same centre give no usable direction. The contact is still counted, so
// code that pushes objects apart along the normal must be ready for a zero vector.
TEST_F(Query, AlmostZeroNormalComesBackAsZero) {
    Init();
    OrnVector3 pos = V(300, 50, 300);
    OrnCollisionInfo info{0, true, nullptr, nullptr};
    mgr.AddSphere(&pos, 5, 0, kWhite, ORN_COLLISION_STATIC, &info, 0);
    OrnCollisionResult out[2] = {Fresh(), Fresh()};
    // Centres 0.0007 apart: squared length 0.00000049.
    ASSERT_EQ(mgr.SphereCollide(V(300.0007f, 50, 300), 1, out, 2, ORN_COLLISION_STATIC, 0), 1);
    EXPECT_EQ(out[0].normal.x, 0.0f);
    EXPECT_EQ(out[0].normal.y, 0.0f);
    EXPECT_EQ(out[0].normal.z, 0.0f);
}

TEST_F(Query, ColourInterpolation) {
    OrnVector3 v[3] = {V(0, 0, 0), V(10, 0, 0), V(0, 0, 10)};
    // The third colour has alpha 0 so that alpha is tested too: halfway between the second and
    // third vertices it must be (1 + 0) / 2 = 0.5. A point beyond that edge, (8, 0, 8), gets the
    // colour of the nearest edge point, (5, 0, 5).
    OrnVector4 c[3] = {OrnVector4(1, 0, 0, 1), OrnVector4(0, 1, 0, 1), OrnVector4(0, 0, 1, 0)};
    struct Case {
        const char* what;
        OrnVector3 p;
        OrnVector4 colour;
    } cases[] = {
        {"at P0", V(0, 0, 0), c[0]},
        {"middle of P1-P2", V(5, 0, 5), OrnVector4(0, 0.5f, 0.5f, 0.5f)},
        {"beyond that edge", V(8, 0, 8), OrnVector4(0, 0.5f, 0.5f, 0.5f)},
        {"at P1", V(10, 0, 0), c[1]},
        {"halfway from P0 to P2", V(0, 0, 5), OrnVector4(0.5f, 0, 0.5f, 0.5f)},
    };
    for (const Case& k : cases) {
        OrnVector4 got = InterpolateVertexColor(k.p, v, c);
        EXPECT_NEAR(got.x, k.colour.x, 1e-5f) << k.what;
        EXPECT_NEAR(got.y, k.colour.y, 1e-5f) << k.what;
        EXPECT_NEAR(got.z, k.colour.z, 1e-5f) << k.what;
        EXPECT_NEAR(got.w, k.colour.w, 1e-5f) << k.what;
    }
}

TEST_F(Query, ZoneHitsAreColouredFromTheirVertices) {
    MeshBuilder b;
    u32 a = b.Vertex(0, 0, 0, 255, 0, 0), c = b.Vertex(1000, 0, 0, 0, 255, 0),
        d = b.Vertex(0, 0, 1000, 0, 0, 255);
    b.Tri(a, d, c);
    b.Floor(0, 0, 10, 10, 50);
    b.Floor(0, 0, 10, 10, -50); // the lookup by point needs the hit strictly inside the bounds
    // Replaces the world that SetUp wrote. This has to come before Init, which loads the file.
    b.Save("world_allb");
    Init();
    OrnCollisionResult r = Fresh();
    // The point (500, 499) lies almost on the edge between the green and the blue corner. The
    // weights are about 0.001 red, 0.5 green and 0.499 blue, so red is near 0 and the other two
    // add up to nearly 1.
    ASSERT_TRUE(mgr.RayCollide(V(500, 10, 499), V(500, -10, 499), &r, ORN_COLLISION_GROUND, 0));
    EXPECT_NEAR(r.colour.x, 0.0f, 0.01f);
    EXPECT_NEAR(r.colour.y + r.colour.z, 1.0f, 0.01f);
    OrnVector3 verts[3];
    ASSERT_TRUE(mgr.GetTriVerts(r, verts));
    EXPECT_EQ(verts[0].x, 0.0f);
}

// The list position of a result is kept whole: with more than 256 items in one cell list, the
// triangle lookup still finds the item that was hit.
TEST_F(Query, ListPositionsBeyond255DesignateTheRightItem) {
    Init();
    MeshBuilder pad;
    pad.Floor(0, 0, 20, 20, 0);
    pad.Floor(0, 0, 2, 2, 1);
    pad.Save("pad_00b");
    const int count = 300;
    // Both vectors get their full size here because the manager is handed pointers to their
    // elements; growing them later would move the elements.
    std::vector<QueryModel> models(count, QueryModel{"pad", {}});
    std::vector<OrnCollisionInfo> infos(count, OrnCollisionInfo{0, true, nullptr, nullptr});
    for (int i = 0; i < count; i++) {
        models[i].placement.SetIdentity();
        models[i].placement.SetTranslation(V(300, 1 + float(i), 300));
        mgr.AddModel(reinterpret_cast<Model*>(&models[i]), 0, ORN_COLLISION_STATIC, &infos[i], 0);
    }
    OrnCollisionResult r = Fresh();
    // In pad coordinates the ray falls at (11, 7), off the small 2 by 2 step, so it meets the big
    // square. The last pad, i = 299, has that square at y = 1 + 299 = 300.
    ASSERT_TRUE(mgr.RayCollide(V(311, 450, 307), V(311, -10, 307), &r, ORN_COLLISION_STATIC, 0));
    EXPECT_EQ(r.info, &infos[count - 1]);
    EXPECT_EQ(r.slot, u32(count - 1));
    OrnVector3 verts[3];
    ASSERT_TRUE(mgr.GetTriVerts(r, verts));
    // A position cut to 8 bits would turn 299 into 43, the pad whose square is at y = 44.
    EXPECT_EQ(verts[0].y, float(count)); // the highest pad, not the one 256 places earlier
    // A position the list no longer reaches designates nothing.
    r.slot = 5000;
    EXPECT_FALSE(mgr.GetTriVerts(r, verts));
}

// ---- the module ----

TEST_F(Query, ModuleWithoutManagersFindsNothing) {
    OrnCollision_Init();
    OrnCollisionResult r = Fresh();
    // A recognisable value, to show that the ray and sweep queries leave the record alone when
    // there is no manager.
    r.t = 0.75f;
    EXPECT_FALSE(OrnCollision_RayCollide(V(0, 10, 0), V(0, -10, 0), &r, ORN_COLLISION_ALL, 0));
    EXPECT_FALSE(
        OrnCollision_SweepSphereCollide(V(0, 10, 0), V(0, -10, 0), 1, &r, ORN_COLLISION_ALL, 0));
    EXPECT_EQ(r.t, 0.75f);
    OrnCollisionResult out[2];
    out[0].t = out[1].t = 3;
    EXPECT_EQ(OrnCollision_SphereCollide(V(0, 0, 0), 5, out, 2, ORN_COLLISION_ALL, 0), 0);
    EXPECT_EQ(out[1].t, FLT_MAX); // the records it was given are initialised
}

TEST_F(Query, ModuleSkipsManagersItOnlyTouches) {
    Init();
    OrnCollision_Init();
    OrnCollision_AddManager(&mgr);
    // A sphere reaching out of the world's bounds at x = 0, and a vertical ray exactly on that
    // face: the manager itself finds the sphere, the module does not ask it.
    OrnVector3 pos = V(0, 100, 300);
    OrnCollisionInfo info{0, true, nullptr, nullptr};
    mgr.AddSphere(&pos, 10, 0, kWhite, ORN_COLLISION_STATIC, &info, 0);
    OrnCollisionResult r = Fresh();
    EXPECT_TRUE(mgr.RayCollide(V(0, 400, 300), V(0, 50, 300), &r, ORN_COLLISION_ALL, 0));
    EXPECT_FALSE(OrnCollision_RayCollide(V(0, 400, 300), V(0, 50, 300), &r, ORN_COLLISION_ALL, 0));
    // Half a unit inside the face the ray strictly overlaps the bounds, and the module passes the
    // query on. Touching does not count as overlapping, the rule the last test here also checks
    // for boxes.
    EXPECT_TRUE(
        OrnCollision_RayCollide(V(0.5f, 400, 300), V(0.5f, 50, 300), &r, ORN_COLLISION_ALL, 0));
    EXPECT_EQ(r.info, &info);
}

// Both worlds have the same triangle at y = 0, so both hits have t = 10 / 20 = 0.5. A later
// manager has to be strictly nearer to replace a hit, unlike an item competing with a zone inside
// one manager.
TEST_F(Query, EqualTBetweenManagersGoesToTheOneAddedFirst) {
    for (const char* name : {"red", "blue"}) {
        MeshBuilder b;
        u8 red = name[0] == 'r' ? 255 : 0;
        u32 p = b.Vertex(0, 0, 0, red), q = b.Vertex(1000, 0, 0, red),
            s = b.Vertex(0, 0, 1000, red);
        b.Tri(p, s, q);
        b.Floor(0, 0, 10, 10, 50);
        b.Floor(0, 0, 10, 10, -50);
        b.Save(std::string(name) + "_allb");
    }
    OrnCollisionManager first, second;
    char* red[] = {const_cast<char*>("red")};
    char* blue[] = {const_cast<char*>("blue")};
    first.Init(red, -1, 8, nullptr, 1);
    second.Init(blue, -1, 8, nullptr, 1);
    OrnCollision_Init();
    OrnCollision_AddManager(&first);
    OrnCollision_AddManager(&second);
    OrnCollisionResult r = Fresh();
    ASSERT_TRUE(
        OrnCollision_RayCollide(V(200, 10, 100), V(200, -10, 100), &r, ORN_COLLISION_ALL, 0));
    EXPECT_NEAR(r.colour.x, 1.0f, 1e-5f);
    OrnVector3 verts[3];
    EXPECT_TRUE(OrnCollision_GetTriVerts(r, verts));
    // The fixture only tears down its own mgr, so these two are released by hand.
    second.Deinit();
    first.Deinit();
}

TEST_F(Query, ModuleSphereContactsStopAtTheRoom) {
    Init();
    OrnCollision_Init();
    OrnCollision_AddManager(&mgr);
    std::vector<OrnVector3> spots(5, V(1000, 3, 1000));
    std::vector<OrnCollisionInfo> infos(5, OrnCollisionInfo{0, true, nullptr, nullptr});
    for (int i = 0; i < 5; i++)
        mgr.AddSphere(&spots[i], 5, 0, kWhite, ORN_COLLISION_STATIC, &infos[i], 0);
    OrnCollisionResult out[8];
    // The floor (two triangles meet under the centre: an edge contact each) and five spheres.
    int all = OrnCollision_SphereCollide(V(1001, 2, 999), 4, out, 8, ORN_COLLISION_ALL, 0);
    ASSERT_GE(all, 6);
    // Contacts past the room are dropped and the return value is the number written, not the
    // number that exist.
    EXPECT_EQ(OrnCollision_SphereCollide(V(1001, 2, 999), 4, out, 4, ORN_COLLISION_ALL, 0), 4);
    EXPECT_EQ(out[0].kind, 7);
    EXPECT_EQ(out[3].kind, 1);
    // Without an array the result is 1, although the same query has at least six contacts. It
    // answers whether there is contact and must not be used as a count.
    EXPECT_EQ(OrnCollision_SphereCollide(V(1001, 2, 999), 4, nullptr, 8, ORN_COLLISION_ALL, 0), 1);
}

// Number -1 becomes "_all", others get at least two digits, and the flag picks the final b or s. A
// long name is cut so that the suffix survives: 23 letters plus "_07b" and 22 plus "_allb" both
// make 27 characters.
TEST(CollisionModule, MangleName) {
    struct Case {
        const char* name;
        int number;
        bool flag;
        const char* expect;
    } cases[] = {
        {"w1a_zone", -1, true, "w1a_zone_allb"},
        {"crate", 7, true, "crate_07b"},
        {"crate", 7, false, "crate_07s"},
        {"crate", 123, true, "crate_123b"},
        {"abcdefghijklmnopqrstuvwxyz0123", 7, true, "abcdefghijklmnopqrstuvw_07b"},
        {"abcdefghijklmnopqrstuvwxyz0123", -1, true, "abcdefghijklmnopqrstuv_allb"},
    };
    for (const Case& c : cases)
        EXPECT_STREQ(OrnCollision_MangleName(c.name, c.number, c.flag), c.expect) << c.name;
}

TEST(CollisionRecords, InitAndStrictOverlap) {
    OrnCollisionResult r;
    // Init leaves the w of point and normal as they were. Values set beforehand show that, while
    // colour.w is set to 1 and t to the largest float, which any real hit beats.
    r.point.w = 7;
    r.normal.w = 8;
    r.Init();
    EXPECT_EQ(r.point.w, 7.0f);
    EXPECT_EQ(r.normal.w, 8.0f);
    EXPECT_EQ(r.colour.w, 1.0f);
    EXPECT_EQ(r.t, FLT_MAX);
    EXPECT_EQ(r.spareWord, -1);
    EXPECT_FALSE(r.hit);
    OrnCollisionAABB a{V(0, 0, 0), V(1, 1, 1)};
    EXPECT_TRUE(a.Overlaps({V(0.5f, 0.5f, 0.5f), V(2, 2, 2)}));
    EXPECT_FALSE(a.Overlaps({V(1, 0, 0), V(2, 1, 1)})) << "touching faces";
    EXPECT_FALSE(a.Overlaps({V(0, 0, -1), V(1, 1, 0)})) << "touching on z";
}

} // namespace
