/*
 * Keeps progress and settings in one fixed-size byte block that is also the save image, so loading
 * or saving needs no conversion. Accessors turn an index into a byte or bit offset, refuse one out
 * of range with a report, and hold multi-byte numbers big-endian whatever the machine. Init must
 * allocate the block first; without it stored fields read as zero and writes do nothing.
 * LoadSaveGameData checks and repairs a copy before that replaces the block. Battery changes all
 * pass through SetBattery and health changes in play through SetDorvinCurrentHealth, which keep
 * the values in range.
 */
#include "game/framework/gamestatedata.h"

#include <climits>
#include <cmath>
#include <cstring>

#include "console/os/os.h"
#include "engine/core/endian.h"
#include "engine/core/heap.h"
#include "engine/core/str.h"
#include "engine/core/timer.h"
#include "game/framework/gamecodes.h"
#include "game/framework/gameglobals.h"

// In the order of GameLevel, which names each number after its level.
const char* const gLevelNames[kGameLevels] = {
    "w1a", "w2a", "w2b", "w2c", "w3a", "w3b", "w3c", "w5a", "w5b", "w5c", "w6a", "w6b", "w6c",
};
// Level W6c is number 12, so kGameLevels must be 13. If a level is added after W6c, this line has
// to name the new last one, or the check no longer covers the whole enum.
static_assert(kLevelW6c + 1 == kGameLevels, "GameLevel names every level");

// A bad level reports nothing. A next outside the table only drops the "unlocked" half, so -1
// serves when no level follows.
void GameStateData_ReportLevelExit(int level, int next) {
    if (level < 0 || level >= kGameLevels) return;
    if (next >= 0 && next < kGameLevels)
        OSReport("level exit: %s completed, %s unlocked\n", gLevelNames[level], gLevelNames[next]);
    else
        OSReport("level exit: %s completed\n", gLevelNames[level]);
}
// LevelFlag adds up the earlier entries to find where a level's flags begin. Changing a count here
// therefore moves the flags of the later levels, and existing saves would be read wrongly.
const u8 gWhiteCandiesPerLevel[kGameLevels] = {0, 10, 10, 5, 10, 10, 5, 10, 10, 5, 10, 10, 5};
// Summed by LevelFlag in the same way, so these counts are also part of the save layout.
const u8 gNavChipsPerLevel[kGameLevels] = {0, 10, 5, 0, 10, 5, 0, 10, 5, 0, 10, 5, 0};
const u8 gSmashablesPerLevel[kGameLevels] = {0, 15, 10, 0, 15, 10, 0, 15, 10, 0, 15, 10, 0};
const u8 gRuskoUpgradePerLevel[kGameLevels] = {0, 1, 6, 6, 2, 6, 6, 3, 6, 6, 4, 6, 6};
const s32 gLevelCollectables[kGameLevels][2] = {
    {0, 0}, {1, 1},  {-1, 2},  {-1, -1}, {2, 3},  {-1, 4},  {-1, -1},
    {3, 5}, {-1, 6}, {-1, -1}, {4, 7},   {-1, 8}, {-1, -1},
};

namespace {

const int kMiniGameRecordSize = 8;
const int kBatteryFull = 100;
const float kResetSoundVolume = 1.0f;
const float kResetMusicVolume = 0.4f;

// An index that callers were meant to keep in range but that can come from level data or a
// save: out of range, the accessor is refused with a warning.
bool InRange(int i, int count, const char* what) {
    if (i >= 0 && i < count) return true;
    OSReport("GameStateData: %s %d is outside 0..%d; ignored\n", what, i, count - 1);
    return false;
}

// The first flag of a level's share of a per-level flag field, or -1 when the level or the
// index is out of range.
int LevelFlag(const u8* perLevel, int level, int i, const char* what) {
    // The level must be tested first because it indexes perLevel on the next line. A level whose
    // count is 0 refuses every index.
    if (!InRange(level, kGameLevels, "level")) return -1;
    if (!InRange(i, perLevel[level], what)) return -1;
    // White candy 3 of level 2 is flag 13: levels 0 and 1 contribute 0 + 10, and the index is
    // added to that.
    int first = 0;
    for (int l = 0; l < level; l++)
        first += perLevel[l];
    return first + i;
}

int ClampInt(int v, int lo, int hi) {
    return v < lo ? lo : v > hi ? hi : v;
}

} // namespace

