// The card engine against the emulated card: save-file layout, loads, directory scans, the
// result code of every step, and saves cut short at every step.
#include "engine/card/memorycard.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>

#include "console/tpl/tpl.h"
#include "engine/card/crc.h"
#include "support/cardfixture.h"
#include "support/tplfile.h"

namespace {

u32 BE32(const uint8_t* p) {
    return u32(p[0]) << 24 | u32(p[1]) << 16 | u32(p[2]) << 8 | p[3];
}
u16 BE16(const uint8_t* p) {
    return u16(p[0] << 8 | p[1]);
}
void PutBE32(uint8_t* p, u32 v) {
    p[0] = uint8_t(v >> 24), p[1] = uint8_t(v >> 16), p[2] = uint8_t(v >> 8), p[3] = uint8_t(v);
}

// CRC-32 bit by bit, independent of the engine's table.
u32 ReferenceCrc(const uint8_t* p, size_t n) {
    u32 c = 0xFFFFFFFFu;
    for (size_t i = 0; i < n; i++) {
        c ^= p[i];
        for (int k = 0; k < 8; k++)
            c = (c >> 1) ^ (0xEDB88320u & (0u - (c & 1)));
    }
    return ~c;
}

// Sets a stored save file's CRC field to the CRC of its (changed) contents.
void Reseal(std::vector<uint8_t>& gci) {
    uint8_t* f = gci.data() + 64;
    PutBE32(f + 8, 0);
    PutBE32(f + 8, ReferenceCrc(f, gci.size() - 64));
}

TEST(Crc, MatchesTheStandardCheckValue) {
    const char* text = "123456789";
    EXPECT_EQ(Crc_Calculate(text, 9), 0xCBF43926u);
    // The update step chains without the initial value and final complement.
    u32 c = Crc_Update(0xFFFFFFFFu, text, 4);
    c = Crc_Update(c, text + 4, 5);
    EXPECT_EQ(c ^ 0xFFFFFFFFu, 0xCBF43926u);
    EXPECT_EQ(Crc_Calculate(text, 0), 0u);
}

class MemoryCardTest : public CardWorld {
  protected:
    void LoadOneIcon() {
        std::vector<uint8_t> tpl = MakeTplFile({{32, 32, TPL_TF_RGB5A3, 2048, 0x40},
                                                {32, 32, TPL_TF_RGBA8, 4096, 0},
                                                {16, 16, TPL_TF_RGB5A3, 512, 0}});
        ASSERT_EQ(OrnMemoryCard_LoadIcons(tpl.data(), int(tpl.size())), 1);
    }
};

TEST_F(MemoryCardTest, SaveWritesTheFileLayoutByteForByte) {
    LoadOneIcon();
    std::vector<uint8_t> data = SaveBlock(1);
    TimerInfo stamp = {};
    OrnMemoryCard_Save(0, 0, data.data(), 1712, "G1: 5/3/2026 10:07", &stamp);
    ASSERT_EQ(Finish(), kOrnMemCardOk);

    std::vector<uint8_t> gci = TempFolder::Read(CardFile(0));
    ASSERT_EQ(gci.size(), 64u + 8192u);
    const uint8_t* f = gci.data() + 64;
    EXPECT_EQ(BE32(f + 0), 1712u);
    EXPECT_EQ(BE32(f + 4), 2252u);
    std::vector<uint8_t> sealed(f, f + 8192);
    PutBE32(sealed.data() + 8, 0);
    EXPECT_EQ(BE32(f + 8), ReferenceCrc(sealed.data(), 8192));
    EXPECT_TRUE(std::equal(data.begin(), data.begin() + 128, f + 12));
    char title[32] = "Dorvin", comment[32] = "G1: 5/3/2026 10:07";
    EXPECT_EQ(memcmp(f + 140, title, 32), 0);
    EXPECT_EQ(memcmp(f + 172, comment, 32), 0);
    for (int i = 0; i < 2048; i++)
        ASSERT_EQ(f[204 + i], uint8_t(0x40 + i)) << i;
    EXPECT_TRUE(std::equal(data.begin(), data.end(), f + 2252));
    EXPECT_TRUE(std::all_of(f + 2252 + 1712, f + 8192, [](uint8_t b) { return b == 0; }));

    // The card's own status: comment at 140, icon at 204, no banner, one slow RGB5A3 icon.
    EXPECT_EQ(gci[7], 0);
    EXPECT_EQ(BE32(&gci[0x2C]), 204u);
    EXPECT_EQ(BE16(&gci[0x30]), 0x0002u);
    EXPECT_EQ(BE16(&gci[0x32]), 0x0003u);
    EXPECT_EQ(BE32(&gci[0x3C]), 140u);

    // The stamp is the file's write time, the month counted from 0.
    OSCalendarTime td;
    OSTicksToCalendarTime(OSSecondsToTicks(BE32(&gci[0x28])), &td);
    EXPECT_EQ(stamp.year, td.year);
    EXPECT_EQ(stamp.month, td.mon);
    EXPECT_EQ(stamp.day, td.mday);
    EXPECT_EQ(stamp.hours, td.hour);
    EXPECT_EQ(stamp.minutes, td.min);
    EXPECT_EQ(stamp.seconds, td.sec);
}

TEST_F(MemoryCardTest, TheIconComesFromTheDisc) {
    EXPECT_EQ(OrnMemoryCard_GetIconCount(), 0); // no disc in the fixture
    std::filesystem::create_directories(folder / "disc/icons");
    TempFolder::Write(
        folder / "disc/icons/icon.tpl",
        MakeTplFile({{32, 32, TPL_TF_RGB5A3, 2048, 0x10}, {32, 32, TPL_TF_RGB5A3, 2048, 0x20}}));
    Host_Settings().discDir = folder / "disc";
    OrnMemoryCard_InitModule();
    int sizes[] = {3, 1712, 1712, 1712};
    OrnMemoryCard_SetAppInfo("BASLUS-47135QW", "Dorvin", sizes);
    EXPECT_EQ(OrnMemoryCard_GetIconCount(), 2);
    ASSERT_EQ(SaveNow(0, SaveBlock(1)), kOrnMemCardOk);
    std::vector<uint8_t> gci = TempFolder::Read(CardFile(0));
    EXPECT_EQ(BE32(&gci[64 + 4]), 204u + 2 * 2048u);
    EXPECT_EQ(gci[64 + 204], 0x10);
    EXPECT_EQ(gci[64 + 204 + 2048], 0x20);
    EXPECT_EQ(BE16(&gci[0x30]), 0x000Au);
    EXPECT_EQ(BE16(&gci[0x32]), 0x000Fu);
    Host_Settings().discDir = "";
}

TEST_F(MemoryCardTest, AMissingCommentStoresDescription) {
    std::vector<uint8_t> data = SaveBlock(2, 40);
    OrnMemoryCard_Save(0, 3, data.data(), 40, nullptr, nullptr);
    ASSERT_EQ(Finish(), kOrnMemCardOk);
    std::vector<uint8_t> gci = TempFolder::Read(CardFile(3));
    ASSERT_EQ(gci.size(), 64u + 8192u);
    const uint8_t* f = gci.data() + 64;
    EXPECT_STREQ(reinterpret_cast<const char*>(f + 172), "Description");
    // Without icons the data follows the comment; a save shorter than the preview leaves
    // the rest of the preview zero.
    EXPECT_EQ(BE32(f + 4), 204u);
    EXPECT_TRUE(std::equal(data.begin(), data.end(), f + 12));
    EXPECT_TRUE(std::all_of(f + 52, f + 140, [](uint8_t b) { return b == 0; }));
    EXPECT_EQ(BE16(&gci[0x30]), 0u);
    // A comment too long for its field is cut to 31 characters and ends with a zero.
    std::string longComment(40, 'x');
    OrnMemoryCard_Save(0, 3, data.data(), 40, longComment.c_str(), nullptr);
    ASSERT_EQ(Finish(), kOrnMemCardOk);
    gci = TempFolder::Read(CardFile(3));
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&gci[64 + 172])), std::string(31, 'x'));
}

