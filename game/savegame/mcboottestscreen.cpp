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
    step = 0;
}

void MCBootTestScreen::Update() {
    UIScreen::Update();
    if (NyxMemoryCard::Update()) return;
    if (Pressed(kUIButtonY)) {
        step = 4;
        operation = -1;
    }
    switch (step) {
    case 0:
        NyxMemoryCard::GetCard(0)->SetState(NYXMC_IS_ATTACHED);
        step = 1;
        break;
    case 1:
        if (NyxMemoryCard* next = NyxMemoryCard::GetNextCard()) {
            next->SetState(NYXMC_IS_ATTACHED);
        } else if (AnyCardPresent()) {
            step = 2;
            Hide(skipPrompt);
        } else {
            step = 0;
            selectedCard = nullptr;
            MCQueryScreen::query = kMCQueryNoCard;
            Goto("MCQuery");
        }
        break;
    case 2:
        if (!AnyCardPresent()) {
            step = 0;
            break;
        }
        for (int i = 0; i < 2; i++) {
            NyxMemoryCard* c = NyxMemoryCard::GetCard(i);
            selectedCard = c;
            if (!c->present) continue;
            if (c->changed) {
                c->SetState(NYXMC_CHECK_CARD);
                return;
            }
            int action = kMCActionNone, query = kMCQueryNone;
            MCExamineResult r = MemoryCard_Examine(*c, operation, bBootTest, &action, &query);
            if (r != kMCExamineNone) {
                ExamineCard();
                return;
            }
            MCActionScreen::action = kMCActionNone;
            MCQueryScreen::query = kMCQueryNone;
        }
        PollCards();
        step = 3;
        break;
    case 3:
        selectedCard = NyxMemoryCard::GetFirstAvailable();
        if (!selectedCard) {
            step = 0;
        } else {
            operation = -1;
            step = 4;
        }
        break;
    case 4:
        Goto("Scr_FervVideo");
        step = 0;
        bBootTest = false;
        break;
    default:
        break;
    }
}
