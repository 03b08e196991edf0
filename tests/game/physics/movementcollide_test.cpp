// The movement collision response on small worlds built in the test.
#include <fstream>
#include <functional>
#include <sstream>

#include "movefixture.h"

using namespace movetest;

struct MoveCollide : movetest::MoveTest {
    movetest::Recorder prop;
};

namespace {

// A plane through the origin rising along +x at the given angle.
MeshBuilder Slope(float degrees) {
    MeshBuilder b;
    float t = std::tan(degrees * ORN_PI / 180.0f);
    b.Tri(V(-500, -500 * t, -500), V(500, 500 * t, -500), V(500, 500 * t, 700));
    b.Tri(V(-500, -500 * t, -500), V(500, 500 * t, 700), V(-500, -500 * t, 700));
    return b;
}

struct Scenario {
    const char* name;
    std::function<void(MoveCollide&)> setUp; // builds the world and places the object
    OrnVector3 d;                            // the displacement handed in
    bool result;
    OrnVector3 expected; // the displacement handed back
    u32 contacts;        // contact flags 0x1..0x8 afterwards
    bool ground;         // whether ground points at groundResult
};

} // namespace

TEST_F(MoveCollide, ScenarioTable) {
    const float k = 1e-3f;
    Scenario cases[] = {
        {"flat ground sets the object down",
         [](MoveCollide& t) {
             t.FlatWorld(0);
             t.Start(V(0, 2, 0));
             t.mo.vel = V(0, -50, 0);
         },
         V(0, -1, 0), true, V(0, -1.9f, 0), 0x1, true},
        {"step of 40 accepted",
         [](MoveCollide& t) {
             t.desc.centreHeight = 100;
             t.FlatWorld(40);
             t.Start(V(0, 0, 0));
         },
         V(10, 0, 0), true, V(10, 40.1f, 0), 0x1, true},
        {"step of 60 left to the wall test",
         [](MoveCollide& t) {
             t.desc.centreHeight = 100;
             t.desc.slideIterations = 0;
             t.desc.unstickIterations = 0;
             t.FlatWorld(60);
             t.Start(V(0, 0, 0));
         },
         V(10, 0, 0), false, V(0, 0, 0), 0x2, false},
        {"rising past a ledge is not set down",
         [](MoveCollide& t) {
             t.FlatWorld(-3);
             t.Start(V(0, 0, 0));
         },
         V(0, 5, 0), true, V(0, 5, 0), 0x0, false},
        {"rising with 0x800 takes the hit",
         [](MoveCollide& t) {
             t.desc.collisionFlags = 0x813;
             t.FlatWorld(-3);
             t.Start(V(0, 0, 0));
         },
         V(0, 5, 0), true, V(0, -2.9f, 0), 0x1, true},
        {"45-degree slope is ground",
         [](MoveCollide& t) {
             t.desc.collisionFlags = 0x3;
             t.World(Slope(45));
             t.Start(V(0, 0, 0));
         },
         V(0, 0, 0), true, V(0, 0.1f, 0), 0x1, true},
        {"60-degree slope is ground but not stood on",
         [](MoveCollide& t) {
             t.desc.collisionFlags = 0x3;
             t.World(Slope(60));
             t.Start(V(0, 0, 0));
         },
         V(0, 0, 0), true, V(0, 0, 0), 0x0, true},
        {"a never-ground surface is not stood on",
         [](MoveCollide& t) {
             t.desc.collisionFlags = 0x3;
             t.FlatWorld(0, 0x40000000);
             t.Start(V(0, 2, 0));
         },
         V(0, -1, 0), true, V(0, -1, 0), 0x0, true},
        {"bounce 0.7 from 20 down",
         [](MoveCollide& t) {
             t.desc.collisionFlags = 0x1;
             t.desc.centreHeight = 45;
             t.FlatWorld(0);
             t.Start(V(0, 4, 0));
             t.mo.bounce = 0.7f;
         },
         V(0, -20, 0), true, V(0, 14, 0), 0x9, true},
        {"bounce 0.7 from 8 down keeps no vertical motion",
         [](MoveCollide& t) {
             t.desc.collisionFlags = 0x1;
             t.desc.centreHeight = 45;
             t.FlatWorld(0);
             t.Start(V(0, 4, 0));
             t.mo.bounce = 0.7f;
         },
         V(0, -8, 0), true, V(0, 0, 0), 0x1, true},
        {"slideIterations 0 goes straight to the push-out part",
         [](MoveCollide& t) {
             t.desc.collisionFlags = 0x11;
             t.desc.slideIterations = 0;
             t.FlatWorld(-500);
             t.Sphere(V(100, 55, 0), 20, &t.prop);
             t.Start(V(0, 0, 0));
         },
         V(50, 0, 0), false, V(0, 0, 0), 0x2, false},
        {"one sliding pass backs out of the same contact",
         [](MoveCollide& t) {
             t.desc.collisionFlags = 0x11;
             t.FlatWorld(-500);
             t.Sphere(V(100, 55, 0), 20, &t.prop);
             t.Start(V(0, 0, 0));
         },
         // The contact lies at x 80: 1 unit clear of it the centre stops at x 34.
         V(50, 0, 0), true, V(34, 0, 0), 0x2, false},
        {"stuck inside an item with unstickIterations 0",
         [](MoveCollide& t) {
             t.desc.collisionFlags = 0x11;
             t.FlatWorld(-500);
             t.Sphere(V(20, 55, 0), 30, &t.prop);
             t.Start(V(0, 0, 0));
         },
         V(10, 0, 0), false, V(0, 0, 0), 0x2, false},
    };
    for (Scenario& c : cases) {
        SCOPED_TRACE(c.name);
        desc = CharacterValues();
        c.setUp(*this);
        mo.contactFlags = 0xF0; // the owner's bits survive
        OrnVector3 d = c.d;
        EXPECT_EQ(mo.UpdateCollisions(d), c.result);
        EXPECT_NEAR(d.x, c.expected.x, k);
        EXPECT_NEAR(d.y, c.expected.y, k);
        EXPECT_NEAR(d.z, c.expected.z, k);
        EXPECT_EQ(mo.contactFlags, 0xF0u | c.contacts);
        EXPECT_EQ(mo.ground, c.ground ? &mo.groundResult : nullptr);
        if (c.contacts & 0x1) {
            EXPECT_EQ(mo.vel.y, 0.0f) << "landing stops the fall";
        }
        if (!c.result) {
            EXPECT_EQ(mo.blockedFrames, 2);
        }
    }
}

