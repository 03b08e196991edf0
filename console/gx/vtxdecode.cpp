/*
 * Converts vertices between big-endian byte streams and GXVertex, and flattens primitives into
 * plain point, line or triangle lists. Both directions walk the attributes in ascending index
 * order and let the descriptor in GXState decide, attribute by attribute, whether the stream holds
 * nothing, an index or the value itself. GX_VertexSize fixes the stride first, so
 * GX_DecodeVertices can check the stream's length once and then read it without further tests. The
 * size helpers answer -1 for an unusable format, and that must be caught before the result serves
 * as a length.
 */
#include "console/gx/vtxdecode.h"

#include "console/bigendian.h"

#include <cstring>

void GX_DefaultVertex(GXVertex* v) {
    *v = kGXDefaultVertex;
}

static int ComponentBytes(int type) {
    switch (type) {
    case GX_U8:
    case GX_S8:
        return 1;
    case GX_U16:
    case GX_S16:
        return 2;
    case GX_F32:
        return 4;
    default:
        return -1;
    }
}

static int ColorBytes(int type) {
    switch (type) {
    case GX_RGB565:
    case GX_RGBA4:
        return 2;
    case GX_RGB8:
    case GX_RGBA6:
        return 3;
    // The fourth byte of GX_RGBX8 carries no colour but still takes up space, so it has to count
    // towards the stride.
    case GX_RGBX8:
    case GX_RGBA8:
        return 4;
    default:
        return -1;
    }
}

// Component count and fractional bits of an attribute in a format.
static int ComponentCount(int attr, const GXVtxAttrFmt& f) {
    if (attr == GX_VA_POS) return f.cnt == GX_POS_XY ? 2 : 3;
    // Normals are accepted only as a plain xyz triple. The -1 travels through ValueBytes and makes
    // GX_VertexSize reject the format.
    if (attr == GX_VA_NRM) return f.cnt == GX_NRM_XYZ ? 3 : -1;
    return f.cnt == GX_TEX_S ? 1 : 2;
}

static int FracBits(int attr, const GXVtxAttrFmt& f) {
    // Normals ignore the format's frac field: their fixed-point scale follows from the type alone.
    // A GX_S8 component of 64 decodes to 64 / 64 = 1.0.
    if (attr == GX_VA_NRM) return f.type == GX_S8 ? 6 : f.type == GX_S16 ? 14 : 0;
    return f.type == GX_F32 ? 0 : f.frac;
}

// Size of an attribute's value in an array or a direct stream.
static int ValueBytes(int attr, const GXVtxAttrFmt& f) {
    // Attributes below GX_VA_POS are matrix indices, a single byte whatever the format says.
    if (attr < GX_VA_POS) return 1;
    if (attr == GX_VA_CLR0 || attr == GX_VA_CLR1) return ColorBytes(f.type);
    int n = ComponentCount(attr, f), b = ComponentBytes(f.type);
    // Both factors are tested before multiplying, because two values of -1 would give a believable
    // size of 1. An xyz position in GX_S16 takes 3 * 2 = 6 bytes.
    return n < 0 || b < 0 ? -1 : n * b;
}

int GX_VertexSize(const GXState& s, int fmt) {
    if (fmt < 0 || fmt >= GX_MAX_VTXFMT) return -1;
    int size = 0;
    for (int a = 0; a < GX_VA_MAX_ATTR; a++) {
        switch (s.vcd[a]) {
        case GX_NONE:
            break;
        case GX_INDEX8:
            // An indexed attribute counts with the width of its index only, and its value format
            // is not looked at here. A direct xyz GX_F32 position plus one GX_INDEX8 attribute
            // makes 12 + 1 = 13 bytes.
            size += 1;
            break;
        case GX_INDEX16:
            size += 2;
            break;
        case GX_DIRECT: {
            int b = ValueBytes(a, s.vat[fmt][a]);
            if (b < 0) return -1;
            size += b;
            break;
        }
        default:
            return -1;
        }
    }
    return size;
}

void GX_DecodeComponents(const u8* p, int type, int count, int frac, f32* out) {
    // The mask keeps the shift below 32, where it is defined. With frac 8 a raw 384 becomes 384 /
    // 256 = 1.5.
    float scale = 1.0f / float(1u << (frac & 31));
    for (int i = 0; i < count; i++) {
        switch (type) {
        case GX_U8:
            out[i] = float(p[i]) * scale;
            break;
        case GX_S8:
            // The cast restores the sign before the conversion to float: 0xC0 is -64, which with
            // frac 6 gives -1.0.
            out[i] = float(s8(p[i])) * scale;
            break;
        case GX_U16:
            out[i] = float(Console_BE16(p + 2 * i)) * scale;
            break;
        case GX_S16:
            out[i] = float(s16(Console_BE16(p + 2 * i))) * scale;
            break;
        case GX_F32: {
            // The bytes are put in order as an integer and then copied bit for bit. The scale does
            // not apply to floats.
            u32 bits = Console_BE32(p + 4 * i);
            memcpy(&out[i], &bits, 4);
            break;
        }
        default:
            out[i] = 0.0f;
            break;
        }
    }
}

