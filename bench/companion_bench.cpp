// The companion and the pickups over the demo level's collision zone: one frame of the
// companion following a standing hero (its state, probes, sight ray, platform sweep and camera
// fade), and one frame of 200 pickups round the hero, half of them far enough to skip their
// idle work.
#include <benchmark/benchmark.h>

#include <cmath>

#include "bench/demozone.h"
#include "engine/core/globals.h"
#include "engine/input/nyxinput.h"
#include "game/camera/gamecamera.h"
#include "game/framework/gameglobals.h"
#include "game/hero/collectable.h"
#include "game/hero/dorvin.h"
#include "game/hero/rusko.h"

namespace {

// Times the companion and the pickups in a small scene set on a shared demo zone. The zone is
// built on the first call and kept for both benchmarks, while each run makes its own BenchScene,
// which fills the global game state on construction and clears its pointers again on destruction.
DemoZoneWorld& TheDemoWorld() {
    static DemoZoneWorld world;
    return world;
}

// The descriptors and inputs are members because the objects and the globals point at them; the
// destructor body drops those users before the members themselves go.
struct BenchScene {
    GameCameraDescriptor cameraType{};
    GameCamera* camera = nullptr;
    DorvinDescriptor heroType{};
    Dorvin* hero = nullptr;
    RuskoDescriptor ruskoType{};
    Rusko* rusko = nullptr;
    NyxInput pad{}, none{};

    BenchScene() {
        gb.gameStateData.Init();
        gb.gameStateData.SetCurrentLevel(1);
        gb.gameStateData.SetDorvinCurrentLives(3);
        gb.gameStateData.SetDorvinCurrentHealth(3);
        gb.input = &pad;
        gb.nullInput = &none;
        gb.playerControlEnabled = true;
        GameCamera::InitModule();
        cameraType.Init();
        cameraType.maxCameraStates = 8;
        cameraType.defaultStages = defaultDeltaStage;
        cameraType.minFieldOfView = 0.8f;
        cameraType.maxFieldOfView = 1.0f;
        cameraType.defaultDeltaTime = 0.5f;
        camera = ORN_NEW GameCamera();
        camera->descriptor = &cameraType;
        camera->Init();
        camera->LoadDone();
        gb.camera = camera;
        heroType.Init();
        heroType.LoadDone();
        hero = ORN_NEW Dorvin();
        hero->descriptor = &heroType;
        hero->Init();
        // The start position goes in between Init and LoadDone, here and for the companion, which
        // begins 300 units along x from the hero.
        hero->movement.startPos = OrnVector3(0.0f, 0.0f, -450.0f);
        hero->LoadDone();
        hero->Resolve();
        hero->Reset();
        ruskoType.Init();
        ruskoType.LoadDone();
        rusko = ORN_NEW Rusko();
        rusko->descriptor = &ruskoType;
        rusko->Init();
        rusko->movement.startPos = OrnVector3(300.0f, 0.0f, -450.0f);
        rusko->LoadDone();
    }
    ~BenchScene() {
        rusko->Deinit();
        Orn_Delete(rusko);
        hero->Deinit();
        Orn_Delete(hero);
        // The global is cleared before the camera is deleted, so it is never left pointing at
        // freed memory.
        gb.camera = nullptr;
        camera->Deinit();
        Orn_Delete(camera);
        gb.input = gb.nullInput = nullptr;
        gb.gameStateData.Deinit();
    }
};

void BM_CompanionFrame(benchmark::State& state) {
    if (!TheDemoWorld().ok) {
        // SkipWithError only marks the run as failed, so the return is needed to keep the scene
        // from being built.
        state.SkipWithError("no demo zone");
        return;
    }
    gUpdateTimeDelta = 1.0f / 60.0f;
    BenchScene bench;
    for (auto _ : state) {
        // The hero moves first, so the companion reacts to this frame's hero. The scene lives
        // across iterations, and each frame carries on from the last.
        bench.hero->Update();
        bench.rusko->Update();
        benchmark::DoNotOptimize(bench.rusko->movement.pos);
    }
}
BENCHMARK(BM_CompanionFrame);

void BM_PickupsFrame(benchmark::State& state) {
    if (!TheDemoWorld().ok) {
        state.SkipWithError("no demo zone");
        return;
    }
    gUpdateTimeDelta = 1.0f / 60.0f;
    BenchScene bench;
    CollectableDescriptor type{};
    type.Init();
    static Collectable items[200];
    for (int i = 0; i < 200; i++) {
        Collectable& c = items[i];
        // The array is static and outlives a run, so each item is wiped of what an earlier run
        // left in it.
        c = Collectable{};
        c.descriptor = &type;
        c.Init();
        // The items wind about three times round the hero's start at radius 150, drifting one unit
        // in x per item: item 0 sits at (0, 40, -300).
        const float a = float(i) * 0.1f;
        c.restartPos =
            OrnVector3(150.0f * std::sin(a) + float(i), 40.0f, -450.0f + 150.0f * std::cos(a));
        c.LoadDone();
        c.Restart();
        c.Resolve();
        // Half of them far: no state work, no bob.
        c.lodLevel = i % 2 ? 5 : 0;
        // This and lodLevel are written after Restart and Resolve, so the first timed frame starts
        // from these values whatever those calls leave.
        c.collectable = false;
    }
    for (auto _ : state) {
        for (Collectable& c : items)
            c.Update();
        benchmark::DoNotOptimize(items[0].rotation);
    }
    // The items hold a pointer to the local descriptor, so they are shut down before it goes out
    // of scope.
    for (Collectable& c : items)
        c.Deinit();
}
BENCHMARK(BM_PickupsFrame);

} // namespace
