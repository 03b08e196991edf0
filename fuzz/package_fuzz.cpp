// The input is a package list. The disc holds an archive with a few names the list may
// mention, in several spellings.
#include <stdlib.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "engine/core/endian.h"
#include "engine/core/heap.h"
#include "engine/core/package.h"
#include "fuzz/fuzzenv.h"

static void MakeDisc() {
    const char* pattern = Fuzz_MakeFolder("disc");
    if (!pattern) return;
    Host_Settings().discDir = pattern;
    const char* names[] = {"a", "b.gsb", "hero.gmd", "x/y.tex"}; // in the engine's order
    std::vector<uint8_t> image(4 * 64, 0x11);
    for (int i = 0; i < 4; i++) {
        uint8_t e[64] = {};
        memcpy(e, names[i], strlen(names[i]));
        WriteLE32(e + 36, 40 + i);
        WriteLE32(e + 44, uint32_t(i) * 64);
        image.insert(image.end(), e, e + 64);
    }
    uint8_t counts[8];
    WriteLE32(counts, 4);
    WriteLE32(counts + 4, 0);
    image.insert(image.end(), counts, counts + 8);
    std::string path = std::string(pattern) + "/Data_GC.zfa";
    if (FILE* f = fopen(path.c_str(), "wb")) {
        fwrite(image.data(), 1, image.size(), f);
        fclose(f);
    }
    FileSys_RegisterArchive("Data_GC.zfa", false);
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool ready = false;
    OrnHeap* heap = Fuzz_Start();
    if (!ready) {
        ready = true;
        MakeDisc();
        OrnPackage_InitModule();
    }
    // Preloaded files go to the bump region: give it back after every input.
    u8* mark = heap->Mark();
    std::string text(reinterpret_cast<const char*>(data), size);
    OrnPackage_LoadDynamic(text.c_str(), size % 2 == 0, "fuzz");
    while (!OrnPackage_IsLoaded(nullptr, nullptr))
        OS_WaitPoint();
    int n = 0;
    OrnHeap::ActivateTempMemOverride();
    void* model = FileSys_Load("hero.gmd", &n, nullptr, 0);
    OrnHeap::DeactivateTempMemOverride();
    OrnHeap::FreeFromAnyHeap(model, nullptr, 0);
    OrnPackage_Free();
    heap->Release(mark);
    if (heap->tempUsed != 0) __builtin_trap(); // a temporary block was lost
    return 0;
}
