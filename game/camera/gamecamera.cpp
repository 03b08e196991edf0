/*
 * Builds the game's camera on top of NyxCamera: a table of states with their operations, the chase
 * behaviour, a priority list of override volumes and the messages that drive them. Message hands
 * everything to the base first, then stores data messages, edits the override list or queues state
 * ids for the state stack. The states move the eye, the look-at point, the delta time and the
 * field of view by a shared frame-based ease. InitModule installs the tables in the base's static
 * members, and Init must have run before messages, resets or restarts have an effect here.
 */
#include "game/camera/gamecamera.h"

#include <cmath>
#include <cstring>

#include "console/os/os.h"
#include "engine/collision/colrecords.h"
#include "engine/core/cmdline.h"
#include "engine/core/globals.h"
#include "engine/core/ini.h"
#include "engine/input/nyxinput.h"
#include "engine/render/model.h"
#include "engine/scene/creationtable.h"
#include "engine/scene/propdescriptor.h"
#include "engine/scene/scenemanager.h"
#include "game/camera/cameraoverride.h"
#include "game/camera/cameraheroface.h"
#include "game/framework/character.h"
#include "game/framework/gameglobals.h"

namespace {
// Master state, re-entered when uncovered and exited when covered (0x2, 0x4 and 0x8), plus the bit
// 0x20, which NyxCameraStateFlag does not name.
constexpr unsigned kMasterFlags = 0x2e;
constexpr unsigned kChaseUserFlags = 0x1bf;
constexpr float kChaseNearSquared = 90000.0f; // the eye within 300 units of the look-at point
constexpr float kChaseNearSpeed = 20.0f;
constexpr float kChaseFarSpeed = 4.0f;
constexpr float kChaseRampRate = 4.0f;
constexpr float kChaseRampTop = 10.0f;
constexpr float kChaseRampHeld = 20.0f;
constexpr float kRestartSpeed = 4.0f;
constexpr float kFastTargetFactor = 10.0f;
constexpr int kLockedTimeOverride = 5; // the override kind that holds the zoom
constexpr int kMazeOverride = 8;
constexpr int kMaxSecondaryRays = 2;
} // namespace

// ---- the double ease ----

float GameCamera_DoubleEase(float value, float goal, float k) {
    // Two steps leave (1 - k) squared of the distance: from 0 to 10 with k 0.5 the value goes to
    // 5, then 7.5. The cap matters on long frames, where a k above 1 would overshoot the goal; at
    // 1 the value lands on it.
    if (k > 1.0f) k = 1.0f;
    value += (goal - value) * k;
    value += (goal - value) * k;
    return value;
}

OrnVector3 GameCamera_DoubleEase(const OrnVector3& value, const OrnVector3& goal, float k) {
    OrnVector3 eased = value; // the fourth word is carried along
    eased.x = GameCamera_DoubleEase(value.x, goal.x, k);
    eased.y = GameCamera_DoubleEase(value.y, goal.y, k);
    eased.z = GameCamera_DoubleEase(value.z, goal.z, k);
    return eased;
}

// ---- the descriptor ----

void GameCameraDescriptor::Init() {
    NyxCameraDescriptor::Init();
    wallSlideMinDistance = 100.0f;
    wallSlideSpeed = 400.0f;
    wallSlideActivateDot = 0.7f;
    secondaryTarget = nullptr;
}

// The base sees the line first, so a key it accepts never reaches the ones below. True means the
// line was taken.
bool GameCameraDescriptor::LoadLine(OrnIniLine* line) {
    if (NyxCameraDescriptor::LoadLine(line)) return true;
    if (line->LoadFloat("minFieldOfView", &minFieldOfView)) return true;
    if (line->LoadFloat("maxFieldOfView", &maxFieldOfView)) return true;
    if (line->LoadFloat("defaultDeltaTime", &defaultDeltaTime)) return true;
    if (defaultStages.LoadLine(line, "default")) return true;
    return line->LoadString("secondaryTarget", &secondaryTarget);
}

