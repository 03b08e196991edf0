// The grab search that finds ledges, ropes, ladders, blocks and zip lines at the hero's hands,
// and the ladder states: walking onto a ladder, climbing it by the animation's root motion,
// and pulling up over its top.
#include <algorithm>
#include <cmath>

#include "engine/collision/collision.h"
#include "engine/core/globals.h"
#include "engine/input/nyxinput.h"
#include "engine/core/math/nyxmath.h"
#include "engine/scene/scenemanager.h"
#include "game/framework/gamecodes.h"
#include "game/framework/gameglobals.h"
#include "game/hero/dorvin.h"

// Offsets from the hero's position to the hand point of each grip, along his own X, Y and Z axes.
// He faces along negative Z, so a negative last number lies ahead of him. The rows are indexed by
// the kGrip constants and must stay in their order.
const OrnVector3 staticDorvinOffsets[kGripCount] = {
    OrnVector3(0.0f, 60.000004f, -25.0f), // probe, ladder re-snap
    OrnVector3(0.0f, 60.000004f, -38.0f), // walk onto a ladder
    OrnVector3(0.0f, 60.000004f, -25.0f), // climbing; the clearance ray
    OrnVector3(0.0f, 74.0f, -28.0f),      // hanging from a ledge
    OrnVector3(0.0f, 60.000004f, -40.0f), // push and pull
    OrnVector3(0.0f, 60.000004f, -20.0f), // rope
    OrnVector3(0.0f, 55.0f, -50.0f),      // zip line
};

namespace {

const int kAnimClimbEntry = 31;
const int kAnimClimbLoop = 32;
const int kAnimClimbExit = 33;
// Search radii, squared: hands (40), rope (72), zip line (60.000004).
const float kGrabRangeSquared = 1600.0f;
const float kRopeRangeSquared = 5184.0f;
const float kZipRangeSquared = 3600.0005f;
// A cosine of 0.5 is an angle of 60 degrees. The rope search passes -1 instead, which no direction
// can fall below.
const float kFacingCosine = 0.5f;
// A rope is caught with more than this much of it below and above the grip.
const float kRopeBelow = 20.0f;
const float kRopeAbove = 50.0f;
// The ladder's clearance ray: 50 out from the face, 60.000004 below to above the grip.
const float kClearanceOut = 50.0f;
const float kClearanceHalf = 60.000004f;
// Climbing.
const float kStickMove = 0.1f;
// Negated for the way down, so one loop clip serves both directions.
const float kClimbAnimSpeed = 1.5f;
const float kLeaveStep = 20.0f;
const float kBottomPush = 300.0f;
const float kJumpAway = 300.0f;
const float kJumpSide = 600.0f;
// Lets a centred or slightly lowered stick still go over the top; pulling down to -0.5 or beyond
// prevents it.
const float kPullUpStick = -0.5f;
const float kTransferStick = 0.3f;
const float kTransferSide = 20.0f;
// The pull-up: rise rate and the height measurement 50 ahead, from 100 up.
const float kPullUpRate = 60.0f;
const float kMeasureAhead = 50.0f;
const float kMeasureUp = 100.0f;

bool Airborne(int state) {
    return state == kDorvinJumping || state == kDorvinFalling;
}

// A line of n points has segments 0 to n - 2, so with 4 points the top is segment 2 at fraction 1.
// A traverser without a line is not at the top.
bool AtTop(const NyxLineTraverser& t) {
    return t.line && t.segment >= t.line->pointCount - 2 && t.fraction >= 1.0f;
}

bool AtBottom(const NyxLineTraverser& t) {
    return t.segment <= 0 && t.fraction <= 0.0f;
}

// Whether the ladder's clearance ray from the grip is blocked; the contact in *hit.
bool ClearanceBlocked(const NyxLineTraverser& t, OrnCollisionResult* hit) {
    const OrnVector3 p = t.GetPos() + t.GetFaceNormal() * kClearanceOut;
    hit->Init();
    return OrnCollision_RayCollide(p - OrnVector3(0.0f, kClearanceHalf, 0.0f),
                                   p + OrnVector3(0.0f, kClearanceHalf, 0.0f), hit,
                                   ORN_COLLISION_ALL, 0);
}

} // namespace

