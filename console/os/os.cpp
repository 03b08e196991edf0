/*
 * Supplies the console's operating-system calls on a host: start-up, reports, memory, time,
 * settings, threads and cache hooks. OSInit reserves the arena and sets the time base; OSInitAlloc
 * then lays a heap table at the start of the range it is given, and the heap calls work on that
 * table. Threads are simulated: the idle function is an ordinary nested call, made when the main
 * thread reaches a wait point or is held suspended, and sInIdle tells which of the two counts as
 * current. The state is file-level and takes no locks.
 */
#include "console/os/os.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "console/vi/vi.h"
#include "host/host.h"
#include "host/memory.h"

// ---------------------------------------------------------------------------------------
// Start-up and reports

static void* sArenaBlock = nullptr;
// The bounds callers see and may move; sArenaSize keeps the full size regardless.
static u8* sArenaLo = nullptr;
static u8* sArenaHi = nullptr;
static u32 sArenaSize = 0;

static void InitTimeBase();

void OSInit() {
    // A second call changes nothing, so arena bounds that have since been moved survive.
    if (sArenaBlock) return;
    int mb = Host_Settings().memMB;
    if (mb < 4) mb = 4;
    // The upper limit also keeps the byte count within u32: 1024 MB is 2^30.
    if (mb > 1024) mb = 1024;
    sArenaSize = u32(mb) * 1024u * 1024u;
    // Zero pages that become resident as the game touches them: the main heap spans most of
    // the arena but uses a small part of it.
    sArenaBlock = Host_MapZeroed(sArenaSize);
    if (!sArenaBlock) OSPanic(__FILE__, __LINE__, "OSInit: cannot reserve %u bytes\n", sArenaSize);
    sArenaLo = static_cast<u8*>(sArenaBlock);
    sArenaHi = sArenaLo + sArenaSize;
    InitTimeBase();
}

static bool sReportToStderr = false;

void OS_SetReportToStandardError(bool toStderr) {
    sReportToStderr = toStderr;
}

void OSReport(const char* fmt, ...) {
    FILE* out = sReportToStderr ? stderr : stdout;
    va_list args;
    va_start(args, fmt);
    std::vfprintf(out, fmt, args);
    va_end(args);
    // Flushed at once so that the text is not lost in a buffer if the program stops abruptly.
    std::fflush(out);
}

void OSPanic(const char* file, int line, const char* fmt, ...) {
    std::fprintf(stderr, "OSPanic in %s on line %d: ", file, line);
    va_list args;
    va_start(args, fmt);
    std::vfprintf(stderr, fmt, args);
    va_end(args);
    std::fflush(stderr);
    Host_Exit(3);
}

// ---------------------------------------------------------------------------------------
// Memory: the arena and a first-fit allocator over it. Every block starts with a 32-byte
// cell header so that the memory handed out stays 32-byte aligned.

u32 OSGetPhysicalMemSize() {
    return sArenaSize;
}
u32 OSGetConsoleSimulatedMemSize() {
    return sArenaSize;
}
void* OSGetArenaLo() {
    return sArenaLo;
}
void* OSGetArenaHi() {
    return sArenaHi;
}
void OSSetArenaLo(void* lo) {
    sArenaLo = static_cast<u8*>(lo);
}
void OSSetArenaHi(void* hi) {
    sArenaHi = static_cast<u8*>(hi);
}

namespace {
// Heads each cell, free or allocated. The links hold it in one of its heap's two lists, while
// address plus size leads to the next cell in memory.
struct Cell {
    Cell* prev;
    Cell* next;
    u64 size; // whole cell, header included
    u64 magic;
};
// This needs 8-byte pointers; with 4-byte ones the header would be 24 bytes and the build stops
// here.
static_assert(sizeof(Cell) == 32, "cell header keeps blocks 32-byte aligned");

// Marks of a cell's state. OSFreeToHeap and OSCheckHeap compare them to detect pointers and
// headers that are not what the lists claim.
const u64 kFreeMagic = 0x46524545434c4c31ull;
const u64 kUsedMagic = 0x55534544434c4c31ull;
// A header plus 32 bytes of payload, the smallest remainder split off as a cell of its own.
const u64 kMinCell = 64;

// One entry of the table set up by OSInitAlloc. The cells of both lists together cover start to
// end without gaps, which OSCheckHeap verifies by adding up their sizes.
struct HeapDesc {
    s64 size;        // -1: not in use
    Cell* free;      // sorted by address
    Cell* allocated; // unsorted
    u8* start;
    u8* end;
};

HeapDesc* gHeaps = nullptr;
int gMaxHeaps = 0;
} // namespace

