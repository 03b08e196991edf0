// The game's entry points called by the engine.
#pragma once

// Hands the entry points below to the engine; called before the engine starts.
void Game_Register();

void Game_InitSystem();
void Game_Init();
int Game_Update();
void Game_Draw();
void Game_Deinit();
