// The input is the end of an archive: its table, records and counts.
#include <cstdint>
#include <vector>

#include "engine/core/archive.h"
#include "engine/core/tempmem.h"
#include "fuzz/fuzzenv.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Fuzz_Start();
    // The lower bound keeps the trailer's address inside the input, and the upper one lets the
    // size fit an int.
    if (size < size_t(kZfaTrailerBytes) || size > 0x1000000) return 0;
    int archiveSize = int(size);
    int n = 0, t = 0;
    if (!Zfa_ParseTrailer(data + size - kZfaTrailerBytes, archiveSize, "fuzz", &n, &t)) return 0;
    const uint8_t* table = data + size - 8 - t;
    // The first pass yields the count that sizes the vector for the second; the extra element
    // keeps it from being empty.
    int kept = Zfa_ParseEntries(table, t, n, 0, archiveSize, "fuzz", nullptr);
    std::vector<ZfaFileEntry> entries(size_t(kept) + 1);
    Zfa_ParseEntries(table, t, n, 0, archiveSize, "fuzz", entries.data());
    return 0;
}
