// The game's globals: the one object through which game code reaches shared state.
#pragma once
#include "game/framework/gamestatedata.h"
#include "game/framework/level.h"

class NyxInput;
class NyxLineManager;
class OrnCollisionManager;
class OrnSceneManager;
class View;
class GameCamera;
class Dorvin;
class Rusko;
class MiniGame;
class SmashBonusController;
class Font;
class CollectableParticleSystem;
class CollectableEffectParticleSystem;
class FireParticleSystem;
class FireBreathParticleSystem;
class FootDustParticleSystem;
class FootGrassParticleSystem;
class FootGravelParticleSystem;
class FootWaterParticleSystem;
class FootRippleParticleSystem;
class RuskoShieldParticleSystem;
class LightParticleSystem;
class RocketParticleSystem;
class WaterSprayParticleSystem;
class WaterSprayLongParticleSystem;
class WaterSplashParticleSystem;
class SmokePuffParticleSystem;
class SquidInkParticleSystem;
class BubbleParticleSystem;
class RocketSmokeParticleSystem;
class SparkParticleSystem;
class GoopParticleSystem;
class GustParticleSystem;
class Light2DParticleSystem;
class DropShadow;
class LaserLight;
class ElectricFenceEffect;

struct GameGlobals {
    View* view;                    // the game's view
    GameCamera* camera;            // the level's camera prop
    OrnSceneManager* sceneManager; // the scene manager
    Dorvin* hero;                  // the level's hero; null without one
    Rusko* companion;              // the level's companion
    MiniGame* miniGame;            // the minigame manager
    SmashBonusController* smashBonusController;
    Font* frontEndFont; // the font "Font_FrontEnd"
    CollectableParticleSystem* collectableParticleSystem;
    CollectableEffectParticleSystem* collectableEffectParticleSystem;
    FireParticleSystem* fireParticleSystem;
    FireBreathParticleSystem* fireBreathParticleSystem;
    FootDustParticleSystem* footDustParticleSystem;
    FootGrassParticleSystem* footGrassParticleSystem;
    FootGravelParticleSystem* footGravelParticleSystem;
    FootWaterParticleSystem* footWaterParticleSystem;
    FootRippleParticleSystem* footRippleParticleSystem;
    RuskoShieldParticleSystem* ruskoShieldParticleSystem;
    LightParticleSystem* lightParticleSystem;
    RocketParticleSystem* rocketParticleSystem;
    WaterSprayParticleSystem* waterSprayParticleSystem;
    WaterSprayLongParticleSystem* waterSprayLongParticleSystem;
    WaterSplashParticleSystem* waterSplashParticleSystem;
    SmokePuffParticleSystem* smokePuffParticleSystem;
    SquidInkParticleSystem* squidInkParticleSystem;
    BubbleParticleSystem* bubbleParticleSystem;
    RocketSmokeParticleSystem* rocketSmokeParticleSystem;
    SparkParticleSystem* sparkParticleSystem;
    GoopParticleSystem* goopParticleSystem;
    GustParticleSystem* gustParticleSystem;
    Light2DParticleSystem* light2DParticleSystem;
    float levelTime; // seconds of level play
    DropShadow* dropShadow;
    LaserLight* laserLight;
    ElectricFenceEffect* electricFenceEffect;
    Level level;         // the level module's state
    int levelOnEntry;    // the level number when "InGame" was entered
    bool levelToolsOnly; // gadgets are granted per level
    bool paused;         // the pause menu or the restart screen is open
    bool padConnected;   // last known presence of the pad
    NyxInput* input;     // the player's pad input (set by Controls_Setup)
    NyxInput* nullInput; // an input that reports nothing
    bool unlimitedPower; // the battery always reads 100
    bool invincible;     // the hero takes no damage
    bool invulnerable;   // the hero takes no health loss
    GameStateData gameStateData;
    OrnCollisionManager* collisionManager; // the level's collision world (made at start-up)
    NyxLineManager* lineManager;           // the level's lines (made at start-up)
};

extern GameGlobals gb;
