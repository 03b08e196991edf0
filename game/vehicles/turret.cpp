/*
 * Steers the gun emplacements by pitch and yaw and turns one skeleton node to match. While a
 * turret is manned, its state update reads the pad, Turret_SteerAngle limits and eases each angle,
 * and TurnParts hands the result to the model. Tracking and SetTurretPY share the same pair of
 * angles but treat them as world angles and pass by the limits, so the path that ran last decides
 * where the gun points. Messages only move the state machine, which Init has to set up first.
 */
#include "game/vehicles/turret.h"

#include <cmath>

#include "console/os/os.h"
#include "engine/anim/animation.h"
#include "engine/core/globals.h"
#include "engine/core/math/nyxmath.h"
#include "engine/input/nyxinput.h"
#include "engine/render/model.h"
#include "engine/scene/propdescriptor.h"
#include "engine/scene/sceneservices.h"
#include "game/framework/gameglobals.h"
#include "game/framework/skeletongeometry.h"
#include "game/framework/heromessages.h"
#include "game/physics/gametools.h"

namespace {

// Pad steering eases with 0.5 x 10, tracking with 0.5 x 4.
const float kSteerRate = 10.0f;
const float kTrackRate = 4.0f;
// Tracking aims this far above the target's position.
const float kAimRise = 60.0f;

typedef void (Mountable::*MountFn)();
// The table stores pointers to Mountable members, so a turret's member has to be cast down to that
// type. Calling through it is valid only on an object that really is a T, so turretStates must be
// given to turrets alone.
template <typename T> MountFn Slot(void (T::*fn)()) {
    return static_cast<MountFn>(fn);
}

} // namespace

// The entries are virtual: each turret runs its own.
const ImmediateFSM<Mountable>::State TurretBase::turretStates[3] = {
    {Slot(&TurretBase::Init_Idle), Slot(&TurretBase::Deinit_Idle), Slot(&TurretBase::Update_Idle),
     nullptr},
    {Slot(&TurretBase::Init_Mounted), Slot(&TurretBase::Deinit_Mounted),
     Slot(&TurretBase::Update_Mounted), nullptr},
    {Slot(&TurretBase::Init_Firing), Slot(&TurretBase::Deinit_Firing),
     Slot(&TurretBase::Update_Firing), nullptr},
};

// With angle 0, input 1, rate 0.5 and dt 0.02 the target is 0.0314 and k is 0.1. The first ease
// gives 0.0031 and the second 0.0060, so one call covers 19 percent of the way.
float Turret_SteerAngle(float angle, float input, float rate, float lo, float hi, float dt) {
    float target = angle + input * kPi * rate * dt;
    // The target is limited, not the angle: an angle that SetTurretPY left outside the range eases
    // back instead of jumping.
    if (target > hi) target = hi;
    if (target < lo) target = lo;
    float k = 0.5f * kSteerRate * dt;
    // From dt 0.2 on k would pass 1 and the ease would overshoot the target and the limit.
    if (k > 1.0f) k = 1.0f;
    const float a1 = angle + k * (target - angle);
    return a1 + k * (target - a1);
}

void Turret_TraceState(const OrnProp* turret, int state, int* traced) {
    // The caller keeps the last printed state, so an unchanged state prints nothing, and one
    // entered and left between two calls goes unseen.
    if (state == *traced) return;
    *traced = state;
    const OrnPropDescriptor* d = turret->descriptor;
    OSReport("turret: %s state %d\n", d && d->name ? d->name : "?", state);
}

void TurretBase::Init() {
    Mountable::Init();
    trace = false;
    tracedState = kTurretIdle;
    fsm.Init(turretStates, kTurretIdle, this);
}

void TurretBase::Reset() {
    Mountable::Reset();
    active = true;
}

void TurretBase::Message(OrnMessage* msg) {
    switch (msg->id) {
    case kMsgEnterMountable:
        if (fsm.GetState() == kTurretIdle) fsm.SetState(this, kTurretMounted, true);
        break;
    case kMsgLeaveMountable:
        // Any state but idle will do, so the hero can also leave in the middle of a shot.
        if (fsm.GetState() != kTurretIdle) fsm.SetState(this, kTurretIdle, true);
        break;
    default:
        Mountable::Message(msg);
        break;
    }
}

void TurretBase::ProcessInput() {
    const NyxInput* pad = gb.playerControlEnabled ? gb.input : gb.nullInput;
    // No target is stored between updates, so a centred stick stops the turret at the angle it has
    // reached.
    if (!pad || (pad->stickX == 0.0f && pad->stickY == 0.0f)) return;
    // The stick's x is negated: pushing it to positive x lowers the yaw.
    ProcessTurretPY(pad->stickY, -pad->stickX);
}

void TurretBase::ProcessTurretPY(float pitchInput, float yawInput) {
    const TurretBaseDescriptor* t = Type();
    const float rate = SteerRate();
    pitch = Turret_SteerAngle(pitch, pitchInput, rate, t->minPitch, t->maxPitch, gUpdateTimeDelta);
    yaw = Turret_SteerAngle(yaw, yawInput, rate, t->minYaw, t->maxYaw, gUpdateTimeDelta);
    TurnParts(false);
}

