// Vexobot's movement: the steering that turns its target point into acceleration, its facing,
// the landing and the drop, the arena circles, and the sub-states Wait, FlyToGround, JumpToTop
// and FollowPath.
#include <cmath>

#include "engine/collision/collision.h"
#include "engine/core/globals.h"
#include "engine/core/math/nyxmath.h"
#include "engine/core/math/random.h"
#include "game/bosses/vexobot.h"
#include "game/framework/gameglobals.h"
#include "game/physics/gametools.h"

// SetCircularTargetPos takes the boss's angle about this centre but places the target about
// vSphereCentreGround. The two agree only while both centres share the same x and z, here 0.
const OrnVector3 vSphereCentreTop(0.0f, 1454.0f, 0.0f);
const float fSphereRadiusTop = 900.0f;
const OrnVector3 vSphereCentreGround(0.0f, 300.0f, 0.0f);
const float fSphereRadiusGround = 1500.0f;

namespace {

const float kAhead = 1000.0f;
const float kOnPointSq = 0.01f;
const float kSpringDamping = 0.9f;
const float kCloseSq = 360000.0f; // 600
const float kArrivedSq = 2500.0f; // 50
const float kDropLift = 2000.0f;  // the drop's steering speed, less the gravity
const float kCircleShare = 0.7f;  // of the upper ring's radius
const float kCircleStep = kPi / 3.0f;
const float kCircleRate = kPi / 6.0f; // radians a second round the ground centre
const float kCircleSpeed = 1000.0f;
const float kWaitSeconds = 40.0f;
const float kFlyLift = 150.0f;
const float kFlySeconds = 3.0f;
const float kProbeRaise = 200.0f;
const float kProbeRadius = 50.0f;
const float kDropSpeed = 1000.0f;
const float kLandingRing = 0.25f;
const float kJumpSpeed = 2000.0f;
const float kJumpRaise = 50.0f;
const float kPathLowerBy = 0.2f;
const int kDustCount = 10;
const float kDustRiseJump = 20.0f;

float DistanceSq(const OrnVector3& a, const OrnVector3& b) {
    return (a - b).MagnitudeSquared();
}

} // namespace

// ---- small helpers ----

void Vexobot::Play(OrnAnim* anim) {
    animScript.SetAnim(anim, 1.0f, 0.1f, 0);
}

bool Vexobot::Playing(const OrnAnim* anim) const {
    return anim && animScript.current.anim == anim;
}

void Vexobot::FaceHeadingFlag(bool on) {
    if (on)
        movement.motionFlags |= kMotionSmoothYaw;
    else
        movement.motionFlags &= ~kMotionSmoothYaw;
}

void Vexobot::GravityBack() {
    movement.gravity = Type()->movement.gravity;
}

void Vexobot::StopMoving() {
    speed = 0.0f;
    movement.vel = movement.accel = OrnVector3(0.0f, 0.0f, 0.0f);
}

// ---- steering ----

