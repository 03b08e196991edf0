// The pause menu's controller, its main screen and its restart screen, driven through the
// menu's own update with scripted pad input over a small layout.
#include <algorithm>
#include <cmath>

#include "console/os/os.h"
#include "engine/text/translation.h"
#include "game/framework/gamestatemachine.h"
#include "game/minigames/minigame.h"
#include "game/savegame/autosave.h"
#include "engine/text/font.h"
#include "tests/game/frontend/menurender.h"
#include "tests/game/minigames/listeningminigame.h"
#include "tests/game/pause/pausefixture.h"

namespace {

// Drives the pause menu the way play does: the layout goes into the test's archive, Start builds
// the menu system from it, Open sets gb.paused and resets the menu, and Frame feeds pad input
// through one update. The tests then judge the result from the screen stack, the recorded engine
// calls, the played sounds and the requested game state. A button acts on its press, so Tap adds a
// released update, and closing takes effect an update after the press, which is why Settle follows
// many taps. Two render tests at the end load the demo disc's own layout and compare drawn
// screens.
const char kLayout[] = R"(Pause
{
    PauseMainScreen
    {
        id Scr_Main
        UIText
        {
            id Txt_Paused
        }
        NoisyButtonGroup
        {
            id Btns_Main
            DorvinButton
            {
                id Continue
            }
            DorvinButton
            {
                id Page
                OnActivate
                {
                    target system
                    message PushScreen
                    argument Scr_Page
                }
            }
            DorvinButton
            {
                id Exit
            }
            DorvinButton
            {
                id ExitMainMenu
            }
            DorvinButton
            {
                id Fifth
            }
            DorvinButton
            {
                id Exit_MiniGame
            }
        }
        NoisyButtonGroup
        {
            id Btns_Confirm
            DorvinButton
            {
                id Yes
            }
            DorvinButton
            {
                id No
            }
            UIText
            {
                id ExitConfirmText
            }
        }
        PromptGroup
        {
            id PromptGroup
            PromptText
            {
                id Back
            }
        }
    }
    UIScreen
    {
        id Scr_Page
        OnCancelPressed
        {
            target system
            message PopScreen
        }
    }
    RestartConfirmScreen
    {
        id Scr_RestartConfirm
        UIText
        {
            id Txt_Continues
        }
        NoisyButtonGroup
        {
            id Btns_Confirm
            DorvinButton
            {
                id continue
            }
            DorvinButton
            {
                id quit
            }
        }
        OnDownPressed
        {
            target Btns_Confirm
            message SelectNext
        }
    }
    UIScreen
    {
        id AutosaveWarning
    }
    UIScreen
    {
        id AutosaveCardRemoved
        OnSelectPressed
        {
            target system
            message PopScreen
        }
    }
    UIScreen
    {
        id MCQuery
        OnSelectPressed
        {
            target system
            message PopScreen
        }
    }
}
)";

// Compared as whole vectors, so the order of the three calls matters as well as their presence.
const std::vector<std::string> kPaused = {"music off", "voices off", "rumble off"};
const std::vector<std::string> kResumed = {"music on", "voices on", "rumble on"};

class PauseMenuTest : public PauseTest {
  protected:
    // PauseMenu_Screen gives null when no screen is open; turning that into "" lets the tables
    // write a closed menu as an empty name.
    std::string Current() const {
        const char* s = PauseMenu_Screen();
        return s ? s : "";
    }
    // The top index equals the number of screens on the stack: 1 for a single screen, 2 when
    // another was pushed over it.
    int Depth() const { return pPauseMenuSystem->top; }
    // Opens the menu at a screen and lets the screen be entered.
    void OpenAt(const char* screen = nullptr) {
        // The reset asks for the screen and the update after it enters it. That update holds no
        // button, so the next press counts as a new one.
        Open(screen);
        Frame();
    }
    // Runs updates until the menu closes (at most a few).
    void Settle() {
        // The limit of four keeps a menu that refuses to close from hanging the run; gb.paused
        // then stays true and the caller's own check fails.
        for (int i = 0; i < 4 && gb.paused; i++)
            Frame();
    }
    PauseMainScreen* Main() { return ui_cast<PauseMainScreen>(PauseScreen("Scr_Main")); }
    // The audio and rumble calls, in their order.
    std::vector<std::string> Audio() const {
        // Matches at position 0, so the HUD's "value", "slide" and "hud" entries drop out and
        // tests of the audio don't depend on how many updates ran.
        std::vector<std::string> out;
        for (const std::string& c : calls)
            if (c.find("music") == 0 || c.find("voices") == 0 || c.find("rumble") == 0)
                out.push_back(c);
        return out;
    }
};