// ---- lifecycle ----

void GameStateData::Init() {
    block = static_cast<u8*>(ORN_NEW u8[kGameStateDataSize]);
    // Running out of memory is not fatal: block stays null, which the accessors test for before
    // they touch it.
    if (!block) {
        OSReport("GameStateData: no memory for the save block\n");
        return;
    }
    memset(block, 0, kGameStateDataSize);
    locked = false;
    Reset();
}

void GameStateData::Deinit() {
    OrnHeap::FreeFromAnyHeap(block, nullptr, 0);
    // The null makes later accessor calls harmless no-ops instead of accesses to freed memory.
    block = nullptr;
}

void GameStateData::Reset() {
    if (!block) return;
    memset(block, 0, kGameStateDataSize);
    // LoadSaveGameData refuses a block without this size word, so it has to be written again after
    // the clearing above.
    WriteBE32(block + kGsdSize, kGameStateDataSize);
    block[kGsdVibration] = 1;
    block[kGsdSubtitles] = 1;
    block[kGsdSoundType] = 1;
    WriteBEF32(block + kGsdSoundVolume, kResetSoundVolume);
    WriteBEF32(block + kGsdMusicVolume, kResetMusicVolume);
    // The fields not set here stay zero from the memset: current and last level are 0, and no
    // level, gadget or collectable is marked.
    WriteInt(kGsdLives, 5);
    WriteInt(kGsdHealth, 3);
}

// ---- loading a save ----

// Settings bytes that hold a flag: any value other than 0 or 1 becomes 1.
static void RepairFlag(u8* b, int offset, const char* what) {
    if (b[offset] <= 1) return;
    OSReport("GameStateData: loaded %s %u is not 0 or 1; set to 1\n", what, b[offset]);
    b[offset] = 1;
}

// Pulls a finite volume to the nearer end of 0..1, so 1.5 becomes 1. Infinity and NaN have no
// sensible nearest value and take the reset volume instead.
static void RepairVolume(u8* b, int offset, float reset, const char* what) {
    float v = ReadBEF32(b + offset);
    float fixed = v;
    if (!std::isfinite(v))
        fixed = reset;
    else if (v < 0.0f)
        fixed = 0.0f;
    else if (v > 1.0f)
        fixed = 1.0f;
    // A NaN is unequal to everything, itself included, so it cannot leave here and does get
    // replaced.
    if (fixed == v) return;
    OSReport("GameStateData: loaded %s volume %g repaired to %g\n", what, double(v), double(fixed));
    WriteBEF32(b + offset, fixed);
}

