// Headless drawing from the built demo disc: the graphics state as the engine's start-up
// leaves it, a view in use, textures and materials started. Call after RenderTest_OpenGL()
// and after the disc's archive is registered (DemoDisc_Mount): the materials read their definitions
// ("global.mad") here, and a material started without them draws with the default settings.
#pragma once
#include <cstring>
#include <string>

#include "console/gx/gxstate.h"
#include "engine/core/filesys.h"
#include "engine/render/gp.h"
#include "engine/system/system.h"
#include "engine/render/material.h"
#include "engine/render/renderstate.h"
#include "engine/render/texture.h"
#include "engine/render/view.h"
#include "support/rendercompare.h"
#include "tests/support/enginefixture.h"

// The built demo disc's archive registered (the file modules started); false when the disc
// is not built.
inline bool DemoDisc_Mount() {
    Host_Settings().discDir = std::string(DORVIN_BINARY_DIR) + "/disc";
    return FileSys_RegisterArchive("Data_GC.zfa", false);
}

inline View& DemoRender_Start(GXColor clear) {
    alignas(32) static u8 fifo[4096];
    static View view;
    GX_SetBackend(nullptr);
    GXInit(fifo, sizeof(fifo));
    GXSetPixelFmt(GX_PF_RGB8_Z24, GX_ZC_LINEAR);
    GXSetCopyClear(clear, GX_MAX_Z24);
    RenderTest_Capture();
    EngineFixture_SetUpDisplay();
    System_SetOrthoSize(640, 512);
    EngineFixture_ClearRenderState();
    view.Init();
    view.Use();
    EngineFixture_StartMaterials();
    return view;
}
