// The material pool and the GPU state of a material: texture-environment stages, texture
// coordinates, blending, depth and alpha test; the frame-buffer capture, the built-in
// "capture" material, and the YUV-to-RGB set-up of movie targets.
#include <cmath>
#include <cstring>

#include "console/gx/gx.h"
#include "console/os/os.h"
#include "engine/core/filesys.h"
#include "engine/render/gp.h"
#include "engine/core/heap.h"
#include "engine/core/tempmem.h"
#include "engine/core/str.h"
#include "engine/core/globals.h"
#include "engine/render/material.h"
#include "engine/render/renderstate.h"
#include "engine/render/texture.h"
#include "engine/render/view.h"

u32 OrnMaterial_MixedColor = kMaterialNeutralColour;
u8 OrnLight_LightMask = 0;
int OrnMaterial_NumTevStages = 0;
int OrnMaterial_NumTexGens = 0;
int OrnMaterial_NumTexObjects = 0;
int OrnMaterial_NumIndStages = 0;

enum { kCaptureSize = 256, kEdgeFadeSize = 32 };

static Material* sRecords = nullptr;
static Material** sStack = nullptr;
static int sCapacity = 0;
// The list of a pool without records (capacity 0, or the module not started): the word below
// the boundary is null too, so nothing can be taken.
static Material* sEmptyList[2] = {nullptr, nullptr};
Material** Material::materials = &sEmptyList[1];
alignas(32) static u8 sCaptureBuffer[kCaptureSize * kCaptureSize * 4];
alignas(32) static u8 sEdgeFadeTexels[kEdgeFadeSize * kEdgeFadeSize * 2];
static GXTexObj sEdgeFadeTexObj;
// What the last Use saw, for its change tracking.
static u32 sSeenMixedColour = kMaterialNeutralColour;
static u8 sSeenLightMask = 0;

u8* Material_CaptureBuffer() {
    return sCaptureBuffer;
}

// ---- the pool ----

Material* Material_TakeRecord() {
    if (!Material::materials || !Material::materials[-1]) {
        OSReport("Material: no free material record (capacity %d)\n", sCapacity);
        return nullptr;
    }
    Material::materials--;
    return *Material::materials;
}

void Material_ReturnRecord(Material* m) {
    for (Material** p = Material::materials; *p; p++) {
        if (*p == m) {
            *p = *Material::materials;
            *Material::materials = m;
            Material::materials++;
            return;
        }
    }
}

// Opaque grey whose brightness falls radially from 255 at the centre to 0 about 15 texels
// out, in RGB5A3 tiles of 4 x 4.
static void BuildEdgeFadeTexels() {
    u8* p = sEdgeFadeTexels;
    for (int ty = 0; ty < kEdgeFadeSize; ty += 4)
        for (int tx = 0; tx < kEdgeFadeSize; tx += 4)
            for (int i = 0; i < 16; i++) {
                float dx = float(tx + i % 4) - 15.5f, dy = float(ty + i / 4) - 15.5f;
                float d = std::sqrt(dx * dx + dy * dy);
                float g = d >= 15.0f ? 0.0f : 1.0f - d / 15.0f;
                u32 v = u32(g * 31.0f + 0.5f);
                u16 texel = u16(0x8000 | v << 10 | v << 5 | v);
                *p++ = u8(texel >> 8);
                *p++ = u8(texel);
            }
}

// A definitions file that yields no material section is said once: every material then takes
// the defaults, as without the file.
static void WarnIfNoDefinitions() {
    OrnIni& ini = Material::materialIni;
    bool section = false;
    for (OrnIniLine* l = ini.GetFirstLine(); l && !section; l = ini.GetNextLine())
        section = l->GetSectionName() != nullptr;
    if (ini.binary)
        FileSys_WarnUnusable("global.mad", "it is not text", "materials take their defaults");
    else if (!section)
        FileSys_WarnUnusable("global.mad", "it has no [material] section",
                             "materials take their defaults");
}

