#include "game/level/level.h"

#include <cstdio>
#include <cstring>

#include "console/os/os.h"
#include "engine/core/filesys.h"
#include "engine/core/heap.h"
#include "engine/core/ini.h"
#include "engine/core/str.h"
#include "engine/scene/creationtable.h"
#include "engine/fx/particles.h"
#include "engine/fx/water.h"
#include "engine/scene/propswapper.h"
#include "engine/sound/nyxsound.h"
#include "engine/scene/prop.h"
#include "engine/scene/propdescriptor.h"
#include "engine/scene/scenemanager.h"
#include "game/framework/dropshadow.h"
#include "game/framework/gameglobals.h"
#include "game/level/levelcalls.h"
#include "game/framework/standins.h"
#include "game/demo/demoextras.h"
#include "game/effects/gameparticles.h"
#include "game/camera/gamecamera.h"

const char* const Level::pLevelNames[kLevelCount] = {
    "w1a", "w2a", "w2b", "w2c", "w3a", "w3b", "w3c", "w5a", "w5b", "w5c", "w6a", "w6b", "w6c",
};
OrnIni* Level::pGlobalLevelIni = nullptr;
OrnIni* Level::pGlobalModelIni = nullptr;
OrnIni* Level::pGlobalLv2Ini = nullptr;

namespace {

const float kDefaultFov = 1.0472f; // 60 degrees
const float kDomeNear = 50.0f;
const float kDomeFar = 2000000.0f;
const float kDomeFogNear = 2000000.0f; // no fog on the dome
const float kDomeFogFar = 2000100.0f;
const float kMinimumPropDistance = 500.0f;
const int kLevelRuvSki = 7; // "w5a": the ruv ski's effects are drawn

OrnIni* OpenGlobal(const char* name, int flags) {
    OrnIni* ini = ORN_NEW OrnIni();
    if (!ini) return nullptr;
    if (!ini->Init(name, flags)) OSReport("Level: %s not found\n", name);
    return ini;
}

void CloseGlobal(OrnIni*& ini) {
    if (!ini) return;
    ini->Deinit();
    Orn_Delete(ini);
    ini = nullptr;
}

// The lines of a section, from the line after the section line to the next section line.
template <typename F> void ForEachSectionLine(OrnIni* ini, const char* section, F f) {
    if (!ini || !ini->lines) return;
    OrnIniLine* line = ini->GotoLine(section, nullptr);
    if (!line) return;
    for (line = ini->GetNextLine(); line && line->dataCount >= 0; line = ini->GetNextLine()) {
        if (line->sectionId != kIniNoId) break;
        if (line->fieldId == kIniNoId) continue;
        f(line);
    }
}

void ReadFloats(OrnIniLine* line, float* out, int n) {
    for (int i = 0; i < n; i++)
        line->AsFloat(i, &out[i]);
}

// The part of a name before its first "_" is "overlay" (case ignored).
bool IsOverlayName(const char* name) {
    static const char kOverlay[] = "overlay";
    const size_t n = sizeof(kOverlay) - 1;
    return strnicmp(name, kOverlay, n) == 0 && (name[n] == '\0' || name[n] == '_');
}

} // namespace

// Swapped props get their sound ids again.
static void PropswapperCallback(void*) {
    NyxSound_ResolveSoundIDs();
}

void Level::InitModule() {
    pGlobalLevelIni = OpenGlobal("global.level", kIniFlagNoEmptyLines);
    pGlobalModelIni = OpenGlobal("global.model", kIniFlagNoEmptyLines);
    // Blank lines separate the instances of a prop-instance file.
    pGlobalLv2Ini = OpenGlobal("global.lv3", 0);
    OrnWater_InitModule(32);
    OrnPropSwapper::SetCallback(PropswapperCallback);
    Level_InitModuleStandIns();
}

void Level::DeinitModule() {
    Level_DeinitModuleStandIns();
    OrnWater_DeinitModule();
    CloseGlobal(pGlobalLevelIni);
    CloseGlobal(pGlobalModelIni);
    CloseGlobal(pGlobalLv2Ini);
}

