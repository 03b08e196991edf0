// Rideable platforms: the rider list, the tilt and the frame that carries riders; the carrier
// link; the moving platform's paths, steps, messages and states; the shared-path platform.
#include "game/props/platform.h"

#include <cmath>
#include <vector>

#include "engine/core/globals.h"
#include "engine/core/heap.h"
#include "game/framework/heromessages.h"
#include "tests/game/triggers/triggerfixture.h"

namespace {

// A rider that answers 132 with its place (when asked to) and records every 116 it is sent.
class RecordingRider : public OrnProp {
  public:
    bool answers = true;
    OrnVector3 at{0.0f, 0.0f, 0.0f};
    Matrix own;
    std::vector<OrnVector4> moves;
    std::vector<OrnVector3> turns, conveyor;
    RecordingRider() {
        descriptor = nullptr;
        OrnProp::Init();
        own.SetIdentity();
        matrix = &own;
    }
    void Message(OrnMessage* m) override {
        if (m->id == kMsgGetPos && answers) {
            auto* ask = static_cast<Message_GetPos*>(m);
            ask->position = OrnVector4(at.x, at.y, at.z, 0.0f);
            ask->answered = true;
        } else if (m->id == kMsgPlatformMove) {
            auto* move = static_cast<Message_PlatformMove*>(m);
            moves.push_back(*move->newPosition);
            turns.push_back(*move->rotationChange);
            conveyor.push_back(move->movement);
            at = OrnVector3(move->newPosition->x, move->newPosition->y, move->newPosition->z);
            own.SetTranslation(at);
        }
    }
};

void Send(OrnProp* to, int id, OrnProp* rider) {
    Message_PlatformRider m;
    m.id = id;
    m.rider = rider;
    to->Message(&m);
}

// A bare PlatformObject over a matrix of its own, on the test's heap.
class PlatformObjectTest : public TriggerTest {
  protected:
    void SetUp() override {
        TriggerTest::SetUp();
        desc = {0.5f, 100.0f, 10.0f, 0.25f};
        m.SetIdentity();
        object = PlatformObject{};
        object.Init(&desc);
        object.LoadDone(&m, OrnVector3(1.0f, 1.0f, 1.0f));
    }
    void TearDown() override {
        object.Deinit();
        TriggerTest::TearDown();
    }
    void Frame() {
        object.BeginUpdate();
        object.UpdateTilt();
        object.EndUpdate();
    }
    PlatformObjectDesc desc;
    Matrix m;
    PlatformObject object;
};

TEST_F(PlatformObjectTest, TiltFollowsTheRidersCentreByTiltSpeedPerUpdate) {
    struct Case {
        const char* what;
        OrnVector3 rider;
        float pitch, roll; // the target after many updates
    } cases[] = {
        {"over the origin levels", {0, 0, 0}, 0.0f, 0.0f},
        {"inside the dead zone levels", {5, 0, 5}, 0.0f, 0.0f},
        {"+Z half way pitches down", {0, 0, 50}, -0.25f, 0.0f},
        {"+X half way rolls", {50, 0, 0}, 0.0f, 0.25f},
        {"beyond the radius: exactly maxTilt", {0, 0, 400}, -0.5f, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        object.Reset();
        object.angles.x = 0.2f; // some tilt left from before
        RecordingRider r;
        r.at = c.rider;
        object.Attach(&r);
        for (int i = 0; i < 200; i++)
            Frame();
        EXPECT_NEAR(object.angles.x, c.pitch, 1e-4f);
        EXPECT_NEAR(object.angles.z, c.roll, 1e-4f);
        object.Detach(&r);
    }
    // Beyond the radius on a diagonal the tilt's size is maxTilt.
    {
        object.Reset();
        RecordingRider r;
        r.at = OrnVector3(300, 0, 300);
        object.Attach(&r);
        for (int i = 0; i < 200; i++)
            Frame();
        EXPECT_NEAR(std::hypot(object.angles.x, object.angles.z), 0.5f, 1e-4f);
        EXPECT_LT(object.angles.x, 0.0f);
        EXPECT_GT(object.angles.z, 0.0f);
        object.Detach(&r);
    }
    // Without riders one update eases by tiltSpeed: no record, no 116.
    object.angles = OrnVector4(0.4f, 0.0f, 0.0f, 0.0f);
    Frame();
    EXPECT_NEAR(object.angles.x, 0.3f, 1e-6f);
    EXPECT_EQ(object.record, nullptr);
    // A type without an extent does not tilt (and divides by nothing).
    desc.tiltRadius = 0.0f;
    RecordingRider r;
    r.at = OrnVector3(50, 0, 0);
    object.Attach(&r);
    Frame();
    EXPECT_FLOAT_EQ(object.angles.z, 0.0f);
}

TEST_F(PlatformObjectTest, TheRiderListPrependsRemovesByTheNewestAndRefusesThe33rd) {
    RecordingRider a, b, c, d;
    for (RecordingRider* r : {&a, &b, &c})
        object.Attach(r);
    ASSERT_EQ(object.RiderCount(), 3);
    EXPECT_EQ(object.Rider(0), &c);
    EXPECT_EQ(object.Rider(2), &a);
    // The newest rider takes the removed one's place.
    object.Detach(&a);
    EXPECT_EQ(object.RiderCount(), 2);
    EXPECT_EQ(object.Rider(0), &b);
    EXPECT_EQ(object.Rider(1), &c);
    object.Detach(&d); // not a rider: nothing
    EXPECT_EQ(object.RiderCount(), 2);
    EXPECT_EQ(object.RiderList()[2], nullptr);
    // A double attach lists the rider twice and carries it twice.
    object.Attach(&d);
    object.Attach(&d);
    Frame();
    EXPECT_EQ(d.moves.size(), 2u);
    object.Reset();
    EXPECT_EQ(object.RiderCount(), 0);
    std::vector<RecordingRider> many(33);
    for (int i = 0; i < 32; i++)
        EXPECT_TRUE(object.Attach(&many[i]));
    EXPECT_FALSE(object.Attach(&many[32])) << "the 33rd rider would write before the block";
    EXPECT_EQ(object.RiderCount(), 32);
    EXPECT_EQ(object.block[0], nullptr);
}

TEST_F(PlatformObjectTest, TheFrameCarriesRidersByTheMovedAndTurnedMatrix) {
    desc.maxTilt = 0.0f;
    RecordingRider asks, plain;
    asks.at = OrnVector3(10, 0, 0);
    plain.answers = false; // taken from its matrix
    plain.own.SetTranslation(OrnVector3(0, 5, 20));
    object.Attach(&asks);
    object.Attach(&plain);
    object.conveyorSpeed = 30.0f;
    object.BeginUpdate();
    ASSERT_NE(object.record, nullptr);
    m.SetTranslation(OrnVector3(100, 0, 0));
    object.angles.y = kPi / 2.0f;
    object.EndUpdate();
    EXPECT_EQ(object.record, nullptr);
    ASSERT_EQ(asks.moves.size(), 1u);
    ASSERT_EQ(plain.moves.size(), 1u);
    // Yaw by a quarter turn: local +X goes to world +Z, local +Z to -X.
    EXPECT_NEAR(asks.moves[0].x, 100.0f, 1e-3f);
    EXPECT_NEAR(asks.moves[0].z, 10.0f, 1e-3f);
    EXPECT_NEAR(plain.moves[0].x, 80.0f, 1e-3f);
    EXPECT_NEAR(plain.moves[0].y, 5.0f, 1e-3f);
    EXPECT_NEAR(asks.turns[0].y, kPi / 2.0f, 1e-6f);
    // The conveyor runs along the platform's Z axis, now world -X.
    EXPECT_NEAR(asks.conveyor[0].x, -30.0f, 1e-3f);
    // Not carrying: the platform still turns, nobody is told.
    object.carriesRiders = false;
    object.BeginUpdate();
    object.angles.y = 0.0f;
    object.EndUpdate();
    EXPECT_EQ(asks.moves.size(), 1u);
    EXPECT_NEAR(m.m[0][0], 1.0f, 1e-6f);
}

TEST_F(PlatformObjectTest, ARiderLeavingMidUpdateKeepsItsPlaceAndTheOthersTheirs) {
    desc.maxTilt = 0.0f;
    RecordingRider a, b, c;
    a.at = OrnVector3(1, 0, 0);
    b.at = OrnVector3(2, 0, 0);
    c.at = OrnVector3(3, 0, 0);
    for (RecordingRider* r : {&a, &b, &c})
        object.Attach(r);
    object.BeginUpdate();
    object.Detach(&a); // the list is reordered: c takes a's slot
    m.SetTranslation(OrnVector3(0, 10, 0));
    object.EndUpdate();
    EXPECT_TRUE(a.moves.empty());
    ASSERT_EQ(b.moves.size(), 1u);
    ASSERT_EQ(c.moves.size(), 1u);
    EXPECT_FLOAT_EQ(b.moves[0].x, 2.0f);
    EXPECT_FLOAT_EQ(c.moves[0].x, 3.0f);
    EXPECT_FLOAT_EQ(c.moves[0].y, 10.0f);
}

TEST_F(PlatformObjectTest, ACarriersMoveCarriesThePlatformAndItsRidersOn) {
    desc.maxTilt = 0.0f;
    RecordingRider r;
    r.at = OrnVector3(0, 10, 0);
    object.Attach(&r);
    OrnVector4 to(50, 0, 0, 1);
    OrnVector3 turn(0, 0, 0);
    Message_PlatformMove move;
    move.id = kMsgPlatformMove;
    move.newPosition = &to;
    move.rotationChange = &turn;
    object.Message(&move);
    EXPECT_FLOAT_EQ(m.m[3][0], 50.0f);
    ASSERT_EQ(r.moves.size(), 1u);
    EXPECT_FLOAT_EQ(r.moves[0].x, 50.0f);
    EXPECT_FLOAT_EQ(r.moves[0].y, 10.0f);
    // Without a position or a turn, and 117 or 118 without a rider: ignored.
    move.newPosition = nullptr;
    object.Message(&move);
    move.newPosition = &to;
    move.rotationChange = nullptr;
    object.Message(&move);
    EXPECT_EQ(r.moves.size(), 1u);
    Message_PlatformRider none;
    none.id = kMsgPlatformAttach;
    object.Message(&none);
    EXPECT_EQ(object.RiderCount(), 1);
}

// ---- the moving platform in a level ----

const char* const kPlatformTypes =
    "[Lift]\nalias = CLS_Platform\nType = global\nmaxTilt = 0\n"
    "[Float]\nalias = CLS_Platform\nType = global\nmaxTilt = 0\nsubtype = 1\n"
    "[Raft]\nalias = CLS_Platform\nType = global\nmaxTilt = 0\nsubtype = 2\n"
    "[Odd]\nalias = CLS_Platform\nType = global\nsubtype = 9\ntiltSpeed = 3\n"
    "[Log]\nalias = CLS_PlatformSharePath\nType = global\n";

class PlatformTest : public TriggerTest {
  protected:
    void SetUp() override {
        TriggerTest::SetUp();
        gUpdateTimeDelta = 1.0f / 30.0f;
        savedLevel = gb.levelNumber;
        gb.levelNumber = 1;
    }
    void TearDown() override {
        gb.levelNumber = savedLevel;
        TriggerTest::TearDown();
    }
    void Load(const std::string& instances) {
        CreateLevelProps(instances, kPlatformTypes);
        scene->ResetAll();
    }
    static void Bare(OrnProp* p, int id) {
        OrnMessage m{id};
        p->Message(&m);
    }
    static OrnVector3 At(const OrnProp* p) { return p->matrix->GetTranslation(); }
    int savedLevel = 0;
};

TEST_F(PlatformTest, PathsAreBuiltAsTheKindOfPathAsks) {
    Load("[Lift]\n{\nID = 1\npos = 0, 0, 0\nloop = 0\nwaypoints\n{\nwaypoint = 100, 0, 0\n"
         "waypoint = 200, 0, 0\n}\n[-]\nID = 2\npos = 0, 0, 0\nwaypoints\n{\n"
         "waypoint = 0, 0, 0\nwaypoint = 100, 0, 0\nwaypoint = 100, 0, 100\n}\n[-]\nID = 3\n"
         "pos = 0, 0, 0\nwaypoints\n{\nwaypoint = 100, 0, 0\nwaypoint = 200, 0, 0\n"
         "waypoint = 200, 0, 100\nwaypoint = 100, 0, 0\n}\n[-]\nID = 4\npos = 0, 0, 0\n"
         "createcircle = 1\ncircleradius = 3\ncirclestartangle = 90\n[-]\nID = 5\n"
         "pos = 0, 0, 0\ncreatecircle = 1\ncircleradius = 3\ncircleclockwise = 0\n"
         "[-]\nID = 6\npos = 0, 0, 0\nloop = 0\nwaypoints\n{\nwaypoint = 100, 0, 0\n}\n}\n");
    Platform* open = PropAs<Platform>(1);
    Platform* loop = PropAs<Platform>(2);
    Platform* lasso = PropAs<Platform>(3);
    Platform* circle = PropAs<Platform>(4);
    Platform* anti = PropAs<Platform>(5);
    Platform* single = PropAs<Platform>(6);
    ASSERT_TRUE(open && loop && lasso && circle && anti && single);
    // An open path starts at the first listed waypoint, not at the instance position.
    EXPECT_EQ(open->paths[0].numNodes, 2);
    EXPECT_FLOAT_EQ(open->paths[0].nodes[0].pos.x, 100.0f);
    // A loop ends at the instance position.
    EXPECT_EQ(loop->paths[0].numNodes, 4);
    EXPECT_FLOAT_EQ(loop->paths[0].nodes[3].pos.x, 0.0f);
    // A lasso: the lead-in to waypoint 1, then the loop from it.
    EXPECT_EQ(lasso->loopStart, 1);
    EXPECT_EQ(lasso->paths[0].numNodes, 1);
    EXPECT_EQ(lasso->paths[1].numNodes, 4);
    // A circle: 25 nodes, the first 15 degrees past the start angle, either way round.
    ASSERT_EQ(circle->paths[0].numNodes, 25);
    const float a = (90.0f + 15.0f) * kPi / 180.0f;
    EXPECT_NEAR(circle->paths[0].nodes[0].pos.x, 300.0f * std::sin(a), 1e-2f);
    EXPECT_NEAR(circle->paths[0].nodes[0].pos.z, 300.0f * std::cos(a), 1e-2f);
    EXPECT_NEAR(anti->paths[0].nodes[0].pos.x, -300.0f * std::sin(kPi / 12.0f), 1e-2f);
    EXPECT_FLOAT_EQ(circle->paths[0].nodes[24].pos.x, circle->paths[0].nodes[0].pos.x);
    // Fewer than two waypoints: no path, and a start idles at once.
    Bare(single, kMsgPlatformStart);
    single->Update();
    EXPECT_EQ(single->state, kPlatformIdle);
}

TEST_F(PlatformTest, SpeedBecomesAStepWithTheRestartsFrameTime) {
    Load("[Lift]\n{\nID = 1\npos = 0, 0, 0\nloop = 0\nspeed = 45\nwaypoints\n{\n"
         "waypoint = 0, 0, 0\nwaypoint = 1000, 0, 0\n}\n}\n");
    Platform* p = PropAs<Platform>(1);
    ASSERT_NE(p, nullptr);
    // A frame of no time (two updates in one millisecond) counts as the nominal 1/30 s.
    struct Case {
        float frame;
        float unitsPerSecond;
    } cases[] = {{1.0f / 30.0f, 150.0f}, {1.0f / 60.0f, 75.0f}, {0.0f, 150.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.frame);
        gUpdateTimeDelta = c.frame;
        p->Restart();
        EXPECT_NEAR(p->steps[0] * p->paths[0].length, c.unitsPerSecond, 0.01f);
    }
    // "pathTime" wins over the speed.
    p->pathTime = 4.0f;
    p->Restart();
    EXPECT_FLOAT_EQ(p->steps[0], 0.25f);
}

TEST_F(PlatformTest, AnOpenPathRunsToItsEndAndIdlesAndMessagesFollowTheState) {
    Load("[Lift]\n{\nID = 1\npos = 0, 0, 0\nloop = 0\nspeed = 45\nwaypoints\n{\n"
         "waypoint = 0, 0, 0\nwaypoint = 300, 0, 0\n}\n}\n");
    Platform* p = PropAs<Platform>(1);
    ASSERT_NE(p, nullptr);
    // 121 while idle, 122 without riders: nothing.
    Bare(p, kMsgPlatformStopAtWaypoint);
    Bare(p, kMsgPlatformCollapse);
    EXPECT_EQ(p->state, kPlatformIdle);
    EXPECT_FALSE(p->stopAtNextWaypoint);
    Bare(p, kMsgPlatformStart);
    for (int i = 0; i < 30; i++)
        p->Update();
    EXPECT_NEAR(At(p).x, 150.0f, 5.0f) << "150 units a second";
    for (int i = 0; i < 60 && p->state == kPlatformMoving; i++)
        p->Update();
    EXPECT_EQ(p->state, kPlatformIdle);
    Bare(p, kMsgPlatformTeleportToStart);
    EXPECT_NEAR(At(p).x, 0.0f, 1e-3f);
    // 147 restarts only with "bRestartOnDorvinDeath".
    Bare(p, kMsgPlatformStart);
    p->Update();
    Bare(p, kMsgHeroRestarted);
    EXPECT_EQ(p->state, kPlatformMoving);
}

TEST_F(PlatformTest, RidersSinkAFloatingPlatformAndItRisesBack) {
    Load("[Float]\n{\nID = 1\npos = 0, 100, 0\n}\n");
    Platform* p = PropAs<Platform>(1);
    ASSERT_NE(p, nullptr);
    RecordingRider r;
    r.at = OrnVector3(0, 100, 0);
    Send(p, kMsgPlatformAttach, &r);
    p->Update();
    EXPECT_EQ(p->state, kPlatformSinking);
    for (int i = 0; i < 30; i++)
        p->Update();
    EXPECT_NEAR(p->movement.pos.y, 90.0f, 0.5f) << "10 units a second";
    Send(p, kMsgPlatformDetach, &r);
    for (int i = 0; i < 40; i++)
        p->Update();
    EXPECT_EQ(p->state, kPlatformIdle);
}

TEST_F(PlatformTest, CollapseRocksFallsOverAndReturnsAfterTenSeconds) {
    Load("[Lift]\n{\nID = 1\npos = 0, 0, 0\n}\n");
    Platform* p = PropAs<Platform>(1);
    ASSERT_NE(p, nullptr);
    hero.movement.vel = OrnVector3(0, 0, 0);
    gb.hero = &hero;
    Send(p, kMsgPlatformAttach, &hero);
    Bare(p, kMsgPlatformCollapse);
    EXPECT_EQ(p->state, kPlatformCollapse);
    p->Update();
    EXPECT_NEAR(p->platformObject.angles.z, kPi / 64.0f, 1e-5f);
    int updates = 1;
    while (p->platformObject.HasRiders() && updates < 200) {
        p->Update();
        updates++;
    }
    EXPECT_FALSE(p->platformObject.HasRiders());
    EXPECT_FLOAT_EQ(hero.movement.vel.x, 980.0f);
    EXPECT_GT(p->platformObject.angles.z, kPi / 4.0f);
    for (int i = 0; i < 295; i++)
        p->Update();
    EXPECT_EQ(p->state, kPlatformCollapse);
    for (int i = 0; i < 10; i++)
        p->Update();
    EXPECT_EQ(p->state, kPlatformIdle) << "back to the state before, 10 s after the throw";
    gb.hero = nullptr;
}

TEST_F(PlatformTest, BadDataIsWarnedAndSkipped) {
    // Props are found by id only when their "ID" line names them.
    Load("[Odd]\n{\nID = 1, odd\npos = 0, 0, 0\n}\n[Lift]\n{\nID = 2, self\n"
         "pos = 0, 0, 0\nplatformID = 2\n}\n[Lift]\n{\nID = 3, a\npos = 0, 0, 0\n"
         "platformID = 4\n}\n[Lift]\n{\nID = 4, b\npos = 0, 0, 0\nplatformID = 3\n}\n"
         "[Lift]\n{\nID = 5, carried\npos = 0, 0, 0\nplatformID = 1\n}\n");
    Platform* odd = PropAs<Platform>(1);
    ASSERT_NE(odd, nullptr);
    EXPECT_EQ(odd->Subtype(), kPlatformOrdinary);
    EXPECT_FLOAT_EQ(odd->Descriptor()->platformDesc.tiltSpeed, 1.0f);
    // Itself, or a chain back to itself: no carrier.
    EXPECT_EQ(PropAs<Platform>(2)->rider.platform, nullptr);
    EXPECT_EQ(PropAs<Platform>(3)->rider.platform, nullptr);
    EXPECT_EQ(PropAs<Platform>(4)->rider.platform, nullptr);
    // A sound carrier gets one 117 at Resolve; nobody replies.
    Platform* carried = PropAs<Platform>(5);
    EXPECT_EQ(carried->rider.platform, odd);
    EXPECT_FALSE(carried->rider.attached);
    EXPECT_EQ(odd->platformObject.Rider(0), carried);
}

// ---- the shared-path platform ----

TEST_F(PlatformTest, SharedPathStepsBySpeedOverThirtyAndKeepsItsOffset) {
    Load("[Log]\n{\nID = 1\npos = 0, 0, 0\nwaypoints\n{\nwaypoint = 1000, 0, 0\n"
         "waypoint = 1000, 0, 1000\nwaypoint = 0, 0, 0\n}\n}\n");
    PlatformSharePath* placed = PropAs<PlatformSharePath>(1);
    ASSERT_NE(placed, nullptr);
    ASSERT_NE(placed->path, nullptr);
    EXPECT_EQ(placed->state, kShareMoving);
    EXPECT_NEAR(placed->step * placed->path->length, 166.67f, 0.01f);
    EXPECT_TRUE(placed->loop && placed->autoRotate && placed->movingAtStart);
    // Reset keeps the path position.
    placed->Update();
    const float t = placed->pathT;
    placed->Reset();
    EXPECT_FLOAT_EQ(placed->pathT, t);
}
} // namespace
