// Water drawing: the displacement pass into the screen-warp map, the base pass with the
// water's materials and the reflection pass that lays the picture drawn so far, mirrored
// about the horizon, over the water with a rippling, distance-faded alpha. Also the 16 x 16
// warp texture those passes sample, which advances by 0.1 radian after every frame that drew
// the warp map.
#include <cmath>
#include <cstring>

#include "console/gx/gx.h"
#include "console/mtx/mtx.h"
#include "console/os/os.h"
#include "engine/core/endian.h"
#include "engine/core/math/matrix.h"
#include "engine/core/math/random.h"
#include "engine/fx/water.h"
#include "engine/render/gp.h"
#include "engine/render/material.h"
#include "engine/render/texture.h"
#include "engine/render/view.h"

// Requests one step of the warp texture. Water_InitModule and OrnWater_RenderIndirect set it and
// Water_Update clears it, so the ripples stand still while the warp pass does not run.
bool bWaterUpdate = true;
// The horizon's clip-space height with its sign turned, held to -0.5..0.5 by Water_Horizon.
// OrnWater_Draw writes it for OrnWater_RenderReflection; when no horizon is found, the last value
// stays.
float OrnWater_ReflectionHorizon = 0.0f;
Material* pCaptureMat = nullptr;
GXTexObj captureTexObj;
GXTexObj waterFadeTexObj;
GXTexObj waterIndTexObj;
// GX needs texture data aligned to 32 bytes, which also keeps the cache flush in Water_Update to
// lines this array owns.
alignas(32) u8 waterIndTexData[16 * 16 * 4];
// Two phase angles per texel, from 0 to 2 pi: [0] shifts the alpha wave, [1] the blue one.
float randomWaterValues[16][16][2];

