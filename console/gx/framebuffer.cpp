// The embedded frame buffer: start-up, pixel format, display and texture copies, and direct
// reads and writes of pixels.
#include <cstring>

#include "console/gx/backend.h"
#include "console/gx/gxhost.h"
#include "console/gx/copyfmt.h"
#include "console/gx/gxinternal.h"
#include "console/os/os.h"

// The values are positional and follow the member order of GXRenderModeObj, so a change to that
// order must be made in all three tables here. The seven weights at the end add up to 64.
GXRenderModeObj GXNtsc480IntDf = {0,
                                  640,
                                  480,
                                  480,
                                  40,
                                  0,
                                  640,
                                  480,
                                  1,
                                  0,
                                  0,
                                  {{6, 6},
                                   {6, 6},
                                   {6, 6},
                                   {6, 6},
                                   {6, 6},
                                   {6, 6},
                                   {6, 6},
                                   {6, 6},
                                   {6, 6},
                                   {6, 6},
                                   {6, 6},
                                   {6, 6}},
                                  {8, 8, 10, 12, 10, 8, 8}};
GXRenderModeObj GXPal528IntDf = {4,
                                 640,
                                 528,
                                 528,
                                 40,
                                 23,
                                 640,
                                 528,
                                 1,
                                 0,
                                 0,
                                 {{6, 6},
                                  {6, 6},
                                  {6, 6},
                                  {6, 6},
                                  {6, 6},
                                  {6, 6},
                                  {6, 6},
                                  {6, 6},
                                  {6, 6},
                                  {6, 6},
                                  {6, 6},
                                  {6, 6}},
                                 {8, 8, 10, 12, 10, 8, 8}};
GXRenderModeObj GXMpal480IntDf = {8,
                                  640,
                                  480,
                                  480,
                                  40,
                                  0,
                                  640,
                                  480,
                                  1,
                                  0,
                                  0,
                                  {{6, 6},
                                   {6, 6},
                                   {6, 6},
                                   {6, 6},
                                   {6, 6},
                                   {6, 6},
                                   {6, 6},
                                   {6, 6},
                                   {6, 6},
                                   {6, 6},
                                   {6, 6},
                                   {6, 6}},
                                  {8, 8, 10, 12, 10, 8, 8}};

static GXFifoObj sFifo;

// Runs as the OS invalidate hook that GXInit installs. The batch goes first, so that draws issued
// before the invalidation have reached the back end when it writes its copies back to CPU memory.
static void OnInvalidate(void* addr, u32 size) {
    GX_FlushBatch();
    GX_Backend()->ReadBack(addr, size);
}

// Pending vertices are submitted before the reset because they were issued under the old state.
// The FIFO memory is only noted in the one static object, whose address every call returns.
GXFifoObj* GXInit(void* base, u32 size) {
    GX_FlushBatch();
    GX_ResetState(gGX);
    sFifo.base = base;
    sFifo.size = size;
    OS_SetInvalidateHook(OnInvalidate);
    GX_Backend();
    return &sFifo;
}

// An unlisted format is reported but still stored. The choice also decides alpha writes:
// GLBackend::ApplyPixelState enables them only for GX_PF_RGBA6_Z24.
void GXSetPixelFmt(GXPixelFmt pixFmt, GXZFmt16 zFmt) {
    if (pixFmt != GX_PF_RGB8_Z24 && pixFmt != GX_PF_RGBA6_Z24 && pixFmt != GX_PF_RGB565_Z16)
        GX_ReportUnsupported("pixel format", pixFmt);
    GXState& s = GX_Modify();
    s.pixelFmt = u8(pixFmt);
    s.zFmt = u8(zFmt);
}

void GXSetCopyClear(GXColor color, u32 clearZ) {
    GXState& s = GX_Modify();
    s.clearColor = color;
    s.clearZ = clearZ & GX_MAX_Z24;
}

// The sample pattern is ignored. A null vfilter switches the vertical filter off whatever vf says,
// and the weights stored earlier then stay as they were.
void GXSetCopyFilter(GXBool aa, const u8[12][2], GXBool vf, const u8 vfilter[7]) {
    GXState& s = GX_Modify();
    s.copyAA = aa != 0;
    s.copyVF = vf != 0 && vfilter != nullptr;
    if (s.copyVF) memcpy(s.copyVFilter, vfilter, 7);
}

void GXSetDispCopySrc(u16 left, u16 top, u16 width, u16 height) {
    u16* r = GX_Modify().dispSrc;
    r[0] = left;
    r[1] = top;
    r[2] = width;
    r[3] = height;
}

void GXSetDispCopyDst(u16 width, u16 height) {
    GXState& s = GX_Modify();
    s.dispDst[0] = width;
    s.dispDst[1] = height;
}

// A zero EFB height gives 1.0 instead of a division by zero; 240 lines shown on 480 give 2.0.
f32 GXGetYScaleFactor(u16 efbHeight, u16 xfbHeight) {
    return efbHeight ? f32(xfbHeight) / f32(efbHeight) : 1.0f;
}

