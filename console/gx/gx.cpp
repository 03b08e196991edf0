// The state record, its start-up defaults, the back-end choice and the once-only reports.
#include <cstring>
#include <set>
#include <utility>

#include "console/gx/backend.h"
#include "console/gx/gxhost.h"
#include "console/gx/gxinternal.h"
#include "console/os/os.h"

// The one current state record. Code that changes it should get it through GX_Modify(), which
// first draws what was batched under the old values.
GXState gGX;

GXBackend* GX_CreateGLBackend(); // console/gx/gl/

// The back end chosen with GX_SetBackend(); null means the default one is used.
static GXBackend* sBackend = nullptr;
// Opened on first need by GX_OpenDefaultBackend() and kept from then on, even while another back
// end is installed.
static GXBackend* sDefault = nullptr;
static bool sTriedGL = false;
static bool sHaveGL = false;
// Remembered here so that a back end installed later can be told that filling is off.
static bool sPixelFill = true;

// The batch is flushed before the reference is handed out, so fetch it anew for each change: one
// kept across later drawing would alter the state under a waiting batch.
GXState& GX_Modify() {
    GX_FlushBatch();
    return gGX;
}

// Reports each pair of text and value once. The text is compared by address, not by content, so
// callers should pass string literals.
void GX_ReportUnsupported(const char* what, u32 value) {
    static std::set<std::pair<const char*, u32>> seen;
    if (seen.insert({what, value}).second)
        OSReport("GX: unsupported %s (0x%X); drawn as a magenta fallback where it matters\n", what,
                 value);
}

// Tries OpenGL a single time, whatever the outcome, and falls back to the recording back end.
// Later calls return the first answer, which tells whether OpenGL is there and not whether a back
// end is.
bool GX_OpenDefaultBackend() {
    if (!sTriedGL) {
        sTriedGL = true;
        sDefault = GX_CreateGLBackend();
        sHaveGL = sDefault != nullptr;
        if (!sDefault) {
            OSReport("GX: no OpenGL 3.3 context; drawing is recorded, not shown\n");
            sDefault = GX_RecordingBackend();
        }
    }
    return sHaveGL;
}

// Does not open anything: it is false until the default has been opened, and also while a
// different back end is installed.
bool GX_HasGL() {
    return sHaveGL && (!sBackend || sBackend == sDefault);
}

GXBackend* GX_Backend() {
    if (sBackend) return sBackend;
    GX_OpenDefaultBackend();
    return sDefault;
}

// The batch goes to the old back end, under which it was collected, before the switch. Null
// returns to the default.
void GX_SetBackend(GXBackend* backend) {
    GX_FlushBatch();
    sBackend = backend;
    // With neither back end present, GX_Backend() would open the default just to pass on this
    // setting, hence the test.
    if (!sPixelFill && (sBackend || sDefault)) GX_Backend()->SetPixelFill(false);
}

GXBackend* GX_GetBackend() {
    return GX_Backend();
}

// Unlike GX_Backend(), this never opens the default, so it may return null.
GXBackend* GX_OpenedBackend() {
    return sBackend ? sBackend : sDefault;
}

GXBackend* GX_InstalledBackend() {
    return sBackend;
}

// As in the two functions below, the batch is flushed first so that the back end receives its work
// in the order it was asked for.
bool GX_ReadDisplay(int which, u8* rgba) {
    GX_FlushBatch();
    return GX_Backend()->ReadDisplay(which, rgba);
}

void GX_PresentDisplay(bool black) {
    GX_FlushBatch();
    GX_Backend()->Present(black);
}

void GX_LoadDisplay(const u8* rgba) {
    GX_FlushBatch();
    GX_Backend()->LoadDisplay(rgba);
}

// An unchanged setting returns early, without opening a back end. Otherwise the batch is drawn
// under the old setting before the new one is passed on.
void GX_SetPixelFill(bool on) {
    if (on == sPixelFill) return;
    GX_FlushBatch();
    sPixelFill = on;
    GX_Backend()->SetPixelFill(on);
}

