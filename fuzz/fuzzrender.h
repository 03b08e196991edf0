// The render modules on the recording back end (nothing is rasterised), for the targets
// that draw what they load.
#pragma once
#include <cstring>

#include "console/gx/gxhost.h"
#include "console/gx/gxstate.h"
#include "engine/core/swapload.h"
#include "engine/render/gp.h"
#include "engine/render/material.h"
#include "engine/render/renderstate.h"
#include "engine/render/texture.h"
#include "engine/render/view.h"
#include "fuzz/fuzzenv.h"

inline View* Fuzz_StartRender() {
    static View view;
    GX_SetBackend(GX_RecordingBackend());
    GX_ResetState(gGX);
    memset(&gRenderState, 0, sizeof(gRenderState));
    gRenderState.destinationAlpha = -1;
    gSwapLoad.textureMode = 0;
    gSwapLoad.swapPropMode = 0;
    Texture::InitModule();
    Material::InitModule();
    Orn_ResetVDMode();
    GP_SetDefaultGraphicsState();
    System_SetDisplayMode(1, 512, 448, 0, 24);
    view.Init();
    view.Use();
    return &view;
}

// Drops the recorded draws of one input, so that memory stays flat.
inline void Fuzz_ForgetDraws() {
    GX_RecordedDraws().clear();
}