namespace {

// 8 x 128 texels at half a byte each make 512 bytes.
alignas(32) u8 waterFadeTexData[512];
const float waterWidth = 500.0f;
const float waterDepth = 500.0f;
const float waterTile = 1.0f;
float sWarpAngle = 0.0f;

// The fade ramp's sample rows; the rows between them fall linearly.
const int kFadeRows[][2] = {{0, 255}, {16, 198}, {32, 129}, {48, 107}, {64, 79},
                            {80, 54}, {96, 33},  {112, 13}, {124, 0},  {127, 0}};

// Packs a grey of 0..255 into 5-6-5 bits: 198 gives 24, 49, 24, which is 0xC638.
u16 Grey565(int v) {
    return u16(((v >> 3) << 11) | ((v >> 2) << 5) | (v >> 3));
}

// Widens the five red bits back to eight by repeating the top ones at the bottom, so that 31
// becomes 255 and 24 becomes 198.
int Red565(u16 c) {
    int r = c >> 11;
    return (r << 3) | (r >> 2);
}

// The ramp in the compressed format: 8 x 128 texels, one column of 8 x 8 blocks of four
// 4 x 4 sub-blocks, each row of a sub-block one grey value.
void BuildFadeTexture() {
    u8* out = waterFadeTexData;
    for (int block = 0; block < 16; block++)
        for (int sub = 0; sub < 4; sub++, out += 8) {
            // Sub-blocks 0 and 1 lie side by side and share their rows, as do 2 and 3. Block 2,
            // sub-block 2 therefore covers rows 20 to 23.
            int top = block * 8 + (sub / 2) * 4;
            u16 c0 = Grey565(Water_FadeRow(top)), c1 = Grey565(Water_FadeRow(top + 3));
            WriteBE16(out, c0);
            WriteBE16(out + 2, c1);
            // For rows 20 to 23 the wanted greys are 181, 177, 173 and 168 and the palette is 181,
            // 173, 178, 175, so the rows take indices 0, 2, 1 and 1.
            int palette[4] = {Red565(c0), Red565(c1), (2 * Red565(c0) + Red565(c1)) / 3,
                              (Red565(c0) + 2 * Red565(c1)) / 3};
            for (int row = 0; row < 4; row++) {
                int want = Water_FadeRow(top + row), best = 0;
                // Equal end colours select the three-colour mode: only index 0 is used.
                for (int i = 1; i < 4 && c0 > c1; i++)
                    if (std::abs(palette[i] - want) < std::abs(palette[best] - want)) best = i;
                // Multiplying by 0x55 repeats the two-bit index for the four texels of the row:
                // index 2 becomes 0xAA.
                out[4 + row] = u8(best * 0x55);
            }
        }
}

// A 3 x 4 projective matrix for the warp tiling: the orthographic projection with the
// second and third columns of its first three rows swapped, so that x and z pick the texel.
void WarpTilingMatrix(float top, float bottom, float left, float right, Mtx out) {
    Mtx44 o;
    // The third output row is the divisor q. With this near and far range it is about -0.5 at
    // heights close to 0, so the scale set by the four sides is doubled and mirrored by the
    // divide.
    C_MTXOrtho(o, top, bottom, left, right, -100000.0f, 100000.0f);
    for (int r = 0; r < 3; r++) {
        out[r][0] = o[r][0];
        out[r][1] = o[r][2];
        out[r][2] = o[r][1];
        out[r][3] = o[r][3];
    }
}

// The depth fade: (0, depth / range) from the eye-space position.
void LoadDepthFade(u32 slot, float range) {
    // The eye looks down -z, so the second row yields the depth and the third the divisor. At
    // range 3000 a depth of 1500 gives t = 0.5, about row 64 of the ramp with value 79. Beyond the
    // range the clamped texture stays at 0.
    Mtx m = {{0, 0, 0, 0}, {0, 0, -1, 0}, {0, 0, 0, range}};
    GXLoadTexMtxImm(m, slot, GX_MTX3x4);
}

u8 Byte(float v) {
    // Truncated, limited to 0..255.
    if (!(v > 0.0f)) return 0;
    return v >= 255.0f ? 255 : u8(v);
}

// Walks the null-terminated surface list and draws the groups of the pieces that
// Water_PieceSelected accepts. The callback runs before the group's display list is called, so
// state it sets applies to that group. Groups without vertices or without a list are skipped
// before the callback.
template <typename Fn> void ForSelectedGroups(const View* view, Fn draw) {
    for (OrnWater** w = OrnWater_Surfaces(); *w; w++) {
        OrnWater* water = *w;
        for (int i = 0; i < water->data->subObjectCount; i++) {
            if (!Water_PieceSelected(water, i, view)) continue;
            WaterSurfaceSubObject* piece = &water->data->subObjects[i];
            Matrix lift;
            lift.SetIdentity();
            // Raises the piece by its current height offset, the same amount Water_PieceSelected
            // adds to the culling sphere.
            lift.SetTranslation(OrnVector3(0.0f, water->heightOffsets[i], 0.0f));
            for (int k = 0; k < piece->groupCount; k++) {
                WaterMaterialGroup* g = &piece->groups[k];
                if (g->vertexCount == 0 || !g->displayList) continue;
                draw(piece, g);
                View::pCurrentView->SetLocalToWorldMatrix(&lift);
                GXCallDisplayList(g->displayList, u32(g->displayListSize));
            }
        }
    }
    // Runs even when nothing was selected, so a pass does not leave its last material or the lift
    // matrix set for later drawing.
    Material::UseNone(-1);
    View::pCurrentView->SetLocalToWorldMatrix(nullptr);
}

// The stage computes d + (1 - c) * a + c * b, clamps it and leaves it in the previous-stage
// register for the next stage. AlphaStage does the same for alpha.
void ColourStage(GXTevStageID s, GXTevColorArg a, GXTevColorArg b, GXTevColorArg c,
                 GXTevColorArg d) {
    GXSetTevColorIn(s, a, b, c, d);
    GXSetTevColorOp(s, GX_TEV_ADD, GX_TB_ZERO, GX_CS_SCALE_1, GX_TRUE, GX_TEVPREV);
}

void AlphaStage(GXTevStageID s, GXTevAlphaArg a, GXTevAlphaArg b, GXTevAlphaArg c,
                GXTevAlphaArg d) {
    GXSetTevAlphaIn(s, a, b, c, d);
    GXSetTevAlphaOp(s, GX_TEV_ADD, GX_TB_ZERO, GX_CS_SCALE_1, GX_TRUE, GX_TEVPREV);
}

// Swap table 1 copies red into the four channels. The compressed fade texture has no graded alpha,
// so its grey has to reach the alpha combiner through red.
void AllRedSwapTable() {
    GXSetTevSwapModeTable(GX_TEV_SWAP1, GX_CH_RED, GX_CH_RED, GX_CH_RED, GX_CH_RED);
}

// With lighting off and the vertex as material source, the rasterised colour is the plain vertex
// colour, whose alpha stage 3 of the reflection pass uses.
void VertexColourChannel() {
    GXSetNumChans(1);
    GXSetChanCtrl(GX_COLOR0A0, GX_FALSE, GX_SRC_REG, GX_SRC_VTX, GX_LIGHT_NULL, GX_DF_NONE,
                  GX_AF_NONE);
}

} // namespace