TEST_F(MemoryCardTest, LoadReturnsTheSaveAndRefusesDamagedFiles) {
    std::vector<uint8_t> data = SaveBlock(3);
    ASSERT_EQ(SaveNow(1, data), kOrnMemCardOk);
    std::vector<uint8_t> buffer(1712, 0);
    OrnMemoryCard_Load(0, 1, buffer.data(), 1712);
    ASSERT_EQ(Finish(), kOrnMemCardOk);
    EXPECT_EQ(buffer, data);

    std::vector<uint8_t> good = TempFolder::Read(CardFile(1));
    struct Damage {
        const char* what;
        void (*apply)(std::vector<uint8_t>& gci);
        int bufferSize;
    } damages[] = {
        {"a changed byte", [](std::vector<uint8_t>& g) { g[64 + 3000] ^= 1; }, 1712},
        {"a stored size larger than the buffer", [](std::vector<uint8_t>&) {}, 1711},
        {"data running past the file",
         [](std::vector<uint8_t>& g) {
             PutBE32(&g[64 + 0], 8000);
             Reseal(g);
         },
         9000},
        {"a negative data offset",
         [](std::vector<uint8_t>& g) {
             PutBE32(&g[64 + 4], 0xFFFFFF00u);
             Reseal(g);
         },
         1712},
    };
    for (const Damage& d : damages) {
        std::vector<uint8_t> gci = good;
        d.apply(gci);
        TempFolder::Write(CardFile(1), gci);
        std::vector<uint8_t> untouched(size_t(d.bufferSize) + 16, 0xEE);
        OrnMemoryCard_Load(0, 1, untouched.data(), d.bufferSize);
        EXPECT_EQ(Finish(), kOrnMemCardMismatch) << d.what;
        EXPECT_TRUE(std::all_of(untouched.begin(), untouched.end(), [](uint8_t b) {
            return b == 0xEE;
        })) << d.what;
    }
    OrnMemoryCard_Load(0, 2, buffer.data(), 1712);
    EXPECT_EQ(Finish(), kOrnMemCardNoFile);
}

TEST_F(MemoryCardTest, AFileLongerThanOneBlockIsDamagedNotCopied) {
    // Another program made a two-block "Data1" with our codes.
    alignas(32) static uint8_t work[CARD_WORKAREA_SIZE];
    ASSERT_EQ(CARDMount(0, work, nullptr), CARD_RESULT_READY);
    CARDFileInfo fi;
    ASSERT_EQ(CARDCreate(0, "Data1", 2 * 8192, &fi), CARD_RESULT_READY);
    std::vector<uint8_t> big(2 * 8192, 0x7F);
    ASSERT_EQ(CARDWrite(&fi, big.data(), int(big.size()), 0), CARD_RESULT_READY);
    ASSERT_EQ(CARDClose(&fi), CARD_RESULT_READY);

    std::vector<uint8_t> buffer(1712, 0xEE);
    OrnMemoryCard_Load(0, 1, buffer.data(), 1712);
    EXPECT_EQ(Finish(), kOrnMemCardMismatch);
    EXPECT_TRUE(std::all_of(buffer.begin(), buffer.end(), [](uint8_t b) { return b == 0xEE; }));

    OrnMemoryCardFileInfo info[kOrnMemoryCardFiles];
    OrnMemoryCard_GetDirInfo(0, info);
    ASSERT_EQ(Finish(), kOrnMemCardOk);
    EXPECT_EQ(info[1].exists, 1);
    EXPECT_EQ(info[1].corrupt, 1);
}