TEST_F(MoveCollide, GroundHitRecordsItsSurfaceFlags) {
    desc.collisionFlags = 0x3;
    FlatWorld(0, 0x40000000);
    Start(V(0, 2, 0));
    OrnVector3 d = V(0, -1, 0);
    mo.UpdateCollisions(d);
    EXPECT_EQ(mo.surfaceFlags, 0x40000000u);
    EXPECT_NEAR(mo.groundResult.point.y, 0.0f, 1e-3f);
}

TEST_F(MoveCollide, WallAndCeilingContactsRecordTheirOwners) {
    desc.collisionFlags = 0x11;
    desc.slideIterations = 1;
    struct Case {
        OrnVector3 centre;
        u32 contacts;
        bool ceiling;
    } cases[] = {{V(100, 55, 0), 0x2, false}, {V(90, 100, 0), 0x6, true}};
    for (const Case& c : cases) {
        FlatWorld(-500);
        Sphere(c.centre, 20, &prop, 0x2);
        Start(V(0, 0, 0));
        OrnVector3 d = V(50, 0, 0);
        EXPECT_TRUE(mo.UpdateCollisions(d));
        EXPECT_EQ(mo.contactFlags, c.contacts);
        EXPECT_EQ(mo.wallProp, &prop);
        EXPECT_EQ(mo.surfaceFlags, 0x2u);
        EXPECT_EQ(mo.ceilingProp, c.ceiling ? &prop : nullptr);
    }
}

