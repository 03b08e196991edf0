#include "game/savegame/memorycardscreens.h"

#include "engine/card/nyxmemorycard.h"
#include "game/savegame/cardscreenparts.h"

UI_DESCRIPTOR_DEFINE(MCQueryScreen, &MemoryCardScreen::descriptor);

int MCQueryScreen::query = 0;

namespace {
// The message text of a query, -1 for none.
int QueryText(int query) {
    const bool boot = MemoryCardScreen::bBootTest;
    switch (query) {
    case 1:
        return 82;
    case 2:
        return 83;
    case 6:
        return 81;
    case 7: {
        const NyxMemoryCard* c = MemoryCardScreen::selectedCard;
        const bool none = !c || c->fileCount == 0;
        return boot ? (none ? 90 : 91) : (none ? 88 : 89);
    }
    case 8:
        return 86;
    case 9:
        return boot ? 80 : 79;
    case 10:
        return 108;
    case 11:
        return 102;
    case 12:
        return 101;
    case 13:
        return 104;
    case 14:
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
    for (DorvinButton* b : button) {
        Hide(b);
        Disable(b);
    }
    Show(prompt);
    Show(skipPrompt);
    Show(buttons);
    Enable(buttons);
    Hide(PromptChild(prompt, 2));
    if (query == 7) {
        const int extra = bBootTest ? 1 : 2;
        SetText(label[extra], 73);
        Show(button[extra]);
        Enable(button[extra]);
        Show(PromptChild(prompt, 2));
    }
    if (query >= 1 && query <= 14) {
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
    if (Pressed(kUIButtonCancel) && !bBootTest) {
        UI_PlaySound(kUISoundBack);
        Pop();
        return;
    }
    if (Pressed(kUIButtonSelect)) {
        UI_PlaySound(kUISoundActivate);
        const int chosen = buttons ? buttons->selection : 0;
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
            MCActionScreen::action = 1;
            Goto("MCAction");
        }
        return;
    }
    UIScreen::Update();
    PollCards();
}
