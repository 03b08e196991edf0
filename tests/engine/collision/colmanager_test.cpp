/*
 * Runs the whole manager over small zone and model meshes that the tests save first. Init() loads
 * the named zones and lays a square grid of cells over them; items added later are linked into the
 * cells their bounds cover, and ray queries then go through the manager. Cells() reads those links
 * back, so tests can check where an item is filed: kind 1 is the static list and kind 2 the
 * dynamic one. Meshes have to be saved before the Init() or AddModel() that looks for them.
 */
#include "colfixture.h"

using namespace coltest;

namespace {

// Models in the tests are plain tags; each has a name and a placement.
struct FakeModel {
    const char* name;
    Matrix placement;
};

// The manager treats a model as an opaque handle, so the cast back to the test's own type happens
// only in these services.
const char* FakeName(Model* m) {
    return reinterpret_cast<FakeModel*>(m)->name;
}
void FakePlacement(Model* m, int, Matrix* out) {
    *out = reinterpret_cast<FakeModel*>(m)->placement;
}

struct Manager : CollisionTest {
    OrnCollisionManager mgr;

    // The services are set after the base set-up and before a test adds models, because the
    // manager gets names and placements through them.
    void SetUp() override {
        CollisionTest::SetUp();
        OrnCollisionServices s{};
        s.modelName = FakeName;
        s.subObjectLocalToWorld = FakePlacement;
        OrnCollision_SetServices(s);
    }
    // Some tests have already called Deinit() themselves, so it has to bear being called twice. It
    // runs before the base fixture is taken down.
    void TearDown() override {
        mgr.Deinit();
        CollisionTest::TearDown();
    }
    // A zone "name" covering x0..x1, z0..z1 with some height.
    static void Zone(const char* name, float x0, float z0, float x1, float z1) {
        MeshBuilder b;
        b.Floor(x0, z0, x1, z1, 0);
        b.Floor(x0, z0, x0 + 10, z0 + 10, 100);
        b.Save(std::string(name) + "_allb");
    }
    // The capacity limits the template table, which holds zones as well as models.
    void Init(std::vector<const char*> names, int capacity = 1024) {
        std::vector<char*> list;
        for (const char* n : names)
            list.push_back(const_cast<char*>(n));
        mgr.Init(list.data(), -1, capacity, nullptr, int(list.size()));
    }
    // How many of the item's links are in each cell's list of the kind.
    std::vector<int> Cells(OrnCollisionItem* item, int kind) {
        std::vector<int> out;
        int n = mgr.CellsPerSide() * mgr.CellsPerSide();
        for (int c = 0; c < n; c++) {
            // Each list is a ring around a sentinel that belongs to the cell, so the walk starts
            // after it and ends on returning to it; an empty list ends at once.
            OrnCollisionLink* s = mgr.CellList(c, kind);
            for (OrnCollisionLink* l = s->next; l != s; l = l->next)
                if (l->item == item) out.push_back(c);
        }
        return out;
    }
};

// The expected counts agree with taking the larger side over 400, rounding down, holding it
// between 4 and 32 and subtracting one. A depth of 2399 gives 5 and so 4 cells; 600 gives 1,
// raised to 4, so 3; 20000 gives 50, cut to 32, so 31.
TEST_F(Manager, GridSizeFollowsTheLastZoneLoaded) {
    struct Case {
        float width, depth;
        int cellsPerSide;
    } cases[] = {{2000, 1000, 4}, {600, 600, 3}, {20000, 100, 31}, {1000, 2399, 4}};
    for (const Case& c : cases) {
        Zone("z", 0, 0, c.width, c.depth);
        Init({"z"});
        EXPECT_EQ(mgr.CellsPerSide(), c.cellsPerSide) << c.width << " x " << c.depth;
        EXPECT_FLOAT_EQ(mgr.CellSize().x, c.width / float(c.cellsPerSide));
        mgr.Deinit();
    }
}

TEST_F(Manager, TwoZonesTheSecondChoosesTheCellsWhichCoverTheUnion) {
    Zone("first", 0, 0, 2000, 2000);
    Zone("second", 5000, 0, 5800, 800);
    Init({"first", "second"});
    EXPECT_EQ(mgr.ZoneModelCount(), 2);
    EXPECT_EQ(mgr.CellsPerSide(), 3); // 800 / 400 = 2, raised to 4
    EXPECT_EQ(mgr.GetBounds().min.x, 0.0f);
    EXPECT_EQ(mgr.GetBounds().max.x, 5800.0f);
    EXPECT_FLOAT_EQ(mgr.CellSize().x, 5800.0f / 3.0f);
}

TEST_F(Manager, MissingZonesAreSkippedAndAnEmptyWorldStillTakesItems) {
    Zone("here", 0, 0, 1000, 1000);
    Init({"gone", "here", "alsogone"});
    EXPECT_EQ(mgr.ZoneModelCount(), 1);
    mgr.Deinit();

    Init({"gone"});
    EXPECT_EQ(mgr.ZoneModelCount(), 0);
    OrnVector3 pos = V(5, 5, 5);
    OrnCollisionInfo info{0, true, nullptr, nullptr};
    mgr.AddSphere(&pos, 2, 0, OrnVector4(1, 1, 1, 1), ORN_COLLISION_DYNAMIC, &info, 0);
    ASSERT_NE(info.item, nullptr);
    mgr.Update();
    OrnCollisionResult r = Fresh();
    // The ray runs straight through the sphere and still reports nothing: with no zone loaded,
    // items are accepted but queries do not find them.
    EXPECT_FALSE(mgr.RayCollide(V(5, 50, 5), V(5, -50, 5), &r, ORN_COLLISION_ALL, 0));
}

TEST_F(Manager, TemplateTableIsBounded) {
    Zone("a", 0, 0, 1000, 1000);
    Zone("b", 0, 0, 1000, 1000);
    // With room for one template the second zone is left out, and Init() carries on with the
    // first.
    Init({"a", "b"}, 1);
    EXPECT_EQ(mgr.TemplateCount(), 1);
    EXPECT_EQ(mgr.ZoneModelCount(), 1);
}

TEST_F(Manager, DynamicItemsGetRoomForEveryCellTheyMayReach) {
    Zone("z", 0, 0, 2000, 1600); // 4 x 4 cells of 500 x 400
    Init({"z"});
    ASSERT_FLOAT_EQ(mgr.CellSize().x, 500.0f);
    ASSERT_FLOAT_EQ(mgr.CellSize().z, 400.0f);
    OrnVector3 pos = V(100, 50, 100);
    OrnCollisionInfo info{0, true, nullptr, nullptr};
    mgr.AddSphere(&pos, 100, 0, OrnVector4(1, 1, 1, 1), ORN_COLLISION_DYNAMIC, &info, 0);
    // Diagonal 346.4 over 400: 0 + 2 per side.
    EXPECT_EQ(info.item->LinkCapacity(), 4);
    EXPECT_EQ(Cells(info.item, 2), std::vector<int>({0}));
    // It follows its position at each update, into the dynamic lists.
    pos = V(1490, 50, 790);
    mgr.Update();
    EXPECT_EQ(Cells(info.item, 2), std::vector<int>({6, 7, 10, 11}));
}

TEST_F(Manager, StaticModelItemRelinkedByForceUpdateKeepsItsNodeCount) {
    Zone("z", 0, 0, 2000, 1600);
    Init({"z"});
    MeshBuilder crate;
    crate.Floor(0, 0, 1010, 300, 0);
    crate.Floor(0, 0, 10, 10, 10);
    // The name is the model's, then the sub-object in two digits, then "b".
    crate.Save("crate_00b");
    FakeModel model{"crate", {}};
    model.placement.SetIdentity();
    model.placement.SetTranslation(V(100, 0, 100)); // x 100..1110, z 100..400
    OrnCollisionInfo info{0, true, nullptr, nullptr};
    mgr.AddModel(reinterpret_cast<Model*>(&model), 0, ORN_COLLISION_STATIC, &info, 0);
    ASSERT_NE(info.item, nullptr);
    // Columns 0 to 2 and rows 0 to 1 make six links. An edge exactly on a cell line, here z = 400,
    // counts in the next cell too.
    EXPECT_EQ(info.item->LinkCapacity(), 6);
    EXPECT_EQ(Cells(info.item, 1), std::vector<int>({0, 1, 2, 4, 5, 6}));
    model.placement.SetTranslation(V(490, 0, 100)); // x 490..1500: four columns
    // The new place covers eight cells, but the item still has its six links. They are filled row
    // by row, cells 0 to 3 and then 4 and 5, and the item moves from the static to the dynamic
    // lists.
    mgr.ForceUpdate(info.item);
    EXPECT_TRUE(Cells(info.item, 1).empty());
    EXPECT_EQ(Cells(info.item, 2), std::vector<int>({0, 1, 2, 3, 4, 5}));
}

TEST_F(Manager, SharedCollisionFilesAreCountedAcrossUnloadAndReload) {
    Zone("z", 0, 0, 2000, 2000);
    Init({"z"});
    MeshBuilder rock;
    rock.Floor(0, 0, 50, 50, 0);
    rock.Floor(0, 0, 5, 5, 5);
    rock.Save("rock_02b");
    // The names differ only in case and have to share one template.
    FakeModel m1{"rock", {}}, m2{"ROCK", {}};
    m1.placement.SetIdentity();
    m1.placement.SetTranslation(V(100, 0, 100));
    m2.placement.SetIdentity();
    m2.placement.SetTranslation(V(300, 0, 300));
    OrnCollisionInfo i1{0, true, nullptr, nullptr}, i2{0, true, nullptr, nullptr};
    mgr.AddModel(reinterpret_cast<Model*>(&m1), 2, ORN_COLLISION_STATIC, &i1, 0);
    mgr.AddModel(reinterpret_cast<Model*>(&m2), 2, ORN_COLLISION_STATIC, &i2, 0);
    OrnCollisionTemplate* t = mgr.FindTemplate("rock_02b");
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->refCount, 2);
    auto* grid = static_cast<OrnCollisionGridModel*>(t->model);
    auto* item1 = static_cast<OrnCollisionModelItem*>(i1.item);
    // The first unload detaches only this item; the mesh stays because the second one still uses
    // it. At a count of 0 the mesh is freed but its template remains, so a later reload finds the
    // same one.
    mgr.UnLoadModel(i1.item, reinterpret_cast<Model*>(&m1), 2);
    EXPECT_TRUE(grid->IsLoaded());
    EXPECT_EQ(item1->model, nullptr);
    OrnCollisionResult r = Fresh();
    ASSERT_TRUE(mgr.RayCollide(V(110, 50, 120), V(110, -50, 120), &r, ORN_COLLISION_STATIC, 0));
    EXPECT_EQ(r.info, nullptr) << "an unloaded item answers nothing; the zone floor does";
    mgr.UnLoadModel(i2.item, reinterpret_cast<Model*>(&m2), 2);
    EXPECT_FALSE(grid->IsLoaded());
    EXPECT_EQ(t->refCount, 0);
    mgr.ReLoadModel(i1.item, reinterpret_cast<Model*>(&m1), 2);
    EXPECT_TRUE(grid->IsLoaded());
    EXPECT_EQ(t->refCount, 1);
    mgr.ReLoadModel(i2.item, reinterpret_cast<Model*>(&m2), 2);
    EXPECT_EQ(t->refCount, 2);
    // Level with the zone's floor: at equal t the item, examined later, is reported.
    ASSERT_TRUE(mgr.RayCollide(V(110, 50, 120), V(110, -50, 120), &r, ORN_COLLISION_STATIC, 0));
    EXPECT_EQ(r.info, &i1);
}