static void Identity3x4(f32 (*rows)[4]) {
    memset(rows, 0, sizeof(f32) * 12);
    rows[0][0] = rows[1][1] = rows[2][2] = 1.0f;
}

// Zeroes the whole record, then sets only what must differ from zero, plus a few zeroes spelled
// out. A new field therefore starts at zero unless a line is added here.
void GX_ResetState(GXState& s) {
    memset(&s, 0, sizeof(s));
    s.vcd[GX_VA_POS] = GX_DIRECT;
    for (int f = 0; f < GX_MAX_VTXFMT; f++) {
        for (int a = 0; a < GX_VA_MAX_ATTR; a++)
            s.vat[f][a] = GXVtxAttrFmt{1, GX_F32, 0};
        s.vat[f][GX_VA_NRM] = GXVtxAttrFmt{GX_NRM_XYZ, GX_F32, 0};
        s.vat[f][GX_VA_CLR0] = s.vat[f][GX_VA_CLR1] = GXVtxAttrFmt{GX_CLR_RGBA, GX_RGBA8, 0};
    }
    // A matrix takes three of the 64 rows, so identities start at rows 0, 3, up to 60. Row 63 has
    // no room for a whole one and stays zero.
    for (int i = 0; i < 64; i += 3) {
        if (i + 2 < 64) Identity3x4(&s.mtxMem[i]);
        if (i + 2 < 64) Identity3x4(&s.postMem[i]);
    }
    // Normal matrices are 3 x 3 in 32 rows: ten of them, starting at rows 0 to 27, with rows 30
    // and 31 left zero.
    for (int i = 0; i + 2 < 32; i += 3) {
        s.nrmMem[i][0] = s.nrmMem[i + 1][1] = s.nrmMem[i + 2][2] = 1.0f;
    }
    s.currentMtx = GX_PNMTX0;
    s.projection[0] = GX_ORTHOGRAPHIC;
    s.projection[1] = 1.0f;
    s.projection[3] = 1.0f;
    s.projection[5] = -1.0f;
    s.viewport[2] = GX_EFB_WIDTH;
    s.viewport[3] = GX_EFB_HEIGHT;
    s.viewport[5] = 1.0f;
    s.scissor[2] = GX_EFB_WIDTH;
    s.scissor[3] = GX_EFB_HEIGHT;
    s.cullMode = GX_CULL_BACK;
    s.lineWidth = 6;
    s.pointSize = 6;
    s.numTexGens = 1;
    for (int i = 0; i < GX_MAX_TEXCOORD; i++)
        s.texGen[i] =
            GXTexGenState{GX_TG_MTX2x4, u8(GX_TG_TEX0 + i), 0, GX_IDENTITY, GX_PTIDENTITY};
    s.numChans = 0;
    for (int c = 0; c < 4; c++)
        s.chan[c] = GXChanState{0, GX_SRC_REG, GX_SRC_VTX, 0, GX_DF_NONE, GX_AF_NONE};
    for (int c = 0; c < 2; c++) {
        s.ambColor[c] = GXColor{0, 0, 0, 0};
        s.matColor[c] = GXColor{255, 255, 255, 255};
    }
    s.numTevStages = 1;
    // Every stage passes the rasterised colour through, its first three inputs being zero. Stages
    // 0 to 7 take the texture coordinate and map of their own number, the rest none. Only stage 0
    // is active at first, as numTevStages is 1.
    for (int i = 0; i < GX_MAX_TEVSTAGE; i++) {
        GXTevStageState& t = s.tev[i];
        u8 cin[4] = {GX_CC_ZERO, GX_CC_ZERO, GX_CC_ZERO, GX_CC_RASC};
        u8 ain[4] = {GX_CA_ZERO, GX_CA_ZERO, GX_CA_ZERO, GX_CA_RASA};
        memcpy(t.colorIn, cin, 4);
        memcpy(t.alphaIn, ain, 4);
        t.colorClamp = t.alphaClamp = 1;
        t.texCoord = u8(i < 8 ? i : GX_TEXCOORD_NULL);
        t.texMap = u8(i < 8 ? i : GX_TEXMAP_NULL);
        t.channel = GX_COLOR0A0;
        t.kcsel = GX_TEV_KCSEL_1;
        t.kasel = GX_TEV_KASEL_1;
    }
    // Each swap table maps every channel to itself.
    for (int t = 0; t < 4; t++)
        for (int c = 0; c < 4; c++)
            s.swapTable[t][c] = u8(c);
    s.alphaComp0 = s.alphaComp1 = GX_ALWAYS;
    for (int i = 0; i < 4; i++)
        s.ind[i] = GXIndStageState{0, 0, 0, 0};
    s.fogType = GX_FOG_NONE;
    s.blendMode = GX_BM_NONE;
    s.blendSrc = GX_BL_ONE;
    s.blendDst = GX_BL_ZERO;
    s.logicOp = GX_LO_COPY;
    s.zEnable = 1;
    s.zFunc = GX_LEQUAL;
    s.zUpdate = 1;
    s.zBeforeTex = 1;
    s.colorUpdate = 1;
    s.alphaUpdate = 1;
    s.dither = 1;
    s.pixelFmt = GX_PF_RGB8_Z24;
    // The farthest depth: after a clear with it, any drawing passes the GX_LEQUAL test.
    s.clearZ = GX_MAX_Z24;
    s.dispSrc[2] = GX_EFB_WIDTH;
    s.dispSrc[3] = GX_EFB_HEIGHT;
    s.dispDst[0] = GX_EFB_WIDTH;
    s.dispDst[1] = GX_EFB_HEIGHT;
    s.dispYScale = 1.0f;
    s.texCopyFmt = GX_TF_RGBA8;
    s.pokeZEnable = 0;
    s.pokeZFunc = GX_ALWAYS;
    s.pokeZUpdate = 0;
    s.pokeBlendMode = GX_BM_NONE;
    s.pokeBlendSrc = GX_BL_ONE;
    s.pokeBlendDst = GX_BL_ZERO;
    s.pokeLogicOp = GX_LO_SET;
    s.pokeAlphaUpdate = 1;
    s.pokeColorUpdate = 1;
}

