// The final level's round controller on a recording arena: what Resolve finds and starts, the
// set-up of every round, the restart point, the walls' flicker, the cutscenes between rounds,
// the six puzzles' tests and its messages; and the boss in the arena: the ride's grab, hold and
// throw, the gadgets' aim and the mines cleared on a restart.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/core/math/nyxmath.h"
#include "game/camera/cameraoverride.h"
#include "game/cutscene/cutscene.h"
#include "game/framework/heromessages.h"
#include "game/hero/weapontarget.h"
#include "game/props/machines/gadgetmachines.h"
#include "game/props/hazards/laserlight.h"
#include "game/props/movers/moveableprop.h"
#include "game/triggers/eventmessage.h"
#include "tests/game/bosses/w6cfixture.h"

namespace {

using w6ctest::RecProp;
using w6ctest::RecPylon;
using Controller = w6ctest::W6CTest;

// The aim test at the end gives this step to gUpdateTimeDelta so that a lead counted in frames
// becomes a known distance: 15 frames at 60 units a second is 15 units.
const float kControllerDt = 1.0f / 60.0f;

// Cuts the fakes' log down to its play lines, in the order they were logged. The log adds up over
// a test, so a test that wants just the newest cutscene clears it first.
std::vector<std::string> PlayLines() {
    return ProgressFakes::Lines("play");
}

// All props and the descriptor's flags have to be in place before MakeController, since that is
// where the names are looked up and the flags changed. Spot checks at scattered indices stand for
// the whole tables; the link message is checked on all levers because a platform with one unlinked
// lever would otherwise go unnoticed.
TEST_F(Controller, ResolveFindsTheRecordsLinksTheLeversAndQueuesTheIntro) {
    MakeArena();
    // Two flags are set so that the check below can tell clearing the one bit from wiping the
    // whole word: the ground colour bit has to survive.
    NyxPropDescriptor platformType{};
    platformType.nyxFlags = kNyxUseLod | kNyxUseGroundColour;
    platforms[3]->descriptor = &platformType;
    MakeController();
    // Lever j of platform k is "magt_lever<k>_<j>"; the idol round's boxes are "box00" on.
    EXPECT_EQ(controller.magneticTurner.levers[2][7], levers[2][7]);
    EXPECT_EQ(controller.magneticTurner.levers[0][24], levers[0][24]);
    EXPECT_EQ(controller.idols.boxes[3], idolBoxes[3]);
    // The health pickups are one run of names shared by two records: 0 to 4 belong to the general
    // record and those from 5 on to the battle's, so the battle's entry 1 is healths[6].
    EXPECT_EQ(controller.dorvinBotBattle.healthPickups[1], healths[6]);
    EXPECT_EQ(controller.health.healthPickups[4], healths[4]);
    for (int k = 0; k < kW6CMagnetPlatforms; k++)
        for (int j = 0; j < 4; j++)
            ASSERT_EQ(levers[j][k]->Count(kMsgLinkToProp), 1) << k << " " << j;
    EXPECT_EQ(platformType.nyxFlags, u32(kNyxUseGroundColour)) << "level of detail cleared";
    EXPECT_EQ(override_->Count(kMsgDeactivate), 2) << "at Resolve, then by ChangeRound(0)";
    EXPECT_TRUE(gb.gameStateData.GetLevelVisited(12));
    EXPECT_EQ(PlayLines(), (std::vector<std::string>{"play 1 4 queue", "play 3 8 queue"}));
    EXPECT_TRUE(controller.cutscenePending);
    EXPECT_EQ(controller.afterCutscene, int(kW6CAfterIntro));
    EXPECT_EQ(controller.round, 0);
}

// The visit decides first and the finished flag second: a finished game with an unvisited level
// still gets cutscene 1, while a visited level gets 4, or 5 once the game is finished. The case
// with neither set is covered by the test above.
TEST_F(Controller, IntroByVisitAndFinishedGame) {
    struct Case {
        bool visited, finished;
        const char* first;
    } cases[] = {
        {false, true, "play 1 4 queue"},
        {true, false, "play 4 4 queue"},
        {true, true, "play 5 4 queue"},
    };
    for (const Case& c : cases) {
        // Set again for each row because making the controller marks level 12 as visited itself.
        // visitedBefore keeps the value from before that marking, which is why it can still be 0
        // afterwards.
        gb.gameStateData.SetLevelVisited(12, c.visited);
        gb.gameStateData.SetPlayOnce(kW6CFlagFinished, c.finished);
        ProgressFakes::log().clear();
        // A fresh controller is assigned so that no round, pending cutscene or intro choice
        // carries over from the row before.
        controller = W6C_Controller{};
        MakeController();
        EXPECT_EQ(PlayLines(), (std::vector<std::string>{c.first, "play 3 8 queue"})) << c.first;
        EXPECT_EQ(controller.visitedBefore, c.visited ? 1 : 0);
    }
}

// There are no expectations here: the test passes when nothing dereferences a null entry. A new
// record or message handler that touches a prop should be reachable from this loop.
TEST_F(Controller, MissingPropsAreSkippedEverywhere) {
    // No arena at all: every round's set-up, test and cutscene runs on null entries.
    MakeController();
    EndIntro();
    for (int r = 0; r < kW6CRounds; r++) {
        controller.SetRound(r);
        // PuzzleComplete sets the number back to -1 when it is done, so it is given anew on each
        // pass. The remainder walks through five consecutive cutscene numbers, starting again at
        // the first from round 5.
        controller.puzzleCutscene = kW6CCutsceneLightGun + (r % 5);
        controller.PuzzleComplete();
        // A pending cutscene holds back the round's puzzle test, so it is cleared to let Frame
        // reach that test with null props.
        controller.cutscenePending = 0;
        Frame();
    }
    OrnMessage restart{kMsgHeroRestarted};
    controller.Message(&restart);
    OrnMessage lever{kMsgLeverFunctional};
    controller.Message(&lever);
}

// Which walls stand, whether the ride is told to stand down (37) or take the hero (36), the
// lasers' last order, the health pickups' last order and the excluded-group bits, by round.
TEST_F(Controller, SetRoundByRound) {
    // Each row calls SetRound directly, without the puzzle that would lead there, and compares the
    // last message each kind of prop heard. One prop stands for its group. A row with 0 as its
    // message demands silence, not just a different order.
    MakeArena();
    MakeController();
    EndIntro();
    struct Case {
        int round;
        const char* walls;                // '1' standing
        int ride;                         // last message to the ride, 0: none
        int lgLaser, gustLaser, bubLaser; // last laser message, 0: none
        int health;                       // last message to Health0, 0: none
        u32 excluded;                     // bits 2 and 4
        bool bottomLevers;                // the levers enabled with the bottoms (38)
        bool placed;                      // the hero put at the restart point
    } cases[] = {
        {0, "11111", 37, kMsgLaserOn, kMsgLaserOff, kMsgLaserOff, kMsgActivate, 0, false, false},
        {1, "01111", 37, kMsgLaserOff, kMsgLaserOff, kMsgLaserOff, kMsgActivate, 0, true, true},
        {2, "00111", 37, kMsgLaserOff, kMsgLaserOn, kMsgLaserOff, kMsgActivate, 0, true, true},
        {3, "00011", 37, kMsgLaserOff, kMsgLaserOff, kMsgLaserOn, kMsgActivate, 0, false, true},
        {4, "00001", 37, kMsgLaserOff, kMsgLaserOff, kMsgLaserOff, kMsgActivate, 0, false, true},
        {5, "00000", 37, 0, 0, 0, kMsgDeactivate, 2, false, true},
        {6, "-----", 36, 0, 0, 0, kMsgDeactivate, 6, false, false},
        {7, "-----", 36, 0, 0, 0, kMsgDeactivate, 6, false, false},
        {8, "-----", 36, 0, 0, 0, kMsgDeactivate, 6, false, false},
        {9, "-----", 0, 0, 0, 0, 0, 6, false, false},
    };
    // A bit that the controller has no part in is set beforehand, to show that its own bits are
    // added and removed without disturbing the others. The word is not reset between rows, so the
    // rows depend on running in order: a row sees the bits left by the rows before it.
    gb.sceneManager->excludedGroups = kGroupDisabled;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.round);
        ClearAll();
        // Walls of a "-" row keep what they had: all on before the round.
        for (RecProp* w : walls)
            w->Enable();
        // A spot far from the restart points, so that a hero who was moved cannot be mistaken for
        // one who was left alone.
        const OrnVector3 away(7000.0f, 0.0f, 7000.0f);
        HeroAt(away);
        controller.SetRound(c.round);
        EXPECT_EQ(controller.round, c.round);
        // Any character but '0' counts as standing, so a '-' row expects the walls to be as they
        // were enabled just before SetRound. That proves the battle rounds leave the walls alone.
        for (int i = 0; i < kW6CWalls; i++)
            EXPECT_EQ(walls[i]->Enabled(), c.walls[i] != '0') << "wall " << i;
        EXPECT_EQ(ride.heard.empty() ? 0 : ride.heard.back(), c.ride);
        auto last = [](RecProp* p) { return p->heard.empty() ? 0 : p->heard.back(); };
        EXPECT_EQ(last(lgLasers[2]), c.lgLaser);
        EXPECT_EQ(last(gustLasers[2]), c.gustLaser);
        EXPECT_EQ(last(bubLasers[2]), c.bubLaser);
        EXPECT_EQ(last(healths[0]), c.health);
        EXPECT_EQ(gb.sceneManager->excludedGroups, kGroupDisabled | c.excluded);
        // The lever bottoms belong to rounds 1 and 2. Both the message and the enabled state are
        // checked, as the message alone would not show that the lever is there to be seen.
        EXPECT_EQ(levers[1][9]->Count(kMsgFollowLinkedProp), c.bottomLevers ? 1 : 0);
        EXPECT_EQ(levers[1][9]->Enabled(), c.bottomLevers);
        const OrnVector3 at = hero.GetPosition();
        if (c.placed) {
            EXPECT_NEAR(at.x, RestartTable[c.round][0], 0.5f);
            EXPECT_NEAR(at.z, RestartTable[c.round][2], 0.5f);
        } else {
            EXPECT_NEAR(at.x, away.x, 0.5f);
        }
    }
}

