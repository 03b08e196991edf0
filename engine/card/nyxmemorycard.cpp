/*
 * Tracks both card slots and drives the engine's card operations through one state machine that
 * the slots share. SetState notes the card and state and runs that row's Init, which in most rows
 * starts an engine operation. Update waits until the engine is no longer busy, then hands the
 * status to the row's update function, which edits the record and picks the next state. On a
 * formatted and prepared card, the card check runs on through the prepared check to the file
 * check. Because the state is shared, start a new one only after Update has returned 0.
 */
#include "engine/card/nyxmemorycard.h"

#include <cstring>

#include "console/os/os.h"

NyxMCState NyxMemoryCard::state = NYXMC_IDLE;
NyxMemoryCard* NyxMemoryCard::currentCard = nullptr;
int NyxMemoryCard::numCardsPresent = 0;
OrnMemoryCardFileInfo NyxMemoryCard::tmpfileInfo[kOrnMemoryCardFiles];
NyxMemoryCard NyxMemoryCard::card[2];

// Indexed by NyxMCState, so the rows must keep the enum's order. The first two, idle and error,
// have no functions because nothing runs in them.
const NyxMemoryCard::StateRow NyxMemoryCard::stateData[NYXMC_STATE_COUNT] = {
    {nullptr, nullptr},
    {nullptr, nullptr},
    {&NyxMemoryCard::IsAttached_Init, &NyxMemoryCard::IsAttached_Update},
    {&NyxMemoryCard::CheckCard_Init, &NyxMemoryCard::CheckCard_Update},
    {&NyxMemoryCard::CheckIsPrepared_Init, &NyxMemoryCard::CheckIsPrepared_Update},
    {&NyxMemoryCard::CheckFilesExist_Init, &NyxMemoryCard::CheckFilesExist_Update},
    {&NyxMemoryCard::Format_Init, &NyxMemoryCard::Format_Update},
    {&NyxMemoryCard::Prepare_Init, &NyxMemoryCard::Prepare_Update},
    {&NyxMemoryCard::DeleteCorrupted_Init, &NyxMemoryCard::DeleteCorrupted_Update},
    {&NyxMemoryCard::SaveData_Init, &NyxMemoryCard::SaveData_Update},
    {&NyxMemoryCard::LoadData_Init, &NyxMemoryCard::LoadData_Update},
};

void NyxMemoryCard::InitModule() {
    for (int i = 0; i < 2; i++) {
        NyxMemoryCard& c = card[i];
        memset(&c, 0, sizeof(c));
        c.slot = i;
        // With -1 the first delete pass begins at file 0; changed = 1 marks the slot as not yet
        // examined.
        c.currentFile = -1;
        c.changed = 1;
    }
    memset(tmpfileInfo, 0, sizeof(tmpfileInfo));
    state = NYXMC_IDLE;
    currentCard = nullptr;
    numCardsPresent = 0;
}

int NyxMemoryCard::Update() {
    if (!currentCard || state == NYXMC_IDLE || state == NYXMC_ERROR) return 0;
    int status = OrnMemoryCard_GetStatus(currentCard->slot);
    if (status == kOrnMemCardBusy) return 1;
    UpdateFn update = stateData[state].update;
    // This call may start a following state, whose status is read on the next Update, so the
    // return value is worked out from the state afterwards.
    if (update) (currentCard->*update)(status);
    return state != NYXMC_IDLE && state != NYXMC_ERROR ? 1 : 0;
}

bool NyxMemoryCard::WasErrorDuringLast() {
    return state == NYXMC_ERROR;
}

NyxMemoryCard* NyxMemoryCard::GetCard(int i) {
    return i == 0 || i == 1 ? &card[i] : nullptr;
}

NyxMemoryCard* NyxMemoryCard::GetFirstAvailable() {
    for (NyxMemoryCard& c : card)
        if (c.present) return &c;
    return nullptr;
}

NyxMemoryCard* NyxMemoryCard::GetNextCard() {
    return currentCard == &card[0] ? &card[1] : nullptr;
}