TEST_F(Manager, NullHandlesAndModelsWithoutCollisionFilesAreIgnored) {
    Zone("z", 0, 0, 2000, 2000);
    Init({"z"});
    FakeModel bare{"bare", {}};
    bare.placement.SetIdentity();
    OrnCollisionInfo info{0, true, nullptr, nullptr};
    // No mesh was saved for this name, so no item is made and the info keeps its null. The calls
    // below pass when they return without touching it.
    mgr.AddModel(reinterpret_cast<Model*>(&bare), 0, ORN_COLLISION_STATIC, &info, 0);
    EXPECT_EQ(info.item, nullptr);
    mgr.UnLoadModel(info.item, reinterpret_cast<Model*>(&bare), 0);
    mgr.ReLoadModel(info.item, reinterpret_cast<Model*>(&bare), 0);
    mgr.ForceUpdate(nullptr);
    mgr.UnLoadModel(nullptr, nullptr, 0);
}

TEST_F(Manager, ForceUpdateOfAStaticSphereOrCapsuleLeavesItInPlace) {
    Zone("z", 0, 0, 2000, 2000);
    Init({"z"});
    OrnVector3 p = V(100, 10, 100), q = V(200, 10, 100);
    OrnCollisionInfo si{0, true, nullptr, nullptr}, ci{0, true, nullptr, nullptr};
    mgr.AddSphere(&p, 5, 0, OrnVector4(1, 1, 1, 1), ORN_COLLISION_STATIC, &si, 0);
    mgr.AddCapsule(&p, &q, 5, OrnVector4(1, 1, 1, 1), OrnVector4(0, 0, 0, 1), ORN_COLLISION_STATIC,
                   &ci, 0);
    // Both items were built from p, so either would move if it were read again: the sphere's least
    // x would be 1495 and the capsule's greatest 1505. The checks expect the old 100 - 5 and 200 +
    // 5, unlike the static model above, which does follow its placement.
    p = V(1500, 10, 1500);
    mgr.ForceUpdate(si.item);
    mgr.ForceUpdate(ci.item);
    EXPECT_EQ(si.item->bounds.min.x, 95.0f);
    EXPECT_EQ(ci.item->bounds.max.x, 205.0f);
}

} // namespace
