// The collision sphere: the sweep with its skin, the slide, stop and bounce responses, the
// crease between two surfaces, the free-spot search with the drop probe, and the sphere's own
// record and item.
#include <cmath>

#include "game/camera/collisionobject.h"
#include "tests/engine/collision/colfixture.h"

namespace {

struct SphereTest : coltest::CollisionTest {
    OrnCollisionManager manager;
    bool managerUp = false;
    NyxColObjDescriptor desc{};
    NyxCollisionObject sphere;

    void SetUp() override {
        CollisionTest::SetUp();
        OrnCollision_Init();
        // The camera's own configuration.
        desc.radius = 50.0f;
        desc.yOffset = 0.0f;
        desc.collisionMode = ORN_COLLISION_STATIC;
        desc.defaultResponse = 1;
        desc.maxIterations = 5;
        desc.skipMask = 0;
        desc.floorResponse = {0.8f, -1.0f, 0};
        desc.wallResponse = {0.0f, -1.0f, 4};
        desc.ceilingResponse = {-0.8f, -1.0f, 0};
        desc.bAddToCollisionManager = false;
    }
    void TearDown() override {
        if (managerUp) manager.Deinit();
        CollisionTest::TearDown();
    }
    void Load(coltest::MeshBuilder& b) {
        b.Save("world_allb");
        char* names[] = {const_cast<char*>("world")};
        manager.Init(names, -1, 16, nullptr, 1);
        OrnCollision_AddManager(&manager);
        managerUp = true;
    }
    // A floor at y 0 and a wall across x = 500 facing -x (and, with `corner`, one across
    // z = 500 facing -z).
    void Room(bool corner = false) {
        coltest::MeshBuilder b;
        b.Floor(-2000, -2000, 2000, 2000, 0);
        b.Tri(V(500, -100, -2000), V(500, 2000, 2000), V(500, -100, 2000));
        b.Tri(V(500, -100, -2000), V(500, 2000, -2000), V(500, 2000, 2000));
        if (corner) {
            b.Tri(V(-2000, -100, 500), V(2000, -100, 500), V(2000, 2000, 500));
            b.Tri(V(-2000, -100, 500), V(2000, 2000, 500), V(-2000, 2000, 500));
        }
        Load(b);
    }
    void Place(const OrnVector3& at) {
        sphere.Init(&desc, at, nullptr, nullptr);
        sphere.position = at; // Init's drop probe may have moved it; the cases start here
    }
};

void ExpectNear(const OrnVector3& a, const OrnVector3& b, float tolerance, const char* what) {
    EXPECT_NEAR(a.x, b.x, tolerance) << what;
    EXPECT_NEAR(a.y, b.y, tolerance) << what;
    EXPECT_NEAR(a.z, b.z, tolerance) << what;
}

// Hand-computed sweeps in the room, high above the floor.
TEST_F(SphereTest, UpdateSweepsStopsShortAndSlides) {
    Room();
    const float s = std::sqrt(200.0f * 200.0f + 100.0f * 100.0f);
    const float dx = 200.0f / s, dz = 100.0f / s;
    // The slant: the sphere reaches x 450 less the skin measured along the normal, then the
    // rest of the motion, with its component into the wall replaced by the skin, runs along it.
    const float travel = 50.0f / dx - 0.05f / dx;
    const float rest = s - travel;
    const OrnVector3 slant(400.0f + dx * travel - 0.05f, 200.0f, dz * travel + dz * rest);
    struct Case {
        const char* what;
        OrnVector3 displacement;
        int iterations;
        int result;
        OrnVector3 end;
        int walls;
    } cases[] = {
        {"shorter than the skin", V(0.04f, 0, 0), 5, 8, V(400, 200, 0), 0},
        {"free path", V(-300, 50, 20), 5, 8, V(100, 250, 20), 0},
        {"slant into the wall", V(200, 0, 100), 5, 7, slant, 1},
        {"no steps", V(200, 0, 100), 0, 8, V(400, 200, 0), 0},
    };
    for (const Case& c : cases) {
        desc.maxIterations = c.iterations;
        Place(V(400, 200, 0));
        OrnVector3 d = c.displacement;
        EXPECT_EQ(sphere.Update(&d, 0.0f), c.result) << c.what;
        ExpectNear(sphere.position, c.end, 0.01f, c.what);
        EXPECT_EQ(sphere.wallContacts.count, c.walls) << c.what;
        EXPECT_EQ(sphere.floorContacts.count + sphere.ceilingContacts.count, 0) << c.what;
        if (c.walls) {
            EXPECT_NEAR(sphere.wallContacts.contacts[0].normal.x, -1.0f, 1e-4f);
            EXPECT_EQ(sphere.wallContacts.response, 1) << "the slide, not the stop";
        }
    }
}

// The response rules on one contact, hand-computed: motion d0 = d along (1, 0, 1) / sqrt 2,
// 10 units left.
TEST(SphereResponse, EachKindGivesItsVelocity) {
    const float h = std::sqrt(0.5f);
    const OrnVector3 d(h, 0, h);
    struct Case {
        const char* what;
        int kind;
        OrnVector3 n;
        bool previous;
        OrnVector3 pn;
        OrnVector3 expected;
    } cases[] = {
        {"repeat keeps the velocity", 0, V(-1, 0, 0), false, V(0, 0, 0), V(3, 4, 5)},
        {"slide", 1, V(-1, 0, 0), false, V(0, 0, 0), V(-0.05f, 0, 10 * h)},
        {"slide away from a surface behind", 1, V(1, 0, 0), false, V(0, 0, 0),
         V(-0.05f, 0, 10 * h)},
        // The slide would run into the earlier wall: along the crease (vertical here, which
        // the motion has no part of) and out of both walls by 0.1 x (pn + n).
        {"crease", 1, V(-1, 0, 0), true, V(0, 0, -1), V(-0.1f, 0, -0.1f)},
        {"sideways", 2, V(-1, 0, 0), false, V(0, 0, 0), V(-0.05f, 0, 10 * h)},
        {"sideways on a vertical normal", 3, V(0, 1, 0), false, V(0, 0, 0), V(10 * h, 0, 10 * h)},
        {"stop", 4, V(-1, 0, 0), false, V(0, 0, 0), V(0, 0, 0)},
        {"bounce", 5, V(-1, 0, 0), false, V(0, 0, 0), V(-10 * h, 0, 10 * h)},
    };
    for (const Case& c : cases) {
        NyxContextInfo list{};
        list.count = 1;
        list.contacts[0].Init();
        list.contacts[0].normal = c.n;
        list.response = c.kind;
        OrnCollisionResult previous;
        previous.Init();
        previous.normal = c.pn;
        OrnVector3 v(3, 4, 5);
        NyxCollisionObject::CalculateNewVelocity(&v, &d, 10.0f, &list,
                                                 c.previous ? &previous : nullptr, d);
        ExpectNear(v, c.expected, 1e-4f, c.what);
    }
}

// Into a corner of two walls: the sphere ends out of both by at least its radius, having slid
// along the first wall into the second.
TEST_F(SphereTest, ACornerHoldsTheSphereOutOfBothWalls) {
    Room(true);
    Place(V(300, 200, 300));
    OrnVector3 d(400, 0, 300);
    EXPECT_EQ(sphere.Update(&d, 0.0f), 7);
    EXPECT_LE(sphere.position.x, 450.0f);
    EXPECT_LE(sphere.position.z, 450.0f);
    EXPECT_GT(sphere.position.x, 449.0f);
    EXPECT_GT(sphere.position.z, 449.0f);
    EXPECT_EQ(sphere.wallContacts.count, 2);
}

// A response that sweeps the same velocity again hits the wall at every step: the list keeps
// its first two contacts and the later ones are not stored.
TEST_F(SphereTest, AThirdContactIsNotStored) {
    Room();
    desc.wallResponse = {0.0f, 2.0f, 0}; // every wall contact repeats
    Place(V(400, 200, 0));
    OrnVector3 d(200, 0, 0);
    EXPECT_EQ(sphere.Update(&d, 0.0f), 7);
    EXPECT_EQ(sphere.wallContacts.count, 2);
    EXPECT_EQ(sphere.wallContacts.response, 0);
    EXPECT_NEAR(sphere.position.x, 449.95f, 0.01f);
}

// The free-spot search climbs in steps of 10 from the start and the drop probe then settles
// the sphere 0.05 above the floor found within the step below.
TEST_F(SphereTest, PlacingClimbsOutOfTheFloorAndDropsOntoIt) {
    Room();
    sphere.Init(&desc, V(0, 15, 0), nullptr, nullptr); // free first at 55
    ExpectNear(sphere.position, V(0, 50.05f, 0), 0.01f, "init");
    EXPECT_EQ(sphere.floorContacts.count, 1);
    // High above the floor: the free spot itself.
    EXPECT_TRUE(sphere.Teleport(V(0, 300, 0), 10.0f, 10, nullptr));
    ExpectNear(sphere.position, V(0, 300, 0), 1e-4f, "no floor in reach");
    EXPECT_EQ(sphere.floorContacts.count, 0);
    // 5 above the touching height: the probe of 10 finds the floor.
    EXPECT_TRUE(sphere.Teleport(V(0, 55, 0), 10.0f, 10, nullptr));
    ExpectNear(sphere.position, V(0, 50.05f, 0), 0.01f, "teleport");
    // Zero tries: placed at the target although it overlaps.
    EXPECT_TRUE(sphere.Teleport(V(200, 10, 0), 10.0f, 0, nullptr));
    EXPECT_NEAR(sphere.position.x, 200.0f, 1e-4f);
    EXPECT_LT(sphere.position.y, 50.0f);
    // Two tries of 10 from 10: both overlap, so nothing moves.
    sphere.position = V(7, 300, 7);
    OrnCollisionResult last;
    last.Init();
    EXPECT_FALSE(sphere.Teleport(V(0, 10, 0), 10.0f, 2, &last));
    ExpectNear(sphere.position, V(7, 300, 7), 0.0f, "not placed");
    EXPECT_TRUE(last.hit || last.t != FLT_MAX);
}

// Floors every 50 units up to 1050: the first free height is more than 990 above the start,
// so Init gives up and leaves the position; the sphere's own record is back on afterwards.
TEST_F(SphereTest, InitGivesUpWhenTheFreeHeightIsTooHigh) {
    coltest::MeshBuilder b;
    for (int y = 0; y <= 1050; y += 50)
        b.Floor(-500, -500, 500, 500, float(y));
    Load(b);
    OrnCollisionInfo own{0, true, nullptr, nullptr};
    sphere.position = V(7, 7, 7);
    sphere.Init(&desc, V(0, 0, 0), &own, nullptr);
    ExpectNear(sphere.position, V(7, 7, 7), 0.0f, "unchanged");
    EXPECT_TRUE(own.enabled);
}

// The sphere registered as an item does not collide with its own item, its record is restored
// by every operation, and initialising it again does not add another item.
TEST_F(SphereTest, TheOwnItemIsRegisteredOnceAndSkippedByTheSphere) {
    Room();
    desc.bAddToCollisionManager = true;
    desc.collisionMode = OrnCollisionMode(ORN_COLLISION_STATIC | ORN_COLLISION_DYNAMIC);
    OrnCollisionInfo own{0, true, nullptr, nullptr};
    for (int i = 0; i < 3; i++) {
        sphere.Init(&desc, V(0, 300, 0), &own, &manager);
        ExpectNear(sphere.position, V(0, 300, 0), 1e-4f, "placed without climbing");
        EXPECT_TRUE(own.enabled);
    }
    OrnVector3 d(0, 0, 100);
    EXPECT_EQ(sphere.Update(&d, 0.0f), 8);
    EXPECT_TRUE(own.enabled);
    EXPECT_TRUE(sphere.Teleport(V(0, 400, 0), 10.0f, 10, nullptr));
    EXPECT_TRUE(own.enabled);
    manager.Update();
    OrnCollisionResult hits[4];
    EXPECT_EQ(OrnCollision_SphereCollide(V(0, 400, 0), 1.0f, hits, 4, ORN_COLLISION_DYNAMIC, 0), 1);
    // Switched off by its owner, it stays off.
    own.enabled = false;
    EXPECT_TRUE(sphere.Teleport(V(0, 300, 0), 10.0f, 10, nullptr));
    EXPECT_FALSE(own.enabled);
}

} // namespace
