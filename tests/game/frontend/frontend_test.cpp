// The front-end state: its element types, the scrolling logos, the pad watch, the menu
// model's end of "down", the first screen it needs of its layout, and the demo disc's
// "frontend.ui".
#include <string>
#include <vector>

#include "console/dvd/dvd.h"
#include "engine/core/filesys.h"
#include "engine/input/input.h"
#include "game/frontend/frontend.h"
#include "support/padscript.h"
#include "tests/game/frontend/frontendfixture.h"
#include "ui/framework/uiwidgets.h"

namespace {

// Walks the global descriptor list from its head, so a type that is added, dropped or registered
// in another place changes the names or their order and fails the comparison.
TEST_F(FrontEndTest, TheTwentyThreeTypesInTheirOrder) {
    // The fixture's SetUp has already registered these types and the memory card screens' types.
    // Emptying the list first leaves only what the next call adds.
    UIObjectDescriptor::list = nullptr;
    FrontEnd_RegisterUITypes();
    std::vector<std::string> names;
    for (UIObjectDescriptor* d = UIObjectDescriptor::list; d; d = d->next)
        names.push_back(d->name);
    const std::vector<std::string> expected = {"MainMenuScreen",       "GalleryButtonGroup",
                                               "GalleryScreen",        "PressStartScreen",
                                               "OptionsSoundScreen",   "OptionsScreenScreen",
                                               "ControlOptionsScreen", "ControlConfigScreen",
                                               "SliderBarImage",       "PromptText",
                                               "PromptGroup",          "DorvinButton",
                                               "LanguageScreen",       "NoisyButtonGroup",
                                               "BonusMoviesScreen",    "VolumeVideoScreen",
                                               "SkipVideoScreen",      "AnimorphicVideoScreen",
                                               "NewGameVideoScreen",   "CreditsScreen",
                                               "CopyrightScreen",      "TypeText",
                                               "BioCardScreen"};
    EXPECT_EQ(names, expected);
}

// Each logo moves up and left and wraps; in widescreen mode it wraps 107 units further left
// and comes back 107 units further right.
TEST_F(FrontEndTest, LogosWrapInBothScreenModes) {
    // Each x starts just short of an edge. In mode 0, -32.9 steps to -33.2 and wraps to 671.8. In
    // mode 1 the same step does not wrap, but -139.9 steps to -140.2 and wraps to 778.8. The wrap
    // distance grows from 705 to 919, which is 107 for each side.
    struct {
        int mode;
        float x, wrappedX;
    } cases[] = {
        {0, -32.9f, -33.2f + 705.0f},
        {1, -32.9f, -33.2f},
        {1, -139.9f, -140.2f + 919.0f},
    };
    // With this delta one update moves a logo 0.3 left and 0.2 up, a step small enough to cross an
    // edge by a fraction of a unit.
    gUpdateTimeDelta = 0.01f;
    for (const auto& c : cases) {
        gb.gameStateData.SetScreenMode(c.mode);
        logo0Pos = OrnVector3(c.x, 300.0f, 0.0f);
        // The other logos are parked well inside the screen, so logo 0 alone meets an edge.
        logo1Pos = logo2Pos = logo3Pos = OrnVector3(300.0f, 300.0f, 0.0f);
        FrontEnd_BackGround_Update();
        EXPECT_NEAR(logo0Pos.x, c.wrappedX, 1e-3f) << c.mode << " " << c.x;
        EXPECT_NEAR(logo0Pos.y, 299.8f, 1e-3f);
    }
    // The y wrap is the same in both modes.
    logo3Pos = OrnVector3(300.0f, -48.9f, 0.0f);
    // Mode 1 is still set from the last case. The step takes y from -48.9 to -49.1, and adding 609
    // brings the logo back at 559.9.
    FrontEnd_BackGround_Update();
    EXPECT_NEAR(logo3Pos.y, -49.1f + 609.0f, 1e-3f);
    gb.gameStateData.SetScreenMode(0);
}

// Without the menu model or its animation the "down" that the menu waits for counts as ended.
TEST_F(FrontEndTest, AMissingMenuModelCountsAsDown) {
    // This precondition has to hold, or the answer below could come from a real animation instead
    // of the missing model.
    ASSERT_EQ(pFrontEnd, nullptr);
    EXPECT_TRUE(FrontEnd_ModelDown());
}

TEST_F(FrontEndTest, LosingThePadLocksTheMenuInputAndItsReturnIsNoPress) {
    TestPads_Script("0");
    Input_InitModule();
    gb.input->device = 0;
    // The watch has to start from a connected pad, so that the unplugged one is a change for it to
    // notice.
    gb.padConnected = true;
    UIControls_Setup();
    TestPads_Hold("unplugged");
    Input_Update(true);
    FrontEnd_WatchPad();
    EXPECT_FALSE(gb.padConnected);
    EXPECT_EQ(UIInput()->disabled, 1);
    // A held while the pad comes back.
    TestPads_Hold("a");
    // The pad may need several updates to be seen again, so up to ten rounds are allowed. A is
    // held anew after each round without a pad, which keeps it down in the round that finds one.
    for (int i = 0; i < 10 && !gb.padConnected; i++) {
        Input_Update(true);
        FrontEnd_WatchPad();
        if (!gb.padConnected) TestPads_Hold("a");
    }
    ASSERT_TRUE(gb.padConnected);
    EXPECT_EQ(UIInput()->disabled, 0);
    // A is already down at this first menu update after the return. If it counted as a new press,
    // reconnecting with A held would choose the highlighted item.
    UIInput()->Update();
    EXPECT_FALSE(UIInput_NewlyPressed(kUIButtonSelect));
    Host_ClearInputScript();
}

// The front end pushes its first screen from "frontend.ui" and cannot go on without it: a
// layout that lacks it (random bytes, an empty file, a layout without that screen) is named in
// one warning, and the disc then counts as a wrong disc (the run ends with status 1).
TEST_F(FrontEndTest, ALayoutWithoutItsFirstScreenRefusesTheDisc) {
    const std::string menuOnly = "FrontEnd\n{\n UIScreen\n {\n  id Scr_MainMenu\n }\n}\n";
    const char* const refused =
        "; the game cannot go on without it: the disc counts as a wrong disc\n";
    struct Case {
        const char* what;
        std::string layout;
        bool firstTime;
        const char* warning; // null: the screen is pushed
    } cases[] = {
        {"random bytes", std::string("\x01\x00\xff\x10zz\x02\x00\x03", 9), true,
         "it has no copyright screen"},
        {"empty", "", false, "it has no main menu"},
        {"no notice on the first front end", menuOnly, true, "it has no copyright screen"},
        {"the main menu on a later one", menuOnly, false, nullptr},
    };
    const u8 savedFirst = bFirstTime, savedAllow = bAllowDraw, savedModel = bDrawFrontEndModel;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WriteLayouts({{"frontend.ui", c.layout}});
        // Each case gets its own UI system, so a screen pushed in one case cannot be the current
        // screen of the next.
        UISystem* s = static_cast<UISystem*>(UISystem::descriptor.Create());
        ASSERT_NE(s, nullptr);
        s->Init();
        bFirstTime = c.firstTime;
        testing::internal::CaptureStdout();
        const bool loaded = FrontEnd_LoadLayout(s);
        const std::string out = testing::internal::GetCapturedStdout();
        // The drive status is read before noGameData is cleared. The clearing keeps one refused
        // layout from making the next case report a wrong disc too.
        const bool wrongDisc = DVDGetDriveStatus() == DVD_STATE_WRONG_DISK;
        Host_Settings().noGameData = false;
        EXPECT_EQ(loaded, c.warning == nullptr);
        EXPECT_EQ(wrongDisc, c.warning != nullptr);
        if (c.warning) {
            // The whole output is compared, so a second warning or any extra line fails as well.
            EXPECT_EQ(out, std::string("frontend.ui is unusable: ") + c.warning + refused);
            EXPECT_EQ(s->GetCurrentScreen(), nullptr);
        } else {
            // An accepted layout may print other things; only the refusal is ruled out.
            EXPECT_EQ(out.find("unusable"), std::string::npos) << out;
            ASSERT_NE(s->GetCurrentScreen(), nullptr);
            EXPECT_STREQ(s->GetCurrentScreen()->id, "Scr_MainMenu");
        }
        s->FreeResources();
        s->Deinit();
        UIObject::FreeMemory(s);
        FileSys_InitModule();
    }
    // These globals outlive the test, so the values saved before the loop are put back.
    bFirstTime = savedFirst;
    bAllowDraw = savedAllow;
    bDrawFrontEndModel = savedModel;
}

