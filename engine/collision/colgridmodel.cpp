// The grid model: loading and checking a ".cgr" image, and its walks over the cells that a
// query's box covers.
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "console/os/os.h"
#include "engine/collision/colfile.h"
#include "engine/collision/colmath.h"
#include "engine/collision/colmodel.h"
#include "engine/collision/colservices.h"
#include "engine/core/endian.h"
#include "engine/core/filesys.h"
#include "engine/core/heap.h"

typedef OrnCollisionModel* (*OrnCollisionCreator)();

// Indexed by the file's version word; version 1 has no model type.
static OrnCollisionCreator creatorTable[3] = {OrnCollisionGridModel_Create, nullptr,
                                              OrnCollisionGridModel_Create};

OrnCollisionModel* OrnCollisionGridModel_Create() {
    return ORN_NEW OrnCollisionGridModel();
}

// The name of the collision file being loaded by name, for the refusal messages; null for an
// image handed over in memory.
static const char* sLoadingName = nullptr;

// Says why an image is refused, naming its file when it was loaded by name.
static void ReportRefused(const char* why) {
    if (sLoadingName) {
        char file[256];
        snprintf(file, sizeof(file), "%s.cgr", sLoadingName);
        FileSys_WarnUnusable(file, why, "no collision from it");
    } else {
        OSReport("Collision: refusing a collision file: %s\n", why);
    }
}

OrnCollisionModel* OrnCollisionModel::Create(const char* name, Model*) {
    int size = 0;
    void* image = OrnCollision_ReadCgrFile(name, &size);
    if (!image) return nullptr;
    sLoadingName = name;
    OrnCollisionModel* model = Create(image, size);
    sLoadingName = nullptr;
    return model;
}

OrnCollisionModel* OrnCollisionModel::Create(void* image, int size) {
    if (!image) return nullptr;
    u32 version = size >= 4 ? ReadBE32(image) : ~0u;
    OrnCollisionCreator creator = version < 3 ? creatorTable[version] : nullptr;
    OrnCollisionModel* model = creator ? creator() : nullptr;
    if (!model) {
        if (!creator) {
            char why[64];
            snprintf(why, sizeof(why), "it is not a collision file (version word %u)", version);
            ReportRefused(why);
        }
        OrnHeap::FreeFromAnyHeap(image, nullptr, 0);
        return nullptr;
    }
    if (!model->Load(image, size)) {
        Orn_Delete(model);
        return nullptr;
    }
    return model;
}

bool OrnCollisionModel::Load(const char* name) {
    int size = 0;
    void* image = OrnCollision_ReadCgrFile(name, &size);
    if (!image) return false;
    sLoadingName = name;
    bool loaded = Load(image, size);
    sLoadingName = nullptr;
    return loaded;
}

// ---- loading ----

static bool Finite(float f) {
    return std::isfinite(f);
}

// Checks the image against its size and fills the model's parsed fields; returns a reason for
// refusing it, or null.
struct CgrLayout {
    int cells[3];
    float cellSize[3];
    u32 materialCount;
    u32 triStart, vertStart, triCount;
    u32 cellCount, vertCount;
};

static const char* CheckImage(const u8* p, u32 size, CgrLayout* out) {
    if (size < OrnCollisionGridModel::kHeaderSize) return "shorter than its header";
    u32 version = ReadBE32(p);
    if (version != 0 && version != 2) return "unknown version";
    u64 room = (size - OrnCollisionGridModel::kHeaderSize) / 4; // cell entries that fit
    u64 cellCount = 1;
    for (int a = 0; a < 3; a++) {
        u32 n = ReadBE32(p + 4 + 4 * a);
        if (n > room) return "cell table larger than the file";
        cellCount *= n;
        if (cellCount > room) return "cell table larger than the file";
        out->cells[a] = int(n);
        float s = ReadBEF32(p + 0x10 + 4 * a);
        if (!Finite(s) || s < 0.0f) return "bad cell size";
        out->cellSize[a] = s;
    }
    for (int i = 0; i < 8; i++) {
        if (i == 3 || i == 7) continue; // fourth floats are not read
        if (!Finite(ReadBEF32(p + 0x20 + 4 * i))) return "bad bounds";
    }
    u32 m = ReadBE32(p + 0x40);
    if (m > OrnCollisionGridModel::kMaxMaterials) return "more than 32 materials";
    out->materialCount = m;
    u64 cellEnd = OrnCollisionGridModel::kHeaderSize + cellCount * 4;
    u64 triStart = u64(OrnCollisionGridModel::kHeaderSize) + ReadBE32(p + 0xc8);
    u64 vertStart = triStart + ReadBE32(p + 0xcc);
    if (triStart < cellEnd || triStart > size) return "triangle array outside the file";
    if (vertStart > size) return "vertex array outside the file";
    u64 triCount = (vertStart - triStart) / OrnCollisionGridModel::kTriSize;
    u64 vertCount = (size - vertStart) / OrnCollisionGridModel::kVertSize;
    for (u64 c = 0; c < cellCount; c++) {
        const u8* e = p + OrnCollisionGridModel::kHeaderSize + c * 4;
        u32 count = ReadBE16(e + 2);
        if (count && u64(ReadBE16(e)) + count > triCount) return "cell run past the triangles";
    }
    for (u64 t = 0; t < triCount; t++) {
        const u8* r = p + triStart + t * OrnCollisionGridModel::kTriSize;
        for (int k = 0; k < 3; k++)
            if (ReadBE16(r + 6 + 2 * k) >= vertCount) return "vertex index past the vertices";
        if (r[12] >= m) return "material index past the materials";
    }
    if (version == 2) {
        for (u32 i = 0; i < m; i++) {
            u64 at = vertStart + ReadBE32(p + 0x44 + 4 * i);
            if (at >= size || !memchr(p + at, 0, size_t(size - at)))
                return "material name outside the file";
        }
    }
    out->triStart = u32(triStart);
    out->vertStart = u32(vertStart);
    out->triCount = u32(triCount);
    out->cellCount = u32(cellCount);
    out->vertCount = u32(vertCount);
    return nullptr;
}