// The matrix wins when there is one, because on a ladder it can lean in ways a yaw cannot express.
// Without it the frame is upright and built from the yaw: at yaw 0, Z is (0, 0, 1) and he faces
// (0, 0, -1).
void Dorvin_Frame(const Dorvin& hero, OrnVector3* x, OrnVector3* y, OrnVector3* z) {
    if (hero.matrix) {
        *x = hero.matrix->GetXAxis();
        *y = hero.matrix->GetYAxis();
        *z = hero.matrix->GetZAxis();
        return;
    }
    const float yaw = hero.movement.rot.y;
    *z = OrnVector3(-std::sin(yaw), 0.0f, std::cos(yaw));
    *y = OrnVector3(0.0f, 1.0f, 0.0f);
    *x = Dorvin_Cross(*y, *z);
}

OrnVector3 Dorvin_FramePoint(const Dorvin& hero, const OrnVector3& o) {
    OrnVector3 x, y, z;
    Dorvin_Frame(hero, &x, &y, &z);
    return hero.GetPosition() + x * o.x + y * o.y + z * o.z;
}

// The position is held twice, in the matrix and in movement.pos, and both must be written
// together. movement.rot is left as it was, so without a matrix the axes passed in are not kept.
void Dorvin_Place(Dorvin& hero, const OrnVector3& x, const OrnVector3& y, const OrnVector3& z,
                  const OrnVector3& at) {
    if (hero.matrix) {
        hero.matrix->SetXAxis(x);
        hero.matrix->SetYAxis(y);
        hero.matrix->SetZAxis(z);
        hero.matrix->SetTranslation(at);
    }
    if (hero.model) hero.model->SetLocalToWorldDirty();
    hero.movement.pos = at;
}

// Moves him without turning him, keeping the same two copies of the position equal.
void Dorvin_Shift(Dorvin& hero, const OrnVector3& d) {
    const OrnVector3 at = hero.GetPosition() + d;
    if (hero.matrix) hero.matrix->SetTranslation(at);
    if (hero.model) hero.model->SetLocalToWorldDirty();
    hero.movement.pos = at;
}

OrnProp* Dorvin::GrabOwner() const {
    return grab.grabInfo.prop ? grab.grabInfo.prop->prop : nullptr;
}

// Face normals point out of the surface towards the hero, so steering into it gives a negative dot
// product: normal (0, 0, 1) with accel (0, 0, -5) gives -5. A zero accel gives 0 and counts as not
// steering.
bool Dorvin::SteersInto(const OrnVector3& n) const {
    return Dot(movement.accel, n) < 0.0f;
}

// Casts down from 100 above a point ahead of him to his own level, and returns how far the surface
// found lies above him. Standing upright at height 200 with a floor at 260, the ray runs from 300
// to 200 and the result is 60. Finding nothing gives 0, which means no rise.
float Dorvin::MeasurePullUpHeight() const {
    OrnVector3 x, y, z;
    Dorvin_Frame(*this, &x, &y, &z);
    const OrnVector3 below = GetPosition() - z * kMeasureAhead;
    OrnCollisionResult hit;
    hit.Init();
    if (!OrnCollision_RayCollide(below + y * kMeasureUp, below, &hit, ORN_COLLISION_ALL, 0))
        return 0.0f;
    return hit.point.y - GetPosition().y;
}