// The demo disc's layout: it fits the UI string table and holds every name the code looks up.
TEST_F(FrontEndTest, TheDemoDiscsLayoutLoadsWhole) {
    // The directory is set before the archive is registered, because the archive is looked for on
    // that disc.
    Host_Settings().discDir = std::string(DORVIN_BINARY_DIR) + "/disc";
    ASSERT_TRUE(FileSys_RegisterArchive("Data_GC.zfa", false)) << "the demo disc is not built";
    testing::internal::CaptureStdout();
    bool loaded = system->Load("frontend.ui", nullptr);
    std::string out = testing::internal::GetCapturedStdout();
    ASSERT_TRUE(loaded);
    // A full string table is reported in the output, so the result of the load is not relied on
    // alone.
    EXPECT_EQ(out.find("UI string table full"), std::string::npos) << out;
    system->Resolve();
    // Screen casts to UIScreen, so a name that belongs to another kind of element fails like a
    // missing one.
    for (const char* name :
         {"Scr_Copyright", "Scr_Language", "MCBootTest", "Scr_FervVideo", "Scr_PressStart",
          "Scr_IntroMovie", "Scr_GamePlayVideo", "Scr_MainMenu", "Scr_NewGameMovie", "NewGameSave",
          "LoadGame", "Scr_OptionsSound", "Scr_OptionsScreen", "Scr_ControlOptions",
          "Scr_ControlConfig", "Scr_Extras"})
        EXPECT_NE(Screen(name), nullptr) << name;
    UIContainer* menu = Screen("Scr_MainMenu");
    ASSERT_NE(menu, nullptr);
    auto* group = ui_cast<NoisyButtonGroup>(menu->FindChild("Btns_MainMenu"));
    ASSERT_NE(group, nullptr);
    EXPECT_NE(group->FindChild("MainMenu_NewGame"), nullptr);
    EXPECT_NE(group->FindChild("MainMenu_LoadGame"), nullptr);
    EXPECT_NE(ui_cast<TypeText>(Screen("Scr_PressStart")->FindChild("Txt_PressStart")), nullptr);
    auto* languages = ui_cast<NoisyButtonGroup>(Screen("Scr_Language")->FindChild("Btns_Language"));
    ASSERT_NE(languages, nullptr);
    EXPECT_EQ(languages->childCount, 8);
    UIContainer* sound = Screen("Scr_OptionsSound");
    for (const char* name : {"Bar_SoundVolume", "Bar_MusicVolume", "Btns_OptionsSound"})
        EXPECT_NE(sound->FindChild(name), nullptr) << name;
    EXPECT_NE(FindPrompt(Screen("Scr_OptionsScreen")), nullptr);
    UIContainer* config = Screen("Scr_ControlConfig");
    // The static_cast checks no type, so the assertion below proves only that the child exists.
    auto* display = static_cast<UIContainer*>(config->FindChild("ConfigContainer"));
    ASSERT_NE(display, nullptr);
    EXPECT_EQ(display->childCount, 16);
}

