// Stand-ins for modules that do not exist yet, each saying what it stands for. The module
// that takes over a function replaces its body here, or deletes it and its callers include
// the real module instead.
#pragma once
#include "engine/core/math/vector.h"
#include "engine/fx/particles.h"
#include "engine/scene/prop.h"
#include "engine/scene/nyxprop.h"
#include "engine/scene/propdescriptor.h"
#include "game/framework/eventmessage.h"

class Dorvin;
class OrnIniLine;

// ---- Game shell: stand-ins for the level module, the front end, the loading and in-game
// states and the small calls the game's start-up, frame and shut-down make ----

// The front end (replaced by the front end's state): the demo screen, a line naming the
// stand-in, and on Start or A the main menu's new game, which goes to the level select when
// every level may be chosen and to loading otherwise.
void FrontEnd_Init();
// The language screen's default choice (replaced by the front end's language screen): the
// console's language becomes current when its texts are on the disc. Entering the front end
// makes it, and so does skipping the front end, so that a run straight into a level speaks
// the console's language too.
void FrontEnd_ChooseLanguage();
void FrontEnd_Update();
void FrontEnd_Draw();
void FrontEnd_Deinit();
// The level select (replaced by the level-select state): a line of text; A loads the current
// level, B returns to the front end.
void LevelSelect_Init();
void LevelSelect_Update();
void LevelSelect_Draw();
void LevelSelect_Deinit();
// The autosave machine (replaced by the autosave): nothing yet.
void Autosave_Update();

// The minigame manager (replaced by the minigames' manager): Init and Deinit do nothing.
class MiniGame {
  public:
    void Init() {}
    void Deinit() {}
    // The in-game state's calls (no minigame runs).
    void InGame_Init() {}
    void InGame_Deinit() {}
    int reserved;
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

// ==== Levels: stand-ins of the level, loading and in-game issue ====

// ---- Camera (the camera system replaces it) ----
class NyxCameraDescriptor : public OrnPropDescriptor {};
class GameCameraDescriptor : public NyxCameraDescriptor {};

// The camera base: views from a position towards a target with a field of view. The
// constructor clears the camera's first own flag byte; everything else stays as the
// allocation gave it (zero).
class NyxCamera : public OrnProp {
  public:
    u8 cameraFlags; // bit 0: the debug camera is active; bit 1: it takes direct control
    OrnVector3 position;
    OrnVector3 target;
    float fieldOfView;

    NyxCamera() : cameraFlags(0) {}

    float GetFieldOfView() const { return fieldOfView; }
    float GetVideoCameraFOV() const { return 0.0f; }
    OrnVector3 GetPos() const { return position; }
    OrnVector3 GetTarget() const { return target; }
    bool IsDebugCameraActive() const { return (cameraFlags & 1) != 0; }
    bool AcceptsDirectControl() const { return (cameraFlags & 2) != 0; }
    void ApplyControls(float x, float y) {}
    // Points the current view from the camera's position at its target.
    virtual void Use();
    virtual void UpdateCamera() {}
    virtual void DrawCamera() {}
};

// The game camera of the demo: it stays where its instance puts it ("pos"), looks along the
// instance's "rot" with a fixed field of view, and each update tells the NyxProps between it
// and its target that they are in the way (message 215).
class GameCamera : public NyxCamera {
  public:
    static void InitModule() {}
    void Init() override;
    void LoadDone() override;
    void UpdateCamera() override;
    OrnVector3 GetSourcePos() const { return GetPos(); }
    OrnVector3 GetTargetPos() const { return GetTarget(); }
    // Moves the camera to a position, keeping the direction it looks in.
    void Restart(OrnVector3 position);
};
// How far in front of the camera its target lies, and its field of view (90 degrees).
enum { kGameCameraTargetDistance = 1000 };
constexpr float kGameCameraFov = 1.5707964f;

// The prop as a GameCamera when the factory row that made it is the camera's; else null.
GameCamera* GameCamera_FromProp(OrnProp* prop);

// ---- Hero (the hero's issue replaces it): there is none ----
OrnProp* Hero_AsProp(Dorvin* hero);
bool Hero_IsGameOver(Dorvin* hero);
OrnVector3 Hero_GetPos(Dorvin* hero);

// ---- Pause menu (the pause screens replace it): debug text naming its screen, follows the
// pad, closes on the pause button ----
void PauseMenu_Init();
void PauseMenu_Reset(const char* screen);
void PauseMenu_Update();
void PauseMenu_Draw();
void PauseMenu_Deinit();
const char* PauseMenu_Screen(); // the open screen's name, or null when closed

// ---- HUD and radar (their issue replaces them): nothing ----
inline void FrontEnd_Hud_Init() {}
inline void FrontEnd_Hud_Update() {}
inline void FrontEnd_Hud_Draw() {}
inline void FrontEnd_Hud_Deinit() {}
inline void FrontEnd_Radar_Init() {}

// ---- Screen effects (their issue replaces them): the state of the mask (ScreenMask below) ----
int ScreenEffect_MaskState();

// ---- Autosave (the save screens replace it): counts requests and prints a line ----
void Autosave_LoadResources();
void Autosave_FreeResources();
void Autosave_Activate();
bool Autosave_IsActive();
void Autosave_Draw();
int Autosave_Requests();

// ---- The demo's extras, drawn from here until their classes exist: the omni light, the meadow,
// curtain and cable, the dust and the breakable crate, the moving crate, the debug view of lines
// with its traverser marker, and the pool's swell ----
void Level_InitModuleStandIns();
void Level_DeinitModuleStandIns();
void DemoExtras_Create();
void DemoExtras_Update();
// step 5: after the solid layer; step 10: after the last layers.
void DemoExtras_Draw(int step);
void DemoExtras_Destroy();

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
    // A level starts and ends with the screen clear, no borders and the mask open.
    static void Init() { Reset(); }
    static void Deinit() { Reset(); }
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

// The cutscene prop (stands for CutsceneProp, "CLS_CutsceneProp", reduced): level scripting
// starts a level cutscene, or a voice line, through it. Message 51 arms it; once "delay"
// seconds have run out it plays the level's cutscene "CutNr" (in "bVoiceOver" mode the voice
// line "CutNr"), and when that has ended it disarms and sends "OnCompletion". So each 51
// plays once. The windowed, skip, warp, global, repeat and play-once keys and "OnActivation"
// are not read.
class CutsceneProp : public NyxProp {
  public:
    float countdown;
    float delay;     // "delay", seconds
    bool armed;      // by message 51
    bool voiceOver;  // "bVoiceOver"
    int handle;      // the running cutscene's play id; 1 while a voice line runs; -1 none
    int firstNumber; // "CutNr"
    EventMessage onCompletion;

    void Init() override;
    bool LoadLine(OrnIniLine* line) override;
    void Reset() override;
    void Resolve() override;
    void Message(OrnMessage* message) override;
    void Update() override;
};

// ---- end of cutscene playback ----