volatile OSHeapHandle __OSCurrHeap = -1;

static u8* AlignUp(u8* p) {
    // 0x1001 becomes 0x1020, and an aligned address stays as it is.
    return reinterpret_cast<u8*>((uintptr_t(p) + 31) & ~uintptr_t(31));
}
static u8* AlignDown(u8* p) {
    return reinterpret_cast<u8*>(uintptr_t(p) & ~uintptr_t(31));
}

void* OSInitAlloc(void* lo, void* hi, int maxHeaps) {
    u8* start = AlignUp(static_cast<u8*>(lo));
    gHeaps = reinterpret_cast<HeapDesc*>(start);
    gMaxHeaps = maxHeaps;
    for (int i = 0; i < maxHeaps; i++)
        gHeaps[i] = HeapDesc{-1, nullptr, nullptr, nullptr, nullptr};
    __OSCurrHeap = -1;
    (void)hi;
    // The first address behind the table. Heaps must start here or later, or their cells would
    // overwrite the descriptors.
    return AlignUp(start + sizeof(HeapDesc) * maxHeaps);
}

OSHeapHandle OSCreateHeap(void* start, void* end) {
    u8* s = AlignUp(static_cast<u8*>(start));
    // Rounding inwards keeps the heap inside the given range and makes its size a multiple of 32.
    u8* e = AlignDown(static_cast<u8*>(end));
    if (!gHeaps || e <= s || u64(e - s) < kMinCell) return -1;
    for (int i = 0; i < gMaxHeaps; i++) {
        // Takes the first unused entry and starts it off as one free cell spanning the whole
        // range.
        if (gHeaps[i].size >= 0) continue;
        Cell* cell = reinterpret_cast<Cell*>(s);
        cell->prev = cell->next = nullptr;
        cell->size = u64(e - s);
        cell->magic = kFreeMagic;
        gHeaps[i] = HeapDesc{s64(e - s), cell, nullptr, s, e};
        return i;
    }
    return -1;
}

OSHeapHandle OSSetCurrentHeap(OSHeapHandle heap) {
    OSHeapHandle old = __OSCurrHeap;
    __OSCurrHeap = heap;
    return old;
}

static HeapDesc* GetHeap(OSHeapHandle heap) {
    // Also turns away -1, the value __OSCurrHeap has until a heap is selected.
    if (!gHeaps || heap < 0 || heap >= gMaxHeaps || gHeaps[heap].size < 0) return nullptr;
    return &gHeaps[heap];
}

// list must be the head of the list that holds cell, since it is rewritten when cell comes first.
static void Unlink(Cell*& list, Cell* cell) {
    if (cell->prev)
        cell->prev->next = cell->next;
    else
        list = cell->next;
    if (cell->next) cell->next->prev = cell->prev;
    cell->prev = cell->next = nullptr;
}

static void PushFront(Cell*& list, Cell* cell) {
    cell->prev = nullptr;
    cell->next = list;
    if (list) list->prev = cell;
    list = cell;
}

void* OSAllocFromHeap(OSHeapHandle heap, u32 size) {
    HeapDesc* h = GetHeap(heap);
    if (!h) return nullptr;
    // Rounded up to 32 bytes plus the header, so 100 bytes need 128 + 32 = 160. The sum is done in
    // 64 bits because sizes near the u32 limit would wrap.
    u64 need = ((u64(size) + 31) & ~u64(31)) + sizeof(Cell);
    for (Cell* cell = h->free; cell; cell = cell->next) {
        if (cell->size < need) continue;
        // From a 512-byte cell, a need of 160 leaves 352 as a new free cell. A remainder under 64
        // bytes stays part of the allocated cell, whose size still includes it, so freeing gives
        // it back.
        if (cell->size - need >= kMinCell) {
            // Split: the remainder stays in the free list at the same place.
            Cell* rest = reinterpret_cast<Cell*>(reinterpret_cast<u8*>(cell) + need);
            rest->size = cell->size - need;
            rest->magic = kFreeMagic;
            rest->prev = cell->prev;
            rest->next = cell->next;
            if (rest->prev)
                rest->prev->next = rest;
            else
                h->free = rest;
            if (rest->next) rest->next->prev = rest;
            cell->size = need;
        } else {
            Unlink(h->free, cell);
        }
        cell->magic = kUsedMagic;
        // This overwrites both links, so the old free-list links left by a split do no harm.
        PushFront(h->allocated, cell);
        return reinterpret_cast<u8*>(cell) + sizeof(Cell);
    }
    return nullptr;
}

