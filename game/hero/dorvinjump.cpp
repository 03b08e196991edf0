// The hero in the air: the jump test every ground state shares, Jumping with its air control,
// head bump, air trick and animation phases, Falling, and the landing with its fall damage,
// landing notice, bounce pads and rumble. Gravity is the movement component's.
#include <algorithm>

#include "engine/collision/collision.h"
#include "engine/core/globals.h"
#include "engine/core/math/nyxmath.h"
#include "engine/input/nyxinput.h"
#include "engine/input/rumble.h"
#include "engine/render/model.h"
#include "engine/sound/nyxsound.h"
#include "game/framework/gameglobals.h"
#include "game/hero/dorvin.h"
#include "game/physics/watervolume.h"
#include "game/triggers/eventmessage.h"

namespace {

const float kJumpSpeed = 560.0f;
const float kSteerAccel = 12.0f;
const float kHeadingMinSpeed = 0.01f;
// The head bump: a sphere at the hair's height tested against all collision but the items
// the hero's movement skips.
const float kHeadRadius = 25.0f;
const int kHeadSkipMask = 0x10000100;
// A somersault needs a launch faster than this and a push along his facing above kFlipPush.
const float kFlipLaunchSpeed = 700.0f;
const float kFlipPush = 400.0f;
// A jump that has dropped this far below its start becomes a fall.
const float kJumpToFallDrop = -100.0f;
// The landing phase starts this close above ground.
const float kLandHeight = 50.0f;
const float kMidPhaseSpeed = 20.0f;
// Landing.
const float kFallDamageDrop = -600.0f;
const float kRumbleDrop = -120.0f;
const float kLandSoundSpeed = 500.0f;
const u32 kBounceSurfaceBit = 0x04000000u;
const int kSoundLand = 12;
const int kSoundBounce = 22;
// How far below the lowest floor of the zones a drop counts as falling out of the level.
const float kFallOutDepth = 1000.0f;
const int kLandCount = 6;
const float kLandSize = 1.0f;
const int kTakeOffCount = 3;
const float kTakeOffSize = 0.8f;
// The landing rumble: pad 0, motor and pulse, three frames long, pattern 16 at 4 cycles.
const float kRumbleLevel = 0.5f;
const float kRumbleFrames = 3.0f;
const char kRumblePattern = 16;
const float kRumbleCycles = 4.0f;
// The animation table's entries.
const int kAnimJumpStart = 10;
const int kAnimJumpMid = 11;
const int kAnimJumpDown = 12;
const int kAnimJumpLand = 13;
const int kAnimSomersault = 14;
const int kAnimBounceStart = 15;
const int kAnimBounceMid = 16;
const int kAnimBounceDown = 17;
const int kAnimBounceLand = 18;
const int kAnimJumpCrouch = 19;

} // namespace

bool Dorvin::CheckForJump() {
    if (!(movement.contactFlags & kContactGround) && jump.groundGraceFrames == 0) return false;
    if (!Dorvin_ButtonNewlyPressed(GetInput(), kDorvinJumpButton)) return false;
    if (controllingRusko || duplicateActive) return false;
    if (IsSurfaceSlippery(nullptr) || slipLockFrames != 0) return false;
    movement.vel.y = kJumpSpeed;
    SetState(kDorvinJumping, true);
    return true;
}

void Dorvin::JumpingInit() {
    jump.jumpStartY = GetPosition().y;
    if (jump.bouncing) {
        SetAnim(&anm[kAnimBounceStart], 2.0f, 0.0f, 0);
        jump.jumpPhase = kJumpPhaseBounceTakeOff;
    } else {
        SetAnim(&anm[kAnimJumpStart], 2.0f, 0.0f, 0);
        jump.jumpPhase = kJumpPhaseTakeOff;
    }
    EmitKickUp(kTakeOffCount, kTakeOffSize, GetPosition());
    const int clinging = ClingingZorVans();
    if (clinging > 0) movement.vel *= float(6 - clinging) / 6.0f;
    jump.airTrickDone = 0;
    jump.jumpLaunchSpeed = movement.vel.y;
    movement.Update();
}

