// The title, main-menu and movie screens, driven by hand on a small layout.
#include "console/dtk/dtk.h"
#include "engine/sound/nyxsound.h"
#include "engine/sound/soundinternal.h"
#include "engine/text/translation.h"
#include "game/frontend/titlescreens.h"
#include "tests/game/frontend/frontendfixture.h"

namespace {

const char kTitleLayout[] = R"(Root
{
    CopyrightScreen
    {
        id Scr_Copyright
    }
    UIScreen
    {
        id MCBootTest
    }
    LanguageScreen
    {
        id Scr_Language
        NoisyButtonGroup
        {
            id Btns_Language
            DorvinButton
            {
                id English
            }
            DorvinButton
            {
                id French
            }
            DorvinButton
            {
                id German
            }
        }
    }
    PressStartScreen
    {
        id Scr_PressStart
        TypeText
        {
            id Txt_PressStart
            stringId 1
        }
    }
    SkipVideoScreen
    {
        id Scr_IntroMovie
    }
    SkipVideoScreen
    {
        id Scr_GamePlayVideo
    }
    MainMenuScreen
    {
        id Scr_MainMenu
        NoisyButtonGroup
        {
            id Btns_MainMenu
            DorvinButton
            {
                id MainMenu_NewGame
            }
            DorvinButton
            {
                id mainmenu_loadgame
            }
        }
    }
    NewGameVideoScreen
    {
        id Scr_NewGameMovie
        OnComplete
        {
            target this
            message ChangeScreen
            argument this
        }
    }
}
)";

// Lays out the title screens anew for a test and offers Enter, which puts a screen on the stack,
// and Pending, which reads the request it has made. Pending goes by exitRequested, so a stale
// pendingScreen alone does not count.
class TitleScreensTest : public FrontEndTest {
  protected:
    void SetUp() override {
        FrontEndTest::SetUp();
        Layout(kTitleLayout);
        // A global that outlives the fixture, so it is cleared both before and after a test.
        bGotoGameplay = 0;
    }
    void TearDown() override {
        bGotoGameplay = 0;
        FrontEndTest::TearDown();
    }
    // Pushes a screen and runs the update that enters it, so that changes wait for its exit.
    void Enter(const char* name) {
        // The push takes effect in the update that follows. That update also advances the time,
        // which matters to tests that count updates.
        system->PushScreen(name);
        system->Update();
        ASSERT_EQ(system->GetCurrentScreen(), Screen(name));
    }
    // The screen the system will change to, or null.
    UIScreen* Pending() const { return system->exitRequested ? system->pendingScreen : nullptr; }
};

TEST_F(TitleScreensTest, TheNoticeChangesAtTheFirstUpdateThatReachesFiveSeconds) {
    // Pushed directly, because Enter would spend one update that the loop below does not count.
    system->PushScreen("Scr_Copyright");
    auto* notice = ui_cast<CopyrightScreen>(Screen("Scr_Copyright"));
    ASSERT_NE(notice, nullptr);
    // 80 updates of 1/16 s make 5 s; the 81st sees them.
    for (int i = 0; i < 81; i++) {
        // Checked before the update, so the last check, at i = 80, still finds no request after 80
        // updates.
        EXPECT_EQ(Pending(), nullptr) << "update " << i;
        system->Update();
    }
    EXPECT_EQ(Pending(), Screen("MCBootTest"));
    // The request was made in the 81st update; the change itself takes one more.
    system->Update();
    EXPECT_EQ(system->GetCurrentScreen(), Screen("MCBootTest"));
}