// ---- the controller ----

TEST_F(PauseMenuTest, OpeningPausesTheAudioAndTheEmptyStackClosesAndResumesIt) {
    Start(kLayout);
    // Capturing starts before the opening because both the "opened" and the "closed" lines are
    // looked for in one text.
    testing::internal::CaptureStdout();
    OpenAt();
    EXPECT_EQ(Audio(), kPaused);
    EXPECT_EQ(Current(), "Scr_Main");
    // Without this the later comparison with kResumed would also see the three pausing calls.
    calls.clear();
    Frame("b");
    EXPECT_TRUE(gb.paused) << "the screen leaves in the next update";
    Frame();
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_FALSE(gb.paused);
    EXPECT_EQ(Audio(), kResumed);
    // The log writes the screen's name in lower case, unlike PauseMenu_Screen, and find is
    // case-sensitive.
    EXPECT_NE(out.find("pause: opened at scr_main\n"), std::string::npos) << out;
    EXPECT_NE(out.find("pause: closed\n"), std::string::npos) << out;
    EXPECT_EQ(sounds.Played(kUISoundBack), 1) << "B sounds once";
}

// The restart bonus: only when the restart screen was the last to leave.
TEST_F(PauseMenuTest, LivesAndHealthAreRestoredOnlyAfterTheRestartScreen) {
    struct {
        const char* screen;
        bool bonus;
    } cases[] = {{"Scr_RestartConfirm", true}, {nullptr, false}};
    Start(kLayout);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.screen ? c.screen : "main screen");
        // Set anew for each case, since the bonus spends a continue: 2 becomes 1 while lives go
        // from 0 to 5 and health from 0 to 3. On the main screen's path all three keep these
        // starting values.
        gb.continuesLeft = 2;
        gb.gameStateData.SetDorvinCurrentLives(0);
        gb.gameStateData.SetDorvinCurrentHealth(0);
        // Cleared before the opening, so the pausing calls are recorded afterwards and
        // calls.back() below has an entry to read.
        calls.clear();
        OpenAt(c.screen);
        Frame("a"); // "continue" on the restart screen, "Continue" on the main screen
        Settle();
        ASSERT_FALSE(gb.paused);
        EXPECT_EQ(gb.gameStateData.GetDorvinCurrentLives(), c.bonus ? 5 : 0);
        EXPECT_EQ(gb.gameStateData.GetDorvinCurrentHealth(), c.bonus ? 3 : 0);
        EXPECT_EQ(gb.continuesLeft, c.bonus ? 1 : 2);
        // The last call tells the two paths apart: with the bonus the lives panel is refreshed
        // after everything else, audio included.
        EXPECT_EQ(calls.back() == "value 1", c.bonus) << "the lives panel re-read at once";
    }
}

