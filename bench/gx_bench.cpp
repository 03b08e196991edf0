// Graphics library throughput: an immediate-mode stream of 100k triangles (GX calls per
// second), and the cost of one frame's display copy and presentation. Uses OpenGL headless
// when a context can be made, else the recording back end.
#include <benchmark/benchmark.h>

#include "console/gx/gx.h"
#include "console/gx/gxhost.h"
#include "console/gx/gxstate.h"
#include "host/host.h"

namespace {

alignas(32) u8 gFifo[4096];
alignas(32) u8 gXfb[640 * 448 * 2];

void Setup() {
    static bool done = false;
    if (done) return;
    done = true;
    Host_Settings().headless = true;
    GX_OpenDefaultBackend();
    GXInit(gFifo, sizeof(gFifo));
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
    GXSetCullMode(GX_CULL_NONE);
    GXSetNumTevStages(1);
    GXSetTevOrder(GX_TEVSTAGE0, GX_TEXCOORD_NULL, GX_TEXMAP_NULL, GX_COLOR0A0);
    GXSetTevOp(GX_TEVSTAGE0, GX_PASSCLR);
}

// 100k small triangles, each its own GXBegin with position, normal, colour and texture
// coordinate per vertex: 14 GX calls per triangle.
void BM_ImmediateTriangles(benchmark::State& state) {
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
    state.SetLabel(GX_HasGL() ? "OpenGL" : "recorder");
}
BENCHMARK(BM_ImmediateTriangles)->Unit(benchmark::kMillisecond);

// One frame's end: the display copy (with clear) and the presentation.
void BM_PresentFrame(benchmark::State& state) {
    Setup();
    for (auto _ : state) {
        GXCopyDisp(gXfb, GX_TRUE);
        GX_PresentDisplay(false);
        GXDrawDone();
    }
    state.SetLabel(GX_HasGL() ? "OpenGL" : "recorder");
}
BENCHMARK(BM_PresentFrame)->Unit(benchmark::kMicrosecond);

} // namespace
