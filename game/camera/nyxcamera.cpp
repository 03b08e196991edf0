/*
 * Runs a camera made of an eye point and a target point that a stack of states moves. Messages
 * feed it between frames: state changes are queued, game points are stored for a single frame, and
 * the rest take effect on arrival. UpdateCamera then works through the queue, runs the stack and
 * the collision step, and finishes with the shake and the clearing of per-frame data; Use hands
 * the result to the view. The module data have to be set before Init, and ResetCamera has to place
 * the points and push the chase state before the first frame. The descriptor's defaults and keys
 * and the reset code of the camera's messages are here too.
 */
#include "game/camera/nyxcamera.h"

#include <cmath>

#include "console/os/os.h"
#include "engine/collision/collision.h"
#include "engine/core/globals.h"
#include "engine/core/heap.h"
#include "engine/core/ini.h"
#include "engine/core/math/nyxmath.h"
#include "engine/input/nyxinput.h"
#include "engine/render/material.h"
#include "engine/render/view.h"
#include "engine/sound/nyxsound.h"
#include "game/framework/gameglobals.h"

// ---- the descriptor ----

void NyxCameraDescriptor::Init() {
    OrnPropDescriptor::Init();
    collisionMode = ORN_COLLISION_STATIC;
    noCollideMaterialID = 0;
    fadeMaterialID = 0;
    collisionRadius = 50.0f;
    maxCameraCollisionInfoItems = 20;
    bAddToCollisionManager = false;
    fieldOfView = 0.8726646f;
    dragTowardCamera = -70.0f;
    dragAwayFromCamera = 100.0f;
    maxHeroJumpHeight = 225.0f;
    jumpTargetAdjustMaxOffset = 160.0f;
    jumpTargetAdjustMinOffset = 100.0f;
    playerRotateDefaultSpeed = 4.0f;
    visibleTargetIgnoreRatio = 1.0f;
    snapToSafetyDistance = 100.0f;
    wallSlideMinDistance = 0.0f;
    wallSlideSpeed = 0.0f;
    wallSlideActivateDot = 0.7f;
    maxCameraStates = 4;
    maxStateMessagesStored = 8;
}

// Returns true as soon as a key is taken and false for one nobody knows. The base class is asked
// first, so a key it accepts does not reach the tables below.
bool NyxCameraDescriptor::LoadLine(OrnIniLine* line) {
    if (OrnPropDescriptor::LoadLine(line)) return true;
    const struct {
        const char* key;
        float* value;
    } floats[] = {
        {"collisionRadius", &collisionRadius},
        {"fieldOfView", &fieldOfView},
        {"dragTowardCamera", &dragTowardCamera},
        {"dragAwayFromCamera", &dragAwayFromCamera},
        {"maxHeroJumpHeight", &maxHeroJumpHeight},
        {"jumpTargetAdjustMaxOffset", &jumpTargetAdjustMaxOffset},
        {"jumpTargetAdjustMinOffset", &jumpTargetAdjustMinOffset},
        {"playerRotateDefaultSpeed", &playerRotateDefaultSpeed},
        {"visibleTargetIgnoreRatio", &visibleTargetIgnoreRatio},
        {"snapToSafetyDistance", &snapToSafetyDistance},
        {"wallSlideMinDistance", &wallSlideMinDistance},
        {"wallSlideSpeed", &wallSlideSpeed},
        {"wallSlideActivateDot", &wallSlideActivateDot},
    };
    for (const auto& f : floats)
        if (line->LoadFloat(f.key, f.value)) return true;
    const struct {
        const char* key;
        int* value;
    } ints[] = {
        {"maxCameraCollisionInfoItems", &maxCameraCollisionInfoItems},
        {"maxCameraStates", &maxCameraStates},
        {"maxStateMessagesStored", &maxStateMessagesStored},
    };
    for (const auto& i : ints)
        if (line->LoadInt(i.key, i.value)) return true;
    if (line->LoadBool("bAddToCollisionManager", &bAddToCollisionManager)) return true;
    if (OrnCollision_LoadCollisionMode(line, "collisionMode", &collisionMode)) return true;
    if (Material::LoadMaterialID(line, "noCollideMaterialID", &noCollideMaterialID)) return true;
    if (Material::LoadMaterialID(line, "fadeMaterialID", &fadeMaterialID)) return true;
    return false;
}