TEST_F(PauseMenuTest, TheAutosaveScreensJoinOrOpenTheMenu) {
    struct {
        const char* what;
        const char* openAt; // null: the menu is closed
        bool cardRemoved;   // else the error screen "MCQuery"
        const char* current;
        // Over "AutosaveWarning" the notice replaces the screen, so the depth stays 1; over
        // "Scr_Page" it is pushed on top, giving 2.
        int depth;
    } cases[] = {
        {"card removed, closed", nullptr, true, "AutosaveCardRemoved", 1},
        {"card removed over the warning", "AutosaveWarning", true, "AutosaveCardRemoved", 1},
        {"card removed over another screen", "Scr_Page", true, "AutosaveCardRemoved", 2},
        {"error, closed", nullptr, false, "MCQuery", 1},
        {"error over another screen", "Scr_Page", false, "MCQuery", 2},
    };
    Start(kLayout);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // With no screen to open at, the menu is still closed from the end of the case before, and
        // the autosave call has to open it by itself.
        if (c.openAt) OpenAt(c.openAt);
        // Drops the calls of the opening above, so Audio() shows just what the autosave call
        // caused: a full pause from a closed menu, nothing when the game was already paused.
        calls.clear();
        if (c.cardRemoved)
            PauseMenu_ShowAutosaveCardRemovedScreen();
        else
            PauseMenu_ShowAutosaveErrorScreen("MCQuery");
        // The call only requests the screen; this update brings it to the top of the stack.
        Frame();
        EXPECT_TRUE(gb.paused);
        EXPECT_EQ(Current(), c.current);
        EXPECT_EQ(Depth(), c.depth);
        EXPECT_EQ(Audio(), c.openAt ? std::vector<std::string>{} : kPaused);
        // The player pops back through every screen before play goes on.
        for (int i = 0; i < c.depth; i++) {
            // The notice on top pops on A through its OnSelectPressed, and Scr_Page beneath pops
            // on B through its OnCancelPressed. At depth 2 the game must therefore still be paused
            // before the second tap.
            EXPECT_TRUE(gb.paused);
            Tap(i == 0 ? "a" : "b");
        }
        Settle();
        EXPECT_FALSE(gb.paused);
    }
}

// Outside play there is no pause system: the autosave's calls pause nothing.
TEST_F(PauseMenuTest, WithoutASystemTheAutosaveScreensDoNothing) {
    // Start is left out on purpose: PauseMenu_Init has not run, so these calls find no system.
    PauseMenu_ShowAutosaveCardRemovedScreen();
    PauseMenu_ShowAutosaveErrorScreen("MCAction");
    EXPECT_FALSE(gb.paused);
    EXPECT_TRUE(calls.empty());
}

TEST_F(PauseMenuTest, WhileThePadIsOutTheMenuIgnoresInputAndOnlyLaterPressesCount) {
    Start(kLayout);
    // Set before opening, so the first update already sees the pad as gone and disables the UI's
    // input.
    padStatus = 2;
    OpenAt();
    EXPECT_FALSE(gb.padConnected);
    EXPECT_EQ(UIInput()->disabled, 1);
    // Either button would close the main screen if it were heard.
    Tap("b");
    Tap("start");
    EXPECT_EQ(Current(), "Scr_Main") << "no input while the pad is out";
    // B held while the pad comes back is not a press.
    padStatus = 0;
    // The first of these updates sees the pad return with B already down; the second still sees B
    // held. Neither is a change from released to pressed, so the menu must stay open.
    Frame("b");
    Frame("b");
    EXPECT_TRUE(gb.padConnected);
    EXPECT_EQ(UIInput()->disabled, 0);
    EXPECT_EQ(Current(), "Scr_Main");
    // Releasing B first is what makes the following update a real press.
    Frame();
    Frame("b");
    Settle();
    EXPECT_FALSE(gb.paused);
}

