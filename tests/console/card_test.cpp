// The card library over host folders: GCI files, asynchronous completion, safe replacement,
// foreign files and fault injection.
#include "console/card/card.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

#include "console/os/os.h"
#include "host/host.h"
#include "support/tempfolder.h"

namespace {

alignas(32) u8 gWork[CARD_WORKAREA_SIZE];

u32 BE32(const unsigned char* p) {
    return u32(p[0]) << 24 | u32(p[1]) << 16 | u32(p[2]) << 8 | p[3];
}
u16 BE16(const unsigned char* p) {
    return u16(p[0] << 8 | p[1]);
}

class CardTest : public ::testing::Test {
  protected:
    void SetUp() override {
        Host_Settings().cardDir = folder.path() + "/slotA";
        Host_Settings().cardDirB = "";
        Host_Settings().discDir = "";
        CARDInit();
    }
    void TearDown() override { CARDInit(); }

    std::string SlotA() const { return folder.path() + "/slotA"; }
    std::string OurFile(const char* name) const { return SlotA() + "/00-DRVE-" + name + ".gci"; }

    // Creates and writes a file of `blocks` blocks filled with `fill`, synchronously.
    void MakeFile(const char* name, int blocks, u8 fill) {
        CARDFileInfo fi;
        ASSERT_EQ(CARDCreate(0, name, u32(blocks) * CARD_SECTOR_SIZE, &fi), CARD_RESULT_READY);
        std::vector<u8> data(size_t(blocks) * CARD_SECTOR_SIZE, fill);
        ASSERT_EQ(CARDWrite(&fi, data.data(), s32(data.size()), 0), CARD_RESULT_READY);
        ASSERT_EQ(CARDClose(&fi), CARD_RESULT_READY);
    }