void GameCameraDescriptor::LoadDone() {
    NyxCameraDescriptor::LoadDone();
    // Set after the base has finished, so it replaces whatever value the data gave.
    bAddToCollisionManager = true;
    // Missing data keeps its zero values, which leave the camera on the hero or blind; say so.
    const float* stage = &defaultStages.closestZDelta;
    // Reads the stage block as nine floats in a row starting at closestZDelta, so the layout of
    // that type must keep them contiguous.
    bool anyStage = false;
    for (int i = 0; i < 9; i++)
        anyStage = anyStage || stage[i] != 0.0f;
    if (!anyStage)
        OSReport("Camera: type %s has no \"default\" delta stage block; every stage is 0\n",
                 name ? name : "?");
    if (minFieldOfView == 0.0f && maxFieldOfView == 0.0f)
        OSReport("Camera: type %s has no \"minFieldOfView\" and \"maxFieldOfView\"; the field of "
                 "view is 0\n",
                 name ? name : "?");
}

// ---- the tables ----

int GameCamera::possibleStateChanges[9] = {0, 1, 2, 3, 4, 5, 6, 7, 8};

// The operations are null here because InitModule fills them in. Each row's id equals its index.
// The chase row has -1 in place of a pop message, as it is the state the others lie over.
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

// The row with the null name ends the table; no count is passed along with it.
NyxMessageStorageDescriptor GameCamera::messageStorageDescriptors[4] = {
    {"GamePointsMessage", 44, kMsgCameraGamePoints},
    {"Message_UpdateOverrideData", 256, kMsgCameraUpdateOverrideData},
    {"Message_ReleaseCamera", 4, kMsgCameraRelease},
    {nullptr, 0, 0},
};

// Converts a member of this class to the base's member type. Calling the result is valid only on
// an object that really is a GameCamera, so these rows must not serve another kind of camera.
template <typename Op> static NyxCameraStateOp AsStateOp(Op op) {
    return static_cast<NyxCameraStateOp>(op);
}

