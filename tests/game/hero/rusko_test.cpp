// The companion: its type, its start, the state choice, the probes, flight, teleport and
// restart placement, the messages, the camera fade and the sight timer; and the small
// batteries' pull towards the hero, which needs the same collision world.
#include <string>
#include <vector>

#include "engine/core/ini.h"
#include "game/hero/collectable.h"
#include "game/hero/rusko.h"
#include "game/vehicles/mountable.h"
#include "tests/game/props/progressfakes.h"
#include "tests/game/hero/herofixture.h"
#include "tests/game/hero/ruskofixture.h"
#include "tests/game/linkfakes.h"

namespace {

using herotest::HeroTest;
using herotest::MeshBuilder;

// A vertical wall across x = x0 (facing -x), from z0 to z1 and y0 to y1.
void WallX(MeshBuilder& b, float x0, float z0, float z1, float y0, float y1) {
    b.Tri(V(x0, y0, z0), V(x0, y1, z0), V(x0, y1, z1));
    b.Tri(V(x0, y0, z0), V(x0, y1, z1), V(x0, y0, z1));
}
// The same across z = z0.
void WallZ(MeshBuilder& b, float z0, float x0, float x1, float y0, float y1) {
    b.Tri(V(x0, y0, z0), V(x1, y1, z0), V(x0, y1, z0));
    b.Tri(V(x0, y0, z0), V(x1, y0, z0), V(x1, y1, z0));
}

using herotest::DropWorld;
using herotest::RuskoTest;

// The movement values are there after Init; the six shatter keys come from the data text, line by
// line, and the flags are checked once LoadDone has run.
TEST_F(RuskoTest, TheTypeSetsItsMovementTuningAndReadsTheShatterKeys) {
    ruskoType.Init();
    const MovementObjectDescriptor& m = ruskoType.movement;
    EXPECT_EQ(m.radius, 65.0f);
    EXPECT_EQ(m.centreHeight, 80.0f);
    EXPECT_EQ(m.motionFlags, 4u);
    EXPECT_EQ(m.mode, 1);
    EXPECT_EQ(m.drag, 8.0f);
    EXPECT_EQ(m.slideIterations, 4);
    EXPECT_EQ(m.unstickIterations, 6);
    EXPECT_EQ(m.maxSpeed, 2000.0f);
    EXPECT_EQ(m.collisionFlags, 19u);
    EXPECT_EQ(ruskoType.classMask, 1u);
    const char* text = "[Rusko]\nupVel = 300\npower = 2\nspinRate = 3\nbounce = 0.5\n"
                       "gravity = -500\nlife = 1.5\n";
    OrnIni ini{};
    ini.ParseData(text, int(strlen(text)), 0);
    // The first line is the section's header, so the loop asks for the next line before each
    // LoadLine and meets exactly the six keys.
    OrnIniLine* line = ini.GetFirstLine();
    ASSERT_NE(line, nullptr);
    for (int i = 0; i < 6; i++) {
        line = ini.GetNextLine();
        ASSERT_NE(line, nullptr);
        EXPECT_TRUE(ruskoType.LoadLine(line)) << line->GetFieldName();
    }
    EXPECT_EQ(ruskoType.upVel, 300.0f);
    EXPECT_EQ(ruskoType.power, 2.0f);
    EXPECT_EQ(ruskoType.spinRate, 3.0f);
    EXPECT_EQ(ruskoType.bounce, 0.5f);
    EXPECT_EQ(ruskoType.gravity, -500.0f);
    EXPECT_EQ(ruskoType.life, 1.5f);
    ini.Deinit();
    ruskoType.LoadDone();
    EXPECT_EQ(ruskoType.flags & 0xA00u, 0xA00u);
}

TEST_F(RuskoTest, LoadingEntersTheGlobalsStartsIdleAndTakesTheStartSwitchAsItsPlace) {
    FlatWorld();
    struct Case {
        OrnVector3 startSwitch;
        // A start switch at the origin counts as none: the companion keeps the place it was loaded
        // with, moved 1 along z, 200 to 201. The other switch replaces that place, with x as it is
        // and z 159 lower, 500 to 341.
        OrnVector3 want;
    } cases[] = {
        {OrnVector3(0, 0, 0), OrnVector3(300.0f, 0.0f, 201.0f)},
        {OrnVector3(50, 0, 500), OrnVector3(50.0f, 0.0f, 341.0f)},
    };
    for (const Case& c : cases) {
        gb.startPos = c.startSwitch;
        Load(OrnVector3(0, 0, 0), OrnVector3(300.0f, 0.0f, 200.0f));
        EXPECT_EQ(gb.companion, &rusko);
        EXPECT_EQ(rusko.GetState(), kRuskoIdle);
        EXPECT_NEAR(rusko.movement.pos.x, c.want.x, 0.01f);
        EXPECT_NEAR(rusko.movement.pos.z, c.want.z, 0.01f);
        // The companion holds pointers to the hero's position and velocity, not copies, so it sees
        // his moves without being told; the pointers are good only as long as the hero exists.
        EXPECT_EQ(rusko.followTarget, &hero.movement.pos);
        EXPECT_EQ(rusko.followVelocity, &hero.movement.vel);
        EXPECT_EQ(rusko.lostSightTime, -1.0f);
        EXPECT_EQ(rusko.teleportDistance, 800.0f);
        EXPECT_EQ(rusko.rocketParticles, nullptr) << "no exhaust type in the data: none";
        // It stands by the hero in a bout that locks the controls, and rests in cutscenes.
        const herotest::PhasePlay play = herotest::InPlayByPhase(rusko.groupMask);
        EXPECT_TRUE(play.duringBout);
        EXPECT_FALSE(play.duringCutscene);
    }
}

// The companion's clips are its model's: once it is gone, no later companion finds them.
TEST_F(RuskoTest, ItsClipsGoWithTheCompanion) {
    FlatWorld();
    Load(OrnVector3(0, 0, 0), OrnVector3(300.0f, 0.0f, 200.0f));
    OrnAnim walk{};
    // The table now points to a local variable. Deinit has to empty it, or the entry would outlive
    // the clip.
    ruskoAnm[kRuskoAnimWalk] = &walk; // as its model's clips enter the table
    rusko.Deinit();
    loaded = false;
    for (OrnAnim* a : ruskoAnm)
        EXPECT_EQ(a, nullptr);
}

// The loading steps are done one by one because the hero must be missing while LoadDone runs. With
// no hero to point to, the follow target becomes the companion's own position, so it is not null
// and Update can run; a later Update finds the hero and takes him over.
TEST_F(RuskoTest, ACompanionLoadedBeforeTheHeroFollowsItselfUntilHeExists) {
    FlatWorld();
    Start(OrnVector3(0, 0, 0));
    gb.hero = nullptr;
    ruskoType.Init();
    rusko.descriptor = &ruskoType;
    rusko.Init();
    rusko.movement.startPos = OrnVector3(300, 0, 0);
    rusko.LoadDone();
    loaded = true;
    EXPECT_EQ(rusko.followTarget, &rusko.movement.pos);
    rusko.Update();
    gb.hero = &hero;
    rusko.Update();
    EXPECT_EQ(rusko.followTarget, &hero.movement.pos);
    EXPECT_EQ(rusko.followVelocity, &hero.movement.vel);
}

// Each case fills in what the state choice reads (place, target, surface, override, sight timer,
// the hero's death) and makes one choice. Some cases would fit another rule too and so fix which
// one wins: a target 801 away is walked to, not teleported to, when the override is set or the
// hero is dead.
TEST_F(RuskoTest, UpdateStatePicksTheFirstRuleThatApplies) {
    FlatWorld();
    struct Case {
        const char* what;
        // The companion stands at z = 5 because a ground hit at the origin reads as no ground.
        // Heights count from its own: a target at 282 is 281 above and makes it fly, and with the
        // override 101 - 1 = 100 is enough.
        OrnVector3 at, target;
        u32 groundFlags;
        bool override_;
        // Below 0 the timer is off, above 0 it is still counting, and at 0 it has run out and
        // calls for the teleport.
        float lostSight;
        bool heroDead;
        int want;
    } cases[] = {
        {"slide surface", V(0, 1, 5), V(150, 0, 0), 0x2, false, -1, false, kRuskoFlying},
        {"target 281 above", V(0, 1, 5), V(150, 282, 0), 1, false, -1, false, kRuskoFlying},
        {"override 100 apart in height", V(0, 1, 5), V(30, 101, 0), 1, true, -1, false,
         kRuskoFlying},
        {"no ground within 280", V(0, 400, 5), V(150, 400, 0), 1, false, -1, false, kRuskoFlying},
        {"too close", V(0, 1, 5), V(139, 0, 0), 1, false, -1, false, kRuskoDodging},
        {"stands between 140 and 200", V(0, 1, 5), V(150, 0, 0), 1, false, -1, false, kRuskoIdle},
        {"walks from 200", V(0, 1, 5), V(200, 0, 0), 1, false, -1, false, kRuskoWalking},
        {"override never dodges", V(0, 1, 5), V(100, 0, 0), 1, true, -1, false, kRuskoWalking},
        {"override walks from 60", V(0, 1, 5), V(61, 0, 0), 1, true, -1, false, kRuskoWalking},
        {"override stands below 60", V(0, 1, 5), V(59, 0, 0), 1, true, -1, false, kRuskoIdle},
        {"far beyond 800", V(0, 1, 5), V(801, 0, 0), 1, false, -1, false, kRuskoTeleport},
        {"sight lost", V(0, 1, 5), V(150, 0, 0), 1, false, 0.0f, false, kRuskoTeleport},
        {"sight still counting", V(0, 1, 5), V(150, 0, 0), 1, false, 0.5f, false, kRuskoIdle},
        {"override never teleports", V(0, 1, 5), V(801, 0, 0), 1, true, 0.0f, false, kRuskoWalking},
        {"a dead hero", V(0, 1, 5), V(801, 0, 0), 1, false, 0.0f, true, kRuskoWalking},
    };
    Load(OrnVector3(0, 0, 0), OrnVector3(0, 1, 0));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // One companion serves for all cases, so its variables are cleared first and the case's
        // inputs written after that, where the clearing cannot undo them.
        rusko.ClearVariables();
        Follow(c.target);
        Place(c.at);
        rusko.movement.horizontalSpeed = 0.0f;
        // The ground pointer is aimed at the companion's own result record, so the flags written
        // next are read as those of the surface it stands on.
        rusko.movement.ground = &rusko.movement.groundResult;
        rusko.movement.groundResult.flags = c.groundFlags;
        rusko.followOverride = c.override_ ? 1 : 0;
        rusko.lostSightTime = c.lostSight;
        rusko.heroDead = c.heroDead ? 1 : 0;
        rusko.UpdateState();
        EXPECT_EQ(rusko.GetState(), c.want) << kRuskoStateNames[rusko.GetState()];
    }
    // The hover heights the flying rules set.
    rusko.ClearVariables();
    Follow(V(150, 282, 0));
    Place(V(0, 1, 0));
    rusko.followOverride = 0;
    rusko.UpdateState();
    // 140 above the target: 282 + 140 = 422.
    EXPECT_EQ(rusko.hoverHeight, 422.0f);
}

