// The progress and save block: its byte image, the accessors' rules and the checks a loaded
// block passes before it is used.
#include "game/framework/gamestatedata.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <functional>
#include <limits>

#include "engine/core/endian.h"
#include "engine/core/timer.h"
#include "savefixture.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Writes v most significant byte first, with shifts of 24, 16, 8 and 0, so the expected images do
// not depend on the byte order of the machine that runs the tests: 0x6B0 becomes 00 00 06 B0. The
// four bytes from offset on must lie inside b.
void PutBE(Bytes& b, size_t offset, uint32_t v) {
    for (int i = 0; i < 4; i++)
        b[offset + size_t(i)] = uint8_t(v >> (24 - 8 * i));
}

// Copies the bits with memcpy, because reading a float through an integer pointer is undefined
// behaviour. 1.0f gives 0x3F800000.
uint32_t FloatBits(float f) {
    uint32_t v;
    memcpy(&v, &f, 4);
    return v;
}

// Adds nothing to the shared fixture, but gives these tests a suite name of their own.
class GameStateDataTest : public SaveBlockTest {};

TEST_F(GameStateDataTest, ResetWritesTheStartImage) {
    // The image is spelled out by offset instead of being built with the setters, so a wrong
    // setter cannot hide a wrong Reset. The first word is the block's own size, 0x6B0 = 1712,
    // which loading checks.
    Bytes expected(kGameStateDataSize, 0);
    PutBE(expected, 0x000, 0x000006B0);
    // What is not zero at the start: vibration, subtitles and sound type are 1, the sound volume
    // is 1.0 (0x3F800000), the music volume 0.4 (0x3ECCCCCD), lives 5 and health 3.
    expected[0x23] = 1;
    expected[0x26] = 1;
    expected[0x27] = 1;
    PutBE(expected, 0x028, 0x3F800000);
    PutBE(expected, 0x02C, 0x3ECCCCCD);
    PutBE(expected, 0x67C, 5);
    PutBE(expected, 0x680, 3);
    EXPECT_EQ(Block(), expected);
    EXPECT_FALSE(gsd().locked);

    // Reset after play clears every field again, including bytes no accessor reaches.
    gsd().SetCurrentLevel(9);
    gsd().SetPlayOnce(77, true);
    gsd().block[0x6A2] = 0xEE;
    gsd().Reset();
    EXPECT_EQ(Block(), expected);
    EXPECT_EQ(gsd().GetCurrentLevel(), 0);
    EXPECT_EQ(gsd().GetDorvinCurrentLives(), 5);
    EXPECT_EQ(gsd().GetDorvinCurrentHealth(), 3);
    EXPECT_EQ(gsd().GetBatteryPower(), 0);
    EXPECT_EQ(gsd().GetControlVibration(), 1);
    EXPECT_EQ(gsd().GetSubtitleEnable(), 1);
    EXPECT_EQ(gsd().GetSoundVolume(), 1.0f);
    EXPECT_EQ(gsd().GetMusicVolume(), 0.4f);
}

