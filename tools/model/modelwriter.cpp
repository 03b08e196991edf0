// The model and animation writers and their source readers.
#include "tools/model/modelwriter.h"

#include <algorithm>
#include <array>
#include <strings.h>
#include <cmath>
#include <cstring>
#include <map>
#include <sstream>

#include "tools/textsource.h"

namespace mdl {
namespace {

// Turns line-by-line text sources into pairs of binary files held in the caller's byte vectors.
// Each writer first reads the whole source into lists linked by index, then lays out the bulk data
// (display lists or key vectors), and last the file that points into it. This byte writer serves
// both: appending calls grow the vector, while the Put calls overwrite bytes already there, so an
// offset can be filled in once its target's place is known. Offsets are vector sizes taken just
// before the target is appended, so the order of the appends is the file layout.
struct Out {
    std::vector<u8>& b;
    bool little;
    void U8(u8 v) { b.push_back(v); }
    void U16(u16 v) {
        if (little) {
            U8(u8(v));
            U8(u8(v >> 8));
        } else {
            U8(u8(v >> 8));
            U8(u8(v));
        }
    }
    // Halves go out in the same order as the bytes within them: 0x12345678 becomes 78 56 34 12
    // when little, 12 34 56 78 otherwise.
    void U32(u32 v) {
        if (little) {
            U16(u16(v));
            U16(u16(v >> 16));
        } else {
            U16(u16(v >> 16));
            U16(u16(v));
        }
    }
    void F32(float f) {
        u32 v;
        memcpy(&v, &f, 4);
        U32(v);
    }
    // Overwrites four bytes that must already exist; it doesn't grow the vector. Taking an index
    // instead of a pointer keeps it valid after appends have moved the storage.
    void PutU32(size_t at, u32 v) {
        for (int i = 0; i < 4; i++)
            b[at + i] = little ? u8(v >> (8 * i)) : u8(v >> (24 - 8 * i));
    }
    void PutU16(size_t at, u16 v) {
        b[at] = little ? u8(v) : u8(v >> 8);
        b[at + 1] = little ? u8(v >> 8) : u8(v);
    }
    // Counts from the start of the vector, not from the last record; a length that is already a
    // multiple gets nothing added.
    void Pad(size_t multiple) {
        while (b.size() % multiple)
            U8(0);
    }
};

// The whole word has to be a finite number: "1.5x", an empty word and an overflowing "1e999" all
// fail. The output is written even on failure, so use it only after true.
bool Number(const std::string& s, float* out) {
    char* end = nullptr;
    *out = strtof(s.c_str(), &end);
    return end && *end == 0 && !s.empty() && std::isfinite(*out);
}

// Too few words is a plain false, which lets callers use this as part of a statement's match. A
// failure midway leaves the earlier values already stored.
bool Numbers(const std::vector<std::string>& w, size_t from, size_t count, float* out) {
    if (w.size() < from + count) return false;
    for (size_t i = 0; i < count; i++)
        if (!Number(w[from + i], &out[i])) return false;
    return true;
}

// node1 of -1 marks a vertex without skinning; once a vw line is read, both nodes are set, to the
// same index if only one was named.
struct Vertex {
    float pos[3];
    u8 rgba[4] = {255, 255, 255, 255};
    int node1 = -1, node2 = -1;
    float weight = 1.0f;
};

// Zero-based indices into the vertex, texture coordinate and normal lists. v is always valid once
// stored; t and n are -1 when the source left them out.
struct Corner {
    int v, t, n;
};

// faces and asAuthored grow together, one element each per face, and are read with the same index.
struct Entry {
    std::string material;
    std::vector<std::vector<Corner>> faces;
    std::vector<bool> asAuthored; // per face: a strip kept in the order it was written
};

struct SubObject {
    std::string name;
    int node = -1;
    std::vector<Entry> entries;
};

struct RefPoint {
    std::string name;
    float pos[3], radius;
    int node = -1;
};

// Shared by both readers; only the animation reader sets parent, and -1 there means a root.
struct Named {
    std::string name;
    float origin[3];
    int parent = -1;
};

// Case is ignored, so "Arm" and "arm" count as the same node and the second is refused as a
// duplicate. The returned position is also the node's number in the written files.
int FindNamed(const std::vector<Named>& v, const std::string& name) {
    for (size_t i = 0; i < v.size(); i++)
        if (strcasecmp(v[i].name.c_str(), name.c_str()) == 0) return int(i);
    return -1;
}

// A 1-based or negative (relative) index into count elements; -1 when out of range.
int Index(const std::string& s, int count) {
    if (s.empty()) return -1;
    int i = atoi(s.c_str());
    // With 8 elements, "3" gives 2 and "-1" gives 8 - 1 = 7. count is the number read so far, so a
    // face can only refer to elements above it in the source.
    int r = i > 0 ? i - 1 : count + i;
    return i != 0 && r >= 0 && r < count ? r : -1;
}

// Until a point is added, any is false and both corners stay at zero, so a sub-object without
// faces writes an all-zero box.
struct Box {
    float lo[3] = {0, 0, 0}, hi[3] = {0, 0, 0};
    bool any = false;
    void Add(const float* p) {
        for (int i = 0; i < 3; i++) {
            lo[i] = any ? std::min(lo[i], p[i]) : p[i];
            hi[i] = any ? std::max(hi[i], p[i]) : p[i];
        }
        any = true;
    }
    void Add(const Box& b) {
        // An empty box is skipped; otherwise its zero corners would stretch the total box to the
        // origin.
        if (b.any) {
            Add(b.lo);
            Add(b.hi);
        }
    }
    // Half the diagonal, the sphere around the box's centre that holds the box: sides 2, 4 and 4
    // give sqrt(36) / 2 = 3.
    float Radius() const {
        float s = 0;
        for (int i = 0; i < 3; i++)
            s += (hi[i] - lo[i]) * (hi[i] - lo[i]);
        return 0.5f * std::sqrt(s);
    }
    // Minimum, radius (little-endian), size, spare word.
    void Write(Out& o) const {
        for (int i = 0; i < 3; i++)
            o.F32(lo[i]);
        float r = Radius();
        u32 bits;
        memcpy(&bits, &r, 4);
        // Written byte by byte, lowest first, because F32 would follow the byte order of o, which
        // is big-endian for model files.
        for (int i = 0; i < 4; i++)
            o.U8(u8(bits >> (8 * i)));
        for (int i = 0; i < 3; i++)
            o.F32(hi[i] - lo[i]);
        o.U32(0);
    }
};

// Keeps the top four bits of each channel: 0xAB and 0xCD pack to 0xAC.
u8 Nibbles(u8 a, u8 b) {
    return u8((a & 0xF0) | (b >> 4));
}

// Clamps before the cast, so a value out of range sticks at the limit instead of wrapping. At the
// scale of 4096 used for texture coordinates, 1.0 is 4096 and the top is just under 8.
s16 Fixed(float v, float scale) {
    float r = std::round(v * scale);
    return s16(std::max(-32768.0f, std::min(32767.0f, r)));
}

// A unit component becomes 64, so normals of length one stay well inside the byte; longer ones
// from vn lines are not normalised, only clamped.
s8 NormalByte(float v) {
    float r = std::round(v * 64.0f);
    return s8(std::max(-128.0f, std::min(127.0f, r)));
}

} // namespace

bool WriteModel(const std::string& source, std::vector<u8>* mdl, std::vector<u8>* mdg,
                std::string* error) {
    std::vector<Named> nodes;
    std::vector<Vertex> vertices;
    std::vector<std::array<float, 2>> uvs;
    std::vector<std::array<float, 3>> normals;
    std::vector<SubObject> subs;
    std::vector<RefPoint> refs;
    TextSource src(source);
    auto fail = [&](const std::string& why) { return src.Fail(why, error); };
    while (src.Next()) {
        const std::vector<std::string>& w = src.Words();
        const std::string& k = w[0];
        // Four is the most one statement reads, for ref's position and radius. Since Numbers is
        // part of the conditions below, a malformed number falls through to the final "cannot
        // read" error.
        float f[4];
        if (k == "node" && w.size() == 5 && Numbers(w, 2, 3, f)) {
            if (FindNamed(nodes, w[1]) >= 0) return fail("node " + w[1] + " given twice");
            nodes.push_back({w[1], {f[0], f[1], f[2]}});
        } else if (k == "o" && (w.size() == 2 || w.size() == 3)) {
            SubObject s;
            s.name = w[1];
            if (w.size() == 3 && (s.node = FindNamed(nodes, w[2])) < 0)
                return fail("no node " + w[2]);
            subs.push_back(s);
        } else if (k == "usemtl" && w.size() == 2) {
            if (subs.empty()) return fail("usemtl before o");
            subs.back().entries.push_back({w[1], {}, {}});
        } else if (k == "v" && (w.size() == 4 || w.size() == 8) && Numbers(w, 1, 3, f)) {
            Vertex v;
            memcpy(v.pos, f, sizeof(v.pos));
            for (size_t i = 4; i < w.size(); i++) {
                int c = atoi(w[i].c_str());
                if (c < 0 || c > 255) return fail("colour byte out of range");
                v.rgba[i - 4] = u8(c);
            }
            vertices.push_back(v);
        } else if (k == "vw" && w.size() >= 2 && w.size() <= 4) {
            if (vertices.empty()) return fail("vw before v");
            Vertex& v = vertices.back();
            if ((v.node1 = FindNamed(nodes, w[1])) < 0) return fail("no node " + w[1]);
            v.weight = 1.0f;
            if (w.size() >= 3 && (!Number(w[2], &v.weight) || v.weight < 0 || v.weight > 1))
                return fail("weight not in 0..1");
            v.node2 = v.node1;
            if (w.size() == 4 && (v.node2 = FindNamed(nodes, w[3])) < 0)
                return fail("no node " + w[3]);
        } else if (k == "vt" && w.size() == 3 && Numbers(w, 1, 2, f)) {
            uvs.push_back({f[0], f[1]});
        } else if (k == "vn" && w.size() == 4 && Numbers(w, 1, 3, f)) {
            normals.push_back({f[0], f[1], f[2]});
        } else if ((k == "f" && (w.size() == 4 || w.size() == 5)) ||
                   (k == "strip" && w.size() >= 4 && w.size() <= 0x10000)) {
            if (subs.empty() || subs.back().entries.empty()) return fail(k + " before usemtl");
            std::vector<Corner> face;
            for (size_t i = 1; i < w.size(); i++) {
                // "5//7" splits into "5", "" and "7"; an empty part leaves its index at -1, while
                // a part that is given must be in range.
                std::string parts[3];
                std::istringstream cs(w[i]);
                for (int p = 0; p < 3 && std::getline(cs, parts[p], '/'); p++) {
                }
                Corner c{Index(parts[0], int(vertices.size())), -1, -1};
                if (c.v < 0) return fail("bad vertex number " + parts[0]);
                if (!parts[1].empty() && (c.t = Index(parts[1], int(uvs.size()))) < 0)
                    return fail("bad texture coordinate number " + parts[1]);
                if (!parts[2].empty() && (c.n = Index(parts[2], int(normals.size()))) < 0)
                    return fail("bad normal number " + parts[2]);
                face.push_back(c);
            }
            subs.back().entries.back().faces.push_back(face);
            subs.back().entries.back().asAuthored.push_back(k == "strip");
        } else if (k == "ref" && (w.size() == 6 || w.size() == 7) && Numbers(w, 2, 4, f)) {
            RefPoint r;
            r.name = w[1];
            memcpy(r.pos, f, sizeof(r.pos));
            r.radius = f[3];
            if (w.size() == 7 && (r.node = FindNamed(nodes, w[6])) < 0)
                return fail("no node " + w[6]);
            refs.push_back(r);
        } else {
            return fail("cannot read: " + src.FullLine());
        }
    }
    if (subs.empty()) return fail("no sub-object");
    // Node numbers are stored plus one in a single byte of each vertex, with 0 for none. All
    // source checks end here, before either output is cleared.
    if (nodes.size() > 128) return fail("more than 128 nodes");

    // Geometry: per entry one strip per face (quads as four-vertex strips), padded to 32.
    mdg->clear();
    Out g{*mdg, false};
    std::vector<std::vector<std::array<u32, 3>>> entryInfo; // offset, list length, strips
    std::vector<Box> subBoxes;
    std::vector<bool> skinned;
    Box whole;
    for (SubObject& s : subs) {
        Box box;
        bool isSkinned = false;
        std::vector<std::array<u32, 3>> info;
        for (Entry& e : s.entries) {
            size_t start = mdg->size();
            for (size_t fi = 0; fi < e.faces.size(); fi++) {
                const std::vector<Corner>& face = e.faces[fi];
                const Vertex& a = vertices[face[0].v];
                const Vertex& b = vertices[face[1].v];
                const Vertex& c = vertices[face[2].v];
                float u[3], v[3], n[3];
                for (int i = 0; i < 3; i++) {
                    u[i] = b.pos[i] - a.pos[i];
                    v[i] = c.pos[i] - a.pos[i];
                }
                // Cross product of (b - a) and (c - a), which faces the viewer for
                // counter-clockwise corners. A face without area gets a zero normal instead of a
                // division by zero.
                n[0] = u[1] * v[2] - u[2] * v[1];
                n[1] = u[2] * v[0] - u[0] * v[2];
                n[2] = u[0] * v[1] - u[1] * v[0];
                float len = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
                for (float& x : n)
                    x = len > 0 ? x / len : 0;
                std::vector<Corner> order = face;
                // A quad is listed around its rim, but a strip zigzags: corners 0 1 2 3 go out as
                // 0 1 3 2, giving two triangles that share the edge 1-3. A four-vertex strip from
                // the source is already in that order.
                if (face.size() == 4 && !e.asAuthored[fi])
                    order = {face[0], face[1], face[3], face[2]};
                g.U8(0x00);
                g.U8(0x9B);
                g.U16(u16(order.size()));
                // Each vertex takes 24 bytes: position 12, normal 3, colour 2, texture coordinate
                // 4, weight and nodes 3. The skin bytes are written as zeros when unused, to keep
                // that stride.
                for (const Corner& c : order) {
                    const Vertex& vx = vertices[c.v];
                    box.Add(vx.pos);
                    for (float p : vx.pos)
                        g.F32(p);
                    const float* nn = c.n >= 0 ? normals[c.n].data() : n;
                    for (int i = 0; i < 3; i++)
                        g.U8(u8(NormalByte(nn[i])));
                    g.U8(Nibbles(vx.rgba[0], vx.rgba[1]));
                    g.U8(Nibbles(vx.rgba[2], vx.rgba[3]));
                    float uv[2] = {0, 0};
                    if (c.t >= 0) memcpy(uv, uvs[c.t].data(), sizeof(uv));
                    g.U16(u16(Fixed(uv[0], 4096.0f)));
                    g.U16(u16(Fixed(uv[1], 4096.0f)));
                    if (vx.node1 >= 0) {
                        isSkinned = true;
                        // 255 is kept for full weight: 0.5 gives 128, while 0.999 rounds to 256
                        // and is held to 254.
                        int wb = vx.weight >= 1.0f
                                     ? 255
                                     : std::min(254, int(std::round(vx.weight * 256)));
                        g.U8(u8(wb));
                        g.U8(u8(vx.node1 + 1));
                        g.U8(u8(vx.node2 + 1));
                    } else {
                        g.U8(0);
                        g.U8(0);
                        g.U8(0);
                    }
                }
            }
            // A lone triangle is 4 + 3 * 24 = 76 bytes, padded to 96. As each entry ends this way,
            // the next one also starts on a 32-byte boundary.
            g.Pad(32);
            size_t length = mdg->size() - start;
            // The length is stored in 16-byte units in a 16-bit field, 6 for that triangle. This
            // is the one failure that can come after mdg has been partly filled.
            if (length / 16 > 0xFFFF) return fail("the display list of " + s.name + " is too long");
            info.push_back({u32(start), u32(length / 16), u32(e.faces.size())});
        }
        entryInfo.push_back(info);
        subBoxes.push_back(box);
        skinned.push_back(isSkinned);
        whole.Add(box);
    }

    // The model file: header, node origins, sub-objects, material tables, reference points,
    // names.
    mdl->clear();
    Out o{*mdl, false};
    // The header is reserved as zeros and patched as tables are placed, so an offset left at 0
    // means that its table is absent.
    mdl->assign(68, 0);
    std::vector<std::pair<size_t, std::string>> nameFixups;
    o.PutU16(6, u16(subs.size()));
    o.PutU16(8, u16(refs.size()));
    o.PutU16(10, u16(nodes.size()));
    {
        std::vector<u8> box;
        Out ob{box, false};
        whole.Write(ob);
        // The box record is 32 bytes and fills header bytes 32 to 63.
        std::copy(box.begin(), box.end(), mdl->begin() + 32);
    }
    if (!nodes.empty()) o.PutU32(20, u32(mdl->size()));
    for (const Named& n : nodes) {
        o.F32(n.origin[0]);
        o.F32(n.origin[1]);
        o.F32(n.origin[2]);
        o.F32(1.0f);
    }
    o.PutU32(12, u32(mdl->size()));
    size_t subTable = mdl->size();
    // All 80-byte records are reserved together so they stay contiguous; the material tables they
    // point to are appended behind them.
    mdl->resize(subTable + 80 * subs.size(), 0);
    for (size_t i = 0; i < subs.size(); i++) {
        size_t at = subTable + 80 * i;
        std::vector<u8> rec;
        Out r{rec, false};
        subBoxes[i].Write(r);
        // The box centre follows the 32-byte box, so these four floats end at byte 48, where the
        // name offset goes.
        for (int c = 0; c < 3; c++)
            r.F32(0.5f * (subBoxes[i].lo[c] + subBoxes[i].hi[c]));
        r.F32(0.0f);
        std::copy(rec.begin(), rec.end(), mdl->begin() + at);
        nameFixups.push_back({at + 48, subs[i].name});
        // One weighted vertex is enough to mark the whole sub-object as skinned.
        o.PutU32(at + 60, skinned[i] ? 1 : 0);
        // Stored plus one, so 0 stands for no node.
        o.PutU16(at + 64, u16(subs[i].node + 1));
        o.PutU16(at + 66, u16(subs[i].entries.size()));
    }
    for (size_t i = 0; i < subs.size(); i++) {
        if (subs[i].entries.empty()) continue;
        o.PutU32(subTable + 80 * i + 68, u32(mdl->size()));
        for (size_t k = 0; k < subs[i].entries.size(); k++) {
            // Remembers where this record's name offset belongs; the zero written next holds the
            // place until the names are appended.
            nameFixups.push_back({mdl->size(), subs[i].entries[k].material});
            o.U32(0);
            // Start of this entry's display list, counted from the beginning of the geometry file,
            // not of this one.
            o.U32(entryInfo[i][k][0]);
            o.U16(u16(entryInfo[i][k][1]));
            o.U16(0);
            o.U32(entryInfo[i][k][2]);
        }
    }
    if (!refs.empty()) o.PutU32(16, u32(mdl->size()));
    for (const RefPoint& r : refs) {
        for (float p : r.pos)
            o.F32(p);
        o.F32(r.radius);
        nameFixups.push_back({mdl->size(), r.name});
        o.U32(0);
        o.U16(u16(r.node + 1));
        // Fills the record up to 32 bytes: position and radius 16, name offset 4, node 2, zeros
        // 10.
        for (int i = 0; i < 10; i++)
            o.U8(0);
    }
    // Runs after every table is placed, since each name's offset is the file size at the moment it
    // is appended. Repeated names are stored once per use, each ending in a zero byte.
    for (auto& [at, name] : nameFixups) {
        o.PutU32(at, u32(mdl->size()));
        for (char c : name)
            o.U8(u8(c));
        o.U8(0);
    }
    o.Pad(32);
    return true;
}

bool WriteAnimation(const std::string& source, std::vector<u8>* anm, std::vector<u8>* ang,
                    std::string* error) {
    struct Key {
        u32 frame;
        float v[3][4];
    };
    std::vector<Named> nodes;
    // Keyed by node index, so both passes below walk the nodes in the same ascending order; nodes
    // without keys have no element.
    std::map<int, std::vector<Key>> keys;
    TextSource src(source);
    auto fail = [&](const std::string& why) { return src.Fail(why, error); };
    while (src.Next()) {
        const std::vector<std::string>& w = src.Words();
        float f[10];
        if (w[0] == "node" && w.size() == 6 && Numbers(w, 3, 3, f)) {
            if (FindNamed(nodes, w[1]) >= 0) return fail("node " + w[1] + " given twice");
            Named n{w[1], {f[0], f[1], f[2]}, -1};
            // The parent is looked up before this node is added, so a node can't be its own parent
            // and no cycle can form.
            if (w[2] != "-" && (n.parent = FindNamed(nodes, w[2])) < 0)
                return fail("no parent node " + w[2] + " before this line");
            nodes.push_back(n);
        } else if ((w[0] == "key" && (w.size() == 10 || w.size() == 13)) ||
                   (w[0] == "keyaa" && (w.size() == 10 || w.size() == 13))) {
            int node = FindNamed(nodes, w[1]);
            if (node < 0) return fail("no node " + w[1]);
            float frame;
            if (!Number(w[2], &frame) || frame < 0 || frame != std::floor(frame))
                return fail("bad frame " + w[2]);
            bool aa = w[0] == "keyaa";
            size_t n = w.size() - 3;
            if (!Numbers(w, 3, n, f)) return fail("bad number");
            // Rows are position, rotation and scale, four floats each. They start with no rotation
            // and unit scale, so a key without scale values keeps 1 1 1.
            Key k{u32(frame), {{f[0], f[1], f[2], 0}, {0, 0, 0, 1}, {1, 1, 1, 1}}};
            size_t rest = 3;
            if (aa) {
                float ax[3] = {f[3], f[4], f[5]};
                float len = std::sqrt(ax[0] * ax[0] + ax[1] * ax[1] + ax[2] * ax[2]);
                // Degrees to half the angle in radians, as a quaternion needs: 90 degrees gives
                // 0.785, so sine and cosine are both 0.707. The axis may have any length, as it is
                // normalised below.
                float half = f[6] * 3.14159265f / 360.0f;
                for (int i = 0; i < 3; i++)
                    k.v[1][i] = len > 0 ? ax[i] / len * std::sin(half) : 0;
                k.v[1][3] = std::cos(half);
                rest = 7;
            } else {
                for (int i = 0; i < 4; i++)
                    k.v[1][i] = f[3 + i];
                rest = 7;
            }
            // Ten words leave 7 numbers, which end with the rotation; thirteen leave 10, and the
            // last three are the scale.
            if (n > rest)
                for (int i = 0; i < 3; i++)
                    k.v[2][i] = f[rest + i];
            keys[node].push_back(k);
        } else {
            return fail("cannot read: " + src.FullLine());
        }
    }
    if (nodes.empty()) return fail("no node");
    if (nodes.size() > 128) return fail("more than 128 nodes");
    // Key data: every node's key table, then the vectors.
    ang->clear();
    Out a{*ang, true};
    std::vector<u32> tableAt(nodes.size(), 0);
    size_t keyCount = 0;
    for (auto& [node, list] : keys) {
        // Stable, so keys of one node at the same frame are all kept, in source order.
        std::stable_sort(list.begin(), list.end(),
                         [](const Key& x, const Key& y) { return x.frame < y.frame; });
        // Byte offset of the node's first row, at 16 bytes a row: if the first node has 3 keys,
        // the second node's table starts at 48.
        tableAt[node] = u32(keyCount * 16);
        keyCount += list.size();
    }
    ang->assign(keyCount * 16, 0);
    size_t slot = 0;
    for (auto& [node, list] : keys) {
        for (const Key& k : list) {
            a.PutU32(slot * 16, k.frame);
            for (int v = 0; v < 3; v++) {
                // The vectors follow all the tables. With two keys in total the tables take 32
                // bytes, so the first key points to 32, 48 and 64, and the second starts at 80.
                a.PutU32(slot * 16 + 4 + 4 * v, u32(ang->size()));
                for (float x : k.v[v])
                    a.F32(x);
            }
            slot++;
        }
    }
    // Skeleton: header, nodes, names.
    anm->clear();
    Out s{*anm, true};
    s.U32(0);
    s.U32(0);
    s.U32(u32(nodes.size()));
    // The node records start at byte 20, right after these five header words.
    s.U32(20);
    s.U32(0);
    std::vector<size_t> nameAt;
    for (size_t i = 0; i < nodes.size(); i++) {
        for (float x : nodes[i].origin)
            s.F32(x);
        s.F32(1.0f);
        nameAt.push_back(anm->size());
        s.U32(0);
        // A root's -1 is written as 0xFFFFFFFF; unlike in the model file, node numbers here are
        // not shifted by one.
        s.U32(u32(nodes[i].parent));
        auto it = keys.find(int(i));
        // A node without keys gets count 0 and table offset 0. That offset is also the first real
        // table's, so the count tells them apart.
        s.U32(it == keys.end() ? 0 : u32(it->second.size()));
        s.U32(tableAt[i]);
    }
    for (size_t i = 0; i < nodes.size(); i++) {
        // Names come after the last 36-byte node record, so their offsets are patched in here.
        s.PutU32(nameAt[i], u32(anm->size()));
        for (char c : nodes[i].name)
            s.U8(u8(c));
        s.U8(0);
    }
    s.Pad(32);
    return true;
}

} // namespace mdl
