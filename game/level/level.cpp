#include "game/level/level.h"

#include <cstdio>
#include <cstring>

#include "console/os/os.h"
#include "engine/core/filesys.h"
#include "engine/core/heap.h"
#include "engine/core/ini.h"
#include "engine/core/str.h"
#include "engine/collision/colmanager.h"
#include "engine/collision/collision.h"
#include "engine/scene/creationtable.h"
#include "engine/fx/grass.h"
#include "engine/fx/particles.h"
#include "engine/fx/screenwarp.h"
#include "engine/fx/shatter.h"
#include "engine/fx/water.h"
#include "engine/render/material.h"
#include "engine/render/model.h"
#include "engine/render/omnilight.h"
#include "engine/render/view.h"
#include "engine/scene/linemanager.h"
#include "engine/scene/propswapper.h"
#include "engine/sound/nyxsound.h"
#include "engine/scene/prop.h"
#include "engine/scene/propdescriptor.h"
#include "engine/scene/scenemanager.h"
#include "game/cutscene/cutscene.h"
#include "game/cutscene/trelliplayer.h"
#include "game/cutscene/voiceover.h"
#include "game/enemies/enemy.h"
#include "game/framework/dropshadow.h"
#include "game/framework/gameglobals.h"
#include "game/minigames/minigame.h"
#include "game/gadgets/warpball.h"
#include "game/props/hazards/laserlight.h"
#include "game/props/progress/smashbonus.h"
#include "game/level/classtable.h"
#include "game/level/levelcalls.h"
#include "game/physics/watervolume.h"
#include "game/hero/dorvin.h"
#include "game/effects/bubbles.h"
#include "game/effects/electricfence.h"
#include "game/effects/gameparticles.h"
#include "game/effects/screeneffect.h"
#include "game/effects/sparkparticles.h"
#include "game/effects/squidink.h"
#include "game/camera/gamecamera.h"
#include "game/framework/gamecodes.h"
#include "game/hero/rusko.h"
#include "game/vehicles/ruskoruvski.h"

Level gLevel;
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

// The game's view; before the game makes one, the engine's default.
View* CurrentView() {
    return gb.view ? gb.view : View::pDefaultView;
}

// Fog, projection and lights from the level's settings.
void ApplyEnvironment(const Level& level) {
    View* view = CurrentView();
    if (!view) return;
    view->SetFogColour(Level::FogColourWord(level.fogCol));
    view->SetFogPlanes(level.fogNear, level.fogFar);
    view->SetProjection(0.872665f, level.clipNear,
                        level.clipFar); // 50 degrees until the first frame
    view->SetFogIntensity(0.0f, 255.0f);
    for (int i = 0; i < 3; i++) {
        OrnVector3 dir = level.lightDir[i];
        OrnVector4 col = level.lightCol[i];
        view->SetLightDirection(i, &dir);
        view->SetLightColor(i, &col);
    }
    OrnVector4 ambient = level.ambientCol;
    view->SetAmbientColor(&ambient);
}

// The level's name masks the sections of the global files and of the materials.
void SetFileMasks(const char* name) {
    if (Level::pGlobalLevelIni) Level::pGlobalLevelIni->mask = name;
    if (Level::pGlobalModelIni) Level::pGlobalModelIni->mask = name;
    if (Level::pGlobalLv2Ini) Level::pGlobalLv2Ini->mask = name;
    Material::GetMaterialIni()->mask = name;
}

// The level's own prop file; a level without one has only the global props (named where the
// props are made).
OrnIni* OpenLevelIni(const char* fileName) {
    OrnIni* ini = ORN_NEW OrnIni();
    if (!ini) return nullptr;
    ini->Init(fileName, kIniFlagNoEmptyLines);
    return ini;
}

// The dome draws without fog and with its own render type.
void SetDomeSettings(Model* dome) {
    dome->flags |= 0x10;
    dome->SetRenderTypeOverride(3);
}

