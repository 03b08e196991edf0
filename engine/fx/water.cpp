// Water surfaces: a level's ".qsm" file parsed into one block of native records per surface
// (pieces, material groups, strips, kept floats, names) with a display list per material
// group in vertex format 4, and the height queries and handles that the game asks.
//
// The file is little-endian with byte offsets from its start. Every count, offset, name and
// strip record is checked against the file's size before anything is built; a refused file
// gives a warning and no water.
#include <cmath>
#include <cstring>

#include "console/os/os.h"
#include "engine/core/endian.h"
#include "engine/core/filesys.h"
#include "engine/core/heap.h"
#include "engine/core/ptrlist.h"
#include "engine/core/str.h"
#include "engine/core/tempmem.h"
#include "engine/fx/water.h"
#include "engine/render/material.h"

// Turns a water file into a surface that can be drawn and queried, and answers height questions
// about the surfaces it holds. One pass checks the file image and measures it; a second copies it
// into a single heap block carved up in a fixed order, with the display lists allocated
// separately. Finished surfaces go into a shared list, which OrnWater_Init must set up first and
// OrnWater_Deinit empties. Queries search that list by position or reach a piece through a handle,
// and report its stored height plus an offset that OrnWater_SetHeight changes.
bool gbEnableWater = true;
OrnSceneManager* gpSceneManager = nullptr;
Model* gpReflectionOverlay = nullptr;

