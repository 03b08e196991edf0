// Game state 5, "EndOfGame": the closing credits after the final boss, in a UI system
// ("NoisySystem") and a view of its own, loaded from "EndOfGame.ui" with the screen
// "Scr_Credits" pushed. On the roll A asks for the level select and B for the front end.
// When no screen is left (the roll ended and the layout closed it, or the layout could not
// be loaded) it returns to the front end, starting the main-menu music as it leaves.
#pragma once

class View;
class UISystem;

extern View* pEndOfGameView;       // null outside the state
extern UISystem* pEndOfGameSystem; // null outside the state

// The element types of the state's layout: the widgets it uses and the credits screen; a
// type already in the registry is not added again.
void EndOfGame_RegisterUITypes();

void EndOfGame_Init();
void EndOfGame_Update();
void EndOfGame_Draw();
void EndOfGame_Deinit();
