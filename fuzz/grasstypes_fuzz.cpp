// libFuzzer target: any "grass_types.ini" text goes through the start-up reading (types,
// overlays, seeds) and the level reading of every type (mix tables, colour indices, counts,
// up vectors); overlay chains end, and every type fits one batch of copies per triangle.
#include <cstring>
#include <string>

#include "engine/core/ini.h"
#include "engine/core/tempmem.h"
#include "engine/fx/grass.h"
#include "engine/render/material.h"
#include "engine/render/model.h"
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
        System_StartModules({kSystemModels});
    }
    OrnHeap* heap = OrnHeap::Current();
    u8* mark = heap->Mark();
    std::string text(reinterpret_cast<const char*>(data), size);
    OrnIni ini;
    memset(&ini, 0, sizeof(ini));
    ini.ParseData(text.c_str(), int(text.size()), 0);
    OrnGrass_ReadTypes(&ini);
    for (int i = 0; i < gnGrassTypes; i++) {
        OrnGrassType* t = &gpGrassTypes[i];
        if (strlen(t->name) >= kGrassNameMax) __builtin_trap();
        for (int k = 0; k < gnGrassTypes; k++)
            t->IsInOverlayChain(&gpGrassTypes[k]);
        auto* d = static_cast<GrassTypeLevelData*>(Orn_HeapAlloc(sizeof(GrassTypeLevelData)));
        if (!d) break;
        memset(d, 0, sizeof(*d));
        t->levelData = d;
    }
    OrnGrass_ReadLevel(&ini);
    for (int i = 0; i < gnGrassTypes; i++) {
        GrassTypeLevelData* d = gpGrassTypes[i].levelData;
        if (!d) continue;
        if (d->density < 0 || d->clumpSize < 0 || d->density * d->clumpSize > kGrassQueue)
            __builtin_trap();
        OrnGrass_Update();
    }
    ini.Deinit();
    OrnGrass_LevelDeinit();
    OrnGrass_ReadTypes(nullptr);
    heap->Release(mark);
    return 0;
}