void NyxCameraDescriptor::LoadDone() {
    OrnPropDescriptor::LoadDone();
}

// ---- the followed character's data ----

void HeroDataMessage::ClearData() {
    // Setting the id here makes a cleared message ready to send; the same holds for the other
    // messages' ClearData.
    id = kMsgCameraHeroData;
    heroMatrix = Matrix::identity;
    targetPos = OrnVector3();
    targetOffset = OrnVector3();
    bInAir = false;
    pHeroCollisionInfo = nullptr;
    unusedScale = 0.001f;
    unusedWord = 0;
    unusedKind = 7;
}

void ShakeCameraMessage::ClearData() {
    id = kMsgCameraShake;
    shake = OrnVector3(0.0f, 20.0f, 0.0f);
    bPositiveOnly = false;
}

void ShakeCameraMessage::Init(const OrnVector3& s, bool positiveOnly) {
    ClearData();
    shake = s;
    bPositiveOnly = positiveOnly;
}

void SetCustomCameraMatrixMessage::ClearData() {
    id = kMsgCameraCustomMatrix;
    matrix = Matrix::identity;
}

// A null matrix leaves the identity that ClearData has set.
void SetCustomCameraMatrixMessage::Init(const Matrix* m) {
    ClearData();
    if (m) matrix = *m;
}

void GamePointsMessage::ClearData() {
    id = kMsgCameraGamePoints;
    source = OrnVector3();
    target = OrnVector3();
    roll = 0.0f;
}

void GamePointsMessage::Init(const OrnVector3& s, const OrnVector3& t) {
    // The roll stays 0 after this; a sender that wants one sets it after Init.
    ClearData();
    source = s;
    target = t;
}

void Message_UpdateOverrideData::ClearData() {
    id = kMsgCameraUpdateOverrideData;
    type = 0;
    triggerVolume = {};
    cameraVolume = {};
    spline = {};
    time = 0.0f;
    smooth = 0.0f;
    fov = 0.0f;
    bSnap = false;
    triggerMatrix = Matrix::identity;
    cameraMatrix = Matrix::identity;
}

void NyxCameraHeroData::ClearData() {
    HeroDataMessage::ClearData();
    pTrackedProp = nullptr;
    previousPos = OrnVector3();
}

// Takes the hero's data from the message, or from the tracked prop while there is one. In that
// case the message's contents are ignored and the target is put 50 units above the prop.
void NyxCameraHeroData::Copy(const HeroDataMessage& message) {
    // Read before the matrix is replaced, since it becomes the previous position below.
    const OrnVector3 before = Position();
    if (pTrackedProp && pTrackedProp->matrix) {
        heroMatrix = *pTrackedProp->matrix;
        targetPos = heroMatrix.GetTranslation() + OrnVector3(0.0f, 50.0f, 0.0f);
        targetOffset = OrnVector3();
        bInAir = false;
        pHeroCollisionInfo = nullptr;
    } else {
        heroMatrix = message.heroMatrix;
        targetPos = message.targetPos;
        targetOffset = message.targetOffset;
        bInAir = message.bInAir;
        pHeroCollisionInfo = message.pHeroCollisionInfo;
        unusedScale = message.unusedScale;
        unusedWord = message.unusedWord;
        unusedKind = message.unusedKind;
    }
    const OrnVector3 now = Position();
    // A jump of 100 units or more is treated as a teleport: the previous position is set to the
    // new one, so the move reads as zero. Measured from a previous position of 0 with 40 as the
    // last, arriving at 90 keeps 40 and gives a step of 50, while arriving at 110 gives no step.
    previousPos = (now - previousPos).MagnitudeSquared() >= 10000.0f ? now : before;
}

bool NyxCameraHeroData::IsMoving() const {
    // Steps shorter than one unit between two copies count as standing still.
    return (Position() - previousPos).MagnitudeSquared() >= 1.0f;
}

// ---- module-wide data ----

