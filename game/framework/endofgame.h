// Game state 5, "EndOfGame": the closing credits after the final boss, in a UI system and a
// view of its own; when its screens have all closed it returns to the front end, starting
// the main-menu music as it leaves.
#pragma once

void EndOfGame_Init();
void EndOfGame_Update();
void EndOfGame_Draw();
void EndOfGame_Deinit();
