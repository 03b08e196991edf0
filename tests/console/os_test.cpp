/*
 * Checks the heap, the calendar and tick clock, and the waits at which idle functions and pollers
 * run. The heap tests build a fresh arena for each test, while the clock and thread tests set the
 * host to fixed steps, so that time moves by whole retraces and the counts are exact. Host
 * settings, the idle function and the pollers are global and outlast a test.
 */
#include <gtest/gtest.h>

#include <vector>

#include "console/os/os.h"
#include "console/vi/vi.h"
#include "host/host.h"

namespace {

// OSInitAlloc keeps its own table at the start of the arena and returns where the rest begins, so
// the heap must start at lo and not at arena.data(). OSAlloc then takes from the current heap.
struct OsHeapFixture : ::testing::Test {
    std::vector<u8> arena = std::vector<u8>(1 << 16);
    OSHeapHandle heap = -1;
    void SetUp() override {
        void* lo = OSInitAlloc(arena.data(), arena.data() + arena.size(), 1);
        heap = OSCreateHeap(lo, arena.data() + arena.size());
        ASSERT_GE(heap, 0);
        OSSetCurrentHeap(heap);
    }
};

TEST_F(OsHeapFixture, FreeBytesFollowAllocationsAndMerging) {
    long initial = OSCheckHeap(heap);
    ASSERT_GT(initial, 0);
    void* a = OSAlloc(1000);
    void* b = OSAlloc(2000);
    void* c = OSAlloc(3000);
    ASSERT_TRUE(a && b && c);
    EXPECT_EQ(uintptr_t(a) % 32, 0u);
    // The loss is more than the 6000 bytes asked for, as cells also cost headers and rounding.
    EXPECT_LT(OSCheckHeap(heap), initial - 6000);
    // Freed out of order, the cells merge back into one.
    OSFree(b);
    OSFree(a);
    OSFree(c);
    EXPECT_EQ(OSCheckHeap(heap), initial);
    // The whole free space can be taken in one block.
    void* all = OSAlloc(u32(initial));
    EXPECT_NE(all, nullptr);
    EXPECT_EQ(OSAlloc(1), nullptr);
    OSFree(all);
}

TEST_F(OsHeapFixture, DoubleFreeIsRefusedAndTheHeapStaysSound) {
    long initial = OSCheckHeap(heap);
    void* a = OSAlloc(64);
    OSFree(a);
    OSFree(a);
    EXPECT_EQ(OSCheckHeap(heap), initial);
}

TEST(OsTime, CalendarRoundTrip) {
    // Months count from 0, so 1 is February. The weekday and day of the year go in as 0 and must
    // come back computed: 31 + 29 - 1 = 59.
    OSCalendarTime td = {5, 4, 3, 29, 1, 2024, 0, 0, 250, 0}; // 2024-02-29 03:04:05.250
    OSTime t = OSCalendarTimeToTicks(&td);
    OSCalendarTime back;
    OSTicksToCalendarTime(t, &back);
    EXPECT_EQ(back.year, 2024);
    EXPECT_EQ(back.mon, 1);
    EXPECT_EQ(back.mday, 29);
    EXPECT_EQ(back.hour, 3);
    EXPECT_EQ(back.min, 4);
    EXPECT_EQ(back.sec, 5);
    EXPECT_EQ(back.msec, 250);
    EXPECT_EQ(back.wday, 4); // a Thursday
    EXPECT_EQ(back.yday, 59);

    OSTicksToCalendarTime(0, &back);
    EXPECT_EQ(back.year, 2000);
    EXPECT_EQ(back.mon, 0);
    EXPECT_EQ(back.mday, 1);
    EXPECT_EQ(back.wday, 6); // 2000-01-01 was a Saturday
}

TEST(OsTime, FixedStepRetraceMovesTheTickByOneRetrace) {
    Host_Settings().fixedStep = true;
    VIInit();
    OSTick before = OSGetTick();
    VI_WaitOneRetrace();
    EXPECT_EQ(OSTick(OSGetTick() - before), OS_TIMER_CLOCK / 60);
    // The format is changed without another VIInit and must already count at the next retrace.
    Host_Settings().tvFormat = VI_PAL;
    before = OSGetTick();
    VI_WaitOneRetrace();
    EXPECT_EQ(OSTick(OSGetTick() - before), OS_TIMER_CLOCK / 50);
    Host_Settings().tvFormat = VI_NTSC;
}

// The idle function runs at waits; a main thread suspended by it stays in the wait, which
// keeps running the idle function until the idle function resumes it.
static int sOsIdleCalls = 0;
static int sResumeAt = 0;
struct IdleState {
    OSThread* main = nullptr;
};
static IdleState sIdle;

// Works by call count, not by time. sResumeAt must be at least 2: with 1 the first branch would
// win and the thread would stay suspended.
static void SuspendingIdle(void*) {
    sOsIdleCalls++;
    if (sOsIdleCalls == 1)
        OSSuspendThread(sIdle.main);
    else if (sOsIdleCalls == sResumeAt)
        OSResumeThread(sIdle.main);
}

TEST(OsThreads, SuspendedMainThreadWaitsInsideTheIdleLoop) {
    Host_Settings().fixedStep = true;
    VIInit();
    sIdle.main = OSGetCurrentThread();
    sOsIdleCalls = 0;
    sResumeAt = 5;
    OSSetIdleFunction(SuspendingIdle, nullptr, nullptr, 0);
    u32 retraces = VIGetRetraceCount();
    VIWaitForRetrace();
    EXPECT_EQ(sOsIdleCalls, 5);
    EXPECT_FALSE(OSIsThreadSuspended(sIdle.main));
    // Four retraces passed inside the suspension, one for the wait itself.
    EXPECT_EQ(VIGetRetraceCount() - retraces, 5u);
    OSSetIdleFunction(nullptr, nullptr, nullptr, 0);
}

static int sPolls = 0;
static void CountPoll() {
    sPolls++;
}

TEST(OsThreads, PollersRunAtEveryWait) {
    Host_Settings().fixedStep = true;
    VIInit();
    OS_AddWaitPoller(CountPoll);
    OS_AddWaitPoller(CountPoll); // registered once
    // Cleared after the registration, so the count below is one poll for the retrace wait and one
    // for the yield. A double registration would give 4.
    sPolls = 0;
    VIWaitForRetrace();
    OSYieldThread();
    EXPECT_EQ(sPolls, 2);
}

} // namespace
