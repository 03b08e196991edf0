/*
 * Draws the radar in four modes: the HUD's map, the pause map, the race track and the bird chase.
 * Init loads the materials for the current level and empties the blip list; game code then adds
 * blips, whose props are read afresh at each draw, and registers the opponent's and the birds'
 * positions. Each scaled map takes a centre point and a turn, cuts the matching part out of the
 * level's texture and places icons and arrows with the same scale and turn, so the two must stay
 * in step. The drawing relies on call order, since the materials neither test nor write depth.
 */
#include "game/hud/radar.h"

#include <cmath>
#include <cstdio>

#include "engine/core/globals.h"
#include "engine/core/ini.h"
#include "engine/core/math/nyxmath.h"
#include "engine/core/math/random.h"
#include "engine/core/math/vector.h"
#include "engine/core/str.h"
#include "engine/render/material.h"
#include "engine/render/primitive.h"
#include "engine/render/view.h"
#include "engine/scene/prop.h"
#include "game/camera/gamecamera.h"
#include "game/framework/gamecodes.h"
#include "game/framework/gameglobals.h"
#include "game/framework/gamestatedata.h"
#include "game/hero/rusko.h"

// Entries 0 to numRadarBlips - 1 are in use. Blips are not removed singly, so an index stays valid
// until the next Init; hiding one clears its shown flag.
RadarBlip radarBlips[kRadarMaxBlips];
int numRadarBlips = 0;

// Indexed by level, so the row count must match the bound of 13 in DrawHud and DrawPauseScreen.
// The first corner lies at texture coordinate (0, 0) and the second at (1, 1). World z falls as v
// grows: the first row spans 4374 + 3925 = 8299 in x and -6311 - 1988 = -8299 in z.
const MapDimensions gLevelMapDimensions[13] = {
    {2000, OrnVector4(-3925, 0, 1988, 0), OrnVector4(4374, 0, -6311, 0)},
    {8000, OrnVector4(-18784, 0, 12042, 0), OrnVector4(13152, 1, -19895, 0)},
    {8000, OrnVector4(-6364, 0, 21791, 0), OrnVector4(23635, 1, -8208, 0)},
    {8000, OrnVector4(0, 0, 0, 0), OrnVector4(1, 1, 1, 0)},
    {8000, OrnVector4(-43412, 0, 11587, 0), OrnVector4(84888, 1, -20487, 0)},
    {8000, OrnVector4(-13133, 0, 9193, 0), OrnVector4(16990, 1, -20930, 0)},
    {8000, OrnVector4(0, 0, 0, 0), OrnVector4(1, 1, 1, 0)},
    {8000, OrnVector4(-21987, 0, 8963, 0), OrnVector4(33292, 1, -18677, 0)},
    {8000, OrnVector4(-22608, 0, 25230, 0), OrnVector4(56252, 1, -132400, 0)},
    {8000, OrnVector4(0, 0, 0, 0), OrnVector4(1, 1, 1, 0)},
    {8000, OrnVector4(-51168, 0, 5805, 0), OrnVector4(9594, 1, -54957, 0)},
    {8000, OrnVector4(-98604, 0, 119240, 0), OrnVector4(39380, 1, -18744, 0)},
    {2000, OrnVector4(-4002, 0, 4020, 0), OrnVector4(3992, 1, -3973, 0)},
};
const MapDimensions raceMapDimensions[2] = {
    {8000, OrnVector4(-14280, 0, -1627, 0), OrnVector4(3626, 0, -19534, 0)},
    {8000, OrnVector4(1050, 0, 4220, 0), OrnVector4(21437, 0, -16166, 0)},
};
const MapDimensions birdChaseDimensions = {5000, OrnVector4(13047, 0, -5106, 0),
                                           OrnVector4(26032, 0, -18091, 0)};

