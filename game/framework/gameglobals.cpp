/*
 * Defines the shared globals object, sets its start-up player state and copies the gadget switches
 * into the progress data.
 */
#include "game/framework/gameglobals.h"

#include "game/framework/gamecodes.h"

GameGlobals gb;

void GameGlobals::Init() {
    hero = nullptr;
    playerControlEnabled = true;
    stickMask = false;
    padConnected = true;
}

// How many gadgets each level grants while levelToolsOnly is set.
static int ToolsOfLevel(int level) {
    if (level <= kLevelW1a) return 0;
    if (level == kLevelW2a) return 1;
    if (level <= kLevelW3a) return 2;
    if (level <= kLevelW5a) return 3;
    if (level <= kLevelW6a) return 4;
    return kGameTools;
}

void Cheat_EnableWeapons() {
    if (gb.levelToolsOnly) {
        int granted = ToolsOfLevel(gb.gameStateData.GetCurrentLevel());
        for (int i = 0; i < kGameTools; i++)
            gb.toolEnabled[i] = i < granted;
    }
    // Without levelToolsOnly the switches are taken as they stand, and a false one clears that
    // gadget's assembled bit.
    for (int i = 0; i < kGameTools; i++)
        gb.gameStateData.SetWeaponAssembled(i, gb.toolEnabled[i]);
}
