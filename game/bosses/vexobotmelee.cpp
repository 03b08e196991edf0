// Vexobot's close combat: the fist and body hit tests, the thrust punch, the attack idles,
// the charge of the idol round, the running and flying lunges and the ground pound.
#include <cmath>
#include <cstdio>

#include "console/os/os.h"
#include "engine/collision/collision.h"
#include "engine/core/globals.h"
#include "engine/core/math/random.h"
#include "engine/scene/scenemanager.h"
#include "engine/render/model.h"
#include "engine/sound/nyxsound.h"
#include "game/bosses/vexobot.h"
#include "game/bosses/vexobotmessages.h"
#include "game/bosses/w6ccontroller.h"
#include "game/cutscene/cutscene.h"
#include "game/framework/gameglobals.h"
#include "game/hero/collectable.h"
#include "game/hero/hero.h"
#include "game/physics/gametools.h"
#include "game/props/breakables/shatterable.h"

namespace {

const float kFist = 40.0f;
const float kTargetBody = 50.0f;
const float kTargetRaise = 50.0f;
const float kPylonBody = 120.0f;
const float kPylonRaise = 180.0f;
const float kPunchUpBy = 30.0f;
const int kPylonFlashes = 10;
const float kShortOfTarget = 180.0f;
const float kCloseToStrike = 3.0f;
const float kIdleSeconds = 4.0f;
const float kIdleWaitSeconds = 2.0f;
const float kChargeSpeed = 4000.0f;
const float kPunchReachSq = 4900.0f; // 70
const float kProbeRaise = 200.0f;
const float kProbeRadius = 50.0f;
const float kLungeRunSpeed = 2500.0f;
const float kLungeRunSeconds = 8.0f;
const float kLungeReachSq = 22500.0f; // 150
const float kLungeSpeed = 3000.0f;
const float kLungeBrake = 500.0f;
const float kFlyAwaySpeed = 3500.0f;
const float kFlyRise = 500.0f;
const float kFlyStrikeSq = 40000.0f; // 200
const float kFlyStrikeBoost = 1.5f;
const float kFlyGiveUp = -8.0f;
const float kDropSpeed = 1000.0f;
const float kPoundRise = 500.0f;
const float kPoundLift = 2000.0f;
const float kPoundBounceLift = 1000.0f;
const float kPoundSeconds = 5.0f;
const float kPoundBounceSeconds = 0.5f;
const float kPoundOverSq = 5625.0f; // 75
const float kArrivedSq = 2500.0f;
const float kLandingRing = 0.25f;
const int kPylonSmashSound = 508;
const int kPunchHitSound = 513;
const int kContacts = 4;

// The height is dropped without restoring unit length, so a tilted boss gets a shorter vector: an
// axis of (0, 0.6, 0.8) comes back as (0, 0, 0.8), and a speed of 3500 along it becomes 2800. A
// null matrix gives plain +Z.
OrnVector3 FlatZ(const Matrix* m) {
    OrnVector3 z = m ? m->GetZAxis() : OrnVector3(0.0f, 0.0f, 1.0f);
    z.y = 0.0f;
    return z;
}

// Whether a sphere at rest touches anything but the boss's own body (which its fist held out in
// front of it, and the check over its head, lie within); the first such contact's owner (null
// for the world) in `owner`.
bool TouchesOther(const OrnVector3& centre, float radius, OrnCollisionMode mode,
                  const OrnProp* self, const OrnProp** owner) {
    OrnCollisionResult contacts[kContacts];
    const int n = OrnCollision_SphereCollide(centre, radius, contacts, kContacts, mode, 0);
    for (int i = 0; i < n && i < kContacts; i++) {
        const OrnProp* o = contacts[i].info ? contacts[i].info->owner : nullptr;
        if (o == self) continue;
        if (owner) *owner = o;
        return true;
    }
    return false;
}

} // namespace