const char* Level::GetLevelName() const {
    if (levelNumber < 0 || levelNumber >= kLevelCount) return "";
    return pLevelNames[levelNumber];
}

int Level::GetLevelNmbrFromName(const char* name) {
    if (!name) return -1;
    for (int i = 0; i < kLevelCount; i++)
        if (Str_CompareIgnoreCase(pLevelNames[i], name) == 0) return i;
    return -1;
}

void Level::StripExtension(char* name, char c) {
    if (!name || name[0] == c) return;
    if (char* p = strchr(name, c)) *p = '\0';
}

unsigned Level::FogColourWord(const OrnVector3& colour) {
    auto byte = [](float v) -> unsigned {
        float b = 255.0f * v;
        if (!(b > 0.0f)) return 0u;
        return b >= 255.0f ? 255u : unsigned(b);
    };
    return 0x80000000u | (byte(colour.z) << 16) | (byte(colour.y) << 8) | byte(colour.x);
}

void Level::ParseGlobalLevel() {
    worldMin = worldMax = OrnVector3(0.0f, 0.0f, 0.0f);
    memset(groundLines, 0, sizeof(groundLines));
    groundCount = 0;
    waterLine = nullptr;
    memset(overlayLines, 0, sizeof(overlayLines));
    overlayCount = 0;
    overlayReflectionLine = nullptr;
    envCubeLine = nullptr;
    bEnvCubeLocked = false;
    lightDir[0] = OrnVector3(-0.5f, -0.5f, -0.7f);
    lightDir[1] = OrnVector3(0.2f, -0.5f, 1.0f);
    lightDir[2] = OrnVector3(1.0f, -0.5f, 0.0f);
    lightCol[0] = OrnVector4(0.7f, 0.7f, 0.7f, 0.0f);
    lightCol[1] = OrnVector4(0.4f, 0.4f, 0.4f, 0.0f);
    lightCol[2] = OrnVector4(0.2f, 0.2f, 0.2f, 0.0f);
    ambientCol = OrnVector4(0.1f, 0.1f, 0.1f, 0.0f);
    clipNear = clipFar = 0.0f;
    fogNear = fogFar = 0.0f;
    fogCol = OrnVector3(0.0f, 0.0f, 0.0f);
    minFadingPropAlpha = 0.2f;
    maxParticles = 1500;
    propDistanceMultiplier = 1.0f;
    terrainMaxDist = 200000.0f;

    OrnIni* ini = pGlobalLevelIni;
    ForEachSectionLine(ini, "global", [this](OrnIniLine* line) {
        line->LoadFloat("minFadingPropAlpha", &minFadingPropAlpha) ||
            line->LoadInt("maxParticles", &maxParticles) ||
            line->LoadFloat("terrainMaxDist", &terrainMaxDist);
    });
    const char* levelName = GetLevelName();
    // Random bytes or text without sections give no level anything.
    bool anySection = false;
    for (OrnIniLine* l = ini && ini->lines ? ini->GetFirstLine() : nullptr; l && !anySection;
         l = ini->PeekNextLine(l))
        anySection = l->sectionId != kIniNoId;
    // (A file that was not found has been reported by its opening.)
    bool loaded = ini && ini->fileName[0] && strcmp(ini->fileName, "(NULL).") != 0;
    if (loaded && (ini->binary || !anySection))
        FileSys_WarnUnusable("global.level", ini->binary ? "it is not text" : "it has no section",
                             "the level has no collision, water, overlays or lights of its own");
    else if (ini && ini->lines && !ini->GotoLine(levelName, nullptr))
        OSReport("Level: global.level has no section %s\n", levelName);
    ForEachSectionLine(ini, levelName, [this](OrnIniLine* line) {
        const char* name = line->GetFieldName();
        if (!name) return;
        if (line->IsField("ground")) {
            if (groundCount < kLevelGroundMax)
                groundLines[groundCount++] = line;
            else
                OSReport("Level: more than %d ground lines; %s is ignored\n", kLevelGroundMax,
                         line->GetString(0) ? line->GetString(0) : "?");
        } else if (line->IsField("envcube")) {
            envCubeLine = line;
        } else if (line->IsField("water")) {
            waterLine = line;
        } else if (IsOverlayName(name)) {
            if (Str_CompareIgnoreCase(name, "overlay_reflection") == 0)
                overlayReflectionLine = line;
            else if (overlayCount < kLevelOverlayMax)
                overlayLines[overlayCount++] = line;
            else
                OSReport("Level: more than %d overlay lines; %s is ignored\n", kLevelOverlayMax,
                         line->GetString(0) ? line->GetString(0) : "?");
        } else if (line->IsField("fogPlanes")) {
            line->AsFloat(0, &fogNear);
            line->AsFloat(1, &fogFar);
        } else if (line->IsField("clipPlanes")) {
            line->AsFloat(0, &clipNear);
            line->AsFloat(1, &clipFar);
        } else if (line->IsField("terrainMaxDist")) {
            line->AsFloat(0, &terrainMaxDist);
        } else if (line->IsField("WorldMinMax")) {
            float v[6] = {worldMin.x, worldMin.y, worldMin.z, worldMax.x, worldMax.y, worldMax.z};
            ReadFloats(line, v, 6);
            worldMin = OrnVector3(v[0], v[1], v[2]);
            worldMax = OrnVector3(v[3], v[4], v[5]);
        } else if (line->IsField("ambientcol")) {
            line->AsVector4(0, &ambientCol);
        } else if (line->IsField("fogCol")) {
            line->AsVector3(0, &fogCol);
        } else if (line->IsField("propDistanceMultiplier")) {
            line->AsFloat(0, &propDistanceMultiplier);
        } else if (line->IsField("bEnvCubeLocked")) {
            line->AsBool(0, &bEnvCubeLocked);
        } else if (line->IsField("maxParticles")) {
            line->AsInt(0, &maxParticles);
        } else {
            static const char* const kDir[3] = {"lightdir_0", "lightdir_1", "lightdir_2"};
            static const char* const kCol[3] = {"lightcol_0", "lightcol_1", "lightcol_2"};
            for (int i = 0; i < 3; i++) {
                if (line->IsField(kDir[i])) line->AsVector3(0, &lightDir[i]);
                if (line->IsField(kCol[i])) line->AsVector4(0, &lightCol[i]);
            }
        }
    });
}

