// The laboratory robots' shared attack frame, charge, push, turn, engine loop and hit rules.
#include "game/enemies/labrobot.h"

#include <cmath>

#include "console/os/os.h"

#include "engine/core/math/nyxmath.h"
#include "engine/fx/animscript.h"
#include "engine/sound/nyxsound.h"
#include "game/framework/gameglobals.h"
#include "game/framework/projectilemessages.h"
#include "game/hero/herocontact.h"

namespace {
const float kFadeSeconds = 1.0f;
// Compared with the vertical offset alone, so a target on a floor well above or below is not
// pushed.
const float kPushHeight = 150.0f;
const float kPushSq = 8100.0f; // 90
const float kTurnBand = 0.8f;  // offset . facing, the offset not normalised
const int kLOSMovement = 1;
} // namespace

void LabRobotDescriptor::SetRobotFigures(const EnemyTypeFigures& figures) {
    SetFigures(figures);
    collisionShape = kEnemyShapeCapsule;
    collisionRadius = 40.0f;
    collisionHeight = 150.0f;
}

// ---- lifecycle ----

void LabRobot::Init() {
    Enemy::Init();
    attackIndex = 0;
    attackPattern = nullptr;
    chargeSound = NyxSoundFader{};
    chargeSound.Init(kFadeSeconds, kFadeSeconds);
    chargeSoundOn = false;
}

void LabRobot::Deinit() {
    Enemy::Deinit();
    // Cuts the loop off at once, without the fade-out that Update would otherwise carry through.
    NyxSound_Stop(&chargeSound.voice);
}

void LabRobot::Update() {
    Enemy::Update();
    // Called whether or not a charge runs: chargeSoundOn only says which way to fade, and the
    // fade-out after a charge still needs these calls.
    chargeSound.Update(Tuning().chargeSound, true, chargeSoundOn, nullptr, nullptr, 0, -1);
}

void LabRobot::Message(OrnMessage* message) {
    if (message->id == kMsgCharacterCollision) {
        Message_CharacterCollision* m = static_cast<Message_CharacterCollision*>(message);
        // Only ever raises the result to 1, so a claim already made by another receiver is not
        // wiped out.
        if (m->result && ClaimsContact()) *m->result = 1;
    }
    Enemy::Message(message);
    chargeSound.Message(message);
}

// ---- the pattern ----

void LabRobot::IncrementAttackIndex() {
    attackIndex++;
    // The end code is skipped as soon as it is reached and never stays current: with two codes
    // before it the index goes 0, 1, 0. There is no length check, so each pattern must contain
    // patternEnd.
    if (Tuning().pattern[attackIndex] == Tuning().patternEnd) attackIndex = 0;
}

bool LabRobot::CurrentIs(const OrnAnim* anim) const {
    // A null clip never matches, even when no clip is playing.
    return anim && animScript.current.anim == anim;
}

void LabRobot::Play(OrnAnim* anim, float blend) {
    PlayAnim(anim, blend);
    if (!trace.on) return;
    const OrnVector3 at = GetPosition();
    OSReport("robot: t=%.2f %s id %d sub %d plays %s at %.1f %.1f %.1f\n", double(gb.levelTime),
             descriptor && descriptor->name ? descriptor->name : "?", id, attackFsm.GetState(),
             anim && anim->name ? anim->name : "-", double(at.x), double(at.y), double(at.z));
}

void LabRobot::FreezeTarget() {
    if (!moveTarget) return;
    const OrnVector3 at = *moveTarget;
    SetStaticTargetPos(at);
}

void LabRobot::FollowTarget() {
    // Passes the address of the live position, where FreezeTarget passes a copy of the point.
    if (targetChar) SetDynamicTargetPos(&targetChar->movement.pos);
}

// ---- the Attack super-state ----

void LabRobot::AttackInit() {
    Enemy::AttackInit();
    if (targetChar) {
        SetDynamicTargetPos(&targetChar->movement.pos);
        // Tested before the first attack is chosen, because Update_Charge falls back to idle
        // without movement line of sight.
        lineOfSight.TestLOS(&movement.pos, &targetChar->movement.pos, kLOSMovement);
    }
    DoNextAttack();
    gb.gameStateData.SetEnemyEncountered(Tuning().encounter, true);
}

void LabRobot::AttackUpdate() {
    Enemy::AttackUpdate();
    lineOfSight.Update();
    // The test runs twice a frame; a switch by the first leaves no sub-state to run, and a
    // second test from the new state would enter it again.
    if (GetState() == kEnemyAttack && !AttackTransition()) attackFsm.Update(this);
    // During the no-turn clip targetYaw keeps its last value, so a target can sidestep the swing.
    if (!targetChar || CurrentIs(NoTurnAnim())) return;
    const OrnVector3 offset = targetChar->movement.pos - movement.pos;
    movement.targetYaw = NyxMath_GetYaw(offset);
    const float along = Dot(offset, Facing());
    const LabRobotDescriptor* t = Robot();
    if (along > 0.0f && along < kTurnBand && !CurrentIs(t->turnLeft)) Play(t->turnLeft);
}