// Treats both sides as spheres and compares the squared distance with the squared sum of the
// radii. For the fist against a target the reach is 40 + 50 = 90, so a gap of 89 hits and one of
// exactly 90 misses. A null model is a miss, so callers can pass a prop's model unchecked.
bool Vexobot::HitObject(Model* model, const OrnVector3& point, float r1, float r2, float up) {
    if (!model) return false;
    const OrnVector3 centre = model->placement.GetTranslation() + OrnVector3(0.0f, up, 0.0f);
    const float reach = r1 + r2;
    return (point - centre).MagnitudeSquared() < reach * reach;
}

// Gives one result per call, in a fixed priority: a whole pylon (upward punch only), then the
// target, then something solid. The target is measured first but reported after the pylons, so a
// punch that reaches both returns kPunchPylon and does not hurt the hero in that frame.
int Vexobot::PunchTestCollide(bool up) {
    if (!model || handRRefPoint < 0) return kPunchNothing;
    const OrnVector3 fist = model->GetRefPointWorldPosition(handRRefPoint);
    // 1. Without a target (no hero, no ride) its test fails.
    OrnProp* target = GetVexobotTarget();
    const bool hitTarget =
        target && HitObject(target->model, fist, kFist, kTargetBody, kTargetRaise);
    // 2.
    if (up)
        for (int i = 0; i < 3; i++) {
            Shatterable* pylon = dynamic_cast<Shatterable*>(idolPylons[i]);
            if (!pylon || pylon->shatterState != kShatterWhole) continue;
            if (!HitObject(pylon->model, fist, kFist, kPylonBody, kPylonRaise)) continue;
            W6C_SendBare(pylon, kMsgShatter);
            const OrnVector3 at = GetPosition();
            NyxSound_Play3d(kPylonSmashSound, &at, 0, -1, 0.0f, 0.0f);
            // Pylons and idols are paired by index, so breaking pylon i starts idol i; reordering
            // one array means reordering the other.
            W6C_SendBare(idols[i], kMsgIdolStart);
            FlashForceField(kPylonFlashes);
            if (trace.on) OSReport("vexobot: pylon %d smashed\n", i);
            return kPunchPylon;
        }
    // 3.
    if (hitTarget) return kPunchTarget;
    // 4.
    const OrnProp* owner = nullptr;
    if (!TouchesOther(fist, kFist, OrnCollisionMode(ORN_COLLISION_STATIC | ORN_COLLISION_DYNAMIC),
                      this, &owner))
        return kPunchNothing;
    // The stage prop does not count as solid. The check for a null owner keeps world contacts,
    // which have none, from being taken for the stage when `stage` is null.
    if (owner && owner == stage) return kPunchNothing;
    return kPunchSolid;
}

// Steps the punch by the animation now playing: entry, one pass of the loop, the strike up or
// down, then an outcome animation that ends the substate. Returns false when none of these plays,
// which lets ChargeAttackUpdate run its own animations in the same substate.
bool Vexobot::PunchAttackUpdate() {
    const VexobotAnims& a = Type()->vexAnims;
    const auto hurt = [this]() {
        Hero_Hurt(kHeroHurtImpact);
        const OrnVector3 at = GetPosition();
        NyxSound_Play3d(kPunchHitSound, &at, 0, -1, 0.0f, 0.0f);
    };
    if (Playing(a.punchEntry)) {
        FaceDynamicTarget(nullptr);
        if (IsAnimDone()) {
            Play(a.punchLoop);
            OrnProp* target = GetVexobotTarget();
            // The direction is fixed here, once per punch, from the height difference: a target 31
            // above the boss gets the upward punch, one 30 above or lower the downward one, as
            // does a missing target.
            bPunchUp = target && TargetPosition(target).y - GetPosition().y > kPunchUpBy;
        }
    } else if (Playing(a.punchLoop)) {
        FaceStaticTarget();
        // Cleared before the strike because the strike only sets it: one frame of contact is
        // enough to choose the outcome animation, and a value left from an earlier punch would
        // choose it too.
        bPunchHit = 0;
        Play(bPunchUp ? a.punchUp : a.punchDown);
    } else if (Playing(a.punchDown)) {
        FaceStaticTarget();
        const int r = PunchTestCollide(false);
        if (r == kPunchTarget) hurt();
        if (r == kPunchSolid) bPunchHit = 1;
        if (r != kPunchNothing && trace.on) OSReport("vexobot: punch down result %d\n", r);
        if (IsAnimDone()) Play(bPunchHit ? a.punchDownHurt : a.punchDownGood);
    } else if (Playing(a.punchUp)) {
        FaceStaticTarget();
        const int r = PunchTestCollide(true);
        if (r == kPunchTarget) hurt();
        if (r == kPunchPylon) bPunchHit = 1;
        if (r != kPunchNothing && trace.on) OSReport("vexobot: punch up result %d\n", r);
        if (IsAnimDone()) Play(bPunchHit ? a.punchUpShock2 : a.punchUpGood);
    } else if (Playing(a.punchUpShock2) || Playing(a.punchUpGood) || Playing(a.punchDownHurt) ||
               Playing(a.punchDownGood)) {
        if (IsAnimDone()) SubstateTransition(kVexTransitionNext);
    } else {
        return false;
    }
    return true;
}