void OSFreeToHeap(OSHeapHandle heap, void* ptr) {
    HeapDesc* h = GetHeap(heap);
    if (!h || !ptr) return;
    u8* p = static_cast<u8*>(ptr);
    // Checked before the header is read, so that the read stays inside the heap.
    if (p < h->start + sizeof(Cell) || p >= h->end) return;
    Cell* cell = reinterpret_cast<Cell*>(p - sizeof(Cell));
    // The first free changes the mark, so freeing the same block again straight away is reported
    // here and leaves the lists alone.
    if (cell->magic != kUsedMagic) {
        OSReport("OSFreeToHeap: %p is not an allocated block\n", ptr);
        return;
    }
    Unlink(h->allocated, cell);
    cell->magic = kFreeMagic;
    // Insert by address, then merge with the neighbours.
    Cell* before = nullptr;
    Cell* after = h->free;
    // Stops with before and after as the free cells on either side of the block.
    while (after && after < cell) {
        before = after;
        after = after->next;
    }
    cell->prev = before;
    cell->next = after;
    if (before)
        before->next = cell;
    else
        h->free = cell;
    if (after) after->prev = cell;
    // The later neighbour goes first, so the second merge passes on the combined size. Cells of
    // 64, 96 and 128 bytes become 64 and 224, then a single one of 288.
    if (after && reinterpret_cast<u8*>(cell) + cell->size == reinterpret_cast<u8*>(after)) {
        cell->size += after->size;
        Unlink(h->free, after);
        // Wipes the mark of a header now lying inside a larger free cell, so it no longer passes
        // for a cell.
        after->magic = 0;
    }
    if (before && reinterpret_cast<u8*>(before) + before->size == reinterpret_cast<u8*>(cell)) {
        before->size += cell->size;
        Unlink(h->free, cell);
        cell->magic = 0;
    }
}

long OSCheckHeap(OSHeapHandle heap) {
    HeapDesc* h = GetHeap(heap);
    if (!h) return -1;
    u64 total = 0;
    u64 freeBytes = 0;
    for (Cell* c = h->free; c; c = c->next) {
        // Addresses must rise strictly, which also guarantees that the walk ends even if a link is
        // damaged.
        if (c->magic != kFreeMagic || reinterpret_cast<u8*>(c) < h->start ||
            reinterpret_cast<u8*>(c) + c->size > h->end || (c->next && c->next <= c))
            return -1;
        total += c->size;
        freeBytes += c->size - sizeof(Cell);
    }
    for (Cell* c = h->allocated; c; c = c->next) {
        if (c->magic != kUsedMagic) return -1;
        total += c->size;
    }
    // A cell missing from both lists, or a size that was overwritten, shows up as a wrong total.
    if (total != u64(h->size)) return -1;
    return long(freeBytes);
}

static int sInterruptLevel = 1;
BOOL OSDisableInterrupts() {
    // Only a flag is kept. Returning the old value makes pairs nest: an inner pair restores 0, and
    // the outer one brings back 1.
    BOOL old = sInterruptLevel;
    sInterruptLevel = 0;
    return old;
}
BOOL OSRestoreInterrupts(BOOL level) {
    BOOL old = sInterruptLevel;
    sInterruptLevel = level;
    return old;
}

// ---------------------------------------------------------------------------------------
// Time. In normal runs the time base follows the host's monotonic clock from the local
// date and time at start-up; in fixed-step runs it starts at a fixed date and moves only
// when the video interface passes a retrace, so every run sees the same times.

static OSTime sTimeBase = 0;   // OSTime at start-up
static OSTime sTimeOffset = 0; // moved by OS_AdvanceTime / OS_SetTime
static bool sTimeInitialised = false;

static const s64 kSeconds1970To2000 = 946684800;

static void InitTimeBase() {
    // Both OSInit and the time calls come through here, so time works in either order and the base
    // is set only once.
    if (sTimeInitialised) return;
    sTimeInitialised = true;
    if (Host_Settings().fixedStep) {
        OSCalendarTime fixed = {0, 0, 12, 1, 0, 2026, 0, 0, 0, 0};
        sTimeBase = OSCalendarTimeToTicks(&fixed);
    } else {
        sTimeBase = (Host_LocalTimeSeconds() - kSeconds1970To2000) * OS_TIMER_CLOCK;
    }
}

