// Rideable platforms: the rider list, the tilt and the frame that carries riders; the carrier
// link; the moving platform's paths, steps, messages and states; the shared-path platform.
#include "game/props/platforms/platform.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "engine/core/globals.h"
#include "engine/core/heap.h"
#include "engine/core/math/nyxmath.h"
#include "engine/core/math/spline.h"
#include "engine/fx/animscript.h"
#include "engine/fx/fxmem.h"
#include "engine/input/nyxinput.h"
#include "engine/input/rumble.h"
#include "engine/render/material.h"
#include "game/effects/gameparticles.h"
#include "game/framework/heromessages.h"
#include "game/gadgets/weapon.h"
#include "tests/game/effects/recordingparticles.h"
#include "tests/game/props/progressfakes.h"
#include "tests/support/handmodel.h"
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
    "[Log]\nalias = CLS_PlatformSharePath\nType = global\n"
    "[Elevator]\nalias = CLS_Platform\nType = global\nmaxTilt = 0\n"
    "StopWhenCollideWithDorvin = 1\n";

class PlatformTest : public TriggerTest {
  protected:
    void SetUp() override {
        TriggerTest::SetUp();
        gUpdateTimeDelta = 1.0f / 30.0f;
        savedLevel = gb.levelNumber;
        gb.levelNumber = 1;
    }
    void TearDown() override {
        DisarmHero();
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
    // The hero stand-in as the platforms see him: on his feet, reading `pad`, holding the
    // gadget of `slot` (the gadget below; -1 none) and facing `facing` (yaw).
    void ArmHero(int slot, float facing) {
        hero.fsm.Init(dorvinStates, kDorvinNone, &hero);
        hero.ride.mount = nullptr;
        hero.controllingRusko = hero.duplicateActive = 0;
        for (Weapon*& w : hero.gadget.weapons)
            w = nullptr;
        hero.gadget.currentWeapon = slot;
        if (slot >= 0) hero.gadget.weapons[slot] = &gadget;
        hero.own.SetRotationPYR(OrnVector3(0.0f, facing, 0.0f));
        pad = NyxInput{};
        none = NyxInput{};
        gb.input = &pad;
        gb.nullInput = &none;
        gb.playerControlEnabled = true;
        gb.hero = &hero;
        armed = true;
    }
    // The hero stand-in at a point (his matrix, where the platforms read him).
    void HeroAt(const OrnVector3& at) {
        hero.movement.pos = at;
        hero.own.SetTranslation(at);
    }
    void DisarmHero() {
        if (!armed) return;
        gb.input = gb.nullInput = nullptr;
        gb.hero = nullptr;
        armed = false;
    }
    // A gadget whose battery test and rearm answer as the test says.
    class Gadget : public Weapon {
      public:
        bool ready = true;
        Gadget() {
            state = kIdle;
            rearmTimer[0] = rearmTimer[1] = 0.0f;
            fireModes[0] = fireModes[1] = WeaponFireMode{};
            fireModes[1].batteryCost = 1.0f;
        }
        bool CanFire(int) override { return ready; }
    };
    int savedLevel = 0;
    bool armed = false;
    NyxInput pad{}, none{};
    Gadget gadget;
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

// ---- the gust-driven raft ----

const char* const kRaft = "[Raft]\n{\nID = 1\npos = 0, 0, 0\nwaypoints\n{\n"
                          "waypoint = 500, 0, 0\nwaypoint = 1000, 0, 0\n}\n}\n";

// Boarding stops the raft and sets its drag; then the hero's gust gadget pushes it along his
// facing: the blow held (button 6) by 6500 x the frame time, a shot newly pressed (button 7)
// by 195000 x the frame time when the battery test and the rearm both allow it; nothing else
// pushes.
TEST_F(PlatformTest, TheGustGadgetDrivesTheRaftAlongTheHerosFacing) {
    Load(kRaft);
    Platform* raft = PropAs<Platform>(1);
    ASSERT_NE(raft, nullptr);
    ASSERT_EQ(raft->state, kPlatformGustBusterControl);
    const float dt = gUpdateTimeDelta;
    struct Case {
        const char* what;
        int slot;
        bool held, pressedNow, pressedBefore, battery, ready;
        float push; // along the facing, per unit of frame time
    } cases[] = {
        {"blow held", 2, true, false, false, true, true, 6500.0f},
        {"blow held, shot pressed too", 2, true, true, false, true, true, 6500.0f},
        {"shot newly pressed", 2, false, true, false, true, true, 195000.0f},
        {"shot held from before", 2, false, true, true, true, true, 0.0f},
        {"shot without battery", 2, false, true, false, false, true, 0.0f},
        {"shot while rearming", 2, false, true, false, true, false, 0.0f},
        {"nothing pressed", 2, false, false, false, true, true, 0.0f},
        {"another gadget, blow held", 0, true, true, false, true, true, 0.0f},
        {"no gadget, blow held", -1, true, true, false, true, true, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        raft->Restart();
        ArmHero(c.slot, kPi / 2.0f); // facing +X
        gadget.ready = c.ready;
        gb.gameStateData.SetBatteryPower(c.battery ? 1000 : 0);
        // Boarding: the drift stops and the drag is set on the first ridden update.
        raft->movement.vel = OrnVector3(300.0f, 0.0f, 0.0f);
        raft->movement.accel = OrnVector3(0.0f, 0.0f, 0.0f);
        raft->movement.drag = 0.0f;
        Send(raft, kMsgPlatformAttach, &hero);
        raft->Update();
        EXPECT_FLOAT_EQ(raft->movement.drag, 0.8f);
        EXPECT_FLOAT_EQ(raft->movement.vel.x, 0.0f);
        EXPECT_TRUE(raft->wasRidden);
        pad.current[6] = c.held ? 1.0f : 0.0f;
        pad.current[7] = c.pressedNow ? 1.0f : 0.0f;
        pad.previous[7] = c.pressedBefore ? 1.0f : 0.0f;
        raft->movement.vel.y = -40.0f;
        raft->Update();
        const OrnVector3 facing = hero.own.GetZAxis();
        EXPECT_NEAR(raft->movement.accel.x, facing.x * c.push * dt, 1e-2f);
        EXPECT_NEAR(raft->movement.accel.z, facing.z * c.push * dt, 1e-2f);
        if (c.push > 0.0f) {
            EXPECT_FLOAT_EQ(raft->movement.vel.y, 0.0f);
        }
        Send(raft, kMsgPlatformDetach, &hero);
    }
}

// Left alone the raft waits 1 s (2 s after a restart), heads for the waypoint nearest it,
// walks the waypoints back and stops at the first one.
TEST_F(PlatformTest, ALoneRaftWaitsThenDriftsHomeByItsWaypoints) {
    Load(kRaft);
    Platform* raft = PropAs<Platform>(1);
    ASSERT_NE(raft, nullptr);
    gUpdateTimeDelta = 1.0f / 30.0f;
    ArmHero(-1, 0.0f);
    // After a restart: 2 s before it moves.
    raft->movement.pos = OrnVector3(700.0f, 0.0f, 100.0f);
    raft->waypoints.SetCurr(2);
    int still = 0;
    while (still < 200 && raft->movement.pos.x == 700.0f) {
        raft->Update();
        still++;
    }
    EXPECT_NEAR(still / 30.0f, 2.0f, 2.5f / 30.0f);

    // Ridden away to beyond the last waypoint, then left: 1 s, then the nearest waypoint.
    Send(raft, kMsgPlatformAttach, &hero);
    raft->Update();
    Send(raft, kMsgPlatformDetach, &hero);
    raft->movement.pos = OrnVector3(1100.0f, 0.0f, 200.0f);
    raft->movement.vel = OrnVector3(0.0f, 0.0f, 0.0f);
    still = 0;
    while (still < 200 && raft->movement.pos.x == 1100.0f) {
        raft->Update();
        still++;
    }
    EXPECT_NEAR(still / 30.0f, 1.0f, 2.5f / 30.0f);
    EXPECT_EQ(raft->waypoints.current, 2) << "the nearest waypoint";
    EXPECT_FLOAT_EQ(raft->movement.drag, 0.0f);
    // It walks back waypoint by waypoint, its path never turning away from home.
    std::vector<int> visited{raft->waypoints.current};
    float lastX = raft->movement.pos.x;
    for (int i = 0; i < 30 * 60; i++) {
        raft->Update();
        if (visited.back() != raft->waypoints.current) visited.push_back(raft->waypoints.current);
        EXPECT_LE(raft->movement.pos.x, lastX + 1e-3f);
        lastX = raft->movement.pos.x;
    }
    EXPECT_EQ(visited, (std::vector<int>{2, 1, 0}));
    // Home: within reach of the first waypoint and still.
    EXPECT_LE(raft->movement.pos.MagnitudeSquared(), 2500.0f);
    EXPECT_FLOAT_EQ(raft->movement.vel.MagnitudeSquared(), 0.0f);
    const OrnVector3 home = raft->movement.pos;
    for (int i = 0; i < 30; i++)
        raft->Update();
    EXPECT_FLOAT_EQ(raft->movement.pos.x, home.x);
    // Held in a trigger area (123) it stays where it is.
    raft->movement.pos = OrnVector3(600.0f, 0.0f, 0.0f);
    raft->waypoints.SetCurr(1);
    Bare(raft, kMsgPlatformEnterTriggerArea);
    for (int i = 0; i < 30; i++)
        raft->Update();
    EXPECT_FLOAT_EQ(raft->movement.pos.x, 600.0f);
}

// ---- stops on the way ----

TEST_F(PlatformTest, PausesStopsAndRiddenPlatformsOnTheWay) {
    // pauseAtWaypointTime: a pause within 3 units of the waypoint approached, for its time;
    // the list begins with the instance position, here also the first listed waypoint, so the
    // platform pauses twice as it sets off.
    Load("[Lift]\n{\nID = 1\npos = 0, 0, 0\nloop = 0\nspeed = 6\npauseAtWaypointTime = 0.5\n"
         "waypoints\n{\nwaypoint = 0, 0, 0\nwaypoint = 300, 0, 0\nwaypoint = 600, 0, 0\n}\n}\n"
         "[Lift]\n{\nID = 2\npos = 0, 0, 0\nloop = 0\nspeed = 45\nStopAtEveryWayPoint = 1\n"
         "waypoints\n{\nwaypoint = 100, 0, 0\nwaypoint = 200, 0, 0\nwaypoint = 300, 0, 0\n}\n}\n"
         "[Lift]\n{\nID = 3\npos = 0, 0, 0\nloop = 0\nspeed = 45\n"
         "MoveOnlyWhenRiderAttached = 1\nwaypoints\n{\nwaypoint = 0, 0, 0\n"
         "waypoint = 300, 0, 0\n}\n}\n");
    Platform* pausing = PropAs<Platform>(1);
    Platform* stepping = PropAs<Platform>(2);
    Platform* ridden = PropAs<Platform>(3);
    ASSERT_TRUE(pausing && stepping && ridden);

    Bare(pausing, kMsgPlatformStart);
    std::vector<float> pausedAt;
    std::vector<int> pauseLength;
    for (int i = 0; i < 30 * 40 && pausing->state != kPlatformIdle; i++) {
        const int before = pausing->state;
        pausing->Update();
        if (pausing->state == kPlatformPaused && before != kPlatformPaused) {
            pausedAt.push_back(pausing->movement.pos.x);
            pauseLength.push_back(0);
        } else if (pausing->state == kPlatformPaused) {
            pauseLength.back()++;
        }
    }
    EXPECT_EQ(pausing->state, kPlatformIdle) << "the end of the open path";
    ASSERT_EQ(pausedAt.size(), 4u);
    EXPECT_NEAR(pausedAt[0], 0.0f, 3.0f);
    EXPECT_NEAR(pausedAt[1], 0.0f, 3.0f);
    EXPECT_NEAR(pausedAt[2], 300.0f, 3.0f);
    EXPECT_NEAR(pausedAt[3], 600.0f, 3.0f);
    for (int frames : pauseLength)
        EXPECT_NEAR(frames / 30.0f, 0.5f, 1.5f / 30.0f);

    // "StopAtEveryWayPoint": 1 s pauses from the waypoint index 2, stepping to it and idling.
    EXPECT_FLOAT_EQ(stepping->pauseAtWaypointTime, 1.0f);
    EXPECT_EQ(stepping->waypoints.current, 2);
    Bare(stepping, kMsgPlatformStart);
    int frames = 0;
    while (frames < 30 * 60 && stepping->state == kPlatformMoving) {
        stepping->Update();
        frames++;
    }
    EXPECT_EQ(stepping->state, kPlatformIdle);
    EXPECT_NEAR(stepping->movement.pos.x, 200.0f, 5.0f) << "waypoint 2";
    EXPECT_EQ(stepping->waypoints.current, 3);

    // "MoveOnlyWhenRiderAttached": forward while ridden, held at the end, home again after.
    RecordingRider rider;
    rider.answers = false;
    Send(ridden, kMsgPlatformAttach, &rider);
    for (int i = 0; i < 30 * 4; i++)
        ridden->Update();
    EXPECT_EQ(ridden->state, kPlatformMoving);
    EXPECT_NEAR(ridden->movement.pos.x, 300.0f, 6.0f) << "held at the end while ridden";
    Send(ridden, kMsgPlatformDetach, &rider);
    for (int i = 0; i < 30 * 4 && ridden->state == kPlatformMoving; i++)
        ridden->Update();
    EXPECT_EQ(ridden->state, kPlatformIdle);
    EXPECT_NEAR(ridden->movement.pos.x, 0.0f, 6.0f) << "back at the start";
}

// A circling platform and a shared-path log face the way they travel: the forward of their
// matrix (its -z) lies along the step they have just taken, all the way round.
TEST_F(PlatformTest, CirclingAndSharedPathPlatformsFaceTheirTravel) {
    Load("[Lift]\n{\nID = 1\npos = 0, 0, 0\ncreatecircle = 1\ncircleradius = 3\nspeed = 1\n"
         "movingatstart = 1\n[-]\nID = 2\npos = 0, 0, 0\ncreatecircle = 1\ncircleradius = 3\n"
         "speed = 1\nmovingatstart = 1\ncircleclockwise = 0\n}\n"
         "[Log]\n{\nID = 3\npos = 0, 0, 0\nspeed = 30\nwaypoints\n{\n"
         "waypoint = 1000, 0, 0\nwaypoint = 1000, 0, 1000\nwaypoint = 0, 0, 1000\n}\n}\n");
    for (int id : {1, 2, 3}) {
        SCOPED_TRACE(id);
        OrnProp* p = PropAs<OrnProp>(id);
        ASSERT_NE(p, nullptr);
        // Two seconds to turn onto the path, then ten seconds along it.
        for (int i = 0; i < 60; i++)
            p->Update();
        int checked = 0;
        float worst = 1.0f;
        for (int i = 0; i < 300; i++) {
            const OrnVector3 before = At(p);
            p->Update();
            OrnVector3 step = At(p) - before;
            step.y = 0.0f;
            OrnVector3 forward = NyxMath_GetDirection(p->matrix);
            forward.y = 0.0f;
            if (step.MagnitudeSquared() < 1e-4f) continue;
            const float along = Dot(step, forward) /
                                std::sqrt(step.MagnitudeSquared() * forward.MagnitudeSquared());
            worst = std::min(worst, along);
            checked++;
        }
        EXPECT_EQ(checked, 300);
        EXPECT_GT(worst, 0.98f) << "the cosine between heading and travel";
    }
}

// The elevator stop: the platform holds while the hero is within 200 of it in x and in z and
// no more than 200 below it (its own height counts), and moves on otherwise.
TEST_F(PlatformTest, AnElevatorHoldsOnlyWhileTheHeroIsUnderIt) {
    Load("[Elevator]\n{\nID = 1\npos = 0, 500, 0\nloop = 0\nspeed = 45\nwaypoints\n{\n"
         "waypoint = 0, 500, 0\nwaypoint = 0, 1500, 0\n}\n}\n");
    Platform* p = PropAs<Platform>(1);
    ASSERT_NE(p, nullptr);
    ArmHero(-1, 0.0f);
    struct Case {
        const char* what;
        OrnVector3 hero; // from the platform
        bool holds;
    } cases[] = {
        {"just under it", {0, -1, 0}, true},        {"200 below", {0, -200, 0}, true},
        {"201 below", {0, -201, 0}, false},         {"level with it", {0, 0, 0}, true},
        {"just above", {0, 1, 0}, false},           {"200 aside in x", {200, -100, 0}, true},
        {"201 aside in x", {-201, -100, 0}, false}, {"200 aside in z", {0, -100, -200}, true},
        {"201 aside in z", {0, -100, 201}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        p->Restart();
        HeroAt(OrnVector3(5000, 0, 0));
        Bare(p, kMsgPlatformStart);
        for (int i = 0; i < 10; i++)
            p->Update();
        const OrnVector3 at = p->movement.pos;
        ASSERT_GT(at.y, 500.0f) << "on its way up";
        HeroAt(at + c.hero);
        p->Update();
        EXPECT_EQ(p->movement.pos.y == at.y, c.holds) << p->movement.pos.y - at.y;
        EXPECT_EQ(p->state, kPlatformMoving);
    }
}

// The lift's animation runs with the platform: its speed is a fifth of the path's speed, forward
// on the way up and backward on the way down: for a lift that does not loop, while it runs its
// path backward (it stops short of the top waypoint, so the waypoint it heads for never
// changes); for a looping one, while it heads for the first listed waypoint.
TEST_F(PlatformTest, TheLiftAnimationRunsWithThePlatform) {
    Load("[Lift]\n{\nID = 1\npos = 0, 0, 0\nloop = 0\nspeed = 45\n"
         "MoveOnlyWhenRiderAttached = 1\nwaypoints\n{\nwaypoint = 0, 0, 0\n"
         "waypoint = 0, 1000, 0\n}\n}\n");
    Platform* p = PropAs<Platform>(1);
    ASSERT_NE(p, nullptr);
    const char* text = "anim forward\n0-10\ncycle loop\n";
    int size = 0;
    OrnAnimScriptTemplate tpl{};
    tpl.data = OrnAnimScript_Parse(text, int(strlen(text)), "lift.bad", &size);
    ASSERT_NE(tpl.data, nullptr);
    tpl.refCount = 1 << 20;
    OrnAnimScript script;
    script.scriptTemplate = &tpl;
    OrnAnim* forward = script.GetAnim("forward");
    ASSERT_NE(forward, nullptr);
    script.SetAnim(forward, 0.0f, 0.0f, 0);
    p->animScript = &script;
    p->Descriptor()->forward = forward;
    // The path's speed in units per whole path (the step turns it into units per second).
    const auto pathSpeed = [&](float moved) { return moved / (p->steps[0] * gUpdateTimeDelta); };
    RecordingRider rider;
    rider.answers = false;
    Send(p, kMsgPlatformAttach, &rider);
    int up = 0;
    for (int i = 0; i < 30 * 8; i++) {
        const float before = p->movement.pos.y;
        p->Update();
        const float moved = p->movement.pos.y - before;
        if (p->movement.pos.y < 10.0f || moved < 1.0f) continue;
        EXPECT_NEAR(script.speed, 0.2f * pathSpeed(moved), 0.004f * pathSpeed(moved))
            << "at " << p->movement.pos.y;
        up++;
    }
    EXPECT_GT(up, 100);
    ASSERT_GT(p->movement.pos.y, 990.0f) << "at the top";
    // The rider gone, it runs back down: the same speed, backward, all the way.
    Send(p, kMsgPlatformDetach, &rider);
    int down = 0;
    for (int i = 0; i < 30 * 8; i++) {
        const float before = p->movement.pos.y;
        p->Update();
        const float moved = before - p->movement.pos.y;
        if (p->state != kPlatformMoving || moved < 1.0f) continue;
        EXPECT_NEAR(script.speed, -0.2f * pathSpeed(moved), 0.004f * pathSpeed(moved))
            << "at " << p->movement.pos.y;
        down++;
    }
    EXPECT_GT(down, 100);
    // A looping lift heading for the first listed waypoint: backward though it runs on.
    p->Restart();
    p->loop = true;
    Send(p, kMsgPlatformAttach, &rider);
    for (int i = 0; i < 10; i++)
        p->Update();
    p->waypoints.SetCurr(1);
    const float before = p->movement.pos.y;
    p->Update();
    const float moved = p->movement.pos.y - before;
    ASSERT_GT(moved, 1.0f);
    EXPECT_NEAR(script.speed, -0.2f * pathSpeed(moved), 0.004f * pathSpeed(moved));
    p->animScript = nullptr;
    p->Descriptor()->forward = nullptr;
    Fx_Free(tpl.data);
}

// Message 127 puts the platform at the lowest of 41 samples of its path and idles it; of
// samples equally low the last wins.
TEST_F(PlatformTest, TheLowestPointIsTheLowestSampleAndTheLastOfATie) {
    Load("[Lift]\n{\nID = 1\npos = 0, 300, 0\nspeed = 45\nwaypoints\n{\n"
         "waypoint = 300, 250, 0\nwaypoint = 600, 40, 300\nwaypoint = 300, 400, 600\n}\n"
         "[-]\nID = 2\npos = 0, 0, 0\nspeed = 45\nwaypoints\n{\nwaypoint = 300, 0, 0\n"
         "waypoint = 300, 0, 300\n}\n}\n");
    for (int id : {1, 2}) {
        SCOPED_TRACE(id);
        Platform* p = PropAs<Platform>(id);
        ASSERT_NE(p, nullptr);
        Bare(p, kMsgPlatformStart);
        for (int i = 0; i < 5; i++)
            p->Update();
        Bare(p, kMsgPlatformFindLowestPoint);
        EXPECT_EQ(p->state, kPlatformIdle);
        const float k = p->pathT / 0.025f;
        EXPECT_NEAR(k, std::round(k), 1e-3f) << "a sample";
        float inverse;
        const OrnVector3 there =
            p->paths[0].GetMeasure(p->pathT, &NyxSpline_PositionMixer, &inverse);
        EXPECT_EQ(At(p).y, there.y);
        EXPECT_EQ(p->movement.pos.y, there.y);
        for (int i = 0; i <= 40; i++) {
            const float t = 0.025f * float(i);
            const float y = p->paths[0].GetMeasure(t, &NyxSpline_PositionMixer, &inverse).y;
            if (t < p->pathT) {
                EXPECT_GE(y, there.y) << t;
            }
            if (t > p->pathT) {
                EXPECT_GT(y, there.y) << t;
            }
        }
    }
    EXPECT_FLOAT_EQ(PropAs<Platform>(2)->pathT, 1.0f) << "a flat path: the last sample";
}

// The cage ("DomeCollision"): solid while the moving platform carries a rider and the hero is no
// more than 120 above it; open again on a pause or a stop; a pause ends only with the hero clear
// of it, and leaves it open.
TEST_F(PlatformTest, TheCageHoldsTheHeroWhileTheLiftCarriesHim) {
    Load("[Lift]\n{\nID = 1\npos = 0, 0, 0\nloop = 0\nspeed = 12\nDomeCollision = 1\n"
         "pauseAtWaypointTime = 0.5\nwaypoints\n{\nwaypoint = 0, 0, 0\n"
         "waypoint = 0, 300, 0\nwaypoint = 0, 600, 0\n}\n}\n");
    Platform* p = PropAs<Platform>(1);
    ASSERT_NE(p, nullptr);
    ASSERT_TRUE(p->domeCollision);
    ArmHero(-1, 0.0f);
    bool& cage = p->holderCollisionInfo.enabled;
    Bare(p, kMsgPlatformStart);
    // Clear of the first waypoints' pauses.
    for (int i = 0; i < 30 * 5 && !(p->state == kPlatformMoving && p->movement.pos.y > 20.0f); i++)
        p->Update();
    ASSERT_EQ(p->state, kPlatformMoving);
    cage = false;
    HeroAt(p->movement.pos + OrnVector3(0, 50, 0));
    p->Update();
    EXPECT_FALSE(cage) << "no rider";
    RecordingRider rider;
    rider.answers = false;
    Send(p, kMsgPlatformAttach, &rider);
    struct Case {
        float heroUp;
        bool solid;
    } cases[] = {{50, true}, {120, true}, {121, false}, {0, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.heroUp);
        HeroAt(p->movement.pos + OrnVector3(0, c.heroUp, 0));
        p->Update();
        ASSERT_EQ(p->state, kPlatformMoving);
        EXPECT_EQ(cage, c.solid);
    }
    // Carried on to the next waypoint's pause: the cage opens, and the pause ends with the hero
    // clear, the cage open again.
    for (int i = 0; i < 30 * 10 && p->state == kPlatformMoving; i++) {
        HeroAt(p->movement.pos);
        p->Update();
    }
    ASSERT_EQ(p->state, kPlatformPaused);
    EXPECT_FALSE(cage);
    for (int i = 0; i < 30 && p->state == kPlatformPaused; i++)
        p->Update();
    EXPECT_EQ(p->state, kPlatformMoving);
    p->SetState(kPlatformIdle);
    EXPECT_FALSE(cage);
    Send(p, kMsgPlatformDetach, &rider);
}

// ---- the level-keyed rules ----

TEST_F(PlatformTest, LevelKeyedRulesPairPlatformsAndSetWaypoints) {
    Load("[Lift]\n{\nID = 1\npos = 0, 0, 0\nspeed = 45\nwaypoints\n{\nwaypoint = 0, 0, 0\n"
         "waypoint = 0, 300, 0\nwaypoint = 300, 300, 0\nwaypoint = 300, 0, 0\n}\n[-]\nID = 2\n"
         "pos = 1000, 50, 0\nspeed = 45\nwaypoints\n{\nwaypoint = 1000, 50, 0\n"
         "waypoint = 1000, 350, 0\nwaypoint = 1300, 50, 0\n}\n}\n");
    Platform* one = PropAs<Platform>(1);
    Platform* two = PropAs<Platform>(2);
    ASSERT_TRUE(one && two);
    // The head of the type's instance list leads the pair.
    Platform* head = static_cast<Platform*>(one->Descriptor()->firstInstance);
    ASSERT_TRUE(head == one || head == two);
    Platform* other = head == one ? two : one;
    struct Case {
        int level;
        bool paired;
        int waypointAfterStop; // 121 while moving; -1 unchanged
        bool restartedBy128;   // 128 after a stop
        int waypointAtStart;   // run back (126) to the start
    } cases[] = {
        {1, false, -1, false, 1},
        {3, true, 3, true, 1},     // "w2c"
        {12, false, -1, false, 2}, // "w6c"
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        gb.levelNumber = c.level;
        for (Platform* p : {one, two}) {
            p->Resolve();
            p->Restart();
        }
        EXPECT_EQ(head->linkedPlatform, c.paired ? other : nullptr);
        EXPECT_EQ(other->linkedPlatform, c.paired ? head : nullptr);
        Bare(head, kMsgPlatformStart);
        float headBefore = head->movement.pos.y;
        for (int i = 0; i < 10; i++) {
            headBefore = head->movement.pos.y;
            head->Update();
        }
        // The head of a pair takes its partner up and down with it (to its height before
        // its own step).
        EXPECT_GT(head->movement.pos.y, 0.0f);
        EXPECT_EQ(other->movement.pos.y, c.paired ? headBefore : other->movement.startPos.y);
        const int before = head->waypoints.current;
        Bare(head, kMsgPlatformStopAtWaypoint);
        EXPECT_TRUE(head->stopAtNextWaypoint);
        EXPECT_EQ(head->waypoints.current, c.waypointAfterStop < 0 ? before : c.waypointAfterStop);
        Bare(head, kMsgPlatformStop);
        Bare(head, kMsgPlatformEnterTriggerArea01);
        EXPECT_EQ(head->state, c.restartedBy128 ? kPlatformMoving : kPlatformIdle);
        EXPECT_FALSE(head->stopAtNextWaypoint);
        // Backwards to the start.
        Bare(head, kMsgPlatformStart);
        head->waypoints.SetCurr(1);
        Bare(head, kMsgPlatformMoveToStart);
        for (int i = 0; i < 30 && head->state == kPlatformMoving; i++)
            head->Update();
        EXPECT_EQ(head->state, kPlatformIdle);
        EXPECT_FALSE(head->moveToStart);
        EXPECT_EQ(head->waypoints.current, c.waypointAtStart);
    }
}

// ---- the conveyor and the jets ----

TEST_F(PlatformTest, AConveyorScrollsItsMaterialBackAndRumblesOnlyUnderTheHero) {
    Load("[Lift]\n{\nID = 1\npos = 0, 0, 0\nconveyerSpeed = 0.5\n}\n");
    Platform* belt = PropAs<Platform>(1);
    ASSERT_NE(belt, nullptr);
    gUpdateTimeDelta = 1.0f / 30.0f;
    // The shared material is left as it was after each draw; the offset stays in 0 to 1 also
    // running backwards.
    Material material{};
    material.textureMatrix.SetIdentity();
    material.textureMatrix.m[3][1] = 0.25f;
    belt->Descriptor()->conveyorMaterial = &material;
    for (float speed : {0.5f, -0.7f}) {
        belt->conveyorSpeed = speed;
        for (int i = 0; i < 50; i++) {
            belt->Draw();
            EXPECT_NEAR(material.textureMatrix.m[3][1], 0.25f, 1e-5f);
            EXPECT_GE(belt->conveyorOffset, 0.0f);
            EXPECT_LT(belt->conveyorOffset, 1.0f);
        }
    }
    belt->Descriptor()->conveyorMaterial = nullptr;
    belt->conveyorSpeed = 0.5f;

    // A rumble every 0.5 s while the hero rides it; none for anyone else.
    gUpdateTimeDelta = 0.125f;
    const bool wasOn = OrnRumble_Enable(true);
    ArmHero(-1, 0.0f);
    RecordingRider other;
    struct Case {
        const char* what;
        OrnProp* rider;
        int rumbles; // in 2 s
    } cases[] = {{"nobody", nullptr, 0}, {"someone else", &other, 0}, {"the hero", &hero, 4}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        OrnRumble_Reset();
        belt->conveyorRumbleTimer = 0.0f;
        if (c.rider) Send(belt, kMsgPlatformAttach, c.rider);
        for (int i = 0; i < 16; i++)
            belt->Update();
        EXPECT_EQ(effectsPlaying, c.rumbles);
        if (c.rider) Send(belt, kMsgPlatformDetach, c.rider);
    }
    OrnRumble_Reset();
    OrnRumble_Enable(wasOn);
    // The belt's sound plays while it runs.
    ProgressFakes::Start();
    belt->Update();
    EXPECT_EQ(ProgressFakes::Count("sound 151"), 1);
    ProgressFakes::Stop();
}

// The jets: flames from the four ruv points, smoke from some of them while collapsing by the
// collapse phase, nothing beyond 2500 units of the active point. One emission clock serves
// the four jets and each jet's call advances it by the frame time.
TEST_F(PlatformTest, JetsFlameOrSmokeByTheCollapsePhase) {
    Load("[Lift]\n{\nID = 1\npos = 0, 0, 0\n}\n");
    Platform* p = PropAs<Platform>(1);
    ASSERT_NE(p, nullptr);
    HandModel hand({}, {"r_ruv01", "r_ruv02", "r_ruv03", "r_ruv04"},
                   {{10, 0, 0}, {20, 0, 0}, {30, 0, 0}, {40, 0, 0}});
    PlatformDescriptor* d = p->Descriptor();
    d->hasJets = true;
    for (int i = 0; i < PlatformDescriptor::kJets; i++)
        d->jetRefPoints[i] = i;
    p->model = &hand.model;
    RecordingSystem<RocketParticleSystem> flames;
    RecordingSystem<SmokePuffParticleSystem> smoke;
    gb.rocketParticleSystem = &flames;
    gb.smokePuffParticleSystem = &smoke;
    gUpdateTimeDelta = 1.0f / 30.0f;
    scene->SetActivePoint(OrnVector3(0.0f, 0.0f, 2400.0f));
    // Which jets (1 to 4, by their x / 10) smoke.
    struct Case {
        int state, phase;
        std::vector<int> smoking;
    } cases[] = {
        {kPlatformIdle, 0, {}},
        {kPlatformCollapse, 0, {2, 4}},
        {kPlatformCollapse, 1, {1, 3}},
        {kPlatformCollapse, 2, {1, 2, 3, 4}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.phase + 10 * c.state);
        flames.made.clear();
        smoke.made.clear();
        p->ruvClock = p->ruvNext = 0.0f;
        p->state = c.state;
        p->collapsePhase = c.phase;
        p->UpdateJets();
        std::vector<int> smoked, flamed;
        for (auto& m : smoke.made)
            smoked.push_back(int(m->p.position.x / 10.0f));
        for (auto& m : flames.made)
            flamed.push_back(int(m->p.position.x / 10.0f));
        smoked.erase(std::unique(smoked.begin(), smoked.end()), smoked.end());
        flamed.erase(std::unique(flamed.begin(), flamed.end()), flamed.end());
        EXPECT_EQ(smoked, c.smoking);
        EXPECT_EQ(flamed.size() + smoked.size(), 4u) << "each jet one kind";
        // Four calls, the clock advanced by the frame time on each: five particles.
        EXPECT_EQ(flames.made.size() + smoke.made.size(), 5u);
    }
    // Beyond 2500 units nothing is emitted.
    flames.made.clear();
    smoke.made.clear();
    p->state = kPlatformIdle;
    scene->SetActivePoint(OrnVector3(0.0f, 0.0f, 2501.0f));
    for (int i = 0; i < 10; i++)
        p->UpdateJets();
    EXPECT_TRUE(flames.made.empty() && smoke.made.empty());
    p->model = nullptr;
    gb.rocketParticleSystem = nullptr;
    gb.smokePuffParticleSystem = nullptr;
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