void NyxMemoryCard::SetState(NyxMCState newState) {
    // Both are set before Init runs, since Init may itself call SetState: DeleteCorrupted_Init
    // goes straight to idle when no file is left, and that state must stand.
    state = newState;
    currentCard = this;
    InitFn init = stateData[newState].init;
    if (init) (this->*init)();
}

int NyxMemoryCard::SaveData(int file, void* data, int size, const char* comment) {
    // The record tracks files 0..2 only; the write time goes into that file's record.
    if (file < 0 || file >= kFiles) {
        SetState(NYXMC_ERROR);
        return kOrnMemCardFatal;
    }
    currentFile = file;
    // SaveData_Init is empty because an Init takes no arguments; the engine operation is started
    // below and SaveData_Update receives its result.
    SetState(NYXMC_SAVE_DATA);
    return OrnMemoryCard_Save(slot, file, data, size, comment, &files[file].time);
}

int NyxMemoryCard::LoadData(int file, void* buffer, int size) {
    currentFile = file;
    SetState(NYXMC_LOAD_DATA);
    return OrnMemoryCard_Load(slot, file, buffer, size);
}

void NyxMemoryCard::ClearRecord() {
    damaged = ioError = wrongDevice = badBlockSize = 0;
    cardPresent = freeFiles = freeBlocks = formatted = prepared = fileCount = 0;
    memset(files, 0, sizeof(files));
}

void NyxMemoryCard::Forget() {
    changed = 1;
    // Only a card that was counted is taken off, so forgetting the same slot twice lowers
    // numCardsPresent once.
    if (present) numCardsPresent--;
    present = 0;
    ClearRecord();
}

// ---- 2: attached check ----
void NyxMemoryCard::IsAttached_Init() {
    OrnMemoryCard_IsAttached(slot);
}

void NyxMemoryCard::IsAttached_Update(int status) {
    // Any other status, even an error, counts as a card being there, and a card already known
    // keeps its record. An empty slot is an answer, not a failure, so the state ends idle either
    // way.
    if (status == kOrnMemCardNoCard || status == kOrnMemCardRemoved) {
        Forget();
    } else if (!present) {
        changed = 1;
        present = 1;
        numCardsPresent++;
        ClearRecord();
    }
    SetState(NYXMC_IDLE);
}

// ---- 3: card check ----
void NyxMemoryCard::CheckCard_Init() {
    OrnMemoryCard_GetInfo(slot, &freeBlocks, &freeFiles, &cardPresent, &formatted);
}

void NyxMemoryCard::CheckCard_Update(int status) {
    if (status == kOrnMemCardNoCard) {
        Forget();
        return SetState(NYXMC_IDLE);
    }
    if (status == kOrnMemCardRemoved) {
        Forget();
        return SetState(NYXMC_ERROR);
    }
    if (status == kOrnMemCardFatal) return SetState(NYXMC_ERROR);
    // Assigned rather than only set, so a good check clears the flags of an earlier failure.
    ioError = status == kOrnMemCardIOError;
    damaged = status == kOrnMemCardDamaged;
    wrongDevice = status == kOrnMemCardWrongDevice;
    badBlockSize = status == kOrnMemCardBlockSizeWrong;
    if (ioError || damaged || wrongDevice || badBlockSize) {
        // The card was examined even though the check failed, so it no longer counts as changed.
        changed = 0;
        if (damaged) formatted = prepared = 0;
        return SetState(NYXMC_ERROR);
    }
    if (formatted) return SetState(NYXMC_CHECK_IS_PREPARED);
    changed = 0;
    SetState(NYXMC_IDLE);
}

// ---- 4: prepared check ----
void NyxMemoryCard::CheckIsPrepared_Init() {
    OrnMemoryCard_IsPrepared(slot);
}

void NyxMemoryCard::CheckIsPrepared_Update(int status) {
    if (status == kOrnMemCardNoCard) {
        Forget();
        return SetState(NYXMC_IDLE);
    }
    if (status == kOrnMemCardRemoved) {
        Forget();
        return SetState(NYXMC_ERROR);
    }
    // Any status but OK that gets this far means not prepared, which is a finding and ends idle,
    // not in error.
    prepared = status == kOrnMemCardOk;
    damaged = 0;
    if (prepared) return SetState(NYXMC_CHECK_FILES_EXIST);
    changed = 0;
    SetState(NYXMC_IDLE);
}

