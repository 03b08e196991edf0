// Stand-ins for modules that do not exist yet, each saying what it stands for. The module
// that takes over a function replaces its body here, or deletes it and its callers include
// the real module instead.
#pragma once
#include "engine/core/math/vector.h"
#include "engine/fx/particles.h"
#include "engine/scene/prop.h"

// The lowest world y of the level (the minimum of its "WorldMinMax"). Stands for the level
// module: until it exists, the lowest y of the game's collision manager's bounds, or 0 when
// there is no collision manager.
float Level_GetWorldMinY();

// ---- Game shell: stand-ins for the level module, the front end, the loading and in-game
// states and the small calls the game's start-up, frame and shut-down make ----

enum { kLevelCount = 13 };

// The level module (replaced by the level module itself). Built for real: the table of the
// 13 level names and the lookup by name; the module's start-up and shut-down only set up and
// release the water types shared by every level.
class Level {
  public:
    // Index = level number: "w1a", "w2a" .. "w2c", "w3a" .. "w3c", "w5a" .. "w5c", "w6a" ..
    // "w6c".
    static const char* const pLevelNames[kLevelCount];
    // The level number of a name compared without regard to case; -1 for none (or null).
    static int GetLevelNmbrFromName(const char* name);
    static void InitModule();
    static void DeinitModule();

    // Lowest alpha to which props fade near the camera; the level's environment sets it.
    float minFadingPropAlpha = 0.2f;
    int levelNumber;
};

// The front end (replaced by the front end's state): the demo screen, a line naming the
// stand-in, and on Start or A the main menu's new game, which goes to the level select when
// every level may be chosen and to loading otherwise.
void FrontEnd_Init();
void FrontEnd_Update();
void FrontEnd_Draw();
void FrontEnd_Deinit();
// The level select (replaced by the level-select state): a line of text; A loads the current
// level, B returns to the front end.
void LevelSelect_Init();
void LevelSelect_Update();
void LevelSelect_Draw();
void LevelSelect_Deinit();
// The loading state (replaced by the level module's loading state): loads the demo level
// into gb.sceneManager, then cuts to "InGame".
void LoadLevel_Init();
void LoadLevel_Update();
void LoadLevel_Draw();
void LoadLevel_Deinit();
// The in-game state (replaced by the level module's in-game state): updates and draws the
// demo level and advances the level time; unloads the level when left. With the switch
// "endofgame" it stands for the final level's controller too and asks for "EndOfGame" after
// two seconds.
void InGame_Init();
void InGame_Update();
void InGame_Draw();
void InGame_Deinit();

// The autosave machine (replaced by the autosave): nothing yet.
void Autosave_Update();

// The minigame manager (replaced by the minigames' manager): Init and Deinit do nothing.
class MiniGame {
  public:
    void Init() {}
    void Deinit() {}
    int reserved;
};

// The game camera (replaced by the game camera): its module start-up does nothing; characters
// read the position it looks from.
class GameCamera {
  public:
    static void InitModule() {}
    OrnVector3 sourcePos;
    OrnVector3 GetSourcePos() const { return sourcePos; }
};

// The memory-card module's start-up (replaced by the memory-card screens): its first two
// steps, the card title (translation string 45) and the card slots; the autosave's start-up
// and the card screens' types come with them.
void MemoryCard_InitModule();

// The UI element types of the end-of-game state (replaced by the front end's classes):
// "NoisySystem" as a UISystem, "PromptText" as a UIText, "PromptGroup" as a UIContainer,
// "DorvinButton" as a UIButton and "CreditsScreen" as a UIScreen; a type already in the
// registry is not added again.
void EndOfGame_RegisterUITypes();

// ---- characters and drop shadows ----

// Stands for the enemies' base class until the enemies are built: only the registration of
// their shadow node table for the level's cutscene actors. The enemies take it over.
class Enemy {
  public:
    // The 21 actor names of the enemies, each with the default enemy table.
    static void RegisterEnemyShadows();
};
// ---- end of characters and drop shadows ----
// ---- Stand-ins for the event messages and triggers ----

// Stands for the hero, `Dorvin` (the hero issue derives him from Character and deletes this):
// until then the type of `gb.hero`, a bare prop that receives the messages triggers send him.
class Dorvin : public OrnProp {};

// Stands for the game's light particle system of the critters and effects issue: until it
// exists, the row "CLS_LightParticleSystem" makes this plain particle system, so the
// teleporter's spiral has particles to take: small sparks that float (no gravity) and fade
// within a second.
class LightParticleSystem : public OrnParticleSystem {
  public:
    void Init() override;
};
