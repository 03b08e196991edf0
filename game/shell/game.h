// The game's entry points called by the engine.
#pragma once

// Hands the entry points below to the engine; called before the engine starts.
void Game_Register();

void Game_InitSystem();
void Game_Init();
int Game_Update();
void Game_Draw();
void Game_Deinit();

// The services every level leans on, for the whole run: the collision and line managers in
// gb, the NyxProp module over them (with the level's least fading-prop alpha), and the rope
// and cable tubes' detail. Game_StopServices releases them again.
void Game_StartServices();
void Game_StopServices();

// Start-up steps, public for tests: the development switches read into gb (flags, start
// level and position), then, once the progress block exists, the start level made current
// and the gadgets of "allweapons" or "dev" granted.
void Game_ReadSwitches();
void Game_ApplyStartSwitches();
