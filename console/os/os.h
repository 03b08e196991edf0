// The console's operating system: main memory (the arena) and its heap, the time base,
// calendar time, console settings, the reset button and thread records.
//
// Threads are cooperative: there is only the main thread and the idle function. The idle
// function runs on the main thread at every blocking wait of the console layer; while the
// main thread is suspended the wait keeps running the idle function, paced by retraces,
// until something resumes it.
#pragma once
#include "console/types.h"

// ---- Start-up and reports ----
void OSInit();
// Sends OSReport to standard error instead of standard output, for tools whose standard
// output carries data.
void OS_SetReportToStandardError(bool toStderr);
void OSReport(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
[[noreturn]] void OSPanic(const char* file, int line, const char* fmt, ...)
    __attribute__((format(printf, 3, 4)));

// ---- Memory ----
u32 OSGetPhysicalMemSize();
u32 OSGetConsoleSimulatedMemSize();
void* OSGetArenaLo();
void* OSGetArenaHi();
void OSSetArenaLo(void* lo);
void OSSetArenaHi(void* hi);

typedef int OSHeapHandle;
extern volatile OSHeapHandle __OSCurrHeap;

// Prepares the allocator over [lo, hi); returns the new arena low (the allocator's own
// bookkeeping lies at the start).
void* OSInitAlloc(void* lo, void* hi, int maxHeaps);
OSHeapHandle OSCreateHeap(void* start, void* end);
OSHeapHandle OSSetCurrentHeap(OSHeapHandle heap);
void* OSAllocFromHeap(OSHeapHandle heap, u32 size);
void OSFreeToHeap(OSHeapHandle heap, void* ptr);
// Free bytes of the heap, or -1 when its bookkeeping is damaged.
long OSCheckHeap(OSHeapHandle heap);

inline void* OSAlloc(u32 size) {
    return OSAllocFromHeap(__OSCurrHeap, size);
}
inline void OSFree(void* ptr) {
    OSFreeToHeap(__OSCurrHeap, ptr);
}

// Data and locked caches: host memory is coherent, so these keep no state. Invalidating a
// range is how the CPU announces that it will read what the GPU wrote there: the graphics
// library installs a hook that writes its copies back into that memory. Flushing a range is
// how the CPU announces that it wrote memory that others read: the video interface installs
// a hook that notices writes into the frame buffer it shows.
void DCFlushRange(void* addr, u32 size);
void DCInvalidateRange(void* addr, u32 size);
typedef void (*OSInvalidateHook)(void* addr, u32 size);
void OS_SetInvalidateHook(OSInvalidateHook hook);
typedef void (*OSFlushHook)(void* addr, u32 size);
void OS_SetFlushHook(OSFlushHook hook);
inline void DCStoreRange(void*, u32) {}
inline void LCEnable() {}

// Interrupts: there is nothing to interrupt the main thread, so these only nest.
BOOL OSDisableInterrupts();
BOOL OSRestoreInterrupts(BOOL level);

// ---- Time ----
// The time base runs at a quarter of the bus clock. OSTime counts ticks since
// 2000-01-01 00:00:00 local time; OSTick is its low 32 bits and wraps.
#define OS_BUS_CLOCK 162000000u
#define OS_TIMER_CLOCK (OS_BUS_CLOCK / 4)
typedef s64 OSTime;
typedef u32 OSTick;

OSTick OSGetTick();
OSTime OSGetTime();

struct OSCalendarTime {
    int sec;  // 0-59
    int min;  // 0-59
    int hour; // 0-23
    int mday; // 1-31
    int mon;  // 0-11
    int year; // full year
    int wday; // 0-6, Sunday 0
    int yday; // 0-365
    int msec; // 0-999
    int usec; // 0-999
};
void OSTicksToCalendarTime(OSTime ticks, OSCalendarTime* td);
OSTime OSCalendarTimeToTicks(const OSCalendarTime* td);

#define OSSecondsToTicks(s) ((OSTime)(s)*OS_TIMER_CLOCK)
#define OSTicksToSeconds(t) ((t) / OS_TIMER_CLOCK)
#define OSMillisecondsToTicks(ms) ((OSTime)(ms) * (OS_TIMER_CLOCK / 1000))

// Host side of the time base: fixed-step runs and tests move it by hand. Advancing it is how
// the video interface passes a retrace in fixed-step mode.
void OS_AdvanceTime(OSTime ticks);
void OS_SetTime(OSTime ticks);

// ---- Console settings ----
#define OS_LANG_ENGLISH 0
#define OS_LANG_GERMAN 1
#define OS_LANG_FRENCH 2
#define OS_LANG_SPANISH 3
#define OS_LANG_ITALIAN 4
#define OS_LANG_DUTCH 5
u8 OSGetLanguage();

#define OS_SOUND_MODE_MONO 0
#define OS_SOUND_MODE_STEREO 1
u32 OSGetSoundMode();

#define OS_CONSOLE_RETAIL 0x00000001
#define OS_CONSOLE_DEVHW 0x10000006
u32 OSGetConsoleType();

// ---- Reset ----
BOOL OSGetResetButtonState();
#define OS_RESET_RESTART 0
#define OS_RESET_HOTRESET 1
// Hot reset (1) restarts the game, or leaves to the console menu when forceMenu is set;
// restart (0) starts the game again.
[[noreturn]] void OSResetSystem(int reset, u32 resetCode, BOOL forceMenu);

// ---- Threads ----
struct OSThread {
    s32 suspend; // suspension count; the thread runs while it is 0
    const char* name;
};
typedef void (*OSIdleFunction)(void* param);

OSThread* OSGetCurrentThread();
s32 OSSuspendThread(OSThread* thread); // returns the previous count
s32 OSResumeThread(OSThread* thread);  // returns the previous count
BOOL OSIsThreadSuspended(OSThread* thread);
void OSYieldThread();
// Installs the function run at blocking waits. Stack and size are accepted for the record
// (the function runs on the main thread's stack). Returns the idle thread's record.
OSThread* OSSetIdleFunction(OSIdleFunction fn, void* param, void* stack, u32 stackSize);

// Console libraries that complete work asynchronously (disc reads, card operations, audio
// memory transfers) register a poller; pollers run at every wait point, before the idle
// function, so completion callbacks always run on the main thread.
typedef void (*OSWaitPoller)();
void OS_AddWaitPoller(OSWaitPoller poller);
void OS_RunWaitPollers();

// Every blocking wait of the console layer calls this: it runs the pollers and the idle
// function once and,
// while the main thread is suspended, keeps running it with one retrace between passes.
// Calls made from inside the idle function return at once.
void OS_WaitPoint();
// True while the idle function is running.
BOOL OS_InIdle();
