// Runs the disc tool on a disc made here by an archive writer of the tests' own (another
// program writing the same format), and on its own output.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "console/card/card.h"
#include "console/gx/gxenum.h"
#include "console/gx/texdecode.h"
#include "console/os/os.h"
#include "engine/card/memorycard.h"
#include "host/host.h"
#include "tests/engine/core/discfixture.h"

namespace {

const std::string kTool = std::string(DORVIN_BINARY_DIR) + "/tools/disctool";

struct ToolRun {
    int status;
    std::string out;
};

// The tool's exit status and standard output (with its standard error after `withErrors`).
ToolRun Exec(const std::string& args, bool withErrors = false) {
    std::string cmd = kTool + " " + args + (withErrors ? " 2>&1" : " 2>/dev/null");
    FILE* p = popen(cmd.c_str(), "r");
    ToolRun r{-1, ""};
    if (!p) return r;
    std::array<char, 4096> buf;
    size_t n;
    while ((n = fread(buf.data(), 1, buf.size(), p)) > 0)
        r.out.append(buf.data(), n);
    int status = pclose(p);
    r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}

class DiscToolTest : public DiscTest {
  protected:
    void SetUp() override {
        DiscTest::SetUp();
        FILE* f = fopen(kTool.c_str(), "rb");
        if (!f) GTEST_SKIP() << "disctool not built";
        fclose(f);
    }
};

// --help prints the usage, a line per verb, to standard output; a missing or unknown verb is
// refused with status 2 and nothing on standard output (the usage goes to standard error).
TEST_F(DiscToolTest, HelpListsEveryVerb) {
    ToolRun help = Exec("--help");
    EXPECT_EQ(help.status, 0);
    for (const char* verb :
         {"pack", "pkg", "ls",  "cat", "ini", "tex",   "tpl", "fnt", "gsb", "adp",  "cgr",
          "ray",  "mdl", "anm", "thp", "qsm", "water", "ui",  "cam", "tq2", "card", "map"})
        EXPECT_NE(help.out.find(std::string("\n  ") + verb + " "), std::string::npos)
            << verb << "\n"
            << help.out;
    for (const char* args : {"", "frobnicate", "ls"}) {
        ToolRun r = Exec(args);
        EXPECT_EQ(r.status, 2) << args;
        EXPECT_EQ(r.out, "") << args;
    }
}

TEST_F(DiscToolTest, ListsCatsAndParsesWhatTheEngineSees) {
    // Unaligned data, 256-byte records and an unused value: written by another program.
    WriteArchive("Patch_GC.zfa", {{"same.txt", "same", 7}, {"fix.ini", "[A]\nk = 1\n", 1}}, 1);
    WriteArchive("Data_GC.zfa",
                 {{"same.txt", "same", 7},
                  {"Fix.ini", "[A]\nk = 0\n", 2},
                  {"data/Level.ini", "<pal>t = p\nb\n{\nx = #255 on\n}\n"}},
                 3);
    ToolRun ls = Exec("ls " + disc);
    EXPECT_EQ(ls.status, 0);
    EXPECT_NE(ls.out.find("archive 0 Patch_GC.zfa 2 entries"), std::string::npos) << ls.out;
    EXPECT_NE(ls.out.find("archive 1 Data_GC.zfa 3 entries"), std::string::npos) << ls.out;
    EXPECT_NE(ls.out.find("Data_GC.zfa\nfix.ini"), std::string::npos) << ls.out; // same: Data
    EXPECT_NE(ls.out.find("Patch_GC.zfa\nsame.txt"), std::string::npos) << ls.out;

    ToolRun cat = Exec("cat " + disc + " FIX.INI");
    EXPECT_EQ(cat.status, 0);
    EXPECT_EQ(cat.out, "[A]\nk = 1\n");
    EXPECT_EQ(Exec("cat " + disc + " none.txt").status, 1);

    ToolRun ini = Exec("ini " + disc + " data/level.ini --mask ntsc");
    EXPECT_EQ(ini.status, 0);
    // The byte count is the file's size (29 bytes of text).
    EXPECT_NE(ini.out.find(" lines, 29 bytes\n"), std::string::npos) << ini.out;
    EXPECT_NE(ini.out.find("field=\"t\" mask=\"pal\" (masked out)"), std::string::npos) << ini.out;
    EXPECT_NE(ini.out.find(
                  "1   field=\"x\" [\"#255\" int=0 float=1 flag=0] [\"on\" int=0 float=0 flag=1]"),
              std::string::npos)
        << ini.out;
}

// A damaged archive draws a warning from the engine; "cat" still writes exactly the file's
// bytes to standard output, so its output can be redirected into a file.
TEST_F(DiscToolTest, CatWritesOnlyTheFileBytesWhenAnArchiveDrawsAWarning) {
    std::string bytes("bin\0ary\xff\n", 9);
    WriteArchive("Data_GC.zfa", {{"blob.bin", bytes, 1}}, 1);
    WriteDiscFile("Update_GC.zfa", std::string(64, '\xff'));
    ToolRun cat = Exec("cat " + disc + " blob.bin");
    EXPECT_EQ(cat.status, 0);
    EXPECT_EQ(cat.out, bytes);
}

TEST_F(DiscToolTest, PacksArchivesAndPackagesTheEngineReads) {
    WriteDiscFile("src/Sub/File.TXT", "hello");
    WriteDiscFile("src/a.ini", "x = 1\n");
    ASSERT_EQ(Exec("pack " + disc + "/Data_GC.zfa " + disc + "/src").status, 0);
    WriteDiscFile("lvl/one.txt", "1");
    WriteDiscFile("lvl/two.txt", "22");
    WriteDiscFile("list.txt", "+two.txt\r\none.txt\r\n");
    ASSERT_EQ(Exec("pkg " + disc + "/w1a " + disc + "/lvl " + disc + "/list.txt").status, 0);
    EXPECT_EQ(ReadHostFile(disc + "/w1a.pkg"), "+two.txt\r\none.txt\r\n");
    EXPECT_EQ(Exec("cat " + disc + " sub/file.txt").out, "hello");

    ASSERT_TRUE(FileSys_RegisterArchive("Data_GC.zfa", false));
    ASSERT_TRUE(FileSys_RegisterArchive("w1a.bpk", false));
    EXPECT_TRUE(FileSys_Exists("A.INI", nullptr));
    int size = 0;
    char* two = static_cast<char*>(FileSys_Load("two.txt", &size, nullptr, 0));
    ASSERT_NE(two, nullptr);
    EXPECT_EQ(std::string(two, size_t(size)), "22");
    EXPECT_EQ(FileSys_GetArchive(1)->entries[0].stamp != FileSys_GetArchive(1)->entries[1].stamp,
              true);
    EXPECT_NE(Exec("pack " + disc + "/x.zfa " + disc + "/nothing").status, 0);
}

TEST_F(DiscToolTest, WritesCollisionFilesAndAnswersRaysThroughTheDisc) {
    // A floor of two materials at height 0 and a wall at x = 50 that never counts as ground.
    WriteDiscFile("src/room.txt", "cellsize 40\n"
                                  "v 0 0 0\nv 100 0 0\nv 100 0 100\nv 0 0 100 10 20 30 40\n"
                                  "f 1 2 3 0x1\nf 1 3 4 0x2\n"
                                  "v 50 0 0\nv 50 0 100\nv 50 80 100\nv 50 80 0\n"
                                  "f -4 -3 -2 0x40000000\nf -4 -2 -1 0x40000000\n");
    ToolRun made = Exec("cgr " + disc + "/pack/Room_07b.cgr " + disc + "/src/room.txt");
    EXPECT_EQ(made.status, 1) << "no folder to write into";
    WriteDiscFile("pack/readme.txt", "x");
    made = Exec("cgr " + disc + "/pack/Room_07b.cgr " + disc + "/src/room.txt");
    ASSERT_EQ(made.status, 0) << made.out;
    EXPECT_NE(made.out.find("4 triangles, 8 vertices"), std::string::npos) << made.out;
    ASSERT_EQ(Exec("pack " + disc + "/Data_GC.zfa " + disc + "/pack").status, 0);

    struct Case {
        const char* args;
        int status;
        const char* out; // expected start of the output
    } cases[] = {
        // Down onto each material of the floor, names compared without regard to case.
        {"room_07B.CGR 80 50 20 80 -50 20", 0,
         "hit point 80 0 20 normal 0 1 0 flags 0x00000001 t 0.5"},
        {"Room_07b.cgr 20 50 80 20 -50 80", 0,
         "hit point 20 0 80 normal 0 1 0 flags 0x00000002 t 0.5"},
        // From below the floor the normal turns towards the start.
        {"Room_07b.cgr 80 -50 20 80 50 20", 0, "hit point 80 0 20 normal 0 -1 0"},
        // Across the wall from either side: the nearer face, facing the start.
        {"Room_07b.cgr 10 40 70 90 40 70", 0,
         "hit point 50 40 70 normal -1 0 0 flags 0x40000000 t 0.5"},
        {"Room_07b.cgr 90 40 70 10 40 70", 0, "hit point 50 40 70 normal 1 0 0"},
        {"Room_07b.cgr 10 40 70 50 40 70", 0, "hit point 50 40 70 normal -1 0 0"}, // t = 1
        {"Room_07b.cgr 200 50 20 200 -50 20", 0, "no hit"},
        {"Room_08b.cgr 80 50 20 80 -50 20", 1, ""},  // not on the disc
        {"readme_allb.cgr 0 1 0 0 -1 0", 1, ""},     // not on the disc either
        {"room.cgr 80 50 20 80 -50 20", 1, ""},      // not a name the game gives a file
        {"Room_07b.cgr 80 50 20 80 -50 2x", 1, ""},  // not a number
        {"Room_07b.cgr 80 50 20 80 -50 nan", 1, ""}, // not a finite number
    };
    for (const Case& c : cases) {
        ToolRun r = Exec("ray " + disc + " " + c.args);
        EXPECT_EQ(r.status, c.status) << c.args << "\n" << r.out;
        if (*c.out) {
            EXPECT_EQ(r.out.find(c.out), 0u) << c.args << "\n" << r.out;
        }
    }

    // A file the engine refuses is reported, and a source with an error writes nothing.
    WriteDiscFile("pack/bad_allb.cgr", std::string(0xcf, '\0')); // shorter than its header
    ASSERT_EQ(Exec("pack " + disc + "/Data_GC.zfa " + disc + "/pack").status, 0);
    EXPECT_EQ(Exec("ray " + disc + " bad_allb.cgr 0 1 0 0 -1 0").status, 1);
    WriteDiscFile("src/broken.txt", "v 0 0 0\nf 1 2 3\n");
    EXPECT_EQ(Exec("cgr " + disc + "/broken.cgr " + disc + "/src/broken.txt").status, 1);
    EXPECT_EQ(ReadHostFile(disc + "/broken.cgr"), "<missing>");
    EXPECT_EQ(Exec("cgr " + disc + "/x.cgr " + disc + "/src/none.txt").status, 1);
}

} // namespace