void Level::Init(int level) {
    const LevelCalls& c = gLevelCalls;
    c.viewInit();
    c.initDropShadowList(40);
    c.registerEnemyShadows();
    groundCount = 0;
    levelNumber = level;
    captureMaterial = c.createMaterial("capture");
    ParseGlobalLevel();
    c.waterInit(1);
    c.particleInitModule(maxParticles);
    c.collisionInit();
    c.shatterInit();
    c.setFileMasks(GetLevelName());
    if (pGlobalLevelIni && pGlobalLevelIni->lines)
        pGlobalLevelIni->GotoLine(GetLevelName(), nullptr);
    water = nullptr;
}

int Level::GroundZoneNames(char names[kLevelGroundMax][kLevelGroundNameMax]) const {
    int n = 0;
    for (int i = 0; i < groundCount && i < kLevelGroundMax; i++) {
        const char* file = groundLines[i] ? groundLines[i]->GetString(0) : nullptr;
        if (!file) {
            OSReport("Level: a ground line without a file name is ignored\n");
            continue;
        }
        snprintf(names[n], kLevelGroundNameMax, "%s", file);
        StripExtension(names[n], '.');
        n++;
    }
    return n;
}

void Level::CreateNormalResources() {
    const LevelCalls& c = gLevelCalls;
    // The play-time modules that stand in for those still to come.
    c.miniGameInit();
    c.screenEffectInit();
    c.cutsceneInit();
    c.voiceOverInit();
    // The environment dome.
    envDome = nullptr;
    if (envCubeLine) {
        const char* name = envCubeLine->GetString(0);
        envDome = name ? c.createModel(name) : nullptr;
        if (envDome)
            c.setDomeSettings(envDome);
        else
            OSReport("Level: the dome model %s is missing\n", name ? name : "(none)");
    }
    // Fog, projection and lights from the level's settings.
    c.viewEnvironment(*this);
    // The line manager.
    c.lineManagerInit();
    // The collision zones.
    char zones[kLevelGroundMax][kLevelGroundNameMax];
    int zoneCount = GroundZoneNames(zones);
    char* zonePointers[kLevelGroundMax];
    for (int i = 0; i < zoneCount; i++)
        zonePointers[i] = zones[i];
    c.collisionManagerInit(zonePointers, zoneCount);
    // The water surface.
    if (waterLine) {
        const char* name = waterLine->GetString(0);
        water = name ? c.waterCreate(name) : nullptr;
        if (!water) OSReport("Level: the water %s is missing\n", name ? name : "(none)");
    }
    // The scene and the level's own prop file.
    c.sceneInit(kMinimumPropDistance, propDistanceMultiplier);
    char fileName[kLevelGroundNameMax + 8];
    snprintf(fileName, sizeof(fileName), "%s.lv3", GetLevelName());
    levelIni = c.openLevelIni(fileName);
    c.sceneParseSwappable(levelIni);
    c.sceneBeginCreate();
    // Prop descriptors, first pass.
    c.sceneCreateDescriptors(pGlobalLv2Ini, 1);
    c.sceneCreateDescriptors(levelIni, 1);
    // Terrain: the fixed overlays first, then the swappable ones.
    for (int swappable = 0; swappable < 2; swappable++) {
        for (int i = 0; i < overlayCount; i++) {
            const char* file = overlayLines[i]->GetString(0);
            if (!file) continue;
            char name[kLevelGroundNameMax];
            snprintf(name, sizeof(name), "%s", file);
            StripExtension(name, '.');
            if (c.isModelSwappable(name) != (swappable == 1)) continue;
            int group = 0;
            overlayLines[i]->AsInt(1, &group);
            if (!c.addTerrainModel(name, group, terrainMaxDist))
                OSReport("Level: the overlay %s is missing\n", name);
        }
    }
    if (overlayReflectionLine && overlayReflectionLine->GetString(0)) {
        char name[kLevelGroundNameMax];
        snprintf(name, sizeof(name), "%s", overlayReflectionLine->GetString(0));
        StripExtension(name, '.');
        c.setReflectionOverlay(c.addTerrainModel(name, 0, terrainMaxDist));
    }
    // Prop descriptors, second pass; then the prop instances.
    c.sceneCreateDescriptors(pGlobalLv2Ini, 2);
    c.sceneCreateDescriptors(levelIni, 2);
    // A prop file cut off inside a block gives the props before the cut: it is named, with
    // how many instances it gave.
    OrnIni* propFiles[2] = {pGlobalLv2Ini, levelIni};
    const char* propFileNames[2] = {"global.lv3", fileName};
    for (int i = 0; i < 2; i++) {
        int before = CountProps();
        c.sceneCreateInstances(propFiles[i]);
        if (propFiles[i] && propFiles[i]->unclosed) {
            const char* result =
                Str_Printf("%d instances read before the cut", CountProps() - before);
            FileSys_WarnUnusable(propFileNames[i], "it ends inside a block (cut off)", result);
        }
    }
    // Resolve the swappable models and the cutscenes' props.
    c.sceneResolveSwappable();
    ResolveGameSpecificProps();
    c.cutsceneResolve();
    c.sceneEndCreate();
    c.grassLevelInit();
    SetProjectionToDefaults();
    // Props of these groups start inactive.
    c.clearActiveGroups(kLevelInactiveGroups);
    c.demoCreate();
    OSReport("level %s: %d descriptors, %d props\n", GetLevelName(), CountDescriptors(),
             CountProps());
}

