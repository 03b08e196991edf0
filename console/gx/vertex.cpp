// Vertex submission: descriptor and formats, immediate-mode vertices assembled at each call
// with the call's own data type, and the batch of draws sent to the back end.
#include <cstring>
#include <vector>

#include "console/gx/backend.h"
#include "console/gx/gxhost.h"
#include "console/gx/gxinternal.h"
#include "console/gx/vtxdecode.h"

static GXDrawKind sBatchKind = GX_DRAW_TRIANGLES;
static std::vector<GXVertex> sBatch;
static std::vector<GXVertex> sPrim; // vertices of the primitive being sent
static u8 sPrimType = 0;
static u8 sPrimFmt = 0;
static int sPrimCount = 0;
static bool sInPrim = false;
static u8 sOrder[GX_VA_MAX_ATTR]; // attributes a vertex carries, in order
static int sOrderCount = 0;
static int sCursor = 0;
static GXVertex sCurrent;
static u16 sIndices[GX_VA_MAX_ATTR];

enum { kMaxBatchVertices = 3 * 16384 };

static const GXInstances* sInstances = nullptr; // copies of the draws being batched
static u64 sDrawCount = 0;

void GX_FlushBatch() {
    if (sBatch.empty()) return;
    if (sInstances)
        GX_Backend()->DrawInstanced(gGX, sBatchKind, sBatch.data(), int(sBatch.size()),
                                    *sInstances);
    else
        GX_Backend()->Draw(gGX, sBatchKind, sBatch.data(), int(sBatch.size()));
    sDrawCount++;
    sBatch.clear();
}

void GX_SetBatchInstances(const GXInstances* copies) {
    GX_FlushBatch();
    sInstances = copies;
}

u64 GX_DrawCount() {
    return sDrawCount;
}

void GX_SubmitPrimitive(u8 primitive, const GXVertex* v, int count) {
    GXDrawKind kind;
    int size = GX_ListSize(primitive, count, &kind);
    if (size < 0) {
        GX_ReportUnsupported("primitive", primitive);
        return;
    }
    if (size == 0) return;
    if (!sBatch.empty() && (kind != sBatchKind || sBatch.size() + size_t(size) > kMaxBatchVertices))
        GX_FlushBatch();
    sBatchKind = kind;
    // Converted straight into the batch.
    GX_ToList(primitive, v, count, &kind, sBatch);
}

void GXClearVtxDesc() {
    GXState& s = GX_Modify();
    memset(s.vcd, 0, sizeof(s.vcd));
    s.vcd[GX_VA_POS] = GX_DIRECT;
}

void GXSetVtxDesc(GXAttr attr, GXAttrType type) {
    if (unsigned(attr) >= GX_VA_MAX_ATTR || unsigned(type) > GX_INDEX16) {
        GX_ReportUnsupported("vertex descriptor", u32(attr) << 8 | type);
        return;
    }
    GX_Modify().vcd[attr] = u8(type);
}

void GXSetVtxAttrFmt(GXVtxFmt fmt, GXAttr attr, GXCompCnt cnt, GXCompType type, u8 frac) {
    if (unsigned(fmt) >= GX_MAX_VTXFMT || unsigned(attr) >= GX_VA_MAX_ATTR) {
        GX_ReportUnsupported("vertex format", u32(fmt) << 8 | attr);
        return;
    }
    GX_Modify().vat[fmt][attr] = GXVtxAttrFmt{u8(cnt), u8(type), u8(frac)};
}

void GXSetArray(GXAttr attr, const void* base, u8 stride) {
    if (unsigned(attr) >= GX_VA_MAX_ATTR) return;
    GXState& s = GX_Modify();
    s.arrayBase[attr] = static_cast<const u8*>(base);
    s.arrayStride[attr] = stride;
}

void GXInvalidateVtxCache() {}

void GXBegin(GXPrimitive type, GXVtxFmt fmt, u16 count) {
    if (sInPrim) GX_ReportUnsupported("GXBegin inside GXBegin", type);
    sInPrim = true;
    sPrimType = u8(type);
    sPrimFmt = u8(fmt & 7);
    sPrimCount = count;
    sPrim.clear();
    sOrderCount = 0;
    for (int a = 0; a < GX_VA_MAX_ATTR; a++)
        if (gGX.vcd[a] != GX_NONE) sOrder[sOrderCount++] = u8(a);
    sCursor = 0;
    GX_DefaultVertex(&sCurrent);
    memset(sIndices, 0, sizeof(sIndices));
    if (GX_RecordingList()) GX_ListBeginPrimitive(u8(type | sPrimFmt), count);
    if (count == 0) sInPrim = false;
}

