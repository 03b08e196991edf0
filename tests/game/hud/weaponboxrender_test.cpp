// The HUD's weapon box drawn with the demo disc's gadget models and frame: each gadget shows
// whole inside its frame, as the box's fixed offsets place it.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "engine/render/material.h"
#include "game/framework/gameglobals.h"
#include "game/hero/dorvin.h"
#include "game/hud/hud.h"
#include "game/hud/radar.h"
#include "tests/game/frontend/menurender.h"

namespace weaponboxrendertest {

// The capture's size and the box's place in it: the 640 x 512 screen drawn on 512 x 448, the
// 128 x 144 frame centred on the weapon panel's place on screen (100, 440).
constexpr int kWidth = 512, kHeight = 448;
constexpr float kSx = 512.0f / 640.0f, kSy = 448.0f / 512.0f;

class WeaponBoxRender : public MenuRenderTest {
  protected:
    void TearDown() override {
        if (started) FrontEnd_Hud_Deinit();
        gb.hero = savedHero;
        gb.cutscenesOff = savedCutscenesOff;
        gb.paused = savedPaused;
        MenuRenderTest::TearDown();
    }
    Dorvin hero{};
    Dorvin* savedHero = gb.hero;
    bool savedCutscenesOff = gb.cutscenesOff;
    bool savedPaused = gb.paused;
    bool started = false;
};

struct Box {
    int x0 = kWidth, y0 = kHeight, x1 = -1, y1 = -1, pixels = 0;
};

// The pixels where two captures differ: their count and the box round them.
Box Differing(const std::vector<u8>& a, const std::vector<u8>& b) {
    Box box;
    for (int y = 0; y < kHeight; y++)
        for (int x = 0; x < kWidth; x++) {
            const size_t i = (size_t(y) * kWidth + x) * 4;
            if (std::equal(&a[i], &a[i] + 3, &b[i])) continue;
            box.pixels++;
            box.x0 = std::min(box.x0, x);
            box.y0 = std::min(box.y0, y);
            box.x1 = std::max(box.x1, x);
            box.y1 = std::max(box.y1, y);
        }
    return box;
}

TEST_F(WeaponBoxRender, EachGadgetShowsWholeInsideItsFrame) {
    ASSERT_TRUE(DemoDisc_Mount()) << "the demo disc is not built";
    if (!RenderTest_OpenGL()) GTEST_SKIP() << "no OpenGL 3.3 context can be created";
    StartMenus(GXColor{30, 60, 110, 255});
    EngineFixture_StartModels();
    gb.cutscenesOff = true;
    gb.paused = false;
    gb.hero = &hero;
    gb.gameStateData.SetScreenMode(0);
    FrontEnd_Radar_Init();
    FrontEnd_Hud_Init();
    started = true;
    const char* const pictures[kHudGadgets] = {
        "game_hud_weaponbox_lightgun", "game_hud_weaponbox_magneticray",
        "game_hud_weaponbox_gustblower", "game_hud_weaponbox_bubblegumgun",
        "game_hud_weaponbox_duplicator"};
    // The frame's opening, a few pixels in from its quad's edges.
    const int left = int((100 - 64) * kSx) + 4, right = int((100 + 64) * kSx) - 4;
    const int top = int((440 - 72) * kSy) + 4, bottom = kHeight - 4;
    for (int g = 0; g < kHudGadgets; g++) {
        SCOPED_TRACE(gWeaponModelInfo[g].modelName);
        ASSERT_NE(gWeaponModelInfo[g].model, nullptr);
        hero.gadget.currentWeapon = g;
        FrontEnd_Hud_SlideOn(HUD_WEAPON, false);
        for (int i = 0; i < 10; i++)
            FrontEnd_Hud_Update();
        Material::UseNone(-1);
        FrontEnd_Hud_Draw();
        const std::vector<u8> shown = RenderTest_Capture();
        // The same box with the model left out: only the frame.
        Model* model = gWeaponModelInfo[g].model;
        gWeaponModelInfo[g].model = nullptr;
        Material::UseNone(-1);
        FrontEnd_Hud_Draw();
        gWeaponModelInfo[g].model = model;
        const Box box = Differing(shown, RenderTest_Capture());
        EXPECT_GT(box.pixels, 250) << "the frame is empty";
        EXPECT_GE(box.x0, left);
        EXPECT_LE(box.x1, right);
        EXPECT_GE(box.y0, top);
        EXPECT_LE(box.y1, bottom);
        RenderTest_Compare(shown, pictures[g]);
    }
}

} // namespace weaponboxrendertest