void Level::FinaliseResources() {
    gLevelCalls.sceneOptimise();
    gLevelCalls.sceneResetAll();
}

void Level::Update() {
    const LevelCalls& c = gLevelCalls;
    c.sceneUpdate();
    c.collisionUpdate();
    c.grassUpdate();
    c.shatterUpdate();
    c.waterUpdate();
    c.demoUpdate();
}

void Level::LockCaptureMaterial() {
    if (captureMaterial) gLevelCalls.captureScreen(captureMaterial);
}

void Level::SetProjectionToDefaults() {
    viewFov = kDefaultFov;
    domeNear = kDomeNear;
    domeFar = kDomeFar;
    viewNear = clipNear;
    viewFar = clipFar;
    viewFogNear = fogNear;
    viewFogFar = fogFar;
}

void Level::ApplyViewParameters() {
    const LevelCalls& c = gLevelCalls;
    // Without a camera the view's field of view stays the level's own.
    if (gb.camera) {
        float video = gb.camera->GetVideoCameraFOV();
        if (video != 0.0f) viewFov = video;
    }
    c.setSceneDistanceMultiplier(propDistanceMultiplier);
    c.viewProjection(viewFov, viewNear, viewFar);
    c.viewFogPlanes(viewFogNear, viewFogFar);
    c.viewFogColour(FogColourWord(fogCol));
}