int GX_DecodeColor(const u8* p, int type, f32* c) {
    // Starting from 255 makes formats without alpha opaque, and leaves an unknown type white while
    // the return value is -1.
    u32 r = 255, g = 255, b = 255, a = 255;
    switch (type) {
    case GX_RGB565: {
        u16 v = Console_BE16(p);
        r = (v >> 11) & 31;
        g = (v >> 5) & 63;
        b = v & 31;
        // Repeating the top bits in the freed low bits stretches the range to a full 0..255: 31
        // becomes 248 | 7 = 255, and 16 becomes 128 | 4 = 132. A plain shift would stop at 248.
        r = (r << 3) | (r >> 2);
        g = (g << 2) | (g >> 4);
        b = (b << 3) | (b >> 2);
        break;
    }
    case GX_RGB8:
    case GX_RGBX8:
        r = p[0];
        g = p[1];
        b = p[2];
        break;
    case GX_RGBA4: {
        u16 v = Console_BE16(p);
        // Multiplying by 17 writes the same four bits into both halves of the byte, so 15 gives
        // 255 and 8 gives 136.
        r = ((v >> 12) & 15) * 17;
        g = ((v >> 8) & 15) * 17;
        b = ((v >> 4) & 15) * 17;
        a = (v & 15) * 17;
        break;
    }
    case GX_RGBA6: {
        // Three bytes hold four 6-bit channels, red in the highest bits.
        u32 v = u32(p[0]) << 16 | u32(p[1]) << 8 | p[2];
        r = (v >> 18) & 63;
        g = (v >> 12) & 63;
        b = (v >> 6) & 63;
        a = v & 63;
        r = (r << 2) | (r >> 4);
        g = (g << 2) | (g >> 4);
        b = (b << 2) | (b >> 4);
        a = (a << 2) | (a >> 4);
        break;
    }
    case GX_RGBA8:
        r = p[0];
        g = p[1];
        b = p[2];
        a = p[3];
        break;
    default:
        break;
    }
    // Each branch leaves the channels within 0..255, which the 256-entry table relies on.
    c[0] = kGXUnitByte[r];
    c[1] = kGXUnitByte[g];
    c[2] = kGXUnitByte[b];
    c[3] = kGXUnitByte[a];
    return ColorBytes(type);
}

// Stores one attribute value read at p into v.
static void StoreValue(int attr, const GXVtxAttrFmt& f, const u8* p, GXVertex* v) {
    if (attr < GX_VA_POS) {
        v->mtxIdx[attr] = p[0];
        return;
    }
    if (attr == GX_VA_CLR0 || attr == GX_VA_CLR1) {
        GX_DecodeColor(p, f.type, v->clr[attr - GX_VA_CLR0]);
        return;
    }
    // Three elements are enough for the largest count ComponentCount returns. GX_DecodeVertices
    // gets here only with formats whose ValueBytes is positive, so n is not -1.
    f32 tmp[3] = {0, 0, 0};
    int n = ComponentCount(attr, f);
    GX_DecodeComponents(p, f.type, n, FracBits(attr, f), tmp);
    if (attr == GX_VA_POS) {
        v->pos[0] = tmp[0];
        v->pos[1] = tmp[1];
        v->pos[2] = n == 3 ? tmp[2] : 0.0f;
    } else if (attr == GX_VA_NRM) {
        memcpy(v->nrm, tmp, sizeof(v->nrm));
    } else if (attr >= GX_VA_TEX0) {
        f32* t = v->tex[attr - GX_VA_TEX0];
        t[0] = tmp[0];
        t[1] = n == 2 ? tmp[1] : 0.0f;
    }
}

