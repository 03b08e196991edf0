/*
 * These tests drive the emulated disc drive and host-file layer against a throwaway folder holding
 * one ten-byte disc file. Commands queued on a DVDFileInfo do not run when issued. They wait until
 * the drive is polled, either directly, at an OS wait point or inside a synchronous read, and then
 * report through a callback that appends to sOrder. Faults, read errors, host settings and the
 * idle function are global state, so the fixture sets or clears what the tests depend on around
 * each one.
 */
#include "console/dvd/dvd.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "console/hio/hio.h"
#include "console/os/os.h"
#include "host/host.h"

namespace {

class DvdTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // mkdtemp rewrites the trailing X characters in place, so this must be a writable array
        // and not a pointer to a literal.
        char pattern[] = "/tmp/dorvin_dvd_XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        root = pattern;
        mkdir((root + "/disc").c_str(), 0755);
        mkdir((root + "/disc/Music").c_str(), 0755);
        Host_Settings().discDir = root + "/disc";
        Host_Settings().hostDir = root + "/host";
        Host_Settings().fixedStep = true;
        // Each byte is the digit of its own offset, so the data read back shows where a read
        // started: offset 4 begins with '4'.
        Write(root + "/disc/Music/Track.ADP", "0123456789");
        // This sits one level above both the disc and the host folder, where a ".." that got
        // through would find a real file. A refusal in the tests therefore comes from the path
        // check and not from a missing file.
        Write(root + "/secret.txt", "secret");
        DVD_SetFault(DVD_FAULT_NONE);
        DVD_ClearReadErrors();
        DVDInit();
    }
    void TearDown() override {
        OSSetIdleFunction(nullptr, nullptr, nullptr, 0);
        // Both this flag and an injected fault hold queued commands back, so they must be lifted
        // before the loop below or it would never drain the queue.
        Host_Settings().noGameData = false;
        DVD_SetFault(DVD_FAULT_NONE);
        // Draining here keeps a command left by a failed test from running later with a pointer to
        // a DVDFileInfo that lived on that test's stack.
        while (DVD_PendingCommands() > 0)
            DVD_Poll();
        std::string cmd = "rm -rf '" + root + "'";
        if (system(cmd.c_str()) != 0) ADD_FAILURE() << cmd;
    }
    static void Write(const std::string& path, const std::string& data) {
        FILE* f = fopen(path.c_str(), "wb");
        ASSERT_NE(f, nullptr);
        fwrite(data.data(), 1, data.size(), f);
        fclose(f);
    }
    std::string root;
};

std::vector<int> sOrder;
// Packs the command's tag and its result into one number so a single vector checks both order and
// outcome. Tag 2 with 4 bytes read gives 2004; a null tag with result -1 gives -1.
void Note(s32 result, DVDFileInfo* fi) {
    sOrder.push_back(int(reinterpret_cast<intptr_t>(fi->cb.userData)) * 1000 + result);
}

TEST_F(DvdTest, OpensByDiscPathOnly) {
    DVDFileInfo fi;
    struct Case {
        const char* path;
        bool ok;
    } cases[] = {{"music/track.adp", true},
                 {"\\MUSIC\\Track.adp", true},
                 {"/Music/./Track.ADP", true},
                 {"Music/none.adp", false},
                 {"../secret.txt", false},
                 {"Music/../../secret.txt", false},
                 {"", false},
                 {"Music", false}};
    for (const Case& c : cases) {
        EXPECT_EQ(DVDOpen(c.path, &fi), c.ok ? TRUE : FALSE) << c.path;
        if (c.ok) {
            EXPECT_EQ(DVDGetLength(&fi), 10u);
            DVDClose(&fi);
        }
    }
}

TEST_F(DvdTest, SynchronousReadsZeroFillPastTheEnd) {
    DVDFileInfo fi;
    ASSERT_TRUE(DVDOpen("Music/Track.ADP", &fi));
    char buffer[32];
    // The filler makes the zero checks meaningful, since they pass only if the read itself wrote
    // those bytes.
    memset(buffer, 'x', sizeof(buffer));
    // Only 10 - 4 = 6 bytes remain in the file, yet the full requested 32 is returned and bytes 6
    // to 31 become zero.
    EXPECT_EQ(DVDReadPrio(&fi, buffer, 32, 4, 2), 32);
    EXPECT_EQ(std::string(buffer, 6), "456789");
    EXPECT_EQ(buffer[6], 0);
    EXPECT_EQ(buffer[31], 0);
    EXPECT_EQ(DVDReadPrio(&fi, buffer, 32, 11, 2), -1); // starts past the end
    DVDClose(&fi);
}