// The message lists are compared whole, so their order is part of the check. Only in round 1 does
// a platform also get the stop, start and move to start; in round 5 it is merely sent to its
// lowest point, with no reset.
TEST_F(Controller, RoundSetUpOfTheRecords) {
    MakeArena();
    MakeController();
    EndIntro();
    ClearAll();
    controller.SetRound(0);
    EXPECT_EQ(crates[1]->Count(kMsgBackToStart), 1);
    EXPECT_EQ(crates[1]->Count(kMsgSwitchesReset), 1);
    // The magnet record off: each platform to its lowest point; its levers reset.
    EXPECT_EQ(platforms[4]->heard,
              (std::vector<int>{kMsgSwitchesReset, kMsgPlatformFindLowestPoint}));
    ClearAll();
    controller.SetRound(1);
    EXPECT_EQ(platforms[4]->heard,
              (std::vector<int>{kMsgSwitchesReset, kMsgPlatformStop, kMsgPlatformFindLowestPoint,
                                kMsgPlatformStart, kMsgPlatformMoveToStart}));
    EXPECT_EQ(levers[3][4]->Count(kMsgDeactivate), 1) << "round 1's levers deactivated";
    EXPECT_FALSE(idolBoxes[2]->Enabled());
    EXPECT_FALSE(vexoCogs[2]->Enabled());
    EXPECT_EQ(healths[6]->Count(kMsgDeactivate), 1);
    ClearAll();
    controller.SetRound(5);
    EXPECT_TRUE(idolBoxes[2]->Enabled());
    EXPECT_EQ(idolBoxes[2]->Count(kMsgSwitchesReset), 1);
    EXPECT_EQ(platforms[4]->heard, std::vector<int>{kMsgPlatformFindLowestPoint});
    ClearAll();
    controller.SetRound(6);
    EXPECT_TRUE(vexoCogs[2]->Enabled());
    // The two pools of pickups change places here: the battle's are reset and then activated,
    // while the general ones are deactivated. In round 1 it was the battle's pickup that heard the
    // deactivation.
    EXPECT_EQ(healths[5]->heard, (std::vector<int>{kMsgSwitchesReset, kMsgActivate}));
    EXPECT_EQ(healths[0]->heard, std::vector<int>{kMsgDeactivate});
}

