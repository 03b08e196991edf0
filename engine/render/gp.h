// Graphics pipe set-up and frame presentation: the render mode and the external frame
// buffer, the boot logo, the display data, the default graphics state, the vertex-descriptor
// modes, the end-of-frame copy and the depth-visibility pass.
#pragma once
#include "console/types.h"
#include "engine/core/math/vector.h"

struct GXRenderModeObj;
class View;

struct OrnDisplay {
    int region;        // 1 NTSC build, 0 PAL build
    float refreshRate; // 60 or 50
    float frameTime;   // 1 / refresh rate
    int renderWidth;   // 512
    int renderHeight;  // 448
    int logicalWidth;  // 640
    int logicalHeight; // 512
    float orthoWidth;  // 2D coordinate space
    float orthoHeight;
};

extern OrnDisplay gDisplay;

// Size of the external frame buffer: 640 x 542 YUV 4:2:2 pixels (enough for PAL).
enum { kGPFrameBufferSize = 640 * 542 * 2 };
enum { kGPFifoSize = 0xC0000 };
// The boot logo image: BMP header, palette, 128 x 128 bytes.
enum { kGPLogoImageSize = 54 + 1024 + 128 * 128 };

void GPInit(GXRenderModeObj* mode);
// One development line with the arena's simulated and physical sizes.
void GP_ReportMemorySizes();
void GPDoneRender();
GXRenderModeObj* GPGetRenderModeObj();
void* GPGetCurrentBuffer();
// The render mode GPInit takes for a television format when none is given (false for a
// format it does not know).
bool GP_DefaultRenderMode(u32 tvFormat, GXRenderModeObj* out);
// The default graphics state that main sets before anything is drawn.
void GP_SetDefaultGraphicsState();
// Builds the boot logo (kGPLogoImageSize bytes).
void GP_MakeLogoImage(u8* bmp);
// Writes an 8-bit BMP image of 128 x 128 pixels into the EFB at x 192..319, y 288 up to 161.
void GP_DrawLogo(const u8* bmp, u32 size);

// Vertex-descriptor modes: the attributes sent with each vertex besides the position (all
// direct unless noted).
enum OrnVDMode {
    kOrnVDColourTex = 0, // colour, texture coordinate 0
    kOrnVDColour = 1,    // colour
    kOrnVDTex = 2,       // texture coordinate 0
    kOrnVDStored = 3,    // normal, colour, texture coordinate 0; 1 and 2 indexed (stored vertices)
    kOrnVDSkinned = 4,   // normal, colour, texture coordinate 0 (the skinned path)
    kOrnVDImmediate = 5, // normal, colour, texture coordinate 0 (immediate primitives)
};

// Sets the vertex descriptor of a mode (OrnVDMode; others: position only); nothing when the
// mode is the current one.
void Orn_SetVDMode(int mode);
// Forgets the current mode, so that the next Orn_SetVDMode sets the descriptor again.
void Orn_ResetVDMode();

// Waits for the retrace(s) before a copy; returns the number of retraces waited (1 or 2).
int GP_WaitForCopyRetrace();

void System_SetDisplayMode(int region, int renderWidth, int renderHeight, int unused1, int unused2);
void System_SetOrthoSize(int width, int height);

// ---- Depth-visibility requests ----
struct OrnZRequest {
    OrnVector3 position;
    int kind;     // 0 none, 1 point, 2 area
    View* view;   // the view to test through
    float result; // visible fraction, 0 to 1
};
enum { kOrnZRequests = 10 };

void System_CreateZRequestPool();
// Queues a request (kind 1 or 2) through a view; its result is ready from the pass of the
// frame after next. Returns null when the pool is full.
OrnZRequest* System_QueueZRequest(const OrnVector3& position, int kind, View* view);
void System_RemoveZRequest(OrnZRequest* request);
void System_CheckZRequests();
// The capture box for a screen position (logical 640 x 512): false when it lies wholly
// outside the picture, else its clamped, even origin in EFB pixels.
bool System_ZRequestBox(float screenX, float screenY, int* x, int* y);
// The result of a request kind from its 16 x 16 capture.
float System_ZRequestResult(const u8* capture, int kind);