// The probe needs two calls: the first notes the obstacle ahead, the second judges it by its
// height and the companion's speed. A wall of 40 is jumped and one of 100 flown over, but at speed
// 150 the high wall gets no answer.
TEST_F(RuskoTest, ThePathProbeJudgesAnObstacleOnTheSecondCall) {
    struct Case {
        float wallHeight;
        float speed;
        int want;
    } cases[] = {
        {40.0f, 300.0f, kRuskoJumping}, {100.0f, 300.0f, kRuskoFlying}, {100.0f, 150.0f, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.wallHeight);
        DropWorld(*this);
        MeshBuilder b;
        b.Floor(-1000, -1000, 1000, 1000, 0.0f, 1);
        WallX(b, 60.0f, -500.0f, 500.0f, 0.0f, c.wallHeight);
        World(b);
        Load(OrnVector3(500, 0, 0), OrnVector3(0, 0, 0));
        Place(V(0, 0, 0));
        rusko.movement.horizontalSpeed = c.speed;
        EXPECT_EQ(rusko.TestForPathCollision(80.0f), 0) << "the first call only looks";
        EXPECT_EQ(rusko.TestForPathCollision(80.0f), c.want);
        EXPECT_EQ(rusko.pathBlocked, 0);
    }
}

// The values fit a factor of 0.1 + (d - 200) / 100, held between 0.4 and 1 while the target stands
// still. At 400 that is 2.1, so 1050 for a moving target but 500 for a still one; at 230 it is
// just 0.4, so 200.
TEST_F(RuskoTest, TheSpeedFactorIsClampedOnlyWhileTheFollowedThingStandsStill) {
    FlatWorld();
    Load(OrnVector3(0, 0, 0), OrnVector3(300, 0, 0));
    struct Case {
        float d;
        bool moving;
        float speed;
    } cases[] = {
        {200.0f, false, 200.0f}, // s = 0.1 raised to 0.4
        {200.0f, true, 50.0f},   // not clamped
        {400.0f, true, 1050.0f}, // running to catch up
        {400.0f, false, 500.0f}, {230.0f, false, 200.0f},
    };
    for (const Case& c : cases) {
        hero.movement.vel = c.moving ? OrnVector3(100, 0, 0) : OrnVector3(0, 0, 0);
        EXPECT_FLOAT_EQ(500.0f * rusko.SpeedFactor(c.d, 200.0f, 0.1f), c.speed) << c.d;
    }
    rusko.followVelocity = nullptr;
    EXPECT_FLOAT_EQ(rusko.SpeedFactor(400.0f, 200.0f, 0.1f), 1.0f) << "no velocity: still";
}