// Returns false and leaves the current block as it was when the size, the size word or a level
// number is wrong. Smaller errors are repaired and reported, and the load still succeeds.
bool GameStateData::LoadSaveGameData(const void* data, int size) {
    if (!block || !data) return false;
    if (size != kGameStateDataSize) {
        OSReport("GameStateData: a save of %d bytes is not a save block; refused\n", size);
        return false;
    }
    // All checks and repairs work on this copy, so a refusal halfway through cannot leave the live
    // block partly overwritten.
    u8 b[kGameStateDataSize];
    memcpy(b, data, kGameStateDataSize);
    u32 sizeWord = ReadBE32(b + kGsdSize);
    if (sizeWord != u32(kGameStateDataSize)) {
        OSReport("GameStateData: save block size word %u; refused\n", sizeWord);
        return false;
    }
    // A wrong level number refuses the whole save rather than being clamped, since level numbers
    // index tables of kGameLevels entries such as gLevelNames.
    int current = ReadBES32(b + kGsdCurrentLevel), last = ReadBES32(b + kGsdLastLevel);
    if (current < 0 || current >= kGameLevels || last < 0 || last >= kGameLevels) {
        OSReport("GameStateData: save block levels %d and %d; refused\n", current, last);
        return false;
    }

    int health = ReadBES32(b + kGsdHealth);
    if (health < 0 || health > 3) {
        OSReport("GameStateData: loaded health %d clamped to 0..3\n", health);
        WriteBE32(b + kGsdHealth, u32(ClampInt(health, 0, 3)));
    }
    // Only the lower end is bounded; IncDorvinLife deals with the upper end itself by stopping at
    // INT_MAX.
    int lives = ReadBES32(b + kGsdLives);
    if (lives < 0) {
        OSReport("GameStateData: loaded lives %d set to 0\n", lives);
        WriteBE32(b + kGsdLives, 0);
    }
    if (b[kGsdControlConfig] > 3) {
        OSReport("GameStateData: loaded control configuration %u set to 0\n", b[kGsdControlConfig]);
        b[kGsdControlConfig] = 0;
    }
    RepairFlag(b, kGsdScreenMode, "screen mode");
    RepairFlag(b, kGsdVibration, "vibration");
    RepairFlag(b, kGsdSubtitles, "subtitles");
    RepairVolume(b, kGsdSoundVolume, kResetSoundVolume, "sound");
    RepairVolume(b, kGsdMusicVolume, kResetMusicVolume, "music");

    // The only write to the live block, reached once everything has passed or been repaired.
    memcpy(block, b, kGameStateDataSize);
    return true;
}

// ---- field helpers ----

int GameStateData::ReadInt(int offset) const {
    return block ? ReadBES32(block + offset) : 0;
}

void GameStateData::WriteInt(int offset, int value) {
    if (block) WriteBE32(block + offset, u32(value));
}

// offset counts bytes to the start of the field, while n counts bits within it. The position goes
// to the bit stream by pointer, hence the local copy. WriteFlag must address flags in the same way
// or the two would disagree.
bool GameStateData::ReadFlag(int offset, int n) const {
    if (!block) return false;
    int position = n;
    return BitStream_Read(block + offset, &position, 1) != 0;
}

void GameStateData::WriteFlag(int offset, int n, bool on) {
    if (!block) return;
    int position = n;
    BitStream_Write(block + offset, &position, 1, on ? 1u : 0u);
}

// ---- time and levels ----

void GameStateData::SetTimeStamp(const TimerInfo& time) {
    const int values[7] = {time.hours, time.minutes, time.seconds, time.milliseconds,
                           time.day,   time.month,   time.year};
    // Seven consecutive 32-bit words in the order of the array above: hours at byte 0 of the
    // field, year at byte 24.
    for (int i = 0; i < 7; i++)
        WriteInt(kGsdTimeStamp + 4 * i, values[i]);
}

void GameStateData::SetCurrentLevel(int n) {
    if (!InRange(n, kGameLevels, "current level")) return;
    // The old current level must be saved before the next line overwrites it. Setting the same
    // level twice makes the last level equal to the current one.
    WriteInt(kGsdLastLevel, ReadInt(kGsdCurrentLevel));
    WriteInt(kGsdCurrentLevel, n);
}

int GameStateData::GetCurrentLevel() const {
    return ReadInt(kGsdCurrentLevel);
}

void GameStateData::SetLastLevel(int n) {
    if (InRange(n, kGameLevels, "last level")) WriteInt(kGsdLastLevel, n);
}

int GameStateData::GetLastLevel() const {
    return ReadInt(kGsdLastLevel);
}

// Each level has three consecutive bytes: unlocked, visited, completed. Level 4 uses bytes 12, 13
// and 14 of the records, so the accessors below differ only in the + 1 or + 2.
void GameStateData::SetLevelUnlocked(int level, bool on) {
    if (block && InRange(level, kGameLevels, "level")) block[kGsdLevelRecords + 3 * level] = on;
}

bool GameStateData::GetLevelUnlocked(int level) const {
    return block && InRange(level, kGameLevels, "level") && block[kGsdLevelRecords + 3 * level];
}

void GameStateData::SetLevelVisited(int level, bool on) {
    if (block && InRange(level, kGameLevels, "level")) block[kGsdLevelRecords + 3 * level + 1] = on;
}