TEST_F(MoveCollide, CollisionOffChangesNothing) {
    desc.collisionFlags = 0x12;
    FlatWorld(0);
    Start(V(0, 2, 0));
    mo.contactFlags = 0x1F;
    mo.wallProp = &prop;
    OrnVector3 d = V(3, -1, 0);
    EXPECT_FALSE(mo.UpdateCollisions(d));
    EXPECT_EQ(d.x, 3.0f);
    EXPECT_EQ(d.y, -1.0f);
    EXPECT_EQ(mo.contactFlags, 0x10u);
    EXPECT_EQ(mo.wallProp, nullptr);
}

TEST_F(MoveCollide, BlockedFramesCountDownOncePerResponse) {
    desc.collisionFlags = 0x1;
    FlatWorld(-500);
    Start(V(0, 0, 0));
    mo.blockedFrames = 2;
    int seen[4];
    for (int& s : seen) {
        OrnVector3 d = V(1, 0, 0);
        mo.UpdateCollisions(d);
        s = mo.blockedFrames;
    }
    EXPECT_EQ(seen[0], 1);
    EXPECT_EQ(seen[1], 0);
    EXPECT_EQ(seen[2], 0);
    EXPECT_EQ(seen[3], 0);
}

// A steered walker with swept walls on open ground, a wall 400 units ahead: its steps do not
// reach the wall, so they are neither cut short nor recorded as wall contacts, until it gets
// there.
TEST_F(MoveCollide, ASweptWallFarAheadDoesNotStopAWalker) {
    desc.collisionFlags = 0x8B;
    desc.mode = 1;
    desc.slideIterations = 2;
    desc.unstickIterations = 1;
    MeshBuilder b;
    b.Floor(-1000, -1000, 1000, 1300, 0);
    u32 w0 = b.Vertex(-1000, 0, -400), w1 = b.Vertex(-1000, 300, -400),
        w2 = b.Vertex(1000, 300, -400), w3 = b.Vertex(1000, 0, -400);
    b.Tri(w0, w1, w2, 0x40000002);
    b.Tri(w0, w2, w3, 0x40000002);
    World(b);
    Start(V(0, 0.1f, 0));
    int frame = 0;
    for (; frame < 100 && !(mo.contactFlags & kContactWall); frame++) {
        mo.vel.x = 0;
        mo.vel.z = -300;
        mo.Update();
        ASSERT_EQ(mo.blockedFrames, 0) << "frame " << frame;
    }
    // 300 units per second at 0.02 s a frame: 6 units a frame until the sphere (radius 45)
    // meets the wall at z = -400 + 45.
    EXPECT_GE(frame, 55);
    EXPECT_LT(frame, 62);
    EXPECT_NEAR(mo.pos.z, -355.0f, 6.5f);
}

// Pushed out of another body's sphere: whether the object's centre lies outside that sphere
// or inside it, one push-out pass leaves it 1 unit clear along the contact normal (an object
// whose centre is inside was once pushed by its depth the wrong way round, too little every
// frame, and stayed stuck there).
TEST_F(MoveCollide, PushOutFreesAnObjectFromAnotherSphere) {
    desc.collisionFlags = 0x11;
    desc.slideIterations = 0;
    desc.unstickIterations = 1;
    struct Case {
        const char* name;
        float itemX; // the item's centre on the x axis at the object's centre height
    } cases[] = {{"centre outside the item", 60}, {"centre inside the item", 20}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FlatWorld(-500);
        Sphere(V(c.itemX, 55, 0), 30, &prop);
        Start(V(0, 0, 0));
        OrnVector3 d = V(5, 0, 0);
        EXPECT_TRUE(mo.UpdateCollisions(d));
        // Radius 45 and 30 and the gap of 1: the centre ends 76 from the item's.
        EXPECT_NEAR(c.itemX - d.x, 76.0f, 1e-3f);
        EXPECT_NEAR(d.y, 0.0f, 1e-3f);
        EXPECT_NEAR(d.z, 0.0f, 1e-3f);
        EXPECT_EQ(mo.blockedFrames, 0);
    }
}

