// Hanging from a ledge: moving sideways along it, dropping, moving on to the next ledge or
// onto a ladder, and pulling up onto the ledge.
#include <algorithm>
#include <cmath>

#include "engine/collision/collision.h"
#include "engine/core/globals.h"
#include "engine/input/nyxinput.h"
#include "engine/core/math/nyxmath.h"
#include "engine/core/math/random.h"
#include "game/camera/gamecamera.h"
#include "game/framework/gameglobals.h"
#include "game/hero/dorvin.h"

namespace {

// Indices into anm, so they have to follow that table's order.
const int kAnimClimbEntry = 31;
const int kAnimClimbLoop = 32;
const int kAnimShimmyLeft = 34;
const int kAnimShimmyRight = 35;
const int kAnimPullUp = 36;
const int kAnimGrabIdle = 37;
const int kAnimGrabSpecialIdle = 38;
const float kDeadZone = 0.3f;
// Units per second, since it is multiplied by the frame's time: a frame of 0.04 s moves him 3
// units.
const float kShimmySpeed = 75.0f;
// Dropping: out from the wall, then falling at this speed.
const float kDropOut = 50.0f;
const float kDropSpeed = -100.0f;
// The pull-up's room test and rise rate.
const float kPullUpStick = 0.3f;
const float kRoomRadius = 35.0f;
const float kRoomAhead = 50.0f;
const float kRoomUp = 140.0f;
const float kPullUpRate = 120.0f;
const float kStepOnto = 200.0f;
// Onto a ladder at the hands.
const float kLadderStick = 0.7f;
// Squared, as FindLine takes it: 40 units.
const float kLadderRangeSquared = 1600.0f;
// The next ledge within 10.
const float kNextLedgeSquared = 100.0f;
const float kFacingCosine = 0.5f;

// Zero stays 0 and is not rounded to a side; ShimmyUpdate reads that 0 as a stick at rest.
float Sign(float v) {
    return v > 0.0f ? 1.0f : (v < 0.0f ? -1.0f : 0.0f);
}

} // namespace

// +1 when the line runs to the right on screen (a +0 product counts as right), else -1.
static float ShimmySign(const NyxLineTraverser& t, const OrnVector4& right) {
    const float d = Dot(t.GetDir(), OrnVector3(right.x, right.y, right.z));
    return d > 0.0f || (d == 0.0f && !std::signbit(d)) ? 1.0f : -1.0f;
}

void Dorvin::ShimmyInit() {
    if (!HasGrab()) return;
    SetAnim(&anm[kAnimShimmyLeft], 0.0f, 0.1f, 0);
    // The stick must come back inside the dead zone once before a pull-up or a ladder is allowed,
    // so a push still held from the grab triggers neither.
    grab.grabStickCentred = 0;
    movement.vel = OrnVector3(0.0f, 0.0f, 0.0f);
    OrnProp* owner = GrabOwner();
    // He rides along with the prop that owns the ledge. The old platform is let go first, and
    // nothing is done if he is already on the right one.
    if (owner && owner != platform) {
        if (platform) PlatformDetach();
        PlatformAttach(owner);
    }
    // Has to come before ShimmySign, which measures the line against the camera's right as
    // captured here.
    CaptureGrabCamera();
    grab.shimmyDirSign = ShimmySign(grab.grabInfo, grab.grabCameraRight);
    StopWeaponLoop();
}

