// The input is the level file of the demo level "w2a" (".lv3"), loaded by the level module
// over the demo disc: its props are created from the disc's prop types and global level
// files, a few update and draw passes run on
// the recording back end, and the level is unloaded. Afterwards the models, animations,
// sounds, audio memory and temporary blocks must be as they were before the input.
#include <cstdint>

#include "console/gx/gxhost.h"
#include "engine/anim/animation.h"
#include "engine/render/model.h"
#include "engine/render/view.h"
#include "engine/sound/soundinternal.h"
#include "engine/system/system.h"
#include "fuzz/fuzzdisc.h"
#include "game/framework/game.h"
#include "game/framework/gameglobals.h"
#include "game/framework/level.h"

struct EngineCounts {
    int models, modelTemplates, animations, animationTemplates, sounds;
    u32 audioTop;
    int tempUsed;
    bool operator==(const EngineCounts&) const = default;
};

static EngineCounts Count(OrnHeap* heap) {
    // Models whose last user went away go at the next purges, as between frames.
    for (int i = 0; i < 8; i++)
        Model::Purge();
    return EngineCounts{Model::InstanceCount(),
                        Model::TemplateCount(),
                        Animation::InstanceCount(),
                        Animation::TemplateCount(),
                        Sound_NumSoundsLoaded(),
                        soundMemoryCurrentAddress,
                        heap->tempUsed};
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static OrnHeap* heap = nullptr;
    static EngineCounts before;
    if (!heap) {
        Host_Settings().headless = true;
        Host_Settings().audioOut.clear();
        Host_Settings().memMB = 64;
        Host_Settings().discDir = DORVIN_DISC_DIR;
        OSInit();
        Orn_CreateOSHeapOverArena();
        Game_Register();
        System_InitModule(nullptr, nullptr);
        GX_SetBackend(GX_RecordingBackend());
        Game_Init();
        // The game's frame uses the camera's view; here one fixed view stands in.
        static View view;
        view.Init();
        view.Use();
        // A level that start-up loaded is released first.
        if (gb.level.levelIni) gb.level.Deinit();
        heap = OrnHeap::Main();
        before = Count(heap);
    }
    if (size > (size_t(1) << 20)) return 0;
    u8* top = heap->top;
    u8* mark = heap->Mark();
    Fuzz_ServeFile("w2a.lv3", data, size);
    gb.level.Init(1);
    gb.level.CreateNormalResources();
    gb.level.FinaliseResources();
    for (int frame = 0; frame < 3; frame++) {
        gb.level.Update();
        gb.level.Draw();
    }
    gb.level.Deinit();
    Fuzz_ClearFiles();
    GX_RecordedDraws().clear();
    Fuzz_Require(Count(heap) == before, "a level left models, sounds or blocks behind");
    heap->Release(mark);
    // The running game holds temporary blocks of its own; Count compared their total.
    Fuzz_Require(heap->top == top, "the heap top moved");
    return 0;
}
