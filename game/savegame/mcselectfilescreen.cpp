/*
 * Lists the save slots of selectedCard and turns the player's pick into an action for MCAction or
 * a full-card question for MCQuery. OnEnter() sets up the list by operation: a load offers only
 * slots that hold a file, a save offers them all. Update() goes back to MCSelectCard when the card
 * is gone or changed. Draw() copies the group's selection to selectedFile and shows that slot's
 * level and date.
 */
#include "game/savegame/memorycardscreens.h"

#include <cstdio>

#include "engine/card/nyxmemorycard.h"
#include "engine/core/endian.h"
#include "engine/render/gp.h"
#include "engine/text/font.h"
#include "game/framework/gameglobals.h"
#include "game/framework/gamestatedata.h"
#include "game/framework/gamestatemachine.h"
#include "game/savegame/cardscreenparts.h"

UI_DESCRIPTOR_DEFINE(MCSelectFileScreen, &MemoryCardScreen::descriptor);

using namespace cardscreen;

void MCSelectFileScreen::Resolve() {
    UIScreen::Resolve();
    buttons = ui_cast<NoisyButtonGroup>(FindChild("Buttons"));
    selectText = FindChild("SelectText");
    noFiles = FindChild("NoFiles");
    prompt = FindPrompt(this);
    upDown = Child(prompt, "UpDown");
    if (!upDown) upDown = Child(prompt, "LeftRight");
    forward = Child(prompt, "Forward");
    skipPrompt = FindChild("skipPrompt");
}

void MCSelectFileScreen::OnEnter() {
    UIScreen::OnEnter();
    NyxMemoryCard* c = selectedCard;
    if (operation == 0) {
        selectedFile = -1;
        // Ends as the lowest slot with a file: with files in slots 1 and 2 it is 1, and -1 means
        // that there is nothing to load.
        int first = -1;
        for (int i = 0; i < NyxMemoryCard::kFiles; i++) {
            UIObject* b = buttons ? buttons->GetChildItem(i) : nullptr;
            bool exists = c && c->files[i].exists;
            if (exists) {
                Enable(b);
                if (first < 0) first = i;
            } else {
                Disable(b);
            }
        }
        if (first >= 0) {
            Reset(buttons, first);
            Show(upDown);
            Show(forward);
            Reset(prompt);
            Enable(buttons);
            Show(buttons);
            Show(selectText);
            Hide(noFiles);
        } else {
            Hide(upDown);
            Hide(forward);
            Reset(prompt);
            Disable(buttons);
            Hide(buttons);
            Hide(selectText);
            Show(noFiles);
        }
        Hide(skipPrompt);
    } else {
        Show(upDown);
        Show(forward);
        Reset(prompt);
        if (bNewGame)
            Show(skipPrompt);
        else
            Hide(skipPrompt);
        for (int i = 0; buttons && i < NyxMemoryCard::kFiles; i++)
            Enable(buttons->GetChildItem(i));
        Enable(buttons);
        Show(buttons);
        Reset(buttons, 0);
        // In the running game the cursor goes back to the slot last used; in other states that
        // slot is forgotten.
        if (gGMState.currentState != kGameStateInGame) selectedFile = -1;
        if (selectedFile >= 0 && selectedFile < NyxMemoryCard::kFiles && buttons)
            buttons->SetSelection(selectedFile);
        Show(selectText);
        Hide(noFiles);
    }
    if (c && !NyxMemoryCard::Update()) c->SetState(NYXMC_IS_ATTACHED);
}

