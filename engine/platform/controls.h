// The game's two input objects and the four control schemes: the game input on port 0, an
// input that always reads as untouched, and the glyph maps that make on-screen prompts show
// the buttons of the active scheme.
#pragma once
#include "engine/platform/nyxinput.h"

enum { kControlSchemes = 4 };

extern NyxInput currentControl;
extern NyxInput nullControl;
// Scheme n is inputMapping[n]; the front end's menus use their own mapping.
extern NyxInputMapping inputMapping[kControlSchemes];
extern NyxInputMapping FrontEndControlsMapping;
extern char pAsciiMaps[kControlSchemes][18];

// Sets up both inputs and hands them to the game globals; scheme 0 is installed.
void Controls_Setup();
// Installs the scheme stored in the progress data on the game input, with its glyph map. A
// stored number outside 0..3 (a damaged or foreign save) installs scheme 0.
void Controls_SetMapping();
// Installs scheme 0 unless it is installed already.
void Controls_SetDefaultMapping();
// Scheme n (scheme 0 for a number outside 0..3).
NyxInputMapping* Controls_GetMapping(int n);
