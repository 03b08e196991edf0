/*
 * Checks how command-line words become host settings, a list of game switches and an error text,
 * and how a folder is judged to hold the game's data. The option tests go through Parse, which
 * adds the program name, then compare the result code with the fields that were filled. The caller
 * owns the settings, list and text, so table-driven tests make new settings for each row. The disc
 * folder test works on real folders made under /tmp instead.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "host/options.h"

namespace {

// Takes the vector by value, so adding the program name leaves the caller's table row unchanged.
// The array has no closing null pointer as main's argv has; its end is known only from the count.
HostOptionsResult Parse(std::vector<const char*> args, HostSettings& s,
                        std::vector<std::string>& game, std::string& error) {
    // The program name takes index 0, so {"--card-b"} arrives as a count of 2 with the option at
    // index 1.
    args.insert(args.begin(), "dorvin");
    return Host_ParseOptions(int(args.size()), args.data(), s, game, error);
}

TEST(LauncherOptions, HostOptionsThenGameSwitches) {
    HostSettings s;
    std::vector<std::string> game;
    std::string error;
    // Mixes both kinds of word: "level=w2a" stands among the host options, while "--dev" looks
    // like one but comes after the separator.
    ASSERT_EQ(Parse({"--headless", "--frames", "120", "--fixed-step", "level=w2a", "--mem-mb", "32",
                     "--screenshot", "59:f59.png", "--", "--dev", "x"},
                    s, game, error),
              kHostOptionsRun);
    EXPECT_TRUE(s.headless);
    EXPECT_TRUE(s.fixedStep);
    EXPECT_EQ(s.frames, 120);
    EXPECT_EQ(s.memMB, 32);
    ASSERT_EQ(s.screenshots.size(), 1u);
    EXPECT_EQ(s.screenshots[0].frame, 59);
    EXPECT_EQ(s.screenshots[0].file, "f59.png");
    // Command-line order is kept across the separator, and the "--" itself is not passed on.
    EXPECT_EQ(game, (std::vector<std::string>{"level=w2a", "--dev", "x"}));
}

TEST(LauncherOptions, SlotBHasACardOnlyWithItsOption) {
    HostSettings s;
    std::vector<std::string> game;
    std::string error;
    ASSERT_EQ(Parse({"--card", "/saves/a"}, s, game, error), kHostOptionsRun);
    EXPECT_EQ(s.cardDir, "/saves/a");
    EXPECT_EQ(s.cardDirB, "");
    ASSERT_EQ(Parse({"--card-b", "/saves/b"}, s, game, error), kHostOptionsRun);
    EXPECT_EQ(s.cardDirB, "/saves/b");
    // The option is the last word here, so it has no value to take.
    EXPECT_EQ(Parse({"--card-b"}, s, game, error), kHostOptionsError);
}

TEST(LauncherOptions, ErrorsAreReported) {
    // The rows cover an unknown option, a missing value, a negative count, digits followed by
    // text, a screenshot without its ":file" part, words outside a fixed set and a size below the
    // minimum.
    const std::vector<std::vector<const char*>> bad = {
        {"--no-such-option"}, {"--frames"},          {"--frames", "-3"},
        {"--frames", "12x"},  {"--screenshot", "5"}, {"--language", "klingon"},
        {"--tv", "secam"},    {"--mem-mb", "1"},
    };
    for (const auto& args : bad) {
        // New objects for each row, so a non-empty error can only come from this row's parse.
        HostSettings s;
        std::vector<std::string> game;
        std::string error;
        EXPECT_EQ(Parse(args, s, game, error), kHostOptionsError) << args[0];
        EXPECT_FALSE(error.empty());
    }
    HostSettings s;
    std::vector<std::string> game;
    std::string error;
    EXPECT_EQ(Parse({"--help"}, s, game, error), kHostOptionsHelp);
}

// A value out of a fixed set or range is refused with the values the option takes.
TEST(LauncherOptions, BadValuesListTheAllowedOnes) {
    // The messages are compared whole, so a change to an option's allowed values or to the wording
    // must be made here too.
    const struct {
        std::vector<const char*> args;
        const char* error;
    } cases[] = {
        {{"--tv", "secam"}, "bad value for --tv: secam (ntsc, pal or mpal)"},
        {{"--language", "klingon"},
         "bad value for --language: klingon (english, german, french, spanish, italian or "
         "dutch)"},
        {{"--sound-mode", "surround"}, "bad value for --sound-mode: surround (stereo or mono)"},
        {{"--mem-mb", "2"}, "bad value for --mem-mb: 2 (4 to 1024)"},
    };
    for (const auto& c : cases) {
        HostSettings s;
        std::vector<std::string> game;
        std::string error;
        EXPECT_EQ(Parse(c.args, s, game, error), kHostOptionsError);
        EXPECT_EQ(error, c.error);
    }
}

// --default-switch words reach the game only when no game switch was given, by the same rule
// that sorts the command line: an argument after "--" or one not starting with "--". A "--"
// alone asks for none, so that the game starts without switches.
TEST(LauncherOptions, DefaultSwitchesOnlyWithoutGameSwitches) {
    // In the first row "1" is the value of --frames, not a game switch, so the default stays. In
    // the third, "dev" counts as a game switch and replaces "level=w2a" instead of joining it.
    const struct {
        std::vector<const char*> args;
        std::vector<std::string> game;
    } cases[] = {
        {{"--default-switch", "level=w2a", "--frames", "1"}, {"level=w2a"}},
        {{"--default-switch", "level=w2a", "--default-switch", "dev"}, {"level=w2a", "dev"}},
        {{"--default-switch", "level=w2a", "dev"}, {"dev"}},
        {{"--default-switch", "level=w2a", "--", "frontend-"}, {"frontend-"}},
        {{"--default-switch", "level=w2a", "--frames", "1", "--"}, {}},
        {{"--frames", "1"}, {}},
    };
    for (const auto& c : cases) {
        HostSettings s;
        std::vector<std::string> game;
        std::string error;
        ASSERT_EQ(Parse(c.args, s, game, error), kHostOptionsRun) << error;
        EXPECT_EQ(game, c.game) << c.args.back();
    }
}

// Filling only the frames before screenshots is for runs without a window: a window shows
// every frame.
TEST(LauncherOptions, DrawShotsOnlyNeedsAHeadlessRun) {
    HostSettings s;
    std::vector<std::string> game;
    std::string error;
    // Parsing accepts the option by itself; the conflict with a window is found later by
    // Host_CheckSettings, which sees the settings together.
    ASSERT_EQ(Parse({"--draw-shots-only"}, s, game, error), kHostOptionsRun);
    EXPECT_TRUE(s.drawShotsOnly);
    // The root folder always exists, and the message expected below must be the one about the
    // window, not one about the disc.
    s.discDir = "/";
    s.headless = false;
    EXPECT_FALSE(Host_CheckSettings(s, error));
    EXPECT_EQ(error, "--draw-shots-only: only for a headless run (a window shows every frame)");
}

} // namespace

TEST(LauncherOptions, DiscFaultsByFrame) {
    HostSettings s;
    std::vector<std::string> game;
    std::string error;
    // The form is kind@frame, with an optional +length. "cover@20+30" gives frame 20 and length
    // 30; "NODISC@5" shows that capitals are accepted and that a length left out is stored as 0.
    ASSERT_EQ(Parse({"--disc-fault", "cover@20+30", "--disc-fault", "NODISC@5"}, s, game, error),
              kHostOptionsRun);
    ASSERT_EQ(s.discFaults.size(), 2u);
    EXPECT_EQ(s.discFaults[0].kind, 2);
    EXPECT_EQ(s.discFaults[0].frame, 20);
    EXPECT_EQ(s.discFaults[0].frames, 30);
    EXPECT_EQ(s.discFaults[1].kind, 1);
    EXPECT_EQ(s.discFaults[1].frames, 0);
    for (const char* bad : {"cover", "lid@3", "cover@", "cover@x", "retry@3+0", "wrong@-1"}) {
        HostSettings t;
        EXPECT_EQ(Parse({"--disc-fault", bad}, t, game, error), kHostOptionsError) << bad;
    }
}

TEST(LauncherOptions, CardFaultsByFrameOrWrite) {
    HostSettings s;
    std::vector<std::string> game;
    std::string error;
    // In place of a frame number the word "write" may follow the "@", which sets onWrite.
    ASSERT_EQ(Parse({"--card-fault", "pull@40+10", "--card-fault", "PULL@write"}, s, game, error),
              kHostOptionsRun);
    ASSERT_EQ(s.cardFaults.size(), 2u);
    EXPECT_FALSE(s.cardFaults[0].onWrite);
    EXPECT_EQ(s.cardFaults[0].frame, 40);
    EXPECT_EQ(s.cardFaults[0].frames, 10);
    EXPECT_TRUE(s.cardFaults[1].onWrite);
    EXPECT_EQ(s.cardFaults[1].frames, 0);
    // "pull@writes" shows that the word must match to its end, and "pull@3+" that a plus sign
    // needs a number after it.
    for (const char* bad : {"pull", "push@3", "pull@", "pull@x", "pull@write+0", "pull@-1",
                            "pull@writes", "pull@3+"}) {
        HostSettings t;
        EXPECT_EQ(Parse({"--card-fault", bad}, t, game, error), kHostOptionsError) << bad;
    }
}

// A disc folder holds the game's data when one of the start archives is a readable file,
// whatever its letter case; anything else there does not count.
TEST(LauncherOptions, DiscHasGameDataOnlyWithAnArchive) {
    // A writable array, because mkdtemp replaces the X characters in place.
    char pattern[] = "/tmp/dorvin_discdata_XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    std::string root = pattern;
    struct Case {
        const char* file; // made in the folder; a name ending in '/' is a folder
        bool hasData;
    };
    // Each row's index becomes its folder's name, and the checks after the loop use folders 0
    // (empty), 4 (Data_GC.zfa) and 6 (Patch_GC.zfa). Add new rows at the end, or change those
    // numbers too.
    const Case cases[] = {
        {nullptr, false},        {"global.mad", false},   {"music/", false},
        {"Data_GC.zfa/", false}, {"Data_GC.zfa", true},   {"data_gc.ZFA", true},
        {"Patch_GC.zfa", true},  {"Update_GC.zfa", true}, {"Data_GC.zfa.bak", false},
    };
    int n = 0;
    for (const Case& c : cases) {
        std::string dir = root + "/" + std::to_string(n++);
        ASSERT_EQ(mkdir(dir.c_str(), 0755), 0);
        if (c.file) {
            std::string path = dir + "/" + c.file;
            if (path.back() == '/') {
                ASSERT_EQ(mkdir(path.c_str(), 0755), 0);
            } else {
                FILE* f = fopen(path.c_str(), "wb");
                ASSERT_NE(f, nullptr);
                // One byte is enough: without an archive check, the contents do not have to be a
                // real archive.
                fputs("x", f);
                fclose(f);
            }
        }
        EXPECT_EQ(Host_DiscHasGameData(dir), c.hasData) << (c.file ? c.file : "(empty)");
    }
    EXPECT_FALSE(Host_DiscHasGameData(root + "/nowhere"));

    // An archive the file layer cannot open counts as missing; the main archive's reason is
    // given, and another archive that opens still holds the data.
    HostArchiveCheck refuseMain = [](const std::string& path, std::string& why) {
        // The reason is written even when the archive is accepted, so the empty text expected for
        // folder 6 shows that a success passes on no reason.
        why = "its table is damaged";
        return path.find("Data_GC") == std::string::npos;
    };
    std::string why;
    EXPECT_FALSE(Host_DiscHasGameData(root + "/4", refuseMain, &why));
    EXPECT_EQ(why, "Data_GC.zfa unusable: its table is damaged");
    // The path in folder 6 does not contain "Data_GC", so the check accepts it. The text left by
    // the call before must be gone as well.
    EXPECT_TRUE(Host_DiscHasGameData(root + "/6", refuseMain, &why));
    EXPECT_EQ(why, "");
    // Folder 0 has no archive at all, so the reason is "missing", not "unusable".
    EXPECT_FALSE(Host_DiscHasGameData(root + "/0", refuseMain, &why));
    EXPECT_EQ(why, "Data_GC.zfa missing");
    std::string cmd = "rm -rf '" + root + "'";
    EXPECT_EQ(system(cmd.c_str()), 0);
}
