/*
 * Carries out one card job, such as formatting, deleting, saving or loading, after asking the
 * player where needed. Whoever opens the screen sets action, operation and the selected card and
 * file first; OnEnter then either asks or moves straight to the starting phase. Update reads the
 * buttons while waiting and, whenever the card is idle, takes the phase onward: StartAction
 * launches the job and ActionEnded judges it. The result leads to the error query, back to the
 * card screens, or on to play, and a good save or load also makes that slot the autosave's target.
 */
#include "game/savegame/memorycardscreens.h"

#include "console/card/card.h"
#include "console/os/os.h"
#include "engine/card/nyxmemorycard.h"
#include "engine/core/globals.h"
#include "engine/core/timer.h"
#include "engine/input/rumble.h"
#include "engine/sound/nyxsound.h"
#include "engine/system/reset.h"
#include "game/framework/controlsetup.h"
#include "game/framework/gameglobals.h"
#include "game/framework/gamestatedata.h"
#include "game/framework/gamestatemachine.h"
#include "game/savegame/autosave.h"
#include "game/savegame/cardscreenparts.h"
#include "ui/framework/uisystem.h"

UI_DESCRIPTOR_DEFINE(MCActionScreen, &MemoryCardScreen::descriptor);

int MCActionScreen::action = kMCActionNone;

namespace {
alignas(32) u8 loadBuffer[kGameStateDataSize];

// Shortest time a visible message stays after a job that went well; a failure is not held back.
const float kMessageSeconds = 3.0f;

// The action table: message text, the two button labels, the button selected on entry, the
// confirming button, the error query.
struct ActionRow {
    int message;
    int label0, label1;
    // In each row after the first this is the other button than confirm, so pressing select
    // straight after entry declines.
    int selected;
    int confirm;
    int error;
};
// One row an action, in the order of MCAction.
const ActionRow kActions[] = {
    {-1, -1, -1, -1, -1, kMCQueryNone},      {113, 1, 2, 1, 0, kMCQueryNone},
    {92, 1, 2, 1, 0, kMCQuerySaveFailed},    {96, 9, 67, 0, 1, kMCQueryFormatFailed},
    {94, 9, 67, 0, 1, kMCQueryFormatFailed}, {95, 9, 75, 0, 1, kMCQueryDeleteFailed},
    {93, 1, 2, 1, 0, kMCQueryNone},
};
// An action outside the table gets the first row: no texts and no error query.
const ActionRow& Row(int action) {
    return action >= 0 && action < int(sizeof(kActions) / sizeof(kActions[0])) ? kActions[action]
                                                                               : kActions[0];
}
} // namespace

const unsigned char* MemoryCard_LoadBuffer() {
    return loadBuffer;
}

using namespace cardscreen;

void MCActionScreen::Resolve() {
    UIScreen::Resolve();
    prompt = FindPrompt(this);
    upDown = Child(prompt, "UpDown");
    // A prompt without an "UpDown" child uses its "LeftRight" child in the same role.
    if (!upDown) upDown = Child(prompt, "LeftRight");
    forward = Child(prompt, "Forward");
    skipPrompt = FindChild("skipPrompt");
    message = FindChild("Message");
    buttons = ui_cast<NoisyButtonGroup>(FindChild("Buttons"));
    for (int i = 0; i < 2; i++)
        label[i] = FirstText(buttons ? buttons->GetChildItem(i) : nullptr);
}

// Skips the question but does not touch the card: Update starts the job once the card is idle and
// has been checked.
void MCActionScreen::StartNow() {
    Hide(message);
    Hide(prompt);
    Hide(skipPrompt);
    Hide(buttons);
    Disable(buttons);
    phase = kActionStarting;
}

