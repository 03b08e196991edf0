// Play-once controllers: ids from level lines, and flags kept in the save block.
#include "game/triggers/playonce.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/ini.h"
#include "game/framework/savefixture.h"

namespace {

class PlayOnceTest : public SaveBlockTest {
  protected:
    void TearDown() override {
        ini.Deinit();
        SaveBlockTest::TearDown();
    }

    // Loads one prop's lines as the level loader does: every line goes to the controller.
    // Returns how many lines it took.
    int Load(PlayOnceController& c, const std::string& text, bool second = false) {
        ini.Deinit();
        ini.ParseData(text.c_str(), int(text.size()), 0);
        c.Init();
        int taken = 0;
        for (OrnIniLine* l = ini.GetFirstLine(); l; l = ini.GetNextLine())
            taken += second ? c.LoadLine2(*l) : c.LoadLine(*l);
        return taken;
    }

    // The ids a level's props get, each prop with one "PlayOnce = 1" line.
    std::vector<int> LevelIds(int level, int props) {
        gsd().SetCurrentLevel(level);
        PlayOnceController::PrepareForLevelLoad();
        std::vector<int> ids;
        for (int i = 0; i < props; i++) {
            PlayOnceController c;
            Load(c, "PlayOnce = 1\n");
            ids.push_back(c.playOnceId);
        }
        return ids;
    }

    OrnIni ini{};
};

TEST_F(PlayOnceTest, AutomaticIdsCountFromTheLevelNumber) {
    EXPECT_EQ(LevelIds(2, 3), (std::vector<int>{300, 301, 302})); // "w2b"
    EXPECT_EQ(LevelIds(0, 2), (std::vector<int>{100, 101}));      // "w1a"
    EXPECT_EQ(LevelIds(12, 1), (std::vector<int>{1300}));         // "w6c"
    // Loading the same level again hands out the same ids.
    EXPECT_EQ(LevelIds(2, 3), (std::vector<int>{300, 301, 302}));
    // Past 100 ids a level runs into the next one's numbers (with a warning).
    std::vector<int> many = LevelIds(1, 101);
    EXPECT_EQ(many[99], 299);
    EXPECT_EQ(many[100], 300);
}

TEST_F(PlayOnceTest, LinesThatSetTheId) {
    struct Case {
        const char* what;
        const char* text;
        bool second; // read through LoadLine2
        int taken;
        int id;
    };
    const Case cases[] = {
        {"PlayOnce 1", "PlayOnce = 1\n", false, 1, 300},
        {"case of the name", "playONCE = true\n", false, 1, 300},
        {"PlayOnce 0", "PlayOnce = 0\n", false, 1, -1},
        {"PlayOnce2 through LoadLine2", "PlayOnce2 = 1\n", true, 1, 300},
        {"PlayOnce2 is not LoadLine's", "PlayOnce2 = 1\n", false, 0, -1},
        {"PlayOnce is not LoadLine2's", "PlayOnce = 1\n", true, 0, -1},
        {"PlayOnceID", "PlayOnceID = 5000\n", false, 1, 5000},
        {"PlayOnceID through LoadLine2", "PlayOnceID = 11215\n", true, 1, 11215},
        {"PlayOnceID 0", "PlayOnceID = 0\n", false, 1, 0},
        {"PlayOnceID past the field", "PlayOnceID = 11216\n", false, 1, -1},
        {"PlayOnceID far past the field", "PlayOnceID = 2000000000\n", false, 1, -1},
        {"PlayOnceID negative", "PlayOnceID = -7\n", false, 1, -1},
        {"other lines", "Name = gate\nPlayOnceTimes = 1\n", false, 0, -1},
        {"no line", "", false, 0, -1},
    };
    gsd().SetCurrentLevel(2);
    for (const Case& c : cases) {
        PlayOnceController::PrepareForLevelLoad();
        PlayOnceController controller;
        EXPECT_EQ(Load(controller, c.text, c.second), c.taken) << c.what;
        EXPECT_EQ(controller.playOnceId, c.id) << c.what;
    }
    // A "PlayOnce" of 0 takes no automatic id away from the next prop.
    EXPECT_EQ(PlayOnceController::nextID, 0);
}

TEST_F(PlayOnceTest, AnEventPlaysOnceAcrossLevelLoads) {
    gsd().SetCurrentLevel(2);
    for (int load = 0; load < 3; load++) {
        PlayOnceController::PrepareForLevelLoad();
        PlayOnceController first, second, third;
        Load(first, "PlayOnce = 1\n");
        Load(second, "PlayOnce = 1\n");
        Load(third, "PlayOnce = 1\n");
        EXPECT_EQ(third.playOnceId, 302);
        // Only the third event has happened, on the first load.
        EXPECT_EQ(third.TestAndPlay(), load == 0) << "load " << load;
        EXPECT_FALSE(third.TestAndPlay());
        EXPECT_TRUE(third.HasPlayed());
        EXPECT_FALSE(first.HasPlayed());
    }
    EXPECT_TRUE(gsd().GetPlayOnce(302));
    EXPECT_FALSE(gsd().GetPlayOnce(300));

    // A controller without a play-once line never blocks and writes nothing.
    PlayOnceController free;
    Load(free, "Name = gate\n");
    std::vector<uint8_t> before = Block();
    for (int i = 0; i < 3; i++)
        EXPECT_TRUE(free.TestAndPlay());
    EXPECT_FALSE(free.HasPlayed());
    EXPECT_EQ(Block(), before);

    // A controller whose id was refused behaves the same.
    PlayOnceController bad;
    Load(bad, "PlayOnceID = 20000\n");
    EXPECT_TRUE(bad.TestAndPlay());
    EXPECT_TRUE(bad.TestAndPlay());
    EXPECT_EQ(Block(), before);
}

} // namespace