// Each accessor writes its own bytes, big-endian, and nothing else.
TEST_F(GameStateDataTest, EachAccessorWritesExactlyItsBytes) {
    // set runs on a freshly reset block, and bytes is what must then stand at offset.
    struct Case {
        const char* what;
        std::function<void(GameStateData&)> set;
        // The offsets follow from fixed records. A level has three bytes from 0x30 on, unlocked,
        // visited and completed, so level 5 visited is 0x30 + 5 * 3 + 1 = 0x40. A minigame has
        // eight from 0x70 on: played, wins, two reserved bytes and the best time as a float, so
        // number 14 starts at 0x70 + 14 * 8 = 0xE0. An enemy has two from 0xE8 on, killed and kill
        // count.
        size_t offset;
        // Flags are packed eight to a byte, lowest bit first: play-once 11215 is byte 11215 / 8 =
        // 1401 after 0x102, which is 0x67B, at bit 7, so 0x80. A gadget or invention keeps its
        // parts from bit 0 up and uses bit 7 for assembled.
        Bytes bytes;
    };
    // The odd inputs show how values are narrowed to one byte: screen mode 5 is stored as 1, while
    // control config 0x103 and sound type 0x202 keep their low bytes, 3 and 2. The battery is
    // 16.16 fixed point, so 100 becomes 00 64 00 00.
    const Case cases[] = {
        {"time stamp",
         [](GameStateData& g) {
             // Seven four-byte words in the order given here: 999 is 0x3E7 and 2026 is 0x7EA.
             g.SetTimeStamp(TimerInfo{13, 14, 15, 999, 31, 12, 2026});
         },
         0x004,
         {0, 0,    0, 13, 0, 0,  0, 14, 0, 0,  0, 15, 0,    0,
          3, 0xE7, 0, 0,  0, 31, 0, 0,  0, 12, 0, 0,  0x07, 0xEA}},
        {"screen mode", [](GameStateData& g) { g.SetScreenMode(5); }, 0x020, {1}},
        {"vibration", [](GameStateData& g) { g.SetControlVibration(0); }, 0x023, {0}},
        {"control config", [](GameStateData& g) { g.SetControlConfig(0x103); }, 0x024, {3}},
        {"subtitles", [](GameStateData& g) { g.SetSubtitleEnable(0); }, 0x026, {0}},
        {"sound type", [](GameStateData& g) { g.SetSoundType(0x202); }, 0x027, {2}},
        {"sound volume", [](GameStateData& g) { g.SetSoundVolume(0.5f); }, 0x028, {0x3F, 0, 0, 0}},
        {"music volume",
         [](GameStateData& g) { g.SetMusicVolume(0.25f); },
         0x02C,
         {0x3E, 0x80, 0, 0}},
        {"level 0 completed", [](GameStateData& g) { g.SetLevelCompleted(0, true); }, 0x032, {1}},
        {"level 5 visited", [](GameStateData& g) { g.SetLevelVisited(5, true); }, 0x040, {1}},
        {"level 12 unlocked", [](GameStateData& g) { g.SetLevelUnlocked(12, true); }, 0x054, {1}},
        {"current level", [](GameStateData& g) { g.SetCurrentLevel(7); }, 0x058, {0, 0, 0, 7}},
        {"last level", [](GameStateData& g) { g.SetLastLevel(12); }, 0x05C, {0, 0, 0, 12}},
        {"enemy kind 127",
         [](GameStateData& g) { g.SetEnemyEncountered(127, true); },
         0x06F,
         {0x80}},
        {"minigame 0 best time",
         [](GameStateData& g) { g.SetMinigameBestTime(0, 2.0f); },
         0x074,
         {0x40, 0, 0, 0}},
        {"minigame 14 played", [](GameStateData& g) { g.SetMinigamePlayed(14, true); }, 0x0E0, {1}},
        {"minigame 14 wins",
         [](GameStateData& g) { g.SetMinigameWinCount(14, 200); },
         0x0E1,
         {200}},
        {"enemy 4 killed", [](GameStateData& g) { g.SetEnemyKilled(4, true); }, 0x0F0, {1}},
        {"enemy 4 kill count", [](GameStateData& g) { g.SetEnemyKillCount(4, 9); }, 0x0F1, {9}},
        {"gadget 0 assembled",
         [](GameStateData& g) { g.SetWeaponAssembled(0, true); },
         0x0F2,
         {0x80}},
        {"gadget 4 part 6",
         [](GameStateData& g) { g.SetWeaponPartCollected(4, 6, true); },
         0x0F6,
         {0x40}},
        {"invention 3 assembled",
         [](GameStateData& g) { g.SetInventionAssembled(3, true); },
         0x0FA,
         {0x80}},
        {"invention 8 part 0",
         [](GameStateData& g) { g.SetInventionPartCollected(8, 0, true); },
         0x0FF,
         {0x01}},
        {"idol 7", [](GameStateData& g) { g.SetIdolCollected(7, true); }, 0x100, {0x80}},
        {"upgrade 2", [](GameStateData& g) { g.SetRuskoUpgradeCollected(2, true); }, 0x101, {0x04}},
        {"play-once 0", [](GameStateData& g) { g.SetPlayOnce(0, true); }, 0x102, {0x01}},
        {"play-once 11215", [](GameStateData& g) { g.SetPlayOnce(11215, true); }, 0x67B, {0x80}},
        {"lives",
         [](GameStateData& g) { g.SetDorvinCurrentLives(0x12345678); },
         0x67C,
         {0x12, 0x34, 0x56, 0x78}},
        {"health", [](GameStateData& g) { g.SetDorvinCurrentHealth(2); }, 0x680, {0, 0, 0, 2}},
        {"battery", [](GameStateData& g) { g.SetBatteryPower(100); }, 0x684, {0, 0x64, 0, 0}},
        {"white candy 99",
         [](GameStateData& g) { g.SetWhiteCandyCollected(12, 4, true); },
         0x6A1,
         {0x08}},
        {"nav chip 59",
         [](GameStateData& g) { g.SetNavChipCollected(11, 4, true); },
         0x6AA,
         {0x08}},
        {"smash pickup 12",
         [](GameStateData& g) { g.SetSmashPickupCollected(12, true); },
         0x6AC,
         {0x10}},
    };
    for (const Case& c : cases) {
        gsd().Reset();
        Bytes expected = Block();
        // Lays the case's bytes over the reset image. Comparing the whole block afterwards catches
        // a write that strays into a neighbouring field.
        std::copy(c.bytes.begin(), c.bytes.end(), expected.begin() + long(c.offset));
        c.set(gsd());
        EXPECT_EQ(Block(), expected) << c.what;
    }
}

