// The boulder game over a slope of the test's own (straight paths, no models): the props and
// paths it needs, the hero's lane hops and pushes, the spawn tables, the distances that knock
// dragons out or lose the game, the win at 100 s at any frame rate, the ends; and its actors:
// the boulder's roll, impacts, breaks and regrowth, the dragon's spawn, walk and death.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/math/random.h"
#include "game/effects/gameparticles.h"
#include "game/effects/sparkparticles.h"
#include "game/framework/heromessages.h"
#include "game/hero/rusko.h"
#include "game/minigames/boulder.h"
#include "tests/game/effects/particlerecorder.h"
#include "tests/game/minigames/minigamefixture.h"
#include "tests/game/props/progressfakes.h"

using namespace minigametest;

namespace bouldertest {

const char* const kBoulderTypes =
    "[MiniGame3BBoulder]\nalias = CLS_MiniGame3BBoulder\nType = global\n"
    "[Boulder]\nalias = CLS_RollingBoulder\nType = global\n"
    "[MGDragon]\nalias = CLS_MGDragon\nType = global\n"
    "[Rusko]\nalias = CLS_Rusko\nType = global\n"
    "[Spawn]\nalias = CLS_TriggerProp\nType = global\n"
    "[Lava_WeldingMask]\nalias = CLS_InventionPiece\nType = global\n"
    "subtype = 4\n";

// What a slope holds; each flag off leaves that out.
struct Slope {
    bool dorvinPath = true, ruskoPath = true, rusko = true;
    int boulders = kBoulderLanes; // lanes 1 .. n
    int dragonPoints[kBoulderDragons] = {7, 7};
};

// The companion's path runs 7000 along +X; the markers stand every 1000 on it. The hero's five
// spots lie along -Z at x -500; each lane runs from the hero's line toward the path.
std::string SlopeLevel(const Slope& s) {
    std::string text = "[MiniGame3BBoulder]\n{\nID = 40, game\npos = -500, 0, -1000\n"
                       "triggersphere\n{\npos = -500, 0, -1000\nradius = 100\n}\n";
    if (s.ruskoPath) text += "WaypointsRusko\n{\nwaypoint = 0, 0, 0\nwaypoint = 7000, 0, 0\n}\n";
    if (s.dorvinPath)
        text += "WaypointsDorvin\n{\nwaypoint = -500, 0, -1000\nwaypoint = -500, 0, -6000\n}\n";
    text += "}\n";
    for (int i = 0; i < s.boulders; i++) {
        const std::string x = std::to_string(1000 * i + 500);
        text += "[Boulder]\n{\nID = " + std::to_string(41 + i) + ", BoulderGlow_0" +
                std::to_string(i + 1) + "\npos = " + x +
                ", 0, -2000\nWaypoints\n{\nwaypoint = " + x + ", 0, -2000\nwaypoint = " + x +
                ", 0, 2000\n}\n}\n";
    }
    for (int d = 0; d < kBoulderDragons; d++) {
        text += "[MGDragon]\n{\nID = " + std::to_string(50 + d) + ", MGDragon_0" +
                std::to_string(d + 1) + "\npos = 0, 0, 0\nWaypoints\n{\n";
        for (int k = 0; k < s.dragonPoints[d]; k++)
            text += "waypoint = " + std::to_string(1000 * k) + ", 0, 0\n";
        text += "}\n}\n";
    }
    if (s.rusko) text += "[Rusko]\n{\nID = 55\npos = 0, 0, 0\n}\n";
    text += "[Spawn]\n{\nID = 56, BoulderInventionSpawn\ntriggersphere\n{\npos = -400, 0, "
            "-900\nradius = 50\n}\n}\n"
            "[Lava_WeldingMask]\n{\nID = 57\npos = 3000, 0, 500\n}\n";
    return text;
}

class BoulderGameTest : public MiniGameTest {
  protected:
    void SetUp() override {
        MiniGameTest::SetUp();
        gUpdateTimeDelta = 1.0f / 30.0f;
        nRndSeed = kOrnRandFirstSeed;
        viewSeed = 0;
        memset(heroBlock, 0, sizeof heroBlock);
        seated = new (heroBlock) SeatedHero;
        gb.hero = seated;
        gb.camera = &camera;
        savedInput = gb.input;
        savedNullInput = gb.nullInput;
        savedControl = gb.playerControlEnabled;
        gb.input = &pad;
        gb.nullInput = &idle;
        gb.playerControlEnabled = true;
        pad = NyxInput{};
        idle = NyxInput{};
    }
    void TearDown() override {
        gb.input = savedInput;
        gb.nullInput = savedNullInput;
        gb.playerControlEnabled = savedControl;
        gb.miniGame->current = nullptr;
        gb.camera = nullptr;
        gb.hero = &hero;
        MiniGameTest::TearDown();
        seated->~SeatedHero();
    }
    MiniGame3BBoulder* Load(const Slope& s = Slope()) {
        if (loaded) {
            scene->Deinit();
            OrnSceneManagerInit init{0.0f, 1.0f};
            scene->Init(&init);
        }
        loaded = true;
        testing::internal::CaptureStdout();
        LoadMiniGames(kLevelW3b, SlopeLevel(s), kBoulderTypes);
        printed = testing::internal::GetCapturedStdout();
        game = PropAs<MiniGame3BBoulder>(40);
        gb.miniGame->current = &listener;
        listener.heard.clear();
        return game;
    }
    static void Send(OrnProp* p, int id) {
        OrnMessage m{id};
        p->Message(&m);
    }
    // Set up and in play: the count-down's one frame passed.
    void Play() {
        Send(game, kMsgMiniGameSetUp);
        Send(game, kMsgMiniGamePlay);
        // The base made the game current: its 85 and 87 go to the listener instead.
        gb.miniGame->current = &listener;
        game->stateTime = gUpdateTimeDelta;
        game->fsm.Update(game);
        ASSERT_EQ(game->fsm.GetState(), kBoulderGamePlay);
    }
    // One frame of the actors and the rules.
    void Frame() {
        for (RollingBoulder* b : game->boulders)
            if (b) b->Update();
        for (MGDragon* d : game->dragons)
            if (d) d->Update();
        game->fsm.Update(game);
    }
    int Hops() const {
        int n = 0;
        for (const Received& r : Inbox())
            n += r.id == kMsgBoulder;
        return n;
    }
    int Heard(int id) const {
        int n = 0;
        for (int h : listener.heard)
            n += h == id;
        return n;
    }
    // Both dragons kept from spawning.
    void BusyDragons() {
        for (MGDragon* d : game->dragons)
            d->state = kDragonFrozen;
    }

