/*
 * Registers archives written into a temporary disc folder and reads their files back through the
 * FileSys calls. Most tests follow the same path: build an image, register it, then look up or
 * load by name, where letter case does not matter. The order of registration gives each archive
 * its index and decides which copy of a file is served. Asynchronous registration only advances
 * when its status is polled and the wait point runs. Two tests feed in random bytes, one straight
 * into the parsers and one through registration, and the last test tells text from binary data.
 */
#include "engine/core/archive.h"

#include <random>
#include <string>

#include "engine/core/filesys.h"
#include "tests/engine/core/discfixture.h"

namespace {

using ArchiveTest = DiscTest;

// Turns a load into a string so that tests can compare it directly. A failed load gives "<null>",
// which keeps it apart from an empty file.
std::string Load(const char* name, int* size = nullptr) {
    int n = -1;
    char* data = static_cast<char*>(FileSys_Load(name, &n, nullptr, 0));
    if (size) *size = n;
    if (!data) return "<null>";
    // Reads one byte past the reported size on purpose: a block allocated by the loader has to be
    // at least one byte longer than the file, so that text can be used as a C string.
    EXPECT_EQ(data[n], 0) << name << " is not followed by a NUL";
    return std::string(data, size_t(n));
}

// The stamps decide here. For changed.txt they differ (111 and 999), so the archive registered
// first wins. For same.txt size and stamp agree, so the copy in the later data archive is used.
TEST_F(ArchiveTest, PatchOverridesDataUnlessTheCopiesAreIdentical) {
    WriteArchive(
        "Patch_GC.zfa",
        {{"changed.txt", "patched", 111}, {"same.txt", "same!!", 222}, {"onlypatch.txt", "p"}});
    WriteArchive(
        "Data_GC.zfa",
        {{"Changed.TXT", "original", 999}, {"same.txt", "same!!", 222}, {"other.txt", "o"}});
    ASSERT_TRUE(FileSys_RegisterArchive("Patch_GC.zfa", false));
    // A missing archive takes no index, which is why Data_GC.zfa is archive 1 below and not 2.
    EXPECT_FALSE(FileSys_RegisterArchive("Update_GC.zfa", false)); // missing: skipped
    ASSERT_TRUE(FileSys_RegisterArchive("Data_GC.zfa", false));
    int archive = -1;
    FileSys_FindBestEntry("changed.txt", &archive);
    EXPECT_EQ(archive, 0);
    EXPECT_EQ(Load("changed.txt"), "patched");
    FileSys_FindBestEntry("same.txt", &archive);
    EXPECT_EQ(archive, 1);
    EXPECT_EQ(Load("SAME.txt"), "same!!");
    EXPECT_EQ(FileSys_GetOffset("changed.txt"), -1); // served by the patch archive
    EXPECT_GE(FileSys_GetOffset("same.txt"), 0);
    EXPECT_GE(FileSys_GetOffset("OTHER.txt"), 0);
    EXPECT_EQ(Load("missing.txt"), "<null>");
    int size = 0;
    EXPECT_TRUE(FileSys_Exists("ONLYPATCH.TXT", &size));
    EXPECT_EQ(size, 1);
}

TEST_F(ArchiveTest, NegativeOffsetsAndDamagedEntriesAreInvisible) {
    ZfaTestFile removed{"removed.txt", "gone"};
    removed.useStored = true;
    removed.storedOffset = -1;
    ZfaTestFile pastEnd{"pastend.txt", "x"};
    pastEnd.useStored = true;
    pastEnd.storedOffset = 0x7FFFFF00;
    // The name would fit the 36-byte field, but 32 characters are too many for the parser, which
    // drops the whole entry instead of cutting the name.
    ZfaTestFile longName{std::string(32, 'n'), "long"};
    // The last argument puts 2 records of 256 bytes between the entry table and the counts. The
    // table is only found if they are taken into account.
    WriteArchive("Data_GC.zfa", {{"a.txt", "A"}, removed, pastEnd, longName, {"z.txt", "Z"}}, 2);
    ASSERT_TRUE(FileSys_RegisterArchive("Data_GC.zfa", false));
    // Of five entries only a.txt and z.txt remain. The dropped ones sort between them, so loading
    // both shows that lookup still works across the gap.
    EXPECT_EQ(FileSys_GetArchive(0)->entryCount, 2);
    EXPECT_FALSE(FileSys_Exists("removed.txt", nullptr));
    EXPECT_FALSE(FileSys_Exists("pastend.txt", nullptr));
    EXPECT_EQ(Load("z.txt"), "Z");
    EXPECT_EQ(Load("A.TXT"), "A");
}

// The last 8 bytes hold the entry count N and the record count M. The image here is 32 + 64 + 8 =
// 104 bytes, so 0x100000 records of 256 bytes would begin far before its start. The final case
// writes correct counts and shows that the patching itself does no harm.
TEST_F(ArchiveTest, BadTrailersAreRejected) {
    struct Case {
        const char* what;
        uint32_t n, m;
        bool ok;
    } cases[] = {{"N = 0", 0, 0, false},
                 {"N too large", 0x40001, 0, false},
                 {"negative N", 0xFFFFFFFF, 0, false},
                 {"records past the start", 1, 0x100000, false},
                 {"negative M", 1, 0xFFFFFFFF, false},
                 {"sound", 1, 0, true}};
    for (const Case& c : cases) {
        std::vector<uint8_t> image = BuildZfa({{"a.txt", "A"}});
        WriteLE32(&image[image.size() - 8], c.n);
        WriteLE32(&image[image.size() - 4], c.m);
        WriteDiscFile("Data_GC.zfa", BytesToString(image));
        EXPECT_EQ(FileSys_RegisterArchive("Data_GC.zfa", false), c.ok) << c.what;
        // Needed after the case that registers; the count of 0 checked below depends on it.
        FileSys_DeregisterArchive("Data_GC.zfa");
    }
    WriteDiscFile("Tiny.zfa", std::string(16, '\0'));
    EXPECT_FALSE(FileSys_RegisterArchive("Tiny.zfa", false));
    WriteDiscFile("Empty.zfa", "");
    EXPECT_FALSE(FileSys_RegisterArchive("Empty.zfa", false));
    EXPECT_EQ(FileSys_GetArchiveCount(), 0);
    // A rejected archive must give back the file record it was read through. With only
    // kFileMaxOpen records, a leak would soon block every other open.
    for (int i = 0; i < kFileMaxOpen; i++)
        EXPECT_EQ(gcFiles[i].position, -1) << "record " << i;
}

TEST_F(ArchiveTest, ANestedArchiveIsReadFromInsideItsContainer) {
    std::string inner = BytesToString(BuildZfa({{"level.ini", "x = 1"}, {"tex.bin", "TEX"}}));
    WriteArchive("Data_GC.zfa", {{"first.txt", std::string(77, 'f')}, {"w1a.bpk", inner}});
    ASSERT_TRUE(FileSys_RegisterArchive("Data_GC.zfa", false));
    ASSERT_TRUE(FileSys_RegisterArchive("W1A.bpk", false));
    // The nested archive has no disc file of its own, so its path is that of the container.
    EXPECT_STREQ(FileSys_GetArchive(1)->path, "Data_GC.zfa");
    EXPECT_EQ(Load("level.ini"), "x = 1");
    EXPECT_EQ(Load("tex.bin"), "TEX");
    // Offsets count from the start of the container. first.txt takes 77 bytes, rounded up to 96,
    // where the inner archive begins; tex.bin sits 32 bytes into that, at 128.
    EXPECT_GE(FileSys_GetOffset("tex.bin"), 96);
    EXPECT_TRUE(FileSys_DeregisterArchive("w1a.BPK"));
    EXPECT_FALSE(FileSys_Exists("tex.bin", nullptr));
    EXPECT_FALSE(FileSys_DeregisterArchive("w1a.bpk"));
}

// The status is 0 while working, 1 when done, -1 on failure and 2 when nothing is pending. A final
// result is reported once, after which the status is 2 again.
TEST_F(ArchiveTest, AsynchronousRegistrationAdvancesOneStepPerCall) {
    WriteArchive("Data_GC.zfa", {{"a.txt", "A"}});
    EXPECT_EQ(FileSys_GetAsyncRegistrationStatus(), 2);
    ASSERT_TRUE(FileSys_RegisterArchive("Data_GC.zfa", true));
    EXPECT_FALSE(FileSys_RegisterArchive("Data_GC.zfa", false)); // one at a time
    int status, calls = 0;
    // The limit on calls turns a registration that never ends into a failed check instead of a
    // hang.
    while ((status = FileSys_GetAsyncRegistrationStatus()) == 0 && calls < 100) {
        calls++;
        OS_WaitPoint(); // lets the disc reads complete
    }
    EXPECT_EQ(status, 1);
    EXPECT_GE(calls, 4);
    EXPECT_EQ(Load("a.txt"), "A");
    EXPECT_EQ(FileSys_GetAsyncRegistrationStatus(), 2);

    // All zeros means an entry count of 0. Starting the registration still succeeds, and the
    // failure only shows in the status.
    WriteDiscFile("Bad.zfa", std::string(200, '\0'));
    ASSERT_TRUE(FileSys_RegisterArchive("Bad.zfa", true));
    while ((status = FileSys_GetAsyncRegistrationStatus()) == 0)
        OS_WaitPoint();
    EXPECT_EQ(status, -1);
    EXPECT_EQ(FileSys_GetArchiveCount(), 1);
}

TEST_F(ArchiveTest, NoNinthArchive) {
    for (int i = 0; i < 9; i++)
        WriteArchive(Str_Printf("A%d.zfa", i), {{Str_Printf("f%d", i), "x"}});
    for (int i = 0; i < 8; i++)
        EXPECT_TRUE(FileSys_RegisterArchive(Str_Printf("A%d.zfa", i), false));
    // Eight archives is the limit. The ninth is refused and its file cannot be found, while the
    // others stay registered.
    EXPECT_FALSE(FileSys_RegisterArchive("A8.zfa", false));
    EXPECT_EQ(FileSys_GetArchiveCount(), 8);
    EXPECT_FALSE(FileSys_Exists("f8", nullptr));
}

TEST_F(ArchiveTest, LoadsIntoACallerBufferNeverPassItsCopySize) {
    std::string text(100, 'q');
    WriteArchive("Data_GC.zfa", {{"a.txt", text}, {"b.txt", "after"}});
    ASSERT_TRUE(FileSys_RegisterArchive("Data_GC.zfa", false));
    alignas(32) char buffer[160];
    memset(buffer, '-', sizeof(buffer));
    int size = 0;
    // The size reported is that of the whole file, 100, although only 64 bytes were copied. A
    // caller with a short buffer must not take it as the number of valid bytes.
    EXPECT_EQ(FileSys_Load("a.txt", &size, buffer, 64), buffer);
    EXPECT_EQ(size, 100);
    EXPECT_EQ(std::string(buffer, 64), text.substr(0, 64));
    EXPECT_EQ(buffer[64], '-');
    memset(buffer, '-', sizeof(buffer));
    // The address is not 32-byte aligned and 100 is not a multiple of 32. The bytes a disc read
    // transfers beyond the file must still not reach the caller, which the '-' at index 101
    // checks.
    EXPECT_EQ(FileSys_Load("a.txt", &size, buffer + 1, -1), buffer + 1); // copy size = file size
    EXPECT_EQ(std::string(buffer + 1, 100), text);
    EXPECT_EQ(buffer[101], '-');
}

TEST_F(ArchiveTest, ReadErrorsAndOpenHandles) {
    WriteArchive("Data_GC.zfa", {{"a.txt", "AAAA"}});
    ASSERT_TRUE(FileSys_RegisterArchive("Data_GC.zfa", false));
    DVD_SetReadError("Data_GC.zfa", TRUE);
    EXPECT_EQ(FileSys_Load("a.txt", nullptr, nullptr, 0), nullptr);
    // The failed load has to release its temporary memory too.
    EXPECT_EQ(heap.tempUsed, 0);
    DVD_SetReadError("Data_GC.zfa", FALSE);

    int size = 0;
    int h = FileSys_Open("A.txt", &size, true);
    ASSERT_GE(h, 0);
    EXPECT_EQ(size, 4);
    FileSys_Close(h);
    // Closing a handle keeps it cached, so the next open of the same file gets it back. While it
    // is in use, another open gets a different handle with its own position.
    EXPECT_EQ(FileSys_Open("a.txt", nullptr, true), h); // the cached handle comes back
    int second = FileSys_Open("a.txt", nullptr, true);  // in use: a new one
    EXPECT_NE(second, h);
    FileSys_Close(second);
    FileSys_Close(h);
    EXPECT_EQ(FileSys_Open("nope", nullptr, false), -1);
    EXPECT_EQ(FileSys_Save("out.txt", 0, "data", 4), 0);
    EXPECT_EQ(ReadHostFile(host + "/out.txt"), "data");
}

void* sInterceptData = nullptr;
// Returning null declines the name and the normal load goes on. Any other pointer is handed to the
// caller as it is, with the size set here.
void* TestIntercept(const char* name, int* sizeOut, void* buffer, int copySize, int* flag) {
    if (strcmp(name, "virtual.txt") != 0) return nullptr;
    *sizeOut = 7;
    return sInterceptData;
}

TEST_F(ArchiveTest, TheInterceptServesFirst) {
    WriteArchive("Data_GC.zfa", {{"a.txt", "A"}});
    ASSERT_TRUE(FileSys_RegisterArchive("Data_GC.zfa", false));
    char data[] = "virtual";
    sInterceptData = data;
    EXPECT_EQ(FileSys_SetLoadInterceptHandler(TestIntercept), nullptr);
    int size = 0;
    EXPECT_EQ(FileSys_Load("virtual.txt", &size, nullptr, 0), data);
    EXPECT_EQ(size, 7);
    EXPECT_EQ(Load("a.txt"), "A");
    // Setting a handler returns the previous one. Clearing it here keeps it from serving loads in
    // later tests.
    EXPECT_EQ(FileSys_SetLoadInterceptHandler(nullptr), TestIntercept);
}

// Garbage tables and trailers: whatever the bytes, parsing stays inside them.
TEST(ArchiveParseTest, RandomBytesNeverReadOutside) {
    // The fixed seed repeats the same bytes on every run, so a failing round can be reproduced.
    std::mt19937 random(1234);
    for (int round = 0; round < 3000; round++) {
        int entries = int(random() % 40);
        // The table is exactly as long as its entries, so reading past the last one leaves the
        // allocation. With zero entries the parser gets an empty table.
        std::vector<uint8_t> table(size_t(entries) * kZfaEntryBytes);
        for (uint8_t& b : table)
            b = uint8_t(random());
        if (round % 2) { // plausible fields, random names
            for (int i = 0; i < entries; i++) {
                WriteLE32(&table[size_t(i) * 64 + 36], random() % 5000);
                // Mostly valid offsets, so that some entries pass the range checks. Values below
                // 100 wrap round to negative ones: 30 - 100 is stored as -70.
                WriteLE32(&table[size_t(i) * 64 + 44], random() % 5000 - 100);
            }
        }
        int archiveSize = int(random() % 8000);
        std::vector<ZfaFileEntry> out(size_t(entries) + 1);
        int kept = Zfa_ParseEntries(table.data(), int(table.size()), entries, int(random() % 100),
                                    archiveSize, "fuzz", out.data());
        ASSERT_LE(kept, entries);
        for (int i = 0; i < kept; i++) {
            ASSERT_LT(strlen(out[size_t(i)].name), size_t(kZfaNameMax));
            ASSERT_LE(int64_t(out[size_t(i)].size), int64_t(archiveSize));
        }
        uint8_t trailer[32];
        for (uint8_t& b : trailer)
            b = uint8_t(random());
        // Every third round gets a believable entry count, 0 to 299; purely random 32-bit counts
        // would nearly always be refused at once.
        if (round % 3 == 0) WriteLE32(trailer + 24, random() % 300);
        int n = 0, t = 0;
        if (Zfa_ParseTrailer(trailer, archiveSize, "fuzz", &n, &t)) {
            ASSERT_GE(n, 1);
            ASSERT_LE(t + 8, archiveSize);
        }
    }
}

TEST_F(ArchiveTest, RandomArchivesRegisterOrFailCleanly) {
    std::mt19937 random(99);
    for (int round = 0; round < 60; round++) {
        std::vector<uint8_t> image = BuildZfa({{"a.txt", "A"}, {"b.txt", "BB"}, {"c.txt", "CCC"}});
        for (int k = 0; k < 12; k++)
            image[random() % image.size()] = uint8_t(random());
        WriteDiscFile("Data_GC.zfa", BytesToString(image));
        if (FileSys_RegisterArchive("Data_GC.zfa", round % 2 == 0)) {
            // A synchronous call is finished when it returns, so its loop is skipped. For an
            // asynchronous one, success only means that it has started.
            int status = round % 2 == 0 ? 0 : 1;
            while (status == 0) {
                status = FileSys_GetAsyncRegistrationStatus();
                OS_WaitPoint();
            }
            for (const char* name : {"a.txt", "b.txt", "c.txt"}) {
                int size = 0;
                // Damaged bytes may make a file missing or change its contents, and both are
                // accepted. What is loaded must still end in a NUL.
                if (char* data = static_cast<char*>(FileSys_Load(name, &size, nullptr, 0))) {
                    EXPECT_EQ(data[size], 0);
                }
            }
        }
        FileSys_DeregisterArchive("Data_GC.zfa");
    }
    for (int i = 0; i < kFileMaxOpen; i++)
        EXPECT_EQ(gcFiles[i].position, -1);
}

} // namespace

// Data files read as text are told from binary ones: a NUL byte, or control characters in
// more than one byte in 16, make a file binary; tabs, line ends, form feeds and Latin-1
// letters are text.
TEST(FileSysText, BinaryBytesAreNotText) {
    struct Case {
        std::string bytes;
        bool text;
    };
    std::string controls(2, '\x01');
    const Case cases[] = {
        {"", true},
        {"[section]\r\nkey 1\tvalue\n\f", true},
        {"caf\xE9 \xFC\xDF", true},
        {std::string("text\0more", 9), false},
        {std::string(30, 'a') + controls, true},           // 2 in 32: at the limit
        {std::string(29, 'a') + controls + "\x7F", false}, // 3 in 32
    };
    for (const Case& c : cases)
        EXPECT_EQ(FileSys_IsText(c.bytes.data(), int(c.bytes.size())), c.text) << c.bytes;
    // Among 4096 random bytes about 16 are NUL on average, and one is enough to make the data
    // binary.
    std::mt19937 random(31);
    std::string noise(4096, ' ');
    for (char& b : noise)
        b = char(random() & 0xFF);
    EXPECT_FALSE(FileSys_IsText(noise.data(), int(noise.size())));
}