// A save cut short or padded by a copy tool is never taken for an empty slot: cut, it is
// listed as corrupt and a save onto it fails until the player has it deleted; padded after
// whole blocks with its checksum intact, it loads as it is.
TEST_F(MemoryCardTest, ACutOrPaddedSaveIsNeverTakenForAnEmptySlot) {
    std::vector<uint8_t> data = SaveBlock(7);
    ASSERT_EQ(SaveNow(1, data), kOrnMemCardOk);
    const std::vector<uint8_t> good = TempFolder::Read(CardFile(1));
    OrnMemoryCardFileInfo info[kOrnMemoryCardFiles];

    std::vector<uint8_t> padded = good;
    padded.resize(good.size() + 512, 0);
    TempFolder::Write(CardFile(1), padded);
    OrnMemoryCard_GetDirInfo(0, info);
    ASSERT_EQ(Finish(), kOrnMemCardOk);
    EXPECT_EQ(info[1].exists, 1);
    EXPECT_EQ(info[1].corrupt, 0);
    std::vector<uint8_t> buffer(1712, 0);
    OrnMemoryCard_Load(0, 1, buffer.data(), 1712);
    ASSERT_EQ(Finish(), kOrnMemCardOk);
    EXPECT_EQ(buffer, data);

    std::vector<uint8_t> cut(good.begin(), good.begin() + 64 + 4096);
    for (const std::vector<uint8_t>& damaged : {cut, std::vector<uint8_t>(20, 0)}) {
        TempFolder::Write(CardFile(1), damaged);
        OrnMemoryCard_GetDirInfo(0, info);
        ASSERT_EQ(Finish(), kOrnMemCardOk);
        EXPECT_EQ(info[1].exists, 1);
        EXPECT_EQ(info[1].corrupt, 1);
        OrnMemoryCard_Load(0, 1, buffer.data(), 1712);
        EXPECT_EQ(Finish(), kOrnMemCardMismatch);
        EXPECT_NE(SaveNow(1, SaveBlock(9)), kOrnMemCardOk);
        EXPECT_EQ(TempFolder::Read(CardFile(1)), damaged);
    }
    // The corrupt-file path: deleted on the player's word, then the slot saves again.
    OrnMemoryCard_Delete(0, 1);
    ASSERT_EQ(Finish(), kOrnMemCardOk);
    ASSERT_EQ(SaveNow(1, SaveBlock(9)), kOrnMemCardOk);
    OrnMemoryCard_Load(0, 1, buffer.data(), 1712);
    ASSERT_EQ(Finish(), kOrnMemCardOk);
    EXPECT_EQ(buffer, SaveBlock(9));
}

// A save whose card file the card lists as damaged (a header byte changed) is refused with
// kOrnMemCardDamaged and the file survives byte for byte; neither the replace nor the
// delete of the save flow touches it. It goes only when the player deletes it.
TEST_F(MemoryCardTest, ASaveNeverReplacesOrDeletesADamagedFile) {
    ASSERT_EQ(SaveNow(1, SaveBlock(7)), kOrnMemCardOk);
    const std::vector<uint8_t> good = TempFolder::Read(CardFile(1));
    struct Case {
        const char* what;
        size_t at;
        uint8_t flip;
    } cases[] = {
        {"block count 1 -> 3", 0x39, 0x02},
        {"game code", 0x02, 0x01},
        {"maker code", 0x04, 0x01},
        {"file name", 0x0C, 0x01},
    };
    OrnMemoryCardFileInfo info[kOrnMemoryCardFiles];
    std::vector<uint8_t> buffer(1712, 0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<uint8_t> damaged = good;
        damaged[c.at] ^= c.flip;
        TempFolder::Write(CardFile(1), damaged);
        testing::internal::CaptureStderr();
        OrnMemoryCard_GetDirInfo(0, info);
        ASSERT_EQ(Finish(), kOrnMemCardOk);
        EXPECT_EQ(info[1].exists, 1);
        EXPECT_EQ(info[1].corrupt, 1);
        EXPECT_EQ(SaveNow(1, SaveBlock(9)), kOrnMemCardDamaged);
        testing::internal::GetCapturedStderr();
        EXPECT_EQ(TempFolder::Read(CardFile(1)), damaged);
    }
    OrnMemoryCard_Delete(0, 1);
    ASSERT_EQ(Finish(), kOrnMemCardOk);
    ASSERT_EQ(SaveNow(1, SaveBlock(9)), kOrnMemCardOk);
    OrnMemoryCard_Load(0, 1, buffer.data(), 1712);
    ASSERT_EQ(Finish(), kOrnMemCardOk);
    EXPECT_EQ(buffer, SaveBlock(9));
}

TEST_F(MemoryCardTest, DirectoryScanListsFilesByNumber) {
    std::vector<uint8_t> zero = SaveBlock(10), two = SaveBlock(20, 1000), five = SaveBlock(50);
    TimerInfo stamp = {};
    OrnMemoryCard_Save(0, 0, zero.data(), 1712, nullptr, &stamp);
    ASSERT_EQ(Finish(), kOrnMemCardOk);
    ASSERT_EQ(SaveNow(2, two), kOrnMemCardOk);
    ASSERT_EQ(SaveNow(5, five), kOrnMemCardOk);
    std::vector<uint8_t> gci = TempFolder::Read(CardFile(5));
    gci[64 + 5000] ^= 0x80;
    TempFolder::Write(CardFile(5), gci);

    OrnMemoryCardFileInfo info[kOrnMemoryCardFiles];
    memset(info, 0xAB, sizeof(info));
    OrnMemoryCard_GetDirInfo(0, info);
    ASSERT_EQ(Finish(), kOrnMemCardOk);
    EXPECT_EQ(info[0].exists, 1);
    EXPECT_EQ(info[0].corrupt, 0);
    EXPECT_EQ(info[0].dataSize, 1712);
    EXPECT_EQ(info[0].blocks, 1);
    EXPECT_TRUE(std::equal(zero.begin(), zero.begin() + 128, info[0].preview));
    EXPECT_EQ(memcmp(&info[0].time, &stamp, sizeof(stamp)), 0);
    EXPECT_EQ(info[2].exists, 1);
    EXPECT_EQ(info[2].dataSize, 1000);
    EXPECT_TRUE(std::equal(two.begin(), two.begin() + 128, info[2].preview));
    EXPECT_EQ(info[5].exists, 1);
    EXPECT_EQ(info[5].corrupt, 1);
    for (int i : {1, 3, 4, 6, 7, 8, 9, 10, 11, 12, 13}) {
        EXPECT_EQ(info[i].exists, 0) << i;
        EXPECT_EQ(info[i].corrupt, 0) << i;
        EXPECT_EQ(info[i].dataSize, 0) << i;
        EXPECT_EQ(info[i].blocks, 0) << i;
        EXPECT_EQ(info[i].time.year, 0) << i;
        EXPECT_EQ(info[i].time.hours, 0) << i;
    }
}

