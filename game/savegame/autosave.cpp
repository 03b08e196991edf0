/*
 * Runs the autosave as a state machine over module variables, one step per Autosave_Update call.
 * SetTarget stores card, slot and time stamp, Activate turns idle into requested, and Update then
 * slides the icon in, has the card checked, lets ConfirmCard start the write, and slides the icon
 * out. A problem on the way forgets the target, returns the state to idle and, when the pause
 * system exists, opens one of its screens. Draw only reads the offset and throb that Update leaves
 * behind.
 */
#include "game/savegame/autosave.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "console/os/os.h"
#include "engine/card/nyxmemorycard.h"
#include "engine/core/globals.h"
#include "engine/core/math/vector.h"
#include "engine/render/gp.h"
#include "engine/render/view.h"
#include "game/framework/gameglobals.h"
#include "game/framework/gamestatedata.h"
#include "game/savegame/memorycardscreens.h"
#include "ui/framework/uielements.h"
#include "ui/framework/uipageview.h"

namespace {
// Offset units a second, with 0 not drawn and 1 fully in: sliding in takes about 1/6 s, sliding
// out about 1/3 s.
const float kSlideInPerSecond = 6.0f;
const float kSlideOutPerSecond = 3.0f;

int autosave_state = kAutosaveIdle;
NyxMemoryCard* autosaveCard = nullptr;
int autosaveFile = -1;
TimerInfo autosaveTimeStamp = {};
bool bRemovalCheck = false;
UIImage* autosaveIcon = nullptr;
float autosaveIconOffset = 0.0f;
// Phase of the pulse in radians, held between 0 and pi so that the sine in Draw does not go
// negative.
float autosaveIconThrob = 0.0f;
u8 localCopyGameData[kGameStateDataSize];

// Without the pause menu's system (outside play) nothing is paused: the target is forgotten
// with a line in the log, and play or the menus go on.
bool PauseSystemUp() {
    return PauseMenu_HasSystem();
}

void ShowErrorScreen(const char* screen) {
    MemoryCardScreen::operation = 1;
    // The card is handed over before Autosave_Reset clears autosaveCard.
    MemoryCardScreen::selectedCard = autosaveCard;
    MemoryCardScreen::bNewGame = false;
    Autosave_Reset();
    autosave_state = kAutosaveIdle;
    if (PauseSystemUp())
        PauseMenu_ShowAutosaveErrorScreen(screen);
    else
        OSReport("autosave: target forgotten\n");
}

void ShowQuery(int query) {
    MCQueryScreen::query = query;
    Autosave_ShowQueryScreen();
}

// MCActionScreen picks its text and buttons from action on entry, so the value is stored before
// the screen is asked for.
void ShowAction(int action) {
    MCActionScreen::action = action;
    Autosave_ShowActionScreen();
}
} // namespace

void Autosave_InitModule() {
    Autosave_Reset();
    autosave_state = kAutosaveIdle;
    autosaveIconThrob = 0.0f;
    autosaveIconOffset = 0.0f;
}

// Starts nothing by itself. The stamp is what ConfirmCard later compares with the slot's entry on
// the card.
void Autosave_SetTarget(NyxMemoryCard* card, int file, const TimerInfo& stamp) {
    autosaveCard = card;
    autosaveFile = file;
    autosaveTimeStamp = stamp;
}

void Autosave_Activate() {
    // A request made while another is under way is dropped, not queued.
    if (autosave_state == kAutosaveIdle) autosave_state = kAutosaveRequested;
}

bool Autosave_IsActive() {
    return autosave_state != kAutosaveIdle;
}

void Autosave_EnableRemovalCheck(bool on) {
    bRemovalCheck = on;
}

void Autosave_LoadResources() {
    if (autosaveIcon) return;
    autosaveIcon = static_cast<UIImage*>(UIImage::descriptor.Create());
    if (!autosaveIcon) return;
    autosaveIcon->Init();
    autosaveIcon->textureName = menuStrings.Add("FE_009_AutoSave");
    // Draw overwrites position and scale each time; size and alignment stay as set here.
    Attributes& a = autosaveIcon->attributes;
    a.position = OrnVector3(-32.0f, 128.0f, 0.0f);
    a.scale = 0.75f;
    a.width = 64.0f;
    a.height = 64.0f;
    a.alignment = kUIAlignMiddle | kUIAlignCentre;
    a.given |= kUIGivenPosition | kUIGivenScale | kUIGivenSize | kUIGivenAlignment;
    autosaveIcon->LoadResources();
}

void Autosave_FreeResources() {
    if (!autosaveIcon) return;
    autosaveIcon->FreeResources();
    autosaveIcon->Deinit();
    UIObject::FreeMemory(autosaveIcon);
    // The cleared pointer makes Draw return early and lets LoadResources create the icon again.
    autosaveIcon = nullptr;
}