// One pass of prop descriptors: the global prop file's, then the level's.
void CreateDescriptors(OrnIni* levelIni, unsigned pass) {
    if (!gb.sceneManager) return;
    gb.sceneManager->CreatePropDescriptors(ClassTable_Rows(), Level::pGlobalLv2Ini,
                                           Level::pGlobalModelIni, pass);
    gb.sceneManager->CreatePropDescriptors(ClassTable_Rows(), levelIni, Level::pGlobalModelIni,
                                           pass);
}

// A prop of the scene by its type name; none without a scene.
OrnProp* FindProp(const char* name) {
    return gb.sceneManager ? gb.sceneManager->FindProp(name) : nullptr;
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
}

void Level::DeinitModule() {
    OrnWater_DeinitModule();
    CloseGlobal(pGlobalLevelIni);
    CloseGlobal(pGlobalModelIni);
    CloseGlobal(pGlobalLv2Ini);
}

const char* Level::GetLevelName() const {
    if (gb.levelNumber < 0 || gb.levelNumber >= kLevelCount) return "";
    return gLevelNames[gb.levelNumber];
}

int Level::GetLevelNmbrFromName(const char* name) {
    if (!name) return -1;
    for (int i = 0; i < kLevelCount; i++)
        if (Str_CompareIgnoreCase(gLevelNames[i], name) == 0) return i;
    return -1;
}

bool Level::IsOnDisc(int number) {
    if (number < 0 || number >= kLevelCount) return false;
    return FileSys_Exists(Str_Printf("%s.lv3", gLevelNames[number]), nullptr);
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
    const char* const kLoses = "the level has no collision, water, overlays or lights of its own";
    const bool unusable = loaded && (ini->binary || !anySection);
    const bool hasSection = ini && ini->lines && ini->GotoLine(levelName, nullptr);
    if (unusable)
        FileSys_WarnUnusable("global.level", ini->binary ? "it is not text" : "it has no section",
                             kLoses);
    else if (ini && ini->lines && !hasSection)
        OSReport("Level: global.level has no section %s\n", levelName);
    // A section of which the level reads no line (damaged text) is named once below.
    int linesRead = 0;
    ForEachSectionLine(ini, levelName, [&](OrnIniLine* line) {
        const char* name = line->GetFieldName();
        if (!name) return;
        linesRead++;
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
            bool light = false;
            for (int i = 0; i < 3; i++) {
                if (line->IsField(kDir[i])) {
                    line->AsVector3(0, &lightDir[i]);
                    light = true;
                }
                if (line->IsField(kCol[i])) {
                    line->AsVector4(0, &lightCol[i]);
                    light = true;
                }
            }
            if (!light) linesRead--;
        }
    });
    if (!unusable && hasSection && linesRead == 0)
        FileSys_WarnUnusable("global.level",
                             Str_Printf("its section %s holds no line the level reads", levelName),
                             kLoses);
}

