/*
 * Opens, reads, seeks and writes files through the File calls, against a known 1000-byte file in a
 * temporary disc folder. Disc reads move whole 32-byte units, so results and positions are rounded
 * up while the caller's buffer gets no more than its copy size. Asynchronous reads only finish
 * when the wait point runs, and failures have to be asked for separately. Writing goes to a host
 * folder, which reading also falls back to.
 */
#include "engine/core/file.h"

#include "tests/engine/core/discfixture.h"

namespace {

class FileTest : public DiscTest {
  protected:
    // The base comes first because it creates the disc folder that the file is written into.
    void SetUp() override {
        DiscTest::SetUp();
        std::string data(1000, 0);
        // Neighbouring bytes differ and the pattern repeats only every 256 bytes, so data copied
        // from a slightly wrong position does not compare equal.
        for (int i = 0; i < 1000; i++)
            data[size_t(i)] = char(i * 7 + 1);
        contents = data;
        WriteDiscFile("Dir/Data.bin", data);
    }
    std::string contents;
};

TEST_F(FileTest, SynchronousReadsUseABounceBufferOnlyWhenTheyMust) {
    struct Case {
        int size, copySize, offsetInBuffer;
        bool bounce;
    } cases[] = {
        {100, 100, 0, true}, // whole units are read, only 100 bytes reach the caller
        {64, 64, 0, false},  // aligned buffer and whole units: straight in
        {64, 64, 4, true},   // unaligned buffer
        {100, 64, 0, true},  // a buffer smaller than the transfer is never overrun
    };
    for (const Case& c : cases) {
        // Backslashes and different letter case still find "Dir/Data.bin".
        int h = File_Open("dir\\data.BIN", kFileRead);
        ASSERT_GE(h, 0);
        alignas(32) uint8_t buffer[256];
        memset(buffer, 0xEE, sizeof(buffer));
        uint8_t* target = buffer + c.offsetInBuffer;
        int tempBefore = heap.tempUsed;
        // The result is what was transferred, not what was copied: a size of 100 gives (100 + 31)
        // & ~31 = 128, and the file position moves by 128 as well.
        EXPECT_EQ(File_Read(h, target, c.size, c.copySize), (c.size + 31) & ~31);
        EXPECT_EQ(heap.tempUsed, tempBefore); // any bounce buffer is gone again
        int copied = std::min(c.copySize, (c.size + 31) & ~31);
        EXPECT_EQ(memcmp(target, contents.data(), size_t(copied)), 0);
        // The first byte after the copy must keep its fill value. This catches a transfer of 128
        // bytes into a buffer meant for 100.
        EXPECT_EQ(target[copied], 0xEE) << "size " << c.size << " copy " << c.copySize;
        EXPECT_EQ(File_Seek(h, 0, 1), (c.size + 31) & ~31);
        File_Close(h);
    }
}

TEST_F(FileTest, SeekFromTheEndAndTheLength) {
    int h = File_Open("Dir/Data.bin", kFileRead);
    // The last argument is the origin: 0 the start, 1 the current position, 2 the end. 1000 - 32 =
    // 968, and 8 further on is 976.
    EXPECT_EQ(File_Seek(h, -32, 2), 968);
    EXPECT_EQ(File_Seek(h, 8, 1), 976);
    EXPECT_EQ(File_Seek(h, 5, 0), 5);
    File_Close(h);
    EXPECT_EQ(File_Length("Dir/Data.bin"), 1000);
    EXPECT_EQ(File_Length("Dir/Missing.bin"), -1);
}

TEST_F(FileTest, EightRecordsAtMostAndClosedRecordsAreReused) {
    int handles[8];
    for (int& h : handles)
        ASSERT_GE(h = File_Open("Dir/Data.bin", kFileRead), 0);
    EXPECT_EQ(File_Open("Dir/Data.bin", kFileRead), -1);
    File_Close(handles[3]);
    // Record 3 is the only free one, so the new handle must have that number.
    EXPECT_EQ(File_Open("Dir/Data.bin", kFileRead), 3);
}

TEST_F(FileTest, PathsThatLeaveTheDiscOrOverflowFail) {
    // The file really exists next to the disc folder, so the opens below fail because of their
    // paths and not because nothing is there.
    WriteDiscFile("../outside.bin", "secret");
    EXPECT_EQ(File_Open("../outside.bin", kFileRead), -1);
    EXPECT_EQ(File_Open("Dir\\..\\..\\outside.bin", kFileRead), -1);
    EXPECT_EQ(File_Open(std::string(600, 'a').c_str(), kFileRead), -1);
    EXPECT_GE(File_Open("/Dir/./Data.bin", kFileRead), 0);
}

TEST_F(FileTest, AsynchronousReadCompletesOnlyWhenThePollRuns) {
    int h = File_Open("Dir/Data.bin", kFileReadAsync);
    ASSERT_GE(h, 0);
    char buffer[200];
    memset(buffer, 0, sizeof(buffer));
    File_Seek(h, 10, 0);
    // 0 means the read has started. The buffer must stay valid until the file is no longer busy,
    // as the data arrives later.
    EXPECT_EQ(File_Read(h, buffer, 100, 100), 0);
    EXPECT_TRUE(File_IsBusy(h));
    EXPECT_TRUE(File_IsAnyBusy());
    EXPECT_EQ(buffer[0], 0);                       // nothing arrives before the poll
    EXPECT_EQ(File_Read(h, buffer, 100, 100), -1); // one read at a time
    OS_WaitPoint();
    EXPECT_FALSE(File_IsBusy(h));
    EXPECT_EQ(memcmp(buffer, contents.data() + 10, 100), 0);
    EXPECT_EQ(File_Seek(h, 0, 1), 10 + 128);
    EXPECT_EQ(heap.tempUsed, 0);

    // File_Sync waits, running the wait point.
    EXPECT_EQ(File_Read(h, buffer, 32, 32), 0);
    // False means that nothing is pending any more. It does not mean success: a read that failed
    // gives the same answer, and File_ReadFailed tells them apart.
    EXPECT_FALSE(File_Sync(h, -1));
    EXPECT_FALSE(File_IsBusy(h));
    int sync = File_Open("Dir/Data.bin", kFileRead);
    EXPECT_FALSE(File_IsBusy(sync));
    EXPECT_FALSE(File_Sync(sync, 10));
}

TEST_F(FileTest, AReadErrorEndsTheReadInsteadOfLeavingTheRecordBusy) {
    int h = File_Open("Dir/Data.bin", kFileReadAsync);
    DVD_SetReadError("Dir/Data.bin", TRUE);
    char buffer[64];
    ASSERT_EQ(File_Read(h, buffer, 40, 40), 0);
    EXPECT_FALSE(File_Sync(h, -1));
    EXPECT_FALSE(File_IsBusy(h));
    EXPECT_TRUE(File_ReadFailed(h));
    EXPECT_EQ(File_Seek(h, 0, 1), 0); // the position did not move
    EXPECT_EQ(heap.tempUsed, 0);

    int s = File_Open("Dir/Data.bin", kFileRead);
    // A synchronous read reports the error directly as -1. The handle stays usable, and the same
    // read works once the error is cleared.
    EXPECT_EQ(File_Read(s, buffer, 32, 32), -1);
    DVD_SetReadError("Dir/Data.bin", FALSE);
    EXPECT_EQ(File_Read(s, buffer, 32, 32), 32);
}

TEST_F(FileTest, HostOutputFilesStayInTheHostFolder) {
    EXPECT_STREQ(File_FileServerOutputFilename("w1a.pkg"), "home\\w1a.pkg");
    EXPECT_STREQ(File_FileServerFilename("Data_GC.zfa"), "Data_GC.zfa");
    int h = File_Open(File_FileServerOutputFilename("lists\\w1a.pkg"), kFileWrite);
    ASSERT_GE(h, 0);
    // The result is 1 for success, not the number of bytes written.
    EXPECT_EQ(File_Write(h, "abc", 3), 1);
    File_Close(h);
    EXPECT_EQ(ReadHostFile(host + "/lists/w1a.pkg"), "abc");
    // The "home" prefix leads to the host folder, and a path that climbs out of it is refused for
    // both write modes.
    EXPECT_EQ(File_Open("home\\..\\escape.txt", kFileWrite), -1);
    EXPECT_EQ(File_Open("home\\..\\..\\escape.txt", kFileWriteFlag), -1);
    // A disc file cannot be written.
    int d = File_Open("Dir/Data.bin", kFileRead);
    EXPECT_EQ(File_Write(d, "abc", 3), 0);
    // Reading falls back to the host folder when the disc lacks the file.
    int fallback = File_Open("home\\lists\\w1a.pkg", kFileRead);
    ASSERT_GE(fallback, 0);
    char buffer[8] = {};
    // A read from the host folder also returns 1 on success, unlike a disc read, which returns its
    // rounded byte count. Callers cannot take the result as a length without knowing where the
    // file came from.
    EXPECT_EQ(File_Read(fallback, buffer, 3, 3), 1);
    EXPECT_STREQ(buffer, "abc");
}

} // namespace