// Checks the restart point of each round against its table row: columns 0 to 2 are the position
// and column 4 the angle he faces. The camera goes 200 behind along that facing and 200 up, so
// with a facing of (1, 0, 0) it stands at x - 200, y + 200 and the same z.
TEST_F(Controller, ChangeRoundSendsTheRestartPointAndSwitchesTheOverride) {
    MakeArena();
    MakeController();
    for (int r = 0; r < kW6CRounds; r++) {
        ClearAll();
        controller.ChangeRound(r);
        const float* row = RestartTable[r];
        const OrnVector3 facing = NyxMath_GetDirection(row[4]);
        EXPECT_NEAR(hero.restartPos.x, row[0], 1e-3f) << r;
        EXPECT_NEAR(hero.restartPos.z, row[2], 1e-3f) << r;
        EXPECT_NEAR(hero.restartDir.x, facing.x, 1e-5f) << r;
        EXPECT_NEAR(hero.restartCameraPos.x, row[0] - 200.0f * facing.x, 1e-2f) << r;
        EXPECT_NEAR(hero.restartCameraPos.y, row[1] + 200.0f, 1e-2f) << r;
        EXPECT_NEAR(hero.restartCameraPos.z, row[2] - 200.0f * facing.z, 1e-2f) << r;
        // The camera override is on for rounds 6 to 8 and off otherwise. The list is compared
        // whole, so ChangeRound has to send exactly one message each time, even if the override is
        // already in that state.
        const bool battle = r >= 6 && r <= 8;
        EXPECT_EQ(override_->heard, std::vector<int>{battle ? kMsgActivate : kMsgDeactivate}) << r;
    }
}

// The timer starts at 1.8 and the wall shows while the whole part of six times the time left is
// odd. At 1.75 that is 10, so it stays hidden; at 1.65 it is 9 and the wall shows. The odd
// stretches are 9, 7, 5, 3 and 1, and the last sixth of a second is 0, so the wall ends hidden.
TEST_F(Controller, WallFlickersBySixthsAndIsGoneAfterOneAndEightTenths) {
    MakeArena();
    MakeController();
    walls[2]->Enable();
    controller.DeactivateWall(2);
    EXPECT_FALSE(walls[2]->Enabled()) << "off at once";
    // Steps of a twentieth: the time left after each, and the wall by the parity of 6 x it.
    float left = 1.8f;
    for (int i = 0; i < 40; i++) {
        gUpdateTimeDelta = 0.05f;
        controller.DeactivateWallsUpdate();
        left -= 0.05f;
        // The parity is taken from the controller's own timer and not from the test's count. The
        // two could round differently right at a sixth, which would fail a step for no real
        // reason.
        const bool on = left > 0.0f && int(6.0f * controller.wallFlickerTimers[2]) % 2 == 1;
        ASSERT_EQ(walls[2]->Enabled(), on) << "step " << i;
    }
    EXPECT_FALSE(walls[2]->Enabled());
    EXPECT_GT(walls[2]->enables, 3) << "it flickered";
    EXPECT_TRUE(walls[3]->Enabled()) << "the others stay";
}

// ---- cutscenes ----

TEST_F(Controller, IntroEndQueuesTheTwoLinesThenTheCratesAreTested) {
    MakeArena();
    MakeController();
    CratesHome();
    Frame();
    EXPECT_EQ(controller.round, 0) << "no test while the intro plays";
    EndIntro();
    EXPECT_EQ(ProgressFakes::Lines("voice queue"),
              (std::vector<std::string>{"voice queue 68", "voice queue 69"}));
    EXPECT_EQ(controller.round, 1) << "the crates on their marks, seen once the intro is over";
    EXPECT_EQ(controller.puzzleCutscene, 50);
}

TEST_F(Controller, PuzzleDelayRunsTheEffectsTwoSecondsIntoTheCutscene) {
    MakeArena();
    MakeController();
    EndIntro();
    ClearAll();
    CratesHome();
    Frame();
    ASSERT_EQ(PlayLines(), std::vector<std::string>{"play 50 128 now"});
    const int id = controller.puzzlePlayId;
    CutscenePlays(id);
    // 119 sixtieths of a second are about 1.98 seconds, just short of the delay of 2. Two more
    // frames follow instead of one because 120 added steps may come out a hair under 2 through
    // rounding.
    for (int i = 0; i < 119; i++)
        Frame();
    EXPECT_EQ(controller.puzzleCutscene, 50) << "not yet";
    EXPECT_EQ(lgLasers[0]->Count(kMsgLaserOff), 0);
    Frame();
    Frame();
    EXPECT_EQ(controller.puzzleCutscene, -1);
    EXPECT_EQ(lgLasers[0]->Count(kMsgLaserOff), 1);
    EXPECT_FALSE(walls[0]->Enabled());
    // The wall's timer starts at 1.8 and may already have lost a frame, so the check is for a
    // value just below the start.
    EXPECT_EQ(controller.wallFlickerTimers[0] > 1.7f, true);
    EXPECT_TRUE(controller.cutscenePending) << "until the cutscene is over";
    CutsceneEnds(id);
    Frame();
    EXPECT_FALSE(controller.cutscenePending);
}

