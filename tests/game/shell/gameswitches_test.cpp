/*
 * Runs command lines through the two switch steps of the start-up, Game_ReadSwitches and then
 * Game_ApplyStartSwitches, and compares what they leave in gb and in the progress block with
 * tables of cases. The fixture supplies both things those steps lean on, a disc with three level
 * files and a progress block. Its Run puts the flags and the block back before every line, so the
 * rows of a table do not build on each other. Since gb is global and outlives a test, values also
 * have to be put back at the end. The level-name lookup is tested on its own, without the fixture.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "engine/core/cmdline.h"
#include "engine/core/filesys.h"
#include "game/shell/game.h"
#include "game/framework/gameglobals.h"
#include "game/level/level.h"
#include "tests/game/framework/savefixture.h"
#include "tests/engine/core/discfixture.h"

namespace {

// The switch flags of gb as words, so that a case lists what it expects to be set.
std::string SetFlags() {
    // The order of the add calls is the order of the words, and the cases compare the whole
    // string. "weapons invincible alllevels" must therefore be expected as "voiceOverOn invincible
    // levelToolsOnly allLevels", whatever the order on the command line.
    std::string s;
    auto add = [&](bool on, const char* name) {
        if (on) s += std::string(s.empty() ? "" : " ") + name;
    };
    add(gb.skipTutorials, "skipTutorials");
    add(gb.cutscenesOff, "cutscenesOff");
    add(gb.voiceOverOn, "voiceOverOn");
    add(gb.unlimitedPower, "unlimitedPower");
    add(gb.invincible, "invincible");
    add(gb.straightToMainMenu, "straightToMainMenu");
    add(gb.skipFrontEnd, "skipFrontEnd");
    add(gb.levelToolsOnly, "levelToolsOnly");
    add(gb.allLevels, "allLevels");
    add(gb.autoLevelSwitch, "autoLevelSwitch");
    add(gb.miscCheats, "miscCheats");
    return s;
}

// Leaves startLevel, startPos, w6cRound and bossHits alone. The tables rely on the switch steps to
// put those back: "level=w4a" comes after a row that set level 12 and still expects -1.
void ClearSwitchFlags() {
    gb.skipTutorials = gb.cutscenesOff = gb.voiceOverOn = gb.unlimitedPower = false;
    gb.invincible = gb.levelToolsOnly = gb.allLevels = gb.autoLevelSwitch = false;
    gb.miscCheats = false;
    gb.straightToMainMenu = gb.skipFrontEnd = 0;
    for (bool& t : gb.toolEnabled)
        t = false;
}

// A disc that holds the level files of w2a, w3b and w6c (a level switch names only a level
// whose file the disc has), and a fresh progress block.
class GameSwitchesTest : public DiscTest {
  protected:
    void SetUp() override {
        DiscTest::SetUp();
        WriteArchive("Data_GC.zfa",
                     {{"w2a.lv3", "[x]\n"}, {"w3b.lv3", "[x]\n"}, {"w6c.lv3", "[x]\n"}});
        ASSERT_TRUE(FileSys_RegisterArchive("Data_GC.zfa", false));
        SaveTest_ClearFlags();
        gsd().Init();
        // A fatal failure here keeps the test body from running, which matters because Run resets
        // this block and the checks read it.
        ASSERT_NE(gsd().block, nullptr);
    }
    void TearDown() override {
        ClearSwitchFlags();
        // Static, so the text stays valid after the test object and its buffer are gone.
        static char empty[1] = "";
        System_InitCommandLineArgs(empty);
        gsd().Deinit();
        SaveTest_ClearFlags();
        DiscTest::TearDown();
    }
    static GameStateData& gsd() { return gb.gameStateData; }
    // Runs the start-up's switch steps on a fresh progress block with this command line.
    void Run(const char* line) {
        ClearSwitchFlags();
        // System_InitCommandLineArgs is given writable text, so the literal is copied first.
        // strncpy fills the rest with zeros, which leaves nothing of a longer line before it.
        strncpy(buffer, line, sizeof(buffer) - 1);
        System_InitCommandLineArgs(buffer);
        // Has to come before the switch steps, because the start level and the gadgets are written
        // into the progress block and a later reset would wipe them. Without it, a row expecting
        // level 0 would still find the 5 of "level=w3b".
        gsd().Reset();
        Game_ReadSwitches();
        Game_ApplyStartSwitches();
    }
    int Assembled() {
        int n = 0;
        for (int i = 0; i < kGameTools; i++)
            n += gsd().GetWeaponAssembled(i) ? 1 : 0;
        return n;
    }
    char buffer[256];
};

TEST_F(GameSwitchesTest, SwitchesSetTheirFlagsLevelAndPosition) {
    // A startLevel of -1 means the line gave no usable level; currentLevel then reads 0, the value
    // of a fresh block. voiceOverOn stands in nearly every row although Run clears it first, since
    // reading the switches turns it on unless "voiceover-" is given.
    struct Case {
        const char* line;
        const char* flags;
        int startLevel;
        int currentLevel;
        float pos[3];
    } cases[] = {
        {"", "voiceOverOn", -1, 0, {0, 0, 0}},
        {"level=w3b", "voiceOverOn skipFrontEnd", 5, 5, {0, 0, 0}},
        {"level=W6C", "voiceOverOn skipFrontEnd", 12, 12, {0, 0, 0}},
        // No world 4, no level named, a level the disc lacks: said, and the game starts in the
        // front end as without the switch.
        {"level=w4a", "voiceOverOn", -1, 0, {0, 0, 0}},
        {"level", "voiceOverOn", -1, 0, {0, 0, 0}},
        {"level=w1a", "voiceOverOn", -1, 0, {0, 0, 0}},
        {"frontend-", "voiceOverOn skipFrontEnd", -1, 0, {0, 0, 0}},
        {"frontend- level=w2a", "voiceOverOn skipFrontEnd", 1, 1, {0, 0, 0}},
        {"frontend+", "voiceOverOn", -1, 0, {0, 0, 0}},
        {"pos=1,2,3", "voiceOverOn", -1, 0, {1, 2, 3}},
        {"pos=-1.5;20x300", "voiceOverOn", -1, 0, {-1.5f, 20, 300}},
        {"pos=4,5", "voiceOverOn", -1, 0, {4, 5, 0}},
        {"pos", "voiceOverOn", -1, 0, {0, 0, 0}},
        {"voiceover-", "", -1, 0, {0, 0, 0}},
        {"cheats mainmenu autolevelswitch",
         "voiceOverOn straightToMainMenu autoLevelSwitch miscCheats",
         -1,
         0,
         {0, 0, 0}},
        {"weapons invincible alllevels",
         "voiceOverOn invincible levelToolsOnly allLevels",
         -1,
         0,
         {0, 0, 0}},
        {"tutorial- cutscene-", "skipTutorials cutscenesOff voiceOverOn", -1, 0, {0, 0, 0}},
        {"makeall", "skipTutorials voiceOverOn autoLevelSwitch", -1, 0, {0, 0, 0}},
        {"dev",
         "skipTutorials voiceOverOn unlimitedPower invincible allLevels miscCheats",
         -1,
         0,
         {0, 0, 0}},
    };
    for (const Case& c : cases) {
        Run(c.line);
        EXPECT_EQ(SetFlags(), c.flags) << c.line;
        EXPECT_EQ(gb.startLevel, c.startLevel) << c.line;
        EXPECT_EQ(gsd().GetCurrentLevel(), c.currentLevel) << c.line;
        EXPECT_FLOAT_EQ(gb.startPos.x, c.pos[0]) << c.line;
        EXPECT_FLOAT_EQ(gb.startPos.y, c.pos[1]) << c.line;
        EXPECT_FLOAT_EQ(gb.startPos.z, c.pos[2]) << c.line;
    }
}

// Zero is a valid round, so -1 has to stand for none. The whole value must be a number in range:
// "4x" gives -1 and not 4, and an empty value gives -1 and not 0.
TEST_F(GameSwitchesTest, FinalLevelRoundTakesZeroToNineOnly) {
    struct Case {
        const char* line;
        int round; // -1: none
    } cases[] = {
        {"", -1},
        {"w6cround=0", 0},
        {"w6cround=9 dev", 9},
        {"w6cround=10", -1},
        {"w6cround=-1", -1},
        {"w6cround=4x", -1},
        {"w6cround=", -1},
        {"w6cround=five", -1},
    };
    for (const Case& c : cases) {
        Run(c.line);
        EXPECT_EQ(gb.w6cRound, c.round) << c.line;
    }
    // An empty line brings w6cRound back to -1, as the first case shows; TearDown does not touch
    // that field.
    Run("");
}

// The boss test aid takes 0 to 8 hurts; anything else is said and ignored.
TEST_F(GameSwitchesTest, BossHitsTakeZeroToEightOnly) {
    struct Case {
        const char* line;
        int hits; // -1: none
    } cases[] = {
        {"", -1},           {"bosshits=0", 0},    {"bosshits=8 dev", 8},
        {"bosshits=9", -1}, {"bosshits=-1", -1},  {"bosshits=2x", -1},
        {"bosshits=", -1},  {"bosshits=two", -1},
    };
    for (const Case& c : cases) {
        Run(c.line);
        EXPECT_EQ(gb.bossHits, c.hits) << c.line;
    }
    Run("");
}

// Every switch the game reads goes by without a word; a mistyped one is named on one line, and
// the switches around it still count.
TEST_F(GameSwitchesTest, AMistypedSwitchIsNamedAndTheRunGoesOn) {
    struct Case {
        const char* line;
        const char* said; // the start of the output, or "" for none
        int startLevel;
    } cases[] = {
        {"level=w2a pos=1,2,3 w6cround=0 bosshits=1 trace autolevelswitch cheats mainmenu "
         "frontend- weapons",
         "", 1},
        {"invincible alllevels tutorial- cutscene- voiceover- makeall allweapons dev sound-", "",
         -1},
        {"hudtour endofgame cameraDebug Water- Grass- disablePackages", "", -1},
        {"levl=w2a", "unknown switch \"levl\" ignored; the known ones: level pos ", -1},
        {"level=w2a tarce", "unknown switch \"tarce\" ignored;", 1},
    };
    for (const Case& c : cases) {
        // Captures around Run alone, so output from the fixture's set-up cannot get in front of
        // the expected text.
        testing::internal::CaptureStdout();
        Run(c.line);
        const std::string out = testing::internal::GetCapturedStdout();
        // rfind with position 0 matches only at the very start of the output. An empty prefix
        // would match anything, so rows that expect silence look for the absence of "unknown
        // switch" instead; other output is allowed there.
        if (*c.said)
            EXPECT_EQ(out.rfind(c.said, 0), 0u) << c.line << "\n" << out;
        else
            EXPECT_EQ(out.find("unknown switch"), std::string::npos) << c.line << "\n" << out;
        EXPECT_EQ(gb.startLevel, c.startLevel) << c.line;
    }
    Run("");
}

TEST_F(GameSwitchesTest, WeaponSwitchesGrantGadgets) {
    // The last row expects no gadgets right after rows that granted five, so it also depends on
    // the reset in Run.
    struct Case {
        const char* line;
        bool levelToolsOnly;
        int assembled;
    } cases[] = {
        {"", false, 0},
        {"allweapons", false, 5},
        {"dev", false, 5},
        // "allweapons" clears the level-tools flag that "weapons" set.
        {"weapons allweapons", false, 5},
        {"weapons", true, 0},
    };
    for (const Case& c : cases) {
        Run(c.line);
        EXPECT_EQ(gb.levelToolsOnly, c.levelToolsOnly) << c.line;
        EXPECT_EQ(Assembled(), c.assembled) << c.line;
        // The enabled flags must agree with the assembled gadgets: all set when five are
        // assembled, all clear when none are.
        for (int i = 0; i < kGameTools; i++)
            EXPECT_EQ(gb.toolEnabled[i], c.assembled == 5) << c.line;
    }
}

TEST(LevelNames, LookupIgnoresCaseAndKnowsNoWorldFour) {
    EXPECT_EQ(Level::GetLevelNmbrFromName("w1a"), 0);
    EXPECT_EQ(Level::GetLevelNmbrFromName("W6C"), 12);
    EXPECT_EQ(Level::GetLevelNmbrFromName("w5a"), 7);
    EXPECT_EQ(Level::GetLevelNmbrFromName("w4a"), -1);
    EXPECT_EQ(Level::GetLevelNmbrFromName(""), -1);
    EXPECT_EQ(Level::GetLevelNmbrFromName(nullptr), -1);
    // Each name must lead back to its own index, so two entries that are equal apart from case
    // would fail here.
    for (int i = 0; i < kLevelCount; i++)
        EXPECT_EQ(Level::GetLevelNmbrFromName(gLevelNames[i]), i);
}

} // namespace
