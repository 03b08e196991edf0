// The console's graphics library: a state machine recorded by the calls below and drawn
// through a back end (OpenGL 3.3 core, or a recorder for tests). The embedded frame buffer
// (EFB) is 512 x 448 pixels with a top-left origin; display copies go to the video
// interface, texture copies stay on the GPU unless the CPU invalidates their memory.
#pragma once
#include "console/gx/gxenum.h"
#include "console/mtx/mtx.h"
#include "console/types.h"

struct GXColor {
    u8 r, g, b, a;
};
struct GXColorS10 {
    s16 r, g, b, a;
};

// Texture object: what a texture map samples (texels and sampler state).
struct GXTexObj {
    void* data;
    u16 width, height;
    u32 format; // GXTexFmt
    u8 wrapS, wrapT;
    u8 mipmap;
    u8 minFilter, magFilter;
    u8 biasClamp, edgeLod, anisotropy;
    f32 minLod, maxLod, lodBias;
    u32 valid;
    u32 tlut; // GXTlut slot of a colour-index texture
};

// A palette in main memory: entries of 16 bits, big-endian.
struct GXTlutObj {
    void* data;
    u32 format; // GXTlutFmt
    u16 entries;
};

struct GXLightObj {
    f32 pos[3];
    f32 dir[3];
    f32 cosAtt[3];  // angle attenuation a0, a1, a2
    f32 distAtt[3]; // distance attenuation k0, k1, k2
    GXColor color;
};

struct GXFifoObj {
    void* base;
    u32 size;
};

// The video interface's description of the picture.
struct GXRenderModeObj {
    u32 viTVmode;
    u16 fbWidth;
    u16 efbHeight;
    u16 xfbHeight;
    u16 viXOrigin;
    u16 viYOrigin;
    u16 viWidth;
    u16 viHeight;
    u32 xFBmode;
    u8 field_rendering;
    u8 aa;
    u8 sample_pattern[12][2];
    u8 vfilter[7];
};

extern GXRenderModeObj GXNtsc480IntDf;
extern GXRenderModeObj GXPal528IntDf;
extern GXRenderModeObj GXMpal480IntDf;

typedef void (*GXDrawSyncCallback)(u16 token);
typedef void (*GXDrawDoneCallback)();

// ---- Start-up, flushing, synchronisation (framebuffer.cpp, sync.cpp) ----
GXFifoObj* GXInit(void* base, u32 size);
void GXFlush();
void GXDrawDone();
void GXSetDrawDone();
void GXWaitDrawDone();
void GXPixModeSync();
void GXSetDrawSync(u16 token);
u16 GXReadDrawSync();
GXDrawSyncCallback GXSetDrawSyncCallback(GXDrawSyncCallback cb);
GXDrawDoneCallback GXSetDrawDoneCallback(GXDrawDoneCallback cb);
void GXInvalidateVtxCache();
void GXSetMisc(u32 token, u32 value);