// Turns the fields the queries read (the cell entries, the triangles' vertex numbers and the
// vertices' coordinates) to host order once at load, so that no query decodes them again.
// The header, the triangles' box bytes, the colour bytes and the material names stay as
// they are.
static void ToHostOrder(u8* p, const CgrLayout& layout) {
    u8* cell = p + OrnCollisionGridModel::kHeaderSize;
    for (u32 c = 0; c < layout.cellCount; c++, cell += 4) {
        WriteLE16(cell, ReadBE16(cell));
        WriteLE16(cell + 2, ReadBE16(cell + 2));
    }
    u8* tri = p + layout.triStart;
    for (u32 t = 0; t < layout.triCount; t++, tri += OrnCollisionGridModel::kTriSize)
        for (int k = 0; k < 3; k++)
            WriteLE16(tri + 6 + 2 * k, ReadBE16(tri + 6 + 2 * k));
    u8* vert = p + layout.vertStart;
    for (u32 v = 0; v < layout.vertCount; v++, vert += OrnCollisionGridModel::kVertSize)
        for (int k = 0; k < 3; k++)
            WriteLEF32(vert + 4 * k, ReadBEF32(vert + 4 * k));
}

bool OrnCollisionGridModel::Load(void* image, int size) {
    Deinit();
    transform = nullptr;
    worldRay = nullptr;
    CgrLayout layout;
    const char* why =
        image && size > 0 ? CheckImage((const u8*)image, u32(size), &layout) : "empty";
    if (why) {
        ReportRefused(why);
        OrnHeap::FreeFromAnyHeap(image, nullptr, 0);
        return false;
    }
    data = (u8*)image;
    for (int a = 0; a < 3; a++) {
        cells[a] = layout.cells[a];
        cellSize[a] = layout.cellSize[a];
        // A flat grid axis has one cell; every query lands in it.
        invCellSize[a] = cellSize[a] > 0.0f ? 1.0f / cellSize[a] : 0.0f;
    }
    materialCount = layout.materialCount;
    triStart = layout.triStart;
    vertStart = layout.vertStart;
    triCount = layout.triCount;
    u32 version = ReadBE32(data);
    for (u32 i = 0; i < materialCount; i++) {
        u32 word = ReadBE32(data + 0x44 + 4 * i);
        materials[i] =
            version == 2
                ? OrnCollision_ResolveMaterialNameToID((const char*)data + vertStart + word)
                : word;
    }
    for (u32 i = materialCount; i < kMaxMaterials; i++)
        materials[i] = 0;
    // After the names are read: the vertex records' count runs to the end of the image, over
    // the names that follow the vertices.
    ToHostOrder(data, layout);
    bounds.min.Set(ReadBEF32(data + 0x20), ReadBEF32(data + 0x24), ReadBEF32(data + 0x28));
    bounds.min.w = ReadBEF32(data + 0x2c);
    bounds.max.Set(ReadBEF32(data + 0x30), ReadBEF32(data + 0x34), ReadBEF32(data + 0x38));
    bounds.max.w = ReadBEF32(data + 0x3c);
    gridMin = bounds.min;
    return true;
}

void OrnCollisionGridModel::Deinit() {
    if (data) {
        OrnHeap::FreeFromAnyHeap(data, nullptr, 0);
        data = nullptr;
    }
}

// ---- vertices ----

