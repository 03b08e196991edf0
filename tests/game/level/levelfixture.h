// The demo disc's level "w2a" loaded as the loading state loads it (without waiting for its
// package, whose files the main archive also holds): the level module's start-up, then the
// three loading steps; and its release. The caller has registered the disc and started the
// engine modules the level needs (`EngineFixture_StartLevelModules` starts those the level's
// props use once the textures and materials are started).
#pragma once
#include <gtest/gtest.h>

#include <string>

#include "engine/anim/animation.h"
#include "engine/collision/colmanager.h"
#include "engine/collision/collision.h"
#include "engine/core/heap.h"
#include "engine/core/math/random.h"
#include "engine/core/swapload.h"
#include "engine/fx/animscript.h"
#include "engine/render/omnilight.h"
#include "engine/render/model.h"
#include "engine/render/view.h"
#include "engine/scene/linemanager.h"
#include "engine/scene/nyxprop.h"
#include "engine/scene/scenemanager.h"
#include "engine/scene/sceneservices.h"
#include "game/camera/gamecamera.h"
#include "game/cutscene/cutscene.h"
#include "game/effects/screeneffect.h"
#include "game/framework/gameglobals.h"
#include "game/level/level.h"
#include "host/host.h"
#include "engine/core/filesys.h"
#include "tests/engine/core/discfixture.h"
#include "tests/game/demo/demorender.h"
#include "tests/support/enginefixture.h"

inline bool LevelFixture_Load(int level = 1) {
    if (!gb.view) gb.view = View::pCurrentView ? View::pCurrentView : View::pDefaultView;
    if (!gb.sceneManager) gb.sceneManager = ORN_NEW OrnSceneManager();
    if (!gb.sceneManager) return false;
    Level::InitModule();
    gLevel.Init(level);
    gLevel.CreateNormalResources();
    gLevel.FinaliseResources();
    return Level::CountProps() > 0;
}

// One frame of the level's world and its camera.
inline void LevelFixture_Update() {
    gLevel.Update();
    if (gb.camera) gb.camera->UpdateCamera();
}

// Points a view from the level's camera with the level's clip and fog planes.
inline void LevelFixture_SetCamera(View* view) {
    if (!view || !gb.camera) return;
    view->SetProjection(gb.camera->GetFieldOfView(), gLevel.clipNear, gLevel.clipFar);
    view->SetFogPlanes(gLevel.fogNear, gLevel.fogFar);
    view->SetCameraLookAt(gb.camera->GetPos(), gb.camera->GetTarget());
}

// The level's release as leaving "InGame" does it.
inline void LevelFixture_Leave() {
    gLevel.Leave();
}

// The level left, then its module and the scene manager.
inline void LevelFixture_Unload() {
    if (!gb.sceneManager) return;
    LevelFixture_Leave();
    Level::DeinitModule();
    Orn_Delete(gb.sceneManager);
    gb.sceneManager = nullptr;
    gb.camera = nullptr;
    gb.view = nullptr;
}

// A test on the built demo disc with its level loaded as the game loads it; the tear-down
// unloads it and checks that no model is left.
class DemoLevelTest : public DiscTest {
  protected:
    // The random sequences start where they start in a new process, whatever earlier tests
    // drew: what the level does and draws depends on them.
    void SetUp() override {
        DiscTest::SetUp();
        nRndSeed = kOrnRandFirstSeed;
        viewSeed = 0;
    }
    // The built disc's archive, mounted before the render state starts: the materials read
    // their definitions ("global.mad") when they start, and take their defaults without it.
    bool MountDisc() { return DemoDisc_Mount(); }
    // The game's start-up as far as the level needs it, then the level itself, loaded at the
    // game's fixed step whatever frame time earlier tests left (a platform's speed becomes a
    // path step with the frame time of its start); the test's own frame time is kept.
    bool LoadLevel() {
        EngineFixture_StartLevelModules();
        const float frameTime = gUpdateTimeDelta;
        gUpdateTimeDelta = 1.0f / 30.0f;
        const bool loaded = LevelFixture_Load();
        gUpdateTimeDelta = frameTime;
        return loaded;
    }
    void TearDown() override {
        LevelFixture_Unload();
        EngineFixture_StopLevelModules();
        for (int i = 0; i < 3; i++)
            Model::Purge();
        EXPECT_EQ(Model::InstanceCount(), 0);
        DiscTest::TearDown();
    }
};
