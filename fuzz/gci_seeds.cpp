// Makes the card-file target's seeds with the engine itself: the game's progress block saved
// through the card engine as the game saves it, in the card layout fuzz/gci_fuzz.cpp reads.
//   fuzz_gci_seeds OUT [BLOCKS]  writes into the folder OUT: "new" (a new game), "levelNN"
//                        (one save per level, with the levels before it completed and some of
//                        its collectables taken), "limits" (every counter and flag at its
//                        limit); and into the folder BLOCKS the progress blocks of "new" and
//                        "limits" as a card hands them to the game (the save-block target's
//                        seeds)
#include <stdlib.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "fuzz/gcicard.h"
#include "game/framework/gameglobals.h"
#include "game/framework/gamestatedata.h"

namespace {

// Every counter at its highest, every flag set, every setting at the top of its range.
void AtTheLimits(GameStateData& g) {
    g.Reset();
    g.SetCurrentLevel(kGameLevels - 1);
    g.SetLastLevel(kGameLevels - 1);
    for (int l = 0; l < kGameLevels; l++) {
        g.SetLevelUnlocked(l, true);
        g.SetLevelVisited(l, true);
        g.SetLevelCompleted(l, true);
        g.SetSmashPickupCollected(l, true);
        for (int c = 0; c < gWhiteCandiesPerLevel[l]; c++)
            g.SetWhiteCandyCollected(l, c, true);
        for (int c = 0; c < gNavChipsPerLevel[l]; c++)
            g.SetNavChipCollected(l, c, true);
    }
    for (int i = 0; i < kGameEnemyKinds; i++)
        g.SetEnemyEncountered(i, true);
    for (int i = 0; i < kGameEnemyRecords; i++) {
        g.SetEnemyKilled(i, true);
        g.SetEnemyKillCount(i, 255);
    }
    for (int i = 0; i < kGameMiniGameTypes; i++) {
        g.SetMinigamePlayed(i, true);
        g.SetMinigameWinCount(i, 255);
        g.SetMinigameBestTime(i, 3.4e38f);
    }
    for (int i = 0; i < kGameGadgets; i++) {
        for (int p = 0; p < kGameItemParts; p++)
            g.SetWeaponPartCollected(i, p, true);
        g.SetWeaponAssembled(i, true);
    }
    for (int i = 0; i < kGameInventions; i++) {
        for (int p = 0; p < kGameItemParts; p++)
            g.SetInventionPartCollected(i, p, true);
        g.SetInventionAssembled(i, true);
    }
    for (int i = 0; i < kGameIdols; i++)
        g.SetIdolCollected(i, true);
    for (int i = 0; i < kGameRuskoUpgrades; i++)
        g.SetRuskoUpgradeCollected(i, true);
    for (int i = 0; i < kGamePlayOnceIds; i++)
        g.SetPlayOnce(i, true);
    g.SetDorvinCurrentLives(0x7FFFFFFF);
    g.SetDorvinCurrentHealth(3);
    g.SetBatteryPower(100);
    g.SetSoundVolume(1.0f);
    g.SetMusicVolume(1.0f);
    g.SetControlConfig(3);
    g.SetScreenMode(1);
    g.SetControlVibration(1);
    g.SetSubtitleEnable(1);
}

// The progress of a player who has reached `level`.
void AtLevel(GameStateData& g, int level) {
    g.Reset();
    g.SetCurrentLevel(level);
    g.SetLastLevel(level > 0 ? level - 1 : 0);
    for (int l = 0; l <= level; l++) {
        g.SetLevelUnlocked(l, true);
        g.SetLevelVisited(l, true);
        if (l < level) g.SetLevelCompleted(l, true);
    }
    for (int c = 0; c < gWhiteCandiesPerLevel[level]; c += 2)
        g.SetWhiteCandyCollected(level, c, true);
    if (gNavChipsPerLevel[level] > 0) g.SetNavChipCollected(level, 0, true);
    if (gLevelCollectables[level][0] >= 0)
        g.SetWeaponPartCollected(gLevelCollectables[level][0], level % kGameItemParts, true);
    g.SetPlayOnce(level * 97, true);
    g.SetBatteryPower(10 * level);
    g.SetDorvinCurrentLives(3 + level);
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2 && argc != 3) {
        fprintf(stderr, "usage: fuzz_gci_seeds OUT [BLOCKS]\n");
        return 2;
    }
    std::string card = GciCard_Start();
    if (card.empty()) {
        fprintf(stderr, "fuzz_gci_seeds: no card folder\n");
        return 1;
    }
    GameStateData& g = gb.gameStateData;
    g.Init();
    auto save = [&](const std::string& name) {
        if (!GciCard_Save(g.GetSaveGameData())) return false;
        g.ReleaseSaveGameData();
        std::ifstream in(GciCard_File(), std::ios::binary);
        std::vector<char> bytes((std::istreambuf_iterator<char>(in)), {});
        std::ofstream out(std::string(argv[1]) + "/" + name, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), std::streamsize(bytes.size()));
        return !bytes.empty() && bool(out);
    };
    // The block alone, as the card layer hands it to the game's progress loader.
    auto block = [&](const std::string& name) {
        if (argc < 3) return true;
        const u8* data = g.GetSaveGameData();
        std::ofstream out(std::string(argv[2]) + "/" + name, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), kGameStateDataSize);
        g.ReleaseSaveGameData();
        return bool(out);
    };
    bool ok = true;
    g.Reset();
    ok = ok && save("new") && block("new");
    for (int l = 0; l < kGameLevels && ok; l++) {
        AtLevel(g, l);
        char name[16];
        snprintf(name, sizeof(name), "level%02d", l);
        ok = save(name);
    }
    AtTheLimits(g);
    ok = ok && save("limits") && block("limits");
    remove(GciCard_File().c_str());
    remove(card.c_str());
    if (!ok) fprintf(stderr, "fuzz_gci_seeds: a save failed\n");
    return ok ? 0 : 1;
}
