#include "game/camera/gamecamera.h"

#include "console/os/os.h"
#include "engine/core/cmdline.h"
#include "engine/scene/creationtable.h"
#include "engine/scene/propdescriptor.h"
#include "game/demo/demonyx.h"
#include "game/framework/gameglobals.h"

namespace {
constexpr unsigned kMasterFlags = 0x2e;
constexpr unsigned kChaseUserFlags = 0x1bf;
} // namespace

int GameCamera::possibleStateChanges[9] = {0, 1, 2, 3, 4, 5, 6, 7, 8};

NyxCameraStateDescriptor GameCamera::stateDescriptors[kNumStates] = {
    {"State_Chase", 0, kMasterFlags, kChaseUserFlags, possibleStateChanges, nullptr, nullptr,
     nullptr, kMsgCameraPushChase, -1},
    {"State_Override", 1, kMasterFlags, kChaseUserFlags, possibleStateChanges, nullptr, nullptr,
     nullptr, kMsgCameraPushOverrideState, kMsgCameraPopOverrideState},
    {"State_LockedChase", 2, kMasterFlags, kChaseUserFlags, possibleStateChanges, nullptr, nullptr,
     nullptr, kMsgCameraPushLockedChase, kMsgCameraPopLockedChase},
    {"State_Locked", 3, kMasterFlags, 0x103, possibleStateChanges, nullptr, nullptr, nullptr,
     kMsgCameraPushLocked, kMsgCameraPopLocked},
    {"State_Fixed", 4, kMasterFlags, kChaseUserFlags, possibleStateChanges, nullptr, nullptr,
     nullptr, kMsgCameraPushFixed, kMsgCameraPopFixed},
    {"State_BossCam", 5, kMasterFlags, kChaseUserFlags, possibleStateChanges, nullptr, nullptr,
     nullptr, kMsgCameraPushBossCam, kMsgCameraPopBossCam},
    {"State_GamePoints", 6, 0x10, 0, possibleStateChanges, nullptr, nullptr, nullptr,
     kMsgCameraPushGamePoints, kMsgCameraPopGamePoints},
    {"State_DebugCamera", 7, 0x11, 0x42, possibleStateChanges, nullptr, nullptr, nullptr,
     kMsgCameraPushDebug, kMsgCameraPopDebug},
};

NyxMessageStorageDescriptor GameCamera::messageStorageDescriptors[4] = {
    {"GamePointsMessage", 44, kMsgCameraGamePoints},
    {"Message_UpdateOverrideData", 256, kMsgCameraUpdateOverrideData},
    {"Message_ReleaseCamera", 4, kMsgCameraRelease},
    {nullptr, 0, 0},
};

template <typename Op> static NyxCameraStateOp AsStateOp(Op op) {
    return static_cast<NyxCameraStateOp>(op);
}

void GameCamera::InitModule() {
    NyxCamera::InitModule();
    NyxCamera::pPossibleStateChanges = possibleStateChanges;
    static bool opsFilled = false;
    if (!opsFilled) {
        opsFilled = true;
        NyxCameraStateDescriptor* s = stateDescriptors;
        s[0].Enter = AsStateOp(&GameCamera::ChaseEnter);
        s[0].Update = AsStateOp(&GameCamera::ChaseUpdate);
        s[6].Exit = &NyxCamera::GamePointsExit;
        s[6].Update = &NyxCamera::GamePointsUpdate;
        s[7].Enter = &NyxCamera::DebugCameraEnter;
        s[7].Exit = &NyxCamera::DebugCameraExit;
        s[7].Update = &NyxCamera::DebugCameraUpdate;
    }
    NyxCamera::pStateDescriptors = stateDescriptors;
    NyxCamera::numStateDescriptors = kNumStates;
    NyxCamera::pStateMessageStorageDescriptors = messageStorageDescriptors;
}

void GameCamera::Init() {
    NyxCamera::Init();
    overrideType = 0;
    chaseRamp = 1.0f;
    bPlayerControls = true;
    bTrace = System_GetCommandLineParameter("trace", false) != nullptr;
    nextTraceTime = 0.0f;
    tracedState = nullptr;
}

void GameCamera::LoadDone() {
    NyxCamera::LoadDone();
    SetInput(gb.input);
}

void GameCamera::Resolve() {
    NyxCamera::Resolve();
    SetNullInput(gb.nullInput);
    SetCollisionManager(gb.collisionManager);
}

void GameCamera::ResetCamera() {
    NyxCamera::ResetCamera();
    chaseRamp = 1.0f;
    bPlayerControls = true;
    nextTraceTime = 0.0f;
    tracedState = nullptr;
}

void GameCamera::Restart(const OrnVector3& position) {
    if (!bInitialised) return;
    if (gb.camera) {
        OrnMessage drop{kMsgCameraDropCustomMatrix};
        gb.camera->Message(&drop);
    }
    chaseRamp = 1.0f;
    if (!IsPointSafe(position)) return;
    pTarget->pos = GetUpdatedTarget();
    pSource->pos = position;
    Teleport(position);
}

void GameCamera::ChaseEnter() {
    chaseRamp = 1.0f;
}

void GameCamera::ChaseUpdate() {
    const OrnVector3 target = GetUpdatedTarget();
    pTarget->pos = target;
    pSource->pos = GetUpdatedSource(pSource->pos, target, GetForceDirectionPtr(), GetAngleOffset());
    DeltaUpdate();
}

bool GameCamera::FadeOutPropsUpdate(const OrnVector3& source, const OrnVector3& target) {
    if (!TestUserStateFlag(FadeOutProps)) return false;
    DemoNyx_CameraInTheWay(source, target);
    return false;
}

void GameCamera::UpdateCamera() {
    NyxCamera::UpdateCamera();
    if (bTrace) Trace(gb.levelTime);
}

void GameCamera::Trace(float levelTime) {
    const NyxCameraStateDescriptor* top = TopState();
    if (levelTime < nextTraceTime && top == tracedState) return;
    while (nextTraceTime <= levelTime)
        nextTraceTime += 1.0f;
    tracedState = top;
    const OrnVector3 eye = GetPos(), look = GetTarget();
    OSReport("camera: t=%.2f %s eye %.1f %.1f %.1f look %.1f %.1f %.1f yaw %.3f\n", levelTime,
             top ? top->name : "none", eye.x, eye.y, eye.z, look.x, look.y, look.z, GetYaw());
}

GameCamera* GameCamera_FromProp(OrnProp* prop) {
    if (!prop || !prop->descriptor || !prop->descriptor->creationRow) return nullptr;
    if (prop->descriptor->creationRow->createProp != OrnPropCreation_NewProp<GameCamera>) {
        OSReport("Level: CLS_GameCamera is not a camera; the level has none\n");
        return nullptr;
    }
    return static_cast<GameCamera*>(prop);
}