void Level::DrawEnvDome() {
    const LevelCalls& c = gLevelCalls;
    Model* dome = c.takeDomeOverride();
    if (!dome) {
        dome = envDome;
        if (dome && bEnvCubeLocked && gb.camera) c.setModelPosition(dome, gb.camera->GetPos());
    }
    if (!dome) return;
    c.setDomeSettings(dome);
    c.drawModel(dome);
    c.viewClearZ();
}

// The hero as a prop, drawn at step 6 when it is not being faded and at step 11 when it is.
static void DrawHero(bool faded) {
    OrnProp* hero = Hero_AsProp(gb.hero);
    if (!hero) return;
    if (((hero->flags & kPropVeryLast) != 0) != faded) return;
    if (gLevelCalls.groupVisible(hero->groupMask)) gLevelCalls.drawProp(hero);
}

void Level::Draw() {
    const LevelCalls& c = gLevelCalls;
    // The camera's projection (the level's own without a camera).
    c.viewProjection(gb.camera ? gb.camera->GetFieldOfView() : viewFov, clipNear, clipFar);
    c.viewFogPlanes(fogNear, fogFar);
    c.viewFogColour(FogColourWord(fogCol));
    c.viewUse();
    // The screen warp's map and the water's frame start, before anything is drawn.
    c.screenWarpGenerateMap();
    c.waterStartFrame();
    // The dome, without fog and without point lights.
    c.viewProjection(viewFov, domeNear, domeFar);
    c.viewFogPlanes(kDomeFogNear, kDomeFogFar);
    c.viewUse();
    bool suspended = c.omniSuspendAll(true);
    DrawEnvDome();
    c.omniSuspendAll(suspended);
    // The level's view for the world: its parameters, then the cutscene camera if one plays.
    ApplyViewParameters();
    c.cutsceneSetCamera();
    c.viewUse();
    // Visibility from the camera; the terrain and the solid props.
    c.setActivePoint(c.viewCameraPosition());
    c.calculateVisibility(false);
    c.drawTerrain(0);
    c.drawProps(kLayerSolid);
    c.demoDraw(5);
    // The hero, unless it is drawn with the last layer.
    DrawHero(false);
    // The screen so far captured for the effects that sample it; the shatter pieces and what
    // lies below the water, then the water.
    LockCaptureMaterial();
    c.shatterDraw();
    c.drawTerrain(2);
    c.drawProps(kLayerBelowWater);
    ReleaseCaptureMaterial();
    c.waterDraw();
    // A fresh capture for the screen warp; the warp and what lies above the water.
    LockCaptureMaterial();
    c.screenWarpDraw();
    c.drawTerrain(1);
    c.drawProps(kLayerAboveWater);
    // The ski run's own effects.
    if (levelNumber == kLevelRuvSki && ruvSki) c.ruvSkiDrawEffects();
    // The cutscene's actors, the 3D HUD and the layers drawn last.
    c.cutsceneDrawActors();
    c.hudDraw3D();
    c.drawProps(kLayerDrawLast);
    c.drawProps(kLayerVeryLast);
    c.demoDraw(10);
    // The hero when it is drawn last.
    DrawHero(true);
    // The capture material is released.
    ReleaseCaptureMaterial();
}

