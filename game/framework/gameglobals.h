// The game's globals: the one object through which game code reaches shared state.
#pragma once
#include "game/framework/gamestatedata.h"

class Dorvin;
class LightParticleSystem;
class NyxInput;
class NyxLineManager;
class OrnCollisionManager;
class OrnSceneManager;

struct GameGlobals {
    NyxInput* input;     // the player's pad input (set by Controls_Setup)
    NyxInput* nullInput; // an input that reports nothing
    bool unlimitedPower; // the battery always reads 100
    bool invincible;     // the hero takes no damage
    bool invulnerable;   // the hero takes no health loss
    GameStateData gameStateData;
    OrnCollisionManager* collisionManager;    // the level's collision world (made at start-up)
    NyxLineManager* lineManager;              // the level's lines (made at start-up)
    OrnSceneManager* sceneManager;            // the level's props and their active groups
    Dorvin* hero;                             // the level's hero; null while there is none
    LightParticleSystem* lightParticleSystem; // the level's light particles, or none
    // The lowest alpha the camera fades a prop in its way to; 0.3 until the game camera
    // sets its own.
    float minCameraAlpha = 0.3f;
};

extern GameGlobals gb;