TEST_F(MemoryCardTest, InfoFormatDeleteAndProbe) {
    int freeBlocks = -1, freeFiles = -1, present = -1, formatted = -1;
    OrnMemoryCard_GetInfo(0, &freeBlocks, &freeFiles, &present, &formatted);
    ASSERT_EQ(Finish(), kOrnMemCardOk);
    EXPECT_EQ(freeBlocks, 251);
    EXPECT_EQ(freeFiles, 127);
    EXPECT_EQ(present, 1);
    EXPECT_EQ(formatted, 1);
    ASSERT_EQ(SaveNow(0, SaveBlock(1)), kOrnMemCardOk);
    ASSERT_EQ(SaveNow(1, SaveBlock(2)), kOrnMemCardOk);
    OrnMemoryCard_GetInfo(0, &freeBlocks, &freeFiles, nullptr, nullptr);
    ASSERT_EQ(Finish(), kOrnMemCardOk);
    EXPECT_EQ(freeBlocks, 249);
    EXPECT_EQ(freeFiles, 125);
    OrnMemoryCard_Delete(0, 1);
    ASSERT_EQ(Finish(), kOrnMemCardOk);
    EXPECT_FALSE(std::filesystem::exists(CardFile(1)));
    OrnMemoryCard_Delete(0, 1); // no such file counts as deleted
    EXPECT_EQ(Finish(), kOrnMemCardOk);
    OrnMemoryCard_Format(0);
    ASSERT_EQ(Finish(), kOrnMemCardOk);
    EXPECT_FALSE(std::filesystem::exists(CardFile(0)));
    OrnMemoryCard_IsAttached(0);
    EXPECT_EQ(OrnMemoryCard_GetStatus(0), kOrnMemCardOk); // decided in the first step
    OrnMemoryCard_Prepare(1);
    EXPECT_EQ(Finish(), kOrnMemCardOk);
    EXPECT_TRUE(std::filesystem::is_directory(folder / "B"));
}

TEST_F(MemoryCardTest, OneStatusServesBothSlots) {
    OrnMemoryCard_IsPrepared(0);
    EXPECT_EQ(OrnMemoryCard_GetStatus(1), kOrnMemCardBusy);
    EXPECT_EQ(Finish(), kOrnMemCardOk);
    EXPECT_EQ(OrnMemoryCard_GetStatus(1), kOrnMemCardOk);
    // Updates after the end do nothing.
    Frame();
    EXPECT_EQ(OrnMemoryCard_GetStatus(1), kOrnMemCardOk);
}

struct FaultCase {
    const char* what;
    CARDFault fault;
    int save; // status of a save
    int info; // status of the info query
    int freeBlocks, formatted;
};

TEST_F(MemoryCardTest, CardFaultsEndOperationsWithTheirStatus) {
    const FaultCase cases[] = {
        {"wrong device", CARD_FAULT_WRONG_DEVICE, -4, -4, -1, -1},
        {"16 KiB sectors", CARD_FAULT_SECTOR_SIZE, -5, -5, -1, -1},
        {"other encoding", CARD_FAULT_ENCODING, -6, 0, 0, 0},
        {"damaged", CARD_FAULT_BROKEN, -7, -7, -1, -1},
        {"no space", CARD_FAULT_NO_SPACE, -11, 0, 251, 1},
        {"no entry", CARD_FAULT_NO_ENTRY, -10, 0, 251, 1},
        {"I/O error", CARD_FAULT_IO_ERROR, -18, 0, 251, 1},
    };
    std::vector<uint8_t> data = SaveBlock(7);
    for (const FaultCase& c : cases) {
        CARDInit();
        CARD_SetFault(0, c.fault);
        EXPECT_EQ(SaveNow(1, data), c.save) << c.what;
        EXPECT_FALSE(std::filesystem::exists(CardFile(1))) << c.what;
        int freeBlocks = -1, freeFiles = -1, formatted = -1;
        OrnMemoryCard_GetInfo(0, &freeBlocks, &freeFiles, nullptr, &formatted);
        EXPECT_EQ(Finish(), c.info) << c.what;
        EXPECT_EQ(freeBlocks, c.freeBlocks) << c.what;
        EXPECT_EQ(formatted, c.formatted) << c.what;
    }
    CARDInit();
    CARD_Pull(0);
    EXPECT_EQ(SaveNow(1, data), kOrnMemCardNoCard);
}

// One card call's result, injected on the first call of its kind in an operation.
struct StepCase {
    int operation; // 1 save (file 1, new), 11 save over file 0, 2 load, 3 format, 4 info,
                   // 5 directory, 6 prepare, 8 attached, 9 delete
    CARDCall call;
    s32 result;
    int status;
};

