/*
 * Turns a triangle mesh into a big-endian collision file with a grid of cells, each listing the
 * triangles that touch it. ParseSource reads the text form into a Mesh and Options, making one
 * material per distinct flags word. Write then checks the mesh, fits a grid round it, puts a
 * record for each triangle in the cells it touches, sorts the cells and lays the file out. The
 * limits it checks come from 16-bit fields and a fixed header, and it checks them all before it
 * changes the output buffer.
 */
#include "tools/cgr/cgrwriter.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <sstream>

#include "engine/core/endian.h"
#include "tools/textsource.h"

namespace cgr {

namespace {

// The cell table starts here, straight after the last header word at 0xcc.
const u32 kHeader = 0xd0;

// One triangle as seen from one cell: the low x, y, z of its box, then the high ones, in 255ths of
// that cell. A triangle in several cells has a record in each, with different box bytes.
struct Record {
    u8 box[6];
    u32 tri;
};

// Cell index of a coordinate, as the engine computes it (truncation, then clamping).
int CellOf(float v, float g, float inv, int n) {
    float f = (v - g) * inv;
    if (!(f > 0.0f)) return 0;
    return f < float(n - 1) ? int(f) : n - 1;
}

// Rounds down and QuantHigh rounds up, so the stored box never ends up smaller than the triangle's
// within the cell: 0.5 gives 126 here and 129 there. The clamp handles triangles that reach past
// the cell, whose fractions fall below 0 or above 1.
u8 QuantLow(float v) {
    float q = std::floor(v * 255.0f) - 1.0f; // a byte of margin against rounding
    return u8(std::clamp(q, 0.0f, 255.0f));
}

u8 QuantHigh(float v) {
    float q = std::ceil(v * 255.0f) + 1.0f;
    return u8(std::clamp(q, 0.0f, 255.0f));
}

} // namespace

// Material names, when present, select version 2 of the format and take the place of the masks.
// Each error return assigns the message and then yields false through the comma operator.
bool Write(const Mesh& mesh, const Options& options, std::vector<u8>* out, std::string* error) {
    const bool v2 = !mesh.materialNames.empty();
    const size_t materialCount = v2 ? mesh.materialNames.size() : mesh.materialMasks.size();
    // Records store vertex numbers in 16 bits, so 65535 is the highest usable index.
    if (mesh.vertices.size() > 65536) return *error = "more than 65536 vertices", false;
    // The material words start at 0x44, and 32 of them end at 0xc4, short of the size fields at
    // 0xc8.
    if (materialCount > 32) return *error = "more than 32 materials", false;
    if (mesh.triangles.empty()) return *error = "no triangles", false;
    for (const Triangle& t : mesh.triangles) {
        for (u32 v : t.v)
            if (v >= mesh.vertices.size()) return *error = "a face names a missing vertex", false;
        if (t.material >= materialCount) return *error = "a face names a missing material", false;
    }

    // Bounds and grid.
    float lo[3] = {INFINITY, INFINITY, INFINITY}, hi[3] = {-INFINITY, -INFINITY, -INFINITY};
    // Only vertices that a face uses count, so a stray one does not stretch the grid, though it is
    // still written out.
    for (const Triangle& t : mesh.triangles)
        for (u32 v : t.v) {
            const float p[3] = {mesh.vertices[v].x, mesh.vertices[v].y, mesh.vertices[v].z};
            for (int a = 0; a < 3; a++) {
                lo[a] = std::min(lo[a], p[a]);
                hi[a] = std::max(hi[a], p[a]);
            }
        }
    float target = options.cellSize > 0.0f ? options.cellSize : 400.0f;
    int n[3];
    float size[3], inv[3];
    for (int a = 0; a < 3; a++) {
        float extent = hi[a] - lo[a];
        // Rounding up keeps cells no larger than the target until the cap of 256 applies: an
        // extent of 1000 at 400 gives 3 cells of about 333, while 200000 wants 500 and gets 256 of
        // 781.25.
        n[a] = std::max(1, int(std::ceil(extent / target)));
        n[a] = std::min(n[a], 256);
        // A flat axis still gets a cell of some size, so that the box bytes mean something.
        size[a] = extent > 0.0f ? extent / float(n[a]) : 1.0f;
        inv[a] = 1.0f / size[a];
    }

    // Bucket each triangle into every cell its (slightly grown) box touches.
    std::vector<std::vector<Record>> cells(size_t(n[0]) * n[1] * n[2]);
    for (u32 i = 0; i < mesh.triangles.size(); i++) {
        const Triangle& t = mesh.triangles[i];
        float tl[3] = {INFINITY, INFINITY, INFINITY}, th[3] = {-INFINITY, -INFINITY, -INFINITY};
        for (u32 v : t.v) {
            const float p[3] = {mesh.vertices[v].x, mesh.vertices[v].y, mesh.vertices[v].z};
            for (int a = 0; a < 3; a++) {
                tl[a] = std::min(tl[a], p[a]);
                th[a] = std::max(th[a], p[a]);
            }
        }
        int c0[3], c1[3];
        for (int a = 0; a < 3; a++) {
            // The margin puts a triangle that ends exactly on a cell border into the cells on both
            // sides. With cells of 100 from 0, one starting at x = 200 is looked up from 199.9 and
            // so also enters cell 1.
            float margin = size[a] * 0.001f;
            c0[a] = CellOf(tl[a] - margin, lo[a], inv[a], n[a]);
            c1[a] = CellOf(th[a] + margin, lo[a], inv[a], n[a]);
        }
        for (int y = c0[1]; y <= c1[1]; y++)
            for (int z = c0[2]; z <= c1[2]; z++)
                for (int x = c0[0]; x <= c1[0]; x++) {
                    const int c[3] = {x, y, z};
                    Record r;
                    r.tri = i;
                    for (int a = 0; a < 3; a++) {
                        float cellMin = lo[a] + float(c[a]) * size[a];
                        // The box bytes use the true bounds, not the grown ones.
                        r.box[a] = QuantLow((tl[a] - cellMin) * inv[a]);
                        r.box[a + 3] = QuantHigh((th[a] - cellMin) * inv[a]);
                    }
                    // x runs fastest, then z, then y. In a grid of 4 by 2 by 3 cells, x 1, y 1, z
                    // 2 is cell (1 * 3 + 2) * 4 + 1 = 21. The table is written in this same order.
                    cells[(size_t(y) * n[2] + z) * n[0] + x].push_back(r);
                }
    }

    size_t records = 0;
    for (auto& c : cells) {
        // box[4] is the top in y, so the highest triangles come first; equal ones keep mesh order.
        std::stable_sort(c.begin(), c.end(),
                         [](const Record& a, const Record& b) { return a.box[4] > b.box[4]; });
        if (c.size() > 65535) return *error = "more than 65535 triangles in one cell", false;
        // A cell stores the index of its first record in 16 bits. Empty cells store 0 instead, so
        // they may follow any number of records.
        if (!c.empty() && records > 65535)
            return *error = "too many triangle records for one file; split the mesh", false;
        records += c.size();
    }

    // Layout: header, cells, records, vertices, names.
    const size_t cellBytes = cells.size() * 4;
    const size_t triBytes = records * 14;
    const size_t vertBytes = mesh.vertices.size() * 16;
    std::vector<u8> names;
    std::vector<u32> words(materialCount);
    for (size_t i = 0; i < materialCount; i++) {
        if (v2) {
            // Name offsets count from the start of the vertices. With 3 vertices, a first name
            // "mud" is at 48 and the next at 52, after its closing zero.
            words[i] = u32(vertBytes + names.size());
            names.insert(names.end(), mesh.materialNames[i].begin(), mesh.materialNames[i].end());
            names.push_back(0);
        } else {
            words[i] = mesh.materialMasks[i];
        }
    }
    std::vector<u8>& f = *out;
    f.assign(kHeader + cellBytes + triBytes + vertBytes + names.size(), 0);
    WriteBE32(&f[0x00], v2 ? 2 : 0);
    for (int a = 0; a < 3; a++) {
        WriteBE32(&f[0x04 + 4 * a], u32(n[a]));
        WriteBEF32(&f[0x10 + 4 * a], size[a]);
        WriteBEF32(&f[0x20 + 4 * a], lo[a]);
        WriteBEF32(&f[0x30 + 4 * a], hi[a]);
    }
    WriteBE32(&f[0x40], u32(materialCount));
    for (size_t i = 0; i < materialCount; i++)
        WriteBE32(&f[0x44 + 4 * i], words[i]);
    WriteBE32(&f[0xc8], u32(cellBytes));
    WriteBE32(&f[0xcc], u32(triBytes));
    size_t at = kHeader + cellBytes, first = 0;
    for (size_t c = 0; c < cells.size(); c++) {
        WriteBE16(&f[kHeader + 4 * c], u16(cells[c].empty() ? 0 : first));
        WriteBE16(&f[kHeader + 4 * c + 2], u16(cells[c].size()));
        for (const Record& r : cells[c]) {
            const Triangle& t = mesh.triangles[r.tri];
            for (int k = 0; k < 6; k++)
                f[at + k] = r.box[k];
            for (int k = 0; k < 3; k++)
                WriteBE16(&f[at + 6 + 2 * k], u16(t.v[k]));
            f[at + 12] = u8(t.material);
            f[at + 13] = t.flags;
            at += 14;
        }
        first += cells[c].size();
    }
    for (const Vertex& v : mesh.vertices) {
        WriteBEF32(&f[at], v.x);
        WriteBEF32(&f[at + 4], v.y);
        WriteBEF32(&f[at + 8], v.z);
        for (int k = 0; k < 4; k++)
            f[at + 12 + k] = v.rgba[k];
        at += 16;
    }
    std::copy(names.begin(), names.end(), f.begin() + long(at));
    return true;
}

namespace {

// Base 0 accepts decimal, 0x hex and octal with a leading 0. The minus sign is refused first
// because strtoul would wrap it to a large positive number.
bool ParseU32(const std::string& s, u32* out) {
    if (s.empty() || s[0] == '-') return false;
    char* end = nullptr;
    unsigned long v = std::strtoul(s.c_str(), &end, 0);
    if (*end || v > 0xFFFFFFFFul) return false;
    *out = u32(v);
    return true;
}

bool ParseFloat(const std::string& s, float* out) {
    char* end = nullptr;
    *out = std::strtof(s.c_str(), &end);
    return !s.empty() && !*end && std::isfinite(*out);
}

} // namespace

// Appends to the mesh as it reads, so a failure leaves the earlier statements in it. A source
// without faces passes here and is refused by Write.
bool ParseSource(const std::string& text, Mesh* mesh, Options* options, std::string* error) {
    TextSource src(text);
    auto fail = [&](const std::string& why) { return src.Fail(why, error); };
    while (src.Next()) {
        const std::vector<std::string>& w = src.Words();
        if (w[0] == "v") {
            if (w.size() != 4 && w.size() != 8)
                return fail("a vertex has 3 coordinates and 4 colour bytes or none");
            Vertex v{0, 0, 0, {255, 255, 255, 255}};
            if (!ParseFloat(w[1], &v.x) || !ParseFloat(w[2], &v.y) || !ParseFloat(w[3], &v.z))
                return fail("bad coordinate");
            // With no colour words the loop does not run and the vertex keeps 255 in all four
            // bytes.
            for (size_t k = 4; k < w.size(); k++) {
                u32 c;
                if (!ParseU32(w[k], &c) || c > 255) return fail("bad colour byte");
                v.rgba[k - 4] = u8(c);
            }
            mesh->vertices.push_back(v);
        } else if (w[0] == "f") {
            if (w.size() != 4 && w.size() != 5)
                return fail("a face has 3 vertices and flags or none");
            Triangle t{};
            for (int k = 0; k < 3; k++) {
                char* end = nullptr;
                long i = std::strtol(w[1 + k].c_str(), &end, 10);
                long count = long(mesh->vertices.size());
                if (*end || i == 0) return fail("bad vertex number");
                // Positive numbers count from 1 and negative ones back from the latest vertex:
                // after three vertices, 1 gives index 0 and -1 gives 2. A face can name only
                // vertices that come before it.
                long index = i > 0 ? i - 1 : count + i;
                if (index < 0 || index >= count) return fail("no such vertex");
                t.v[k] = u32(index);
            }
            u32 flags = 0;
            if (w.size() == 5 && !ParseU32(w[4], &flags)) return fail("bad flags word");
            // Materials are numbered in the order their flags words first appear; a face without
            // flags uses word 0.
            auto it = std::find(mesh->materialMasks.begin(), mesh->materialMasks.end(), flags);
            if (it == mesh->materialMasks.end()) {
                if (mesh->materialMasks.size() >= 32)
                    return fail("more than 32 different flags words");
                mesh->materialMasks.push_back(flags);
                it = mesh->materialMasks.end() - 1;
            }
            t.material = u32(it - mesh->materialMasks.begin());
            mesh->triangles.push_back(t);
        } else if (w[0] == "cellsize") {
            if (w.size() != 2 || !ParseFloat(w[1], &options->cellSize) || options->cellSize <= 0.0f)
                return fail("bad cell size");
        } else {
            return fail("unknown statement \"" + w[0] + "\"");
        }
    }
    return true;
}

} // namespace cgr
