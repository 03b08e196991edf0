// The hero's states in which something else holds or carries him: pushing and pulling a
// block, the venus trap's grab and throw, driving a mount, wrestling and the minigame idle.
#include <cmath>

#include "engine/collision/collision.h"
#include "engine/core/globals.h"
#include "engine/input/nyxinput.h"
#include "engine/render/view.h"
#include "game/camera/cameramessages.h"
#include "game/camera/gamecamera.h"
#include "game/framework/gameglobals.h"
#include "game/hero/dorvin.h"
#include "game/physics/movementobject.h"

namespace {

const int kAnimPush = 29;
const int kAnimPull = 30;
const int kAnimLegShake = 48;
const int kAnimFallEntry = 25;
// Units per second along the face normal: a frame of 1/60 second asks the block for a step of
// about 1.67 units.
const float kPushPullSpeed = 100.0f;
// The body's room test while pushing and pulling, and before a push starts.
const float kRoomRadius = 40.0f;
// With the radius of 40 the sphere spans 10 to 90 units above his root, so what rises less than 10
// units above it does not stop him.
const float kRoomHeight = 50.0f;
const float kRoomBehind = 25.0f;
const float kSafeRadius = 30.000002f;
const float kSafeBack = 10.0f;
// A squared distance: the block counts as moving once its grip shifts by more than 0.1 units in a
// frame.
const float kMovingSquared = 0.01f;
const int kSoundPushPull = 7;
// The throw's somersault: from three quarters of a turn, 1.5 turns per second, to two turns.
const float kThrowStartPitch = 4.712389f;
// From start to end the pitch covers 7.854 radians at 9.425 per second, so the throw lasts about
// 0.83 seconds.
const float kThrowEndPitch = 12.566371f;
const float kThrowSpin = ORN_PI * 3.0f;

const OrnVector3 kUp(0.0f, 1.0f, 0.0f);

// The grab frame of a face with normal n: X along the face, Y up, Z out of the face.
void GrabFrame(const OrnVector3& n, OrnVector3* x, OrnVector3* z) {
    *z = OrnVector3(n.x, 0.0f, n.z);
    *x = Dorvin_Cross(kUp, *z);
}

// The root's place for the grip p in the grab frame: p - offset in that frame.
OrnVector3 RootAt(const OrnVector3& p, const OrnVector3& x, const OrnVector3& z,
                  const OrnVector3& offset) {
    return p - (x * offset.x + kUp * offset.y + z * offset.z);
}

} // namespace

// The axes are flattened to the ground but not normalised, so a pitched camera gives shorter
// vectors. PushPullUpdate takes only a sign from the forward one and derives its own right vector
// from it.
void Dorvin::CaptureGrabCamera() {
    OrnVector3 f(0.0f, 0.0f, 1.0f), r(1.0f, 0.0f, 0.0f);
    if (gb.view) {
        f = gb.view->cameraMatrix.GetZAxis();
        r = gb.view->cameraMatrix.GetXAxis();
    } else if (gb.camera) {
        // Without a view (tests), the camera's own horizontal direction.
        f = gb.camera->GetXZDir();
        r = Dorvin_Cross(kUp, f);
    }
    grab.grabCameraForward = OrnVector4(f.x, 0.0f, f.z, 0.0f);
    grab.grabCameraRight = OrnVector4(r.x, 0.0f, r.z, 0.0f);
}

// Places the weapon on its model node before resetting it. An index outside 0 to 4 or an empty
// slot means there is no weapon and nothing happens.
void Dorvin::ReattachWeapon() {
    Weapon* w = gadget.currentWeapon >= 0 && gadget.currentWeapon < 5
                    ? gadget.weapons[gadget.currentWeapon]
                    : nullptr;
    if (!w) return;
    if (model && weaponNode >= 0) w->SetLocalToWorldMatrixFromNode(model, weaponNode);
    w->ResetWeaponAfterDeath();
}

void Dorvin::StopWeaponLoop() {
    Weapon* w = gadget.currentWeapon >= 0 && gadget.currentWeapon < 5
                    ? gadget.weapons[gadget.currentWeapon]
                    : nullptr;
    if (w) w->StopPlayingLoopingSound();
}

// ---- push and pull ----

