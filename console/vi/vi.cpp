#include "console/vi/vi.h"

#include <vector>

#include "console/gx/gx.h"
#include "console/gx/gxhost.h"
#include "console/os/os.h"
#include "console/vi/xfb.h"
#include "host/png.h"
#include "host/host.h"

static bool sInitialised = false;
static u32 sRetraceCount = 0;
static u32 sFrameCount = 0;
static u64 sStartNs = 0;
static bool sBlack = true;
static void* sFrameBuffer = nullptr;
static VIRetraceCallback sPreCallback = nullptr;
static VIRetraceCallback sPostCallback = nullptr;
static VIRetraceCallback sListeners[8];
static int sListenerCount = 0;

// The CPU wrote into the frame buffer after the last display copy (and said so by flushing
// it from the data cache): the picture on screen must come from that memory. Ordinary frames
// never set this and show the display copy as it is.
static bool sCpuWritten = false;
static u32 sCpuWriteCopy = 0; // display copies made when the CPU wrote
static bool sScanOutHookAdded = false;
static void ScanOutCpuPicture();
static void OnFlush(void* addr, u32 size);

void VI_AddRetraceListener(VIRetraceCallback listener) {
    for (int i = 0; i < sListenerCount; i++)
        if (sListeners[i] == listener) return;
    if (sListenerCount < 8) sListeners[sListenerCount++] = listener;
}

bool VI_FrameFilled(u32 frame, const std::vector<HostScreenshot>& shots) {
    for (const HostScreenshot& shot : shots) {
        // Frame 0's picture is the one on screen when frame 1's copy replaces it.
        u32 at = shot.frame > 0 ? u32(shot.frame) : 1u;
        if (at >= frame && at - frame <= kShotLeadFrames) return true;
    }
    return false;
}

// With --draw-shots-only, the frame about to be drawn fills its pixels only when it leads to
// a screenshot.
static void ChoosePixelFill() {
    const HostSettings& s = Host_Settings();
    if (s.drawShotsOnly) GX_SetPixelFill(VI_FrameFilled(sFrameCount + 1, s.screenshots));
}

void VIInit() {
    if (sInitialised) return;
    sInitialised = true;
    sRetraceCount = 0;
    sStartNs = Host_NowNs();
    sFrameCount = u32(Host_Settings().frameBase);
    OS_SetFlushHook(OnFlush);
    ChoosePixelFill();
}

u32 VIGetTvFormat() {
    int format = Host_Settings().tvFormat;
    return u32(format >= VI_NTSC && format <= VI_MPAL ? format : VI_NTSC);
}

u32 VI_RetraceRate() {
    return VIGetTvFormat() == VI_PAL ? 50u : 60u;
}
u32 VI_TicksPerRetrace() {
    return OS_TIMER_CLOCK / VI_RetraceRate();
}

void VI_WaitOneRetrace() {
    ScanOutCpuPicture();
    Host_PollEvents();
    if (Host_QuitRequested()) Host_Quit();
    if (sPreCallback) sPreCallback(sRetraceCount + 1);
    if (Host_Settings().fixedStep) {
        OS_AdvanceTime(VI_TicksPerRetrace());
        sRetraceCount++;
    } else {
        const u64 period = 1000000000ull / VI_RetraceRate();
        u64 next = sStartNs + u64(sRetraceCount + 1) * period;
        Host_SleepUntilNs(next);
        u64 passed = (Host_NowNs() - sStartNs) / period;
        sRetraceCount = passed > sRetraceCount ? u32(passed) : sRetraceCount + 1;
    }
    for (int i = 0; i < sListenerCount; i++)
        sListeners[i](sRetraceCount);
    if (sPostCallback) sPostCallback(sRetraceCount);
}

void VIWaitForRetrace() {
    OS_WaitPoint();
    VI_WaitOneRetrace();
}

u32 VIGetRetraceCount() {
    return sRetraceCount;
}
void VISetBlack(BOOL black) {
    sBlack = black != FALSE;
}
void VISetNextFrameBuffer(void* frameBuffer) {
    sFrameBuffer = frameBuffer;
}

static GXRenderModeObj sMode;
static u16 sPan[4] = {0, 0, 640, 480};

