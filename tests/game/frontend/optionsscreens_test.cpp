// The options screens: live changes, what an exit keeps or restores, and the control display.
#include "engine/core/filesys.h"
#include "engine/input/controls.h"
#include "engine/text/font.h"
#include "engine/text/translation.h"
#include "engine/sound/nyxsound.h"
#include "game/frontend/optionsscreens.h"
#include "tests/game/frontend/menurender.h"
#include "tests/game/frontend/frontendfixture.h"

namespace {

// Drives the options screens by hand on this small layout: a test sets stored settings, calls
// OnEnter, feeds input to Update, calls OnExit and then reads the settings back. The screens' own
// methods are called directly, so no screen change runs in between. The order of the buttons
// counts, because the tests pick rows and choices by index: in Btns_OptionsSound 0 is the sound
// row and 1 the music row. Scr_Config has five buttons so that choice 4, one past the last scheme
// that can be stored, can be selected.
const char kOptionsLayout[] = R"(Root
{
    OptionsSoundScreen
    {
        id Scr_Sound
        NoisyButtonGroup
        {
            id Btns_OptionsSound
            DorvinButton
            {
                id SFXVol
            }
            DorvinButton
            {
                id musicvol
            }
        }
        SliderBarImage
        {
            id Bar_SoundVolume
        }
        SliderBarImage
        {
            id Bar_MusicVolume
        }
    }
    OptionsScreenScreen
    {
        id Scr_Screen
        UIButtonGroup
        {
            id Btns_OptionsScreen
            UIButton
            {
            }
            UIButton
            {
            }
        }
        UIButtonGroup
        {
            id Btns_Widescreen
            UIButton
            {
            }
            UIButton
            {
            }
        }
        UIButtonGroup
        {
            id Btns_Subtitles
            UIButton
            {
            }
            UIButton
            {
            }
        }
    }
    ControlOptionsScreen
    {
        id Scr_Controls
        UIButtonGroup
        {
            id Buttons
            UIButton
            {
            }
            UIButton
            {
            }
        }
        UIButtonGroup
        {
            id RumbleButtons
            UIButton
            {
            }
            UIButton
            {
            }
        }
        PromptGroup
        {
            width 400
            PromptText
            {
                id Forward
            }
            PromptText
            {
                id LeftRight
            }
        }
    }
    ControlConfigScreen
    {
        id Scr_Config
        UIButtonGroup
        {
            id Buttons
            UIButton
            {
            }
            UIButton
            {
            }
            UIButton
            {
            }
            UIButton
            {
            }
            UIButton
            {
            }
        }
        UIText
        {
            id Txt_DPadLeftIcon
        }
        UIText
        {
            id Txt_DPadRightIcon
        }
        UIText
        {
            id Txt_DPadIcon
        }
        UIText
        {
            id Txt_LButtonIcon
        }
    }
}
)";

// Adds to the front-end fixture the option layout, the sixteen-text control display and helpers
// for the menu directions. Directions go through gUIControls, while the volume tests write held
// buttons and the stick to UIInput().
class OptionsTest : public FrontEndTest {
  protected:
    // Resolve comes last, after the display container hangs under Scr_Config; the control display
    // test relies on this when it expects the screen's config pointer to be this container.
    void SetUp() override {
        FrontEndTest::SetUp();
        Controls_InitInputs();
        Layout(kOptionsLayout);
        // The display container: sixteen texts, built here to keep the layout short.
        config = static_cast<UIContainer*>(UIContainer::descriptor.Create());
        config->Init();
        LoadText(config, "C\n{\n id ConfigContainer\n}\n");
        for (int i = 0; i < 16; i++) {
            UIText* t = static_cast<UIText*>(UIText::descriptor.Create());
            t->Init();
            // Gives the texts the ids 900 to 915, so that a text the screen leaves alone can be
            // told from one it sets: slot 4 must still read 904.
            t->stringId = 900 + i;
            config->AddItemLast(t);
        }
        static_cast<UIContainer*>(Screen("Scr_Config"))->AddItemLast(config);
        system->Resolve();
    }
    // Leaves exactly one direction pressed by clearing the whole array first. It stays pressed
    // over later updates until NoDirection or another call.
    void Direction(FrontEndControls d) {
        for (bool& p : gUIControls.pressed)
            p = false;
        gUIControls.pressed[d] = true;
    }
    void NoDirection() {
        for (bool& p : gUIControls.pressed)
            p = false;
    }
    // Kept so that tests can reach the texts by index; SetUp attaches it to the Scr_Config screen.
    UIContainer* config = nullptr;
};