TEST_F(MoveCollide, DegenerateDirectionsChangeNothing) {
    // A zero displacement with nothing near, and a contact whose point is the sphere centre
    // (zero contact direction): neither may produce NaN.
    desc.collisionFlags = 0x11;
    FlatWorld(-500);
    Start(V(0, 0, 0));
    OrnVector3 d = V(0, 0, 0);
    EXPECT_TRUE(mo.UpdateCollisions(d));
    EXPECT_EQ(d.MagnitudeSquared(), 0.0f);

    FlatWorld(-500);
    // The item's surface passes through the object's centre.
    Sphere(V(20, 55, 0), 20, &prop);
    Start(V(0, 0, 0));
    desc.unstickIterations = 3;
    d = V(0, 0, 0);
    mo.UpdateCollisions(d);
    EXPECT_TRUE(Finite(d));
    EXPECT_TRUE(Finite(mo.vel));
}

// Falling onto another character's sphere: it is not ground (the ray probe misses it below the
// step window), so the fall is blocked; while blocked, sliding against it pushes it away.
TEST_F(MoveCollide, LandingOnAnEnemyPushesItOnLaterFrames) {
    desc.collisionFlags = 0x413;
    desc.centreHeight = 0;
    FlatWorld(-1000);
    // 0.5 below the object's sphere at the start, a little to the side.
    const OrnVector3 enemy = V(8, 100 - 45 - 20 - 0.5f, 0);
    Sphere(enemy, 20, &prop, 0x40000000);
    Start(V(0, 100, 0));
    OrnVector3 d = V(0, -4, 0);
    mo.UpdateCollisions(d);
    EXPECT_EQ(mo.blockedFrames, 2) << "blocked fall";
    EXPECT_FALSE(mo.contactFlags & 0x1);
    EXPECT_TRUE(prop.moves.empty()) << "no push before the fall was blocked";

    d = V(0, -4, 0);
    mo.UpdateCollisions(d);
    ASSERT_EQ(prop.moves.size(), 1u);
    // Expected from the contact the overlap test reports: the point on the enemy's surface
    // towards the object's sphere at the end of the move.
    const OrnVector3 q = V(0, 100, 0);
    OrnVector3 point = enemy + Normalise(q + V(0, -4, 0) - enemy) * 20;
    float depth = 45 - (q - point).Magnitude();
    OrnVector3 move = prop.moves[0];
    EXPECT_NEAR(move.Magnitude(), depth + 5, 1e-3f);
    EXPECT_EQ(move.y, 0.0f);
    EXPECT_GT(move.x, 0.0f) << "into the enemy";
}

// The fallback probe sets a blocked object on what it stands on when the slide contacts face
// upward enough and the surface may be stood on.
TEST_F(MoveCollide, FallbackProbeSetsTheObjectOnStandableGround) {
    desc.collisionFlags = 0x413;
    desc.centreHeight = 0;
    struct Case {
        u32 flags;   // the surface flags of what it rests on
        bool ground; // whether the fallback sets the object down
    } cases[] = {{0, true}, {0x40000000, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.flags);
        FlatWorld(-1000);
        Sphere(V(0, 34.5f, 0), 20, &prop, c.flags);
        Start(V(0, 100, 0));
        mo.vel = V(0, -400, 0);
        OrnVector3 d = V(0, -4, 0);
        mo.UpdateCollisions(d);
        EXPECT_EQ(mo.contactFlags & 0x1, c.ground ? 0x1u : 0u);
        if (c.ground) {
            EXPECT_EQ(mo.ground, &mo.groundResult);
            EXPECT_EQ(mo.groundResult.info, &infos[0]);
            EXPECT_EQ(mo.vel.y, -100.0f);
        }
    }
}

