/*
 * Lets the player choose a memory card, then has it checked and examined to find the next screen.
 * Update() reads the buttons first, but only while choosing, and then runs one step of its machine
 * if NyxMemoryCard::Update() returns false: attach the cards, choose, check, examine. A card that
 * goes away during the check leads back to the choice, or to the warning screen if it is the
 * autosave card. The chosen card is left in selectedCard for the screens that follow.
 */
#include "game/savegame/memorycardscreens.h"

#include "engine/card/nyxmemorycard.h"
#include "game/savegame/autosave.h"
#include "game/savegame/cardscreenparts.h"
#include "ui/framework/uisystem.h"

UI_DESCRIPTOR_DEFINE(MCSelectCardScreen, &MemoryCardScreen::descriptor);

using namespace cardscreen;

void MCSelectCardScreen::Resolve() {
    UIScreen::Resolve();
    buttons = ui_cast<NoisyButtonGroup>(FindChild("Buttons"));
    selectText = FindChild("SelectText");
    noCardText = FindChild("NoCardText");
    prompt = FindPrompt(this);
    upDown = Child(prompt, "UpDown");
    forward = Child(prompt, "Forward");
    skipPrompt = FindChild("skipPrompt");
}

void MCSelectCardScreen::OnEnter() {
    UIScreen::OnEnter();
    selectedCard = nullptr;
    ClearDisplay();
    step = kSelectAttachFirst;
    UISystem* system = System();
    // Only a direct arrival from MCSaveScreen lets a lone card be taken unasked; coming back from
    // a later screen shows the choice.
    enteredFromSave = system && ui_cast<MCSaveScreen>(system->lastScreen);
}

void MCSelectCardScreen::ClearDisplay() {
    Hide(prompt);
    Hide(skipPrompt);
    Hide(noCardText);
    Hide(selectText);
    Hide(buttons);
    Disable(buttons);
}

void MCSelectCardScreen::UpdateDisplay() {
    if (!AnyCardPresent()) {
        MCQueryScreen::query = kMCQueryNoCard;
        Goto("MCQuery");
        return;
    }
    Show(prompt);
    Show(upDown);
    Show(forward);
    Reset(prompt);
    Hide(noCardText);
    Show(selectText);
    Show(buttons);
    Enable(buttons);
    if (buttons) {
        for (int i = 0; i < 2; i++) {
            NyxMemoryCard* c = NyxMemoryCard::GetCard(i);
            UIObject* b = buttons->GetChildItem(i);
            if (c && c->present)
                Enable(b);
            else
                Disable(b);
        }
        // With a card in slot 0 alone and selection 1, button 1 has just been disabled, so the
        // group is told to move off it.
        UIObject* chosen = buttons->GetChildItem(buttons->selection);
        if (!chosen || !chosen->bEnabled) Send(buttons, kUIMessageSelectPrevious);
    }
    if (bNewGame)
        Show(skipPrompt);
    else
        Hide(skipPrompt);
}

bool MCSelectCardScreen::AutosaveTest() {
    // A result of true tells the caller that the autosave card is gone and the step is dealt with,
    // even if the layout lacks the warning screen.
    if (!AutosaveCardGone()) return false;
    selectedCard = Autosave_GetCard();
    Autosave_Reset();
    UISystem* system = System();
    if (system && system->FindChild("AutosaveCardRemoved"))
        system->PushScreen("AutosaveCardRemoved");
    else
        Warn("memory card: the layout has no screen \"%s\"", "AutosaveCardRemoved");
    return true;
}

void MCSelectCardScreen::Update() {
    UIScreen::Update();
    if (step == kSelectChoosing) {
        if (Pressed(kUIButtonY) && bNewGame) {
            UI_PlaySound(kUISoundActivate);
            Goto("Scr_NewGameMovie");
            return;
        }
        if (Pressed(kUIButtonCancel)) {
            UI_PlaySound(kUISoundBack);
            Pop();
            return;
        }
        // The press is taken even while the card module is busy; the new step then waits for the
        // switch below.
        if (Pressed(kUIButtonSelect) && AnyCardPresent()) {
            UI_PlaySound(kUISoundActivate);
            selectedCard = NyxMemoryCard::GetCard(buttons ? buttons->selection : 0);
            if (!selectedCard) selectedCard = NyxMemoryCard::GetFirstAvailable();
            step = kSelectCheckChosen;
        }
    }
    if (NyxMemoryCard::Update()) return;
    switch (step) {
    case kSelectAttachFirst:
        if (AutosaveCardGone())
            AutosaveTest();
        else
            NyxMemoryCard::GetCard(0)->SetState(NYXMC_IS_ATTACHED);
        step = kSelectAttachNext;
        break;
    case kSelectAttachNext:
        if (NyxMemoryCard* next = NyxMemoryCard::GetNextCard())
            next->SetState(NYXMC_IS_ATTACHED);
        else
            step = kSelectAttached;
        break;
    case kSelectAttached:
        if (AutosaveTest()) break;
        if (enteredFromSave && NyxMemoryCard::numCardsPresent == 1) {
            selectedCard = NyxMemoryCard::GetFirstAvailable();
            selectedCard->SetState(NYXMC_CHECK_CARD);
            ClearDisplay();
            step = kSelectExamine;
            break;
        }
        // Falls through so that the choice is on show in this same call.
        step = kSelectChoosing;
        [[fallthrough]];
    case kSelectChoosing:
        if (AutosaveTest()) break;
        UpdateDisplay();
        if (AnyCardPresent()) PollCards();
        break;
    case kSelectCheckChosen:
    case kSelectExamine:
        // A changed card is accepted in kSelectCheckChosen, since its check is about to run. If it
        // counts as changed in kSelectExamine, the player has to choose again.
        if (selectedCard && selectedCard->present &&
            (step == kSelectCheckChosen || !selectedCard->changed)) {
            if (step == kSelectCheckChosen) {
                selectedCard->SetState(NYXMC_CHECK_CARD);
                ClearDisplay();
                step = kSelectExamine;
            } else {
                // With bBootTest false, the examination always names a next screen, so this step
                // needs no successor.
                ExamineCard();
            }
        } else if (selectedCard && selectedCard == Autosave_GetCard()) {
            AutosaveTest();
        } else {
            selectedCard = nullptr;
            step = kSelectChoosing;
            UpdateDisplay();
        }
        break;
    default:
        break;
    }
}