TEST_F(DvdTest, CallbacksRunOnlyWhenPolledAndByPriority) {
    DVDFileInfo a, b, c;
    ASSERT_TRUE(DVDOpen("Music/Track.ADP", &a));
    ASSERT_TRUE(DVDOpen("Music/Track.ADP", &b));
    ASSERT_TRUE(DVDOpen("Music/Track.ADP", &c));
    // Small integers stored as pointers serve as tags for Note, which never dereferences them.
    a.cb.userData = reinterpret_cast<void*>(1);
    b.cb.userData = reinterpret_cast<void*>(2);
    c.cb.userData = reinterpret_cast<void*>(3);
    char ba[32], bb[32];
    sOrder.clear();
    EXPECT_TRUE(DVDReadAsyncPrio(&a, ba, 8, 0, Note, 3));
    EXPECT_FALSE(DVDReadAsyncPrio(&a, ba, 8, 0, Note, 3)); // its block is still queued
    EXPECT_TRUE(DVDReadAsyncPrio(&b, bb, 4, 2, Note, 1));
    EXPECT_TRUE(DVDSeekAsyncPrio(&c, 0, Note, 2));
    EXPECT_EQ(DVDGetDriveStatus(), DVD_STATE_BUSY);
    EXPECT_EQ(DVDGetCommandBlockStatus(&a.cb), DVD_STATE_WAITING);
    EXPECT_TRUE(sOrder.empty());
    // The wait point runs the queued commands without an explicit DVD_Poll.
    OS_WaitPoint();
    // Lower priority numbers go first, whatever the issue order: b (1), c (2), then a (3). The
    // seek reports 0, and the refused second read of a leaves no entry.
    EXPECT_EQ(sOrder, (std::vector<int>{2004, 3000, 1008}));
    EXPECT_EQ(DVDGetCommandBlockStatus(&a.cb), DVD_STATE_END);
    EXPECT_EQ(a.cb.transferredSize, 8u);
    EXPECT_EQ(std::string(bb, 4), "2345");
    EXPECT_EQ(DVDGetDriveStatus(), DVD_STATE_END);
    DVDClose(&a);
    DVDClose(&b);
    DVDClose(&c);
}

TEST_F(DvdTest, FaultsHoldCommandsUntilCleared) {
    DVDFileInfo fi;
    ASSERT_TRUE(DVDOpen("Music/Track.ADP", &fi));
    // The two arrays pair up by index: faults[i] must show as states[i].
    const DVDFault faults[] = {DVD_FAULT_NO_DISK, DVD_FAULT_COVER_OPEN, DVD_FAULT_WRONG_DISK};
    const s32 states[] = {DVD_STATE_NO_DISK, DVD_STATE_COVER_OPEN, DVD_STATE_WRONG_DISK};
    for (int i = 0; i < 3; i++) {
        DVD_SetFault(faults[i]);
        EXPECT_FALSE(DVDCheckDisk());
        EXPECT_EQ(DVDGetDriveStatus(), DVD_STATE_END); // an idle drive does not look
        sOrder.clear();
        fi.cb.userData = nullptr;
        ASSERT_TRUE(DVDSeekAsyncPrio(&fi, 0, Note, 2));
        // Once a command is waiting, the fault shows both on the drive and on the command's own
        // block.
        EXPECT_EQ(DVDGetDriveStatus(), states[i]);
        EXPECT_EQ(DVDGetCommandBlockStatus(&fi.cb), states[i]);
        DVD_Poll();
        EXPECT_TRUE(sOrder.empty());
        DVD_SetFault(DVD_FAULT_NONE);
        EXPECT_TRUE(DVDCheckDisk());
        // Clearing the fault does not run the held seek. It stays queued, so the drive is busy
        // until the next poll.
        EXPECT_EQ(DVDGetDriveStatus(), DVD_STATE_BUSY);
        DVD_Poll();
        EXPECT_EQ(sOrder.size(), 1u);
    }
    DVDClose(&fi);
}