// The console's language number is not a button index: French is 2 on the console but button 1
// here. A number without a button falls back to button 0.
TEST_F(TitleScreensTest, TheLanguageScreenPreselectsTheConsolesLanguage) {
    auto* screen = ui_cast<LanguageScreen>(Screen("Scr_Language"));
    ASSERT_NE(screen, nullptr);
    ASSERT_NE(screen->buttons, nullptr);
    Enter("Scr_Language");
    const int savedSetting = Host_Settings().language;
    const int savedSize = gLanguageInfo[kLanguageFrench].fileSize;
    // A size other than 0 stands for a language file that is present; the part below sets it to 0
    // for a missing one.
    gLanguageInfo[kLanguageFrench].fileSize = 100;
    struct {
        int console;
        int selected;
    } cases[] = {{2 /* French */, 1}, {9 /* none of the table */, 0}, {0, 0}};
    for (const auto& c : cases) {
        Host_Settings().language = c.console;
        // Starts from a button that no case expects, so a result of 0 must come from OnEnter and
        // not from what was selected before.
        screen->buttons->SetSelection(2);
        screen->OnEnter();
        EXPECT_EQ(screen->buttons->selection, c.selected) << c.console;
    }
    // A language without its file is not switched to; the notice follows anyway.
    gLanguageInfo[kLanguageFrench].fileSize = 0;
    const int language = Translation_GetLanguage();
    // Button 1 is French, whose file now counts as missing. The language must stay, yet the screen
    // must move on.
    screen->buttons->SetSelection(1);
    Press(kUIButtonSelect);
    screen->Update();
    EXPECT_EQ(Translation_GetLanguage(), language);
    EXPECT_EQ(Pending(), Screen("Scr_Copyright"));
    // The language table and the host settings are global, so later tests would see the changed
    // values.
    gLanguageInfo[kLanguageFrench].fileSize = savedSize;
    Host_Settings().language = savedSetting;
    // Names match whatever their case, and an unknown name gives -1.
    EXPECT_EQ(LanguageScreen_LanguageOf("jApAnEsE"), 7);
    EXPECT_EQ(LanguageScreen_LanguageOf("Klingon"), -1);
}

// The title's Update is called directly, so the title is never left and its choice of movie
// carries over from round to round. The third round shows that the order starts again with the
// first movie.
TEST_F(TitleScreensTest, TheTitleAlternatesItsAttractMoviesAndStartOpensTheMenu) {
    auto* title = ui_cast<PressStartScreen>(Screen("Scr_PressStart"));
    ASSERT_NE(title, nullptr);
    EXPECT_NE(title->prompt, nullptr);
    Enter("Scr_PressStart");
    const char* expected[] = {"Scr_IntroMovie", "Scr_GamePlayVideo", "Scr_IntroMovie"};
    for (const char* movie : expected) {
        // Clears the last round's request, so that the movie found below can only come from this
        // round.
        system->pendingScreen = nullptr;
        system->exitRequested = 0;
        // The first update compares exactly 30, which is not enough, and then adds its step; the
        // second finds 30.0625 and asks for the movie.
        title->idleTimer = 30.0f; // not yet above 30
        title->Update();
        EXPECT_EQ(Pending(), nullptr);
        title->Update();
        EXPECT_EQ(Pending(), Screen(movie));
    }
    system->exitRequested = 0;
    // Put back to 0 so that only the Start button can cause the request below.
    title->idleTimer = 0.0f;
    Press(kUIButtonStart);
    title->Update();
    EXPECT_EQ(Pending(), Screen("Scr_MainMenu"));
    EXPECT_EQ(sounds.Played(98), 1);
}

TEST_F(TitleScreensTest, AStickRestingOffCentreKeepsTheMainMenuUp) {
    auto* menu = ui_cast<MainMenuScreen>(Screen("Scr_MainMenu"));
    ASSERT_NE(menu, nullptr);
    Enter("Scr_MainMenu");
    // Even a hundredth of the stick's range counts as a touch and restarts the idle time.
    gameInput.stickX = 0.01f;
    // 640 updates are 40 s, well past the 30 s limit, so the menu would have given way had the
    // stick not counted.
    for (int i = 0; i < 16 * 40; i++)
        menu->Update();
    EXPECT_EQ(Pending(), nullptr);
    gameInput.stickX = 0.0f;
    // The last touch left the timer at one step; 30 s are reached at the 480th update.
    for (int i = 0; i < 16 * 30 - 1; i++)
        menu->Update();
    EXPECT_EQ(Pending(), nullptr);
    menu->Update();
    EXPECT_EQ(Pending(), Screen("Scr_PressStart"));
}

