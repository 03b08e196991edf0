// The input is a level in the ".lv3" layout, loaded through the scene manager's level path
// (see fuzz/fuzzlevel.h).
#include "fuzz/fuzzlevel.h"

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    Fuzz_PlainScheduling(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    return FuzzLevel_Run("fuzz.lv3", data, size);
}