// Sets the pending flag and the follow-up value by hand and runs one frame, so each follow-up is
// seen alone. An ending takes two passes: the first autosaves, plays another cutscene and stays
// pending, and the pass after that cutscene asks for the state change.
TEST_F(Controller, AfterCutsceneByValue) {
    MakeArena();
    MakeController();
    EndIntro();
    struct Case {
        int after;
        bool flag22;
        std::vector<std::string> calls; // play, voice queue, autosave and state lines
        int afterNext;
        bool pending;
    } cases[] = {
        {kW6CAfterIntro, false, {"voice queue 68", "voice queue 69"}, 3, false},
        {kW6CAfterBattleStart, false, {"play 9 1 now", "voice queue 77"}, 3, false},
        {kW6CAfterBattleStart, true, {}, 3, false},
        {kW6CAfterFirstEnding, false, {"autosave", "play cs6c_02 104 now"}, 8, true},
        {kW6CAfterLaterEnding, false, {"autosave", "play 6 64 now"}, 9, true},
        {kW6CAfterMovie, false, {"state 5 0 0"}, 8, false},
        {kW6CAfterEndCutscene, false, {"state 5 0 0"}, 9, false},
        {kW6CAfterNothing, false, {}, 3, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.after);
        gb.gameStateData.SetPlayOnce(kW6CFlagBattleSeen, c.flag22);
        // With no cutscene active the pending one reads as over, which is what lets the follow-up
        // run in this frame.
        ProgressFakes::answers().active.clear();
        ProgressFakes::log().clear();
        controller.cutscenePending = 1;
        controller.afterCutscene = c.after;
        controller.round = 9; // no round test
        Frame();
        std::vector<std::string> calls;
        // Matching at position 0 keeps lines that start with one of these words. Other log lines,
        // such as sounds, are dropped so that they cannot upset the exact comparison.
        for (const std::string& l : ProgressFakes::log())
            if (l.rfind("play", 0) == 0 || l.rfind("voice queue", 0) == 0 ||
                l.rfind("autosave", 0) == 0 || l.rfind("state", 0) == 0)
                calls.push_back(l);
        EXPECT_EQ(calls, c.calls);
        EXPECT_EQ(controller.afterCutscene, c.afterNext);
        EXPECT_EQ(bool(controller.cutscenePending), c.pending);
        // The flag has to be set after both battle rows. It is what turns the first row into the
        // second: the next time the battle starts, neither the cutscene nor the voice line is
        // played.
        if (c.after == kW6CAfterBattleStart) {
            EXPECT_TRUE(gb.gameStateData.GetPlayOnce(22));
        }
    }
}

// Cutscene 54 has a delay of 0, and here that means its effects wait for the cutscene's end
// instead of a timer. The idols are the exception and are reset as soon as it starts, so they hear
// the reset twice in all.
TEST_F(Controller, DuplicatorCutsceneEnablesTheIdolsAtItsStartAndCompletesAtItsEnd) {
    MakeArena();
    MakeController();
    EndIntro();
    controller.SetRound(4);
    for (RecPylon* p : pylons)
        p->shatterState = kShatterGone;
    ClearAll();
    Frame();
    ASSERT_EQ(controller.round, 5);
    EXPECT_EQ(PlayLines(), std::vector<std::string>{"play 54 128 now"});
    const int id = controller.puzzlePlayId;
    CutsceneStarts(id);
    Frame();
    EXPECT_EQ(idolProps[1]->Count(kMsgSwitchesReset), 1) << "the idols at the start";
    EXPECT_EQ(controller.wallFlickerTimers[4], 0.0f) << "the wall waits";
    CutscenePlays(id);
    // Half a second of play has to pass without the effects. A delay of 0 read as a timer that has
    // already run out would complete the puzzle here.
    for (int i = 0; i < 30; i++)
        Frame();
    EXPECT_EQ(controller.puzzleCutscene, 54);
    CutsceneEnds(id);
    Frame();
    EXPECT_EQ(controller.puzzleCutscene, -1);
    EXPECT_EQ(idolProps[1]->Count(kMsgSwitchesReset), 2) << "and again with the effects";
    EXPECT_EQ(ProgressFakes::Lines("voice queue"),
              (std::vector<std::string>{"voice queue 70", "voice queue 71", "voice queue 72"}));
    EXPECT_EQ(healths[2]->heard.back(), kMsgDeactivate);
    EXPECT_NE(gb.sceneManager->excludedGroups & kW6CGroupIdols, 0u);
    EXPECT_GT(controller.wallFlickerTimers[4], 0.0f);
}

