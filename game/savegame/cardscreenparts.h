// The small steps the card screens share: messages to their elements, texts, placing, the
// pad, the cards' presence and polling, and the ways out to play.
#pragma once
#include "ui/framework/uicontrols.h"
#include "ui/framework/uielements.h"
#include "ui/framework/uiwidgets.h"

namespace cardscreen {

void Send(UIObject* o, int id, int arg = 0);
void Show(UIObject* o);
void Hide(UIObject* o);
void Enable(UIObject* o);
void Disable(UIObject* o);
void Reset(UIObject* o, int arg = 0);
// A text element shows translation string n from now on (its own text released).
void SetText(UIObject* o, int n);
void PlaceY(UIObject* o, float y);
UIText* FirstText(UIObject* o);
UIObject* Child(UIContainer* c, const char* id);
UIObject* PromptChild(PromptGroup* p, int i);
// A pad button (kUIButton...) pressed since the last frame.
bool Pressed(int button);
bool AnyCardPresent();
// Probes the slots in turn, one per idle frame: the slot after the one last used, or slot A
// after slot B.
void PollCards();
void Warn(const char* format, const char* name);
bool AutosaveCardGone();
void RestoreHeroForPlay();
void StartGameFromFrontEnd();

} // namespace cardscreen
