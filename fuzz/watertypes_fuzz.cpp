// libFuzzer target: any "water_types.ini" text is read into at most the capacity's types,
// with names cut to fit, without reading outside the text.
#include <cstring>
#include <string>

#include "engine/core/ini.h"
#include "engine/fx/water.h"
#include "engine/render/material.h"
#include "engine/render/texture.h"
#include "fuzz/fuzzenv.h"
#include "tests/support/enginefixture.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (size_t(1) << 20)) return 0;
    static bool started = false;
    if (!started) {
        started = true;
        Fuzz_Start();
        EngineFixture_StartMaterials();
    }
    OrnHeap* heap = OrnHeap::Current();
    u8* mark = heap->Mark();
    OrnWater_InitModule(4);
    std::string text(reinterpret_cast<const char*>(data), size);
    OrnIni ini;
    memset(&ini, 0, sizeof(ini));
    ini.ParseData(text.c_str(), int(text.size()), 0);
    OrnWater_ReadTypes(&ini);
    ini.Deinit();
    for (int i = 0; i < OrnWater_WaterTypeCount(); i++) {
        OrnWaterType* t = OrnWater_GetWaterType(i);
        if (strlen(t->name) >= kWaterNameMax || OrnWater_FindWaterType(t->name) < 0)
            __builtin_trap();
        t->Load();
    }
    OrnWater_DeinitModule();
    heap->Release(mark);
    return 0;
}