void Material::InitModule() {
    sCapacity = gOrnDefaults[kOrnDefMaterialSlots].i;
    if (sCapacity > 0) {
        sRecords = static_cast<Material*>(Orn_HeapAlloc(int(sizeof(Material) * size_t(sCapacity))));
        sStack =
            static_cast<Material**>(Orn_HeapAlloc(int(sizeof(Material*) * size_t(sCapacity + 2))));
        memset(sRecords, 0, sizeof(Material) * size_t(sCapacity));
        sStack[0] = nullptr;
        for (int i = 0; i < sCapacity; i++)
            sStack[i + 1] = &sRecords[i];
        sStack[sCapacity + 1] = nullptr;
        materials = &sStack[sCapacity + 1];
    } else {
        materials = &sEmptyList[1];
    }
    if (FileSys_Exists("global.mad", nullptr)) {
        materialIni.Init("global.mad");
        WarnIfNoDefinitions();
    } else {
        materialIni.ParseData("", 0, 0);
    }
    InitMaterialIDs();
    pCurrMat = nullptr;
    pUpdaterList = nullptr;
    sSeenMixedColour = kMaterialNeutralColour;
    sSeenLightMask = 0;
    CreateFromRawData("capture", sCaptureBuffer, kTextureRawRGBA8, kCaptureSize, kCaptureSize);
    BuildEdgeFadeTexels();
    GXInitTexObj(&sEdgeFadeTexObj, sEdgeFadeTexels, kEdgeFadeSize, kEdgeFadeSize, GX_TF_RGB5A3,
                 GX_CLAMP, GX_CLAMP, GX_FALSE);
}

void Material::DeinitModule() {
    // Materials still in use go with the module, and with them their textures and updaters.
    while (*materials) {
        (*materials)->referenceCount = 1;
        (*materials)->Destroy();
    }
    Orn_HeapFree(sStack);
    Orn_HeapFree(sRecords);
    sRecords = nullptr;
    sStack = nullptr;
    sCapacity = 0;
    materials = &sEmptyList[1];
    materialIni.Deinit();
    materialIDIni.Deinit();
    pCurrMat = nullptr;
    pUpdaterList = nullptr;
}

static void SetWrapFromFlags(Material* m) {
    if (!m->texture) return;
    GXInitTexObjWrapMode(&m->texture->texObj, (m->flags & kMaterialClampU) ? GX_CLAMP : GX_REPEAT,
                         (m->flags & kMaterialClampV) ? GX_CLAMP : GX_REPEAT);
}

Material* Material::Create(const char* matName) {
    if (Material* m = Find(matName)) {
        m->referenceCount++;
        return m;
    }
    Material* m = Material_TakeRecord();
    if (!m) return nullptr;
    memset(m, 0, sizeof(*m));
    m->referenceCount = 1;
    const char* t = m->InitFromMatDefs(matName);
    Texture_filterType = m->filter;
    // Only ".tex" files are loaded, so only they count as a texture. A texture the material's
    // definition names ("alias") and the disc lacks is named.
    if (t && FileSys_Exists(Str_Printf("%s.tex", t), nullptr))
        m->texture = Texture::Create(t);
    else if (t && Str_CompareIgnoreCase(t, m->name) != 0)
        FileSys_WarnMissing(Str_Printf("%s.tex", t), "its materials draw without it");
    SetWrapFromFlags(m);
    return m;
}

void Material::Destroy() {
    if (referenceCount-- != 1) return;
    if (overlay) overlay->Destroy();
    if (texture) texture->Destroy();
    if (aliasTexture) aliasTexture->Destroy();
    overlay = nullptr;
    texture = aliasTexture = nullptr;
    DestroyUpdaters();
    // The record may come back as another material: it must not pass for the current one.
    if (pCurrMat == this) pCurrMat = nullptr;
    Material_ReturnRecord(this);
}

Material* Material::CreateFromRawData(const char* matName, void* pixels, int format, int width,
                                      int height) {
    Material* m = Material_TakeRecord();
    if (!m) return nullptr;
    memset(m, 0, sizeof(*m));
    m->InitFromMatDefs(matName);
    m->referenceCount = 1;
    m->texture = Texture::CreateFromRawData(matName, pixels, format, width, height);
    return m;
}