// Grey value of one ramp row, 255 nearest the camera and 0 from row 124 on. BuildFadeTexture uses
// it for both the end colours and the wanted value of a row.
int Water_FadeRow(int row) {
    if (row <= 0) return 255;
    if (row >= 124) return 0;
    for (int i = 0; kFadeRows[i + 1][0] <= 127; i++) {
        int r0 = kFadeRows[i][0], r1 = kFadeRows[i + 1][0];
        if (row > r1) continue;
        int v0 = kFadeRows[i][1], v1 = kFadeRows[i + 1][1];
        // Integer steps: row 40 lies between 32 (129) and 48 (107), so it gets 129 - 22 * 8 / 16 =
        // 118.
        return v0 + (v1 - v0) * (row - r0) / (r1 - r0);
    }
    return 0;
}

void Water_InitModule() {
    // This records the address and format of the data; Water_Update fills in the texels later.
    // Repeat wrapping lets the tiling matrices run past 0..1.
    GXInitTexObj(&waterIndTexObj, waterIndTexData, 16, 16, GX_TF_RGBA8, GX_REPEAT, GX_REPEAT,
                 GX_FALSE);
    GXInitTexObjLOD(&waterIndTexObj, GX_LINEAR, GX_LINEAR, 0.0f, 0.0f, 0.0f, GX_FALSE, GX_FALSE,
                    GX_ANISO_1);
    for (int r = 0; r < 16; r++)
        for (int c = 0; c < 16; c++) {
            float R = float(30 + r), Q = float(57 + c);
            // The seeds are the bit patterns of fixed products, multiplied in this order, so
            // the table is the same on every run.
            float product = (Q + 0.8f) * ((R + 0.2f) * (Q * (R * Q)));
            int seed;
            memcpy(&seed, &product, 4);
            float a = OrnRand_Float(&seed, 0.0f, ORN_TWO_PI);
            product = (Q + 1.2f) * ((Q + 2.15f) * ((R + 0.05f) * (R + 1.2f)));
            // The seed is replaced rather than carried on, so the second angle does not depend on
            // the first draw.
            memcpy(&seed, &product, 4);
            float b = OrnRand_Float(&seed, 0.0f, ORN_TWO_PI);
            randomWaterValues[r][c][0] = a;
            randomWaterValues[r][c][1] = b;
        }
    sWarpAngle = 0.0f;
    // Makes the first Water_Update fill the texture, even before a warp pass has been drawn.
    bWaterUpdate = true;
}

void Water_Update() {
    if (!bWaterUpdate) return;
    sWarpAngle += 0.1f;
    // The sine repeats after 2 pi, so the wrap causes no jump and keeps the angle small. One cycle
    // takes about 63 steps.
    if (sWarpAngle > ORN_TWO_PI) sWarpAngle -= ORN_TWO_PI;
    for (int y = 0; y < 16; y++)
        for (int x = 0; x < 16; x++) {
            const float* ab = randomWaterValues[x][y];
            // The wave runs from 1 to 255 around 128, the value OrnWater_RenderIndirect uses as
            // its neutral colour.
            u8 alpha = u8(int(128.0f + 127.0f * std::sin(sWarpAngle + ab[0])));
            u8 blue = u8(int(128.0f + 127.0f * std::sin(sWarpAngle + ab[1])));
            // 4 x 4 tiles of 64 bytes: alpha-red pairs, then green-blue pairs.
            u8* tile = waterIndTexData + ((y / 4) * 4 + x / 4) * 64;
            int t = (y % 4) * 4 + x % 4;
            tile[2 * t] = alpha;
            tile[2 * t + 1] = 0;
            tile[32 + 2 * t] = 0;
            tile[32 + 2 * t + 1] = blue;
        }
    // The graphics chip reads main memory, so the new texels must leave the CPU cache first.
    DCFlushRange(waterIndTexData, sizeof(waterIndTexData));
    bWaterUpdate = false;
}