namespace {
const float kTwoPi = 6.28318531f;
const float kFloorHeight = 490.0f;       // "w1a": the upper floor begins here
const float kUpperHeightW6b = -30000.0f; // "w6b": the upper map begins here

struct Bird {
    OrnVector3 position, direction;
};

Material* pRadarMapMats[2];
Material* pMapIcons;
Material* pPositionArrow;
Material* pRaceMap;
Material* pBirdChaseMap;
// Set by Init and used by every draw; while it is -1 the HUD and pause drawings return before they
// index the dimensions table.
int currentLevel = -1;
Bird birdChaseBlips[kRadarMaxBirds];
int numBirds = 0;
// The last registered values stay in force from draw to draw, unlike the birds, which are used up
// by one draw.
OrnVector3 opponentPosition, opponentDirection;
// Each view has its own pulse counter, which moves on just when that view is drawn with icons.
float pulseHud, pulseRace, pulsePause;

// These levels show one whole picture at a fixed place, with no scrolling, icons or arrow.
bool StaticMapLevel(int level) {
    return level == kLevelW2c || level == kLevelW3c || level == kLevelW5c;
}

Material* CreateMat(const char* name) {
    Material* m = Material::Create(name);
    // Without depth test and write the layers cover each other in call order: map first, then
    // icons, then arrows.
    if (m) m->flags |= kMaterialNoZWrite | kMaterialNoZTest;
    return m;
}

// Takes the pointer by reference and clears it, which makes a repeated Deinit, or one before the
// first Init, do nothing.
void DestroyMat(Material*& m) {
    if (m) m->Destroy();
    m = nullptr;
}

const char* LevelName(int level) {
    return level >= 0 && level < kGameLevels ? gLevelNames[level] : "";
}

OrnVector3 PropPos(const OrnProp* prop) {
    return prop && prop->matrix ? prop->matrix->GetTranslation() : OrnVector3(0, 0, 0);
}

// The filter of FrontEnd_Radar_BlipPasses; q receives the position of the blip's prop once
// the prop had to be read.
bool BlipPasses(const RadarBlip& b, RadarDrawModes mode, int level, const OrnVector3& p,
                float range, OrnVector3* q) {
    if (!b.shown) return false;
    // During the tutorial the blips not marked for it are hidden, whatever their shown flag says.
    if (gb.tutorialActive && !b.tutorialBlip) return false;
    *q = PropPos(b.prop);
    // Hides blips on the other floor. The centre counts as upper from 490 upwards, a prop only
    // above 490: with the centre at 500, a prop at 490 is hidden and one at 491 passes.
    if (mode != kRadarRaceTrack && level == kLevelW1a) {
        const bool upper = p.y >= kFloorHeight;
        if (upper ? q->y <= kFloorHeight : q->y > kFloorHeight) return false;
    }
    const float dx = q->x - p.x, dz = q->z - p.z;
    // On this level height enters the distance instead of a floor test: a prop 4000 away on the
    // plan and 3000 higher counts as 5000 away. Elsewhere only the plan distance matters.
    const float dy = mode != kRadarRaceTrack && level == kLevelW6b ? q->y - p.y : 0.0f;
    return std::sqrt(dx * dx + dy * dy + dz * dz) < range;
}

// The centre of the HUD's and the pause map's drawings: the hero, or without one the game
// camera (and then no arrow).
bool CentreProp(OrnVector3* p, OrnVector3* zAxis) {
    if (gb.hero && gb.HeroCharacter()->matrix) {
        *p = gb.HeroCharacter()->matrix->GetTranslation();
        *zAxis = gb.HeroCharacter()->matrix->GetZAxis();
        return true;
    }
    *p = gb.camera ? gb.camera->GetPos() : OrnVector3(0, 0, 0);
    *zAxis = OrnVector3(0, 0, 1);
    return false;
}

// The companion as a prop (none when the level has none: the chase's radar then centres on
// the origin, without the companion's arrow).
OrnProp* CompanionProp() {
    return gb.companion;
}

// Falls back from the game's view to the current one; with neither, the yaw is 0 and the map is
// still drawn.
float CameraYaw() {
    View* view = gb.view ? gb.view : View::pCurrentView;
    return view ? NyxMath_GetYaw(view->cameraMatrix.GetZAxis()) : 0.0f;
}

void Advance(float* counter) {
    *counter += gUpdateTimeDelta;
    // Subtracting 1 rather than resetting keeps the remainder, so the pulse does not jump: 0.99 +
    // 0.03 becomes 0.02.
    if (*counter > 1.0f) *counter -= 1.0f;
}

// One quad of four corners (top-left, bottom-left, top-right, bottom-right) through the
// primitives, with the matrix, in one colour.
void UseMaterial(Material* material) {
    // A material that could not be created is null; its quad is then drawn with no material
    // instead of being skipped.
    if (material)
        material->Use();
    else
        Material::UseNone(-1);
}

// A quad with the current material and matrix.
void QuadVertices(const float corners[4][2], const float uv[4][2], const float colour[4]) {
    OrnBegin(4);
    OrnSetColour(colour[0], colour[1], colour[2], colour[3]);
    for (int i = 0; i < 4; i++) {
        OrnSetTexCoord1(uv[i][0], uv[i][1]);
        OrnSetPosition(corners[i][0], corners[i][1], 0.0f);
    }
    OrnEnd();
}

// A quad with the current material.
void QuadAsIs(const Matrix& m, const float corners[4][2], const float uv[4][2],
              const float colour[4]) {
    OrnSetMatrix(m);
    QuadVertices(corners, uv, colour);
}

void Quad(Material* material, const Matrix& m, const float corners[4][2], const float uv[4][2],
          const float colour[4]) {
    UseMaterial(material);
    QuadAsIs(m, corners, uv, colour);
}

Matrix At(const OrnVector3& centre) {
    Matrix m = Matrix::identity;
    m.SetTranslation(centre);
    return m;
}

void Square(float half, float corners[4][2]) {
    // Screen y grows downwards, so -half is the top. The order suits a strip, whose triangles
    // 0-1-2 and 1-2-3 fill the square; texture coordinates must be listed in the same order.
    const float c[4][2] = {{-half, -half}, {-half, half}, {half, -half}, {half, half}};
    for (int i = 0; i < 4; i++) {
        corners[i][0] = c[i][0];
        corners[i][1] = c[i][1];
    }
}

const float kPlainUV[4][2] = {{0, 0}, {0, 1}, {1, 0}, {1, 1}};
const float kWhite[4] = {1, 1, 1, 1};

// A square of half size `half` turned by a roll of `angle` at the offset from the centre.
void TurnedSquare(Material* material, const OrnVector3& centre, const OrnVector3& offset,
                  float half, float angle, const float colour[4]) {
    // The corners lie around the origin, so the square turns about its own middle, and the offset,
    // added as a translation, is not turned with it.
    Matrix m = Matrix::identity;
    m.RotateRoll(&m, angle);
    m.SetTranslation(centre + offset);
    float corners[4][2];
    Square(half, corners);
    Quad(material, m, corners, kPlainUV, colour);
}

void StaticMap(Material* map, const OrnVector3& centre, float half) {
    float corners[4][2];
    Square(half, corners);
    Quad(map, At(centre), corners, kPlainUV, kWhite);
}

void MapQuad(Material* map, const MapDimensions& dims, const OrnVector3& p, const Matrix& turn,
             const OrnVector3& centre) {
    float uv[4][2], corners[4][2];
    // The quad's half size of 64 stands for dims.range world units. FrontEnd_Radar_Offset scales
    // by the same 64, so changing one alone would shift the icons against the map.
    FrontEnd_Radar_MapCorners(dims, dims.range, p, turn, uv);
    Square(64.0f, corners);
    Quad(map, At(centre), corners, uv, kWhite);
}

// The icons' vertices of one drawing, sent together.
OrnPrimVertex blipVertices[4 * kRadarMaxBlips];

void Blips(RadarDrawModes mode, const OrnVector3& p, const Matrix& turn, float range,
           float limitRange, float counter, float half, int maxType, const OrnVector3& centre) {
    // One material and one matrix (the radar's centre) for every icon; each icon's offset goes
    // into its corners, and the icons reach the pipe in one batch.
    UseMaterial(pMapIcons);
    const Matrix at = At(centre);
    OrnSetMatrix(at);
    float square[4][2];
    Square(half, square);
    // Starts from the pipe's current vertex, so any field not set below keeps its current value.
    OrnPrimVertex corner = OrnPrimitive_CurrentVertex();
    corner.z = 0.0f;
    int quads = 0;
    for (int i = 0; i < numRadarBlips; i++) {
        const RadarBlip& b = radarBlips[i];
        // Types above maxType are left out before the prop is read; the HUD and race track pass
        // kBlipTutorial, the pause map kBlipObjective.
        if (b.type > maxType) continue;
        OrnVector3 q;
        if (!BlipPasses(b, mode, currentLevel, p, limitRange, &q)) continue;
        float colour[4], cell[4];
        // A type without an icon is skipped before quads is raised, so the batch has no gaps.
        if (!FrontEnd_Radar_Icon(b.type, FrontEnd_Radar_Brightness(counter, b.phase), colour, cell))
            continue;
        // The scale comes from range while the filter above used limitRange; the pause map needs
        // the two to differ.
        const OrnVector3 off = FrontEnd_Radar_Offset(p, q, range, turn);
        corner.r = View_ColourByte(colour[0]);
        corner.g = View_ColourByte(colour[1]);
        corner.b = View_ColourByte(colour[2]);
        corner.a = View_ColourByte(colour[3]);
        const float uv[4][2] = {
            {cell[0], cell[1]}, {cell[0], cell[3]}, {cell[2], cell[1]}, {cell[2], cell[3]}};
        OrnPrimVertex* out = blipVertices + 4 * quads++;
        for (int k = 0; k < 4; k++) {
            out[k] = corner;
            out[k].x = square[k][0] + off.x;
            out[k].y = square[k][1] + off.y;
            out[k].u = uv[k][0];
            out[k].v = uv[k][1];
        }
    }
    OrnDrawQuads(blipVertices, quads);
}

const float kArrowGreen[4] = {0.2f, 0.9f, 0.2f, 1.0f};
const float kRed[4] = {0.9f, 0.0f, 0.0f, 1.0f};

void DrawHud(const OrnVector3& centre) {
    OrnVector3 p, z;
    const bool hero = CentreProp(&p, &z);
    Material* map = pRadarMapMats[FrontEnd_Radar_MapEntry(currentLevel, p.y)];
    // Leaves before the pulse and the dimensions table are touched, as a static picture uses
    // neither.
    if (StaticMapLevel(currentLevel)) {
        StaticMap(map, centre, 64.0f);
        return;
    }
    if (currentLevel < 0 || currentLevel >= 13) return;
    const MapDimensions& dims = gLevelMapDimensions[currentLevel];
    const float c = CameraYaw();
    const Matrix turn = FrontEnd_Radar_CameraTurn(c);
    MapQuad(map, dims, p, turn, centre);
    Advance(&pulseHud);
    Blips(kRadarHud, p, turn, dims.range, dims.range - 1.0f, pulseHud, 6.0f, kBlipTutorial, centre);
    // The map is turned with the camera, so the arrow gets the hero's yaw less the camera's. The
    // hero's Z axis is negated to give the arrow's direction. Coming last, the arrow lies over the
    // icons.
    if (hero)
        TurnedSquare(pPositionArrow, centre, OrnVector3(0, 0, 0), 8.0f,
                     NyxMath_GetYaw(OrnVector3(-z.x, -z.y, -z.z)) - c, kArrowGreen);
}

void DrawPauseScreen(const OrnVector3& centre) {
    OrnVector3 p, z;
    const bool hero = CentreProp(&p, &z);
    Material* map = pRadarMapMats[FrontEnd_Radar_MapEntry(currentLevel, p.y)];
    if (StaticMapLevel(currentLevel)) {
        StaticMap(map, centre, 128.0f);
        return;
    }
    if (currentLevel < 0 || currentLevel >= 13) return;
    const MapDimensions& dims = gLevelMapDimensions[currentLevel];
    // North up: no turn, twice the range on a quad twice the size.
    float uv[4][2], corners[4][2];
    // Doubling both range and quad keeps the HUD's scale of 64 pixels per dims.range and shows
    // twice as far each way.
    FrontEnd_Radar_MapCorners(dims, 2.0f * dims.range, p, Matrix::identity, uv);
    Square(128.0f, corners);
    Quad(map, At(centre), corners, uv, kWhite);
    Advance(&pulsePause);
    // The scale takes the plain range and the cut-off the doubled one. With a range of 2000, a
    // blip just under the limit of 3998 lands at 3998 * 64 / 2000 = 127.9, just inside the quad's
    // edge at 128.
    Blips(kRadarPauseScreen, p, Matrix::identity, dims.range, 2.0f * dims.range - 2.0f, pulsePause,
          8.0f, kBlipObjective, centre);
    // An unturned map equals a camera yaw of kPi in FrontEnd_Radar_CameraTurn. Adding kPi here
    // gives the same angle as subtracting that yaw, a full turn apart.
    if (hero)
        TurnedSquare(pPositionArrow, centre, OrnVector3(0, 0, 0), 8.0f,
                     kPi + NyxMath_GetYaw(OrnVector3(-z.x, -z.y, -z.z)), kArrowGreen);
}

void DrawRaceTrack(const OrnVector3& centre) {
    const MapDimensions& dims = raceMapDimensions[currentLevel == kLevelW3a ? 1 : 0];
    OrnVector3 p, z;
    const bool hero = CentreProp(&p, &z);
    const float c = CameraYaw();
    const Matrix turn = FrontEnd_Radar_CameraTurn(c);
    MapQuad(pRaceMap, dims, p, turn, centre);
    Advance(&pulseRace);
    Blips(kRadarRaceTrack, p, turn, dims.range, dims.range - 1.0f, pulseRace, 6.0f, kBlipTutorial,
          centre);
    // The hero's height is dropped, so a position registered with y 0 is measured on the plan
    // alone; any other y would count towards the distance.
    const OrnVector3 ground(p.x, 0.0f, p.z);
    // The registered direction goes in as it is, without the negation the hero's Z axis gets, so
    // callers must pass the way the vehicle faces. One unit is taken off the range to keep the
    // arrow's centre on the map.
    if ((opponentPosition - ground).Magnitude() < dims.range - 1.0f)
        TurnedSquare(pPositionArrow, centre,
                     FrontEnd_Radar_Offset(p, opponentPosition, dims.range, turn), 8.0f,
                     NyxMath_GetYaw(opponentDirection) - c, kRed);
    if (hero)
        TurnedSquare(pPositionArrow, centre, OrnVector3(0, 0, 0), 8.0f,
                     NyxMath_GetYaw(OrnVector3(-z.x, -z.y, -z.z)) - c, kArrowGreen);
}

void DrawBirdChase(const OrnVector3& centre) {
    const MapDimensions& dims = birdChaseDimensions;
    OrnProp* companion = CompanionProp();
    const OrnVector3 p = PropPos(companion);
    const float c = CameraYaw();
    const Matrix turn = FrontEnd_Radar_CameraTurn(c);
    MapQuad(pBirdChaseMap, dims, p, turn, centre);
    const OrnVector3 ground(p.x, 0.0f, p.z);
    for (int i = 0; i < numBirds; i++) {
        const Bird& b = birdChaseBlips[i];
        if ((b.position - ground).Magnitude() < dims.range - 1.0f)
            TurnedSquare(pPositionArrow, centre,
                         FrontEnd_Radar_Offset(p, b.position, dims.range, turn), 8.0f,
                         NyxMath_GetYaw(b.direction) - c, kRed);
    }
    // Each draw empties the list, so the birds must be registered again before the next one.
    // Otherwise they vanish, and without this line the list would fill up and refuse new
    // positions.
    numBirds = 0;
    if (companion && companion->matrix) {
        const OrnVector3 z = companion->matrix->GetZAxis();
        TurnedSquare(pPositionArrow, centre, OrnVector3(0, 0, 0), 8.0f,
                     NyxMath_GetYaw(OrnVector3(-z.x, -z.y, -z.z)) - c, kArrowGreen);
    }
}
} // namespace