// The kinds are tried in a fixed order, and a ledge, rope, ladder or block that is taken returns
// at once, so a ledge in reach wins over a ladder. These searches share grab.grabInfo, which the
// next state then reads as its grip.
bool Dorvin::CheckForGrabbing() {
    NyxLineManager* lines = gb.lineManager;
    if (!lines) return false;
    const int state = GetState();
    const bool air = Airborne(state);
    OrnVector3 x, y, z;
    Dorvin_Frame(*this, &x, &y, &z);
    OrnVector3 g = Dorvin_FramePoint(*this, staticDorvinOffsets[kGripProbe]);
    // 1. A ledge.
    if (air && lines->FindLine(g, kGrabRangeSquared, z, kFacingCosine, &grab.grabInfo, kLineS,
                               grab.lastGrabbedLine)) {
        // Being in reach is not enough: he must also push towards the wall, so a jump away from a
        // ledge is not caught by it.
        if (SteersInto(grab.grabInfo.GetFaceNormal())) {
            grab.lastGrabbedLine = grab.grabInfo.line;
            SetState(kDorvinShimmy);
            return true;
        }
    }
    // 2. A rope.
    if (air && lines->FindLine(g, kRopeRangeSquared, z, -1.0f, &grab.grabInfo, kLineRope,
                               grab.lastGrabbedLine)) {
        if (grab.grabInfo.GetLengthAfter() > kRopeBelow &&
            grab.grabInfo.GetLengthBefore() > kRopeAbove) {
            grab.lastGrabbedLine = grab.grabInfo.line;
            SetState(kDorvinSwing);
            return true;
        }
    }
    // 3. A ladder.
    if (lines->FindLine(g, kGrabRangeSquared, z, kFacingCosine, &grab.grabInfo, kLineL,
                        grab.lastGrabbedLine)) {
        OrnCollisionResult hit;
        // Refuses the ladder he has just left until stickReleased is set again. ClimbingInit notes
        // the owner and ClimbingDeinit clears the flag; without the pair he would catch the same
        // ladder right after leaping off it.
        const bool again = !grab.stickReleased && GrabOwner() == grab.lastLadderOwner;
        if (!again && !ClearanceBlocked(grab.grabInfo, &hit) &&
            SteersInto(grab.grabInfo.GetFaceNormal())) {
            grab.lastGrabbedLine = grab.grabInfo.line;
            // From the air he goes straight to climbing. From the ground the walk-on state plays
            // its entry clip first.
            if (air) {
                SetLVEAnim(&anm[kAnimClimbLoop], &anm[kAnimClimbEntry], 1.0f);
                SetState(kDorvinClimbing);
            } else {
                SetState(kDorvinWalkToClimb);
            }
            return true;
        }
    }
    // 4. A block; a line without an owner has no one to ask or to push.
    if (lines->FindLine(g, kGrabRangeSquared, z, kFacingCosine, &grab.grabInfo, kLineF | kLineB,
                        grab.lastGrabbedLine) &&
        GrabOwner()) {
        // The owner is asked on each search, since the answer decides whether the action is
        // offered at all. The offer stands without a press, but the push state needs a fresh press
        // of the grab button.
        OrnProp* block = GrabOwner();
        Message_IsDangerous danger;
        danger.id = kMsgIsDangerous;
        block->Message(&danger);
        if (danger.answer) {
            actionAvailable = 0;
        } else if (IsPushPullSafe()) {
            actionAvailable = 1;
            if (Dorvin_ButtonNewlyPressed(GetInput(), kDorvinGrabButton)) {
                grab.pushPullProp = block;
                grab.lastGrabbedLine = grab.grabInfo.line;
                SetState(kDorvinPushPull);
                return true;
            }
        }
    }
    // 5. A zip line; the one just left is not taken again before landing.
    if (air && gb.sceneManager) {
        Message_FindFlyingFox find;
        find.id = kMsgFindFlyingFox;
        find.hero = this;
        find.position = OrnVector4(g.x, g.y, g.z, 0.0f);
        find.radiusSquared = kZipRangeSquared;
        gb.sceneManager->SendMessage(&find, kPropClassZipLine, false, nullptr, 0.0f);
        if (find.found && find.found != ride.rideProp) {
            ride.rideProp = find.found;
            SetState(kDorvinRideFlyingFox);
        }
    }
    return false;
}

// ---- walking onto a ladder ----

void Dorvin::WalkToClimbInit() {
    if (!HasGrab()) return;
    SetAnim(&anm[kAnimClimbEntry], 1.0f, 0.1f, 0);
    const OrnVector3 d = grab.grabInfo.GetDir();
    const OrnVector3 n = grab.grabInfo.GetFaceNormal();
    const OrnVector3 ax = Dorvin_Cross(d, n);
    const OrnVector3& o = staticDorvinOffsets[kGripWalkToClimb];
    // The inverse of Dorvin_FramePoint: the hand offset is subtracted from the grip, so the hands
    // land on it. For an upright ladder facing (0, 0, 1) with the grip at (0, 100, 0), he is put
    // at about (0, 40, 38).
    Dorvin_Place(*this, ax, d, n, grab.grabInfo.GetPos() - (ax * o.x + d * o.y + n * o.z));
    ReattachWeapon();
}

