// Primitives and blitters drawn through OpenGL headless, compared with stored pictures.
#include "console/gx/gxstate.h"
#include "console/gx/texdecode.h"
#include "engine/render/gp.h"
#include "engine/render/blitter.h"
#include "engine/render/material.h"
#include "engine/render/primitive.h"
#include "engine/render/view.h"
#include "support/rendercompare.h"
#include "tests/support/enginefixture.h"

namespace {

// GX needs its FIFO aligned to 32 bytes, and static storage keeps the buffer alive after the test
// returns.
alignas(32) u8 gRenderFifo[4096];

TEST(EngineRender, PrimitivesAndBlitterImages) {
    if (!RenderTest_OpenGL()) GTEST_SKIP() << "no OpenGL 3.3 context can be created";
    GX_SetBackend(nullptr);
    GXInit(gRenderFifo, sizeof(gRenderFifo));
    GXSetPixelFmt(GX_PF_RGBA6_Z24, GX_ZC_LINEAR);
    // GX clears as part of a copy out of the frame buffer, so these values take effect with a
    // later copy, not at once.
    GXSetCopyClear(GXColor{0, 0, 0, 0}, GX_MAX_Z24);
    RenderTest_Capture();
    EngineFixture_SetUpDisplay();
    System_SetOrthoSize(640, 512);
    View view;
    view.Init();
    view.SetCameraLookAt(OrnVector3(0, 2, -8), OrnVector3(0, 0, 0));
    view.Use();
    Material::UseNone(-1);
    GXSetCullMode(GX_CULL_NONE);
    // A fan and a strip of immediate primitives in 3D.
    OrnPrimitive(kOrnPrimTriangleFan, 0);
    // Six vertices: the centre and five rim points at 0, 0.6, 1.2, 1.8 and 2.4 radians, so the fan
    // stays open.
    OrnBegin(6);
    OrnSetColour(1, 1, 0, 1);
    OrnSetPosition(0, 0, 0);
    for (int i = 0; i < 5; i++) {
        float a = i * 0.6f;
        OrnSetColour(1.0f - i * 0.2f, i * 0.2f, 0.5f, 1.0f);
        OrnSetPosition(3 * std::cos(a), 0, 3 * std::sin(a));
    }
    OrnEnd();
    OrnPrimitive(kOrnPrimTriangleStrip, 0);
    OrnBegin(4);
    // A colour stays current until the next one, so each of the two here covers a pair of
    // vertices.
    OrnSetColour(0, 0.5f, 1, 1);
    OrnSetPosition(-4, 0, 0);
    OrnSetPosition(-4, 2, 0);
    OrnSetColour(0, 1, 0.5f, 1);
    OrnSetPosition(-2, 0, 1);
    OrnSetPosition(-2, 2, 1);
    OrnEnd();
    // Screen rectangles: untextured (half transparent) and a textured image.
    Blitter_UntexturedImage bar[2] = {{20, 440, 620, 490, 0, 0x80202080u},
                                      {40, 20, 240, 120, 0, 0x40FFFFFFu}};
    // Called on the first element with the count, this draws both bars. Alpha 0x80 is opaque and
    // 0x40 gives 127, so the second bar is the half transparent one.
    bar[0].Draw(2);
    static std::vector<u8> tex(GX_TexelBytes(GX_TF_RGBA8, 4, 4));
    // An RGBA8 tile of 4x4 texels takes 64 bytes: 32 of alpha and red pairs, then 32 of green and
    // blue pairs. Red rises from 0 to 240 while green falls from 255 to 15, so a wrong texel order
    // shows in the picture.
    for (int i = 0; i < 16; i++) {
        tex[2 * i] = 255;
        tex[2 * i + 1] = u8(i * 16);
        tex[32 + 2 * i] = u8(255 - i * 16);
        tex[32 + 2 * i + 1] = 128;
    }
    GXTexObj obj;
    // The texture object keeps a pointer to the texels, not a copy, so the vector must outlive the
    // draws.
    GXInitTexObj(&obj, tex.data(), 4, 4, GX_TF_RGBA8, GX_CLAMP, GX_CLAMP, GX_FALSE);
    GXInitTexObjLOD(&obj, GX_NEAR, GX_NEAR, 0, 0, 0, GX_FALSE, GX_FALSE, GX_ANISO_1);
    GXLoadTexObj(&obj, GX_TEXMAP0);
    GXSetNumTexGens(1);
    GXSetTexCoordGen(GX_TEXCOORD0, GX_TG_MTX2x4, GX_TG_TEX0, GX_IDENTITY);
    GXSetTevOrder(GX_TEVSTAGE0, GX_TEXCOORD0, GX_TEXMAP0, GX_COLOR0A0);
    GXSetTevOp(GX_TEVSTAGE0, GX_MODULATE);
    Blitter_Image img = {420, 30, 600, 190, 0, 0, 0, 1, 1, {1, 1, 1, 1}};
    // Scaled about its centre (510, 110), the 180 by 160 image covers 144 by 128: x 438 to 582, y
    // 46 to 174.
    img.Draw(1, 0.8f);
    // 3D lines (leaving 2D mode does not reload the model-view matrices).
    Material::UseNone(-1);
    view.SetLocalToWorldMatrix(nullptr);
    Blitter_Line3D lines[2] = {{{-4, 0, 0}, {4, 0, 0}, {1, 0, 0, 1}, {1, 1, 1, 1}},
                               {{0, 0, -2}, {0, 3, 2}, {0, 1, 0, 1}, {0, 1, 1, 1}}};
    lines[0].Draw(2, 0);
    RenderTest_Compare(RenderTest_Capture(), "engine_primitives_blitters");
}

} // namespace
