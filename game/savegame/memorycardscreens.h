// The memory-card screens: one block of state shared by every card screen of both UI systems
// (the operation, the chosen card and save slot, the action and question on show), the card
// texts, the examination that turns a card's state into the next screen, the entry screen,
// the screens that choose a card and a save slot, ask, act, and check the cards at start-up,
// and the closing screen after a save or load. The screens find each other by id in the UI
// system that holds them.
#pragma once
#include "ui/framework/uielements.h"
#include "ui/framework/uiwidgets.h"

class NyxMemoryCard;

// The start-up of the card module: the card title, the card slots, the autosave and the
// card screens' element types.
void MemoryCard_InitModule();
// The card screens' element types alone (tools, tests and the fuzz target).
void MemoryCard_RegisterUITypes();

// A translation string with its card sequences expanded: "\n" a line feed, "%t2" string 0,
// "%t" "QW", "%s" the selected card's slot name (string 71 or 72), "%x" and "%y" "1". The
// result is cut at 511 characters and stays valid until the next call.
const char* MemoryCard_String(int stringIndex);
enum { kMCStrBufferSize = 512 };
// The slot list's line for a damaged save (in place of its level and date).
enum { kMCTextDamagedSlot = 105 };

// The actions of "MCAction": what it offers to do to the selected card, and does when the
// player confirms.
enum MCAction {
    kMCActionNone = 0,
    kMCActionManageCard = 1,    // the console's own card menu (a reset)
    kMCActionPrepare = 2,       // make the card ready for this game's saves
    kMCActionFormatDamaged = 3, // format a damaged card
    kMCActionFormat = 4,        // format an unformatted card
    kMCActionDeleteCorrupt = 5, // delete the corrupt saves
    kMCActionSaveLoad = 6,      // save to or load from the selected slot
};

// The questions of "MCQuery": a card problem or a failure, answered by the player.
enum MCQuery {
    kMCQueryNone = 0,
    kMCQueryIOError = 1,
    kMCQueryUnsupported = 2, // a block size the game cannot use
    kMCQueryWrongDevice = 6,
    kMCQueryCardFull = 7,    // no room for a save; offers the card menu
    kMCQueryNotPrepared = 8, // loading from a card without this game's saves
    kMCQueryNoCard = 9,
    kMCQueryCardChanged = 10, // pulled or exchanged during an action
    kMCQuerySaveFailed = 11,
    kMCQueryLoadFailed = 12,
    kMCQueryDeleteFailed = 13,
    kMCQueryFormatFailed = 14,
};

// What the examination of a card leads to.
enum MCExamineResult {
    kMCExamineNone,   // the card is fine (start-up check): nothing changes
    kMCExamineQuery,  // "MCQuery" with the query set
    kMCExamineAction, // "MCAction" with the action set
    kMCExamineSelectFile,
};
// The rules of the examination, in their order, for a card's record: an MCAction into
// *action or an MCQuery into *query.
MCExamineResult MemoryCard_Examine(const NyxMemoryCard& card, int operation, bool bootTest,
                                   int* action, int* query);

class MemoryCardScreen : public UIScreen {
  public:
    static UIObjectDescriptor descriptor;
    static int operation; // 0 load, 1 save, -1 none
    static bool bNewGame;
    static bool bBootTest;
    static NyxMemoryCard* selectedCard;
    static int selectedFile;

    // Examines selectedCard and changes this screen's UI system to the screen that follows.
    void ExamineCard();

  protected:
    UISystem* System() const;
    // Changes to the screen of that id; a layout without it gets a warning.
    void Goto(const char* screen);
    void Pop();
};

class MCSaveScreen : public MemoryCardScreen {
  public:
    static UIObjectDescriptor descriptor;
    void OnEnter() override;
    void Update() override;
};

class MCSelectCardScreen : public MemoryCardScreen {
  public:
    static UIObjectDescriptor descriptor;
    // Attach the first card, then the others; with all attached, choose: the player picks
    // a card (or the only one is taken), which is checked and then examined.
    enum {
        kSelectAttachFirst = 0,
        kSelectAttachNext = 1,
        kSelectAttached = 2,
        kSelectChoosing = 3,
        kSelectCheckChosen = 4,
        kSelectExamine = 5
    };
    int step;
    bool enteredFromSave;
    NoisyButtonGroup* buttons;
    UIObject* selectText;
    UIObject* noCardText;
    PromptGroup* prompt;
    UIObject* upDown;
    UIObject* forward;
    UIObject* skipPrompt;

    void Resolve() override;
    void OnEnter() override;
    void Update() override;
    void UpdateDisplay();
    void ClearDisplay();

  private:
    bool AutosaveTest();
};

class MCSelectFileScreen : public MemoryCardScreen {
  public:
    static UIObjectDescriptor descriptor;
    NoisyButtonGroup* buttons;
    UIObject* selectText;
    UIObject* noFiles;
    PromptGroup* prompt;
    UIObject* upDown;
    UIObject* forward;
    UIObject* skipPrompt;

    void Resolve() override;
    void OnEnter() override;
    void Update() override;
    void Draw(RenderContext* context) override;
};

class MCQueryScreen : public MemoryCardScreen {
  public:
    static UIObjectDescriptor descriptor;
    static int query;
    PromptGroup* prompt;
    UIObject* skipPrompt;
    UIObject* message;
    NoisyButtonGroup* buttons;
    DorvinButton* button[4];
    UIText* label[4];

    void Resolve() override;
    void OnEnter() override;
    void Update() override;
};

class MCActionScreen : public MemoryCardScreen {
  public:
    static UIObjectDescriptor descriptor;
    static int action;
    enum { kActionWaiting = 0, kActionStarting = 1, kActionRunning = 2 };
    int phase; // waiting for the player, starting the action, the action runs
    float runTime;
    PromptGroup* prompt;
    UIObject* upDown;
    UIObject* forward;
    UIObject* skipPrompt;
    UIObject* message;
    NoisyButtonGroup* buttons;
    UIText* label[2];

    void Resolve() override;
    void OnEnter() override;
    void Update() override;
    void Abort();

  private:
    void StartAction();
    void ActionEnded();
    void StartNow();
};

class MCBootTestScreen : public MemoryCardScreen {
  public:
    static UIObjectDescriptor descriptor;
    // Attach the first card, then the others; examine the cards present, pick one to play
    // with, and leave for the video screen.
    enum {
        kBootAttachFirst = 0,
        kBootAttachNext = 1,
        kBootExamine = 2,
        kBootPickCard = 3,
        kBootLeave = 4
    };
    int step;
    UIObject* skipPrompt;

    void Resolve() override;
    void OnEnter() override;
    void Update() override;
};

class AutosaveWarningScreen : public UIScreen {
  public:
    static UIObjectDescriptor descriptor;
    void OnEnter() override;
    void Update() override;
};

class MCText : public UIText {
  public:
    static UIObjectDescriptor descriptor;
    void Draw(RenderContext* context) override;
};

// The buffer the block of a load is read into before it is checked.
const unsigned char* MemoryCard_LoadBuffer();