// Loads one copy's matrices and colour into the state. posSlot receives the full matrix, rotSlot
// the same without its translation. If both name the same slot, the second one written, without
// translation, remains.
void GX_ApplyInstance(GXState& s, const GXInstance& in, u32 posSlot, u32 rotSlot) {
    Mtx rot;
    memcpy(rot, in.mtx, sizeof(Mtx));
    rot[0][3] = rot[1][3] = rot[2][3] = 0.0f;
    const u32 slots[2] = {posSlot, rotSlot};
    const Mtx* mats[2] = {&in.mtx, &rot};
    for (int k = 0; k < 2; k++) {
        u32 id = slots[k];
        // Slot 61 is the last whose three rows fit in matrix memory, slot 29 in normal memory.
        // Slot 40 thus sets a position matrix but no normal matrix, and slot 62 sets neither.
        if (id + 2 < 64) memcpy(s.mtxMem[id], *mats[k], sizeof(Mtx));
        if (id + 2 < 32)
            for (int r = 0; r < 3; r++)
                for (int c = 0; c < 3; c++)
                    s.nrmMem[id + r][c] = (*mats[k])[r][c];
    }
    s.kColors[0] = in.kColor0;
}

// Draws the copies one by one through Draw(), for back ends that do not override it. The caller's
// state is left alone, and a count of zero draws nothing.
void GXBackend::DrawInstanced(const GXState& s, GXDrawKind kind, const GXVertex* v, int count,
                              const GXInstances& copies) {
    // A single static scratch record, so Draw() must not lead back into this function while the
    // loop runs.
    static GXState one;
    // One copy of the state is enough for the loop: each instance overwrites the same slots and
    // the same colour.
    one = s;
    for (int i = 0; i < copies.count; i++) {
        GX_ApplyInstance(one, copies.inst[i], copies.posSlot, copies.rotSlot);
        Draw(one, kind, v, count);
    }
}
