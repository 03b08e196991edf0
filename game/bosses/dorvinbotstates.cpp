// DorvinBot's body states (parked, idle, driving, running), its gum gun and its claw arm, and
// the ring that keeps it in the arena while it throws the boss.
#include <cmath>

#include "engine/core/globals.h"
#include "engine/core/math/nyxmath.h"
#include "engine/core/math/random.h"
#include "engine/input/nyxinput.h"
#include "engine/render/model.h"
#include "engine/sound/nyxsound.h"
#include "game/bosses/dorvinbot.h"
#include "game/bosses/vexobotmessages.h"
#include "game/camera/gamecamera.h"
#include "game/framework/gameglobals.h"
#include "game/gadgets/projectile.h"
#include "game/hero/hero.h"
#include "game/physics/gametools.h"

namespace {

// Turns pad input into the robot's motion, shots and grabs. The body updates write acceleration
// and target yaw into movement and switch states with SetBodyState, while UpdateFiring runs the
// gun and then calls UpdateArm, a second machine kept in armState. The two machines meet in their
// conditions: a shot or a grab starts only from idle or walk, and a run cannot start while
// IsThrowing is true. RestrictMovement also hangs on IsThrowing.
typedef void (Mountable::*MountFn)();
template <typename F> constexpr MountFn M(F fn) {
    return static_cast<MountFn>(fn);
}

const float kIdleLow = 5.0f, kIdleHigh = 10.0f;
const float kMoveThrust = 1800.0f, kRunThrust = 3500.0f;
const float kMoveTracks = 0.1f, kRunTracks = 0.2f;
const float kShotSpeed = 1600.0f, kShotRise = 500.0f;
const float kGunCooldown = 0.3f;
const int kGunSound = 73;
const int kGrabSound = 519;
const float kArenaRadius = 2500.0f;
const float kCogNear = 800.0f;
const float kCogShrink = 0.8f;
const float kCogShrinkMost = -500.0f;

const NyxInput* Input() {
    return Hero_Input();
}

bool Held(const NyxInput* in, int button) {
    return in && in->current[button] != 0.0f;
}

bool Finished(const OrnAnimScript& s) {
    return !s.current.anim || (s.current.state & kAnimStateEnded) != 0;
}

OrnVector3 CameraForward() {
    return gb.camera ? gb.camera->GetXZDir() : OrnVector3(0.0f, 0.0f, -1.0f);
}

float HorizontalDistance(const OrnVector3& a, const OrnVector3& b) {
    const float dx = a.x - b.x, dz = a.z - b.z;
    return std::sqrt(dx * dx + dz * dz);
}

} // namespace

// No row has an exit function, so what a state leaves in movement stays until other code writes
// it: a walk sets turnRate to 3, a run to 1, and idle sets neither.
const ImmediateFSM<Mountable>::State dorvinBotStates[kDorvinBotStates] = {
    {M(&DorvinBot::InactiveInit), nullptr, nullptr, nullptr},
    {M(&DorvinBot::IdleInit), nullptr, M(&DorvinBot::IdleUpdate), nullptr},
    {M(&DorvinBot::MoveInit), nullptr, M(&DorvinBot::MoveUpdate), nullptr},
    {M(&DorvinBot::MoveFastInit), nullptr, M(&DorvinBot::MoveFastUpdate), nullptr},
};

// ---- the body states ----

void DorvinBot::InactiveInit() {
    DorvinEnableSubObject(false);
}

void DorvinBot::IdleInit() {
    idleTimer = OrnRand_Float(kIdleLow, kIdleHigh);
    movement.accel = OrnVector3(0.0f, 0.0f, 0.0f);
    if (animScript) animScript->SetAnim(anims.idle01, 1.0f, 0.2f, 0);
}