    TempFolder folder;
};

TEST_F(CardTest, FirstUseCreatesTheFolderAndMounts) {
    EXPECT_FALSE(std::filesystem::exists(SlotA()));
    s32 mem = 0, sector = 0;
    EXPECT_EQ(CARDProbeEx(0, &mem, &sector), CARD_RESULT_READY);
    EXPECT_EQ(sector, CARD_SECTOR_SIZE);
    EXPECT_EQ(mem, 16);
    EXPECT_TRUE(std::filesystem::is_directory(SlotA()));
    EXPECT_EQ(CARDMount(0, gWork, nullptr), CARD_RESULT_READY);
    s32 bytes = 0, files = 0;
    EXPECT_EQ(CARDFreeBlocks(0, &bytes, &files), CARD_RESULT_READY);
    EXPECT_EQ(bytes, 251 * CARD_SECTOR_SIZE);
    EXPECT_EQ(files, CARD_MAX_FILE);
    // Slot B has no folder: no card.
    EXPECT_EQ(CARDProbeEx(1, nullptr, nullptr), CARD_RESULT_NOCARD);
    EXPECT_EQ(CARDMountAsync(1, gWork, nullptr), CARD_RESULT_NOCARD);
    EXPECT_EQ(CARDGetResultCode(1), CARD_RESULT_NOCARD);
}

TEST_F(CardTest, AFolderThatCannotBeCreatedLeavesTheSlotEmpty) {
    // A plain file stands where the folder's parent should be.
    TempFolder::Write(folder / "blocked", {1, 2, 3});
    Host_Settings().cardDir = folder / "blocked/card";
    CARDInit();
    testing::internal::CaptureStderr();
    EXPECT_EQ(CARDProbeEx(0, nullptr, nullptr), CARD_RESULT_NOCARD);
    std::string said = testing::internal::GetCapturedStderr();
    EXPECT_NE(said.find("memory card slot A"), std::string::npos) << said;
    EXPECT_NE(said.find("blocked/card"), std::string::npos) << said;
    // Reported once, not at every probe.
    testing::internal::CaptureStderr();
    EXPECT_EQ(CARDProbeEx(0, nullptr, nullptr), CARD_RESULT_NOCARD);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

TEST_F(CardTest, AsynchronousCallsCompleteWhenPolled) {
    static s32 sLast;
    sLast = 99;
    ASSERT_EQ(CARDMountAsync(0, gWork, nullptr), CARD_RESULT_READY);
    EXPECT_EQ(CARDGetResultCode(0), CARD_RESULT_BUSY);
    // A second request while one waits is refused without touching the first.
    EXPECT_EQ(CARDCheckAsync(0), CARD_RESULT_BUSY);
    OS_RunWaitPollers();
    EXPECT_EQ(CARDGetResultCode(0), CARD_RESULT_READY);
    ASSERT_EQ(CARDCheckAsync(0, [](s32, s32 r) { sLast = r; }), CARD_RESULT_READY);
    EXPECT_EQ(sLast, 99);
    OS_RunWaitPollers();
    EXPECT_EQ(sLast, CARD_RESULT_READY);
}

TEST_F(CardTest, FilesAreGciImagesOnTheHost) {
    ASSERT_EQ(CARDMount(0, gWork, nullptr), CARD_RESULT_READY);
    CARDFileInfo fi;
    ASSERT_EQ(CARDCreate(0, "Data0", CARD_SECTOR_SIZE, &fi), CARD_RESULT_READY);
    // A created file reaches the host with its first write.
    EXPECT_FALSE(std::filesystem::exists(OurFile("Data0")));
    std::vector<u8> data(CARD_SECTOR_SIZE);
    for (size_t i = 0; i < data.size(); i++)
        data[i] = u8(i * 7);
    ASSERT_EQ(CARDWrite(&fi, data.data(), CARD_SECTOR_SIZE, 0), CARD_RESULT_READY);
    CARDStat st;
    ASSERT_EQ(CARDGetStatus(0, fi.fileNo, &st), CARD_RESULT_READY);
    CARDSetCommentAddress(&st, 140);
    CARDSetIconAddress(&st, 204);
    CARDSetBannerFormat(&st, CARD_STAT_BANNER_NONE);
    CARDSetIconAnim(&st, CARD_STAT_ANIM_BOUNCE);
    CARDSetIconFormat(&st, 0, CARD_STAT_ICON_RGB5A3);
    CARDSetIconSpeed(&st, 0, CARD_STAT_SPEED_SLOW);
    CARDSetIconFormat(&st, 1, CARD_STAT_ICON_RGB5A3);
    CARDSetIconSpeed(&st, 1, CARD_STAT_SPEED_FAST);
    ASSERT_EQ(CARDSetStatus(0, fi.fileNo, &st), CARD_RESULT_READY);
    ASSERT_EQ(CARDClose(&fi), CARD_RESULT_READY);

    std::vector<unsigned char> gci = TempFolder::Read(OurFile("Data0"));
    ASSERT_EQ(gci.size(), size_t(64 + CARD_SECTOR_SIZE));
    EXPECT_EQ(std::string(gci.begin(), gci.begin() + 6), "DRVE00");
    EXPECT_EQ(gci[6], 0xFF);
    EXPECT_EQ(gci[7], CARD_STAT_ANIM_BOUNCE);
    EXPECT_STREQ(reinterpret_cast<const char*>(&gci[8]), "Data0");
    for (int i = 8 + 5; i < 40; i++)
        EXPECT_EQ(gci[size_t(i)], 0) << i;
    u32 now = u32(OSTicksToSeconds(OSGetTime()));
    EXPECT_LE(BE32(&gci[0x28]), now);
    EXPECT_GE(BE32(&gci[0x28]) + 5, now);
    EXPECT_EQ(BE32(&gci[0x2C]), 204u);
    EXPECT_EQ(BE16(&gci[0x30]), 0x000Au); // icons 0 and 1: RGB5A3
    EXPECT_EQ(BE16(&gci[0x32]), 0x0007u); // slow, fast
    EXPECT_EQ(gci[0x34], CARD_ATTR_PUBLIC);
    EXPECT_EQ(gci[0x35], 0);
    EXPECT_GE(BE16(&gci[0x36]), CARD_SYSTEM_BLOCKS);
    EXPECT_EQ(BE16(&gci[0x38]), 1u);
    EXPECT_EQ(BE16(&gci[0x3A]), 0xFFFFu);
    EXPECT_EQ(BE32(&gci[0x3C]), 140u);
    EXPECT_TRUE(std::equal(data.begin(), data.end(), gci.begin() + 64));

    // Mounted again from the host, the file reads back as written.
    ASSERT_EQ(CARDUnmount(0), CARD_RESULT_READY);
    ASSERT_EQ(CARDMount(0, gWork, nullptr), CARD_RESULT_READY);
    ASSERT_EQ(CARDOpen(0, "Data0", &fi), CARD_RESULT_READY);
    EXPECT_EQ(fi.length, CARD_SECTOR_SIZE);
    std::vector<u8> back(CARD_SECTOR_SIZE);
    ASSERT_EQ(CARDRead(&fi, back.data(), CARD_SECTOR_SIZE, 0), CARD_RESULT_READY);
    EXPECT_EQ(back, data);
    ASSERT_EQ(CARDGetStatus(0, fi.fileNo, &st), CARD_RESULT_READY);
    EXPECT_EQ(CARDGetIconFormat(&st, 1), u32(CARD_STAT_ICON_RGB5A3));
    EXPECT_EQ(CARDGetIconSpeed(&st, 1), u32(CARD_STAT_SPEED_FAST));
    EXPECT_EQ(st.commentAddr, 140u);
}

TEST_F(CardTest, FileOperationsReportTheConsoleResults) {
    ASSERT_EQ(CARDMount(0, gWork, nullptr), CARD_RESULT_READY);
    MakeFile("Data0", 1, 0x11);
    CARDFileInfo fi;
    EXPECT_EQ(CARDCreate(0, "Data0", CARD_SECTOR_SIZE, &fi), CARD_RESULT_EXIST);
    EXPECT_EQ(CARDOpen(0, "Data9", &fi), CARD_RESULT_NOFILE);
    EXPECT_EQ(CARDGetResultCode(0), CARD_RESULT_NOFILE);
    EXPECT_EQ(CARDOpen(0, "a-name-that-is-longer-than-32-chars", &fi), CARD_RESULT_NAMETOOLONG);
    EXPECT_EQ(CARDCreate(0, "Data1", 100, &fi), CARD_RESULT_FATAL_ERROR);
    EXPECT_EQ(CARDCreate(0, "Big", 251 * CARD_SECTOR_SIZE, &fi), CARD_RESULT_INSSPACE);
    ASSERT_EQ(CARDOpen(0, "Data0", &fi), CARD_RESULT_READY);
    u8 buf[CARD_SECTOR_SIZE];
    EXPECT_EQ(CARDRead(&fi, buf, CARD_SECTOR_SIZE, CARD_SECTOR_SIZE), CARD_RESULT_LIMIT);
    EXPECT_EQ(CARDRead(&fi, buf, 100, 0), CARD_RESULT_FATAL_ERROR);
    EXPECT_EQ(CARDWrite(&fi, buf, 512, 0), CARD_RESULT_FATAL_ERROR);
    CARDStat st;
    ASSERT_EQ(CARDGetStatus(0, fi.fileNo, &st), CARD_RESULT_READY);
    st.commentAddr = CARD_SECTOR_SIZE - 32; // the 64-byte comment would leave the file
    EXPECT_EQ(CARDSetStatus(0, fi.fileNo, &st), CARD_RESULT_FATAL_ERROR);
    EXPECT_EQ(CARDClose(&fi), CARD_RESULT_READY);
    EXPECT_EQ(CARDDelete(0, "Data0"), CARD_RESULT_READY);
    EXPECT_FALSE(std::filesystem::exists(OurFile("Data0")));
    EXPECT_EQ(CARDDelete(0, "Data0"), CARD_RESULT_NOFILE);
    s32 bytes = 0, files = 0;
    EXPECT_EQ(CARDFreeBlocks(0, &bytes, &files), CARD_RESULT_READY);
    EXPECT_EQ(bytes, 251 * CARD_SECTOR_SIZE);
    // Nothing works on an unmounted card.
    ASSERT_EQ(CARDUnmount(0), CARD_RESULT_READY);
    EXPECT_EQ(CARDOpen(0, "Data0", &fi), CARD_RESULT_NOCARD);
    EXPECT_EQ(CARDCheckAsync(0), CARD_RESULT_NOCARD);
}

TEST_F(CardTest, ForeignFilesAreListedAndNeverTouched) {
    std::filesystem::create_directories(SlotA());
    // Another game's two-block save, as a PC save tool would export it.
    std::vector<unsigned char> foreign(64 + 2 * CARD_SECTOR_SIZE, 0x5A);
    memcpy(&foreign[0], "GXYZ01", 6);
    memset(&foreign[8], 0, 32);
    memcpy(&foreign[8], "Data0", 5);
    foreign[0x38] = 0;
    foreign[0x39] = 2;
    TempFolder::Write(SlotA() + "/01-GXYZ-Data0.gci", foreign);
    // A damaged file (its size disagrees with its block count) and an unrelated file.
    std::vector<unsigned char> damaged = foreign;
    damaged.resize(64 + CARD_SECTOR_SIZE);
    TempFolder::Write(SlotA() + "/broken.gci", damaged);
    TempFolder::Write(SlotA() + "/notes.txt", {'h', 'i'});

    testing::internal::CaptureStderr();
    ASSERT_EQ(CARDMount(0, gWork, nullptr), CARD_RESULT_READY);
    std::string said = testing::internal::GetCapturedStderr();
    EXPECT_NE(said.find("broken.gci"), std::string::npos) << said;
    s32 bytes = 0, files = 0;
    ASSERT_EQ(CARDFreeBlocks(0, &bytes, &files), CARD_RESULT_READY);
    EXPECT_EQ(bytes, 249 * CARD_SECTOR_SIZE);
    EXPECT_EQ(files, CARD_MAX_FILE - 1);
    CARDStat st;
    ASSERT_EQ(CARDGetStatus(0, 0, &st), CARD_RESULT_READY);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(st.gameName), 4), "GXYZ");
    EXPECT_EQ(st.length, 2u * CARD_SECTOR_SIZE);
    EXPECT_EQ(CARDSetStatus(0, 0, &st), CARD_RESULT_NOPERM);

