/*
 * Brings up the console's graphics and video, presents finished frames and measures how much of a
 * point in the scene is visible. GPInit must run first; drawing then goes into the embedded frame
 * buffer, and GPDoneRender copies it to the single external buffer after a retrace. The
 * vertex-descriptor mode is cached between draws, so the cache has to stay in step with the
 * hardware. Depth-visibility requests live in a small pool with a queue beside it; each pass reads
 * a request's earlier capture and then orders a new one.
 */
#include "engine/render/gp.h"

#include <cstring>

#include "console/dvd/dvd.h"
#include "console/gx/gx.h"
#include "console/os/os.h"
#include "console/vi/vi.h"
#include "engine/core/heap.h"
#include "engine/core/package.h"
#include "engine/core/globals.h"
#include "engine/render/material.h"
#include "engine/render/view.h"
#include "engine/render/visibilitytest.h"

OrnDisplay gDisplay;

static GXRenderModeObj sRenderMode;
static GXRenderModeObj* rmode = &sRenderMode;
// The buffer is 32-byte aligned because GX copies and the cache operations work on 32-byte blocks.
alignas(32) static u8 pBuffer[kGPFrameBufferSize];
alignas(32) static u8 DefaultFifo[kGPFifoSize + 0x20];
static u8 LogoImage[kGPLogoImageSize];
// Retrace count at the last presented copy, valid once the flag is set; GPDoneRender writes it and
// GP_WaitForCopyRetrace measures from it.
static bool sHaveLastCopy = false;
static u32 sLastCopyRetrace = 0;

// Tokens 0x8000 to 0xA710 belong to the visibility tests; the others are ignored.
static void DrawSyncHandler(u16 token) {
    // GX runs this callback from an interrupt, so the work reached from here must be short and
    // must not block.
    if (token >= 0x8000 && token <= 0xA710) {
        OrnVisibilityTest_HandleDrawSync(token);
    }
}

// Starts from the library's mode for the format and replaces its sizes. For an unknown format it
// returns false and leaves the output untouched.
bool GP_DefaultRenderMode(u32 tv, GXRenderModeObj* out) {
    switch (tv) {
    case VI_NTSC:
        *out = GXNtsc480IntDf;
        break;
    case VI_PAL:
        *out = GXPal528IntDf;
        break;
    case VI_MPAL:
        *out = GXMpal480IntDf;
        break;
    default:
        return false;
    }
    u16 height = tv == VI_PAL ? 542 : 448;
    out->xfbHeight = height;
    out->viHeight = height;
    out->viYOrigin = 16;
    out->fbWidth = 640;
    out->efbHeight = 448;
    out->viWidth = out->fbWidth + 20;
    // The picture is centred in the 720 units of the video line: origin 30, width 660, and 30 left
    // on the right.
    out->viXOrigin = (720 - 640) / 2 - 10;
    return true;
}

GXRenderModeObj* GPGetRenderModeObj() {
    return rmode;
}
void* GPGetCurrentBuffer() {
    return pBuffer;
}

// Black in YUV 4:2:2: luminance 0x10, chrominance 0x80 in every 16-bit unit.
static void ClearFrameBuffer() {
    for (u32 i = 0; i < kGPFrameBufferSize; i += 2) {
        pBuffer[i] = 0x10;
        pBuffer[i + 1] = 0x80;
    }
    // Video output reads main memory, not the CPU cache, so the black has to be flushed before it
    // can be shown.
    DCFlushRange(pBuffer, kGPFrameBufferSize);
}

void GP_DrawLogo(const u8* bmp, u32 size) {
    const u32 pixels = 54 + 1024;
    // The smallest accepted size is 1078 + 16384 = 17462 bytes, since the loops below index that
    // far without further checks.
    if (size < pixels + 128 * 128) return;
    for (int row = 0; row < 128; row++) {
        for (int x = 0; x < 128; x++) {
            // Palette entries are four bytes in the order blue, green, red, spare, hence the
            // reversed indices when the colour is put together.
            const u8* pal = bmp + 54 + 4 * bmp[pixels + row * 128 + x];
            u32 argb = 0xFF000000u | u32(pal[2]) << 16 | u32(pal[1]) << 8 | pal[0];
            GXPokeARGB(u16(192 + x), u16(288 - row), argb);
        }
    }
}

