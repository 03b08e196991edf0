// Fog as the pixel engine computes it: from the depth of the pixel in the frame buffer
// (0..1), turned back into a distance with the projection's parameters. Pure functions;
// the generated fragment shader evaluates the same expressions.
#pragma once
#include "console/types.h"

// Perspective: fx = a / (b - z) - c. Orthographic: fx = a * z - c. Then clamped to 0..1.
struct GXFogParams {
    f32 a, b, c;
    u8 ortho; // the fog type's orthographic variant
};

// From GXSetFog's arguments: the fog's start and end distances and the projection's near
// and far planes. Degenerate ranges give parameters that leave the pixel unfogged.
GXFogParams GX_FogParams(u8 type, f32 startZ, f32 endZ, f32 nearZ, f32 farZ);

// The fog's share (0 none, 1 all fog colour) at screen depth z for the fog type.
f32 GX_FogFactor(u8 type, const GXFogParams& p, f32 z);
