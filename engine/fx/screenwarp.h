// The screen warp: a full-screen refraction pass. Each frame the water draws its
// displacement into a 256 x 256 warp map; after the frame has been captured, the capture is
// drawn back over the screen with its texture coordinates displaced by the map, only where
// the captured alpha marks the water's pixels (65, the six-bit form of 0x40). Also the
// shadow-template table and the visibility-test start-up hook of this platform.
#pragma once
#include "console/gx/gx.h"
#include "console/types.h"

class Material;

enum {
    kScreenWarpSize = 256,
    kShadowTemplateSlots = 64,
    kScreenWarpAlpha = 65, // the captured alpha of a pixel the water drew
};

extern u8 warpTexData[kScreenWarpSize * kScreenWarpSize * 4];
extern GXTexObj OrnScreenWarp_WarpTexObj;
extern Material* OrnScreenWarp_CaptureMaterial;

// Start-up: the capture material and the warp texture object.
void OrnScreenWarp_InitModule();
// Renders the water's displacement into a 256 x 256 corner and copies it into the warp map.
void OrnScreenWarp_GenerateMap();
// Draws the warped capture over the screen where the captured alpha is 65.
void OrnScreenWarp_Draw();

// Start-up: reserves the empty table of 64 shadow-template slots.
void OrnShadow_InitModule();
extern void* shadowTemplates[kShadowTemplateSlots];
