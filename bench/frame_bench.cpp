// Frames of the real game in the demo level: the engine starts as the launcher starts it
// (the game's start switches, the level module loading "w2a" with its props), and each
// iteration is one pass of the game loop with the fixed step (update, scene, draw
// submission, the graphics library and the back end). Once with the discarding back end:
// the game's own CPU per frame. Once with OpenGL where a context can be made: what the
// launcher's cpu_ms fields measure, the driver's work on the main thread included.
// Counters: the main thread's CPU per frame (mean and 99th percentile, in ms) and the draw
// calls the back end received per frame. Targets: at most 1 ms with the discarding back end;
// with OpenGL (software rasteriser) at most 3 ms mean and 6 ms p99; at most 300 draws.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "bench/backend.h"
#include "bench/gamestart.h"
#include "engine/input/input.h"
#include "engine/system/system.h"
#include "game/shell/game.h"
#include "host/cpustats.h"
#include "host/host.h"
#include "host/options.h"

namespace {

bool gKeyMapping = false;

// The game's start-up, once for the program.
bool StartGame() {
    static int state = 0;
    if (state) return state > 0;
    state = -1;
    if (!Bench_StartDemoGame("dorvin_frame_bench", &gKeyMapping)) return false;
    state = 1;
    return true;
}

void RunFrames(benchmark::State& state) {
    std::vector<double> cpuMs;
    cpuMs.reserve(4096);
    u64 draws0 = GX_DrawCount();
    for (auto _ : state) {
        uint64_t t0 = Host_ThreadCpuNs();
        if (System_RunFrame(gKeyMapping)) {
            state.SkipWithError("the game stopped");
            break;
        }
        cpuMs.push_back(double(Host_ThreadCpuNs() - t0) / 1e6);
    }
    if (cpuMs.empty()) return;
    HostCpuSummary cpu = Host_SummariseFrameCpu(cpuMs);
    state.counters["cpu_ms_mean"] = cpu.meanMs;
    state.counters["cpu_ms_p99"] = cpu.p99Ms;
    state.counters["draws"] = double(GX_DrawCount() - draws0) / double(cpuMs.size());
}

void BM_LevelFrameNull(benchmark::State& state) {
    static GXNullBackend null;
    BenchBackend use(&null);
    if (!StartGame()) {
        state.SkipWithError("skipped: the demo disc is not built or the game did not start");
        return;
    }
    RunFrames(state);
}

void BM_LevelFrameGL(benchmark::State& state) {
    if (!Bench_OpenGL(state)) return;
    BenchBackend use(nullptr);
    if (!StartGame()) {
        state.SkipWithError("skipped: the demo disc is not built or the game did not start");
        return;
    }
    RunFrames(state);
}

} // namespace

// 600 frames each, as the launcher's statistics over `--frames 600`. Both step one run of
// the game, OpenGL first: its frames are the ones the launcher's `--frames 600` statistics
// cover; the discarding back end's are the 600 after them.
BENCHMARK(BM_LevelFrameGL)->Iterations(600)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LevelFrameNull)->Iterations(600)->Unit(benchmark::kMillisecond);
