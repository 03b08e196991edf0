// The hero's ground states, Idle and Walking, and the ground services the other movement
// states share: the camera-relative stick, the slippery test and sliding, the slip lock, the
// hurting and deadly floors, and the footstep kick-up of particles by the floor's material.
#include <cmath>

#include "engine/core/globals.h"
#include "engine/core/math/nyxmath.h"
#include "engine/core/math/random.h"
#include "engine/input/nyxinput.h"
#include "game/camera/gamecamera.h"
#include "game/effects/gameparticles.h"
#include "game/framework/gamecodes.h"
#include "game/framework/gameglobals.h"
#include "game/hero/dorvin.h"
#include "game/physics/gametools.h"

namespace {

// The stick counts as deflected beyond this squared length.
const float kStickDeadSquared = 0.01f;
// A full stick asks for this speed; the movement component is accelerated by the gap times
// kSteerAccel.
const float kWalkSpeed = 500.0f;
const float kSteerAccel = 12.0f;
// Below this squared length a direction is used as it is, not normalised.
const float kTinySquared = 0.000001f;
// A custom camera matrix whose Z axis leans this steeply takes its Y axis for forward.
const float kSteepAxisY = 0.5f;
// Headings change only for a desired velocity longer than this.
const float kHeadingMinSpeed = 0.01f;
// Surface bits and values the ground states read.
const u32 kSlideSurfaceBit = 0x40000000u;
const u32 kHurtingFloor = 0x20000000u;
const int kSlipLockFrames = 10;
// A slide runs at this speed along the slide direction; a prop slid into is pushed this far.
const float kSlideSpeed = 1000.0f;
const float kSlidePush = 30.000002f;
// The part of a push against the slide that is taken away.
const float kSlideResist = 0.1f;
const float kFlatNormalY = 0.999f;
// Walking: leaving the ground and stopping.
const int kGroundGraceFrames = 4;
const float kWalkDownHeight = 50.0f;
const float kStopSpeed = 20.0f;
// Idle: special idles and their waits.
const float kIdleWait = 10.0f;
const float kSpecialIdleMinWait = 5.0f;
const float kSpecialIdleMaxWait = 10.0f;
const float kIdleBlend = 0.2f;
const float kIdleReturnBlend = 0.25f;
// The animation table's entries used here.
const int kAnimIdle01 = 0;
const int kAnimSpecialIdle01 = 2; // then 3, 4 and "chickenidle" 5
const int kAnimSneak = 6;
const int kAnimWalk = 7;
const int kAnimWalk02 = 8;
const int kAnimRun = 9;
// Gaits by r = speed / 500.
const float kSlowGait = 0.3f;
const float kWalkGait = 0.7f;
const float kGaitBlend = 0.1f;
// The event "FootStep" of the hero's event table and its kick-up.
const int kEventFootStep = 0;
const int kStepCount = 6;
const float kStepSize = 0.8f;
const float kStepVelocityShare = 0.4f;
// The speed at which a step throws its listed count of particles.
const float kKickUpSpeedScale = 400.0f;

bool StickDeflected(const NyxInput* in) {
    return in && in->stickX * in->stickX + in->stickY * in->stickY > kStickDeadSquared;
}

// The foot-step systems a floor's material throws from.
enum KickUpKind { kKickUpNone, kKickUpDust, kKickUpGrass, kKickUpGravel, kKickUpWater };

// The kind and scale of a floor's exact surface flags.
KickUpKind KickUpRow(u32 flags, float* k) {
    *k = 1.0f;
    switch (flags) {
    case 0x8u:
        return kKickUpDust;
    case 0x400u:
    case 0x10000u:
    case 0x200000u:
    case 0x400000u:
    case 0x1000000u:
    case 0x2000000u:
    case 0x4000000u:
        *k = 0.7f;
        return kKickUpDust;
    case 0x8000u:
        return kKickUpGrass;
    case 0x4000u:
        *k = 0.6f;
        return kKickUpGrass;
    case 0x20u:
    case 0x800000u:
        return kKickUpGravel;
    case 0x100u:
        return kKickUpWater;
    default:
        return kKickUpNone;
    }
}

// One system's burst, in the form with or without a velocity; nothing when the level lacks it.
template <typename T>
void EmitStep(T* system, int count, float size, const OrnVector3& pos, const OrnVector3* vel) {
    if (!system) return;
    if (vel)
        system->EmitStep(count, size, pos, *vel);
    else
        system->EmitStep(count, size, pos);
}

void EmitKind(KickUpKind kind, int count, float size, const OrnVector3& pos,
              const OrnVector3* vel) {
    switch (kind) {
    case kKickUpDust:
        EmitStep(gb.footDustParticleSystem, count, size, pos, vel);
        break;
    case kKickUpGrass:
        EmitStep(gb.footGrassParticleSystem, count, size, pos, vel);
        break;
    case kKickUpGravel:
        EmitStep(gb.footGravelParticleSystem, count, size, pos, vel);
        break;
    case kKickUpWater:
        EmitStep(gb.footWaterParticleSystem, count, size, pos, vel);
        EmitStep(gb.footRippleParticleSystem, count, size, pos, vel);
        break;
    case kKickUpNone:
        break;
    }
}

} // namespace