// Returns the number of lines the copy will have, cut down to a whole number: 100 source lines at
// 1.255 give 125. The height comes from the stored source rectangle, so GXSetDispCopySrc has to be
// called first.
u32 GXSetDispCopyYScale(f32 yScale) {
    GXState& s = GX_Modify();
    s.dispYScale = yScale;
    return u32(f32(s.dispSrc[3]) * yScale);
}

// A gamma other than GX_GM_1_0 is reported, yet still recorded in the state.
void GXSetDispCopyGamma(GXGamma gamma) {
    if (gamma != GX_GM_1_0) GX_ReportUnsupported("display gamma", gamma);
    GX_Modify().gamma = u8(gamma);
}

void GXSetDispCopyFrame2Field(u32) {}

// Counts GXCopyDisp calls since the program started; GXInit does not reset it.
static u32 sDisplayCopies = 0;

u32 GX_DisplayCopyCount() {
    return sDisplayCopies;
}

// Batched draws must reach the EFB before it is copied and perhaps cleared; otherwise they would
// be absent from this picture and land in the next one.
void GXCopyDisp(void* dest, GXBool clear) {
    GX_FlushBatch();
    GX_Backend()->CopyDisp(gGX, dest, clear != 0);
    sDisplayCopies++;
}

void GXSetTexCopySrc(u16 left, u16 top, u16 width, u16 height) {
    u16* r = GX_Modify().texCopySrc;
    r[0] = left;
    r[1] = top;
    r[2] = width;
    r[3] = height;
}

// An unsupported format is reported here, when it is set, but is still stored and so reaches the
// back end with the next GXCopyTex.
void GXSetTexCopyDst(u16 width, u16 height, GXTexFmt format, GXBool mipmap) {
    if (GX_CopyStorageFormat(u32(format)) == 0xFFFFFFFFu)
        GX_ReportUnsupported("copy format", format);
    GXState& s = GX_Modify();
    s.texCopyDst[0] = width;
    s.texCopyDst[1] = height;
    s.texCopyFmt = u32(format);
    s.texCopyMip = mipmap != 0;
}

// Source rectangle, target size and format come from gGX as last set, so GXSetTexCopySrc and
// GXSetTexCopyDst belong before this call.
void GXCopyTex(void* dest, GXBool clear) {
    GX_FlushBatch();
    GX_Backend()->CopyTex(gGX, dest, clear != 0);
}

// The flush keeps the poke in order with earlier draws. A pixel outside the EFB is dropped, though
// the batch is flushed even then.
void GXPokeARGB(u16 x, u16 y, u32 color) {
    GX_FlushBatch();
    if (x < GX_EFB_WIDTH && y < GX_EFB_HEIGHT) GX_Backend()->PokeARGB(gGX, x, y, color);
}

// Without the flush the value read could miss draws still in the batch. Coordinates outside the
// EFB read as 0.
void GXPeekARGB(u16 x, u16 y, u32* color) {
    GX_FlushBatch();
    *color = x < GX_EFB_WIDTH && y < GX_EFB_HEIGHT ? GX_Backend()->PeekARGB(x, y) : 0;
}

// Depth is cut to its low 24 bits before it reaches the back end, as in GXSetCopyClear.
void GXPokeZ(u16 x, u16 y, u32 z) {
    GX_FlushBatch();
    if (x < GX_EFB_WIDTH && y < GX_EFB_HEIGHT) GX_Backend()->PokeZ(gGX, x, y, z & GX_MAX_Z24);
}

void GXPeekZ(u16 x, u16 y, u32* z) {
    GX_FlushBatch();
    *z = x < GX_EFB_WIDTH && y < GX_EFB_HEIGHT ? GX_Backend()->PeekZ(x, y) : 0;
}

// The mask keeps the comparison within 0 to 7, so a value of 9 would be stored as 1.
void GXPokeZMode(GXBool compareEnable, GXCompare func, GXBool updateEnable) {
    GXState& s = GX_Modify();
    s.pokeZEnable = compareEnable != 0;
    s.pokeZFunc = u8(func & 7);
    s.pokeZUpdate = updateEnable != 0;
}

// Pokes have blend settings of their own: the blendMode, blendSrc, blendDst and logicOp that
// ApplyPixelState uses for draws are not touched.
void GXPokeBlendMode(GXBlendMode type, GXBlendFactor src, GXBlendFactor dst, GXLogicOp op) {
    GXState& s = GX_Modify();
    s.pokeBlendMode = u8(type);
    s.pokeBlendSrc = u8(src);
    s.pokeBlendDst = u8(dst);
    s.pokeLogicOp = u8(op);
}

void GXPokeAlphaUpdate(GXBool enable) {
    GX_Modify().pokeAlphaUpdate = enable != 0;
}
void GXPokeColorUpdate(GXBool enable) {
    GX_Modify().pokeColorUpdate = enable != 0;
}

// The alpha value is stored even when the feature is being disabled.
void GXPokeDstAlpha(GXBool enable, u8 alpha) {
    GXState& s = GX_Modify();
    s.pokeDstAlphaEnable = enable != 0;
    s.pokeDstAlpha = alpha;
}

// This call and the next are accepted without effect: they neither change the state nor flush the
// batch.
void GXPokeAlphaMode(GXCompare, u8) {}
void GXPokeDither(GXBool) {}
