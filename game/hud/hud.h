// The in-game HUD: the lives-and-health panel (top left), the battery panel (top right) and
// the weapon box (bottom left), each sliding in when a game object reports a change, and the
// PDA (bottom right) with the radar and the collectable panels. Free functions named
// FrontEnd_Hud_ with their state in the module; the panels mix 2D quads in the 640 x 512
// orthographic mode with small 3D models drawn in perspective, all in the HUD's own view.
// Also the collision hiding of the HUD's models and the collectable model tables shared by
// the HUD and the pause pages.
#pragma once
#include "engine/core/math/matrix.h"
#include "engine/core/math/vector.h"
#include "game/hero/herohudface.h"
#include "game/hud/radar.h"

class Model;
class View;
class PDAController;

// One sliding panel: hidden at its off-screen position, it slides to its target in the slide
// time, stays for the on-screen time and slides back. The switch flag rises once per showing,
// 0.25 s after arrival, when the last SlideOn asked for it.
class HudSlider {
  public:
    enum { kOff = 0, kSlidingOn = 1, kOnScreen = 2, kSlidingOff = 3 };
    void (*callback)() = nullptr; // called when a slide-off ends
    float drawX = 0.0f, drawY = 0.0f;
    float offX = 0.0f, offY = 0.0f;
    float targetX = 0.0f, targetY = 0.0f;
    float stepX = 1.0f, stepY = 1.0f;
    float slideTime = 0.0f;
    float timer = 0.0f;
    float onScreenTime = 0.0f;
    bool switchFlag = false;
    bool switchRequested = false;
    int state = kOff;

    // Positions 0, steps 1, flags down, off; the times and the callback stay.
    void Init();
    void Deinit() {}
    void SetTargetPos(float x, float y) { targetX = x, targetY = y; }
    void SetOffScreenPos(float x, float y) { offX = x, offY = y; }
    void SetSlideTime(float t) { slideTime = t; }
    void SetOnScreenTime(float t) { onScreenTime = t; }
    float GetDrawXPos() const { return drawX; }
    float GetDrawYPos() const { return drawY; }
    bool AllowDraw() const { return state != kOff; }
    bool DoSwitch() const { return switchFlag; }
    void SlideOn(bool switchValue);
    // Once per frame, by the frame time.
    void Update();
};

// A HUD model: the model, its scale and its rotation (pitch, yaw, roll).
struct HudModel {
    Model* model;
    float scale;
    OrnVector3 rotation;
};

void FrontEnd_Hud_Init();
void FrontEnd_Hud_Deinit();
void FrontEnd_Hud_Update();
void FrontEnd_Hud_Draw();
// The level's 3D pass: the hero's icons over his head.
void FrontEnd_Hud_Draw3D();
// FrontEnd_Hud_SlideOn and FrontEnd_Hud_UpdateValue, which the hero calls too, are declared
// with the sliders in game/hero/herohudface.h.

// Disables every sub-object whose name begins with "C_" (without regard to case): the
// collision shapes that the HUD's and the pause pages' models must not show.
void Hud_HideCollision(Model* model);

// ---- what the panels share ----

// The HUD's view, its font, and the level recorded at Init.
View* Hud_View();
class Font;
Font* Hud_Font();
int Hud_Level();
// Widescreen: the panels move 107 units outward.
bool Hud_Widescreen();
// The model at the screen point (x, y) of the HUD view at a depth: pivot offset (when
// given), uniform scale, rotation, then the 3D point; the model is told its matrix changed.
// Returns the 3D point. Nothing for a null model.
OrnVector3 Hud_PlaceModel(Model* model, float x, float y, float depth, const OrnVector3* offset,
                          float scale, const OrnVector3& rotation);
// The same placement at a 3D point already found (for a model moved after the transform).
void Hud_PlaceModelAt(Model* model, const OrnVector3& p, const OrnVector3* offset, float scale,
                      const OrnVector3& rotation);
// Models by name, with a warning and null for a missing one; Destroy takes null.
Model* Hud_CreateModel(const char* name, const char* animName);
void Hud_DestroyModel(Model*& model);
// A quad of corners (top-left, bottom-left, top-right, bottom-right) with texture
// coordinates, in the colour, through the immediate primitives with the matrix.
void Hud_Quad(class Material* material, const Matrix& m, const float corners[4][2],
              const float uv[4][2], const float colour[4]);
// The view's mode: 2D (640 x 512 orthographic) or perspective; returns the previous mode.
bool Hud_SetOrtho(bool on);

// ---- for tests and the HUD yard's driver ----
HudSlider* Hud_Slider(HudSliders id); // lives (0, 1), battery (2), weapon (5); else null
PDAController* Hud_PDA();
int Hud_Health();
int Hud_Lives();
int Hud_PowerLevel();
float Hud_PowerTimer();
// The battery level the bar shows in this frame: starts, runs or ends the one-second count
// from the old level to the current one by the frame time. The battery panel's drawing calls
// it once per frame.
int Hud_BatteryCount();
float Hud_BatteryTurn();

// One entry of a collectable's placement: a scale and a rotation (pitch, yaw, roll).
struct HudModelPose {
    float scale;
    OrnVector3 rotation;
};

// A gadget's model on the HUD's weapon box and on the pause tools page. The offset moves the
// model's pivot before it is scaled and rotated; the model is filled by the HUD.
struct WeaponModelInfo {
    OrnVector3 offset;
    Model* model;
    float hudScale;
    OrnVector3 hudRotation;
    float pauseScale;
    OrnVector3 pauseRotation;
    const char* modelName;
};

// The three parts of a gadget and the five pieces of an invention.
struct ToolPartModelInfo {
    OrnVector3 offset[3];
    HudModelPose hud[3];
    HudModelPose pause[3];
    const char* modelName[3];
};
struct InvPieceModelInfo {
    OrnVector3 offset[5];
    HudModelPose hud[5];
    HudModelPose pause[5];
    const char* modelName[5];
};

enum { kHudGadgets = 5, kHudInventions = 9 };

// The smashable model of a level (none where the level has no smashables), as the PDA's panel
// and the pause pages' level page show it.
struct SmashableModelSetup {
    const char* model;
    float scale; // on the PDA, with the rotation
    OrnVector3 rotation;
    const char* script; // animated through this script's "Idle01"; null for a plain model
    float pageScale;    // on the level page
};
const SmashableModelSetup* PDA_SmashableSetup(int level);
extern WeaponModelInfo gWeaponModelInfo[kHudGadgets];
extern const ToolPartModelInfo gToolPartModelInfo[kHudGadgets];
extern const InvPieceModelInfo gInvPieceModelInfo[kHudInventions];
