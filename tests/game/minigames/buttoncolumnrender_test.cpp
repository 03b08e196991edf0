// The button press's column drawn headless with the demo disc's HUD pictures, menu font and 2D
// glows, compared with stored pictures: prompts pending and answered (their sparkles at a fixed
// seed), and the same prompts failing after a miss.
#include <gtest/gtest.h>

#include <initializer_list>

#include "engine/core/globals.h"
#include "engine/core/math/random.h"
#include "engine/render/material.h"
#include "engine/text/font.h"
#include "game/effects/gameparticles.h"
#include "game/framework/gameglobals.h"
#include "game/minigames/buttonpress.h"
#include "tests/game/renderfixture.h"

namespace {

const char* const kColumnPictures[kButtonPressMaterials] = {"fx_mash02", "fx_mash01",
                                                            "fx_mash_right", "fx_mash_wrong"};

class ButtonColumnRender : public DiscPictureTest {
  protected:
    void SetUp() override {
        DiscPictureTest::SetUp();
        PictureSeeds::Seed(2468, 1357);
        savedDelta = gUpdateTimeDelta;
        savedFont = gb.frontEndFont;
    }
    void TearDown() override {
        for (Material*& m : hud.materials) {
            if (m) m->Destroy();
            m = nullptr;
        }
        if (gb.frontEndFont && gb.frontEndFont != savedFont) gb.frontEndFont->Destroy();
        gb.frontEndFont = savedFont;
        gb.light2DParticleSystem = nullptr;
        gUpdateTimeDelta = savedDelta;
        DiscPictureTest::TearDown();
    }
    // The drawing, the particle pool, the fonts, the HUD's pictures and the 2D glows started.
    View& StartColumn() {
        View& view = Start(GXColor{20, 24, 40, 0});
        StartParticles();
        Font::bInitialised = false;
        Font::InitModule();
        gb.frontEndFont = Font::Create("Font_FrontEnd", 1);
        EXPECT_NE(gb.frontEndFont, nullptr);
        gb.light2DParticleSystem =
            Make<Light2DParticleSystem>("CLS_Light2DParticleSystem", "fx_glow2d");
        hud.Init();
        for (int i = 0; i < kButtonPressMaterials; i++)
            hud.materials[i] = Material::Create(kColumnPictures[i]);
        gUpdateTimeDelta = 1.0f / 30.0f;
        return view;
    }
    // The prompts standing where the test puts them (t 1 at the column's foot, -1 at its top).
    void Stand(std::initializer_list<ButtonData> prompts) {
        hud.ButtonsInit();
        for (const ButtonData& p : prompts)
            hud.ring[hud.added++] = p;
        hud.failing = hud.failed = false;
        hud.penaltyTimer = hud.slide = 0.0f;
        hud.misses = 0;
    }
    // The column drawn on the 640 x 512 page, the sparkles aged and drawn over it.
    void DrawColumn(View& view, const char* picture) {
        Material::UseNone(-1);
        GXSetZMode(GX_FALSE, GX_ALWAYS, GX_FALSE);
        view.SetOrtho(true, 640.0f, 512.0f);
        hud.DrawHUD(gb.frontEndFont);
        for (int i = 0; i < 3; i++)
            gb.light2DParticleSystem->Update();
        gb.light2DParticleSystem->Draw();
        Material::UseNone(-1);
        view.SetOrtho(false, 640.0f, 512.0f);
        RenderTest_Compare(RenderTest_Capture(), picture);
    }

    MiniGameHudData6AButtonPress hud{};
    float savedDelta = 0.0f;
    Font* savedFont = nullptr;
};

ButtonData ColumnPrompt(int mask, float t, float scale, bool pressed) {
    return ButtonData{pressed, 320.0f, t, scale, scale, 0.0f, 0, mask};
}

// Two answered prompts near the top sparkling; the one in the hit zone (a pair, grown); a
// single and a pair pending below it; one chance used. Then a miss: every prompt red and
// shrinking, the used chance blinking.
TEST_F(ButtonColumnRender, PendingAnsweredAndFailingPrompts) {
    if (!RenderTest_OpenGL()) GTEST_SKIP() << "no OpenGL 3.3 context can be created";
    View& view = StartColumn();
    const auto prompts = {
        ColumnPrompt(0b0001, -0.8f, 0.8f, true), ColumnPrompt(0b1000, -0.6f, 0.8f, true),
        ColumnPrompt(0b0110, -0.35f, 1.2f, false), ColumnPrompt(0b0100, 0.1f, 0.8f, false),
        ColumnPrompt(0b1001, 0.5f, 0.8f, false)};
    Stand(prompts);
    hud.current = 2;
    hud.misses = 1;
    DrawColumn(view, "game_minigames_button_column");

    gb.light2DParticleSystem->DestroyAllParticles();
    Stand(prompts);
    hud.misses = 2;
    hud.failing = true;
    hud.penaltyTimer = 1.9f; // the blink's dark half
    for (int i = 0; i < hud.Live(); i++)
        hud.ring[i].scale = 0.5f; // half shrunk away
    DrawColumn(view, "game_minigames_button_column_failing");
}

} // namespace
