// The game's globals: the one object through which game code reaches shared state.
#pragma once
#include "game/framework/gamestatedata.h"

class DropShadow;
class GameCamera;
class NyxInput;
class NyxLineManager;
class OrnCollisionManager;

struct GameGlobals {
    NyxInput* input;     // the player's pad input (set by Controls_Setup)
    NyxInput* nullInput; // an input that reports nothing
    bool unlimitedPower; // the battery always reads 100
    bool invincible;     // the hero takes no damage
    bool invulnerable;   // the hero takes no health loss
    GameStateData gameStateData;
    OrnCollisionManager* collisionManager; // the level's collision world (made at start-up)
    NyxLineManager* lineManager;           // the level's lines (made at start-up)
    // The lowest alpha the camera fades a prop in its way to; 0.3 until the game camera
    // sets its own.
    float minCameraAlpha = 0.3f;
    GameCamera* camera;     // the level's camera prop
    DropShadow* dropShadow; // the level's shadow controller
    bool dropShadowsOn;     // drop shadows are drawn; on from start-up
};

extern GameGlobals gb;
