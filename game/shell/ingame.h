// Game state 4, "InGame": play. It sets up the level's play-time services, runs the world
// once per frame in a fixed order, opens the pause menu, the level-information page or the
// restart screen, draws the world, the overlays and the HUD, and releases the level when the
// state is left (its table flags pop every heap mark then).
#pragma once

// Logical pad buttons of the input that open the pause menu and the level information.
enum { kInGamePauseButton = 12, kInGameLevelInfoButton = 13 };

// The entry autosave is still to be requested.
extern bool bTriggerAutoSaveOnEnterLevel;

// The player's pad: connected, missing or not yet known (Input_GetDeviceStatus's answer).
int InGame_DeviceStatus();

void InGame_Init();
void InGame_Update();
void InGame_Draw();
void InGame_Deinit();
