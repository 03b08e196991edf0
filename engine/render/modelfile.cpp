// The ".mdl" parser and the ".mdg" check: every count, offset and name is tested against the
// loaded size before it is used.
#include <cstring>

#include "console/os/os.h"
#include "engine/core/endian.h"
#include "engine/core/tempmem.h"
#include "engine/render/model.h"

// Assembles the bits as an integer and copies them into the float, which avoids aliasing trouble:
// bytes 3F 80 00 00 give 1.0.
static float BEFloat(const u8* p) {
    u32 bits = ReadBE32(p);
    float f;
    memcpy(&f, &bits, 4);
    return f;
}

static float LEFloat(const u8* p) {
    u32 bits = ReadLE32(p);
    float f;
    memcpy(&f, &bits, 4);
    return f;
}

// Minimum and size big-endian, the radius little-endian.
static void ReadBoundingVolume(const u8* p, BoundingVolume* bv) {
    // The minimum takes bytes 0 to 11 and the size bytes 16 to 27; the radius sits between them at
    // 12.
    for (int i = 0; i < 3; i++) {
        bv->min[i] = BEFloat(p + 4 * i);
        bv->size[i] = BEFloat(p + 16 + 4 * i);
    }
    bv->radius = LEFloat(p + 12);
    bv->spare = 0;
}

// The length of the NUL-terminated string at offset (0: none, length 0); -1 when it runs
// past the end of the file.
static int NameLength(const u8* file, int size, u32 offset) {
    if (offset == 0) return 0;
    // Tested before the subtraction below, which would wrap for an offset past the end.
    if (offset >= u32(size)) return -1;
    const void* end = memchr(file + offset, 0, size_t(u32(size) - offset));
    return end ? int(static_cast<const u8*>(end) - (file + offset)) : -1;
}

// The sum is done in 64 bits so that it cannot wrap: offset 64 with 3 records of 24 bytes needs a
// size of at least 136. An empty table passes with any offset. Callers reject negative counts
// first.
static bool TableFits(u32 offset, int count, int recordBytes, int size) {
    return count == 0 || (offset != 0 && u64(offset) + u64(count) * u64(recordBytes) <= u64(size));
}

// A table whose offset is 0 holds nothing, whatever its count says.
static int TableCount(const u8* file, int countAt, int offsetAt) {
    // Counts are signed 16-bit values, so 0x8000 and above come out negative and the parser
    // refuses them.
    int count = s16(ReadBE16(file + countAt));
    return ReadBE32(file + offsetAt) ? count : 0;
}

