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
class BenchNullBackend : public GXBackend {
  public:
    void Draw(const GXState&, GXDrawKind, const GXVertex*, int) override {}
    void CopyDisp(const GXState&, void*, bool) override {}
    void CopyTex(const GXState&, void*, bool) override {}
    void PokeARGB(const GXState&, u16, u16, u32) override {}
    u32 PeekARGB(u16, u16) override { return 0; }
    void PokeZ(const GXState&, u16, u16, u32) override {}
    u32 PeekZ(u16, u16) override { return 0; }
    void InvalidateTextures() override {}
    void ReadBack(void*, u32) override {}
    bool ReadDisplay(int, u8*) override { return false; }
    void Present(bool) override {}
    void Finish() override {}
};

// Opens the OpenGL back end headless; when no context can be made, the benchmark is
// skipped with a message and false returned.
inline bool Bench_OpenGL(benchmark::State& state) {
    Host_Settings().headless = true;
    if (GX_OpenDefaultBackend()) return true;
    state.SkipWithError("skipped: no OpenGL 3.3 context can be made");
    return false;
}
