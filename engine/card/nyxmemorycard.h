// The save-card layer: what the game knows about the two card slots (is a card there, is it
// formatted and prepared, which of the three save files exist, what failed last), and a
// small table-driven state machine that drives the engine's card operations for it. The
// game's card screens start a state on a slot's record and call Update every frame until it
// returns 0.
#pragma once
#include "engine/card/memorycard.h"

enum NyxMCState {
    NYXMC_IDLE,
    NYXMC_ERROR, // the last operation failed
    NYXMC_IS_ATTACHED,
    NYXMC_CHECK_CARD,
    NYXMC_CHECK_IS_PREPARED,
    NYXMC_CHECK_FILES_EXIST,
    NYXMC_FORMAT,
    NYXMC_PREPARE,
    NYXMC_DELETE_CORRUPTED,
    NYXMC_SAVE_DATA,
    NYXMC_LOAD_DATA,
    NYXMC_STATE_COUNT
};

class NyxMemoryCard {
  public:
    enum { kFiles = 3 }; // save files 0..2 per card

    static void InitModule();
    // Returns 1 while the state is busy (an operation runs or a following state started).
    static int Update();
    static bool WasErrorDuringLast();
    static NyxMemoryCard* GetCard(int i);
    static NyxMemoryCard* GetFirstAvailable();
    static NyxMemoryCard* GetNextCard();

    void SetState(NyxMCState newState);
    // Start a save or load of file `file` (0..2) on this record's card.
    int SaveData(int file, void* data, int size, const char* comment);
    int LoadData(int file, void* buffer, int size);

    // The record, read by the game's screens.
    u8 changed; // attached, removed or forgotten and not examined since
    u8 present;
    u8 damaged;
    u8 ioError;
    u8 wrongDevice;
    u8 badBlockSize;
    int cardPresent; // output of the info query
    int freeFiles;
    int freeBlocks;
    int formatted;
    int prepared;
    int fileCount; // how many of the three files exist
    OrnMemoryCardFileInfo files[kFiles];
    int slot;
    int currentFile; // -1: none

    static NyxMCState state;
    static NyxMemoryCard* currentCard;
    static int numCardsPresent;
    static OrnMemoryCardFileInfo tmpfileInfo[kOrnMemoryCardFiles];

  private:
    typedef void (NyxMemoryCard::*InitFn)();
    typedef void (NyxMemoryCard::*UpdateFn)(int status);
    struct StateRow {
        InitFn init;
        UpdateFn update;
    };
    static const StateRow stateData[NYXMC_STATE_COUNT];
    static NyxMemoryCard card[2];

    void Forget();
    void ClearRecord();
    void IsAttached_Init();
    void IsAttached_Update(int status);
    void CheckCard_Init();
    void CheckCard_Update(int status);
    void CheckIsPrepared_Init();
    void CheckIsPrepared_Update(int status);
    void CheckFilesExist_Init();
    void CheckFilesExist_Update(int status);
    void Format_Init();
    void Format_Update(int status);
    void Prepare_Init();
    void Prepare_Update(int status);
    void DeleteCorrupted_Init();
    void DeleteCorrupted_Update(int status);
    void SaveData_Init();
    void SaveData_Update(int status);
    void LoadData_Init();
    void LoadData_Update(int status);
};