void Vexobot::DoMove() {
    // The steering runs in kEnemyMoveOff alone, which is why the flying sub-states set that mode.
    // During a ballistic drop it stays out, so the velocity given to the drop isn't steered away;
    // the distances below then keep the values of the last full pass.
    if (bBallistic || movementMode != kEnemyMoveOff) return;
    const float dt = gUpdateTimeDelta;
    const OrnVector3 at = GetPosition();
    // 1.
    if (directionMode) staticTarget = at + Facing() * kAhead;
    // 2.
    const OrnVector3 point = moveTarget ? *moveTarget : staticTarget;
    const OrnVector3 home = movement.startPos;
    distanceSqToMoveTarget = DistanceSq(point, at);
    if (OrnProp* target = GetVexobotTarget()) {
        distanceSqToTarget = DistanceSq(TargetPosition(target), at);
        distanceSqHomeToTarget = DistanceSq(TargetPosition(target), home);
    }
    distanceSqFromHome = DistanceSq(home, at);
    if (directionMode) {
        // 3.
        movement.accel = OrnVector3(targetDir.x * speed, 0.0f, targetDir.z * speed);
    } else {
        // 4.
        if (!bHoldHeight) {
            // On the point itself, within 0.1, the difference gives no usable direction, so the
            // facing stands in. targetDir keeps its vertical part: a point 300 ahead and 400 up
            // gives (0.6, 0.8), and only 0.6 of speed pushes it forward.
            targetDir =
                distanceSqToMoveTarget <= kOnPointSq ? Facing() : Tools_NormaliseOrZero(point - at);
            movement.accel = OrnVector3(targetDir.x * speed, 0.0f, targetDir.z * speed);
        }
        // 5. The height spring.
        const float dy = point.y - at.y;
        // The lift grows with the height still to go: at dt 0.02, 100 below the point and speed
        // 2000, it is 0.02 * 100 * 2000 = 4000. The damping takes vertical velocity off at a rate
        // of 0.9 a second, which curbs the swing.
        movement.accel.y = dt * dy * speed;
        movement.vel.y -= kSpringDamping * movement.vel.y * dt;
        const float fall = OnGround() ? 0.0f : movement.gravity * dt;
        const float next = at.y + (movement.vel.y + movement.accel.y * dt + fall) * dt;
        // Coming down, it stops dead at the point's height. From 12 toward 10 at -200 with dt 0.02
        // the step would end near 8, so the height is set to 10 and the vertical motion cleared.
        if (dy < 0.0f && next <= point.y) {
            movement.accel.y = movement.vel.y = 0.0f;
            movement.pos.y = point.y;
        } else if (dy > 0.0f && next >= point.y) {
            // Going up it isn't clamped: it loses the push and half its speed and may drift past
            // the point, and from above the other branch settles it.
            movement.accel.y = 0.0f;
            movement.vel.y *= 0.5f;
        }
    }
    // 6.
    movement.targetYaw = NyxMath_GetYaw(targetDir);
}

// A given point wins over the current target. The heading is saved as well as applied, so
// FaceStaticTarget can return to it after the target has moved.
void Vexobot::FaceDynamicTarget(const OrnVector3* point) {
    OrnProp* target = point ? nullptr : GetVexobotTarget();
    // Without a target the saved heading stays.
    if (!point && !target) return;
    const OrnVector3 to = point ? *point : TargetPosition(target);
    savedHeading = NyxMath_NormaliseAngle(NyxMath_GetYaw(to - GetPosition()));
    movement.targetYaw = savedHeading;
    FaceHeadingFlag(true);
}

void Vexobot::FaceStaticTarget() {
    movement.targetYaw = savedHeading;
    FaceHeadingFlag(false);
}

bool Vexobot::IsCloseToTarget() const {
    return distanceSqToTarget < kCloseSq;
}

// Call it on each frame of a fall: gravity is put back even in the air, and the landing is
// reported once OnGround holds. Clearing bBallistic lets DoMove steer again, and with the speed at
// zero it has nothing to push with.
bool Vexobot::DoCheckLand() {
    GravityBack();
    if (!OnGround()) return false;
    bBallistic = 0;
    FaceHeadingFlag(true);
    movement.angularDrag = kPi;
    StopMoving();
    return true;
}

void Vexobot::DropToGround() {
    movement.vel = movement.accel = OrnVector3(0.0f, 0.0f, 0.0f);
    GravityBack();
    // Gravity must be back before this line reads it. Downward gravity is negative, so subtracting
    // it adds to the speed: -980 gives 2980.
    speed = kDropLift - movement.gravity;
    const OrnVector3 at = GetPosition();
    SetStaticTargetPos(OrnVector3(at.x, movement.startPos.y, at.z));
    StopFlames();
}

void Vexobot::SetCircularTargetPos() {
    FaceHeadingFlag(true);
    OrnVector3 v = GetPosition() - vSphereCentreTop;
    v.y = 0.0f;
    // The heading out from the centre, less a quarter turn, serves as the angle for cos and sin.
    // It is taken from where the boss stands now, so each new target lies 60 degrees on from
    // there, not from the last target.
    circleAngle = circleStartAngle = NyxMath_GetYaw(v) - kPi / 2.0f;
    circleCurrentRadius = v.Magnitude();
    circleRadius = kCircleShare * fSphereRadiusTop;
    circleAngle += kCircleStep;
    SetStaticTargetPos(OrnVector3(vSphereCentreGround.x + circleRadius * std::cos(circleAngle),
                                  staticTarget.y,
                                  vSphereCentreGround.z + circleRadius * std::sin(circleAngle)));
    speed = kJumpSpeed;
}