// Puts the move target 180 short of the target, on the boss's side. With the target at x = 0 and
// the boss at x = 1000 on the same z, the point is at x = 180. The height of staticTarget is kept,
// so a caller that needs another sets it first. If the boss is straight above, the direction is
// zero and the point falls on the target itself; without a target the old point stays.
void Vexobot::SetTargetPoint() {
    OrnProp* target = GetVexobotTarget();
    if (!target) return;
    const OrnVector3 to = TargetPosition(target);
    OrnVector3 back = GetPosition() - to;
    back.y = 0.0f;
    const OrnVector3 point = to + Tools_NormaliseOrZero(back) * kShortOfTarget;
    SetStaticTargetPos(OrnVector3(point.x, staticTarget.y, point.z));
}

// ---- the attack idles ----

void Vexobot::AttackIdleInit() {
    const VexobotAnims& a = Type()->vexAnims;
    Play(OrnRand_Int(0, 2) == 0 ? a.idle02 : a.idle01);
    subTimer = kIdleSeconds;
    bWaitForAnim = 0;
}

void Vexobot::AttackIdleWaitInit() {
    AttackIdleInit();
    // These two override what AttackIdleInit has just set, so they must come after it.
    bWaitForAnim = 1;
    subTimer = kIdleWaitSeconds;
}

void Vexobot::AttackIdleUpdate() {
    FaceDynamicTarget(nullptr);
    // While the start delay runs nothing below happens: subTimer stands still, and neither the gum
    // nor the end of the stage is looked at.
    if (startDelay > 0.0f) {
        startDelay -= gUpdateTimeDelta;
        return;
    }
    if (bFullyGummed) {
        GumCollapseUpdate();
        return;
    }
    if (IsStageFinished()) {
        SubstateTransition(kVexTransitionEnd);
        return;
    }
    if (subTimer > 0.0f) subTimer -= gUpdateTimeDelta;
    // The timer has already been counted down, so time spent in a cutscene still shortens the
    // idle; only the move to the next step waits until it is over.
    if (Cutscene::IsActive(-1)) return;
    const bool ended = IsAnimDone();
    if (bWaitForAnim) {
        if (ended && subTimer <= 0.0f) SubstateTransition(kVexTransitionNext);
    } else if (ended || subTimer <= 0.0f || (IsCloseToTarget() && subTimer <= kCloseToStrike)) {
        // subTimer starts at 4, so a close target can cut the idle short once it has dropped to 3,
        // about one second in. Otherwise the end of the animation or of the timer does it.
        SubstateTransition(kVexTransitionNext);
    }
}

// ---- the punch ----

void Vexobot::PunchIfCloseInit() {
    if (!IsCloseToTarget()) {
        SubstateTransition(kVexTransitionNext);
        return;
    }
    StopMoving();
    Play(Type()->vexAnims.punchEntry);
}

