// The progress, settings and save block: everything a saved game keeps, in one 1712-byte
// block laid out exactly as the card file holds it (big-endian, fields at fixed offsets).
// Every field is read and written through the endian helpers and the bit-stream functions;
// no struct is ever laid over the bytes. The memory-card code copies the raw block; a block
// read from a card goes through LoadSaveGameData, which checks it before it is used.
#pragma once
#include "console/types.h"

struct TimerInfo;

enum {
    kGameStateDataSize = 1712,
    kGameLevels = 13,          // level numbers 0..12
    kGameMiniGameTypes = 15,   // minigame records 0..14; type 16 means none
    kGameEnemyKinds = 128,     // flags of the enemy kinds encountered
    kGameEnemyRecords = 5,     // killed / kill-count records
    kGameGadgets = 5,          // gadget records 0..4
    kGameInventions = 9,       // invention records 0..8
    kGameItemParts = 7,        // parts 0..6 of a gadget or invention (bit 7: assembled)
    kGameIdols = 8,            // idol flags
    kGameRuskoUpgrades = 8,    // companion upgrade flags
    kGamePlayOnceIds = 11216,  // play-once flags 0..11215
    kGameWhiteCandies = 100,   // white-candy flags in all
    kGameNavChips = 60,        // nav-chip flags in all
    kGameSmashPickupBits = 40, // the smash-pickup field (one flag per level number used)
};

// Offsets of the block's fields.
enum {
    kGsdSize = 0x000,
    kGsdTimeStamp = 0x004, // seven i32: hours, minutes, seconds, ms, day, month, year
    kGsdSettings = 0x020,  // 16 settings bytes
    kGsdScreenMode = 0x020,
    kGsdVibration = 0x023,
    kGsdControlConfig = 0x024,
    kGsdSubtitles = 0x026,
    kGsdSoundType = 0x027,
    kGsdSoundVolume = 0x028,
    kGsdMusicVolume = 0x02C,
    kGsdLevelRecords = 0x030, // 13 x {unlocked, visited, completed}
    kGsdCurrentLevel = 0x058,
    kGsdLastLevel = 0x05C,
    kGsdEnemyKinds = 0x060,
    kGsdMiniGames = 0x070, // 15 x {played, wins, 2 reserved, best time}
    kGsdEnemyRecords = 0x0E8,
    kGsdGadgets = 0x0F2,
    kGsdInventions = 0x0F7,
    kGsdIdols = 0x100,
    kGsdRuskoUpgrades = 0x101,
    kGsdPlayOnce = 0x102,
    kGsdLives = 0x67C,
    kGsdHealth = 0x680,
    kGsdBattery = 0x684, // 16.16 fixed point
    kGsdWhiteCandies = 0x695,
    kGsdNavChips = 0x6A3,
    kGsdSmashPickups = 0x6AB,
};

// Per-level tables, indexed by level number 0..12.
extern const u8 gWhiteCandiesPerLevel[kGameLevels];
extern const u8 gNavChipsPerLevel[kGameLevels];
extern const u8 gSmashablesPerLevel[kGameLevels];
extern const u8 gRuskoUpgradePerLevel[kGameLevels];  // 6: none
extern const s32 gLevelCollectables[kGameLevels][2]; // gadget, invention; -1: none
// The levels' names ("w1a" .. "w6c"), by which their files and cutscenes are found; indexed
// by GameLevel (game/framework/gamecodes.h).
extern const char* const gLevelNames[kGameLevels];
// Prints the line every finished level leaves in the log ("level exit: w2a completed, w2b
// unlocked"; without the second half when next is past the last level), whichever path
// finished it: the exit pad or a boss's outro.
void GameStateData_ReportLevelExit(int level, int next);

class GameStateData {
  public:
    // Allocates the block from the current heap and resets it; Deinit frees it. Before Init
    // and after Deinit every getter returns 0 and every setter does nothing.
    void Init();
    void Deinit();
    // Zeroes the block and writes the start values of a new game.
    void Reset();

    // Checks a block read from a card and, when it is usable, copies it over the live one.
    // Refused (false, the live block unchanged): a size other than 1712, a wrong size word,
    // a current or last level outside 0..12. Repaired with a warning: health, negative
    // lives, control configuration, settings flags and volumes. Reserved bytes are kept.
    bool LoadSaveGameData(const void* data, int size);