int Dorvin_WalkAnim(float wanted, float r, int clinging, float* speed) {
    *speed = 3.0f * r + 0.5f;
    if (wanted > 0.0f && r < kSlowGait) return clinging > 0 ? kAnimWalk02 : kAnimSneak;
    if (r < kWalkGait) return kAnimWalk;
    *speed = r + 0.5f;
    return kAnimRun;
}

// ---- shared ground services ----

OrnVector3 Dorvin::GetFacing() const {
    if (matrix) {
        const OrnVector3 z = matrix->GetZAxis();
        return OrnVector3(-z.x, -z.y, -z.z);
    }
    const float yaw = movement.rot.y;
    return OrnVector3(std::sin(yaw), 0.0f, -std::cos(yaw));
}

OrnVector3 Dorvin::GetDesiredVelocity() {
    OrnVector3 f(0.0f, 0.0f, 0.0f);
    if (gb.camera && gb.camera->bUseCustomMatrix) {
        const Matrix& m = gb.camera->customMatrix;
        f = m.GetZAxis();
        if (f.y >= kSteepAxisY || f.y <= -kSteepAxisY) f = m.GetYAxis();
    } else if (gb.camera) {
        f = gb.camera->GetXZDir();
    }
    const NyxInput* in = GetInput();
    return Tools_StickWalk(f, in ? in->stickX : 0.0f, in ? in->stickY : 0.0f, kWalkSpeed);
}

bool Dorvin::IsSurfaceSlippery(OrnVector3* slideDir) {
    if (!(movement.contactFlags & kContactGround)) {
        if (slideDir) *slideDir = OrnVector3(0.0f, 0.0f, 0.0f);
        return false;
    }
    if (!(movement.groundResult.flags & kSurfaceSlippery)) return false;
    if (!slideDir) return true;
    const OrnVector3 n = movement.groundResult.normal;
    if (n.y < kFlatNormalY)
        *slideDir = Cross(Cross(OrnVector3(0.0f, 1.0f, 0.0f), n), n);
    else
        *slideDir = GetFacing();
    return true;
}

void Dorvin::HandleSliding() {
    OrnVector3 s;
    if (!IsSurfaceSlippery(&s)) return;
    movement.vel = s * kSlideSpeed;
    OrnProp* wall = movement.wallProp;
    if (!wall) return;
    const OrnVector3 target = wall->matrix ? wall->matrix->GetTranslation() : OrnVector3();
    OrnVector3 d = target - GetPosition();
    const float sq = d.MagnitudeSquared();
    d = sq > kTinySquared ? d * (1.0f / std::sqrt(sq)) : OrnVector3(0.0f, 0.0f, 0.0f);
    Message_Move push;
    push.id = kMsgMove;
    push.move = d * kSlidePush;
    push.done = false;
    wall->Message(&push);
}

void Dorvin::UpdateSlipLock() {
    if (slipLockFrames > 0) slipLockFrames--;
    if (movement.contactFlags & kContactGround) {
        onSlipperySurface = IsSurfaceSlippery(nullptr);
        if (onSlipperySurface) slipLockFrames = kSlipLockFrames;
    } else if (movement.ground && (movement.ground->flags & kSlideSurfaceBit)) {
        slipLockFrames = kSlipLockFrames;
    }
}