void Dorvin::JumpingUpdate() {
    const OrnVector3 d = GetDesiredVelocity();
    if (d.Magnitude() > kHeadingMinSpeed) movement.targetYaw = NyxMath_GetYaw(d);
    movement.accel = OrnVector3(kSteerAccel * d.x, 0.0f, kSteerAccel * d.z);
    const OrnVector3 landingVelocity = movement.vel;

    // A ceiling over his head stops the rise.
    OrnVector3 head = GetPosition();
    if (model && hairNode >= 0) head.y = std::max(head.y, model->GetNodeWorldPosition(hairNode).y);
    if (OrnCollision_SphereCollide(head, kHeadRadius, nullptr, 1, ORN_COLLISION_ALL,
                                   kHeadSkipMask) > 0)
        movement.vel.y = std::min(movement.vel.y, 0.0f);

    movement.Update();

    if (Dorvin_ButtonNewlyPressed(GetInput(), kDorvinJumpButton) && !jump.airTrickDone &&
        jump.jumpPhase != kJumpPhaseLanding && jump.jumpPhase != kJumpPhaseUnused) {
        SetAnim(&anm[kAnimJumpCrouch], 1.0f, 0.2f, 0);
        jump.jumpPhase = kJumpPhaseAirTrick;
        jump.airTrickDone = 1;
    }
    if (jump.jumpLaunchSpeed > kFlipLaunchSpeed && movement.vel.y > 0.0f &&
        Dot(d, GetFacing()) > kFlipPush) {
        SetAnim(&anm[kAnimSomersault], 0.7f, 0.1f, 0);
        jump.jumpPhase = kJumpPhaseSomersault;
    }

    if ((movement.contactFlags & kContactGround) && movement.vel.y <= 0.0f)
        HandleLanding(landingVelocity);
    else if (GetPosition().y - jump.jumpStartY < kJumpToFallDrop)
        SetState(kDorvinFalling);

    const bool ended = (animScript.current.state & kAnimStateEnded) != 0;
    float height = 0.0f;
    switch (jump.jumpPhase) {
    case kJumpPhaseTakeOff:
        if (ended) {
            SetAnim(&anm[kAnimJumpMid], 1.0f, 0.1f, 0);
            jump.jumpPhase = kJumpPhaseRising;
        }
        break;
    case kJumpPhaseRising:
        if (movement.vel.y < kMidPhaseSpeed) {
            SetAnim(&anm[kAnimJumpDown], 1.0f, 0.2f, 0);
            jump.jumpPhase = kJumpPhaseDescending;
        }
        break;
    case kJumpPhaseDescending:
        if (movement.GetHeightAboveGround(&height) && height < kLandHeight) {
            SetAnim(&anm[kAnimJumpLand], 1.0f, 0.2f, 0);
            jump.jumpPhase = kJumpPhaseLanding;
        }
        break;
    case kJumpPhaseBounceTakeOff:
        if (ended) {
            SetAnim(&anm[kAnimBounceMid], 1.0f, 0.1f, 0);
            jump.jumpPhase = kJumpPhaseBounceRising;
        }
        break;
    case kJumpPhaseBounceRising:
        if (movement.vel.y < 0.0f) {
            SetAnim(&anm[kAnimBounceDown], 1.0f, 0.4f, 0);
            jump.jumpPhase = kJumpPhaseBounceDescending;
        }
        break;
    case kJumpPhaseBounceDescending:
        if (movement.GetHeightAboveGround(&height) && height < kLandHeight) {
            SetAnim(&anm[kAnimBounceLand], 1.0f, 0.2f, 0);
            jump.jumpPhase = kJumpPhaseLanding;
        }
        break;
    case kJumpPhaseSomersault:
        if (!ended) break;
        if (movement.GetHeightAboveGround(&height) && height < kLandHeight) {
            SetAnim(&anm[kAnimJumpLand], 1.0f, 0.2f, 0);
            jump.jumpPhase = kJumpPhaseLanding;
        } else {
            SetAnim(&anm[kAnimJumpDown], 1.0f, 0.2f, 0);
            jump.jumpPhase = kJumpPhaseDescending;
        }
        break;
    default:
        break;
    }
    CheckForGrabbing();
}

void Dorvin::FallingInit() {
    SetAnim(&anm[kAnimJumpDown], 1.0f, 0.05f, 0);
    // Fall damage counts from where the fall began, also when a jump turned into it.
    jump.jumpStartY = GetPosition().y;
}