// The volume moves 0.01 an update, so 100 updates take the sound from 0 to 1, and 30 updates take
// the music from 0.8 to 0.5.
TEST_F(OptionsTest, HoldingRightRaisesTheVolumeAStepAnUpdateAndBRestoresIt) {
    auto* s = ui_cast<OptionsSoundScreen>(Screen("Scr_Sound"));
    ASSERT_NE(s, nullptr);
    GameStateData& g = gb.gameStateData;
    g.SetSoundVolume(0.0f);
    g.SetMusicVolume(0.8f);
    s->OnEnter();
    EXPECT_FLOAT_EQ(s->soundBar->fraction, 0.0f);
    EXPECT_FLOAT_EQ(s->musicBar->fraction, 0.8f);
    UIInput()->current[kUIButtonRight] = 1.0f; // held, no press reported
    for (int i = 0; i < 100; i++)
        s->Update();
    EXPECT_NEAR(s->sound, 1.0f, 1e-4f);
    // 0.25 s is four updates of 1/16 s, and 100 / 4 = 25 clicks. The count is read before the
    // further updates below.
    EXPECT_EQ(sounds.Played(97), 25) << "one click each 0.25 s of 1/16 s updates";
    // Twenty more updates would add 0.2 without a limit. The sum of a hundred float steps was only
    // near 1; now the value must be exactly 1.
    for (int i = 0; i < 20; i++)
        s->Update();
    EXPECT_FLOAT_EQ(s->sound, 1.0f) << "never above 1";
    EXPECT_FLOAT_EQ(nyxsData.soundMaster, 1.0f);
    EXPECT_FLOAT_EQ(s->soundBar->fraction, 1.0f);
    // The music row with the stick pushed left.
    UIInput()->current[kUIButtonRight] = 0.0f;
    // The stick must work like the buttons. Right was released first, so that the two inputs do
    // not pull against each other.
    UIInput()->stickX = -1.0f;
    s->buttons->SetSelection(1);
    for (int i = 0; i < 30; i++)
        s->Update();
    UIInput()->stickX = 0.0f;
    EXPECT_NEAR(s->music, 0.5f, 0.01f);
    EXPECT_FLOAT_EQ(nyxsData.musicMaster, s->music);
    // Leaving without A: both volumes and the master volumes go back.
    s->OnExit();
    EXPECT_FLOAT_EQ(g.GetSoundVolume(), 0.0f);
    EXPECT_NEAR(g.GetMusicVolume(), 0.8f, 0.01f);
    EXPECT_FLOAT_EQ(nyxsData.soundMaster, 0.0f);
    EXPECT_NEAR(nyxsData.musicMaster, 0.8f, 0.01f);
    // With A they are kept.
    s->OnEnter();
    // The part above left the music row selected; the step below is meant for the sound row.
    s->buttons->SetSelection(0);
    UIInput()->current[kUIButtonRight] = 1.0f;
    s->Update();
    // Released before the update with A, which would otherwise add a second step and make the
    // volume 0.02.
    UIInput()->current[kUIButtonRight] = 0.0f;
    Press(kUIButtonSelect);
    s->Update();
    EXPECT_EQ(sounds.Played(98), 1);
    s->OnExit();
    // The tolerance tells one step from none and from two: 0.005 to 0.015 passes, 0 and 0.02 do
    // not.
    EXPECT_NEAR(g.GetSoundVolume(), 0.01f, 0.005f);
}

