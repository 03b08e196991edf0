// How Vexobot is beaten on the ride: the collapse under a full coat of gum and the arm that
// blows up after it (rounds 6 and 7), the spin that throws the gum off, the grab, the throw
// into a wall and the landing (round 8), and the arms' sweep that hurts what they pass through.
#include <cmath>

#include "console/os/os.h"
#include "engine/collision/collision.h"
#include "engine/core/globals.h"
#include "engine/core/math/random.h"
#include "engine/fx/particles.h"
#include "engine/input/rumble.h"
#include "engine/render/model.h"
#include "game/bosses/vexobot.h"
#include "game/bosses/vexobotmessages.h"
#include "game/bosses/w6ccontroller.h"
#include "game/camera/cameramessages.h"
#include "game/camera/gamecamera.h"
#include "game/effects/gameparticles.h"
#include "game/framework/gameglobals.h"
#include "game/gadgets/projectile.h"
#include "game/hero/hero.h"
#include "game/physics/gametools.h"

namespace {

const int kRecoverFlashes = 5;
const float kSpinRate = 6.0f * kPi;
// With 5 stuck blobs the spin lasts 1.0 + 5 * 0.1 = 1.5 seconds.
const float kSpinBase = 1.0f, kSpinPerBlob = 0.1f;
const float kSpinShotSpeed = 1000.0f;
const int kSpinShotChance = 500; // in 1024
const float kCrushReach = 120.0f, kCrushBody = 100.0f, kCrushRaise = 50.0f;
const float kThrownDrag = 3.0f;
const float kWallShakeRange = 4000.0f;
const float kWallShakeStrength = 0.4f;
const float kBlastTick = 0.05f;
const float kBlastScatter = 20.0f;
// The strength climbs 0.1, 0.3, 0.5 and so on to 1.9 and ends the blast at 2.1, so the arm is
// swept ten times. kBlastEnd also bounds the progress of each sweep, so changing it alters both
// the number of sweeps and where one ends.
const float kBlastStart = 0.1f, kBlastStep = 0.2f, kBlastEnd = 2.0f;

} // namespace

// ---- the gum collapse ----

void Vexobot::Recover() {
    // The flashes count down only while the field counts as on, so switching it on belongs with
    // starting them.
    bFullyGummed = 0;
    if (gum.model) gum.Reset();
    ForceFieldOn();
    FlashForceField(kRecoverFlashes);
    W6C_SendBare(controller, kMsgVexobotFieldOn);
}

// The clip being played is the state: gumAnim, then gumFallDown, then punchUpShock if the arm was
// lost. With any other clip playing the collapse starts from the beginning, so a call made after
// idle01 is back would run it again.
void Vexobot::GumCollapseUpdate() {
    const VexobotAnims& a = Type()->vexAnims;
    // Round 7 costs the left arm, round 6 the right.
    const int arm = Stage() == kW6CRoundBattle2 ? 0 : 1;
    if (!Playing(a.gumAnim) && !Playing(a.gumFallDown) && !Playing(a.punchUpShock)) {
        Play(a.gumAnim);
        return;
    }
    if (Playing(a.gumAnim)) {
        if (!IsAnimDone()) return;
        Play(a.gumFallDown);
        // Called on the change of clip, so once per collapse; it takes one off the arm's count,
        // and a call on each update would run that count below zero.
        StartExplodeArm(arm);
        return;
    }
    if (Playing(a.gumFallDown)) {
        OrnProp* target = GetVexobotTarget();
        // Tested on each update of the fall and ahead of the end-of-clip check, so the last update
        // of the clip can still crush. The reach is 120 + 100 = 220 units.
        if (target && model && chestNode >= 0 &&
            HitObject(target->model, model->GetNodeWorldPosition(chestNode), kCrushReach,
                      kCrushBody, kCrushRaise)) {
            if (trace.on) OSReport("vexobot: crush\n");
            Hero_Hurt(kHeroHurtImpact);
            W6C_SendBare(dorvinBot, kMsgVexobotRobotHit);
        }
        if (!IsAnimDone()) return;
        // A count still above zero means the arm held: idle01 and recovery follow at once. With
        // the arm lost, recovery waits for the end of punchUpShock, unless that clip is missing
        // and there is no end to wait for.
        Play(armPresent[arm] ? a.idle01 : a.punchUpShock);
        if (Playing(a.idle01) || !a.punchUpShock) Recover();
        return;
    }
    if (IsAnimDone()) {
        Play(a.idle01);
        Recover();
    }
}

