// Vexobot's ranged attacks and mines: volleys fired from the left hand while the upper arm is
// aimed by its custom matrix (plain volleys sweeping across the target, tracking volleys
// straight at it), and the mine drop of the last round, circling the arena while mines fall.
#include <cmath>

#include "console/os/os.h"
#include "engine/anim/animation.h"
#include "engine/core/globals.h"
#include "engine/core/math/nyxmath.h"
#include "engine/core/math/random.h"
#include "engine/render/model.h"
#include "game/bosses/vexobot.h"
#include "game/framework/gameglobals.h"
#include "game/gadgets/projectile.h"
#include "game/physics/gametools.h"

namespace {

const float TARGET_ARC = kPi / 12.0f; // the sweep's half-width
const int kVolleyShots = 12;
const int kTrackingShots = 6;
const float kShotGap = 0.6f;
const float kBurstGap = 2.0f;
const float kShotSpeed = 500.0f;
const float kAimRaise = 70.0f;
const float kMaxPitch = 0.5f;
const float kPitchRate = 0.1f;
const float kSweepRate = 0.5f;
const float kArmLimit = 0.8f;
const float kArmWrap = 2.0f * kPi - kArmLimit;
const float kArmRate = 3.0f;
const float kExitDamping = 0.1f;

const float kMineStart = 1.5f;
const float kMineGap = 0.8f;
const float kHoverSeconds = 8.0f;
const float kMineRise = 3000.0f;
const float kMineSteer = 1000.0f;
const float kMineRadius = 1500.0f;
const float kMineRadiusLow = -500.0f;
const float kMineRadiusHigh = 1000.0f;
const float kRadiusRate = 100.0f;
const float kRadiusFastRate = 800.0f;
const float kRadiusFastAbove = 2500.0f;
const float kSpin = 3.0f * kPi;
const float kLandLift = 2000.0f;
const float kArrivedSq = 2500.0f;
const float kLandingRing = 0.25f;
const float kMineRaise = 100.0f;
const int kMineSound = 518;

// Stops at the goal without passing it; step must not be negative.
float Towards(float value, float goal, float step) {
    if (value < goal) return value + step > goal ? goal : value + step;
    return value - step < goal ? goal : value - step;
}

} // namespace

// Gives the nearest yaw the arm can reach, 0.8 to either side. The loops bring g within 5.48, a
// full turn less the limit, so 5.6 becomes -0.68 and is kept. Past the limit the shorter way round
// picks the side: 2.0 gives 0.8, but 5.0, being also -1.28, gives -0.8.
float Vexobot::ArmYawGoal(float sweepNow, float bodyYaw, float aimYaw) {
    float g = sweepNow + (bodyYaw - aimYaw);
    while (g > kArmWrap)
        g -= 2.0f * kPi;
    while (g < -kArmWrap)
        g += 2.0f * kPi;
    if (g > kArmLimit) return g > kPi ? -kArmLimit : kArmLimit;
    if (g < -kArmLimit) return g < -kPi ? kArmLimit : -kArmLimit;
    return g;
}

// Turns the upper arm about its own node origin through the custom matrices, with aimPitch as
// pitch and the argument as roll; the callers pass armYaw, so the arm's yaw is the node's roll. A
// model without custom matrices or without the node is left as it is.
void Vexobot::ArmPose(float roll) {
    Animation* skeleton = model ? model->animation : nullptr;
    if (!skeleton || !skeleton->customMatrices || upperArmLNode < 0) return;
    Matrix turn;
    turn.SetIdentity();
    turn.SetRotationPYR(OrnVector3(aimPitch, 0.0f, roll));
    const OrnVector4 o = skeleton->GetNodeOrigin(upperArmLNode);
    Matrix pose;
    Tools_RotateAroundPivot(&pose, &turn, OrnVector3(o.x, o.y, o.z));
    skeleton->SetNodeMatrix(upperArmLNode, &pose, false);
}

float Vexobot::SmoothArmMove(float offset, const OrnVector3&) {
    Matrix arm;
    if (!matrix || !NodeMatrix(upperArmLNode, &arm)) return armYaw;
    // The current angle is read from the arm as it is posed, relative to the body, not from
    // armYaw.
    const float current = NyxMath_NormaliseAngle(
        NyxMath_GetYaw(matrix) - NyxMath_GetYaw(arm.GetXAxis() * -1.0f) - kPi / 2.0f);
    return NyxMath_SmoothToAngle(current, armYawGoal + offset, 1.0f, gUpdateTimeDelta);
}

// ---- volleys ----

void Vexobot::RangedAttackInit() {
    StopMoving();
    Play(Type()->vexAnims.rangedEntry);
    shotsLeft = kVolleyShots;
    // Zero lets the first shot go on the first frame after the entry animation ends.
    fireTimer = 0.0f;
    bTracking = 0;
    armYaw = sweep = aimPitch = armYawGoal = 0.0f;
}