Material* Material::CreateMpegTarget(const char* matName, void* data, int width, int height) {
    Material* m = Material_TakeRecord();
    if (!m) return nullptr;
    memset(m, 0, sizeof(*m));
    m->InitFromMatDefs(matName);
    m->referenceCount = 1;
    m->type = kMaterialTypePrelit;
    m->blend = kMaterialBlendOpaque;
    m->flags |= kMaterialClampU | kMaterialClampV;
    m->texture = Texture::CreateMpegTarget(matName, data, width, height);
    return m;
}

// ---- GPU state ----

static GXColor ColourOf(u32 rgba) {
    return GXColor{u8(rgba >> 24), u8(rgba >> 16), u8(rgba >> 8), u8(rgba)};
}

static void StageOp(GXTevStageID s, GXTevScale scale, GXBool clamp) {
    GXSetTevColorOp(s, GX_TEV_ADD, GX_TB_ZERO, scale, clamp, GX_TEVPREV);
    GXSetTevAlphaOp(s, GX_TEV_ADD, GX_TB_ZERO, scale, clamp, GX_TEVPREV);
}

static void SetDestinationAlpha() {
    int a = gRenderState.destinationAlpha;
    GXSetDstAlpha(GX_TRUE, u8(a >= 0 && a <= 255 ? a : 127));
}

// Texture-environment stages of step 5: returns the number of stages.
static int BuildStages(Material* m, bool capture) {
    bool masked = (m->flags & kMaterialMasked) != 0;
    bool plain = OrnMaterial_MixedColor == kMaterialNeutralColour && OrnLight_LightMask == 0;
    GXSetTevKColor(GX_KCOLOR1, GXColor{255, 255, 255, u8(int(255.0f * m->alphaRef))});
    int n = 0;
    if (plain) {
        GXTevStageID s = GX_TEVSTAGE0;
        GXSetTevOrder(s, GX_TEXCOORD0, GX_TEXMAP0, GX_COLOR0A0);
        GXSetTevColorIn(s, GX_CC_ZERO, GX_CC_TEXC, GX_CC_RASC, GX_CC_ZERO);
        StageOp(s, GX_CS_SCALE_1, GX_TRUE);
        if (masked) {
            GXSetTevKAlphaSel(s, GX_TEV_KASEL_K1_A);
            GXSetTevAlphaIn(s, GX_CA_TEXA, GX_CA_KONST, GX_CA_RASA, GX_CA_ZERO);
            GXSetTevAlphaOp(s, GXTevOp(GX_TEV_COMP_A8_GT), GX_TB_ZERO, GX_CS_SCALE_1, GX_TRUE,
                            GX_TEVPREV);
        } else {
            GXSetTevAlphaIn(s, GX_CA_ZERO, GX_CA_TEXA, GX_CA_RASA, GX_CA_ZERO);
        }
        return 1;
    }
    // Vertex colour times the mixed colour (constant colour 0), twice: 128 means 1.0.
    GXTevStageID s = GX_TEVSTAGE0;
    GXSetTevOrder(s, GX_TEXCOORD_NULL, GX_TEXMAP_NULL, GX_COLOR0A0);
    GXSetTevKColorSel(s, GX_TEV_KCSEL_K0);
    GXSetTevKAlphaSel(s, GX_TEV_KASEL_K0_A);
    GXSetTevColorIn(s, GX_CC_ZERO, GX_CC_RASC, GX_CC_KONST, GX_CC_ZERO);
    GXSetTevAlphaIn(s, GX_CA_ZERO, GX_CA_RASA, GX_CA_KONST, GX_CA_ZERO);
    StageOp(s, GX_CS_SCALE_2, GX_TRUE);
    n = 1;
    if (OrnLight_LightMask != 0 && m->blend != kMaterialBlendAdditive &&
        m->blend != kMaterialBlendSubtractive) {
        s = GXTevStageID(n++);
        GXSetTevOrder(s, GX_TEXCOORD_NULL, GX_TEXMAP_NULL, GX_COLOR1A1);
        GXSetTevColorIn(s, GX_CC_ZERO, GX_CC_RASC, GX_CC_ONE, GX_CC_CPREV);
        GXSetTevAlphaIn(s, GX_CA_ZERO, GX_CA_ZERO, GX_CA_ZERO, GX_CA_APREV);
        StageOp(s, GX_CS_SCALE_1, GX_TRUE);
    }
    s = GXTevStageID(n++);
    GXSetTevOrder(s, GX_TEXCOORD0, GX_TEXMAP0, GX_COLOR_NULL);
    GXSetTevColorIn(s, GX_CC_ZERO, GX_CC_CPREV, GX_CC_TEXC, GX_CC_ZERO);
    StageOp(s, GX_CS_SCALE_1, GX_TRUE);
    if (masked) {
        GXSetTevKAlphaSel(s, GX_TEV_KASEL_K1_A);
        GXSetTevAlphaIn(s, GX_CA_TEXA, GX_CA_KONST, capture ? GX_CA_ZERO : GX_CA_APREV, GX_CA_ZERO);
        GXSetTevAlphaOp(s, GXTevOp(GX_TEV_COMP_A8_GT), GX_TB_ZERO, GX_CS_SCALE_1, GX_TRUE,
                        GX_TEVPREV);
    } else if (capture) {
        GXSetTevAlphaIn(s, GX_CA_ZERO, GX_CA_ZERO, GX_CA_ZERO, GX_CA_APREV);
    } else {
        GXSetTevAlphaIn(s, GX_CA_ZERO, GX_CA_APREV, GX_CA_TEXA, GX_CA_ZERO);
    }
    return n;
}