// ---- Vertex submission (vertex.cpp) ----
void GXClearVtxDesc();
void GXSetVtxDesc(GXAttr attr, GXAttrType type);
void GXSetVtxAttrFmt(GXVtxFmt fmt, GXAttr attr, GXCompCnt cnt, GXCompType type, u8 frac);
void GXSetArray(GXAttr attr, const void* base, u8 stride);
void GXBegin(GXPrimitive type, GXVtxFmt fmt, u16 count);
void GXEnd();
void GXPosition3f32(f32 x, f32 y, f32 z);
void GXPosition2f32(f32 x, f32 y);
void GXPosition3s16(s16 x, s16 y, s16 z);
void GXPosition2s16(s16 x, s16 y);
void GXPosition3u16(u16 x, u16 y, u16 z);
void GXPosition3s8(s8 x, s8 y, s8 z);
void GXPosition3u8(u8 x, u8 y, u8 z);
void GXPosition1x16(u16 index);
void GXPosition1x8(u8 index);
void GXNormal3f32(f32 x, f32 y, f32 z);
void GXNormal3s16(s16 x, s16 y, s16 z);
void GXNormal3s8(s8 x, s8 y, s8 z);
void GXNormal1x16(u16 index);
void GXNormal1x8(u8 index);
void GXColor4u8(u8 r, u8 g, u8 b, u8 a);
void GXColor3u8(u8 r, u8 g, u8 b);
void GXColor1u32(u32 rgba);
void GXColor1u16(u16 packed);
void GXColor1x16(u16 index);
void GXColor1x8(u8 index);
void GXTexCoord2f32(f32 s, f32 t);
void GXTexCoord1f32(f32 s);
void GXTexCoord2s16(s16 s, s16 t);
void GXTexCoord2u16(u16 s, u16 t);
void GXTexCoord2s8(s8 s, s8 t);
void GXTexCoord2u8(u8 s, u8 t);
void GXTexCoord1x16(u16 index);
void GXTexCoord1x8(u8 index);
void GXMatrixIndex1x8(u8 index);
// A vertex as the direct calls send it: position, normal, colour 0 (bytes) and texture
// coordinate 0, all as floats but the colour.
struct GXDirectVertex {
    f32 pos[3];
    f32 nrm[3];
    u8 clr[4];
    f32 tex[2];
};
// This library's addition for the HUD's many small quads. Sends `quads` triangle strips of four
// vertices each, as GXBegin(GX_TRIANGLESTRIP, fmt, 4) and the vertices' GXPosition3f32,
// GXNormal3f32, GXColor4u8 and GXTexCoord2f32 calls would, but without assembling each vertex call
// by call. Under any other vertex descriptor, inside a primitive or while a display list is
// recorded it makes those calls.
void GXSubmitQuadStrips(GXVtxFmt fmt, const GXDirectVertex* v, int quads);
// A vertex of position, colour 0 (packed RGBA, as GXColor1u32 takes it) and texture
// coordinate 0.
struct GXColouredVertex {
    f32 pos[3];
    u32 clr;
    f32 tex[2];
};
// The same for particles and other runs of quads: one GX_QUADS primitive of `quads` quads, as
// GXBegin(GX_QUADS, fmt, 4 * quads) and the vertices' GXPosition3f32, GXColor1u32 and
// GXTexCoord2f32 calls would send it. Under any other vertex descriptor, inside a primitive or
// while a display list is recorded it makes those calls.
void GXSubmitQuads(GXVtxFmt fmt, const GXColouredVertex* v, int quads);

// ---- Display lists (displaylist.cpp) ----
void GXBeginDisplayList(void* list, u32 size);
// Returns the list's length (a multiple of 32, zero padded), or 0 when it overflowed.
u32 GXEndDisplayList();
void GXCallDisplayList(const void* list, u32 nbytes);
// Many copies of one list in one draw (this library's addition for models drawn hundreds of
// times a frame). Copy i is drawn as if GXLoadPosMtxImm and GXLoadNrmMtxImm had loaded
// inst[i].mtx at posSlot, the same matrix without its translation had been loaded (both ways)
// at rotSlot, and GXSetTevKColor had set constant colour 0 to inst[i].kColor0, before
// GXCallDisplayList. The state afterwards is the one the last copy's loads leave.
struct GXInstance {
    Mtx mtx;
    GXColor kColor0;
};
void GXCallDisplayListInstanced(const void* list, u32 nbytes, const GXInstance* inst, u32 count,
                                u32 posSlot, u32 rotSlot);

// ---- Transforms (transform.cpp) ----
void GXSetProjection(const Mtx44 m, GXProjectionType type);
// Seven floats: type, then the six parameters of the matrix (scale/offset pairs).
void GXSetProjectionv(const f32* p);
void GXGetProjectionv(f32* p);
void GXLoadPosMtxImm(const Mtx m, u32 id);
void GXLoadNrmMtxImm(const Mtx m, u32 id);
void GXLoadNrmMtxImm3x3(const f32 m[3][3], u32 id);
void GXLoadTexMtxImm(const f32 m[][4], u32 id, GXTexMtxType type);
void GXSetCurrentMtx(u32 id);
void GXSetViewport(f32 left, f32 top, f32 width, f32 height, f32 nearZ, f32 farZ);
void GXSetViewportJitter(f32 left, f32 top, f32 width, f32 height, f32 nearZ, f32 farZ, u32 field);
void GXGetViewportv(f32* vp);
void GXSetScissor(u32 left, u32 top, u32 width, u32 height);
void GXGetScissor(u32* left, u32* top, u32* width, u32* height);
void GXSetScissorBoxOffset(s32 xOffset, s32 yOffset);
void GXSetCullMode(GXCullMode mode);
void GXGetCullMode(GXCullMode* mode);
void GXSetCoPlanar(GXBool enable);
void GXSetLineWidth(u8 width, u32 texOffsets);
void GXSetPointSize(u8 size, u32 texOffsets);
void GXSetClipMode(u32 mode);

