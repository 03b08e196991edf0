// Card-screen tests: the front end's test world (a UI system, the progress data, the menu
// sounds, a game-state machine that records requests) with the card engine over a fresh slot
// A folder, the card screens' types, a small layout holding every card screen, translation
// strings of the card texts, and frames at a fixed frame time that run the card library, the
// card engine, the autosave and the UI system's screen changes, with front-end buttons given
// by the test.
#pragma once
#include <map>
#include <string>

#include "console/card/card.h"
#include "console/os/os.h"
#include "engine/card/memorycard.h"
#include "engine/card/nyxmemorycard.h"
#include "engine/text/translation.h"
#include "game/savegame/autosave.h"
#include "game/savegame/memorycardscreens.h"
#include "host/host.h"
#include "support/tempfolder.h"
#include "tests/game/frontend/frontendfixture.h"

// The tests and screens find elements by these ids, so renaming one breaks the lookups. The plain
// UIScreen entries are bare destinations for screen changes. Two MCSaveScreen ids are there for
// edge cases: nEWgameAgain checks that the id's prefix is matched without regard to case, and
// Options names no operation, so it must warn and go back. The query test reaches MCQuery's
// prompts by index, so their order matters too.
inline const char kCardLayout[] = R"(Root
{
    UIScreen
    {
        id Scr_MainMenu
    }
    UIScreen
    {
        id Scr_NewGameMovie
    }
    UIScreen
    {
        id Scr_FervVideo
    }
    UIScreen
    {
        id AutosaveCardRemoved
    }
    MCSaveScreen
    {
        id NewGameSave
    }
    MCSaveScreen
    {
        id LoadGame
    }
    MCSaveScreen
    {
        id SaveGame
    }
    MCSaveScreen
    {
        id Options
    }
    MCSaveScreen
    {
        id nEWgameAgain
    }
    UIContainer
    {
        id mc_default
        UIText
        {
            id Heading
        }
    }
    MCSelectCardScreen
    {
        id MCSelectCard
        PromptGroup
        {
            id Prompts
            PromptText
            {
                id UpDown
            }
            PromptText
            {
                id Forward
            }
        }
        MCText
        {
            id SelectText
            stringId 74
        }
        MCText
        {
            id NoCardText
        }
        NoisyButtonGroup
        {
            id Buttons
            DorvinButton
            {
                id SlotA
            }
            DorvinButton
            {
                id SlotB
            }
        }
        UIText
        {
            id skipPrompt
        }
    }
    MCSelectFileScreen
    {
        id MCSelectFile
        PromptGroup
        {
            id Prompts
            PromptText
            {
                id UpDown
            }
            PromptText
            {
                id Forward
            }
        }
        UIText
        {
            id SelectText
        }
        UIText
        {
            id NoFiles
        }
        NoisyButtonGroup
        {
            id Buttons
            DorvinButton
            {
                id File1
            }
            DorvinButton
            {
                id File2
            }
            DorvinButton
            {
                id File3
            }
        }
        UIText
        {
            id skipPrompt
        }
    }
    MCQueryScreen
    {
        id MCQuery
        PromptGroup
        {
            id Prompts
            PromptText
            {
                id Forward
            }
            PromptText
            {
                id Back
            }
            PromptText
            {
                id UpDown
            }
        }
        UIText
        {
            id skipPrompt
        }
        MCText
        {
            id Message
        }
        NoisyButtonGroup
        {
            id Buttons
            DorvinButton
            {
                id B1
                UIText
                {
                    id L1
                }
            }
            DorvinButton
            {
                id B2
                UIText
                {
                    id L2
                }
            }
            DorvinButton
            {
                id B3
                UIText
                {
                    id L3
                }
            }
            DorvinButton
            {
                id B4
                UIText
                {
                    id L4
                }
            }
        }
    }
    MCActionScreen
    {
        id MCAction
        PromptGroup
        {
            id Prompts
            PromptText
            {
                id Forward
            }
            PromptText
            {
                id UpDown
            }
        }
        UIText
        {
            id skipPrompt
        }
        MCText
        {
            id Message
        }
        NoisyButtonGroup
        {
            id Buttons
            DorvinButton
            {
                id Yes
                UIText
                {
                    id YesLabel
                }
            }
            DorvinButton
            {
                id No
                UIText
                {
                    id NoLabel
                }
            }
        }
    }
    MCBootTestScreen
    {
        id MCBootTest
        UIText
        {
            id skipPrompt
        }
    }
    AutosaveWarningScreen
    {
        id AutosaveWarning
        UIText
        {
            id Success
        }
    }
}
)";