// ---- geometry ----

int FrontEnd_Radar_MapEntry(int level, float height) {
    // Entry 1 is returned just for the two levels for which Init creates a second map material; a
    // further level here needs one there too. The limit itself belongs to the upper map.
    if (level == kLevelW1a) return height >= kFloorHeight ? 1 : 0;
    if (level == kLevelW6b) return height >= kUpperHeightW6b ? 1 : 0;
    return 0;
}

Matrix FrontEnd_Radar_CameraTurn(float cameraYaw) {
    Matrix r = Matrix::identity;
    // A camera yaw of kPi gives no turn, which is the orientation of the pause map.
    r.SetRotationRoll(kPi - cameraYaw);
    return r;
}

void FrontEnd_Radar_MapCorners(const MapDimensions& dims, float range, const OrnVector3& p,
                               const Matrix& turn, float uv[4][2]) {
    const float w = dims.cornerB.x - dims.cornerA.x;
    const float d = dims.cornerB.z - dims.cornerA.z;
    // A record without width or depth maps nothing: the whole quad shows its texture's
    // corner instead of inf or NaN coordinates.
    const float invW = w != 0.0f ? 1.0f / w : 0.0f;
    const float invD = d != 0.0f ? 1.0f / d : 0.0f;
    // The centre point as a fraction of the map, 0 at cornerA and 1 at cornerB. It is not clamped,
    // so near an edge the corners may fall outside 0 to 1.
    const float uc = (p.x - dims.cornerA.x) * invW;
    const float vc = (p.z - dims.cornerA.z) * invD;
    const float k[4][2] = {{-1, 1}, {-1, -1}, {1, 1}, {1, -1}};
    for (int i = 0; i < 4; i++) {
        // Turns each screen corner, here with y upwards, into a world direction. With the first
        // level row and the point (224.5, -2161.5) the centre is (0.5, 0.5); unturned at range
        // 2000, the top left corner is 0.5 - 2000 / 8299 = 0.259 in both u and v.
        const OrnVector3 t = turn.TransformDirection(OrnVector3(k[i][0], k[i][1], 0.0f));
        uv[i][0] = uc + t.x * range * invW;
        uv[i][1] = vc + t.y * range * invD;
    }
}