// The setter holds health to 0..3, so 7 becomes 3 and -2 becomes 0, and the single steps stop at
// the same ends. The setter for lives has no such limit; there the steps do the stopping, at 0 and
// at INT_MAX.
TEST_F(GameStateDataTest, HealthAndLivesStayInTheirRanges) {
    struct Case {
        const char* what;
        int start;
        std::function<void(GameStateData&)> op;
        int health;
    };
    const Case cases[] = {
        {"set 7", 1, [](GameStateData& g) { g.SetDorvinCurrentHealth(7); }, 3},
        {"set -2", 1, [](GameStateData& g) { g.SetDorvinCurrentHealth(-2); }, 0},
        {"inc at 3", 3, [](GameStateData& g) { g.IncDorvinHealth(); }, 3},
        {"inc at 1", 1, [](GameStateData& g) { g.IncDorvinHealth(); }, 2},
        {"dec at 2", 2, [](GameStateData& g) { g.DecDorvinHealth(); }, 1},
        {"dec at 0", 0, [](GameStateData& g) { g.DecDorvinHealth(); }, 0},
        {"dec invincible", 2,
         [](GameStateData& g) {
             // Set inside the operation because the loop clears the flags before each case; set
             // any earlier, it would be gone by now.
             gb.invincible = true;
             g.DecDorvinHealth();
         },
         2},
        {"dec invulnerable", 2,
         [](GameStateData& g) {
             gb.invulnerable = true;
             g.DecDorvinHealth();
         },
         2},
    };
    for (const Case& c : cases) {
        // The cases that set invincible or invulnerable leave the flag on, so it has to go before
        // the next case starts.
        SaveTest_ClearFlags();
        gsd().SetDorvinCurrentHealth(c.start);
        c.op(gsd());
        EXPECT_EQ(gsd().GetDorvinCurrentHealth(), c.health) << c.what;
    }
    // The last case above leaves invulnerable set; the checks on lives start without it.
    SaveTest_ClearFlags();
    gsd().SetDorvinCurrentLives(0);
    gsd().DecDorvinLife();
    EXPECT_EQ(gsd().GetDorvinCurrentLives(), 0);
    gsd().SetDorvinCurrentLives(-4); // stored as given
    EXPECT_EQ(gsd().GetDorvinCurrentLives(), -4);
    // One more life would overflow the signed word, so the count has to stay where it is.
    gsd().SetDorvinCurrentLives(INT_MAX);
    gsd().IncDorvinLife();
    EXPECT_EQ(gsd().GetDorvinCurrentLives(), INT_MAX);
    gsd().SetDorvinCurrentLives(5);
    gsd().IncDorvinLife();
    EXPECT_EQ(gsd().GetDorvinCurrentLives(), 6);
}

int32_t StoredBattery() {
    // Reads the word itself, including the fraction that GetBatteryPower shifts away. It also
    // shows what is really stored while unlimited power makes the getter report 100.
    return int32_t(ReadBE32(gb.gameStateData.block + kGsdBattery));
}