OSTime OSGetTime() {
    InitTimeBase();
    OSTime t = sTimeBase + sTimeOffset;
    if (!Host_Settings().fixedStep) {
        u64 ns = Host_NowNs();
        // Whole seconds and the rest are scaled separately, since multiplying all the nanoseconds
        // by the clock rate could overflow 64 bits in a long run.
        t += OSTime(ns / 1000000000ull) * OS_TIMER_CLOCK +
             OSTime((ns % 1000000000ull) * OS_TIMER_CLOCK / 1000000000ull);
    }
    return t;
}

OSTick OSGetTick() {
    return OSTick(u64(OSGetTime()));
}

void OS_AdvanceTime(OSTime ticks) {
    sTimeOffset += ticks;
}
void OS_SetTime(OSTime ticks) {
    InitTimeBase();
    // Shifts the offset by the difference to the present time, so the clock continues from ticks
    // and keeps running.
    sTimeOffset += ticks - OSGetTime();
}

// Days from 1970-01-01 to the given civil date (proleptic Gregorian).
static s64 DaysFromCivil(s64 y, unsigned m, unsigned d) {
    // January and February count towards the previous year, which puts the leap day at the end of
    // the year.
    y -= m <= 2;
    // Rounds down for negative years too, where plain division would round towards zero.
    const s64 era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = unsigned(y - era * 400);
    // Months count from March as 0, and (153 * month + 2) / 5 is the number of days before them:
    // April gives 155 / 5 = 31.
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // An era of 400 years has 146097 days. For 1970-01-01 the era is 4 and doe is 135080, and
    // 584388 + 135080 - 719468 = 0.
    return era * 146097 + s64(doe) - 719468;
}

static void CivilFromDays(s64 z, int* year, int* month, int* day) {
    z += 719468;
    const s64 era = (z >= 0 ? z : z - 146096) / 146097;
    const unsigned doe = unsigned(z - era * 146097);
    // The correction terms take out the leap days before dividing, so the last day of a leap year
    // does not spill into the next year.
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const s64 y = s64(yoe) + era * 400;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    *day = int(doy - (153 * mp + 2) / 5 + 1);
    *month = int(mp < 10 ? mp + 3 : mp - 9);
    *year = int(y + (*month <= 2));
}

void OSTicksToCalendarTime(OSTime ticks, OSCalendarTime* td) {
    s64 secs = ticks / OS_TIMER_CLOCK;
    s64 rem = ticks % OS_TIMER_CLOCK;
    // The remainder takes the sign of ticks. For times before the epoch it is moved into the
    // previous second, so the fields below are never negative; the days get the same treatment.
    if (rem < 0) {
        rem += OS_TIMER_CLOCK;
        secs -= 1;
    }
    s64 usecTotal = rem * 1000000 / OS_TIMER_CLOCK;
    td->msec = int(usecTotal / 1000);
    td->usec = int(usecTotal % 1000);
    s64 days = secs / 86400;
    s64 daySecs = secs % 86400;
    if (daySecs < 0) {
        daySecs += 86400;
        days -= 1;
    }
    td->hour = int(daySecs / 3600);
    td->min = int(daySecs / 60 % 60);
    td->sec = int(daySecs % 60);
    s64 unixDays = days + kSeconds1970To2000 / 86400;
    int y, m, d;
    CivilFromDays(unixDays, &y, &m, &d);
    td->year = y;
    // Months are stored from 0; OSCalendarTimeToTicks adds the 1 back.
    td->mon = m - 1;
    td->mday = d;
    // Adding 7 lifts a negative remainder above zero, and 4 is Thursday when Sunday is 0: day 0
    // gives 11 % 7 = 4.
    td->wday = int(((unixDays % 7) + 7 + 4) % 7); // 1970-01-01 was a Thursday
    td->yday = int(unixDays - DaysFromCivil(y, 1, 1));
}

OSTime OSCalendarTimeToTicks(const OSCalendarTime* td) {
    s64 days = DaysFromCivil(td->year, unsigned(td->mon + 1), unsigned(td->mday)) -
               kSeconds1970To2000 / 86400;
    s64 secs = days * 86400 + s64(td->hour) * 3600 + s64(td->min) * 60 + td->sec;
    return secs * OS_TIMER_CLOCK + OSTime(td->msec) * (OS_TIMER_CLOCK / 1000) +
           OSTime(td->usec) * OS_TIMER_CLOCK / 1000000;
}

// ---------------------------------------------------------------------------------------
// Console settings

u8 OSGetLanguage() {
    int lang = Host_Settings().language;
    return u8(lang >= 0 && lang <= OS_LANG_DUTCH ? lang : OS_LANG_ENGLISH);
}

