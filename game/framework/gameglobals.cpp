#include "game/framework/gameglobals.h"

GameGlobals gb;

void GameGlobals::Init() {
    hero = nullptr;
    playerControlEnabled = true;
    stickMask = false;
    padConnected = true;
}

// How many gadgets each level grants while levelToolsOnly is set.
static int ToolsOfLevel(int level) {
    if (level <= 0) return 0;
    if (level == 1) return 1;
    if (level <= 4) return 2;
    if (level <= 7) return 3;
    if (level <= 10) return 4;
    return kGameTools;
}

void Cheat_EnableWeapons() {
    if (gb.levelToolsOnly) {
        int granted = ToolsOfLevel(gb.gameStateData.GetCurrentLevel());
        for (int i = 0; i < kGameTools; i++)
            gb.toolEnabled[i] = i < granted;
    }
    for (int i = 0; i < kGameTools; i++)
        gb.gameStateData.SetWeaponAssembled(i, gb.toolEnabled[i]);
}
