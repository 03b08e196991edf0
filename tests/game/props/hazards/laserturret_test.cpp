// Laser turrets: their paths, start states and switching, the idle beams and the hero, the
// sweep and its hero test, the beams' colour, range and ground effects.
#include "game/props/hazards/laserturret.h"

#include <cstring>

#include "engine/core/ini.h"

#include "tests/game/props/laserfixture.h"
#include "tests/support/vectors.h"

namespace {

using namespace lasertest;

// A list block of waypoints.
std::string List(const char* field, std::initializer_list<OrnVector3> points) {
    std::string s = std::string(field) + "\n{\n";
    for (const OrnVector3& p : points)
        s += "waypoint = " + std::to_string(p.x) + ", " + std::to_string(p.y) + ", " +
             std::to_string(p.z) + "\n";
    return s + "}\n";
}

// A sweep 1000 ahead of the head, from x -300 to 300 (the first point the idle aim).
const std::string kSweep =
    List("waypoints", {V(0, 0, -1000), V(-300, 0, -1000), V(0, 0, -1000), V(300, 0, -1000)});

class LaserTurretTest : public LaserTest {};

// The single head's path starts at its second waypoint; the block takes its four lists; trails
// only for lists of two or more. Lists it does not take are warned of and skipped.
TEST_F(LaserTurretTest, PathsFromTheWaypointLists) {
    LaserTurret* head =
        Turret("Head", "pos = 0, 0, 0\n" + kSweep + List("waypoints2", {V(1, 2, 3)}) +
                           "PathTimeToComplete = 0\n");
    ASSERT_NE(head, nullptr);
    EXPECT_EQ(head->pathCount, 1);
    EXPECT_EQ(head->waypoints[0].count, 4);
    EXPECT_EQ(head->paths[0].numNodes, 3) << "waypoints 2 to 4";
    EXPECT_NEAR(head->paths[0].length, 600.0f, 1e-2f);
    EXPECT_GT(head->trails[0].capacity, 0);
    EXPECT_EQ(head->waypoints[1].count, 0) << "a single head takes one list";
    EXPECT_NE(loadPrinted.find("\"waypoints2\" is not read"), std::string::npos) << loadPrinted;
    EXPECT_NE(loadPrinted.find("\"PathTimeToComplete\" 0"), std::string::npos) << loadPrinted;
    EXPECT_EQ(head->speed, 0.0f);
    EXPECT_GE(head->laserNode, 0);
    EXPECT_GE(head->baseNode, 0);
    EXPECT_GE(head->laserPoints[0], 0);
    TearDown();
    SetUp();

    LaserTurret* block =
        Turret("Block", "pos = 0, 0, 0\n" +
                            List("waypoints1", {V(0, 0, -500), V(0, 0, -900), V(0, 0, -1300)}) +
                            List("waypoints2", {V(0, 0, -500)}) +
                            List("waypoints3", {V(100, 0, -500), V(100, 0, -700)}) +
                            List("waypoints5", {V(0, 0, 0), V(1, 1, 1)}));
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(block->pathCount, 4);
    const int nodes[4] = {3, 0, 2, 0};
    const bool trail[4] = {true, false, true, false};
    for (int i = 0; i < 4; i++) {
        EXPECT_EQ(block->paths[i].numNodes, nodes[i]) << i;
        EXPECT_EQ(block->trails[i].capacity > 0, trail[i]) << i;
        EXPECT_GE(block->laserPoints[i], 0) << i;
    }
    EXPECT_NE(loadPrinted.find("\"waypoints5\" is not read"), std::string::npos) << loadPrinted;
    EXPECT_EQ(block->Descriptor()->classMask, 6u);
}

// A line it reads is answered as read, "rot" among them (the angles kept); another is left to
// the caller.
TEST_F(LaserTurretTest, TheLinesItReadsAreAnsweredRead) {
    LaserTurret* head = Turret("Head", "pos = 0, 0, 0\n" + kSweep);
    ASSERT_NE(head, nullptr);
    const struct {
        const char* line;
        bool read;
    } cases[] = {
        {"rot = 0, 1.5, 0\n", true},
        {"PathTimeToComplete = 2\n", true},
        {"nonsense = 1\n", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        OrnIni ini{};
        ini.ParseData(c.line, int(strlen(c.line)), 0);
        EXPECT_EQ(head->LoadLine(ini.GetFirstLine()), c.read);
        ini.Deinit();
    }
    EXPECT_FLOAT_EQ(head->rotation.y, 1.5f);
}

// Resolve starts in Move with a path, in Idle without, in Off when "LaserActive" is 0;
// 166 switches off, 167 on again with the sweep from its start.
TEST_F(LaserTurretTest, StartStateAndSwitching) {
    struct Case {
        const char* what;
        std::string lines;
        int state;
    } cases[] = {
        {"a path", kSweep, kLaserTurretMove},
        {"an aim only", List("waypoints", {V(0, 0, -1000), V(10, 0, -1000)}), kLaserTurretIdle},
        {"no list", "", kLaserTurretIdle},
        {"switched off", kSweep + "LaserActive = 0\n", kLaserTurretOff},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LaserTurret* t = Turret("Head", "pos = 0, 0, 0\n" + c.lines);
        ASSERT_NE(t, nullptr);
        EXPECT_EQ(t->stateMachine.GetState(), c.state);
        TearDown();
        SetUp();
    }
    PlaceHero(V(0, 0, 500));
    LaserTurret* t = Turret("Head", "pos = 0, 0, 0\n" + kSweep + "PathTimeToComplete = 2\n");
    ASSERT_NE(t, nullptr);
    Frames(t, 30);
    EXPECT_NEAR(t->progress, 0.25f, 0.02f);
    Bare(t, kMsgLaserOff);
    EXPECT_EQ(t->stateMachine.GetState(), kLaserTurretOff);
    EXPECT_FALSE(t->active);
    light.Reset();
    Frames(t, 5);
    EXPECT_EQ(light.Count(), 0) << "off: no beam";
    Bare(t, kMsgLaserOn);
    EXPECT_EQ(t->stateMachine.GetState(), kLaserTurretMove);
    EXPECT_EQ(t->progress, 0.0f) << "the sweep starts over";
}

// The first update turns forward on at progress 0; the beam reaches the far end in the path
// time and comes back; the block's shared progress moves four times as fast; a path time of
// 0 keeps the beam at the path's start.
TEST_F(LaserTurretTest, SweepTimes) {
    PlaceHero(V(0, 0, 500));
    LaserTurret* t = Turret("Head", "pos = 0, 0, 0\n" + kSweep + "PathTimeToComplete = 2\n");
    ASSERT_NE(t, nullptr);
    Frames(t, 1);
    EXPECT_TRUE(t->forward);
    EXPECT_EQ(t->progress, 0.0f);
    Frames(t, 120);
    EXPECT_NEAR(t->progress, 1.0f, 0.01f);
    Frames(t, 60);
    EXPECT_FALSE(t->forward);
    EXPECT_NEAR(t->progress, 0.5f, 0.02f);
    // The head follows: yaw and pitch toward the target.
    EXPECT_NE(t->headYaw, 0.0f);
    TearDown();
    SetUp();

    PlaceHero(V(0, 0, 500));
    t = Turret("Block", "pos = 0, 0, 0\nPathTimeToComplete = 2\n" +
                            List("waypoints1", {V(0, 0, -500), V(0, 0, -900)}) +
                            List("waypoints2", {V(0, 0, -500), V(0, 0, -900)}) +
                            List("waypoints3", {V(0, 0, -500), V(0, 0, -900)}) +
                            List("waypoints4", {V(0, 0, -500), V(0, 0, -900)}));
    ASSERT_NE(t, nullptr);
    Frames(t, 1);
    Frames(t, 15);
    EXPECT_NEAR(t->progress, 0.525f, 0.005f) << "four steps a frame";
    TearDown();
    SetUp();

    PlaceHero(V(0, 0, 500));
    t = Turret("Head", "pos = 0, 0, 0\n" + kSweep + "PathTimeToComplete = -1\n");
    ASSERT_NE(t, nullptr);
    Frames(t, 60);
    EXPECT_EQ(t->progress, 0.0f);
    EXPECT_NEAR(t->beamEnds[0].x, -300.0f, 0.5f) << "at the path's start";
}

// Idle beams, laid out once: the hero is hurt anywhere along one unless his shield is up, and
// the beam stops at him either way. Nothing beyond 4500 from the viewer, nor without a hero.
TEST_F(LaserTurretTest, IdleBeamHurtsTheHeroAnywhereAlongIt) {
    PlaceHero(V(0, 0, 3000));
    LaserTurret* t = Turret("Head", "pos = 0, 0, 0\n" + List("waypoints", {V(0, 40, -2000)}));
    ASSERT_NE(t, nullptr);
    ASSERT_EQ(t->stateMachine.GetState(), kLaserTurretIdle);
    const float origin = t->beamStarts[0].z;
    EXPECT_NEAR(t->beamEnds[0].z, origin - 2200.0f, 1.0f) << "nothing hit: 2200 long";
    light.Reset();
    Frames(t, 1);
    ASSERT_EQ(light.Count(), 1);
    EXPECT_NEAR(Length(light.Queued(0)), 2200.0f, 1.0f);
    EXPECT_EQ(Health(), 3);

    struct Case {
        const char* what;
        float z; // the hero along the beam
        bool shield;
        bool hurt;
    } cases[] = {
        {"near the turret", -200.0f, false, true},
        {"1500 along", -1500.0f, false, true},
        {"1500 along, shielded", -1500.0f, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Heal();
        MoveHero(V(0, -10, c.z));
        hero.shield.active = c.shield;
        light.Reset();
        Frames(t, 1);
        EXPECT_EQ(Health(), c.hurt ? 2 : 3);
        ASSERT_EQ(light.Count(), 1);
        const float stop = -c.z + origin - hero.movement.radius;
        EXPECT_NEAR(Length(light.Queued(0)), stop, 25.0f) << "the beam stops at him";
    }
    hero.shield.active = 0;

    MoveHero(V(0, 0, 4600));
    light.Reset();
    Frames(t, 1);
    EXPECT_EQ(light.Count(), 0) << "beyond 4500";
    gb.hero = nullptr;
    Frames(t, 1);
    EXPECT_EQ(light.Count(), 0) << "no hero, no viewer";
}

// The moving beam: queued four times when clear; the hero tested on every fifth call only and
// only within 1000 of the beam's end; red, and green on level 12; nothing beyond 3000.
TEST_F(LaserTurretTest, MovingBeamHeroTestColourAndRange) {
    PlaceHero(V(0, 0, 2500));
    LaserTurret* t =
        Turret("Head", "pos = 0, 0, 0\nPathTimeToComplete = 100\n" +
                           List("waypoints", {V(0, 0, -1500), V(0, 0, -1500), V(0, 0, -1501)}));
    ASSERT_NE(t, nullptr);
    light.Reset();
    Frames(t, 1);
    ASSERT_EQ(light.Count(), 4) << "a clear beam four times";
    EXPECT_EQ(light.Queued(0).colour.x, 1.0f);
    EXPECT_EQ(light.Queued(0).colour.y, 0.0f);
    EXPECT_EQ(t->heroCheckCount, 4);

    // In the beam 500 from its end: hurt once a fifth call tests the piece he stands in, and
    // the beam then stops at him.
    MoveHero(V(0, -10, -1000));
    int frames = 0;
    while (Health() == 3 && frames < 12) {
        light.Reset();
        Frames(t, 1);
        frames++;
    }
    EXPECT_EQ(Health(), 2);
    EXPECT_GT(frames, 1) << "the first calls are not tested";
    ASSERT_GT(light.Count(), 0);
    EXPECT_LT(Length(light.Queued(0)), 1000.0f);
    EXPECT_GT(Length(light.Queued(0)), 850.0f);
    // In the beam 1200 from its end: never tested, never hurt.
    MoveHero(V(0, -10, -300));
    for (int i = 0; i < 12; i++) {
        Heal();
        Frames(t, 1);
        EXPECT_EQ(Health(), 3) << i;
    }

    gb.gameStateData.SetCurrentLevel(12);
    light.Reset();
    Frames(t, 1);
    ASSERT_GT(light.Count(), 0);
    EXPECT_EQ(light.Queued(0).colour.y, 1.0f) << "green on level 12";
    EXPECT_EQ(light.Queued(0).colour.x, 0.0f);
    gb.gameStateData.SetCurrentLevel(1);

    MoveHero(V(0, 0, 3100));
    light.Reset();
    Frames(t, 1);
    EXPECT_EQ(light.Count(), 0) << "beyond 3000";
}

// Sparks: ten clock passes per effect call at a clear beam's end near the hero, and a trail
// blackened there; with "DrawParticles" 0 neither, and the burn point stays.
TEST_F(LaserTurretTest, GroundEffects) {
    for (bool particles : {true, false}) {
        SCOPED_TRACE(particles ? "particles" : "no particles");
        PlaceHero(V(600, 0, -800));
        LaserTurret* t = Turret("Head", std::string("pos = 0, 0, 0\nPathTimeToComplete = 2\n") +
                                            kSweep + (particles ? "" : "DrawParticles = 0\n"));
        ASSERT_NE(t, nullptr);
        const OrnVector4 endBefore = t->beamEnds[0];
        fire.made = 0;
        Frames(t, 1);
        const float clock = particles ? 40.0f * gUpdateTimeDelta : 0.0f;
        EXPECT_NEAR(t->sparkClock, clock, 1e-4f) << "ten passes for each of the four steps";
        EXPECT_EQ(fire.made, particles ? int(std::floor(clock / 0.2f)) + 1 : 0);
        Frames(t, 30);
        EXPECT_EQ(t->trails[0].count > 1, particles);
        if (particles) {
            EXPECT_EQ(t->trails[0].Live(t->trails[0].count - 1).colour.x, 0.0f) << "blackened";
            EXPECT_NE(t->beamEnds[0].x, endBefore.x) << "the end follows the beam";
        } else {
            EXPECT_EQ(t->beamEnds[0].x, endBefore.x) << "the burn point stays";
        }
        TearDown();
        SetUp();
    }
}

} // namespace
