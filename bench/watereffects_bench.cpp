// The cost of the water and screen effects in a frame, through the OpenGL back end headless:
// a running shockwave with its 50 bubbles an update, a 20-drop water jet, 20 rings on water,
// 100 fence pulses and a 10 x 10 space warp, each updated and drawn every frame. The frame is
// measured with and without the warp, and the warp's copy of the frame on its own.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "backend.h"
#include "console/gx/gxhost.h"
#include "engine/core/globals.h"
#include "engine/core/heap.h"
#include "engine/core/math/random.h"
#include "engine/fx/particles.h"
#include "engine/render/gp.h"
#include "engine/render/material.h"
#include "engine/render/renderstate.h"
#include "engine/render/view.h"
#include "engine/scene/nyxprop.h"
#include "engine/system/system.h"
#include "game/effects/bubbles.h"
#include "game/effects/electricfence.h"
#include "game/effects/ripple.h"
#include "game/effects/shockwave.h"
#include "game/effects/spacewarp.h"
#include "game/effects/waterstream.h"
#include "game/framework/gameglobals.h"

namespace {

// The scene keeps 20 rings alive but adds 100 new fence pulses in every frame.
enum { kRipples = 20, kPulses = 100 };

// The members point at one another (bubbles at bubbleDesc, wave at waveMatrix) and a global points
// at bubbles, so a started Scene must stay at one address and outlive its use. TheScene keeps it
// in a static for that reason.
struct Scene {
    std::vector<u8> memory;
    OrnHeap heap;
    View view;
    OrnBaseParticleSystemDescriptor bubbleDesc;
    BubbleParticleSystem bubbles;
    NyxPropDescriptor waveDesc;
    ShockwaveProp wave;
    Matrix waveMatrix;
    OrnPropDescriptor plainDesc;
    Ripple ripple;
    ElectricFenceEffect fence;
    SpaceWarpDescriptor warpDesc;
    SpaceWarp warp;
    WaterStream stream{};
    int seed = 91;
    bool started = false;

