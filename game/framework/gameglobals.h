// The game's globals: the one object through which every game object reaches the view, the
// scene and collision managers, the input, the hero, the companion, the camera, the level's
// number, the progress data and the development switches. Classes of modules that do not
// exist yet are only declared here; their pointers stay null until those modules fill them.
#pragma once
#include "engine/core/math/vector.h"
#include "game/framework/gamestatedata.h"

class View;
class GameCamera;
class OrnSceneManager;
class OrnCollisionManager;
class NyxLineManager;
class NyxInput;
class Character;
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
class OrnBaseParticleSystem;
class GustParticleSystem;
class Light2DParticleSystem;
class DropShadow;
class LaserLight;
class ElectricFenceEffect;

enum { kGameTools = 5 }; // the hero's five gadgets

struct GameGlobals {
    View* view;                                 // the game's view (made at start-up)
    GameCamera* camera;                         // the level's camera prop
    OrnSceneManager* sceneManager;              // the scene manager (made at start-up)
    OrnCollisionManager* collisionManager;      // the collision world (made at start-up)
    NyxLineManager* lineManager;                // the line manager (set up per level)
    NyxInput* input;                            // the player's pad input (Controls_Setup)
    NyxInput* nullInput;                        // an input that reports nothing
    Dorvin* hero;                               // the level's hero; null at start-up
    Rusko* companion;                           // the level's companion
    MiniGame* miniGame;                         // the minigame manager (made at start-up)
    SmashBonusController* smashBonusController; // the level's smash-bonus controller
    Font* frontEndFont;                         // "Font_FrontEnd"
    // The level's shared particle and effect props, found by instance name; null when the
    // level has none.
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
    SparkParticleSystem* goopParticleSystem; // the spark system whose type splats
    GustParticleSystem* gustParticleSystem;
    Light2DParticleSystem* light2DParticleSystem;
    float levelTime;                          // seconds of level play
    DropShadow* dropShadow;                   // the level's shadow controller
    LaserLight* laserLight;                   // the level's laser-light prop
    ElectricFenceEffect* electricFenceEffect; // the level's electric-fence effect prop
    int levelNumber;                          // the loaded level's number; 0 without a level
    int levelOnEntry;                         // the level number when "InGame" was entered
    bool skipTutorials;
    bool cutscenesOff;
    bool voiceOverOn;
    bool unlimitedPower;    // the battery always reads 100
    bool invincible;        // the hero takes no damage
    bool invulnerable;      // the hero takes no health loss
    bool extrasUnlocked;    // the gallery and bonus movies are open
    OrnVector3 startPos;    // start position of the hero and companion at reset ("pos")
    int w6cRound = -1;      // "w6cround": the final level starts in this round; -1: none
    int bossHits = -1;      // "bosshits": a boss starts as this many hurts leave it; -1: none
    int startLevel;         // level number from the command line; -1 none
    int straightToMainMenu; // the front end opens on the main menu
    int skipFrontEnd;       // start-up goes straight to loading a level
    bool levelToolsOnly;    // gadgets are granted per level by Cheat_EnableWeapons
    bool toolEnabled[kGameTools];
    bool allLevels;       // every level can be chosen
    bool autoLevelSwitch; // the level select moves on to the next level by itself
    bool miscCheats;
    bool dropShadowsOn;
    // The hero's heading at "pos"'s place, its optional fourth number (radians).
    bool startYawGiven = false;
    float startYaw = 0.0f;
    GameStateData gameStateData;
    bool paused;               // the pause menu or the restart screen is open
    bool tutorialActive;       // the tutorial prop's tutorial runs
    bool stickMask;            // the lessons ignore the camera stick's horizontal axis
    int continuesLeft;         // continues left on the restart screen
    bool playerControlEnabled; // when false the hero reads nullInput
    bool padConnected;         // last known presence of the pad

    // No hero yet; the player controls the hero and the pad counts as present.
    void Init();
    // The hero and the companion as characters, for the floors below theirs; null without
    // them. Defined with the hero.
    Character* HeroCharacter() const;
    Character* CompanionCharacter() const;
};

extern GameGlobals gb;

// Grants the gadgets: with levelToolsOnly, first the current level's (none in level 0, the
// first in level 1, two in 2..4, three in 5..7, four in 8..10, all five in 11 and 12); then
// each gadget is marked assembled or not in the progress data as toolEnabled says.
void Cheat_EnableWeapons();
