/*
 * Turns the harpoon gun's heading and pitch parts through two matrices that the turret owns and
 * the model reads. LoadDone finds the parts, binds the matrices and keeps the parts' origins;
 * after that, each change of the angles in TurretBase ends in SetMatricies, which rewrites both in
 * place. The muzzle's direction comes from the same two angles, so it follows the aim without
 * reading the turned parts.
 */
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

// out = translate(-origin), then rotation, then translate(origin).
void AboutOrigin(Matrix* out, Matrix* rotation, const OrnVector3& origin) {
    // The factors apply from left to right; in another order the part would circle the model's
    // origin instead of turning on its own.
    Matrix m = Matrix::identity;
    m.SetTranslation(-origin);
    m.Multiply4x4(&m, rotation);
    Matrix back = Matrix::identity;
    back.SetTranslation(origin);
    out->Multiply4x4(&m, &back);
}

} // namespace

// The pitch range is uneven: 10 degrees up, which is the negative side, and 20 degrees down. Yaw
// has 60 degrees either way.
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
    TurretBase::Init();
    pitch = 0.0f;
    yaw = 0.0f;
    headingMatrix = Matrix::identity;
    pitchMatrix = Matrix::identity;
    headingOrigin = OrnVector3(0.0f, 0.0f, 0.0f);
    pitchOrigin = OrnVector3(0.0f, 0.0f, 0.0f);
    headingSub = -1;
    pitchSub = -1;
    trace = System_GetCommandLineParameter("trace", false) != nullptr;
}

void TurretHarpoon::LoadDone() {
    TurretBase::LoadDone();
    struct Part {
        const char* name;
        Matrix* local;
        OrnVector3* origin;
        int* index;
    } parts[2] = {{kHeadingPart, &headingMatrix, &headingOrigin, &headingSub},
                  {kPitchPart, &pitchMatrix, &pitchOrigin, &pitchSub}};
    bool missing = false;
    // Each part is handled by itself, so a model with only one of them still turns that one.
    for (Part& p : parts) {
        *p.index = model ? model->GetSubObjectIndex(p.name) : -1;
        if (*p.index < 0) {
            missing = true;
            continue;
        }
        *p.local = Matrix::identity;
        // The matrix is bound by address and never handed over again, so it must stay a member
        // that lives as long as the model uses it.
        model->SetSubObjectLocalMatrix(*p.index, p.local);
        const OrnVector4 o = model->GetSubObjectOrigin(*p.index);
        *p.origin = OrnVector3(o.x, o.y, o.z);
    }
    TurretHarpoonDescriptor* t = Type();
    // The flag sits in the type, so many guns with the same incomplete model give one warning.
    if (missing && t && !t->warnedParts) {
        t->warnedParts = true;
        OSReport("Warning: TurretHarpoon %s: the model has no \"%s\" or \"%s\"; that part does "
                 "not turn\n",
                 t->name ? t->name : "?", kHeadingPart, kPitchPart);
    }
    // The gun keeps turning while a cutscene plays.
    groupMask &= ~u32(kMountCutsceneRestGroup);
}

void TurretHarpoon::Update() {
    TurretBase::Update();
    // Asked after the base's update, so a change of state made there is printed in the same
    // update.
    if (trace) Turret_TraceState(this, fsm.GetState(), &tracedState);
}

void TurretHarpoon::SetMatricies() {
    // The pitch part carries the yaw as well; both turn about their own origins.
    Matrix r = Matrix::identity;
    // Pitch comes before yaw: the part tilts about its own sideways axis and is then swung round.
    // The other way about, at 90 degrees of yaw the tilt would roll the barrel instead of raising
    // it.
    r.SetRotationPitch(pitch);
    r.RotateYaw(&r, yaw);
    AboutOrigin(&pitchMatrix, &r, pitchOrigin);
    Matrix h = Matrix::identity;
    h.SetRotationYaw(yaw);
    AboutOrigin(&headingMatrix, &h, headingOrigin);
}

// The reference point supplies a distance from the pivot and a height; the direction comes from
// the aim. A point 80 straight ahead of the pivot at its height puts the muzzle 80 along the aim.
OrnVector3 TurretHarpoon::GetTargetNodePos() {
    const OrnVector3 at = matrix ? matrix->GetTranslation() : OrnVector3(0.0f, 0.0f, 0.0f);
    // The placement's rotation is not applied to the pivot.
    const OrnVector3 pivot = at + pitchOrigin;
    const int ref = descriptor ? Type()->nozzleRef : -1;
    // Both an unset index and one beyond the model's points fall back to the pivot.
    if (!model || ref < 0 || ref >= model->GetNmbrOfRefPoints()) return pivot;
    const OrnVector3 d = model->GetRefPointWorldPosition(ref) - pivot;
    const float length = std::sqrt(d.MagnitudeSquared());
    return pivot + GetTargetNodeDir() * length + OrnVector3(0.0f, d.y, 0.0f);
}

OrnVector3 TurretHarpoon::GetTargetNodeDir() {
    // Only the angles count here; the placement's rotation does not enter.
    return NyxMath_GetDirection(yaw, pitch);
}