namespace {

TEST_F(DiscToolTest, WritesWaterFilesAndFindsTheirHeightThroughTheDisc) {
    WriteDiscFile("src/pond.txt", "# two pieces, the second over the first's corner\n"
                                  "piece pond\nmaterial water\nstrip\n"
                                  "v 0 10 0 0 0\nv 100 10 0 1 0\nv 0 10 100 0 1\nv 100 10 100 1 1\n"
                                  "piece pond_2\nmaterial water\nstrip\n"
                                  "v 80 12 80 0 0 64 64 128 128\nv 200 12 80 1 0\n"
                                  "v 80 12 200 0 1\nv 200 12 200 1 1\n");
    WriteDiscFile("src/bad.txt", "piece p\nv 0 0 0 0 0\n");
    WriteDiscFile("pack/water_types.ini", "[default]\n[pond]\ncolor 0 0 1 1\n");
    ToolRun made = Exec("qsm " + disc + "/pack/pond.qsm " + disc + "/src/pond.txt");
    ASSERT_EQ(made.status, 0) << made.out;
    EXPECT_NE(made.out.find("2 pieces"), std::string::npos) << made.out;
    EXPECT_EQ(Exec("qsm " + disc + "/pack/bad.qsm " + disc + "/src/bad.txt").status, 1);
    ASSERT_EQ(Exec("pack " + disc + "/Data_GC.zfa " + disc + "/pack").status, 0);

    const struct {
        const char* args;
        int status;
        const char* out;
    } cases[] = {
        {"pond 50 10 50", 0, "water piece 0 pond type pond height 10"},
        {"pond 90 10 90", 0, "water piece 0 pond type pond height 10"}, // the first piece
        {"pond 150 12 150", 0, "water piece 1 pond type pond height 12"},
        {"pond.qsm 150 12 150", 0, "water piece 1 pond type pond height 12"}, // its full name
        {"POND.QSM 50 10 50", 0, "water piece 0 pond type pond height 10"},
        {"pond 150 11 150", 0, "no water"},
        {"pond 150 11 150 0 1", 0, "water piece 1 pond type pond height 12"},
        {"pond 300 12 300", 0, "no water"},
        {"lake 50 10 50", 1, ""},
        {"pond 50 x 50", 1, ""},
    };
    for (const auto& c : cases) {
        ToolRun r = Exec("water " + disc + " " + c.args);
        EXPECT_EQ(r.status, c.status) << c.args << "\n" << r.out;
        if (*c.out) {
            EXPECT_EQ(r.out.find(c.out), 0u) << c.args << "\n" << r.out;
        }
    }
}

// A layout with events: each prints with the element its target resolved to (or none for a
// name that is not there) and its argument read by the message's kind; the include is read
// into the same element, and a key no element knows is not printed.
TEST_F(DiscToolTest, PrintsALayoutWithItsResolvedEvents) {
    WriteArchive(
        "Data_GC.zfa",
        {{"menu.ui", "Menu\n{\n include parts.ui\n UIScreen\n {\n  id Main\n  OnEnter\n"
                     "  {\n   target Group\n   message SetSelection\n   argument 1\n  }\n"
                     "  OnCancelPressed\n  {\n   target Nowhere\n   message PopScreen\n"
                     "  }\n  UIButtonGroup\n  {\n   id Group\n   OnSelectionChanged\n   {\n"
                     "    target Main\n    message Select\n    argument Ref\n   }\n   "
                     "UIButton\n   {\n    id B0\n    bEnabled 0\n    OnActivate\n    {\n"
                     "     target system\n     message PushScreen\n     argument Video\n"
                     "    }\n   }\n  }\n  UIReference\n  {\n   id Ref\n   target Group\n"
                     "   unknownKey 3\n   alignment right bottom\n  }\n }\n}\n"},
         {"parts.ui", "Parts\n{\n UIVideoScreen\n {\n  id Video\n  video intro\n"
                      "  OnComplete\n  {\n   target Main\n   message Hide\n  }\n }\n}\n"}});
    ToolRun ui = Exec("ui " + disc + " menu.ui");
    EXPECT_EQ(ui.status, 0);
    EXPECT_EQ(ui.out, "UISystem\n"
                      "  UIVideoScreen Video\n"
                      "    video intro\n"
                      "    event OnComplete -> Main Hide\n"
                      "  UIScreen Main\n"
                      "    event OnEnter -> Group SetSelection 1\n"
                      "    event OnCancelPressed -> (none) PopScreen\n"
                      "    UIButtonGroup Group\n"
                      "      event OnSelectionChanged -> Main Select\n"
                      "      UIButton B0\n"
                      "        disabled\n"
                      "        event OnActivate -> (UISystem) PushScreen Video\n"
                      "    UIReference Ref\n"
                      "      alignment 10\n"
                      "      target Group\n");
    ToolRun missing = Exec("ui " + disc + " nothing.ui");
    EXPECT_EQ(missing.status, 1);
    EXPECT_EQ(missing.out, "");
}

} // namespace