// Post-transform matrix 0 of the sphere map: (0.5 u + 0.5, -0.5 v + 0.5).
static void LoadSphereMapPostMatrix() {
    static const f32 post[3][4] = {{0.5f, 0, 0, 0.5f}, {0, -0.5f, 0, 0.5f}, {0, 0, 1, 0}};
    GXLoadTexMtxImm(post, GX_PTTEXMTX0, GX_MTX3x4);
}

// Post-transform matrix 0 of the screen map, from the current view's projection.
static void LoadScreenMapPostMatrix() {
    Matrix p = View::pCurrentView ? View::pCurrentView->projectionMatrix : Matrix::identity;
    p.m[0][0] *= -0.5f;
    p.m[1][1] *= 0.5f;
    p.m[2][0] = 0.5f;
    p.m[2][1] = 0.5f;
    for (int r = 0; r < 4; r++)
        p.m[r][2] = p.m[r][3];
    f32 post[3][4];
    for (int row = 0; row < 3; row++)
        for (int c = 0; c < 4; c++)
            post[row][c] = p.m[c][row];
    GXLoadTexMtxImm(post, GX_PTTEXMTX0, GX_MTX3x4);
}

// Texture coordinate 0 from texture coordinate 0 through the material's texture matrix.
static void LoadTextureMatrix(Material* m) {
    const Matrix& t = m->textureMatrix;
    f32 rows[2][4] = {{t.m[0][0], t.m[1][0], t.m[2][0], t.m[3][0]},
                      {t.m[0][1], t.m[1][1], t.m[2][1], t.m[3][1]}};
    GXLoadTexMtxImm(rows, GX_TEXMTX0, GX_MTX2x4);
    GXSetTexCoordGen2(GX_TEXCOORD0, GX_TG_MTX2x4, GX_TG_TEX0, GX_TEXMTX0, GX_FALSE, GX_PTIDENTITY);
}