// Run is tested before the stick, so holding both skips the walk. The timer falls on each update
// but is read only when a clip has ended, so idle02 or idle03 starts at the first clip end after
// it passes zero.
void DorvinBot::IdleUpdate() {
    idleTimer -= gUpdateTimeDelta;
    const NyxInput* in = Input();
    if (Held(in, kDorvinBotRun) && !IsThrowing()) {
        SetBodyState(kDorvinBotMoveFast);
        return;
    }
    if (in && (in->stickX != 0.0f || in->stickY != 0.0f)) {
        SetBodyState(kDorvinBotMove);
        return;
    }
    if (!animScript || !Finished(*animScript)) return;
    if (idleTimer < 0.0f) {
        animScript->SetAnim(OrnRand_Int(0, 2) == 0 ? anims.idle02 : anims.idle03, 1.0f, 0.2f, 0);
        idleTimer = OrnRand_Float(kIdleLow, kIdleHigh);
    } else {
        animScript->SetAnim(anims.idle01, 1.0f, 0.2f, 0);
    }
}

void DorvinBot::MoveInit() {
    movement.turnRate = 3.0f;
    if (animScript) animScript->SetAnim(anims.walk01, 1.0f, 0.3f, 0);
}

void DorvinBot::MoveUpdate() {
    const NyxInput* in = Input();
    movement.accel = Tools_StickWalk(CameraForward(), in ? in->stickX : 0.0f,
                                     in ? in->stickY : 0.0f, kMoveThrust);
    // Zero thrust doubles as the test for a centred stick. It must come before the yaw is taken,
    // because a zero vector has no heading.
    if (movement.accel.MagnitudeSquared() == 0.0f) {
        SetBodyState(kDorvinBotIdle);
        return;
    }
    MoveTracks(kMoveTracks);
    movement.targetYaw = NyxMath_GetYaw(movement.accel);
    if (Held(in, kDorvinBotRun) && !IsThrowing()) SetBodyState(kDorvinBotMoveFast);
}

void DorvinBot::MoveFastInit() {
    if (animScript) animScript->SetAnim(anims.run01, 1.0f, 0.3f, 0);
    movement.turnRate = 1.0f;
}

void DorvinBot::MoveFastUpdate() {
    const NyxInput* in = Input();
    // Held is false for a null pad, so in can be read below. Letting go leads to idle even with
    // the stick pushed; idle then moves on to the walk.
    if (!Held(in, kDorvinBotRun)) {
        SetBodyState(kDorvinBotIdle);
        return;
    }
    // In a run the stick only steers: its direction sets the yaw to turn to, while the thrust
    // follows the current facing, so the path is a curve. A centred stick aims at the present
    // heading.
    const OrnVector3 stick = Tools_StickWalk(CameraForward(), in->stickX, in->stickY, 1.0f);
    movement.targetYaw =
        stick.MagnitudeSquared() != 0.0f ? NyxMath_GetYaw(stick) : NyxMath_GetYaw(Facing());
    movement.accel = Facing() * kRunThrust;
    MoveTracks(kRunTracks);
    if (animScript && Finished(*animScript)) animScript->SetAnim(anims.run01, 1.0f, 0.3f, 0);
}

// ---- the gun and the claw ----

void DorvinBot::ArmPlay(OrnAnim* anim, int state) {
    armScript.SetAnim(anim, 1.0f, 0.0f, 0);
    armState = state;
}

