// Runs the disc tool on a disc made here by an archive writer of the tests' own (another
// program writing the same format), and on its own output.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <string>

#include "tests/engine/core/disc_fixture.h"

namespace {

const std::string kTool = std::string(DORVIN_BINARY_DIR) + "/tools/disctool";

struct ToolRun {
    int status;
    std::string out;
};

// Runs the tool through the shell, so args is split at spaces and a path holding one would break
// up. Error output is thrown away and only standard output is returned. The status is -1 when
// popen fails or the process does not exit normally.
ToolRun Exec(const std::string& args) {
    std::string cmd = kTool + " " + args + " 2>/dev/null";
    FILE* p = popen(cmd.c_str(), "r");
    ToolRun r{-1, ""};
    if (!p) return r;
    std::array<char, 4096> buf;
    size_t n;
    // The pipe is read to its end before pclose; closing it earlier could cut off a tool that is
    // still writing.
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
        // GTEST_SKIP returns from SetUp and keeps the test body from running, so fclose never gets
        // a null file.
        if (!f) GTEST_SKIP() << "disctool not built";
        fclose(f);
    }
};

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
    // Each text looked for spans a line break, from the archive that ends one line to the name
    // that opens the next, so the order of the names is checked too.
    EXPECT_NE(ls.out.find("Data_GC.zfa\nfix.ini"), std::string::npos) << ls.out; // same: Data
    EXPECT_NE(ls.out.find("Patch_GC.zfa\nsame.txt"), std::string::npos) << ls.out;

    // Both archives hold this name with different contents: k = 1 shows that Patch wins, and the
    // capitals show that case does not matter.
    ToolRun cat = Exec("cat " + disc + " FIX.INI");
    EXPECT_EQ(cat.status, 0);
    EXPECT_EQ(cat.out, "[A]\nk = 1\n");
    EXPECT_EQ(Exec("cat " + disc + " none.txt").status, 1);

    ToolRun ini = Exec("ini " + disc + " data/level.ini --mask ntsc");
    EXPECT_EQ(ini.status, 0);
    EXPECT_NE(ini.out.find("field=\"t\" mask=\"pal\" (masked out)"), std::string::npos) << ini.out;
    EXPECT_NE(ini.out.find(
                  "1   field=\"x\" [\"#255\" int=0 float=1 flag=0] [\"on\" int=0 float=0 flag=1]"),
              std::string::npos)
        << ini.out;
}

TEST_F(DiscToolTest, PacksArchivesAndPackagesTheEngineReads) {
    WriteDiscFile("src/Sub/File.TXT", "hello");
    WriteDiscFile("src/a.ini", "x = 1\n");
    ASSERT_EQ(Exec("pack " + disc + "/Data_GC.zfa " + disc + "/src").status, 0);
    WriteDiscFile("lvl/one.txt", "1");
    WriteDiscFile("lvl/two.txt", "22");
    WriteDiscFile("list.txt", "+two.txt\r\none.txt\r\n");
    ASSERT_EQ(Exec("pkg " + disc + "/w1a " + disc + "/lvl " + disc + "/list.txt").status, 0);
    // The list is kept byte for byte, plus sign and carriage returns included.
    EXPECT_EQ(ReadHostFile(disc + "/w1a.pkg"), "+two.txt\r\none.txt\r\n");
    // Names in the archive start below src, so src/Sub/File.TXT is found as sub/file.txt.
    EXPECT_EQ(Exec("cat " + disc + " sub/file.txt").out, "hello");

    ASSERT_TRUE(FileSys_RegisterArchive("Data_GC.zfa", false));
    ASSERT_TRUE(FileSys_RegisterArchive("w1a.bpk", false));
    EXPECT_TRUE(FileSys_Exists("A.INI", nullptr));
    int size = 0;
    char* two = static_cast<char*>(FileSys_Load("two.txt", &size, nullptr, 0));
    ASSERT_NE(two, nullptr);
    EXPECT_EQ(std::string(two, size_t(size)), "22");
    // Archive 1 is the package, registered second; its two files must not share a stamp.
    EXPECT_EQ(FileSys_GetArchive(1)->entries[0].stamp != FileSys_GetArchive(1)->entries[1].stamp,
              true);
    EXPECT_NE(Exec("pack " + disc + "/x.zfa " + disc + "/nothing").status, 0);
}

} // namespace