namespace {

// Walls as the demo zone builds them: a quad split along its diagonal, and a ramp's side, a
// single triangle whose top edge slants; both face the walker and carry the never-ground flag.
MeshBuilder SplitWall() {
    MeshBuilder b;
    b.Floor(-1000, -1000, 1000, 1000, 0);
    u32 w0 = b.Vertex(-1000, 0, -400), w1 = b.Vertex(-1000, 300, -400),
        w2 = b.Vertex(1000, 300, -400), w3 = b.Vertex(1000, 0, -400);
    b.Tri(w0, w1, w2, 0x40000002);
    b.Tri(w0, w2, w3, 0x40000002);
    return b;
}

MeshBuilder RampSide() {
    MeshBuilder b;
    b.Floor(-1000, -1000, 1000, 1000, 0);
    b.Tri(V(-200, 0, 0), V(200, 0, 0), V(200, 200, 600), 0x4);
    b.Tri(V(-200, 0, 0), V(200, 200, 600), V(-200, 200, 600), 0x4);
    b.Tri(V(200, 0, 0), V(200, 0, 600), V(200, 200, 600), 0x40000002);
    return b;
}

} // namespace

// A character walking along a wall and pressing into it, where the contact the overlap test
// reports lies on an edge above its centre (the split quad's diagonal, the ramp side's slanted
// top): the contact direction points down, and the slide must not carry the object below the
// floor the probe set it on, frame after frame.
TEST_F(MoveCollide, AWallEdgeAboveTheCentreNeverPressesAWalkerIntoTheFloor) {
    struct Case {
        const char* name;
        MeshBuilder (*world)();
        OrnVector3 start, vel;
    } cases[] = {
        // The diagonal rises past the centre's height (55.1) at x = -633.
        {"split wall", SplitWall, V(-760, 0.1f, -354), V(300, 0, -30)},
        // The side's top edge passes the centre's height at z = 165.
        {"ramp side", RampSide, V(246, 0.1f, 360), V(-30, 0, -300)},
    };
    gUpdateTimeDelta = 1.0f / 30.0f;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        World(c.world());
        Start(c.start);
        float lowest = mo.pos.y;
        int walls = 0;
        for (int frame = 0; frame < 40; frame++) {
            mo.vel.x = c.vel.x;
            mo.vel.z = c.vel.z;
            mo.Update();
            lowest = std::min(lowest, mo.pos.y);
            walls += (mo.contactFlags & kContactWall) ? 1 : 0;
        }
        EXPECT_GE(walls, 5) << "the walker kept to the wall";
        EXPECT_NEAR(lowest, 0.1f, 1e-3f);
        EXPECT_TRUE(mo.contactFlags & kContactGround);
    }
}

// A small figure leaping at a wall 550 high, still pushed at it by the acceleration of its run,
// with an enemy's steered tuning. Each frame its move into the wall is longer than the gap to
// it, and the contact of the sphere at the end of the move lies below the centre by the fall:
// it used to slide up the wall, frame after frame, until it cleared the top and fell out of
// the world behind it. Now it never rises while it presses on the wall, and comes down to the
// floor, at either frame rate.
TEST_F(MoveCollide, AFigureFallingAgainstAWallNeverClimbsIt) {
    MeshBuilder b;
    b.Floor(-1000, -1000, 1000, 1000, 0);
    u32 w0 = b.Vertex(400, 0, -400), w1 = b.Vertex(400, 550, -400), w2 = b.Vertex(400, 550, 400),
        w3 = b.Vertex(400, 0, 400);
    b.Tri(w0, w1, w2, 0x40000002);
    b.Tri(w0, w2, w3, 0x40000002);
    World(b);
    desc.radius = 30;
    desc.centreHeight = 50;
    desc.maxSpeed = 1600;
    desc.gravity = -1960;
    desc.collisionFlags = 0x113;
    desc.motionFlags = 1;
    desc.mode = 1;
    desc.slideIterations = 2;
    desc.unstickIterations = 4;
    desc.skipMask = 0x10000100;
    for (float dt : {1.0f / 30.0f, 1.0f / 60.0f}) {
        SCOPED_TRACE(dt);
        gUpdateTimeDelta = dt;
        Start(V(321, 373, 0));
        mo.drag = 1;
        mo.vel = V(1588, -193, 0);
        mo.accel = V(7500, 0, 0);
        int walls = 0, frame = 0;
        for (; frame < 600 && !(mo.contactFlags & kContactGround); frame++) {
            const float before = mo.pos.y;
            mo.Update();
            walls += (mo.contactFlags & kContactWall) ? 1 : 0;
            // Only the set-down on the floor may lift it (its base dips below the floor in the
            // last frame of a fall, as anywhere).
            if (!(mo.contactFlags & kContactGround)) {
                ASSERT_LE(mo.pos.y, before) << "frame " << frame;
            }
            ASSERT_LT(mo.pos.x + desc.radius, 400.0f) << "frame " << frame;
        }
        EXPECT_GE(walls, 10) << "it pressed against the wall";
        // Down on the floor, still pressed into the corner.
        EXPECT_TRUE(mo.contactFlags & kContactGround) << "after " << frame << " frames";
        EXPECT_LT(mo.pos.y, 10.0f);
    }
}