    alignas(SeatedHero) unsigned char heroBlock[sizeof(SeatedHero)];
    SeatedHero* seated = nullptr;
    RecordingCamera camera{};
    ListeningMiniGame listener;
    NyxInput pad{}, idle{};
    NyxInput* savedInput = nullptr;
    NyxInput* savedNullInput = nullptr;
    bool savedControl = false;
    MiniGame3BBoulder* game = nullptr;
    std::string printed;
    bool loaded = false;
};

// The game needs both paths, five boulders, two dragons of seven points and the companion:
// without one it names what is missing once at Resolve and keeps its start zone off, and a
// whole round of messages and updates then does nothing unsafe.
TEST_F(BoulderGameTest, MissingPropsKeepTheZoneOff) {
    struct Case {
        const char* what;
        Slope slope;
        const char* named;
    };
    std::vector<Case> cases(6);
    cases[0] = {"no hero path", Slope(), "WaypointsDorvin"};
    cases[0].slope.dorvinPath = false;
    cases[1] = {"no companion path", Slope(), "WaypointsRusko"};
    cases[1].slope.ruskoPath = false;
    cases[2] = {"no companion", Slope(), "Rusko"};
    cases[2].slope.rusko = false;
    cases[3] = {"four boulders", Slope(), "BoulderGlow_05"};
    cases[3].slope.boulders = 4;
    cases[4] = {"a dragon of three points", Slope(), "seven Waypoints of MGDragon_02"};
    cases[4].slope.dragonPoints[1] = 3;
    cases[5] = {"the first dragon of three points", Slope(), "seven Waypoints of MGDragon_01"};
    cases[5].slope.dragonPoints[0] = 3;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Load(c.slope);
        ASSERT_NE(game, nullptr);
        EXPECT_FALSE(game->complete);
        EXPECT_NE(printed.find(c.named), std::string::npos) << printed;
        EXPECT_EQ(printed.find("MiniGame3BBoulder 40"), printed.rfind("MiniGame3BBoulder 40"))
            << "one warning: " << printed;
        EXPECT_FALSE(game->trigger.flags & kTriggerActive);
        for (int id : {kMsgMiniGameSetUp, kMsgMiniGamePlay, kMsgMiniGameLose, kMsgMiniGameLoseEnded,
                       kMsgMiniGameWinEnded})
            Send(game, id);
        game->fsm.SetState(game, kBoulderGamePlay, true);
        for (int f = 0; f < 60; f++)
            Frame();
    }
    Load();
    EXPECT_TRUE(game->complete) << printed;
    EXPECT_EQ(printed.find("MiniGame3BBoulder"), std::string::npos) << printed;
}