// "card" lists a card folder's three save slots as the game reads them: the comment lines,
// the card's time stamp, whether the checksum holds and the block's level, lives and health;
// an empty slot and a damaged file are named as such.
TEST_F(DiscToolTest, CardListsTheSavesAsTheGameReadsThem) {
    const std::string cards = root + "/card";
    Host_Settings().cardDir = cards;
    Host_Settings().cardDirB = "";
    OrnMemoryCard_InitModule();
    OrnMemoryCard_SetAppInfo(nullptr, "Dorvin", nullptr);
    std::vector<u8> block(1712, 0);
    auto put = [&](size_t at, u32 v) {
        block[at] = u8(v >> 24), block[at + 1] = u8(v >> 16), block[at + 2] = u8(v >> 8),
        block[at + 3] = u8(v);
    };
    put(0x58, 4);  // level
    put(0x67C, 2); // lives
    put(0x680, 3); // health
    OrnMemoryCard_Save(0, 0, block.data(), 1712, "G1: 12/15/2026 8:05", nullptr);
    for (int i = 0; i < 1000 && OrnMemoryCard_GetStatus(0) == kOrnMemCardBusy; i++) {
        OS_RunWaitPollers();
        OrnMemoryCard_Update();
    }
    ASSERT_EQ(OrnMemoryCard_GetStatus(0), kOrnMemCardOk);
    // A file of slot 2 that is cut short.
    {
        std::ofstream cut(cards + "/00-DRVE-Data2.gci", std::ios::binary);
        cut << std::string(100, 'x');
    }
    CARDInit();
    ToolRun r = Exec("card " + cards);
    EXPECT_EQ(r.status, 0);
    EXPECT_NE(r.out.find("slot 0: \"Dorvin\" / \"G1: 12/15/2026 8:05\"\n  time "),
              std::string::npos)
        << r.out;
    EXPECT_NE(r.out.find("crc ok  level 4  lives 2  health 3\n"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("slot 1: empty\n"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("slot 2: damaged\n"), std::string::npos) << r.out;
    // The damaged file is named once, under the tool's own name, however often it is read.
    const std::string said = Exec("card " + cards, true).out;
    const std::string warning = "disctool: memory card slot A: " + cards + "/00-DRVE-Data2.gci";
    const size_t first = said.find(warning);
    EXPECT_NE(first, std::string::npos) << said;
    EXPECT_EQ(said.find(warning, first + 1), std::string::npos) << said;
    // A folder that is not there is said, and not made.
    const std::string nowhere = root + "/nothing-here/x";
    ToolRun missing = Exec("card " + nowhere, true);
    EXPECT_EQ(missing.status, 2);
    EXPECT_NE(missing.out.find(nowhere + ": no such folder"), std::string::npos) << missing.out;
    EXPECT_FALSE(std::filesystem::exists(root + "/nothing-here"));
}

namespace {

// A texel of a map texture the console decodes, and the colour it holds (within RGB555's steps).
struct MapProbe {
    int i, j;
    u8 r, g, b;
};

void ExpectMapTexels(const std::string& tex, const std::vector<MapProbe>& probes) {
    ASSERT_EQ(tex.size(), size_t(32 + 256 * 256 * 2));
    std::vector<u8> texels(256 * 256 * 4);
    ASSERT_TRUE(GX_DecodeTexture(GX_TF_RGB5A3, reinterpret_cast<const u8*>(tex.data()) + 32,
                                 u32(tex.size() - 32), 256, 256, texels.data()));
    for (const MapProbe& p : probes) {
        const u8* t = texels.data() + 4 * (size_t(p.j) * 256 + size_t(p.i));
        EXPECT_NEAR(t[0], p.r, 8) << p.i << ", " << p.j;
        EXPECT_NEAR(t[1], p.g, 8) << p.i << ", " << p.j;
        EXPECT_NEAR(t[2], p.b, 8) << p.i << ", " << p.j;
        EXPECT_EQ(t[3], 255) << p.i << ", " << p.j;
    }
}

// The map of the final level's arena from a floor of 2000 x 2000 south-east of its middle: a
// texture the console decodes, over the rectangle the game's radar gives the level.
TEST_F(DiscToolTest, DrawsALevelsMapFromItsZonesFloors) {
    WriteDiscFile("src/arena_allb.cgr.txt", "v 0 0 -2000\nv 2000 0 -2000\nv 2000 0 0\nv 0 0 0\n"
                                            "f 1 2 3 0x1\nf 1 3 4 0x1\n");
    ToolRun made =
        Exec("map " + disc + "/fx_mapw6c.tex fx_mapw6c " + disc + "/src/arena_allb.cgr.txt");
    ASSERT_EQ(made.status, 0) << made.out;
    EXPECT_NE(made.out.find("map of level w6c, 256 x 256 texels over x -4002 to 3992, z 4020 to "
                            "-3973; 2 floor triangles on 4096 texels, heights 0 to 0"),
              std::string::npos)
        << made.out;
    // x 0..2000 is texel columns 128..191, z 0..-2000 rows 129..192: the floor inside, its rim
    // on column 128, the dark ground outside, off the grid's lines.
    ExpectMapTexels(ReadHostFile(disc + "/fx_mapw6c.tex"), {{170, 170, 70, 110, 90},
                                                            {128, 170, 60, 220, 90},
                                                            {127, 170, 10, 30, 60},
                                                            {170, 193, 10, 30, 60},
                                                            {100, 100, 10, 30, 60}});

    // Geometry and names that make no map are refused, the culprit named, nothing written.
    WriteDiscFile("src/torn_allb.cgr.txt", "v 0 0 0\nv 1 0 0\nf 1 2 3\n");
    WriteDiscFile("src/garbled_allb.cgr.txt", "v 0 zero 0\n");
    WriteDiscFile("src/far_allb.cgr.txt", "v 90000 0 -2000\nv 92000 0 -2000\nv 92000 0 0\n"
                                          "f 1 2 3\n");
    struct Refusal {
        std::string args, message;
    };
    const std::string src = disc + "/src/";
    const Refusal refusals[] = {
        {"fx_mapw6c " + src + "torn_allb.cgr.txt",
         src + "torn_allb.cgr.txt is unusable: line 3: no such vertex"},
        {"fx_mapw6c " + src + "garbled_allb.cgr.txt", src + "garbled_allb.cgr.txt is unusable: "},
        {"fx_mapw6c " + src + "none_allb.cgr.txt",
         src + "none_allb.cgr.txt is unusable: it cannot be read"},
        {"fx_mapw6c " + src + "far_allb.cgr.txt", "fx_mapw6c is unusable: no floor lies inside"},
        {"fx_mapw9z " + src + "arena_allb.cgr.txt", "fx_mapw9z names no level's map"},
        {"fx_mapw2c " + src + "arena_allb.cgr.txt", "level w2c has no positional map"},
        {"fx_mapw6c_top " + src + "arena_allb.cgr.txt", "level w6c has no upper floor's map"},
        {"fx_mapw5a_race " + src + "arena_allb.cgr.txt", "level w5a has no race map"},
        {"fx_mapw3a_bird " + src + "arena_allb.cgr.txt", "level w3a has no bird chase map"},
        {"fx_mapw6c " + src + "arena_allb.cgr.txt --size 4000",
         "fx_mapw6c is unusable: a map's side must be 8 to 1024 texels, not 4000"},
    };
    for (const Refusal& r : refusals) {
        ToolRun run = Exec("map " + disc + "/refused.tex " + r.args, true);
        EXPECT_EQ(run.status, 1) << r.args;
        EXPECT_NE(run.out.find("disctool: " + r.message), std::string::npos) << run.out;
        EXPECT_EQ(ReadHostFile(disc + "/refused.tex"), "<missing>") << r.args;
    }
}

// The river race's map: its rectangle (x 1050 to 21437, z 4220 to -16166) lies east of a
// channel at x 0..2000, z -12000..-10000, which the radar's repeating sampler shows on the
// rectangle's last and first columns; the tool draws it there.
TEST_F(DiscToolTest, DrawsARaceMapWhereTheRadarsRepeatingSamplerShowsTheFloors) {
    WriteDiscFile("src/channel_allb.cgr.txt",
                  "v 0 0 -12000\nv 2000 0 -12000\nv 2000 0 -10000\nv 0 0 -10000\n"
                  "f 1 2 3 0x1\nf 1 3 4 0x1\n");
    ToolRun made = Exec("map " + disc + "/fx_mapw3a_race.tex fx_mapw3a_race " + disc +
                        "/src/channel_allb.cgr.txt");
    ASSERT_EQ(made.status, 0) << made.out;
    EXPECT_NE(made.out.find("race map of level w3a, 256 x 256 texels over x 1050 to 21437, z 4220 "
                            "to -16166; 2 floor triangles"),
              std::string::npos)
        << made.out;
    // x 0..1050 falls on columns 243..255, x 1050..2000 on 0..11; z on rows 179..203.
    ExpectMapTexels(ReadHostFile(disc + "/fx_mapw3a_race.tex"), {{250, 190, 70, 110, 90},
                                                                 {5, 190, 70, 110, 90},
                                                                 {243, 190, 60, 220, 90},
                                                                 {11, 190, 60, 220, 90},
                                                                 {100, 190, 10, 30, 60},
                                                                 {5, 100, 10, 30, 60}});
}

} // namespace