    void SetTimeStamp(const TimerInfo& time);
    void SetCurrentLevel(int n);
    int GetCurrentLevel() const;
    void SetLastLevel(int n);
    int GetLastLevel() const;
    void SetLevelUnlocked(int level, bool on);
    bool GetLevelUnlocked(int level) const;
    void SetLevelVisited(int level, bool on);
    bool GetLevelVisited(int level) const;
    void SetLevelCompleted(int level, bool on);
    bool GetLevelCompleted(int level) const;
    void SetEnemyEncountered(int i, bool on);
    bool GetEnemyEncountered(int i) const;

    void SetDorvinCurrentLives(int n);
    int GetDorvinCurrentLives() const;
    void IncDorvinLife();
    void DecDorvinLife();
    void SetDorvinCurrentHealth(int n);
    int GetDorvinCurrentHealth() const;
    void IncDorvinHealth();
    void DecDorvinHealth();

    // The raw block (for the card) and its 16 settings bytes; both set `locked` until
    // released. `locked` refuses nothing: it only records that a caller holds the bytes.
    u8* GetSaveGameData();
    void ReleaseSaveGameData();
    u8* GetGameSettingsData();
    void ReleaseGameSettingsData();

    void SetSoundType(int n);
    void SetSoundVolume(float f);
    float GetSoundVolume() const;
    void SetMusicVolume(float f);
    float GetMusicVolume() const;
    void SetScreenMode(int n);
    int GetScreenMode() const;
    void SetControlVibration(int n);
    int GetControlVibration() const;
    void SetSubtitleEnable(int n);
    int GetSubtitleEnable() const;
    // The stored byte; a loaded save is repaired to 0..3, a caller may still store any byte.
    void SetControlConfig(int n);
    u8 GetControlConfig() const;

    void SetWeaponPartCollected(int gadget, int part, bool on);
    int GetWeaponPartCollected(int gadget, int part) const; // the masked bit
    void SetWeaponAssembled(int gadget, bool on);
    int GetWeaponAssembled(int gadget) const; // 0x80 or 0
    void SetInventionPartCollected(int invention, int part, bool on);
    int GetInventionPartCollected(int invention, int part) const;
    void SetInventionAssembled(int invention, bool on);
    int GetInventionAssembled(int invention) const;
    void SetIdolCollected(int i, bool on);
    bool GetIdolCollected(int i) const;
    void SetRuskoUpgradeCollected(int i, bool on);
    int GetRuskoUpgradeCollected(int i) const; // the masked bit

    // Battery in whole units (100 is full), stored as 16.16 and saturated at both ends.
    void SetBatteryPower(int n);
    int GetBatteryPower() const;
    void ModBatteryPower(float f); // adds 100 x f units
    void ModBatteryPowerUnits(int n);

    void SetWhiteCandyCollected(int level, int i, bool on);
    bool GetWhiteCandyCollected(int level, int i) const;
    int GetTotalWhiteCandiesCollected() const;
    void SetNavChipCollected(int level, int i, bool on);
    bool GetNavChipCollected(int level, int i) const;
    void SetSmashPickupCollected(int i, bool on);
    bool GetSmashPickupCollected(int i) const;
    void SetPlayOnce(int id, bool on);
    bool GetPlayOnce(int id) const;

    void SetMinigamePlayed(int type, bool on);
    bool GetMinigamePlayed(int type) const;
    void SetMinigameWinCount(int type, u8 count);
    u8 GetMinigameWinCount(int type) const;
    void SetMinigameBestTime(int type, float time);
    float GetMinigameBestTime(int type) const;
    void SetEnemyKilled(int i, bool on);
    void SetEnemyKillCount(int i, u8 count);
    u8 GetEnemyKillCount(int i) const;

    u8* block = nullptr; // kGameStateDataSize bytes; null outside Init..Deinit
    bool locked = false;

  private:
    int ReadInt(int offset) const;
    void WriteInt(int offset, int value);
    bool ReadFlag(int offset, int n) const;
    void WriteFlag(int offset, int n, bool on);
    void SetBattery(s64 raw);
};