const StepCase kStepCases[] = {
    // Probe, mount and check, shared by the operations that use them.
    {1, CARD_CALL_PROBE, -2, -4},
    {1, CARD_CALL_PROBE, -3, -2},
    {1, CARD_CALL_PROBE, -128, -2},
    {1, CARD_CALL_PROBE, -5, -1},
    {1, CARD_CALL_UNMOUNT, -128, -1},
    {1, CARD_CALL_MOUNT, -2, -4},
    {1, CARD_CALL_MOUNT, -3, -2},
    {1, CARD_CALL_MOUNT, -5, -18},
    {1, CARD_CALL_MOUNT, -128, -18},
    {1, CARD_CALL_MOUNT, -6, 0},
    {1, CARD_CALL_MOUNT, -13, 0},
    {1, CARD_CALL_MOUNT, -12, -1},
    {1, CARD_CALL_CHECK, -3, -2},
    {1, CARD_CALL_CHECK, -5, -18},
    {1, CARD_CALL_CHECK, -6, -7},
    {1, CARD_CALL_CHECK, -13, -6},
    {1, CARD_CALL_CHECK, -128, -18},
    {1, CARD_CALL_CHECK, -10, -1},
    // Save of a new file: create, status, write, set status, read back, close.
    {1, CARD_CALL_CREATE, -3, -2},
    {1, CARD_CALL_CREATE, -5, -18},
    {1, CARD_CALL_CREATE, -7, -8},
    {1, CARD_CALL_CREATE, -8, -10},
    {1, CARD_CALL_CREATE, -9, -11},
    {1, CARD_CALL_CREATE, -128, -1},
    {1, CARD_CALL_CREATE, -10, -1},
    {1, CARD_CALL_GETSTATUS, -3, -2},
    {1, CARD_CALL_GETSTATUS, -4, -9},
    {1, CARD_CALL_GETSTATUS, -10, -1},
    {1, CARD_CALL_GETSTATUS, -128, -1},
    {1, CARD_CALL_WRITE, -3, -2},
    {1, CARD_CALL_WRITE, -4, -1},
    {1, CARD_CALL_WRITE, -5, -18},
    {1, CARD_CALL_WRITE, -10, -1},
    {1, CARD_CALL_WRITE, -11, -1},
    {1, CARD_CALL_WRITE, -14, -1},
    {1, CARD_CALL_WRITE, -128, -1},
    {1, CARD_CALL_SETSTATUS, -3, -2},
    {1, CARD_CALL_SETSTATUS, -4, -9},
    {1, CARD_CALL_SETSTATUS, -5, -18},
    {1, CARD_CALL_SETSTATUS, -10, -1},
    {1, CARD_CALL_SETSTATUS, -128, -1},
    {1, CARD_CALL_READ, -3, -2},
    {1, CARD_CALL_READ, -4, -9},
    {1, CARD_CALL_READ, -5, -1},
    {1, CARD_CALL_READ, -11, -16},
    {1, CARD_CALL_READ, -10, -1},
    {1, CARD_CALL_READ, -14, -1},
    {1, CARD_CALL_READ, -128, -1},
    {1, CARD_CALL_CLOSE, -3, -2},
    {1, CARD_CALL_CLOSE, -128, -1},
    // Save over the stored file of its number: open, the first segment read (a damaged
    // file is left alone), status, write.
    {11, CARD_CALL_OPEN, -3, -2},
    {11, CARD_CALL_OPEN, -6, -7},
    {11, CARD_CALL_OPEN, -10, -1},
    {11, CARD_CALL_OPEN, -4, -8},
    {11, CARD_CALL_READ, -3, -2},
    {11, CARD_CALL_READ, -5, -18},
    {11, CARD_CALL_READ, -6, -7},
    {11, CARD_CALL_GETSTATUS, -4, -9},
    {11, CARD_CALL_WRITE, -5, -18},
    // Load: open, status, read, close.
    {2, CARD_CALL_OPEN, -3, -2},
    {2, CARD_CALL_OPEN, -4, -9},
    {2, CARD_CALL_OPEN, -6, -7},
    {2, CARD_CALL_OPEN, -10, -1},
    {2, CARD_CALL_OPEN, -128, -1},
    {2, CARD_CALL_GETSTATUS, -3, -2},
    {2, CARD_CALL_GETSTATUS, -4, -9},
    {2, CARD_CALL_GETSTATUS, -10, -1},
    {2, CARD_CALL_READ, -3, -2},
    {2, CARD_CALL_READ, -4, -9},
    {2, CARD_CALL_READ, -10, -1},
    {2, CARD_CALL_READ, -11, -1},
    {2, CARD_CALL_READ, -14, -1},
    {2, CARD_CALL_READ, -128, -1},
    {2, CARD_CALL_READ, -5, -1},
    {2, CARD_CALL_CLOSE, -3, -2},
    {2, CARD_CALL_CLOSE, -128, -1},
    {2, CARD_CALL_CHECK, -13, -6},
    // Format.
    {3, CARD_CALL_FORMAT, -3, -2},
    {3, CARD_CALL_FORMAT, -5, -18},
    {3, CARD_CALL_FORMAT, -128, -1},
    {3, CARD_CALL_MOUNT, -6, 0},
    // Info: its own check, then the free blocks.
    {4, CARD_CALL_CHECK, -3, -2},
    {4, CARD_CALL_CHECK, -5, -18},
    {4, CARD_CALL_CHECK, -128, -18},
    {4, CARD_CALL_CHECK, -6, -7},
    {4, CARD_CALL_CHECK, -13, 0},
    {4, CARD_CALL_FREEBLOCKS, -3, -2},
    {4, CARD_CALL_FREEBLOCKS, -6, -7},
    {4, CARD_CALL_FREEBLOCKS, -128, -1},
    // Directory scan: a missing file moves on, other failures end it.
    {5, CARD_CALL_OPEN, -4, 0},
    {5, CARD_CALL_OPEN, -3, -2},
    {5, CARD_CALL_OPEN, -6, -7},
    {5, CARD_CALL_OPEN, -10, -1},
    {5, CARD_CALL_OPEN, -128, -1},
    {5, CARD_CALL_GETSTATUS, -4, 0},
    {5, CARD_CALL_GETSTATUS, -3, -2},
    {5, CARD_CALL_GETSTATUS, -10, -1},
    {5, CARD_CALL_READ, -4, 0},
    {5, CARD_CALL_READ, -14, -1},
    {5, CARD_CALL_READ, -3, -2},
    {5, CARD_CALL_CLOSE, -128, -1},
    // Prepare, attached, delete.
    {6, CARD_CALL_CHECK, -6, -7},
    {6, CARD_CALL_MOUNT, -2, -4},
    {8, CARD_CALL_PROBE, -2, -4},
    {8, CARD_CALL_PROBE, -3, -2},
    {8, CARD_CALL_PROBE, -128, -2},
    {8, CARD_CALL_PROBE, -5, -1},
    {9, CARD_CALL_DELETE, -4, 0},
    {9, CARD_CALL_DELETE, -3, -2},
    {9, CARD_CALL_DELETE, -5, -18},
    {9, CARD_CALL_DELETE, -10, -1},
    {9, CARD_CALL_DELETE, -128, -1},
    {9, CARD_CALL_DELETE, -9, -1},
};

