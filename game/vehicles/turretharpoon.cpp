#include <cmath>

#include "console/os/os.h"
#include "engine/core/cmdline.h"
#include "engine/core/globals.h"
#include "engine/core/math/nyxmath.h"
#include "engine/input/nyxinput.h"
#include "engine/render/model.h"
#include "engine/scene/propdescriptor.h"
#include "game/framework/gameglobals.h"
#include "game/framework/heromessages.h"
#include "game/vehicles/turret.h"

namespace {

const char* const kHeadingPart = "m_ClampGun_Heading";
const char* const kPitchPart = "m_ClampGun_Pitch";

typedef void (Mountable::*MountFn)();
template <typename T> MountFn Slot(void (T::*fn)()) {
    return static_cast<MountFn>(fn);
}

// out = translate(-origin), then rotation, then translate(origin).
void AboutOrigin(Matrix* out, Matrix* rotation, const OrnVector3& origin) {
    Matrix m = Matrix::identity;
    m.SetTranslation(-origin);
    m.Multiply4x4(&m, rotation);
    Matrix back = Matrix::identity;
    back.SetTranslation(origin);
    out->Multiply4x4(&m, &back);
}

} // namespace

const ImmediateFSM<Mountable>::State TurretHarpoon::TurretHarpoonStates[3] = {
    {Slot(&TurretHarpoon::Init_Idle), Slot(&TurretHarpoon::Deinit_Idle),
     Slot(&TurretHarpoon::Update_Idle), nullptr},
    {Slot(&TurretHarpoon::Init_Mounted), Slot(&TurretHarpoon::Deinit_Mounted),
     Slot(&TurretHarpoon::Update_Mounted), nullptr},
    {Slot(&TurretHarpoon::Init_Firing), Slot(&TurretHarpoon::Deinit_Firing),
     Slot(&TurretHarpoon::Update_Firing), nullptr},
};

void TurretHarpoonDescriptor::Init() {
    MountableDescriptor::Init();
    nozzleRef = -1;
    turnSpeed = 0.5f;
    minPitch = -0.174533f;
    maxPitch = 0.349066f;
    maxYaw = 1.0472f;
    minYaw = -1.0472f;
    warnedParts = false;
}

void TurretHarpoon::Init() {
    Mountable::Init();
    pitch = 0.0f;
    yaw = 0.0f;
    headingMatrix = Matrix::identity;
    pitchMatrix = Matrix::identity;
    headingOrigin = OrnVector3(0.0f, 0.0f, 0.0f);
    pitchOrigin = OrnVector3(0.0f, 0.0f, 0.0f);
    headingSub = -1;
    pitchSub = -1;
    trace = System_GetCommandLineParameter("trace", false) != nullptr;
    tracedState = kTurretIdle;
    fsm.Init(TurretHarpoonStates, kTurretIdle, this);
}

void TurretHarpoon::LoadDone() {
    Mountable::LoadDone();
    struct Part {
        const char* name;
        Matrix* local;
        OrnVector3* origin;
        int* index;
    } parts[2] = {{kHeadingPart, &headingMatrix, &headingOrigin, &headingSub},
                  {kPitchPart, &pitchMatrix, &pitchOrigin, &pitchSub}};
    bool missing = false;
    for (Part& p : parts) {
        *p.index = model ? model->GetSubObjectIndex(p.name) : -1;
        if (*p.index < 0) {
            missing = true;
            continue;
        }
        *p.local = Matrix::identity;
        model->SetSubObjectLocalMatrix(*p.index, p.local);
        const OrnVector4 o = model->GetSubObjectOrigin(*p.index);
        *p.origin = OrnVector3(o.x, o.y, o.z);
    }
    TurretHarpoonDescriptor* t = Type();
    if (missing && t && !t->warnedParts) {
        t->warnedParts = true;
        OSReport("Warning: TurretHarpoon %s: the model has no \"%s\" or \"%s\"; that part does "
                 "not turn\n",
                 t->name ? t->name : "?", kHeadingPart, kPitchPart);
    }
    // The gun keeps turning while a cutscene plays.
    groupMask &= ~u32(kMountCutsceneRestGroup);
}

void TurretHarpoon::Reset() {
    Mountable::Reset();
    active = true;
}

void TurretHarpoon::Update() {
    Mountable::Update();
    if (trace) Turret_TraceState(this, fsm.GetState(), &tracedState);
}

void TurretHarpoon::Message(OrnMessage* msg) {
    switch (msg->id) {
    case kMsgEnterMountable:
        if (fsm.GetState() == kTurretIdle) fsm.SetState(this, kTurretMounted, true);
        break;
    case kMsgLeaveMountable:
        if (fsm.GetState() != kTurretIdle) fsm.SetState(this, kTurretIdle, true);
        break;
    default:
        Mountable::Message(msg);
        break;
    }
}

void TurretHarpoon::ProcessInput() {
    const NyxInput* pad = gb.playerControlEnabled ? gb.input : gb.nullInput;
    if (!pad || (pad->stickX == 0.0f && pad->stickY == 0.0f)) return;
    ProcessTurretPY(pad->stickY, -pad->stickX);
}

void TurretHarpoon::ProcessTurretPY(float pitchInput, float yawInput) {
    const TurretHarpoonDescriptor* t = Type();
    pitch = Turret_SteerAngle(pitch, pitchInput, t->turnSpeed, t->minPitch, t->maxPitch,
                              gUpdateTimeDelta);
    yaw = Turret_SteerAngle(yaw, yawInput, t->turnSpeed, t->minYaw, t->maxYaw, gUpdateTimeDelta);
    SetMatricies();
}

void TurretHarpoon::Update_Firing() {
    fsm.SetState(this, kTurretMounted, true);
}

void TurretHarpoon::SetMatricies() {
    // The pitch part carries the yaw as well; both turn about their own origins.
    Matrix r = Matrix::identity;
    r.SetRotationPitch(pitch);
    r.RotateYaw(&r, yaw);
    AboutOrigin(&pitchMatrix, &r, pitchOrigin);
    Matrix h = Matrix::identity;
    h.SetRotationYaw(yaw);
    AboutOrigin(&headingMatrix, &h, headingOrigin);
}

void TurretHarpoon::SetTurretPY(float newPitch, float newYaw) {
    pitch = newPitch;
    yaw = newYaw;
    SetMatricies();
}

OrnVector3 TurretHarpoon::GetTargetNodePos() {
    const OrnVector3 at = matrix ? matrix->GetTranslation() : OrnVector3(0.0f, 0.0f, 0.0f);
    // The placement's rotation is not applied to the pivot.
    const OrnVector3 pivot = at + pitchOrigin;
    const int ref = descriptor ? Type()->nozzleRef : -1;
    if (!model || ref < 0 || ref >= model->GetNmbrOfRefPoints()) return pivot;
    const OrnVector3 d = model->GetRefPointWorldPosition(ref) - pivot;
    const float length = std::sqrt(d.MagnitudeSquared());
    return pivot + GetTargetNodeDir() * length + OrnVector3(0.0f, d.y, 0.0f);
}

OrnVector3 TurretHarpoon::GetTargetNodeDir() {
    return NyxMath_GetDirection(yaw, pitch);
}