void Dorvin::WalkToClimbUpdate() {
    if (!HasGrab()) return;
    Dorvin_Shift(*this, OrnVector3(rootMotion.x, rootMotion.y, rootMotion.z));
    // The root motion carries him without moving the grip along the line. When the clip ends, the
    // grip is therefore found afresh at his hands, or climbing would start by snapping him back to
    // the old one.
    if (!(animScript.current.state & kAnimStateEnded)) return;
    if (gb.lineManager)
        gb.lineManager->FindNearestPoint(Dorvin_FramePoint(*this, staticDorvinOffsets[kGripProbe]),
                                         &grab.grabInfo);
    SetState(kDorvinClimbing);
}

// ---- climbing ----

void Dorvin::ClimbingInit() {
    grab.lastLadderOwner = GrabOwner();
    SetAnim(&anm[kAnimClimbLoop], 1.0f, 0.0f, 0);
    // A stick still held from the approach must first come back to the centre before it can step
    // him off at the floor or across to a ledge.
    grab.grabStickCentred = 0;
    StopWeaponLoop();
    movement.vel = movement.accel = OrnVector3(0.0f, 0.0f, 0.0f);
}

// The stick does not move him directly. It sets the clip's speed, the clip's root motion moves the
// grip along the line, and he is then placed from the grip.
void Dorvin::ClimbingUpdate() {
    if (!HasGrab()) return;
    NyxInput* in = GetInput();
    const float sx = in ? in->stickX : 0.0f;
    const float sy = in ? in->stickY : 0.0f;
    // 1, 2. Along the ladder by the root motion, or the stick's wish at rest.
    const NyxLineTraverser before = grab.grabInfo;
    const float r = rootMotion.y;
    bool moved = false;
    // Getting the whole of r back from Move counts as not having moved. At rest there is no root
    // motion, so the stick's wish stands in for it; otherwise step 5 would hold the speed at 0 and
    // the clip could not start.
    if (r != 0.0f)
        moved = grab.grabInfo.Move(r) != r;
    else if (sy > kStickMove)
        moved = !AtTop(grab.grabInfo);
    else if (sy < -kStickMove)
        moved = !AtBottom(grab.grabInfo);
    // 3.
    if (std::fabs(sy) < kStickMove && sx == 0.0f) grab.grabStickCentred = 1;
    // 4.
    OrnCollisionResult hit;
    const bool blocked = ClearanceBlocked(grab.grabInfo, &hit);
    // 5.
    if (moved && !blocked && std::fabs(sy) > kStickMove)
        animScript.speed = sy > 0.0f ? kClimbAnimSpeed : -kClimbAnimSpeed;
    else
        animScript.speed = 0.0f;
    // 6.
    const OrnVector3 n = grab.grabInfo.GetFaceNormal();
    const OrnVector3 d = grab.grabInfo.GetDir();
    if (!blocked) {
        Matrix m;
        m.SetIdentity();
        OrnVector3 up = d;
        // The forward direction is the reversed normal, since he faces the ladder, with the
        // ladder's direction as up.
        NyxMath_BuildMatrixFromFwd(&m, n * -1.0f, &up);
        const OrnVector3& o = staticDorvinOffsets[kGripClimb];
        const OrnVector3 ax = m.GetXAxis(), ay = m.GetYAxis(), az = m.GetZAxis();
        Dorvin_Place(*this, ax, ay, az, grab.grabInfo.GetPos() - (ax * o.x + ay * o.y + az * o.z));
    } else {
        grab.grabInfo = before;
    }
    // After a blocked step this is the restored grip. Step 7 takes a contact below it as the
    // floor; one above it merely stops the climb.
    const OrnVector3 p = grab.grabInfo.GetPos();
    OrnVector3 mx, my, mz;
    // 7 to 10 run in order; a later switch replaces an earlier one.
    // 7. Down onto the floor.
    if (grab.grabStickCentred && moved && blocked && hit.point.y < p.y) {
        Dorvin_Frame(*this, &mx, &my, &mz);
        Dorvin_Shift(*this, mz * kLeaveStep);
        movement.vel = n * kBottomPush;
        SetState(kDorvinWalking);
    }
    // 8. A leap off, away and sideways, without upward speed.
    if (Dorvin_ButtonNewlyPressed(in, kDorvinJumpButton)) {
        Dorvin_Frame(*this, &mx, &my, &mz);
        Dorvin_Shift(*this, mz * kLeaveStep);
        const OrnVector3 side = Dorvin_Cross(n, d);
        // The further the stick goes sideways, the less he is thrown outwards. Centred gives 600
        // out and 0 to the side, half gives 450 and 300, full gives 300 and 600.
        movement.vel =
            n * (kJumpAway + kJumpAway * (1.0f - std::fabs(sx))) + side * (sx * kJumpSide);
        // On a leaning ladder the normal has a vertical part, which is dropped here.
        movement.vel.y = 0.0f;
        SetState(kDorvinJumping);
    }
    // 9. Over the top.
    if (!blocked && grab.grabInfo.fraction >= 1.0f && sy > kPullUpStick && grab.grabInfo.line &&
        (grab.grabInfo.line->types & kLineP)) {
        SetState(kDorvinClimbingPullUp);
        return;
    }
    // 10. Across to a ledge beside the ladder.
    if (!moved && grab.grabStickCentred && (sx < -kTransferStick || sx > kTransferStick) &&
        gb.lineManager) {
        OrnVector3 o = staticDorvinOffsets[kGripProbe];
        // Stick right searches towards negative X, the same sense as the leap's side vector: sx of
        // 0.5 moves the probe to -20.
        o.x = sx < 0.0f ? kTransferSide : -kTransferSide;
        Dorvin_Frame(*this, &mx, &my, &mz);
        // A separate result, so a failed search leaves the grip on the ladder intact.
        NyxLineTraverser found{};
        if (gb.lineManager->FindLine(Dorvin_FramePoint(*this, o), kGrabRangeSquared, mz,
                                     kFacingCosine, &found, kLineS, grab.lastGrabbedLine)) {
            grab.grabInfo = found;
            grab.lastGrabbedLine = found.line;
            SetState(kDorvinShimmy);
        }
    }
}

