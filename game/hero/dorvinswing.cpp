// Swinging on a rope: the hero hangs at his grip on the rope's line, pushes the rope with the
// stick, slides down to near its end, turns along it, and lets go by jumping or on a bump.
#include <algorithm>
#include <cmath>

#include "engine/core/globals.h"
#include "engine/input/nyxinput.h"
#include "engine/core/math/nyxmath.h"
#include "engine/sound/nyxsound.h"
#include "game/camera/gamecamera.h"
#include "game/framework/gameglobals.h"
#include "game/hero/dorvin.h"
#include "game/hero/heroridefaces.h"

namespace {

const int kAnimSwingForward = 39;
const int kAnimSwingBackward = 40;
const float kCatchShare = 0.01f;
const float kCatchMax = 2.0f;
const float kSlideSpeed = 100.0f;
const float kSlideStop = 20.0f;
const float kSteepRope = -0.8f;
const float kTurnRate = 5.0f;
const float kJumpOff = 280.0f;
const float kSwishFull = 0.2f;
const int kSoundSwish = 15;

// The camera's forward direction, flattened and normalised: the custom view matrix's Z row
// (its Y row when the Z row is steep) while the camera uses one, else its horizontal view.
OrnVector3 SteerForward() {
    OrnVector3 f(0.0f, 0.0f, 1.0f);
    if (GameCamera* c = gb.camera) {
        if (c->bUseCustomMatrix) {
            f = c->customMatrix.GetZAxis();
            if (std::fabs(f.y) >= 0.5f) f = c->customMatrix.GetYAxis();
        } else {
            f = c->GetXZDir();
        }
    }
    f.y = 0.0f;
    const float len = f.Magnitude();
    return len > 0.0f ? f * (1.0f / len) : OrnVector3(0.0f, 0.0f, 1.0f);
}

void PushRope(Dorvin& hero, const OrnVector3& force, const OrnVector3& at) {
    OrnProp* rope = hero.GrabOwner();
    if (!rope) return;
    Message_ApplySwingForce m;
    m.id = kMsgApplySwingForce;
    m.sender = &hero;
    m.force = force;
    m.position = at;
    rope->Message(&m);
}

} // namespace

// The root for the grip g under the hero's current rotation.
static OrnVector3 RootBelowGrip(const Dorvin& hero, const OrnVector3& g) {
    OrnVector3 x, y, z;
    Dorvin_Frame(hero, &x, &y, &z);
    const OrnVector3& o = staticDorvinOffsets[kGripRope];
    return g - (x * o.x + y * o.y + z * o.z);
}

void Dorvin::SwingInit() {
    if (!HasGrab()) return;
    SetAnim(&anm[kAnimSwingForward], 1.0f, 0.1f, 0);
    const OrnVector3 grip = grab.grabInfo.GetPos();
    const OrnVector3 at = RootBelowGrip(*this, grip);
    if (matrix) matrix->SetTranslation(at);
    if (model) model->SetLocalToWorldDirty();
    movement.pos = at;
    OrnVector3 f = movement.vel * kCatchShare;
    const float len = f.Magnitude();
    if (len > kCatchMax) f = f * (kCatchMax / len);
    PushRope(*this, f, grip);
    OrnVector3 x, y, z;
    Dorvin_Frame(*this, &x, &y, &z);
    grab.swingFacing = z * -1.0f;
    swingSound.Init(0.5f);
    ReattachWeapon();
    if (CharacterDescriptor* d = Descriptor())
        movement.SetParameters(&d->movement, nullptr, nullptr);
}

void Dorvin::SwingUpdate() {
    if (!HasGrab()) return;
    NyxInput* in = GetInput();
    const float dt = gUpdateTimeDelta;
    // 1.
    const OrnVector3 fwd = SteerForward();
    const OrnVector3 side(fwd.z, 0.0f, -fwd.x);
    const float sx = in ? in->stickX : 0.0f;
    const float sy = in ? in->stickY : 0.0f;
    const OrnVector3 steer = fwd * sy + side * sx;
    // 2.
    if (grab.grabInfo.GetLengthAfter() > kSlideStop) grab.grabInfo.Move(kSlideSpeed * dt);
    // 3.
    const OrnVector3 grip = grab.grabInfo.GetPos();
    PushRope(*this, steer * (dt * (0.75f + 0.25f * grab.grabInfo.fraction)), grip);
    // 4.
    OrnVector3 x, y, z;
    Dorvin_Frame(*this, &x, &y, &z);
    const OrnVector3 d = grab.grabInfo.GetDir();
    OrnVector3 target = z * -1.0f;
    if (!(d.y < kSteepRope)) {
        target = grab.grabInfo.GetFaceNormal();
        if (Dot(target, z) > 0.0f) target = target * -1.0f;
    }
    // 5.
    const float k = std::min(1.0f, 0.5f * kTurnRate * dt);
    grab.swingFacing += (target - grab.swingFacing) * k;
    grab.swingFacing += (target - grab.swingFacing) * k;
    // 6, 7.
    if (matrix) NyxMath_BuildMatrixFromUp(matrix, d * -1.0f, grab.swingFacing);
    const OrnVector3 p = RootBelowGrip(*this, grip);
    // 8.
    if (steer.x != 0.0f || steer.y != 0.0f || steer.z != 0.0f) {
        Dorvin_Frame(*this, &x, &y, &z);
        const bool forward = Dot(steer, z) * y.y > 0.0f;
        SetAnim(&anm[forward ? kAnimSwingForward : kAnimSwingBackward], 1.0f, 1.0f, 0);
    }
    // 9.
    if (matrix) matrix->SetTranslation(p);
    if (model) model->SetLocalToWorldDirty();
    movement.SetVelFromNewPos(p);
    movement.pos = p;
    movement.Update();
    // 10.
    if (movement.ceilingProp || movement.wallProp) {
        SetState(kDorvinFalling);
        return;
    }
    if (Dorvin_ButtonNewlyPressed(in, kDorvinJumpButton)) {
        movement.vel.y += kJumpOff;
        SetState(kDorvinJumping);
        return;
    }
    // 11. The swish by the rope's swing rate; a line owner that is no rope is at rest.
    float rate = 0.0f;
    if (const RopeFace* rope = dynamic_cast<const RopeFace*>(GrabOwner()))
        rate = rope->GetSwingRate().Magnitude();
    const float r = std::min(rate, kSwishFull) / kSwishFull;
    swingSound.Update(kSoundSwish, true, true, this, nullptr, 0, int(255.0f * r));
    if (swingSound.voice) NyxSound_SetPitch(swingSound.voice, 1.0f + r);
}

void Dorvin::SwingDeinit() {
    swingSound.StopVoice();
    if (CharacterDescriptor* d = Descriptor()) movement.SetParameters(&d->movement, model, matrix);
}
