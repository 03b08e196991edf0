// Graphics pipe set-up and frame presentation: the display data, the end-of-frame retrace
// wait and the depth-visibility pass.
#pragma once
#include "console/types.h"

struct GXRenderModeObj;

struct OrnDisplay {
    int region;          // 1 NTSC build, 0 PAL build
    float refreshRate;   // 60 or 50
    float frameTime;     // 1 / refresh rate
    int renderWidth;     // 512
    int renderHeight;    // 448
    int logicalWidth;    // 640
    int logicalHeight;   // 512
    float orthoWidth;    // 2D coordinate space
    float orthoHeight;
};

extern OrnDisplay gDisplay;

void GPInit(GXRenderModeObj* mode);
void GPDoneRender();
void System_SetDisplayMode(int region, int renderWidth, int renderHeight, int unused1, int unused2);
void System_SetOrthoSize(int width, int height);
void System_CreateZRequestPool();
void System_CheckZRequests();