// Grab takes the arm from ready to reaching, and a hit goes on through lifting to spinning, which
// lasts until grab is pressed again and throws. The clip's end is read before the switch, so a
// clip started here is not judged until the next call.
void DorvinBot::UpdateArm() {
    const NyxInput* in = Input();
    const bool grab = Dorvin_ButtonNewlyPressed(in, kDorvinBotGrab);
    const bool free = State() == kDorvinBotIdle || State() == kDorvinBotMove;
    Animation* skeleton = model && rightShoulderNode >= 0 ? model->animation : nullptr;
    if (armState != kDorvinBotArmReady) armScript.Animate(skeleton, rightShoulderNode);
    const bool finished = Finished(armScript);
    OrnVector3 at = movement.pos;
    switch (armState) {
    case kDorvinBotArmReady:
        if (free && grab) ArmPlay(anims.armGrab, kDorvinBotArmReaching);
        break;
    case kDorvinBotArmReaching: {
        if (!finished) break;
        // The boss answers by writing into this same message. With grabbed preset to false, a test
        // nobody fills in becomes a miss.
        Message_VexobotGrabTest test;
        const OrnVector3 hand = ClawPos(), dir = Facing();
        test.handPos = OrnVector4(hand.x, hand.y, hand.z, 1.0f);
        test.direction = OrnVector4(dir.x, dir.y, dir.z, 0.0f);
        test.grabOrigin = OrnVector4(0.0f, 0.0f, 0.0f, 0.0f);
        test.grabbed = false;
        // Without a boss there is nobody to hold: the claw closes on air.
        if (vexobot) vexobot->Message(&test);
        if (!test.grabbed) {
            ArmPlay(anims.armMiss, kDorvinBotArmMissed);
            break;
        }
        ArmPlay(anims.armLift, kDorvinBotArmLifting);
        holdingBoss = true;
        grabOffset = OrnVector3(test.grabOrigin.x, test.grabOrigin.y, test.grabOrigin.z);
        NyxSound_Play3d(kGrabSound, &at, 0, -1, 0.0f, 0.0f);
        break;
    }
    case kDorvinBotArmLifting:
        if (finished) ArmPlay(anims.armSpin, kDorvinBotArmSpinning);
        break;
    case kDorvinBotArmSpinning:
        if (grab) ArmPlay(anims.armThrow, kDorvinBotArmThrowing);
        break;
    case kDorvinBotArmThrowing:
    case kDorvinBotArmMissed:
        if (finished) armState = kDorvinBotArmReady;
        break;
    default:
        armState = kDorvinBotArmReady;
        break;
    }
}

void DorvinBot::UpdateFiring() {
    const float dt = gUpdateTimeDelta;
    if (gunAnimating) {
        gunScript.Animate(model && leftShoulderNode >= 0 ? model->animation : nullptr,
                          leftShoulderNode);
        if (Finished(gunScript)) gunAnimating = false;
    }
    gunCooldown -= dt;
    const bool free = State() == kDorvinBotIdle || State() == kDorvinBotMove;
    // The cooldown must fall below zero, not just reach it. With 0.125 s frames a shot's 0.3 goes
    // 0.175, 0.05, -0.075, so the third frame can fire again.
    if (free && Dorvin_ButtonNewlyPressed(Input(), kDorvinBotFire) && gunCooldown < 0.0f) {
        gunAnimating = true;
        gunScript.SetAnim(anims.rangedLoop01, 1.0f, 0.0f, 0);
        OrnVector3 at = movement.pos;
        NyxSound_Play3d(kGunSound, &at, 0, -1, 0.0f, 0.0f);
        const OrnVector3 muzzle =
            model && gunMuzzle >= 0 ? model->GetRefPointWorldPosition(gunMuzzle) : movement.pos;
        OrnVector3 vel = Facing() * kShotSpeed;
        vel.y = kShotRise;
        if (gunManager) gunManager->CreateProjectile(muzzle, vel, this, &collisionInfo);
        gunCooldown = kGunCooldown;
    }
    UpdateArm();
}

void DorvinBot::RestrictMovement() {
    if (!IsThrowing()) return;
    float radius = kArenaRadius;
    for (OrnProp* cog : cogs) {
        if (!cog) continue;
        const float d = HorizontalDistance(DorvinBot_PropPos(cog), movement.pos);
        if (d >= kCogNear) continue;
        // The first cog in the list nearer than 800 pulls the ring in by 0.8 per unit, to 500 at
        // most: at 300 the radius is 2500 - 400 = 2100, and from 175 inward it stays 2000.
        radius =
            kArenaRadius + std::fmax(kCogShrinkMost, std::fmin(0.0f, kCogShrink * (d - kCogNear)));
        break;
    }
    const OrnVector3 origin(0.0f, 0.0f, 0.0f);
    const float r = HorizontalDistance(movement.pos, origin);
    if (r <= radius) return;
    if (r > radius + 0.5f) {
        movement.accel = OrnVector3(0.0f, 0.0f, 0.0f);
        movement.vel = movement.vel * 0.1f;
    }
    const OrnVector3 out(movement.pos.x / r, 0.0f, movement.pos.z / r);
    // The pull is twice the overshoot per second: 100 units outside with a 0.02 s frame moves the
    // robot 4 units in. r is above the radius here, so the division cannot meet zero.
    movement.pos = movement.pos - out * (100.0f * gUpdateTimeDelta * (r - radius) / 50.0f);
}
