#include <gtest/gtest.h>

#include <cstdio>
#include <vector>

#include "console/gx/gxhost.h"
#include "console/os/os.h"
#include "console/vi/vi.h"
#include "engine/system/discerr.h"
#include "engine/render/gp.h"
#include "engine/system/reset.h"
#include "engine/system/system.h"
#include "engine/text/xfont.h"
#include "tests/engine/core/discfixture.h"

namespace {

// The drive and the reset button follow a script indexed by idle pass; each pass is
// recorded.
struct Pass {
    int error;
    bool suspended;
    int resetState;
};
std::vector<Pass> gPasses;
std::vector<DVDFault> gFaultScript; // fault applied at the start of pass n
std::vector<int> gButtonScript;     // reset button at pass n (-1 keep)

void ScriptedIdle(void* param) {
    size_t n = gPasses.size();
    if (n < gFaultScript.size()) DVD_SetFault(gFaultScript[n]);
    if (n < gButtonScript.size() && gButtonScript[n] >= 0) Host_SetResetButton(gButtonScript[n]);
    System_IdleFunction(param);
    gPasses.push_back(Pass{nCurrErr, OSIsThreadSuspended(pMainThread) != FALSE, resetState});
    ASSERT_LT(gPasses.size(), 200u) << "the idle loop never let the main thread go";
}

class IdleTest : public DiscTest {
  protected:
    void SetUp() override {
        DiscTest::SetUp();
        Host_Settings().fixedStep = true;
        GX_SetBackend(GX_RecordingBackend());
        WriteDiscFile("Data_GC.zfa", std::string(64, 'z'));
        ASSERT_TRUE(DVDOpen("Data_GC.zfa", &seekHack));
        seekFinished = true;
        resetState = 0;
        bMainThreadSuspended = false;
        DiscErr_ClearError();
        pMainThread = OSGetCurrentThread();
        GXRenderModeObj* mode = GPGetRenderModeObj();
        GP_DefaultRenderMode(VI_NTSC, mode);
        VIConfigure(mode);
        VISetNextFrameBuffer(GPGetCurrentBuffer());
        XFONTInit(640, 640 * mode->xfbHeight * 2);
        XFONTSetFrameBuffer(GPGetCurrentBuffer());
        XFONTSetFgColor(0);
        gPasses.clear();
        gFaultScript.clear();
        gButtonScript.clear();
        OSSetIdleFunction(ScriptedIdle, nullptr, nullptr, 0);
    }
    void TearDown() override {
        OSSetIdleFunction(nullptr, nullptr, nullptr, 0);
        DVD_SetFault(DVD_FAULT_NONE);
        DVDClose(&seekHack);
        Host_SetResetButton(false);
        GX_SetBackend(nullptr);
        DiscTest::TearDown();
    }
    // Luminance of the frame buffer at a text cell's first line.
    int LitInCell(int column, int row) {
        const u8* fb = static_cast<const u8*>(GPGetCurrentBuffer());
        int lit = 0;
        for (int line = row * 16; line < row * 16 + 20; line++)
            for (int x = column * 16; x < column * 16 + 16; x++)
                lit += fb[(line * 640 + x) * 2] == 180;
        return lit;
    }
};

} // namespace

