// The boss cutscene: the outro plays once, and its end records the level completed, unlocks
// the next level (none past the last), prints the level's exit line, saves and leaves for the
// level select.
#include "game/enemies/bosscutscene.h"

#include <gtest/gtest.h>

#include "game/framework/gameglobals.h"
#include "game/framework/gamestatemachine.h"
#include "tests/game/props/progressfakes.h"
#include "tests/support/heapfixture.h"

namespace {

// The base is set up first and torn down last, so the game state data is initialised and released
// while the base fixture is in place.
class BossCutsceneTest : public HeapTest {
  protected:
    void SetUp() override {
        HeapTest::SetUp();
        gb.gameStateData.Init();
        ProgressFakes::Start();
        ProgressFakes::scripted = true;
    }
    void TearDown() override {
        ProgressFakes::Stop();
        gb.gameStateData.Deinit();
        HeapTest::TearDown();
    }
};

TEST_F(BossCutsceneTest, OutroPlaysOnce) {
    BossCutscene c;
    c.Init(5, 9);
    EXPECT_EQ(c.lastPlayed, -1);
    EXPECT_EQ(c.playId, -1);
    EXPECT_FALSE(c.playing);
    // The second call must add neither another play line nor another voice stop; both are counted
    // below.
    c.PlayOutro();
    c.PlayOutro();
    EXPECT_EQ(ProgressFakes::Lines("play"), std::vector<std::string>{"play 9 64 now"});
    EXPECT_EQ(ProgressFakes::Count("voice stop"), 1);
    EXPECT_TRUE(c.IsPlaying());
    EXPECT_FALSE(c.HasOutroPlayed()) << "still active";
}

TEST_F(BossCutsceneTest, OutroEndFinishesTheLevel) {
    struct Case {
        int level;
        bool unlocksNext;
        const char* line; // the exit line, printed once as the outro ends
    } cases[] = {
        {4, true, "level exit: w3a completed, w3b unlocked\n"},
        {11, true, "level exit: w6b completed, w6c unlocked\n"},
        {12, false, "level exit: w6c completed\n"},
    };
    // Each case starts the fakes and the game state again, so the counts of one below belong to
    // that case alone. Level 11 must unlock 12, while 12 has no next level and its line names
    // none.
    for (const Case& k : cases) {
        SCOPED_TRACE(k.level);
        ProgressFakes::Start();
        gb.gameStateData.Init();
        gb.gameStateData.SetCurrentLevel(k.level);
        BossCutscene c;
        c.Init(5, 9);
        c.PlayOutro();
        // The id is taken while the outro plays, so that the fakes can be told that this very
        // playback is ending.
        const int id = c.playId;
        testing::internal::CaptureStdout();
        c.Update();
        EXPECT_TRUE(c.playing) << "not ending yet";
        EXPECT_EQ(ProgressFakes::Count("state"), 0);
        EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
        // Moving the id from active to closing is what lets the next update see the end; the
        // update before it had to change nothing.
        ProgressFakes::answers().closing.insert(id);
        ProgressFakes::answers().active.erase(id);
        testing::internal::CaptureStdout();
        c.Update();
        // A second update after the end must not repeat it: a second exit line, autosave or state
        // change would fail the checks below.
        c.Update();
        EXPECT_EQ(testing::internal::GetCapturedStdout(), k.line);
        EXPECT_FALSE(c.playing);
        EXPECT_TRUE(c.HasOutroPlayed());
        EXPECT_TRUE(gb.gameStateData.GetLevelCompleted(k.level));
        EXPECT_EQ(gb.gameStateData.GetLastLevel(), k.level);
        if (k.unlocksNext) {
            EXPECT_TRUE(gb.gameStateData.GetLevelUnlocked(k.level + 1));
        }
        EXPECT_EQ(ProgressFakes::Lines("autosave").size(), 1u);
        EXPECT_EQ(ProgressFakes::Lines("state"), std::vector<std::string>{"state 2 0 0"});
    }
}

TEST_F(BossCutsceneTest, AnIntroEndingDoesNotFinishTheLevel) {
    BossCutscene c;
    c.Init(5, 9);
    c.playing = true;
    // 5 is the first id given to Init, whereas the outro plays the second, 9. The end of 5
    // therefore clears playing but neither saves nor changes state.
    c.lastPlayed = 5;
    c.playId = 42;
    ProgressFakes::answers().closing.insert(42);
    c.Update();
    EXPECT_FALSE(c.playing);
    EXPECT_EQ(ProgressFakes::Count("state"), 0);
    EXPECT_EQ(ProgressFakes::Count("autosave"), 0);
}

} // namespace