OrnVector3 FrontEnd_Radar_Offset(const OrnVector3& p, const OrnVector3& q, float range,
                                 const Matrix& turn) {
    const float scale = range != 0.0f ? 64.0f / range : 0.0f;
    // World z points up the screen, hence the minus sign. That flip also makes the same roll act
    // as the inverse of its use in FrontEnd_Radar_MapCorners: there screen to world, here world to
    // screen. Unturned at range 2000, a point 1000 further in x and 500 in z gives (32, -16).
    const OrnVector3 t = turn.TransformDirection(OrnVector3(q.x - p.x, -(q.z - p.z), 0.0f));
    return OrnVector3(t.x * scale, t.y * scale, 0.0f);
}

bool FrontEnd_Radar_BlipPasses(int i, RadarDrawModes mode, int level, const OrnVector3& p,
                               float range) {
    if (i < 0 || i >= numRadarBlips) return false;
    OrnVector3 q;
    return BlipPasses(radarBlips[i], mode, level, p, range, &q);
}

float FrontEnd_Radar_Brightness(float counter, float phase) {
    // Swings between 0.5 and 1. A counter of 0.5 with a phase of 0.75 wraps to 0.25, the sine's
    // peak, and gives 1; a counter of 0 with that phase gives 0.5.
    return 0.75f + 0.25f * std::sin(kTwoPi * std::fmod(counter + phase, 1.0f));
}

