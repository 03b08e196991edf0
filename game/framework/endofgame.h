// Game state 5, "EndOfGame": the closing credits after the final boss, in a UI system
// ("NoisySystem") and a view of its own, loaded from "EndOfGame.ui" with the screen
// "Scr_Credits" pushed. When no screen is left (the credits closed, or the layout could not
// be loaded) it returns to the front end, starting the main-menu music as it leaves.
#pragma once

class View;
class UISystem;

extern View* pEndOfGameView;       // null outside the state
extern UISystem* pEndOfGameSystem; // null outside the state

void EndOfGame_Init();
void EndOfGame_Update();
void EndOfGame_Draw();
void EndOfGame_Deinit();
