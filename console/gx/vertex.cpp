// Vertex submission: descriptor and formats, immediate-mode vertices assembled at each call
// with the call's own data type, and the batch of draws sent to the back end.
#include <array>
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
static u8 sOrderOf[GX_VA_MAX_ATTR] = {0xFF}; // the descriptor sOrder was made from
// The defaults each primitive's first vertex starts from. A copy the compiler cannot see into
// is copied as it is, which is quicker here than the block fill it would make of the constant.
static GXVertex sDefaultVertex = kGXDefaultVertex;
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

// Whether the descriptor is position, colour 0 and texture coordinate 0, all direct, with the
// normal too or not.
static bool DirectQuadDescriptor(bool normal = true) {
    for (int a = 0; a < GX_VA_MAX_ATTR; a++) {
        const bool carried =
            a == GX_VA_POS || (normal && a == GX_VA_NRM) || a == GX_VA_CLR0 || a == GX_VA_TEX0;
        if (gGX.vcd[a] != (carried ? GX_DIRECT : GX_NONE)) return false;
    }
    return true;
}

void GXSubmitQuadStrips(GXVtxFmt fmt, const GXDirectVertex* v, int quads) {
    if (sInPrim || GX_RecordingList() || !DirectQuadDescriptor()) {
        for (int q = 0; q < quads; q++) {
            GXBegin(GX_TRIANGLESTRIP, fmt, 4);
            for (int k = 0; k < 4; k++) {
                const GXDirectVertex& d = v[4 * q + k];
                GXPosition3f32(d.pos[0], d.pos[1], d.pos[2]);
                GXNormal3f32(d.nrm[0], d.nrm[1], d.nrm[2]);
                GXColor4u8(d.clr[0], d.clr[1], d.clr[2], d.clr[3]);
                GXTexCoord2f32(d.tex[0], d.tex[1]);
            }
            GXEnd();
        }
        return;
    }
    // What the calls would assemble: each vertex from the defaults, with its four attributes,
    // turned into the strip's two triangles (0 1 2, then 2 1 3 to keep the winding) straight in
    // the batch, which is sent where a quad more would not fit, as one quad at a time would be.
    if (!sBatch.empty() && sBatchKind != GX_DRAW_TRIANGLES) GX_FlushBatch();
    sBatchKind = GX_DRAW_TRIANGLES;
    static const int kStripOrder[6] = {0, 1, 2, 2, 1, 3};
    GXVertex strip[4];
    for (int q = 0; q < quads; q++) {
        if (sBatch.size() + 6 > kMaxBatchVertices) GX_FlushBatch();
        for (int k = 0; k < 4; k++) {
            const GXDirectVertex& d = v[4 * q + k];
            GXVertex& out = strip[k];
            out = sDefaultVertex;
            memcpy(out.pos, d.pos, sizeof(out.pos));
            memcpy(out.nrm, d.nrm, sizeof(out.nrm));
            for (int c = 0; c < 4; c++)
                out.clr[0][c] = kGXUnitByte[d.clr[c]];
            memcpy(out.tex[0], d.tex, sizeof(out.tex[0]));
        }
        for (int k : kStripOrder)
            sBatch.push_back(strip[k]);
    }
}

void GXSubmitQuads(GXVtxFmt fmt, const GXColouredVertex* v, int quads) {
    if (quads <= 0) return;
    if (sInPrim || GX_RecordingList() || !DirectQuadDescriptor(false) || 4 * quads > 0xFFFF) {
        GXBegin(GX_QUADS, fmt, u16(4 * quads));
        for (int i = 0; i < 4 * quads; i++) {
            GXPosition3f32(v[i].pos[0], v[i].pos[1], v[i].pos[2]);
            GXColor1u32(v[i].clr);
            GXTexCoord2f32(v[i].tex[0], v[i].tex[1]);
        }
        GXEnd();
        return;
    }
    // What the calls would assemble (each vertex from the defaults with its three attributes)
    // and the primitive's drawing would make of it: two triangles a quad (0 1 2, 0 2 3) in the
    // batch, which is sent first when the whole primitive would not fit.
    sPrimType = u8(GX_QUADS);
    sPrimFmt = u8(fmt & 7);
    const size_t size = 6 * size_t(quads);
    if (!sBatch.empty() &&
        (sBatchKind != GX_DRAW_TRIANGLES || sBatch.size() + size > kMaxBatchVertices))
        GX_FlushBatch();
    sBatchKind = GX_DRAW_TRIANGLES;
    static const int kQuadOrder[6] = {0, 1, 2, 0, 2, 3};
    GXVertex quad[4];
    for (int q = 0; q < quads; q++) {
        for (int k = 0; k < 4; k++) {
            const GXColouredVertex& d = v[4 * q + k];
            GXVertex& out = quad[k];
            out = sDefaultVertex;
            memcpy(out.pos, d.pos, sizeof(out.pos));
            out.clr[0][0] = kGXUnitByte[d.clr >> 24];
            out.clr[0][1] = kGXUnitByte[(d.clr >> 16) & 255];
            out.clr[0][2] = kGXUnitByte[(d.clr >> 8) & 255];
            out.clr[0][3] = kGXUnitByte[d.clr & 255];
            memcpy(out.tex[0], d.tex, sizeof(out.tex[0]));
        }
        for (int k : kQuadOrder)
            sBatch.push_back(quad[k]);
    }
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
    if (memcmp(sOrderOf, gGX.vcd, sizeof(sOrderOf)) != 0) {
        memcpy(sOrderOf, gGX.vcd, sizeof(sOrderOf));
        sOrderCount = 0;
        for (int a = 0; a < GX_VA_MAX_ATTR; a++)
            if (gGX.vcd[a] != GX_NONE) sOrder[sOrderCount++] = u8(a);
    }
    sCursor = 0;
    sCurrent = sDefaultVertex;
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

// The vertex being assembled starts from the defaults at GXBegin. Each call for an attribute
// then sets all of that attribute's fields and its index (to the default where the call
// carries nothing usable), so a finished vertex needs no reset before the next one.
static void Advance() {
    if (++sCursor < sOrderCount) return;
    sCursor = 0;
    sPrim.push_back(sCurrent);
    if (GX_RecordingList()) GX_ListAddVertex(sPrimFmt, sCurrent, sIndices);
    if (int(sPrim.size()) == sPrimCount) CompletePrimitive();
}

// Puts the default value into the fields of attribute a.
static void ClearAttr(int a) {
    const GXVertex& d = kGXDefaultVertex;
    if (a < GX_VA_POS)
        sCurrent.mtxIdx[a] = d.mtxIdx[a];
    else if (a == GX_VA_POS)
        memcpy(sCurrent.pos, d.pos, sizeof(d.pos));
    else if (a == GX_VA_NRM)
        memcpy(sCurrent.nrm, d.nrm, sizeof(d.nrm));
    else if (a <= GX_VA_CLR1)
        memcpy(sCurrent.clr[a - GX_VA_CLR0], d.clr[a - GX_VA_CLR0], sizeof(d.clr[0]));
    else
        memcpy(sCurrent.tex[a - GX_VA_TEX0], d.tex[a - GX_VA_TEX0], sizeof(d.tex[0]));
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
    } else {
        ClearAttr(a);
        if (a == GX_VA_CLR0 || a == GX_VA_CLR1)
            GX_ReportUnsupported("numeric value sent for a colour", u32(a));
    }
    sIndices[a] = 0;
    Advance();
}