// Without a usable "pause.ui" (none, random bytes, an empty file, a layout without any screen
// the menu opens at) the file is named in one warning, every opening pauses for one update,
// and repeated openings do not fill the screen stack.
TEST_F(PauseMenuTest, WithoutAUsableLayoutThePauseLastsOneUpdate) {
    // The captured output is compared whole with the reason plus this ending, so a second warning
    // or any other line printed by PauseMenu_Init fails the test.
    const char* const kResult = "; the game pauses for one frame instead\n";
    struct Case {
        const char* what;
        const char* file; // "pause.ui", or another name when the disc has none
        // A std::string rather than a char pointer because a layout here may contain zero bytes;
        // the random-bytes case passes its length, as the text would otherwise end at the first
        // zero.
        std::string layout;
        const char* warning;
    } cases[] = {
        {"no file", "other.ui", "", "pause.ui is unusable: it is missing"},
        {"random bytes", "pause.ui", std::string("\x01\x00\xff\x10zz\x02\x00\x03", 9),
         "pause.ui is unusable: it has no pause screen"},
        {"empty", "pause.ui", "", "pause.ui is unusable: it has no pause screen"},
        {"another UI's screens", "pause.ui", "Pause\n{\n UIScreen\n {\n  id Scr_Credits\n }\n}\n",
         "pause.ui is unusable: it has no pause screen"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Writes the archive directly, because Start does so just once per test and each case here
        // needs different contents.
        WriteLayouts({{c.file, c.layout}});
        testing::internal::CaptureStdout();
        PauseMenu_Init();
        const std::string warning = testing::internal::GetCapturedStdout();
        EXPECT_EQ(warning, std::string(c.warning) + kResult);
        // The system must exist even when the file is unusable; it is merely empty, and the
        // openings below run against it.
        ASSERT_NE(pPauseMenuSystem, nullptr);
        EXPECT_EQ(pPauseMenuSystem->childCount, 0);
        testing::internal::CaptureStdout();
        // Repeats the opening so that a screen left behind on the stack each time would pile up
        // and bring out the "full screen stack" message checked after the loop.
        for (int i = 0; i < 12; i++) {
            calls.clear();
            Open();
            // This single update both pauses and resumes, so all six audio calls are expected from
            // one opening.
            Frame();
            EXPECT_FALSE(gb.paused) << i;
            EXPECT_EQ(Audio(), (std::vector<std::string>{"music off", "voices off", "rumble off",
                                                         "music on", "voices on", "rumble on"}));
        }
        const std::string out = testing::internal::GetCapturedStdout();
        EXPECT_EQ(out.find("full screen stack"), std::string::npos) << out;
        // Ends this case's system and sets up the file system again before the next case writes
        // its own archive.
        PauseMenu_Deinit();
        FileSys_InitModule();
    }
}

// ---- the main screen ----

TEST_F(PauseMenuTest, TheConfirmGroupSkipsItsQuestionInBothDirections) {
    Start(kLayout);
    OpenAt();
    UIButtonGroup* main = Main()->mainButtons;
    UIButtonGroup* confirm = Main()->confirmButtons;
    // The selection starts at 0, so two steps reach index 2.
    Tap("down");
    Tap("down");
    ASSERT_EQ(main->selection, 2); // "Exit"
    Tap("a");
    ASSERT_TRUE(Main()->confirming);
    // The question opens on "No", index 1 of the group, so pressing A twice by accident does not
    // leave the game.
    EXPECT_EQ(confirm->selection, 1);
    // From 1 the next child is ExitConfirmText at index 2, which is no button, so the move goes on
    // and wraps to 0.
    Tap("down");
    EXPECT_EQ(confirm->selection, 0) << "child 2 is passed over";
    Tap("up");
    EXPECT_EQ(confirm->selection, 1) << "up from 0 wraps to 2 and moves on";
    EXPECT_EQ(main->selection, 2) << "the main group does not move while confirming";
}

TEST_F(PauseMenuTest, SelectOnEachButton) {
    struct {
        // The number of steps down from the first button, which is selected whenever the menu
        // opens.
        int row;
        const char* confirmWith; // null: no confirmation follows
        const char* screen;      // the screen afterwards ("" when the menu closed)
        // The string number the question must show, or -1 when the button asks none.
        int question;
        // The game state requested afterwards; -1 is also the value nextState is set to before
        // each case, so it means that no change was requested.
        int state;
    } cases[] = {
        {0, nullptr, "", -1, -1},
        {1, nullptr, "Scr_Page", -1, -1},
        {2, "No", "Scr_Main", 36, -1},
        {3, "No", "Scr_Main", 35, -1},
        {2, "Yes", "Scr_Main", 36, kGameStateLevelSelect},
        {3, "Yes", "Scr_Main", 35, kGameStateFrontEnd},
    };
    Start(kLayout);
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "row " << c.row << " " << (c.confirmWith ? c.confirmWith : ""));
        // The two levels differ so that the last level shows which exit ran: leaving for the level
        // select copies the current level, 1, into it, while leaving for the front end keeps 7.
        gb.gameStateData.SetCurrentLevel(1);
        gb.gameStateData.SetLastLevel(7);
        gGMState.nextState = -1;
        gGMState.switchFlags = 0;
        if (!gb.paused) OpenAt();
        for (int i = 0; i < c.row; i++)
            Tap("down");
        Tap("a");
        if (c.confirmWith) {
            EXPECT_TRUE(Main()->confirming);
            EXPECT_EQ(Main()->confirmQuestion->stringId, c.question);
            EXPECT_EQ(Main()->backPrompt->stringId, kPauseStringConfirmBack);
            // The main buttons must be disabled during the question, or up and down would move
            // both groups.
            EXPECT_FALSE(Main()->mainButtons->bEnabled);
            // "No" at index 1 is selected first, so one step up reaches "Yes" at index 0.
            if (std::string(c.confirmWith) == "Yes") Tap("up");
            Tap("a");
        }
        // Tap has already run the press and the release; this further update lets a popped or
        // pushed screen settle before its name is read.
        Frame();
        EXPECT_EQ(Current(), c.screen);
        EXPECT_EQ(gGMState.nextState, c.state);
        if (c.state != -1) {
            EXPECT_EQ(gGMState.switchFlags, 4u);
            EXPECT_EQ(gb.gameStateData.GetLastLevel(), c.state == kGameStateLevelSelect ? 1 : 7);
        } else if (c.confirmWith) {
            // After "No" everything the question changed must be back: the flag, the prompt's
            // string, and which of the two groups is enabled.
            EXPECT_FALSE(Main()->confirming);
            EXPECT_EQ(Main()->backPrompt->stringId, kPauseStringBack);
            EXPECT_TRUE(Main()->mainButtons->bEnabled);
            EXPECT_FALSE(Main()->confirmButtons->bEnabled);
        }
        // Back to a closed menu for the next case.
        while (gb.paused && Current() != "Scr_Main")
            Tap("b");
        if (gb.paused) {
            // Cleared by hand because B during a question would only leave the question, and the
            // next case needs the menu closed.
            Main()->confirming = 0;
            Tap("b");
            Settle();
        }
    }
}

