// libFuzzer target: ".qsm" water images of any shape must be refused or built and queried
// without reading outside the image.
#include <cstring>

#include "engine/core/heap.h"
#include "engine/core/tempmem.h"
#include "engine/fx/water.h"
#include "engine/render/material.h"
#include "engine/render/texture.h"
#include "fuzz/fuzzenv.h"
#include "tests/support/enginefixture.h"

// Copies the input into a temporary block, builds one water from it and, if that is accepted,
// reads and sets heights at the middle of its bounds, by position and through a handle. The
// modules start once per process. OrnWater_Init and OrnWater_Deinit bracket each input, and the
// block is freed only after the latter.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (size_t(4) << 20)) return 0;
    static bool started = false;
    if (!started) {
        started = true;
        Fuzz_Start();
        EngineFixture_StartMaterials();
        OrnWater_InitModule(4);
    }
    // The extra byte keeps the request above zero for an empty input.
    u8* image = static_cast<u8*>(Orn_TempAlloc(int(size) + 1));
    if (!image) return 0;
    if (size) memcpy(image, data, size);
    OrnWater_Init(1);
    if (OrnWater* w = OrnWater_CreateFromImage("fuzz", image, int(size))) {
        const BoundingVolume& b = w->data->bounds;
        OrnVector3 mid(b.min[0] + 0.5f * b.size[0], b.min[1], b.min[2] + 0.5f * b.size[2]);
        float h;
        OrnWater_GetHeight(mid, &h, 1.0f, 1.0f, nullptr);
        u64 handle = OrnWater_GetHandle(mid, 1.0f, 1.0f);
        OrnWater_SetHeight(handle, 3.0f);
        OrnWater_GetHeight(handle, mid, &h, nullptr);
    }
    OrnWater_Deinit();
    Orn_TempFree(image);
    return 0;
}