int GX_DecodeVertices(const GXState& s, int fmt, const u8* data, u32 size, int count,
                      GXVertex* out) {
    int vsize = GX_VertexSize(s, fmt);
    if (vsize < 0 || count < 0) return -1;
    // The product is formed in 64 bits so that a large count cannot wrap round and pass. Ten
    // vertices of 13 bytes need a size of at least 130. A descriptor without attributes has size
    // 0, which yields count default vertices and a result of 0.
    if (u64(vsize) * u64(count) > size) return -1;
    const GXVtxAttrFmt* vat = s.vat[fmt];
    const u8* p = data;
    for (int i = 0; i < count; i++) {
        GXVertex* v = &out[i];
        // Done before any attribute is stored, so whatever the stream does not supply has its
        // default even when the caller reuses out.
        GX_DefaultVertex(v);
        for (int a = 0; a < GX_VA_MAX_ATTR; a++) {
            switch (s.vcd[a]) {
            case GX_DIRECT:
                StoreValue(a, vat[a], p, v);
                // The step is positive, since GX_VertexSize has already turned away formats for
                // which ValueBytes gives -1.
                p += ValueBytes(a, vat[a]);
                break;
            case GX_INDEX8:
            case GX_INDEX16: {
                u32 index = s.vcd[a] == GX_INDEX8 ? p[0] : Console_BE16(p);
                // The index is consumed even if no value is fetched for it, or the attributes
                // after it would be read from the wrong offset.
                p += s.vcd[a] == GX_INDEX8 ? 1 : 2;
                // Indexed attributes without an array carry nothing the pipe reads.
                if (a >= GX_VA_POS && s.arrayBase[a] && ValueBytes(a, vat[a]) > 0)
                    StoreValue(a, vat[a], s.arrayBase[a] + index * s.arrayStride[a], v);
                break;
            }
            default:
                break;
            }
        }
    }
    return int(p - data);
}

static void Put16(std::vector<u8>& o, u32 v) {
    o.push_back(u8(v >> 8));
    o.push_back(u8(v));
}

static u32 ToByte(f32 c) {
    float v = c * 255.0f + 0.5f;
    // The half added above rounds to the nearest byte: 0.5 gives 127.5 + 0.5 = 128. Clamping comes
    // before the cast because converting an out-of-range float to an integer is undefined.
    return v <= 0.0f ? 0u : v >= 255.0f ? 255u : u32(v);
}

static void EncodeComponents(const f32* v, int type, int count, int frac, std::vector<u8>& o) {
    // Multiplies where GX_DecodeComponents divides: 1.5 with frac 8 goes back to 384.
    float scale = float(1u << (frac & 31));
    for (int i = 0; i < count; i++) {
        float x = v[i] * scale;
        switch (type) {
        case GX_U8:
        case GX_S8:
            // The cast truncates towards zero, so half a unit is added away from zero first: -2.6
            // becomes -3.1, then -3, stored as 0xFD. Going through s32 lets signed and unsigned
            // types share this line. Only the low bits are kept, so 300 is stored as 44.
            o.push_back(u8(s32(x < 0 ? x - 0.5f : x + 0.5f)));
            break;
        case GX_U16:
        case GX_S16:
            Put16(o, u16(s32(x < 0 ? x - 0.5f : x + 0.5f)));
            break;
        case GX_F32: {
            u32 bits;
            memcpy(&bits, &v[i], 4);
            // High half first gives big-endian order. Put16 cuts its argument down to 16 bits, so
            // the low half needs no mask.
            Put16(o, bits >> 16);
            Put16(o, bits);
            break;
        }
        default:
            break;
        }
    }
}

static void EncodeColor(const f32* c, int type, std::vector<u8>& o) {
    u32 r = ToByte(c[0]), g = ToByte(c[1]), b = ToByte(c[2]), a = ToByte(c[3]);
    switch (type) {
    case GX_RGB565:
        // Dropping the low bits undoes the bit repetition of GX_DecodeColor: 132 >> 3 is 16 again.
        Put16(o, (r >> 3) << 11 | (g >> 2) << 5 | (b >> 3));
        break;
    case GX_RGB8:
        o.insert(o.end(), {u8(r), u8(g), u8(b)});
        break;
    case GX_RGBX8:
        o.insert(o.end(), {u8(r), u8(g), u8(b), 0});
        break;
    case GX_RGBA4:
        Put16(o, (r >> 4) << 12 | (g >> 4) << 8 | (b >> 4) << 4 | (a >> 4));
        break;
    case GX_RGBA6: {
        u32 v = (r >> 2) << 18 | (g >> 2) << 12 | (b >> 2) << 6 | (a >> 2);
        o.insert(o.end(), {u8(v >> 16), u8(v >> 8), u8(v)});
        break;
    }
    case GX_RGBA8:
        o.insert(o.end(), {u8(r), u8(g), u8(b), u8(a)});
        break;
    default:
        break;
    }
}