// 1 / 2^i for each count of fractional bits.
static constexpr std::array<f32, 32> kInverse = [] {
    std::array<f32, 32> t{};
    for (int i = 0; i < 32; i++)
        t[size_t(i)] = 1.0f / f32(1u << i);
    return t;
}();

// Integer components scaled by the fractional bits of the next attribute's format.
static void PutInts(const s32* v, int n) {
    int a = NextAttr();
    if (a < 0) return;
    const GXVtxAttrFmt& f = gGX.vat[sPrimFmt][a];
    int frac = f.frac;
    if (a == GX_VA_NRM) frac = n == 3 && f.type == GX_S8 ? 6 : f.type == GX_S16 ? 14 : 0;
    float scale = kInverse[frac & 31];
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
        c[0] = kGXUnitByte[r & 255];
        c[1] = kGXUnitByte[g & 255];
        c[2] = kGXUnitByte[b & 255];
        c[3] = kGXUnitByte[a & 255];
    } else {
        ClearAttr(at);
        GX_ReportUnsupported("colour sent for another attribute", u32(at));
    }
    sIndices[at] = 0;
    Advance();
}

static void PutIndex(u16 index) {
    int a = NextAttr();
    if (a < 0) return;
    u8 type = gGX.vcd[a];
    ClearAttr(a);
    if (type != GX_INDEX8 && type != GX_INDEX16) {
        sIndices[a] = 0;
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

// Three floats for attr. The calls a model's vertices are sent with store them straight into
// the attribute's field when it is the one expected, as PutValues would; any other attribute
// takes the general path.
static void PutThree(int attr, f32* field, f32 x, f32 y, f32 z) {
    if (NextAttr() == attr) {
        field[0] = x;
        field[1] = y;
        field[2] = z;
        sIndices[attr] = 0;
        Advance();
        return;
    }
    f32 v[3] = {x, y, z};
    PutValues(v, 3);
}

void GXPosition3f32(f32 x, f32 y, f32 z) {
    PutThree(GX_VA_POS, sCurrent.pos, x, y, z);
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
    PutThree(GX_VA_NRM, sCurrent.nrm, x, y, z);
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
// A 16-bit colour in the attribute's format (RGB565, or else RGBA4), widened in integers
// exactly as the display-list decoder widens it.
void GXColor1u16(u16 c) {
    int a = NextAttr();
    u8 type = a >= 0 ? gGX.vat[sPrimFmt][a].type : u8(GX_RGBA4);
    if (type == GX_RGB565) {
        u32 r = (c >> 11) & 31, g = (c >> 5) & 63, b = c & 31;
        PutColor((r << 3) | (r >> 2), (g << 2) | (g >> 4), (b << 3) | (b >> 2), 255);
    } else {
        PutColor(((c >> 12) & 15) * 17, ((c >> 8) & 15) * 17, ((c >> 4) & 15) * 17, (c & 15) * 17);
    }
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
    int a = NextAttr();
    if (a >= GX_VA_TEX0) {
        float scale = kInverse[gGX.vat[sPrimFmt][a].frac & 31];
        f32* out = sCurrent.tex[a - GX_VA_TEX0];
        out[0] = float(s32(s)) * scale;
        out[1] = float(s32(t)) * scale;
        sIndices[a] = 0;
        Advance();
        return;
    }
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
    if (a >= GX_VA_POS) {
        ClearAttr(a);
        GX_ReportUnsupported("matrix index sent for another attribute", u32(a));
    } else {
        sCurrent.mtxIdx[a] = index;
    }
    sIndices[a] = index;
    Advance();
}