// One lane a tilt: holding the stick moves one lane; the stick must come back to rest before
// the next step; nothing past lane 0 or 4 and no message then. A positive tilt steps down.
TEST_F(BoulderGameTest, OneLanePerTilt) {
    struct Case {
        const char* what;
        int from;
        std::vector<float> sticks;
        int lane;
        int hops;
    };
    const Case cases[] = {
        {"held right", 3, {1.0f, 1.0f, 1.0f}, 2, 1},
        {"right, rest, right", 3, {1.0f, 0.0f, 1.0f}, 1, 2},
        {"held left", 3, {-1.0f, -1.0f}, 4, 1},
        {"left at lane 4", 4, {-1.0f}, 4, 0},
        {"right at lane 0", 0, {1.0f}, 0, 0},
        {"right without rest between", 2, {1.0f, -1.0f}, 1, 1},
    };
    Load();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Play();
        BusyDragons();
        game->lane = c.from;
        game->lastStickX = 0.0f;
        Inbox().clear();
        for (float x : c.sticks) {
            pad.stickX = x;
            game->StatePlayUpdate();
        }
        EXPECT_EQ(game->lane, c.lane);
        EXPECT_EQ(Hops(), c.hops);
        pad.stickX = 0.0f;
        Send(game, kMsgMiniGameQuitEnded);
    }
}

// The push rolls the boulder of the hero's lane only while it is ready.
TEST_F(BoulderGameTest, PushesOnlyAReadyBoulder) {
    Load();
    Play();
    BusyDragons();
    Frame(); // Reset leaves them regrown: ready on their first update
    game->lane = 2;
    game->laneBlend = 2.0f;
    game->boulders[2]->state = kBoulderRegrowing;
    pad.current[6] = 1.0f;
    game->StatePlayUpdate();
    EXPECT_EQ(game->boulders[2]->state, kBoulderRegrowing);
    game->boulders[2]->state = kBoulderReady;
    game->StatePlayUpdate();
    EXPECT_EQ(game->boulders[2]->state, kBoulderRolling);
    EXPECT_EQ(game->boulders[1]->state, kBoulderReady);
}

// The spawn tables: the first two stretches of the way out never spawn (every draw is rejected
// and the attempt gives up); a spawn point at or before the stretch walks toward the end, one
// beyond it toward the start; with both dragons busy nothing spawns and the last point stays.
TEST_F(BoulderGameTest, SpawnTables) {
    Load();
    for (int segment : {0, 1})
        for (int attempt = 0; attempt < 50; attempt++) {
            game->segment = segment;
            EXPECT_FALSE(game->TrySpawn(nSpawnTableDOWN)) << segment;
            EXPECT_FLOAT_EQ(game->spawnTimer, 2.0f);
        }
    for (int attempt = 0; attempt < 40; attempt++) {
        for (MGDragon* d : game->dragons)
            d->Reset();
        game->segment = 3;
        game->lastSpawnPoint = -1;
        ASSERT_TRUE(game->TrySpawn(nSpawnTableUP));
        const int p = game->lastSpawnPoint;
        EXPECT_TRUE(nSpawnTableUP[3][p]) << p;
        EXPECT_EQ(game->dragons[0]->spawnPoint, p);
        EXPECT_EQ(game->dragons[0]->walkForward, p <= 3) << p;
        EXPECT_EQ(game->dragons[0]->state, kDragonAppearing);
    }
    game->dragons[1]->state = kDragonWalkBack;
    game->lastSpawnPoint = 6;
    game->segment = 4;
    EXPECT_FALSE(game->TrySpawn(nSpawnTableUP)) << "both busy";
    EXPECT_EQ(game->lastSpawnPoint, 6);
}

