/*
 * Runs the start-up check of the memory cards as a step machine that moves on only in calls where
 * NyxMemoryCard::Update() returns false. It attaches the cards, examines those present and hands a
 * problem to MCQuery or MCAction through the state the card screens share. Entering the screen
 * begins again from the first card.
 */
#include "game/savegame/memorycardscreens.h"

#include "engine/card/nyxmemorycard.h"
#include "game/savegame/cardscreenparts.h"

UI_DESCRIPTOR_DEFINE(MCBootTestScreen, &MemoryCardScreen::descriptor);

using namespace cardscreen;

void MCBootTestScreen::Resolve() {
    UIScreen::Resolve();
    skipPrompt = FindChild("skipPrompt");
}

void MCBootTestScreen::OnEnter() {
    UIScreen::OnEnter();
    Hide(skipPrompt);
    step = kBootAttachFirst;
}

void MCBootTestScreen::Update() {
    UIScreen::Update();
    if (NyxMemoryCard::Update()) return;
    if (Pressed(kUIButtonY)) {
        // The switch below sees this at once, so the screen leaves in the same call.
        step = kBootLeave;
        operation = -1;
    }
    switch (step) {
    case kBootAttachFirst:
        NyxMemoryCard::GetCard(0)->SetState(NYXMC_IS_ATTACHED);
        step = kBootAttachNext;
        break;
    case kBootAttachNext:
        if (NyxMemoryCard* next = NyxMemoryCard::GetNextCard()) {
            next->SetState(NYXMC_IS_ATTACHED);
        } else if (AnyCardPresent()) {
            step = kBootExamine;
            Hide(skipPrompt);
        } else {
            step = kBootAttachFirst;
            selectedCard = nullptr;
            MCQueryScreen::query = kMCQueryNoCard;
            Goto("MCQuery");
        }
        break;
    case kBootExamine:
        if (!AnyCardPresent()) {
            step = kBootAttachFirst;
            break;
        }
        for (int i = 0; i < 2; i++) {
            NyxMemoryCard* c = NyxMemoryCard::GetCard(i);
            selectedCard = c;
            if (!c->present) continue;
            if (c->changed) {
                // The step stays kBootExamine, so after this check the loop starts over from card
                // 0.
                c->SetState(NYXMC_CHECK_CARD);
                return;
            }
            int action = kMCActionNone, query = kMCQueryNone;
            // This trial run writes to locals; ExamineCard() repeats it on the shared action and
            // query and changes the screen.
            MCExamineResult r = MemoryCard_Examine(*c, operation, bBootTest, &action, &query);
            if (r != kMCExamineNone) {
                ExamineCard();
                return;
            }
            MCActionScreen::action = kMCActionNone;
            MCQueryScreen::query = kMCQueryNone;
        }
        PollCards();
        step = kBootPickCard;
        break;
    case kBootPickCard:
        // The loop above leaves selectedCard on card 1 even if that slot is empty, so the card is
        // picked anew here.
        selectedCard = NyxMemoryCard::GetFirstAvailable();
        if (!selectedCard) {
            step = kBootAttachFirst;
        } else {
            operation = -1;
            step = kBootLeave;
        }
        break;
    case kBootLeave:
        Goto("Scr_FervVideo");
        step = kBootAttachFirst;
        bBootTest = false;
        break;
    default:
        break;
    }
}