void VIConfigure(const GXRenderModeObj* mode) {
    if (mode) sMode = *mode;
}

// Bytes of the frame buffer: its width rounded up to 16 pixels, two bytes a pixel.
static u32 FrameBufferStride() {
    return (u32(sMode.fbWidth) + 15u) & ~15u;
}
static u32 FrameBufferBytes() {
    return FrameBufferStride() * sMode.xfbHeight * 2u;
}

static void OnFlush(void* addr, u32 size) {
    if (!sFrameBuffer || !addr || size == 0) return;
    const u8* lo = static_cast<const u8*>(addr);
    const u8* fb = static_cast<const u8*>(sFrameBuffer);
    if (lo >= fb + FrameBufferBytes() || lo + size <= fb) return;
    sCpuWritten = true;
    sCpuWriteCopy = GX_DisplayCopyCount();
    if (!sScanOutHookAdded) {
        // Registered now, after the graphics back end, so that it runs before its shut-down.
        sScanOutHookAdded = true;
        Host_AddShutdownHook(ScanOutCpuPicture);
    }
}

// The video interface scans the frame buffer out at each retrace: what the CPU drew into it
// after the frame's copy is shown then (converted to RGB), and replaces the frame's
// screenshots. A display copy made after the writes covers them again.
static void ScanOutCpuPicture() {
    if (!sCpuWritten) return;
    sCpuWritten = false;
    if (sCpuWriteCopy != GX_DisplayCopyCount() || !sFrameBuffer) return;
    std::vector<u8> rgba(size_t(GX_EFB_WIDTH) * GX_EFB_HEIGHT * 4);
    VI_XfbToRGBA(static_cast<const u8*>(sFrameBuffer), FrameBufferStride(), sMode.xfbHeight, sPan,
                 rgba.data(), GX_EFB_WIDTH, GX_EFB_HEIGHT);
    GX_LoadDisplay(rgba.data());
    GX_PresentDisplay(sBlack);
    if (sFrameCount > 0) VI_WriteScreenshots(sFrameCount);
}

void VIConfigurePan(u16 x, u16 y, u16 width, u16 height) {
    sPan[0] = x;
    sPan[1] = y;
    sPan[2] = width;
    sPan[3] = height;
}

void VI_WriteScreenshots(u32 n) {
    const HostSettings& s = Host_Settings();
    std::vector<u8> rgba;
    for (const HostScreenshot& shot : s.screenshots) {
        if (u32(shot.frame) != n) continue;
        if (rgba.empty()) {
            rgba.resize(GX_EFB_WIDTH * GX_EFB_HEIGHT * 4);
            // At frame n >= 1 the picture just copied is on screen; the picture shown before
            // the first frame is the one that copy replaced.
            if (!GX_ReadDisplay(n == 0 ? 1 : 0, rgba.data())) {
                // No picture to take is a failed write, as much as a file that cannot be made.
                OSReport("VI: no picture for screenshot %s\n", shot.file.c_str());
                Host_NoteWriteFailure(shot.file);
                rgba.clear();
                continue;
            }
            if (sBlack)
                for (size_t i = 0; i < rgba.size(); i += 4)
                    rgba[i] = rgba[i + 1] = rgba[i + 2] = 0;
        }
        if (!Host_WritePng(shot.file, GX_EFB_WIDTH, GX_EFB_HEIGHT, rgba.data()))
            Host_NoteWriteFailure(shot.file);
    }
}

void VIFlush() {
    sFrameCount++;
    if (sFrameCount == 1) VI_WriteScreenshots(0);
    GX_PresentDisplay(sBlack);
    VI_WriteScreenshots(sFrameCount);
    ChoosePixelFill();
    Host_FrameDone();
}

u32 VI_FrameCount() {
    return sFrameCount;
}

VIRetraceCallback VISetPreRetraceCallback(VIRetraceCallback cb) {
    VIRetraceCallback old = sPreCallback;
    sPreCallback = cb;
    return old;
}

VIRetraceCallback VISetPostRetraceCallback(VIRetraceCallback cb) {
    VIRetraceCallback old = sPostCallback;
    sPostCallback = cb;
    return old;
}
