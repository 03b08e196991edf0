// libFuzzer target: any cutscene script text is read through the ini reader into the
// player's tables, its actors (the demo disc's walker when a line names "demo_walker") posed
// and its camera computed at a few frames, and everything freed, without reading or writing
// outside the text or the tables, and without leaving a model or an animation script behind.
#include <cstring>
#include <new>
#include <string>

#include "engine/anim/animation.h"
#include "engine/core/globals.h"
#include "engine/fx/animscript.h"
#include "engine/render/material.h"
#include "engine/render/model.h"
#include "engine/render/texture.h"
#include "engine/core/ini.h"
#include "fuzz/fuzzenv.h"
#include "game/cutscene/trelliplayer.h"
#include "host/host.h"
#include "tests/support/enginefixture.h"

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    Fuzz_PlainScheduling(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (size_t(1) << 18)) return 0;
    static bool started = false;
    if (!started) {
        started = true;
        Host_Settings().discDir = DORVIN_DISC_DIR;
        Fuzz_Start();
        FileSys_RegisterArchive("Data_GC.zfa", false);
        EngineFixture_StartMaterials();
        System_StartModules({kSystemModels, kSystemAnimations, kSystemAnimScripts});
        // One walker kept for the whole run, below every input's heap mark: the shared model,
        // skeleton, script, material and texture records stay where no release reaches them.
        OrnAnimScript::Create("demo_walker");
    }
    OrnHeap* heap = Fuzz_Start();
    gUpdateTimeDelta = 1.0f / 30.0f;
    u8* mark = heap->Mark();
    std::string text(reinterpret_cast<const char*>(data), size);
    NyxTrelliPlayer* player = new NyxTrelliPlayer();
    player->ResetScript("fuzz");
    OrnIni* ini = new (TP_Alloc(int(sizeof(OrnIni)))) OrnIni();
    ini->ParseData(text.c_str(), int(text.size()), kIniFlagNoEmptyLines);
    player->BuildFromScript(ini);
    const int frames[] = {-1, 0, 1, 29, 30, 95, 100, 149, player->totalLength - 1};
    for (int f : frames) {
        player->frame = f;
        player->fractionalFrame = float(f) + 0.5f;
        player->UpdateActors();
        player->UpdateCamera();
        player->IsCameraCut(f, f + 1);
    }
    for (int i = 0; i < player->eventDataCount; i++)
        if (player->eventData[i].text && strlen(player->eventData[i].text) > 127) __builtin_trap();
    player->FreeScript();
    delete player;
    // Models whose last user went away go at the next purges, as between frames; what the
    // input made is gone, and only the kept walker's records remain.
    for (int i = 0; i < 8; i++)
        Model::Purge();
    if (OrnAnimScript_TemplateCount() != 1 || Model::InstanceCount() != 1 ||
        Model::TemplateCount() != 1 || Animation::InstanceCount() != 1)
        __builtin_trap();
    heap->Release(mark);
    return 0;
}
