// The hero over the demo level's collision zone: one frame of his update (the state's movement
// step, the timers, the camera's hero data, the platform and water probes, the death checks),
// his draw submission and one camera frame following him; standing, and walking round under
// the stick.
#include <benchmark/benchmark.h>

#include <cmath>

#include "bench/demozone.h"
#include "engine/core/globals.h"
#include "engine/input/nyxinput.h"
#include "engine/render/view.h"
#include "game/camera/gamecamera.h"
#include "game/framework/gameglobals.h"
#include "game/hero/dorvin.h"

namespace {

DemoZoneWorld& TheDemoWorld() {
    static DemoZoneWorld world;
    return world;
}

struct BenchHero {
    GameCameraDescriptor cameraType{};
    GameCamera* camera = nullptr;
    DorvinDescriptor heroType{};
    Dorvin* hero = nullptr;
    NyxInput pad{}, none{};

    BenchHero() {
        gb.gameStateData.Init();
        gb.gameStateData.SetCurrentLevel(1);
        gb.gameStateData.SetDorvinCurrentLives(3);
        gb.input = &pad;
        gb.nullInput = &none;
        gb.playerControlEnabled = true;
        GameCamera::InitModule();
        cameraType.Init();
        cameraType.maxCameraStates = 8;
        cameraType.defaultStages = defaultDeltaStage; // the demo camera's type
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
        hero->movement.startPos = OrnVector3(0.0f, 0.0f, -450.0f);
        hero->LoadDone();
        hero->Resolve();
        hero->Reset();
    }
    ~BenchHero() {
        hero->Deinit();
        Orn_Delete(hero);
        gb.camera = nullptr;
        camera->Deinit();
        Orn_Delete(camera);
        gb.input = gb.nullInput = nullptr;
        gb.gameStateData.Deinit();
    }
};

// Frames of the hero and the camera; while walking, the stick turns slowly round so that he
// walks circles over the floor and never stands against a wall.
void HeroFrames(benchmark::State& state, bool walking) {
    if (!TheDemoWorld().ok) {
        state.SkipWithError("no demo zone");
        return;
    }
    gUpdateTimeDelta = 1.0f / 60.0f;
    BenchHero bench;
    View view{};
    View* saved = View::pCurrentView;
    View::pCurrentView = &view;
    float angle = 0.0f;
    for (auto _ : state) {
        gb.levelTime += gUpdateTimeDelta;
        if (walking) {
            angle += 0.02f;
            bench.pad.stickX = std::sin(angle);
            bench.pad.stickY = std::cos(angle);
        }
        bench.hero->Update();
        bench.hero->Draw();
        bench.hero->DrawActionIcon();
        bench.camera->UpdateCamera();
        bench.camera->Use();
        benchmark::DoNotOptimize(view.cameraMatrix);
    }
    if (walking && bench.hero->GetState() != kDorvinWalking)
        state.SkipWithError("the hero is not walking");
    View::pCurrentView = saved;
}

void BM_HeroFrame(benchmark::State& state) {
    HeroFrames(state, false);
}
BENCHMARK(BM_HeroFrame);

void BM_HeroWalkFrame(benchmark::State& state) {
    HeroFrames(state, true);
}
BENCHMARK(BM_HeroWalkFrame);

} // namespace
