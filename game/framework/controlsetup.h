// The game's side of the control schemes: the game globals get the player's input and the
// null input, and the scheme stored in the progress data is installed on the player's input.
#pragma once

// Sets up both inputs and hands them to the game globals; scheme 0 is installed.
void Controls_Setup();
// Installs the scheme stored in the progress data on the game input, with its glyph map. A
// stored number outside 0..3 (a damaged or foreign save) installs scheme 0.
void Controls_SetMapping();
