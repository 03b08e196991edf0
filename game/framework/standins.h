// Stand-ins for modules that do not exist yet, each saying what it stands for. The module
// that takes over a function replaces its body here, or deletes it and its callers include
// the real module instead.
#pragma once
#include "engine/core/math/vector.h"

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

// ---- cutscene playback: screen effects, cutscene events and the cutscene prop ----

// A float ramped towards a target by a fixed step per update, the step sized for 30 updates
// per second (stands for the screen effects' ControlFloat). Value and target may be written
// directly for a jump.
struct ControlFloat {
    float value = 0.0f;
    float target = 0.0f;
    float step = 0.0f;
    // step = (target - value) / (30 x seconds); a target equal to the current one changes
    // nothing; 0 seconds arrive at the next update.
    void SetTarget(float newTarget, float seconds);
    // Moves the value by the step, never past the target.
    void Update();
    // Value and target at once.
    void Jump(float v) {
        value = target = v;
        step = 0.0f;
    }
};

// The iris mask (stands for the screen effects' ScreenMask): 0 open, 1 closing, 2 closed
// (full), 3 opening. Closing becomes closed, and opening becomes open, on the next update;
// while closing or closed the picture is black.
class ScreenMask {
  public:
    static int state;
    static int material; // the material the mask is drawn with (1 or 2); only remembered
    static void SetState(int newState, int withMaterial = 1);
    static int GetState() { return state; }
};

// The screen effects (stands for ScreenEffect): the full-screen black fade and the letterbox
// borders, drawn as a black quad and two black bars, and the mask.
class ScreenEffect {
  public:
    static ControlFloat screenAlpha; // 0 clear .. 1 black
    static ControlFloat borderAlpha; // 0 none .. 1 letterbox: height factor and opacity
    static void Reset();
    static void Update();
    // In 640 x 512 orthographic mode.
    static void Draw();
};

// The cutscene event handler (stands for CutsceneEvents): prints each event text it is given
// ("CutsceneEvent: <text>"); the other operations only keep count of their calls.
class CutsceneEvents {
  public:
    bool staticFlag = false; // the PDA window's static noise is wanted this frame
    int resets = 0;
    int ends = 0;
    int updates = 0;
    bool lastPaused = false;
    int handled = 0;
    void Init();
    void Resolve() {}
    void Reset() { resets++; }
    void End() { ends++; }
    void Deinit() {}
    void Update(bool paused) {
        updates++;
        lastPaused = paused;
    }
    void Draw() {}
    void HandleEvent(const char* text, bool paused);
};

// ---- end of cutscene playback ----