bool NyxCamera::bModuleInitialised = false;
NyxCameraDeltaStages* NyxCamera::pDefaultDeltaStage = nullptr;
NyxColObjDescriptor* NyxCamera::pCollisionObjectDescriptor = nullptr;
// The base InitModule does not fill in the state table, its count, the allowed changes or the
// message storage table. Init passes a count of 0 to the stack while the table is null.
NyxCameraStateDescriptor* NyxCamera::pStateDescriptors = nullptr;
int NyxCamera::numStateDescriptors = 0;
int* NyxCamera::pPossibleStateChanges = nullptr;
NyxMessageStorageDescriptor* NyxCamera::pStateMessageStorageDescriptors = nullptr;

// One collision descriptor shared by all cameras: UpdateStaticData overwrites it with the values
// of the camera that was initialised last.
static NyxColObjDescriptor gCameraSphere;

void NyxCamera::DeinitModule() {
    bModuleInitialised = false;
    pDefaultDeltaStage = nullptr;
    pCollisionObjectDescriptor = nullptr;
    pStateDescriptors = nullptr;
    numStateDescriptors = 0;
    pPossibleStateChanges = nullptr;
    pStateMessageStorageDescriptors = nullptr;
}

// Needed before a camera's Init, because UpdateStaticData does nothing while the collision
// descriptor pointer is null.
void NyxCamera::InitModule() {
    bModuleInitialised = true;
    pDefaultDeltaStage = &defaultDeltaStage;
    pCollisionObjectDescriptor = &gCameraSphere;
    gCameraSphere.radius = 50.0f;
    gCameraSphere.yOffset = 0.0f;
    gCameraSphere.collisionMode = ORN_COLLISION_STATIC;
    gCameraSphere.defaultResponse = 1;
    gCameraSphere.maxIterations = 5;
    gCameraSphere.skipMask = 0;
    gCameraSphere.floorResponse = {0.8f, -1.0f, 0};
    gCameraSphere.wallResponse = {0.0f, -1.0f, 4};
    gCameraSphere.ceilingResponse = {-0.8f, -1.0f, 0};
    gCameraSphere.bAddToCollisionManager = false;
}

// Carries the loaded settings over to the shared collision descriptor, replacing the start values
// from InitModule.
void NyxCamera::UpdateStaticData() {
    NyxCameraDescriptor* d = GetDesc();
    if (!d || !pCollisionObjectDescriptor) return;
    pCollisionObjectDescriptor->skipMask = unsigned(d->noCollideMaterialID);
    pCollisionObjectDescriptor->radius = d->collisionRadius;
    pCollisionObjectDescriptor->collisionMode = OrnCollisionMode(d->collisionMode);
    pCollisionObjectDescriptor->bAddToCollisionManager = d->bAddToCollisionManager;
}

// ---- life cycle ----

void NyxCamera::Init() {
    bInitialised = true;
    UpdateStaticData();
    OrnProp::Init();
    NyxCameraDescriptor* d = GetDesc();
    pDebug = ORN_NEW NyxCameraDebug();
    if (pDebug) pDebug->Init(this);
    pTarget = ORN_NEW NyxCameraPoint();
    if (pTarget) pTarget->Reset(OrnVector3(0.0f, 0.0f, 0.0f));
    pSource = ORN_NEW NyxCameraPoint();
    if (pSource) pSource->Reset(OrnVector3(100.0f, 0.0f, 0.0f));
    pHeroData = ORN_NEW NyxCameraHeroData();
    pDelta = ORN_NEW NyxCameraDelta();
    if (pDelta) {
        // Falls back to the built-in stages when the module has set none.
        pDelta->Init(pDefaultDeltaStage ? pDefaultDeltaStage : &defaultDeltaStage,
                     GetDefaultDeltaTime());
        pDelta->dragToward = d->dragTowardCamera;
        pDelta->dragAway = d->dragAwayFromCamera;
    }
    pInput = pNullInput = nullptr;
    pStateStack = ORN_NEW NyxCameraStateStack();
    if (pStateStack)
        pStateStack->Init(this, pStateDescriptors, d->maxCameraStates,
                          pStateDescriptors ? numStateDescriptors : 0);
    pStateChangeRequest = ORN_NEW NyxCameraStateChangeRequest();
    if (pStateChangeRequest) pStateChangeRequest->ClearData();
    pMessageStorage = ORN_NEW NyxMessageStorage();
    if (pMessageStorage)
        pMessageStorage->Init(pStateMessageStorageDescriptors, d->maxStateMessagesStored);
    collisionInfo = {0, false, this, nullptr};
    pCollisionObject = ORN_NEW NyxCollisionObject();
    // A negative setting is treated as none.
    maxCameraCollisionInfos =
        d->maxCameraCollisionInfoItems > 0 ? d->maxCameraCollisionInfoItems : 0;
    // The trailing parentheses set each slot to null.
    ppCameraCollisionInfos = maxCameraCollisionInfos > 0
                                 ? ORN_NEW OrnCollisionInfo* [maxCameraCollisionInfos]()
                                 : nullptr;
    // With no array the capacity becomes 0, so an added item takes the "no room" path and is not
    // written through a null pointer.
    if (!ppCameraCollisionInfos) maxCameraCollisionInfos = 0;
    numCameraCollisionInfos = 0;
    bCollisionInfosWarned = false;
    userStateFlags = 0;
    NyxCameraCommon::SetDebug(pDebug);
    // The listener is given the address of the eye position. Deinit replaces it with null before
    // the point is freed.
    NyxSound_SetListenerPos(pSource ? &pSource->pos : nullptr);
}