// ---- the arm explosion ----

void Vexobot::StartExplodeArm(int arm) {
    // armPresent is a count, and the blast starts only on the step to exactly 0: from 2 to 1
    // nothing is seen, from 1 to 0 the arm blows up.
    if (arm < 0 || arm > 1) return;
    armPresent[arm] -= 1;
    if (armPresent[arm] != 0) return;
    explodeArm = arm;
    explodeTimer = explodeProgress = 0.0f;
    // A strength above 0 is also what makes ArmExplodeUpdate run.
    explodeStrength = kBlastStart;
}

OrnVector3 Vexobot::NodeOrPosition(int node) {
    return model && node >= 0 ? model->GetNodeWorldPosition(node) : GetPosition();
}

void Vexobot::BlastParticle(const OrnVector3& at) {
    const bool fire = OrnRand_Int(&viewSeed, 0, 2) == 0;
    OrnParticleSystem* system = fire ? static_cast<OrnParticleSystem*>(gb.fireParticleSystem)
                                     : static_cast<OrnParticleSystem*>(gb.smokePuffParticleSystem);
    OrnParticle* p = Vexobot_EmitParticle(system, at);
    if (!p) return;
    OrnParticleSystem::Data* d = OrnParticleSystem::DataOf(p);
    // Either branch makes one draw, so the draws after it line up for fire and smoke alike. At
    // strength 1.9 fire is scaled 3.8 to 7.6 and smoke 0.38 to 1.52.
    d->sizeScale = explodeStrength * (fire ? OrnRand_Float(&viewSeed, 2.0f, 4.0f)
                                           : OrnRand_Float(&viewSeed, 0.2f, 0.8f));
    const float vx = OrnRand_Float(&viewSeed, -50.0f, 50.0f);
    const float vy = OrnRand_Float(&viewSeed, -50.0f, 50.0f);
    const float vz = OrnRand_Float(&viewSeed, -50.0f, 50.0f);
    d->velocity = OrnVector3(vx, vy, vz);
    d->spin = OrnRand_Float(&viewSeed, -kPi / 5.0f, kPi / 5.0f);
    d->alphaScale = 1.0f;
}

void Vexobot::ArmExplodeUpdate() {
    if (!(explodeStrength > 0.0f)) return;
    const int arm = explodeArm == 0 ? 0 : 1;
    // 1.
    const OrnVector3 u = NodeOrPosition(armNodes[arm][2]);
    const OrnVector3 f = NodeOrPosition(armNodes[arm][1]);
    const OrnVector3 h = NodeOrPosition(armNodes[arm][0]);
    // 2.
    explodeTimer -= gUpdateTimeDelta;
    // Advanced on each update, whether or not a particle is due, and not scaled by the time step:
    // a sweep from 0 to 2 takes about 10 to 20 updates.
    explodeProgress += OrnRand_Float(0.1f, 0.2f);
    // 3.
    if (explodeTimer >= 0.0f) return;
    // Added and not set, so the overshoot carries over: a timer at -0.01 goes to 0.04 and the
    // average pace stays at one particle per 0.05 seconds.
    explodeTimer += kBlastTick;
    // One draw a statement (several in one call's arguments come in the compiler's order): the
    // last component first, as the other particles do.
    const float sz = OrnRand_Float(&viewSeed, -kBlastScatter, kBlastScatter);
    const float sy = OrnRand_Float(&viewSeed, -kBlastScatter, kBlastScatter);
    const float sx = OrnRand_Float(&viewSeed, -kBlastScatter, kBlastScatter);
    const OrnVector3 scatter(sx, sy, sz);
    // Progress 0 to 1 runs from node 2 to node 1 of the arm, 1 to 2 from node 1 to node 0: 0.4
    // lies 40% along the first stretch, 1.5 halfway along the second.
    if (explodeProgress <= 1.0f)
        BlastParticle(u + (f - u) * explodeProgress + scatter);
    else if (explodeProgress < kBlastEnd)
        BlastParticle(f + (h - f) * (explodeProgress - 1.0f) + scatter);
    if (explodeProgress < kBlastEnd) return;
    explodeProgress = OrnRand_Float(0.0f, 0.5f);
    explodeStrength += kBlastStep;
    if (explodeStrength <= kBlastEnd) return;
    if (armPresent[arm] == 0) {
        ShowArm(arm, false);
        if (trace.on) OSReport("vexobot: arm %d gone\n", arm);
        W6C_SendBare(controller, kMsgVexobotRoundEvent);
    }
    // Stops the method until the next StartExplodeArm, so the controller gets one event per blast.
    explodeStrength = 0.0f;
}