TEST_F(MemoryCardTest, EveryStepMapsCardResultsToStatuses) {
    std::vector<uint8_t> data = SaveBlock(9);
    ASSERT_EQ(SaveNow(0, data), kOrnMemCardOk);
    std::vector<uint8_t> buffer(1712);
    OrnMemoryCardFileInfo info[kOrnMemoryCardFiles];
    int freeBlocks, freeFiles, formatted;
    for (const StepCase& c : kStepCases) {
        SCOPED_TRACE(testing::Message() << "operation " << c.operation << " call " << c.call
                                        << " result " << c.result);
        std::filesystem::remove(CardFile(1));
        CARDInit();
        CARD_InjectResult(0, c.call, c.result);
        switch (c.operation) {
        case 1:
            OrnMemoryCard_Save(0, 1, data.data(), 1712, nullptr, nullptr);
            break;
        case 11:
            OrnMemoryCard_Save(0, 0, data.data(), 1712, nullptr, nullptr);
            break;
        case 2:
            OrnMemoryCard_Load(0, 0, buffer.data(), 1712);
            break;
        case 3:
            OrnMemoryCard_Format(0);
            break;
        case 4:
            OrnMemoryCard_GetInfo(0, &freeBlocks, &freeFiles, nullptr, &formatted);
            break;
        case 5:
            OrnMemoryCard_GetDirInfo(0, info);
            break;
        case 6:
            OrnMemoryCard_Prepare(0);
            break;
        case 8:
            OrnMemoryCard_IsAttached(0);
            break;
        case 9:
            OrnMemoryCard_Delete(0, 0);
            break;
        }
        EXPECT_EQ(Finish(), c.status);
        if (c.operation == 3 || c.operation == 9) {
            ASSERT_EQ(SaveNow(0, data), kOrnMemCardOk);
        }
    }
}

// A save cut short (the card pulled after any number of frames) leaves the previous save of
// that number whole: a load returns the old data, or the new data once it was written.
TEST_F(MemoryCardTest, ASavePulledAtEveryStepKeepsThePreviousSave) {
    std::vector<uint8_t> oldData = SaveBlock(30), newData = SaveBlock(31);
    ASSERT_EQ(SaveNow(0, oldData), kOrnMemCardOk);
    // Frames of a whole save.
    OrnMemoryCard_Save(0, 0, newData.data(), 1712, nullptr, nullptr);
    int frames = 0;
    while (OrnMemoryCard_GetStatus(0) == kOrnMemCardBusy && frames < 100)
        Frame(), frames++;
    ASSERT_EQ(OrnMemoryCard_GetStatus(0), kOrnMemCardOk);
    ASSERT_GT(frames, 5);

    for (int cut = 0; cut < frames; cut++) {
        SCOPED_TRACE(cut);
        CARDInit();
        ASSERT_EQ(SaveNow(0, oldData), kOrnMemCardOk);
        int writesBefore = CARD_HostWriteCount(0);
        OrnMemoryCard_Save(0, 0, newData.data(), 1712, nullptr, nullptr);
        for (int i = 0; i < cut; i++)
            Frame();
        CARD_Pull(0);
        int status = Finish();
        EXPECT_TRUE(status == kOrnMemCardRemoved || status == kOrnMemCardNoCard) << status;
        bool written = CARD_HostWriteCount(0) > writesBefore;
        CARD_Insert(0);
        std::vector<uint8_t> buffer(1712, 0);
        OrnMemoryCard_Load(0, 0, buffer.data(), 1712);
        ASSERT_EQ(Finish(), kOrnMemCardOk);
        EXPECT_EQ(buffer, written ? newData : oldData);
        EXPECT_EQ(TempFolder::List(folder / "A"), std::vector<std::string>{"00-DRVE-Data0.gci"});
    }
}

// The process killed between any two host writes of a save: after a restart the card holds
// the previous save or the new one, never a broken file.
TEST_F(MemoryCardTest, ASaveKilledBetweenHostWritesKeepsThePreviousSave) {
    std::vector<uint8_t> oldData = SaveBlock(40), newData = SaveBlock(41);
    ASSERT_EQ(SaveNow(0, oldData), kOrnMemCardOk);
    int before = CARD_HostWriteCount(0);
    ASSERT_EQ(SaveNow(0, newData), kOrnMemCardOk);
    int writes = CARD_HostWriteCount(0) - before;
    ASSERT_GE(writes, 2); // the data, then the status

    for (int kill = 0; kill < writes; kill++) {
        SCOPED_TRACE(kill);
        CARDInit();
        ASSERT_EQ(SaveNow(0, oldData), kOrnMemCardOk);
        CARD_SetCrashPoint(0, kill);
        EXPECT_NE(SaveNow(0, newData), kOrnMemCardOk);
        CARDInit(); // the next run
        std::vector<uint8_t> buffer(1712, 0);
        OrnMemoryCard_Load(0, 0, buffer.data(), 1712);
        ASSERT_EQ(Finish(), kOrnMemCardOk);
        EXPECT_EQ(buffer, kill == 0 ? oldData : newData);
        EXPECT_EQ(TempFolder::List(folder / "A"), std::vector<std::string>{"00-DRVE-Data0.gci"});
    }
    // A first save of a number killed before its data is written leaves no file at all.
    CARDInit();
    CARD_SetCrashPoint(0, 0);
    EXPECT_NE(SaveNow(4, newData), kOrnMemCardOk);
    CARDInit();
    OrnMemoryCardFileInfo info[kOrnMemoryCardFiles];
    OrnMemoryCard_GetDirInfo(0, info);
    ASSERT_EQ(Finish(), kOrnMemCardOk);
    EXPECT_EQ(info[4].exists, 0);
    EXPECT_EQ(info[0].exists, 1);
    EXPECT_EQ(info[0].corrupt, 0);
}

