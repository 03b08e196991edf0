// libFuzzer target: any bytes as a particle emission shape (".psh"): parsed into its record
// or refused; an accepted shape's points and colours lie inside the record and the file held
// all of them.
#include <cstring>

#include "engine/core/tempmem.h"
#include "engine/fx/fxmem.h"
#include "fuzz/fuzzenv.h"
#include "game/effects/particleshape.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (size_t(1) << 20)) return 0;
    OrnHeap* heap = Fuzz_Start();
    u8* mark = heap->Mark();
    // An exact-size copy, so that the sanitizer sees any read past the file.
    u8* file = static_cast<u8*>(Orn_HeapAlloc(int(size ? size : 1)));
    if (size) memcpy(file, data, size);
    ParticleShapeData* shape = ParticleShape_Parse(file, int(size), "fuzz.psh");
    if (shape) {
        if (16 + 15 * u64(shape->count) > size) __builtin_trap();
        float sum = 0.0f;
        unsigned colours = 0;
        for (u32 i = 0; i < shape->count; i++) {
            sum += shape->points[i].x + shape->points[i].y + shape->points[i].z;
            colours += shape->colours[i][0] + shape->colours[i][1] + shape->colours[i][2];
        }
        if (colours > 765u * shape->count) __builtin_trap();
        (void)sum;
        ParticleShape_Free(shape);
    }
    Fx_Free(file);
    heap->Release(mark);
    return 0;
}