namespace {

// Null before OrnWater_Init and after OrnWater_Deinit, so it doubles as the test for whether
// surfaces can be created or searched.
PtrList<OrnWater>* gWaterModels = nullptr;
PtrList<OrnWater> sWaterModelList;

enum {
    kHeaderSize = 48,
    kSubObjectSize = 80,
    kGroupSize = 16,
    kStripsHeaderSize = 8,
    kVertexBytes = 20, // position 12, colour 4, texture coordinates 4
};

// Bounds-checked little-endian reads of the loaded file.
struct QsmReader {
    const u8* data;
    s64 size;
    // Subtracting the offset from the size, instead of adding offset and bytes, keeps the
    // comparison free of overflow. An empty range exactly at the end of the file passes.
    bool Has(s64 offset, s64 bytes) const {
        return offset >= 0 && bytes >= 0 && offset <= size && bytes <= size - offset;
    }
    // These reads check nothing themselves: the range must have passed Has first. Counts go
    // through the signed reads so that a negative one can be recognised and refused.
    u32 U32(s64 o) const { return ReadLE32(data + o); }
    s32 S32(s64 o) const { return s32(ReadLE32(data + o)); }
    s16 S16(s64 o) const { return s16(ReadLE16(data + o)); }
    f32 F32(s64 o) const { return ReadLEF32(data + o); }
    // Whether a zero-terminated string starts at the offset and ends inside the file.
    bool HasString(s64 o, int* length) const {
        if (!Has(o, 1)) return false;
        // The search ends at the file's last byte, so an unterminated name is refused without
        // reading past the image.
        const void* end = memchr(data + o, 0, size_t(size - o));
        if (!end) return false;
        *length = int(static_cast<const u8*>(end) - (data + o));
        return true;
    }
    void Box(s64 o, BoundingVolume* out) const {
        for (int i = 0; i < 3; i++) {
            out->min[i] = F32(o + 4 * i);
            out->size[i] = F32(o + 16 + 4 * i);
        }
        // The two spare words are copied as stored.
        memcpy(&out->radius, data + o + 12, 4);
        memcpy(&out->spare, data + o + 28, 4);
    }
};

// The sizes the validation pass finds, from which the surface's block is laid out.
struct QsmCounts {
    int pieces = 0;
    s64 groups = 0;
    s64 strips = 0;
    s64 quads = 0;
    // Starts at 1 so that the string pool is not empty for a file without pieces.
    s64 nameBytes = 1;
};

// The size of a strip record with n vertices and m quads, needed to step to the next one. With n =
// 4 and m = 1 it is 84 + 16 + 152 = 252 bytes.
s64 StripRecordSize(s64 n, s64 m) {
    return 84 + 16 * m + 38 * n;
}

bool Refuse(const char* name, const char* why) {
    FileSys_WarnUnusable(Str_Printf("%s.qsm", name), why, "no water surface from it");
    return false;
}

// Checks every count, offset, name and strip record of the file; false with a warning.
bool Validate(const char* name, const QsmReader& r, QsmCounts* c) {
    // The building pass reads the same fields again without checks, so a field added there needs
    // its check here.
    if (!r.Has(0, kHeaderSize)) return Refuse(name, "header cut short");
    int pieces = r.S16(4);
    if (pieces < 0) return Refuse(name, "negative piece count");
    s64 pieceArray = r.U32(8);
    if (pieces > 0 && !r.Has(pieceArray, s64(pieces) * kSubObjectSize))
        return Refuse(name, "piece records outside the file");
    c->pieces = pieces;
    for (int i = 0; i < pieces; i++) {
        s64 p = pieceArray + s64(i) * kSubObjectSize;
        s64 nameOffset = r.U32(p + 48);
        // Reset for each piece: offset 0 means no name, and such a piece still counts one byte for
        // its terminator.
        int length = 0;
        if (nameOffset != 0 && !r.HasString(nameOffset, &length))
            return Refuse(name, "piece name outside the file");
        c->nameBytes += length + 1;
        int groups = r.S16(p + 56);
        if (groups < 0) return Refuse(name, "negative material-group count");
        s64 groupArray = r.U32(p + 60);
        if (groups > 0 && !r.Has(groupArray, s64(groups) * kGroupSize))
            return Refuse(name, "material groups outside the file");
        c->groups += groups;
        for (int k = 0; k < groups; k++) {
            s64 g = groupArray + s64(k) * kGroupSize;
            // Material names are checked but not added to nameBytes, because they go to
            // Material::Create straight from the image and take no room in the string pool.
            s64 materialName = r.U32(g);
            if (materialName != 0 && !r.HasString(materialName, &length))
                return Refuse(name, "material name outside the file");
            s64 header = r.U32(g + 4);
            int strips = r.S16(g + 12);
            if (strips < 0) return Refuse(name, "negative strip count");
            if (strips == 0) continue;
            if (header == 0 || !r.Has(header, kStripsHeaderSize))
                return Refuse(name, "strips header outside the file");
            // Records follow one another and differ in size, so they have to be walked in order.
            // The first 12 bytes are checked before n and m are read, then the whole record once
            // they give its length.
            s64 at = header + kStripsHeaderSize;
            s64 groupVertices = 0;
            for (int s = 0; s < strips; s++) {
                if (!r.Has(at, 12)) return Refuse(name, "strip record outside the file");
                s64 n = r.S32(at + 4), m = r.S32(at + 8);
                if (n < 0 || m < 0) return Refuse(name, "negative strip counts");
                // The division truncates toward zero, so n = 4 or 5 needs m = 1. For n = 0 it
                // gives -1, which m can no longer be here, so an empty strip is refused.
                if (m != (n - 2) / 2) return Refuse(name, "strip quad count is not (n - 2) / 2");
                // The display list holds a strip's vertex count in 16 bits.
                if (n > 0xFFFF) return Refuse(name, "strip of more than 65535 vertices");
                s64 bytes = StripRecordSize(n, m);
                if (!r.Has(at, bytes)) return Refuse(name, "strip record outside the file");
                at += bytes;
                groupVertices += n;
                c->quads += m;
            }
            c->strips += strips;
            // The display list fits comfortably: every vertex took 38 bytes of the file.
            (void)groupVertices;
        }
    }
    return true;
}

// For example 64 becomes 64 * 255 / 128 = 127, 128 becomes 255, and 129 gives 256, which is
// limited to 255.
u8 WidenColour(u8 b) {
    // File colours run 0..128 with 128 as full intensity; bytes above it saturate.
    int v = int(b) * 255 / 128;
    return u8(v > 255 ? 255 : v);
}

s16 FixedUV(float f) {
    // 12 fraction bits, truncated toward zero, limited to the 16-bit range.
    if (!(f == f)) return 0;
    // 1.5 becomes 6144, while 8.0 would be 32768 and is limited to 32767. The limits come before
    // the cast because converting an out-of-range float to s16 is undefined.
    float v = std::trunc(f * 4096.0f);
    if (v > 32767.0f) return 32767;
    if (v < -32768.0f) return -32768;
    return s16(v);
}

char* CutName(char* name) {
    // Only the character after the last underscore is tested: "lake_12" becomes "lake",
    // "lake_deep" stays whole, and "lake_2b" is cut to "lake" as well.
    const char* under = strrchr(name, '_');
    if (under && under[1] >= '0' && under[1] <= '9') name[under - name] = 0;
    return name;
}

// Hands out the next section of a block and moves the cursor on by the size rounded up to 16, so
// 20 bytes take 32. The block's total must be computed with the same rounding for every section.
void* Align(u8*& cursor, s64 bytes) {
    u8* at = cursor;
    cursor += (bytes + 15) & ~s64(15);
    return at;
}

} // namespace