void Dorvin::ClimbingDeinit() {
    grab.stickReleased = 0;
}

// ---- over the top ----

void Dorvin::ClimbingPullUpInit() {
    if (!HasGrab()) return;
    SetAnim(&anm[kAnimClimbExit], 1.0f, 0.1f, 0);
    StartPullUp();
}

// Measures the height once, before he rises, and notes the grip as the reference for following it
// if it moves.
void Dorvin::StartPullUp() {
    const OrnVector3 g = grab.grabInfo.GetPos();
    grab.pullUpTarget = OrnVector4(g.x, g.y, g.z, 0.0f);
    grab.moveHeight = MeasurePullUpHeight();
}

// Adds the grip's own movement since the last frame, so he stays with a ladder that is carried
// along. The clip supplies the horizontal part only; height comes from the rate, so a moveHeight
// of 60 at 60 a second takes one second.
void Dorvin::PullUpRise(float rate) {
    const float dt = gUpdateTimeDelta;
    const OrnVector3 g = grab.grabInfo.GetPos();
    const OrnVector3 delta =
        g - OrnVector3(grab.pullUpTarget.x, grab.pullUpTarget.y, grab.pullUpTarget.z);
    grab.pullUpTarget = OrnVector4(g.x, g.y, g.z, 0.0f);
    OrnVector3 step(rootMotion.x, 0.0f, rootMotion.z);
    if (grab.moveHeight > 0.0f) {
        step.y = rate * dt;
        grab.moveHeight = std::max(0.0f, grab.moveHeight - rate * dt);
    }
    Dorvin_Shift(*this, step + delta);
}

void Dorvin::ClimbingPullUpUpdate() {
    if (!HasGrab()) return;
    PullUpRise(kPullUpRate);
    // Clip and rise can finish in either order, and both must be done. The exact comparison works
    // because PullUpRise clamps the remainder to 0.
    if ((animScript.current.state & kAnimStateEnded) && grab.moveHeight == 0.0f) {
        movement.vel = OrnVector3(0.0f, 0.0f, 0.0f);
        SetState(kDorvinIdle);
    }
}