void NyxCamera::LoadDone() {
    OrnProp::LoadDone();
    // Runs after the base class so that the camera's own start values are the ones that stay.
    ClearData();
    flags |= kPropNotUpdated | kPropNotDrawn;
}

void NyxCamera::Resolve() {
    OrnProp::Resolve();
}

// Nulls the pointer after the delete, so later null tests see that the object is gone.
template <typename T> static void Free(T*& p) {
    Orn_Delete(p);
    p = nullptr;
}

// The flag makes a second call skip the camera's own parts. It is cleared before anything is
// freed, so Message, UpdateCamera and Use return early from then on.
void NyxCamera::Deinit() {
    if (bInitialised) {
        bInitialised = false;
        NyxSound_SetListenerPos(nullptr);
        if (pDebug) pDebug->Deinit();
        // The registered debug object may belong to another camera; it is withdrawn only if it is
        // this one's.
        if (NyxCameraCommon::GetDebug() == pDebug) NyxCameraCommon::SetDebug(nullptr);
        Free(pDebug);
        Free(pSource);
        Free(pTarget);
        Free(pHeroData);
        if (pDelta) pDelta->Deinit();
        Free(pDelta);
        if (pStateStack) pStateStack->Deinit();
        Free(pStateStack);
        Free(pStateChangeRequest);
        if (pMessageStorage) pMessageStorage->Deinit();
        Free(pMessageStorage);
        if (pCollisionObject) pCollisionObject->Deinit();
        Free(pCollisionObject);
        // Frees the array alone; the collision infos it points to belong to whoever added them.
        if (ppCameraCollisionInfos) OrnHeap::FreeFromAnyHeap(ppCameraCollisionInfos, nullptr, 0);
        ppCameraCollisionInfos = nullptr;
        maxCameraCollisionInfos = numCameraCollisionInfos = 0;
    }
    OrnProp::Deinit();
}

// Returns the camera's running values to their start. The eye, the target, the hero's data and the
// list of collision items are left alone, which is why ResetCamera places the points itself
// afterwards. State requests still waiting are dropped.
void NyxCamera::ClearData() {
    roll = 0.0f;
    bUseInput = true;
    angleOffset = 0.0f;
    lastPlayerRotatePos = OrnVector3();
    if (pDelta) {
        pDelta->ClearData(GetDefaultDeltaTime());
        pDelta->dragToward = GetDesc()->dragTowardCamera;
        pDelta->dragAway = GetDesc()->dragAwayFromCamera;
    }
    deltaTimeHoldCount = 0;
    savedDeltaTime = 0.0f;
    userStateFlags = 0;
    if (pStateChangeRequest) pStateChangeRequest->ClearData();
    customMatrix = Matrix::identity;
    bUseCustomMatrix = false;
    visibleTargetTurnRate = 0.0f;
    visibleTargetTurnSide = 1.0f;
    bVisibleTargetActive = false;
    snapToSafetyAttempt = 0;
    bSnapToSafety = true;
    wallSlidePos = OrnVector3();
    bPlayerRotatedStill = false;
    wallSlideSide = 0.0f;
    wallSlideFlipTime = 0.0f;
    pendingShakeOffset = shakeVector = shakeOffset = OrnVector3();
    bShakePositiveOnly = false;
    collisionHitTime = viewBlockedTime = 0.0f;
}