void MCActionScreen::OnEnter() {
    UIScreen::OnEnter();
    phase = kActionWaiting;
    runTime = 0.0f;
    const ActionRow& row = Row(action);
    SetText(message, row.message);
    Show(message);
    if (!bBootTest) {
        PlaceY(skipPrompt, 360.0f);
        Show(PromptChild(prompt, 0));
    } else {
        PlaceY(skipPrompt, 420.0f);
        Hide(PromptChild(prompt, 0));
    }
    Show(upDown);
    Show(forward);
    Show(prompt);
    Reset(prompt);
    Show(skipPrompt);
    Show(buttons);
    Enable(buttons);
    auto ask = [&] {
        SetText(label[0], row.label0);
        SetText(label[1], row.label1);
        Reset(buttons, row.selected);
    };
    switch (action) {
    case kMCActionFormatDamaged:
    case kMCActionFormat:
    case kMCActionDeleteCorrupt:
    case kMCActionPrepare:
        ask();
        break;
    case kMCActionManageCard:
        // The question is put only when saving outside a new game and the boot test.
        if (operation == 0 || bNewGame || bBootTest)
            StartNow();
        else
            ask();
        break;
    case kMCActionSaveLoad: {
        // Only a save onto an existing file needs the player's consent; a load, or a save to an
        // empty slot, starts at once. The range test keeps selectedFile a valid index.
        const bool overwrite = operation == 1 && selectedCard && selectedFile >= 0 &&
                               selectedFile < NyxMemoryCard::kFiles &&
                               selectedCard->files[selectedFile].exists;
        if (overwrite)
            ask();
        else
            StartNow();
        break;
    }
    default:
        break;
    }
    // Probes the selected card while the question is up, so that present and changed are fresh
    // when the player answers.
    if (phase == kActionWaiting && selectedCard && !NyxMemoryCard::Update())
        selectedCard->SetState(NYXMC_IS_ATTACHED);
}

void MCActionScreen::Abort() {
    Goto(bBootTest ? "MCBootTest" : "MCSelectCard");
}

// Needs a selected card, which Update checks just before the call. The card jobs are only launched
// here and finish over later frames.
void MCActionScreen::StartAction() {
    NyxMemoryCard* c = selectedCard;
    switch (action) {
    case kMCActionDeleteCorrupt:
        SetText(message, 100);
        c->currentFile = -1;
        c->SetState(NYXMC_DELETE_CORRUPTED);
        break;
    case kMCActionFormatDamaged:
    case kMCActionFormat:
        SetText(message, 99);
        c->SetState(NYXMC_FORMAT);
        break;
    case kMCActionPrepare:
        SetText(message, 98);
        c->SetState(NYXMC_PREPARE);
        break;
    case kMCActionManageCard:
        // The console's own card menu: here the reset leaves the program, after naming the
        // card folders the player can manage.
        for (int slot = 0; slot < CARD_NUM_SLOTS; slot++)
            if (CARD_Folder(slot)[0])
                OSReport("card: slot %c is the folder %s\n", 'A' + slot, CARD_Folder(slot));
        System_DoReset(true, true, true);
    case kMCActionSaveLoad: {
        GameStateData& data = gb.gameStateData;
        if (operation == 1) {
            SetText(message, 98);
            TimerInfo now;
            Timer_GetSystemTime(&now);
            data.SetTimeStamp(now);
            char comment[64];
            Autosave_FormatComment(comment, sizeof(comment), selectedFile, now);
            // The block taken here stays held while the card writes from it; ActionEnded releases
            // it on success and on failure. The load below takes it too, for the same release.
            c->SaveData(selectedFile, data.GetSaveGameData(), kGameStateDataSize, comment);
        } else {
            SetText(message, 97);
            // The block is read into a buffer of its own and checked before it replaces
            // the live one.
            data.GetSaveGameData();
            c->LoadData(selectedFile, loadBuffer, kGameStateDataSize);
        }
        // StartNow hid the message when no question was asked, so it has to be shown again.
        // ActionEnded keeps the screen up only for a visible message.
        Show(message);
        break;
    }
    default:
        break;
    }
    phase = kActionRunning;
    runTime = 0.0f;
}