OrnWater** OrnWater_Surfaces() {
    // Without a list callers get an empty one, so they can loop to the null without testing the
    // pointer first.
    static OrnWater* none[1] = {nullptr};
    return gWaterModels ? gWaterModels->Head() : none;
}

void OrnWater_Init(int capacity) {
    if (gWaterModels) OrnWater_Deinit();
    sWaterModelList.slots = nullptr;
    sWaterModelList.Release();
    if (!sWaterModelList.Create(capacity)) OSReport("Water: no memory for %d surfaces\n", capacity);
    gWaterModels = &sWaterModelList;
}

void OrnWater_Deinit() {
    if (!gWaterModels) return;
    // Destroy leaves the list alone, so the slots hold dangling pointers until Release. Nothing
    // may look through the list in between.
    for (OrnWater** w = gWaterModels->Head(); *w; w++)
        (*w)->Destroy();
    gWaterModels->Release();
    gWaterModels = nullptr;
}

OrnWater* OrnWater::Create(const char* name) {
    if (!name) return nullptr;
    const char* path = Str_Printf("%s.qsm", name);
    int size = 0;
    if (!FileSys_Exists(path, &size)) return nullptr;
    if (size <= 0) {
        FileSys_WarnUnusable(path, "it is empty", "no water surface from it");
        return nullptr;
    }
    u8* file = static_cast<u8*>(Orn_TempAlloc(size + 1024));
    if (!file) {
        OSReport("Water: no temporary memory for %s\n", path);
        return nullptr;
    }
    int loaded = 0;
    OrnWater* water = nullptr;
    // A short read counts as a failure, since validation trusts size to be the number of bytes
    // really present.
    if (FileSys_Load(path, &loaded, file, size) && loaded == size)
        water = OrnWater_CreateFromImage(name, file, size);
    else
        OSReport("Water: %s could not be read\n", path);
    // The image can go now because the surface keeps copies of its floats, vertices and piece
    // names, not pointers into the file.
    Orn_TempFree(file);
    return water;
}