// ---- Texture coordinate generation (transform.cpp) ----
void GXSetNumTexGens(u8 n);
void GXSetTexCoordGen(GXTexCoordID dst, GXTexGenType type, GXTexGenSrc src, u32 mtx);
void GXSetTexCoordGen2(GXTexCoordID dst, GXTexGenType type, GXTexGenSrc src, u32 mtx,
                       GXBool normalize, u32 postMtx);

// ---- Lighting (light.cpp) ----
void GXSetNumChans(u8 n);
void GXSetChanCtrl(GXChannelID chan, GXBool enable, GXColorSrc ambSrc, GXColorSrc matSrc,
                   u32 lightMask, GXDiffuseFn diffFn, GXAttnFn attnFn);
void GXSetChanAmbColor(GXChannelID chan, GXColor color);
void GXSetChanMatColor(GXChannelID chan, GXColor color);
void GXInitLightPos(GXLightObj* lt, f32 x, f32 y, f32 z);
void GXInitLightDir(GXLightObj* lt, f32 nx, f32 ny, f32 nz);
void GXInitLightColor(GXLightObj* lt, GXColor color);
void GXInitLightAttn(GXLightObj* lt, f32 a0, f32 a1, f32 a2, f32 k0, f32 k1, f32 k2);
void GXInitLightAttnA(GXLightObj* lt, f32 a0, f32 a1, f32 a2);
void GXInitLightAttnK(GXLightObj* lt, f32 k0, f32 k1, f32 k2);
void GXInitLightSpot(GXLightObj* lt, f32 cutoff, GXSpotFn fn);
void GXInitLightDistAttn(GXLightObj* lt, f32 refDistance, f32 refBrightness, GXDistAttnFn fn);
void GXLoadLightObjImm(const GXLightObj* lt, GXLightID light);

// ---- Textures (texture.cpp) ----
void GXInitTexObj(GXTexObj* obj, void* image, u16 width, u16 height, GXTexFmt format,
                  GXTexWrapMode wrapS, GXTexWrapMode wrapT, GXBool mipmap);
void GXInitTexObjLOD(GXTexObj* obj, GXTexFilter minFilt, GXTexFilter magFilt, f32 minLod,
                     f32 maxLod, f32 lodBias, GXBool biasClamp, GXBool doEdgeLod,
                     GXAnisotropy maxAniso);
void GXInitTexObjWrapMode(GXTexObj* obj, GXTexWrapMode s, GXTexWrapMode t);
void GXInitTexObjFilter(GXTexObj* obj, GXTexFilter minFilt, GXTexFilter magFilt);
void GXInitTexObjData(GXTexObj* obj, void* image);
void GXInitTexObjCI(GXTexObj* obj, void* image, u16 width, u16 height, GXCITexFmt format,
                    GXTexWrapMode wrapS, GXTexWrapMode wrapT, GXBool mipmap, u32 tlutName);
void GXInitTexObjTlut(GXTexObj* obj, u32 tlutName);
void GXInitTlutObj(GXTlutObj* obj, void* lut, GXTlutFmt format, u16 entries);
// Copies the palette into the TMEM slot: later changes to its memory need another load.
void GXLoadTlut(const GXTlutObj* obj, u32 tlutName);
u16 GXGetTexObjWidth(const GXTexObj* obj);
u16 GXGetTexObjHeight(const GXTexObj* obj);
void* GXGetTexObjData(const GXTexObj* obj);
GXTexFmt GXGetTexObjFmt(const GXTexObj* obj);
GXBool GXGetTexObjMipMap(const GXTexObj* obj);
void GXLoadTexObj(const GXTexObj* obj, GXTexMapID id);
u32 GXGetTexBufferSize(u16 width, u16 height, u32 format, GXBool mipmap, u8 maxLod);
void GXInvalidateTexAll();

// ---- Texture environment (tev.cpp) ----
void GXSetNumTevStages(u8 n);
void GXSetTevOp(GXTevStageID stage, GXTevMode mode);
void GXSetTevOrder(GXTevStageID stage, GXTexCoordID coord, GXTexMapID map, GXChannelID color);
void GXSetTevColorIn(GXTevStageID stage, GXTevColorArg a, GXTevColorArg b, GXTevColorArg c,
                     GXTevColorArg d);
void GXSetTevAlphaIn(GXTevStageID stage, GXTevAlphaArg a, GXTevAlphaArg b, GXTevAlphaArg c,
                     GXTevAlphaArg d);
void GXSetTevColorOp(GXTevStageID stage, GXTevOp op, GXTevBias bias, GXTevScale scale, GXBool clamp,
                     GXTevRegID out);
