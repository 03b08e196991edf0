// The in-game HUD's calls that other modules make, the collision hiding of the HUD's models
// and the collectable model tables shared by the HUD and the pause pages. The HUD itself (its
// panels, the PDA and the radar) is not built yet: its calls are stand-ins that do nothing.
#pragma once
#include "engine/core/math/vector.h"

class Model;

// The HUD's sliding elements, as callers pass them; values outside 0..10 address nothing.
enum HudSliders {
    HUD_HEALTH = 0,
    HUD_LIVES = 1,
    HUD_BATTERY = 2,
    HUD_TOOL_PARTS = 3,
    HUD_INVENTION_PIECES = 4,
    HUD_WEAPON = 5,
    HUD_WHITE_CANDY = 6,
    HUD_NAV_CHIPS = 7,
    HUD_SMASHABLES = 8,
    HUD_CUTSCENE = 9,
    HUD_MINIGAME_BONUS = 10,
};

// What the radar draws: the HUD's radar, the pause map, the race track, the bird chase.
enum RadarDrawModes {
    kRadarHud = 0,
    kRadarPauseScreen = 1,
    kRadarRaceTrack = 2,
    kRadarBirdChase = 3
};

// ---- Stand-ins until the HUD is built: each does nothing ----
void FrontEnd_Hud_Init();
void FrontEnd_Hud_Update();
void FrontEnd_Hud_Draw();
void FrontEnd_Hud_Deinit();
void FrontEnd_Radar_Init();
void FrontEnd_Hud_UpdateValue(HudSliders id);
void FrontEnd_Hud_SlideOn(HudSliders id, bool switchValue);
// The value refreshes and slide-ons the stand-ins were given, in order, for tests to read;
// the log keeps the first kHudCallLogSize calls after a Clear.
struct HudCall {
    bool slideOn; // false: a value refresh
    int id;
    bool switchValue;
};
enum { kHudCallLogSize = 64 };
struct HudCallLog {
    HudCall calls[kHudCallLogSize];
    int count;
    void Clear() { count = 0; }
    void Add(bool slideOn, int id, bool switchValue);
};
extern HudCallLog gHudCallLog;
// The caller has made the view 2D; centre is the point of the 640 x 512 screen.
void FrontEnd_Radar_Draw(RadarDrawModes mode, const OrnVector3& centre);

// Disables every sub-object whose name begins with "C_" (without regard to case): the
// collision shapes that the HUD's and the pause pages' models must not show.
void Hud_HideCollision(Model* model);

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
extern WeaponModelInfo gWeaponModelInfo[kHudGadgets];
extern const ToolPartModelInfo gToolPartModelInfo[kHudGadgets];
extern const InvPieceModelInfo gInvPieceModelInfo[kHudInventions];
