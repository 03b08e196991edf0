// Graphics back ends for benchmarks: each benchmark installs the one it measures and puts
// back the one it found, so that the order benchmarks run in does not change what they
// measure.
#pragma once
#include <benchmark/benchmark.h>

#include "console/gx/backend.h"
#include "console/gx/gxhost.h"
#include "host/host.h"

class BenchBackend {
  public:
    // Installs `backend` (null: the default, OpenGL when a context could be made).
    explicit BenchBackend(GXBackend* backend) : mFound(GX_InstalledBackend()) {
        GX_SetBackend(backend);
    }
    ~BenchBackend() { GX_SetBackend(mFound); }
    BenchBackend(const BenchBackend&) = delete;
    BenchBackend& operator=(const BenchBackend&) = delete;

  private:
    GXBackend* mFound;
};

// A back end that draws nothing, for benchmarks of the CPU work before drawing.
using BenchNullBackend = GXNullBackend;

// Opens the OpenGL back end headless; when no context can be made, the benchmark is
// skipped with a message and false returned.
inline bool Bench_OpenGL(benchmark::State& state) {
    Host_Settings().headless = true;
    if (GX_OpenDefaultBackend()) return true;
    state.SkipWithError("skipped: no OpenGL 3.3 context can be made");
    return false;
}
