#include "game/framework/demolevel.h"

#include <cmath>
#include <cstdio>

#include "console/os/os.h"
#include "engine/collision/collision.h"
#include "engine/core/heap.h"
#include "engine/core/ini.h"
#include "engine/fx/screenwarp.h"
#include "engine/fx/water.h"
#include "engine/render/material.h"
#include "engine/render/view.h"
#include "engine/scene/linemanager.h"
#include "engine/scene/nyxprop.h"
#include "engine/scene/propdescriptor.h"
#include "engine/scene/scenemanager.h"
#include "game/framework/creationtable.h"
#include "game/framework/demograss.h"
#include "game/framework/demomodels.h"
#include "game/framework/gameglobals.h"

static OrnSceneManager* sScene = nullptr;
// The pool's small piece, raised and lowered through its handle; 0 when the level has none.
static u64 sPoolHandle = 0;
static float sPoolBase = 0.0f;
static int sPoolFrame = 0;

OrnSceneManager* DemoLevel_Scene() {
    return sScene;
}

bool DemoLevel_Load(const char* name) {
    if (sScene) DemoLevel_Unload();
    sScene = ORN_NEW OrnSceneManager();
    if (!sScene) return false;
    OrnSceneManagerInit init{0.0f, 1.0f};
    sScene->Init(&init);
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

    sScene->ParseSwappableProps(&level);
    sScene->BeginCreateProps();
    sScene->CreatePropDescriptors(gCreationTable, &global, &propTypes, 1);
    sScene->CreatePropDescriptors(gCreationTable, &level, &propTypes, 1);
    sScene->AddTerrainModel("demo_statue", 0, 600.0f);
    sScene->CreatePropDescriptors(gCreationTable, &global, &propTypes, 2);
    sScene->CreatePropDescriptors(gCreationTable, &level, &propTypes, 2);
    sScene->CreatePropInstances(gCreationTable, &global, &propTypes);
    sScene->CreatePropInstances(gCreationTable, &level, &propTypes);
    sScene->ResolveSwappableProps();
    sScene->EndCreateProps();
    propTypes.Deinit();
    global.Deinit();
    level.Deinit();

    sScene->Optimise();
    sScene->ResetAll();

    // The level's water: at most one surface, named after the level.
    OrnWater_SetSceneManager(sScene);
    OrnWater_Init(1);
    OrnWater::Create(name);
    const OrnVector3 poolPiece(2.75f, -2.4f, 7.0f);
    BoundingVolume box;
    sPoolHandle = OrnWater_GetHandle(poolPiece, 0.0f, 0.0f);
    sPoolBase = 0.0f;
    sPoolFrame = 0;
    if (sPoolHandle && OrnWater_GetHeight(sPoolHandle, poolPiece, &sPoolBase, &box)) {
        float h = 0.0f;
        OrnWater_GetHeight(poolPiece, &h, 0.0f, 0.0f, nullptr);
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
    // The meadow's grass, the curtain and the cable, once the props and models exist.
    DemoGrass_Create();
    return true;
}

void DemoLevel_Update() {
    OrnCollision_Update();
    if (sScene) sScene->UpdateProps();
    OrnWater_Update();
    // The small pool piece rises and falls by a tenth of a unit, as a boss moves its water.
    if (sPoolHandle) {
        sPoolFrame++;
        OrnWater_SetHeight(sPoolHandle, sPoolBase + 0.1f * std::sin(float(sPoolFrame) * 0.05f));
    }
    DemoModels_Update();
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
    DemoGrass_Draw();
    sScene->DrawTerrain(2);
    sScene->DrawProps(kLayerBelowWater);
    OrnWater_Draw();
    sScene->DrawTerrain(1);
    sScene->DrawProps(kLayerAboveWater);
    sScene->DrawProps(kLayerDrawLast);
    sScene->DrawProps(kLayerVeryLast);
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
    DemoGrass_Destroy();
    DemoModels_Destroy();
    sScene->Deinit();
    if (gb.lineManager) gb.lineManager->Deinit();
    if (gb.collisionManager) gb.collisionManager->Deinit();
    OrnCollision_Deinit();
    Orn_Delete(sScene);
    sScene = nullptr;
}
