// The camera over the demo level's collision zone: one camera frame (the character's data, a
// stored set of game points and a running shake, UpdateCamera, then Use into a view), one
// chase frame (the hidden test, the chase, the collision sphere's sweep, the snap's checks and
// the fade walk, as in play) and the worst force snap (every bearing tested and refused, each
// test a real ray and sphere query).
#include <benchmark/benchmark.h>

#include "bench/demozone.h"
#include "engine/core/globals.h"
#include "engine/render/view.h"
#include "game/camera/gamecamera.h"

namespace {

DemoZoneWorld& TheDemoWorld() {
    static DemoZoneWorld world;
    return world;
}

// Runs the real safety query, then refuses the spot, so that a snap tries every bearing.
class BlockedCamera : public GameCamera {
  public:
    bool IsPointSafeAndViewClear(const OrnVector3& from, const OrnVector3& to,
                                 OrnCollisionResult* result) override {
        benchmark::DoNotOptimize(NyxCamera::IsPointSafeAndViewClear(from, to, result));
        return false;
    }
};

template <typename Camera> struct BenchCameraOf {
    GameCameraDescriptor desc{};
    Camera* camera = nullptr;

    BenchCameraOf() {
        GameCamera::InitModule();
        desc.Init();
        desc.maxCameraStates = 8;
        desc.defaultStages = defaultDeltaStage; // the demo camera's type
        desc.minFieldOfView = 0.8f;
        desc.maxFieldOfView = 1.0f;
        desc.defaultDeltaTime = 0.5f;
        camera = ORN_NEW Camera();
        camera->descriptor = &desc;
        camera->Init();
        camera->LoadDone();
        Hero(OrnVector3(150, 0, -350));
        camera->ResetCamera();
    }
    ~BenchCameraOf() {
        camera->Deinit();
        Orn_Delete(camera);
    }
    void Hero(const OrnVector3& at) {
        HeroDataMessage m;
        m.heroMatrix.SetTranslation(at);
        m.targetPos = at + OrnVector3(0, 40, 0);
        camera->Message(&m);
    }
};

using BenchCamera = BenchCameraOf<BlockedCamera>;

// The chase state as in play: the character walks to and fro past the crates, the camera's
// queries run against the demo zone with the fade flag set.
void BM_CameraChaseFrame(benchmark::State& state) {
    if (!TheDemoWorld().ok) {
        state.SkipWithError("no demo zone");
        return;
    }
    gUpdateTimeDelta = 1.0f / 60.0f;
    BenchCameraOf<GameCamera> bench;
    bench.desc.fadeMaterialID = 0x1000;
    float x = -200.0f, step = 4.0f;
    for (auto _ : state) {
        x += step;
        if (x > 200.0f || x < -200.0f) step = -step;
        bench.Hero(OrnVector3(x, 0, -450));
        bench.camera->UpdateCamera();
        benchmark::DoNotOptimize(bench.camera->GetPos());
    }
}
BENCHMARK(BM_CameraChaseFrame);

void BM_CameraFrame(benchmark::State& state) {
    if (!TheDemoWorld().ok) {
        state.SkipWithError("no demo zone");
        return;
    }
    gUpdateTimeDelta = 1.0f / 60.0f;
    BenchCamera bench;
    View view{};
    View* saved = View::pCurrentView;
    View::pCurrentView = &view;
    float x = 150.0f;
    for (auto _ : state) {
        x = x > 200.0f ? 100.0f : x + 1.0f;
        bench.Hero(OrnVector3(x, 0, -350));
        GamePointsMessage points;
        points.Init(OrnVector3(x, 300, -700), OrnVector3(x, 50, -350));
        bench.camera->Message(&points);
        if (bench.camera->shakeVector.MagnitudeSquared() == 0.0f) {
            ShakeCameraMessage shake;
            bench.camera->Message(&shake);
        }
        bench.camera->UpdateCamera();
        bench.camera->Use();
        benchmark::DoNotOptimize(view.cameraMatrix);
    }
    View::pCurrentView = saved;
}
BENCHMARK(BM_CameraFrame);

void BM_CameraWorstForceSnap(benchmark::State& state) {
    if (!TheDemoWorld().ok) {
        state.SkipWithError("no demo zone");
        return;
    }
    BenchCamera bench;
    for (auto _ : state)
        benchmark::DoNotOptimize(bench.camera->SnapToDirectionForce(OrnVector3(0, 0, 1)));
}
BENCHMARK(BM_CameraWorstForceSnap);

} // namespace
