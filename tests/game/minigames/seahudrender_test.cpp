// The sea minigames' HUD drawn with the demo disc's own pictures, compared with a stored
// picture: the pirate shooting's framed box with its pirate, a smaller box as the bird chase
// draws it with the gull, and the fishing line's tension bar half full.
#include <gtest/gtest.h>

#include "engine/render/blitter.h"
#include "engine/render/material.h"
#include "engine/render/texture.h"
#include "game/framework/gamecodes.h"
#include "game/framework/gameglobals.h"
#include "game/minigames/minigame.h"
#include "game/minigames/pirateshooting.h"
#include "tests/game/frontend/menurender.h"

namespace seahudrendertest {

// The HUD's slots that the disc supplies as pictures, and their materials' names.
const struct {
    int slot;
    const char* name;
} kSeaHudPictures[] = {
    {0, "fx_fish_top"}, {1, "fx_fish_mid"}, {2, "fx_fish_bottom"}, {3, "fx_pirate01"},
    {4, "fx_pirate02"}, {5, "fx_fish_bar"}, {6, "fx_seagull01"},   {7, "white_prim"},
};

class SeaHudRender : public MenuRenderTest {
  protected:
    void SetUp() override {
        MenuRenderTest::SetUp();
        savedManager = gb.miniGame;
        savedLevel = gb.levelNumber;
        savedMode = gb.gameStateData.GetScreenMode();
    }
    void TearDown() override {
        manager.InGame_Deinit();
        gb.miniGame = savedManager;
        gb.levelNumber = savedLevel;
        gb.gameStateData.SetScreenMode(savedMode);
        MenuRenderTest::TearDown();
    }
    static void Picture(Material* m, float l, float t, float r, float b) {
        ASSERT_NE(m, nullptr);
        m->Use();
        Blitter_Image image{l, t, r, b, 0.0f, 0.0f, 0.0f, 1.0f, 1.0f, {1, 1, 1, 1}};
        image.Draw(1, 1.0f);
    }
    MiniGame manager{};
    MiniGame* savedManager = nullptr;
    int savedLevel = 0;
    int savedMode = 0;
};

TEST_F(SeaHudRender, FramedBoxesAndIcons) {
    ASSERT_TRUE(DemoDisc_Mount()) << "the demo disc is not built";
    if (!RenderTest_OpenGL()) GTEST_SKIP() << "no OpenGL 3.3 context can be created";
    View& view = StartMenus(GXColor{30, 60, 110, 255});
    gb.levelNumber = kLevelW5a;
    gb.gameStateData.SetScreenMode(0);
    manager.Init();
    manager.InGame_Init();
    gb.miniGame = &manager;
    // Each piece has its own picture; without one it would draw as a plain white square.
    for (const auto& p : kSeaHudPictures) {
        Material* m = manager.GetHUDMaterial(p.slot);
        ASSERT_NE(m, nullptr) << p.name;
        EXPECT_STREQ(m->name, p.name);
        ASSERT_NE(m->texture, nullptr) << p.name;
    }
    MiniGameHudData5APirateShooting pirates{};
    pirates.Init();
    Material::UseNone(-1);
    GXSetZMode(GX_FALSE, GX_ALWAYS, GX_FALSE);
    view.SetOrtho(true, 640.0f, 512.0f);
    pirates.DrawHUD(gb.frontEndFont);
    manager.Draw5ABox(30.0f, 200.0f, 220.0f, 270.0f, 16.0f, 24.0f);
    Picture(manager.GetHUDMaterial(6), 40.0f, 210.0f, 90.0f, 260.0f);
    Picture(manager.GetHUDMaterial(5), 300.0f, 300.0f, 328.0f, 412.0f);
    Material::UseNone(-1);
    view.SetOrtho(false, 640.0f, 512.0f);
    RenderTest_Compare(RenderTest_Capture(), "game_minigames_sea_hud");
}

} // namespace seahudrendertest