// Runs the same changes twice, first leaving without A and then with it. The settings change
// during Update in both rounds; only what OnExit leaves behind differs.
TEST_F(OptionsTest, ScreenModeAndSubtitlesChangeLiveAndComeBackWithoutA) {
    auto* s = ui_cast<OptionsScreenScreen>(Screen("Scr_Screen"));
    ASSERT_NE(s, nullptr);
    GameStateData& g = gb.gameStateData;
    for (bool accept : {false, true}) {
        g.SetScreenMode(0);
        g.SetSubtitleEnable(1);
        s->OnEnter();
        // The first button of both groups means on, so the selection is the reverse of the stored
        // value: mode 0 shows as 1, subtitles 1 as 0.
        EXPECT_EQ(s->widescreen->selection, 1);
        EXPECT_EQ(s->subtitles->selection, 0);
        Direction(kFrontEndLeft); // row 0: widescreen on at once
        s->Update();
        EXPECT_EQ(g.GetScreenMode(), 1);
        s->rows->SetSelection(1);
        Direction(kFrontEndRight); // row 1: subtitles off at once
        s->Update();
        EXPECT_EQ(g.GetSubtitleEnable(), 0);
        // Cleared so that the update with A sees no direction that could move a choice again.
        NoDirection();
        if (accept) {
            Press(kUIButtonSelect);
            s->Update();
            ReleaseAll();
        }
        s->OnExit();
        // Without A the mode goes 0, 1, 0 and the subtitles 1, 0, 1; with A they stay at 1 and 0.
        EXPECT_EQ(g.GetScreenMode(), accept ? 1 : 0);
        EXPECT_EQ(g.GetSubtitleEnable(), accept ? 0 : 1);
    }
}

// A change to another screen without A keeps the stored rumble setting; an exit with no
// screen to go to stores the choice even without A; A stores it and pops.
TEST_F(OptionsTest, TheRumbleChoiceIsStoredByTheRulesOfTheExit) {
    auto* s = ui_cast<ControlOptionsScreen>(Screen("Scr_Controls"));
    ASSERT_NE(s, nullptr);
    GameStateData& g = gb.gameStateData;
    struct {
        bool pending, accept;
        int stored;
    } cases[] = {{true, false, 1}, {false, false, 0}, {true, true, 0}};
    // All three rounds store 1 and choose 0, so a final 1 means the choice was dropped and a final
    // 0 that it was stored.
    for (const auto& c : cases) {
        g.SetControlVibration(1);
        s->OnEnter();
        // Here the selection equals the stored value, unlike the subtitles group, where a stored 1
        // is button 0.
        EXPECT_EQ(s->rumble->selection, 1);
        // The left and right prompt is hidden on entry and must show once the rumble row is
        // selected and updated.
        EXPECT_FALSE(s->leftRight->bVisible);
        s->rows->SetSelection(1);
        Direction(kFrontEndLeft);
        s->Update();
        NoDirection();
        EXPECT_TRUE(s->leftRight->bVisible);
        EXPECT_EQ(s->rumble->selection, 0);
        if (c.accept) {
            Press(kUIButtonSelect);
            s->Update();
            ReleaseAll();
            EXPECT_EQ(s->accepted, 1);
        }
        // Set by hand right before OnExit, after the update with A, so that the case alone decides
        // whether a next screen is pending.
        system->pendingScreen = c.pending ? Screen("Scr_Sound") : nullptr;
        s->OnExit();
        EXPECT_EQ(g.GetControlVibration(), c.stored) << c.pending << c.accept;
    }
}

// The sixteen slots fall into three sorts: 0, 4 and 6 are never written, 1, 2, 5 and 7 have rules
// of their own, and the other nine follow the mapping.
TEST_F(OptionsTest, TheControlDisplayForSchemeTwoAndAnother) {
    auto* s = ui_cast<ControlConfigScreen>(Screen("Scr_Config"));
    ASSERT_NE(s, nullptr);
    ASSERT_EQ(s->config, config);
    // Both schemes are shown on the same texts, so the second round also proves that slots 5 and 7
    // are rewritten when the scheme changes.
    for (int scheme : {2, 0}) {
        s->UpdateConfig(scheme);
        const bool two = scheme == 2;
        EXPECT_EQ(s->dpadLeftIcon->bVisible, two);
        EXPECT_EQ(s->dpadRightIcon->bVisible, two);
        EXPECT_EQ(s->dpadIcon->bVisible, !two);
        EXPECT_EQ(s->lButtonIcon->bVisible, !two);
        const NyxInputMapping* m = Controls_GetMapping(scheme);
        auto text = [&](int i) { return ui_cast<UIText>(config->GetChildItem(i))->stringId; };
        // A mapped button b shows as string 48 + b, so button 3 gives 51; a negative entry means
        // no button and gives -1.
        auto mapped = [&](int i) { return m->button[i] >= 0 ? 48 + m->button[i] : -1; };
        for (int i : {0, 4, 6})
            EXPECT_EQ(text(i), 900 + i) << "left as it was";
        EXPECT_EQ(text(1), 62);
        EXPECT_EQ(text(2), 63);
        EXPECT_EQ(text(5), two ? mapped(5) : -1);
        EXPECT_EQ(text(7), two ? mapped(7) : 58);
        for (int i : {3, 8, 9, 10, 11, 12, 13, 14, 15})
            EXPECT_EQ(text(i), mapped(i)) << "scheme " << scheme << " button " << i;
    }
    // Only schemes 0 to 3 can be stored: a fifth button changes nothing.
    GameStateData& g = gb.gameStateData;
    g.SetControlConfig(1);
    s->OnEnter();
    EXPECT_EQ(s->schemes->selection, 1);
    // Choice 4 has to come first: it must leave the 1 stored above, which choice 3 then replaces.
    for (int choice : {4, 3}) {
        s->schemes->SetSelection(choice);
        s->OnExit();
        EXPECT_EQ(g.GetControlConfig(), choice == 4 ? 1 : 3);
    }
}

} // namespace