// A disc folder without the game's data is a wrong disc from the start: the drive says so
// with nothing queued (the engine's disc watch has nothing to seek on), and commands never
// run; a disc with data behaves as before.
TEST_F(DvdTest, DiscWithoutGameDataIsAWrongDisc) {
    DVDFileInfo fi;
    ASSERT_TRUE(DVDOpen("Music/Track.ADP", &fi));
    // Set after the open, so the test already has a valid file to queue a seek on.
    Host_Settings().noGameData = true;
    EXPECT_FALSE(DVDCheckDisk());
    EXPECT_EQ(DVDGetDriveStatus(), DVD_STATE_WRONG_DISK);
    sOrder.clear();
    fi.cb.userData = nullptr;
    ASSERT_TRUE(DVDSeekAsyncPrio(&fi, 0, Note, 2));
    EXPECT_EQ(DVDGetCommandBlockStatus(&fi.cb), DVD_STATE_WRONG_DISK);
    DVD_Poll();
    EXPECT_TRUE(sOrder.empty());
    // An injected fault still shows as itself.
    DVD_SetFault(DVD_FAULT_COVER_OPEN);
    EXPECT_EQ(DVDGetDriveStatus(), DVD_STATE_COVER_OPEN);
    DVD_SetFault(DVD_FAULT_NONE);
    Host_Settings().noGameData = false;
    EXPECT_TRUE(DVDCheckDisk());
    // The seek queued while the disc was wrong is still there and completes now, without being
    // issued again.
    DVD_Poll();
    EXPECT_EQ(sOrder.size(), 1u);
    EXPECT_EQ(DVDGetDriveStatus(), DVD_STATE_END);
    DVDClose(&fi);
}

int sIdleCalls = 0;
// Stands in for a user who fixes the drive while the game waits. The test must zero the counter
// first, because the fault is cleared only on the call that brings it to exactly 3.
void ClearFaultAfterThreeWaits(void*) {
    if (++sIdleCalls == 3) DVD_SetFault(DVD_FAULT_NONE);
}

TEST_F(DvdTest, ASynchronousReadWaitsThroughTheIdleFunction) {
    DVDFileInfo fi;
    ASSERT_TRUE(DVDOpen("Music/Track.ADP", &fi));
    sIdleCalls = 0;
    OSSetIdleFunction(ClearFaultAfterThreeWaits, nullptr, nullptr, 0);
    DVD_SetFault(DVD_FAULT_COVER_OPEN);
    char buffer[4];
    // The fault is lifted only from the idle function, so this call can return 4 only if it keeps
    // calling that function while it waits.
    EXPECT_EQ(DVDReadPrio(&fi, buffer, 4, 0, 2), 4);
    EXPECT_GE(sIdleCalls, 3); // the read ran once the fault was gone
    DVDClose(&fi);
}

TEST_F(DvdTest, ReadErrorsFailTheCommand) {
    DVDFileInfo fi;
    ASSERT_TRUE(DVDOpen("Music/Track.ADP", &fi));
    // The path is matched without regard to letter case, as the file was opened under
    // "Music/Track.ADP".
    DVD_SetReadError("music/track.adp", TRUE);
    sOrder.clear();
    fi.cb.userData = nullptr;
    char buffer[4];
    ASSERT_TRUE(DVDReadAsyncPrio(&fi, buffer, 4, 0, Note, 2));
    DVD_Poll();
    EXPECT_EQ(sOrder, std::vector<int>{-1});
    EXPECT_EQ(DVDGetCommandBlockStatus(&fi.cb), DVD_STATE_FATAL_ERROR);
    // The error stays in force for later reads until it is cleared, and the same open file then
    // reads normally.
    EXPECT_EQ(DVDReadPrio(&fi, buffer, 4, 0, 2), -1);
    DVD_ClearReadErrors();
    EXPECT_EQ(DVDReadPrio(&fi, buffer, 4, 0, 2), 4);
    DVDClose(&fi);
}

TEST_F(DvdTest, HostFilesStayInTheHostFolder) {
    // SetUp only names the host folder and never creates it, so opening for writing has to make
    // the missing directories.
    HIOFile* f = HIO_Open("home\\lists\\a.txt", "wb");
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(HIO_Write("abc", 3, 1, f), 1u);
    HIO_Close(f);
    // The same file is reached without the "home" prefix, with the other slash and in another
    // letter case.
    f = HIO_Open("lists/A.TXT", "rb");
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(HIO_Length(f), 3);
    HIO_Close(f);
    EXPECT_EQ(HIO_Open("home\\..\\secret.txt", "rb"), nullptr);
    EXPECT_EQ(HIO_Open("home\\a.txt", "r+"), nullptr);
    // With no host folder set, even the file written above, which is still on disk, cannot be
    // opened.
    Host_Settings().hostDir.clear();
    EXPECT_EQ(HIO_Open("home\\lists\\a.txt", "rb"), nullptr);
}

} // namespace
