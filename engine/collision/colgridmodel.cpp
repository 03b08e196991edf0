// The grid model: loading and checking a ".cgr" image, and its walks over the cells that a
// query's box covers.
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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
    // Mask 0 skips nothing.
    lastRayMask = 0;
    lastSkip = 0;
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

// The grid walks' copy: without a placement the three records are copied straight, with
// no per-vertex test.
inline void OrnCollisionGridModel::RecordVerts(const u8* r, OrnVector3* out) {
    u16 idx[3] = {ReadLE16(r + 6), ReadLE16(r + 8), ReadLE16(r + 10)};
    if (transform) {
        GetVerts(out, idx);
        return;
    }
    const u8* v = data + vertStart;
    memcpy(&out[0], v + u32(idx[0]) * kVertSize, kVertSize);
    memcpy(&out[1], v + u32(idx[1]) * kVertSize, kVertSize);
    memcpy(&out[2], v + u32(idx[2]) * kVertSize, kVertSize);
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

// The materials a query's skip mask passes over, one bit each. Callers ask with the same mask
// over and over, so the last answer is kept.
u32 OrnCollisionGridModel::SkipMask(u32 rayMask) const {
    if (rayMask == lastRayMask) return lastSkip;
    u32 skip = 0;
    for (u32 i = 0; i < materialCount; i++)
        if (materials[i] & rayMask) skip |= 1u << i;
    lastRayMask = rayMask;
    lastSkip = skip;
    return skip;
}

// One axis of the cell range: truncation toward zero as the format's readers do; the extra
// clamps only keep the conversion defined and do not change which cells are visited.
[[maybe_unused]] static inline bool AxisRange(float bmin, float bmax, float gridMin, float inverse,
                                              int count, int* lo, int* hi) {
    float l = (bmin - gridMin) * inverse;
    float h = (bmax - gridMin) * inverse;
    if (std::isnan(l) || std::isnan(h)) return false;
    float top = float(count - 1);
    l = l > 0.0f ? l : 0.0f;
    h = h < top ? h : top;
    l = l < top + 1.0f ? l : top + 1.0f;
    h = h > -1.0f ? h : -1.0f;
    *lo = int(l);
    *hi = int(h);
    return *lo <= *hi;
}

inline bool OrnCollisionGridModel::CellRange(const OrnCollisionRay& ray, int lo[3],
                                             int hi[3]) const {
#if defined(__SSE2__)
    // The three axes side by side, each lane with AxisRange's operations: max(l, 0) and
    // max(h, -1) keep l and h where they are above the bound, min(h, top) and min(l, top + 1)
    // where they are below it, and the conversion truncates toward zero.
    const __m128 origin = _mm_set_ps(0.0f, gridMin.z, gridMin.y, gridMin.x);
    const __m128 inverse = _mm_set_ps(0.0f, invCellSize[2], invCellSize[1], invCellSize[0]);
    const __m128 top =
        _mm_set_ps(0.0f, float(cells[2] - 1), float(cells[1] - 1), float(cells[0] - 1));
    const __m128 l0 = _mm_mul_ps(
        _mm_sub_ps(_mm_set_ps(0.0f, ray.boxMin.z, ray.boxMin.y, ray.boxMin.x), origin), inverse);
    const __m128 h0 = _mm_mul_ps(
        _mm_sub_ps(_mm_set_ps(0.0f, ray.boxMax.z, ray.boxMax.y, ray.boxMax.x), origin), inverse);
    if (_mm_movemask_ps(_mm_cmpunord_ps(l0, h0)) & 7) return false;
    __m128 l = _mm_max_ps(l0, _mm_setzero_ps());
    __m128 h = _mm_min_ps(h0, top);
    l = _mm_min_ps(l, _mm_add_ps(top, _mm_set1_ps(1.0f)));
    h = _mm_max_ps(h, _mm_set1_ps(-1.0f));
    alignas(16) s32 lanes[8];
    _mm_store_si128((__m128i*)lanes, _mm_cvttps_epi32(l));
    _mm_store_si128((__m128i*)(lanes + 4), _mm_cvttps_epi32(h));
    for (int a = 0; a < 3; a++) {
        lo[a] = lanes[a];
        hi[a] = lanes[4 + a];
    }
    return lo[0] <= hi[0] && lo[1] <= hi[1] && lo[2] <= hi[2];
#else
    return AxisRange(ray.boxMin.x, ray.boxMax.x, gridMin.x, invCellSize[0], cells[0], &lo[0],
                     &hi[0]) &&
           AxisRange(ray.boxMin.y, ray.boxMax.y, gridMin.y, invCellSize[1], cells[1], &lo[1],
                     &hi[1]) &&
           AxisRange(ray.boxMin.z, ray.boxMax.z, gridMin.z, invCellSize[2], cells[2], &lo[2],
                     &hi[2]);
#endif
}

inline OrnVector3 OrnCollisionGridModel::CellMin(int x, int y, int z) const {
    return OrnVector3(gridMin.x + float(x) * cellSize[0], gridMin.y + float(y) * cellSize[1],
                      gridMin.z + float(z) * cellSize[2]);
}

// 0 for a value not above 0 (NaN too), 255 from 1 up; written as two selects so that the
// compiler needs no branches.
[[maybe_unused]] static inline u8 QuantiseByte(float v) {
    float c = v > 0.0f ? v : 0.0f;
    c = c < 1.0f ? c : 1.0f;
    return u8(c * 255.0f);
}

inline void OrnCollisionGridModel::RayGridAABB(const OrnCollisionRay& ray, const OrnVector3& c,
                                               u8 out[6]) const {
#if defined(__SSE2__)
    // The six quantisations three at a time, each lane with the scalar form's operations:
    // the difference, the product, max(v, 0) (which also turns NaN into 0), min(v, 1), the
    // scaling and the truncation.
    const __m128 corner = _mm_set_ps(0.0f, c.z, c.y, c.x);
    const __m128 inverse = _mm_set_ps(0.0f, invCellSize[2], invCellSize[1], invCellSize[0]);
    const __m128 zero = _mm_setzero_ps(), one = _mm_set1_ps(1.0f), scale = _mm_set1_ps(255.0f);
    const __m128 low = _mm_set_ps(0.0f, ray.boxMin.z, ray.boxMin.y, ray.boxMin.x);
    const __m128 high = _mm_set_ps(0.0f, ray.boxMax.z, ray.boxMax.y, ray.boxMax.x);
    __m128 l = _mm_mul_ps(_mm_sub_ps(low, corner), inverse);
    __m128 h = _mm_mul_ps(_mm_sub_ps(high, corner), inverse);
    l = _mm_mul_ps(_mm_min_ps(_mm_max_ps(l, zero), one), scale);
    h = _mm_mul_ps(_mm_min_ps(_mm_max_ps(h, zero), one), scale);
    alignas(16) s32 lanes[8];
    _mm_store_si128((__m128i*)lanes, _mm_cvttps_epi32(l));
    _mm_store_si128((__m128i*)(lanes + 4), _mm_cvttps_epi32(h));
    out[0] = u8(lanes[0]);
    out[1] = u8(lanes[1]);
    out[2] = u8(lanes[2]);
    out[3] = u8(lanes[4]);
    out[4] = u8(lanes[5]);
    out[5] = u8(lanes[6]);
#else
    out[0] = QuantiseByte((ray.boxMin.x - c.x) * invCellSize[0]);
    out[1] = QuantiseByte((ray.boxMin.y - c.y) * invCellSize[1]);
    out[2] = QuantiseByte((ray.boxMin.z - c.z) * invCellSize[2]);
    out[3] = QuantiseByte((ray.boxMax.x - c.x) * invCellSize[0]);
    out[4] = QuantiseByte((ray.boxMax.y - c.y) * invCellSize[1]);
    out[5] = QuantiseByte((ray.boxMax.z - c.z) * invCellSize[2]);
#endif
}

const u8* OrnCollisionGridModel::Cell(int x, int y, int z) const {
    u32 index = (u32(y) * u32(cells[2]) + u32(z)) * u32(cells[0]) + u32(x);
    return data + kHeaderSize + index * 4;
}

template <bool Sweep>
bool OrnCollisionGridModel::IterateGrid(const OrnCollisionRay& ray, OrnCollisionResult* result) {
    // The best contact so far is copied out only once there is one; without any, the record
    // handed back is a cleared one.
    OrnCollisionResult best;
    float bestT = FLT_MAX;
    bool haveBest = false;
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
                        RecordVerts(r, verts);
                        bool hit = Sweep ? SweepTestTri(ray, r[13], verts, result)
                                         : RayTestTri(ray, r[13], verts, result);
                        if (!hit) continue;
                        any = true;
                        if (result->t <= bestT) {
                            result->tri = first + k;
                            result->flags = materials[material];
                            best = *result;
                            bestT = result->t;
                            haveBest = true;
                        }
                    }
                }
    }
    if (haveBest)
        *result = best;
    else
        result->Clear();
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
                    RecordVerts(r, verts);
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