TEST_F(RuskoTest, AGroundRayOnASurfaceThatIsNotGroundFindsNone) {
    struct Case {
        // The lowest bit decides: the high bit alone gives no ground, and together with the lowest
        // it does not stand in the way.
        u32 flags;
        bool ground;
    } cases[] = {{1, true}, {0x08000000, false}, {0x08000001, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.flags);
        DropWorld(*this);
        FlatWorld(-20.0f, c.flags);
        Load(OrnVector3(0, 0, 0), OrnVector3(0, 50, 0));
        rusko.movement.pos = V(0, 50, 0);
        const OrnVector3 g = rusko.TestForGroundCollision(280.0f);
        // No ground comes back with height 0, which is why the floor lies at -20: a floor at 0
        // could not be told from a miss.
        EXPECT_FLOAT_EQ(g.y, c.ground ? -20.0f : 0.0f);
    }
}

TEST_F(RuskoTest, AJumpLandsFrom15AboveTheGroundAndEndsAfterItsLandingClip) {
    FlatWorld();
    Load(OrnVector3(300, 0, 0), OrnVector3(0, 0, 0));
    struct Case {
        float height;
        bool lands;
    } cases[] = {{30.0f, false}, {14.0f, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.height);
        // The first case ends in mid-air, so the second has to enter the jump anew; the speed of
        // 300 and the mark show that it did.
        rusko.SetState(kRuskoJumping, true);
        EXPECT_EQ(rusko.movement.vel.y, 300.0f);
        EXPECT_EQ(rusko.jumping, 1);
        // In the air, past the take-off clip.
        rusko.playingAnim = kRuskoAnimJumpLoop;
        Place(V(0, c.height, 0));
        rusko.movement.vel = V(0, 0, 0);
        rusko.movement.accel = V(0, -5, 0);
        rusko.State_JumpingUpdate();
        EXPECT_EQ(rusko.IsAnim(kRuskoAnimJumpExit), c.lands);
        if (!c.lands) continue;
        EXPECT_EQ(rusko.movement.accel.y, 0.0f);
        // The script has no clips: the landing clip counts as played, and the state is chosen.
        rusko.State_JumpingUpdate();
        EXPECT_NE(rusko.GetState(), kRuskoJumping);
    }
}