void Dorvin::MovementUpdate() {
    if (!movement.ground) return;
    const u32 flags = movement.ground->flags;
    if (flags != kHurtingFloor && flags != kSurfaceLava) return;
    const int state = GetState();
    if (ride.mount || inMineCart || gb.invincible || IsInDieState() ||
        state == kDorvinMiniGame3BBoulder)
        return;
    if (flags == kHurtingFloor) {
        if (state == kDorvinBubbleRoll) return;
        fallDeath = hazardDeath = 0;
        DamageDorvin(true, false);
        return;
    }
    fallDeath = hazardDeath = 0;
    SetState(kDorvinDie);
}

void Dorvin::EmitKickUp(int count, float size, const OrnVector3& pos) {
    if (!movement.ground) return;
    float k;
    const KickUpKind kind = KickUpRow(movement.ground->flags, &k);
    EmitKind(kind, k == 1.0f ? count : int(k * float(count)), k * size, pos, nullptr);
}

void Dorvin::EmitKickUp(int count, float size, const OrnVector3& pos, const OrnVector3& vel) {
    if (!movement.ground) return;
    float k;
    const KickUpKind kind = KickUpRow(movement.ground->flags, &k);
    EmitKind(kind, int(k * float(count) * movement.speed / kKickUpSpeedScale), k * size, pos, &vel);
}

// ---- Idle ----

void Dorvin::IdleInit() {
    SetAnim(&anm[kAnimIdle01], 1.0f, kIdleBlend, 0);
    grab.lastGrabbedLine = nullptr;
    idleTime = kIdleWait;
}

void Dorvin::IdleUpdate() {
    if (specialModel) return;
    HandleSliding();
    movement.Update();
    idleTime -= gUpdateTimeDelta;
    if (animScript.current.state & (kAnimStateEnded | kAnimStateWrapped)) {
        // Four idles to draw from: "chickenidle" is the last.
        const int r = OrnRand_Int(0, 4);
        QW_Anim* special = &anm[kAnimSpecialIdle01 + r];
        const bool playing = special->anims[0] && animScript.current.anim == special->anims[0];
        if (idleTime < 0.0f && OrnRand_Int(0, 4) == 0 && !playing) {
            SetAnim(special, 1.0f, kIdleBlend, 0);
            idleTime = OrnRand_Float(kSpecialIdleMinWait, kSpecialIdleMaxWait);
        } else {
            SetAnim(&anm[kAnimIdle01], 1.0f, kIdleReturnBlend, 0);
        }
    }
    UpdateSlipLock();
    if (CheckForJump()) return;
    if (StickDeflected(GetInput()) && !controllingRusko && !duplicateActive)
        SetState(kDorvinWalking);
    CheckForGrabbing();
}

// ---- Walking ----

void Dorvin::WalkingInit() {
    grab.lastGrabbedLine = nullptr;
}

void Dorvin::WalkingUpdate() {
    OrnVector3 d = GetDesiredVelocity();
    OrnVector3 s;
    if (IsSurfaceSlippery(&s)) {
        d = d - s * (kSlideResist * std::min(0.0f, Dot(d, s)));
    } else if (movement.contactFlags & kContactGround) {
        d = d * movement.groundResult.normal.y;
    }
    const int clinging = ClingingZorVans();
    d = d * (float(4 - clinging) * 0.25f);
    const float wanted = d.Magnitude();
    if (wanted > kHeadingMinSpeed) movement.targetYaw = NyxMath_GetYaw(d);
    movement.accel = d * kSteerAccel;
    HandleSliding();
    movement.Update();

    float speed = 0.0f;
    const int gait =
        Dorvin_WalkAnim(wanted, movement.vel.Magnitude() / kWalkSpeed, clinging, &speed);
    SetAnim(&anm[gait], speed, kGaitBlend, kSetAnimKeepPos);
    if (animScript.CheckEvent(kEventFootStep))
        EmitKickUp(kStepCount, kStepSize, GetPosition(), movement.vel * kStepVelocityShare);

    UpdateSlipLock();
    if (!(movement.contactFlags & kContactGround) && !onSlipperySurface) {
        jump.groundGraceFrames = kGroundGraceFrames;
        float height = 0.0f;
        if (!movement.GetHeightAboveGround(&height) || height > kWalkDownHeight) {
            jump.jumpStartY = GetPosition().y;
            SetState(kDorvinFalling);
            return;
        }
    }
    if (CheckForJump()) return;
    if (movement.horizontalSpeed < kStopSpeed && !StickDeflected(GetInput())) SetState(kDorvinIdle);
    CheckForGrabbing();
}
