/*
 * Runs the package loader against small archives written for each test. A package is a list of
 * names whose files are read ahead, either at once or in the background as wait points pass, and
 * the first FileSys_Load of a name then gets the copy held in memory. The archives are registered
 * before a list is loaded, because names that cannot be found are dropped. OrnPackage_Free ends
 * the package and cancels reads still in progress; it returns true in the recording test, where a
 * list is written.
 */
#include "engine/core/package.h"

#include "engine/core/cmdline.h"
#include "tests/engine/core/discfixture.h"

namespace {

class PackageTest : public DiscTest {
  protected:
    void SetUp() override {
        DiscTest::SetUp();
        SetCommandLine("");
    }
    // The package is freed while the disc fixture still exists, and the command line is cleared so
    // that an option such as outputPackages does not carry over to the next test.
    void TearDown() override {
        OrnPackage_Free();
        SetCommandLine("");
        DiscTest::TearDown();
    }
    void SetCommandLine(const char* text) {
        // Copying one byte less than the size keeps the last zero of the zero-filled array, so
        // text that is cut short stays terminated. The arguments are parsed before
        // OrnPackage_InitModule, so the module starts with the new options in place.
        strncpy(commandLine, text, sizeof(commandLine) - 1);
        System_InitCommandLineArgs(commandLine);
        OrnPackage_InitModule();
    }
    void WaitLoaded() {
        float fraction = -1;
        // The limit turns a load that never ends into a failed check instead of a hang.
        for (int i = 0; i < 1000 && !OrnPackage_IsLoaded(&fraction, nullptr); i++)
            OS_WaitPoint();
        EXPECT_TRUE(OrnPackage_IsLoaded(&fraction, nullptr));
        EXPECT_FLOAT_EQ(fraction, 1.0f);
    }
    char commandLine[256] = {};
};

TEST_F(PackageTest, ListLinesAreCleanedAndServedOnceFromMemory) {
    WriteArchive("Data_GC.zfa",
                 {{"sound/sfx_w1a.gsb", "bank"}, {"hero.gmd", "model"}, {"x.txt", "x"}});
    ASSERT_TRUE(FileSys_RegisterArchive("Data_GC.zfa", false));
    // Six lines leave three entries: spaces, tabs and carriage returns are trimmed, names become
    // lower case, Hero.mdl and HERO.GMD together leave one hero.gmd, and the blank line and
    // missing.txt leave none. The leading + is not part of the name; it marks the entry as
    // temporary.
    OrnPackage_LoadDynamic("  +Sound/SFX_W1A.GSB  \r\nHero.mdl\n\nmissing.txt\nHERO.GMD\n\tx.txt",
                           false, "lvl");
    ASSERT_EQ(OrnPackage_GetEntryCount(), 3);
    bool sawBank = false, sawModel = false;
    for (int i = 0; i < 3; i++) {
        const OrnPackageEntry& e = pPackageEntries[i];
        if (strcmp(e.name, "sound/sfx_w1a.gsb") == 0) sawBank = e.temporary;
        if (strcmp(e.name, "hero.gmd") == 0) sawModel = !e.temporary && e.data;
    }
    EXPECT_TRUE(sawBank);
    EXPECT_TRUE(sawModel);
    float fraction = 0;
    int bytes = 0;
    EXPECT_TRUE(OrnPackage_IsLoaded(&fraction, &bytes));
    EXPECT_EQ(bytes, 10);

    // The disc now fails: the first load still comes from memory, the second goes to the disc.
    DVD_SetReadError("Data_GC.zfa", TRUE);
    int size = 0;
    char* model = static_cast<char*>(FileSys_Load("Hero.GMD", &size, nullptr, 0));
    ASSERT_NE(model, nullptr);
    EXPECT_EQ(std::string(model, size_t(size)), "model");
    // A zero byte follows the data and is not counted in the size, so loaded text can be used as a
    // string.
    EXPECT_EQ(model[size], 0);
    EXPECT_EQ(FileSys_Load("hero.gmd", &size, nullptr, 0), nullptr);
    DVD_SetReadError("Data_GC.zfa", FALSE);

    // A caller's buffer gets no more than its copy size.
    char buffer[8];
    memset(buffer, '-', sizeof(buffer));
    EXPECT_EQ(FileSys_Load("sound/sfx_w1a.gsb", &size, buffer, 2), buffer);
    EXPECT_EQ(std::string(buffer, 3), "ba-");
    EXPECT_FALSE(OrnPackage_Free());
    EXPECT_EQ(heap.tempUsed, 0);
}

TEST_F(PackageTest, NearbyFilesAreReadInOneChunk) {
    std::string a(0x800, 'a'), b(0x800, 'b'), c(0x800, 'c'), d(0x800, 'd');
    WriteArchive(
        "Data_GC.zfa",
        {{"a", a, 0, 0}, {"b", b, 0, 0x1000}, {"c", c, 0, 0x2000}, {"d", d, 0, 0x2800 + 0x20000}});
    ASSERT_TRUE(FileSys_RegisterArchive("Data_GC.zfa", false));
    OrnPackage_LoadDynamic("d\nc\nb\na\n", true, nullptr);
    EXPECT_EQ(pPackageEntries[0].offset, 0); // sorted by disc offset
    OrnPackage_Update();
    int handle = FileSys_GetArchive(0)->asyncHandle;
    ASSERT_GE(handle, 0);
    EXPECT_EQ(DVD_PendingCommands(), 1);
    // The read runs from a at 0 to the end of c, 0x2000 + 0x800 = 0x2800, and takes in the gaps
    // between the files. The fourth file starts 0x20000 beyond that, too far away to join.
    EXPECT_EQ(gcFiles[handle].fileInfo.cb.length, 0x2800);
    OS_WaitPoint();
    OrnPackage_Update();
    EXPECT_EQ(DVD_PendingCommands(), 1);
    EXPECT_EQ(gcFiles[handle].fileInfo.cb.length, 0x800); // the far file on its own
    WaitLoaded();
    for (const char* name : {"a", "b", "c", "d"}) {
        int size = 0;
        char* data = static_cast<char*>(FileSys_Load(name, &size, nullptr, 0));
        ASSERT_NE(data, nullptr);
        EXPECT_EQ(std::string(data, size_t(size)), std::string(0x800, name[0]));
    }
}

TEST_F(PackageTest, PackageFilesWithTheirArchiveLoadAsynchronously) {
    std::string bpk = BytesToString(BuildZfa({{"lvl/a.ini", "a = 1"}, {"lvl/b.tex", "BTEX"}}));
    WriteArchive("Data_GC.zfa", {{"w1a.pkg", "lvl/a.ini\r\nlvl/b.tex\r\n"}, {"w1a.bpk", bpk}});
    ASSERT_TRUE(FileSys_RegisterArchive("Data_GC.zfa", false));
    int total = 0, count = 0;
    EXPECT_TRUE(OrnPackage_GetInfo("w1a", &total, &count));
    EXPECT_EQ(total, 0); // the names live in the package archive, not registered yet
    OrnPackage_Load("w1a", true);
    float fraction = -1;
    EXPECT_FALSE(OrnPackage_IsLoaded(&fraction, nullptr));
    EXPECT_EQ(fraction, 0.0f);
    WaitLoaded();
    EXPECT_EQ(OrnPackage_GetEntryCount(), 2);
    EXPECT_FALSE(OrnPackage_GetInfo("w1a", &total, &count)); // not while a package is held
    // Loading w1a also registered w1a.bpk as a second archive, and freeing the package removes it
    // again. GetInfo therefore still finds the list at the end but counts no files.
    EXPECT_EQ(FileSys_GetArchiveCount(), 2);
    int size = 0;
    char* tex = static_cast<char*>(FileSys_Load("LVL/B.TEX", &size, nullptr, 0));
    ASSERT_NE(tex, nullptr);
    EXPECT_EQ(std::string(tex, 4), "BTEX");
    EXPECT_FALSE(OrnPackage_Free());
    EXPECT_EQ(FileSys_GetArchiveCount(), 1);
    EXPECT_EQ(heap.tempUsed, 0);
    EXPECT_TRUE(OrnPackage_GetInfo("w1a", &total, &count));
    EXPECT_EQ(count, 0);
}

// A voice line is a dynamic package read while the game goes on. Under the fixed step the wait
// point at which it completes follows from the files alone: a drive four times slower than the
// frame, or a loaded machine, gives the same count, so two runs give the same frames and sound.
TEST_F(PackageTest, AnAsynchronousLoadEndsAtTheSameWaitPointOnASlowDrive) {
    std::string far(300 * 1024, 'x'); // far apart: read in steps of their own
    WriteArchive("Data_GC.zfa", {{"CS2a_07_P01RQEN.gsb", "GSB1" + far},
                                 {"CS2a_07_P02RQEN.gsb", "GSB2" + far},
                                 {"CS2a_07_P03RQEN.gsb", "GSB3"}});
    ASSERT_TRUE(FileSys_RegisterArchive("Data_GC.zfa", false));
    // The host setting and the read delay outlive this test, so both are put back. The checks
    // before that point are EXPECT, since a failed ASSERT would return early and skip the restore.
    const bool fixedStep = Host_Settings().fixedStep;
    Host_Settings().fixedStep = true;
    int waits[2] = {-1, -1};
    for (int slow = 0; slow < 2; slow++) {
        DVD_SetReadDelay(slow ? 70 : 0);
        OrnPackage_LoadDynamic("CS2a_07_P01RQEN.gsb\r\nCS2a_07_P02RQEN.gsb\r\n"
                               "CS2a_07_P03RQEN.gsb\r\n",
                               true, nullptr);
        int n = 0;
        while (n < 1000 && !OrnPackage_IsLoaded(nullptr, nullptr)) {
            OS_WaitPoint();
            n++;
        }
        waits[slow] = n;
        EXPECT_EQ(OrnPackage_GetEntryCount(), 3);
        OrnPackage_Free();
    }
    DVD_SetReadDelay(0);
    Host_Settings().fixedStep = fixedStep;
    EXPECT_GT(waits[0], 0); // really asynchronous
    // Two runs that both gave up would count 1000 each and pass the equality below, so that case
    // is excluded here.
    EXPECT_LT(waits[0], 1000);
    EXPECT_EQ(waits[1], waits[0]);
}

TEST_F(PackageTest, EmptyAndMissingPackagesAreLoadedAtOnce) {
    WriteArchive("Data_GC.zfa", {{"a.txt", "A"}});
    ASSERT_TRUE(FileSys_RegisterArchive("Data_GC.zfa", false));
    // An unknown package counts as complete with nothing to read, even when asked for
    // asynchronously, so a caller polling for it is not kept waiting.
    OrnPackage_Load("nothing", true);
    float fraction = 0;
    int bytes = -1;
    EXPECT_TRUE(OrnPackage_IsLoaded(&fraction, &bytes));
    EXPECT_EQ(fraction, 1.0f);
    EXPECT_EQ(bytes, 0);
    int size = 0;
    EXPECT_NE(FileSys_Load("a.txt", &size, nullptr, 0), nullptr);
    EXPECT_FALSE(OrnPackage_Free());
    EXPECT_FALSE(OrnPackage_GetInfo("nothing", nullptr, nullptr));
}

TEST_F(PackageTest, TheTableHoldsAtMost1024Names) {
    std::vector<ZfaTestFile> files;
    std::string list;
    for (int i = 0; i < 1100; i++) {
        files.push_back({Str_Printf("f%04d", i), "x"});
        list += Str_Printf("f%04d\n", i);
    }
    WriteArchive("Data_GC.zfa", files);
    ASSERT_TRUE(FileSys_RegisterArchive("Data_GC.zfa", false));
    OrnPackage_LoadDynamic(list.c_str(), false, nullptr);
    EXPECT_EQ(OrnPackage_GetEntryCount(), 1024);
    EXPECT_TRUE(OrnPackage_IsLoaded(nullptr, nullptr));
}

TEST_F(PackageTest, FreeingDuringALoadCancelsIt) {
    std::vector<ZfaTestFile> files;
    std::string list;
    for (int i = 0; i < 20; i++) {
        // Files 0x40000 apart lie further from each other than the gap that split the reads in the
        // chunk test, so they are not fetched together and Free arrives with files still unread.
        files.push_back({Str_Printf("f%02d", i), std::string(100, 'x'), 0, i * 0x40000});
        list += Str_Printf("f%02d\n", i);
    }
    WriteArchive("Data_GC.zfa", files);
    ASSERT_TRUE(FileSys_RegisterArchive("Data_GC.zfa", false));
    OrnPackage_LoadDynamic(list.c_str(), true, nullptr);
    OrnPackage_Update();
    EXPECT_FALSE(OrnPackage_Free());
    EXPECT_EQ(OrnPackage_GetEntryCount(), 0);
    EXPECT_EQ(heap.tempUsed, 0);
    EXPECT_FALSE(File_IsAnyBusy());
}

TEST_F(PackageTest, AReadErrorLeavesTheFileToTheArchives) {
    WriteArchive("Data_GC.zfa", {{"a.txt", "AAA"}, {"b.txt", "BBB"}});
    ASSERT_TRUE(FileSys_RegisterArchive("Data_GC.zfa", false));
    OrnPackage_LoadDynamic("a.txt\n", true, nullptr);
    DVD_SetReadError("Data_GC.zfa", TRUE);
    // A failed read must still count as finished, or this wait would run to its limit. The later
    // load then goes to the archive, with the error already cleared.
    WaitLoaded();
    DVD_SetReadError("Data_GC.zfa", FALSE);
    int size = 0;
    char* a = static_cast<char*>(FileSys_Load("a.txt", &size, nullptr, 0));
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(std::string(a, 3), "AAA");
}

TEST_F(PackageTest, RecordingWritesTheListOfFilesReallyLoaded) {
    SetCommandLine("outputPackages");
    WriteArchive("Data_GC.zfa", {{"w1a.pkg", "old.txt\r\n"}, {"a.txt", "A"}, {"b.gsb", "B"}});
    ASSERT_TRUE(FileSys_RegisterArchive("Data_GC.zfa", false));
    OrnPackage_Load("w1a", false);
    EXPECT_EQ(OrnPackage_GetEntryCount(), 0); // recording skips the preloading
    EXPECT_NE(FileSys_Load("a.txt", nullptr, nullptr, 0), nullptr);
    // A load made under the override is recorded with a leading +, the same mark LoadDynamic reads
    // as temporary. The test frees the buffer itself, which the final tempUsed check depends on.
    OrnHeap::ActivateTempMemOverride();
    void* bank = FileSys_Load("b.gsb", nullptr, nullptr, 0);
    OrnHeap::DeactivateTempMemOverride();
    OrnHeap::Current()->Free(bank, nullptr, 0);
    EXPECT_TRUE(OrnPackage_Free());
    // The recorded list replaces the old contents: old.txt is absent because nothing loaded it.
    EXPECT_EQ(ReadHostFile(host + "/w1a.pkg"), "a.txt\r\n+b.gsb\r\n");
    EXPECT_EQ(heap.tempUsed, 0);
}

} // namespace