// Runs a new game twice, without and with all levels unlocked, and then a load. The load relies on
// the new game before it, which has left gadget 0 assembled.
TEST_F(TitleScreensTest, ANewGameKeepsTheSettingsAndLoadGameClearsTheToggles) {
    auto* menu = ui_cast<MainMenuScreen>(Screen("Scr_MainMenu"));
    GameStateData& g = gb.gameStateData;
    for (bool allLevels : {false, true}) {
        g.SetSoundVolume(0.25f);
        g.SetMusicVolume(0.5f);
        g.SetScreenMode(1);
        g.SetControlConfig(2);
        g.SetCurrentLevel(7);
        u8 before[16];
        // The settings are copied out because the same data is read again after the new game. A
        // fetch with GetGameSettingsData is paired with ReleaseGameSettingsData, here and below.
        memcpy(before, g.GetGameSettingsData(), 16);
        g.ReleaseGameSettingsData();
        gb.continuesLeft = 1;
        gb.allLevels = allLevels;
        gb.levelToolsOnly = false;
        gb.toolEnabled[0] = true;
        // -1 means that no state switch is asked for, so the check below can tell a new request
        // from an old one.
        gGMState.nextState = -1;
        menu->buttons->SetSelection(0);
        Press(kUIButtonSelect);
        menu->Update();
        EXPECT_EQ(memcmp(g.GetGameSettingsData(), before, 16), 0);
        g.ReleaseGameSettingsData();
        // The level goes from 7 back to 0 while the 16 bytes of settings stay equal, so the reset
        // must spare exactly those.
        EXPECT_EQ(g.GetCurrentLevel(), 0);
        EXPECT_NE(g.GetWeaponAssembled(0), 0) << "the gadget cheats are applied";
        EXPECT_EQ(gb.continuesLeft, 5);
        // Only the unlocked levels lead to the level select at once; otherwise no state switch is
        // asked for here.
        EXPECT_EQ(gGMState.nextState, allLevels ? kGameStateLevelSelect : -1);
        EXPECT_EQ(gGMState.switchFlags, 0u);
        ReleaseAll();
    }

    // Every switch is turned on first, so that one found off afterwards was cleared by the load.
    gb.invincible = gb.invulnerable = gb.extrasUnlocked = gb.allLevels = true;
    gb.levelToolsOnly = gb.miscCheats = gb.unlimitedPower = true;
    gb.continuesLeft = 0;
    menu->buttons->SetSelection(1);
    Press(kUIButtonSelect);
    menu->Update();
    EXPECT_TRUE(gb.invincible) << "the development switch stays";
    EXPECT_FALSE(gb.invulnerable || gb.extrasUnlocked || gb.allLevels || gb.levelToolsOnly ||
                 gb.miscCheats || gb.unlimitedPower || gb.toolEnabled[0]);
    // The new game above made this non-zero through the gadget cheat; loading takes it away with
    // the toggle.
    EXPECT_EQ(g.GetWeaponAssembled(0), 0);
    EXPECT_EQ(gb.continuesLeft, 5);
    // The menu leaves this one on, so the test has to turn it off itself.
    gb.invincible = false;
}

TEST_F(TitleScreensTest, TheNewGameMovieClearsTheStackAndAsksForLoading) {
    system->PushScreen("Scr_MainMenu");
    system->Update();
    // Sent as a message from a running main menu, so that the movie replaces a screen instead of
    // starting on an empty stack.
    UIMessage change = {kUIMessageChangeScreen, 0, Screen("Scr_NewGameMovie")};
    system->Message(&change);
    system->Update(); // the menu leaves, the movie enters
    EXPECT_EQ(system->GetCurrentScreen(), Screen("Scr_NewGameMovie"));
    // A button newly pressed ends the movie; its event sends the change to the screen itself.
    Press(kUIButtonY);
    // Updates only the screen: the stack clear is requested but not yet done, and the loading
    // state must not be asked for before the exit.
    system->GetCurrentScreen()->Update();
    EXPECT_TRUE(system->exitRequested);
    EXPECT_EQ(system->pendingOperation, kUIStackClear);
    EXPECT_EQ(gGMState.nextState, -1);
    ReleaseAll();
    system->Update();
    EXPECT_EQ(system->GetCurrentScreen(), nullptr);
    // The next system update empties the stack, and only then is the switch to loading filed.
    EXPECT_EQ(system->top, 0);
    EXPECT_EQ(gGMState.nextState, kGameStateLoading);
    EXPECT_EQ(gGMState.switchFlags, 0u);
}