bool GameStateData::GetLevelVisited(int level) const {
    return block && InRange(level, kGameLevels, "level") && block[kGsdLevelRecords + 3 * level + 1];
}

void GameStateData::SetLevelCompleted(int level, bool on) {
    if (block && InRange(level, kGameLevels, "level")) block[kGsdLevelRecords + 3 * level + 2] = on;
}

bool GameStateData::GetLevelCompleted(int level) const {
    return block && InRange(level, kGameLevels, "level") && block[kGsdLevelRecords + 3 * level + 2];
}

void GameStateData::SetEnemyEncountered(int i, bool on) {
    if (InRange(i, kGameEnemyKinds, "enemy kind")) WriteFlag(kGsdEnemyKinds, i, on);
}

bool GameStateData::GetEnemyEncountered(int i) const {
    return InRange(i, kGameEnemyKinds, "enemy kind") && ReadFlag(kGsdEnemyKinds, i);
}

// ---- lives and health ----

void GameStateData::SetDorvinCurrentLives(int n) {
    WriteInt(kGsdLives, n);
}

int GameStateData::GetDorvinCurrentLives() const {
    return ReadInt(kGsdLives);
}

void GameStateData::IncDorvinLife() {
    int lives = ReadInt(kGsdLives);
    // At INT_MAX the count stays put, because adding one would overflow a signed int.
    if (lives < INT_MAX) WriteInt(kGsdLives, lives + 1);
}

void GameStateData::DecDorvinLife() {
    int lives = ReadInt(kGsdLives);
    // Stops at 0; a negative stored count also comes back to 0.
    WriteInt(kGsdLives, lives > 0 ? lives - 1 : 0);
}

// Values outside 0..3 are clamped rather than refused, so the increment and decrement below can
// step past an end and rely on this.
void GameStateData::SetDorvinCurrentHealth(int n) {
    WriteInt(kGsdHealth, ClampInt(n, 0, 3));
}

int GameStateData::GetDorvinCurrentHealth() const {
    return ReadInt(kGsdHealth);
}

void GameStateData::IncDorvinHealth() {
    // The stored value is clamped before the addition so that even INT_MAX cannot overflow. Full
    // health goes 3 + 1 = 4 and is clamped back to 3.
    SetDorvinCurrentHealth(ClampInt(ReadInt(kGsdHealth), 0, 3) + 1);
}

void GameStateData::DecDorvinHealth() {
    // Either switch blocks the loss here only; SetDorvinCurrentHealth can still lower health
    // directly.
    if (gb.invincible || gb.invulnerable) return;
    SetDorvinCurrentHealth(ClampInt(ReadInt(kGsdHealth), 0, 3) - 1);
}

// ---- raw access ----

u8* GameStateData::GetSaveGameData() {
    // The caller gets the live block, not a copy, so writes through the pointer bypass the range
    // checks. The lock is a single flag shared with GetGameSettingsData, not a count: either
    // release clears it.
    locked = true;
    return block;
}

void GameStateData::ReleaseSaveGameData() {
    locked = false;
}

u8* GameStateData::GetGameSettingsData() {
    locked = true;
    return block ? block + kGsdSettings : nullptr;
}

void GameStateData::ReleaseGameSettingsData() {
    locked = false;
}

// ---- settings ----

void GameStateData::SetSoundType(int n) {
    if (block) block[kGsdSoundType] = u8(n);
}

void GameStateData::SetSoundVolume(float f) {
    if (block) WriteBEF32(block + kGsdSoundVolume, f);
}

float GameStateData::GetSoundVolume() const {
    return block ? ReadBEF32(block + kGsdSoundVolume) : 0.0f;
}

void GameStateData::SetMusicVolume(float f) {
    if (block) WriteBEF32(block + kGsdMusicVolume, f);
}

float GameStateData::GetMusicVolume() const {
    return block ? ReadBEF32(block + kGsdMusicVolume) : 0.0f;
}

