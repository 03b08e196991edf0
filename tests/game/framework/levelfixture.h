// The demo disc's level "w2a" loaded as the loading state loads it (without waiting for its
// package, whose files the main archive also holds): the level module's start-up, then the
// three loading steps; and its release. The caller has registered the disc and started the
// engine modules the level needs.
#pragma once
#include "engine/core/heap.h"
#include "engine/render/view.h"
#include "engine/scene/scenemanager.h"
#include "game/framework/gameglobals.h"
#include "game/framework/level.h"
#include "game/framework/standins.h"

inline bool LevelFixture_Load(int level = 1) {
    if (!gb.view) gb.view = View::pCurrentView ? View::pCurrentView : View::pDefaultView;
    if (!gb.sceneManager) gb.sceneManager = ORN_NEW OrnSceneManager();
    if (!gb.sceneManager) return false;
    Level::InitModule();
    gb.level.Init(level);
    gb.level.CreateNormalResources();
    gb.level.FinaliseResources();
    return Level::CountProps() > 0;
}

// One frame of the level's world and its camera.
inline void LevelFixture_Update() {
    gb.level.Update();
    if (gb.camera) gb.camera->UpdateCamera();
}

// Points a view from the level's camera with the level's clip and fog planes.
inline void LevelFixture_SetCamera(View* view) {
    if (!view || !gb.camera) return;
    view->SetProjection(gb.camera->GetFieldOfView(), gb.level.clipNear, gb.level.clipFar);
    view->SetFogPlanes(gb.level.fogNear, gb.level.fogFar);
    view->SetCameraLookAt(gb.camera->GetPos(), gb.camera->GetTarget());
}

inline void LevelFixture_Unload() {
    if (!gb.sceneManager) return;
    gb.level.Deinit();
    Level::DeinitModule();
    Orn_Delete(gb.sceneManager);
    gb.sceneManager = nullptr;
    gb.camera = nullptr;
    gb.view = nullptr;
}