// A rolling boulder closer than 150 to the companion loses the game, breaks, and freezes both
// dragons; one closer than 150 to a walking dragon knocks it out; an appearing dragon is left
// alone. A walking dragon closer than 200 to the companion loses; exactly at the distances
// nothing happens.
TEST_F(BoulderGameTest, DistancesThatCount) {
    struct Case {
        const char* what;
        float boulderToRusko; // 0: the boulder stays at the head of its lane
        float dragonToRusko;  // 0: the dragon stays away
        int dragonState;      // of the first dragon, placed 100 from the boulder
        bool loses;
        bool knocksOut;
    };
    const Case cases[] = {
        {"boulder at 149", 149.0f, 0.0f, kDragonFrozen, true, false},
        {"boulder at 150", 150.0f, 0.0f, kDragonFrozen, false, false},
        {"dragon at 199", 0.0f, 199.0f, kDragonWalkForward, true, false},
        {"dragon at 200", 0.0f, 200.0f, kDragonWalkForward, false, false},
        {"appearing dragon at 100", 0.0f, 100.0f, kDragonAppearing, false, false},
        {"walking dragon hit", 1000.0f, 0.0f, kDragonWalkBack, false, true},
        {"appearing dragon passed", 1000.0f, 0.0f, kDragonAppearing, false, false},
    };
    Load();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Play();
        BusyDragons();
        listener.heard.clear();
        // The companion stands still at the path's start for the frame.
        game->ruskoProgress = 0.0f;
        gUpdateTimeDelta = 0.0f;
        const OrnVector3 rusko = OrnVector3(0.0f, 0.0f, 0.0f);
        RollingBoulder* b = game->boulders[0];
        MGDragon* d = game->dragons[0];
        if (c.boulderToRusko > 0.0f) {
            b->state = kBoulderRolling;
            b->pos = rusko + OrnVector3(0.0f, 0.0f, c.boulderToRusko);
        }
        d->state = c.dragonState;
        d->shownPos = c.dragonToRusko > 0.0f ? rusko + OrnVector3(0.0f, 0.0f, -c.dragonToRusko)
                                             : b->pos + OrnVector3(100.0f, 0.0f, 0.0f);
        game->StatePlayUpdate();
        EXPECT_EQ(game->fsm.GetState(), c.loses ? kBoulderGameLose : kBoulderGamePlay);
        EXPECT_EQ(Heard(kMsgMiniGameLose), c.loses ? 1 : 0);
        if (c.loses && c.boulderToRusko > 0.0f) {
            EXPECT_EQ(b->state, kBoulderBroken);
            EXPECT_EQ(game->dragons[1]->state, kDragonFrozen);
        }
        EXPECT_EQ(d->state == kDragonDying, c.knocksOut);
        if (c.knocksOut) {
            EXPECT_FLOAT_EQ(d->alpha, 1.0f);
            EXPECT_EQ(b->state, kBoulderBroken);
        }
        gUpdateTimeDelta = 1.0f / 30.0f;
        Send(game, kMsgMiniGameLoseEnded);
    }
}