// An object stuck where it is does not gather fall speed: left to grow, frame after frame, it
// carries the object through the floor in one move once it is freed.
TEST_F(MoveCollide, AStuckObjectGathersNoFallSpeed) {
    FlatWorld(-500);
    Sphere(V(0, 255, 0), 60, &prop); // encloses the object's sphere
    Start(V(0, 200, 0));
    for (int frame = 0; frame < 100; frame++)
        mo.Update();
    EXPECT_EQ(mo.pos.y, 200.0f);
    EXPECT_EQ(mo.blockedFrames, 2);
    // Held at the landing limit, then one frame of gravity after the (zero) move.
    EXPECT_NEAR(mo.vel.y, -100.0f - 980.0f * 0.02f, 1e-3f);
}

// Objects of the movement benchmark's character set, from their start over the demo zone:
// 294 perched on the platform's edge, stuck for some 250 frames, and once freed fell through
// the platform and the floor; 328 likewise. Both walk on to the end of the run.
TEST_F(MoveCollide, DemoZoneObjectsFreedAfterBeingStuckDoNotFallThroughTheFloor) {
    std::ifstream in(DORVIN_SOURCE_DIR "/data/demo/demo_allb.cgr.txt");
    std::stringstream text;
    text << in.rdbuf();
    MeshBuilder b;
    std::string error;
    ASSERT_TRUE(cgr::ParseSource(text.str(), &b.mesh, &b.options, &error)) << error;
    b.Save("demo_allb");
    char* names[] = {const_cast<char*>("demo")};
    mgr.Init(names, -1, 64, nullptr, 1);
    OrnCollision_Init();
    OrnCollision_AddManager(&mgr);
    live = true;
    desc.skipMask = 0x10000100;
    gUpdateTimeDelta = 1.0f / 30.0f;
    for (int i : {294, 328}) {
        SCOPED_TRACE(i);
        mo.Deinit();
        mo = MovementObject();
        mo.Init(&desc, nullptr, nullptr);
        mo.startPos = V(-900.0f + 45.0f * float(i % 40), 0.1f + 3.0f * float(i % 7),
                        -900.0f + 72.0f * float(i / 40));
        mo.startYaw = 0.37f * float(i);
        mo.Reset();
        mo.accel = V(300.0f * float((i * 7) % 11 - 5), 0, 300.0f * float((i * 3) % 13 - 6));
        float lowest = mo.pos.y;
        for (int frame = 0; frame < 600; frame++) {
            float yaw = 0.37f * float(i) + 0.01f * float(frame);
            mo.vel.x = 300.0f * std::sin(yaw);
            mo.vel.z = -300.0f * std::cos(yaw);
            mo.Update();
            lowest = std::min(lowest, mo.pos.y);
        }
        // A landing may dip the feet below the floor for a frame (the sphere, 10 above them,
        // stops 1 unit clear of it); never further.
        EXPECT_GT(lowest, -10.0f);
        EXPECT_LT(std::fabs(mo.pos.x), 1000.0f);
        EXPECT_LT(std::fabs(mo.pos.z), 1000.0f);
    }
}