void Vexobot::PunchIfCloseUpdate() {
    FaceDynamicTarget(nullptr);
    PunchAttackUpdate();
}

// ---- the charge ----

void Vexobot::ChargeAttackInit() {
    OrnVector3* from = TargetMovementPos(GetVexobotTarget());
    if (from) {
        lineOfSight.TestLOS(from, &movement.pos, 3);
        lineOfSight.Update();
    }
    if (!from || !lineOfSight.HasMovementLOS()) {
        SubstateTransition(kVexTransitionNext);
        return;
    }
    speed = 0.0f;
    Play(Type()->vexAnims.moveIdle);
}

void Vexobot::ChargeAttackUpdate() {
    // The punch comes first: once the run has started punchEntry, this call carries the substate
    // through to its transition and the code below is no longer reached.
    if (PunchAttackUpdate()) return;
    const VexobotAnims& a = Type()->vexAnims;
    OrnProp* target = GetVexobotTarget();
    if (Playing(a.moveIdle)) {
        FaceDynamicTarget(nullptr);
        SetTargetPoint();
        speed = kChargeSpeed;
        Play(a.moveRun);
        if (OrnVector3* from = TargetMovementPos(target))
            lineOfSight.TestLOS(from, &movement.pos, 3);
        return;
    }
    if (Playing(a.moveRun)) {
        lineOfSight.Update();
        SetTargetPoint();
        const OrnVector3 probe = GetPosition() + OrnVector3(0.0f, kProbeRaise, 0.0f);
        // The order decides what ends the run. A lost target or line of sight gives up first; then
        // being in punch range wins over leaving the sphere or touching an obstacle. Giving up
        // plays moveWalk, which no branch handles, so the next update falls through to the
        // transition at the end.
        if (!target || !lineOfSight.HasMovementLOS()) {
            StopMoving();
            Play(a.moveWalk);
        } else if (distanceSqToMoveTarget < kPunchReachSq) {
            StopMoving();
            Play(a.punchEntry);
            chargeCount++;
        } else if ((GetPosition() - vSphereCentreTop).MagnitudeSquared() >=
                   fSphereRadiusTop * fSphereRadiusTop) {
            StopMoving();
            Play(a.moveWalk);
        } else if (TouchesOther(probe, kProbeRadius, ORN_COLLISION_ALL, this, nullptr)) {
            StopMoving();
            Play(a.moveWalk);
        }
        return;
    }
    SubstateTransition(kVexTransitionNext);
}

// ---- the running lunge ----

void Vexobot::LungeAttackInit() {
    Play(Type()->vexAnims.run01);
    // Set before SetTargetPoint, which keeps the height it finds.
    staticTarget.y = movement.startPos.y;
    SetTargetPoint();
    speed = kLungeRunSpeed;
    subTimer = kLungeRunSeconds;
}

void Vexobot::LungeAttackUpdate() {
    const VexobotAnims& a = Type()->vexAnims;
    if (Playing(a.run01)) {
        SetTargetPoint();
        subTimer -= gUpdateTimeDelta;
        // The lunge comes in any case: when the point is within 150, or after 8 seconds of running
        // if it is not reached.
        if (subTimer < 0.0f || distanceSqToMoveTarget < kLungeReachSq) {
            Play(a.runningLunge);
            // From here the lunge flies along the negated Z axis taken at this moment. bBallistic
            // and the heading flag are switched for its length only, so the end of the animation
            // has to put both back before the transition.
            bBallistic = 1;
            FaceHeadingFlag(false);
            const OrnVector3 z = matrix ? matrix->GetZAxis() : OrnVector3(0.0f, 0.0f, 1.0f);
            movement.vel = z * -kLungeSpeed;
            movement.accel = z * -kLungeBrake;
            speed = 0.0f;
        }
        return;
    }
    if (Playing(a.runningLunge)) {
        OrnProp* target = GetVexobotTarget();
        if (target && model && chestNode >= 0 &&
            HitObject(target->model, model->GetNodeWorldPosition(chestNode), 200.0f, 50.0f,
                      50.0f)) {
            Hero_Hurt(kHeroHurtImpact);
            W6C_SendBare(dorvinBot, kMsgVexobotRobotHit);
        }
        if (IsAnimDone()) {
            bBallistic = 0;
            StopMoving();
            FaceHeadingFlag(true);
            SubstateTransition(kVexTransitionNext);
        }
    }
}