void GP_ReportMemorySizes() {
    OSReport("Simulated Memory Size = %dMB\nPhysical Memory Size = %dMB\n",
             int(OSGetConsoleSimulatedMemSize() / (1024 * 1024)),
             int(OSGetPhysicalMemSize() / (1024 * 1024)));
}

void GPInit(GXRenderModeObj* mode) {
    // The OS first, then the locked cache, the disc and video.
    OSInit();
    LCEnable();
    DVDInit();
    VIInit();
    // The render mode: the caller's, or the one for the console's television format.
    u32 tv = VIGetTvFormat();
    if (mode)
        sRenderMode = *mode;
    else if (!GP_DefaultRenderMode(tv, &sRenderMode))
        OSPanic("GPInit", 210, "GPInit: invalid TV format\n");
    // The OS heap takes the whole arena, 32-byte aligned; the frame buffer starts black.
    Orn_CreateOSHeapOverArena();
    ClearFrameBuffer();
    VIConfigure(rmode);
    VIConfigurePan(0, 0, 512, rmode->viHeight);
    // The graphics FIFO starts cleared, with no indirect stages.
    memset(DefaultFifo, 0, sizeof(DefaultFifo));
    // The graphics processor fetches the FIFO from memory, so the cleared bytes are written back
    // before GXInit hands it over.
    DCFlushRange(DefaultFifo, sizeof(DefaultFifo));
    GXInit(DefaultFifo, kGPFifoSize);
    GXSetNumIndStages(0);
    // Viewport, scissor, display copy and pixel format for the render mode.
    GXSetViewport(0.0f, 0.0f, 512.0f, f32(rmode->efbHeight), 0.0f, 1.0f);
    GXSetScissor(0, 0, 512, rmode->efbHeight);
    // Stretches the 448 rendered lines to the height of the external buffer: 1.0 for 448 lines,
    // about 1.21 for the 542 of PAL. The copy destination takes the line count returned for that
    // scale.
    f32 yScale = GXGetYScaleFactor(rmode->efbHeight, rmode->xfbHeight);
    u32 lines = GXSetDispCopyYScale(yScale);
    GXSetDispCopySrc(0, 0, rmode->fbWidth, rmode->efbHeight);
    GXSetDispCopyDst(rmode->fbWidth, u16(lines));
    GXSetCopyFilter(rmode->aa, rmode->sample_pattern, GX_TRUE, rmode->vfilter);
    // Antialiasing requires the 16-bit colour format, which has no alpha. The other format stores
    // alpha, which the depth-visibility captures read.
    if (rmode->aa) {
        GXSetPixelFmt(GX_PF_RGB565_Z16, GX_ZC_LINEAR);
    } else {
        GXSetCopyClear(GXColor{0, 0, 0, 0}, GX_MAX_Z24);
        GXSetPixelFmt(GX_PF_RGBA6_Z24, GX_ZC_LINEAR);
    }
    GXCopyDisp(pBuffer, GX_TRUE);
    GXSetDispCopyGamma(GX_GM_1_0);
    GXSetDrawSyncCallback(DrawSyncHandler);
    // Two black retraces while the first frame buffer goes in. Video register changes take
    // effect at once here; VIFlush marks presented frames, so the start-up does not call it.
    VISetBlack(TRUE);
    VISetNextFrameBuffer(pBuffer);
    VIWaitForRetrace();
    VIWaitForRetrace();
    VISetBlack(FALSE);
    // Waits until the graphics processor is idle, so that the queued clear cannot run after the
    // logo pixels, which the CPU pokes in directly.
    GXDrawDone();
    // The boot logo shows until the game draws its first frame.
    GP_MakeLogoImage(LogoImage);
    GP_DrawLogo(LogoImage, sizeof(LogoImage));
    // Shows the logo and clears the embedded buffer behind it, so the first game frame does not
    // start on top of it.
    GXCopyDisp(pBuffer, GX_TRUE);
    GXDrawDone();
}