// Undoes the tile layout written by Water_Update and returns red, green, blue, alpha. Both x and y
// must be 0..15; they are not checked.
void Water_WarpTexel(int x, int y, u8 out[4]) {
    const u8* tile = waterIndTexData + ((y / 4) * 4 + x / 4) * 64;
    int t = (y % 4) * 4 + x % 4;
    out[0] = tile[2 * t + 1];
    out[1] = tile[32 + 2 * t];
    out[2] = tile[32 + 2 * t + 1];
    out[3] = tile[2 * t];
}

void OrnWater_InitModuleGC() {
    pCaptureMat = Material::Create("capture");
    Texture* t =
        pCaptureMat ? (pCaptureMat->aliasTexture ? pCaptureMat->aliasTexture : pCaptureMat->texture)
                    : nullptr;
    if (t && t->hasTexObj) {
        // A copy, so that the clamp set below does not change the wrap mode of the material's own
        // texture object.
        captureTexObj = t->texObj;
        DCFlushRange(&captureTexObj, sizeof(captureTexObj));
        GXInitTexObjWrapMode(&captureTexObj, GX_CLAMP, GX_CLAMP);
    } else {
        OSReport("Water: the \"capture\" material has no texture; no reflection\n");
        memset(&captureTexObj, 0, sizeof(captureTexObj));
    }
    BuildFadeTexture();
    DCFlushRange(waterFadeTexData, sizeof(waterFadeTexData));
    // Clamping holds depths past the fade range on the last row, which is 0; repeating would bring
    // the bright near rows back.
    GXInitTexObj(&waterFadeTexObj, waterFadeTexData, 8, 128, GX_TF_CMPR, GX_CLAMP, GX_CLAMP,
                 GX_FALSE);
    GXInitTexObjLOD(&waterFadeTexObj, GX_LINEAR, GX_LINEAR, 0.0f, 0.0f, 0.0f, GX_FALSE, GX_FALSE,
                    GX_ANISO_1);
}

void OrnWater_DeinitModuleGC() {}

// With f the horizon's place on a 0..1 scale, the result is f / (1 - f), the ratio of the two
// parts it divides the screen into. Horizon 0 gives 1; horizon 0.5 gives f = 0.75 and a factor of
// 3, stretching the 0.25 on one side to the 0.75 on the other. A horizon of 1 would divide by
// zero, which the limit in Water_Horizon prevents.
float Water_MirrorFactor(float horizon) {
    float f = 0.5f * horizon + 0.5f;
    return 1.0f / ((1.0f - f) / f);
}

// Projects a point far along the camera's z axis but at the camera's own height, so that pitch
// moves the result and height hardly does. Returns false and leaves *horizon alone when the
// projected w is 0.
bool Water_Horizon(const View* view, float* horizon) {
    OrnVector3 z = view->cameraMatrix.GetZAxis();
    OrnVector3 c = view->cameraMatrix.GetTranslation();
    float p[4] = {c.x + 100000.0f * z.x, c.y, c.z + 100000.0f * z.z, 1.0f};
    float out[4];
    for (int j = 0; j < 4; j++) {
        out[j] = 0.0f;
        for (int i = 0; i < 4; i++)
            out[j] += p[i] * view->viewProjectionMatrix.m[i][j];
    }
    if (out[3] == 0.0f) return false;
    float h = -(out[1] / out[3]);
    *horizon = h < -0.5f ? -0.5f : h > 0.5f ? 0.5f : h;
    return true;
}

// Upright part of the camera's y axis: 1 for a level camera, 0.5 when pitched by 60 degrees, 0
// when looking straight down or upside down. It scales the reflection's alpha.
float Water_ReflectionLookFactor(const View* view) {
    float c = view->cameraMatrix.GetYAxis().y;
    return c < 0.0f ? 0.0f : c > 1.0f ? 1.0f : c;
}

bool Water_PieceSelected(const OrnWater* water, int i, const View* view) {
    const WaterSurfaceSubObject& piece = water->data->subObjects[i];
    // A piece without a type is neither loaded nor drawn.
    if (!piece.type || !piece.type->enable) return false;
    // The stored sphere belongs to the piece at rest, so it is moved by the height offset;
    // otherwise raised water could be culled while in view.
    OrnVector3 centre(piece.sphere[0], piece.sphere[1] + water->heightOffsets[i], piece.sphere[2]);
    return view->frustum.IsVisible(centre, piece.sphere[3]);
}

