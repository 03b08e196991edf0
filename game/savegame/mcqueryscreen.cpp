/*
 * Shows one card problem as a text with buttons and acts on the player's answer. The screen that
 * leads here sets query first; OnEnter() turns it into the message and gives the buttons their
 * string ids, and Update() tells the answers apart by those ids. Text 9 goes back to MCBootTest or
 * MCSelectCard, which start attaching the cards afresh.
 */
#include "game/savegame/memorycardscreens.h"

#include "engine/card/nyxmemorycard.h"
#include "game/savegame/cardscreenparts.h"

UI_DESCRIPTOR_DEFINE(MCQueryScreen, &MemoryCardScreen::descriptor);

int MCQueryScreen::query = kMCQueryNone;

namespace {
// The message text of a query, -1 for none.
int QueryText(int query) {
    const bool boot = MemoryCardScreen::bBootTest;
    switch (query) {
    case kMCQueryIOError:
        return 82;
    case kMCQueryUnsupported:
        return 83;
    case kMCQueryWrongDevice:
        return 81;
    case kMCQueryCardFull: {
        const NyxMemoryCard* c = MemoryCardScreen::selectedCard;
        // No selected card counts as a card without files: at start-up that gives 90, while a card
        // with 2 files gives 91.
        const bool none = !c || c->fileCount == 0;
        return boot ? (none ? 90 : 91) : (none ? 88 : 89);
    }
    case kMCQueryNotPrepared:
        return 86;
    case kMCQueryNoCard:
        return boot ? 80 : 79;
    case kMCQueryCardChanged:
        return 108;
    case kMCQuerySaveFailed:
        return 102;
    case kMCQueryLoadFailed:
        return 101;
    case kMCQueryDeleteFailed:
        return 104;
    case kMCQueryFormatFailed:
        return 103;
    default:
        return -1;
    }
}
} // namespace

using namespace cardscreen;

void MCQueryScreen::Resolve() {
    UIScreen::Resolve();
    prompt = FindPrompt(this);
    skipPrompt = FindChild("skipPrompt");
    message = FindChild("Message");
    buttons = ui_cast<NoisyButtonGroup>(FindChild("Buttons"));
    for (int i = 0; i < 4; i++) {
        button[i] = buttons ? ui_cast<DorvinButton>(buttons->GetChildItem(i)) : nullptr;
        label[i] = FirstText(button[i]);
    }
}

void MCQueryScreen::OnEnter() {
    UIScreen::OnEnter();
    SetText(message, QueryText(query));
    if (!bBootTest) {
        PlaceY(skipPrompt, 360.0f);
        PlaceY(message, 170.0f);
        PlaceY(buttons, 280.0f);
        Show(PromptChild(prompt, 0));
    } else {
        PlaceY(skipPrompt, 420.0f);
        PlaceY(message, 200.0f);
        PlaceY(buttons, 310.0f);
        Hide(PromptChild(prompt, 0));
    }
    Show(message);
    // All four buttons go off first, as the last question may have left another one on.
    for (DorvinButton* b : button) {
        Hide(b);
        Disable(b);
    }
    Show(prompt);
    Show(skipPrompt);
    Show(buttons);
    Enable(buttons);
    Hide(PromptChild(prompt, 2));
    if (query == kMCQueryCardFull) {
        // The button's index depends on bBootTest, so Update() has to know it by text 73 and not
        // by its position.
        const int extra = bBootTest ? 1 : 2;
        SetText(label[extra], 73);
        Show(button[extra]);
        Enable(button[extra]);
        Show(PromptChild(prompt, 2));
    }
    // Covers the questions from 1 to 14 and leaves out kMCQueryNone, which gets no button.
    if (query >= kMCQueryIOError && query <= kMCQueryFormatFailed) {
        SetText(label[0], 9);
        Show(button[0]);
        Enable(button[0]);
        Reset(buttons, 0);
    }
}

void MCQueryScreen::Update() {
    if (Pressed(kUIButtonY)) {
        UI_PlaySound(kUISoundActivate);
        if (bNewGame)
            Goto("Scr_NewGameMovie");
        else if (bBootTest)
            Goto("Scr_FervVideo");
        else
            Pop();
        return;
    }
    // Cancel is no way out of the start-up check; there the player leaves with Y or a button.
    if (Pressed(kUIButtonCancel) && !bBootTest) {
        UI_PlaySound(kUISoundBack);
        Pop();
        return;
    }
    if (Pressed(kUIButtonSelect)) {
        UI_PlaySound(kUISoundActivate);
        const int chosen = buttons ? buttons->selection : 0;
        // A selection outside 0..3 gives no label and so text -1, which matches neither answer
        // below.
        UIText* l = chosen >= 0 && chosen < 4 ? label[chosen] : nullptr;
        const int text = l ? l->stringId : -1;
        if (text == 9) {
            Hide(message);
            Hide(prompt);
            Hide(skipPrompt);
            Hide(buttons);
            Disable(buttons);
            Goto(bBootTest ? "MCBootTest" : "MCSelectCard");
        } else if (text == 73) {
            MCActionScreen::action = kMCActionManageCard;
            Goto("MCAction");
        }
        return;
    }
    UIScreen::Update();
    PollCards();
}
