// The shared render-state block read by material use and model drawing.
#pragma once
#include "console/types.h"

class Material;
class Texture;

struct OrnRenderState {
    Material* materialOverride; // word 0
    s32 drawMode;               // word 1
    s32 word2;
    s32 word3;
    Texture* textureOverride; // word 4
    s32 alphaTestOff;         // word 5: non-zero makes the alpha test always pass
    s32 destinationAlpha;     // word 6: 0..255, anything else means 127
};

extern OrnRenderState gRenderState;