void Level::Init(int level) {
    // The view, the drop shadows and the enemies' shadows.
    if (gb.view) gb.view->Init();
    NyxTrelliPlayer::InitDropShadowList(40);
    Enemy::RegisterEnemyShadows();
    groundCount = 0;
    gb.levelNumber = level;
    // The material the screen is captured into, then the level's settings; the water probe
    // goes down to the bottom of the level's world.
    captureMaterial = Material::Create("capture");
    ParseGlobalLevel();
    WaterVolume::worldBottom = worldMin.y;
    // The per-level engine modules, the particles within the level's budget.
    OrnWater_Init(1);
    OrnParticleSystem_InitModule(maxParticles);
    OrnCollision_Init();
    NyxShatter_Init();
    SetFileMasks(GetLevelName());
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
    OrnSceneManager* scene = gb.sceneManager;
    // The play-time modules: the minigame manager, the screen effects, the cutscenes and the
    // voice-overs.
    if (gb.miniGame) gb.miniGame->Init();
    gLevelCalls.screenEffectInit();
    Cutscene::Init();
    VoiceOver::Init();
    // The environment dome.
    envDome = nullptr;
    if (envCubeLine) {
        const char* name = envCubeLine->GetString(0);
        envDome = name ? Model::Create(name, nullptr) : nullptr;
        if (envDome)
            SetDomeSettings(envDome);
        else
            OSReport("Level: the dome model %s is missing\n", name ? name : "(none)");
    }
    // Fog, projection and lights from the level's settings.
    ApplyEnvironment(*this);
    // The line manager.
    if (gb.lineManager) gb.lineManager->Init(const_cast<char*>("LS"), scene);
    // The collision zones.
    char zones[kLevelGroundMax][kLevelGroundNameMax];
    int zoneCount = GroundZoneNames(zones);
    char* zonePointers[kLevelGroundMax];
    for (int i = 0; i < zoneCount; i++)
        zonePointers[i] = zones[i];
    if (gb.collisionManager) {
        gb.collisionManager->Init(zonePointers, -1, 1024, scene, zoneCount);
        OrnCollision_AddManager(gb.collisionManager);
    }
    // The water surface.
    if (waterLine) {
        const char* name = waterLine->GetString(0);
        water = name ? OrnWater::Create(name) : nullptr;
        if (!water) OSReport("Level: the water %s is missing\n", name ? name : "(none)");
    }
    // The scene and the level's own prop file.
    if (scene) {
        OrnSceneManagerInit init{kMinimumPropDistance, propDistanceMultiplier};
        scene->Init(&init);
        OrnWater_SetSceneManager(scene);
    }
    char fileName[kLevelGroundNameMax + 8];
    snprintf(fileName, sizeof(fileName), "%s.lv3", GetLevelName());
    levelIni = OpenLevelIni(fileName);
    if (scene) {
        scene->ParseSwappableProps(levelIni);
        scene->BeginCreateProps();
    }
    // Prop descriptors, first pass.
    CreateDescriptors(levelIni, 1);
    // Terrain: the fixed overlays first, then the swappable ones.
    for (int swappable = 0; swappable < 2; swappable++) {
        for (int i = 0; i < overlayCount; i++) {
            const char* file = overlayLines[i]->GetString(0);
            if (!file) continue;
            char name[kLevelGroundNameMax];
            snprintf(name, sizeof(name), "%s", file);
            StripExtension(name, '.');
            if (OrnPropSwapper::IsPropSwappable(name) != (swappable == 1)) continue;
            int group = 0;
            overlayLines[i]->AsInt(1, &group);
            if (!(scene && scene->AddTerrainModel(name, group, terrainMaxDist)))
                OSReport("Level: the overlay %s is missing\n", name);
        }
    }
    if (overlayReflectionLine && overlayReflectionLine->GetString(0)) {
        char name[kLevelGroundNameMax];
        snprintf(name, sizeof(name), "%s", overlayReflectionLine->GetString(0));
        StripExtension(name, '.');
        OrnWater_SetReflectionOverlay(scene ? scene->AddTerrainModel(name, 0, terrainMaxDist)
                                            : nullptr);
    }
    // Prop descriptors, second pass; then the prop instances.
    CreateDescriptors(levelIni, 2);
    // A prop file cut off inside a block gives the props before the cut: it is named, with
    // how many instances it gave. One on the disc that gives no instance at all (random bytes,
    // an empty file, text without an instance) is named too, and so is one the disc lacks.
    OrnIni* propFiles[2] = {pGlobalLv2Ini, levelIni};
    const char* propFileNames[2] = {"global.lv3", fileName};
    const char* withoutFile[2] = {"the level has only its own props",
                                  "the level has only its global props"};
    for (int i = 0; i < 2; i++) {
        int before = CountProps();
        if (scene) scene->CreatePropInstances(ClassTable_Rows(), propFiles[i], pGlobalModelIni);
        const int made = CountProps() - before;
        if (propFiles[i] && propFiles[i]->unclosed) {
            const char* result = Str_Printf("%d instances read before the cut", made);
            FileSys_WarnUnusable(propFileNames[i], "it ends inside a block (cut off)", result);
        } else if (scene && made == 0 && !FileSys_Exists(propFileNames[i], nullptr)) {
            FileSys_WarnMissing(propFileNames[i], withoutFile[i]);
        } else if (scene && propFiles[i] && made == 0) {
            FileSys_WarnUnusable(propFileNames[i],
                                 propFiles[i]->binary ? "it is not text" : "it has no instance",
                                 withoutFile[i]);
        }
    }
    // Resolve the swappable models, the game's props and the cutscenes' props.
    if (scene) scene->ResolveSwappableProps();
    ResolveGameSpecificProps();
    Cutscene::Resolve();
    if (scene) scene->EndCreateProps();
    OrnGrass_LevelInit();
    SetProjectionToDefaults();
    // Props of these groups start inactive.
    if (scene) scene->activeGroups &= ~kLevelInactiveGroups;
    // The demo disc's own props.
    gLevelCalls.demoCreate();
    OSReport("level %s: %d descriptors, %d props\n", GetLevelName(), CountDescriptors(),
             CountProps());
}