// B sounds once in either mode (closing the menu, the system's pop sounds it); Start never.
TEST_F(PauseMenuTest, CancelAndStartInBothModes) {
    struct {
        const char* button;
        bool confirming;
        bool closes;
        bool backSound;
    } cases[] = {
        {"b", false, true, true},
        {"b", true, false, true},
        {"start", false, true, false},
        {"start", true, false, false},
    };
    Start(kLayout);
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.button << (c.confirming ? " confirming" : ""));
        OpenAt();
        if (c.confirming) {
            // Two steps down and A choose "Exit", which opens the question.
            Tap("down");
            Tap("down");
            Tap("a");
            ASSERT_TRUE(Main()->confirming);
        }
        // The count runs on over all cases, so the check uses the difference from this value.
        const int before = sounds.Played(kUISoundBack);
        Tap(c.button);
        Settle();
        EXPECT_EQ(!gb.paused, c.closes);
        EXPECT_EQ(sounds.Played(kUISoundBack) - before, c.backSound ? 1 : 0);
        if (gb.paused) {
            // B leaves the question; Start does nothing.
            EXPECT_EQ(Main()->confirming != 0, std::string(c.button) == "start");
            Main()->confirming = 0;
            Tap("b");
            Settle();
        }
    }
}

TEST_F(PauseMenuTest, TheMinigameButtonAppearsWhenTheMinigameCanBeQuit) {
    MiniGame miniGame{};
    ListeningMiniGame prop{};
    // Starts as not cancellable, so the first update must hide the button as well as disable it.
    prop.canCancel = false;
    miniGame.current = &prop;
    MiniGame* saved = gb.miniGame;
    gb.miniGame = &miniGame;
    Start(kLayout);
    OpenAt();
    DorvinButton* button = Main()->miniGameButton;
    ASSERT_NE(button, nullptr);
    EXPECT_FALSE(button->bEnabled);
    EXPECT_FALSE(button->bVisible);
    // Changed while the menu is open: the button's state is worked out again in the next update,
    // not just on opening.
    prop.canCancel = true;
    prop.status = kMiniGamePlaying;
    Frame();
    EXPECT_TRUE(button->bEnabled);
    EXPECT_TRUE(button->bVisible);
    // Five steps reach index 5 because no button on the way is skipped; the fifth is available
    // since SetUp chose level 1.
    for (int i = 0; i < 5; i++)
        Tap("down");
    ASSERT_EQ(Main()->mainButtons->selection, 5);
    // Not playing: nothing happens.
    prop.status = kMiniGameStarting;
    Tap("a");
    EXPECT_TRUE(prop.heard.empty());
    EXPECT_EQ(Current(), "Scr_Main");
    prop.status = kMiniGamePlaying;
    Tap("a");
    Settle();
    // Exactly one message reaches the minigame, from the second press; the first came while its
    // status was not playing.
    EXPECT_EQ(prop.heard, std::vector<int>{83});
    EXPECT_FALSE(gb.paused);
    // Puts the global back, as it points at a local of this test.
    gb.miniGame = saved;
}