// Zeroing the offset makes the icon vanish at once. As the state stays, Update has to cope with
// the missing target: requested falls back to idle, confirming aborts, writing goes idle once the
// card work has ended, and done goes idle on its next step.
void Autosave_Reset() {
    autosaveCard = nullptr;
    autosaveFile = -1;
    autosaveTimeStamp = TimerInfo{};
    autosaveIconThrob = 0.0f;
    autosaveIconOffset = 0.0f;
    bRemovalCheck = false;
}

void Autosave_Abort() {
    MemoryCardScreen::selectedCard = autosaveCard;
    Autosave_Reset();
    autosave_state = kAutosaveIdle;
    if (PauseSystemUp())
        PauseMenu_ShowAutosaveCardRemovedScreen();
    else
        OSReport("autosave: target forgotten\n");
}

void Autosave_ShowQueryScreen() {
    ShowErrorScreen("MCQuery");
}

void Autosave_ShowActionScreen() {
    ShowErrorScreen("MCAction");
}

bool Autosave_ExamineCard() {
    NyxMemoryCard* c = autosaveCard;
    // The first match wins. A missing or exchanged card goes to the card-removed screen before its
    // other flags are looked at, and a damaged card is offered as damaged even if it is also
    // unformatted.
    if (!c || !c->present || c->changed) {
        Autosave_Abort();
        return true;
    }
    // The comma returns true after the screen was asked for. By then ShowErrorScreen has cleared
    // autosaveCard, so a caller must not use the target after true.
    if (c->wrongDevice) return ShowQuery(kMCQueryWrongDevice), true;
    if (c->badBlockSize) return ShowQuery(kMCQueryUnsupported), true;
    if (c->ioError) return ShowQuery(kMCQueryIOError), true;
    if (c->damaged) return ShowAction(kMCActionFormatDamaged), true;
    if (!c->formatted) return ShowAction(kMCActionFormat), true;
    if (!c->prepared) return ShowAction(kMCActionPrepare), true;
    // Only the slot the autosave writes counts: a damaged save in another slot is the
    // player's to delete from the slot list, and never stops the autosave of a sound one.
    if (autosaveFile >= 0 && autosaveFile < NyxMemoryCard::kFiles && c->files[autosaveFile].corrupt)
        return ShowAction(kMCActionDeleteCorrupt), true;
    // With fileCount above 0 the free space is not tested. At 0 either shortage is enough:
    // freeBlocks 5 with freeFiles 0 counts as full.
    if (c->fileCount == 0 && (c->freeBlocks < 1 || c->freeFiles < 1))
        return ShowQuery(kMCQueryCardFull), true;
    return false;
}

bool Autosave_SameStamp(const TimerInfo& a, const TimerInfo& b) {
    return a.hours == b.hours && a.minutes == b.minutes && a.seconds == b.seconds &&
           a.milliseconds == b.milliseconds && a.day == b.day && a.month == b.month &&
           a.year == b.year;
}

void Autosave_FormatComment(char* out, int size, int file, const TimerInfo& t) {
    // Display mode 1 (the NTSC mode) writes month/day/year, the others day/month/year.
    const bool monthFirst = gDisplay.region == 1;
    // Slot 0 with month 3, day 5, year 2004, 9 hours and 7 minutes gives "G1: 3/5/2004 9:07" in
    // region 1 and "G1: 5/3/2004 9:07" in the others.
    snprintf(out, size_t(size), "G%d: %d/%d/%d %d:%02d", file + 1, monthFirst ? t.month : t.day,
             monthFirst ? t.day : t.month, t.year, t.hours, t.minutes);
}

void Autosave_ConfirmCard() {
    if (Autosave_ExamineCard()) return;
    NyxMemoryCard* c = autosaveCard;
    const int file = autosaveFile;
    // The slot must still hold the write this module remembers. If it was saved over elsewhere,
    // its time differs from autosaveTimeStamp and the autosave gives up instead of replacing that
    // save.
    if (file < 0 || file >= NyxMemoryCard::kFiles || !c->files[file].exists ||
        !Autosave_SameStamp(c->files[file].time, autosaveTimeStamp))
        return Autosave_Abort();
    TimerInfo now;
    Timer_GetSystemTime(&now);
    GameStateData& data = gb.gameStateData;
    data.SetTimeStamp(now);
    // Play goes on changing the live block during the write: the write takes a copy.
    if (u8* block = data.GetSaveGameData()) {
        memcpy(localCopyGameData, block, sizeof(localCopyGameData));
        data.ReleaseSaveGameData();
    }
    char comment[64];
    Autosave_FormatComment(comment, sizeof(comment), file, now);
    c->SaveData(file, localCopyGameData, kGameStateDataSize, comment);
    autosave_state = kAutosaveWriting;
}