void NyxCamera::SetCameraItemsEnabled(bool enabled) {
    for (int i = 0; i < numCameraCollisionInfos; i++)
        if (ppCameraCollisionInfos[i]) ppCameraCollisionInfos[i]->enabled = enabled;
}

void NyxCamera::ProcessQueuedRequests() {
    if (!pStateChangeRequest) return;
    // The count is read again on each pass, so a request added while an earlier one is being
    // handled still gets its turn before the queue is cleared.
    for (int i = 0; i < pStateChangeRequest->Count(); i++)
        ProcessCameraStateRequest(pStateChangeRequest->GetRequest(i));
    pStateChangeRequest->ClearData();
}

// Starts the camera afresh along the hero's facing: picks an eye position, sets up the collision
// object there and puts the chase state on an empty stack.
void NyxCamera::ResetCamera() {
    if (!bInitialised) return;
    NyxCameraDescriptor* d = GetDesc();
    OrnProp::Reset();
    ClearData();
    // The first try uses the default delta time. If that eye is unsafe, the second uses 0.2 and is
    // accepted whether it is safe or not, so the loop always ends with a position.
    for (int attempt = 0; attempt < 2; attempt++) {
        pTarget->Reset(GetUpdatedTarget());
        OrnVector3 dir = pHeroData->heroMatrix.GetZAxis();
        dir.y = 0.0f;
        const float sq = dir.MagnitudeSquared();
        // A hero facing straight up or down has no flat direction; the zero vector then puts the
        // wanted eye straight above the target.
        dir = sq > 9.99999975e-7f ? dir * (1.0f / std::sqrt(sq)) : OrnVector3();
        const float z = pDelta->GetCurrentZDelta(pDelta->time, true);
        const float y = pDelta->GetCurrentYDelta(pDelta->time, true);
        const OrnVector3 wanted = pTarget->pos + dir * z + OrnVector3(0.0f, y, 0.0f);
        pSource->Reset(GetUpdatedSource(wanted, pTarget->pos, nullptr, 0.0f));
        if (IsPointSafe(pSource->pos) || attempt == 1) break;
        pDelta->ClearData(0.2f);
        pDelta->dragToward = d->dragTowardCamera;
        pDelta->dragAway = d->dragAwayFromCamera;
        NyxCameraCommon::LogOutput("Didn't use default delta time because it was unsafe");
    }
    const bool add = d->bAddToCollisionManager;
    pCollisionObject->Init(pCollisionObjectDescriptor, pSource->pos, add ? &collisionInfo : nullptr,
                           add ? pCollisionManager : nullptr);
    // Moves the collision object to the eye and, when that succeeds, takes its final position back
    // as the eye.
    if (pCollisionObject->Teleport(pSource->pos, 10.0f, 10, nullptr)) CameraWasTeleported();
    pStateStack->Reset();
    CameraBareMessage chase(kMsgCameraPushChase);
    Message(&chase);
    // The message above only queues the chase state. Working the queue off now means the state is
    // entered before ResetCamera returns.
    ProcessQueuedRequests();
}

// ---- the frame ----

void NyxCamera::UpdateCamera() {
    if (!bInitialised) return;
    // The debug object is shared by the module, so it is pointed at this camera before anything
    // here uses it.
    NyxCameraCommon::SetDebug(pDebug);
    PreCameraUpdate();
    VisibleTargetUpdate();
    pStateStack->Update();
    CollisionUpdate();
    PostCameraUpdate();
}

void NyxCamera::PreCameraUpdate() {
    // The hero's own collision item is off from here until PostCameraUpdate, so that the hero does
    // not block the view of himself. The two calls must stay paired.
    if (pHeroData->pHeroCollisionInfo) pHeroData->pHeroCollisionInfo->enabled = false;
    ProcessQueuedRequests();
}