// In "w1a" without the development switches the fifth button is unavailable.
TEST_F(PauseMenuTest, TheFifthButtonOnTheFirstLevelWithoutSwitches) {
    struct {
        int level;
        bool allLevels;
        int startLevel;
        bool enabled;
    } cases[] = {
        {0, false, -1, false}, {0, true, -1, true}, {0, false, 0, true}, {1, false, -1, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.level << " " << c.allLevels << " " << c.startLevel);
        gb.gameStateData.SetCurrentLevel(c.level);
        gb.allLevels = c.allLevels;
        gb.startLevel = c.startLevel;
        // A new system for each case, so no button state carries over; the archive written by the
        // first Start is read again.
        PauseMenu_Deinit();
        Start(kLayout);
        OpenAt();
        EXPECT_EQ(Main()->mainButtons->GetChildItem(4)->bEnabled != 0, c.enabled);
        for (int i = 0; i < 4; i++)
            Tap("down");
        // Four steps from 0 pass 1, 2 and 3. The fourth lands on 4 when that is enabled; otherwise
        // 4 is skipped, the unavailable minigame button at 5 as well, and the selection wraps to
        // 0.
        EXPECT_EQ(Main()->mainButtons->selection, c.enabled ? 4 : 0)
            << "a disabled button is skipped";
        Tap("start");
        Settle();
    }
    gb.allLevels = false;
    gb.startLevel = -1;
}

TEST_F(PauseMenuTest, TheTitlePulsesAndItsPhaseSurvivesReopening) {
    Start(kLayout);
    // Draws the given number of frames and returns the title's alpha afterwards.
    auto drawn = [&](int frames) {
        for (int i = 0; i < frames; i++)
            PauseMenu_Draw();
        return Main()->title->attributes.colour.w;
    };
    OpenAt();
    // The phase is static and may have been moved by earlier tests, so the expected values are
    // worked out from what it holds now.
    const float start = PauseMainScreen::titlePhase;
    // Each draw adds 0.174533 radians, or 10 degrees. From a phase of 0, three draws give 0.5 +
    // 0.4 * sin(30 degrees) = 0.7.
    EXPECT_NEAR(drawn(3), 0.5f + 0.4f * sinf(start + 3 * 0.174533f), 1e-4f);
    Tap("start");
    Settle();
    OpenAt();
    // Closing and reopening ran updates but no draws, so the next draw is the fourth step, not the
    // first. The remainder by a full turn leaves the sine unchanged.
    const float phase = std::fmod(start + 4 * 0.174533f, 6.28318531f);
    EXPECT_NEAR(drawn(1), 0.5f + 0.4f * sinf(phase), 1e-3f) << "the phase goes on";
    // The colour must also be flagged as given in the attributes, not just have its value changed.
    EXPECT_TRUE(Main()->title->attributes.given & kUIGivenColour);
}

TEST_F(PauseMenuTest, TheHudPanelsAreRefreshedEveryFrame) {
    Start(kLayout);
    OpenAt();
    // Removes the calls of the opening and of its first update, leaving exactly two updates to
    // compare.
    calls.clear();
    Frame();
    Frame();
    // The numbers 1, 0, 2 are in the order the menu refreshes the panels. No " switch" follows the
    // slides, so each is made with its flag false.
    const std::vector<std::string> frame = {"value 1", "value 0", "value 2",   "slide 1",
                                            "slide 0", "slide 2", "hud update"};
    std::vector<std::string> two = frame;
    two.insert(two.end(), frame.begin(), frame.end());
    EXPECT_EQ(calls, two);
    calls.clear();
    // Drawing the menu draws the HUD once and refreshes none of its panels; that belongs to the
    // update.
    PauseMenu_Draw();
    EXPECT_EQ(calls, std::vector<std::string>{"hud draw"});
}

