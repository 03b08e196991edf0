// The launcher with a scripted hand on port 0, shared by the drivers that make recorded inputs:
// after each presented frame the driver's hand looks at the game and sets the pad for the next
// frame into the running input script, which goes to the file given with --write when the
// program ends; a replay of that file with --input drives the same run.
#pragma once
#include <cstdint>

// The pad from FRAME on (kHostPad* buttons, raw stick counts), added only when it differs from
// the one before.
void Hand_Hold(uint32_t frame, uint16_t buttons, int stickX, int stickY);

// The launcher, HAND called after each presented frame. argv: NAME --write FILE
// LAUNCHER-OPTIONS... -- GAME-SWITCHES...; HEADER (comment lines) heads the written script.
int Hand_Main(int argc, char** argv, const char* name, const char* header, void (*hand)());