void NyxCamera::PostCameraUpdate() {
    CameraEffectsUpdate();
    pMessageStorage->ClearAll();
    // The angle gathered by ApplyControls and by messages is good for one frame; left standing, it
    // would turn the camera again in the next.
    angleOffset = 0.0f;
    bPlayerRotatedStill = false;
    if (pHeroData->pHeroCollisionInfo) pHeroData->pHeroCollisionInfo->enabled = true;
}

NyxCameraStateDescriptor* NyxCamera::TopState() const {
    return bInitialised && pStateStack ? pStateStack->Top() : nullptr;
}

// The flags come from the state on top at the moment of the call, so the stack must already show
// the state being entered.
void NyxCamera::PreStateEnter() {
    NyxCameraStateDescriptor* top = TopState();
    userStateFlags = top ? top->userFlags : 0;
}

void NyxCamera::PostStateExit() {
    userStateFlags = 0;
}

bool NyxCamera::ProcessCameraStateRequest(int id) {
    // Clears the stack down to its master state first, so the debug state is not put on top of a
    // scripted one.
    if (id == kMsgCameraPushDebug) pStateStack->ClearToMasterState();
    return pStateStack->HandleStateMessage(id);
}

// A custom matrix wins over the two points and is shown without shake or roll. Otherwise the shake
// is added to both the eye and the target, which shifts the picture without turning it. The points
// themselves are not changed, so the shake does not build up in them.
void NyxCamera::Use() {
    if (!bInitialised) return;
    View* view = View::pCurrentView ? View::pCurrentView : gb.view;
    if (!view) return;
    if (bUseCustomMatrix) {
        view->SetCameraMatrix(&customMatrix);
        return;
    }
    const OrnVector3 eye = pSource->pos + shakeOffset;
    const OrnVector3 look = pTarget->pos + shakeOffset;
    if (roll != 0.0f)
        view->SetCameraRollAndLookAt(eye, look, roll);
    else
        view->SetCameraLookAt(eye, look);
}

float NyxCamera::GetFieldOfView() {
    return GetDesc() ? GetDesc()->fieldOfView : 0.0f;
}

float NyxCamera::GetDeltaJoyY() {
    NyxInput* input = GetInput();
    return input ? input->subStickY : 0.0f;
}

void NyxCamera::ApplyControls(float /*stickY*/, float turn) {
    if (!bInitialised) return;
    const float z = pDelta->GetCurrentZDelta(pDelta->time, true);
    // Near a wall, turning further to the wall's side fades out with the distance: at 200 the turn
    // is whole, at 150 it is halved, and at 100 or less it is 0. Turning the other way ends the
    // wall slide at once.
    if (wallSlideSide != 0.0f && z <= 200.0f) {
        if ((wallSlideSide < 0.0f && turn > 0.0f) || (wallSlideSide > 0.0f && turn < 0.0f))
            wallSlideSide = 0.0f;
        else if (z <= 100.0f)
            turn = 0.0f;
        else
            turn = turn * (z - 100.0f) / 100.0f;
    }
    // A turn of 1 at the default speed of 4 adds about 0.067 in a frame of a sixtieth of a second.
    const float r = turn * gUpdateTimeDelta * GetDesc()->playerRotateDefaultSpeed;
    if (r != 0.0f) {
        angleOffset += r;
        // Remembers where the hero stood, so that PlayerRotatedCamera holds until he has moved a
        // unit away from there.
        lastPlayerRotatePos = pHeroData->Position();
    }
    // PostCameraUpdate clears this flag, so the controls have to be applied again before each
    // camera frame.
    if (PlayerRotatedCamera() && !pHeroData->IsMoving()) bPlayerRotatedStill = true;
}

bool NyxCamera::PlayerRotatedCamera() {
    return (lastPlayerRotatePos - pHeroData->Position()).MagnitudeSquared() < 1.0f;
}

void NyxCamera::Teleport(const OrnVector3& position) {
    if (!bInitialised) return;
    // When the collision object refuses the move, the eye stays where it was.
    if (pCollisionObject->Teleport(position, 10.0f, 10, nullptr)) CameraWasTeleported();
}

