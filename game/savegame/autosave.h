// The background autosave: once a game has been saved or loaded, that card and save slot are
// the target, and each request writes the progress block back to the same slot while play
// goes on, with an icon that slides in at the left edge and pulses until the write is done.
// A card that is not the one the autosave knows (pulled, exchanged, or the slot rewritten
// elsewhere) is never written: the target is forgotten. Plain functions over module state,
// updated every frame from the game update and drawn from the in-game draw.
#pragma once
#include "engine/core/timer.h"

class NyxMemoryCard;
class UIImage;

enum AutosaveStates {
    kAutosaveIdle = 0,
    kAutosaveRequested = 1,  // the icon slides in
    kAutosaveConfirming = 2, // the card check runs
    kAutosaveWriting = 3,
    kAutosaveDone = 4, // the icon slides out
};

void Autosave_InitModule();
void Autosave_SetTarget(NyxMemoryCard* card, int file, const TimerInfo& stamp);
void Autosave_Activate();
bool Autosave_IsActive();
void Autosave_EnableRemovalCheck(bool on);
void Autosave_LoadResources();
void Autosave_FreeResources();
// Forgets the target; the state stays.
void Autosave_Reset();
void Autosave_Abort();
void Autosave_ShowQueryScreen();
void Autosave_ShowActionScreen();
// The card examination before and after a write; true when it found a problem (the target is
// then gone and an error screen was asked for).
bool Autosave_ExamineCard();
void Autosave_ConfirmCard();
void Autosave_Update();
void Autosave_Draw();

// Two card directory stamps name the same write only when all seven fields are equal.
bool Autosave_SameStamp(const TimerInfo& a, const TimerInfo& b);
// "G%d: %d/%d/%d %d:%02d" for save slot `file` (0..2) at `time` into out (at least 32).
void Autosave_FormatComment(char* out, int size, int file, const TimerInfo& time);

// The module's state, read by the card screens and tests.
NyxMemoryCard* Autosave_GetCard();
int Autosave_GetFile();
int Autosave_GetState();
bool Autosave_RemovalCheck();
float Autosave_IconOffset();
float Autosave_IconThrob();
const TimerInfo& Autosave_TimeStamp();
UIImage* Autosave_Icon();
const unsigned char* Autosave_LocalCopy();

// What the autosave asks of the pause menu (defined with it). The autosave's card has gone,
// or a card error asks a question ("MCQuery") or names an action ("MCAction"): the menu opens
// there, or the screen joins the open menu.
void PauseMenu_ShowAutosaveCardRemovedScreen();
void PauseMenu_ShowAutosaveErrorScreen(const char* screenName);
// The pause system exists (from Init to Deinit, that is during play).
bool PauseMenu_HasSystem();