void GP_SetDefaultGraphicsState() {
    Mtx identity;
    MTXIdentity(identity);
    GXLoadPosMtxImm(identity, GX_PNMTX1);
    GXLoadNrmMtxImm(identity, GX_PNMTX1);
    GXSetCurrentMtx(GX_PNMTX0);
    GXSetLineWidth(6, 0);
    GXSetPointSize(4, 0);
    GXSetCullMode(GX_CULL_NONE);
    GXSetAlphaUpdate(GX_TRUE);
    // Pixels get the constant alpha 0x7F whatever their colour or blending, which keeps them
    // distinct from the 0x1C mark of the depth-visibility pass.
    GXSetDstAlpha(GX_TRUE, 0x7F);
    GXPokeZMode(GX_FALSE, GX_ALWAYS, GX_TRUE);
    GXPokeBlendMode(GX_BM_BLEND, GX_BL_ONE, GX_BL_ZERO, GX_LO_SET);
    GXSetTexCoordGen2(GX_TEXCOORD0, GX_TG_MTX2x4, GX_TG_TEX0, GX_TEXMTX0, GX_FALSE, GX_PTIDENTITY);

    GXSetVtxAttrFmt(GX_VTXFMT0, GX_VA_POS, GX_POS_XYZ, GX_F32, 0);
    GXSetVtxAttrFmt(GX_VTXFMT0, GX_VA_NRM, GX_NRM_XYZ, GX_S8, 0);
    GXSetVtxAttrFmt(GX_VTXFMT0, GX_VA_CLR0, GX_CLR_RGBA, GX_RGBA4, 0);
    // Twelve fractional bits: a stored 4096 means 1.0 and 2048 means 0.5, so coordinates reach
    // from -8 to just under 8.
    GXSetVtxAttrFmt(GX_VTXFMT0, GX_VA_TEX0, GX_TEX_ST, GX_S16, 12);
    // Format 1 takes plain floats and 8-bit colour channels; the blitters and the depth-visibility
    // points send their vertices in it.
    GXSetVtxAttrFmt(GX_VTXFMT1, GX_VA_POS, GX_POS_XYZ, GX_F32, 0);
    GXSetVtxAttrFmt(GX_VTXFMT1, GX_VA_NRM, GX_NRM_XYZ, GX_F32, 0);
    GXSetVtxAttrFmt(GX_VTXFMT1, GX_VA_CLR0, GX_CLR_RGBA, GX_RGBA8, 0);
    GXSetVtxAttrFmt(GX_VTXFMT1, GX_VA_TEX0, GX_TEX_ST, GX_F32, 0);
    GXSetVtxAttrFmt(GX_VTXFMT2, GX_VA_POS, GX_POS_XYZ, GX_F32, 0);
    GXSetVtxAttrFmt(GX_VTXFMT2, GX_VA_NRM, GX_NRM_XYZ, GX_F32, 0);
    GXSetVtxAttrFmt(GX_VTXFMT2, GX_VA_CLR0, GX_CLR_RGB, GX_RGB565, 0);
    GXSetVtxAttrFmt(GX_VTXFMT2, GX_VA_TEX0, GX_TEX_ST, GX_F32, 0);
    // Format 3 carries the signed 8-bit normals of the stored model vertices.
    GXSetVtxAttrFmt(GX_VTXFMT3, GX_VA_POS, GX_POS_XYZ, GX_F32, 0);
    GXSetVtxAttrFmt(GX_VTXFMT3, GX_VA_NRM, GX_NRM_XYZ, GX_S8, 0);
    GXSetVtxAttrFmt(GX_VTXFMT3, GX_VA_CLR0, GX_CLR_RGBA, GX_RGBA4, 0);
    GXSetVtxAttrFmt(GX_VTXFMT3, GX_VA_TEX0, GX_TEX_ST, GX_S16, 12);
    GXSetVtxAttrFmt(GX_VTXFMT4, GX_VA_POS, GX_POS_XYZ, GX_F32, 0);
    GXSetVtxAttrFmt(GX_VTXFMT4, GX_VA_NRM, GX_NRM_XYZ, GX_S8, 0);
    GXSetVtxAttrFmt(GX_VTXFMT4, GX_VA_CLR0, GX_CLR_RGBA, GX_RGBA8, 0);
    GXSetVtxAttrFmt(GX_VTXFMT4, GX_VA_TEX0, GX_TEX_ST, GX_S16, 12);

    // Channel 1 is unlit and takes its colour from the white material register, while channel 0
    // below passes the vertex colour through.
    GXSetChanCtrl(GX_COLOR1A1, GX_FALSE, GX_SRC_REG, GX_SRC_REG, GX_LIGHT_NULL, GX_DF_NONE,
                  GX_AF_NONE);
    GXSetChanAmbColor(GX_COLOR1A1, GXColor{0, 0, 0, 0});
    GXSetChanMatColor(GX_COLOR1A1, GXColor{255, 255, 255, 255});
    GXSetChanCtrl(GX_COLOR0A0, GX_FALSE, GX_SRC_REG, GX_SRC_VTX, GX_LIGHT_NULL, GX_DF_NONE,
                  GX_AF_NONE);
    GXSetChanAmbColor(GX_COLOR0A0, GXColor{0, 0, 0, 0});
    GXSetChanMatColor(GX_COLOR0A0, GXColor{255, 255, 255, 255});
    GXSetNumTevStages(1);
    GXSetNumTexGens(1);
    // The single stage multiplies the texture by the channel 0 colour, so white vertices leave the
    // texture unchanged.
    GXSetTevOp(GX_TEVSTAGE0, GX_MODULATE);
}

