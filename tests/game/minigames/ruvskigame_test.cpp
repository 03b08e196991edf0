// The ruv-ski run's two instances over a course of the test's own: the props it needs (a start
// zone off without one), the repeat intro for both after either starts, the set-up of each
// direction, the count-down, the goal test, the ball drops, the endings and the upgrade.
#include <gtest/gtest.h>

#include <cmath>
#include <new>
#include <string>
#include <vector>

#include "engine/core/math/random.h"
#include "game/framework/gamecodes.h"
#include "game/framework/heromessages.h"
#include "game/minigames/ruvskigame.h"
#include "game/vehicles/ruskoruvski.h"
#include "game/vehicles/watercannonball.h"
#include "tests/game/minigames/minigamefixture.h"

using namespace minigametest;

namespace ruvskigametest {

const char* kRuvSkiTypes = "[RuvSkiGame]\nalias = CLS_MiniGame5ARuvSki\nType = global\n"
                           "[RuskoRuvSki]\nalias = CLS_RuskoRuvSki\nType = global\n"
                           "[WaterCannonBall]\nalias = CLS_WaterCannonBall\nType = global\n"
                           "[Course]\nalias = CLS_TriggerProp\nType = global\n"
                           "[Rusko]\nalias = CLS_Receiver\nType = global\n";

const OrnVector3 kEnd1(0.0f, 0.0f, 0.0f);
const OrnVector3 kEnd2(0.0f, 0.0f, 8000.0f);
const OrnVector3 kSpawn1(300.0f, 0.0f, 0.0f);
const OrnVector3 kSpawn2(300.0f, 0.0f, 8000.0f);

struct Course {
    bool ski = true, rusko = true, end1 = true, end2 = true;
    bool zonesActive = true;
};

std::string Sphere(int id, const char* name, const OrnVector3& at) {
    char text[200];
    snprintf(text, sizeof text,
             "[Course]\n{\nID = %d, %s\ntriggersphere\n{\npos = %g, %g, %g\n"
             "radius = 200\n}\n}\n",
             id, name, double(at.x), double(at.y), double(at.z));
    return text;
}

class RuvSkiGameTest : public MiniGameTest {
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
    }
    void TearDown() override {
        gb.camera = nullptr;
        gb.hero = &hero;
        MiniGameTest::TearDown();
        seated->~SeatedHero();
    }
    void LoadCourse(const Course& c = Course()) {
        const std::string off = c.zonesActive ? "" : "bActive = 0\n";
        std::string text = "[RuvSkiGame]\n{\nID = 30, minigame\npos = 0, 0, 8300\n"
                           "triggersphere\n{\npos = 0, 0, 8300\nradius = 100\n}\n" +
                           off +
                           "}\n"
                           "[RuvSkiGame]\n{\nID = 31, minigame2\npos = 0, 0, -300\n"
                           "triggersphere\n{\npos = 0, 0, -300\nradius = 100\n}\n" +
                           off + "}\n";
        if (c.ski) text += "[RuskoRuvSki]\n{\nID = 32, ski\npos = 500, 0, 500\n}\n";
        if (c.rusko) text += "[Rusko]\n{\nID = 33\npos = 0, 0, 0\n}\n";
        if (c.end1) text += Sphere(34, "triggerminigameend01", kEnd1);
        if (c.end2) text += Sphere(35, "triggerminigameend02", kEnd2);
        text += Sphere(36, "spawnTrigger01", kSpawn1) + Sphere(37, "spawnTrigger02", kSpawn2);
        if (loaded) {
            // A course's next load replaces the last one.
            scene->Deinit();
            OrnSceneManagerInit init{0.0f, 1.0f};
            scene->Init(&init);
        }
        loaded = true;
        gb.gameStateData.SetMinigamePlayed(kMiniGameRuvSki, false);
        gb.gameStateData.SetMinigamePlayed(kMiniGameRuvSki2, false);
        testing::internal::CaptureStdout();
        LoadMiniGames(kLevelW5a, text, kRuvSkiTypes);
        printed = testing::internal::GetCapturedStdout();
        games[0] = PropAs<MiniGame5ARuvSki>(30);
        games[1] = PropAs<MiniGame5ARuvSki>(31);
        ski = c.ski ? PropAs<RuskoRuvSki>(32) : nullptr;
        Inbox().clear();
        camera.heard.clear();
        camera.restarts = 0;
    }
    static void Send(MiniGame5ARuvSki* g, int id) {
        OrnMessage m{id};
        g->Message(&m);
    }
    // The ride set up and under way: the hero on the ski, the count-down passed.
    void Ride(MiniGame5ARuvSki* g) {
        gb.miniGame->current = g;
        Send(g, kMsgMiniGameSetUp);
        Send(g, kMsgMiniGamePlay);
        g->fsm.Update(g); // the count-down's one update: stateTime is not above 0 yet
        g->stateTime = gUpdateTimeDelta;
        g->fsm.Update(g);
        ASSERT_EQ(g->fsm.GetState(), kRuvSkiGamePlay);
    }
    static int Busy(const MiniGame5ARuvSki* g) {
        int n = 0;
        for (const WaterCannonBall* b : g->balls)
            n += b && b->state != kBallFree;
        return n;
    }