class CardScreensTest : public FrontEndTest {
  protected:
    // The order matters: the base world comes first, the card folder is set before the card
    // modules start, and the card screens' types are registered before the layout that names them
    // is read.
    void SetUp() override {
        FrontEndTest::SetUp();
        savedCardDir = Host_Settings().cardDir;
        savedCardDirB = Host_Settings().cardDirB;
        // CardFile() builds its paths under this same folder, so the two must change together.
        Host_Settings().cardDir = cards / "A";
        Host_Settings().cardDirB = "";
        OrnMemoryCard_InitModule();
        int sizes[] = {3, 1712, 1712, 1712};
        // The card-text test expects %t to expand to QW, the last two characters of the first
        // string.
        OrnMemoryCard_SetAppInfo("BASLUS-47135QW", "Dorvin", sizes);
        NyxMemoryCard::InitModule();
        Autosave_InitModule();
        MemoryCard_RegisterUITypes();
        // These are statics that outlive a test, so each test starts them again from "nothing
        // chosen"; otherwise a card, slot or question left by one test would steer the next.
        MemoryCardScreen::operation = -1;
        MemoryCardScreen::bNewGame = false;
        // Starts true because opening a save screen or finishing the start-up check is expected to
        // clear it.
        MemoryCardScreen::bBootTest = true;
        MemoryCardScreen::selectedCard = nullptr;
        MemoryCardScreen::selectedFile = -1;
        MCActionScreen::action = kMCActionNone;
        MCQueryScreen::query = kMCQueryNone;
        SetString(0, "Dorvin");
        // Texts 71 and 72 are what %s becomes for card 0 and card 1: "insert into %s." gives
        // "insert into slot A." for card 0.
        SetString(71, "slot A");
        SetString(72, "slot B");
        SetString(730, "Level zero");
        Layout(kCardLayout);
        // Tests count on this step: a message of 3 seconds lasts at least 180 frames, and five
        // frames, 5/60 of a second, are half of the autosave icon's 1/6-second slide.
        gUpdateTimeDelta = 1.0f / 60.0f;
    }
    void TearDown() override {
        // The table holds bare pointers, some to strings local to a test body, so the original
        // pointers go back before anything later can read a dead one.
        for (auto& [n, text] : savedStrings)
            gpTranslation_StringArray[n] = text;
        CARDInit();
        Host_Settings().cardDir = savedCardDir;
        Host_Settings().cardDirB = savedCardDirB;
        FrontEndTest::TearDown();
    }

    // The pointer is stored without copying, so `text` must live as long as the test may read it.
    // `n` is not range-checked.
    void SetString(int n, const char* text) {
        // Only the first call for a number records the original. The card-text test sets 500 once
        // per case; saving each time would make TearDown restore a test's text.
        if (!savedStrings.count(n)) savedStrings[n] = gpTranslation_StringArray[n];
        gpTranslation_StringArray[n] = const_cast<char*>(text);
    }

    // One frame: the card library's wait, the card engine, the autosave (the game update),
    // then the UI system's pending change and its top screen's update with `button` newly
    // pressed (-1: none).
    void Frame(int button = -1) {
        OS_RunWaitPollers();
        OrnMemoryCard_Update();
        Autosave_Update();
        // Each flag is cleared before its handler runs, so a request the handler makes is not
        // wiped out. The exit comes first, and `top` is read again for the entering screen.
        if (system->exitRequested) {
            system->exitRequested = 0;
            if (UIScreen* leaving = system->places[system->top]) leaving->OnExit();
        }
        if (system->enterPending) {
            system->enterPending = 0;
            if (UIScreen* entering = system->places[system->top]) entering->OnEnter();
        }
        if (button >= 0)
            Press(button);
        else
            ReleaseAll();
        // Runs after the change, so a screen entered in this frame also gets its first update
        // here. A change requested by this update waits for the next Frame(), which is why tests
        // often press a button and then run one more frame.
        if (UIScreen* current = system->GetCurrentScreen()) current->Update();
        // Ends the press after one update, so the same button given to the next frame counts as a
        // new press.
        ReleaseAll();
    }
    // Frames until the named screen is on top (at most `frames`); true when it is.
    bool RunUntil(const char* screen, int frames = 600) {
        // Checks before each frame, so a screen already on top costs none, and once more after the
        // last. The default 600 frames are 10 seconds of game time.
        for (int i = 0; i < frames; i++) {
            if (Top() == screen) return true;
            Frame();
        }
        return Top() == screen;
    }
    std::string Top() const {
        UIScreen* s = system->GetCurrentScreen();
        // No screen or a null id gives an empty string, since building a std::string from a null
        // pointer is undefined.
        return s && s->id ? s->id : "";
    }
    // Starts the system at `first`, then changes to `screen` as a menu entry would.
    void Open(const char* screen, const char* first = "Scr_MainMenu") {
        // Each change needs its own frame to be carried out. On return `screen` has been entered
        // and updated once without a button, and may already have asked for the next change.
        system->ChangeScreen(first);
        Frame();
        system->ChangeScreen(screen);
        Frame();
    }
    std::string CardFile(int file) const {
        // `file` counts from 0, so slot 2, the layout's File3, is A/00-DRVE-Data2.gci. Only the
        // path is built; the file need not exist.
        return cards.path() + "/A/00-DRVE-Data" + std::to_string(file) + ".gci";
    }
    static NyxMemoryCard* CardA() { return NyxMemoryCard::GetCard(0); }
    // `T` must be the type the layout gives that id.
    template <typename T> T* Screen(const char* name) { return ui_cast<T>(Child(system, name)); }

    // GoogleTest builds a new fixture object for each test, so no test sees another's saves.
    TempFolder cards;
    std::string savedCardDir, savedCardDirB;
    // Maps a string number to the table's pointer from before the test first changed it.
    std::map<int, char*> savedStrings;
};
