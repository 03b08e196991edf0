// The pirate shooting on a level parsed from text (the minigame with its eight path keys, the
// cannon and its five balls, eight logging doors, a logging companion, a hero stand-in and a
// recording camera), a fixed frame time and a seeded generator. The attackers have no scripts
// here, so each clip's wait ends at once: the paths read, the messages 81 to 88, the loss at the
// first finished strike, the hits by state, burst and height, the win in the 60th kill's update,
// the doors' timing, the full pools, the camera's points, the HUD's place and the cannon's fire.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <new>
#include <string>
#include <vector>

#include "engine/core/math/random.h"
#include "engine/input/nyxinput.h"
#include "game/framework/heromessages.h"
#include "game/minigames/pirateshooting.h"
#include "game/props/switches/gate.h"
#include "game/vehicles/watercannonball.h"
#include "tests/game/minigames/minigamefixture.h"

using namespace minigametest;

namespace pirateshootingtest {

const char* kPirateTypes = "[PirateGame]\nalias = CLS_MiniGame5APirateShooting\nType = global\n"
                           "[Cannon]\nalias = CLS_MGPirateCannon\nType = global\n"
                           "[WaterCannonBall]\nalias = CLS_WaterCannonBall\nType = global\n"
                           "[Door]\nalias = CLS_Receiver\nType = global\n"
                           "[Rusko]\nalias = CLS_Receiver\nType = global\n";

// A straight path from (x, 0, 2000) to (x, 0, 0), the hero's side.
std::string PathKey(int k, float x) {
    char text[160];
    snprintf(text, sizeof text, "waypoints%d\n{\nwaypoint = %g, 0, 2000\nwaypoint = %g, 0, 0\n}\n",
             k, double(x), double(x));
    return text;
}

struct Arena {
    bool cannon = true;
    int doors = 8;
    std::string keys; // empty: the eight straight paths
};

class PirateShootingTest : public MiniGameTest {
  protected:
    void SetUp() override {
        MiniGameTest::SetUp();
        gUpdateTimeDelta = 1.0f / 60.0f;
        nRndSeed = kOrnRandFirstSeed;
        viewSeed = 0;
        memset(heroBlock, 0, sizeof heroBlock);
        seated = new (heroBlock) SeatedHero;
        gb.hero = seated;
        gb.camera = &camera;
        savedInput = gb.input;
        savedNull = gb.nullInput;
        pad = NyxInput{};
        none = NyxInput{};
        gb.input = &pad;
        gb.nullInput = &none;
        gb.playerControlEnabled = true;
        gb.gameStateData.SetScreenMode(0);
    }
    void TearDown() override {
        gb.input = savedInput;
        gb.nullInput = savedNull;
        gb.camera = nullptr;
        gb.hero = &hero;
        gb.gameStateData.SetScreenMode(0);
        MiniGameTest::TearDown();
        seated->~SeatedHero();
    }
    void LoadArena(const Arena& a = Arena()) {
        std::string text = "[PirateGame]\n{\nID = 30, pirates\npos = 0, 0, 0\n"
                           "triggersphere\n{\npos = 0, 0, -300\nradius = 100\n}\n";
        if (a.keys.empty())
            for (int k = 1; k <= 8; k++)
                text += PathKey(k, -700.0f + 200.0f * float(k - 1));
        else
            text += a.keys;
        text += "}\n";
        if (a.cannon) text += "[Cannon]\n{\nID = 31, minigamecannon\npos = 0, 0, 0\n}\n";
        text += "[Rusko]\n{\nID = 33\npos = 0, 0, 0\n}\n";
        for (int k = 1; k <= a.doors; k++)
            text += "[Door]\n{\nID = " + std::to_string(40 + k) + ", minigamedoor0" +
                    std::to_string(k) + "\npos = 0, 0, 2000\n}\n";
        testing::internal::CaptureStdout();
        LoadMiniGames(1, text, kPirateTypes);
        printed = testing::internal::GetCapturedStdout();
        game = PropAs<MiniGame5APirateShooting>(30);
        cannon = PropAs<MGPirateCannon>(31);
        // The cannon has no model here: its place is its own matrix.
        cannonMatrix = Matrix::identity;
        if (cannon) cannon->matrix = &cannonMatrix;
        gb.miniGame->current = game;
        Inbox().clear();
        camera.heard.clear();
    }
    void Send(int id) {
        OrnMessage m{id};
        game->Message(&m);
    }
    // Play as the state table enters it, with the attackers in the game.
    void Play() {
        Send(kMsgMiniGameSetUp);
        game->fsm.SetState(game, kPirateGamePlay, true);
        Inbox().clear();
    }
    void Frames(int n) {
        for (int i = 0; i < n; i++)
            game->fsm.Update(game);
    }
    // Pirate i on path p, in a state at t.
    MGPirate& PirateAt(int i, int path, int state, float t) {
        MGPirate& p = game->pirates[i];
        p.active = true;
        p.pathIndex = path;
        p.path = game->paths[path];
        p.state = state;
        p.t = t;
        return p;
    }
    // Where a pirate on path p stands at t.
    OrnVector3 OnPath(int path, float t) {
        float inverse = 1.0f;
        return game->paths[path]->GetMeasure(t, &NyxSpline_PositionMixer, &inverse);
    }
    WaterCannonBall* BallAt(int i, const OrnVector3& at, int state) {
        WaterCannonBall* b = cannon->balls[i];
        b->state = state;
        b->position = OrnVector4(at.x, at.y, at.z, 0.0f);
        return b;
    }
    // Keeps the spawner quiet: nothing more is launched.
    void NoLaunches() { game->launched = kPirateAttackers; }
    std::vector<int> DoorHeard(int k) { return InboxOf(40 + k); }