static int sVDMode = -1;

void Orn_ResetVDMode() {
    sVDMode = -1;
}

void Orn_SetVDMode(int mode) {
    // The early return is right only while nobody else changes the vertex descriptor; code that
    // sets it directly must call Orn_ResetVDMode afterwards.
    if (mode == sVDMode) return;
    sVDMode = mode;
    GXClearVtxDesc();
    GXSetVtxDesc(GX_VA_POS, GX_DIRECT);
    switch (mode) {
    case kOrnVDColourTex:
        GXSetVtxDesc(GX_VA_CLR0, GX_DIRECT);
        GXSetVtxDesc(GX_VA_TEX0, GX_DIRECT);
        break;
    case kOrnVDColour:
        GXSetVtxDesc(GX_VA_CLR0, GX_DIRECT);
        break;
    case kOrnVDTex:
        GXSetVtxDesc(GX_VA_TEX0, GX_DIRECT);
        break;
    case kOrnVDStored:
        GXSetVtxDesc(GX_VA_NRM, GX_DIRECT);
        GXSetVtxDesc(GX_VA_CLR0, GX_DIRECT);
        GXSetVtxDesc(GX_VA_TEX0, GX_DIRECT);
        // The stream carries only indices for these two coordinates, so their arrays must be set
        // with GXSetArray before the vertices are drawn.
        GXSetVtxDesc(GX_VA_TEX1, GX_INDEX16);
        GXSetVtxDesc(GX_VA_TEX2, GX_INDEX8);
        break;
    case kOrnVDSkinned:
    case kOrnVDImmediate:
        GXSetVtxDesc(GX_VA_NRM, GX_DIRECT);
        GXSetVtxDesc(GX_VA_CLR0, GX_DIRECT);
        GXSetVtxDesc(GX_VA_TEX0, GX_DIRECT);
        break;
    default:
        break;
    }
    GXFlush();
}

int GP_WaitForCopyRetrace() {
    u32 now = VIGetRetraceCount();
    if (!sHaveLastCopy) {
        sLastCopyRetrace = now;
        sHaveLastCopy = true;
    }
    // Counted before any waiting. The unsigned difference stays right when the retrace counter
    // wraps, and the first call gives 0.
    u32 passed = now - sLastCopyRetrace;
    int waited = 1;
    OrnPackage_Update();
    VIWaitForRetrace();
    // With the option on, frames keep at least two retraces apart. After a copy at retrace 100, a
    // frame ready at 100 waits twice and one ready at 101 waits once, so both are copied at 102.
    if (gOrnDefaults[kOrnDefExtraRetrace].b[0] && passed == 0) {
        OrnPackage_Update();
        VIWaitForRetrace();
        waited = 2;
    }
    return waited;
}