void Level::FinaliseResources() {
    // The scene sorted for drawing, every prop in its starting state.
    if (!gb.sceneManager) return;
    gb.sceneManager->Optimise();
    gb.sceneManager->ResetAll();
}

void Level::Update() {
    // The props, the collision world, the grass, the shatter pieces, the water, then the
    // demo disc's own props.
    if (gb.sceneManager) gb.sceneManager->UpdateProps();
    OrnCollision_Update();
    OrnGrass_Update();
    NyxShatter_Update();
    OrnWater_Update();
    gLevelCalls.demoUpdate();
}

void Level::LockCaptureMaterial() {
    if (captureMaterial) captureMaterial->CaptureDrawBuffer(0.0f, 0.0f, 640.0f, 512.0f);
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
    // Without a camera the view's field of view stays the level's own.
    if (gb.camera) {
        float video = gb.camera->GetVideoCameraFOV();
        if (video != 0.0f) viewFov = video;
    }
    if (gb.sceneManager) gb.sceneManager->distanceScale = propDistanceMultiplier;
    // The projection and the fog the world is drawn with.
    if (View* view = CurrentView()) {
        view->SetProjection(viewFov, viewNear, viewFar);
        view->SetFogPlanes(viewFogNear, viewFogFar);
        view->SetFogColour(FogColourWord(fogCol));
    }
}

void Level::DrawEnvDome() {
    // A dome the game sets for the moment wins over the level's own, which may follow the
    // camera.
    Model* dome = gLevelCalls.takeDomeOverride();
    if (!dome) {
        dome = envDome;
        if (dome && bEnvCubeLocked && gb.camera) dome->SetPosition(gb.camera->GetPos());
    }
    if (!dome) return;
    SetDomeSettings(dome);
    dome->Draw(nullptr);
    // Nothing drawn later is hidden by the dome.
    if (View* view = CurrentView()) view->ClearZBuffer();
}

// The hero as a prop, drawn with the solid props when it is not being faded and after the
// last layers when it is.
static void DrawHero(bool faded) {
    OrnProp* hero = gb.hero;
    if (!hero) return;
    if (((hero->flags & kPropVeryLast) != 0) != faded) return;
    if (gb.sceneManager && gb.sceneManager->IsActive(hero->groupMask)) hero->Draw();
}