    alignas(SeatedHero) unsigned char heroBlock[sizeof(SeatedHero)];
    SeatedHero* seated = nullptr;
    RecordingCamera camera{};
    MiniGame5ARuvSki* games[2] = {};
    RuskoRuvSki* ski = nullptr;
    std::string printed;
    bool loaded = false;
};

// Without the ski, the companion or either end of the course, each instance names what it lacks
// and keeps its start zone off; a whole ride of messages and updates then does nothing unsafe.
TEST_F(RuvSkiGameTest, MissingPropsKeepTheZonesOff) {
    struct Case {
        const char* lacks;
        Course course;
    };
    Course noSki, noRusko, noEnd1, noEnd2;
    noSki.ski = false;
    noRusko.rusko = false;
    noEnd1.end1 = false;
    noEnd2.end2 = false;
    const Case cases[] = {{"RuskoRuvSki", noSki},
                          {"Rusko", noRusko},
                          {"triggerminigameend01", noEnd1},
                          {"triggerminigameend02", noEnd2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lacks);
        LoadCourse(c.course);
        EXPECT_NE(printed.find("lacks " + std::string(c.lacks) + ";"), std::string::npos)
            << printed;
        for (MiniGame5ARuvSki* g : games) {
            EXPECT_FALSE(g->trigger.IsActive());
            gb.miniGame->current = g;
            for (int id : {80, 81, 82, 128, 85, 86, 129, 83, 84, 87, 88})
                Send(g, id);
            g->fsm.SetState(g, kRuvSkiGamePlay);
            for (int i = 0; i < 120; i++)
                g->fsm.Update(g);
        }
        gb.miniGame->current = nullptr;
    }
    LoadCourse();
    EXPECT_EQ(printed.find("lacks"), std::string::npos) << printed;
    EXPECT_TRUE(games[0]->trigger.IsActive());
    EXPECT_TRUE(games[1]->trigger.IsActive());
    EXPECT_EQ(games[0]->type, kMiniGameRuvSki);
    EXPECT_EQ(games[1]->type, kMiniGameRuvSki2);
}

// Starting either instance sets the played flag on both, so both play the repeat intro next.
TEST_F(RuvSkiGameTest, StartingEitherMarksBothPlayed) {
    for (int first : {0, 1}) {
        SCOPED_TRACE(first);
        LoadCourse();
        EXPECT_FALSE(games[0]->playedBefore);
        EXPECT_FALSE(games[1]->playedBefore);
        gb.miniGame->current = games[first];
        Send(games[first], kMsgMiniGameBegin);
        EXPECT_TRUE(games[0]->playedBefore);
        EXPECT_TRUE(games[1]->playedBefore);
        gb.miniGame->current = nullptr;
    }
}