bool FrontEnd_Radar_Icon(int type, float b, float colour[4], float cell[4]) {
    struct Row {
        float r, g, bl;
        float cell[4];
    };
    // Colour factors (times the brightness) and the atlas cells of the four icons.
    static const Row rows[4] = {
        {0, 0, 1, {0.75f, 0.75f, 1.0f, 1.0f}},
        {1, 1, 0, {0.75f, 0.0f, 1.0f, 0.25f}},
        {1, 0, 0, {0.0f, 0.75f, 0.25f, 1.0f}},
        {1, 0, 0, {0.0f, 0.0f, 0.25f, 0.25f}},
    };
    // Types count from 1 and rows from 0. For other types the function returns false and leaves
    // colour and cell unwritten, so the caller must check the result.
    if (type < 1 || type > 4) return false;
    const Row& r = rows[type - 1];
    colour[0] = r.r * b;
    colour[1] = r.g * b;
    colour[2] = r.bl * b;
    colour[3] = 1.0f;
    for (int i = 0; i < 4; i++)
        cell[i] = r.cell[i];
    return true;
}

// ---- the module ----

void FrontEnd_Radar_Init() {
    // A second Init without a Deinit releases the first set.
    FrontEnd_Radar_Deinit();
    // Empties every slot, so indices handed out before this Init must not be used afterwards.
    for (RadarBlip& b : radarBlips)
        b = RadarBlip{false, true, kBlipNone, 0.75f, nullptr};
    numRadarBlips = 0;
    // The level is read once here, so it must be set in the game state before Init; a later change
    // has no effect on the radar until Init runs again.
    currentLevel = gb.gameStateData.GetCurrentLevel();
    const char* name = LevelName(currentLevel);
    pRadarMapMats[0] =
        CreateMat(StaticMapLevel(currentLevel) ? "fx_map_general" : Str_Printf("fx_map%s", name));
    if (currentLevel == kLevelW1a || currentLevel == kLevelW6b)
        pRadarMapMats[1] = CreateMat(Str_Printf("fx_map%s_top", name));
    pMapIcons = CreateMat("fx_map_icons");
    pPositionArrow = CreateMat("fx_map_arrow");
    if (currentLevel == kLevelW2a || currentLevel == kLevelW3a)
        pRaceMap = CreateMat(Str_Printf("fx_map%s_race", name));
    if (currentLevel == kLevelW5a) pBirdChaseMap = CreateMat("fx_mapw5a_bird");
    numBirds = 0;
}