OrnWater* OrnWater_CreateFromImage(const char* name, const u8* file, int size) {
    // The list fills downward, so head reaching 0 means that it is full. Testing this first
    // ensures a slot for the Add at the end.
    if (!gWaterModels || gWaterModels->head <= 0) {
        OSReport("Water: no room for the surface %s (OrnWater_Init's capacity)\n", name);
        return nullptr;
    }
    QsmReader r{file, size};
    QsmCounts c;
    if (!Validate(name, r, &c)) return nullptr;

    // One block: header, float pool, pieces, groups, strips, string pool.
    s64 floats = 4 * (s64(c.pieces) + c.strips + c.quads);
    // Four floats go to each piece's sphere and 4 + 4 x quads to each strip. The terms below must
    // match the Align calls further down in size and rounding, or the last sections would run past
    // the block.
    s64 bytes = ((s64(sizeof(WaterSurfaceData)) + 15) & ~15) + ((floats * 4 + 15) & ~15) +
                ((s64(sizeof(WaterSurfaceSubObject)) * c.pieces + 15) & ~15) +
                ((s64(sizeof(WaterMaterialGroup)) * c.groups + 15) & ~15) +
                ((s64(sizeof(WaterStrip)) * c.strips + 15) & ~15) + ((c.nameBytes + 15) & ~15);
    // Keeps the total within int, which the allocation call takes.
    if (bytes > 0x7FFFFFF0) {
        Refuse(name, "too large");
        return nullptr;
    }
    OrnWater* water = static_cast<OrnWater*>(Orn_HeapAlloc(int(sizeof(OrnWater))));
    u8* block = static_cast<u8*>(Orn_HeapAlloc(int(bytes)));
    // A surface without pieces is valid, so at least one element is requested and a null result
    // can only mean failure.
    float* heightOffsets =
        static_cast<float*>(Orn_HeapAlloc(int(sizeof(float)) * (c.pieces > 0 ? c.pieces : 1)));
    if (!water || !block || !heightOffsets) {
        OSReport("Water: no memory for the surface %s\n", name);
        OrnHeap::FreeFromAnyHeap(heightOffsets, nullptr, 0);
        OrnHeap::FreeFromAnyHeap(block, nullptr, 0);
        OrnHeap::FreeFromAnyHeap(water, nullptr, 0);
        return nullptr;
    }
    // The build relies on the zeros: they terminate the surface name after strncpy and leave a
    // group's display list null until it has one.
    memset(block, 0, size_t(bytes));
    memset(heightOffsets, 0, sizeof(float) * size_t(c.pieces > 0 ? c.pieces : 1));
    u8* cursor = block;
    WaterSurfaceData* data =
        static_cast<WaterSurfaceData*>(Align(cursor, sizeof(WaterSurfaceData)));
    float* floatPool = static_cast<float*>(Align(cursor, floats * 4));
    WaterSurfaceSubObject* pieces = static_cast<WaterSurfaceSubObject*>(
        Align(cursor, s64(sizeof(WaterSurfaceSubObject)) * c.pieces));
    WaterMaterialGroup* groups =
        static_cast<WaterMaterialGroup*>(Align(cursor, s64(sizeof(WaterMaterialGroup)) * c.groups));
    WaterStrip* strips =
        static_cast<WaterStrip*>(Align(cursor, s64(sizeof(WaterStrip)) * c.strips));
    char* strings = static_cast<char*>(Align(cursor, c.nameBytes));

    water->heightOffsets = heightOffsets;
    water->data = data;
    strncpy(data->name, name, kWaterNameMax - 1);
    r.Box(16, &data->bounds);
    data->subObjectCount = c.pieces;
    data->subObjects = pieces;

    bool complete = true;
    s64 pieceArray = r.U32(8);
    for (int i = 0; i < c.pieces; i++) {
        s64 p = pieceArray + s64(i) * kSubObjectSize;
        WaterSurfaceSubObject* piece = &pieces[i];
        r.Box(p, &piece->bounds);
        for (int k = 0; k < 4; k++) {
            piece->kept[k] = r.F32(p + 32 + 4 * k);
            floatPool[k] = r.F32(p + 64 + 4 * k);
        }
        piece->sphere = floatPool;
        floatPool += 4;
        s64 nameOffset = r.U32(p + 48);
        const char* pieceName = nameOffset ? reinterpret_cast<const char*>(file + nameOffset) : "";
        size_t length = strlen(pieceName);
        // The whole name is copied and then cut in place. The pool still advances by the uncut
        // length, which is what the validation pass counted.
        memcpy(strings, pieceName, length + 1);
        piece->name = CutName(strings);
        strings += length + 1;
        piece->groupCount = r.S16(p + 56);
        piece->groups = groups;
        groups += piece->groupCount;

        // The lookup uses the cut name, so pieces "lake_1" and "lake_2" share the type "lake".
        int typeIndex = OrnWater_FindWaterType(piece->name);
        if (typeIndex == -1) typeIndex = OrnWater_FindWaterType("default");
        piece->type = OrnWater_GetWaterType(typeIndex);
        // A piece without a type still answers height queries, but is neither loaded nor
        // drawn.
        if (piece->type)
            piece->type->Load();
        else
            OSReport("Water: piece %s of %s has no water type (no \"default\" type)\n", piece->name,
                     name);

        s64 groupArray = r.U32(p + 60);
        for (int k = 0; k < piece->groupCount; k++) {
            s64 g = groupArray + s64(k) * kGroupSize;
            WaterMaterialGroup* group = &piece->groups[k];
            s64 materialName = r.U32(g);
            group->material =
                materialName ? Material::Create(reinterpret_cast<const char*>(file + materialName))
                             : nullptr;
            group->vertexCount = 0;
            group->stripCount = r.S16(g + 12);
            group->strips = strips;
            strips += group->stripCount;
            if (group->stripCount == 0) continue;
            s64 first = s64(r.U32(g + 4)) + kStripsHeaderSize;
            s64 listBytes = 0;
            // A first walk over the strips only adds up the list's size, as the whole group goes
            // into one allocation.
            for (s64 at = first, s = 0; s < group->stripCount; s++) {
                s64 n = r.S32(at + 4), m = r.S32(at + 8);
                listBytes += 4 + kVertexBytes * n;
                at += StripRecordSize(n, m);
            }
            // GX takes display lists in multiples of 32 bytes. One strip of 4 vertices needs 4 +
            // 80 = 84 bytes and gets 96; the zeros that fill the rest are no-operation commands.
            listBytes = (listBytes + 31) & ~s64(31);
            u8* list = static_cast<u8*>(Orn_HeapAlloc(int(listBytes)));
            if (!list) {
                OSReport("Water: no memory for a display list of %s\n", name);
                // The loop carries on after a failure so that every piece ends up with its type
                // loaded and its groups set, which Destroy needs to undo the work evenly.
                complete = false;
                group->stripCount = 0;
                continue;
            }
            memset(list, 0, size_t(listBytes));
            group->displayList = list;
            group->displayListSize = int(listBytes);
            u8* out = list;
            for (s64 at = first, s = 0; s < group->stripCount; s++) {
                s32 n = r.S32(at + 4), m = r.S32(at + 8);
                // A leading no-operation byte stretches the 3-byte draw command to 4, which keeps
                // the vertices on 4-byte boundaries within the list.
                out[0] = 0x00;
                out[1] = u8(int(GX_TRIANGLESTRIP) | int(GX_VTXFMT4));
                WriteBE16(out + 2, u16(n));
                out += 4;
                WaterStrip* strip = &group->strips[s];
                // Points into the display list itself, so a later write through it needs its own
                // cache flush before the list is drawn.
                strip->vertices = out;
                strip->vertexCount = n;
                strip->quadCount = m;
                strip->floats = floatPool;
                for (int f = 0; f < 4 + 4 * m; f++)
                    floatPool[f] = r.F32(at + 36 + 4 * f);
                floatPool += 4 + 4 * m;
                // The arrays stand in the order positions, texture coordinates, colours, with 4
                // unread bytes between them. For n = 4 and m = 1 they start 76, 128 and 196 bytes
                // into the record.
                s64 positions = at + 60 + 16 * s64(m);
                s64 uvs = positions + 4 + 12 * s64(n);
                s64 colours = uvs + 4 + 16 * s64(n);
                for (s32 v = 0; v < n; v++) {
                    for (int k2 = 0; k2 < 3; k2++)
                        WriteBEF32(out + 4 * k2, r.F32(positions + 12 * v + 4 * k2));
                    // All four bytes are scaled, the fourth included.
                    for (int k2 = 0; k2 < 4; k2++)
                        out[12 + k2] = WidenColour(file[colours + 4 * v + k2]);
                    // Texture coordinates are 16 bytes apart in the file, but just the first two
                    // floats of each are used.
                    WriteBE16(out + 16, u16(FixedUV(r.F32(uvs + 16 * v))));
                    WriteBE16(out + 18, u16(FixedUV(r.F32(uvs + 16 * v + 4))));
                    out += kVertexBytes;
                    group->vertexCount++;
                }
                at += StripRecordSize(n, m);
            }
            // The graphics processor reads main memory, not the CPU's cache, so the list has to be
            // written back before it can be drawn.
            DCFlushRange(list, u32(listBytes));
        }
    }
    // The surface is not in the list yet, so Destroy can free it without leaving a dangling slot.
    if (!complete) {
        water->Destroy();
        return nullptr;
    }
    gWaterModels->Add(water);
    return water;
}