    alignas(SeatedHero) unsigned char heroBlock[sizeof(SeatedHero)];
    SeatedHero* seated = nullptr;
    RecordingCamera camera{};
    NyxInput pad{}, none{};
    NyxInput* savedInput = nullptr;
    NyxInput* savedNull = nullptr;
    MiniGame5APirateShooting* game = nullptr;
    MGPirateCannon* cannon = nullptr;
    Matrix cannonMatrix;
    std::string printed;
};

// ---- the paths ----

// Each "waypointsN" key (any case) makes path N from its sub-lines' vectors; a number outside 1
// to 8 or a sub-line that is no vector is named and skipped; a key without points, or none,
// leaves its path null. Pirate i takes path i at load.
TEST_F(PirateShootingTest, PathKeysMakeTheirPaths) {
    Arena a;
    a.keys = "WayPoints1\n{\nwaypoint = 0, 0, 100\nwaypoint = 0, 0, 200\nwaypoint = 0, 0, 300\n}\n"
             "waypoints2\n{\nwaypoint = 5, 0, 0\nwaypoint = text\nwaypoint = 5, 0, 100\n}\n"
             "waypoints9\n{\nwaypoint = 1, 2, 3\n}\n"
             "waypoints3\n{\n}\n";
    LoadArena(a);
    struct Case {
        int path;
        int nodes; // -1: null
    } cases[] = {{0, 3}, {1, 2}, {2, -1}, {3, -1}, {7, -1}};
    for (const Case& c : cases) {
        NyxUniformSpline* p = game->paths[c.path];
        if (c.nodes < 0) {
            EXPECT_EQ(p, nullptr) << c.path;
            continue;
        }
        ASSERT_NE(p, nullptr) << c.path;
        EXPECT_EQ(p->numNodes, c.nodes) << c.path;
    }
    EXPECT_FLOAT_EQ(game->paths[0]->nodes[2].pos.z, 300.0f);
    EXPECT_FLOAT_EQ(game->paths[1]->nodes[1].pos.z, 100.0f) << "the bad point is skipped";
    EXPECT_NE(printed.find("\"waypoints9\" is not one of waypoints1 to waypoints8"),
              std::string::npos)
        << printed;
    EXPECT_NE(printed.find("a point of waypoints2 is not a vector"), std::string::npos) << printed;
    for (int i = 0; i < kPiratePool; i++) {
        EXPECT_EQ(game->pirates[i].path, game->paths[i]) << i;
        EXPECT_EQ(game->pirates[i].pathIndex, i) << i;
    }
}

// A pirate on a null path never moves; a parrot launch drawn onto a null path is skipped.
TEST_F(PirateShootingTest, NullPathsHoldPiratesAndSkipParrots) {
    Arena a;
    a.keys = "waypoints1\n{\nwaypoint = 0, 0, 100\nwaypoint = 0, 0, 200\n}\n";
    LoadArena(a);
    Play();
    NoLaunches();
    MGPirate& p = game->pirates[0];
    p.active = true;
    p.path = nullptr;
    p.state = kPirateCharging;
    p.t = 0.5f;
    Frames(30);
    EXPECT_EQ(p.state, kPirateCharging);
    EXPECT_FLOAT_EQ(p.t, 0.5f);
    // Only path 1 exists: a parrot flies from its start or not at all.
    int parrotLaunches = 0;
    for (int i = 0; i < 200; i++) {
        for (MGParrot& q : game->parrots)
            q.Restart();
        for (MGPirate& m : game->pirates)
            m.Restart();
        const bool launched = game->Launch();
        int spawned = 0;
        for (MGParrot& q : game->parrots) {
            if (q.state != kParrotSpawned) continue;
            spawned++;
            EXPECT_FLOAT_EQ(q.Position().z, 100.0f);
        }
        if (!launched) {
            EXPECT_EQ(spawned, 0);
        }
        parrotLaunches += spawned;
    }
    EXPECT_GT(parrotLaunches, 0);
}

// ---- the messages ----

// 81 seats the hero on the cannon, switches the companion off, mans the cannon, hands the camera
// over and puts the cannon's collision off; the attackers are in the game, hidden.
TEST_F(PirateShootingTest, SetUpSeatsTheHero) {
    LoadArena();
    seated->movement.pos = OrnVector3(10.0f, 0.0f, -400.0f);
    Send(kMsgMiniGameSetUp);
    EXPECT_EQ(seated->mountedOn, cannon);
    EXPECT_EQ(InboxOf(33), std::vector<int>{kMsgDeactivate});
    EXPECT_EQ(cannon->fsm.GetState(), kTurretMounted);
    EXPECT_EQ(camera.heard, std::vector<int>{101});
    EXPECT_FALSE(cannon->collisionInfo.enabled);
    EXPECT_EQ(game->fsm.GetState(), kPirateGameStarting);
    EXPECT_VECTOR_EQ(game->savedHeroPosition, OrnVector3(10.0f, 0.0f, -400.0f));
    for (const MGPirate& p : game->pirates) {
        EXPECT_TRUE(p.active);
        EXPECT_EQ(p.state, kPirateHidden);
    }
    for (const MGParrot& p : game->parrots)
        EXPECT_TRUE(p.active);
    // The cannon steers to its rest while the pad is held off.
    pad.stickX = 1.0f;
    Frames(1);
    EXPECT_FALSE(gb.playerControlEnabled);
    EXPECT_EQ(camera.looks, 1);
    Send(kMsgMiniGamePlay);
    EXPECT_EQ(game->fsm.GetState(), kPirateGameCountDown);
    game->stateTime = 0.01f;
    Frames(1);
    EXPECT_EQ(game->fsm.GetState(), kPirateGamePlay);
    EXPECT_TRUE(gb.playerControlEnabled);
    EXPECT_EQ(game->remaining, kPirateAttackers);
    EXPECT_EQ(game->launched, 0);
}

// 83, 85 and 87 take the attackers out; 84, 86 and 88 put the hero, the cannon, the companion
// and the camera back and the game to Idle.
TEST_F(PirateShootingTest, EndsPutEverythingBack) {
    LoadArena();
    const int ends[][2] = {{kMsgMiniGameQuit, kMsgMiniGameQuitEnded},
                           {kMsgMiniGameWin, kMsgMiniGameWinEnded},
                           {kMsgMiniGameLose, kMsgMiniGameLoseEnded}};
    for (const auto& e : ends) {
        seated->movement.pos = OrnVector3(10.0f, 0.0f, -400.0f);
        Play();
        PirateAt(0, 0, kPirateCharging, 0.3f);
        game->parrots[1].state = kParrotFlying;
        Send(e[0]);
        for (const MGPirate& p : game->pirates) {
            EXPECT_FALSE(p.active) << e[0];
            EXPECT_EQ(p.state, kPirateHidden) << e[0];
        }
        EXPECT_EQ(game->parrots[1].state, kParrotHidden) << e[0];
        seated->movement.pos = OrnVector3(0.0f, 0.0f, 0.0f);
        Inbox().clear();
        camera.heard.clear();
        camera.restarts = 0;
        Send(e[1]);
        const std::vector<int> hero = InboxOf(kHeroInboxId);
        EXPECT_NE(std::find(hero.begin(), hero.end(), int(kMsgLeaveMountable)), hero.end()) << e[1];
        EXPECT_EQ(cannon->fsm.GetState(), kTurretIdle) << e[1];
        EXPECT_EQ(InboxOf(33), std::vector<int>{kMsgActivate}) << e[1];
        EXPECT_NE(std::find(camera.heard.begin(), camera.heard.end(), 102), camera.heard.end())
            << e[1];
        EXPECT_GE(camera.restarts, 1) << e[1];
        // The last restart, after the hero's, at the cannon's.
        EXPECT_VECTOR_EQ(camera.restartedAt, OrnVector3(0.0f, 400.0f, 400.0f));
        EXPECT_TRUE(cannon->collisionInfo.enabled) << e[1];
        EXPECT_EQ(game->fsm.GetState(), kPirateGameIdle) << e[1];
        EXPECT_VECTOR_EQ(seated->movement.pos, OrnVector3(10.0f, 0.0f, -400.0f));
    }
}

// ---- play ----

// With nothing shot, the first pirate to end its strike loses the game, and not before.
TEST_F(PirateShootingTest, FirstFinishedStrikeLoses) {
    LoadArena();
    Play();
    int frames = 0;
    bool struck = false;
    while (game->fsm.GetState() == kPirateGamePlay && frames < 60 * 30) {
        Frames(1);
        frames++;
        for (const MGPirate& p : game->pirates)
            if (p.state == kPirateStriking) struck = true;
        if (game->fsm.GetState() == kPirateGamePlay) {
            for (const MGPirate& p : game->pirates)
                EXPECT_NE(p.state, kPirateArrived) << "an arrival ends play in its update";
        }
    }
    EXPECT_EQ(game->fsm.GetState(), kPirateGameLose);
    EXPECT_TRUE(struck) << "the strike shows for an update before the loss";
    // Five seconds of charging after the first launch at the least.
    EXPECT_GT(frames, 5 * 60);
    EXPECT_EQ(game->remaining, kPirateAttackers);
    for (const MGPirate& p : game->pirates)
        EXPECT_FALSE(p.active);
}

// A ball in flight kills a pirate that emerges or charges within 200 of a point 75 above his
// feet; one that is arrived or dying, or a burst ball, does not.
TEST_F(PirateShootingTest, BallsHitPiratesByStateAndHeight) {
    LoadArena();
    struct Case {
        int state;
        float t;
        float rise; // of the ball over the pirate's feet
        float side;
        int ball;
        bool killed;
    } cases[] = {
        {kPirateSpawned, 0.0f, 75.0f, 0.0f, kBallFlying, true}, // emerging in this update
        {kPirateCharging, 0.5f, 75.0f, 199.0f, kBallFlying, true},
        {kPirateCharging, 0.5f, 75.0f, 201.0f, kBallFlying, false},
        {kPirateCharging, 0.5f, -130.0f, 0.0f, kBallFlying, false}, // 205 below the centre
        {kPirateCharging, 0.5f, 270.0f, 0.0f, kBallFlying, true},   // 195 above it
        {kPirateCharging, 0.5f, 75.0f, 0.0f, kBallBursting, false},
        {kPirateCharging, 0.5f, 75.0f, 0.0f, kBallLaunched, false},
        {kPirateArrived, 0.5f, 75.0f, 0.0f, kBallFlying, false},
        {kPirateDying, 0.5f, 75.0f, 0.0f, kBallFlying, false},
    };
    for (const Case& c : cases) {
        Play();
        NoLaunches();
        game->remaining = 10;
        MGPirate& p = PirateAt(0, 2, c.state, c.t);
        const float t = c.state == kPirateCharging ? c.t + 0.2f / 60.0f : c.t;
        const OrnVector3 at =
            OnPath(2, c.state == kPirateSpawned ? 0.0f : t) + OrnVector3(c.side, c.rise, 0.0f);
        WaterCannonBall* b = BallAt(0, at, c.ball);
        Frames(1);
        EXPECT_EQ(p.state == kPirateDying && c.state != kPirateDying, c.killed) << c.state;
        EXPECT_EQ(game->remaining, c.killed ? 9 : 10) << c.state << " " << c.side << " " << c.rise;
        if (c.killed) {
            EXPECT_EQ(b->state, kBallBursting);
        }
        b->state = kBallFree;
    }
}

// A burst ball still kills parrots within 200 of it: one ball can take a pirate and several
// parrots; a dying parrot is not hit again.
TEST_F(PirateShootingTest, BurstBallsStillKillParrots) {
    LoadArena();
    Play();
    NoLaunches();
    game->remaining = 10;
    seated->movement.pos = OrnVector3(0.0f, 0.0f, -5000.0f);
    const OrnVector3 at(0.0f, 3000.0f, 1000.0f);
    for (int i = 0; i < 2; i++) {
        MGParrot& q = game->parrots[i];
        q.active = true;
        q.state = kParrotFlying;
        q.placement = Matrix::identity;
        q.placement.SetTranslation(at + OrnVector3(float(i) * 50.0f, 0.0f, 0.0f));
    }
    MGParrot& dying = game->parrots[2];
    dying.active = true;
    dying.state = kParrotDying;
    dying.fade = 1.0f;
    dying.placement = Matrix::identity;
    dying.placement.SetTranslation(at);
    // Charging on path 3 with the burst ball on him: he is not hit by it.
    MGPirate& p = PirateAt(1, 3, kPirateCharging, 0.5f);
    BallAt(0, at, kBallBursting);
    BallAt(1, OnPath(3, 0.5f + 0.2f / 60.0f) + OrnVector3(0.0f, 2000.0f, 0.0f), kBallBursting);
    Frames(1);
    EXPECT_EQ(game->parrots[0].state, kParrotDying);
    EXPECT_EQ(game->parrots[1].state, kParrotDying);
    EXPECT_EQ(dying.state, kParrotDying);
    EXPECT_EQ(p.state, kPirateCharging);
    EXPECT_EQ(game->remaining, 8);
}

// The game is won in the update in which the 60th attacker is shot.
TEST_F(PirateShootingTest, SixtiethKillWinsInItsUpdate) {
    LoadArena();
    for (int launched : {59, 60}) {
        Play();
        game->launched = launched;
        game->remaining = 1;
        PirateAt(0, 4, kPirateCharging, 0.2f);
        BallAt(0, OnPath(4, 0.2f + 0.2f / 60.0f) + OrnVector3(0.0f, 75.0f, 0.0f), kBallFlying);
        game->spawnTimer = 100.0f;
        Frames(1);
        EXPECT_EQ(game->remaining, 0) << launched;
        EXPECT_EQ(game->fsm.GetState(), launched == 60 ? kPirateGameWin : kPirateGamePlay)
            << launched;
        cannon->balls[0]->state = kBallFree;
    }
}

// A door opens when the first pirate of its path emerges, once while its timer runs, and
// closes 1.5 s after the last emergence on it.
TEST_F(PirateShootingTest, DoorsOpenOnEmergenceAndCloseLater) {
    LoadArena();
    gUpdateTimeDelta = 0.25f;
    Play();
    NoLaunches();
    PirateAt(0, 5, kPirateSpawned, 0.0f);
    Frames(1);
    EXPECT_EQ(DoorHeard(6), std::vector<int>{kMsgGateOpen});
    // Set to 1.5 by the emergence and counted down in the same update.
    EXPECT_FLOAT_EQ(game->doors[5].closeTimer, 1.25f);
    Frames(1); // he charges: the timer runs on
    PirateAt(1, 5, kPirateSpawned, 0.0f);
    Frames(1); // a second emergence on the open door: no second open, the timer re-armed
    EXPECT_EQ(DoorHeard(6), std::vector<int>{kMsgGateOpen});
    EXPECT_FLOAT_EQ(game->doors[5].closeTimer, 1.25f);
    Frames(4);
    EXPECT_EQ(DoorHeard(6), std::vector<int>{kMsgGateOpen}) << "1.25 s of updates";
    Frames(1);
    EXPECT_EQ(DoorHeard(6), (std::vector<int>{kMsgGateOpen, kMsgGateClose}));
    for (int k = 1; k <= 8; k++)
        if (k != 6) {
            EXPECT_TRUE(DoorHeard(k).empty()) << k;
        }
}

// A missing door is skipped: its pirates emerge all the same.
TEST_F(PirateShootingTest, MissingDoorIsSkipped) {
    Arena a;
    a.doors = 2;
    LoadArena(a);
    Play();
    NoLaunches();
    MGPirate& p = PirateAt(0, 6, kPirateSpawned, 0.0f);
    Frames(3);
    EXPECT_EQ(p.state, kPirateCharging);
    EXPECT_TRUE(DoorHeard(7).empty());
}

// With every record in play a launch is dropped without counting; the timer stays re-armed.
TEST_F(PirateShootingTest, FullPoolsDropTheLaunch) {
    LoadArena();
    Play();
    for (MGPirate& p : game->pirates)
        p.state = kPirateCharging;
    for (MGParrot& q : game->parrots)
        q.state = kParrotFlying;
    for (int i = 0; i < 20; i++)
        EXPECT_FALSE(game->Launch());
    EXPECT_EQ(game->launched, 0);
    game->spawnTimer = 0.0f;
    game->StatePlayUpdate();
    EXPECT_EQ(game->launched, 0);
    EXPECT_GE(game->spawnTimer, 0.5f);
    EXPECT_LT(game->spawnTimer, 3.0f);
}

// Launches over a long run: two in three are pirates; each counts once; a parrot starts 1500
// over its path's start facing away from the hero.
TEST_F(PirateShootingTest, LaunchesSplitBetweenPiratesAndParrots) {
    LoadArena();
    seated->movement.pos = OrnVector3(0.0f, 0.0f, -400.0f);
    Play();
    int pirates = 0, parrots = 0;
    for (int i = 0; i < 600; i++) {
        for (MGPirate& p : game->pirates)
            p.Restart();
        for (MGParrot& q : game->parrots)
            q.Restart();
        const int before = game->launched;
        ASSERT_TRUE(game->Launch());
        EXPECT_EQ(game->launched, before + 1);
        for (MGPirate& p : game->pirates)
            pirates += p.state == kPirateSpawned;
        for (MGParrot& q : game->parrots) {
            if (q.state != kParrotSpawned) continue;
            parrots++;
            const OrnVector3 at = q.Position();
            EXPECT_FLOAT_EQ(at.y, 1500.0f);
            EXPECT_FLOAT_EQ(at.z, 2000.0f);
            const OrnVector3 z = q.placement.GetZAxis();
            EXPECT_NEAR(Dot(z, z), 1.0f, 1e-5f);
            EXPECT_FLOAT_EQ(z.y, 0.0f);
            EXPECT_GT(z.z, 0.0f) << "from the hero toward the start";
        }
    }
    EXPECT_EQ(pirates + parrots, 600);
    EXPECT_NEAR(float(pirates) / 600.0f, 2.0f / 3.0f, 0.06f);
}

// A flying parrot keeps its heading toward where the hero stood, closes at 100 a second, and
// its capture of him loses.
TEST_F(PirateShootingTest, ParrotCaptureLoses) {
    LoadArena();
    seated->movement.pos = OrnVector3(0.0f, 0.0f, 0.0f);
    Play();
    NoLaunches();
    MGParrot& q = game->parrots[0];
    q.active = true;
    OrnVector3 start(0.0f, 0.0f, 1000.0f), dir(0.0f, 0.0f, 1.0f);
    ASSERT_TRUE(q.Spawn(start, dir));
    Frames(2); // spawned, then soared (no clip): flying
    ASSERT_EQ(q.state, kParrotFlying);
    const float z0 = q.Position().z;
    Frames(60);
    EXPECT_NEAR(z0 - q.Position().z, 100.0f, 0.01f);
    EXPECT_LT(q.Position().y, 1500.0f) << "it comes down toward the hero";
    for (int i = 0; i < 60 * 60 && game->fsm.GetState() == kPirateGamePlay; i++)
        Frames(1);
    EXPECT_EQ(game->fsm.GetState(), kPirateGameLose);
    const OrnVector3 d = q.Position() - seated->movement.pos;
    EXPECT_LT(Dot(d, d), 90000.0f);
}

// ---- the camera and the HUD ----

TEST_F(PirateShootingTest, CameraPointsBehindTheMuzzle) {
    struct Case {
        OrnVector3 p, d, source, target;
    } cases[] = {
        {OrnVector3(0, 100, 0), OrnVector3(0, 0, 1), OrnVector3(0, 150, -150),
         OrnVector3(0, 160, 0)},
        {OrnVector3(10, 0, 0), OrnVector3(1, 0, 0), OrnVector3(-140, 50, 0), OrnVector3(10, 60, 0)},
        // Straight up: no side, no up; the look is along the muzzle.
        {OrnVector3(0, 0, 0), OrnVector3(0, 1, 0), OrnVector3(0, -150, 0), OrnVector3(0, 0, 0)},
    };
    for (const Case& c : cases) {
        OrnVector3 s, t;
        PirateShooting_CameraPoints(c.p, c.d, &s, &t);
        EXPECT_VECTOR_EQ(s, c.source);
        EXPECT_VECTOR_EQ(t, c.target);
    }
    LoadArena();
    Play();
    NoLaunches();
    Frames(1);
    EXPECT_FLOAT_EQ(camera.fov, 1.5707963f);
    EXPECT_FLOAT_EQ(camera.rate, 200.0f);
    EXPECT_VECTOR_EQ(camera.target, OrnVector3(0.0f, 60.0f, 0.0f));
}

struct DrawnText {
    std::string text;
    float x, y, scale;
    unsigned colour;
};
std::vector<DrawnText>& Drawn() {
    static std::vector<DrawnText> d;
    return d;
}
float RecordString(Font*, const char* text, float x, float y, float, float, float scale, int,
                   unsigned colour) {
    Drawn().push_back({text, x, y, scale, colour});
    return 0.0f;
}

// The count in two digits at 395.4 past the block's left, which moves 107 to the left in the
// wide screen mode.
TEST_F(PirateShootingTest, HudCountMovesWithTheScreenMode) {
    auto* saved = gMiniGameDrawString;
    gMiniGameDrawString = RecordString;
    const struct {
        int mode;
        float x;
    } cases[] = {{0, 30.0f + 395.4f}, {1, -77.0f + 395.4f}};
    for (const auto& c : cases) {
        gb.gameStateData.SetScreenMode(c.mode);
        Drawn().clear();
        pirateShootingHudData.remaining = 7;
        pirateShootingHudData.DrawHUD(nullptr);
        ASSERT_EQ(Drawn().size(), 1u);
        EXPECT_EQ(Drawn()[0].text, "07");
        EXPECT_FLOAT_EQ(Drawn()[0].x, c.x);
        EXPECT_FLOAT_EQ(Drawn()[0].y, 81.0f);
        EXPECT_EQ(Drawn()[0].colour, 0x80808080u);
    }
    gMiniGameDrawString = saved;
}

// ---- the cannon ----

// Without the cannon the start zone stays off, and the ends are safe.
TEST_F(PirateShootingTest, NoCannonKeepsTheZoneOff) {
    Arena a;
    a.cannon = false;
    LoadArena(a);
    EXPECT_NE(printed.find("no cannon \"minigamecannon\""), std::string::npos) << printed;
    EXPECT_EQ(game->trigger.flags & kTriggerActive, 0u);
    Send(kMsgMiniGameSetUp);
    Frames(2);
    Send(kMsgMiniGameLoseEnded);
    EXPECT_EQ(game->fsm.GetState(), kPirateGameIdle);
}

// Held, the fire button fires once; six presses while the balls stay busy give five shots, each
// from the muzzle along its Z at 4000 a second.
TEST_F(PirateShootingTest, CannonFiresOncePerPressIntoFreeBalls) {
    LoadArena();
    cannon->matrix->SetRotationYaw(0.5f);
    EXPECT_EQ(cannon->Type()->turnRate, 1.0f);
    EXPECT_FLOAT_EQ(cannon->Type()->maxYaw, 1.2566371f);
    EXPECT_FLOAT_EQ(cannon->Type()->minPitch, -0.6283185f);
    EXPECT_FLOAT_EQ(cannon->Type()->maxPitch, 0.4487990f);
    OrnMessage man{kMsgEnterMountable};
    cannon->Message(&man);
    auto busy = [this] {
        int n = 0;
        for (WaterCannonBall* b : cannon->balls)
            n += b->state != kBallFree;
        return n;
    };
    pad.current[6] = 1.0f;
    pad.previous[6] = 0.0f;
    cannon->Update();
    EXPECT_EQ(busy(), 1);
    pad.previous[6] = 1.0f;
    for (int i = 0; i < 10; i++)
        cannon->Update();
    EXPECT_EQ(busy(), 1) << "held: one shot";
    const OrnVector3 z = cannon->matrix->GetZAxis();
    WaterCannonBall* first = cannon->balls[0];
    EXPECT_NEAR(first->velocity.x, 4000.0f * z.x, 0.01f);
    EXPECT_NEAR(first->velocity.z, 4000.0f * z.z, 0.01f);
    EXPECT_NEAR(first->position.x, cannon->matrix->GetTranslation().x, 0.01f);
    for (int press = 0; press < 5; press++) {
        pad.previous[6] = 0.0f;
        cannon->Update();
        pad.previous[6] = 1.0f;
        cannon->Update();
    }
    EXPECT_EQ(busy(), 5) << "the sixth press is lost";
    // Without control the null input never fires.
    for (WaterCannonBall* b : cannon->balls)
        b->state = kBallFree;
    gb.playerControlEnabled = false;
    pad.previous[6] = 0.0f;
    cannon->Update();
    EXPECT_EQ(busy(), 0);
}

// A cannon counting its Mounted entries.
class CountingCannon : public MGPirateCannon {
  public:
    int mounts = 0;
    void Init_Mounted() override {
        mounts++;
        MGPirateCannon::Init_Mounted();
    }
};

// 11 mans it once (a second 11 is no new entry), 65 leaves.
TEST_F(PirateShootingTest, SecondMountMessageIsNoNewEntry) {
    CountingCannon c;
    c.descriptor = nullptr;
    c.Init();
    OrnMessage man{kMsgEnterMountable}, leave{kMsgLeaveMountable};
    c.Message(&man);
    c.Message(&man);
    EXPECT_EQ(c.mounts, 1);
    EXPECT_EQ(c.fsm.GetState(), kTurretMounted);
    c.Message(&leave);
    EXPECT_EQ(c.fsm.GetState(), kTurretIdle);
    c.Message(&man);
    EXPECT_EQ(c.mounts, 2);
}

// The cannon's part alone is shown, on the type's model at load and again at each draw.
TEST_F(PirateShootingTest, OnlyTheCannonPartIsShown) {
    HandModel hand({"m_prop_Cannon_Pirate", "m_prop_Cannon_Other", "c_box"});
    hand.model.EnableSubObject(0, false);
    MGPirateCannonDescriptor type{};
    type.Init();
    type.name = const_cast<char*>("Cannon");
    type.model = &hand.model;
    testing::internal::CaptureStdout();
    type.LoadDone();
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_TRUE(hand.Shown("m_prop_Cannon_Pirate"));
    EXPECT_FALSE(hand.Shown("m_prop_Cannon_Other"));
    EXPECT_FALSE(hand.Shown("c_box"));
    EXPECT_EQ(type.turretNode, -1);
    EXPECT_NE(out.find("no \"z_PirateCannon_nossle\" or \"z_Cannon_Node\""), std::string::npos)
        << out;
    type.model = nullptr;
}

} // namespace pirateshootingtest