void Dorvin::FallingUpdate() {
    if (!onSlipperySurface && jump.groundGraceFrames != 0 && CheckForJump()) return;
    if (movement.contactFlags & kContactGround) SetState(kDorvinWalking);
    const OrnVector3 d = GetDesiredVelocity();
    if (d.Magnitude() > kHeadingMinSpeed) movement.targetYaw = NyxMath_GetYaw(d);
    movement.accel.x = kSteerAccel * d.x;
    movement.accel.z = kSteerAccel * d.z;
    const OrnVector3 landingVelocity = movement.vel;
    movement.Update();
    if ((movement.contactFlags & kContactGround) &&
        !(movement.groundResult.flags & kSurfacePassWater))
        HandleLanding(landingVelocity);
    else
        CheckForGrabbing();
}

namespace {

// The landing's outcome after the notice: a bounce off a pad that accepts, a stop on the
// pad's minimum speed or on ordinary ground, or at once a new jump. A pad that refuses leaves
// him as he is.
void Land(Dorvin& hero, const OrnVector3& landingVelocity) {
    MovementObject& mo = hero.movement;
    const OrnCollisionResult& ground = mo.groundResult;
    OrnProp* owner = ground.hit && ground.info ? ground.info->owner : nullptr;
    OrnVector3 at = hero.GetPosition();
    const unsigned material = ground.flags;
    if ((ground.flags & kBounceSurfaceBit) && owner) {
        Message_Bounce bounce;
        owner->Message(&bounce);
        if (!bounce.accepted) return;
        float s = -landingVelocity.y + (hero.jump.airTrickDone ? bounce.trickBoost : bounce.boost);
        s = std::min(s, bounce.maxSpeed);
        s = std::max(s, bounce.minSpeed);
        if (s == bounce.minSpeed) {
            if (hero.CheckForJump()) return;
            mo.accel = mo.vel = OrnVector3(0.0f, 0.0f, 0.0f);
            hero.jump.bouncing = 0;
            NyxSound_Play3d(kSoundLand, &at, material, -1, 0.0f, 0.0f);
            hero.SetState(kDorvinWalking);
            return;
        }
        hero.jump.airTrickDone = 0;
        hero.jump.bouncing = 1;
        hero.SetAnim(&anm[kAnimBounceStart], 1.0f, 0.1f, 0);
        mo.vel.y = s;
        NyxSound_Play3d(kSoundBounce, &at, material, -1, 0.0f, 0.0f);
        hero.SetState(kDorvinJumping, true);
        return;
    }
    hero.EmitKickUp(kLandCount, kLandSize, at);
    if (hero.CheckForJump()) return;
    if (mo.speed > kLandSoundSpeed) NyxSound_Play3d(kSoundLand, &at, material, -1, 0.0f, 0.0f);
    mo.accel = mo.vel = OrnVector3(0.0f, 0.0f, 0.0f);
    hero.jump.bouncing = hero.jump.airTrickDone = 0;
    hero.SetState(kDorvinWalking);
}

} // namespace

void Dorvin::HandleLanding(const OrnVector3& landingVelocity) {
    jump.groundGraceFrames = 0;
    ride.rideProp = nullptr;
    if (GetPosition().y - jump.jumpStartY < kFallDamageDrop && !gb.invincible)
        DamageDorvin(true, false);
    const OrnCollisionResult& ground = movement.groundResult;
    if (ground.hit && ground.info && ground.info->owner) {
        OrnMessage landed{kMsgLandingNotice};
        ground.info->owner->Message(&landed);
    }
    Land(*this, landingVelocity);
    // Tested after the state change: a new jump or bounce has moved jumpStartY to here.
    if (GetPosition().y - jump.jumpStartY < kRumbleDrop)
        OrnRumble_Play(0, kRumbleLevel, kRumbleLevel, kRumbleFrames * gUpdateTimeDelta,
                       kRumblePattern, kRumbleCycles);
}

void Dorvin::CheckFellOutOfLevel() {
    if (!gb.collisionManager || IsInDieState()) return;
    if (GetPosition().y >= gb.collisionManager->GetBounds().min.y - kFallOutDepth) return;
    OrnMessage fell{kMsgFallDieEnter};
    Message(&fell);
}
