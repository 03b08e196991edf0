/*
 * Loads a set of particle points and colours from a shape file, or sizes a blank set by a model's
 * reference points. Init picks the branch by the name's ending; the file branch passes the loaded
 * bytes to ParticleShape_Parse, which checks their size before it allocates and copies. The
 * record, its points and its colours share one heap block, so a single free releases all three.
 */
#include "game/effects/particleshape.h"

#include <cstring>

#include "console/os/os.h"
#include "engine/core/filesys.h"
#include "engine/core/tempmem.h"
#include "engine/fx/fxmem.h"
#include "engine/render/model.h"

namespace {

const int kHeaderBytes = 16;
const int kPointBytes = 12;
const int kColourBytes = 3;
// The largest count whose points and colours, with the header, a block can hold.
const u32 kMaxCount = u32((0x7fffffff - kHeaderBytes) / (kPointBytes + kColourBytes));

// Most significant byte first, whatever the host's byte order: 00 00 01 02 gives 258.
u32 ReadU32(const u8* b) {
    return (u32(b[0]) << 24) | (u32(b[1]) << 16) | (u32(b[2]) << 8) | u32(b[3]);
}

float ReadF32(const u8* b) {
    u32 bits = ReadU32(b);
    float f;
    memcpy(&f, &bits, sizeof(f));
    return f;
}

// Ignores case and needs no dot. The length test keeps the pointer below from landing before the
// name's first character.
bool EndsWithPsh(const char* name) {
    size_t n = strlen(name);
    if (n < 3) return false;
    const char* e = name + n - 3;
    auto lower = [](char c) { return char(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c); };
    return lower(e[0]) == 'p' && lower(e[1]) == 's' && lower(e[2]) == 'h';
}

} // namespace

ParticleShapeData* ParticleShape_Alloc(u32 count) {
    if (count > kMaxCount) return nullptr;
    int points = int(count) * int(sizeof(OrnVector3));
    int colours = int(count) * kColourBytes;
    int total = int(sizeof(ParticleShapeData)) + points + colours;
    auto* block = static_cast<u8*>(Orn_HeapAlloc(total));
    if (!block) return nullptr;
    memset(block, 0, size_t(total));
    auto* s = reinterpret_cast<ParticleShapeData*>(block);
    s->count = count;
    s->points = reinterpret_cast<OrnVector3*>(block + sizeof(ParticleShapeData));
    // The colours follow the points: for 10 points they start 120 bytes after the first point.
    // Being bytes, they need no alignment of their own.
    s->colours = reinterpret_cast<u8(*)[3]>(block + sizeof(ParticleShapeData) + points);
    memset(s->colours, 255, size_t(colours));
    return s;
}

void ParticleShape_Free(ParticleShapeData* shape) {
    Fx_Free(shape);
}

ParticleShapeData* ParticleShape_Parse(const u8* bytes, int size, const char* name) {
    const char* label = name ? name : "?";
    if (!bytes || size < kHeaderBytes) {
        OSReport("ParticleSystemShape: %s is too short for a shape\n", label);
        return nullptr;
    }
    u32 count = ReadU32(bytes);
    // The sum is taken in 64 bits so that a huge count cannot wrap and pass. Two points need 16 +
    // 2 x 15 = 46 bytes; surplus bytes are ignored, and a count of 0 gives a record without
    // points.
    if (count > kMaxCount ||
        u64(kHeaderBytes) + u64(count) * u64(kPointBytes + kColourBytes) > u64(size)) {
        OSReport("ParticleSystemShape: %s holds fewer bytes than its %u points need\n", label,
                 count);
        return nullptr;
    }
    ParticleShapeData* s = ParticleShape_Alloc(count);
    if (!s) return nullptr;
    const u8* p = bytes + kHeaderBytes;
    // p runs on from this loop into the next, so the points must be read first: with two points
    // the colours begin at byte 16 + 24 = 40.
    for (u32 i = 0; i < count; i++, p += kPointBytes)
        s->points[i] = OrnVector3(ReadF32(p), ReadF32(p + 4), ReadF32(p + 8));
    for (u32 i = 0; i < count; i++, p += kColourBytes)
        memcpy(s->colours[i], p, kColourBytes);
    return s;
}

void ParticleSystemShape::Init(const char* name) {
    // Cleared before any early return, so a failed load leaves no stale pointers. Nothing held
    // earlier is released here; call Deinit before a second Init.
    model = nullptr;
    shape = nullptr;
    if (!name || !FileSys_Exists(name, nullptr)) return;
    if (EndsWithPsh(name)) {
        int size = 0;
        void* file = FileSys_Load(name, &size, nullptr, 0);
        if (!file) return;
        shape = ParticleShape_Parse(static_cast<const u8*>(file), size, name);
        // The parser copied what it needs, so the file's buffer goes whether or not a shape came
        // out.
        Fx_Free(file);
        return;
    }
    model = Model::Create(name, nullptr);
    // Only the number of reference points is used; the points themselves stay at the origin.
    if (model) shape = ParticleShape_Alloc(u32(model->GetNmbrOfRefPoints()));
}

void ParticleSystemShape::Deinit() {
    ParticleShape_Free(shape);
    shape = nullptr;
    if (model) model->Destroy();
    model = nullptr;
}
