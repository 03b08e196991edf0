// The input is a save block as a card could hand it over: the validating load, then every
// accessor with indexes taken from the data. An accepted block must hold its fields in range.
#include <cmath>
#include <cstdint>
#include <cstring>

#include "engine/core/endian.h"
#include "fuzz/fuzzenv.h"
#include "game/framework/gameglobals.h"
#include "game/triggers/playonce.h"

// Hands one block to LoadSaveGameData, then drives the accessors of the same global game state
// with five-byte commands from the rest of the input. A load that succeeds must pass
// CheckAccepted. The commands run after a refused load too, on the state left by Reset. Each
// broken expectation ends in Check, whose trap makes the fuzzer report the input.
static void Check(bool ok) {
    if (!ok) __builtin_trap();
}

static void CheckAccepted(GameStateData& g) {
    const u8* b = g.block;
    // The size is read straight from the block as a big-endian word; the fields below go through
    // their getters.
    Check(ReadBE32(b + kGsdSize) == u32(kGameStateDataSize));
    Check(g.GetCurrentLevel() >= 0 && g.GetCurrentLevel() < kGameLevels);
    Check(g.GetLastLevel() >= 0 && g.GetLastLevel() < kGameLevels);
    Check(g.GetDorvinCurrentHealth() >= 0 && g.GetDorvinCurrentHealth() <= 3);
    Check(g.GetDorvinCurrentLives() >= 0);
    Check(g.GetControlConfig() <= 3);
    Check(g.GetScreenMode() <= 1 && g.GetControlVibration() <= 1 && g.GetSubtitleEnable() <= 1);
    for (float v : {g.GetSoundVolume(), g.GetMusicVolume()})
        Check(std::isfinite(v) && v >= 0.0f && v <= 1.0f);
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Fuzz_Start();
    GameStateData& g = gb.gameStateData;
    // The state is global and outlives a call, so it is reset for each input, while Init runs only
    // until a block exists.
    if (!g.block) g.Init();
    g.Reset();
    // A reserved settings byte chooses the cheat flags, so accepted blocks see them too.
    u8 flags = size > 0x21 ? data[0x21] : 0;
    // Bit 0 and bit 1 of the byte: 3 turns both on. Both are assigned for every input because gb
    // keeps them between calls.
    gb.unlimitedPower = flags & 1;
    gb.invulnerable = flags & 2;

    // Taken after Reset and before the load, so that a refused load can be shown to have changed
    // no byte.
    u8 before[kGameStateDataSize];
    memcpy(before, g.block, sizeof(before));
    // The top bit of the second byte selects the real input size as the claimed one. Ten bytes
    // with 0x80 there claim 10; with 0x00 they claim a full block whose tail is the buffer's
    // zeros.
    int claimed = size >= 2 && (data[1] & 0x80) ? int(size) : kGameStateDataSize;
    u8 buffer[kGameStateDataSize] = {};
    memcpy(buffer, data, size < sizeof(buffer) ? size : sizeof(buffer));
    if (g.LoadSaveGameData(buffer, claimed)) {
        CheckAccepted(g);
    } else {
        Check(memcmp(before, g.block, sizeof(before)) == 0);
    }

    // Indexes from the bytes past the block, two bytes each, signed.
    const uint8_t* p = data + (size < sizeof(buffer) ? size : sizeof(buffer));
    const uint8_t* end = data + size;
    // A command is a selector, a two-byte index, a signed byte and a flag byte. An input no longer
    // than the block gives none, and a tail of one to four bytes is ignored.
    while (end - p >= 5) {
        // High byte first: FF FE gives -2, so negative and far too large indexes reach the
        // accessors as well.
        int i = int(int16_t(p[1] << 8 | p[2]));
        int j = int(int8_t(p[3]));
        bool on = p[4] & 1;
        // Remainder 15 has no case of its own and reaches the default, so selectors 15 and 31 both
        // run the controller.
        switch (p[0] % 16) {
        case 0:
            g.SetLevelUnlocked(i, on);
            g.GetLevelVisited(i);
            g.SetLevelCompleted(i, on);
            break;
        case 1:
            g.SetEnemyEncountered(i, on);
            g.GetEnemyEncountered(i);
            break;
        case 2:
            g.SetWeaponPartCollected(i, j, on);
            g.GetWeaponPartCollected(i, j);
            g.SetWeaponAssembled(i, on);
            g.GetWeaponAssembled(i);
            break;
        case 3:
            g.SetInventionPartCollected(i, j, on);
            g.GetInventionPartCollected(i, j);
            g.SetInventionAssembled(i, on);
            g.GetInventionAssembled(i);
            break;
        case 4:
            g.SetIdolCollected(i, on);
            g.GetIdolCollected(i);
            g.SetRuskoUpgradeCollected(i, on);
            g.GetRuskoUpgradeCollected(i);
            break;
        case 5:
            g.SetWhiteCandyCollected(i, j, on);
            g.GetWhiteCandyCollected(i, j);
            g.GetTotalWhiteCandiesCollected();
            break;
        case 6:
            g.SetNavChipCollected(i, j, on);
            g.GetNavChipCollected(i, j);
            break;
        case 7:
            g.SetSmashPickupCollected(i, on);
            g.GetSmashPickupCollected(i);
            break;
        case 8:
            g.SetPlayOnce(i, on);
            g.GetPlayOnce(i);
            break;
        case 9:
            g.SetMinigamePlayed(i, on);
            g.GetMinigamePlayed(i);
            // With j = -1 the count becomes 255, while the best time below becomes -1.0.
            g.SetMinigameWinCount(i, u8(j));
            g.GetMinigameWinCount(i);
            g.SetMinigameBestTime(i, float(j));
            g.GetMinigameBestTime(i);
            break;
        case 10:
            g.SetEnemyKilled(i, on);
            g.SetEnemyKillCount(i, u8(j));
            g.GetEnemyKillCount(i);
            break;
        case 11:
            // Scaling reaches large changes of either sign without overflowing an int: i = 2 and j
            // = -5 give 1995.
            g.ModBatteryPowerUnits(i * 1000 + j);
            Check(ReadBES32(g.block + kGsdBattery) >= 0);
            break;
        case 12: {
            float f;
            // The four bytes after the selector are taken as a raw float, so NaN and infinities
            // occur; the stored charge must still not be negative.
            memcpy(&f, p + 1, 4);
            g.ModBatteryPower(f);
            Check(ReadBES32(g.block + kGsdBattery) >= 0);
            break;
        }
        case 13:
            g.SetCurrentLevel(i);
            g.SetLastLevel(j);
            Check(g.GetCurrentLevel() >= 0 && g.GetCurrentLevel() < kGameLevels);
            break;
        case 14:
            g.SetDorvinCurrentHealth(i);
            g.DecDorvinHealth();
            g.IncDorvinHealth();
            g.DecDorvinLife();
            g.IncDorvinLife();
            Check(g.GetDorvinCurrentHealth() >= 0 && g.GetDorvinCurrentHealth() <= 3);
            break;
        default: {
            PlayOnceController c;
            c.Init();
            // Set after Init, so that Init cannot overwrite it.
            c.playOnceId = i;
            c.HasPlayed();
            c.TestAndPlay();
            break;
        }
        }
        p += 5;
    }
    return 0;
}