    // Our own file of the same name is a different file.
    CARDFileInfo fi;
    EXPECT_EQ(CARDOpen(0, "Data0", &fi), CARD_RESULT_NOFILE);
    MakeFile("Data0", 1, 0x22);
    EXPECT_EQ(CARDFormat(0), CARD_RESULT_READY);
    EXPECT_EQ(TempFolder::List(SlotA()),
              (std::vector<std::string>{"01-GXYZ-Data0.gci", "broken.gci", "notes.txt"}));
    EXPECT_EQ(TempFolder::Read(SlotA() + "/01-GXYZ-Data0.gci"), foreign);
}

TEST_F(CardTest, GameCodesComeFromTheDiscHeader) {
    std::filesystem::create_directories(folder / "disc/sys");
    TempFolder::Write(folder / "disc/sys/boot.bin", {'G', 'A', 'B', 'E', '5', 'Z', 0, 0});
    Host_Settings().discDir = folder / "disc";
    CARDInit();
    char game[4], company[2];
    CARD_GetGameCodes(game, company);
    EXPECT_EQ(std::string(game, 4), "GABE");
    EXPECT_EQ(std::string(company, 2), "5Z");
    ASSERT_EQ(CARDMount(0, gWork, nullptr), CARD_RESULT_READY);
    MakeFile("Data0", 1, 0x33);
    EXPECT_TRUE(std::filesystem::exists(SlotA() + "/5Z-GABE-Data0.gci"));
}

TEST(CardHostName, UnsafeCharactersAreEscaped) {
    char out[128];
    const u8 game[4] = {'G', 'A', '/', 'E'};
    const u8 maker[2] = {'0', '1'};
    CARD_HostFileName(game, maker, "../Save 1", out, sizeof(out));
    EXPECT_STREQ(out, "01-GA%2FE-..%2FSave%201.gci");
}

struct FaultCase {
    CARDFault fault;
    s32 probe, mount, check, create;
};