void Vexobot::RangedTrackingAttackInit() {
    RangedAttackInit();
    bTracking = 1;
    shotsLeft = kTrackingShots;
}

void Vexobot::RangedTrackingAttackIfCloseInit() {
    if (IsCloseToTarget())
        RangedTrackingAttackInit();
    else
        SubstateTransition(kVexTransitionNext);
}

void Vexobot::RangedAttackUpdate() {
    const float dt = gUpdateTimeDelta;
    // 1.
    if (IsStageFinished()) {
        SubstateTransition(kVexTransitionNext);
        return;
    }
    const VexobotAnims& a = Type()->vexAnims;
    // 2.
    const OrnVector3 shoulder =
        model && upperArmLNode >= 0 ? model->GetNodeWorldPosition(upperArmLNode) : GetPosition();
    const OrnVector3 muzzle =
        model && handLNode >= 0 ? model->GetNodeWorldPosition(handLNode) : GetPosition();
    // The entry animation stays current through the whole volley: until it is done the arm is only
    // held, after that each frame aims and the timer fires, and running out of shots starts the
    // exit.
    if (Playing(a.rangedEntry)) {
        FaceDynamicTarget(nullptr);
        // 3.
        if (!IsAnimDone()) {
            ArmPose(armYaw);
            return;
        }
        // 4. b, c.
        OrnProp* target = GetVexobotTarget();
        const OrnVector3 aim =
            target ? Tools_NormaliseOrZero(TargetPosition(target) +
                                           OrnVector3(0.0f, kAimRaise, 0.0f) - shoulder)
                   : OrnVector3(0.0f, 0.0f, 0.0f);
        float p = NyxMath_GetPitch(aim);
        if (p > kMaxPitch) p = kMaxPitch;
        aimPitch = Towards(aimPitch, p, kPitchRate * dt);
        // d. The sweep.
        if (bTracking) {
            sweep = 0.0f;
        } else if (shotsLeft % 3 == 0) {
            // While the count is a multiple of three, at the start and in the two-second pause
            // after a burst, the sweep returns to the centre; from 15 degrees out that takes about
            // half a second.
            sweep = Towards(sweep, 0.0f, kSweepRate * dt);
        } else if (!bSweepBack) {
            sweep += kSweepRate * dt;
            if (sweep > TARGET_ARC) bSweepBack = 1;
        } else {
            sweep -= kSweepRate * dt;
            if (sweep < -TARGET_ARC) bSweepBack = 0;
        }
        // e, f.
        armYawGoal = ArmYawGoal(sweep, matrix ? NyxMath_GetYaw(matrix) : movement.rot.y,
                                NyxMath_GetYaw(aim));
        armYaw = NyxMath_SmoothToAngle(armYaw, armYawGoal, kArmRate, dt);
        // g.
        fireTimer -= dt;
        if (fireTimer <= 0.0f) {
            // Counted before the test, so twelve shots go out at counts 11 down to 0 and the next
            // expiry, at -1, starts the exit. The long gap follows counts 9, 6, 3 and 0, which
            // makes bursts of three; tracking volleys keep 0.6 throughout.
            shotsLeft--;
            if (shotsLeft < 0) {
                Play(a.rangedExit);
            } else {
                fireTimer = !bTracking && shotsLeft % 3 == 0 ? kBurstGap : kShotGap;
                Matrix hand;
                if (!NodeMatrix(handLNode, &hand)) hand = matrix ? *matrix : Matrix::identity;
                const int total = bTracking ? kTrackingShots : kVolleyShots;
                if (ProjectileManager* shots = Type()->projectileManager) {
                    // The shot leaves along the hand's X axis, so its direction comes from the
                    // posed arm and not from aim; an arm still turning fires where it points.
                    shots->CreateProjectile(muzzle, hand.GetXAxis() * kShotSpeed, nullptr, nullptr);
                    if (trace.on) OSReport("vexobot: shot %d of %d\n", total - shotsLeft, total);
                }
            }
        }
        ArmPose(armYaw);
        return;
    }
    // 6. The exit.
    if (IsAnimDone()) {
        aimPitch = 0.0f;
        ArmPose(armYaw);
        SubstateTransition(kVexTransitionNext);
        return;
    }
    aimPitch *= kExitDamping;
    armYaw = SmoothArmMove(0.0f, muzzle);
    ArmPose(armYaw);
}

// ---- the mine drop ----

void Vexobot::MineDropInit() {
    Play(Type()->vexAnims.jumpEntry);
    mineSound.Init(0.25f, 0.25f);
    movementMode = kEnemyMoveOff;
    StopMoving();
    movement.angVel = OrnVector3(0.0f, 0.0f, 0.0f);
    FaceHeadingFlag(false);
    movement.angularDrag = 0.0f;
    movement.gravity = 0.0f;
    mineTimer = kMineStart;
}

