// The video interface: television format, retrace timing and the frame buffer hand-over.
// Retraces come at 60 Hz (50 Hz on PAL). In fixed-step runs a retrace wait moves the time
// base by exactly one retrace period and returns at once.
#pragma once
#include <vector>

#include "console/types.h"

#define VI_NTSC 0
#define VI_PAL 1
#define VI_MPAL 2

typedef void (*VIRetraceCallback)(u32 retraceCount);

struct GXRenderModeObj;
struct HostScreenshot;

void VIInit();
// The render mode (frame-buffer size and position on the television) and the pan window:
// the part of each frame-buffer line shown, stretched to the mode's VI width.
void VIConfigure(const GXRenderModeObj* mode);
void VIConfigurePan(u16 x, u16 y, u16 width, u16 height);
u32 VIGetTvFormat();
void VIWaitForRetrace();
u32 VIGetRetraceCount();
void VISetBlack(BOOL black);
void VISetNextFrameBuffer(void* frameBuffer);
// Latches the frame-buffer changes: the end of a presented frame. The picture last copied
// to the frame buffer is shown (in the window, scaled to 4:3 with black bars), the
// screenshots asked for this frame are written, then the host's frame hook runs.
void VIFlush();
VIRetraceCallback VISetPreRetraceCallback(VIRetraceCallback cb);
VIRetraceCallback VISetPostRetraceCallback(VIRetraceCallback cb);

// Retrace rate of the current format (60 or 50) and the time base ticks per retrace.
u32 VI_RetraceRate();
u32 VI_TicksPerRetrace();
// Waits for one retrace without running the idle function (the OS layer's wait loop).
void VI_WaitOneRetrace();
// Console libraries that run per retrace (the audio frames of fixed-step runs) listen here;
// listeners run after each retrace, before the post-retrace callback.
void VI_AddRetraceListener(VIRetraceCallback listener);
// Frames presented so far (VIFlush calls).
u32 VI_FrameCount();
// Writes the screenshots of the host settings that are due at frame count n (0: the picture
// shown before the first frame). Called by VIFlush; tests call it directly.
void VI_WriteScreenshots(u32 n);
// Whether frame `frame` (counted as VI_FrameCount counts it once that frame is presented)
// fills its pixels under --draw-shots-only: a screenshot is due at it or at one of the
// kShotLeadFrames frames after it. Frames that only lead up to nothing make every draw and
// copy with no pixel covered; the lead keeps whatever a picture takes from the frames
// before it (the picture shown before the first frame, a capture of the last frame).
enum { kShotLeadFrames = 2 };
bool VI_FrameFilled(u32 frame, const std::vector<HostScreenshot>& shots);
