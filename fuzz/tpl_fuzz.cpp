// The input is the save icon (".tpl"), handed to the card engine's icon loader as an
// exact-size copy of the loose file; the loader checks it and keeps its images for saves.
#include <cstdint>
#include <vector>

#include "engine/card/memorycard.h"
#include "fuzz/fuzzenv.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static OrnHeap* heap = nullptr;
    if (!heap) {
        heap = Fuzz_Start();
        OrnMemoryCard_InitModule();
    }
    if (size > (size_t(1) << 20)) return 0;
    u8* top = heap->top;
    // The images the loader keeps go with the release (the next load forgets them).
    u8* mark = heap->Mark();
    // An exact-size copy, as a read of the loose file gives it.
    std::vector<uint8_t> file(data, data + size);
    OrnMemoryCard_LoadIcons(file.data(), int(file.size()));
    heap->Release(mark);
    if (heap->top != top || heap->tempUsed != 0) {
        fprintf(stderr, "fuzz: the icon loader left a temporary block\n");
        abort();
    }
    return 0;
}