// Takes the eye from the collision object, whose place may differ from the one asked for, and
// drops the corrections and timers that belonged to the old place.
void NyxCamera::CameraWasTeleported() {
    NyxCameraCommon::LogConsole("Teleporting camera");
    pSource->pos = pCollisionObject->position;
    pDelta->distanceAdjust = 0.0f;
    pDelta->distanceAdjustSpeed = 0.0f;
    collisionHitTime = 0.0f;
    angleOffset = 0.0f;
    visibleTargetTurnRate = 0.0f;
    bVisibleTargetActive = false;
    wallSlidePos = OrnVector3();
}

// Feeds the delta with the stick and with the hero's last step, turned into the frame of the
// viewing direction. The step is reversed: a hero going from Z 0 to Z 5 gives -5 before it is
// turned.
void NyxCamera::DeltaUpdate() {
    OrnVector3 dir = pTarget->pos - pSource->pos;
    const float sq = dir.MagnitudeSquared();
    dir = sq > 0.000001f ? dir * (1.0f / std::sqrt(sq)) : OrnVector3();
    const OrnVector3 move = pHeroData->previousPos - pHeroData->Position();
    const OrnVector3 local = NyxMath_LocaliseVector(dir, nullptr, move);
    pDelta->Update(GetDeltaJoyY(), local);
}

// ---- messages ----

void NyxCamera::Message(OrnMessage* message) {
    if (!bInitialised || !message) return;
    OrnProp::Message(message);
    const int id = message->id;
    // Tested ahead of the range so that game points are stored and not queued as a state request.
    if (id == kMsgCameraGamePoints)
        pMessageStorage->AddMessage(message);
    else if (id >= kMsgCameraPushChase && id <= kMsgCameraSpare195)
        pStateChangeRequest->AddRequest(id);
    if (id == kMsgCameraTrackProp)
        pHeroData->pTrackedProp = static_cast<PropTrackerMessage*>(message)->pProp;
    else if (id == kMsgCameraUntrackProp)
        pHeroData->pTrackedProp = nullptr;
    CameraEffectsMessage(message);
    MiscMessage(message);
}

// A new shake replaces a running one, and of several offsets sent before one frame the last
// counts.
void NyxCamera::CameraEffectsMessage(OrnMessage* message) {
    if (message->id == kMsgCameraShakeOffset) {
        pendingShakeOffset = static_cast<ShakeCameraOffsetMessage*>(message)->offset;
    } else if (message->id == kMsgCameraShake) {
        ShakeCameraMessage* shake = static_cast<ShakeCameraMessage*>(message);
        shakeVector = shake->shake;
        bShakePositiveOnly = shake->bPositiveOnly;
    }
}

// Halves and reverses the shake each frame before it is shown: 20 gives -10, 5, -2.5, 1.25 and
// -0.625, and then ends because 0.3125 is under the limit of 0.5. With the positive-only flag the
// same shake shows 0, 5, 0, 1.25, 0.
void NyxCamera::CameraEffectsUpdate() {
    shakeOffset = OrnVector3();
    if (shakeVector.x != 0.0f || shakeVector.y != 0.0f || shakeVector.z != 0.0f) {
        shakeVector *= -0.5f;
        if (shakeVector.MagnitudeSquared() <= 0.25f) {
            shakeVector = OrnVector3();
        } else {
            shakeOffset = shakeVector;
            if (bShakePositiveOnly) {
                shakeOffset.x = std::fmax(shakeOffset.x, 0.0f);
                shakeOffset.y = std::fmax(shakeOffset.y, 0.0f);
                shakeOffset.z = std::fmax(shakeOffset.z, 0.0f);
            }
        }
    }
    if (pendingShakeOffset.x != 0.0f || pendingShakeOffset.y != 0.0f ||
        pendingShakeOffset.z != 0.0f) {
        // A sent offset takes the place of the shake for this one frame and is not added to it;
        // the shake goes on fading underneath.
        shakeOffset = pendingShakeOffset;
        pendingShakeOffset = OrnVector3();
    }
}