// A main screen without its confirm group handles no input and leaves the HUD alone.
TEST_F(PauseMenuTest, AMainScreenMissingAGroupOnlyRunsItsOwnEvents) {
    // Capturing begins before Start, so the message is found whether loading or opening prints it.
    testing::internal::CaptureStdout();
    Start(R"(Pause
{
    PauseMainScreen
    {
        id Scr_Main
        NoisyButtonGroup
        {
            id Btns_Main
            DorvinButton
            {
                id Continue
            }
        }
    }
}
)");
    OpenAt();
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("Btns_Confirm"), std::string::npos) << "the missing element is named";
    calls.clear();
    // On a complete main screen A would activate "Continue" and B would close the menu; here
    // neither may have an effect, nor may the four updates touch the HUD.
    Tap("a");
    Tap("b");
    EXPECT_TRUE(gb.paused);
    EXPECT_TRUE(calls.empty());
    PauseMenu_Draw(); // no title, no prompt: nothing to pulse
}

// ---- the restart screen ----

TEST_F(PauseMenuTest, WithoutContinuesTheGameOverLineLeadsToTheFrontEndAfterFiveSeconds) {
    Start(kLayout);
    // Has to be 0 before the screen is entered, because entering is when it decides between the
    // choice and the game-over line.
    gb.continuesLeft = 0;
    // One sixteenth of a second is exact in binary, so 80 updates add up to 5 seconds with no
    // rounding error. TearDown restores the old value.
    gUpdateTimeDelta = 0.0625f;
    gGMState.nextState = -1;
    OpenAt("Scr_RestartConfirm");
    auto* screen = ui_cast<RestartConfirmScreen>(PauseScreen("Scr_RestartConfirm"));
    ASSERT_NE(screen, nullptr);
    EXPECT_TRUE(screen->gameOver);
    // 5 seconds are 80 updates; each button pressed meanwhile does nothing.
    const char* pads[] = {"a", "", "b", "", "start", ""};
    for (int i = 1; i < 81; i++) {
        Frame(pads[i % 6]);
        EXPECT_EQ(gGMState.nextState, -1) << i;
    }
    // Shows that A did not reach the hidden "continue" button, which would have sounded.
    EXPECT_EQ(sounds.Played(kUISoundActivate), 0);
    // The request may come in either of these two updates, as the limit has just been reached at
    // the end of the loop.
    Frame();
    Frame();
    EXPECT_EQ(gGMState.nextState, kGameStateFrontEnd);
    EXPECT_EQ(gGMState.switchFlags, 4u);
    EXPECT_TRUE(gb.paused) << "the menu stays while the state fades out";
}

TEST_F(PauseMenuTest, TheOtherRestartChoiceLeavesForTheFrontEnd) {
    Start(kLayout);
    gb.continuesLeft = 2;
    gGMState.nextState = -1;
    OpenAt("Scr_RestartConfirm");
    // Moves from "continue" to "quit" through the layout's OnDownPressed, which sends SelectNext
    // to the button group.
    Tap("down");
    Tap("a");
    EXPECT_EQ(gGMState.nextState, kGameStateFrontEnd);
    // Leaving this way must not spend a continue.
    EXPECT_EQ(gb.continuesLeft, 2);
    EXPECT_EQ(sounds.Played(kUISoundActivate), 1);
}