// The music rules of the title, menu and movie screens, with two streamed tracks on the
// disc (blocks of a square wave).
class MusicRulesTest : public TitleScreensTest {
  protected:
    void SetUp() override {
        TitleScreensTest::SetUp();
        for (const char* name : {"music_mainmenu", "music_credits"}) {
            std::string data;
            for (int b = 0; b < 64; b++) {
                // A block is 4 fixed bytes and 28 of sound, and 64 blocks make 2048 bytes a track.
                // The sound bytes change value every four: in block 0, bytes 4 to 7 are 0x77 and 8
                // to 11 are 0x99.
                char block[32] = {0x0C, 0x0C, 0x0C, 0x0C};
                for (int i = 4; i < 32; i++)
                    block[i] = char(((b + i) & 4) ? 0x77 : 0x99);
                data.append(block, 32);
            }
            WriteDiscFile(std::string("music/") + name + ".adp", data);
        }
        NyxSound_StopMusic(0.0f);
        // The stored volume that a screen must return to on exit; 0.5 differs from the 1 that it
        // sets on entry.
        gb.gameStateData.SetMusicVolume(0.5f);
    }
    void TearDown() override {
        NyxSound_StopMusic(0.0f);
        // The cases leave a switch to loading pending, which must not reach the next test.
        gGMState.nextState = -1;
        TitleScreensTest::TearDown();
    }
    // Puts the music into a known state and checks it. The master volume is set to 0.5 afterwards,
    // so that the 1 expected on entry is a real change.
    static void Music(bool on) {
        if (on)
            NyxSound_PlayMusic(kNyxMusicMainMenu, 0.0f, 0.0f, -1);
        else
            NyxSound_StopMusic(0.0f);
        ASSERT_EQ(NyxSound_IsMusicPlaying(), on);
        NyxSound_SetMasterMusicVolume(0.5f);
    }
};

// A movie plays its sound through the music volume at full: entering stops the music and
// sets the master music volume to 1; leaving restores the setting's volume and starts the
// menu music again only when music played before and no game-state switch is pending.
TEST_F(MusicRulesTest, MovieScreensStopTheMusicAndRestartItOnlyWhenItPlayedBefore) {
    auto* movie = ui_cast<SkipVideoScreen>(Screen("Scr_IntroMovie"));
    ASSERT_NE(movie, nullptr);
    struct {
        bool before, switchPending, after;
    } cases[] = {
        {true, false, true},
        {true, true, false},
        {false, false, false},
        {false, true, false},
    };
    // Covers all four combinations: music returns only for played before and no switch pending.
    for (const auto& c : cases) {
        Music(c.before);
        gGMState.nextState = c.switchPending ? kGameStateLoading : -1;
        movie->OnEnter();
        EXPECT_FALSE(NyxSound_IsMusicPlaying()) << c.before << c.switchPending;
        EXPECT_FLOAT_EQ(nyxsData.musicMaster, 1.0f);
        movie->OnExit();
        EXPECT_FLOAT_EQ(nyxsData.musicMaster, 0.5f);
        EXPECT_EQ(NyxSound_IsMusicPlaying(), c.after) << c.before << c.switchPending;
        if (c.after) {
            EXPECT_STREQ(Sound_MusicTrackName(), "music_mainmenu");
        }
    }
}

// The title stops the music like a movie but leaves it stopped when it is left; the main
// menu starts the menu music when none plays and leaves another track playing.
TEST_F(MusicRulesTest, TheTitleLeavesTheMusicToTheMainMenu) {
    auto* title = ui_cast<PressStartScreen>(Screen("Scr_PressStart"));
    auto* menu = ui_cast<MainMenuScreen>(Screen("Scr_MainMenu"));
    ASSERT_NE(title, nullptr);
    ASSERT_NE(menu, nullptr);
    Music(true);
    title->OnEnter();
    EXPECT_FALSE(NyxSound_IsMusicPlaying());
    EXPECT_FLOAT_EQ(nyxsData.musicMaster, 1.0f);
    title->OnExit();
    EXPECT_FALSE(NyxSound_IsMusicPlaying());
    EXPECT_FLOAT_EQ(nyxsData.musicMaster, 0.5f);
    menu->OnEnter();
    EXPECT_TRUE(NyxSound_IsMusicPlaying());
    EXPECT_STREQ(Sound_MusicTrackName(), "music_mainmenu");
    menu->OnExit();

    // Starts the second track so that the menu is entered with other music playing; its name must
    // survive OnEnter.
    NyxSound_PlayMusic(kNyxMusicCredits, 0.0f, 0.0f, -1);
    ASSERT_TRUE(NyxSound_IsMusicPlaying());
    menu->OnEnter();
    EXPECT_STREQ(Sound_MusicTrackName(), "music_credits");
    menu->OnExit();
}

} // namespace