// Works in two passes: the first validates and adds up the space, the second fills a single heap
// block. The tables and names all point into that block, so none of them may be freed on its own.
// Failures are reported and return null before anything is allocated, or when the allocation
// itself fails.
ModelData* Model_ParseMdl(const u8* file, int size, const char* fileName) {
    if (!file || size < kMdlHeaderBytes) {
        OSReport("Model: %s is too short\n", fileName);
        return nullptr;
    }
    int S = TableCount(file, 6, 12), R = TableCount(file, 8, 16), N = TableCount(file, 10, 20);
    u32 subTable = ReadBE32(file + 12), refTable = ReadBE32(file + 16);
    u32 nodeTable = ReadBE32(file + 20);
    if (S < 0 || R < 0 || N < 0 || !TableFits(subTable, S, kMdlSubObjectBytes, size) ||
        !TableFits(refTable, R, kMdlRefPointBytes, size) ||
        !TableFits(nodeTable, N, kMdlNodeOriginBytes, size)) {
        OSReport("Model: %s: a table lies outside the file\n", fileName);
        return nullptr;
    }
    // First pass: check everything and measure the names.
    int entries = 0, nameBytes = 0;
    for (int i = 0; i < S; i++) {
        const u8* r = file + subTable + i * kMdlSubObjectBytes;
        int M = s16(ReadBE16(r + 66));
        u32 table = ReadBE32(r + 68);
        // Comes before the sign test, so a sub-object without a table counts as empty even if its
        // count is negative. The second pass applies the same rule; the two must agree or the
        // entries would overrun their space.
        if (table == 0) M = 0;
        int length = NameLength(file, size, ReadBE32(r + 48));
        if (M < 0 || length < 0 || !TableFits(table, M, kMdlMaterialBytes, size)) {
            OSReport("Model: %s: sub-object %d has a bad name or material table\n", fileName, i);
            return nullptr;
        }
        // One extra byte for the terminator, also when the name is absent and its length is 0.
        nameBytes += length + 1;
        for (int k = 0; k < M; k++) {
            int materialName =
                NameLength(file, size, ReadBE32(file + table + k * kMdlMaterialBytes));
            if (materialName < 0) {
                OSReport("Model: %s: a material name of sub-object %d is bad\n", fileName, i);
                return nullptr;
            }
            nameBytes += materialName + 1;
        }
        entries += M;
    }
    for (int i = 0; i < R; i++) {
        int length = NameLength(file, size, ReadBE32(file + refTable + i * kMdlRefPointBytes + 16));
        if (length < 0) {
            OSReport("Model: %s: reference point %d has a bad name\n", fileName, i);
            return nullptr;
        }
        nameBytes += length + 1;
    }
    // Second pass: one block for the record, the tables and the names.
    int bytes = int(sizeof(ModelData)) + S * int(sizeof(ModelSubObject)) +
                entries * int(sizeof(ModelMaterialEntry)) + R * int(sizeof(ModelRefPoint)) +
                N * int(sizeof(OrnVector4)) + nameBytes;
    u8* block = static_cast<u8*>(Orn_HeapAlloc(bytes));
    if (!block) {
        OSReport("Model: no memory for %s\n", fileName);
        return nullptr;
    }
    memset(block, 0, size_t(bytes));
    ModelData* d = reinterpret_cast<ModelData*>(block);
    // Carves the block up in order: node origins, sub-objects, material entries, reference points,
    // names. The sizes must match the sum above. The names come last because their odd lengths
    // would misalign a table placed after them.
    u8* p = block + sizeof(ModelData);
    d->subObjectCount = S;
    d->refPointCount = R;
    d->nodeOriginCount = N;
    d->nodeOrigins = reinterpret_cast<OrnVector4*>(p);
    p += N * sizeof(OrnVector4);
    d->subObjects = reinterpret_cast<ModelSubObject*>(p);
    p += S * sizeof(ModelSubObject);
    ModelMaterialEntry* entry = reinterpret_cast<ModelMaterialEntry*>(p);
    p += entries * sizeof(ModelMaterialEntry);
    d->refPoints = reinterpret_cast<ModelRefPoint*>(p);
    p += R * sizeof(ModelRefPoint);
    char* names = reinterpret_cast<char*>(p);
    // Appends one name and moves the cursor past its terminator; offset 0 yields an empty string,
    // not null. It does not test for a length of -1, so each offset given to it must have been
    // checked and counted in the first pass. Records that share an offset get separate copies,
    // which the first pass also counts separately.
    auto copyName = [&](u32 offset) {
        int length = NameLength(file, size, offset);
        char* name = names;
        if (length > 0) memcpy(names, file + offset, size_t(length));
        names[length] = 0;
        names += length + 1;
        return name;
    };
    ReadBoundingVolume(file + 32, &d->bv);
    for (int i = 0; i < N; i++) {
        const u8* r = file + nodeTable + i * kMdlNodeOriginBytes;
        d->nodeOrigins[i] = OrnVector4(BEFloat(r), BEFloat(r + 4), BEFloat(r + 8), BEFloat(r + 12));
    }
    for (int i = 0; i < S; i++) {
        const u8* r = file + subTable + i * kMdlSubObjectBytes;
        ModelSubObject& so = d->subObjects[i];
        ReadBoundingVolume(r, &so.bv);
        so.origin = OrnVector4(BEFloat(r + 32), BEFloat(r + 36), BEFloat(r + 40), BEFloat(r + 44));
        so.name = copyName(ReadBE32(r + 48));
        so.skinned = ReadBE32(r + 60) != 0;
        so.node = s16(ReadBE16(r + 64));
        u32 table = ReadBE32(r + 68);
        so.materialCount = table ? s16(ReadBE16(r + 66)) : 0;
        // The sub-objects share one run of entries: with 2 and then 3 materials, the first gets
        // entries 0 and 1, the second 2 to 4. With no materials the pointer is not null but points
        // at whatever follows, so go by materialCount.
        so.materials = entry;
        for (int k = 0; k < so.materialCount; k++, entry++) {
            const u8* e = file + table + k * kMdlMaterialBytes;
            entry->material = nullptr;
            entry->materialName = copyName(ReadBE32(e));
            entry->stripOffset = ReadBE32(e + 4);
            // The file holds the length in units of 16 bytes: 3 means 48. Widening first keeps the
            // product from being cut to 16 bits.
            entry->listBytes = u32(ReadBE16(e + 8)) * 16;
            entry->stripCount = ReadBE32(e + 12);
        }
    }
    for (int i = 0; i < R; i++) {
        const u8* r = file + refTable + i * kMdlRefPointBytes;
        ModelRefPoint& rp = d->refPoints[i];
        rp.origin = OrnVector3(BEFloat(r), BEFloat(r + 4), BEFloat(r + 8));
        rp.radius = BEFloat(r + 12);
        rp.name = copyName(ReadBE32(r + 16));
        rp.node = s16(ReadBE16(r + 20));
    }
    // Strip offsets cannot be tested yet, as they refer to the geometry; Model_CheckGeometry does
    // that once it is loaded.
    d->geometry = nullptr;
    d->geometrySize = 0;
    return d;
}

// Walks the strips with the same steps as the triangle explorer, which follows the stored counts
// without testing them and so depends on this check having passed.
bool Model_CheckGeometry(const ModelData* d, const u8* geometry, int size, const char* fileName) {
    for (int i = 0; i < d->subObjectCount; i++) {
        const ModelSubObject& so = d->subObjects[i];
        for (int k = 0; k < so.materialCount; k++) {
            const ModelMaterialEntry& e = so.materials[k];
            // Covers the display list as a whole, even for an entry with no strips; the 64-bit sum
            // cannot wrap.
            if (u64(e.stripOffset) + e.listBytes > u64(size)) {
                OSReport("Model: %s: the display list of sub-object %d entry %d lies outside\n",
                         fileName, i, k);
                return false;
            }
            u64 at = e.stripOffset;
            for (u32 s = 0; s < e.stripCount; s++) {
                // The header has to fit before the vertex count is read from it.
                if (at + kMdgStripHeaderBytes > u64(size)) {
                    OSReport("Model: %s: strip %u of sub-object %d entry %d lies outside\n",
                             fileName, s, i, k);
                    return false;
                }
                u32 count = ReadBE16(geometry + at + 2);
                at += kMdgStripHeaderBytes + u64(count) * kMdgVertexBytes;
                // Ending exactly at the size is allowed. Testing after each strip also keeps the
                // next header read from starting beyond the data.
                if (at > u64(size)) {
                    OSReport("Model: %s: strip %u of sub-object %d entry %d runs past the end\n",
                             fileName, s, i, k);
                    return false;
                }
            }
        }
    }
    return true;
}