// ---- the flying lunge ----

void Vexobot::FlyingLungeInit() {
    Play(Type()->vexAnims.flyEntry);
    StopMoving();
    bBallistic = 1;
    GravityBack();
    FaceHeadingFlag(true);
}

void Vexobot::FlyingLungeUpdate() {
    const VexobotAnims& a = Type()->vexAnims;
    const float dt = gUpdateTimeDelta;
    if (Playing(a.flyEntry)) {
        if (movement.motionFlags & kMotionSmoothYaw) FaceDynamicTarget(nullptr);
        if (animScript.eventMask & u64(1)) { // "flyTakeOff"
            FaceHeadingFlag(false);
            const OrnVector3 z = FlatZ(matrix);
            movement.vel = OrnVector3(-kFlyAwaySpeed * z.x, kFlyRise, -kFlyAwaySpeed * z.z);
            movement.accel = OrnVector3(0.0f, 0.0f, 0.0f);
            movement.gravity = 0.0f;
            StartFlames();
        }
        if (IsAnimDone()) {
            Play(a.flyIdle);
            // One second of flying straight ahead; after that the same timer runs on below zero as
            // the clock for the approach.
            subTimer = 1.0f;
        }
        return;
    }
    if (Playing(a.flyIdle)) {
        subTimer -= dt;
        movement.gravity = 0.0f;
        bBallistic = 0;
        if (subTimer > 0.0f) {
            speed = 2000.0f;
            const OrnVector3 ahead = GetPosition() - FlatZ(matrix) * 200.0f;
            SetStaticTargetPos(OrnVector3(ahead.x, staticTarget.y, ahead.z));
        } else {
            speed = kFlyAwaySpeed;
            FaceHeadingFlag(true);
            SetTargetPoint();
            // The strike starts within 200 of the point, itself 180 short of the target, or once
            // the timer is under -8, eight seconds into the approach. The boost multiplies the
            // velocity of that moment: 3500 would become 5250.
            if (subTimer < kFlyGiveUp || distanceSqToMoveTarget < kFlyStrikeSq) {
                Play(a.flyingLungeEnter);
                movement.vel *= kFlyStrikeBoost;
            }
        }
        return;
    }
    if (Playing(a.flyingLungeEnter)) {
        OrnProp* target = GetVexobotTarget();
        if (target && model && headNode >= 0 &&
            HitObject(target->model, model->GetNodeWorldPosition(headNode), 100.0f, 100.0f,
                      150.0f)) {
            Hero_Hurt(kHeroHurtImpact);
            W6C_SendBare(dorvinBot, kMsgVexobotRobotHit);
        }
        FaceHeadingFlag(false);
        const OrnVector3 ahead = GetPosition() - FlatZ(matrix) * 500.0f;
        SetStaticTargetPos(OrnVector3(ahead.x, movement.startPos.y + 150.0f, ahead.z));
        if (IsAnimDone()) {
            Play(a.flyExit);
            bBallistic = 1;
            GravityBack();
            // Replaces the whole velocity, so the forward speed of the strike is gone and the boss
            // comes straight down.
            movement.vel = OrnVector3(0.0f, -kDropSpeed, 0.0f);
            movement.accel = OrnVector3(0.0f, 0.0f, 0.0f);
        }
        return;
    }
    if (DoCheckLand()) {
        StopFlames();
        Play(a.idle01);
        SubstateTransition(kVexTransitionNext);
    }
}

// ---- the ground pound ----

