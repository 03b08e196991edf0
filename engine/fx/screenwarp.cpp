// The screen warp: the warp map rendered by the water's displacement pass into a corner of
// the frame buffer and copied out, then the captured frame drawn back over the screen with
// its coordinates displaced by the map's offsets, only where the captured alpha is 65.
#include "engine/fx/screenwarp.h"

#include <cstring>

#include "console/mtx/mtx.h"
#include "engine/fx/water.h"
#include "engine/render/gp.h"
#include "engine/render/material.h"
#include "engine/render/texture.h"
#include "engine/render/view.h"

// RGBA8 takes 4 bytes a texel, so the map is 256 * 256 * 4 = 262144 bytes. GX needs textures and
// copy targets aligned to 32 bytes.
alignas(32) u8 warpTexData[kScreenWarpSize * kScreenWarpSize * 4];
GXTexObj OrnScreenWarp_WarpTexObj;
Material* OrnScreenWarp_CaptureMaterial = nullptr;
void* shadowTemplates[kShadowTemplateSlots];

void OrnShadow_InitModule() {
    memset(shadowTemplates, 0, sizeof(shadowTemplates));
}

void OrnScreenWarp_InitModule() {
    OrnScreenWarp_CaptureMaterial = Material::Create("capture");
    // The object refers to warpTexData, so it is set up once and each new copy into that memory is
    // seen through it.
    GXInitTexObj(&OrnScreenWarp_WarpTexObj, warpTexData, kScreenWarpSize, kScreenWarpSize,
                 GX_TF_RGBA8, GX_CLAMP, GX_CLAMP, GX_FALSE);
    GXInitTexObjLOD(&OrnScreenWarp_WarpTexObj, GX_LINEAR, GX_LINEAR, 0.0f, 0.0f, 0.0f, GX_FALSE,
                    GX_FALSE, GX_ANISO_1);
}

void OrnScreenWarp_GenerateMap() {
    // The map holds offsets, not a picture. The copy filter would mix neighbouring rows and
    // dithering would disturb the values, so both stay off until the copy is done.
    GXSetCopyFilter(GX_FALSE, nullptr, GX_FALSE, nullptr);
    GXSetDither(GX_FALSE);
    float viewport[6];
    u32 sx, sy, sw, sh;
    // Saved because the pass below draws into a corner only, and later drawing needs the caller's
    // area back.
    GXGetViewportv(viewport);
    GXGetScissor(&sx, &sy, &sw, &sh);
    GXSetViewport(0.0f, 0.0f, float(kScreenWarpSize), float(kScreenWarpSize), 0.0f, 1.0f);
    GXSetScissor(0, 0, kScreenWarpSize, kScreenWarpSize);
    View::pCurrentView->ClearBuffer(0, 0, 0, 0);
    if (gbEnableWater) OrnWater_RenderIndirect();
    GXSetTexCopySrc(0, 0, kScreenWarpSize, kScreenWarpSize);
    GXSetTexCopyDst(kScreenWarpSize, kScreenWarpSize, GX_TF_RGBA8, GX_FALSE);
    // GX_TRUE also clears the copied area of the frame buffer, so the map is not left behind in
    // the picture. The texture cache may still hold the previous map, hence the invalidation that
    // follows.
    GXCopyTex(warpTexData, GX_TRUE);
    GXInvalidateTexAll();
    View::pCurrentView->ClearZBuffer();
    GXSetViewport(viewport[0], viewport[1], viewport[2], viewport[3], viewport[4], viewport[5]);
    GXSetScissor(sx, sy, sw, sh);
    Material::UseNone(-1);
    // The filter comes back only if there is a render mode to read it from. Dithering is switched
    // on whatever its state was before.
    if (GXRenderModeObj* mode = GPGetRenderModeObj())
        GXSetCopyFilter(mode->aa, mode->sample_pattern, GX_TRUE, mode->vfilter);
    GXSetDither(GX_TRUE);
}

