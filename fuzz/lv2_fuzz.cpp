// The input is a level in the older ".lv2" layout (a "setup" section for the swap tables,
// type sections without braces), loaded through the scene manager's level path (see
// fuzz/fuzzlevel.h).
#include "fuzz/fuzzlevel.h"

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    Fuzz_PlainScheduling(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    return FuzzLevel_Run("fuzz.lv2", data, size);
}