    // The guard matters because the benchmark library may call a benchmark function several times
    // while it settles on an iteration count, and three benchmarks share this scene. Later calls
    // leave the heap, modules and effects as the last frame left them.
    void Start() {
        if (started) return;
        started = true;
        OrnHeap::InitModule();
        memory.assign(size_t(64) << 20, 0);
        // Rounding up to 32 bytes can skip as many as 31 bytes. The 64 bytes taken off the heap's
        // size below keep its end inside the vector.
        u8* aligned = (u8*)((uintptr_t(memory.data()) + 31) & ~uintptr_t(31));
        heap.Init(int(memory.size()) - 64, 16, "Bench", aligned);
        heap.Push();
        GP_SetDefaultGraphicsState();
        memset(&gRenderState, 0, sizeof(gRenderState));
        System_StartModules({kSystemTextures, kSystemMaterials});
        view.Init();
        view.SetCameraLookAt(OrnVector3(0, 300, -900), OrnVector3(0, 0, 0));
        view.Use();
        // A fixed step makes the simulated time per frame independent of how fast the machine runs
        // the loop.
        gUpdateTimeDelta = 1.0f / 60.0f;
        gb.cutscenesOff = true;
        OrnParticleSystem_InitModule(3000);
        bubbleDesc.Init();
        bubbleDesc.name = nullptr;
        bubbleDesc.SetListKind(kListGlobal);
        bubbles.descriptor = &bubbleDesc;
        bubbles.Init();
        bubbles.LoadDone();
        gb.bubbleParticleSystem = &bubbles;
        waveDesc.Init();
        waveDesc.name = nullptr;
        wave.descriptor = &waveDesc;
        wave.Init();
        waveMatrix.SetIdentity();
        wave.matrix = &waveMatrix;
        // One descriptor serves both the ripple and the fence.
        plainDesc.Init();
        plainDesc.name = nullptr;
        ripple.descriptor = &plainDesc;
        ripple.Init();
        ripple.LoadDone();
        fence.descriptor = &plainDesc;
        fence.Init();
        fence.LoadDone();
        warpDesc.Init();
        warpDesc.name = nullptr;
        warpDesc.material = Material::Create("capture");
        warp.descriptor = &warpDesc;
        warp.Init();
        warp.Activate(8, OrnVector3(0, 150, 0), OrnVector3(2.5f, 2.5f, 2.5f), 10.0f, 10, true);
        stream.Init();
        stream.Reset();
        // Enough frames for the jet to hold its 20 drops, and a few whole frames so that the
        // back end has made its programs before anything is measured.
        for (int f = 0; f < 60; f++)
            Jet();
        for (int f = 0; f < 5; f++)
            Frame(true);
    }
    void Jet() {
        OrnVector3 nozzle(-400, 2500, 0), v(300, 100, 0);
        OrnVector4 c(1, 1, 1, 1);
        stream.Update(nozzle, v, c);
    }
    void Frame(bool withWarp) {
        gb.levelTime += gUpdateTimeDelta;
        // A wave that has finished is started again by message, so every measured frame carries
        // the cost of a running one.
        if (wave.state != ShockwaveProp::kRunning) {
            OrnMessage m{kMsgShockwaveActivate};
            wave.Message(&m);
        }
        wave.Update();
        bubbles.Update();
        Jet();
        // Rings that died are replaced here, before the update. The loop ends only when LiveCount
        // reaches 20, so EmitRipple has to be able to hold that many.
        while (ripple.LiveCount() < kRipples)
            ripple.EmitRipple(
                OrnVector3(OrnRand_Float(&seed, -300, 300), 5, OrnRand_Float(&seed, -300, 300)),
                20.0f, 2.0f);
        ripple.Update();
        for (int i = 0; i < kPulses; i++) {
            const float x = -500.0f + 10.0f * float(i);
            fence.Add(OrnVector3(x, 60, 200), OrnVector3(x + 10.0f, 60, 200),
                      OrnVector4(1, 1, 1, 1));
        }
        // Refilling the time before each update keeps the warp from running out, however many
        // iterations are measured.
        warp.timeLeft = warp.duration;
        warp.Update();

        wave.Draw();
        bubbles.Draw();
        stream.Draw();
        ripple.Draw();
        fence.Draw();
        // Only the draw is optional. The warp is updated in both cases, so the two frame
        // benchmarks differ by its drawing alone.
        if (withWarp) warp.Draw();
        GXDrawDone();
    }
};

// The scene is built at the first call, which both callers make after creating their back end.
Scene& TheScene() {
    static Scene scene;
    return scene;
}

void Run(benchmark::State& state, bool withWarp) {
    BenchBackend gl(nullptr);
    if (!Bench_OpenGL(state)) return;
    Scene& s = TheScene();
    // Start stands ahead of the timed loop, so set-up and warm-up frames are not measured.
    s.Start();
    for (auto _ : state)
        s.Frame(withWarp);
    // The counters are read once after the loop and show the last frame's load, not an average.
    state.counters["drops"] = double(s.stream.count);
    state.counters["bubbles"] = double(s.bubbles.particleCount);
}

void BM_WaterEffectsFrameOpenGL(benchmark::State& state) {
    Run(state, true);
}
BENCHMARK(BM_WaterEffectsFrameOpenGL)->Unit(benchmark::kMicrosecond);

void BM_WaterEffectsFrameWithoutWarpOpenGL(benchmark::State& state) {
    Run(state, false);
}
BENCHMARK(BM_WaterEffectsFrameWithoutWarpOpenGL)->Unit(benchmark::kMicrosecond);

// The warp's copy of the frame into the capture texture alone.
void BM_WarpFrameCopyOpenGL(benchmark::State& state) {
    BenchBackend gl(nullptr);
    if (!Bench_OpenGL(state)) return;
    Scene& s = TheScene();
    s.Start();
    Material* capture = s.warpDesc.material;
    // Without a material there is nothing to copy, and the return keeps the loop below from using
    // a null pointer.
    if (!capture) {
        state.SkipWithError("no capture material");
        return;
    }
    for (auto _ : state) {
        capture->CaptureDrawBuffer(0.0f, 0.0f, 640.0f, 512.0f);
        GXDrawDone();
    }
}
BENCHMARK(BM_WarpFrameCopyOpenGL)->Unit(benchmark::kMicrosecond);

} // namespace