// The set-up of each direction: the ski at its starting end facing the far one, active and
// enabled, the hero on it there, the camera restarted 400 behind and 300 above, pushed to its
// locked chase (99), and the companion hidden (52).
TEST_F(RuvSkiGameTest, SetUpPlacesTheSkiAtItsEndFacingTheOther) {
    struct Case {
        int game;
        OrnVector3 start, goal;
    } cases[] = {{0, kEnd2, kEnd1}, {1, kEnd1, kEnd2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.game);
        LoadCourse();
        MiniGame5ARuvSki* g = games[c.game];
        Send(g, kMsgMiniGameSetUp);
        EXPECT_VECTOR_EQ(ski->movement.pos, c.start);
        const OrnVector3 facing = ski->frame.GetZAxis() * -1.0f;
        const OrnVector3 wanted = Normalise(c.goal - c.start);
        EXPECT_NEAR(Dot(facing, wanted), 1.0f, 1e-4f);
        EXPECT_NEAR((seated->GetPosition() - c.start).Magnitude(), 0.0f, 1e-3f);
        EXPECT_EQ(seated->mountedOn, ski);
        ASSERT_EQ(camera.restarts, 1);
        const OrnVector3 behind = c.start - wanted * 400.0f + OrnVector3(0.0f, 300.0f, 0.0f);
        EXPECT_NEAR((camera.restartedAt - behind).Magnitude(), 0.0f, 1e-2f);
        EXPECT_EQ(std::count(camera.heard.begin(), camera.heard.end(), 99), 1);
        EXPECT_EQ(InboxOf(33), std::vector<int>{52});
        EXPECT_FALSE(ski->active) << "enabled, not yet driving";
    }
}

// The count-down lasts one update after 82; then the ski hears 49 and drives.
TEST_F(RuvSkiGameTest, CountDownThenTheSkiDrives) {
    LoadCourse();
    MiniGame5ARuvSki* g = games[0];
    gb.miniGame->current = g;
    Send(g, kMsgMiniGameSetUp);
    Send(g, kMsgMiniGamePlay);
    EXPECT_EQ(g->fsm.GetState(), kRuvSkiGameCountDown);
    EXPECT_FALSE(ski->active);
    g->Update();
    EXPECT_EQ(g->fsm.GetState(), kRuvSkiGamePlay);
    EXPECT_TRUE(ski->active);
    EXPECT_EQ(ski->fsm.GetState(), kSkiDriving);
}

// The goal: 128 before an update wins (85, the machine idle); 128 then 129 before it sends
// nothing; 129 alone nothing.
TEST_F(RuvSkiGameTest, AGoalLeftBeforeTheUpdateSendsNothing) {
    struct Case {
        std::vector<int> messages;
        bool won;
    } cases[] = {{{128}, true}, {{128, 129}, false}, {{129}, false}, {{129, 128}, true}};
    for (const Case& c : cases) {
        LoadCourse();
        MiniGame5ARuvSki* g = games[0];
        Ride(g);
        const int before = g->status;
        for (int id : c.messages)
            Send(g, id);
        g->fsm.Update(g);
        EXPECT_EQ(g->fsm.GetState(), c.won ? kRuvSkiGameIdle : kRuvSkiGamePlay);
        EXPECT_EQ(g->status != before, c.won) << "85 handled by the frame";
        gb.miniGame->current = nullptr;
    }
}