void GameStateData::SetScreenMode(int n) {
    // Any nonzero value is stored as 1, which keeps the byte within what RepairFlag accepts on
    // loading. Vibration and subtitles follow the same rule.
    if (block) block[kGsdScreenMode] = n != 0;
}

int GameStateData::GetScreenMode() const {
    return block ? block[kGsdScreenMode] : 0;
}

void GameStateData::SetControlVibration(int n) {
    if (block) block[kGsdVibration] = n != 0;
}

int GameStateData::GetControlVibration() const {
    return block ? block[kGsdVibration] : 0;
}

void GameStateData::SetSubtitleEnable(int n) {
    if (block) block[kGsdSubtitles] = n != 0;
}

int GameStateData::GetSubtitleEnable() const {
    return block ? block[kGsdSubtitles] : 0;
}

void GameStateData::SetControlConfig(int n) {
    // The number is cut to one byte without a range check; LoadSaveGameData is what turns a
    // configuration above 3 into 0.
    if (block) block[kGsdControlConfig] = u8(n);
}

u8 GameStateData::GetControlConfig() const {
    return block ? block[kGsdControlConfig] : 0;
}

// ---- gadgets, inventions, idols, upgrades ----

// A gadget or invention record: bits 0..6 its parts, bit 7 assembled.
static bool PartInRange(int record, int count, int part, const char* what) {
    // A bad record stops the test before the part is looked at, so one call reports at most one
    // bad index.
    return InRange(record, count, what) && InRange(part, kGameItemParts, "part");
}

// Changes one bit and keeps the other seven: clearing bit 7 of 0x85 gives 0x05, so the parts
// survive when the assembled mark goes. The casts bring the int result back to a byte.
static void SetRecordBit(u8* b, int offset, int bit, bool on) {
    if (on)
        b[offset] = u8(b[offset] | (1u << bit));
    else
        b[offset] = u8(b[offset] & ~(1u << bit));
}

void GameStateData::SetWeaponPartCollected(int gadget, int part, bool on) {
    if (block && PartInRange(gadget, kGameGadgets, part, "gadget"))
        SetRecordBit(block, kGsdGadgets + gadget, part, on);
}

// Returns the masked bit, not 0 or 1: part 3 gives 8 when collected. Callers should test for
// nonzero and not compare with 1.
int GameStateData::GetWeaponPartCollected(int gadget, int part) const {
    if (!block || !PartInRange(gadget, kGameGadgets, part, "gadget")) return 0;
    return block[kGsdGadgets + gadget] & (1 << part);
}

// Assembled is independent of the parts: setting it marks no part as collected, and collecting
// parts does not set it.
void GameStateData::SetWeaponAssembled(int gadget, bool on) {
    if (block && InRange(gadget, kGameGadgets, "gadget"))
        SetRecordBit(block, kGsdGadgets + gadget, 7, on);
}

// Gives 128 when assembled, so this too is to be tested for nonzero.
int GameStateData::GetWeaponAssembled(int gadget) const {
    if (!block || !InRange(gadget, kGameGadgets, "gadget")) return 0;
    return block[kGsdGadgets + gadget] & 0x80;
}

void GameStateData::SetInventionPartCollected(int invention, int part, bool on) {
    if (block && PartInRange(invention, kGameInventions, part, "invention"))
        SetRecordBit(block, kGsdInventions + invention, part, on);
}

int GameStateData::GetInventionPartCollected(int invention, int part) const {
    if (!block || !PartInRange(invention, kGameInventions, part, "invention")) return 0;
    return block[kGsdInventions + invention] & (1 << part);
}

void GameStateData::SetInventionAssembled(int invention, bool on) {
    if (block && InRange(invention, kGameInventions, "invention"))
        SetRecordBit(block, kGsdInventions + invention, 7, on);
}

int GameStateData::GetInventionAssembled(int invention) const {
    if (!block || !InRange(invention, kGameInventions, "invention")) return 0;
    return block[kGsdInventions + invention] & 0x80;
}

void GameStateData::SetIdolCollected(int i, bool on) {
    if (InRange(i, kGameIdols, "idol")) WriteFlag(kGsdIdols, i, on);
}