TEST_F(IdleTest, CoverOpenSuspendsPlayAndShowsTheMessageUntilTheDriveWorks) {
    Host_Settings().language = OS_LANG_ENGLISH;
    // Pass 0 plays; the cover opens at pass 1 and closes at pass 6.
    gFaultScript = {DVD_FAULT_NONE,       DVD_FAULT_COVER_OPEN, DVD_FAULT_COVER_OPEN,
                    DVD_FAULT_COVER_OPEN, DVD_FAULT_COVER_OPEN, DVD_FAULT_COVER_OPEN,
                    DVD_FAULT_NONE};
    OS_WaitPoint(); // pass 0: nothing happens
    ASSERT_EQ(gPasses.size(), 1u);
    EXPECT_EQ(gPasses[0].error, -1);
    OS_WaitPoint(); // pass 1 probes the idle drive with a seek
    ASSERT_EQ(gPasses.size(), 2u);
    EXPECT_FALSE(seekFinished);
    OS_WaitPoint(); // pass 2 sees the open cover and holds the main thread
    // The wait returned only once the drive worked again.
    // Pass 6: the cover is shut and the waiting seek makes the drive report busy.
    ASSERT_EQ(gPasses.size(), 7u);
    EXPECT_EQ(gPasses[1].error, -1);
    EXPECT_FALSE(gPasses[1].suspended);
    for (size_t n = 2; n <= 5; n++) {
        EXPECT_EQ(gPasses[n].error, 2) << n;
        EXPECT_TRUE(gPasses[n].suspended) << n;
    }
    EXPECT_EQ(gPasses.back().error, -1);
    EXPECT_FALSE(gPasses.back().suspended);
    EXPECT_FALSE(OSIsThreadSuspended(pMainThread));
    EXPECT_FALSE(bMainThreadSuspended);
    DVD_Poll(); // the probing seek completes with the next poll
    EXPECT_TRUE(seekFinished);
    // The message stayed in the frame buffer: "THE DISC COVER IS OPEN. IF" from column 3
    // of row 12, "COVER." from column 13 of row 18; nothing at row 10.
    EXPECT_GT(LitInCell(3, 12), 0);  // T
    EXPECT_EQ(LitInCell(6, 12), 0);  // the blank after THE
    EXPECT_GT(LitInCell(13, 18), 0); // C
    EXPECT_EQ(LitInCell(3, 10), 0);
}

TEST_F(IdleTest, EachDriveFaultSetsItsError) {
    const struct {
        DVDFault fault;
        int error;
    } cases[] = {{DVD_FAULT_NO_DISK, 1},
                 {DVD_FAULT_COVER_OPEN, 2},
                 {DVD_FAULT_RETRY, 3},
                 {DVD_FAULT_WRONG_DISK, 4}};
    for (const auto& c : cases) {
        gPasses.clear();
        gFaultScript = {c.fault, c.fault, c.fault, DVD_FAULT_NONE};
        OS_WaitPoint();
        OS_WaitPoint();
        ASSERT_GE(gPasses.size(), 4u);
        EXPECT_EQ(gPasses[1].error, c.error) << c.fault;
        EXPECT_TRUE(gPasses[1].suspended);
        EXPECT_EQ(gPasses.back().error, -1);
        EXPECT_FALSE(OSIsThreadSuspended(pMainThread));
    }
}

TEST_F(IdleTest, HoldingResetDoesNothingUntilReleased) {
    gButtonScript = {1, 1, 1};
    for (int i = 0; i < 3; i++)
        OS_WaitPoint();
    ASSERT_EQ(gPasses.size(), 3u);
    for (const Pass& p : gPasses) {
        EXPECT_EQ(p.resetState, 1);
        EXPECT_FALSE(p.suspended);
    }
    Host_SetResetButton(false);
}

static void PrintReset(bool toMenu) {
    std::fprintf(stderr, "reset to menu=%d\n", toMenu ? 1 : 0);
}

static void PressAndRelease() {
    Host_SetResetHook(PrintReset);
    gButtonScript.assign({1, 0});
    OS_WaitPoint();
    OS_WaitPoint();
}

static void Reset(bool discNotReady, bool toMenu) {
    Host_SetResetHook(PrintReset);
    System_DoReset(discNotReady, toMenu, true);
}

TEST_F(IdleTest, ReleasingResetRestartsTheGame) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(PressAndRelease(), ::testing::ExitedWithCode(0), "reset to menu=0");
    // A reset with the disc out is a hot reset: the game starts again as well.
    EXPECT_EXIT(Reset(true, false), ::testing::ExitedWithCode(0), "reset to menu=0");
    // The save screens leave to the console menu.
    EXPECT_EXIT(Reset(true, true), ::testing::ExitedWithCode(0), "reset to menu=1");
}