// The primitive is complete (and drawn) when its last vertex arrives, as in the pipe; GXEnd
// only checks that none is missing.
static void CompletePrimitive() {
    sInPrim = false;
    if (!GX_RecordingList()) GX_SubmitPrimitive(sPrimType, sPrim.data(), int(sPrim.size()));
}

void GXEnd() {
    if (!sInPrim) return;
    sInPrim = false;
    GX_ReportUnsupported("fewer vertices than GXBegin announced", u32(sPrimCount));
}

// The attribute the next call fills, or -1 outside a primitive.
static int NextAttr() {
    if (!sInPrim || sOrderCount == 0) return -1;
    return sOrder[sCursor];
}

static void Advance() {
    if (++sCursor < sOrderCount) return;
    sCursor = 0;
    sPrim.push_back(sCurrent);
    if (GX_RecordingList()) GX_ListAddVertex(sPrimFmt, sCurrent, sIndices);
    GX_DefaultVertex(&sCurrent);
    memset(sIndices, 0, sizeof(sIndices));
    if (int(sPrim.size()) == sPrimCount) CompletePrimitive();
}

// Stores numeric components (already scaled) into the next attribute.
static void PutValues(const f32* v, int n) {
    int a = NextAttr();
    if (a < 0) return;
    if (a == GX_VA_POS) {
        sCurrent.pos[0] = v[0];
        sCurrent.pos[1] = n > 1 ? v[1] : 0;
        sCurrent.pos[2] = n > 2 ? v[2] : 0;
    } else if (a == GX_VA_NRM) {
        for (int i = 0; i < 3; i++)
            sCurrent.nrm[i] = i < n ? v[i] : 0.0f;
    } else if (a >= GX_VA_TEX0) {
        sCurrent.tex[a - GX_VA_TEX0][0] = v[0];
        sCurrent.tex[a - GX_VA_TEX0][1] = n > 1 ? v[1] : 0.0f;
    } else if (a == GX_VA_CLR0 || a == GX_VA_CLR1) {
        GX_ReportUnsupported("numeric value sent for a colour", u32(a));
    }
    Advance();
}

// Integer components scaled by the fractional bits of the next attribute's format.
static void PutInts(const s32* v, int n) {
    int a = NextAttr();
    if (a < 0) return;
    const GXVtxAttrFmt& f = gGX.vat[sPrimFmt][a];
    int frac = f.frac;
    if (a == GX_VA_NRM) frac = n == 3 && f.type == GX_S8 ? 6 : f.type == GX_S16 ? 14 : 0;
    float scale = 1.0f / float(1u << (frac & 31));
    f32 out[3];
    for (int i = 0; i < n; i++)
        out[i] = float(v[i]) * scale;
    PutValues(out, n);
}

static void PutColor(u32 r, u32 g, u32 b, u32 a) {
    int at = NextAttr();
    if (at < 0) return;
    if (at == GX_VA_CLR0 || at == GX_VA_CLR1) {
        f32* c = sCurrent.clr[at - GX_VA_CLR0];
        c[0] = r / 255.0f;
        c[1] = g / 255.0f;
        c[2] = b / 255.0f;
        c[3] = a / 255.0f;
    } else {
        GX_ReportUnsupported("colour sent for another attribute", u32(at));
    }
    Advance();
}

static void PutIndex(u16 index) {
    int a = NextAttr();
    if (a < 0) return;
    u8 type = gGX.vcd[a];
    if (type != GX_INDEX8 && type != GX_INDEX16) {
        GX_ReportUnsupported("index sent for a direct attribute", u32(a));
    } else {
        sIndices[a] = index;
        const u8* base = gGX.arrayBase[a];
        if (a >= GX_VA_POS && base) {
            // One vertex of just this attribute, decoded through the array.
            GXState one;
            memset(one.vcd, 0, sizeof(one.vcd));
            one.vcd[a] = GX_DIRECT;
            memcpy(one.vat, gGX.vat, sizeof(one.vat));
            memset(one.arrayBase, 0, sizeof(one.arrayBase));
            GXVertex v;
            int size = GX_VertexSize(one, sPrimFmt);
            if (size > 0 && GX_DecodeVertices(one, sPrimFmt, base + u32(index) * gGX.arrayStride[a],
                                              u32(size), 1, &v) > 0) {
                if (a == GX_VA_POS)
                    memcpy(sCurrent.pos, v.pos, sizeof(v.pos));
                else if (a == GX_VA_NRM)
                    memcpy(sCurrent.nrm, v.nrm, sizeof(v.nrm));
                else if (a <= GX_VA_CLR1)
                    memcpy(sCurrent.clr[a - GX_VA_CLR0], v.clr[a - GX_VA_CLR0], 16);
                else
                    memcpy(sCurrent.tex[a - GX_VA_TEX0], v.tex[a - GX_VA_TEX0], 8);
            }
        }
    }
    Advance();
}

