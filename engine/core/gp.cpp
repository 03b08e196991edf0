/*
 * Brings up the console's system, disc and video libraries, paces frames by the video retrace and
 * keeps the display's sizes and rates. GPInit comes first, as the rest relies on the video library
 * and the heap it sets up.
 */
#include "engine/core/gp.h"

#include "console/dvd/dvd.h"
#include "console/os/os.h"
#include "console/vi/vi.h"
#include "engine/core/package.h"
#include "engine/core/system.h"

OrnDisplay gDisplay;

static bool sHaveLastCopy = false;
static u32 sLastCopyRetrace = 0;

void GPInit(GXRenderModeObj* mode) {
    (void)mode;
    OSInit();
    LCEnable();
    DVDInit();
    VIInit();
    u32 tv = VIGetTvFormat();
    if (tv != VI_NTSC && tv != VI_PAL && tv != VI_MPAL)
        OSPanic("GPInit", 210, "GPInit: invalid TV format\n");

    OSReport("Simulated Memory Size = %dMB\nPhysical Memory Size = %dMB\n",
             int(OSGetConsoleSimulatedMemSize() / (1024 * 1024)),
             int(OSGetPhysicalMemSize() / (1024 * 1024)));
    // The heap bookkeeping is taken from the low end of the arena. What remains, trimmed inward to
    // 32-byte bounds, becomes the single heap, and the arena is then left empty.
    void* lo = OSInitAlloc(OSGetArenaLo(), OSGetArenaHi(), 1);
    OSSetArenaLo(lo);
    lo = (void*)((uintptr_t(lo) + 31) & ~uintptr_t(31));
    void* hi = (void*)(uintptr_t(OSGetArenaHi()) & ~uintptr_t(31));
    OSSetCurrentHeap(OSCreateHeap(lo, hi));
    OSSetArenaLo(hi);

    VISetBlack(TRUE);
    VIWaitForRetrace();
    VIWaitForRetrace();
    VISetBlack(FALSE);
}

void GPDoneRender() {
    u32 now = VIGetRetraceCount();
    if (!sHaveLastCopy) {
        sLastCopyRetrace = now;
        sHaveLastCopy = true;
    }
    u32 passed = now - sLastCopyRetrace;
    OrnPackage_Update();
    VIWaitForRetrace();
    // With the switch on, a frame lasts at least two retraces. If the last one ended at 100 and
    // now is 100, two waits lead to 102; if now is 101, one wait does.
    if (gOrnDefaults[4].b[0] && passed == 0) {
        OrnPackage_Update();
        VIWaitForRetrace();
    }
    sLastCopyRetrace = VIGetRetraceCount();
    VIFlush();
}

void System_SetDisplayMode(int region, int renderWidth, int renderHeight, int, int) {
    gDisplay.region = region;
    // The rate follows the video format, not region: PAL gives 50 Hz and a frame time of 0.02 s.
    gDisplay.refreshRate = VIGetTvFormat() == VI_PAL ? 50.0f : 60.0f;
    gDisplay.frameTime = 1.0f / gDisplay.refreshRate;
    gDisplay.renderWidth = renderWidth;
    gDisplay.renderHeight = renderHeight;
    gDisplay.logicalWidth = 640;
    gDisplay.logicalHeight = 512;
}

void System_SetOrthoSize(int width, int height) {
    gDisplay.orthoWidth = float(width);
    gDisplay.orthoHeight = float(height);
}

void System_CreateZRequestPool() {}
void System_CheckZRequests() {}
