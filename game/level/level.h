// The level module: the three global ini files, the table of level names and, for the
// current level, its environment from "global.level" (lights, fog, clip planes, world bounds,
// ground and overlay files, water, dome, limits); the creation of the level's resources and
// props in loading steps, the per-frame update of its world, the fixed order in which the
// world is drawn, and the view parameters. The one Level is gLevel; the floors below read
// what they need of it from the game globals (the level number) and the water volumes (the
// bottom of the world), which it fills when it loads and clears when it is unloaded.
#pragma once
#include "engine/core/math/vector.h"

class Material;
class Model;
class OrnIni;
class OrnIniLine;
class OrnWater;
class RuskoRuvSki;

enum {
    kLevelCount = 13,
    kLevelGroundMax = 4,
    kLevelOverlayMax = 32,
    kLevelGroundNameMax = 32, // with the NUL
};

// The group bits of the scene manager's active mask that the level clears after creation, so
// that props of those groups start inactive.
enum : unsigned { kLevelInactiveGroups = 0x00C00000u | 0x00200000u };

class Level {
  public:
    // ---- cleared by ParseGlobalLevel, then defaults and "global.level" ----
    OrnVector3 worldMin, worldMax;
    OrnIniLine* groundLines[kLevelGroundMax];
    int groundCount;
    OrnIniLine* waterLine;
    OrnIniLine* overlayLines[kLevelOverlayMax];
    int overlayCount;
    OrnIniLine* overlayReflectionLine;
    OrnIniLine* envCubeLine;
    bool bEnvCubeLocked;
    OrnVector3 lightDir[3];
    OrnVector4 lightCol[3];
    OrnVector4 ambientCol;
    float clipNear, clipFar;
    float fogNear, fogFar;
    OrnVector3 fogCol;
    float minFadingPropAlpha;
    int maxParticles;
    float propDistanceMultiplier;
    float terrainMaxDist;
    // ---- the level's objects and the projection in use ----
    OrnIni* levelIni;
    Model* envDome;
    Material* captureMaterial;
    OrnWater* water;
    float viewFov, viewNear, viewFar;
    float domeNear, domeFar;
    float viewFogNear, viewFogFar;
    RuskoRuvSki* ruvSki;

    static OrnIni* pGlobalLevelIni;
    static OrnIni* pGlobalModelIni;
    static OrnIni* pGlobalLv2Ini;

    virtual ~Level() = default;

    static void InitModule();
    static void DeinitModule();
    // Loading steps 1, 2 and 3.
    void Init(int level);
    void CreateNormalResources();
    void FinaliseResources();
    void Update();
    void Draw();
    void Deinit();
    // Leaves the level as leaving play does: the cutscenes (their events made the gadgets'
    // animation scripts), the voice-over and the screen effects, then Deinit. The in-game
    // state, the tests and the fuzz targets all leave a level through it.
    void Leave();

    void ParseGlobalLevel();
    // The name of the current level; "" when the number is outside the table.
    const char* GetLevelName() const;
    // The index of a level name, ignoring case; -1 when none matches.
    static int GetLevelNmbrFromName(const char* name);
    // The disc holds the level file ("NAME.lv3") of level `number` of the table.
    static bool IsOnDisc(int number);
    void LockCaptureMaterial();
    void ReleaseCaptureMaterial() {}
    void SetProjectionToDefaults();
    virtual void DrawEnvDome();
    virtual void ApplyViewParameters();
    void ResolveGameSpecificProps();
    // Forgets every prop the resolve stored (in `gb` and here): they go with the scene.
    void ClearGameSpecificProps();
    // Cuts name at the first c (a name that starts with c is left whole).
    static void StripExtension(char* name, char c);
    // The fog colour word handed to the view: alpha 0x80 at the top, then blue, green and
    // red, red in the lowest byte.
    static unsigned FogColourWord(const OrnVector3& colour);

    // Descriptors and props of the current scene (for the level line and the tests).
    static int CountDescriptors();
    static int CountProps();

    // Ground files as zone names: each "ground" line's first value cut at "." and at 31
    // characters. Returns the number of names.
    int GroundZoneNames(char names[kLevelGroundMax][kLevelGroundNameMax]) const;
};

extern Level gLevel;
