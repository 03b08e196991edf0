// The game's two input objects and the four control schemes: the game input on port 0, an
// input that always reads as untouched, and the glyph maps that make on-screen prompts show
// the buttons of the active scheme.
#pragma once
#include "engine/input/nyxinput.h"

enum { kControlSchemes = 4 };

extern NyxInput currentControl;
extern NyxInput nullControl;
// Scheme n is inputMapping[n]; the front end's menus use their own mapping.
extern NyxInputMapping inputMapping[kControlSchemes];
extern NyxInputMapping FrontEndControlsMapping;
extern char pAsciiMaps[kControlSchemes][18];

// Initialises the game input on port 0 (radial stick, scheme 0) and the null input, which
// is disabled and never updated, so it reads 0 everywhere. The game's Controls_Setup hands
// both to the game globals.
void Controls_InitInputs();
// Both inputs back as before Controls_InitInputs (zero everywhere, no scheme), and the
// glyph map as before any scheme; the input module's stop calls it.
void Controls_DeinitInputs();
// Installs scheme n on the game input, with its glyph map (n must be 0..3).
void Controls_InstallScheme(int n);
// n when it is a scheme number, else 0.
int Controls_ValidScheme(int n);
// Installs scheme 0 unless it is installed already.
void Controls_SetDefaultMapping();
// Scheme n (scheme 0 for a number outside 0..3).
NyxInputMapping* Controls_GetMapping(int n);
// While the keyboard is the last device used on the game's port, the key it gives for a
// pad-button glyph of the game's fonts ("Space" for A); otherwise, and for a glyph without a
// button, null (the glyph is drawn).
const char* Controls_GlyphKeyName(unsigned char glyph);
// The key the keyboard gives for an engine button ("Space" for A; null for none), and the keys
// of a stick (0 main, 1 C-stick), whichever device is in use: the controls page shows both.
const char* Controls_ButtonKeyName(int engineButton);
const char* Controls_StickKeyNames(int stick);