// Moves the grip along the line first, then hangs the body from the new grip, and only then tests
// the ways out, because those tests measure from the placed body.
void Dorvin::ShimmyUpdate() {
    if (!HasGrab()) return;
    NyxInput* in = GetInput();
    const float stickX = in ? in->stickX : 0.0f;
    const float stickY = in ? in->stickY : 0.0f;
    const float dt = gUpdateTimeDelta;
    // 1, 2.
    const OrnVector3 p0 = grab.grabInfo.GetPos();
    // The camera's right is taken again only with the stick at exactly zero or under a locked
    // camera. While he is being steered it stays frozen, so a turning camera can't reverse him
    // halfway.
    if (stickX == 0.0f || (gb.camera && gb.camera->IsLockedOverrideActive())) {
        CaptureGrabCamera();
        grab.shimmyDirSign = ShimmySign(grab.grabInfo, grab.grabCameraRight);
    }
    // 3.
    const float sx = std::fabs(stickX) >= kDeadZone ? stickX : 0.0f;
    OrnVector3 mx, my, mz;
    Dorvin_Frame(*this, &mx, &my, &mz);
    const OrnVector3 right(grab.grabCameraRight.x, grab.grabCameraRight.y, grab.grabCameraRight.z);
    const OrnVector3 push = right * (sx * grab.shimmyDirSign);
    const int side = Dot(push, mx) < 0.0f ? kAnimShimmyRight : kAnimShimmyLeft;
    // Only the sign survives, so he has one speed however far the stick is pushed. On a line
    // running left (-1), a stick of 0.8 gives -1: he goes backwards along the line, which is right
    // on screen.
    const float s = Sign(sx * grab.shimmyDirSign);
    // 4.
    const float step = kShimmySpeed * s * dt;
    bool moved = false;
    if (s != 0.0f)
        moved = grab.grabInfo.Move(step) != step;
    else
        grab.grabStickCentred = 1;
    // 5, 6.
    const OrnVector3 p1 = grab.grabInfo.GetPos();
    const float dist = (p1 - p0).Magnitude();
    if (dist == 0.0f) {
        // A new idle is picked only when the running clip ends or wraps; otherwise the pick would
        // change every frame.
        if (animScript.current.state & (kAnimStateEnded | kAnimStateWrapped))
            SetAnim(&anm[OrnRand_Int(0, 7) == 0 ? kAnimGrabSpecialIdle : kAnimGrabIdle], 1.0f, 0.1f,
                    0);
    } else {
        // The clip's speed is the distance covered this frame, so the hands slow down with the
        // body.
        const float speed = moved ? dist : 0.0f;
        SetAnim(&anm[side], speed, 0.1f, 0);
        animScript.speed = speed;
    }
    // 7. The hang pose.
    const OrnVector3 n = grab.grabInfo.GetFaceNormal();
    Matrix m;
    m.SetIdentity();
    OrnVector3 up(0.0f, 1.0f, 0.0f);
    // The normal's height is dropped, so he hangs upright even on a tilted face.
    NyxMath_BuildMatrixFromFwd(&m, OrnVector3(-n.x, 0.0f, -n.z), &up);
    const OrnVector3& o = staticDorvinOffsets[kGripHang];
    const OrnVector3 ax = m.GetXAxis(), ay = m.GetYAxis(), az = m.GetZAxis();
    // Works back from the grip to the root: the hang offset, turned by the new axes, is taken off
    // the ledge point so the hands land on it.
    Dorvin_Place(*this, ax, ay, az, p1 - (ax * o.x + ay * o.y + az * o.z));
    // 8 to 11 run in order; a switch by 8 does not stop the others.
    // 8. Drop.
    if (Dorvin_ButtonNewlyPressed(in, kDorvinJumpButton)) {
        Dorvin_Shift(*this, n * kDropOut);
        movement.vel = OrnVector3(0.0f, kDropSpeed, 0.0f);
        SetState(kDorvinFalling);
    }
    // Read again because the placing and the drop above may have changed his frame.
    Dorvin_Frame(*this, &mx, &my, &mz);
    const OrnVector3 facing = mz * -1.0f;
    // 9. Pull up.
    if (grab.grabStickCentred && stickY > kPullUpStick && grab.grabInfo.line &&
        (grab.grabInfo.line->types & kLineP)) {
        const OrnVector3 room =
            GetPosition() + facing * kRoomAhead + OrnVector3(0.0f, kRoomUp, 0.0f);
        // No hit means there is room to stand; the sphere sits 50 ahead of the root and 140 above
        // it.
        if (OrnCollision_SphereCollide(room, kRoomRadius, nullptr, 0, ORN_COLLISION_ALL, 0) == 0) {
            SetState(kDorvinShimmyPullUp);
            return;
        }
    }
    // 10. Onto a ladder at the hands.
    if (grab.grabStickCentred && std::fabs(stickY) > kLadderStick) {
        NyxLineTraverser ladder{};
        if (gb.lineManager &&
            gb.lineManager->FindLine(Dorvin_FramePoint(*this, staticDorvinOffsets[kGripProbe]),
                                     kLadderRangeSquared, mz, kFacingCosine, &ladder, kLineL,
                                     nullptr) &&
            Dot(facing, ladder.GetFaceNormal()) < 0.0f) {
            // The ladder replaces the ledge before the switch, so the climbing state starts with
            // the right line.
            grab.grabInfo = ladder;
            grab.lastGrabbedLine = ladder.line;
            SetLVEAnim(&anm[kAnimClimbLoop], &anm[kAnimClimbEntry], 1.0f);
            SetState(kDorvinClimbing);
            return;
        }
    }
    // 11. On to the next ledge past an end of this one.
    const bool atEnd = grab.grabInfo.line &&
                       grab.grabInfo.segment >= grab.grabInfo.line->pointCount - 2 &&
                       grab.grabInfo.fraction >= 1.0f;
    // Segments count from 0: a line of 4 points has segments 0 to 2, so its end is segment 2
    // (pointCount - 2) at fraction 1.
    const bool atStart = grab.grabInfo.segment <= 0 && grab.grabInfo.fraction <= 0.0f;
    // Being at an end is not enough; this frame's step must also push past it.
    if ((step > 0.0f && atEnd) || (step < 0.0f && atStart)) {
        NyxLineTraverser next{};
        if (gb.lineManager &&
            gb.lineManager->FindLine(Dorvin_FramePoint(*this, o), kNextLedgeSquared, mz,
                                     kFacingCosine, &next, kLineS, grab.lastGrabbedLine)) {
            grab.grabInfo = next;
            grab.lastGrabbedLine = next.line;
            // Shimmy is asked for again while already in it, because ShimmyInit does what a new
            // line needs: it attaches to the owner and works out the direction sign.
            SetState(kDorvinShimmy, true);
        }
    }
}

void Dorvin::ShimmyPullUpInit() {
    if (!HasGrab()) return;
    SetAnim(&anm[kAnimPullUp], 1.0f, 0.1f, 0);
    StartPullUp();
}

void Dorvin::ShimmyPullUpUpdate() {
    if (!HasGrab()) return;
    PullUpRise(kPullUpRate);
    if (animScript.current.state & kAnimStateEnded) {
        OrnVector3 mx, my, mz;
        Dorvin_Frame(*this, &mx, &my, &mz);
        // His front is the negative z axis, so this sends him forward onto the ledge as the clip
        // ends.
        movement.vel = mz * -kStepOnto;
        SetState(kDorvinIdle);
    }
}
