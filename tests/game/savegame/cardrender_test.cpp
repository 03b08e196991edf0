// The card screens' pictures through OpenGL headless, with the demo disc's front-end font,
// button material and autosave icon, compared with stored pictures: the slot screen over a
// card holding two saves (the chosen save's level name and date), and the autosave icon
// halfway through its slide.
#include <gtest/gtest.h>

#include "engine/core/filesys.h"
#include "engine/system/system.h"
#include "engine/text/font.h"
#include "tests/game/demo/demorender.h"
#include "tests/game/savegame/cardscreensfixture.h"

namespace {

class CardRenderTest : public CardScreensTest {
  protected:
    void SetUp() override {
        CardScreensTest::SetUp();
        if (!RenderTest_OpenGL()) GTEST_SKIP() << "no OpenGL 3.3 context can be created";
        FileSys_InitModule();
        ASSERT_TRUE(DemoDisc_Mount()) << "the demo disc is not built";
        view = &DemoRender_Start(GXColor{0, 0, 40, 255});
        Font::bInitialised = false;
        System_StartModules({kSystemFonts});
        font = Font::Create("Font_FrontEnd", 1);
        ASSERT_NE(font, nullptr);
        savedFont = gb.frontEndFont;
        gb.frontEndFont = font;
        SetString(731, "Level one");
    }
    void TearDown() override {
        Autosave_FreeResources();
        if (system) system->FreeResources();
        if (font) {
            gb.frontEndFont = savedFont;
            font->Destroy();
        }
        CardScreensTest::TearDown();
    }
    static void Settle() {
        for (int i = 0; i < 400 && NyxMemoryCard::Update(); i++) {
            OS_RunWaitPollers();
            OrnMemoryCard_Update();
        }
    }
    // The live block at `level`, stamped `time`, saved into slot `file` of card A.
    static void Save(int file, int level, const TimerInfo& time) {
        NyxMemoryCard* c = CardA();
        c->SetState(NYXMC_CHECK_CARD);
        Settle();
        gb.gameStateData.SetCurrentLevel(level);
        gb.gameStateData.SetTimeStamp(time);
        c->SaveData(file, gb.gameStateData.block, kGameStateDataSize, "G");
        Settle();
        ASSERT_FALSE(NyxMemoryCard::WasErrorDuringLast());
    }
    std::vector<u8> Draw(void (*draw)(UISystem*)) {
        view->SetOrtho(true, 640.0f, 512.0f);
        draw(system);
        view->SetOrtho(false, 640.0f, 512.0f);
        return RenderTest_Capture();
    }

    View* view = nullptr;
    Font* font = nullptr;
    Font* savedFont = nullptr;
};

TEST_F(CardRenderTest, TheSlotScreenNamesTheChosenSavesLevelAndDate) {
    CardA()->SetState(NYXMC_IS_ATTACHED);
    Settle();
    Save(0, 0, TimerInfo{9, 5, 0, 0, 3, 2, 2026});
    Save(1, 1, TimerInfo{18, 45, 30, 0, 24, 12, 2025});
    system->LoadResources();
    Open("LoadGame");
    ASSERT_TRUE(RunUntil("MCSelectFile"));
    auto* screen = Screen<MCSelectFileScreen>("MCSelectFile");
    ASSERT_TRUE(screen->buttons->SetSelection(1));
    const int savedRegion = gDisplay.region;
    gDisplay.region = 1; // month first
    RenderTest_Compare(Draw([](UISystem* s) {
                           RenderContext context;
                           s->Draw(&context);
                       }),
                       "card_slot_screen");
    gDisplay.region = savedRegion;
    EXPECT_EQ(MemoryCardScreen::selectedFile, 1) << "the slot follows the selection";
}

TEST_F(CardRenderTest, TheAutosaveIconHalfwayIn) {
    CardA()->SetState(NYXMC_IS_ATTACHED);
    Settle();
    Save(0, 0, TimerInfo{9, 5, 0, 0, 3, 2, 2026});
    Autosave_SetTarget(CardA(), 0, CardA()->files[0].time);
    Autosave_LoadResources();
    ASSERT_NE(Autosave_Icon(), nullptr);
    Autosave_Activate();
    // Five sixtieths of a second of the one-sixth-second slide.
    for (int i = 0; i < 5; i++) {
        OS_RunWaitPollers();
        OrnMemoryCard_Update();
        Autosave_Update();
    }
    ASSERT_FLOAT_EQ(Autosave_IconOffset(), 0.5f);
    RenderTest_Compare(Draw([](UISystem*) { Autosave_Draw(); }), "card_autosave_icon");
}

} // namespace