namespace {

// Drawn through OpenGL: whole-program runs keep such suites ("...Render") apart.
class FrontEndRender : public MenuRenderTest {};

// The demo disc's sound options screen, drawn: the two rows with the sound row selected, the
// bars at a half and three quarters, and the prompts laid out.
TEST_F(FrontEndRender, TheDemoDiscsSoundOptionsScreen) {
    ASSERT_TRUE(DemoDisc_Mount()) << "the demo disc is not built";
    // A machine without such a context skips the picture test, whereas an unbuilt disc fails it.
    if (!RenderTest_OpenGL()) GTEST_SKIP() << "no OpenGL 3.3 context can be created";
    View& view = StartMenus(GXColor{0, 0, 0, 0});
    ASSERT_TRUE(system->Load("frontend.ui", nullptr));
    // The screens' pointers are resolved and the resources loaded before the reset message and the
    // first OnEnter.
    system->Resolve();
    system->LoadResources();
    UIMessage reset = {kUIMessageReset, 0, nullptr};
    system->Message(&reset);
    // The disc's layout has its own ids: this screen is Scr_OptionsSound here and Scr_Sound in the
    // small layout above.
    auto* s = ui_cast<OptionsSoundScreen>(Screen("Scr_OptionsSound"));
    ASSERT_NE(s, nullptr);
    // Set before OnEnter, which takes the bars' fractions from the stored volumes.
    gb.gameStateData.SetSoundVolume(0.5f);
    gb.gameStateData.SetMusicVolume(0.75f);
    s->OnEnter();
    s->Update();
    DrawAndCompare(view, s, "frontend_sound_options");
    // Comes after the drawing, which still needs the loaded resources.
    system->FreeResources();
}

// The gallery's prompt row of the demo disc, drawn alone: each prompt starts with its button
// (the up and down arrows, the left and right arrows, A) in a disc a line high, and the two
// directions name what they move.
TEST_F(FrontEndRender, TheDemoDiscsGalleryPromptsShowTheirButtons) {
    ASSERT_TRUE(DemoDisc_Mount()) << "the demo disc is not built";
    if (!RenderTest_OpenGL()) GTEST_SKIP() << "no OpenGL 3.3 context can be created";
    View& view = StartMenus(GXColor{0, 0, 40, 255});
    ASSERT_TRUE(system->Load("frontend.ui", nullptr));
    system->Resolve();
    system->LoadResources();
    UIMessage reset = {kUIMessageReset, 0, nullptr};
    system->Message(&reset);
    auto* gallery = ui_cast<UIContainer>(Screen("Scr_Gallery"));
    ASSERT_NE(gallery, nullptr);
    PromptGroup* prompts = FindPrompt(gallery);
    ASSERT_NE(prompts, nullptr);
    std::vector<std::string> words;
    // Collects the words in child order and passes over children that are not prompts. Comparing
    // them as text reports a wrong or swapped prompt by name before the picture is compared.
    for (UIObject* c = prompts->firstChild; c; c = c->next)
        if (auto* prompt = ui_cast<PromptText>(c))
            words.push_back(UI_TranslationString(prompt->stringId));
    EXPECT_EQ(words, (std::vector<std::string>{"Row", "Column", "View"}));
    DrawAndCompare(view, prompts, "frontend_gallery_prompts");
    system->FreeResources();
}

} // namespace
