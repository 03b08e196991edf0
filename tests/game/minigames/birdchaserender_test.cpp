// The bird chase's HUD drawn with the demo disc's pictures and font, compared with stored
// pictures in both screen modes: the framed count with its bird, the clock, the framed battery
// box with the battery and the energy wedge 0.6 full.
#include <gtest/gtest.h>

#include "engine/render/material.h"
#include "engine/text/font.h"
#include "game/framework/gamecodes.h"
#include "game/framework/gameglobals.h"
#include "game/minigames/birdchase.h"
#include "game/minigames/minigame.h"
#include "tests/game/frontend/menurender.h"

namespace birdchaserendertest {

// Keeps the game's globals as they stood before the test and puts them back afterwards, so a
// picture test leaves no HUD state behind for the next one.
class BirdChaseHudRender : public MenuRenderTest {
  protected:
    void SetUp() override {
        MenuRenderTest::SetUp();
        savedManager = gb.miniGame;
        savedLevel = gb.levelNumber;
        savedMode = gb.gameStateData.GetScreenMode();
        savedFont = gb.frontEndFont;
    }
    void TearDown() override {
        // gtest runs TearDown after a skip or a failed ASSERT too, so both Deinit calls can meet
        // objects whose Init never ran; the members are value-initialised for that.
        hud.Deinit();
        manager.InGame_Deinit();
        gb.miniGame = savedManager;
        gb.levelNumber = savedLevel;
        gb.gameStateData.SetScreenMode(savedMode);
        // Only a font the test made is destroyed: after an early exit the global still equals
        // savedFont, which must survive.
        if (gb.frontEndFont && gb.frontEndFont != savedFont) gb.frontEndFont->Destroy();
        gb.frontEndFont = savedFont;
        MenuRenderTest::TearDown();
    }
    MiniGame manager{};
    MiniGame5ABirdChaseHudData hud{};
    MiniGame* savedManager = nullptr;
    Font* savedFont = nullptr;
    int savedLevel = 0;
    int savedMode = 0;
};

TEST_F(BirdChaseHudRender, CountClockAndEnergyInBothScreenModes) {
    ASSERT_TRUE(DemoDisc_Mount()) << "the demo disc is not built";
    if (!RenderTest_OpenGL()) GTEST_SKIP() << "no OpenGL 3.3 context can be created";
    const struct {
        int mode;
        const char* picture;
    } cases[] = {{0, "game_minigames_birdchase_hud"}, {1, "game_minigames_birdchase_hud_wide"}};
    View& view = StartMenus(GXColor{30, 60, 110, 255});
    EngineFixture_StartModels();
    gb.frontEndFont = Font::Create("Font_FrontEnd", 1);
    ASSERT_NE(gb.frontEndFont, nullptr);
    gb.levelNumber = kLevelW5a;
    manager.Init();
    manager.InGame_Init();
    gb.miniGame = &manager;
    hud.Init();
    ASSERT_NE(hud.batteryModel, nullptr);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.picture);
        gb.gameStateData.SetScreenMode(c.mode);
        hud.EnableTimer(kMiniGameBirdChase);
        // Set after EnableTimer, so the picture depends on these numbers whatever that call writes
        // to the same fields.
        hud.time = 42.5f;
        hud.birdsLeft = 5;
        // Both energies get the same value, leaving no gap between them to show in the picture.
        hud.energy = hud.shownEnergy = 0.6f;
        Material::UseNone(-1);
        // No depth test or depth writes: later HUD pieces cover earlier ones purely by drawing
        // order.
        GXSetZMode(GX_FALSE, GX_ALWAYS, GX_FALSE);
        view.SetOrtho(true, 640.0f, 512.0f);
        hud.DrawHUD(gb.frontEndFont);
        Material::UseNone(-1);
        view.SetOrtho(false, 640.0f, 512.0f);
        RenderTest_Compare(RenderTest_Capture(), c.picture);
    }
}

} // namespace birdchaserendertest