// Balls drop with a chance of 1 in 30 an update, one at a time, at most three busy, from 1000
// above a point up to 2400 ahead of the hero (or 50 behind) and 500 to either side.
TEST_F(RuvSkiGameTest, BallsDropAheadOneInThirtyAtMostThree) {
    LoadCourse();
    MiniGame5ARuvSki* g = games[1];
    Ride(g);
    const OrnVector3 hero = seated->GetPosition();
    const OrnVector3 ahead = Normalise(kEnd2 - kEnd1);
    int drops = 0;
    const int updates = 3000;
    for (int i = 0; i < updates; i++) {
        const int before = Busy(g);
        g->fsm.Update(g);
        const int now = Busy(g);
        ASSERT_LE(now - before, 1) << "one ball an update";
        ASSERT_LE(now, 3);
        if (now == before) continue;
        drops++;
        for (WaterCannonBall* b : g->balls) {
            if (!b || b->state != kBallLaunched) continue;
            const OrnVector3 p(b->position.x, b->position.y, b->position.z);
            const OrnVector3 d = p - hero;
            EXPECT_NEAR(d.y, 1000.0f, 1e-2f);
            EXPECT_GE(Dot(d, ahead), -50.0f - 1e-2f);
            EXPECT_LT(Dot(d, ahead), 2400.0f);
            EXPECT_LE(std::fabs(d.x), 500.0f);
            // Freed at once, so that every chance can drop one; the last three stay busy.
            if (i < updates - 200) b->state = kBallFree;
        }
    }
    EXPECT_NEAR(drops, updates / 30, 30);
    EXPECT_EQ(Busy(g), 3) << "200 updates fill all three";
}

// The endings. A win puts the hero down at this instance's spawn trigger facing the ski's way;
// a loss or a quit sends him back to his restart point. Either way the ski is stopped, disabled
// and back at its place, the companion is back (51), the zone armed, the camera popped (100).
TEST_F(RuvSkiGameTest, EndingsPutEverythingBack) {
    struct Case {
        int game;
        int ending;
        bool atSpawn;
        OrnVector3 spawn;
    } cases[] = {{0, kMsgMiniGameWinEnded, true, kSpawn1},
                 {1, kMsgMiniGameWinEnded, true, kSpawn2},
                 {0, kMsgMiniGameLoseEnded, false, {}},
                 {1, kMsgMiniGameQuitEnded, false, {}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.game) + " " + std::to_string(c.ending));
        LoadCourse();
        MiniGame5ARuvSki* g = games[c.game];
        Ride(g);
        const float yaw = ski->movement.rot.y;
        Inbox().clear();
        camera.heard.clear();
        Send(g, c.ending);
        if (c.atSpawn) {
            EXPECT_NEAR((seated->GetPosition() - c.spawn).Magnitude(), 0.0f, 1e-3f);
            EXPECT_NEAR(seated->movement.rot.y, yaw, 1e-4f);
        }
        EXPECT_FALSE(ski->active);
        EXPECT_EQ(ski->fsm.GetState(), kSkiIdle);
        EXPECT_NEAR((ski->movement.pos - OrnVector3(500, 0, 500)).Magnitude(), 0.0f, 1e-3f);
        const std::vector<int> told = InboxOf(33);
        EXPECT_GE(std::count(told.begin(), told.end(), 51), 1);
        EXPECT_EQ(std::count(told.begin(), told.end(), 52), 0);
        EXPECT_TRUE(g->trigger.IsActive());
        EXPECT_EQ(g->status, kMiniGameIdle);
        EXPECT_EQ(g->fsm.GetState(), kRuvSkiGameIdle);
        EXPECT_EQ(std::count(camera.heard.begin(), camera.heard.end(), 100), 1);
        gb.miniGame->current = nullptr;
    }
}

// Zones the level leaves off are both armed at load once the level's companion upgrade is owned.
TEST_F(RuvSkiGameTest, TheUpgradeArmsBothZones) {
    for (bool owned : {false, true}) {
        gb.gameStateData.SetRuskoUpgradeCollected(gRuskoUpgradePerLevel[kLevelW5a], owned);
        Course c;
        c.zonesActive = false;
        LoadCourse(c);
        EXPECT_EQ(games[0]->trigger.IsActive(), owned);
        EXPECT_EQ(games[1]->trigger.IsActive(), owned);
    }
}

} // namespace ruvskigametest