void OrnWater_Draw() {
    if (!gbEnableWater) return;
    // The capture must come before the base pass, so that the reflected picture does not contain
    // this view's water.
    if (pCaptureMat) pCaptureMat->CaptureDrawBuffer(0, 0, 640, 512);
    Water_Horizon(View::pCurrentView, &OrnWater_ReflectionHorizon);
    OrnWater_RenderBase();
    OrnWater_RenderReflection();
}

void OrnWater_RenderBase() {
    if (!gbEnableWater) return;
    const View* view = View::pCurrentView;
    ForSelectedGroups(view, [](WaterSurfaceSubObject* piece, WaterMaterialGroup* g) {
        const float* c = piece->type->color;
        // Packs red, green, blue, alpha from the top byte down with 1.0 as 0x80: {1, 1, 1, 0.5}
        // becomes 0x80808040.
        OrnMaterial_MixedColor = u32(u8(c[0] * 128.0f)) << 24 | u32(u8(c[1] * 128.0f)) << 16 |
                                 u32(u8(c[2] * 128.0f)) << 8 | u32(u8(c[3] * 128.0f));
        Orn_SetVDMode(kOrnVDColourTex);
        Material* m = piece->type->overrideMaterial ? piece->type->overrideMaterial : g->material;
        if (m)
            m->Use();
        else
            Material::UseNone(-1);
        // Writes the constant 0x40 to the frame buffer's alpha in place of the computed one; the
        // reflection pass does the same.
        GXSetDstAlpha(GX_TRUE, 0x40);
    });
}

void OrnWater_RenderIndirect() {
    if (!gbEnableWater) return;
    bWaterUpdate = true;
    Material::UseNone(-1);
    OrnMaterial_NumTevStages = OrnMaterial_NumTexGens = OrnMaterial_NumTexObjects = 2;
    GXSetNumTexGens(2);
    GXSetNumTevStages(2);
    GXSetNumIndStages(0);
    VertexColourChannel();
    GXLoadTexObj(&waterFadeTexObj, GX_TEXMAP0);
    GXLoadTexObj(&waterIndTexObj, GX_TEXMAP1);
    // The alpha computed here is half of the displacement, so constant alpha and blending are both
    // turned off to store it as it is.
    GXSetDstAlpha(GX_FALSE, 0);
    GXSetBlendMode(GX_BM_NONE, GX_BL_ONE, GX_BL_ZERO, GX_LO_CLEAR);
    AllRedSwapTable();
    GXSetTevSwapMode(GX_TEVSTAGE0, GX_TEV_SWAP1, GX_TEV_SWAP1);
    // Stage 0: the fade value into colour and alpha.
    GXSetTevOrder(GX_TEVSTAGE0, GX_TEXCOORD0, GX_TEXMAP0, GX_COLOR0A0);
    ColourStage(GX_TEVSTAGE0, GX_CC_ZERO, GX_CC_ZERO, GX_CC_ZERO, GX_CC_TEXA);
    AlphaStage(GX_TEVSTAGE0, GX_CA_ZERO, GX_CA_ZERO, GX_CA_ZERO, GX_CA_TEXA);
    // Blue and alpha of 128 are the midpoint of the waves in Water_Update.
    GXSetTevColor(GX_TEVREG0, GXColor{0, 0, 128, 128});
    // Stage 1: the neutral colour far away, the warp texture near the camera.
    GXSetTevOrder(GX_TEVSTAGE1, GX_TEXCOORD1, GX_TEXMAP1, GX_COLOR0A0);
    // Blends from neutral to warp texel by the fade value. At depth 1500 the fade is about 79 of
    // 255, so a texel blue of 255 comes out near 167.
    ColourStage(GX_TEVSTAGE1, GX_CC_C0, GX_CC_TEXC, GX_CC_APREV, GX_CC_ZERO);
    AlphaStage(GX_TEVSTAGE1, GX_CA_A0, GX_CA_TEXA, GX_CA_APREV, GX_CA_ZERO);
    LoadDepthFade(GX_PTTEXMTX0, 3000.0f);
    GXSetTexCoordGen2(GX_TEXCOORD0, GX_TG_MTX3x4, GX_TG_POS, GX_PNMTX0, GX_FALSE, GX_PTTEXMTX0);
    Mtx tiling;
    WarpTilingMatrix(waterWidth / waterTile, -waterWidth / waterTile, -(waterDepth / waterTile),
                     waterDepth / waterTile, tiling);
    GXLoadTexMtxImm(tiling, GX_TEXMTX1, GX_MTX3x4);
    // The tiling matrix takes the untransformed vertex position, so the pattern stays fixed to the
    // water when the camera moves.
    GXSetTexCoordGen2(GX_TEXCOORD1, GX_TG_MTX3x4, GX_TG_POS, GX_TEXMTX1, GX_FALSE, GX_PTIDENTITY);
    Orn_SetVDMode(kOrnVDColourTex);
    // The callback is empty because one setup serves the whole pass; water types do not change it.
    ForSelectedGroups(View::pCurrentView, [](WaterSurfaceSubObject*, WaterMaterialGroup*) {});
}