void Material::Use() {
    // A change of the mixed colour or of lit against unlit marks the material dirty.
    bool litChanged = (OrnLight_LightMask != 0) != (sSeenLightMask != 0);
    // Lights switch to the stages that read constant colour 0, so it must then hold the
    // mixed colour even when that stayed neutral.
    if (OrnMaterial_MixedColor != sSeenMixedColour || litChanged) {
        GXSetTevKColor(GX_KCOLOR0, ColourOf(OrnMaterial_MixedColor));
        if ((OrnMaterial_MixedColor == kMaterialNeutralColour) !=
            (sSeenMixedColour == kMaterialNeutralColour))
            flags |= kMaterialDirty;
    }
    if (litChanged) flags |= kMaterialDirty;
    sSeenMixedColour = OrnMaterial_MixedColor;
    sSeenLightMask = OrnLight_LightMask;
    // Nothing to do for the current, clean material.
    if (pCurrMat == this && !(flags & kMaterialDirty)) return;
    flags &= ~kMaterialDirty;
    pCurrMat = this;
    // The texture: a render override, then the alias, then the material's own.
    Texture* tex = gRenderState.textureOverride ? gRenderState.textureOverride
                   : aliasTexture               ? aliasTexture
                                                : texture;
    // A texture that cannot be sampled (rejected, unloaded or data only) counts as none.
    if (tex && !tex->movieTarget && !tex->hasTexObj) tex = nullptr;
    bool capture = tex && tex->IsCapture();
    // One coordinate and one texture unless the render type below adds a second.
    OrnMaterial_NumTexGens = 1;
    OrnMaterial_NumTexObjects = 1;
    // The colour stages, then the destination-alpha state the render state asks for.
    OrnMaterial_NumTevStages = BuildStages(this, capture);
    SetDestinationAlpha();
    // Without a texture: the plain state.
    if (!tex) {
        UseNone(-1);
        return;
    }
    if (tex->movieTarget) {
        // Movies: their own stages, no blending and no alpha test.
        MPGStateChanges(tex);
    } else {
        // Texture coordinates by render type.
        switch (type) {
        case kMaterialTypeSphereEnvMap:
        case kMaterialTypeReflectionEnvMap:
            LoadSphereMapPostMatrix();
            GXSetTexCoordGen2(GX_TEXCOORD0, GX_TG_MTX3x4,
                              type == kMaterialTypeSphereEnvMap ? GX_TG_NRM : GX_TG_POS, GX_PNMTX2,
                              GX_TRUE, GX_PTTEXMTX0);
            break;
        case kMaterialTypeScreenEnvMap:
            LoadScreenMapPostMatrix();
            GXSetTexCoordGen2(GX_TEXCOORD0, GX_TG_MTX3x4, GX_TG_POS, GX_PNMTX0, GX_FALSE,
                              GX_PTTEXMTX0);
            break;
        case kMaterialTypeEdgeFadeOut: {
            LoadSphereMapPostMatrix();
            GXSetTexCoordGen2(GX_TEXCOORD1, GX_TG_MTX3x4, GX_TG_NRM, GX_PNMTX2, GX_TRUE,
                              GX_PTTEXMTX0);
            GXTevStageID s = GXTevStageID(OrnMaterial_NumTevStages++);
            GXSetTevSwapModeTable(GX_TEV_SWAP1, GX_CH_GREEN, GX_CH_GREEN, GX_CH_GREEN, GX_CH_GREEN);
            GXSetTevSwapMode(s, GX_TEV_SWAP0, GX_TEV_SWAP1);
            GXSetTevOrder(s, GX_TEXCOORD1, GX_TEXMAP1, GX_COLOR_NULL);
            if (blend == kMaterialBlendAdditive || blend == kMaterialBlendSubtractive)
                GXSetTevColorIn(s, GX_CC_ZERO, GX_CC_CPREV, GX_CC_TEXC, GX_CC_ZERO);
            else
                GXSetTevColorIn(s, GX_CC_ZERO, GX_CC_ZERO, GX_CC_ZERO, GX_CC_CPREV);
            GXSetTevAlphaIn(s, GX_CA_ZERO, GX_CA_APREV, GX_CA_TEXA, GX_CA_ZERO);
            StageOp(s, GX_CS_SCALE_1, GX_TRUE);
            GXLoadTexObj(&sEdgeFadeTexObj, GX_TEXMAP1);
            OrnMaterial_NumTexGens = 2;
            OrnMaterial_NumTexObjects = 2;
            LoadTextureMatrix(this);
            break;
        }
        default:
            LoadTextureMatrix(this);
            break;
        }
        tex->Use();
        // Blending: additive, subtractive, or by source alpha.
        if (blend == kMaterialBlendAdditive)
            GXSetBlendMode(GX_BM_BLEND, GX_BL_ONE, GX_BL_ONE, GX_LO_CLEAR);
        else if (blend == kMaterialBlendSubtractive)
            GXSetBlendMode(GX_BM_SUBTRACT, GX_BL_ONE, GX_BL_ONE, GX_LO_CLEAR);
        else
            GXSetBlendMode(GX_BM_BLEND, GX_BL_SRCALPHA, GX_BL_INVSRCALPHA, GX_LO_CLEAR);
        // Depth: opaque unmasked materials test before texturing.
        bool viewForbidsWrites = View::pCurrentView && View::pCurrentView->depthWriteDisabled;
        GXSetZMode((flags & kMaterialNoZTest) ? GX_FALSE : GX_TRUE, GX_LEQUAL,
                   (flags & kMaterialNoZWrite) || viewForbidsWrites ? GX_FALSE : GX_TRUE);
        GXSetZCompLoc(blend == kMaterialBlendOpaque && !(flags & kMaterialMasked) ? GX_TRUE
                                                                                  : GX_FALSE);
        // Alpha test: off, masked (any alpha), or the material's reference scaled by the
        // mixed colour's alpha.
        if (gRenderState.alphaTestOff) {
            GXSetAlphaCompare(GX_ALWAYS, 0, GX_AOP_AND, GX_ALWAYS, 0);
        } else if (flags & kMaterialMasked) {
            GXSetAlphaCompare(GX_GREATER, 0, GX_AOP_AND, GX_ALWAYS, 0);
        } else {
            float mixedAlpha = float(OrnMaterial_MixedColor & 0xFF) / 128.0f;
            int ref = int(255.0f * alphaRef * mixedAlpha);
            GXSetAlphaCompare(GX_GREATER, u8(ref & 0xFF), GX_AOP_AND, GX_ALWAYS, 0);
        }
    }
    // Tell the pipe how many coordinates and stages this material uses.
    GXSetNumTexGens(u8(OrnMaterial_NumTexGens));
    GXSetNumTevStages(u8(OrnMaterial_NumTevStages));
}