void Level::Draw() {
    OrnSceneManager* scene = gb.sceneManager;
    View* view = CurrentView();
    // The camera's projection (the level's own without a camera).
    if (view) {
        view->SetProjection(gb.camera ? gb.camera->GetFieldOfView() : viewFov, clipNear, clipFar);
        view->SetFogPlanes(fogNear, fogFar);
        view->SetFogColour(FogColourWord(fogCol));
        view->Use();
    }
    // The screen warp's map and the water's frame start, before anything is drawn.
    OrnScreenWarp_GenerateMap();
    OrnWater_StartFrame();
    // The dome, without fog and without point lights.
    if (view) {
        view->SetProjection(viewFov, domeNear, domeFar);
        view->SetFogPlanes(kDomeFogNear, kDomeFogFar);
        view->Use();
    }
    bool suspended = OmniLight_SuspendAll(true);
    DrawEnvDome();
    OmniLight_SuspendAll(suspended);
    // The level's view for the world: its parameters, then the cutscene camera if one plays.
    ApplyViewParameters();
    Cutscene::SetCamera();
    if (view) view->Use();
    // Visibility from the camera; the terrain and the solid props.
    if (scene) {
        scene->SetActivePoint(view ? view->cameraMatrix.GetTranslation()
                                   : OrnVector3(0.0f, 0.0f, 0.0f));
        scene->CalculateVisibility(false);
        scene->DrawTerrain(0);
        scene->DrawProps(kLayerSolid);
    }
    gLevelCalls.demoDraw(kDemoDrawAfterSolid);
    // The hero, unless it is drawn with the last layer.
    DrawHero(false);
    // The screen so far captured for the effects that sample it; the shatter pieces and what
    // lies below the water, then the water.
    LockCaptureMaterial();
    NyxShatter_Draw();
    if (scene) {
        scene->DrawTerrain(2);
        scene->DrawProps(kLayerBelowWater);
    }
    ReleaseCaptureMaterial();
    OrnWater_Draw();
    // A fresh capture for the screen warp; the warp and what lies above the water.
    LockCaptureMaterial();
    OrnScreenWarp_Draw();
    if (scene) {
        scene->DrawTerrain(1);
        scene->DrawProps(kLayerAboveWater);
    }
    // The ski run's own effects, in "w5a".
    if (gb.levelNumber == kLevelW5a && ruvSki) ruvSki->DrawEffects();
    // The cutscene's actors, the 3D HUD and the layers drawn last.
    Cutscene::DrawActors();
    gLevelCalls.hudDraw3D();
    if (scene) {
        scene->DrawProps(kLayerDrawLast);
        scene->DrawProps(kLayerVeryLast);
    }
    gLevelCalls.demoDraw(kDemoDrawAfterLast);
    // The hero when it is drawn last.
    DrawHero(true);
    // The capture material is released.
    ReleaseCaptureMaterial();
}

void Level::Leave() {
    Cutscene::Deinit();
    VoiceOver::Deinit();
    ScreenEffect::Deinit();
    Deinit();
}

void Level::Deinit() {
    // The demo disc's props and the grass go first, then the drop shadows and any swap
    // still under way.
    gLevelCalls.demoDestroy();
    OrnGrass_LevelDeinit();
    NyxTrelliPlayer::DeinitDropShadowList();
    OrnPropSwapper::CancelSwapOperations();
    // The water, then the scene with every prop.
    OrnWater_SetReflectionOverlay(nullptr);
    OrnWater_Deinit();
    if (gb.sceneManager) gb.sceneManager->Deinit();
    // The props the game globals and the level point at are gone with the scene.
    ClearGameSpecificProps();
    if (envDome) envDome->Destroy();
    envDome = nullptr;
    // The per-level engine modules, in the reverse of their start.
    NyxShatter_Deinit();
    if (gb.collisionManager) gb.collisionManager->Deinit();
    if (gb.lineManager) gb.lineManager->Deinit();
    OrnCollision_Deinit();
    OrnParticleSystem_DeinitModule();
    if (captureMaterial) captureMaterial->Destroy();
    captureMaterial = nullptr;
    NyxSound_Deinit();
    // The level's prop file.
    if (levelIni) {
        levelIni->Deinit();
        Orn_Delete(levelIni);
    }
    levelIni = nullptr;
    water = nullptr;
    // No level is loaded: the globals' level number and the water probe's floor as at start.
    gb.levelNumber = 0;
    WaterVolume::worldBottom = 0.0f;
}