TEST_F(CardTest, InjectedFaultsGiveTheConsoleResults) {
    const FaultCase cases[] = {
        {CARD_FAULT_NONE, 0, 0, 0, 0},      {CARD_FAULT_WRONG_DEVICE, -2, -2, -3, -3},
        {CARD_FAULT_BROKEN, 0, -6, -6, 0},  {CARD_FAULT_ENCODING, 0, -13, -13, 0},
        {CARD_FAULT_NO_SPACE, 0, 0, 0, -9}, {CARD_FAULT_NO_ENTRY, 0, 0, 0, -8},
        {CARD_FAULT_IO_ERROR, 0, 0, 0, -5},
    };
    for (const FaultCase& c : cases) {
        SCOPED_TRACE(int(c.fault));
        CARDInit();
        CARD_SetFault(0, c.fault);
        EXPECT_EQ(CARDProbeEx(0, nullptr, nullptr), c.probe);
        EXPECT_EQ(CARDMount(0, gWork, nullptr), c.mount);
        EXPECT_EQ(CARDCheck(0), c.check);
        CARDFileInfo fi;
        EXPECT_EQ(CARDCreate(0, "Data0", CARD_SECTOR_SIZE, &fi), c.create);
        if (c.create == 0) {
            EXPECT_EQ(CARDDelete(0, "Data0"), 0);
        }
    }
    CARDInit();
    CARD_SetFault(0, CARD_FAULT_SECTOR_SIZE);
    s32 sector = 0;
    EXPECT_EQ(CARDProbeEx(0, nullptr, &sector), CARD_RESULT_READY);
    EXPECT_EQ(sector, 2 * CARD_SECTOR_SIZE);
    // Formatting mends a damaged card.
    CARDInit();
    CARD_SetFault(0, CARD_FAULT_BROKEN);
    EXPECT_EQ(CARDMount(0, gWork, nullptr), CARD_RESULT_BROKEN);
    EXPECT_EQ(CARDFormat(0), CARD_RESULT_READY);
    EXPECT_EQ(CARDCheck(0), CARD_RESULT_READY);
}

TEST_F(CardTest, AnInjectedResultEndsOneCallWithoutEffect) {
    ASSERT_EQ(CARDMount(0, gWork, nullptr), CARD_RESULT_READY);
    CARD_InjectResult(0, CARD_CALL_CREATE, CARD_RESULT_NOPERM);
    CARDFileInfo fi;
    ASSERT_EQ(CARDCreateAsync(0, "Data0", CARD_SECTOR_SIZE, &fi), CARD_RESULT_READY);
    EXPECT_EQ(CARDGetResultCode(0), CARD_RESULT_BUSY);
    OS_RunWaitPollers();
    EXPECT_EQ(CARDGetResultCode(0), CARD_RESULT_NOPERM);
    EXPECT_EQ(CARDOpen(0, "Data0", &fi), CARD_RESULT_NOFILE);
    EXPECT_EQ(CARDCreate(0, "Data0", CARD_SECTOR_SIZE, &fi), CARD_RESULT_READY);
    CARD_InjectResult(0, CARD_CALL_GETSTATUS, CARD_RESULT_CANCELED);
    CARDStat st;
    EXPECT_EQ(CARDGetStatus(0, fi.fileNo, &st), CARD_RESULT_CANCELED);
    EXPECT_EQ(CARDGetStatus(0, fi.fileNo, &st), CARD_RESULT_READY);
}

TEST_F(CardTest, PullingTheCardEndsTheRunningOperationAndCallsDetach) {
    static s32 sDetachChan, sDetachResult;
    sDetachChan = sDetachResult = 99;
    ASSERT_EQ(CARDMount(0, gWork,
                        [](s32 chan, s32 r) {
                            sDetachChan = chan;
                            sDetachResult = r;
                        }),
              CARD_RESULT_READY);
    MakeFile("Data0", 1, 0x44);
    CARDFileInfo fi;
    ASSERT_EQ(CARDOpen(0, "Data0", &fi), CARD_RESULT_READY);
    std::vector<u8> data(CARD_SECTOR_SIZE, 0x55);
    ASSERT_EQ(CARDWriteAsync(&fi, data.data(), CARD_SECTOR_SIZE, 0), CARD_RESULT_READY);
    CARD_Pull(0);
    EXPECT_EQ(CARDGetResultCode(0), CARD_RESULT_BUSY); // reported at the next poll
    EXPECT_EQ(CARDProbeEx(0, nullptr, nullptr), CARD_RESULT_NOCARD);
    OS_RunWaitPollers();
    EXPECT_EQ(CARDGetResultCode(0), CARD_RESULT_NOCARD);
    EXPECT_EQ(sDetachChan, 0);
    EXPECT_EQ(sDetachResult, CARD_RESULT_NOCARD);
    // The write never happened.
    std::vector<unsigned char> gci = TempFolder::Read(OurFile("Data0"));
    ASSERT_EQ(gci.size(), size_t(64 + CARD_SECTOR_SIZE));
    EXPECT_EQ(gci[64], 0x44);
    CARD_Insert(0);
    EXPECT_EQ(CARDProbeEx(0, nullptr, nullptr), CARD_RESULT_READY);
    EXPECT_EQ(CARDOpen(0, "Data0", &fi), CARD_RESULT_NOCARD); // not mounted yet
}