void Material::UseNone(int) {
    GXSetTevOrder(GX_TEVSTAGE0, GX_TEXCOORD_NULL, GX_TEXMAP_NULL, GX_COLOR0A0);
    GXSetTevOp(GX_TEVSTAGE0, GX_PASSCLR);
    GXSetTevOrder(GX_TEVSTAGE1, GX_TEXCOORD_NULL, GX_TEXMAP_NULL, GX_COLOR_NULL);
    GXSetBlendMode(GX_BM_BLEND, GX_BL_SRCALPHA, GX_BL_INVSRCALPHA, GX_LO_CLEAR);
    GXSetZMode(GX_TRUE, GX_LEQUAL, GX_TRUE);
    GXSetZCompLoc(GX_FALSE);
    GXSetAlphaCompare(GX_GREATER, 0, GX_AOP_AND, GX_ALWAYS, 0);
    GXSetColorUpdate(GX_TRUE);
    SetDestinationAlpha();
    OrnMaterial_NumTevStages = 1;
    OrnMaterial_NumTexGens = 0;
    OrnMaterial_NumIndStages = 0;
    OrnMaterial_NumTexObjects = 0;
    GXSetNumTevStages(1);
    GXSetNumTexGens(0);
    GXSetNumIndStages(0);
    for (int i = 0; i < GX_MAX_TEVSTAGE; i++) {
        GXSetTevSwapMode(GXTevStageID(i), GX_TEV_SWAP0, GX_TEV_SWAP0);
        GXSetTevDirect(GXTevStageID(i));
    }
    pCurrMat = nullptr;
    OrnMaterial_MixedColor = kMaterialNeutralColour;
}

