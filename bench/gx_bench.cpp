// Graphics library throughput on the OpenGL back end, headless: an immediate-mode stream of
// 100k triangles (GX calls per second), the cost of one frame's display copy and
// presentation, and the demo disc's whole frame as the launcher runs it. Skipped with a
// message when no OpenGL context can be made.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

#include "backend.h"
#include "console/gx/gx.h"
#include "console/gx/gxhost.h"
#include "console/gx/gxstate.h"
#include "host/host.h"

namespace {

alignas(32) u8 gFifo[4096];
alignas(32) u8 gXfb[640 * 448 * 2];

// The state the two GX benchmarks draw with, set again for each (other benchmarks in the
// same run change the graphics state).
void Setup() {
    static bool initialised = false;
    if (!initialised) {
        initialised = true;
        GXInit(gFifo, sizeof(gFifo));
    }
    GXSetPixelFmt(GX_PF_RGBA6_Z24, GX_ZC_LINEAR);
    GXClearVtxDesc();
    GXSetVtxDesc(GX_VA_NRM, GX_DIRECT);
    GXSetVtxDesc(GX_VA_CLR0, GX_DIRECT);
    GXSetVtxDesc(GX_VA_TEX0, GX_DIRECT);
    GXSetVtxAttrFmt(GX_VTXFMT1, GX_VA_CLR0, GX_CLR_RGBA, GX_RGBA8, 0);
    Mtx44 m;
    MTXOrtho(m, 0, 448, 0, 512, 0, 1);
    GXSetProjection(m, GX_ORTHOGRAPHIC);
    Mtx id;
    MTXIdentity(id);
    GXLoadPosMtxImm(id, GX_PNMTX0);
    GXSetCurrentMtx(GX_PNMTX0);
    GXSetViewport(0, 0, 512, 448, 0, 1);
    GXSetScissor(0, 0, 512, 448);
    GXSetCullMode(GX_CULL_NONE);
    GXSetNumChans(1);
    GXSetNumTexGens(0);
    GXSetNumTevStages(1);
    GXSetTevOrder(GX_TEVSTAGE0, GX_TEXCOORD_NULL, GX_TEXMAP_NULL, GX_COLOR0A0);
    GXSetTevOp(GX_TEVSTAGE0, GX_PASSCLR);
}

// 100k small triangles, each its own GXBegin with position, normal, colour and texture
// coordinate per vertex: 14 GX calls per triangle.
void BM_ImmediateTriangles(benchmark::State& state) {
    if (!Bench_OpenGL(state)) return;
    BenchBackend gl(nullptr);
    Setup();
    const int kTriangles = 100000;
    for (auto _ : state) {
        for (int i = 0; i < kTriangles; i++) {
            float x = float(i % 500), y = float((i / 500) % 440);
            GXBegin(GX_TRIANGLES, GX_VTXFMT1, 3);
            GXPosition3f32(x, y, 0);
            GXNormal3f32(0, 0, 1);
            GXColor4u8(255, u8(i), 0, 255);
            GXTexCoord2f32(0, 0);
            GXPosition3f32(x + 4, y, 0);
            GXNormal3f32(0, 0, 1);
            GXColor4u8(0, 255, u8(i), 255);
            GXTexCoord2f32(1, 0);
            GXPosition3f32(x, y + 4, 0);
            GXNormal3f32(0, 0, 1);
            GXColor4u8(u8(i), 0, 255, 255);
            GXTexCoord2f32(0, 1);
            GXEnd();
        }
        GXDrawDone();
    }
    state.counters["gx_calls_per_s"] = benchmark::Counter(
        double(state.iterations()) * kTriangles * 14, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_ImmediateTriangles)->Unit(benchmark::kMillisecond);

// One frame's end: the display copy (with clear) and the presentation.
void BM_PresentFrame(benchmark::State& state) {
    if (!Bench_OpenGL(state)) return;
    BenchBackend gl(nullptr);
    Setup();
    for (auto _ : state) {
        GXCopyDisp(gXfb, GX_TRUE);
        GX_PresentDisplay(false);
        GXDrawDone();
    }
}
BENCHMARK(BM_PresentFrame)->Unit(benchmark::kMicrosecond);

// The demo disc's frame: the launcher built beside this program runs the disc headless on
// OpenGL with a fixed step for 600 frames, and reports the main thread's CPU time per frame
// after the first second (update, draw submission and the GL driver's work on that
// thread). Its cpu_ms fields become the counters; the time shown is the mean.
void BM_DemoFrame(benchmark::State& state) {
    const std::string launcher = DORVIN_LAUNCHER, disc = DORVIN_DEMO_DISC;
    if (access(launcher.c_str(), X_OK) != 0 || access((disc + "/Data_GC.zfa").c_str(), R_OK) != 0) {
        state.SkipWithError("skipped: build the launcher and the demo disc first");
        return;
    }
    char folder[] = "/tmp/dorvin_bench_XXXXXX";
    if (!mkdtemp(folder)) {
        state.SkipWithError("skipped: no temporary folder for the memory card");
        return;
    }
    std::string command = "SDL_AUDIODRIVER=dummy '" + launcher + "' --disc '" + disc + "' --card " +
                          folder + "/card --host-dir " + folder +
                          "/host --headless --fixed-step --frames 600 2>&1";
    double mean = 0, p99 = 0, max = 0;
    int runs = 0;
    for (auto _ : state) {
        FILE* pipe = popen(command.c_str(), "r");
        if (!pipe) {
            state.SkipWithError("the launcher could not be started");
            break;
        }
        std::string out;
        char buffer[4096];
        while (size_t n = fread(buffer, 1, sizeof(buffer), pipe))
            out.append(buffer, n);
        int status = pclose(pipe);
        if (out.find("no OpenGL 3.3 context") != std::string::npos) {
            state.SkipWithError("skipped: no OpenGL 3.3 context can be made");
            break;
        }
        size_t at = out.find("cpu_ms_mean=");
        double m, p, x;
        if (status != 0 || at == std::string::npos ||
            sscanf(out.c_str() + at, "cpu_ms_mean=%lf cpu_ms_p99=%lf cpu_ms_max=%lf", &m, &p, &x) !=
                3) {
            state.SkipWithError("the launcher printed no statistics line");
            break;
        }
        state.SetIterationTime(m / 1000.0);
        mean += m;
        p99 += p;
        max = x > max ? x : max;
        runs++;
    }
    std::string cleanup = std::string("rm -rf '") + folder + "'";
    if (system(cleanup.c_str()) != 0) fprintf(stderr, "could not remove %s\n", folder);
    if (runs) {
        state.counters["cpu_ms_mean"] = mean / runs;
        state.counters["cpu_ms_p99"] = p99 / runs;
        state.counters["cpu_ms_max"] = max;
    }
}
BENCHMARK(BM_DemoFrame)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

} // namespace
