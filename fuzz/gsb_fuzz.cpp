// The input is a sound bank (".gsb"): loaded through the file path, each sound played in 2D
// and 3D, a few frames mixed, the bank unloaded. Afterwards no sound may be loaded and the
// audio-memory top must be where it was.
#include <cstdint>

#include "console/ai/ai.h"
#include "engine/sound/soundinternal.h"
#include "fuzz/fuzzdisc.h"
#include "host/host.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static OrnHeap* heap = nullptr;
    if (!heap) {
        heap = Fuzz_Start();
        Host_Settings().headless = true;
        Host_Settings().audioOut.clear();
        Host_Settings().soundMode = 1;
        AI_SetManualPacing(TRUE);
        Sound_InitModule();
    }
    if (size > (size_t(8) << 20)) return 0;
    u8* top = heap->top;
    u32 audioTop = soundMemoryCurrentAddress;
    Fuzz_ServeFile("fuzz.gsb", data, size);
    int bank = Sound_LoadBank("fuzz", 0);
    Fuzz_ClearFiles("fuzz.gsb");
    if (bank > 0) {
        const float at[4] = {3.0f, 0.0f, 4.0f, 1.0f};
        for (int id = bank; id <= Sound_NumSoundsLoaded() && id < bank + 8; id++) {
            Sound_PlayV(id, 200, 60);
            Sound_Play3d(id, 255, at, 50.0f);
        }
        s16 out[320];
        for (int i = 0; i < 4; i++) {
            Sound_Update();
            AI_MixFrame(out);
        }
        Sound_UnloadBank(bank);
    }
    Fuzz_Require(Sound_NumSoundsLoaded() == 0, "sounds are still loaded");
    Fuzz_Require(soundMemoryCurrentAddress == audioTop, "the audio-memory top moved");
    Fuzz_RequireHeapClean(heap, top);
    return 0;
}