void Vexobot::MineDropUpdate() {
    const VexobotAnims& a = Type()->vexAnims;
    const float dt = gUpdateTimeDelta;
    mineSound.Update(kMineSound, false, Playing(a.jumpRise), this, nullptr, 0, -1);
    if (Playing(a.jumpEntry)) {
        if (!IsAnimDone()) return;
        // Collision is off for the circling, when PlaceAt moves the boss directly; both settings
        // come back together at the landing.
        SetOwnCollisionAfterStep(false);
        movement.collisionFlags &= ~1u;
        speed = kMineSteer;
        movement.vel.y = kMineRise;
        StartFlames();
        const OrnVector3 at = GetPosition();
        SetStaticTargetPos(OrnVector3(at.x, vSphereCentreGround.y, at.z));
        Play(a.jumpRise);
        movement.motionFlags = 0;
        movement.angularDrag = 0.0f;
        OrnVector3 v = at - vSphereCentreGround;
        v.y = 0.0f;
        // Angle and radius are taken from where the boss stands, so circling starts from there
        // without a jump; the radius then slides toward 1500.
        circleAngle = circleStartAngle = NyxMath_GetYaw(v) - kPi / 2.0f;
        circleCurrentRadius = v.Magnitude();
        circleRadius = kMineRadius;
        movement.angVel = OrnVector3(0.0f, kSpin, 0.0f);
        return;
    }
    // The radius slides toward its goal at 100 a second, or at 800 while it is outside the goal
    // and at 2500 or more. From 3300 it takes one second to come in to 2500.
    if (Playing(a.jumpRise)) {
        // 1.
        if (circleCurrentRadius < circleRadius)
            circleCurrentRadius = Towards(circleCurrentRadius, circleRadius, kRadiusRate * dt);
        else
            circleCurrentRadius = Towards(
                circleCurrentRadius, circleRadius,
                (circleCurrentRadius < kRadiusFastAbove ? kRadiusRate : kRadiusFastRate) * dt);
        // At 30 degrees a second the turn lasts 12 seconds. The first mine falls after about 1.5
        // and the rest at least 0.8 apart, so a turn lays about 13.
        if (circleAngle < circleStartAngle + 2.0f * kPi) {
            // 2. One turn laying mines.
            mineTimer -= dt;
            if (mineTimer < 0.0f) {
                mineTimer = kMineGap;
                SpawnMine();
                // A new goal between 1000 and 2500 after each mine scatters them. At 100 a second
                // the radius shifts by about 80 before the next one, so the path weaves instead of
                // jumping.
                circleRadius = kMineRadius + OrnRand_Float(kMineRadiusLow, kMineRadiusHigh);
            }
            DoCircularGroundMovement();
            // The mine timer is reused for the hover and must be set on the very frame the turn
            // ends, or the hover would last only the rest of a mine gap.
            if (circleAngle >= circleStartAngle + 2.0f * kPi) mineTimer = kHoverSeconds;
            return;
        }
        // 3. Hovering, then the landing.
        mineTimer -= dt;
        if (mineTimer > 0.0f) {
            DoCircularGroundMovement();
            return;
        }
        // Lets DoMove set the direction again; while it is held, targetDir stays as the circling
        // left it and nothing steers toward a new point.
        bHoldHeight = 0;
        SetOwnCollisionAfterStep(true);
        movement.collisionFlags |= 1u;
        movement.angularDrag = kPi;
        movement.angVel = OrnVector3(0.0f, 0.0f, 0.0f);
        // Gravity is still zero from MineDropInit, so the speed is 2000.
        speed = kLandLift - movement.gravity;
        const OrnVector3 at = GetPosition();
        SetStaticTargetPos(OrnVector3(at.x, movement.startPos.y, at.z));
        if (distanceSqToMoveTarget < kArrivedSq) {
            FaceHeadingFlag(true);
            movement.vel = movement.accel = OrnVector3(0.0f, 0.0f, 0.0f);
            GravityBack();
            Play(a.jumpExit);
            speed = 0.0f;
            RingExplode(at, kLandingRing);
            StopFlames();
        }
        return;
    }
    if (Playing(a.jumpExit) && IsAnimDone()) {
        movement.vel = movement.accel = OrnVector3(0.0f, 0.0f, 0.0f);
        SubstateTransition(kVexTransitionNext);
    }
}

void Vexobot::MineDropDeinit() {
    mineSound.StopVoice();
}

void Vexobot::SpawnMine() {
    if (!matrix) return;
    Matrix at = *matrix;
    at.SetTranslation(at.GetTranslation() + OrnVector3(0.0f, kMineRaise, 0.0f));
    mines.Spawn(at, this);
}