TEST_F(RuskoTest, ABlockedFlightClimbsFiveUnitsAFrameUntilTheWayIsClear) {
    MeshBuilder b;
    b.Floor(-1000, -1000, 1000, 1000, 0.0f, 1);
    WallX(b, 60.0f, -500.0f, 500.0f, 0.0f, 400.0f);
    World(b);
    Load(OrnVector3(500, 0, 0), OrnVector3(0, 0, 0));
    rusko.SetState(kRuskoFlying, true);
    Place(V(0, 100, 0));
    rusko.movement.vel = V(0, 0, 0);
    rusko.hoverHeight = 100.0f;
    for (int i = 1; i <= 3; i++) {
        // Put back each frame, so the wall stays ahead and the 5 units come from the climbing rule
        // alone: 105, 110, 115.
        rusko.movement.pos = V(0, 100, 0);
        rusko.State_FlyingUpdate();
        EXPECT_FLOAT_EQ(rusko.hoverHeight, 100.0f + 5.0f * float(i));
    }
    // Clear ahead: the hover height is 140 above the target again.
    rusko.movement.pos = V(0, 450, 0);
    rusko.State_FlyingUpdate();
    EXPECT_FLOAT_EQ(rusko.hoverHeight, 140.0f);
    EXPECT_EQ(rusko.movement.gravity, 0.0f);
    rusko.SetState(kRuskoIdle);
    EXPECT_EQ(rusko.movement.gravity, -980.0f) << "landing restores gravity";
}