static void InitPlane(GXTexObj* obj, u8* plane, u32 width, u32 height) {
    GXInitTexObj(obj, plane, u16(width), u16(height), GX_TF_I8, GX_CLAMP, GX_CLAMP, GX_FALSE);
    GXInitTexObjLOD(obj, GX_NEAR, GX_NEAR, 0.0f, 0.0f, 0.0f, GX_FALSE, GX_FALSE, GX_ANISO_1);
}

void MPGStateChanges(Texture* t) {
    GXSetBlendMode(GX_BM_NONE, GX_BL_ONE, GX_BL_ZERO, GX_LO_CLEAR);
    GXSetAlphaCompare(GX_ALWAYS, 0, GX_AOP_AND, GX_ALWAYS, 0);
    GXSetTexCoordGen2(GX_TEXCOORD0, GX_TG_MTX2x4, GX_TG_TEX0, GX_IDENTITY, GX_FALSE, GX_PTIDENTITY);
    GXSetTexCoordGen2(GX_TEXCOORD1, GX_TG_MTX2x4, GX_TG_TEX0, GX_IDENTITY, GX_FALSE, GX_PTIDENTITY);
    OrnMaterial_NumTexGens = 2;
    OrnMaterial_NumTevStages = 4;
    OrnMaterial_NumTexObjects = 3;
    static GXTexObj planes[3];
    InitPlane(&planes[0], t->yPlane, t->width, t->height);
    InitPlane(&planes[1], t->uPlane, t->width / 2, t->height / 2);
    InitPlane(&planes[2], t->vPlane, t->width / 2, t->height / 2);
    GXLoadTexObj(&planes[0], GX_TEXMAP0);
    GXLoadTexObj(&planes[1], GX_TEXMAP1);
    GXLoadTexObj(&planes[2], GX_TEXMAP2);
    GXSetTevColorS10(GX_TEVREG0, GXColorS10{-90, 0, -114, 135});
    GXSetTevKColor(GX_KCOLOR0, GXColor{0, 0, 226, 88});
    GXSetTevKColor(GX_KCOLOR1, GXColor{179, 0, 0, 182});
    GXSetTevKColor(GX_KCOLOR2, GXColor{255, 0, 255, 128});
    // Stage 0: register 0 + U x constant 0 (alpha: minus), unclamped.
    GXSetTevOrder(GX_TEVSTAGE0, GX_TEXCOORD1, GX_TEXMAP1, GX_COLOR_NULL);
    GXSetTevKColorSel(GX_TEVSTAGE0, GX_TEV_KCSEL_K0);
    GXSetTevKAlphaSel(GX_TEVSTAGE0, GX_TEV_KASEL_K0_A);
    GXSetTevColorIn(GX_TEVSTAGE0, GX_CC_ZERO, GX_CC_TEXC, GX_CC_KONST, GX_CC_C0);
    GXSetTevAlphaIn(GX_TEVSTAGE0, GX_CA_ZERO, GX_CA_TEXA, GX_CA_KONST, GX_CA_A0);
    GXSetTevColorOp(GX_TEVSTAGE0, GX_TEV_ADD, GX_TB_ZERO, GX_CS_SCALE_1, GX_FALSE, GX_TEVPREV);
    GXSetTevAlphaOp(GX_TEVSTAGE0, GX_TEV_SUB, GX_TB_ZERO, GX_CS_SCALE_1, GX_FALSE, GX_TEVPREV);
    // Stage 1: (previous + V x constant 1) x 2 (alpha: previous minus V x constant 1).
    GXSetTevOrder(GX_TEVSTAGE1, GX_TEXCOORD1, GX_TEXMAP2, GX_COLOR_NULL);
    GXSetTevKColorSel(GX_TEVSTAGE1, GX_TEV_KCSEL_K1);
    GXSetTevKAlphaSel(GX_TEVSTAGE1, GX_TEV_KASEL_K1_A);
    GXSetTevColorIn(GX_TEVSTAGE1, GX_CC_ZERO, GX_CC_TEXC, GX_CC_KONST, GX_CC_CPREV);
    GXSetTevAlphaIn(GX_TEVSTAGE1, GX_CA_ZERO, GX_CA_TEXA, GX_CA_KONST, GX_CA_APREV);
    GXSetTevColorOp(GX_TEVSTAGE1, GX_TEV_ADD, GX_TB_ZERO, GX_CS_SCALE_2, GX_FALSE, GX_TEVPREV);
    GXSetTevAlphaOp(GX_TEVSTAGE1, GX_TEV_SUB, GX_TB_ZERO, GX_CS_SCALE_1, GX_FALSE, GX_TEVPREV);
    // Stage 2: previous + Y, clamped.
    GXSetTevOrder(GX_TEVSTAGE2, GX_TEXCOORD0, GX_TEXMAP0, GX_COLOR_NULL);
    GXSetTevColorIn(GX_TEVSTAGE2, GX_CC_TEXC, GX_CC_ZERO, GX_CC_ZERO, GX_CC_CPREV);
    GXSetTevAlphaIn(GX_TEVSTAGE2, GX_CA_TEXA, GX_CA_ZERO, GX_CA_ZERO, GX_CA_APREV);
    StageOp(GX_TEVSTAGE2, GX_CS_SCALE_1, GX_TRUE);
    // Stage 3: previous alpha x (1 - constant 2) + previous colour x constant 2; alpha 0.
    GXSetTevOrder(GX_TEVSTAGE3, GX_TEXCOORD_NULL, GX_TEXMAP_NULL, GX_COLOR_NULL);
    GXSetTevKColorSel(GX_TEVSTAGE3, GX_TEV_KCSEL_K2);
    GXSetTevColorIn(GX_TEVSTAGE3, GX_CC_APREV, GX_CC_CPREV, GX_CC_KONST, GX_CC_ZERO);
    GXSetTevAlphaIn(GX_TEVSTAGE3, GX_CA_ZERO, GX_CA_ZERO, GX_CA_ZERO, GX_CA_ZERO);
    StageOp(GX_TEVSTAGE3, GX_CS_SCALE_1, GX_TRUE);
}