// Untouched, the companion is home 100 s after play began (50 out, 50 back) at any frame rate;
// then the win goes out once, the companion stands and the reward rides home above it.
TEST_F(BoulderGameTest, WinsAfterAHundredSeconds) {
    Load();
    for (float dt : {1.0f / 30.0f, 1.0f / 60.0f, 0.1f}) {
        SCOPED_TRACE(dt);
        gUpdateTimeDelta = dt;
        Play();
        BusyDragons();
        listener.heard.clear();
        int frames = 0;
        bool carried = false;
        while (Heard(kMsgMiniGameWin) == 0 && frames < 200000) {
            game->StatePlayUpdate();
            frames++;
            if (game->returning && game->rewardPiece)
                carried = carried ||
                          (MiniGame_PropPosition(game->rewardPiece) - game->ruskoPos).y == 50.0f;
        }
        // The turning frame at the far end and each way's last step: within three frames.
        EXPECT_NEAR(frames * dt, 100.0f, 3.0f * dt) << frames;
        EXPECT_EQ(game->fsm.GetState(), kBoulderGameWin);
        EXPECT_FLOAT_EQ(game->ruskoProgress, 0.0f);
        EXPECT_TRUE(carried) << "the reward rides home";
        game->fsm.Update(game);
        EXPECT_EQ(Heard(kMsgMiniGameWin), 1);
        Send(game, kMsgMiniGameWinEnded);
        EXPECT_EQ(game->fsm.GetState(), kBoulderGameIdle);
    }
}

// 81 lays out the scene; 84 and 88 put the reward back where it lies in the level; 86 puts it
// at the spawn point, hidden, and restarts the game.
TEST_F(BoulderGameTest, SetUpAndEnds) {
    struct Case {
        int id;
        bool atSpawn;
    };
    const Case cases[] = {{kMsgMiniGameQuitEnded, false},
                          {kMsgMiniGameLoseEnded, false},
                          {kMsgMiniGameWinEnded, true}};
    Load();
    ASSERT_NE(game->rewardPiece, nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        Send(game, kMsgMiniGameSetUp);
        for (RollingBoulder* b : game->boulders)
            EXPECT_FALSE(b->groupMask & kGroupDisabled);
        for (MGDragon* d : game->dragons)
            EXPECT_FALSE(d->groupMask & kGroupDisabled);
        EXPECT_FALSE(game->rewardPiece->groupMask & kGroupDisabled) << "the first win's piece";
        EXPECT_VECTOR_EQ(gb.HeroCharacter()->movement.pos, game->dorvinPos);
        EXPECT_VECTOR_EQ(game->dorvinPos, OrnVector3(-500.0f, 0.0f, -4000.0f)); // lane 3
        Send(game, kMsgMiniGamePlay);
        game->lane = 0;
        game->ruskoProgress = 0.5f;
        Send(game, c.id);
        EXPECT_EQ(game->fsm.GetState(), kBoulderGameIdle);
        for (RollingBoulder* b : game->boulders)
            EXPECT_TRUE(b->groupMask & kGroupDisabled);
        for (MGDragon* d : game->dragons)
            EXPECT_TRUE(d->groupMask & kGroupDisabled);
        const OrnVector3 want =
            c.atSpawn ? OrnVector3(-400.0f, 0.0f, -900.0f) : game->rewardPiece->restartPos;
        EXPECT_VECTOR_EQ(MiniGame_PropPosition(game->rewardPiece), want);
        if (c.atSpawn) {
            EXPECT_TRUE(game->rewardPiece->groupMask & kGroupDisabled);
            EXPECT_EQ(game->lane, 3) << "restarted";
            EXPECT_FLOAT_EQ(game->ruskoProgress, 0.0f);
        }
    }
}

// ---- the boulder and the dragon ----

using BoulderActorTest = BoulderGameTest;