bool OrnCollisionGridModel::GetVerts(u32 triangle, OrnVector3* out) {
    if (!data || triangle >= triCount) return false;
    u16 idx[3];
    const u8* r = Tri(triangle);
    for (int k = 0; k < 3; k++)
        idx[k] = ReadLE16(r + 6 + 2 * k);
    GetVerts(out, idx);
    return true;
}

OrnVector3* OrnCollisionGridModel::GetVerts(OrnVector3* out, const u16* indices) {
    for (int k = 0; k < 3; k++) {
        const u8* v = data + vertStart + u32(indices[k]) * kVertSize;
        // The coordinates in host order, then the colour bytes, red first.
        memcpy(&out[k], v, kVertSize);
        if (transform) {
            OrnVector3 p = ColTransformPoint(out[k], *transform);
            out[k].x = p.x;
            out[k].y = p.y;
            out[k].z = p.z;
        }
    }
    return out;
}

// ---- per-triangle tests ----

bool OrnCollisionGridModel::RayTestTri(const OrnCollisionRay& query, int, OrnVector3* v,
                                       OrnCollisionResult* result) {
    const OrnCollisionRay& ray = worldRay ? *worldRay : query;
    OrnVector3 n = ColCross(v[2] - v[1], v[1] - v[0]);
    result->normal.x = n.x;
    result->normal.y = n.y;
    result->normal.z = n.z;
    float den = Dot(n, ray.direction);
    if (std::fabs(den) < 0.015f) return false;
    float num = Dot(n, v[0] - ray.start);
    float t = num / den;
    if (!(t >= 0.0f && t <= result->t && t <= 1.0f)) return false;
    OrnVector3 p = ray.start + ray.direction * t;
    result->point.x = p.x;
    result->point.y = p.y;
    result->point.z = p.z;
    if (!OrnCollision_InsideTri2D(n, v, p)) return false;
    if (!std::signbit(num)) { // turn the normal towards the start
        result->normal.x = -n.x;
        result->normal.y = -n.y;
        result->normal.z = -n.z;
    }
    result->t = t;
    return true;
}

bool OrnCollisionGridModel::SweepTestTri(const OrnCollisionRay& query, int, OrnVector3* v,
                                         OrnCollisionResult* result) {
    return OrnCollision_SweepSphereTest(worldRay ? *worldRay : query, v, result, 3,
                                        ORN_COLLISION_CW);
}

// ---- grid walks ----

u32 OrnCollisionGridModel::SkipMask(u32 rayMask) const {
    u32 skip = 0;
    for (u32 i = 0; i < materialCount; i++)
        if (materials[i] & rayMask) skip |= 1u << i;
    return skip;
}

bool OrnCollisionGridModel::CellRange(const OrnCollisionRay& ray, int lo[3], int hi[3]) const {
    const float bmin[3] = {ray.boxMin.x, ray.boxMin.y, ray.boxMin.z};
    const float bmax[3] = {ray.boxMax.x, ray.boxMax.y, ray.boxMax.z};
    const float g[3] = {gridMin.x, gridMin.y, gridMin.z};
    for (int a = 0; a < 3; a++) {
        float l = (bmin[a] - g[a]) * invCellSize[a];
        float h = (bmax[a] - g[a]) * invCellSize[a];
        if (std::isnan(l) || std::isnan(h)) return false;
        float top = float(cells[a] - 1);
        l = l > 0.0f ? l : 0.0f;
        h = h < top ? h : top;
        // Truncation toward zero as the format's readers do; the extra clamps only keep the
        // conversion defined and do not change which cells are visited.
        l = l < top + 1.0f ? l : top + 1.0f;
        h = h > -1.0f ? h : -1.0f;
        lo[a] = int(l);
        hi[a] = int(h);
        if (lo[a] > hi[a]) return false;
    }
    return true;
}

OrnVector3 OrnCollisionGridModel::CellMin(int x, int y, int z) const {
    return OrnVector3(gridMin.x + float(x) * cellSize[0], gridMin.y + float(y) * cellSize[1],
                      gridMin.z + float(z) * cellSize[2]);
}

static u8 QuantiseByte(float v) {
    if (!(v > 0.0f)) return 0;
    if (v > 1.0f) v = 1.0f;
    return u8(v * 255.0f);
}

void OrnCollisionGridModel::RayGridAABB(const OrnCollisionRay& ray, const OrnVector3& c,
                                        u8 out[6]) const {
    out[0] = QuantiseByte((ray.boxMin.x - c.x) * invCellSize[0]);
    out[1] = QuantiseByte((ray.boxMin.y - c.y) * invCellSize[1]);
    out[2] = QuantiseByte((ray.boxMin.z - c.z) * invCellSize[2]);
    out[3] = QuantiseByte((ray.boxMax.x - c.x) * invCellSize[0]);
    out[4] = QuantiseByte((ray.boxMax.y - c.y) * invCellSize[1]);
    out[5] = QuantiseByte((ray.boxMax.z - c.z) * invCellSize[2]);
}