// ---- frame-buffer capture ----

void Material::CaptureDrawBuffer(float, float, float, float) {
    Texture* target = aliasTexture ? aliasTexture : texture;
    if (!target || !target->pixels || !target->hasTexObj) return;
    u32 w = GXGetTexObjWidth(&target->texObj), h = GXGetTexObjHeight(&target->texObj);
    u8* pixels = static_cast<u8*>(GXGetTexObjData(&target->texObj));
    // The copy writes RGBA8 blocks of 4 x 4 texels, a row of blocks per strip, halving the
    // frame (box filter): the target must be raw RGBA8 and at most 256 texels wide.
    if (target->dataSize != -1 || GXGetTexObjFmt(&target->texObj) != GX_TF_RGBA8 || w == 0 ||
        h == 0 || w % 4 || h % 4 || w > 256) {
        OSReport("Material: %s cannot receive a capture (%u x %u)\n", target->name, w, h);
        return;
    }
    GXSetCopyFilter(GX_FALSE, nullptr, GX_FALSE, nullptr);
    u32 rows = h / 4, rowSize = (w / 4) * 64;
    for (u32 r = 0; r < rows; r++) {
        u32 top = (r * 448 / rows) & ~1u;
        GXSetTexCopySrc(0, u16(top), u16(2 * w), 8);
        GXSetTexCopyDst(u16(w), 4, GX_TF_RGBA8, GX_TRUE);
        GXCopyTex(pixels + r * rowSize, GX_FALSE);
        GXInvalidateTexAll();
    }
    GXRenderModeObj* mode = GPGetRenderModeObj();
    if (mode) GXSetCopyFilter(mode->aa, mode->sample_pattern, GX_TRUE, mode->vfilter);
}
