// Vertex data in the console's byte layout (big-endian, laid out by the vertex descriptor
// and the attribute format), decoded to GXVertex, and primitives turned into lists.
// Pure functions: no state but what they are given.
#pragma once
#include <array>
#include <vector>

#include "console/gx/gxstate.h"

// Default attribute values of a vertex that does not carry them: normal +z, white colours,
// everything else zero.
inline constexpr GXVertex kGXDefaultVertex = [] {
    GXVertex v{};
    v.nrm[2] = 1.0f;
    for (auto& colour : v.clr)
        for (f32& c : colour)
            c = 1.0f;
    return v;
}();
void GX_DefaultVertex(GXVertex* v);

// A colour byte as the fraction of 255 the back ends receive.
inline constexpr std::array<f32, 256> kGXUnitByte = [] {
    std::array<f32, 256> t{};
    for (int i = 0; i < 256; i++)
        t[size_t(i)] = f32(i) / 255.0f;
    return t;
}();

// Bytes one vertex takes for the descriptor and format, or -1 when a format is unusable.
int GX_VertexSize(const GXState& s, int fmt);

// Decodes count vertices from data (size bytes). Returns the bytes used, or -1 when the data
// is too short or a format is unusable (out is then incomplete).
int GX_DecodeVertices(const GXState& s, int fmt, const u8* data, u32 size, int count,
                      GXVertex* out);

// Encodes one vertex in the descriptor's layout (the inverse of decoding; index attributes
// take the given indices). Appends to out.
void GX_EncodeVertex(const GXState& s, int fmt, const GXVertex& v, const u16* indices,
                     std::vector<u8>& out);

// Decodes one attribute value (count components of the given type) at p.
void GX_DecodeComponents(const u8* p, int type, int count, int frac, f32* out);
// Colour of the given colour type at p, as 0..1 RGBA. Returns the bytes read.
int GX_DecodeColor(const u8* p, int type, f32* rgba);

// The number of list vertices a primitive of count vertices becomes, and their kind; -1 for
// an unknown primitive.
int GX_ListSize(u8 primitive, int count, GXDrawKind* kind);
// Turns a primitive into a list: strips, fans and quads into triangles, line strips into
// lines. Returns false (and appends nothing) for an unknown primitive.
bool GX_ToList(u8 primitive, const GXVertex* v, int count, GXDrawKind* kind,
               std::vector<GXVertex>& out);
