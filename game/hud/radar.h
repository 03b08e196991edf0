// The radar: the level's map around the player with markers (blips) for the things worth
// finding, drawn as the HUD's small radar inside the PDA, the pause menu's map page, the
// race-track radar with the race opponent and the bird-chase radar with the birds. World
// objects register blips while a level loads; the minigames report positions each frame.
#pragma once
#include "engine/core/math/matrix.h"
#include "engine/core/math/vector.h"
#include "game/hero/herohudface.h"

class Material;
class OrnProp;

// What the radar draws: the HUD's radar, the pause map, the race track, the bird chase.
enum RadarDrawModes : int {
    kRadarHud = 0,
    kRadarPauseScreen = 1,
    kRadarRaceTrack = 2,
    kRadarBirdChase = 3
};

struct RadarBlip {
    bool tutorialBlip; // while the tutorial runs only these are drawn
    bool shown;
    BlipTypes type;
    float phase;   // the blip's own offset in the pulse cycle, 0..1
    OrnProp* prop; // the blip follows the translation row of its matrix
};

// How a map texture lies in the world: u runs from A.x to B.x, v from A.z to B.z; range is
// the radius of the radar's view in world units.
struct MapDimensions {
    float range;
    OrnVector4 cornerA;
    OrnVector4 cornerB;
};

enum { kRadarMaxBlips = 1000, kRadarMaxBirds = 8 };
extern RadarBlip radarBlips[kRadarMaxBlips];
extern int numRadarBlips;
extern const MapDimensions gLevelMapDimensions[13];
extern const MapDimensions raceMapDimensions[2];
extern const MapDimensions birdChaseDimensions;

// Clears the blip table and makes the level's map materials; a second call without a Deinit
// releases the first set.
void FrontEnd_Radar_Init();
void FrontEnd_Radar_Deinit();
// FrontEnd_Radar_AddBlip and FrontEnd_Radar_ShowBlip, which the pickups call, are declared with
// the blip types in game/hero/herohudface.h.
void FrontEnd_Radar_RegisterVehiclePos(const OrnVector3& position, const OrnVector3& direction);
// At most 8 birds per frame; the list is emptied by each bird-chase drawing.
void FrontEnd_Radar_RegisterBirdPos(const OrnVector3& position, const OrnVector3& direction);
// The caller has made the view 2D; centre is the point of the 640 x 512 screen.
void FrontEnd_Radar_Draw(RadarDrawModes mode, const OrnVector3& centre);
int FrontEnd_Radar_NumBirds();

// ---- the geometry the drawings share ----

// The map material modes 0 and 1 use at a height: the upper floor's in "w1a" (490 and up)
// and "w6b" (-30000 and up), else the level's map. Entry 0 or 1.
int FrontEnd_Radar_MapEntry(int level, float height);
// The camera's turn R: a roll of pi minus the yaw of the camera's forward axis.
Matrix FrontEnd_Radar_CameraTurn(float cameraYaw);
// Texture coordinates of the map quad's corners (top-left, bottom-left, top-right,
// bottom-right) around the world point p, turned by R, showing a square of 2 x range.
void FrontEnd_Radar_MapCorners(const MapDimensions& dims, float range, const OrnVector3& p,
                               const Matrix& turn, float uv[4][2]);
// The screen offset of q seen from p, turned by R (scale 64 / range).
OrnVector3 FrontEnd_Radar_Offset(const OrnVector3& p, const OrnVector3& q, float range,
                                 const Matrix& turn);
// Whether blip i passes the filter of a mode seen from the point p (shown, the tutorial,
// the floor in "w1a" for modes 0 and 1, the distance) in level `level`.
bool FrontEnd_Radar_BlipPasses(int i, RadarDrawModes mode, int level, const OrnVector3& p,
                               float range);
// The pulse brightness 0.5..1 of a counter and a phase.
float FrontEnd_Radar_Brightness(float counter, float phase);
// The icon's colour and atlas cell (u0, v0, u1, v1) of a blip type 1..4; false for others.
bool FrontEnd_Radar_Icon(int type, float brightness, float colour[4], float cell[4]);
