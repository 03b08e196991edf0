/*
 * Turns water geometry into a flat little-endian byte image, and parses the line-based text that
 * describes such geometry. ParseSource fills a Surface; Write lays it out in one growing buffer:
 * header, piece records, then piece by piece the group records, strips headers and strip data, and
 * the names last. Records point to one another by byte offsets from the start of the image, so the
 * buffer can move in memory while it grows. Write hands its buffer over at the very end, so a
 * failed call leaves the caller's output as it was.
 */
#include "tools/qsm/qsmwriter.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <sstream>

#include "tools/textsource.h"

namespace qsm {

namespace {

// Low byte first: 0x0102 is stored as 02 01 00 00. The four bytes must already exist, so callers
// grow the buffer with Append beforehand.
void Put32(std::vector<u8>& b, size_t at, u32 v) {
    for (int i = 0; i < 4; i++)
        b[at + size_t(i)] = u8(v >> (8 * i));
}

// The bit pattern is copied with memcpy because reading a float through an integer pointer would
// break the aliasing rules.
void PutF(std::vector<u8>& b, size_t at, float f) {
    u32 v;
    memcpy(&v, &f, 4);
    Put32(b, at, v);
}

void Put16(std::vector<u8>& b, size_t at, u16 v) {
    b[at] = u8(v);
    b[at + 1] = u8(v >> 8);
}

// While any is false the corners are just zeros, and the first point replaces them instead of
// being merged; otherwise every box would reach to the origin. A box that got no points is written
// as all zeros.
struct Box {
    float lo[3] = {0, 0, 0}, hi[3] = {0, 0, 0};
    bool any = false;
    void Add(const Vertex& v) {
        const float p[3] = {v.x, v.y, v.z};
        for (int i = 0; i < 3; i++) {
            lo[i] = any ? std::min(lo[i], p[i]) : p[i];
            hi[i] = any ? std::max(hi[i], p[i]) : p[i];
        }
        any = true;
    }
    void Add(const Box& b) {
        // An empty box still has zero corners, and merging them would stretch this box to the
        // origin.
        if (!b.any) return;
        for (int i = 0; i < 3; i++) {
            lo[i] = any ? std::min(lo[i], b.lo[i]) : b.lo[i];
            hi[i] = any ? std::max(hi[i], b.hi[i]) : b.hi[i];
        }
        any = true;
    }
    // Minimum corner, a zero word, size, a zero word.
    void Write(std::vector<u8>& b, size_t at) const {
        for (int i = 0; i < 3; i++) {
            PutF(b, at + 4 * size_t(i), lo[i]);
            // The second triple is an extent: x from -2 to 3 is stored as -2 at offset 0 and 5 at
            // offset 16.
            PutF(b, at + 16 + 4 * size_t(i), hi[i] - lo[i]);
        }
    }
};

// Returns the offset at which the new zeroed bytes begin, so a field that is not written later
// reads as zero. Growing may reallocate, which is why callers hold offsets and not pointers into
// the buffer.
size_t Append(std::vector<u8>& b, size_t bytes) {
    size_t at = b.size();
    b.resize(at + bytes, 0);
    return at;
}

} // namespace

bool Write(const Surface& surface, std::vector<u8>* out, std::string* error) {
    // Counts go into 16-bit fields, and 32767 is the largest that reads the same signed or
    // unsigned.
    if (surface.pieces.size() > 32767) {
        *error = "more than 32767 pieces";
        return false;
    }
    std::vector<u8> b(48, 0);
    size_t pieceArray = Append(b, 80 * surface.pieces.size());
    Put16(b, 4, u16(surface.pieces.size()));
    // An empty array is given offset 0 instead of the place where it would have started; the
    // groups of a piece follow the same rule.
    Put32(b, 8, surface.pieces.empty() ? 0 : u32(pieceArray));
    Box all;
    // The texts come after all records, so their offsets are unknown here; each entry remembers
    // which field has to be patched.
    std::vector<std::pair<size_t, std::string>> names; // field offset, text
    for (size_t i = 0; i < surface.pieces.size(); i++) {
        const Piece& piece = surface.pieces[i];
        size_t p = pieceArray + 80 * i;
        if (piece.groups.size() > 32767) {
            *error = "piece " + piece.name + ": more than 32767 material groups";
            return false;
        }
        names.push_back({p + 48, piece.name});
        Put16(b, p + 56, u16(piece.groups.size()));
        // All group records of a piece are appended before its first strip. That keeps them
        // contiguous, so 16 * k finds a record even though strip data of varying length follows.
        size_t groupArray = Append(b, 16 * piece.groups.size());
        Put32(b, p + 60, piece.groups.empty() ? 0 : u32(groupArray));
        Box box;
        for (size_t k = 0; k < piece.groups.size(); k++) {
            const Group& group = piece.groups[k];
            size_t g = groupArray + 16 * k;
            if (group.strips.size() > 32767) {
                *error = "piece " + piece.name + ": more than 32767 strips";
                return false;
            }
            names.push_back({g, group.material});
            Put16(b, g + 12, u16(group.strips.size()));
            // The strips header stays zero, and the strip records must follow it directly, since
            // no offset to them is stored. A group without strips still gets a header.
            size_t header = Append(b, 8);
            Put32(b, g + 4, u32(header));
            for (const Strip& strip : group.strips) {
                size_t n = strip.vertices.size();
                // The lower bound also protects the unsigned n - 2 below, which would wrap to a
                // huge number for 0 or 1 vertices.
                if (n < 2 || n > 65535) {
                    *error = "piece " + piece.name + ": a strip needs 2 to 65535 vertices";
                    return false;
                }
                size_t m = (n - 2) / 2;
                // For n = 4, m is 1 and the record takes 84 + 16 + 152 = 252 bytes: positions at
                // 76, texture coordinates at 128, colours at 196 to 211. The last 16 + 6 * n
                // bytes, here 40, stay zero.
                size_t at = Append(b, 84 + 16 * m + 38 * n);
                Put32(b, at + 4, u32(n));
                Put32(b, at + 8, u32(m));
                size_t positions = at + 60 + 16 * m;
                size_t uvs = positions + 4 + 12 * n;
                size_t colours = uvs + 4 + 16 * n;
                for (size_t v = 0; v < n; v++) {
                    const Vertex& x = strip.vertices[v];
                    box.Add(x);
                    PutF(b, positions + 12 * v, x.x);
                    PutF(b, positions + 12 * v + 4, x.y);
                    PutF(b, positions + 12 * v + 8, x.z);
                    // A texture coordinate entry is 16 bytes wide, but just its first 8 are
                    // filled.
                    PutF(b, uvs + 16 * v, x.u);
                    PutF(b, uvs + 16 * v + 4, x.v);
                    memcpy(&b[colours + 4 * v], x.rgba, 4);
                }
            }
        }
        box.Write(b, p);
        // The bounding sphere: the box's centre and the farthest vertex from it.
        float c[3], r = 0.0f;
        for (int a = 0; a < 3; a++)
            c[a] = 0.5f * (box.lo[a] + box.hi[a]);
        // This needs a second pass over the vertices, because the centre is known only once the
        // box is complete. A piece without vertices gets centre 0 and radius 0.
        for (const Group& group : piece.groups)
            for (const Strip& strip : group.strips)
                for (const Vertex& x : strip.vertices)
                    r = std::max(r, std::sqrt((x.x - c[0]) * (x.x - c[0]) +
                                              (x.y - c[1]) * (x.y - c[1]) +
                                              (x.z - c[2]) * (x.z - c[2])));
        for (int a = 0; a < 3; a++)
            PutF(b, p + 64 + 4 * size_t(a), c[a]);
        PutF(b, p + 76, r);
        all.Add(box);
    }
    all.Write(b, 16);
    for (const auto& [field, text] : names) {
        // Each reference gets its own copy of the text, even when names repeat; the extra byte
        // holds the terminating zero.
        size_t at = Append(b, text.size() + 1);
        memcpy(&b[at], text.c_str(), text.size() + 1);
        Put32(b, field, u32(at));
    }
    *out = std::move(b);
    return true;
}

// The surface itself is the parser's state: a statement extends the last element of the level
// above it, so the order of lines decides the nesting. A failure leaves the part read so far in
// the surface. Strip lengths and counts are not checked here but in Write.
bool ParseSource(const std::string& text, Surface* surface, std::string* error) {
    *surface = Surface();
    TextSource src(text);
    auto fail = [&](const std::string& why) { return src.Fail(why, error); };
    while (src.Next()) {
        std::istringstream words(src.Line());
        std::string word;
        words >> word;
        if (word == "piece") {
            Piece p;
            if (!(words >> p.name)) return fail("piece needs a name");
            surface->pieces.push_back(p);
        } else if (word == "material") {
            if (surface->pieces.empty()) return fail("material outside a piece");
            Group g;
            if (!(words >> g.material)) return fail("material needs a name");
            surface->pieces.back().groups.push_back(g);
        } else if (word == "strip") {
            if (surface->pieces.empty() || surface->pieces.back().groups.empty())
                return fail("strip outside a material group");
            surface->pieces.back().groups.back().strips.push_back(Strip());
        } else if (word == "v") {
            if (surface->pieces.empty() || surface->pieces.back().groups.empty() ||
                surface->pieces.back().groups.back().strips.empty())
                return fail("vertex outside a strip");
            Vertex v;
            if (!(words >> v.x >> v.y >> v.z >> v.u >> v.v)) return fail("v needs X Y Z U V");
            // Read as int, because extraction into a character-sized type would take one character
            // instead of a number, and so that values outside 0..255 can be seen and refused.
            int c[4];
            // Once a first colour number parses, the other three are required; without it the
            // vertex keeps its default of 128 each.
            if (words >> c[0]) {
                if (!(words >> c[1] >> c[2] >> c[3])) return fail("colour needs R G B A");
                for (int i = 0; i < 4; i++) {
                    if (c[i] < 0 || c[i] > 255) return fail("colour bytes run 0..255");
                    v.rgba[i] = u8(c[i]);
                }
            }
            surface->pieces.back().groups.back().strips.back().vertices.push_back(v);
        } else {
            return fail("unknown statement " + word);
        }
    }
    return true;
}

} // namespace qsm