// Runs the effects of each cutscene number directly, with no cutscene playing. Each row watches
// one prop and its complete message list, so an extra message fails as surely as a missing one.
// The cog row with an empty list shows that cog 0 is left out when the others are stopped for
// good, and number 7 shows a cutscene with no effects.
TEST_F(Controller, PuzzleCompleteByCutscene) {
    MakeArena();
    MakeController();
    EndIntro();
    struct Case {
        int cutscene;
        int wall; // the wall lowered, -1 none
        RecProp* probe;
        std::vector<int> heard;
    };
    const Case cases[] = {
        {50, 0, lgLasers[3], {kMsgLaserOff}},
        {50, 0, platforms[3], {kMsgPlatformStart, kMsgPlatformMoveToStart}},
        {50, 0, levers[0][3], {kMsgFollowLinkedProp}},
        {51, 1, gustLasers[3], {kMsgLaserOn}},
        {52, 2, gustLasers[3], {kMsgLaserOff}},
        {52, 2, bubLasers[3], {kMsgLaserOn}},
        {53, 3, bubLasers[3], {kMsgLaserOff}},
        {53, 3, bubCogs[1], {kMsgStopForGood}},
        {53, 3, bubCogs[0], {}},
        {8, -1, boss, {kMsgVexobotRestart}},
        {8, -1, vexoCogs[0], {kMsgSwitchesReset}},
        {7, -1, lgLasers[3], {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cutscene);
        ClearAll();
        // The timers belong to the controller and would still be running from the row before, so
        // the wall check below would see more than this row's wall.
        for (float& t : controller.wallFlickerTimers)
            t = 0.0f;
        controller.puzzleCutscene = c.cutscene;
        controller.PuzzleComplete();
        EXPECT_EQ(controller.puzzleCutscene, -1);
        EXPECT_EQ(c.probe->heard, c.heard);
        for (int w = 0; w < kW6CWalls; w++)
            EXPECT_EQ(controller.wallFlickerTimers[w] > 0.0f, w == c.wall) << w;
    }
    ClearAll();
    controller.puzzleCutscene = 8;
    controller.PuzzleComplete();
    EXPECT_EQ(ride.heard, std::vector<int>{kMsgRideMountHero});
    EXPECT_TRUE(vexoCogs[4]->Enabled());
    EXPECT_NE(gb.sceneManager->excludedGroups & kW6CGroupBattle, 0u);
}

// ---- the puzzles ----

TEST_F(Controller, CratesCountWithinThirtyAndAreToldSo) {
    MakeArena();
    MakeController();
    EndIntro();
    // 30 units exactly is 900 squared: within (below 900.0001); a hair more is not.
    const float offsets[4] = {0.0f, 29.0f, 30.0f, 30.01f};
    for (int i = 0; i < 4; i++)
        crates[i]->At(marks[i]->matrix->GetTranslation() + OrnVector3(offsets[i], 0.0f, 0.0f));
    Frame();
    EXPECT_TRUE(crates[0]->completed);
    EXPECT_TRUE(crates[2]->completed);
    EXPECT_FALSE(crates[3]->completed);
    EXPECT_EQ(controller.round, 0);
    crates[3]->At(marks[3]->matrix->GetTranslation());
    Frame();
    EXPECT_EQ(controller.round, 1);
    EXPECT_EQ(boss->Count(kMsgVexobotRoundEvent), 1);
    EXPECT_EQ(controller.puzzleCutscene, 50);
    EXPECT_FLOAT_EQ(controller.puzzleCutsceneDelay, 2.0f);
}

// Unlike the gum cogs further down, a platform's success is kept: once raised it stays done, its
// levers are not asked again, and the round ends when the last platform joins the others, even if
// that takes many frames.
TEST_F(Controller, MagnetPlatformsRiseWhenAllTheirLeversAreOn) {
    MakeArena();
    MakeController();
    EndIntro();
    controller.SetRound(1);
    ClearAll();
    // Platform 0: three levers on, the fourth missing (counts as on). Platform 1: one off.
    for (int k = 0; k < kW6CMagnetPlatforms; k++)
        for (int j = 0; j < 4; j++)
            levers[j][k]->leverOn = true;
    controller.magneticTurner.levers[3][0] = nullptr;
    levers[2][1]->leverOn = false;
    Frame();
    EXPECT_EQ(platforms[0]->heard,
              (std::vector<int>{kMsgPlatformStart, kMsgPlatformStopAtWaypoint}));
    EXPECT_TRUE(platforms[1]->heard.empty());
    // The sound is played once for each platform raised. All but platform 1 rise in this frame,
    // hence one less than the number of platforms.
    EXPECT_EQ(ProgressFakes::Count("sound 507"), kW6CMagnetPlatforms - 1);
    EXPECT_EQ(controller.round, 1);
    // A raised platform is not asked again.
    ClearAll();
    levers[2][1]->leverOn = true;
    Frame();
    EXPECT_TRUE(levers[0][0]->heard.empty());
    EXPECT_EQ(platforms[1]->heard,
              (std::vector<int>{kMsgPlatformStart, kMsgPlatformStopAtWaypoint}));
    EXPECT_EQ(controller.round, 2);
    EXPECT_EQ(controller.puzzleCutscene, 51);
}

// A box need not be exactly on its target: 10 units away counts. With three boxes there the round
// stays, and the fourth completes it.
TEST_F(Controller, GustBoxesAllOnTargetInOneFrame) {
    MakeArena();
    MakeController();
    EndIntro();
    controller.SetRound(2);
    for (int i = 0; i < 3; i++)
        gustBoxes[i]->At(gustTargets[i]->matrix->GetTranslation() + OrnVector3(0, 0, 10.0f));
    Frame();
    EXPECT_EQ(controller.round, 2);
    gustBoxes[3]->At(gustTargets[3]->matrix->GetTranslation());
    Frame();
    EXPECT_EQ(controller.round, 3);
    EXPECT_EQ(controller.puzzleCutscene, 52);
}

TEST_F(Controller, GustBoxWithinItsTargetIsPinnedThere) {
    MakeArena();
    MakeController();
    EndIntro();
    // The round is set up before the box is swapped in, so the set-up speaks to the arena's
    // recording props and not to this bare one.
    controller.SetRound(2);
    MoveablePropDescriptor boxType{};
    boxType.Init();
    boxType.blowable = true;
    MoveableProp box{};
    // The box is real rather than a recording prop because the test needs to see it move. The
    // controller writes the position through box.matrix, so the local matrix shows the result:
    // from 20 units away onto the target.
    Matrix place;
    place.SetIdentity();
    const OrnVector3 target = gustTargets[1]->matrix->GetTranslation();
    place.SetTranslation(target + OrnVector3(20.0f, 0.0f, 0.0f));
    box.descriptor = &boxType;
    box.matrix = &place;
    controller.gustBuster.boxes[1] = &box;
    Frame();
    const OrnVector3 at = place.GetTranslation();
    EXPECT_NEAR(at.x, target.x, 1e-4f);
    EXPECT_NEAR(at.z, target.z, 1e-4f);
    EXPECT_FALSE(boxType.blowable) << "pinned";
    EXPECT_EQ(controller.round, 2) << "the other three are still away";
    // The box lives on this test's stack, so the controller must let go of it before the function
    // returns and the fixture tears down.
    controller.gustBuster.boxes[1] = nullptr;
}

// The cogs' states are read afresh each frame and nothing is remembered. In the second frame each
// cog has been on at some time, yet the round stays at 3 because cog 0 is off at that moment.
TEST_F(Controller, GumCogsAllInTheSameFrame) {
    MakeArena();
    MakeController();
    EndIntro();
    controller.SetRound(3);
    for (int i = 0; i < 4; i++)
        bubCogs[i]->leverOn = true;
    Frame();
    EXPECT_EQ(controller.round, 3);
    bubCogs[4]->leverOn = true;
    bubCogs[0]->leverOn = false; // its gum wore off
    Frame();
    EXPECT_EQ(controller.round, 3) << "all five in one frame";
    bubCogs[0]->leverOn = true;
    Frame();
    EXPECT_EQ(controller.round, 4);
    EXPECT_EQ(controller.puzzleCutscene, 53);
}

// A pylon still shattering does not count as gone. After that the voice and the cutscene are tried
// one at a time, so each is shown to hold the round back by itself. The pylons stay gone
// meanwhile, and the round moves on in the first quiet frame.
TEST_F(Controller, PylonsGoneWaitForCutscenesAndVoices) {
    MakeArena();
    MakeController();
    EndIntro();
    controller.SetRound(4);
    pylons[0]->shatterState = pylons[1]->shatterState = pylons[2]->shatterState = kShatterGone;
    pylons[3]->shatterState = kShatterShattering;
    Frame();
    EXPECT_EQ(controller.round, 4);
    pylons[3]->shatterState = kShatterGone;
    ProgressFakes::answers().voiceActive = true;
    Frame();
    EXPECT_EQ(controller.round, 4) << "a voice line speaks";
    ProgressFakes::answers().voiceActive = false;
    ProgressFakes::answers().anyActive = true;
    Frame();
    EXPECT_EQ(controller.round, 4) << "a cutscene plays";
    ProgressFakes::answers().anyActive = false;
    ClearAll();
    Frame();
    EXPECT_EQ(controller.round, 5);
    EXPECT_EQ(boss->Count(kMsgVexobotRoundEvent), 1);
    EXPECT_EQ(controller.puzzleCutscene, 54);
    EXPECT_EQ(controller.puzzleCutsceneDelay, 0.0f);
}

// An idol counts from the moment it starts being collected, so the round does not wait for the
// pickup to finish. The idols may be in different states, but all three have to be in one of the
// two.
TEST_F(Controller, IdolsCollectingOrCollectedStartTheBattle) {
    MakeArena();
    MakeController();
    EndIntro();
    controller.SetRound(5);
    idolProps[0]->state = kCollectableCollecting;
    idolProps[1]->state = kCollectableCollected;
    Frame();
    EXPECT_EQ(controller.round, 5);
    idolProps[2]->state = kCollectableCollecting;
    ClearAll();
    Frame();
    EXPECT_EQ(controller.round, 6);
    EXPECT_EQ(boss->heard, std::vector<int>{kMsgVexobotRoundEvent});
    EXPECT_EQ(controller.afterCutscene, int(kW6CAfterBattleStart));
    EXPECT_EQ(controller.puzzleCutscene, 8);
    EXPECT_EQ(PlayLines(), std::vector<std::string>{"play 8 0 now"});
}

// Completion is read from the state of the props and not from an event, so nothing is lost while
// the test is held back: the cogs are still on when the cutscene ends, and the next frame sees
// them.
TEST_F(Controller, PuzzleSolvedDuringAPendingCutsceneIsSeenAfterIt) {
    MakeArena();
    MakeController();
    EndIntro();
    controller.SetRound(3);
    controller.PlayCutscene(52, 2.0f);
    CutscenePlays(controller.puzzlePlayId);
    for (RecProp* c : bubCogs)
        c->leverOn = true;
    for (int i = 0; i < 10; i++)
        Frame();
    EXPECT_EQ(controller.round, 3);
    CutsceneEnds(controller.puzzlePlayId);
    Frame();
    EXPECT_EQ(controller.round, 4);
}

// ---- messages ----

TEST_F(Controller, MessagesByRound) {
    MakeArena();
    MakeController();
    EndIntro();
    // All battle cogs are on, so that the round 6 row can switch the field off. The end of the
    // test turns one off again to show that a single cog is enough to keep the field.
    for (RecProp* c : vexoCogs)
        c->leverOn = true;
    struct Case {
        int round;
        int id;
        int bossHears; // 0: nothing
        int roundAfter;
        int bubCog1, bubCog0, vexoCog; // last message, 0: none
    } cases[] = {
        {3, kMsgLeverFunctional, 0, 3, kMsgSetShield, 0, 0},
        {2, kMsgLeverFunctional, 0, 2, 0, 0, 0},
        {6, kMsgLeverFunctional, kMsgVexobotFieldOff, 6, 0, 0, kMsgGetLeverState},
        {4, kMsgVexobotFieldOn, 0, 4, 0, 0, 0},
        {7, kMsgVexobotFieldOn, 0, 7, 0, 0, kMsgActivate},
        {0, kMsgVexobotRoundEvent, 0, 0, 0, 0, 0},
        {5, kMsgVexobotRoundEvent, 0, 5, 0, 0, 0},
        {6, kMsgVexobotRoundEvent, 0, 7, 0, 0, 0},
        {7, kMsgVexobotRoundEvent, 0, 8, 0, 0, 0},
        {9, kMsgVexobotRoundEvent, 0, 9, 0, 0, 0},
        {2, kMsgHeroRestarted, kMsgVexobotRestart, 2, kMsgSwitchesReset, kMsgSwitchesReset, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.round) + " " + std::to_string(c.id));
        controller.round = c.round;
        ClearAll();
        OrnMessage m{c.id};
        controller.Message(&m);
        EXPECT_EQ(boss->heard.empty() ? 0 : boss->heard.back(), c.bossHears);
        EXPECT_EQ(controller.round, c.roundAfter);
        auto last = [](RecProp* p) { return p->heard.empty() ? 0 : p->heard.back(); };
        EXPECT_EQ(last(bubCogs[1]), c.bubCog1);
        EXPECT_EQ(last(bubCogs[0]), c.bubCog0);
        EXPECT_EQ(last(vexoCogs[3]), c.vexoCog);
    }
    // One battle cog not gummed: the field stays.
    controller.round = 6;
    vexoCogs[2]->leverOn = false;
    ClearAll();
    OrnMessage lever{kMsgLeverFunctional};
    controller.Message(&lever);
    EXPECT_TRUE(boss->heard.empty());
}