void GXPosition3f32(f32 x, f32 y, f32 z) {
    f32 v[3] = {x, y, z};
    PutValues(v, 3);
}
void GXPosition2f32(f32 x, f32 y) {
    f32 v[2] = {x, y};
    PutValues(v, 2);
}
void GXPosition3s16(s16 x, s16 y, s16 z) {
    s32 v[3] = {x, y, z};
    PutInts(v, 3);
}
void GXPosition2s16(s16 x, s16 y) {
    s32 v[2] = {x, y};
    PutInts(v, 2);
}
void GXPosition3u16(u16 x, u16 y, u16 z) {
    s32 v[3] = {x, y, z};
    PutInts(v, 3);
}
void GXPosition3s8(s8 x, s8 y, s8 z) {
    s32 v[3] = {x, y, z};
    PutInts(v, 3);
}
void GXPosition3u8(u8 x, u8 y, u8 z) {
    s32 v[3] = {x, y, z};
    PutInts(v, 3);
}
void GXPosition1x16(u16 index) {
    PutIndex(index);
}
void GXPosition1x8(u8 index) {
    PutIndex(index);
}
void GXNormal3f32(f32 x, f32 y, f32 z) {
    f32 v[3] = {x, y, z};
    PutValues(v, 3);
}
void GXNormal3s16(s16 x, s16 y, s16 z) {
    f32 v[3] = {x / 16384.0f, y / 16384.0f, z / 16384.0f};
    PutValues(v, 3);
}
void GXNormal3s8(s8 x, s8 y, s8 z) {
    f32 v[3] = {x / 64.0f, y / 64.0f, z / 64.0f};
    PutValues(v, 3);
}
void GXNormal1x16(u16 index) {
    PutIndex(index);
}
void GXNormal1x8(u8 index) {
    PutIndex(index);
}
void GXColor4u8(u8 r, u8 g, u8 b, u8 a) {
    PutColor(r, g, b, a);
}
void GXColor3u8(u8 r, u8 g, u8 b) {
    PutColor(r, g, b, 255);
}
void GXColor1u32(u32 c) {
    PutColor(c >> 24, (c >> 16) & 255, (c >> 8) & 255, c & 255);
}
void GXColor1u16(u16 c) {
    int a = NextAttr();
    u8 type = a >= 0 ? gGX.vat[sPrimFmt][a].type : u8(GX_RGBA4);
    u8 bytes[2] = {u8(c >> 8), u8(c)};
    f32 rgba[4];
    GX_DecodeColor(bytes, type == GX_RGB565 ? GX_RGB565 : GX_RGBA4, rgba);
    PutColor(u32(rgba[0] * 255 + 0.5f), u32(rgba[1] * 255 + 0.5f), u32(rgba[2] * 255 + 0.5f),
             u32(rgba[3] * 255 + 0.5f));
}
void GXColor1x16(u16 index) {
    PutIndex(index);
}
void GXColor1x8(u8 index) {
    PutIndex(index);
}
void GXTexCoord2f32(f32 s, f32 t) {
    f32 v[2] = {s, t};
    PutValues(v, 2);
}
void GXTexCoord1f32(f32 s) {
    PutValues(&s, 1);
}
void GXTexCoord2s16(s16 s, s16 t) {
    s32 v[2] = {s, t};
    PutInts(v, 2);
}
void GXTexCoord2u16(u16 s, u16 t) {
    s32 v[2] = {s, t};
    PutInts(v, 2);
}
void GXTexCoord2s8(s8 s, s8 t) {
    s32 v[2] = {s, t};
    PutInts(v, 2);
}
void GXTexCoord2u8(u8 s, u8 t) {
    s32 v[2] = {s, t};
    PutInts(v, 2);
}
void GXTexCoord1x16(u16 index) {
    PutIndex(index);
}
void GXTexCoord1x8(u8 index) {
    PutIndex(index);
}
void GXMatrixIndex1x8(u8 index) {
    int a = NextAttr();
    if (a < 0) return;
    if (a >= GX_VA_POS)
        GX_ReportUnsupported("matrix index sent for another attribute", u32(a));
    else
        sCurrent.mtxIdx[a] = index;
    sIndices[a] = index;
    Advance();
}