TEST_F(MemoryCardTest, PullingTheCardDuringAWriteEndsWithRemoved) {
    std::vector<uint8_t> data = SaveBlock(5);
    // Find the frame after which the card write is in flight: the next poll writes the host.
    int inFlight = -1;
    for (int frames = 0; frames < 100 && inFlight < 0; frames++) {
        CARDInit();
        std::filesystem::remove(CardFile(2));
        OrnMemoryCard_Save(0, 2, data.data(), 1712, nullptr, nullptr);
        for (int i = 0; i < frames; i++)
            Frame();
        int writes = CARD_HostWriteCount(0);
        OS_RunWaitPollers();
        if (CARD_HostWriteCount(0) > writes) inFlight = frames;
        Finish();
    }
    ASSERT_GT(inFlight, 0);
    CARDInit();
    std::filesystem::remove(CardFile(2));
    OrnMemoryCard_Save(0, 2, data.data(), 1712, nullptr, nullptr);
    for (int i = 0; i < inFlight; i++)
        Frame();
    CARD_Pull(0);
    EXPECT_EQ(Finish(), kOrnMemCardRemoved);
    EXPECT_FALSE(std::filesystem::exists(CardFile(2)));
}

TEST_F(MemoryCardTest, OutOfRangeRequestsAreRefused) {
    std::vector<uint8_t> data = SaveBlock(6);
    EXPECT_EQ(OrnMemoryCard_Save(0, 14, data.data(), 1712, nullptr, nullptr), kOrnMemCardFatal);
    EXPECT_EQ(OrnMemoryCard_Save(0, -1, data.data(), 1712, nullptr, nullptr), kOrnMemCardFatal);
    EXPECT_EQ(OrnMemoryCard_Save(2, 0, data.data(), 1712, nullptr, nullptr), kOrnMemCardFatal);
    std::vector<uint8_t> buffer(1712);
    EXPECT_EQ(OrnMemoryCard_Load(0, 14, buffer.data(), 1712), kOrnMemCardNoFile);
    EXPECT_EQ(OrnMemoryCard_Delete(0, 99), kOrnMemCardNoFile);
    // Four icons and 1712 bytes would need a second block: refused, nothing written.
    std::vector<uint8_t> tpl = MakeTplFile({{32, 32, TPL_TF_RGB5A3, 2048, 1},
                                            {32, 32, TPL_TF_RGB5A3, 2048, 2},
                                            {32, 32, TPL_TF_RGB5A3, 2048, 3},
                                            {32, 32, TPL_TF_RGB5A3, 2048, 4}});
    ASSERT_EQ(OrnMemoryCard_LoadIcons(tpl.data(), int(tpl.size())), 4);
    EXPECT_EQ(OrnMemoryCard_Save(0, 0, data.data(), 1712, nullptr, nullptr), kOrnMemCardFatal);
    EXPECT_FALSE(std::filesystem::exists(folder / "A"));
    // Three icons fit.
    ASSERT_EQ(OrnMemoryCard_LoadIcons(tpl.data(), int(tpl.size()) - 2048), 3);
    EXPECT_EQ(SaveNow(0, data), kOrnMemCardOk);
}

TEST_F(MemoryCardTest, StartingWhileAnotherRunsAbandonsItCleanly) {
    std::vector<uint8_t> data = SaveBlock(8);
    ASSERT_EQ(SaveNow(0, data), kOrnMemCardOk);
    // A directory scan left with a card read in flight, then a load on the same slot.
    OrnMemoryCardFileInfo info[kOrnMemoryCardFiles];
    OrnMemoryCard_GetDirInfo(0, info);
    for (int i = 0; i < 100 && CARDGetResultCode(0) != CARD_RESULT_BUSY; i++)
        Frame();
    ASSERT_EQ(CARDGetResultCode(0), CARD_RESULT_BUSY);
    ASSERT_EQ(OrnMemoryCard_GetStatus(0), kOrnMemCardBusy);
    std::vector<uint8_t> buffer(1712, 0);
    OrnMemoryCard_Load(0, 0, buffer.data(), 1712);
    EXPECT_EQ(Finish(), kOrnMemCardOk);
    EXPECT_EQ(buffer, data);
}

} // namespace

// A save onto a slot whose file has another length writes the new file under a second name,
// reads it back, and only then deletes the old file and renames the new one. However the
// save is cut (the card pulled after any frame, an error from any card call, the process
// killed between host writes), after the next directory scan the slot holds either the old
// file byte for byte or the whole new save, and no second file is left.
class SwapTest : public MemoryCardTest {
  protected:
    // Another program's two-block "Data0" with our codes.
    std::vector<uint8_t> MakeLongFile() {
        alignas(32) static uint8_t work[CARD_WORKAREA_SIZE];
        EXPECT_EQ(CARDMount(0, work, nullptr), CARD_RESULT_READY);
        CARDDelete(0, "Data0");
        CARDFileInfo fi;
        EXPECT_EQ(CARDCreate(0, "Data0", 2 * 8192, &fi), CARD_RESULT_READY);
        std::vector<uint8_t> big(2 * 8192, 0x5A);
        EXPECT_EQ(CARDWrite(&fi, big.data(), int(big.size()), 0), CARD_RESULT_READY);
        EXPECT_EQ(CARDClose(&fi), CARD_RESULT_READY);
        CARDUnmount(0);
        return TempFolder::Read(CardFile(0));
    }
    // The scan's view of slot 0, then the slot's state: 1 old file, 2 new save, 0 neither.
    int Outcome(const std::vector<uint8_t>& oldFile, const std::vector<uint8_t>& newData) {
        OrnMemoryCardFileInfo info[kOrnMemoryCardFiles];
        OrnMemoryCard_GetDirInfo(0, info);
        EXPECT_EQ(Finish(), kOrnMemCardOk);
        EXPECT_EQ(TempFolder::List(folder / "A"), std::vector<std::string>{"00-DRVE-Data0.gci"});
        if (TempFolder::Read(CardFile(0)) == oldFile) return 1;
        std::vector<uint8_t> buffer(1712, 0);
        OrnMemoryCard_Load(0, 0, buffer.data(), 1712);
        return Finish() == kOrnMemCardOk && buffer == newData ? 2 : 0;
    }
};