// The ending is chosen from the finished flag as it was before the win, and the flag is set
// afterwards. Setting it first would give a first-time winner the later ending.
TEST_F(Controller, LastBattleRoundWonPlaysTheEnding) {
    MakeArena();
    MakeController();
    EndIntro();
    for (bool finishedBefore : {false, true}) {
        gb.gameStateData.SetPlayOnce(kW6CFlagFinished, finishedBefore);
        controller.round = 8;
        controller.cutscenePending = 0;
        OrnMessage won{kMsgVexobotRoundEvent};
        controller.Message(&won);
        EXPECT_EQ(controller.round, 9);
        EXPECT_TRUE(controller.cutscenePending);
        EXPECT_EQ(controller.afterCutscene,
                  finishedBefore ? int(kW6CAfterLaterEnding) : int(kW6CAfterFirstEnding));
        EXPECT_TRUE(gb.gameStateData.GetPlayOnce(kW6CFlagFinished));
    }
}

// The bottoms are switched off by hand first, so the message and the enabled state below can come
// only from the restart. Round 2 is used because the bottoms and the gust lasers are both on in
// it.
TEST_F(Controller, RestartInRoundTwoRebuildsTheRound) {
    MakeArena();
    MakeController();
    EndIntro();
    controller.SetRound(2);
    controller.magneticTurner.EnableBottoms(false);
    ClearAll();
    OrnMessage restart{kMsgHeroRestarted};
    controller.Message(&restart);
    EXPECT_EQ(levers[2][11]->Count(kMsgFollowLinkedProp), 1) << "bottoms shown again";
    EXPECT_TRUE(levers[2][11]->Enabled());
    EXPECT_EQ(gustLasers[0]->heard.back(), kMsgLaserOn);
    EXPECT_EQ(boss->heard.back(), kMsgVexobotRestart);
}