void Autosave_Update() {
    const float dt = gUpdateTimeDelta;
    // The slide-out waits until the pulse is back at 0, so the icon leaves at its smallest scale.
    // Running this before the pulse step takes the offset below 1 first, which keeps the pulse
    // from starting again.
    if (autosave_state == kAutosaveDone && autosaveIconThrob <= 0.0f) {
        autosaveIconOffset -= kSlideOutPerSecond * dt;
        if (autosaveIconOffset <= 0.0f) {
            autosaveIconOffset = 0.0f;
            autosave_state = kAutosaveIdle;
        }
    }
    if (autosaveIconOffset >= 1.0f) {
        autosaveIconThrob += 2.0f * kPi * dt;
        // The phase gains 2 pi a second and restarts past pi, so one pulse lasts about half a
        // second.
        if (autosaveIconThrob > kPi) autosaveIconThrob = 0.0f;
    }
    // The states below wait while this returns true; the pulse above has already moved, so the
    // icon stays alive during a write.
    if (NyxMemoryCard::Update()) return;
    NyxMemoryCard* c = autosaveCard;
    switch (autosave_state) {
    case kAutosaveIdle:
        if (c && bRemovalCheck) {
            // These flags come from an earlier probe. A good result starts the next probe, whose
            // answer is read on a later idle pass.
            if (c->present && !c->changed)
                c->SetState(NYXMC_IS_ATTACHED);
            else
                Autosave_Abort();
        }
        break;
    case kAutosaveRequested:
        if (!c) {
            autosave_state = kAutosaveIdle;
            break;
        }
        autosaveIconOffset += kSlideInPerSecond * dt;
        // The card check, and with it the write, begins only when the icon is fully in.
        if (autosaveIconOffset < 1.0f) break;
        autosaveIconOffset = 1.0f;
        if (!c->present || c->changed) {
            Autosave_Abort();
            break;
        }
        c->SetState(NYXMC_CHECK_CARD);
        autosave_state = kAutosaveConfirming;
        break;
    case kAutosaveConfirming:
        Autosave_ConfirmCard();
        break;
    case kAutosaveWriting:
        if (!c) {
            // The target was forgotten during the write (the front end's start): the write
            // has ended on the card, which the autosave no longer knows.
            autosave_state = kAutosaveIdle;
            OSReport("autosave: target forgotten\n");
        } else if (!NyxMemoryCard::WasErrorDuringLast()) {
            // The write gave the slot a new time. Keeping it lets the next autosave pass
            // ConfirmCard's comparison; with the old stamp it would abort.
            autosaveTimeStamp = c->files[autosaveFile].time;
            bRemovalCheck = true;
            autosave_state = kAutosaveDone;
            OSReport("autosave: written slot %d\n", autosaveFile);
        } else if (!Autosave_ExamineCard()) {
            // A failed write the examination cannot name (a read-back mismatch, a refused
            // request) would otherwise hold the machine in this state, and play with it:
            // it is reported as a failed save.
            ShowQuery(kMCQuerySaveFailed);
        }
        break;
    default:
        break;
    }
}

void Autosave_Draw() {
    if (!(autosaveIconOffset > 0.0f) || !autosaveIcon) return;
    Attributes& a = autosaveIcon->attributes;
    // Offset 0.5 gives x 40 and offset 1 gives 104, or 44 when the screen mode is not 0.
    a.position.x = 128.0f * autosaveIconOffset - 24.0f;
    if (gb.gameStateData.GetScreenMode() != 0) a.position.x -= 60.0f;
    a.position.y = 128.0f;
    a.scale = 0.75f + 0.25f * sinf(autosaveIconThrob);
    View* view = View::pCurrentView;
    bool previous = UI_SetPageOrtho(view, true);
    RenderContext context;
    autosaveIcon->Draw(&context);
    UI_SetPageOrtho(view, previous);
}

NyxMemoryCard* Autosave_GetCard() {
    return autosaveCard;
}
int Autosave_GetFile() {
    return autosaveFile;
}
int Autosave_GetState() {
    return autosave_state;
}
bool Autosave_RemovalCheck() {
    return bRemovalCheck;
}
float Autosave_IconOffset() {
    return autosaveIconOffset;
}
float Autosave_IconThrob() {
    return autosaveIconThrob;
}
const TimerInfo& Autosave_TimeStamp() {
    return autosaveTimeStamp;
}
UIImage* Autosave_Icon() {
    return autosaveIcon;
}
const unsigned char* Autosave_LocalCopy() {
    return localCopyGameData;
}