// Called on each idle frame of the running phase until it leads to another screen, so the early
// return for the message simply tries again on the next frame.
void MCActionScreen::ActionEnded() {
    NyxMemoryCard* c = selectedCard;
    GameStateData& data = gb.gameStateData;
    bool failed = NyxMemoryCard::WasErrorDuringLast();
    if (!failed) {
        if (message && message->bVisible && runTime < kMessageSeconds) return;
        // A loaded block is used only when it checks out.
        if (action == kMCActionSaveLoad && operation == 0 &&
            !data.LoadSaveGameData(loadBuffer, kGameStateDataSize))
            failed = true;
    }
    if (failed) {
        // After a failed job the autosave forgets its target and writes nothing until a new one is
        // set.
        Autosave_Reset();
        int q = Row(action).error;
        // The table's query is the default. A failed load always reports as such, a failed save
        // names an I/O error if the card has one, and a format on an exchanged card reports the
        // exchange.
        if (action == kMCActionSaveLoad)
            q = operation == 0 ? kMCQueryLoadFailed
                               : (c && c->ioError ? kMCQueryIOError : kMCQuerySaveFailed);
        else if ((action == kMCActionFormatDamaged || action == kMCActionFormat) &&
                 (!c || c->changed))
            q = kMCQueryCardChanged;
        MCQueryScreen::query = q;
        if (action == kMCActionSaveLoad) data.ReleaseSaveGameData();
        Goto("MCQuery");
        return;
    }
    if (action != kMCActionSaveLoad) {
        // The job altered the card, so it is checked anew for the screen that follows.
        c->SetState(NYXMC_CHECK_CARD);
        Goto(bBootTest ? "MCBootTest" : "MCSelectFile");
        return;
    }
    data.ReleaseSaveGameData();
    if (operation == 0)
        OSReport("card: loaded slot %d\n", selectedFile);
    else
        OSReport("card: saved slot %d on card %c\n", selectedFile, 'A' + c->slot);
    // After a load these settings are the loaded ones, so they must be applied after
    // LoadSaveGameData; after a save they are merely set again.
    NyxSound_SetMasterMusicVolume(data.GetMusicVolume());
    NyxSound_SetMasterSoundVolume(data.GetSoundVolume());
    OrnRumble_Enable(data.GetControlVibration() != 0);
    Controls_SetMapping();
    // The stamp is taken from the card's own entry, the same field ConfirmCard reads, so the first
    // autosave finds them equal.
    Autosave_SetTarget(c, selectedFile, c->files[selectedFile].time);
    if (gGMState.currentState == kGameStateInGame) Autosave_EnableRemovalCheck(true);
    SetText(message, -1);
    UISystem* system = System();
    // With a warning screen in the system, that screen leads on to play. Without it this method
    // has to pop itself or start the game.
    if (system && system->FindChild("AutosaveWarning")) {
        if (operation == 0) RestoreHeroForPlay();
        Goto("AutosaveWarning");
    } else if (gGMState.currentState != kGameStateFrontEnd) {
        Pop();
    } else {
        RestoreHeroForPlay();
        StartGameFromFrontEnd();
    }
}

void MCActionScreen::Update() {
    UIScreen::Update();
    if (phase == kActionWaiting) {
        if (Pressed(kUIButtonY)) {
            UI_PlaySound(kUISoundActivate);
            if (bNewGame)
                Goto("Scr_NewGameMovie");
            else if (bBootTest)
                Goto("Scr_FervVideo");
            else if (skipPrompt && skipPrompt->bVisible)
                Pop();
            return;
        }
        if (Pressed(kUIButtonCancel) && !bBootTest) {
            Abort();
            return;
        }
        if (Pressed(kUIButtonSelect)) {
            UI_PlaySound(kUISoundActivate);
            // Without a button group, select counts as the confirming answer.
            const int chosen = buttons ? buttons->selection : Row(action).confirm;
            if (chosen != Row(action).confirm) {
                Abort();
                return;
            }
            // This test catches a card pulled while the question was up. The starting phase tests
            // again, because frames may pass before the card is idle and StartNow comes without
            // this test.
            if (selectedCard && selectedCard->present && !selectedCard->changed) {
                Hide(prompt);
                Hide(skipPrompt);
                Hide(buttons);
                Disable(buttons);
                phase = kActionStarting;
            } else {
                MCQueryScreen::query = kMCQueryCardChanged;
                Goto("MCQuery");
                return;
            }
        }
    }
    // The time the card is busy counts too: a save that takes 1 s holds its message for 2 s more,
    // one that takes 4 s not at all.
    if (phase == kActionRunning) runTime += gUpdateTimeDelta;
    if (NyxMemoryCard::Update()) return;
    switch (phase) {
    case kActionWaiting:
        // Looks at both slots in turn while the player decides.
        PollCards();
        break;
    case kActionStarting:
        if (!selectedCard || !selectedCard->present || selectedCard->changed) {
            MCQueryScreen::query = kMCQueryCardChanged;
            Goto("MCQuery");
            return;
        }
        StartAction();
        break;
    case kActionRunning:
        ActionEnded();
        break;
    default:
        break;
    }
}