void OrnWater_RenderReflection() {
    if (!gbEnableWater) return;
    View* view = View::pCurrentView;
    float k = Water_MirrorFactor(OrnWater_ReflectionHorizon);
    Material::UseNone(-1);
    GXLoadTexObj(&waterFadeTexObj, GX_TEXMAP0);
    GXLoadTexObj(&waterIndTexObj, GX_TEXMAP1);
    GXLoadTexObj(&captureTexObj, GX_TEXMAP3);
    // The base pass has drawn the same geometry at the same depth, so equal depths must pass for
    // this layer to show.
    GXSetZMode(GX_TRUE, GX_LEQUAL, GX_TRUE);
    GXSetAlphaCompare(GX_GEQUAL, 0, GX_AOP_AND, GX_ALWAYS, 0);
    GXSetDstAlpha(GX_TRUE, 0x40);
    GXSetBlendMode(GX_BM_BLEND, GX_BL_SRCALPHA, GX_BL_INVSRCALPHA, GX_LO_CLEAR);
    VertexColourChannel();

    // Coordinate 0: near fade; 1: warp tiling; 2: far fade; 3: the mirrored screen position.
    LoadDepthFade(GX_PTTEXMTX0, 3000.0f);
    GXSetTexCoordGen2(GX_TEXCOORD0, GX_TG_MTX3x4, GX_TG_POS, GX_PNMTX0, GX_FALSE, GX_PTTEXMTX0);
    Mtx tiling;
    // Three times the extent one way and twice the other give coarser ripples than the warp pass
    // has.
    WarpTilingMatrix(3.0f * waterWidth / waterTile, -3.0f * waterWidth / waterTile,
                     -(2.0f * waterDepth / waterTile), 2.0f * waterDepth / waterTile, tiling);
    GXLoadTexMtxImm(tiling, GX_TEXMTX1, GX_MTX3x4);
    GXSetTexCoordGen2(GX_TEXCOORD1, GX_TG_MTX3x4, GX_TG_POS, GX_TEXMTX1, GX_FALSE, GX_PTIDENTITY);
    LoadDepthFade(GX_PTTEXMTX1, 4000.0f);
    GXSetTexCoordGen2(GX_TEXCOORD2, GX_TG_MTX3x4, GX_TG_POS, GX_PNMTX0, GX_FALSE, GX_PTTEXMTX1);
    const Matrix& q = view->projectionMatrix;
    // Starts from the projection in the row-vector layout that Water_Horizon multiplies by, where
    // column 0 yields s, column 1 t and column 2 the divisor.
    float m[4][4];
    memcpy(m, q.m, sizeof(m));
    m[0][0] = -0.5f * q.m[0][0];
    // The mirror factor scales both terms of t, here and in m[2][1], so the picture is stretched
    // vertically about one edge and s is unaffected.
    m[1][1] = -0.5f * k * q.m[1][1];
    m[2][0] = 0.5f;
    m[2][1] = 0.5f * k;
    // The projection's fourth column, clip-space w, replaces the depth column, because a 3 x 4
    // texture matrix divides by its third output.
    m[0][2] = q.m[0][3];
    m[1][2] = q.m[1][3];
    m[2][2] = q.m[2][3];
    m[3][2] = q.m[3][3];
    Mtx screen;
    // GX matrices multiply column vectors, hence the transpose; the unused fourth column is
    // dropped.
    for (int r = 0; r < 3; r++)
        for (int c = 0; c < 4; c++)
            screen[r][c] = m[c][r];
    GXLoadTexMtxImm(screen, GX_PTTEXMTX3, GX_MTX3x4);
    GXSetTexCoordGen2(GX_TEXCOORD3, GX_TG_MTX3x4, GX_TG_POS, GX_PNMTX0, GX_FALSE, GX_PTTEXMTX3);

    AllRedSwapTable();
    // The constant alpha K that stages 0 and 1 read: 1, so the reflection's alpha is drawn
    // toward full as the near fade runs out.
    for (int s = 0; s < 2; s++)
        GXSetTevKAlphaSel(GXTevStageID(s), GX_TEV_KASEL_1);
    GXSetTevSwapMode(GX_TEVSTAGE0, GX_TEV_SWAP0, GX_TEV_SWAP1);
    GXSetTevOrder(GX_TEVSTAGE0, GX_TEXCOORD0, GX_TEXMAP0, GX_COLOR_NULL);
    ColourStage(GX_TEVSTAGE0, GX_CC_ZERO, GX_CC_ZERO, GX_CC_ZERO, GX_CC_ZERO);
    // Gives 1 minus the near fade: 0 at the camera, 1 from depth 3000 on.
    AlphaStage(GX_TEVSTAGE0, GX_CA_KONST, GX_CA_ZERO, GX_CA_TEXA, GX_CA_ZERO);
    GXSetTevOrder(GX_TEVSTAGE1, GX_TEXCOORD1, GX_TEXMAP1, GX_COLOR_NULL);
    ColourStage(GX_TEVSTAGE1, GX_CC_ZERO, GX_CC_ZERO, GX_CC_ZERO, GX_CC_ZERO);
    // Blends from the ripple's alpha to full as that value rises. At depth 1500 a ripple of 128
    // gives about 215 of 255, so ripples flatten with distance.
    AlphaStage(GX_TEVSTAGE1, GX_CA_TEXA, GX_CA_KONST, GX_CA_APREV, GX_CA_ZERO);
    GXSetTevSwapMode(GX_TEVSTAGE2, GX_TEV_SWAP0, GX_TEV_SWAP1);
    GXSetTevOrder(GX_TEVSTAGE2, GX_TEXCOORD2, GX_TEXMAP0, GX_COLOR_NULL);
    ColourStage(GX_TEVSTAGE2, GX_CC_ZERO, GX_CC_ZERO, GX_CC_ZERO, GX_CC_ONE);
    // Multiplies by the far fade, so the reflection is gone at depth 4000.
    AlphaStage(GX_TEVSTAGE2, GX_CA_ZERO, GX_CA_APREV, GX_CA_TEXA, GX_CA_ZERO);
    GXSetTevOrder(GX_TEVSTAGE3, GX_TEXCOORD_NULL, GX_TEXMAP_NULL, GX_COLOR0A0);
    ColourStage(GX_TEVSTAGE3, GX_CC_ZERO, GX_CC_ZERO, GX_CC_ZERO, GX_CC_ZERO);
    AlphaStage(GX_TEVSTAGE3, GX_CA_ZERO, GX_CA_APREV, GX_CA_RASA, GX_CA_ZERO);
    GXSetTevOrder(GX_TEVSTAGE4, GX_TEXCOORD3, GX_TEXMAP3, GX_COLOR_NULL);
    // Captured picture times the type's reflection colour. The previous colour is not an input, so
    // the colour results of stages 0 to 3 have no effect.
    ColourStage(GX_TEVSTAGE4, GX_CC_ZERO, GX_CC_TEXC, GX_CC_C0, GX_CC_ZERO);
    AlphaStage(GX_TEVSTAGE4, GX_CA_ZERO, GX_CA_APREV, GX_CA_A0, GX_CA_ZERO);
    GXSetNumTevStages(5);
    GXSetNumTexGens(4);
    GXSetNumIndStages(0);
    OrnMaterial_NumTevStages = 5;
    OrnMaterial_NumTexGens = 4;

    float look = Water_ReflectionLookFactor(view);
    ForSelectedGroups(view, [look](WaterSurfaceSubObject* piece, WaterMaterialGroup*) {
        const float* rc = piece->type->reflectionColor;
        // The register is reloaded per group because types differ. A reflection alpha of 1 with a
        // look factor of 0.5 gives 127.
        GXSetTevColor(GX_TEVREG0, GXColor{Byte(255.0f * rc[0]), Byte(255.0f * rc[1]),
                                          Byte(255.0f * rc[2]), Byte(255.0f * rc[3] * look)});
        Orn_SetVDMode(kOrnVDColourTex);
    });
}