void GX_EncodeVertex(const GXState& s, int fmt, const GXVertex& v, const u16* indices,
                     std::vector<u8>& out) {
    // The mask folds fmt into 0..7, so unlike GX_VertexSize this function has no way to report a
    // bad format.
    const GXVtxAttrFmt* vat = s.vat[fmt & 7];
    for (int a = 0; a < GX_VA_MAX_ATTR; a++) {
        // When indices is given it needs an entry for every attribute, and it also supplies the
        // bytes of direct matrix attributes. Without it those come from the vertex, and the
        // remaining indexed attributes get index 0.
        u16 index = indices ? indices[a] : a < GX_VA_POS ? v.mtxIdx[a] : 0;
        switch (s.vcd[a]) {
        case GX_INDEX8:
            out.push_back(u8(index));
            break;
        case GX_INDEX16:
            Put16(out, index);
            break;
        case GX_DIRECT:
            if (a < GX_VA_POS)
                out.push_back(u8(index));
            else if (a == GX_VA_POS)
                EncodeComponents(v.pos, vat[a].type, ComponentCount(a, vat[a]), FracBits(a, vat[a]),
                                 out);
            else if (a == GX_VA_NRM)
                EncodeComponents(v.nrm, vat[a].type, 3, FracBits(a, vat[a]), out);
            else if (a <= GX_VA_CLR1)
                EncodeColor(v.clr[a - GX_VA_CLR0], vat[a].type, out);
            else
                EncodeComponents(v.tex[a - GX_VA_TEX0], vat[a].type, ComponentCount(a, vat[a]),
                                 FracBits(a, vat[a]), out);
            break;
        default:
            break;
        }
    }
}

int GX_ListSize(u8 prim, int n, GXDrawKind* kind) {
    if (n < 0) n = 0;
    auto atLeast0 = [](int v) { return v > 0 ? v : 0; };
    // Only the top five bits choose the primitive, so opcodes that differ in the low three bits
    // are treated alike.
    switch (prim & 0xF8) {
    case GX_TRIANGLES:
        *kind = GX_DRAW_TRIANGLES;
        // Integer division drops an incomplete group at the end: 8 vertices make 2 triangles,
        // hence 6.
        return (n / 3) * 3;
    case GX_TRIANGLESTRIP:
    case GX_TRIANGLEFAN:
        *kind = GX_DRAW_TRIANGLES;
        // Each vertex after the second adds a triangle, so 5 vertices give 9. Fewer than 3 give 0
        // rather than a negative size.
        return 3 * atLeast0(n - 2);
    case GX_QUADS:
        *kind = GX_DRAW_TRIANGLES;
        // A quad becomes two triangles: 9 vertices hold 2 whole quads and give 12.
        return (n / 4) * 6;
    case GX_LINES:
        *kind = GX_DRAW_LINES;
        return (n / 2) * 2;
    case GX_LINESTRIP:
        *kind = GX_DRAW_LINES;
        return 2 * atLeast0(n - 1);
    case GX_POINTS:
        *kind = GX_DRAW_POINTS;
        return n;
    default:
        return -1;
    }
}

// Appends exactly as many vertices as GX_ListSize announces; the loops below must stay in step
// with its formulas. v must not point into out, because growing out may move its storage.
bool GX_ToList(u8 prim, const GXVertex* v, int n, GXDrawKind* kind, std::vector<GXVertex>& out) {
    int size = GX_ListSize(prim, n, kind);
    if (size < 0) return false;
    // Each vertex is copied once, straight into the list.
    switch (prim & 0xF8) {
    case GX_TRIANGLES:
    case GX_LINES:
    case GX_POINTS:
        // size is already rounded down to whole primitives, so leftover vertices are not copied.
        out.insert(out.end(), v, v + size);
        break;
    case GX_TRIANGLESTRIP:
        // Alternate triangles swap two vertices so that all keep the strip's winding.
        for (int i = 2; i < n; i++) {
            // Vertices 0 to 4 come out as (0,1,2), (2,1,3), (2,3,4).
            bool odd = (i & 1) != 0;
            out.push_back(odd ? v[i - 1] : v[i - 2]);
            out.push_back(odd ? v[i - 2] : v[i - 1]);
            out.push_back(v[i]);
        }
        break;
    case GX_TRIANGLEFAN:
        for (int i = 2; i < n; i++) {
            // All triangles share the first vertex: 0 to 3 come out as (0,1,2), (0,2,3).
            out.push_back(v[0]);
            out.push_back(v[i - 1]);
            out.push_back(v[i]);
        }
        break;
    case GX_QUADS:
        // Each quad is cut along the diagonal from its first to its third corner, and both halves
        // keep its winding. The condition skips an incomplete last quad.
        for (int i = 0; i + 3 < n; i += 4) {
            out.push_back(v[i]);
            out.push_back(v[i + 1]);
            out.push_back(v[i + 2]);
            out.push_back(v[i]);
            out.push_back(v[i + 2]);
            out.push_back(v[i + 3]);
        }
        break;
    case GX_LINESTRIP:
        // Inner vertices appear twice, as the end of one line and the start of the next.
        for (int i = 1; i < n; i++) {
            out.push_back(v[i - 1]);
            out.push_back(v[i]);
        }
        break;
    }
    return true;
}