void OrnWater::Destroy() {
    // Types, materials and display lists are reached through the data block, so they must be
    // released before it is freed.
    if (data) {
        for (int i = 0; i < data->subObjectCount; i++) {
            WaterSurfaceSubObject* piece = &data->subObjects[i];
            if (piece->type) piece->type->Unload();
            for (int k = 0; k < piece->groupCount; k++) {
                WaterMaterialGroup* g = &piece->groups[k];
                if (g->material) g->material->Destroy();
                if (g->displayList) OrnHeap::FreeFromAnyHeap(g->displayList, nullptr, 0);
            }
        }
    }
    OrnHeap::FreeFromAnyHeap(heightOffsets, nullptr, 0);
    // data is the first section carved from the block, so this frees the pieces, groups, strips,
    // floats and names with it.
    OrnHeap::FreeFromAnyHeap(data, nullptr, 0);
    OrnHeap::FreeFromAnyHeap(this, nullptr, 0);
}

namespace {

// With a box from y = 10 to 12, above = 5 and below = 3, heights from 7 to 17 are accepted. The
// box is the stored one, without the height offset.
bool Inside(const BoundingVolume& b, const OrnVector3& p, float above, float below) {
    return b.min[0] <= p.x && p.x <= b.min[0] + b.size[0] && b.min[2] <= p.z &&
           p.z <= b.min[2] + b.size[2] && b.min[1] - below <= p.y &&
           p.y <= b.min[1] + b.size[1] + above;
}

// The first piece over or under p, with its surface's slot number counted from 1.
bool Find(const OrnVector3& p, float above, float below, OrnWater** water, int* piece, int* slot) {
    if (!gWaterModels) return false;
    // A surface whose own box misses p is skipped whole, so its pieces are found only inside that
    // box. Where pieces overlap, the first in list order wins.
    for (OrnWater** w = gWaterModels->Head(); *w; w++) {
        const WaterSurfaceData* d = (*w)->data;
        if (!Inside(d->bounds, p, above, below)) continue;
        for (int i = 0; i < d->subObjectCount; i++)
            if (Inside(d->subObjects[i].bounds, p, above, below)) {
                *water = *w;
                *piece = i;
                *slot = int(w - gWaterModels->slots) + 1;
                return true;
            }
    }
    return false;
}

bool Resolve(u64 handle, OrnWater** water, int* piece) {
    if (!gWaterModels || handle == 0) return false;
    // A handle of 0x0000000200000005 means piece 2 of slot 5, held in slots[4]. The slot is
    // checked against both ends of the filled range before it is used as an index.
    u32 slot = u32(handle), index = u32(handle >> 32);
    if (slot == 0 || int(slot) > gWaterModels->capacity || int(slot) - 1 < gWaterModels->head)
        return false;
    OrnWater* w = gWaterModels->slots[slot - 1];
    if (!w || w == PtrList_Marker() || index >= u32(w->data->subObjectCount)) return false;
    *water = w;
    *piece = int(index);
    return true;
}

void Answer(const OrnWater* w, int i, float* height, BoundingVolume* bounds) {
    const WaterSurfaceSubObject& piece = w->data->subObjects[i];
    // An offset of 0 reports the bottom of the piece's box. The bounds are returned as stored, not
    // moved by the offset.
    if (height) *height = piece.bounds.min[1] + w->heightOffsets[i];
    if (bounds) *bounds = piece.bounds;
}

} // namespace