// ---- the arms' sweep ----

void Vexobot::CheckArmHitHero() {
    OrnProp* target = GetVexobotTarget();
    if (!model || !target) return;
    // Its own item is off so that the ray along the arm can't hit the boss itself, and the hero's
    // is on so that it can be hit. Both must be put back as they were, so nothing in the loop may
    // return; it skips with continue.
    const bool saved = collisionInfo.enabled;
    collisionInfo.enabled = false;
    OrnCollisionInfo* hero = target == gb.HeroCharacter() ? Hero_CollisionInfo() : nullptr;
    const bool heroSaved = hero && hero->enabled;
    if (hero) hero->enabled = true;
    for (int arm = 0; arm < 2; arm++) {
        if (!armPresent[arm] || armNodes[arm][0] < 0 || armNodes[arm][2] < 0) continue;
        OrnCollisionResult hit{};
        const OrnVector3 from = model->GetNodeWorldPosition(armNodes[arm][0]);
        const OrnVector3 to = model->GetNodeWorldPosition(armNodes[arm][2]);
        if (!OrnCollision_RayCollide(from, to, &hit, ORN_COLLISION_DYNAMIC, 0)) continue;
        if (!hit.info || hit.info->owner != target) continue;
        Hero_Hurt(kHeroHurtImpact);
        if (target == dorvinBot) W6C_SendBare(dorvinBot, kMsgVexobotRobotHit);
    }
    if (hero) hero->enabled = heroSaved;
    collisionInfo.enabled = saved;
}

// ---- GloopSpin: the gum spun off ----

void Vexobot::GloopSpinInit() {
    Play(Type()->vexAnims.idle01);
    if (gum.stuckCount < 1) {
        SubstateTransition(kVexTransitionNext);
        return;
    }
    // The spin needs the motion flags cleared and no angular drag, which would slow it down.
    // GloopSpinUpdate sets the heading flag and the drag again at the end.
    movement.motionFlags = 0;
    movement.angularDrag = 0.0f;
    movement.angVel = OrnVector3(0.0f, kSpinRate, 0.0f);
    subTimer = kSpinBase + kSpinPerBlob * float(gum.stuckCount);
}

void Vexobot::GloopSpinUpdate() {
    const OrnVector3 at =
        NodeOrPosition(upperArmLNode) - OrnVector3(0.0f, OrnRand_Float(0.0f, 100.0f), 0.0f);
    const OrnVector3 z = matrix ? matrix->GetZAxis() : OrnVector3(0.0f, 0.0f, 1.0f);
    OrnVector3 vel = z * -kSpinShotSpeed;
    // The vertical speed replaces the one from the body's axis, so a blob leaves upwards even if
    // the body is tilted.
    vel.y = OrnRand_Float(200.0f, 300.0f);
    ProjectileManager* gun = Type()->gumProjectileManager;
    // The draw stands before the test of gun, so the random stream advances equally with or
    // without one.
    if (OrnRand_Int(0, 1024) < kSpinShotChance && gun)
        gun->CreateProjectile(at, vel, nullptr, nullptr);
    subTimer -= gUpdateTimeDelta;
    if (subTimer >= 0.0f) return;
    FaceHeadingFlag(true);
    movement.angularDrag = kPi;
    movement.angVel = OrnVector3(0.0f, 0.0f, 0.0f);
    if (gum.model) gum.Reset();
    SubstateTransition(kVexTransitionNext);
}

