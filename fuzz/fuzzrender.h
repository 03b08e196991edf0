// The render modules on the recording back end (nothing is rasterised), for the targets
// that draw what they load.
#pragma once
#include "console/gx/backend.h"
#include "console/gx/gxhost.h"
#include "console/gx/gxstate.h"
#include "engine/core/swapload.h"
#include "engine/render/gp.h"
#include "engine/render/material.h"
#include "engine/render/texture.h"
#include "engine/render/view.h"
#include "fuzz/fuzzenv.h"
#include "tests/support/enginefixture.h"

// The back end of the fuzz targets: it draws nothing and keeps nothing (copying each draw's
// vertices, as the recording back end does, costs an allocation per draw), but it reads every
// vertex it is handed, so that a draw reaching past the vertices it was given is still caught.
class FuzzBackend : public GXNullBackend {
  public:
    u32 sum = 0;
    void Draw(const GXState&, GXDrawKind, const GXVertex* v, int count) override {
        const u8* bytes = reinterpret_cast<const u8*>(v);
        for (size_t i = 0; count > 0 && i < sizeof(GXVertex) * size_t(count); i += 4)
            sum += bytes[i];
    }
};

inline GXBackend* Fuzz_Backend() {
    static FuzzBackend backend;
    return &backend;
}

inline View* Fuzz_StartRender() {
    static View view;
    GX_SetBackend(Fuzz_Backend());
    GX_ResetState(gGX);
    EngineFixture_ClearRenderState();
    gSwapLoad.textureMode = 0;
    gSwapLoad.swapPropMode = 0;
    EngineFixture_StartMaterials();
    EngineFixture_SetUpDisplay();
    view.Init();
    view.Use();
    return &view;
}