// The casts trust the id, so a sender must use the message type that belongs to it.
void NyxCamera::MiscMessage(OrnMessage* message) {
    switch (message->id) {
    case kMsgCameraHeroData:
        pHeroData->Copy(*static_cast<HeroDataMessage*>(message));
        break;
    case kMsgCameraAngleOffset:
        angleOffset += static_cast<SetCameraAngleOffsetMessage*>(message)->angle;
        break;
    case kMsgCameraCustomMatrix:
        customMatrix = static_cast<SetCustomCameraMatrixMessage*>(message)->matrix;
        bUseCustomMatrix = true;
        // Row 3 of the matrix is its position, so the sound listener moves with the view being
        // shown; dropping the matrix gives it back to the eye point.
        NyxSound_SetListenerPos(reinterpret_cast<OrnVector3*>(customMatrix.m[3]));
        break;
    case kMsgCameraDropCustomMatrix:
        bUseCustomMatrix = false;
        NyxSound_SetListenerPos(&pSource->pos);
        break;
    case kMsgCameraAddCollisionItem:
        // Items are kept as pointers in order of arrival, with no test for duplicates. Once the
        // array is full further ones are dropped, and the report is printed just once.
        if (numCameraCollisionInfos < maxCameraCollisionInfos) {
            ppCameraCollisionInfos[numCameraCollisionInfos++] =
                static_cast<AddCameraCollisionItemMessage*>(message)->pInfo;
        } else if (!bCollisionInfosWarned) {
            bCollisionInfosWarned = true;
            OSReport("Camera: no room for more than %d camera collision items; the rest are "
                     "dropped\n",
                     maxCameraCollisionInfos);
        }
        break;
    case kMsgCameraCollisionOn:
        collisionInfo.enabled = true;
        break;
    case kMsgCameraCollisionOff:
        collisionInfo.enabled = false;
        break;
    case kMsgCameraSnapToSafetyOn:
        bSnapToSafety = true;
        break;
    case kMsgCameraSnapToSafetyOff:
        bSnapToSafety = false;
        break;
    case kMsgCameraPlayerInput:
        bUseInput = true;
        break;
    case kMsgCameraNullInput:
        bUseInput = false;
        break;
    case kMsgCameraHoldDeltaTime:
        // Holds nest: the first saves the time and sets 0.8, later ones only count, and the last
        // release restores. Each release therefore needs an earlier hold.
        if (++deltaTimeHoldCount == 1) {
            NyxCameraCommon::LogConsole("----In");
            savedDeltaTime = pDelta->time;
            pDelta->SetTime(0.8f, false);
        }
        break;
    case kMsgCameraReleaseDeltaTime:
        if (--deltaTimeHoldCount == 0) {
            // Goes back only if the time is still above the saved one: with 0.4 saved and 0.8 now
            // it returns to 0.4, but a time that has since fallen to 0.3 is kept.
            if (pDelta->time > savedDeltaTime) {
                NyxCameraCommon::LogConsole("----Out");
                pDelta->SetTime(savedDeltaTime, false);
            } else {
                NyxCameraCommon::LogConsole("******Not going IN");
            }
        }
        break;
    case kMsgCameraMinDeltaTime: {
        SetMinCameraDeltaTimeMessage* m = static_cast<SetMinCameraDeltaTimeMessage*>(message);
        pDelta->minTime.Set(m->time, m->bImmediate);
        break;
    }
    case kMsgCameraMaxDeltaTime: {
        SetMaxCameraDeltaTimeMessage* m = static_cast<SetMaxCameraDeltaTimeMessage*>(message);
        pDelta->maxTime.Set(m->time, m->bImmediate);
        break;
    }
    default:
        break;
    }
}

// ---- the base camera's states ----

void NyxCamera::GamePointsUpdate() {
    OrnMessage* stored = pMessageStorage->GetMessage(kMsgCameraGamePoints);
    if (!stored) {
        NyxCameraCommon::LogWarning(
            "No update data set for the GamePoints state. Using last camera points");
        return;
    }
    GamePointsMessage* points = static_cast<GamePointsMessage*>(stored);
    pTarget->pos = points->target;
    pSource->pos = points->source;
    roll = points->roll;
}

void NyxCamera::GamePointsExit() {
    // Use applies the roll in whichever state is active, so it must not outlive this one.
    roll = 0.0f;
}

void NyxCamera::DebugCameraUpdate() {
    // Sent each frame because a custom matrix would make Use ignore the eye and target points.
    CameraBareMessage drop(kMsgCameraDropCustomMatrix);
    Message(&drop);
}
