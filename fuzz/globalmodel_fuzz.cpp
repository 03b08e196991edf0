// The input is the prop-type file "global.model", parsed as the ini reader parses a loaded file
// and used in place of the disc's copy while the demo level "w2a.lv3" is created through the
// scene manager's descriptor and instance creation; a few frames run, and the level's camera
// (its descriptor keys come from the input) is reset, run, used and drawn; then the level is
// released. Afterwards the models, animations, sounds, audio memory and heap must be as they
// were before the input.
#include <cstdint>
#include <cstdio>
#include <utility>

#include "fuzz/fuzzlevel.h"
#include "game/camera/gamecamera.h"

namespace {

// An OrnIni's lines point back at it, so two swapped files also swap their lines' owners.
void SwapIni(OrnIni& a, OrnIni& b) {
    std::swap(a, b);
    for (OrnIni* ini : {&a, &b})
        for (int i = 0; i < ini->lineCount; i++)
            ini->lines[i].owner = ini;
}

void RunCamera() {
    OrnSceneManager* scene = FuzzLevel_World().scene;
    if (!scene) return;
    GameCamera* camera = GameCamera_FromProp(scene->FindProp("CLS_GameCamera"));
    if (!camera) return;
    HeroDataMessage hero;
    hero.heroMatrix.SetTranslation(OrnVector3(150.0f, 0.0f, -350.0f));
    camera->Message(&hero);
    camera->ResetCamera();
    for (int frame = 0; frame < 3; frame++) {
        camera->Message(&hero);
        camera->ApplyControls(0.0f, 1.0f);
        camera->UpdateCamera();
        camera->Use();
        camera->DrawCamera();
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    Fuzz_PlainScheduling(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static OrnHeap* heap = nullptr;
    static FuzzLevelCounts before;
    if (!heap) {
        heap = FuzzLevel_Start();
        GameCamera::InitModule();
        before = FuzzLevel_Count(heap);
    }
    if (size > (size_t(1) << 20)) return 0;
    u8* top = heap->top;
    u8* mark = heap->Mark();
    FuzzLevelWorld& w = FuzzLevel_World();
    OrnIni types{};
    snprintf(types.fileName, sizeof(types.fileName), "%s", "global.model");
    OrnHeap::ActivateTempMemOverride();
    types.ParseData(reinterpret_cast<const char*>(data), int(size), kIniFlagNoEmptyLines);
    OrnHeap::DeactivateTempMemOverride();
    types.binary = !FileSys_IsText(data, int(size));
    SwapIni(w.propTypes, types);
    OrnIni level{};
    level.Init("w2a.lv3", kIniFlagNoEmptyLines);
    FuzzLevel_Load(&level);
    level.Deinit();
    FuzzLevel_Frames(3);
    RunCamera();
    FuzzLevel_Unload();
    SwapIni(w.propTypes, types);
    types.Deinit();
    Fuzz_Require(FuzzLevel_Count(heap) == before, "a level left models, sounds or blocks behind");
    heap->Release(mark);
    Fuzz_Require(heap->top == top, "the heap top moved");
    return 0;
}