// Carries the boss round by placing it, not by steering. bHoldHeight makes DoMove leave targetDir
// and the horizontal push alone while its height spring goes on working; whoever ends the circling
// has to clear it, as MineDropUpdate does.
void Vexobot::DoCircularGroundMovement() {
    bHoldHeight = 1;
    FaceHeadingFlag(true);
    speed = kCircleSpeed;
    const OrnVector3 at(vSphereCentreGround.x + circleCurrentRadius * std::cos(circleAngle),
                        GetPosition().y,
                        vSphereCentreGround.z + circleCurrentRadius * std::sin(circleAngle));
    PlaceAt(at);
    SetStaticTargetPos(OrnVector3(at.x, staticTarget.y, at.z));
    targetDir = NyxMath_GetDirection(movement.rot.y + kPi / 2.0f);
    // Advances after the placing, so the first call leaves the boss at its starting angle. At 30
    // degrees a second a turn takes 12 seconds, and MineDropUpdate ends its mine laying by this
    // angle.
    circleAngle += kCircleRate * gUpdateTimeDelta;
}

// ---- Wait ----

void Vexobot::WaitInit() {
    Play(Type()->vexAnims.idle01);
    if (currentPath) SetStaticTargetPos(*currentPath->GetLast());
    subTimer = kWaitSeconds;
}

void Vexobot::WaitUpdate() {
    subTimer -= gUpdateTimeDelta;
    if (subTimer <= 0.0f) SubstateTransition(kVexTransitionNext);
}

// ---- FlyToGround ----

void Vexobot::FlyToGroundInit() {
    Play(Type()->vexAnims.jumpEntry);
    movement.angVel = OrnVector3(0.0f, 0.0f, 0.0f);
    FaceHeadingFlag(false);
    movement.angularDrag = 0.0f;
    // Without gravity the flight is held up by DoMove's steering alone; the drop restores it.
    movement.gravity = 0.0f;
    movementMode = kEnemyMoveOff;
}

void Vexobot::FlyToGroundUpdate() {
    const VexobotAnims& a = Type()->vexAnims;
    const float firstHeight = currentPath ? currentPath->GetFirst()->y : GetPosition().y;
    // The current animation is the stage: entry, rise and exit each have a branch, and starting
    // the next animation is what moves the sub-state on.
    if (Playing(a.jumpEntry)) {
        if (!IsAnimDone()) return;
        speed = kFlyLift - movement.gravity;
        StartFlames();
        const int k = OrnRand_Int(1, 4);
        OrnVector3 point = currentPath ? *currentPath->Get(k) : GetPosition();
        point.y = firstHeight;
        SetStaticTargetPos(point);
        Play(a.jumpRise);
        movement.motionFlags = 0;
        movement.angularDrag = 0.0f;
        subTimer = kFlySeconds;
        return;
    }
    if (Playing(a.jumpRise)) {
        subTimer -= gUpdateTimeDelta;
        bool drop = false;
        // After three seconds of flight, a sphere of radius 50 centred 200 above the boss tests
        // for a collision, and a hit starts the drop before the point is reached.
        if (subTimer < 0.0f && !bBallistic) {
            const OrnVector3 probe = GetPosition() + OrnVector3(0.0f, kProbeRaise, 0.0f);
            drop = OrnCollision_SphereCollide(probe, kProbeRadius, nullptr, 1, ORN_COLLISION_ALL,
                                              0) > 0;
        }
        if (!bBallistic && distanceSqToMoveTarget < kArrivedSq) drop = true;
        if (drop) {
            // From here DoMove stands aside and the fall runs on its own velocity. The flag also
            // shuts both tests above, so the drop is started once.
            bBallistic = 1;
            GravityBack();
            movement.vel = OrnVector3(0.0f, -kDropSpeed, 0.0f);
            movement.accel = OrnVector3(0.0f, 0.0f, 0.0f);
            staticTarget.y = firstHeight;
        }
        if (bBallistic && DoCheckLand()) {
            Play(a.jumpExit);
            RingExplode(GetPosition(), kLandingRing);
            StopFlames();
            FaceHeadingFlag(true);
            movement.angularDrag = kPi;
            StopMoving();
        }
        return;
    }
    if (Playing(a.jumpExit)) {
        FaceDynamicTarget(nullptr);
        if (!IsAnimDone()) return;
        bBallistic = 0;
        movement.vel = movement.accel = OrnVector3(0.0f, 0.0f, 0.0f);
        SubstateTransition(kVexTransitionNext);
    }
}

