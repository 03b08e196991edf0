#include "game/framework/demolevel.h"

#include <cmath>
#include <cstdio>

#include "console/os/os.h"
#include "engine/collision/collision.h"
#include "engine/core/heap.h"
#include "engine/core/ini.h"
#include "engine/core/str.h"
#include "engine/fx/screenwarp.h"
#include "engine/fx/water.h"
#include "engine/render/material.h"
#include "engine/render/model.h"
#include "engine/render/view.h"
#include "engine/scene/linemanager.h"
#include "engine/scene/nyxprop.h"
#include "engine/scene/propdescriptor.h"
#include "engine/scene/scenemanager.h"
#include "game/framework/creationtable.h"
#include "game/framework/demoeffects.h"
#include "game/framework/demograss.h"
#include "game/framework/demomodels.h"
#include "game/framework/demonyx.h"
#include "game/framework/dropshadow.h"
#include "game/framework/gameglobals.h"
#include "game/framework/standins.h"
#include "game/framework/trelliplayer.h"

// The level's layout at the game's scale (a character is about 110 units tall): the zone
// "demo" is a 2000 x 2000 floor at height 0 with a ramp (x -200 to 200, z 0 to 600) up to a
// platform at height 200 (z 600 to 900). The statue and the pool stand west of the ramp, the
// walker and the crates on the floor in front of it.
namespace {
// The camera looks over the floor, the ramp and the platform from above the floor's
// north-east part.
const OrnVector3 kCameraPosition(400.0f, 430.0f, -860.0f);
const OrnVector3 kCameraTarget(-60.0f, 40.0f, 250.0f);
const float kCameraFieldOfView = 1.5707964f;
const float kCameraNear = 5.0f;
const float kCameraFar = 4000.0f;
// Fog only beyond the level's far walls.
const float kFogNear = 2500.0f;
const float kFogFar = 4000.0f;
// A point inside the pool's small piece (see demo01.qsm.txt) and how far it rises and falls.
const OrnVector3 kPoolPiece(-387.5f, 5.0f, 250.0f);
const float kPoolSwell = 4.0f;
const float kTerrainDrawDistance = 4000.0f;
// Room for the level's cutscene actor shadows.
const int kDropShadowRegistrySize = 40;
} // namespace

static OrnSceneManager* sScene = nullptr;
// Whether sScene was made here (no game scene manager exists, as in tests) and is deleted by
// the unload.
static bool sOwnScene = false;
// The pool's small piece, raised and lowered through its handle; 0 when the level has none.
static u64 sPoolHandle = 0;
static float sPoolBase = 0.0f;
static int sPoolFrame = 0;

OrnSceneManager* DemoLevel_Scene() {
    return sScene;
}

bool DemoLevel_Load(const char* name) {
    if (sScene) DemoLevel_Unload();
    sOwnScene = gb.sceneManager == nullptr;
    sScene = sOwnScene ? ORN_NEW OrnSceneManager() : gb.sceneManager;
    if (!sScene) return false;
    OrnSceneManagerInit init{0.0f, 1.0f};
    sScene->Init(&init);
    gb.sceneManager = sScene;
    // The level's collision world (the zone "demo") and lines, before any prop swaps in.
    OrnCollision_Init();
    if (gb.collisionManager) {
        char* zones[] = {const_cast<char*>("demo")};
        gb.collisionManager->Init(zones, -1, 256, sScene, 1);
        OrnCollision_AddManager(gb.collisionManager);
    }
    if (gb.lineManager) gb.lineManager->Init(nullptr, sScene);

    char levelName[64];
    snprintf(levelName, sizeof(levelName), "%s.lv3", name);
    OrnIni level, global, propTypes;
    if (!level.Init(levelName, kIniFlagNoEmptyLines))
        OSReport("demo level: %s not found; the level has no props\n", levelName);
    global.Init("global.lv3", 0);
    propTypes.Init("global.model", kIniFlagNoEmptyLines);

    // The cutscene actors' shadow registry, with the enemies' names, before any prop loads.
    NyxTrelliPlayer::InitDropShadowList(kDropShadowRegistrySize);
    Enemy::RegisterEnemyShadows();
    sScene->ParseSwappableProps(&level);
    sScene->BeginCreateProps();
    sScene->CreatePropDescriptors(gCreationTable, &global, &propTypes, 1);
    sScene->CreatePropDescriptors(gCreationTable, &level, &propTypes, 1);
    sScene->AddTerrainModel("demo_terrain", 0, kTerrainDrawDistance);
    sScene->AddTerrainModel("demo_statue", 0, kTerrainDrawDistance);
    sScene->CreatePropDescriptors(gCreationTable, &global, &propTypes, 2);
    sScene->CreatePropDescriptors(gCreationTable, &level, &propTypes, 2);
    sScene->CreatePropInstances(gCreationTable, &global, &propTypes);
    sScene->CreatePropInstances(gCreationTable, &level, &propTypes);
    sScene->ResolveSwappableProps();
    // The level's light particles, which the teleporters' spirals take, before the props
    // resolve (the level module's resolve fills the game globals the same way).
    gb.lightParticleSystem = nullptr;
    if (OrnProp* light = sScene->FindProp("LightParticleSystem")) {
        const OrnPropCreationTable* row = light->descriptor->creationRow;
        if (row && row->key && Str_CompareIgnoreCase(row->key, "CLS_LightParticleSystem") == 0)
            gb.lightParticleSystem = static_cast<LightParticleSystem*>(light);
    }
    sScene->EndCreateProps();
    // The level's shadow controller, by its instance name (the type's name here).
    OrnProp* shadow = sScene->FindProp("DropShadow");
    gb.dropShadow =
        shadow && shadow->descriptor->creationRow &&
                Str_CompareIgnoreCase(shadow->descriptor->creationRow->key, "CLS_DropShadow") == 0
            ? static_cast<DropShadow*>(shadow)
            : nullptr;
    NyxTrelliPlayer::SetDropShadowController(gb.dropShadow);
    propTypes.Deinit();
    global.Deinit();
    level.Deinit();

    sScene->Optimise();
    sScene->ResetAll();

    // The level's water: at most one surface, named after the level.
    OrnWater_SetSceneManager(sScene);
    OrnWater_Init(1);
    OrnWater::Create(name);
    BoundingVolume box;
    sPoolHandle = OrnWater_GetHandle(kPoolPiece, 0.0f, 0.0f);
    sPoolBase = 0.0f;
    sPoolFrame = 0;
    if (sPoolHandle && OrnWater_GetHeight(sPoolHandle, kPoolPiece, &sPoolBase, &box)) {
        float h = 0.0f;
        OrnWater_GetHeight(kPoolPiece, &h, 0.0f, 0.0f, nullptr);
        OSReport("demo level: water at %.2f\n", double(h));
    }

    int descriptors = 0;
    for (OrnPropDescriptor* d = sScene->descriptorList; d; d = d->nextDescriptor)
        descriptors++;
    int props = OrnSceneManager::staticPropArray.count + OrnSceneManager::dynamicPropArray.count +
                OrnSceneManager::globalPropArray.count;
    OSReport("demo level: %d descriptors, %d props\n", descriptors, props);
    if (gb.lineManager) {
        int sets = 0, lines = 0;
        for (NyxLineSet* s = gb.lineManager->setHead.next; s != &gb.lineManager->setHead;
             s = s->next) {
            sets++;
            lines += s->lineCount;
        }
        OSReport("demo lines: %d sets, %d lines\n", sets, lines);
    }
    DemoModels_Create();
    // The particle and shatter pools, the dust and the breakable crate.
    DemoEffects_Load();
    DemoNyx_Create(sScene);
    DemoLevel_SetCamera(View::pDefaultView);
    // The meadow's grass, the curtain and the cable, once the props and models exist.
    DemoGrass_Create();
    return true;
}

