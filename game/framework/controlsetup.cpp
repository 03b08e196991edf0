/*
 * Points the game globals at the engine's two inputs and checks the saved scheme number before
 * installing it.
 */
#include "game/framework/controlsetup.h"

#include "engine/input/controls.h"
#include "game/framework/gameglobals.h"

void Controls_Setup() {
    Controls_InitInputs();
    gb.input = &currentControl;
    gb.nullInput = &nullControl;
}

void Controls_SetMapping() {
    Controls_InstallScheme(Controls_ValidScheme(gb.gameStateData.GetControlConfig()));
}