// Translated formats are data: only "%d" is replaced, other conversions stay as they are.
TEST_F(PauseMenuTest, TheContinuesLineIsFormattedSafely) {
    struct {
        const char* format;
        const char* shown;
    } cases[] = {
        {"Continues: %d", "Continues: 3"},
        {"%s left: %d", "%s left: 3"},
        {"%d of %d", "3 of %d"},
    };
    Start(kLayout);
    gb.continuesLeft = 3;
    OpenAt("Scr_RestartConfirm");
    auto* screen = ui_cast<RestartConfirmScreen>(PauseScreen("Scr_RestartConfirm"));
    // The string table is shared by all tests, so the entry is put back at the end.
    char* saved = gpTranslation_StringArray[kPauseStringContinues];
    for (const auto& c : cases) {
        gpTranslation_StringArray[kPauseStringContinues] = const_cast<char*>(c.format);
        // The line is built again on each draw, so a changed format shows without reopening the
        // screen.
        PauseMenu_Draw();
        EXPECT_STREQ(screen->continuesText->text, c.shown);
        // The finished line is the element's own text, so its stringId must not name a table entry
        // any more.
        EXPECT_EQ(screen->continuesText->stringId, -1);
    }
    gpTranslation_StringArray[kPauseStringContinues] = saved;
}

} // namespace

namespace {

// The demo disc's restart screen with no continues left, drawn: only the game-over line, the
// translated string 23 in the restart screen's bold font at twice its size, centred on the
// screen in the menus' green; the screen's own elements (the continues line and the choice)
// are not drawn.
class RestartScreenRender : public MenuRenderTest {};

TEST_F(RestartScreenRender, TheDemoDiscsGameOverLine) {
    // A missing demo disc fails the test, while a machine without the needed OpenGL skips it.
    ASSERT_TRUE(DemoDisc_Mount()) << "the demo disc is not built";
    if (!RenderTest_OpenGL()) GTEST_SKIP() << "no OpenGL 3.3 context can be created";
    View& view = StartMenus(GXColor{0, 0, 0, 0});
    ASSERT_NE(UI_TranslationString(kPauseStringGameOver), nullptr);
    // The layout uses the pause menu's own types, so they are registered before it is loaded.
    PauseMenu_RegisterUITypes();
    ASSERT_TRUE(system->Load("pause.ui", nullptr));
    system->Resolve();
    system->LoadResources();
    auto* s = ui_cast<RestartConfirmScreen>(Screen("Scr_RestartConfirm"));
    ASSERT_NE(s, nullptr);
    ASSERT_NE(s->font, nullptr);
    const int savedContinues = gb.continuesLeft;
    // Set before OnEnter, which reads it. The screen is entered directly here, without the menu's
    // controller or its stack.
    gb.continuesLeft = 0;
    s->OnEnter();
    EXPECT_TRUE(s->gameOver);
    DrawAndCompare(view, s, "pause_game_over");
    system->FreeResources();
    gb.continuesLeft = savedContinues;
}

// The demo disc's notice that the autosave's card was pulled, drawn: its two lines and, left
// of the bottom bar's ring (from x 430 on), the prompt that A closes it, the A in a disc.
TEST_F(RestartScreenRender, TheDemoDiscsCardRemovedNoticeNamesItsButton) {
    ASSERT_TRUE(DemoDisc_Mount()) << "the demo disc is not built";
    if (!RenderTest_OpenGL()) GTEST_SKIP() << "no OpenGL 3.3 context can be created";
    View& view = StartMenus(GXColor{0, 0, 40, 255});
    PauseMenu_RegisterUITypes();
    ASSERT_TRUE(system->Load("pause.ui", nullptr));
    system->Resolve();
    system->LoadResources();
    UIMessage reset = {kUIMessageReset, 0, nullptr};
    // No screen is entered in this test, so the whole system is sent a reset before anything is
    // measured or drawn.
    system->Message(&reset);
    auto* s = ui_cast<UIScreen>(Screen("AutosaveCardRemoved"));
    ASSERT_NE(s, nullptr);
    PromptGroup* prompts = FindPrompt(s);
    ASSERT_NE(prompts, nullptr);
    // Starts far to the left so that the first prompt replaces it. Positions are taken as centres:
    // a group at 300 with a prompt at 80, 60 wide at scale 1, ends at 300 + 80 + 30 = 410.
    float right = -1e9f;
    for (UIObject* c = prompts->firstChild; c; c = c->next)
        right = std::max(right, prompts->attributes.position.x + c->attributes.position.x +
                                    0.5f * c->attributes.width * c->attributes.scale);
    EXPECT_LT(right, 430.0f) << "the prompts end left of the ring";
    DrawAndCompare(view, s, "pause_card_removed");
    system->FreeResources();
}

} // namespace