void GameCamera::InitModule() {
    NyxCamera::InitModule();
    NyxCamera::pPossibleStateChanges = possibleStateChanges;
    // The operations need filling once per program run, while the base's pointers below are set
    // again on every call, after the base's InitModule.
    static bool opsFilled = false;
    if (!opsFilled) {
        opsFilled = true;
        NyxCameraStateDescriptor* s = stateDescriptors;
        // The chase row calls the virtual operations, so a derived camera can replace them.
        s[0].Enter = AsStateOp(&GameCamera::ChaseEnter);
        s[0].Update = AsStateOp(&GameCamera::ChaseUpdate);
        s[1].Enter = AsStateOp(&GameCamera::OverrideEnter);
        s[1].Update = AsStateOp(&GameCamera::OverrideUpdate);
        s[1].Exit = AsStateOp(&GameCamera::OverrideExit);
        s[2].Enter = AsStateOp(&GameCamera::LockedChaseEnter);
        s[2].Update = AsStateOp(&GameCamera::LockedChaseUpdate);
        s[2].Exit = AsStateOp(&GameCamera::LockedChaseExit);
        s[3].Enter = AsStateOp(&GameCamera::LockedEnter);
        s[3].Update = AsStateOp(&GameCamera::LockedUpdate);
        s[3].Exit = AsStateOp(&GameCamera::LockedExit);
        s[4].Enter = AsStateOp(&GameCamera::FixedEnter);
        s[4].Update = AsStateOp(&GameCamera::FixedUpdate);
        s[4].Exit = AsStateOp(&GameCamera::FixedExit);
        s[5].Enter = AsStateOp(&GameCamera::BossCamEnter);
        s[5].Update = AsStateOp(&GameCamera::BossCamUpdate);
        s[5].Exit = AsStateOp(&GameCamera::BossCamExit);
        // This row has no Enter, so a null operation has to be accepted by whoever runs the table.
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

void GameCamera::DeinitModule() {
    NyxCamera::DeinitModule();
}

// ---- life cycle ----

void GameCamera::Init() {
    // Set before the base Init so that the default stages are already in place while it runs.
    NyxCamera::pDefaultDeltaStage = &GetGameDesc()->defaultStages;
    NyxCamera::Init();
    overrideType = 0;
    triggerVolume = cameraVolume = {};
    overrideSpline = {};
    overrideTime = overrideSmooth = overrideFOV = 0.0f;
    bOverrideSnap = false;
    triggerMatrix = cameraMatrix = linearMatrix = Matrix::identity;
    for (CameraOverride*& entry : overrideList)
        entry = nullptr;
    lastSplineOverride = nullptr;
    // -1 stands for no position on a spline yet; ResetCamera and Restart put the same value back.
    splineParam = -1.0f;
    bSplineFirstFrame = bSplineTrailsStart = true;
    pBossHero = pBoss = pSecondaryTarget = nullptr;
    bossSourceSpeed = 1.0f;
    chaseRamp = 1.0f;
    bLinearMatrixStarted = false;
    bPlayerControls = false;
    bTrace = System_GetCommandLineParameter("trace", false) != nullptr;
    nextTraceTime = 0.0f;
    tracedState = nullptr;
}

void GameCamera::LoadDone() {
    NyxCamera::LoadDone();
    SetInput(gb.input);
    pSecondaryTarget = nullptr;
}

void GameCamera::Resolve() {
    NyxCamera::Resolve();
    const char* name = GetGameDesc()->secondaryTarget;
    // The secondary target stays null when the descriptor names none, and FadeOutPropsUpdate then
    // skips its extra rays.
    if (name) pSecondaryTarget = OrnSceneManager::PropResolver_Resolve(name);
    SetNullInput(gb.nullInput);
    SetCollisionManager(gb.collisionManager);
}

// Blends linearly from the minimum at 0 to the maximum at 1. With 40 and 60, a t of 0.25 gives 45.
// The t is not clamped, so values outside 0 to 1 go past the limits.
float GameCamera::FieldOfViewAt(float t) const {
    GameCameraDescriptor* d = GetGameDesc();
    return d->GetMinFieldOfView() + (d->GetMaxFieldOfView() - d->GetMinFieldOfView()) * t;
}

void GameCamera::ResetCamera() {
    if (!bInitialised) return;
    NyxCamera::ResetCamera();
    GameCameraDescriptor* d = GetGameDesc();
    pDelta->SetTime(d->GetDefaultDeltaTime(), true);
    // Matches the field of view to the delta time just set, so the first frames after a reset have
    // no leftover zoom to ease away.
    d->fieldOfView = FieldOfViewAt(GetDefaultDeltaTime());
    chaseRamp = 1.0f;
    // The list is emptied without telling the volumes. A later pop for one of them finds nothing
    // to remove.
    for (CameraOverride*& entry : overrideList)
        entry = nullptr;
    lastSplineOverride = nullptr;
    splineParam = -1.0f;
    bSplineFirstFrame = true;
    bSplineTrailsStart = true;
    pBossHero = pBoss = nullptr;
    d->bAddToCollisionManager = true;
    linearMatrix = Matrix::identity;
    bLinearMatrixStarted = false;
    bPlayerControls = true;
    nextTraceTime = 0.0f;
    tracedState = nullptr;
}

// The message goes to the camera in gb.camera, which need not be this object. Without an active
// camera it is dropped.
void GameCamera::SendActiveCamera(int id) {
    if (!gb.camera) return;
    CameraBareMessage bare(id);
    gb.camera->Message(&bare);
}

void GameCamera::Restart(const OrnVector3& position) {
    if (!bInitialised) return;
    SendActiveCamera(kMsgCameraDropCustomMatrix);
    chaseRamp = 1.0f;
    splineParam = -1.0f;
    bSplineFirstFrame = true;
    bSplineTrailsStart = true;
    const float fov = FieldOfViewAt(GetDefaultDeltaTime());
    const float time = GetGameDesc()->GetDefaultDeltaTime();
    // A clear spot is taken at once. Otherwise a single eased step towards it is made, so the eye
    // does not jump into geometry.
    if (IsPointSafe(position))
        PopGameCamera(time, fov, position, GetUpdatedTarget());
    else
        SmoothGameCamera(time, fov, position, GetUpdatedTarget(), kRestartSpeed, false);
}

// ---- placing and easing ----

bool GameCamera::TopStateIs(const char* name) const {
    // False before Init and on an empty stack. States are matched by their table name, so renaming
    // a row means changing the strings passed here.
    if (!bInitialised || !pStateStack) return false;
    const NyxCameraStateDescriptor* top = pStateStack->GetDescriptorAtIndex(pStateStack->top);
    return top && top->name && std::strcmp(top->name, name) == 0;
}

void GameCamera::PopGameCamera(float deltaTime, float fieldOfView, const OrnVector3& source,
                               const OrnVector3& target) {
    // The boss camera keeps control of the view: placements asked for while it is on top are
    // ignored.
    if (TopStateIs("State_BossCam")) return;
    GetDesc()->fieldOfView = fieldOfView;
    pDelta->SetTime(deltaTime, true);
    pTarget->pos = target;
    pSource->pos = source;
    // The eye's goal is set in any case, but the collision sphere moves there only if the point is
    // free.
    if (IsPointSafe(source)) Teleport(source);
}

// Makes one frame's step towards the given view, so a caller has to repeat it to arrive. The
// factors grow with the frame time, which keeps the pace roughly the same at different frame
// rates.
void GameCamera::SmoothGameCamera(float deltaTime, float fieldOfView, const OrnVector3& source,
                                  const OrnVector3& target, float speed, bool fastTarget) {
    if (TopStateIs("State_BossCam")) return;
    const float dt = gUpdateTimeDelta;
    NyxCameraDescriptor* d = GetDesc();
    // Speed counts squared here and once for the other values. At speed 4 and 1/60 second the
    // factor is 0.133, against 0.033 for the eye.
    d->fieldOfView = GameCamera_DoubleEase(d->fieldOfView, fieldOfView, 0.5f * speed * speed * dt);
    pDelta->SetTime(GameCamera_DoubleEase(pDelta->time, deltaTime, 0.5f * speed * dt), true);
    // A fast target follows ten times as quickly, 0.333 in the same example, so the look-at point
    // settles well before the eye.
    const float targetK = 0.5f * (fastTarget ? kFastTargetFactor * speed : speed) * dt;
    pTarget->pos = GameCamera_DoubleEase(GetTarget(), target, targetK);
    pSource->pos = GameCamera_DoubleEase(pSource->pos, source, 0.5f * speed * dt);
}

// ---- the chase state ----

void GameCamera::ChaseEnter() {
    chaseRamp = 1.0f;
}

void GameCamera::ChaseUpdate() {
    const float dt = gUpdateTimeDelta;
    // Squared lengths avoid a root. At exactly 300 units the near speed still applies.
    const float speed = (pSource->pos - pTarget->pos).MagnitudeSquared() <= kChaseNearSquared
                            ? kChaseNearSpeed
                            : kChaseFarSpeed;
    // The ramp climbs from 1 by 4 a second, reaches 10 after about 2.25 seconds and then jumps to
    // 20. Each later frame adds a little and is set back to 20, so the eye follows softly after a
    // state change and tightly afterwards.
    chaseRamp += kChaseRampRate * dt;
    if (chaseRamp >= kChaseRampTop) chaseRamp = kChaseRampHeld;
    // With a custom matrix in use, the field of view is left as it is.
    if (!bUseCustomMatrix) {
        NyxCameraDescriptor* d = GetDesc();
        d->fieldOfView = GameCamera_DoubleEase(d->fieldOfView, FieldOfViewAt(pDelta->time),
                                               0.5f * speed * speed * dt);
    }
    // The look-at point moves first because the eye's goal below is computed from its new value;
    // swapping the two would make the eye trail by a frame.
    pTarget->pos = GameCamera_DoubleEase(pTarget->pos, GetUpdatedTarget(), 0.5f * speed * dt);
    const OrnVector3 eye =
        GetUpdatedSource(pSource->pos, pTarget->pos, GetForceDirectionPtr(), GetAngleOffset());
    pSource->pos = GameCamera_DoubleEase(pSource->pos, eye, 0.5f * speed * chaseRamp * dt);
    DeltaUpdate();
}

// ---- messages ----

void GameCamera::Message(OrnMessage* message) {
    NyxCamera::Message(message);
    // Like the base camera, nothing is taken before Init: the store and the queue do not exist.
    if (!bInitialised || !message) return;
    GameCameraStatesMessage(message);
}

void GameCamera::GameCameraStatesMessage(OrnMessage* message) {
    const int id = message->id;
    // Ids outside this camera's range have already had their turn in the base and are ignored
    // here.
    if (id < kMsgCameraUpdateOverrideData || id > kMsgCameraBossCamEnter) return;
    switch (id) {
    case kMsgCameraUpdateOverrideData:
        pMessageStorage->AddMessage(message);
        break;
    case kMsgCameraPushOverride:
        PushOverride(static_cast<Message_PushOverride*>(message)->pOverride);
        break;
    case kMsgCameraPopOverride:
        RemoveOverride(static_cast<Message_PopOverride*>(message)->pOverride);
        break;
    // Taken without effect. Without its own case the id would fall to the default below and be
    // queued as a state change.
    case kMsgCameraRequestOverrideData:
        break;
    case kMsgCameraBossCamEnter: {
        Message_BossCamEnter* boss = static_cast<Message_BossCamEnter*>(message);
        // The boss camera reads both props every frame: a message without them is ignored.
        if (!boss->pHero || !boss->pBoss) break;
        pBossHero = boss->pHero;
        pBoss = boss->pBoss;
        // The push goes back through Message, so it takes the same route as one sent from outside:
        // the base sees it, then the default case queues it. The props are set first, ready for
        // when the state is entered.
        OrnMessage push{kMsgCameraPushBossCam};
        Message(&push);
        break;
    }
    default: // 97 to 106: the push and pop ids of rows 1 to 5
        pStateChangeRequest->AddRequest(id);
        break;
    }
}

void GameCamera::PushOverride(CameraOverride* volume) {
    // A push without a volume has nothing to keep: taking it would read the priority of
    // nothing, or leave a gap in the list that ends it early.
    if (!volume) return;
    SendActiveCamera(kMsgCameraDropCustomMatrix);
    // Asks for the state once only. If two volumes are entered in the same frame, the second finds
    // the request already queued and just joins the list.
    if (!TopStateIs("State_Override") &&
        !pStateChangeRequest->IsRequestAlreadyStored(kMsgCameraPushOverrideState)) {
        OrnMessage push{kMsgCameraPushOverrideState};
        Message(&push);
    }
    // Keeps the list sorted from high to low priority, with the newest first among equals. Pushing
    // 4 onto 5, 3 gives 5, 4, 3, and pushing another 5 puts it in front. A full list loses its
    // last entry, or the newcomer if its priority is below all the others.
    for (int i = 0; i < kMaxOverrides; i++) {
        if (overrideList[i] && volume->priority < overrideList[i]->priority) continue;
        for (int j = kMaxOverrides - 1; j > i; j--)
            overrideList[j] = overrideList[j - 1];
        overrideList[i] = volume;
        return;
    }
}

void GameCamera::RemoveOverride(CameraOverride* volume) {
    // The eye's ramp starts over even if the volume turns out not to be in the list.
    chaseRamp = 1.0f;
    int found = 0;
    while (found < kMaxOverrides && overrideList[found] != volume)
        found++;
    if (found == kMaxOverrides) return;
    overrideList[found] = nullptr;
    // Closes the gap so the entries stay packed at the front: A, B, C without B becomes A, C. The
    // order, and with it the priority sorting, is unchanged. The state itself is not popped here.
    int gap = 0;
    while (gap < kMaxOverrides && overrideList[gap])
        gap++;
    for (int j = gap; j + 1 < kMaxOverrides; j++)
        overrideList[j] = overrideList[j + 1];
    overrideList[kMaxOverrides - 1] = nullptr;
}

// ---- queries ----

float GameCamera::GetDefaultDeltaTime() {
    GameCameraDescriptor* d = GetGameDesc();
    return d ? d->GetDefaultDeltaTime() : 0.0f;
}

// Zooms only when the stick is pushed further along the zoom axis than sideways, so turning does
// not zoom by accident. A zoom of 0.8 with a turn of 0.3 returns -0.8; 0.3 against 0.8 returns 0.
// The sign is flipped from the base's value.
float GameCamera::GetDeltaJoyY() {
    if (TopStateIs("State_Override") && overrideType == kLockedTimeOverride) return 0.0f;
    NyxInput* input = GetInput();
    const float turn = input ? std::fabs(input->subStickX) : 0.0f;
    const float zoom = NyxCamera::GetDeltaJoyY();
    return std::fabs(zoom) > turn ? -zoom : 0.0f;
}

// True for any override kind except 5. Kind 8 therefore satisfies this and IsMazeOverrideActive at
// once. The state is checked too, because overrideType says nothing about what is on top of the
// stack.
bool GameCamera::IsLockedOverrideActive() const {
    return TopStateIs("State_Override") && overrideType != kLockedTimeOverride;
}

bool GameCamera::IsMazeOverrideActive() const {
    return TopStateIs("State_Override") && overrideType == kMazeOverride;
}

bool GameCamera::WallSlideTempDisable() {
    return Hero_IsInBubble();
}

// ---- visibility and fading ----

void GameCamera::VisibleTargetUpdate() {
    // The visibility rays pass through the hero's vehicle.
    OrnCollisionTempDisableHelper mount(Hero_MountCollisionInfo());
    NyxCamera::VisibleTargetUpdate();
}

bool GameCamera::FadeOutPropsUpdate(const OrnVector3& source, const OrnVector3& target) {
    if (!TestUserStateFlag(FadeOutProps)) return false;
    OrnCollisionTempDisableHelper mount(Hero_MountCollisionInfo());
    if (pSecondaryTarget && pSecondaryTarget->model && pSecondaryTarget->matrix &&
        pSecondaryTarget->model->IsVisible(nullptr) != 0) {
        // Fading props between the eye and the secondary target; each record hit is switched
        // off for the next ray, so the second ray looks past the first prop.
        OrnCollisionTempDisableHelper passed[kMaxSecondaryRays];
        int switchedOff = 0;
        OrnVector3 from = GetPos();
        const OrnVector3 to = pSecondaryTarget->matrix->GetTranslation();
        // A miss ends the search early. After a hit, the next ray starts at the hit point instead
        // of the eye.
        for (int ray = 0; ray < kMaxSecondaryRays; ray++) {
            OrnCollisionResult hit;
            hit.Init();
            if (!RayCollide(from, to, &hit, ORN_COLLISION_ALL, 0, false)) break;
            if (switchedOff < kMaxSecondaryRays && hit.info) passed[switchedOff++].Set(hit.info);
            from = hit.point;
            // Only a surface with one of the descriptor's fade bits makes its owner fade. Other
            // hits are passed through without a message, though they still use up one of the two
            // rays.
            if (hit.info && hit.info->owner && (hit.flags & u32(GetDesc()->fadeMaterialID))) {
                OrnMessage fade{kMsgCameraInTheWay};
                hit.info->owner->Message(&fade);
            }
        }
    }
    // The props passed by the rays are switched on again by now, since their guards end with the
    // block above, so the base can find them. The vehicle's record stays off until this call
    // returns.
    return NyxCamera::FadeOutPropsUpdate(source, target);
}

// ---- the frame and the trace ----

void GameCamera::UpdateCamera() {
    NyxCamera::UpdateCamera();
    // Runs after the base's update so the line shows the view of the finished frame.
    if (bTrace) Trace(gb.levelTime);
}

void GameCamera::Trace(float levelTime) {
    const NyxCameraStateDescriptor* top = TopState();
    // Prints about once per second of level time, and at once when the top state changes.
    if (levelTime < nextTraceTime && top == tracedState) return;
    // Moves on to the next whole second after the current time. From 0 at level time 3.4 it
    // becomes 4, so a long gap gives one line and not four.
    while (nextTraceTime <= levelTime)
        nextTraceTime += 1.0f;
    tracedState = top;
    const OrnVector3 eye = GetPos(), look = GetTarget();
    OSReport("camera: t=%.2f %s eye %.1f %.1f %.1f look %.1f %.1f %.1f yaw %.3f\n", levelTime,
             top ? top->name : "none", eye.x, eye.y, eye.z, look.x, look.y, look.z, GetYaw());
}

// When there is no active camera the answer is false and eye is left untouched.
bool GameCamera_GetSourcePos(OrnVector3* eye) {
    if (!gb.camera) return false;
    *eye = gb.camera->GetSourcePos();
    return true;
}

GameCamera* GameCamera_FromProp(OrnProp* prop) {
    if (!prop || !prop->descriptor || !prop->descriptor->creationRow) return nullptr;
    // The cast below is unchecked, so the prop's type is proven first by the creation function in
    // its row. A prop without a descriptor or row gives null silently; one of another type is
    // reported.
    if (prop->descriptor->creationRow->createProp != OrnPropCreation_NewProp<GameCamera>) {
        OSReport("Level: CLS_GameCamera is not a camera; the level has none\n");
        return nullptr;
    }
    return static_cast<GameCamera*>(prop);
}