// ---- JumpToTop ----

void Vexobot::JumpToTopInit() {
    Play(Type()->vexAnims.jumpEntry);
    movementMode = kEnemyMoveOff;
    movement.angVel = OrnVector3(0.0f, 0.0f, 0.0f);
    FaceHeadingFlag(true);
    movement.gravity = 0.0f;
    const OrnVector3 first = currentPath ? *currentPath->GetFirst() : GetPosition();
    // The climb goes in two legs. The first aims three quarters of the way from the path's first
    // point to the old target, 50 above the path: with the old x at 400 and the path's at 0, it
    // goes to 300.
    const OrnVector3 mix = staticTarget * 0.75f + first * 0.25f;
    SetStaticTargetPos(OrnVector3(mix.x, first.y + kJumpRaise, mix.z));
    speed = 0.0f;
}

void Vexobot::JumpToTopUpdate() {
    const VexobotAnims& a = Type()->vexAnims;
    if (Playing(a.jumpEntry)) {
        if (!IsAnimDone()) return;
        StartFlames();
        Play(a.jumpRise);
        speed = kJumpSpeed;
        movement.vel.y = kJumpSpeed;
        for (int i = 0; i < kDustCount; i++)
            Dust(GetPosition(), OrnVector3(-400.0f, 0.0f, -400.0f),
                 OrnVector3(400.0f, kDustRiseJump, 400.0f), 2.5f, 4.5f);
        return;
    }
    if (Playing(a.jumpRise)) {
        if (distanceSqToMoveTarget >= kArrivedSq) return;
        const OrnVector3 first = currentPath ? *currentPath->GetFirst() : GetPosition();
        // The target's own x tells the legs apart: the second leg aims at the path's first point
        // itself, so the two are equal. Where the old target already shared that x, the mix can
        // give it too, and the first leg then counts as the last.
        if (staticTarget.x == first.x) {
            // The second leg is done.
            FaceHeadingFlag(true);
            movement.angularDrag = kPi;
            movement.vel = movement.accel = OrnVector3(0.0f, 0.0f, 0.0f);
            GravityBack();
            Play(a.jumpExit);
            speed = 0.0f;
            StopFlames();
        } else {
            SetStaticTargetPos(first);
            speed = kJumpSpeed;
        }
        return;
    }
    if (Playing(a.jumpExit) && IsAnimDone()) {
        movement.vel = movement.accel = OrnVector3(0.0f, 0.0f, 0.0f);
        SubstateTransition(kVexTransitionNext);
    }
}

// ---- FollowPath ----

void Vexobot::FollowPathInit() {
    Play(Type()->vexAnims.walk01);
    // Blocks the attack until the first circle point is reached, however near the target is.
    bOnCircle = 0;
    SetCircularTargetPos();
}

void Vexobot::FollowPathUpdate() {
    if (IsStageFinished()) SubstateTransition(kVexTransitionEnd);
    OrnProp* target = GetVexobotTarget();
    // The target may stand no more than 0.2 below the path's first point, so one on the ground far
    // beneath isn't attacked.
    const float floor = (currentPath ? currentPath->GetFirst()->y : GetPosition().y) - kPathLowerBy;
    if (bOnCircle && target && distanceSqToTarget < kCloseSq && TargetPosition(target).y >= floor) {
        if (chargeCount >= 3) {
            chargeCount = 0;
            SubstateTransition(3);
        } else {
            SubstateTransition(kVexTransitionNext);
        }
        return;
    }
    if (distanceSqToMoveTarget < kArrivedSq) {
        bOnCircle = 1;
        SetCircularTargetPos();
    }
}