bool OrnWater_GetHeight(const OrnVector3& p, float* height, float above, float below,
                        BoundingVolume* bounds) {
    OrnWater* w = nullptr;
    int piece = 0, slot = 0;
    // On failure neither height nor bounds is written.
    if (!Find(p, above, below, &w, &piece, &slot)) return false;
    Answer(w, piece, height, bounds);
    return true;
}

u64 OrnWater_GetHandle(const OrnVector3& p, float above, float below) {
    OrnWater* w = nullptr;
    int piece = 0, slot = 0;
    if (!Find(p, above, below, &w, &piece, &slot)) return 0;
    // Slots count from 1, so even piece 0 of the first slot gives 1 and cannot be confused with
    // the 0 that means none.
    return (u64(u32(piece)) << 32) | u64(u32(slot));
}

bool OrnWater_GetHeight(u64 handle, const OrnVector3& p, float* height, BoundingVolume* bounds) {
    OrnWater* w = nullptr;
    int piece = 0;
    if (!Resolve(handle, &w, &piece)) return false;
    // p.y is ignored, so a caller holding a handle gets the height however far above or below the
    // water it is.
    const BoundingVolume& b = w->data->subObjects[piece].bounds;
    if (!(b.min[0] <= p.x && p.x <= b.min[0] + b.size[0] && b.min[2] <= p.z &&
          p.z <= b.min[2] + b.size[2]))
        return false;
    Answer(w, piece, height, bounds);
    return true;
}

void OrnWater_SetHeight(u64 handle, float h) {
    OrnWater* w = nullptr;
    int piece = 0;
    if (!Resolve(handle, &w, &piece)) return;
    // Stored as a difference because queries add it to the box's bottom: with a bottom of 10, h =
    // 12.5 stores 2.5. It replaces the old offset, so repeated calls do not add up.
    w->heightOffsets[piece] = h - w->data->subObjects[piece].bounds.min[1];
}

void OrnWater_Update() {}
void OrnWater_StartFrame() {}

void OrnWater_SetSceneManager(OrnSceneManager* manager) {
    gpSceneManager = manager;
}

void OrnWater_SetReflectionOverlay(Model* model) {
    gpReflectionOverlay = model;
}
