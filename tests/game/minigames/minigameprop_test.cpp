#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/scene/scenemanager.h"
#include "game/cutscene/cutscene.h"
#include "tests/game/minigames/minigamefixture.h"

using namespace minigametest;

namespace {

// One step of a run and the status after it. Actions: "in" and "out" (the hero into or out of
// the start zone, then a frame), "frame", "end" (the cutscene the prop waits for finishes,
// then a frame), "msg" (the message `arg` to the prop), "hurt" (the hero loses a life and his
// health drops to 1).
struct Step {
    const char* action;
    int arg;
    int status;
};

struct FrameRun {
    const char* name;
    bool playedBefore; // a win before: played, win count 1, the part collected
    bool cutscenesOff;
    bool camera;
    bool manager;
    bool reward; // the probe names its part
    std::vector<Step> steps;
    std::vector<std::string> plays;
    std::vector<int> heroHeard;
    std::vector<int> lampHeard;
    std::vector<int> cameraHeard;
    int restarts;
    int winCount;
};

const std::vector<Step> kToPlay = {
    {"in", 0, 1}, {"msg", 80, 3}, {"end", 0, 4}, {"msg", 81, 4}, {"hurt", 0, 4}, {"end", 0, 6},
};
std::vector<Step> Then(std::vector<Step> steps, const std::vector<Step>& more) {
    steps.insert(steps.end(), more.begin(), more.end());
    return steps;
}

class MiniGamePropTest : public MiniGameTest {
  protected:
    void Do(ProbeMiniGame* probe, const Step& step) {
        const std::string action = step.action;
        if (action == "in" || action == "out") {
            HeroAt(action == "in" ? OrnVector3(0, 0, 0) : OrnVector3(5000, 0, 5000));
            probe->Update();
        } else if (action == "frame") {
            probe->Update();
        } else if (action == "end") {
            // Finished (the recording fakes' "ending"), or begun to end (the manager's own
            // ending frame of the play).
            ProgressFakes::answers().ending.insert(probe->cutsceneHandle);
            const int savedHandle = Cutscene::curHandle;
            const bool savedEnding = Cutscene::bEndingFrame;
            Cutscene::curHandle = probe->cutsceneHandle;
            Cutscene::bEndingFrame = true;
            probe->Update();
            Cutscene::curHandle = savedHandle;
            Cutscene::bEndingFrame = savedEnding;
            ProgressFakes::answers().ending.clear();
        } else if (action == "msg") {
            OrnMessage m{step.arg};
            probe->Message(&m);
        } else if (action == "hurt") {
            gb.gameStateData.SetDorvinCurrentLives(1);
            gb.gameStateData.SetDorvinCurrentHealth(1);
        }
    }
};

// Whole runs of the frame: status after each step, the cutscenes played, the messages the
// hero, the lamp wired to "OnStart"/"OnEnd" and the camera hear, the restarts, the win count,
// the zone bits and the hero's lives and health.
TEST_F(MiniGamePropTest, RunsThroughTheFrame) {
    const FrameRun runs[] = {
        {"win, first start with no button: intro slot 0, the part handed out and collected",
         false,
         false,
         true,
         true,
         true,
         Then(kToPlay, {{"msg", 85, 9}, {"end", 0, 0}, {"frame", 0, 1}}),
         // The piece's own first-collect scene follows.
         {"play 5 0 now", "play 26 17 now", "play 6 0 now", "play 16 3 now"},
         {81, 82, 86},
         {51, 52},
         {208, 207},
         0,
         1},
        {"win once won before: slot 1 intro, slot 3 win, the candy",
         true,
         false,
         false,
         true,
         true,
         Then(kToPlay, {{"msg", 85, 9}, {"end", 0, 0}}),
         // The candy's own first-collect scene follows.
         {"play 9 0 now", "play 26 17 now", "play 7 0 now", "play 8 3 now"},
         {81, 82, 86},
         {51, 52},
         {},
         0,
         2},
        {"win without a reward: shut until 51",
         false,
         false,
         false,
         true,
         false,
         Then(kToPlay, {{"msg", 85, 9},
                        {"end", 0, 7},
                        {"out", 0, 7},
                        {"in", 0, 7},
                        {"msg", 51, 0},
                        {"out", 0, 0},
                        {"in", 0, 1}}),
         {"play 5 0 now", "play 26 17 now", "play 6 0 now"},
         {81, 82, 86},
         {51, 52},
         {},
         0,
         0},
        {"loss: re-armed at once",
         false,
         false,
         false,
         true,
         true,
         Then(kToPlay,
              {{"msg", 87, 8}, {"msg", 85, 8}, {"msg", 87, 8}, {"end", 0, 0}, {"frame", 0, 1}}),
         {"play 5 0 now", "play 26 17 now", "play 8 0 now"},
         {81, 82, 88},
         {51, 52},
         {},
         1,
         0},
        {"quit",
         false,
         false,
         true,
         true,
         true,
         Then(kToPlay, {{"msg", 83, 10}, {"end", 0, 0}}),
         {"play 5 0 now", "play 26 17 now", "play 8 0 now"},
         {81, 82, 84},
         {51, 52},
         {208, 207},
         1,
         0},
        {"85 and 87 before play are ignored",
         false,
         false,
         false,
         true,
         true,
         {{"in", 0, 1},
          {"msg", 85, 1},
          {"msg", 87, 1},
          {"msg", 80, 3},
          {"msg", 85, 3},
          {"msg", 87, 3},
          {"out", 0, 3}},
         {"play 5 0 now"},
         {},
         {},
         {},
         0,
         0},
        {"cutscenes off: the prop sends itself 81",
         false,
         true,
         false,
         true,
         true,
         {{"in", 0, 1},
          {"msg", 80, 3},
          {"frame", 0, 4},
          {"hurt", 0, 4},
          {"frame", 0, 6},
          {"msg", 87, 8},
          {"frame", 0, 0}},
         {},
         {81, 82, 88},
         {51, 52},
         {},
         1,
         0},
        {"no manager",
         false,
         false,
         false,
         false,
         true,
         Then(kToPlay, {{"msg", 87, 8}, {"end", 0, 0}, {"frame", 0, 1}, {"out", 0, 1}}),
         {"play 5 0 now", "play 26 17 now", "play 8 0 now"},
         {81, 82, 88},
         {51, 52},
         {},
         1,
         0},
    };
    for (const FrameRun& run : runs) {
        SCOPED_TRACE(run.name);
        ProgressFakes::Start();
        Inbox().clear();
        gb.cutscenesOff = run.cutscenesOff;
        ListeningCamera camera{};
        gb.camera = run.camera ? &camera : nullptr;
        miniGame.Init();
        gb.miniGame = run.manager ? &miniGame : nullptr;
        gb.gameStateData.SetMinigamePlayed(kMiniGameSumo, run.playedBefore);
        gb.gameStateData.SetMinigameWinCount(kMiniGameSumo, run.playedBefore ? 1 : 0);
        gb.gameStateData.SetInventionPartCollected(1, 0, run.playedBefore);
        gb.gameStateData.SetDorvinCurrentLives(4);
        gb.gameStateData.SetDorvinCurrentHealth(2);
        HeroAt(OrnVector3(5000, 0, 5000));
        LoadMiniGames(1, ProbeLevel(20, "0, 0, 0", run.reward ? "part = Piece0\n" : "") +
                             kReceiver + One("Piece0", "0, 0, 500"));
        ProbeMiniGame* probe = Probe(20);
        ASSERT_NE(probe, nullptr);
        scene->activeGroups &= ~u32(kMiniGameZoneBit); // as the level starts
        const u32 groups = scene->activeGroups, excluded = scene->excludedGroups;
        for (size_t i = 0; i < run.steps.size(); i++) {
            const Step& step = run.steps[i];
            Do(probe, step);
            EXPECT_EQ(probe->status, step.status) << "step " << i << " " << step.action;
            if (step.action == std::string("msg") && step.arg == 81) {
                EXPECT_EQ(gb.gameStateData.GetDorvinCurrentHealth(), 3) << "during play";
                EXPECT_TRUE(scene->activeGroups & kMiniGameZoneBit);
                EXPECT_TRUE(scene->excludedGroups & kMiniGameRestBit);
            }
            if (step.arg == 80) {
                EXPECT_TRUE(gb.gameStateData.GetMinigamePlayed(kMiniGameSumo));
                EXPECT_TRUE(hero.invulnerable) << "invincible from the start";
            }
        }
        EXPECT_EQ(ProgressFakes::Lines("play"), run.plays);
        EXPECT_EQ(InboxOf(kHeroInboxId), run.heroHeard);
        EXPECT_EQ(InboxOf(7), run.lampHeard);
        EXPECT_EQ(camera.heard, run.cameraHeard);
        EXPECT_EQ(probe->restarts, run.restarts);
        EXPECT_EQ(probe->rewards.winCount, run.winCount);
        EXPECT_EQ(gb.gameStateData.GetMinigameWinCount(kMiniGameSumo), run.winCount);
        EXPECT_EQ(scene->activeGroups, groups) << "the zone bits are back";
        EXPECT_EQ(scene->excludedGroups, excluded);
        if (!run.heroHeard.empty()) {
            EXPECT_FALSE(hero.invulnerable);
            EXPECT_EQ(gb.gameStateData.GetDorvinCurrentLives(), 4) << "restored";
            EXPECT_EQ(gb.gameStateData.GetDorvinCurrentHealth(), 2) << "restored";
        }
        scene->Deinit();
        gb.camera = nullptr;
        gb.cutscenesOff = false;
        hero.invulnerable = 0;
        ProgressFakes::Stop();
    }
}

// Entering a second minigame's zone while one is current sets its status without making it
// current, and leaving that zone leaves its status; the current one's exit clears the manager.
TEST_F(MiniGamePropTest, ASecondZoneWhileOneIsCurrent) {
    LoadMiniGames(1, ProbeLevel(20, "0, 0, 0") + ProbeLevel(21, "150, 0, 0") + kReceiver);
    ProbeMiniGame* first = Probe(20);
    ProbeMiniGame* second = Probe(21);
    ASSERT_TRUE(first && second);
    HeroAt(OrnVector3(0, 0, 0));
    first->Update();
    second->Update();
    EXPECT_EQ(miniGame.current, first);
    HeroAt(OrnVector3(80, 0, 0)); // inside both zones
    first->Update();
    second->Update();
    EXPECT_EQ(second->status, kMiniGameInZone);
    EXPECT_EQ(miniGame.current, first) << "the first offer keeps its place";
    HeroAt(OrnVector3(5000, 0, 0));
    first->Update();
    second->Update();
    EXPECT_EQ(first->status, kMiniGameIdle);
    EXPECT_EQ(second->status, kMiniGameInZone) << "not current: its exit is not its own";
    EXPECT_EQ(miniGame.current, nullptr);
}

// Keys: "pos" as three numbers; events that name no prop are warned about and send nothing.
TEST_F(MiniGamePropTest, KeysAndUnresolvedEvents) {
    LoadMiniGames(1, ProbeLevel(20, "0, 0, 0"));
    ProbeMiniGame* probe = Probe(20);
    ASSERT_NE(probe, nullptr);
    EXPECT_VECTOR_EQ(probe->pos, OrnVector3(10, 0, 20));
    EXPECT_EQ(probe->onStart.target, nullptr);
    EXPECT_FALSE(probe->onStart.Send());
    EXPECT_FALSE(probe->onEnd.Send());
    EXPECT_TRUE(probe->canCancel);
    EXPECT_EQ(probe->cutsceneHandle, -1);
}

} // namespace