void Level::Deinit() {
    const LevelCalls& c = gLevelCalls;
    c.demoDestroy();
    c.grassLevelDeinit();
    c.deinitDropShadowList();
    c.swapperCancel();
    c.setReflectionOverlay(nullptr);
    c.waterDeinit();
    c.sceneDeinit();
    // The props the game globals and the level point at are gone with the scene.
    ClearGameSpecificProps();
    if (envDome) c.destroyModel(envDome);
    envDome = nullptr;
    c.shatterDeinit();
    c.collisionManagerDeinit();
    c.lineManagerDeinit();
    c.collisionDeinit();
    c.particleDeinitModule();
    if (captureMaterial) c.destroyMaterial(captureMaterial);
    captureMaterial = nullptr;
    c.soundDeinit();
    if (levelIni) c.closeIni(levelIni);
    levelIni = nullptr;
    water = nullptr;
}

// Stores a found prop in a member whose class is declared but not yet built: the pointer is
// kept as the prop the scene manager made (single inheritance from OrnProp, so the address
// is the same) and is only used once the class exists.
template <typename T> static void StoreProp(T*& member, OrnProp* prop) {
    member = reinterpret_cast<T*>(prop);
}

// Stores a found prop in a member whose class exists, only when the prop was made by that
// class's row: a type of that name made by another class is not taken for it.
template <typename T> static void StoreBuiltProp(T*& member, OrnProp* prop) {
    const OrnPropCreationTable* row =
        prop && prop->descriptor ? prop->descriptor->creationRow : nullptr;
    member = row && row->createProp == OrnPropCreation_NewProp<T> ? static_cast<T*>(prop) : nullptr;
}

void Level::ClearGameSpecificProps() {
    gb.hero = nullptr;
    gb.companion = nullptr;
    gb.camera = nullptr;
    gb.collectableParticleSystem = nullptr;
    gb.collectableEffectParticleSystem = nullptr;
    gb.fireParticleSystem = nullptr;
    gb.fireBreathParticleSystem = nullptr;
    gb.footDustParticleSystem = nullptr;
    gb.footGrassParticleSystem = nullptr;
    gb.footGravelParticleSystem = nullptr;
    gb.footWaterParticleSystem = nullptr;
    gb.footRippleParticleSystem = nullptr;
    gb.ruskoShieldParticleSystem = nullptr;
    gb.lightParticleSystem = nullptr;
    gb.rocketParticleSystem = nullptr;
    gb.dropShadow = nullptr;
    gb.laserLight = nullptr;
    gb.electricFenceEffect = nullptr;
    gb.waterSprayParticleSystem = nullptr;
    gb.waterSprayLongParticleSystem = nullptr;
    gb.waterSplashParticleSystem = nullptr;
    gb.smokePuffParticleSystem = nullptr;
    gb.squidInkParticleSystem = nullptr;
    gb.bubbleParticleSystem = nullptr;
    gb.rocketSmokeParticleSystem = nullptr;
    gb.sparkParticleSystem = nullptr;
    gb.goopParticleSystem = nullptr;
    gb.gustParticleSystem = nullptr;
    gb.smashBonusController = nullptr;
    gb.light2DParticleSystem = nullptr;
    ruvSki = nullptr;
}