bool GameStateData::GetIdolCollected(int i) const {
    return InRange(i, kGameIdols, "idol") && ReadFlag(kGsdIdols, i);
}

// All upgrades share a single byte, one bit each, unlike the gadgets with a byte apiece. That
// leaves room for upgrades 0 to 7 at most.
void GameStateData::SetRuskoUpgradeCollected(int i, bool on) {
    if (block && InRange(i, kGameRuskoUpgrades, "upgrade"))
        SetRecordBit(block, kGsdRuskoUpgrades, i, on);
}

int GameStateData::GetRuskoUpgradeCollected(int i) const {
    if (!block || !InRange(i, kGameRuskoUpgrades, "upgrade")) return 0;
    return block[kGsdRuskoUpgrades] & (1 << i);
}

// ---- battery ----

// Stores a raw 16.16 value: negative becomes 0, and the top saturates at the largest value
// the word holds, so no run of additions can wrap it. Unlimited power pins it at full.
void GameStateData::SetBattery(s64 raw) {
    if (gb.unlimitedPower) raw = s64(kBatteryFull) << 16;
    if (raw < 0) raw = 0;
    if (raw > INT32_MAX) raw = INT32_MAX;
    WriteInt(kGsdBattery, int(raw));
}

void GameStateData::SetBatteryPower(int n) {
    // One unit is 65536 in 16.16 form. The multiplication is done in 64 bits so that a large n
    // reaches SetBattery's limits without wrapping first.
    SetBattery(s64(n) * 65536);
}

int GameStateData::GetBatteryPower() const {
    if (gb.unlimitedPower) return kBatteryFull;
    // The shift drops the fraction, so a battery holding 1.9 units reads 1; the fraction stays
    // stored and counts towards later changes.
    return ReadInt(kGsdBattery) >> 16;
}

// f is a share of a full battery: 0.25 adds 1638400, which is 25 units. Small steps add up: 1/128
// adds 51200 and may not show at once, but two of them make 102400, more than a whole unit.
void GameStateData::ModBatteryPower(float f) {
    // The integer part of 65536 x 100 x f, computed in single precision as the stored
    // arithmetic expects; a value past the word's range saturates, a NaN adds nothing.
    float add = 65536.0f * 100.0f * f;
    s64 delta = 0;
    // Converting a float too large for s64 is undefined, so big values are cut off here. The
    // stored value is below 2^31, so a step of 2^32 either way is certain to reach SetBattery's
    // top or bottom limit.
    if (add >= 4294967296.0f)
        delta = s64(1) << 32;
    else if (add <= -4294967296.0f)
        delta = -(s64(1) << 32);
    else if (add == add)
        delta = s64(add);
    SetBattery(s64(ReadInt(kGsdBattery)) + delta);
}

// Works in whole units and keeps the stored fraction: taking 3 from 10.5 leaves 7.5, and taking 20
// from it leaves 0.
void GameStateData::ModBatteryPowerUnits(int n) {
    SetBattery(s64(ReadInt(kGsdBattery)) + s64(n) * 65536);
}

// ---- collectables ----

void GameStateData::SetWhiteCandyCollected(int level, int i, bool on) {
    int flag = LevelFlag(gWhiteCandiesPerLevel, level, i, "white candy");
    // A refused level or index gives -1, which must not reach WriteFlag as a bit position.
    if (flag >= 0) WriteFlag(kGsdWhiteCandies, flag, on);
}

bool GameStateData::GetWhiteCandyCollected(int level, int i) const {
    int flag = LevelFlag(gWhiteCandiesPerLevel, level, i, "white candy");
    return flag >= 0 && ReadFlag(kGsdWhiteCandies, flag);
}

int GameStateData::GetTotalWhiteCandiesCollected() const {
    int count = 0;
    // Counts over the whole flag field without regard to levels, each collected flag adding 1.
    for (int i = 0; i < kGameWhiteCandies; i++)
        count += ReadFlag(kGsdWhiteCandies, i);
    return count;
}