// The demo layout's card screens are the card screens' own types and hold every element they
// look up when resolved.
TEST_F(FrontEndTest, TheDemoDiscsCardScreensFindTheirElements) {
    Host_Settings().discDir = std::string(DORVIN_BINARY_DIR) + "/disc";
    ASSERT_TRUE(FileSys_RegisterArchive("Data_GC.zfa", false)) << "the demo disc is not built";
    ASSERT_TRUE(system->Load("frontend.ui", nullptr));
    system->Resolve();
    // Both ids must be of the same type, MCSaveScreen, which the fixture registers with the other
    // memory card types.
    for (const char* id : {"NewGameSave", "LoadGame"})
        EXPECT_NE(ui_cast<MCSaveScreen>(Screen(id)), nullptr) << id;
    auto* heading = static_cast<UIContainer*>(system->FindChild("mc_default"));
    ASSERT_NE(heading, nullptr);
    EXPECT_NE(ui_cast<UIText>(heading->FindChild("Heading")), nullptr);
    auto* card = ui_cast<MCSelectCardScreen>(Screen("MCSelectCard"));
    ASSERT_NE(card, nullptr);
    // Resolve fills these pointers by looking the elements up in the layout, so an element that is
    // absent or misnamed shows as null here.
    EXPECT_TRUE(card->buttons && card->selectText && card->noCardText && card->prompt &&
                card->upDown && card->forward && card->skipPrompt);
    EXPECT_EQ(card->buttons->childCount, 2);
    auto* file = ui_cast<MCSelectFileScreen>(Screen("MCSelectFile"));
    ASSERT_NE(file, nullptr);
    EXPECT_TRUE(file->buttons && file->selectText && file->noFiles && file->prompt &&
                file->upDown && file->forward && file->skipPrompt);
    EXPECT_EQ(file->buttons->childCount, 3);
    auto* query = ui_cast<MCQueryScreen>(Screen("MCQuery"));
    ASSERT_NE(query, nullptr);
    EXPECT_TRUE(query->prompt && query->skipPrompt && query->message && query->buttons);
    // The query screen has four answers, each needing a button and a label; the action screen
    // below has only two labels.
    for (int i = 0; i < 4; i++)
        EXPECT_TRUE(query->button[i] && query->label[i]) << "answer " << i;
    EXPECT_GE(query->prompt->childCount, 3) << "back, the answers' prompt and the third";
    auto* action = ui_cast<MCActionScreen>(Screen("MCAction"));
    ASSERT_NE(action, nullptr);
    EXPECT_TRUE(action->prompt && action->upDown && action->forward && action->skipPrompt &&
                action->message && action->buttons && action->label[0] && action->label[1]);
    auto* boot = ui_cast<MCBootTestScreen>(Screen("MCBootTest"));
    ASSERT_NE(boot, nullptr);
    EXPECT_NE(boot->skipPrompt, nullptr);
    auto* warning = ui_cast<AutosaveWarningScreen>(Screen("AutosaveWarning"));
    ASSERT_NE(warning, nullptr);
    // The text is looked up by its id here, and the cast also requires it to be a UIText.
    EXPECT_NE(ui_cast<UIText>(warning->FindChild("Success")), nullptr);
}

} // namespace