TEST_F(CardTest, AKilledWriteLeavesTheOldFileAndItsTemporaryIsCleared) {
    ASSERT_EQ(CARDMount(0, gWork, nullptr), CARD_RESULT_READY);
    MakeFile("Data0", 1, 0x66);
    std::vector<unsigned char> before = TempFolder::Read(OurFile("Data0"));
    CARDFileInfo fi;
    ASSERT_EQ(CARDOpen(0, "Data0", &fi), CARD_RESULT_READY);
    CARD_SetCrashPoint(0, 0);
    std::vector<u8> data(CARD_SECTOR_SIZE, 0x77);
    EXPECT_EQ(CARDWrite(&fi, data.data(), CARD_SECTOR_SIZE, 0), CARD_RESULT_NOCARD);
    // The new contents lie complete in the temporary file; the save is untouched.
    EXPECT_EQ(TempFolder::Read(OurFile("Data0")), before);
    EXPECT_TRUE(std::filesystem::exists(SlotA() + "/.00-DRVE-Data0.gci.tmp"));
    // The next run mounts the old file and removes the leftover.
    CARDInit();
    ASSERT_EQ(CARDMount(0, gWork, nullptr), CARD_RESULT_READY);
    EXPECT_EQ(TempFolder::List(SlotA()), std::vector<std::string>{"00-DRVE-Data0.gci"});
    ASSERT_EQ(CARDOpen(0, "Data0", &fi), CARD_RESULT_READY);
    u8 buf[CARD_SECTOR_SIZE];
    ASSERT_EQ(CARDRead(&fi, buf, CARD_SECTOR_SIZE, 0), CARD_RESULT_READY);
    EXPECT_EQ(buf[0], 0x66);
    EXPECT_EQ(CARD_HostWriteCount(0), 0);
}

TEST_F(CardTest, ACreatedFileNeverWrittenLeavesNothingOnTheHost) {
    ASSERT_EQ(CARDMount(0, gWork, nullptr), CARD_RESULT_READY);
    CARDFileInfo fi;
    ASSERT_EQ(CARDCreate(0, "Data3", CARD_SECTOR_SIZE, &fi), CARD_RESULT_READY);
    CARD_Pull(0);
    OS_RunWaitPollers();
    CARD_Insert(0);
    ASSERT_EQ(CARDMount(0, gWork, nullptr), CARD_RESULT_READY);
    EXPECT_EQ(CARDOpen(0, "Data3", &fi), CARD_RESULT_NOFILE);
    EXPECT_TRUE(TempFolder::List(SlotA()).empty());
    // Closed without a write, it is kept (zero-filled), as on the console.
    ASSERT_EQ(CARDCreate(0, "Data3", CARD_SECTOR_SIZE, &fi), CARD_RESULT_READY);
    ASSERT_EQ(CARDClose(&fi), CARD_RESULT_READY);
    EXPECT_EQ(TempFolder::List(SlotA()), std::vector<std::string>{"00-DRVE-Data3.gci"});
}