void GameStateData::SetNavChipCollected(int level, int i, bool on) {
    int flag = LevelFlag(gNavChipsPerLevel, level, i, "nav chip");
    if (flag >= 0) WriteFlag(kGsdNavChips, flag, on);
}

bool GameStateData::GetNavChipCollected(int level, int i) const {
    int flag = LevelFlag(gNavChipsPerLevel, level, i, "nav chip");
    return flag >= 0 && ReadFlag(kGsdNavChips, flag);
}

// Smash pickups are addressed by one index over the whole field; unlike candies and nav chips, no
// level offset is added here.
void GameStateData::SetSmashPickupCollected(int i, bool on) {
    if (InRange(i, kGameSmashPickupBits, "smash pickup")) WriteFlag(kGsdSmashPickups, i, on);
}

bool GameStateData::GetSmashPickupCollected(int i) const {
    return InRange(i, kGameSmashPickupBits, "smash pickup") && ReadFlag(kGsdSmashPickups, i);
}

void GameStateData::SetPlayOnce(int id, bool on) {
    if (InRange(id, kGamePlayOnceIds, "play-once id")) WriteFlag(kGsdPlayOnce, id, on);
}

bool GameStateData::GetPlayOnce(int id) const {
    return InRange(id, kGamePlayOnceIds, "play-once id") && ReadFlag(kGsdPlayOnce, id);
}

// ---- minigames and enemies ----

void GameStateData::SetMinigamePlayed(int type, bool on) {
    // A record is 8 bytes: played at 0, win count at 1, best time as a float at 4. For type 2
    // these are bytes 16, 17 and 20 of the field; bytes 2 and 3 of a record are not touched here.
    if (block && InRange(type, kGameMiniGameTypes, "minigame"))
        block[kGsdMiniGames + kMiniGameRecordSize * type] = on;
}

bool GameStateData::GetMinigamePlayed(int type) const {
    return block && InRange(type, kGameMiniGameTypes, "minigame") &&
           block[kGsdMiniGames + kMiniGameRecordSize * type];
}

// The count is one byte, so 255 is the highest; it replaces the old count and is not added to it.
void GameStateData::SetMinigameWinCount(int type, u8 count) {
    if (block && InRange(type, kGameMiniGameTypes, "minigame"))
        block[kGsdMiniGames + kMiniGameRecordSize * type + 1] = count;
}

u8 GameStateData::GetMinigameWinCount(int type) const {
    if (!block || !InRange(type, kGameMiniGameTypes, "minigame")) return 0;
    return block[kGsdMiniGames + kMiniGameRecordSize * type + 1];
}

// Stores the time as given, without comparing it with the earlier best; that decision belongs to
// the caller.
void GameStateData::SetMinigameBestTime(int type, float time) {
    if (block && InRange(type, kGameMiniGameTypes, "minigame"))
        WriteBEF32(block + kGsdMiniGames + kMiniGameRecordSize * type + 4, time);
}

// 0 comes back for a bad type and also after a reset, so 0 alone does not prove that a time was
// recorded.
float GameStateData::GetMinigameBestTime(int type) const {
    if (!block || !InRange(type, kGameMiniGameTypes, "minigame")) return 0.0f;
    return ReadBEF32(block + kGsdMiniGames + kMiniGameRecordSize * type + 4);
}

// Two bytes per enemy, killed flag then kill count: enemy 3 uses bytes 6 and 7. These records are
// separate from the encountered bits, which have their own index range.
void GameStateData::SetEnemyKilled(int i, bool on) {
    if (block && InRange(i, kGameEnemyRecords, "enemy")) block[kGsdEnemyRecords + 2 * i] = on;
}

void GameStateData::SetEnemyKillCount(int i, u8 count) {
    // Setting the count leaves the killed flag alone, so a caller that wants both must set both.
    if (block && InRange(i, kGameEnemyRecords, "enemy"))
        block[kGsdEnemyRecords + 2 * i + 1] = count;
}

u8 GameStateData::GetEnemyKillCount(int i) const {
    if (!block || !InRange(i, kGameEnemyRecords, "enemy")) return 0;
    return block[kGsdEnemyRecords + 2 * i + 1];
}