// Stores a found prop in a member whose class exists, only when the prop was made by that
// class's row: a type of that name made by another class is not taken for it.
template <typename T> static void StoreBuiltProp(T*& member, OrnProp* prop) {
    member = OrnPropCreation_AsBuilt<T>(prop);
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
    // The warp balls' pool points at warps of the scene just gone.
    gSpaceWarpManager.Deinit();
}

void Level::ResolveGameSpecificProps() {
    OrnProp* hero = FindProp("Dorvin");
    if (!hero) hero = FindProp("DorvinJapan");
    StoreBuiltProp(gb.hero, hero);
    StoreBuiltProp(gb.companion, FindProp("Rusko"));
    gb.camera = GameCamera_FromProp(FindProp("CLS_GameCamera"));
    StoreBuiltProp(gb.collectableParticleSystem, FindProp("CollectableParticleSystem"));
    StoreBuiltProp(gb.collectableEffectParticleSystem, FindProp("CollectableEffectParticleSystem"));
    StoreBuiltProp(gb.fireParticleSystem, FindProp("FireParticleSystem"));
    StoreBuiltProp(gb.fireBreathParticleSystem, FindProp("FireBreathParticleSystem"));
    StoreBuiltProp(gb.footDustParticleSystem, FindProp("FootDustParticleSystem"));
    StoreBuiltProp(gb.footGrassParticleSystem, FindProp("FootGrassParticleSystem"));
    StoreBuiltProp(gb.footGravelParticleSystem, FindProp("FootGravelParticleSystem"));
    StoreBuiltProp(gb.footWaterParticleSystem, FindProp("FootWaterParticleSystem"));
    StoreBuiltProp(gb.footRippleParticleSystem, FindProp("FootRippleParticleSystem"));
    StoreBuiltProp(gb.ruskoShieldParticleSystem, FindProp("RuskoShieldParticleSystem"));
    StoreBuiltProp(gb.lightParticleSystem, FindProp("LightParticleSystem"));
    StoreBuiltProp(gb.rocketParticleSystem, FindProp("RocketParticleSystem"));
    StoreBuiltProp(gb.dropShadow, FindProp("DropShadow"));
    StoreBuiltProp(gb.laserLight, FindProp("LaserLight"));
    StoreBuiltProp(gb.electricFenceEffect, FindProp("ElectricFenceEffect"));
    StoreBuiltProp(gb.waterSprayParticleSystem, FindProp("WaterSprayParticleSystem"));
    StoreBuiltProp(gb.waterSprayLongParticleSystem, FindProp("WaterSprayLongParticleSystem"));
    StoreBuiltProp(gb.waterSplashParticleSystem, FindProp("WaterSplashParticleSystem"));
    StoreBuiltProp(gb.smokePuffParticleSystem, FindProp("SmokePuffParticleSystem"));
    StoreBuiltProp(gb.squidInkParticleSystem, FindProp("SquidInkParticleSystem"));
    StoreBuiltProp(gb.bubbleParticleSystem, FindProp("BubbleParticleSystem"));
    StoreBuiltProp(gb.rocketSmokeParticleSystem, FindProp("RocketSmokeParticleSystem"));
    StoreBuiltProp(gb.sparkParticleSystem, FindProp("SparkParticleSystem"));
    StoreBuiltProp(gb.goopParticleSystem, FindProp("GoopParticleSystem"));
    StoreBuiltProp(gb.gustParticleSystem, FindProp("GustParticleSystem"));
    StoreBuiltProp(gb.smashBonusController, FindProp("SmashBonusController"));
    StoreBuiltProp(gb.light2DParticleSystem, FindProp("Light2DParticleSystem"));
    StoreBuiltProp(ruvSki, FindProp("RuskoRuvSki"));
    NyxTrelliPlayer::SetDropShadowController(gb.dropShadow);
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