void DemoLevel_SetCamera(View* view) {
    if (!view) return;
    view->SetProjection(kCameraFieldOfView, kCameraNear, kCameraFar);
    view->SetFogPlanes(kFogNear, kFogFar);
    view->SetCameraLookAt(kCameraPosition, kCameraTarget);
}

void DemoLevel_Update() {
    OrnCollision_Update();
    if (sScene) sScene->UpdateProps();
    OrnWater_Update();
    // The small pool piece rises and falls a little, as a boss moves its water.
    if (sPoolHandle) {
        sPoolFrame++;
        OrnWater_SetHeight(sPoolHandle,
                           sPoolBase + kPoolSwell * std::sin(float(sPoolFrame) * 0.05f));
    }
    DemoModels_Update();
    DemoEffects_Update();
    // The camera's stand-in watches the walker: props in between fade.
    Model* walker = DemoModels_Walker();
    DemoNyx_Update(kCameraPosition, walker ? walker->GetCentre() : kCameraTarget);
    DemoGrass_Update();
}

void DemoLevel_BeginFrame() {
    if (!sScene) return;
    // The warp map is drawn into a corner of the frame before anything else is drawn.
    OrnWater_StartFrame();
    OrnScreenWarp_GenerateMap();
}

void DemoLevel_Draw() {
    if (!sScene) return;
    // The demo screen before it is the backdrop: the level draws in front of it.
    if (View::pCurrentView) View::pCurrentView->ClearZBuffer();
    // The next update pass measures from the camera.
    if (View::pCurrentView)
        sScene->SetActivePoint(View::pCurrentView->cameraMatrix.GetTranslation());
    sScene->CalculateVisibility(false);
    sScene->DrawTerrain(0);
    sScene->DrawProps(kLayerSolid);
    DemoModels_Draw();
    DemoEffects_Draw();
    DemoGrass_Draw();
    sScene->DrawTerrain(2);
    sScene->DrawProps(kLayerBelowWater);
    OrnWater_Draw();
    sScene->DrawTerrain(1);
    sScene->DrawProps(kLayerAboveWater);
    sScene->DrawProps(kLayerDrawLast);
    sScene->DrawProps(kLayerVeryLast);
    // The debug view of the line manager's lines.
    DemoNyx_Draw();
    // The refraction over the water's pixels, from a capture of the finished picture.
    if (gbEnableWater && OrnScreenWarp_CaptureMaterial) {
        OrnScreenWarp_CaptureMaterial->CaptureDrawBuffer(0, 0, 640, 512);
        OrnScreenWarp_Draw();
    }
}

void DemoLevel_Unload() {
    if (!sScene) return;
    OrnWater_SetReflectionOverlay(nullptr);
    OrnWater_Deinit();
    sPoolHandle = 0;
    DemoNyx_Destroy();
    DemoGrass_Destroy();
    DemoModels_Destroy();
    gb.dropShadow = nullptr;
    NyxTrelliPlayer::SetDropShadowController(nullptr);
    sScene->Deinit();
    NyxTrelliPlayer::DeinitDropShadowList();
    // After the props, which give their particle chunks back to the pool.
    DemoEffects_Unload();
    if (gb.lineManager) gb.lineManager->Deinit();
    if (gb.collisionManager) gb.collisionManager->Deinit();
    OrnCollision_Deinit();
    if (sOwnScene) Orn_Delete(sScene);
    sScene = nullptr;
    sOwnScene = false;
    gb.lightParticleSystem = nullptr;
}