TEST_F(SwapTest, ASaveReplacesAFileOfAnotherLengthWholeOrNotAtAll) {
    const std::vector<uint8_t> newData = SaveBlock(61);
    std::vector<uint8_t> oldFile = MakeLongFile();
    ASSERT_EQ(oldFile.size(), size_t(64 + 2 * 8192));
    int before = CARD_HostWriteCount(0);
    ASSERT_EQ(SaveNow(0, newData), kOrnMemCardOk);
    const int writes = CARD_HostWriteCount(0) - before;
    EXPECT_EQ(Outcome(oldFile, newData), 2);
    EXPECT_EQ(TempFolder::Read(CardFile(0)).size(), size_t(64 + 8192));

    // The frames of a whole save.
    oldFile = MakeLongFile();
    OrnMemoryCard_Save(0, 0, newData.data(), 1712, nullptr, nullptr);
    int frames = 0;
    while (OrnMemoryCard_GetStatus(0) == kOrnMemCardBusy && frames < 200)
        Frame(), frames++;
    ASSERT_EQ(OrnMemoryCard_GetStatus(0), kOrnMemCardOk);

    for (int cut = 0; cut <= frames; cut++) {
        SCOPED_TRACE(testing::Message() << "pulled after frame " << cut);
        CARDInit();
        oldFile = MakeLongFile();
        OrnMemoryCard_Save(0, 0, newData.data(), 1712, nullptr, nullptr);
        for (int i = 0; i < cut; i++)
            Frame();
        CARD_Pull(0);
        Finish();
        CARD_Insert(0);
        EXPECT_NE(Outcome(oldFile, newData), 0);
    }
    for (int kill = 0; kill < writes; kill++) {
        SCOPED_TRACE(testing::Message() << "killed at host write " << kill);
        CARDInit();
        oldFile = MakeLongFile();
        CARD_SetCrashPoint(0, kill);
        EXPECT_NE(SaveNow(0, newData), kOrnMemCardOk);
        CARDInit(); // the next run
        EXPECT_NE(Outcome(oldFile, newData), 0);
    }
    const CARDCall calls[] = {CARD_CALL_CREATE, CARD_CALL_WRITE, CARD_CALL_SETSTATUS,
                              CARD_CALL_READ,   CARD_CALL_CLOSE, CARD_CALL_DELETE,
                              CARD_CALL_RENAME};
    for (CARDCall call : calls) {
        for (int at = 0; at <= frames; at++) {
            SCOPED_TRACE(testing::Message()
                         << "I/O error on call " << call << " after frame " << at);
            CARDInit();
            oldFile = MakeLongFile();
            // The first call of that kind after the frame fails.
            OrnMemoryCard_Save(0, 0, newData.data(), 1712, nullptr, nullptr);
            for (int i = 0; i < at && OrnMemoryCard_GetStatus(0) == kOrnMemCardBusy; i++)
                Frame();
            CARD_InjectResult(0, call, CARD_RESULT_IOERROR);
            Finish();
            CARD_InjectResult(0, call, 1); // nothing left pending
            EXPECT_NE(Outcome(oldFile, newData), 0);
        }
    }
}

TEST_F(SwapTest, ALeftoverSecondFileIsSwappedInOrDroppedByTheScan) {
    const std::vector<uint8_t> newData = SaveBlock(62), oldData = SaveBlock(63);
    // Cut between the delete and the rename: only the second file is left. The scan gives it
    // the slot's name and lists it.
    ASSERT_EQ(SaveNow(0, newData), kOrnMemCardOk);
    std::filesystem::rename(CardFile(0), folder / "A/00-DRVE-Data0.new.gci");
    std::vector<uint8_t> moved = TempFolder::Read(folder / "A/00-DRVE-Data0.new.gci");
    // The host file's own entry must name it, as a real leftover's does.
    for (int i = 0; i < 32; i++)
        moved[8 + i] = i < 9 ? uint8_t("Data0.new"[i]) : 0;
    TempFolder::Write(folder / "A/00-DRVE-Data0.new.gci", moved);
    CARDInit();
    OrnMemoryCardFileInfo info[kOrnMemoryCardFiles];
    OrnMemoryCard_GetDirInfo(0, info);
    ASSERT_EQ(Finish(), kOrnMemCardOk);
    EXPECT_EQ(info[0].exists, 1);
    EXPECT_EQ(info[0].corrupt, 0);
    EXPECT_EQ(TempFolder::List(folder / "A"), std::vector<std::string>{"00-DRVE-Data0.gci"});
    std::vector<uint8_t> buffer(1712, 0);
    OrnMemoryCard_Load(0, 0, buffer.data(), 1712);
    ASSERT_EQ(Finish(), kOrnMemCardOk);
    EXPECT_EQ(buffer, newData);

    // Cut before the delete: both files; the slot's file is whole and stays, the second goes.
    ASSERT_EQ(SaveNow(0, oldData), kOrnMemCardOk);
    const std::vector<uint8_t> slotFile = TempFolder::Read(CardFile(0));
    TempFolder::Write(folder / "A/00-DRVE-Data0.new.gci", moved);
    CARDInit();
    OrnMemoryCard_GetDirInfo(0, info);
    ASSERT_EQ(Finish(), kOrnMemCardOk);
    EXPECT_EQ(TempFolder::List(folder / "A"), std::vector<std::string>{"00-DRVE-Data0.gci"});
    EXPECT_EQ(TempFolder::Read(CardFile(0)), slotFile);
}

TEST_F(SwapTest, WithoutRoomForBothFilesTheSaveFailsAndTheOldFileStays) {
    const std::vector<uint8_t> oldFile = MakeLongFile();
    CARD_SetFault(0, CARD_FAULT_NO_SPACE);
    EXPECT_EQ(SaveNow(0, SaveBlock(64)), kOrnMemCardNoSpace);
    CARD_SetFault(0, CARD_FAULT_NONE);
    EXPECT_EQ(TempFolder::Read(CardFile(0)), oldFile);
    EXPECT_EQ(TempFolder::List(folder / "A"), std::vector<std::string>{"00-DRVE-Data0.gci"});
}