void GPDoneRender() {
    // The buffer being copied into is also the one on display, so the copy starts right after a
    // retrace to keep the change out of the visible picture.
    GP_WaitForCopyRetrace();
    GXCopyDisp(pBuffer, GX_TRUE);
    GXDrawDone();
    // Read after the copy has finished, so a copy that runs past a retrace counts from its end.
    sLastCopyRetrace = VIGetRetraceCount();
    // Vertex and texture data may be rewritten in memory between frames; dropping the cached
    // copies makes the next frame fetch them again.
    GXInvalidateVtxCache();
    GXInvalidateTexAll();
    VIFlush();
}

void System_SetDisplayMode(int region, int renderWidth, int renderHeight, int, int) {
    gDisplay.region = region;
    // The rate follows the console's television format, not the region argument: 50 gives a frame
    // time of 0.02 seconds.
    gDisplay.refreshRate = VIGetTvFormat() == VI_PAL ? 50.0f : 60.0f;
    gDisplay.frameTime = 1.0f / gDisplay.refreshRate;
    gDisplay.renderWidth = renderWidth;
    gDisplay.renderHeight = renderHeight;
    gDisplay.logicalWidth = 640;
    gDisplay.logicalHeight = 512;
}

void System_SetOrthoSize(int width, int height) {
    gDisplay.orthoWidth = float(width);
    gDisplay.orthoHeight = float(height);
}

// ---- Depth-visibility requests ----

static OrnZRequest* zCheckRequests = nullptr; // 10 records
static OrnZRequest** sQueue = nullptr;        // 12 pointers, null-terminated queue
// One 256-byte slot per record, which is a 16 x 16 capture at one alpha byte per pixel.
alignas(32) static u8 zCheckCapData[kOrnZRequests * 256];

void System_CreateZRequestPool() {
    if (zCheckRequests) return;
    // Before any engine heap exists: the system allocator.
    size_t size = sizeof(OrnZRequest) * kOrnZRequests + sizeof(OrnZRequest*) * 12;
    void* block = Orn_SysAlloc(size);
    // On failure the pool stays null, and queueing, removing and checking requests then do
    // nothing.
    if (!block) return;
    memset(block, 0, size);
    zCheckRequests = static_cast<OrnZRequest*>(block);
    // The queue sits in the same block, directly behind the ten records.
    sQueue = reinterpret_cast<OrnZRequest**>(zCheckRequests + kOrnZRequests);
}

OrnZRequest* System_QueueZRequest(const OrnVector3& position, int kind, View* view) {
    if (!zCheckRequests) return nullptr;
    int queued = 0;
    while (queued < 11 && sQueue[queued])
        queued++;
    for (int i = 0; i < kOrnZRequests && queued < 11; i++) {
        OrnZRequest* r = &zCheckRequests[i];
        // Kind 0 marks a free record, so a queued request must have another kind or its record
        // would be handed out twice.
        if (r->kind != 0) continue;
        r->position = position;
        r->kind = kind;
        r->view = view;
        r->result = 0.0f;
        memset(zCheckCapData + i * 256, 0, 256);
        sQueue[queued] = r;
        sQueue[queued + 1] = nullptr;
        return r;
    }
    return nullptr;
}

void System_RemoveZRequest(OrnZRequest* request) {
    if (!zCheckRequests || !request) return;
    for (int i = 0; sQueue[i]; i++) {
        if (sQueue[i] != request) continue;
        // Moves the later entries down by one, terminator included, so the order of the others is
        // kept.
        for (int j = i; sQueue[j]; j++)
            sQueue[j] = sQueue[j + 1];
        break;
    }
    // Frees the record for the next request; the caller must drop its pointer, since the same
    // record may soon belong to someone else.
    request->kind = 0;
}