void OrnScreenWarp_Draw() {
    Material::UseNone(-1);
    Material* capture = OrnScreenWarp_CaptureMaterial;
    Texture* t =
        capture ? (capture->aliasTexture ? capture->aliasTexture : capture->texture) : nullptr;
    // Without a capture texture there is nothing to warp, and the screen stays as it is.
    if (!t || !t->hasTexObj) return;
    GXLoadTexObj(&t->texObj, GX_TEXMAP0);
    GXLoadTexObj(&OrnScreenWarp_WarpTexObj, GX_TEXMAP1);
    GXSetNumChans(1);
    GXSetNumTexGens(1);
    GXSetTexCoordGen2(GX_TEXCOORD0, GX_TG_MTX2x4, GX_TG_TEX0, GX_IDENTITY, GX_FALSE, GX_PTIDENTITY);
    GXSetNumTevStages(2);
    GXSetNumIndStages(1);
    GXSetBlendMode(GX_BM_NONE, GX_BL_ONE, GX_BL_ZERO, GX_LO_CLEAR);
    GXSetAlphaCompare(GX_EQUAL, kScreenWarpAlpha, GX_AOP_AND, GX_ALWAYS, 0);
    GXSetZMode(GX_FALSE, GX_ALWAYS, GX_FALSE);

    // The map's offsets displace the coordinate of stage 0.
    GXSetIndTexOrder(GX_INDTEXSTAGE0, GX_TEXCOORD0, GX_TEXMAP1);
    GXSetIndTexCoordScale(GX_INDTEXSTAGE0, GX_ITS_1, GX_ITS_1);
    const f32 offsets[2][3] = {{0.01f, 0.0f, 0.0f}, {0.0f, 0.02f, 0.0f}};
    // The bias takes 128 off each 8-bit map value and the exponent of 1 doubles the matrix. A
    // value of 192 thus moves s by 64 * 0.02 = 1.28 texels, or t by 64 * 0.04 = 2.56.
    GXSetIndTexMtx(GX_ITM_0, offsets, 1);
    GXSetTevIndirect(GX_TEVSTAGE0, GX_INDTEXSTAGE0, GX_ITF_8, GX_ITB_STU, GX_ITM_0, GX_ITW_OFF,
                     GX_ITW_OFF, GX_FALSE, GX_FALSE, GX_ITBA_OFF);
    GXSetTevOrder(GX_TEVSTAGE0, GX_TEXCOORD0, GX_TEXMAP0, GX_COLOR_NULL);
    GXSetTevColorIn(GX_TEVSTAGE0, GX_CC_ZERO, GX_CC_ZERO, GX_CC_ZERO, GX_CC_TEXC);
    GXSetTevColorOp(GX_TEVSTAGE0, GX_TEV_ADD, GX_TB_ZERO, GX_CS_SCALE_1, GX_TRUE, GX_TEVPREV);
    GXSetTevAlphaIn(GX_TEVSTAGE0, GX_CA_ZERO, GX_CA_ZERO, GX_CA_ZERO, GX_CA_TEXA);
    GXSetTevAlphaOp(GX_TEVSTAGE0, GX_TEV_ADD, GX_TB_ZERO, GX_CS_SCALE_1, GX_TRUE, GX_TEVPREV);
    // Stage 1: the colour passes; the alpha averages the displaced and undisplaced capture.
    GXSetTevDirect(GX_TEVSTAGE1);
    GXSetTevOrder(GX_TEVSTAGE1, GX_TEXCOORD0, GX_TEXMAP0, GX_COLOR_NULL);
    GXSetTevColorIn(GX_TEVSTAGE1, GX_CC_ZERO, GX_CC_ZERO, GX_CC_ZERO, GX_CC_CPREV);
    GXSetTevColorOp(GX_TEVSTAGE1, GX_TEV_ADD, GX_TB_ZERO, GX_CS_SCALE_1, GX_TRUE, GX_TEVPREV);
    // With water at both samples the result is (65 + 65) / 2 = 65 and the pixel passes the alpha
    // test. If the displaced sample misses the water and reads 0, it is 32 and the pixel keeps its
    // old colour, so surroundings with alpha 0 are not pulled into the water.
    GXSetTevAlphaIn(GX_TEVSTAGE1, GX_CA_TEXA, GX_CA_ZERO, GX_CA_ZERO, GX_CA_APREV);
    GXSetTevAlphaOp(GX_TEVSTAGE1, GX_TEV_ADD, GX_TB_ZERO, GX_CS_DIVIDE_2, GX_TRUE, GX_TEVPREV);

    // 0 to 100 spans the screen in x and y (y down).
    float saved[7];
    GXGetProjectionv(saved);
    // x = 100 gives 0.02 * 100 - 1 = 1, the right edge, and y = 100 gives -1, the bottom. z = 0
    // lands on -1, the near plane.
    Mtx44 ortho = {{0.02f, 0, 0, -1}, {0, -0.02f, 0, 1}, {0, 0, 1, -1}, {0, 0, 0, 1}};
    GXSetProjection(ortho, GX_ORTHOGRAPHIC);
    Mtx identity;
    C_MTXIdentity(identity);
    // The identity goes into slot 3, so the matrix in slot 0 survives and only has to be made
    // current again at the end.
    GXLoadPosMtxImm(identity, GX_PNMTX3);
    GXSetCurrentMtx(GX_PNMTX3);
    Orn_SetVDMode(kOrnVDColourTex);
    static const float corners[4][4] = {
        {0, 0, 0, 0}, {100, 0, 1, 0}, {0, 100, 0, 1}, {100, 100, 1, 1}};
    GXBegin(GX_TRIANGLESTRIP, GX_VTXFMT1, 4);
    for (const auto& c : corners) {
        GXPosition3f32(c[0], c[1], 0.0f);
        GXColor4u8(255, 255, 255, 255);
        GXTexCoord2f32(c[2], c[3]);
    }
    GXEnd();
    GXSetProjectionv(saved);
    GXSetCurrentMtx(GX_PNMTX0);
    Material::UseNone(-1);
}