void Level::ResolveGameSpecificProps() {
    const LevelCalls& c = gLevelCalls;
    OrnProp* hero = c.findProp("Dorvin");
    if (!hero) hero = c.findProp("DorvinJapan");
    StoreProp(gb.hero, hero);
    StoreProp(gb.companion, c.findProp("Rusko"));
    gb.camera = GameCamera_FromProp(c.findProp("CLS_GameCamera"));
    StoreBuiltProp(gb.collectableParticleSystem, c.findProp("CollectableParticleSystem"));
    StoreBuiltProp(gb.collectableEffectParticleSystem,
                   c.findProp("CollectableEffectParticleSystem"));
    StoreBuiltProp(gb.fireParticleSystem, c.findProp("FireParticleSystem"));
    StoreBuiltProp(gb.fireBreathParticleSystem, c.findProp("FireBreathParticleSystem"));
    StoreBuiltProp(gb.footDustParticleSystem, c.findProp("FootDustParticleSystem"));
    StoreBuiltProp(gb.footGrassParticleSystem, c.findProp("FootGrassParticleSystem"));
    StoreBuiltProp(gb.footGravelParticleSystem, c.findProp("FootGravelParticleSystem"));
    StoreBuiltProp(gb.footWaterParticleSystem, c.findProp("FootWaterParticleSystem"));
    StoreBuiltProp(gb.footRippleParticleSystem, c.findProp("FootRippleParticleSystem"));
    StoreBuiltProp(gb.ruskoShieldParticleSystem, c.findProp("RuskoShieldParticleSystem"));
    StoreBuiltProp(gb.lightParticleSystem, c.findProp("LightParticleSystem"));
    StoreBuiltProp(gb.rocketParticleSystem, c.findProp("RocketParticleSystem"));
    StoreBuiltProp(gb.dropShadow, c.findProp("DropShadow"));
    StoreProp(gb.laserLight, c.findProp("LaserLight"));
    StoreProp(gb.electricFenceEffect, c.findProp("ElectricFenceEffect"));
    StoreBuiltProp(gb.waterSprayParticleSystem, c.findProp("WaterSprayParticleSystem"));
    StoreBuiltProp(gb.waterSprayLongParticleSystem, c.findProp("WaterSprayLongParticleSystem"));
    StoreBuiltProp(gb.waterSplashParticleSystem, c.findProp("WaterSplashParticleSystem"));
    StoreBuiltProp(gb.smokePuffParticleSystem, c.findProp("SmokePuffParticleSystem"));
    StoreProp(gb.squidInkParticleSystem, c.findProp("SquidInkParticleSystem"));
    StoreProp(gb.bubbleParticleSystem, c.findProp("BubbleParticleSystem"));
    StoreBuiltProp(gb.rocketSmokeParticleSystem, c.findProp("RocketSmokeParticleSystem"));
    StoreProp(gb.sparkParticleSystem, c.findProp("SparkParticleSystem"));
    gb.goopParticleSystem = dynamic_cast<OrnBaseParticleSystem*>(c.findProp("GoopParticleSystem"));
    StoreBuiltProp(gb.gustParticleSystem, c.findProp("GustParticleSystem"));
    StoreProp(gb.smashBonusController, c.findProp("SmashBonusController"));
    StoreBuiltProp(gb.light2DParticleSystem, c.findProp("Light2DParticleSystem"));
    StoreProp(ruvSki, c.findProp("RuskoRuvSki"));
    c.setDropShadowController();
}

int Level::CountDescriptors() {
    int n = 0;
    if (gb.sceneManager)
        for (OrnPropDescriptor* d = gb.sceneManager->descriptorList; d; d = d->nextDescriptor)
            n++;
    return n;
}

int Level::CountProps() {
    return OrnSceneManager::staticPropArray.count + OrnSceneManager::dynamicPropArray.count +
           OrnSceneManager::globalPropArray.count;
}
