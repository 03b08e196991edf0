// The input is a texture file (".tex"): loaded and decoded through Texture::Create, then
// destroyed. Afterwards the heap must hold nothing of it.
#include <cstdint>

#include "engine/render/texture.h"
#include "fuzz/fuzzdisc.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static OrnHeap* heap = nullptr;
    if (!heap) {
        heap = Fuzz_Start();
        Texture::InitModule();
    }
    if (size > (size_t(4) << 20)) return 0;
    u8* top = heap->top;
    u8* mark = heap->Mark();
    Fuzz_ServeFile("fuzz.tex", data, size);
    if (Texture* t = Texture::Create("fuzz")) t->Destroy();
    Fuzz_ClearFiles("fuzz.tex");
    Fuzz_Require(Texture::Find("fuzz") == nullptr, "the texture is still listed");
    heap->Release(mark);
    Fuzz_RequireHeapClean(heap, top);
    return 0;
}