void Dorvin::PushPullInit() {
    // Speed 0 holds the pose until PushPullUpdate sets a speed from how far the block really
    // moved.
    SetAnim(&anm[kAnimPush], 0.0f, 0.2f, 0);
    if (grab.pushPullProp) {
        Message_Attached m;
        m.id = kMsgAttached;
        m.attached = true;
        grab.pushPullProp->Message(&m);
    }
    // PushPullDeinit sets this bit again, whatever it was before.
    movement.motionFlags &= ~1u;
    pushPullSoundFader.Reset();
    shieldSoundFader.Reset();
    ReattachWeapon();
    CaptureGrabCamera();
}

// The stick asks for a step, the block decides how much of it happens, and the hero is then placed
// at the grip where the block ended up. His own velocity plays no part in the move.
void Dorvin::PushPullUpdate() {
    if (!HasGrab()) return;
    NyxInput* in = GetInput();
    const float dt = gUpdateTimeDelta;
    // The block is asked before anything moves, so a dangerous one is let go without a last step.
    if (grab.pushPullProp) {
        Message_IsDangerous danger;
        danger.id = kMsgIsDangerous;
        grab.pushPullProp->Message(&danger);
        if (danger.answer) {
            SetState(kDorvinIdle);
            return;
        }
    }
    const float sx = in ? in->stickX : 0.0f;
    const float sy = in ? in->stickY : 0.0f;
    // The camera is read again only while the stick has no forward or back part, so a camera that
    // swings during a push cannot turn it into a pull.
    if (sy == 0.0f) CaptureGrabCamera();
    const OrnVector3 f(grab.grabCameraForward.x, grab.grabCameraForward.y,
                       grab.grabCameraForward.z);
    const OrnVector3 r(f.z, 0.0f, -f.x);
    const OrnVector3 m = f * sy + r * sx;
    const OrnVector3 n = grab.grabInfo.GetFaceNormal();
    // The normal points out of the block towards him, so a stick along it pulls and one against it
    // pushes. With n (0, 0, 1), camera forward (0, 0, -1) and the stick fully up, d is -1 and the
    // step goes along -Z, into the block.
    const float d = Dot(m, n);
    float s = d > 0.0f ? 1.0f : (d < 0.0f ? -1.0f : 0.0f);
    SetAnim(&anm[s > 0.0f ? kAnimPull : kAnimPush], 0.0f, 0.1f, 0);
    // The step stays zero until the animation has blended in, but the block still gets its move
    // message.
    if (animScript.GetCurrentTweenAmount() < 1.0f) s = 0.0f;
    const OrnVector3 v = n * (s * kPushPullSpeed * dt);

    // The block's own collision is off while the body's room is tested.
    OrnCollisionInfo* blockInfo = nullptr;
    if (grab.pushPullProp) {
        if (NyxProp* block = dynamic_cast<NyxProp*>(grab.pushPullProp))
            blockInfo = &block->collisionInfo;
    }
    // Remembered so that a block whose collision was already off is not switched on afterwards.
    const bool wasEnabled = blockInfo ? blockInfo->enabled : false;
    if (blockInfo) blockInfo->enabled = false;
    const OrnVector3 z = matrix ? matrix->GetZAxis() : OrnVector3(0.0f, 0.0f, 1.0f);
    // This is where he would stand after the step, so a pull is stopped by what lies behind him.
    const OrnVector3 room =
        GetPosition() + v + OrnVector3(0.0f, kRoomHeight, 0.0f) + z * kRoomBehind;
    bool moving = false;
    if (OrnCollision_SphereCollide(room, kRoomRadius, nullptr, 1, ORN_COLLISION_ALL, 0) > 0) {
        animScript.speed = 0.0f;
    } else {
        const OrnVector3 p0 = grab.grabInfo.GetPos();
        if (grab.pushPullProp) {
            Message_Move move;
            move.id = kMsgMove;
            move.move = v;
            move.done = false;
            grab.pushPullProp->Message(&move);
        }
        // Read again because the block may move less than asked. A full step gives an animation
        // speed of 2, half a step 1 and a refused one 0.
        const OrnVector3 p1 = grab.grabInfo.GetPos();
        // A frame without time keeps the speed it had.
        if (dt > 0.0f) animScript.speed = std::fabs(2.0f * Dot(p1 - p0, n) / (kPushPullSpeed * dt));
        moving = (p1 - p0).MagnitudeSquared() > kMovingSquared;
    }
    pushPullSoundFader.Update(kSoundPushPull, true, moving, this, nullptr, 0, -1);
    // Restored before the release below can change the state.
    if (blockInfo) blockInfo->enabled = wasEnabled;

    OrnVector3 x, fz;
    GrabFrame(n, &x, &fz);
    const OrnVector3 at = RootAt(grab.grabInfo.GetPos(), x, fz, staticDorvinOffsets[kGripPushPull]);
    if (matrix) {
        matrix->SetXAxis(x);
        matrix->SetYAxis(kUp);
        matrix->SetZAxis(fz);
        matrix->SetTranslation(at);
    }
    if (model) model->SetLocalToWorldDirty();
    // The movement component gets the same place as the matrix, so the two do not disagree when he
    // lets go.
    movement.pos = at;
    if (!in || in->current[kDorvinGrabButton] == 0.0f) {
        movement.accel = movement.vel = OrnVector3(0.0f, 0.0f, 0.0f);
        SetState(kDorvinIdle);
    }
}