// ---- 5: file check ----
void NyxMemoryCard::CheckFilesExist_Init() {
    OrnMemoryCard_GetDirInfo(slot, tmpfileInfo);
}

void NyxMemoryCard::CheckFilesExist_Update(int status) {
    if (status == kOrnMemCardNoCard) {
        Forget();
        return SetState(NYXMC_IDLE);
    }
    if (status == kOrnMemCardRemoved) {
        Forget();
        return SetState(NYXMC_ERROR);
    }
    fileCount = 0;
    for (int i = 0; i < kFiles; i++) {
        files[i] = tmpfileInfo[i];
        if (files[i].exists) fileCount++;
    }
    changed = 0;
    SetState(NYXMC_IDLE);
}

// ---- 6: format ----
void NyxMemoryCard::Format_Init() {
    OrnMemoryCard_Format(slot);
}

void NyxMemoryCard::Format_Update(int status) {
    if (status == kOrnMemCardNoCard || status == kOrnMemCardRemoved) {
        Forget();
        return SetState(NYXMC_ERROR);
    }
    if (status == kOrnMemCardOk) {
        formatted = 1;
        return SetState(NYXMC_IDLE);
    }
    ioError = 1;
    SetState(NYXMC_ERROR);
}

// ---- 7: prepare ----
void NyxMemoryCard::Prepare_Init() {
    OrnMemoryCard_Prepare(slot);
}

void NyxMemoryCard::Prepare_Update(int status) {
    if (status == kOrnMemCardOk) {
        prepared = 1;
        return SetState(NYXMC_IDLE);
    }
    SetState(NYXMC_ERROR);
}

// ---- 8: delete damaged files, one per pass ----
void NyxMemoryCard::DeleteCorrupted_Init() {
    // Each pass deletes one file, and success re-enters this state to look further. With files 0
    // and 2 corrupt, the passes go from -1 to 0, then from 0 past 1 to 2, then to 3, which resets
    // currentFile to -1 and ends idle. The search must start from -1, or earlier files are
    // skipped.
    currentFile++;
    while (currentFile < kFiles && !files[currentFile].corrupt)
        currentFile++;
    if (currentFile >= kFiles) {
        currentFile = -1;
        return SetState(NYXMC_IDLE);
    }
    OrnMemoryCard_Delete(slot, currentFile);
}

void NyxMemoryCard::DeleteCorrupted_Update(int status) {
    if (status == kOrnMemCardOk) {
        OSReport("card: deleted the damaged save of slot %d on card %c\n", currentFile, 'A' + slot);
        files[currentFile].corrupt = 0;
        files[currentFile].exists = 0;
        return SetState(NYXMC_DELETE_CORRUPTED);
    }
    if (status == kOrnMemCardIOError) ioError = 1;
    SetState(NYXMC_ERROR);
}

// ---- 9: save ----
void NyxMemoryCard::SaveData_Init() {}

void NyxMemoryCard::SaveData_Update(int status) {
    if (status != kOrnMemCardOk) {
        ioError = status == kOrnMemCardIOError;
        if (status == kOrnMemCardNoCard || status == kOrnMemCardRemoved) Forget();
        SetState(NYXMC_ERROR);
    } else {
        // The file was just written and read back intact: it is no longer a damaged one.
        files[currentFile].exists = 1;
        files[currentFile].corrupt = 0;
        SetState(NYXMC_IDLE);
    }
    currentFile = -1;
}

// ---- 10: load ----
void NyxMemoryCard::LoadData_Init() {}

void NyxMemoryCard::LoadData_Update(int status) {
    if (status == kOrnMemCardNoCard || status == kOrnMemCardRemoved) {
        Forget();
        SetState(NYXMC_ERROR);
    } else {
        SetState(status == kOrnMemCardOk ? NYXMC_IDLE : NYXMC_ERROR);
    }
    // Back to -1 on success and failure alike, so a later delete pass starts at file 0.
    currentFile = -1;
}
