// Every folder's class rows, added to the class table when the game starts.
#pragma once

// Each folder registers its rows, lowest floor first, then the level the engine's and the demo
// its own (with its extras); a second call changes nothing.
void Game_RegisterClasses();