void Dorvin::PushPullDeinit() {
    movement.motionFlags |= 1u;
    if (grab.pushPullProp) {
        Message_Attached m;
        m.id = kMsgAttached;
        m.attached = false;
        grab.pushPullProp->Message(&m);
    }
    pushPullSoundFader.StopVoice();
}

// Tests the place the grip would give him, 10 units further out from the face, with a smaller
// sphere than the one used while moving.
bool Dorvin::IsPushPullSafe() {
    OrnVector3 x, z;
    GrabFrame(grab.grabInfo.GetFaceNormal(), &x, &z);
    const OrnVector3 at = RootAt(grab.grabInfo.GetPos(), x, z, staticDorvinOffsets[kGripPushPull]);
    OrnCollisionResult hit;
    return OrnCollision_SphereCollide(at + z * kSafeBack + OrnVector3(0.0f, kRoomHeight, 0.0f),
                                      kSafeRadius, &hit, 1, ORN_COLLISION_ALL, 0) == 0;
}

// ---- venus trap ----

void Dorvin::VenusTrapGrabInit() {
    SetAnim(&anm[kAnimLegShake], 1.0f, 0.1f, 0);
    if (gb.camera) {
        // The matching pop comes at the end of VenusTrapThrowUpdate or with the tail release
        // message.
        OrnMessage fixed{kMsgCameraPushFixed};
        gb.camera->Message(&fixed);
    }
    StopWeaponLoop();
}

void Dorvin::VenusTrapThrowInit() {
    SetAnim(&anm[kAnimFallEntry], 1.0f, 0.1f, 0);
    // The movement wraps its angles into one turn; the somersault is counted here.
    grab.throwPitch = kThrowStartPitch;
    movement.rot.x = grab.throwPitch;
}

void Dorvin::VenusTrapThrowUpdate() {
    grab.throwPitch += kThrowSpin * gUpdateTimeDelta;
    movement.rot.x = grab.throwPitch;
    if (grab.throwPitch >= kThrowEndPitch) {
        // The end pitch is two whole turns, so going back to zero does not change how he is
        // turned.
        grab.throwPitch = movement.rot.x = 0.0f;
        movement.Update();
        jump.jumpStartY = GetPosition().y;
        SetState(kDorvinFalling);
        if (gb.camera) {
            OrnMessage release{kMsgCameraPopFixed};
            gb.camera->Message(&release);
        }
        return;
    }
    // Moves him first, so the matrix gets this frame's position.
    movement.Update();
    if (matrix) {
        matrix->SetRotationPYR(movement.rot);
        matrix->SetTranslation(movement.pos);
    }
    if (model) model->SetLocalToWorldDirty();
}

// ---- driving and the minigames' holds ----

void Dorvin::DrivingUpdate() {
    if (!ride.mount) return;
    const Matrix* m = ride.mount->GetMatrix();
    if (!m) return;
    // The whole matrix is copied, so he turns with the mount as well as moving with it.
    if (matrix) *matrix = *m;
    if (model) model->SetLocalToWorldDirty();
    movement.pos = m->GetTranslation();
}

void Dorvin::MiniGameIdleUpdate() {
    movement.Update();
}