// Rolled to the end untouched, a boulder breaks there by itself; broken it fades for 1 s, waits
// 2 s unseen at the head of its lane and grows back over 1 s. Break on a broken boulder changes
// nothing and plays nothing.
TEST_F(BoulderActorTest, RollBreakAndRegrow) {
    Load();
    gUpdateTimeDelta = 0.0625f;
    RollingBoulder* b = game->boulders[0];
    b->Reset();
    b->Update();
    ASSERT_EQ(b->state, kBoulderReady);
    b->state = kBoulderRolling;
    int frames = 0;
    while (b->state == kBoulderRolling && frames < 1000) {
        b->Update();
        frames++;
    }
    EXPECT_NEAR(frames * 0.0625f, 1.0f / 0.35f, 0.0625f) << "the path in about 2.9 s";
    EXPECT_EQ(b->state, kBoulderBroken);
    EXPECT_FLOAT_EQ(b->progress, 1.0f);
    ProgressFakes::sounds().clear();
    const float alpha = b->alpha;
    b->Break();
    EXPECT_EQ(b->state, kBoulderBroken);
    EXPECT_FLOAT_EQ(b->alpha, alpha);
    for (const ProgressFakes::SoundCall& s : ProgressFakes::sounds())
        EXPECT_NE(s.event, 219) << "no break sound on a broken boulder";
    struct Step {
        int frames;
        int state;
        float progress;
    };
    const Step steps[] = {{15, kBoulderBroken, 1.0f},    // fading for 1 s
                          {1, kBoulderRegrowing, 1.0f},  // gone
                          {1, kBoulderRegrowing, 0.0f},  // back at the lane's head
                          {45, kBoulderRegrowing, 0.0f}, // 2 s unseen, then growing
                          {1, kBoulderReady, 0.0f}};     // 1 s of growing back
    for (const Step& s : steps) {
        for (int i = 0; i < s.frames; i++)
            b->Update();
        EXPECT_EQ(b->state, s.state);
        EXPECT_FLOAT_EQ(b->progress, s.progress);
    }
    EXPECT_FLOAT_EQ(b->scale, 1.0f);
    EXPECT_FLOAT_EQ(b->alpha, 1.0f);
}

// Impacts: a boulder whose path only descends fires none until the end; one whose path dips
// fires one as it starts to climb out, then one at the end; a boulder broken mid-path fires
// none while broken.
TEST_F(BoulderActorTest, ImpactsOnlyClimbingOrAtTheEnd) {
    Load();
    gUpdateTimeDelta = 0.05f;
    RollingBoulder* b = game->boulders[0];
    auto impacts = [&](const std::vector<OrnVector3>& points, bool breakHalfway) {
        b->path.Deinit();
        b->path.Init(int(points.size()), false);
        for (const OrnVector3& p : points)
            b->path.AddNode(p);
        b->Reset();
        b->Update();
        b->state = kBoulderRolling;
        ProgressFakes::sounds().clear();
        for (int i = 0; i < 80; i++) {
            if (breakHalfway && b->progress >= 0.5f && b->state == kBoulderRolling) b->Break();
            b->Update();
        }
        int n = 0;
        for (const ProgressFakes::SoundCall& s : ProgressFakes::sounds())
            n += s.event == 218;
        return n;
    };
    const std::vector<OrnVector3> down = {OrnVector3(0, 500, 0), OrnVector3(0, 250, 1000),
                                          OrnVector3(0, 0, 2000)};
    const std::vector<OrnVector3> dip = {OrnVector3(0, 500, 0), OrnVector3(0, 0, 1000),
                                         OrnVector3(0, 100, 2000), OrnVector3(0, -400, 3000)};
    EXPECT_EQ(impacts(down, false), 1) << "the end only";
    EXPECT_EQ(impacts(dip, false), 2) << "climbing out of the dip, and the end";
    EXPECT_EQ(impacts(down, true), 0) << "broken halfway: no end reached";
}

