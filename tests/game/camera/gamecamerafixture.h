// A game camera on a heap of its own, typed as the demo's camera type (stages 250/30/80,
// 333/66/105, 500/100/140; field of view 0.8 to 1.0; default time 0.5), reset on a character
// at the origin, with the frame time 1/60 and the camera standing in the game globals.
#pragma once
#include "engine/core/ini.h"
#include "engine/input/nyxinput.h"
#include "game/camera/cameraoverride.h"
#include "game/framework/gameglobals.h"
#include "tests/game/camera/camerafixture.h"

namespace camtest {

struct GameCameraTest : CameraTest {
    GameCameraDescriptor gameDesc{};
    GameCamera* game = nullptr;
    NyxInput input{};
    GameCamera* savedCamera = nullptr;

    void SetUp() override {
        CameraTest::SetUp();
        GameCamera::InitModule();
        savedCamera = gb.camera;
        gameDesc.Init();
        gameDesc.maxCameraStates = 8;
        gameDesc.defaultStages = {250, 30, 80, 333, 66, 105, 500, 100, 140};
        gameDesc.minFieldOfView = 0.8f;
        gameDesc.maxFieldOfView = 1.0f;
        gameDesc.defaultDeltaTime = 0.5f;
        game = ORN_NEW GameCamera();
        game->descriptor = &gameDesc;
        game->Init();
        game->LoadDone();
        game->Resolve();
        game->SetInput(&input);
        gb.camera = game;
        HeroAt(OrnVector3(0, 0, 0));
        game->ResetCamera();
    }
    void TearDown() override {
        gb.camera = savedCamera;
        game->Deinit();
        Orn_Delete(game);
        CameraTest::TearDown();
    }
    void HeroAt(const OrnVector3& at) { SendHero(game, at); }
    void SendGame(int id) {
        OrnMessage m{id};
        game->Message(&m);
    }
    // Sends the id and runs a camera frame, which takes the queued state change.
    void SwitchTo(int id) {
        SendGame(id);
        game->UpdateCamera();
    }
    std::string Top() const {
        const NyxCameraStateDescriptor* top = game->TopState();
        return top ? top->name : "none";
    }
};

} // namespace camtest
