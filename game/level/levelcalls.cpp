#include "game/level/levelcalls.h"

#include "console/os/os.h"
#include "engine/collision/colmanager.h"
#include "engine/collision/collision.h"
#include "engine/core/heap.h"
#include "engine/core/ini.h"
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
#include "engine/scene/scenemanager.h"
#include "engine/sound/nyxsound.h"
#include "game/cutscene/cutscene.h"
#include "game/cutscene/voiceover.h"
#include "game/level/creationtable.h"
#include "game/framework/gameglobals.h"
#include "game/level/level.h"
#include "game/framework/standins.h"
#include "game/cutscene/trelliplayer.h"
#include "game/effects/screeneffect.h"
#include "game/demo/demoextras.h"

LevelCalls gLevelCalls = LevelCalls_Engine();

namespace {

View* CurrentView() {
    return gb.view ? gb.view : View::pDefaultView;
}

void ViewEnvironment(const Level& level) {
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

void CollisionManagerInit(char** names, int count) {
    if (!gb.collisionManager) return;
    gb.collisionManager->Init(names, -1, 1024, gb.sceneManager, count);
    OrnCollision_AddManager(gb.collisionManager);
}

OrnIni* OpenLevelIni(const char* fileName) {
    OrnIni* ini = ORN_NEW OrnIni();
    if (!ini) return nullptr;
    if (!ini->Init(fileName, kIniFlagNoEmptyLines))
        OSReport("Level: %s not found; the level has only its global props\n", fileName);
    return ini;
}

void CloseIni(OrnIni* ini) {
    ini->Deinit();
    Orn_Delete(ini);
}

void SetFileMasks(const char* name) {
    if (Level::pGlobalLevelIni) Level::pGlobalLevelIni->mask = name;
    if (Level::pGlobalModelIni) Level::pGlobalModelIni->mask = name;
    if (Level::pGlobalLv2Ini) Level::pGlobalLv2Ini->mask = name;
    Material::GetMaterialIni()->mask = name;
}

void SceneInit(float minimumDistance, float multiplier) {
    if (!gb.sceneManager) return;
    OrnSceneManagerInit init{minimumDistance, multiplier};
    gb.sceneManager->Init(&init);
    OrnWater_SetSceneManager(gb.sceneManager);
}

} // namespace

LevelCalls LevelCalls_Engine() {
    LevelCalls c{};
    c.viewInit = [] {
        if (gb.view) gb.view->Init();
    };
    c.initDropShadowList = NyxTrelliPlayer::InitDropShadowList;
    c.registerEnemyShadows = Enemy::RegisterEnemyShadows;
    c.createMaterial = [](const char* name) { return Material::Create(name); };
    c.destroyMaterial = [](Material* m) { m->Destroy(); };
    c.waterInit = OrnWater_Init;
    c.waterDeinit = OrnWater_Deinit;
    c.waterCreate = OrnWater::Create;
    c.setReflectionOverlay = OrnWater_SetReflectionOverlay;
    c.particleInitModule = OrnParticleSystem_InitModule;
    c.particleDeinitModule = OrnParticleSystem_DeinitModule;
    c.collisionInit = OrnCollision_Init;
    c.collisionDeinit = OrnCollision_Deinit;
    c.shatterInit = NyxShatter_Init;
    c.shatterDeinit = NyxShatter_Deinit;
    c.setFileMasks = SetFileMasks;
    c.miniGameInit = [] {};
    c.screenEffectInit = ScreenEffect::Init;
    c.cutsceneInit = Cutscene::Init;
    c.voiceOverInit = VoiceOver::Init;
    c.cutsceneResolve = Cutscene::Resolve;
    c.setDropShadowController = [] { NyxTrelliPlayer::SetDropShadowController(gb.dropShadow); };
    c.deinitDropShadowList = NyxTrelliPlayer::DeinitDropShadowList;
    c.cutsceneSetCamera = Cutscene::SetCamera;
    c.cutsceneDrawActors = Cutscene::DrawActors;
    c.hudDraw3D = [] {};
    c.ruvSkiDrawEffects = [] {};
    c.takeDomeOverride = []() -> Model* { return nullptr; };
    c.createModel = [](const char* name) { return Model::Create(name, nullptr); };
    c.destroyModel = [](Model* m) { m->Destroy(); };
    c.setDomeSettings = [](Model* m) {
        m->flags |= 0x10;
        m->SetRenderTypeOverride(3);
    };
    c.drawModel = [](Model* m) { m->Draw(nullptr); };
    c.setModelPosition = [](Model* m, const OrnVector3& p) { m->SetPosition(p); };
    c.viewEnvironment = ViewEnvironment;
    c.lineManagerInit = [] {
        if (gb.lineManager) gb.lineManager->Init(const_cast<char*>("LS"), gb.sceneManager);
    };
    c.lineManagerDeinit = [] {
        if (gb.lineManager) gb.lineManager->Deinit();
    };
    c.collisionManagerInit = CollisionManagerInit;
    c.collisionManagerDeinit = [] {
        if (gb.collisionManager) gb.collisionManager->Deinit();
    };
    c.openLevelIni = OpenLevelIni;
    c.closeIni = CloseIni;
    c.sceneInit = SceneInit;
    c.sceneDeinit = [] {
        if (gb.sceneManager) gb.sceneManager->Deinit();
    };
    c.sceneParseSwappable = [](OrnIni* ini) {
        if (gb.sceneManager) gb.sceneManager->ParseSwappableProps(ini);
    };
    c.sceneBeginCreate = [] {
        if (gb.sceneManager) gb.sceneManager->BeginCreateProps();
    };
    c.sceneCreateDescriptors = [](OrnIni* file, unsigned pass) {
        if (gb.sceneManager)
            gb.sceneManager->CreatePropDescriptors(gCreationTable, file, Level::pGlobalModelIni,
                                                   pass);
    };
    c.sceneCreateInstances = [](OrnIni* file) {
        if (gb.sceneManager)
            gb.sceneManager->CreatePropInstances(gCreationTable, file, Level::pGlobalModelIni);
    };
    c.isModelSwappable = [](const char* name) { return OrnPropSwapper::IsPropSwappable(name); };
    c.addTerrainModel = [](const char* name, int group, float distance) -> Model* {
        return gb.sceneManager ? gb.sceneManager->AddTerrainModel(name, group, distance) : nullptr;
    };
    c.sceneResolveSwappable = [] {
        if (gb.sceneManager) gb.sceneManager->ResolveSwappableProps();
    };
    c.sceneEndCreate = [] {
        if (gb.sceneManager) gb.sceneManager->EndCreateProps();
    };
    c.findProp = [](const char* name) -> OrnProp* {
        return gb.sceneManager ? gb.sceneManager->FindProp(name) : nullptr;
    };
    c.grassLevelInit = OrnGrass_LevelInit;
    c.grassLevelDeinit = OrnGrass_LevelDeinit;
    c.clearActiveGroups = [](unsigned mask) {
        if (gb.sceneManager) gb.sceneManager->activeGroups &= ~mask;
    };
    c.sceneOptimise = [] {
        if (gb.sceneManager) gb.sceneManager->Optimise();
    };
    c.sceneResetAll = [] {
        if (gb.sceneManager) gb.sceneManager->ResetAll();
    };
    c.swapperCancel = [] { OrnPropSwapper::CancelSwapOperations(); };
    c.soundDeinit = NyxSound_Deinit;
    c.setSceneDistanceMultiplier = [](float m) {
        if (gb.sceneManager) gb.sceneManager->distanceScale = m;
    };
    c.sceneUpdate = [] {
        if (gb.sceneManager) gb.sceneManager->UpdateProps();
    };
    c.collisionUpdate = OrnCollision_Update;
    c.grassUpdate = OrnGrass_Update;
    c.shatterUpdate = NyxShatter_Update;
    c.waterUpdate = OrnWater_Update;
    c.viewProjection = [](float fov, float n, float f) {
        if (View* v = CurrentView()) v->SetProjection(fov, n, f);
    };
    c.viewFogPlanes = [](float n, float f) {
        if (View* v = CurrentView()) v->SetFogPlanes(n, f);
    };
    c.viewFogColour = [](unsigned colour) {
        if (View* v = CurrentView()) v->SetFogColour(colour);
    };
    c.viewUse = [] {
        if (View* v = CurrentView()) v->Use();
    };
    c.viewClearZ = [] {
        if (View* v = CurrentView()) v->ClearZBuffer();
    };
    c.viewCameraPosition = []() -> OrnVector3 {
        View* v = CurrentView();
        return v ? v->cameraMatrix.GetTranslation() : OrnVector3(0.0f, 0.0f, 0.0f);
    };
    c.screenWarpGenerateMap = OrnScreenWarp_GenerateMap;
    c.screenWarpDraw = OrnScreenWarp_Draw;
    c.waterStartFrame = OrnWater_StartFrame;
    c.waterDraw = OrnWater_Draw;
    c.shatterDraw = NyxShatter_Draw;
    c.omniSuspendAll = OmniLight_SuspendAll;
    c.setActivePoint = [](const OrnVector3& p) {
        if (gb.sceneManager) gb.sceneManager->SetActivePoint(p);
    };
    c.calculateVisibility = [](bool above) {
        if (gb.sceneManager) gb.sceneManager->CalculateVisibility(above);
    };
    c.drawTerrain = [](int group) {
        if (gb.sceneManager) gb.sceneManager->DrawTerrain(group);
    };
    c.drawProps = [](int layer) {
        if (gb.sceneManager) gb.sceneManager->DrawProps(layer);
    };
    c.groupVisible = [](unsigned mask) {
        return gb.sceneManager && gb.sceneManager->IsActive(mask);
    };
    c.drawProp = [](OrnProp* p) { p->Draw(); };
    c.captureScreen = [](Material* m) { m->CaptureDrawBuffer(0.0f, 0.0f, 640.0f, 512.0f); };
    c.demoCreate = DemoExtras_Create;
    c.demoUpdate = DemoExtras_Update;
    c.demoDraw = DemoExtras_Draw;
    c.demoDestroy = DemoExtras_Destroy;
    return c;
}