const u8* OrnCollisionGridModel::Cell(int x, int y, int z) const {
    u32 index = (u32(y) * u32(cells[2]) + u32(z)) * u32(cells[0]) + u32(x);
    return data + kHeaderSize + index * 4;
}

template <bool Sweep>
bool OrnCollisionGridModel::IterateGrid(const OrnCollisionRay& ray, OrnCollisionResult* result) {
    OrnCollisionResult best;
    best.Clear();
    bool any = false;
    int lo[3], hi[3];
    if (data && CellRange(ray, lo, hi)) {
        u32 skip = SkipMask(ray.skipMask);
        OrnVector3 verts[3];
        for (int y = lo[1]; y <= hi[1]; y++)
            for (int z = lo[2]; z <= hi[2]; z++)
                for (int x = lo[0]; x <= hi[0]; x++) {
                    const u8* cell = Cell(x, y, z);
                    u32 first = ReadLE16(cell), count = ReadLE16(cell + 2);
                    if (!count) continue;
                    u8 box[6];
                    RayGridAABB(ray, CellMin(x, y, z), box);
                    for (u32 k = 0; k < count; k++) {
                        const u8* r = Tri(first + k);
                        if (r[4] < box[1]) break; // runs are sorted by high Y, highest first
                        u8 material = r[12];
                        if (skip & (1u << material)) continue;
                        // The triangle's box in the cell's bytes against the query's: a
                        // triangle wholly outside it can be met by neither the segment nor
                        // the swept sphere, so its vertices are not even read.
                        if (r[3] < box[0] || r[0] > box[3] || r[1] > box[4] || r[5] < box[2] ||
                            r[2] > box[5])
                            continue;
                        result->t = FLT_MAX;
                        u16 idx[3] = {ReadLE16(r + 6), ReadLE16(r + 8), ReadLE16(r + 10)};
                        GetVerts(verts, idx);
                        bool hit = Sweep ? SweepTestTri(ray, r[13], verts, result)
                                         : RayTestTri(ray, r[13], verts, result);
                        if (!hit) continue;
                        any = true;
                        if (result->t <= best.t) {
                            result->tri = first + k;
                            result->flags = materials[material];
                            best = *result;
                        }
                    }
                }
    }
    *result = best;
    return any;
}

bool OrnCollisionGridModel::RayTest(const OrnCollisionRay& ray, OrnCollisionResult* result) {
    return IterateGrid<false>(ray, result);
}

bool OrnCollisionGridModel::SweepSphereTest(const OrnCollisionRay& ray,
                                            OrnCollisionResult* result) {
    return IterateGrid<true>(ray, result);
}

int OrnCollisionGridModel::SphereTest(const OrnCollisionRay& ray, OrnCollisionResult* results,
                                      int max) {
    int count = 0;
    int lo[3], hi[3];
    if (!data || max <= 0 || !CellRange(ray, lo, hi)) return 0;
    const OrnCollisionRay& test = worldRay ? *worldRay : ray;
    u32 skip = SkipMask(ray.skipMask);
    OrnVector3 verts[3];
    u16 candidates[kMaxCandidates];
    for (int y = lo[1]; y <= hi[1]; y++)
        for (int z = lo[2]; z <= hi[2]; z++)
            for (int x = lo[0]; x <= hi[0]; x++) {
                const u8* cell = Cell(x, y, z);
                u32 first = ReadLE16(cell), count0 = ReadLE16(cell + 2);
                if (!count0) continue;
                u8 box[6];
                RayGridAABB(ray, CellMin(x, y, z), box);
                int found = 0;
                for (u32 k = 0; k < count0 && found < kMaxCandidates; k++) {
                    const u8* r = Tri(first + k);
                    if (r[4] < box[1]) break;
                    if (skip & (1u << r[12])) continue;
                    if (r[3] >= box[0] && r[0] <= box[3] && r[4] >= box[1] && r[1] <= box[4] &&
                        r[5] >= box[2] && r[2] <= box[5])
                        candidates[found++] = u16(k);
                }
                for (int c = 0; c < found; c++) {
                    const u8* r = Tri(first + candidates[c]);
                    u16 idx[3] = {ReadLE16(r + 6), ReadLE16(r + 8), ReadLE16(r + 10)};
                    GetVerts(verts, idx);
                    OrnCollisionResult* out = &results[count];
                    if (!OrnCollision_SweepSphereTest(test, verts, out, 3, ORN_COLLISION_CW))
                        continue;
                    out->t = ray.radius - std::sqrt(out->t);
                    out->tri = first + candidates[c];
                    out->flags = materials[r[12]];
                    if (++count >= max) return count;
                }
            }
    return count;
}