void LabRobot::SeparationPush() {
    if (!targetChar) return;
    const OrnVector3 offset = targetChar->movement.pos - movement.pos;
    // The offset points at the target, so subtracting it drives the robot away. Offsets of 60 in x
    // and z give 7200 and push; 70 and 70 give 9800 and do not.
    if (std::fabs(offset.y) < kPushHeight && offset.x * offset.x + offset.z * offset.z < kPushSq)
        movement.vel -= offset;
}

// ---- attack sub-states ----

void LabRobot::Init_AttackIdle() {
    Play(Descriptor()->anims.attackIdle[0]);
    speed = 0.0f;
}

void LabRobot::Update_AttackIdle() {
    SeparationPush();
    if (IsAnimDone()) DoNextAttack();
}

void LabRobot::Update_Melee() {
    SeparationPush();
    if (IsAnimDone()) DoNextAttack();
}

void LabRobot::Init_Charge() {
    Play(Robot()->walk);
    speed = kLabRobotChargeSpeed;
    chargeSoundOn = true;
    FollowTarget();
}

void LabRobot::Deinit_Charge() {
    chargeSoundOn = false;
}

void LabRobot::Update_Charge() {
    const LabRobotDescriptor* t = Robot();
    const LabRobotTuning& k = Tuning();
    // Checked every frame, so losing sight breaks off the charge in mid-clip; the choices further
    // down wait for the clip to end.
    if (!lineOfSight.HasMovementLOS()) {
        SetAttack(kLabRobotAttackIdle);
        speed = 0.0f;
        return;
    }
    if (!IsAnimDone()) return;
    // Only a prop's collision item met on the ground stops the charge with a fall.
    if (movement.ground && movement.wallProp) {
        SetAttack(k.flinchFallState);
        return;
    }
    // Squared below to match MagnitudeSquared: a share of 0.5 and a maximum of 1800 would need
    // more than 900, compared as 810000.
    const float runAbove = k.runAboveShare * movement.maxSpeed;
    if (CurrentIs(t->walk) && movement.vel.MagnitudeSquared() > runAbove * runAbove) {
        Play(t->run);
        speed = kLabRobotRunSpeed;
        return;
    }
    if (CurrentIs(t->run)) {
        if (distanceSqToTarget <= k.walkWithinSq ||
            distanceSqHomeToTarget > Descriptor()->homeDistanceSq) {
            Play(t->walk);
            // With speed at 0 the robot slows during this walk clip. If it is still above the run
            // threshold when the clip ends, it runs again; otherwise the next attack is chosen.
            speed = 0.0f;
        }
        return;
    }
    // Reached when a walk ends too slow to run, or when another clip, such as the left turn, has
    // replaced the walk or run.
    DoNextAttack();
}

void LabRobot::Init_FlinchFall() {
    Play(Robot()->fallFlinch);
    speed = 0.0f;
    // The fall stops the robot dead, while the spin only zeroes speed and keeps the present
    // velocity.
    movement.vel = OrnVector3(0.0f, 0.0f, 0.0f);
}

void LabRobot::Init_FlinchSpin() {
    Play(Robot()->spinFlinch);
    speed = 0.0f;
}

void LabRobot::Update_Flinch() {
    if (IsAnimDone()) DoNextAttack();
}

// ---- hits ----

void LabRobot::HandleProjectileCollision(Message_ProjectileCollision* hit) {
    HandleHit(hit);
    if (trace.on) OSReport("enemy: hit kind %d reply %d\n", hit->projectileKind, hit->handled);
}

void LabRobot::HandleHit(Message_ProjectileCollision* hit) {
    const LabRobotTuning& k = Tuning();
    switch (hit->projectileKind) {
    case kProjectileLightBeam:
    case kProjectileLightShot:
        if (k.lightGunReplies) hit->handled = kProjectileReflect;
        return;
    case kProjectileSpiral:
        // A robot already spinning ignores the ray, so a sustained hit costs one point per spin,
        // not one per message.
        if (attackFsm.GetState() == k.flinchSpinState) return;
        DoDamage();
        if (hitPoints > 0) {
            // Entering Attack runs AttackInit, which follows the target and picks an attack of its
            // own. The flinch and the freeze must therefore come afterwards, or they would be
            // overwritten.
            SetState(kEnemyAttack, true);
            SetAttack(k.flinchSpinState);
            FreezeTarget();
        } else {
            // Called before the death state is entered, so a type's override can prepare for it.
            KilledBy(kProjectileSpiral);
            SetState(kEnemyDeath, false);
        }
        return;
    case kProjectileWarpBall:
        // Unlike the spiral there is no check for a flinch in progress: each warp hit costs a
        // point and restarts the fall.
        DoDamage();
        if (IsDead()) {
            KilledBy(kProjectileWarpBall);
            SetState(kEnemyDeath, false);
        } else {
            SetState(kEnemyAttack, true);
            SetAttack(k.flinchFallState);
            FreezeTarget();
        }
        return;
    default:
        Enemy::HandleProjectileCollision(hit);
        speed = 0.0f;
        return;
    }
}