TEST_F(GameStateDataTest, BatteryArithmetic) {
    struct Case {
        const char* what;
        int start;
        // ModBatteryPower takes a fraction of a full 100: 0.25 adds 25 units, so 30 becomes 55.
        // 0.001 is 0.1 of a unit, and 0.1 * 65536 = 6553.6 is cut to 6553. ModBatteryPowerUnits
        // takes whole units.
        std::function<void(GameStateData&)> op;
        // Results are held between 0 and INT32_MAX: 30 - 50 gives 0, and 40000, beyond the largest
        // whole part of 32767, gives INT32_MAX. NaN leaves the stored 30 as it was. The INT_MAX
        // and INT_MIN cases check that shifting or adding such a number does not wrap on the way
        // to the limit.
        int32_t stored;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const Case cases[] = {
        {"-0.5 on 30", 30, [](GameStateData& g) { g.ModBatteryPower(-0.5f); }, 0},
        {"0.25 on 30", 30, [](GameStateData& g) { g.ModBatteryPower(0.25f); }, 55 << 16},
        {"0.001 on 0", 0, [](GameStateData& g) { g.ModBatteryPower(0.001f); }, 6553},
        {"+12 units", 30, [](GameStateData& g) { g.ModBatteryPowerUnits(12); }, 42 << 16},
        {"-31 units", 30, [](GameStateData& g) { g.ModBatteryPowerUnits(-31); }, 0},
        {"set -5", 30, [](GameStateData& g) { g.SetBatteryPower(-5); }, 0},
        {"set 40000", 0, [](GameStateData& g) { g.SetBatteryPower(40000); }, INT32_MAX},
        {"NaN", 30, [nan](GameStateData& g) { g.ModBatteryPower(nan); }, 30 << 16},
        {"huge float", 30, [](GameStateData& g) { g.ModBatteryPower(1e30f); }, INT32_MAX},
        {"huge negative", 30, [](GameStateData& g) { g.ModBatteryPower(-1e30f); }, 0},
        {"INT_MAX units", 30, [](GameStateData& g) { g.ModBatteryPowerUnits(INT_MAX); }, INT32_MAX},
        {"INT_MIN units", 30, [](GameStateData& g) { g.ModBatteryPowerUnits(INT_MIN); }, 0},
    };
    for (const Case& c : cases) {
        gsd().SetBatteryPower(c.start);
        c.op(gsd());
        EXPECT_EQ(StoredBattery(), c.stored) << c.what;
        // The getter drops the fraction: 6553 >> 16 is 0, and INT32_MAX >> 16 is 32767.
        EXPECT_EQ(gsd().GetBatteryPower(), c.stored >> 16) << c.what;
    }

    // A long run of additions saturates instead of wrapping to a negative word.
    gsd().SetBatteryPower(0);
    // Each call adds 100 units. 327 calls reach 32700, the 328th would pass the limit with 32800,
    // and the rest have to leave the word at INT32_MAX.
    for (int i = 0; i < 1000; i++)
        gsd().ModBatteryPower(1.0f);
    EXPECT_EQ(StoredBattery(), INT32_MAX);
    EXPECT_EQ(gsd().GetBatteryPower(), 32767);
}

TEST_F(GameStateDataTest, UnlimitedPowerPinsTheBatteryAtFull) {
    gsd().SetBatteryPower(30);
    gb.unlimitedPower = true;
    const std::function<void(GameStateData&)> ops[] = {
        [](GameStateData& g) { g.SetBatteryPower(3); },
        [](GameStateData& g) { g.ModBatteryPower(-1.0f); },
        [](GameStateData& g) { g.ModBatteryPowerUnits(250); },
    };
    for (const auto& op : ops) {
        // With the flag on, this call already stores 100. Plain arithmetic would then give 3, 0
        // and 350 for the three operations, so a result of 100 shows that each of them obeys the
        // flag.
        gsd().SetBatteryPower(30);
        op(gsd());
        EXPECT_EQ(StoredBattery(), 100 << 16);
        EXPECT_EQ(gsd().GetBatteryPower(), 100);
    }
    // A loaded block's battery is kept as stored, yet reads as full.
    Bytes saved = Block();
    // Loading copies the word as it is, while the getter applies the flag when it is asked. That
    // is why the 7 shows again as soon as the flag goes off.
    PutBE(saved, kGsdBattery, 7 << 16);
    ASSERT_TRUE(gsd().LoadSaveGameData(saved.data(), int(saved.size())));
    EXPECT_EQ(StoredBattery(), 7 << 16);
    EXPECT_EQ(gsd().GetBatteryPower(), 100);
    gb.unlimitedPower = false;
    EXPECT_EQ(gsd().GetBatteryPower(), 7);
}

TEST_F(GameStateDataTest, CollectableFlagsFollowTheLevelTables) {
    // White candy 3 of level 2 is flag 13: level 0 holds none, level 1 ten.
    gsd().SetWhiteCandyCollected(2, 3, true);
    // Flag 10 + 3 = 13 is in byte 13 / 8 = 1 at bit 13 % 8 = 5, which is 0x20.
    EXPECT_EQ(gsd().block[kGsdWhiteCandies + 1], 0x20);
    EXPECT_TRUE(gsd().GetWhiteCandyCollected(2, 3));
    // The same index in level 1 is flag 3, which must not have been touched.
    EXPECT_FALSE(gsd().GetWhiteCandyCollected(1, 3));
    gsd().SetWhiteCandyCollected(12, 4, true);
    // Flag 13 from above and flag 99, the last candy of level 12.
    EXPECT_EQ(gsd().GetTotalWhiteCandiesCollected(), 2);
    gsd().SetWhiteCandyCollected(2, 3, false);
    EXPECT_EQ(gsd().block[kGsdWhiteCandies + 1], 0);

    // The first nav chip of each level that has any sits after the chips of the levels
    // before it.
    const int firstChip[kGameLevels] = {-1, 0, 10, -1, 15, 25, -1, 30, 40, -1, 45, 55, -1};
    // The steps between entries give the chips per level, ten for level 1 and five for level 2. An
    // entry of -1 marks a level without chips.
    for (int level = 0; level < kGameLevels; level++) {
        gsd().Reset();
        Bytes before = Block();
        gsd().SetNavChipCollected(level, 0, true);
        Bytes after = Block();
        // Such a level has to refuse even index 0, or it would set a flag of the next level that
        // has chips: for level 3 that would be flag 15, the first chip of level 4.
        if (firstChip[level] < 0) {
            EXPECT_EQ(after, before) << "level " << level << " has no chips";
            continue;
        }
        int flag = firstChip[level];
        Bytes expected = before;
        // Level 5, for example, starts at flag 25, which is byte 3, bit 1, so the byte becomes
        // 0x02.
        expected[size_t(kGsdNavChips + flag / 8)] = uint8_t(1 << (flag % 8));
        EXPECT_EQ(after, expected) << "level " << level;
        EXPECT_TRUE(gsd().GetNavChipCollected(level, 0)) << "level " << level;
    }
}

TEST_F(GameStateDataTest, LevelsGadgetsAndSettingsBytes) {
    // SetCurrentLevel moves the level it replaces into the last level, so it takes two calls to
    // get a known value there: 4 and then 7 leaves 4 as the last level.
    gsd().SetCurrentLevel(4);
    gsd().SetCurrentLevel(7);
    EXPECT_EQ(gsd().GetCurrentLevel(), 7);
    EXPECT_EQ(gsd().GetLastLevel(), 4);

    gsd().SetWeaponPartCollected(1, 2, true);
    gsd().SetWeaponAssembled(1, true);
    // Part 2 is bit 2 (0x04) and assembled is bit 7 (0x80) of the same byte.
    EXPECT_EQ(gsd().block[kGsdGadgets + 1], 0x84);
    // These getters return the masked bit, here 0x04, and not 1, so a caller has to test for
    // non-zero instead of comparing with 1.
    EXPECT_EQ(gsd().GetWeaponPartCollected(1, 2), 0x04);
    EXPECT_EQ(gsd().GetWeaponPartCollected(1, 3), 0);
    EXPECT_EQ(gsd().GetWeaponAssembled(1), 0x80);
    // Taking the assembled bit away must leave the collected parts in the same byte alone.
    gsd().SetWeaponAssembled(1, false);
    EXPECT_EQ(gsd().block[kGsdGadgets + 1], 0x04);

    gsd().SetScreenMode(1);
    gsd().SetControlConfig(2);
    // The pointer leads into the block itself and is not a copy. locked is set by this call and
    // stays so until the matching Release.
    u8* settings = gsd().GetGameSettingsData();
    EXPECT_EQ(settings, gsd().block + 0x20);
    EXPECT_TRUE(gsd().locked);
    // The bytes 0x20 to 0x2F: screen mode 1, two reserved, vibration 1, control config 2, one
    // reserved, subtitles 1, sound type 1, then the volumes 1.0 and 0.4 as big-endian floats.
    const Bytes expected = {1, 0, 0, 1, 2, 0, 1, 1, 0x3F, 0x80, 0, 0, 0x3E, 0xCC, 0xCC, 0xCD};
    EXPECT_EQ(Bytes(settings, settings + 16), expected);
    gsd().ReleaseGameSettingsData();
    EXPECT_FALSE(gsd().locked);
    EXPECT_EQ(gsd().GetSaveGameData(), gsd().block);
    EXPECT_TRUE(gsd().locked);
    gsd().ReleaseSaveGameData();
    EXPECT_FALSE(gsd().locked);
}

// Indexes from level data or a save that fall outside their field change nothing and read
// as 0.
TEST_F(GameStateDataTest, IndexesOutsideTheirFieldAreRefused) {
    // Each case tries both directions: set must leave the block as it was, and get must return 0.
    // The getter may belong to a neighbouring field of the same record, as with level 13, where
    // completed is written and visited is read.
    struct Case {
        const char* what;
        std::function<void(GameStateData&)> set;
        std::function<int(GameStateData&)> get;
    };
    // The candy and nav chip cases at the level's count differ from the others: the flag exists
    // but belongs to another level. Nav chip 5 of level 2 would be flag 10 + 5 = 15, the first
    // chip of level 4, so a check against the size of the whole field would let it through.
    const Case cases[] = {
        {"level -1", [](GameStateData& g) { g.SetLevelUnlocked(-1, true); },
         [](GameStateData& g) { return int(g.GetLevelUnlocked(-1)); }},
        {"level 13", [](GameStateData& g) { g.SetLevelCompleted(13, true); },
         [](GameStateData& g) { return int(g.GetLevelVisited(13)); }},
        {"current level 13", [](GameStateData& g) { g.SetCurrentLevel(13); },
         [](GameStateData& g) { return g.GetCurrentLevel() + g.GetLastLevel(); }},
        {"last level -1", [](GameStateData& g) { g.SetLastLevel(-1); },
         [](GameStateData& g) { return g.GetLastLevel(); }},
        {"enemy kind 128", [](GameStateData& g) { g.SetEnemyEncountered(128, true); },
         [](GameStateData& g) { return int(g.GetEnemyEncountered(128)); }},
        {"gadget 5", [](GameStateData& g) { g.SetWeaponAssembled(5, true); },
         [](GameStateData& g) { return g.GetWeaponAssembled(5); }},
        {"gadget part 7", [](GameStateData& g) { g.SetWeaponPartCollected(0, 7, true); },
         [](GameStateData& g) { return g.GetWeaponPartCollected(0, 7); }},
        {"invention 9", [](GameStateData& g) { g.SetInventionPartCollected(9, 0, true); },
         [](GameStateData& g) { return g.GetInventionAssembled(9); }},
        {"invention part -1", [](GameStateData& g) { g.SetInventionPartCollected(0, -1, true); },
         [](GameStateData& g) { return g.GetInventionPartCollected(0, -1); }},
        {"idol 8", [](GameStateData& g) { g.SetIdolCollected(8, true); },
         [](GameStateData& g) { return int(g.GetIdolCollected(8)); }},
        {"upgrade 8", [](GameStateData& g) { g.SetRuskoUpgradeCollected(8, true); },
         [](GameStateData& g) { return g.GetRuskoUpgradeCollected(8); }},
        {"minigame none (16)", [](GameStateData& g) { g.SetMinigameWinCount(16, 3); },
         [](GameStateData& g) { return int(g.GetMinigameWinCount(16)); }},
        {"minigame 15", [](GameStateData& g) { g.SetMinigameBestTime(15, 9.0f); },
         [](GameStateData& g) { return int(g.GetMinigameBestTime(15)) + g.GetMinigamePlayed(15); }},
        {"enemy 5", [](GameStateData& g) { g.SetEnemyKillCount(5, 3); },
         [](GameStateData& g) { return int(g.GetEnemyKillCount(5)); }},
        {"smash 40", [](GameStateData& g) { g.SetSmashPickupCollected(40, true); },
         [](GameStateData& g) { return int(g.GetSmashPickupCollected(40)); }},
        {"play-once 11216", [](GameStateData& g) { g.SetPlayOnce(11216, true); },
         [](GameStateData& g) { return int(g.GetPlayOnce(11216)); }},
        {"play-once -1", [](GameStateData& g) { g.SetPlayOnce(-1, true); },
         [](GameStateData& g) { return int(g.GetPlayOnce(-1)); }},
        {"candy at the level's count",
         [](GameStateData& g) { g.SetWhiteCandyCollected(3, 5, true); },
         [](GameStateData& g) { return int(g.GetWhiteCandyCollected(3, 5)); }},
        {"candy of level 13", [](GameStateData& g) { g.SetWhiteCandyCollected(13, 0, true); },
         [](GameStateData& g) { return int(g.GetWhiteCandyCollected(13, 0)); }},
        {"nav chip at the level's count",
         [](GameStateData& g) { g.SetNavChipCollected(2, 5, true); },
         [](GameStateData& g) { return int(g.GetNavChipCollected(2, 5)); }},
        {"nav chip -1", [](GameStateData& g) { g.SetNavChipCollected(1, -1, true); },
         [](GameStateData& g) { return int(g.GetNavChipCollected(1, -1)); }},
    };
    for (const Case& c : cases) {
        // The reset also serves the last check: current and last level are 0 after it, so their
        // getters can be held to the same 0 as the rest.
        gsd().Reset();
        Bytes before = Block();
        c.set(gsd());
        EXPECT_EQ(Block(), before) << c.what;
        EXPECT_EQ(c.get(gsd()), 0) << c.what;
    }
}

// A block outside Init..Deinit: nothing is read or written.
TEST(GameStateDataNoBlock, AccessorsDoNothingWithoutABlock) {
    // Init has not run on this object, so it has no block to work on. Setters then return without
    // effect, getters give 0, false or null, and loading reports failure.
    GameStateData g;
    g.SetCurrentLevel(3);
    g.SetPlayOnce(5, true);
    g.SetBatteryPower(20);
    EXPECT_EQ(g.GetCurrentLevel(), 0);
    EXPECT_FALSE(g.GetPlayOnce(5));
    EXPECT_EQ(g.GetControlConfig(), 0);
    EXPECT_EQ(g.GetSaveGameData(), nullptr);
    u8 data[kGameStateDataSize] = {};
    EXPECT_FALSE(g.LoadSaveGameData(data, kGameStateDataSize));
}

// ---- loading a block ----

// A good save that differs from the Reset image everywhere it can, reserved bytes included.
Bytes GoodSave() {
    GameStateData& g = gb.gameStateData;
    // Works on the live global block and leaves this save in it, so a test has to Reset before it
    // sets up a state of its own.
    g.Reset();
    g.SetTimeStamp(TimerInfo{10, 7, 0, 0, 5, 3, 2026});
    // Two calls fill both level words: the last level becomes 5 and the current level 12, the
    // highest valid one.
    g.SetCurrentLevel(5);
    g.SetCurrentLevel(12);
    g.SetDorvinCurrentHealth(1);
    g.SetDorvinCurrentLives(2);
    g.SetControlConfig(3);
    g.SetScreenMode(1);
    // 0.0 and 1.0 are the two ends of the volume range; both have to load unchanged.
    g.SetSoundVolume(0.0f);
    g.SetMusicVolume(1.0f);
    g.SetPlayOnce(1234, true);
    g.SetBatteryPower(77);
    Bytes b(g.block, g.block + kGameStateDataSize);
    // These bytes lie between the fields. The filler shows whether loading carries them over as
    // they are instead of clearing them or refusing the block.
    for (size_t reserved : {0x21, 0x22, 0x25, 0x57, 0x72, 0x688, 0x694, 0x6A2})
        b[reserved] = 0xA5;
    return b;
}

TEST_F(GameStateDataTest, LoadedBlocksAreCheckedBeforeUse) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    struct Case {
        const char* what;
        std::function<void(Bytes&)> damage;
        // The length passed to the call. The buffer itself is 1712 bytes in each case.
        int size;
        // A wrong length, a wrong size word or a level outside 0..12 refuses the block as a whole.
        // Bad health, lives and settings are mended, and the block is accepted.
        bool accepted;
        std::function<void(Bytes&)> repair; // what the accepted block looks like
    };
    auto none = [](Bytes&) {};
    // The captures are by value because the returned function is called after the parameters of
    // the helper are gone.
    auto at = [](size_t offset, uint32_t v) { return [=](Bytes& b) { PutBE(b, offset, v); }; };
    auto byte = [](size_t offset, uint8_t v) { return [=](Bytes& b) { b[offset] = v; }; };
    auto vol = [](size_t offset, float v) {
        return [=](Bytes& b) { PutBE(b, offset, FloatBits(v)); };
    };
    // Health goes to the nearer end of 0..3, and negative lives become 0. A control config above 3
    // falls back to 0, while the on/off bytes become 1. A NaN or infinite volume gets its Reset
    // value, 1.0 for sound and 0.4 for music; a finite one goes to the nearer end, 1.5 to 1.0 and
    // -0.5 to 0.0. 0xB0060000 is 1712 with its bytes reversed.
    const Case cases[] = {
        {"good", none, 1712, true, none},
        {"short buffer", none, 1711, false, none},
        {"long buffer", none, 1713, false, none},
        {"size word", at(kGsdSize, 1711), 1712, false, none},
        {"size word little-endian", at(kGsdSize, 0xB0060000), 1712, false, none},
        {"current level 13", at(kGsdCurrentLevel, 13), 1712, false, none},
        {"current level -1", at(kGsdCurrentLevel, uint32_t(-1)), 1712, false, none},
        {"current level 40", at(kGsdCurrentLevel, 40), 1712, false, none},
        {"last level 13", at(kGsdLastLevel, 13), 1712, false, none},
        {"last level negative", at(kGsdLastLevel, 0x80000000), 1712, false, none},
        {"health 7", at(kGsdHealth, 7), 1712, true, at(kGsdHealth, 3)},
        {"health -1", at(kGsdHealth, uint32_t(-1)), 1712, true, at(kGsdHealth, 0)},
        {"lives -3", at(kGsdLives, uint32_t(-3)), 1712, true, at(kGsdLives, 0)},
        {"control config 4", byte(kGsdControlConfig, 4), 1712, true, byte(kGsdControlConfig, 0)},
        {"control config 255", byte(kGsdControlConfig, 255), 1712, true,
         byte(kGsdControlConfig, 0)},
        {"screen mode 2", byte(kGsdScreenMode, 2), 1712, true, byte(kGsdScreenMode, 1)},
        {"vibration 200", byte(kGsdVibration, 200), 1712, true, byte(kGsdVibration, 1)},
        {"subtitles 9", byte(kGsdSubtitles, 9), 1712, true, byte(kGsdSubtitles, 1)},
        {"sound volume NaN", vol(kGsdSoundVolume, nan), 1712, true, vol(kGsdSoundVolume, 1.0f)},
        {"sound volume inf", vol(kGsdSoundVolume, inf), 1712, true, vol(kGsdSoundVolume, 1.0f)},
        {"music volume NaN", vol(kGsdMusicVolume, nan), 1712, true, vol(kGsdMusicVolume, 0.4f)},
        {"music volume -inf", vol(kGsdMusicVolume, -inf), 1712, true, vol(kGsdMusicVolume, 0.4f)},
        {"sound volume 1.5", vol(kGsdSoundVolume, 1.5f), 1712, true, vol(kGsdSoundVolume, 1.0f)},
        {"music volume -0.5", vol(kGsdMusicVolume, -0.5f), 1712, true, vol(kGsdMusicVolume, 0.0f)},
    };
    for (const Case& c : cases) {
        Bytes save = GoodSave();
        c.damage(save);
        // GoodSave has just left its save in the live block. After the reset, level 3 sets the
        // block apart from both the reset image and the save, so a refused load that had already
        // copied or cleared something would show.
        gsd().Reset();
        gsd().SetCurrentLevel(3);
        const Bytes live = Block();
        // A copy of the input, kept to show that repairs are made in the live block and not in the
        // caller's buffer.
        Bytes given = save;
        bool accepted = gsd().LoadSaveGameData(save.data(), c.size);
        EXPECT_EQ(accepted, c.accepted) << c.what;
        EXPECT_EQ(save, given) << c.what << ": the caller's buffer was changed";
        if (!accepted) {
            EXPECT_EQ(Block(), live) << c.what;
            continue;
        }
        // The expectation is the damaged save with the repair laid over it: the other bytes, the
        // 0xA5 filler included, have to arrive unchanged.
        Bytes expected = save;
        c.repair(expected);
        EXPECT_EQ(Block(), expected) << c.what;
    }
}

} // namespace
