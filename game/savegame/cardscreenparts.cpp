/*
 * Gives the card screens their shared helpers: thin wrappers that turn a call into a message to an
 * element, lookups that pass a null parent through as null, and the steps that poll the cards or
 * leave for play. They keep no state of their own; polling and presence rest on NyxMemoryCard's
 * statics, the way to play on the global game state.
 */
#include "game/savegame/cardscreenparts.h"

#include <cstdio>

#include "engine/card/nyxmemorycard.h"
#include "engine/core/ini.h"
#include "game/framework/gamecodes.h"
#include "game/framework/gameglobals.h"
#include "game/framework/gamestatedata.h"
#include "game/framework/gamestatemachine.h"
#include "game/savegame/autosave.h"
#include "game/savegame/memorycardscreens.h"
#include "ui/framework/uicontrols.h"

namespace cardscreen {

void Send(UIObject* o, int id, int arg) {
    if (!o) return;
    UIMessage m = {id, arg, nullptr};
    o->Message(&m);
}
void Show(UIObject* o) {
    Send(o, kUIMessageShow);
}
void Hide(UIObject* o) {
    Send(o, kUIMessageHide);
}
void Enable(UIObject* o) {
    Send(o, kUIMessageEnable);
}
void Disable(UIObject* o) {
    Send(o, kUIMessageDisable);
}
void Reset(UIObject* o, int arg) {
    Send(o, kUIMessageReset, arg);
}

void SetText(UIObject* o, int n) {
    UIText* t = ui_cast<UIText>(o);
    if (!t) return;
    if (t->text) menuStrings.Remove(t->text);
    // Cleared after the removal, so a later call does not remove the same string twice.
    t->text = nullptr;
    t->stringId = n;
}

void PlaceY(UIObject* o, float y) {
    if (o) o->attributes.position.y = y;
}

UIText* FirstText(UIObject* o) {
    UIContainer* c = o && o->IsContainer() ? static_cast<UIContainer*>(o) : nullptr;
    if (!c) return nullptr;
    for (UIObject* child = c->firstChild; child; child = child->next)
        if (UIText* t = ui_cast<UIText>(child)) return t;
    return nullptr;
}

UIObject* Child(UIContainer* c, const char* id) {
    return c ? c->FindChild(id) : nullptr;
}

UIObject* PromptChild(PromptGroup* p, int i) {
    return p ? p->GetChildItem(i) : nullptr;
}

bool Pressed(int button) {
    return UIInput_NewlyPressed(button);
}

bool AnyCardPresent() {
    return NyxMemoryCard::numCardsPresent > 0;
}

void PollCards() {
    if (NyxMemoryCard::Update()) return;
    NyxMemoryCard* last = NyxMemoryCard::currentCard;
    // After slot A comes slot B; after slot B, or when no card was used yet, comes slot A.
    NyxMemoryCard* next =
        last == NyxMemoryCard::GetCard(0) ? NyxMemoryCard::GetCard(1) : NyxMemoryCard::GetCard(0);
    next->SetState(NYXMC_IS_ATTACHED);
}

void Warn(const char* format, const char* name) {
    char text[160];
    // The format takes one string; a longer result is cut to 159 characters.
    snprintf(text, sizeof(text), format, name ? name : "(none)");
    OrnIni::Warning(text);
}

bool AutosaveCardGone() {
    NyxMemoryCard* c = Autosave_GetCard();
    return c && (!c->present || c->changed);
}

void RestoreHeroForPlay() {
    GameStateData& d = gb.gameStateData;
    d.SetDorvinCurrentHealth(3);
    // Lives are only raised: 0 becomes 1, while 4 stays 4.
    if (d.GetDorvinCurrentLives() < 1) d.SetDorvinCurrentLives(1);
}

void StartGameFromFrontEnd() {
    const int level = gb.gameStateData.GetCurrentLevel();
    // Only level W1a is loaded directly; with another current level the player goes to the level
    // select.
    gGMState.SwitchState(level != kLevelW1a ? kGameStateLevelSelect : kGameStateLoading, 1, 0);
}

} // namespace cardscreen
