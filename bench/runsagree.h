// The benchmarks' self-check before they time: two runs of 300 frames from a restart must end
// in the same state, hashed by the benchmark's own function (FNV-1a over the bytes it mixes in).
#pragma once
#include <benchmark/benchmark.h>

#include <cstddef>

#include "console/types.h"

inline u64 Bench_Mix(u64 h, const void* p, size_t n) {
    const unsigned char* b = static_cast<const unsigned char*>(p);
    for (size_t i = 0; i < n; i++)
        h = (h ^ b[i]) * 1099511628211ull;
    return h;
}

// False, with the benchmark skipped, when the two runs differ.
inline bool Bench_RunsAgree(benchmark::State& state, void (*restart)(), void (*frame)(),
                            u64 (*hash)()) {
    u64 hashes[2];
    for (u64& h : hashes) {
        restart();
        for (int f = 0; f < 300; f++)
            frame();
        h = hash();
    }
    if (hashes[0] == hashes[1]) return true;
    state.SkipWithError("two runs of 300 frames differ");
    return false;
}
