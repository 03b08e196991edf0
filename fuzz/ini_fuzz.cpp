// The input is ini text; the first byte chooses the flags and the mask.
#include <cstdint>

#include "engine/core/heap.h"
#include "engine/core/ini.h"
#include "fuzz/fuzzenv.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    OrnHeap* heap = Fuzz_Start();
    if (size < 1) return 0;
    OrnIni ini{};
    ini.mask = (data[0] & 8) ? "pal" : nullptr;
    OrnHeap::ActivateTempMemOverride();
    ini.ParseData(reinterpret_cast<const char*>(data + 1), int(size - 1), data[0] & 7);
    OrnHeap::DeactivateTempMemOverride();
    for (int i = 0; i < ini.lineCount; i++) {
        OrnIniLine& l = ini.lines[i];
        for (int k = 0; k < l.dataCount; k++) {
            l.GetFloat(k);
            l.GetFlag(k);
        }
        l.GetNmbrOfSubLines();
        l.GetSectionName();
        l.GetMaskName();
    }
    ini.GotoLine("a", "b");
    ini.GotoLine(nullptr, "b");
    ini.Deinit();
    if (heap->tempUsed != 0) __builtin_trap(); // a temporary block was lost
    return 0;
}