TEST_F(Controller, StartRoundSwitchSetsTheRoundUpAndRestartsTheBoss) {
    MakeArena();
    // Has to be set before the controller is made, as the start round is taken up there. Round 4
    // leaves just the last wall standing.
    gb.w6cRound = 4;
    // The hero is not placed while the level loads (the scene has not reset him yet: in the
    // game his state machine is not set up and his reset would move him back), but on the
    // first update.
    const OrnVector3 away(7000.0f, 0.0f, 7000.0f);
    HeroAt(away);
    MakeController();
    EXPECT_EQ(controller.round, 4);
    EXPECT_EQ(boss->heard.back(), kMsgVexobotRestart);
    EXPECT_TRUE(walls[4]->Enabled());
    EXPECT_FALSE(walls[3]->Enabled());
    EXPECT_NEAR(hero.GetPosition().x, away.x, 0.5f);
    Frame();
    EXPECT_NEAR(hero.GetPosition().x, RestartTable[4][0], 0.5f);
    EXPECT_NEAR(hero.GetPosition().z, RestartTable[4][2], 0.5f);
}

// ---- the boss in the arena ----

// The boss in round 8, its field off, the ride's hand held out to it. The bare model has no
// skeleton, so its chest node (given here) is read at its placement.
struct GrabCase {
    const char* what;
    int round;
    bool fieldOn;
    // The animation the boss is playing when the ride reaches for it. The two idle clips allow a
    // grab and the punch does not.
    const char* clip;
    float facingDot; // the ride's direction against the boss's facing
    float reach;     // the hand's distance from the chest
    bool grabbed;
};

TEST_F(Controller, BossGrabbedOnlyFacingItIdleAndWithinReach) {
    MakeArena(true);
    MakeController();
    const GrabCase cases[] = {
        {"face to face, idle01", 8, false, "idle01", -1.0f, 60.0f, true},
        {"idle02", 8, false, "idle02", -1.0f, 60.0f, true},
        {"just within reach", 8, false, "idle01", -1.0f, 119.0f, true},
        {"just out of reach", 8, false, "idle01", -1.0f, 121.0f, false},
        {"within sixty degrees", 8, false, "idle01", -0.6f, 60.0f, true},
        {"beyond sixty degrees", 8, false, "idle01", -0.4f, 60.0f, false},
        {"field on", 8, true, "idle01", -1.0f, 60.0f, false},
        {"round 7", 7, false, "idle01", -1.0f, 60.0f, false},
        {"punching", 8, false, "ThrustPunchloop01", -1.0f, 60.0f, false},
    };
    for (const GrabCase& c : cases) {
        SCOPED_TRACE(c.what);
        controller.round = c.round;
        // Puts the boss back first, because an accepted row leaves it in the grabbed state. The
        // field, chest node and clip are set after it so that the restart cannot undo them.
        vex->Restart();
        vex->chestNode = 0;
        vex->bForceFieldOn = c.fieldOn;
        vex->animScript.SetAnim(vex->animScript.GetAnim(c.clip), 1.0f, 0.0f, 0);
        const int subBefore = vex->SubState();
        // The boss faces -z; the ride's direction makes the given cosine with that.
        const float side = std::sqrt(1.0f - c.facingDot * c.facingDot);
        const OrnVector3 chest = vex->GetPosition();
        Message_VexobotGrabTest m;
        m.direction = OrnVector4(side, 0.0f, -c.facingDot, 0.0f);
        m.handPos = OrnVector4(chest.x, chest.y, chest.z - c.reach, 0.0f);
        vex->Message(&m);
        EXPECT_EQ(m.grabbed, c.grabbed);
        if (c.grabbed) {
            EXPECT_EQ(vex->SubState(), int(kVexThrowMe));
            EXPECT_EQ(vex->animScript.current.anim, vex->Type()->vexAnims.beingGrabbed);
        } else {
            EXPECT_EQ(vex->SubState(), subBefore);
        }
    }
}