// ---- ThrowMe: held, thrown, landed ----

void Vexobot::ThrowLanded() {
    bFullyGummed = 0;
    if (gum.model) gum.Reset();
    // With no hit points left the field stays off and the sub-state goes on, which lets
    // ThrowMeUpdate play the last clip and report the defeat.
    if (hitPoints < 1) return;
    ForceFieldOn();
    FlashForceField(kRecoverFlashes);
    W6C_SendBare(controller, kMsgVexobotFieldOn);
    SubstateTransition(kVexTransitionEnd);
}

// As in the collapse, the clip is the state: held, thrown, then either the wall fall and stand or
// the recovery spin. Only the way over the wall costs a hit point.
void Vexobot::ThrowMeUpdate() {
    const VexobotAnims& a = Type()->vexAnims;
    const float dt = gUpdateTimeDelta;
    if (Playing(a.beingGrabbed)) {
        // Held at 1 during the grab, so the throw has a full second to meet a wall before it
        // counts as a miss.
        subTimer = 1.0f;
        return;
    }
    if (Playing(a.beingThrown)) {
        subTimer -= dt;
        if (movement.contactFlags & kContactWall) {
            speed = 0.0f;
            FaceHeadingFlag(false);
            movement.angularDrag = 0.0f;
            movement.drag = kThrownDrag;
            GravityBack();
            movement.vel = movement.accel = OrnVector3(0.0f, 0.0f, 0.0f);
            Play(a.thrownIntoWallFall);
            if (gb.camera) {
                ShakeCameraMessage shake;
                shake.Init(OrnVector3(0.0f, 110.0f, 0.0f), false);
                gb.camera->Message(&shake);
            }
            OrnProp* target = GetVexobotTarget();
            const float d =
                target ? std::sqrt((TargetPosition(target) - GetPosition()).MagnitudeSquared())
                       : kWallShakeRange;
            // At 1000 units the rumble is 0.4 * 0.75 = 0.3; from 4000 units on, or without a
            // target, it is 0.
            const float s =
                kWallShakeStrength * (1.0f - Tools_Clamp(d / kWallShakeRange, 0.0f, 1.0f));
            OrnRumble_Play(InputDevices(0), s, s, 3.0f * dt, 16, 4.0f);
            if (trace.on) OSReport("vexobot: thrown wall hp %d\n", hitPoints);
        } else if (subTimer < 0.0f) {
            movement.vel = movement.accel = OrnVector3(0.0f, 0.0f, 0.0f);
            Play(a.thrownRecoverSpin);
            movement.drag = kThrownDrag;
            if (trace.on) OSReport("vexobot: thrown floor hp %d\n", hitPoints);
        }
        return;
    }
    if (Playing(a.thrownRecoverSpin)) {
        // DoCheckLand changes the steering when it succeeds, so it is asked only once the clip is
        // over.
        if (IsAnimDone() && DoCheckLand()) {
            ThrowLanded();
            Play(a.idle01);
        }
        return;
    }
    if (Playing(a.thrownIntoWallFall)) {
        if (!DoCheckLand()) return;
        // Repeated after each successful DoCheckLand, which goes back to the ground's steering
        // while the clip may still be running.
        FaceHeadingFlag(false);
        movement.angularDrag = 0.0f;
        if (!IsAnimDone()) return;
        // Taken once, as the change of clip below leaves this branch. From 1 it goes to 0 and
        // ThrowLanded returns early.
        hitPoints -= 1;
        ThrowLanded();
        Play(a.thrownIntoWallStand);
        return;
    }
    if (Playing(a.thrownIntoWallStand) && IsAnimDone() && hitPoints == 0 &&
        Round() == kW6CRoundBattle3) {
        // Moving from 0 to -1 keeps the event from being sent again on the next update.
        hitPoints = -1;
        W6C_SendBare(controller, kMsgVexobotRoundEvent);
    }
}

void Vexobot::ThrowMeDeinit() {
    // Runs however the sub-state is left, so a throw cut short in the air doesn't pass its flight
    // settings on.
    movement.drag = kThrownDrag;
    GravityBack();
}