u32 OSGetSoundMode() {
    return Host_Settings().soundMode == OS_SOUND_MODE_MONO ? OS_SOUND_MODE_MONO
                                                           : OS_SOUND_MODE_STEREO;
}

// Development hardware: host output files are available.
u32 OSGetConsoleType() {
    return OS_CONSOLE_DEVHW;
}

BOOL OSGetResetButtonState() {
    return Host_ResetButton() ? TRUE : FALSE;
}

void OSResetSystem(int reset, u32 resetCode, BOOL forceMenu) {
    (void)resetCode;
    Host_Reset(reset == OS_RESET_HOTRESET && forceMenu);
    Host_Exit(0);
}

// ---------------------------------------------------------------------------------------
// Threads

static OSThread sMainThread = {0, "main"};
static OSThread sIdleThread = {0, "idle"};
static OSIdleFunction sIdleFunction = nullptr;
static void* sIdleParam = nullptr;
static bool sInIdle = false;

OSThread* OSGetCurrentThread() {
    return sInIdle ? &sIdleThread : &sMainThread;
}

BOOL OSIsThreadSuspended(OSThread* thread) {
    return thread && thread->suspend > 0;
}

static OSWaitPoller sPollers[16];
static int sPollerCount = 0;

void OS_AddWaitPoller(OSWaitPoller poller) {
    // A poller registered twice still runs only once per round.
    for (int i = 0; i < sPollerCount; i++)
        if (sPollers[i] == poller) return;
    if (sPollerCount < 16) sPollers[sPollerCount++] = poller;
}

void OS_RunWaitPollers() {
    for (int i = 0; i < sPollerCount; i++)
        sPollers[i]();
}

static void RunIdleOnce() {
    OS_RunWaitPollers();
    // The pollers run even without an idle function. The sInIdle test keeps the idle function from
    // being entered again from within itself.
    if (!sIdleFunction || sInIdle) return;
    sInIdle = true;
    sIdleFunction(sIdleParam);
    sInIdle = false;
}

// Keeps the idle function running, a retrace apart, while the main thread is suspended.
static void WaitWhileMainSuspended() {
    // Ends only when the idle function or a poller resumes the main thread. Waiting for a retrace
    // each time round keeps the loop from spinning.
    while (sMainThread.suspend > 0) {
        VI_WaitOneRetrace();
        RunIdleOnce();
    }
}

s32 OSSuspendThread(OSThread* thread) {
    if (!thread) return 0;
    // Suspensions are counted, so two of them need two resumes. If the idle function suspends the
    // main thread, only the count rises here, and the blocking happens once control is back in
    // OS_WaitPoint.
    s32 old = thread->suspend++;
    // The main thread suspending itself blocks until the idle function resumes it.
    if (thread == &sMainThread && !sInIdle) WaitWhileMainSuspended();
    return old;
}

s32 OSResumeThread(OSThread* thread) {
    if (!thread) return 0;
    s32 old = thread->suspend;
    if (thread->suspend > 0) thread->suspend--;
    return old;
}

void OSYieldThread() {
    OS_WaitPoint();
}

OSThread* OSSetIdleFunction(OSIdleFunction fn, void* param, void* stack, u32 stackSize) {
    (void)stack;
    (void)stackSize;
    // A later call replaces the earlier function, and null switches idling off. The function runs
    // on its caller's stack, so the one passed in goes unused.
    sIdleFunction = fn;
    sIdleParam = param;
    return fn ? &sIdleThread : nullptr;
}

void OS_WaitPoint() {
    // Idle code must not wait for the main thread here, because the loop that would resume it is
    // the one calling this code.
    if (sInIdle) {
        OS_RunWaitPollers();
        return;
    }
    RunIdleOnce();
    // Comes after the idle call, which may have just suspended the main thread.
    WaitWhileMainSuspended();
}

BOOL OS_InIdle() {
    return sInIdle ? TRUE : FALSE;
}

static OSInvalidateHook sInvalidateHook = nullptr;

void OS_SetInvalidateHook(OSInvalidateHook hook) {
    sInvalidateHook = hook;
}

void DCInvalidateRange(void* addr, u32 size) {
    // Without a hook the call does nothing; DCFlushRange works the same way.
    if (sInvalidateHook) sInvalidateHook(addr, size);
}

static OSFlushHook sFlushHook = nullptr;

void OS_SetFlushHook(OSFlushHook hook) {
    sFlushHook = hook;
}

void DCFlushRange(void* addr, u32 size) {
    if (sFlushHook) sFlushHook(addr, size);
}