void Vexobot::GroundPoundInit() {
    Play(Type()->vexAnims.jumpEntry);
    movementMode = kEnemyMoveOff;
    movement.angVel = OrnVector3(0.0f, 0.0f, 0.0f);
    FaceHeadingFlag(false);
    movement.angularDrag = 0.0f;
    movement.gravity = 0.0f;
    poundPhase = kPoundTakeOff;
}

void Vexobot::GroundPoundUpdate() {
    const VexobotAnims& a = Type()->vexAnims;
    // One timer serves two phases: the 5 seconds set at take-off cover both the rise and the move
    // over the target. If they run out while rising, the next update goes through kPoundOverTarget
    // and drops at once.
    subTimer -= gUpdateTimeDelta;
    OrnProp* target = GetVexobotTarget();
    const OrnVector3 to = target ? TargetPosition(target) : staticTarget;
    switch (poundPhase) {
    case kPoundTakeOff:
        if (!Playing(a.jumpEntry) || !IsAnimDone()) return;
        // Switched off for the rise only. kPoundOverTarget turns this and bit 0 of the collision
        // flags on again, so a path from rising straight to the drop would leave both off.
        SetOwnCollisionAfterStep(false);
        movement.collisionFlags &= ~1u;
        speed = kPoundLift - movement.gravity;
        StartFlames();
        subTimer = kPoundSeconds;
        // The first goal is halfway to the target and 500 higher: from x = 0 with the target at x
        // = 600 it is x = 300. kPoundOverTarget keeps the raised height when it moves on to the
        // target's x and z.
        SetStaticTargetPos(OrnVector3((staticTarget.x + to.x) * 0.5f, staticTarget.y + kPoundRise,
                                      (staticTarget.z + to.z) * 0.5f));
        Play(a.jumpRise);
        movement.motionFlags = 0;
        movement.angularDrag = 0.0f;
        poundPhase = kPoundRising;
        return;
    case kPoundRising:
        if (distanceSqToMoveTarget < kPoundOverSq || subTimer < 0.0f) poundPhase = kPoundOverTarget;
        return;
    case kPoundOverTarget:
        SetOwnCollisionAfterStep(true);
        movement.collisionFlags |= 1u;
        SetStaticTargetPos(OrnVector3(to.x, staticTarget.y, to.z));
        if (distanceSqToMoveTarget < kArrivedSq || subTimer < 0.0f) {
            DropToGround();
            poundPhase = kPoundDropping;
        }
        return;
    case kPoundDropping: {
        const OrnProp* last =
            (movement.contactFlags & kContactGround) && movement.ground && movement.ground->info
                ? movement.ground->info->owner
            : movement.wallProp ? movement.wallProp
                                : movement.ceilingProp;
        // The null check matters: with no contact `last` is null as well and would match a missing
        // ride.
        if (dorvinBot && last == dorvinBot) {
            // It bounces off the ride.
            Hero_Hurt(kHeroHurtImpact);
            W6C_SendBare(dorvinBot, kMsgVexobotRobotHit);
            speed = kPoundBounceLift - movement.gravity;
            // The bounce aims 500 above the present height and lasts half a second before the drop
            // starts again, so the cycle repeats for as long as the boss comes down on the ride.
            SetStaticTargetPos(
                OrnVector3(staticTarget.x, GetPosition().y + kPoundRise, staticTarget.z));
            Play(a.jumpRise);
            movement.motionFlags = 0;
            movement.angularDrag = 0.0f;
            poundPhase = kPoundBounced;
            subTimer = kPoundBounceSeconds;
            StartFlames();
        } else if (DoCheckLand()) {
            poundPhase = kPoundLanded;
            Play(a.jumpExit);
            RingExplode(GetPosition(), kLandingRing);
            StopFlames();
        }
        return;
    }
    case kPoundBounced:
        if (subTimer < 0.0f) {
            DropToGround();
            poundPhase = kPoundDropping;
        }
        return;
    default:
        if (IsAnimDone()) {
            movement.vel = movement.accel = OrnVector3(0.0f, 0.0f, 0.0f);
            SubstateTransition(kVexTransitionNext);
        }
        return;
    }
}