// When the cruise ends he looks for ground within 140 below: a floor found there is landed on,
// even one at height 0 (a point with y 0 is not "no ground"); with none he cruises on.
TEST_F(RuskoTest, AnEndedCruiseLandsOnTheGroundBelowOrCruisesOn) {
    struct Case {
        const char* name;
        float floorY;
        bool cruisesOn;
    } cases[] = {
        {"a floor at height 0", 0.0f, false},
        {"a floor at height 50", 50.0f, false},
        {"the floor far below", -1000.0f, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MeshBuilder b;
        b.Floor(-1000, -1000, 1000, 1000, c.floorY, 1);
        World(b);
        Load(OrnVector3(500, 0, 0), OrnVector3(0, 0, 0));
        rusko.SetState(kRuskoFlying, true);
        // 100 above the floor for the two near floors, within the 140 that is searched. For the
        // floor at -1000 the start is still at 100, which leaves 1100 below and no landing.
        const float y = (c.floorY < 0.0f ? 0.0f : c.floorY) + 100.0f;
        // Off the origin: a hit at (0, 0, 0) reads as no ground.
        Place(V(100, y, 100));
        rusko.movement.vel = V(0, 0, 0);
        // A flight time of 0 is an ended cruise; a time above 0 after the update shows that
        // another one has begun.
        rusko.flyTime = 0.0f;
        rusko.State_FlyingUpdate();
        EXPECT_EQ(rusko.flyTime > 0.0f, c.cruisesOn);
        if (!c.cruisesOn) {
            // The landing is a flight down to 10 above the ground found: 10 for the floor at 0, 60
            // for the one at 50.
            EXPECT_FLOAT_EQ(rusko.hoverHeight, c.floorY + 10.0f);
        }
    }
}

// Restart tries places beside the hero in a fixed order and takes the first that is clear; 100
// along +z comes before 100 along +x. When walls stand all round, it ends 200 higher, above their
// tops, and so starts in flight.
TEST_F(RuskoTest, RestartTakesTheFirstSafeOfTheCandidates) {
    struct Case {
        const char* what;
        int walls; // 0 none, 1 a wall along +z, 4 a box round the hero
        OrnVector3 want;
        int state;
    } cases[] = {
        {"open floor", 0, V(0, 66, 100), kRuskoIdle},
        {"a wall on the +z side", 1, V(100, 66, 0), kRuskoIdle},
        {"walled in below the wall tops", 4, V(100, 266, 100), kRuskoFlying},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DropWorld(*this);
        MeshBuilder b;
        b.Floor(-1000, -1000, 1000, 1000, 0.0f, 1);
        if (c.walls == 1) WallZ(b, 70.0f, -1000.0f, 1000.0f, 0.0f, 150.0f);
        if (c.walls == 4) WallZ(b, 50.0f, -1000.0f, 1000.0f, 0.0f, 150.0f);
        if (c.walls == 4) {
            WallZ(b, -50.0f, -1000.0f, 1000.0f, 0.0f, 150.0f);
            WallX(b, 50.0f, -1000.0f, 1000.0f, 0.0f, 150.0f);
            WallX(b, -50.0f, -1000.0f, 1000.0f, 0.0f, 150.0f);
        }
        World(b);
        Load(OrnVector3(0, 1, 0), OrnVector3(700, 0, 700));
        rusko.Restart();
        EXPECT_NEAR(rusko.movement.pos.x, c.want.x, 0.01f);
        EXPECT_NEAR(rusko.movement.pos.y, c.want.y, 0.01f);
        EXPECT_NEAR(rusko.movement.pos.z, c.want.z, 0.01f);
        EXPECT_EQ(rusko.GetState(), c.state);
    }
}

TEST_F(RuskoTest, RestartLeavesTheCompanionInW6cWhileTheHeroIsMounted) {
    FlatWorld();
    Load(OrnVector3(0, 1, 0), OrnVector3(700, 0, 700));
    Mountable mount{};
    hero.ride.mount = &mount;
    gb.gameStateData.SetCurrentLevel(12);
    rusko.Restart();
    // Both conditions are set, the level and the mount, so the companion stays at 700 instead of
    // being placed 100 from the hero.
    EXPECT_NEAR(rusko.movement.pos.x, 700.0f, 0.01f);
    EXPECT_EQ(rusko.GetState(), kRuskoIdle);
    // The mount is a local variable; the hero must let go of it before it is gone.
    hero.ride.mount = nullptr;
}

TEST_F(RuskoTest, TeleportFadesOutPlacesItBesideTheTargetAndFadesIn) {
    FlatWorld();
    Load(OrnVector3(0, 1, 0), OrnVector3(2000, 1, 0));
    // The camera has a say in the fade too, so it is taken out and the fade seen here is the
    // teleport's own. It is put back at the end.
    gb.camera = nullptr;
    rusko.movement.pos = V(900, 1, 0);
    rusko.UpdateState();
    ASSERT_EQ(rusko.GetState(), kRuskoTeleport) << "more than 800 away";
    int frames = 0;
    // The limit ends the loop after 600 frames, ten seconds at 60 a second, so a teleport that
    // does not finish fails the checks instead of hanging the test.
    while (rusko.GetState() == kRuskoTeleport && frames < 600) {
        rusko.Update();
        frames++;
    }
    // Placed 65 above the ground, more than 20: it comes back flying.
    EXPECT_EQ(rusko.GetState(), kRuskoFlying);
    EXPECT_EQ(rusko.airborne, 1);
    EXPECT_GT(frames, 60) << "a second before the fade starts";
    EXPECT_NEAR(rusko.movement.pos.x, 0.0f, 1.0f);
    EXPECT_NEAR(rusko.movement.pos.z, 100.0f, 1.0f);
    EXPECT_EQ(rusko.fade, 1.0f);
    // The timer is off again, or the arrival would at once call for another teleport.
    EXPECT_EQ(rusko.lostSightTime, -1.0f);
    gb.camera = &camera;
}

TEST_F(RuskoTest, MessagesRedirectItStopItAndAnswerPlayDead) {
    FlatWorld();
    Load(OrnVector3(0, 1, 0), OrnVector3(150, 1, 0));
    OrnVector3 elsewhere(400, 0, 0);
    Message_WalkToTargetPos walk;
    walk.id = kMsgWalkToTargetPos;
    walk.target = &elsewhere;
    rusko.Message(&walk);
    EXPECT_EQ(rusko.followTarget, &elsewhere);
    walk.target = nullptr;
    rusko.Message(&walk);
    EXPECT_EQ(rusko.followTarget, &hero.movement.pos) << "null: the hero again";

    struct Case {
        int state;
        int battery;
        // The answer is written into the message itself. A 1 needs a battery of 100 and a state
        // that allows it: teleport and shatter refuse, and a companion that already plays dead
        // agrees and stays so.
        u8 reply;
        int after;
    } cases[] = {
        {kRuskoIdle, 99, 0, kRuskoIdle},          {kRuskoFlying, 100, 1, kRuskoPlayDead},
        {kRuskoTeleport, 100, 0, kRuskoTeleport}, {kRuskoShatter, 100, 0, kRuskoShatter},
        {kRuskoPlayDead, 100, 1, kRuskoPlayDead},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(kRuskoStateNames[c.state]);
        rusko.SetState(c.state, true);
        gb.gameStateData.SetBatteryPower(c.battery);
        Message_PlayDead m;
        m.id = kMsgPlayDead;
        rusko.Message(&m);
        EXPECT_EQ(m.reply, c.reply);
        EXPECT_EQ(rusko.GetState(), c.after);
    }
    // Refused: the battery slides on each time, the sound at most once a second.
    rusko.SetState(kRuskoIdle, true);
    gb.gameStateData.SetBatteryPower(99);
    sounds.clear();
    rusko.deniedTime = 0.0f;
    ProgressFakes::log().clear();
    for (int i = 0; i < 3; i++) {
        Message_PlayDead m;
        m.id = kMsgPlayDead;
        rusko.Message(&m);
    }
    EXPECT_EQ(sounds, std::vector<int>{59});
    EXPECT_EQ(ProgressFakes::Count("slide 2"), 3);
    // 61 frames at 60 a second are just over the second, so the next refusal sounds again.
    for (int i = 0; i < 61; i++)
        rusko.Update();
    Message_PlayDead again;
    again.id = kMsgPlayDead;
    rusko.Message(&again);
    EXPECT_EQ(sounds, (std::vector<int>{59, 59}));

    // The hero's death leaves it inert, and it never teleports until restarted.
    OrnMessage died{kMsgHeroDied};
    rusko.Message(&died);
    EXPECT_EQ(rusko.GetState(), kRuskoNone);
    // 2000 away is far past the 800 that would start a teleport, so the state stays as it is
    // because of the death alone.
    rusko.movement.pos = V(2000, 1, 0);
    for (int i = 0; i < 5; i++)
        rusko.Update();
    EXPECT_EQ(rusko.GetState(), kRuskoNone);
    rusko.Restart();
    EXPECT_EQ(rusko.heroDead, 0);

    // A cutscene transition is remembered.
    Message_CutsceneTransition cut;
    cut.starting = true;
    rusko.Message(&cut);
    EXPECT_EQ(rusko.inCutscene, 1);
}

// The check picks the fade target from where he stands: 0 at the camera or once the sight timer
// has run out, 0.2 when he covers the hero, and 1 in the other cases. A running teleport is left
// out of the covering rule.
TEST_F(RuskoTest, TheCameraFadeFollowsWhereTheCompanionStands) {
    FlatWorld();
    Load(OrnVector3(0, 0, 0), OrnVector3(0, 0, 0));
    // The camera looks along +z from (0, 100, -300) at (0, 100, 0).
    struct Case {
        const char* what;
        OrnVector3 at;
        float lostSight;
        int state;
        float want;
    } cases[] = {
        {"aside", V(300, 0, -150), -1.0f, kRuskoIdle, 1.0f},
        {"in the line of sight", V(0, 60, -150), -1.0f, kRuskoIdle, 0.2f},
        // The ray passes 100 above his feet here, but his body hides the hero's middle.
        {"on the ground between the eye and the hero", V(0, 0, -150), -1.0f, kRuskoIdle, 0.2f},
        {"beside the line to the hero", V(100, 0, -150), -1.0f, kRuskoIdle, 1.0f},
        {"behind the hero", V(0, 0, 150), -1.0f, kRuskoWalking, 1.0f},
        {"teleporting: not faded by the line", V(0, 60, -150), -1.0f, kRuskoTeleport, 1.0f},
        {"at the camera", V(0, 0, -290), -1.0f, kRuskoIdle, 0.0f},
        {"sight lost", V(300, 0, -150), 0.0f, kRuskoIdle, 0.0f},
        {"sight lost long ago", V(300, 0, -150), -0.5f, kRuskoIdle, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        rusko.fsm.currentState = c.state;
        rusko.movement.pos = c.at;
        rusko.lostSightTime = c.lostSight;
        rusko.CheckForCameraCollision();
        EXPECT_EQ(rusko.fadeTarget, c.want);
    }
}

TEST_F(RuskoTest, TheSightTimerStartsAtTwoSecondsOnlyWhenFarAndBlocked) {
    MeshBuilder b;
    b.Floor(-1000, -1000, 1000, 1000, 0.0f, 1);
    WallX(b, 100.0f, -500.0f, 500.0f, 0.0f, 1000.0f);
    World(b);
    Load(OrnVector3(0, 0, 0), OrnVector3(0, 0, 0));
    struct Case {
        const char* what;
        // The wall at x = 100 hides the hero from 150 and 450, but not from -500, which is on his
        // side. The timer needs both a blocked view and a target that is far off or high enough
        // above: 61 is enough, 59 is not.
        OrnVector3 at, target;
        float want;
    } cases[] = {
        {"near, behind the wall", V(150, 0, 0), V(0, 0, 0), -1.0f},
        {"far, behind the wall", V(450, 0, 0), V(0, 0, 0), 2.0f},
        {"far, in sight", V(-500, 0, 0), V(0, 0, 0), -1.0f},
        {"61 above counts as far", V(150, 0, 0), V(0, 61, 0), 2.0f},
        {"59 above is near", V(150, 0, 0), V(0, 59, 0), -1.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        rusko.fsm.currentState = kRuskoIdle;
        Follow(c.target);
        rusko.movement.pos = c.at;
        rusko.lostSightTime = -1.0f;
        rusko.LineOfSight();
        EXPECT_EQ(rusko.lostSightTime, c.want);
    }
    // A running count-down is left alone and lowered by the frame time.
    Follow(V(0, 0, 0));
    rusko.movement.pos = V(450, 0, 0);
    rusko.lostSightTime = 1.0f;
    rusko.LineOfSight();
    // Still far and blocked, but the count goes on from 1 instead of starting at 2 again; one call
    // takes off one frame of 1/60 s.
    EXPECT_FLOAT_EQ(rusko.lostSightTime, 1.0f - 1.0f / 60.0f);
}

TEST_F(RuskoTest, TheMinigameWalkHoldsItWhereTheMinigamePutsIt) {
    FlatWorld();
    Load(OrnVector3(0, 0, 0), OrnVector3(150, 1, 0));
    Matrix m = Matrix::identity;
    // A matrix of the test's own shows what the update writes; it is taken away at the end, before
    // the local variable goes.
    rusko.matrix = &m;
    rusko.SetMiniGameWalk(true);
    EXPECT_EQ(rusko.GetState(), kRuskoMiniGameWalk);
    rusko.movement.pos = V(900, 1, 0);
    rusko.State_MiniGameWalkUpdate();
    EXPECT_FLOAT_EQ(m.GetTranslation().x, 900.0f);
    // At 900 from the hero the usual choice would be a teleport, so staying shows that the walk
    // makes none.
    EXPECT_EQ(rusko.GetState(), kRuskoMiniGameWalk) << "no state choice here";
    rusko.matrix = nullptr;
}

// ---- the small batteries' magnetism ----

struct MagnetTest : HeroTest {
    CollectableDescriptor type{};
    Battery battery{};
    Matrix own = Matrix::identity;

    // Builds the battery by hand, step by step: descriptor, Init, place, LoadDone, and Resolve
    // once the hero is known. What must hold afterwards, the collectable flag and the matrix's
    // place, is written after LoadDone so that loading cannot change it.
    void Make(const OrnVector3& at, bool collectable = true) {
        type.Init();
        type.name = const_cast<char*>("Battery");
        battery.descriptor = &type;
        battery.Init();
        battery.restartPos = at;
        battery.LoadDone();
        battery.collectable = collectable;
        battery.matrix->SetTranslation(at);
        gb.hero = &hero;
        battery.Resolve();
    }
    void SetUp() override {
        HeroTest::SetUp();
        LinkFakes::hooks.soundPlay = [](int, unsigned, int) { return -1; };
        ProgressFakes::Start();
    }
    void TearDown() override {
        ProgressFakes::Stop();
        LinkFakes::hooks.soundPlay = nullptr;
        battery.Deinit();
        gb.hero = nullptr;
        HeroTest::TearDown();
    }
};

TEST_F(MagnetTest, ABatteryIsPulledThroughClearAirAndTakenWithin80ButNotThroughAWall) {
    struct Case {
        bool wall;
        bool taken;
    } cases[] = {{false, true}, {true, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.wall ? "wall" : "clear");
        DropWorld(*this);
        MeshBuilder b;
        b.Floor(-1000, -1000, 1000, 1000, 0.0f, 1);
        if (c.wall) WallX(b, 50.0f, -500.0f, 500.0f, 0.0f, 500.0f);
        World(b);
        Start(V(0, 0, 0));
        gb.gameStateData.SetDorvinCurrentHealth(3);
        // 100 from the hero's reference point at height 50 and so outside the collect radius of
        // 80: the battery can be taken only after the pull has moved it about 20.
        Make(V(100, 50, 0));
        int frames = 0;
        float lastX = 100.0f;
        while (battery.state == kCollectableIdle && frames < 120) {
            battery.Update();
            const float x = battery.GetPos().x;
            if (!c.wall) {
                EXPECT_LE(x, lastX);
            }
            lastX = x;
            frames++;
        }
        EXPECT_EQ(battery.state == kCollectableCollecting, c.taken);
        if (c.wall) {
            EXPECT_FLOAT_EQ(battery.GetPos().x, 100.0f);
        }
        if (c.taken) {
            EXPECT_LE(battery.GetPos().x, 100.0f);
        }
        battery.Deinit();
        // A new battery for the next case, so nothing of the pull or the taking is left over;
        // TearDown's Deinit then also meets a fresh one.
        battery = Battery{};
    }
}

TEST_F(MagnetTest, ABatteryThatCannotBeTakenIsPulledNoFurtherThanTheHero) {
    FlatWorld();
    Start(V(0, 0, 0));
    Make(V(100, 50, 0), false);
    for (int i = 0; i < 600; i++)
        battery.Update();
    // With the pull held at 1 or below, the battery comes as far as the hero's point and not
    // beyond it, so after 600 updates it rests there.
    EXPECT_LE(battery.pullSpeed, 1.0f);
    EXPECT_NEAR(battery.GetPos().x, 0.0f, 0.01f) << "it rests at the hero's reference point";
    EXPECT_NEAR(battery.GetPos().y, 50.0f, 0.01f);
    EXPECT_EQ(battery.state, kCollectableIdle);
}

} // namespace