// A host file that is not exactly its entry and whole blocks is listed, never taken for a
// free name: a short or unreadable one as damaged (neither read nor written over until
// deleted), a padded one without its padding.
TEST_F(CardTest, FilesOfADamagedSizeAreListedAndNotWrittenOver) {
    ASSERT_EQ(CARDMount(0, gWork, nullptr), CARD_RESULT_READY);
    MakeFile("Data0", 1, 0x5A);
    const std::vector<unsigned char> good = TempFolder::Read(OurFile("Data0"));
    ASSERT_EQ(CARDUnmount(0), CARD_RESULT_READY);
    struct Case {
        const char* what;
        size_t keep;  // bytes of the good file kept
        size_t extra; // bytes of padding added
        bool damaged;
    } cases[] = {
        {"cut inside its block", 64 + 4000, 0, true},
        {"cut inside its entry", 40, 0, true},
        {"empty", 0, 0, true},
        {"padded after its block", good.size(), 300, false},
        {"padded by a whole block", good.size(), CARD_SECTOR_SIZE, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<unsigned char> file(good.begin(), good.begin() + long(c.keep));
        file.resize(c.keep + c.extra, 0xEE);
        TempFolder::Write(OurFile("Data0"), file);
        testing::internal::CaptureStderr();
        ASSERT_EQ(CARDMount(0, gWork, nullptr), CARD_RESULT_READY);
        std::string said = testing::internal::GetCapturedStderr();
        EXPECT_NE(said.find("00-DRVE-Data0.gci"), std::string::npos) << said;

        CARDFileInfo fi;
        ASSERT_EQ(CARDOpen(0, "Data0", &fi), CARD_RESULT_READY);
        EXPECT_EQ(fi.length, CARD_SECTOR_SIZE);
        std::vector<u8> back(CARD_SECTOR_SIZE, 0x11);
        // A damaged file keeps no blocks in memory, but its length is still its blocks'.
        EXPECT_EQ(CARDRead(&fi, back.data(), CARD_SECTOR_SIZE, CARD_SECTOR_SIZE),
                  CARD_RESULT_LIMIT);
        if (c.damaged) {
            EXPECT_EQ(CARDRead(&fi, back.data(), CARD_SECTOR_SIZE, 0), CARD_RESULT_BROKEN);
        } else {
            ASSERT_EQ(CARDRead(&fi, back.data(), CARD_SECTOR_SIZE, 0), CARD_RESULT_READY);
            EXPECT_EQ(back, std::vector<u8>(CARD_SECTOR_SIZE, 0x5A));
        }

        std::vector<u8> data(CARD_SECTOR_SIZE, 0x77);
        CARDFileInfo other;
        EXPECT_EQ(CARDCreate(0, "Data0", CARD_SECTOR_SIZE, &other), CARD_RESULT_EXIST);
        if (c.damaged) {
            EXPECT_EQ(CARDWrite(&fi, data.data(), CARD_SECTOR_SIZE, 0), CARD_RESULT_BROKEN);
            CARDStat st;
            ASSERT_EQ(CARDGetStatus(0, fi.fileNo, &st), CARD_RESULT_READY);
            EXPECT_EQ(CARDSetStatus(0, fi.fileNo, &st), CARD_RESULT_BROKEN);
            EXPECT_EQ(TempFolder::Read(OurFile("Data0")), file);
            // Deleting is the caller's explicit choice; a new file may then take the name.
            EXPECT_EQ(CARDClose(&fi), CARD_RESULT_READY);
            ASSERT_EQ(CARDDelete(0, "Data0"), CARD_RESULT_READY);
            EXPECT_FALSE(std::filesystem::exists(OurFile("Data0")));
            MakeFile("Data0", 1, 0x77);
        } else {
            EXPECT_EQ(CARDWrite(&fi, data.data(), CARD_SECTOR_SIZE, 0), CARD_RESULT_READY);
            EXPECT_EQ(CARDClose(&fi), CARD_RESULT_READY);
        }
        std::vector<unsigned char> now = TempFolder::Read(OurFile("Data0"));
        ASSERT_EQ(now.size(), size_t(64 + CARD_SECTOR_SIZE));
        EXPECT_EQ(now[64], 0x77);
        ASSERT_EQ(CARDUnmount(0), CARD_RESULT_READY);
    }
    // A damaged file of another game stays out of the directory and untouched.
    TempFolder::Write(SlotA() + "/01-ABCD-Other.gci", {1, 2, 3});
    ASSERT_EQ(CARDMount(0, gWork, nullptr), CARD_RESULT_READY);
    EXPECT_EQ(TempFolder::Read(SlotA() + "/01-ABCD-Other.gci"),
              (std::vector<unsigned char>{1, 2, 3}));
}

// A card file whose directory entry does not name its own host file, or gives a block count
// the file cannot have, is listed as damaged under its host file's name: it can be opened but not
// read, its name is not free, and no write changes a byte of it.
TEST_F(CardTest, AHeaderThatDoesNotFitItsFileListsTheFileAsDamaged) {
    ASSERT_EQ(CARDMount(0, gWork, nullptr), CARD_RESULT_READY);
    MakeFile("Data0", 1, 0x5A);
    MakeFile("Data1", 1, 0x6B);
    CARDFileInfo fi;
    ASSERT_EQ(CARDOpen(0, "Data0", &fi), CARD_RESULT_READY);
    CARDStat st;
    ASSERT_EQ(CARDGetStatus(0, fi.fileNo, &st), CARD_RESULT_READY);
    CARDSetCommentAddress(&st, 140);
    CARDSetIconAddress(&st, 204);
    ASSERT_EQ(CARDSetStatus(0, fi.fileNo, &st), CARD_RESULT_READY);
    ASSERT_EQ(CARDClose(&fi), CARD_RESULT_READY);
    ASSERT_EQ(CARDUnmount(0), CARD_RESULT_READY);
    const std::vector<unsigned char> good = TempFolder::Read(OurFile("Data0"));
    const std::vector<unsigned char> data1 = TempFolder::Read(OurFile("Data1"));
    std::filesystem::remove(OurFile("Data1"));
    std::vector<unsigned char> foreign = good;
    memcpy(&foreign[0], "GXYZ01", 6);

    struct Case {
        const char* what;
        size_t at;    // first header byte changed
        size_t count; // bytes changed
        u8 value;     // XOR-ed into them, or written when `zero`
        bool zero;
        const std::vector<unsigned char>* header; // another file's header instead
    } cases[] = {
        {"a game code byte flipped", 0x01, 1, 0x01, false, nullptr},
        {"the game code zeroed", 0x00, 4, 0, true, nullptr},
        {"a maker code byte flipped", 0x05, 1, 0x20, false, nullptr},
        {"the maker code zeroed", 0x04, 2, 0, true, nullptr},
        {"a file name byte flipped", 0x0C, 1, 0x01, false, nullptr},
        {"the file name zeroed", 0x08, 32, 0, true, nullptr},
        {"the block count 1 -> 3", 0x39, 1, 0x02, false, nullptr},
        {"the block count zeroed", 0x38, 2, 0, true, nullptr},
        {"the block count's high bit", 0x38, 1, 0x80, false, nullptr},
        {"another game's header", 0, 0, 0, false, &foreign},
        {"the header of our Data1", 0, 0, 0, false, &data1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<unsigned char> file = good;
        if (c.header) memcpy(file.data(), c.header->data(), 64);
        for (size_t i = c.at; i < c.at + c.count; i++)
            file[i] = c.zero ? c.value : u8(file[i] ^ c.value);
        TempFolder::Write(OurFile("Data0"), file);
        testing::internal::CaptureStderr();
        ASSERT_EQ(CARDMount(0, gWork, nullptr), CARD_RESULT_READY);
        std::string said = testing::internal::GetCapturedStderr();
        EXPECT_NE(said.find("00-DRVE-Data0.gci"), std::string::npos) << said;
        EXPECT_NE(said.find("listed as a damaged file"), std::string::npos) << said;

        testing::internal::CaptureStderr();
        ASSERT_EQ(CARDOpen(0, "Data0", &fi), CARD_RESULT_READY);
        std::vector<u8> block(CARD_SECTOR_SIZE, 0x77);
        EXPECT_EQ(CARDRead(&fi, block.data(), CARD_SEG_SIZE, 0), CARD_RESULT_BROKEN);
        EXPECT_EQ(CARDWrite(&fi, block.data(), CARD_SECTOR_SIZE, 0), CARD_RESULT_BROKEN);
        ASSERT_EQ(CARDGetStatus(0, fi.fileNo, &st), CARD_RESULT_READY);
        EXPECT_EQ(CARDSetStatus(0, fi.fileNo, &st), CARD_RESULT_BROKEN);
        EXPECT_EQ(CARDClose(&fi), CARD_RESULT_READY);
        CARDFileInfo other;
        EXPECT_EQ(CARDCreate(0, "Data0", CARD_SECTOR_SIZE, &other), CARD_RESULT_EXIST);
        testing::internal::GetCapturedStderr();
        EXPECT_EQ(TempFolder::Read(OurFile("Data0")), file);
        ASSERT_EQ(CARDUnmount(0), CARD_RESULT_READY);
    }

    // Renamed in the folder: listed under its new name as damaged; its old name is free, and
    // a new file of that name leaves the renamed one as it was.
    std::filesystem::remove(OurFile("Data0"));
    TempFolder::Write(OurFile("Data1"), good);
    testing::internal::CaptureStderr();
    ASSERT_EQ(CARDMount(0, gWork, nullptr), CARD_RESULT_READY);
    std::string said = testing::internal::GetCapturedStderr();
    EXPECT_NE(said.find("00-DRVE-Data1.gci: its directory entry is that of 00-DRVE-Data0.gci"),
              std::string::npos)
        << said;
    ASSERT_EQ(CARDOpen(0, "Data1", &fi), CARD_RESULT_READY);
    std::vector<u8> block(CARD_SECTOR_SIZE);
    EXPECT_EQ(CARDRead(&fi, block.data(), CARD_SEG_SIZE, 0), CARD_RESULT_BROKEN);
    EXPECT_EQ(CARDClose(&fi), CARD_RESULT_READY);
    EXPECT_EQ(CARDOpen(0, "Data0", &fi), CARD_RESULT_NOFILE);
    MakeFile("Data0", 1, 0x11);
    EXPECT_EQ(TempFolder::Read(OurFile("Data1")), good);
    EXPECT_EQ(TempFolder::Read(OurFile("Data0"))[64], 0x11);
}

// A new file never replaces a host file the directory does not list: one that appears in the
// folder after the card was mounted takes its name (EXIST), before the create or before the
// first write.
TEST_F(CardTest, ANewFileNeverReplacesAHostFileTheDirectoryDoesNotList) {
    ASSERT_EQ(CARDMount(0, gWork, nullptr), CARD_RESULT_READY);
    const std::vector<unsigned char> stranger(64 + CARD_SECTOR_SIZE, 0x3C);
    TempFolder::Write(OurFile("Data2"), stranger);
    CARDFileInfo fi;
    testing::internal::CaptureStderr();
    EXPECT_EQ(CARDCreate(0, "Data2", CARD_SECTOR_SIZE, &fi), CARD_RESULT_EXIST);
    std::string said = testing::internal::GetCapturedStderr();
    EXPECT_NE(said.find("00-DRVE-Data2.gci"), std::string::npos) << said;

    ASSERT_EQ(CARDCreate(0, "Data3", CARD_SECTOR_SIZE, &fi), CARD_RESULT_READY);
    TempFolder::Write(OurFile("Data3"), stranger);
    std::vector<u8> data(CARD_SECTOR_SIZE, 0x77);
    testing::internal::CaptureStderr();
    EXPECT_EQ(CARDWrite(&fi, data.data(), CARD_SECTOR_SIZE, 0), CARD_RESULT_EXIST);
    said = testing::internal::GetCapturedStderr();
    EXPECT_NE(said.find("00-DRVE-Data3.gci"), std::string::npos) << said;
    EXPECT_EQ(TempFolder::Read(OurFile("Data2")), stranger);
    EXPECT_EQ(TempFolder::Read(OurFile("Data3")), stranger);
    EXPECT_EQ(TempFolder::List(SlotA()),
              (std::vector<std::string>{"00-DRVE-Data2.gci", "00-DRVE-Data3.gci"}));
}

// Whether the folder takes writes is found out at each write: a save that failed because
// the folder could not be written to succeeds once it can.
TEST_F(CardTest, AFolderThatBecomesWritableAcceptsTheNextSave) {
    ASSERT_EQ(CARDMount(0, gWork, nullptr), CARD_RESULT_READY);
    MakeFile("Data0", 1, 0x10);
    CARDFileInfo fi;
    ASSERT_EQ(CARDOpen(0, "Data0", &fi), CARD_RESULT_READY);
    std::vector<u8> data(CARD_SECTOR_SIZE, 0x20);
    // Without write permission (not enforced for the superuser), and with the temporary
    // file's place taken, which stops every user.
    const bool enforced = geteuid() != 0;
    if (enforced) chmod(SlotA().c_str(), 0555);
    std::filesystem::create_directory(SlotA() + "/.00-DRVE-Data0.gci.tmp");
    testing::internal::CaptureStderr();
    EXPECT_EQ(CARDWrite(&fi, data.data(), CARD_SECTOR_SIZE, 0), CARD_RESULT_IOERROR);
    testing::internal::GetCapturedStderr();
    if (enforced) chmod(SlotA().c_str(), 0755);
    std::filesystem::remove(SlotA() + "/.00-DRVE-Data0.gci.tmp");
    EXPECT_EQ(CARDWrite(&fi, data.data(), CARD_SECTOR_SIZE, 0), CARD_RESULT_READY);
    EXPECT_EQ(TempFolder::Read(OurFile("Data0"))[64], 0x20);
}

} // namespace

// A rename moves the file whole to its new name: the host file of the new name carries the
// entry with that name and the same blocks, and the old host file is gone. It never takes a
// name in use, never moves a damaged file, and an injected or I/O failure changes nothing.
TEST_F(CardTest, RenameMovesTheWholeFileToAFreeName) {
    ASSERT_EQ(CARDMount(0, gWork, nullptr), CARD_RESULT_READY);
    MakeFile("Data0.new", 1, 0x42);
    MakeFile("Data1", 1, 0x43);
    const std::vector<u8> before = TempFolder::Read(OurFile("Data0.new"));
    ASSERT_EQ(CARDRename(0, "Data0.new", "Data0"), CARD_RESULT_READY);
    EXPECT_FALSE(std::filesystem::exists(OurFile("Data0.new")));
    std::vector<u8> after = TempFolder::Read(OurFile("Data0"));
    ASSERT_EQ(after.size(), before.size());
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(after.data() + 8)), "Data0");
    EXPECT_TRUE(std::equal(after.begin() + 64, after.end(), before.begin() + 64));
    // A new mount reads it under its new name.
    CARDInit();
    ASSERT_EQ(CARDMount(0, gWork, nullptr), CARD_RESULT_READY);
    CARDFileInfo fi;
    ASSERT_EQ(CARDOpen(0, "Data0", &fi), CARD_RESULT_READY);
    std::vector<u8> block(CARD_SECTOR_SIZE);
    ASSERT_EQ(CARDRead(&fi, block.data(), CARD_SECTOR_SIZE, 0), CARD_RESULT_READY);
    EXPECT_EQ(block, std::vector<u8>(CARD_SECTOR_SIZE, 0x42));
    CARDClose(&fi);

    const std::vector<u8> data1 = TempFolder::Read(OurFile("Data1"));
    struct Case {
        const char* what;
        const char* from;
        const char* to;
        s32 inject;
        CARDFault fault;
        s32 result;
    } cases[] = {
        {"name in use", "Data0", "Data1", 1, CARD_FAULT_NONE, CARD_RESULT_EXIST},
        {"no such file", "Data7", "Data8", 1, CARD_FAULT_NONE, CARD_RESULT_NOFILE},
        {"injected", "Data1", "Data2", CARD_RESULT_IOERROR, CARD_FAULT_NONE, CARD_RESULT_IOERROR},
        {"I/O error", "Data1", "Data2", 1, CARD_FAULT_IO_ERROR, CARD_RESULT_IOERROR},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CARD_InjectResult(0, CARD_CALL_RENAME, c.inject);
        CARD_SetFault(0, c.fault);
        EXPECT_EQ(CARDRename(0, c.from, c.to), c.result);
        CARD_SetFault(0, CARD_FAULT_NONE);
        EXPECT_EQ(TempFolder::Read(OurFile("Data1")), data1);
        EXPECT_FALSE(std::filesystem::exists(OurFile("Data2")));
    }
    // A damaged file (cut short on the host) keeps its name and its bytes.
    std::vector<u8> cut(data1.begin(), data1.begin() + 64 + 100);
    TempFolder::Write(OurFile("Data1"), cut);
    testing::internal::CaptureStderr();
    CARDInit();
    ASSERT_EQ(CARDMount(0, gWork, nullptr), CARD_RESULT_READY);
    EXPECT_EQ(CARDRename(0, "Data1", "Data2"), CARD_RESULT_BROKEN);
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(TempFolder::Read(OurFile("Data1")), cut);
    // Killed before the new name is committed: the old name stays whole.
    CARD_SetCrashPoint(0, 0);
    EXPECT_EQ(CARDRename(0, "Data0", "Data3"), CARD_RESULT_NOCARD);
    CARDInit();
    EXPECT_EQ(TempFolder::Read(OurFile("Data0")), after);
    EXPECT_FALSE(std::filesystem::exists(OurFile("Data3")));
}

// The launcher's pull@write: the card is gone as the first card-file write starts, and that
// write changes nothing on the host.
TEST_F(CardTest, AScheduledPullTakesTheCardAsAWriteStarts) {
    ASSERT_EQ(CARDMount(0, gWork, nullptr), CARD_RESULT_READY);
    MakeFile("Data0", 1, 0x11);
    const std::vector<u8> before = TempFolder::Read(OurFile("Data0"));
    Host_Settings().cardFaults = {HostCardFault{0, true, 0}};
    CARDFileInfo fi;
    ASSERT_EQ(CARDOpen(0, "Data0", &fi), CARD_RESULT_READY);
    std::vector<u8> data(CARD_SECTOR_SIZE, 0x22);
    testing::internal::CaptureStdout();
    EXPECT_EQ(CARDWrite(&fi, data.data(), CARD_SECTOR_SIZE, 0), CARD_RESULT_NOCARD);
    testing::internal::GetCapturedStdout();
    Host_Settings().cardFaults.clear();
    EXPECT_EQ(TempFolder::Read(OurFile("Data0")), before);
    EXPECT_EQ(CARDProbeEx(0, nullptr, nullptr), CARD_RESULT_NOCARD);
}