void TurretBase::Update_Firing() {
    // In the base a shot lasts until the first firing update; a turret with longer shots overrides
    // this.
    fsm.SetState(this, kTurretMounted, true);
}

void TurretBase::SetTurretPY(float newPitch, float newYaw) {
    pitch = newPitch;
    yaw = newYaw;
    TurnParts(true);
}

// The pitch limits are 20 degrees either way and the yaw limits 60.
void TurretDescriptor::Init() {
    MountableDescriptor::Init();
    turretNode = -1;
    targetNode = -1;
    turnRate = 0.5f;
    minPitch = -0.3490658f;
    maxPitch = 0.3490658f;
    maxYaw = 1.0471976f;
    minYaw = -1.0471976f;
}

void Turret::Init() {
    TurretBase::Init();
    targetPos = nullptr;
}

void Turret::CreateGeometry() {
    SkeletonGeometry_Create(this);
}

void Turret::LoadDone() {
    TurretBase::LoadDone();
    if (model && model->animation) model->animation->EnableCustomMatrices(true);
    if (matrix) {
        // The gun faces along its -Z, so the Z axis is negated before the angles are taken from
        // it.
        const OrnVector3 facing = matrix->GetZAxis() * -1.0f;
        pitch = NyxMath_GetPitch(facing);
        yaw = NyxMath_GetYaw(facing);
    }
}

void Turret::TrackTarget() {
    if (!targetPos) return;
    Matrix node;
    const int n = TurretNode();
    if (!NodeMatrix(n, true, &node)) return;
    // Easing starts from the facing the node has now, so tracking needs no state of its own and
    // follows on from whatever turned the node last.
    const OrnVector3 current = node.GetZAxis() * -1.0f;
    const OrnVector3 aim = *targetPos + OrnVector3(0.0f, kAimRise, 0.0f);
    const OrnVector3 wanted = Tools_NormaliseOrSame(aim - model->GetNodeWorldPosition(n));
    const OrnVector3 b = NyxMath_Smooth(current, wanted, kTrackRate, gUpdateTimeDelta);
    pitch = NyxMath_GetPitch(b);
    yaw = NyxMath_GetYaw(b);
    WriteNodeMatrix(true);
}

// The index belongs to the type but the skeleton to the model, so it is checked against the node
// count. Callers take -1 as nothing to turn.
int Turret::TurretNode() const {
    const int n = descriptor ? Type()->turretNode : -1;
    return model && model->animation && n >= 0 && n < model->animation->GetNmbrOfNodes() ? n : -1;
}

int Turret::TargetNode() const {
    const int n = descriptor ? Type()->targetNode : -1;
    return model && model->animation && n >= 0 && n < model->animation->GetNmbrOfNodes() ? n : -1;
}

// Only a negative index is refused; model and animation are used untested. Pass an index from
// TurretNode or TargetNode, which give -1 when either is absent.
bool Turret::NodeMatrix(int node, bool world, Matrix* out) {
    if (node < 0) return false;
    short list = short(node);
    model->animation->CalculateMatrices(out, 1, &list, world ? &model->placement : nullptr);
    return true;
}

void Turret::WriteNodeMatrix(bool worldAngles) {
    const int n = TurretNode();
    if (n < 0) return;
    Matrix r = Matrix::identity;
    r.SetRotationPitch(pitch);
    r.RotateYaw(&r, yaw);
    // The placement is applied after the node's matrix, so its rotation is taken out beforehand. A
    // world yaw of 90 degrees on a model placed at 90 degrees leaves the node unturned.
    if (worldAngles) {
        Matrix inverse;
        inverse.InverseSimple(&model->placement);
        r.Multiply3x3(&r, &inverse);
    }
    TurnNode(n, r);
}

// The node's origin is moved to zero, turned and moved back, so the origin itself stays put. The
// bare rotation would swing the part round the model's origin.
void Turret::TurnNode(int n, Matrix r) {
    const OrnVector4 o = model->animation->GetNodeOrigin(n);
    Matrix m = Matrix::identity;
    m.SetTranslation(OrnVector3(-o.x, -o.y, -o.z));
    m.Multiply4x4(&m, &r);
    Matrix back = Matrix::identity;
    back.SetTranslation(OrnVector3(o.x, o.y, o.z));
    m.Multiply4x4(&m, &back);
    model->animation->SetNodeMatrix(n, &m, true);
}

OrnVector3 Turret::GetTargetNodePos() {
    if (!model) return matrix ? matrix->GetTranslation() : OrnVector3(0.0f, 0.0f, 0.0f);
    return model->GetNodeWorldPosition(TargetNode());
}

OrnVector3 Turret::GetTargetNodeDir() {
    Matrix node;
    // This is the node's +Z, while LoadDone and TrackTarget take the facing from -Z.
    if (NodeMatrix(TargetNode(), true, &node)) return node.GetZAxis();
    return matrix ? matrix->GetZAxis() : OrnVector3(0.0f, 0.0f, 1.0f);
}
