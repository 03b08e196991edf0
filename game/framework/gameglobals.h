// The game's globals: the one object through which game code reaches shared state.
#pragma once
#include "game/framework/gamestatedata.h"

class NyxInput;

struct GameGlobals {
    NyxInput* input;     // the player's pad input (set by Controls_Setup)
    NyxInput* nullInput; // an input that reports nothing
    bool unlimitedPower; // the battery always reads 100
    bool invincible;     // the hero takes no damage
    bool invulnerable;   // the hero takes no health loss
    GameStateData gameStateData;
};

extern GameGlobals gb;