// Releases the materials alone; the blips and their count stay until the next Init.
void FrontEnd_Radar_Deinit() {
    DestroyMat(pPositionArrow);
    DestroyMat(pMapIcons);
    DestroyMat(pRadarMapMats[1]);
    DestroyMat(pRadarMapMats[0]);
    DestroyMat(pRaceMap);
    DestroyMat(pBirdChaseMap);
}

int FrontEnd_Radar_AddBlip(BlipTypes type, OrnProp* prop, bool tutorialBlip) {
    // A full list gives -1, which FrontEnd_Radar_ShowBlip answers with a warning and no change.
    if (numRadarBlips >= kRadarMaxBlips) return -1;
    RadarBlip& b = radarBlips[numRadarBlips];
    b.shown = true;
    b.tutorialBlip = tutorialBlip;
    b.type = type;
    // A random phase keeps the icons from pulsing in step.
    b.phase = OrnRand_Float(0.0f, 1.0f);
    // The pointer is kept and followed at each draw, so the prop must outlive the blip's use. A
    // null prop is placed at the world origin.
    b.prop = prop;
    return numRadarBlips++;
}

void FrontEnd_Radar_ShowBlip(int index, bool show) {
    if (index < 0 || index >= numRadarBlips) {
        OrnIni::Warning(Str_Printf("radar: no blip %d to show or hide", index));
        return;
    }
    radarBlips[index].shown = show;
}

void FrontEnd_Radar_RegisterVehiclePos(const OrnVector3& position, const OrnVector3& direction) {
    opponentPosition = position;
    opponentDirection = direction;
}

void FrontEnd_Radar_RegisterBirdPos(const OrnVector3& position, const OrnVector3& direction) {
    // Birds beyond the limit are dropped silently until the next chase draw empties the list.
    if (numBirds >= kRadarMaxBirds) return;
    birdChaseBlips[numBirds].position = position;
    birdChaseBlips[numBirds].direction = direction;
    numBirds++;
}

int FrontEnd_Radar_NumBirds() {
    return numBirds;
}

void FrontEnd_Radar_Draw(RadarDrawModes mode, const OrnVector3& centre) {
    // The single quads are sent as four vertices each, in the order Square gives, so the strip
    // type must be set before any of the drawings.
    OrnPrimitive(kOrnPrimStrip, 0);
    switch (mode) {
    case kRadarHud:
        DrawHud(centre);
        break;
    case kRadarPauseScreen:
        DrawPauseScreen(centre);
        break;
    case kRadarRaceTrack:
        DrawRaceTrack(centre);
        break;
    case kRadarBirdChase:
        DrawBirdChase(centre);
        break;
    default:
        break;
    }
}