void GXSetTevAlphaOp(GXTevStageID stage, GXTevOp op, GXTevBias bias, GXTevScale scale, GXBool clamp,
                     GXTevRegID out);
void GXSetTevColor(GXTevRegID reg, GXColor color);
void GXSetTevColorS10(GXTevRegID reg, GXColorS10 color);
void GXSetTevKColor(GXTevKColorID id, GXColor color);
void GXSetTevKColorSel(GXTevStageID stage, GXTevKColorSel sel);
void GXSetTevKAlphaSel(GXTevStageID stage, GXTevKAlphaSel sel);
void GXSetTevSwapMode(GXTevStageID stage, GXTevSwapSel rasSel, GXTevSwapSel texSel);
void GXSetTevSwapModeTable(GXTevSwapSel table, GXTevColorChan red, GXTevColorChan green,
                           GXTevColorChan blue, GXTevColorChan alpha);
void GXSetAlphaCompare(GXCompare comp0, u8 ref0, GXAlphaOp op, GXCompare comp1, u8 ref1);
void GXSetZTexture(u32 op, GXTexFmt fmt, u32 bias);

// ---- Indirect texturing (tev.cpp) ----
void GXSetNumIndStages(u8 n);
void GXSetIndTexOrder(GXIndTexStageID stage, GXTexCoordID coord, GXTexMapID map);
void GXSetIndTexCoordScale(GXIndTexStageID stage, GXIndTexScale scaleS, GXIndTexScale scaleT);
void GXSetIndTexMtx(GXIndTexMtxID id, const f32 offset[2][3], s8 scaleExp);
void GXSetTevIndirect(GXTevStageID stage, GXIndTexStageID indStage, GXIndTexFormat format,
                      GXIndTexBiasSel biasSel, GXIndTexMtxID matrixSel, GXIndTexWrap wrapS,
                      GXIndTexWrap wrapT, GXBool addPrev, GXBool utcLod, GXIndTexAlphaSel alphaSel);
void GXSetTevDirect(GXTevStageID stage);

// ---- Pixel state (pixel.cpp) ----
void GXSetFog(GXFogType type, f32 startZ, f32 endZ, f32 nearZ, f32 farZ, GXColor color);
void GXSetBlendMode(GXBlendMode type, GXBlendFactor src, GXBlendFactor dst, GXLogicOp op);
void GXSetZMode(GXBool compareEnable, GXCompare func, GXBool updateEnable);
void GXSetZCompLoc(GXBool beforeTex);
void GXSetColorUpdate(GXBool enable);
void GXSetAlphaUpdate(GXBool enable);
void GXSetDstAlpha(GXBool enable, u8 alpha);
void GXSetDither(GXBool enable);

// ---- Frame buffer, copies and direct access (framebuffer.cpp) ----
void GXSetPixelFmt(GXPixelFmt pixFmt, GXZFmt16 zFmt);
void GXSetCopyClear(GXColor color, u32 clearZ);
void GXSetCopyFilter(GXBool aa, const u8 samplePattern[12][2], GXBool vf, const u8 vfilter[7]);
void GXSetDispCopySrc(u16 left, u16 top, u16 width, u16 height);
void GXSetDispCopyDst(u16 width, u16 height);
f32 GXGetYScaleFactor(u16 efbHeight, u16 xfbHeight);
u32 GXSetDispCopyYScale(f32 yScale);
void GXSetDispCopyGamma(GXGamma gamma);
void GXSetDispCopyFrame2Field(u32 mode);
void GXCopyDisp(void* dest, GXBool clear);
void GXSetTexCopySrc(u16 left, u16 top, u16 width, u16 height);
void GXSetTexCopyDst(u16 width, u16 height, GXTexFmt format, GXBool mipmap);
void GXCopyTex(void* dest, GXBool clear);
void GXPokeARGB(u16 x, u16 y, u32 color);
void GXPeekARGB(u16 x, u16 y, u32* color);
void GXPokeZ(u16 x, u16 y, u32 z);
void GXPeekZ(u16 x, u16 y, u32* z);
void GXPokeZMode(GXBool compareEnable, GXCompare func, GXBool updateEnable);
void GXPokeBlendMode(GXBlendMode type, GXBlendFactor src, GXBlendFactor dst, GXLogicOp op);
void GXPokeAlphaUpdate(GXBool enable);
void GXPokeColorUpdate(GXBool enable);
void GXPokeDstAlpha(GXBool enable, u8 alpha);
void GXPokeAlphaMode(GXCompare func, u8 threshold);
void GXPokeDither(GXBool enable);