// Held (193), the boss stands where the ride's hand puts it each frame; let go with a throw
// (194) it flies off against the ride's Z axis, level, at 4000 with a rise of 800, on half its
// gravity.
TEST_F(Controller, BossHeldWhereTheRidePutsItThenThrownAlongItsFacing) {
    MakeArena(true);
    MakeController();
    controller.round = 8;
    vex->Restart();
    Matrix held;
    held.SetIdentity();
    held.SetTranslation(OrnVector3(120.0f, 340.0f, -60.0f));
    Message_VexobotGrabbed m;
    // The message carries the matrix as 16 floats in a row, element (r, c) at r * 4 + c.
    for (int r = 0; r < 4; r++)
        for (int c = 0; c < 4; c++)
            m.matrix[r * 4 + c] = held.m[r][c];
    vex->Message(&m);
    const OrnVector3 at = vex->matrix->GetTranslation();
    EXPECT_NEAR(at.x, 120.0f, 1e-3f);
    EXPECT_NEAR(at.y, 340.0f, 1e-3f);
    EXPECT_NEAR(at.z, -60.0f, 1e-3f);

    // The ride turned about y and pitched forward a little: the throw stays level.
    for (float yaw : {0.0f, 1.5707964f, 2.5f}) {
        SCOPED_TRACE(yaw);
        Matrix upright;
        upright.SetIdentity();
        ride.place.SetIdentity();
        ride.place.RotatePYR(&upright, OrnVector3(0.3f, yaw, 0.0f));
        // Cleared on each pass so that the check at the end sees this throw set it and not the one
        // before.
        vex->bBallistic = 0;
        OrnMessage thrown{kMsgVexobotThrown};
        vex->Message(&thrown);
        const OrnVector3 z = ride.place.GetZAxis();
        const float level = std::sqrt(z.x * z.x + z.z * z.z);
        // Guards the division below: if the axis were almost vertical it would have no usable
        // level direction.
        ASSERT_GT(level, 0.5f);
        EXPECT_NEAR(vex->movement.vel.x, -4000.0f * z.x / level, 0.5f);
        EXPECT_NEAR(vex->movement.vel.z, -4000.0f * z.z / level, 0.5f);
        EXPECT_NEAR(vex->movement.vel.y, 800.0f, 1e-3f);
        EXPECT_TRUE(vex->bBallistic);
        // Measured against the type's gravity and not the boss's current one, so the second and
        // third throws also have to come out at a half. Halving the current value each time would
        // give a quarter on the second.
        EXPECT_NEAR(vex->movement.gravity, vex->Type()->movement.gravity * 0.5f, 1e-4f);
    }
}

// The gadgets' aim (41): offered only while it has hit points and is active, at a point 100
// above it led by 15 frames of its speed.
TEST_F(Controller, BossOffersItselfToTheAimWhileAliveAndActive) {
    MakeArena(true);
    MakeController();
    controller.round = 6;
    vex->Restart();
    struct Case {
        int hitPoints;
        bool active;
        bool offered;
    } cases[] = {{1, true, true}, {0, true, false}, {1, false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.hitPoints) + " " + std::to_string(c.active));
        vex->hitPoints = c.hitPoints;
        vex->active = c.active;
        vex->movement.vel = OrnVector3(60.0f, 0.0f, 0.0f);
        gUpdateTimeDelta = kControllerDt;
        // The hero stands 400 in front along z and 100 up, looking along -z, so his line of sight
        // passes straight through the point 100 above the boss. A refusal can then be put down to
        // the hit points or the active flag and not to a poor aim.
        const OrnVector3 from = vex->GetPosition() + OrnVector3(0.0f, 100.0f, 400.0f);
        Message_AquireWeaponTarget m;
        m.id = kMsgAquireWeaponTarget;
        m.InitHero(&from, OrnVector3(0.0f, 0.0f, -1.0f));
        vex->Message(&m);
        EXPECT_EQ(m.bestProp == vex, c.offered);
        if (!c.offered) continue;
        // The lead is speed times 15 frames: 60 * 15 / 60 = 15 units along x, the way the boss is
        // moving.
        const OrnVector3 aim = vex->GetPosition() + OrnVector3(15.0f, 100.0f, 0.0f);
        EXPECT_NEAR(m.bestPosition.x, aim.x, 1e-3f);
        EXPECT_NEAR(m.bestPosition.y, aim.y, 1e-3f);
        EXPECT_NEAR(m.bestPosition.z, aim.z, 1e-3f);
    }
}

// Every restart, whatever the round, tells each mine of the pool to go (8).
TEST_F(Controller, BossRestartClearsEveryMine) {
    // The mines are added to the pool by hand, and each must hear message 8 exactly once per
    // restart. Rounds 0, 5 and 8 stand for the start, the last puzzle and the last battle round.
    MakeArena(true);
    MakeController();
    RecProp* mines[3];
    for (int i = 0; i < 3; i++) {
        mines[i] = Named("mine%d", i);
        ASSERT_TRUE(vex->mines.AddProp(mines[i]));
    }
    for (int round : {0, 5, 8}) {
        SCOPED_TRACE(round);
        for (RecProp* mine : mines)
            mine->Clear();
        controller.round = round;
        vex->Restart();
        for (RecProp* mine : mines)
            EXPECT_EQ(mine->heard, std::vector<int>{8});
    }
}

// The fixture tears down the round controller only when it made it. Unmade, the controller's
// fields hold whatever its memory held before: here a model pointer, as one a previous test's
// object left there; destroying that in the tear-down crashed a later test of the process.
TEST(W6CFixture, TearDownDeinitsTheControllerOnlyWhenItWasMade) {
    // A plain TEST is used because the fixture itself is being tested: it is built and torn down
    // by hand so that its fields can be looked at afterwards. googletest leaves TestBody pure
    // virtual, so an empty one is needed to create the object.
    struct Bare : w6ctest::W6CTest {
        void TestBody() override {}
    };
    for (bool made : {false, true}) {
        SCOPED_TRACE(made);
        // Declared before the fixture so that it is destroyed after it, and the pointer planted
        // below stays valid for the fixture's whole life.
        Model stale{};
        Bare f;
        f.SetUp();
        if (made) {
            f.MakeArena();
            f.MakeController();
        }
        // Planted after the controller is made, so both passes enter the tear-down with the same
        // pointer. Made, the controller is deinitialised and the pointer nulled; unmade, it has to
        // come out untouched.
        f.controller.model = &stale;
        f.TearDown();
        EXPECT_EQ(f.controller.model, made ? nullptr : &stale);
        if (!made) {
            // Destroying a model shows in the countdown bits of its flags, so bits still at zero
            // mean the tear-down did not reach it through the pointer.
            EXPECT_EQ(stale.flags & Model::kDestroyCountdownMask, 0) << "the stale model destroyed";
        }
    }
}

} // namespace