bool System_ZRequestBox(float screenX, float screenY, int* outX, int* outY) {
    // Scales to the 512 x 448 picture and steps back half a box: the screen centre (320, 256)
    // gives (256 - 8, 224 - 8) = (248, 216).
    int x = int(screenX * 512.0f / 640.0f) - 8;
    int y = int(screenY * 448.0f / 512.0f) - 8;
    if (x + 16 < 0 || x >= 512 || y + 16 < 0 || y >= 448) return false;
    // The limits 496 and 432 keep the 16-pixel box inside the picture. Both are even, so rounding
    // up to the even origin that GX copies need cannot push it out again.
    x = x < 0 ? 0 : x > 496 ? 496 : x;
    y = y < 0 ? 0 : y > 432 ? 432 : y;
    *outX = (x + 1) & ~1;
    *outY = (y + 1) & ~1;
    return true;
}

float System_ZRequestResult(const u8* capture, int kind) {
    int count = 0;
    for (int i = 0; i < 256; i++)
        count += capture[i] == 0x1C;
    // An area point covers 10 x 10 pixels, so 40 marked pixels give 0.4; for a single point one
    // marked pixel already gives 1.
    float result = float(count) / (kind == 2 ? 100.0f : 1.0f);
    return result < 0.0f ? 0.0f : result > 1.0f ? 1.0f : result;
}

// Each request owns the capture slot of its record, so its previous capture is found again
// whatever the queue order; the copy leaves the picture as it is (no clearing of the box).
void System_CheckZRequests() {
    if (!zCheckRequests || !sQueue[0]) return;
    Orn_SetVDMode(kOrnVDColour);
    Material::UseNone(-1);
    // Colour writes are off but alpha writes go on, so a point leaves no visible trace and only
    // marks alpha where it passes the depth test. Depth is compared, not written, so the scene's
    // depth stays intact.
    GXSetColorUpdate(GX_FALSE);
    GXSetZMode(GX_TRUE, GX_LEQUAL, GX_FALSE);
    // The vertical filter would blend alpha between lines, and the result counts only pixels that
    // are exactly 0x1C.
    GXSetCopyFilter(GX_FALSE, nullptr, GX_FALSE, nullptr);
    GXSetDither(GX_FALSE);
    for (int q = 0; sQueue[q]; q++) {
        OrnZRequest* r = sQueue[q];
        if (r->kind != 1 && r->kind != 2) continue;
        u8* slot = zCheckCapData + (r - zCheckRequests) * 256;
        OrnVector3 screen(0, 0, 0);
        View* view = r->view ? r->view : View::pCurrentView;
        if (!view) continue;
        view->TransformPoint3Dto2D(&screen, r->position);
        int bx, by;
        // A point outside the picture counts as hidden, and no capture is ordered for it.
        if (!System_ZRequestBox(screen.x, screen.y, &bx, &by)) {
            r->result = 0.0f;
            continue;
        }
        view->Use();
        view->SetLocalToWorldMatrix(nullptr);
        // Point sizes are in sixths of a pixel: 6 is one pixel and 60 is ten, which matches the
        // divisors in System_ZRequestResult.
        GXSetPointSize(r->kind == 1 ? 6 : 60, 0);
        GXSetDstAlpha(GX_TRUE, 0x1C);
        GXBegin(GX_POINTS, GX_VTXFMT1, 1);
        GXPosition3f32(r->position.x, r->position.y, r->position.z);
        GXColor4u8(0, 0, 0, 0x1C);
        GXEnd();
        // GX writes captures to memory behind the CPU cache, so stale lines are dropped before
        // reading. The result comes from an earlier pass, because the copy for this one is only
        // queued further down; reading it now would mean waiting for the graphics processor.
        DCInvalidateRange(slot, 256);
        r->result = System_ZRequestResult(slot, r->kind);
        GXSetTexCopySrc(u16(bx), u16(by), 16, 16);
        GXSetTexCopyDst(16, 16, GX_CTF_A8, GX_FALSE);
        GXCopyTex(slot, GX_FALSE);
        GXSetDstAlpha(GX_TRUE, 0x7F);
    }
    // Puts back the default point size and the render mode's copy filter, which the frame copy in
    // GPDoneRender relies on.
    GXSetPointSize(4, 0);
    GXSetColorUpdate(GX_TRUE);
    GXSetCopyFilter(rmode->aa, rmode->sample_pattern, GX_TRUE, rmode->vfilter);
    GXSetDither(GX_TRUE);
    Material::UseNone(-1);
}
