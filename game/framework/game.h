// The game's entry points called by the engine.
#pragma once

void Game_InitSystem();
void Game_Init();
int Game_Update();
void Game_Draw();
void Game_Deinit();