void MCSelectFileScreen::Update() {
    UIScreen::Update();
    // The card's record is looked at only when the module is idle, while the buttons below are
    // read either way.
    if (!NyxMemoryCard::Update()) {
        // MCSelectCard brings up the warning about the lost autosave card.
        if (AutosaveCardGone()) {
            Goto("MCSelectCard");
            return;
        }
        if (!selectedCard || !selectedCard->present || selectedCard->changed) {
            selectedCard = nullptr;
            selectedFile = -1;
            Goto("MCSelectCard");
            return;
        }
        PollCards();
    }
    if (Pressed(kUIButtonY) && bNewGame) {
        UI_PlaySound(kUISoundActivate);
        Goto("Scr_NewGameMovie");
        return;
    }
    if (Pressed(kUIButtonSelect) && buttons && buttons->bEnabled && selectedCard) {
        const int slot = buttons->selection;
        if (slot < 0 || slot >= NyxMemoryCard::kFiles) return;
        selectedFile = slot;
        UI_PlaySound(kUISoundActivate);
        const OrnMemoryCardFileInfo& f = selectedCard->files[slot];
        // The damaged case comes first, so such a slot leads to deletion for a load and a save
        // alike. Only a slot without a file needs room: with 0 free blocks an existing save can
        // still be chosen.
        if (f.corrupt) {
            MCActionScreen::action = kMCActionDeleteCorrupt;
        } else if (!f.exists && (selectedCard->freeBlocks < 1 || selectedCard->freeFiles < 1)) {
            MCQueryScreen::query = kMCQueryCardFull;
            Goto("MCQuery");
            return;
        } else {
            MCActionScreen::action = kMCActionSaveLoad;
        }
        Goto("MCAction");
        return;
    }
    if (Pressed(kUIButtonCancel)) {
        UI_PlaySound(kUISoundBack);
        // With one card there is nothing to choose between, so Cancel skips MCSelectCard.
        if (NyxMemoryCard::numCardsPresent == 1)
            Pop();
        else
            Goto("MCSelectCard");
    }
}

void MCSelectFileScreen::Draw(RenderContext* context) {
    UIContainer::Draw(context);
    if (buttons) selectedFile = buttons->selection;
    NyxMemoryCard* c = selectedCard;
    if (!c || selectedFile < 0 || selectedFile >= NyxMemoryCard::kFiles) return;
    const OrnMemoryCardFileInfo& f = c->files[selectedFile];
    if (!f.exists) return;
    const u32 colour = 0x8033EE33u;
    Font* font = gb.frontEndFont;
    if (f.corrupt) {
        // A damaged file has no preview to trust: the slot is named as damaged.
        if (const char* damaged = font ? UI_TranslationString(kMCTextDamagedSlot) : nullptr)
            font->DrawString2dWrapped(damaged, 320.0f, 280.0f, 640.0f, 512.0f, 0.8f, 5, colour);
        return;
    }
    // The preview is card data: any value may stand in it. Only a level 0..12 is named.
    const s32 level = ReadBES32(f.preview + 88);
    // The level has to be in range before it picks a string: level 3 gives string 733.
    if (level < 0 || level >= kGameLevels || !font) return;
    if (const char* name = UI_TranslationString(730 + level))
        font->DrawString2dWrapped(name, 320.0f, 280.0f, 640.0f, 512.0f, 0.8f, 5, colour);
    s32 t[7];
    // t[0] comes from byte 4 of the preview and t[6] from byte 28.
    for (int i = 0; i < 7; i++)
        t[i] = ReadBES32(f.preview + 4 + 4 * i);
    const bool monthFirst = gDisplay.region == 1;
    // Five numbers of up to 11 characters and 4 separators make 59 at most, so the line fits
    // whatever the card holds.
    char line[96];
    // Region 1 puts t[5] first: with t[0] 14, t[1] 5, t[4] 9, t[5] 3 and t[6] 2004 it shows
    // 03/09/2004 14:05, elsewhere 09/03/2004 14:05.
    snprintf(line, sizeof(line), "%02d/%02d/%04d %02d:%02d", monthFirst ? t[5] : t[4],
             monthFirst ? t[4] : t[5], t[6], t[0], t[1]);
    font->DrawString2dWrapped(line, 320.0f, 300.0f, 640.0f, 512.0f, 0.8f, 5, colour);
}
