// The HUD's frame: the three sliding panels on screen, a PDA panel open and, queued behind it,
// the radar with 1000 blips (drawn once the panel has shut, so both halves are measured in
// turn), the HUD's update and its drawing submitted together, through a back end that draws
// nothing, so that the CPU work is measured.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <deque>
#include <vector>

#include "backend.h"
#include "console/gx/gxhost.h"
#include "console/gx/gxstate.h"
#include "engine/core/globals.h"
#include "engine/core/heap.h"
#include "engine/render/gp.h"
#include "engine/render/renderstate.h"
#include "engine/render/view.h"
#include "engine/scene/prop.h"
#include "engine/system/system.h"
#include "game/framework/gameglobals.h"
#include "game/hud/hud.h"
#include "game/hud/pda.h"

namespace {

struct Scene {
    std::vector<u8> memory;
    OrnHeap heap;
    BenchNullBackend backend;
    BenchBackend installed{&backend};
    View view;
    std::deque<Matrix> places;
    std::deque<OrnProp> props;
    bool started = false;

    void Start() {
        if (started) return;
        started = true;
        OrnHeap::InitModule();
        memory.assign(size_t(32) << 20, 0);
        u8* aligned = (u8*)((uintptr_t(memory.data()) + 31) & ~uintptr_t(31));
        heap.Init(int(memory.size()) - 64, 16, "Bench", aligned);
        heap.Push();
        GP_SetDefaultGraphicsState();
        memset(&gRenderState, 0, sizeof(gRenderState));
        System_StartModules({kSystemTextures, kSystemMaterials});
        view.Init();
        view.SetCameraLookAt(OrnVector3(0, 300, -900), OrnVector3(0, 0, 0));
        view.Use();
        gb.view = &view;
        gUpdateTimeDelta = 1.0f / 60.0f;
        gb.cutscenesOff = true;
        gb.gameStateData.Init();
        gb.gameStateData.SetCurrentLevel(1);
        gb.gameStateData.SetBatteryPower(250);
        FrontEnd_Radar_Init();
        // 1000 blips of the four types spread within the radar's range.
        for (int i = 0; i < 1000; i++) {
            places.emplace_back(Matrix::identity);
            places.back().SetTranslation(
                OrnVector3(float(i % 40) * 150.0f - 3000.0f, 0, float(i / 40) * 200.0f - 2500.0f));
            props.emplace_back();
            props.back().matrix = &places.back();
            FrontEnd_Radar_AddBlip(BlipTypes(1 + i % 4), &props.back(), false);
        }
        FrontEnd_Hud_Init();
    }
    // Keeps the three panels on screen and a count panel at the PDA's head.
    void Refresh() {
        FrontEnd_Hud_SlideOn(HUD_LIVES, false);
        FrontEnd_Hud_SlideOn(HUD_BATTERY, false);
        FrontEnd_Hud_SlideOn(HUD_WEAPON, false);
        if (Hud_PDA()->length == 0) FrontEnd_Hud_SlideOn(HUD_WHITE_CANDY, false);
    }
};

Scene& TheScene() {
    static Scene scene;
    scene.Start();
    return scene;
}

// A frame with the PDA's count panel open.
void BM_HudFrameWithPanel(benchmark::State& state) {
    Scene& s = TheScene();
    for (auto _ : state) {
        s.Refresh();
        FrontEnd_Hud_Update();
        FrontEnd_Hud_Draw();
    }
}
BENCHMARK(BM_HudFrameWithPanel)->Unit(benchmark::kMicrosecond);

// A frame of the radar with its 1000 blips (nothing queued).
void BM_HudFrameWithRadar(benchmark::State& state) {
    Scene& s = TheScene();
    PDAController* pda = Hud_PDA();
    const u64 draws0 = GX_DrawCount();
    for (auto _ : state) {
        FrontEnd_Hud_SlideOn(HUD_LIVES, false);
        FrontEnd_Hud_SlideOn(HUD_BATTERY, false);
        FrontEnd_Hud_SlideOn(HUD_WEAPON, false);
        pda->length = 0;
        pda->queue[0].id = -1;
        pda->state = PDAController::kClosed;
        FrontEnd_Hud_Update();
        FrontEnd_Hud_Draw();
        GX_FlushBatch();
    }
    // The draw calls a frame: the panels' and the radar's, its 1,000 icons among them in one.
    state.counters["draws"] = double(GX_DrawCount() - draws0) / double(state.iterations());
    (void)s;
}
BENCHMARK(BM_HudFrameWithRadar)->Unit(benchmark::kMicrosecond);

} // namespace