// Spawn is refused unless the dragon is inactive; a dragon spawned at the path's end walking
// forward turns back at once; knocked out it plays its death (none here) and fades out in 1 s.
TEST_F(BoulderActorTest, DragonSpawnWalkAndDeath) {
    Load();
    gUpdateTimeDelta = 0.0625f;
    MGDragon* d = game->dragons[0];
    for (int s :
         {kDragonAppearing, kDragonWalkForward, kDragonWalkBack, kDragonDying, kDragonFrozen}) {
        d->state = s;
        d->spawnPoint = 2;
        EXPECT_FALSE(d->Spawn(5, true)) << s;
        EXPECT_EQ(d->state, s);
        EXPECT_EQ(d->spawnPoint, 2);
    }
    d->Reset();
    ASSERT_TRUE(d->Spawn(6, true)); // waypoint 6 is x 6000 of a 7000 path
    d->waypoints.points[6] = OrnVector3(7000.0f, 0.0f, 0.0f);
    for (int i = 0; i < 16; i++)
        d->Update();
    EXPECT_FLOAT_EQ(d->alpha, 1.0f) << "faded in over 1 s";
    EXPECT_EQ(d->state, kDragonWalkForward);
    EXPECT_FLOAT_EQ(d->pathFraction, 1.0f);
    d->Update();
    EXPECT_EQ(d->state, kDragonWalkBack) << "at the end it turns back at once";
    EXPECT_FLOAT_EQ(d->pathFraction, 1.0f);
    d->state = kDragonDying;
    d->alpha = 1.0f;
    const OrnVector3 shown = d->shownPos;
    int frames = 0;
    while (d->state == kDragonDying && frames < 100) {
        d->Update();
        frames++;
    }
    EXPECT_EQ(frames, 16);
    EXPECT_EQ(d->state, kDragonInactive);
    EXPECT_VECTOR_EQ(d->shownPos, shown); // a dying dragon stays where it fell
    EXPECT_TRUE(d->Spawn(1, false));
}

} // namespace bouldertest

namespace bouldertest {

// The boulder's particles into recording systems: a rolling frame gives 30 dust and one fire
// particle, a shatter 25 sparks each followed by a fire particle; a climbing frame one spark.
// Without the systems the same frames emit nothing and run as usual.
TEST_F(BoulderActorTest, ParticlesIntoRecordingSystems) {
    Load();
    ParticleRecorder<FootDustParticleSystem> dust;
    ParticleRecorder<FireParticleSystem> fire;
    ParticleRecorder<SparkParticleSystem> sparks;
    FootDustParticleSystem* const keptDust = gb.footDustParticleSystem;
    FireParticleSystem* const keptFire = gb.fireParticleSystem;
    SparkParticleSystem* const keptSparks = gb.sparkParticleSystem;
    RollingBoulder* b = game->boulders[0];
    b->Reset();
    b->Update();
    b->state = kBoulderRolling;
    for (bool systems : {true, false}) {
        SCOPED_TRACE(systems);
        gb.footDustParticleSystem = systems ? &dust : nullptr;
        gb.fireParticleSystem = systems ? &fire : nullptr;
        gb.sparkParticleSystem = systems ? &sparks : nullptr;
        dust.made.clear();
        fire.made.clear();
        sparks.made.clear();
        b->Update(); // rolling on a flat lane: no impact
        EXPECT_EQ(dust.made.size(), systems ? 30u : 0u);
        EXPECT_EQ(fire.made.size(), systems ? 1u : 0u);
        EXPECT_TRUE(sparks.made.empty());
        if (systems) {
            EXPECT_FLOAT_EQ(dust.Data(0).sizeScale, 1.4f);
            EXPECT_FLOAT_EQ(dust.Data(0).alphaScale, 0.1f);
        }
        fire.made.clear();
        b->ShatterParticles();
        EXPECT_EQ(sparks.made.size(), systems ? 25u : 0u);
        EXPECT_EQ(fire.made.size(), systems ? 25u : 0u);
    }
    gb.footDustParticleSystem = keptDust;
    gb.fireParticleSystem = keptFire;
    gb.sparkParticleSystem = keptSparks;
}

// A boulder whose path has no length never leaves the head of its lane, pushed or not.
TEST_F(BoulderActorTest, WithoutWaypointsItNeverRolls) {
    Load();
    RollingBoulder* b = game->boulders[1];
    b->path.Deinit();
    b->path.Init(1, false);
    b->Reset();
    b->Update();
    const OrnVector3 at = b->pos;
    b->state = kBoulderRolling;
    for (int i = 0; i < 30; i++)
        b->Update();
    EXPECT_EQ(b->state, kBoulderReady);
    EXPECT_FLOAT_EQ(b->progress, 0.0f);
    EXPECT_VECTOR_EQ(b->pos, at);
}

} // namespace bouldertest
