// The hero's duplicate: its type, its life from message 5 to its Die state, its six states
// and its ground, jump, slide and platform rules. Its drawing is in dorvinduplicatelook.cpp.
#include "game/gadgets/dorvinduplicate.h"

#include <algorithm>
#include <cmath>

#include "console/os/os.h"
#include "engine/collision/collision.h"
#include "engine/core/globals.h"
#include "engine/core/math/nyxmath.h"
#include "engine/input/nyxinput.h"
#include "engine/render/model.h"
#include "engine/sound/nyxsound.h"
#include "game/camera/gamecamera.h"
#include "game/framework/gamecodes.h"
#include "game/framework/gameglobals.h"
#include "game/framework/heromessages.h"
#include "game/physics/gametools.h"
#include "game/physics/watervolume.h"

namespace {

// The movement tuning: the hero's, with a wider sphere set higher and no prop pushing.
const float kRadius = 45.0f;
const float kMaxSpeed = 2000.0f;
const float kCentreHeight = 55.0f;
const float kGravity = -2200.0f;
const u32 kCollisionFlags = 0x4D;
const u32 kSkipMask = 0x10000000;
const u32 kMotionFlags = 1;
const int kPhysicsMode = 1;
const float kDrag = 9.0f;
const int kCollisionPasses = 7;
// Type flags: drawn below water, and sorted in the global list (as the hero's).
const u32 kTypeFlags = 0xA00;
// Lives.
const float kWalkOffLife = 15.0f;
const float kSteeredLife = 10.0f;
// Walking.
const float kWalkSpeed = 500.0f;
const float kWalkOffSpeed = 250.0f;
const float kSteerAccel = 12.0f;
// Compared with x² + y² of the stick, which saves a square root: 0.01 stands for a deflection of
// 0.1.
const float kStickDeadSquared = 0.01f;
const float kHeadingMinSpeed = 0.01f;
const float kSteepAxisY = 0.5f;
const float kSlowGait = 0.3f;
const float kGaitBlend = 0.1f;
const float kStopSpeed = 20.0f;
// Sliding on slippery ground.
const float kSlideSpeed = 1000.0f;
const float kSlideResist = 0.1f;
const float kFlatNormalY = 0.999f;
// Jumps and falls.
const float kJumpSpeed = 560.0f;
const int kJumpGrace = 4;
const float kWalkDownHeight = 50.0f;
const float kJumpToFallDrop = 10.0f;
const float kDeadlyFall = 400.0f;
const float kLandHeight = 50.0f;
const float kMidPhaseSpeed = 20.0f;
// Deaths: deep water, deadly ground.
const float kDeepWater = 70.0f;
// Platforms: a sphere of half the radius swept from above its feet to below them.
const float kPlatformProbeAbove = 10.0f;
const float kPlatformProbeBelow = 40.0f;
// Sounds.
const int kSoundLand = 12;
const int kSoundDie = 79;
// The glow spin per update, and where it wraps.
const float kGlowSpin = 0.02f;
const float kGlowWrap = 360.0f;

// These index both kAnimNames and the anims table, which LoadDone fills in the order of the names,
// so enumerators and names must keep the same order.
enum Anim {
    kAnimIdle,
    kAnimSneak,
    kAnimWalk,
    kAnimJumpStart,
    kAnimJumpMid,
    kAnimJumpDown,
    kAnimJumpLand,
};
const char* const kAnimNames[DorvinDuplicate::kAnimCount] = {
    "idle01",   "sneak",    "walk",        "jumpstart", "jumpmid",
    "jumpdown", "jumpland", "fallEntry01", "fallExit01"};

} // namespace

// Fills the first and third slot of a state with its init and update and leaves the other two
// null. The casts turn DorvinDuplicate methods into Character ones, which holds only while the
// machine runs them on a DorvinDuplicate, as LoadDone sets it up.
#define DUPLICATE_STATE(i, u)                                                                      \
    {                                                                                              \
        static_cast<ImmediateFSM<Character>::StateFn>(i), nullptr,                                 \
            static_cast<ImmediateFSM<Character>::StateFn>(u), nullptr                              \
    }
// Rows follow DuplicateState, since the state number is the index. The two walking states need no
// init because WalkAnim picks their animation at every update.
const ImmediateFSM<Character>::State dorvinDuplicateStates[kDuplicateStateCount] = {
    DUPLICATE_STATE(&DorvinDuplicate::IdleInit, &DorvinDuplicate::IdleUpdate),
    DUPLICATE_STATE(nullptr, &DorvinDuplicate::WalkingPrimaryUpdate),
    DUPLICATE_STATE(nullptr, &DorvinDuplicate::WalkingUpdate),
    DUPLICATE_STATE(&DorvinDuplicate::JumpingInit, &DorvinDuplicate::JumpingUpdate),
    DUPLICATE_STATE(&DorvinDuplicate::FallingInit, &DorvinDuplicate::FallingUpdate),
    DUPLICATE_STATE(&DorvinDuplicate::DieInit, &DorvinDuplicate::DieUpdate),
};
#undef DUPLICATE_STATE

float DorvinDuplicate::ur = 0.0f;
OrnAnim* DorvinDuplicate::anims[DorvinDuplicate::kAnimCount] = {};

// ---- the type ----

void DorvinDuplicateDescriptor::Init() {
    // The base goes first so that the values below are the ones that stay.
    CharacterDescriptor::Init();
    movement.radius = kRadius;
    movement.maxSpeed = kMaxSpeed;
    movement.centreHeight = kCentreHeight;
    movement.gravity = kGravity;
    movement.collisionFlags = kCollisionFlags;
    movement.skipMask = kSkipMask;
    movement.motionFlags = kMotionFlags;
    movement.mode = kPhysicsMode;
    movement.drag = kDrag;
    movement.slideIterations = kCollisionPasses;
    movement.unstickIterations = kCollisionPasses;
}

void DorvinDuplicateDescriptor::LoadDone() {
    flags |= kTypeFlags;
    CharacterDescriptor::LoadDone();
}

// ---- set-up ----

void DorvinDuplicate::Init() {
    Character::Init();
    platform = nullptr;
    for (int i = 0; i < kMaxMaterials; i++)
        effectMaterials[i] = bodyMaterials[i] = nullptr;
    glowMaterial = nullptr;
    jumpGrace = 0;
    onSlippery = false;
    glowAngle = 0.0f;
    materialCount = 1;
    walkOff = false;
}

void DorvinDuplicate::LoadDone() {
    Character::LoadDone();
    // The script must have the model's animation before the names below are looked up in it.
    if (model) animScript.SetAnimation(model->animation);
    for (int i = 0; i < kAnimCount; i++)
        anims[i] = animScript.GetAnim(kAnimNames[i]);
    FillGlows();
    fsm.Init(dorvinDuplicateStates, kDuplicateIdle, this);
    materialCount = 0;
    if (model && model->Data() && model->GetNmbrOfSubObjects() > 0)
        materialCount = model->GetNmbrOfSubObjectMaterials(0);
    if (materialCount > kMaxMaterials) {
        OSReport("Warning: DorvinDuplicate: the body has %d materials; the first %d are used\n",
                 materialCount, int(kMaxMaterials));
        // CreateMaterials loops up to materialCount with no bound of its own, so this clamp keeps
        // it inside its arrays: a body with 6 materials gets 4.
        materialCount = kMaxMaterials;
    }
    // On the hero's side: spawners and enemies looking for a target find it.
    if (descriptor) descriptor->classMask = kPropClassHero;
}

void DorvinDuplicate::Resolve() {
    Character::Resolve();
    CreateMaterials();
}

void DorvinDuplicate::Deinit() {
    Character::Deinit();
    DestroyMaterials();
}

// ---- the life ----

void DorvinDuplicate::SetState(int state, bool force) {
    // Shared code can ask for idle, walking or jumping without knowing the kind of duplicate: a
    // walk-off one that lands asks for state 2 and gets 1. Falling and dying pass unchanged.
    if (walkOff &&
        (state == kDuplicateIdle || state == kDuplicateWalking || state == kDuplicateJumping))
        state = kDuplicateWalkingPrimary;
    fsm.SetState(this, state, force);
}

NyxInput* DorvinDuplicate::GetInput() const {
    if (GetState() == kDuplicateDie) return gb.nullInput;
    return gb.playerControlEnabled ? gb.input : gb.nullInput;
}

bool DorvinDuplicate::IsInWater(float& surfaceHeight) const {
    surfaceHeight = 0.0f;
    return WaterVolume::IsWithin(movement.pos, &surfaceHeight, nullptr);
}

void DorvinDuplicate::StartLife(const Message_Duplicate& m) {
    // A walk-off fire over a duplicate still walking bursts it where it was.
    if (m.walkOff) SpawnDeathParticles();
    movement.vel = movement.accel = OrnVector3(0.0f, 0.0f, 0.0f);
    movement.pos = m.position;
    movement.targetYaw = movement.rot.y = m.yaw;
    movement.Update();
    // Must be set before SetState below, which reads it to redirect the state.
    walkOff = m.walkOff != 0;
    // One second of growth, counted down by SpawnWobbleUpdate. With 0.25 left the base size is
    // 0.75, and the wobble puts each axis between 0.5625 and 0.9375.
    spawnTimer = 1.0f;
    spawnPhase = spawnScale = OrnVector3(0.0f, 0.0f, 0.0f);
    // lifeSpan keeps the full length so that Draw can tell the last third: the flicker starts with
    // 5 s left of 15, or about 3.3 s left of 10.
    lifeLeft = lifeSpan = walkOff ? kWalkOffLife : kSteeredLife;
    SetState(walkOff ? kDuplicateWalkingPrimary : kDuplicateIdle);
}

void DorvinDuplicate::Update() {
    // Idling and dying updates write no acceleration of their own, so the push from the last
    // update has to be dropped here.
    movement.accel = OrnVector3(0.0f, 0.0f, 0.0f);
    Character::Update();
    // DieInit has detached it from its platform; probing again would put it back on one.
    if (GetState() != kDuplicateDie) UpdatePlatforms();
    SpawnWobbleUpdate();
    // Running out leaves lifeLeft at or below zero before DieInit runs, so this death has no
    // burst, unlike those further down that come with time left. The test also stops the countdown
    // once DieInit has zeroed it.
    if (lifeLeft > 0.0f) {
        lifeLeft -= gUpdateTimeDelta;
        if (lifeLeft <= 0.0f) SetState(kDuplicateDie);
    }
    float surface = 0.0f;
    // At height 30 a surface at 101 is deep enough to kill, while one at exactly 100 is not.
    if (IsInWater(surface) && movement.pos.y + kDeepWater < surface)
        SetState(kDuplicateDie);
    else if (OnGround() && (movement.groundResult.flags & (kSurfacePassWater | kSurfaceLava)))
        SetState(kDuplicateDie);
    // A bare wall does not end the walk, only a contact that has a prop behind it, and only while
    // it stands on ground; a bump in mid-air is let pass.
    if (walkOff && OnGround() && movement.groundResult.hit &&
        (movement.contactFlags & kContactWall) && movement.wallProp)
        SetState(kDuplicateDie);
    if (jumpGrace > 0) jumpGrace--;
    glowAngle += kGlowSpin;
    if (glowAngle >= kGlowWrap) glowAngle = 0.0f;
}

void DorvinDuplicate::Message(OrnMessage* msg) {
    switch (msg->id) {
    case kMsgDuplicate:
        StartLife(*checked_cast<Message_Duplicate*>(msg));
        return;
    case kMsgCharacterInRange:
        checked_cast<Message_CharacterInRange*>(msg)->inRange = true;
        return;
    case kMsgAquireTarget: {
        Message_AquireTarget* m = checked_cast<Message_AquireTarget*>(msg);
        // These point into the live movement, so whoever keeps them sees later positions too, and
        // must not use them after the duplicate is gone.
        m->position = &movement.pos;
        m->velocity = &movement.vel;
        m->found = true;
        return;
    }
    case kMsgAreaEffectDamage:
        return; // area damage does not hurt it
    case kMsgPlatformMove: {
        Message_PlatformMove* m = checked_cast<Message_PlatformMove*>(msg);
        // A dying duplicate is not carried away; a move without a position has nowhere to put
        // it.
        if (GetState() == kDuplicateDie || !m->newPosition) return;
        movement.pos = OrnVector3(m->newPosition->x, m->newPosition->y, m->newPosition->z);
        movement.vel += m->movement;
        return;
    }
    default:
        Character::Message(msg);
    }
}

// ---- shared rules ----

bool DorvinDuplicate::OnGround() const {
    return (movement.contactFlags & kContactGround) != 0;
}

OrnVector3 DorvinDuplicate::Facing() const {
    if (matrix) return -matrix->GetZAxis();
    const float yaw = movement.rot.y;
    // Matches the minus Z axis used above: yaw 0 faces (0, 0, -1) and a quarter turn faces (1, 0,
    // 0).
    return OrnVector3(std::sin(yaw), 0.0f, -std::cos(yaw));
}

OrnVector3 DorvinDuplicate::StickVelocity() const {
    // Without a camera the stick steers along the world axes.
    OrnVector3 f(0.0f, 0.0f, 1.0f);
    if (GameCamera* camera = gb.camera) {
        if (camera->bUseCustomMatrix) {
            f = camera->customMatrix.GetZAxis();
            // Once the Z axis tilts 30 degrees or more from the horizontal, the Y axis is taken as
            // forward, because a steep axis has little horizontal length left to steer by.
            if (f.y >= kSteepAxisY || f.y <= -kSteepAxisY) f = camera->customMatrix.GetYAxis();
        } else {
            f = camera->GetXZDir();
        }
    }
    const NyxInput* in = GetInput();
    return Tools_StickWalk(f, in ? in->stickX : 0.0f, in ? in->stickY : 0.0f, kWalkSpeed);
}

bool DorvinDuplicate::IsSurfaceSlippery(OrnVector3* slide) {
    if (!OnGround()) {
        if (slide) *slide = OrnVector3(0.0f, 0.0f, 0.0f);
        return false;
    }
    // On ordinary ground `slide` is left unwritten, so callers may read it only after a true
    // result or in the air.
    if (!(movement.groundResult.flags & kSurfaceSlippery)) return false;
    if (!slide) return true;
    const OrnVector3 n = movement.groundResult.normal;
    if (n.y < kFlatNormalY)
        *slide = OrnVector3(n.x * n.y, -(n.x * n.x + n.z * n.z), n.y * n.z);
    else
        *slide = Facing();
    return true;
}

void DorvinDuplicate::HandleSliding() {
    OrnVector3 s;
    // Replaces the velocity outright, so the states call it just before movement.Update to have
    // the slide count in the same move.
    if (IsSurfaceSlippery(&s)) movement.vel = s * kSlideSpeed;
}

OrnVector3 DorvinDuplicate::AlongSlope(OrnVector3 v) {
    OrnVector3 s;
    // Only the uphill part is resisted, since a downhill dot product is cut to zero. On that 30
    // degree slope, a wanted (-500, 0, 0) has a dot product of -216.5 and becomes about (-490.6,
    // -5.4, 0).
    if (IsSurfaceSlippery(&s))
        v = v - s * (kSlideResist * std::min(0.0f, Dot(v, s)));
    else if (OnGround())
        v = v * movement.groundResult.normal.y;
    return v;
}

void DorvinDuplicate::TurnTowards(const OrnVector3& v) {
    // With the stick at rest the vector has no direction, so the last heading is kept.
    if (v.Magnitude() > kHeadingMinSpeed) movement.targetYaw = NyxMath_GetYaw(v);
}

void DorvinDuplicate::WalkAnim(const OrnVector3& wanted) {
    const float ratio = movement.vel.Magnitude() / kWalkSpeed;
    const bool moving = wanted.x != 0.0f || wanted.y != 0.0f || wanted.z != 0.0f;
    OrnAnim* anim = moving && ratio < kSlowGait ? anims[kAnimSneak] : anims[kAnimWalk];
    // Playback follows the real speed, not the wanted one: 0.5 at a standstill, 2 at 250 and 3.5
    // at the full 500.
    animScript.SetAnim(anim, 0.5f + 3.0f * ratio, kGaitBlend, kSetAnimKeepPos);
}

void DorvinDuplicate::RefreshSlippery() {
    // In the air the last ground's answer is kept on purpose. FallingUpdate needs it to refuse a
    // late jump off slippery ground, which IsSurfaceSlippery cannot report once contact is lost.
    if (OnGround()) onSlippery = IsSurfaceSlippery(nullptr);
}

bool DorvinDuplicate::LeaveGroundTest() {
    // Any contact at all, even a wall, holds off the fall. Without contact, ground at most 50
    // below counts as a step down; finding no ground counts as a fall.
    if (movement.contactFlags != 0) return false;
    float height = 0.0f;
    if (movement.GetHeightAboveGround(&height) && height <= kWalkDownHeight) return false;
    jumpGrace = kJumpGrace;
    fallStartHeight = movement.pos.y;
    SetState(kDuplicateFalling);
    return true;
}

bool DorvinDuplicate::CheckForJump() {
    // The walking state may jump without ground contact because LeaveGroundTest lets it hover over
    // a step down for a while.
    if (!OnGround() && jumpGrace <= 0 && GetState() != kDuplicateWalking) return false;
    if (walkOff) return false;
    if (!Hero_JumpNewlyPressed(GetInput())) return false;
    if (IsSurfaceSlippery(nullptr)) return false;
    movement.vel.y = kJumpSpeed;
    // The state can already be jumping, when JumpingUpdate lands and a new press is taken at once,
    // so the change is forced to start a fresh jump.
    SetState(kDuplicateJumping, true);
    return true;
}

void DorvinDuplicate::HandleLanding(const OrnVector3&) {
    jumpGrace = 0;
    NyxSound_Play(kSoundLand, movement.groundResult.flags, -1);
    // Tested before the stop below: a jump pressed on landing keeps its horizontal speed, while a
    // plain landing loses all speed.
    if (CheckForJump()) return;
    movement.accel = movement.vel = OrnVector3(0.0f, 0.0f, 0.0f);
    SetState(kDuplicateWalking);
}

void DorvinDuplicate::UpdatePlatforms() {
    RidePlatform(PlatformUnder(movement.pos, kPlatformProbeAbove, kPlatformProbeBelow));
}

// ---- the states ----

void DorvinDuplicate::IdleInit() {
    animScript.SetAnim(anims[kAnimIdle], 1.0f, 0.2f, 0);
}

void DorvinDuplicate::IdleUpdate() {
    HandleSliding();
    movement.Update();
    if (CheckForJump()) return;
    const NyxInput* in = GetInput();
    if (in && in->stickX * in->stickX + in->stickY * in->stickY > kStickDeadSquared)
        SetState(kDuplicateWalking);
    // Runs even after the change to walking above, so losing the ground in the same update ends in
    // falling.
    LeaveGroundTest();
}

void DorvinDuplicate::WalkingPrimaryUpdate() {
    const OrnVector3 v = AlongSlope(Facing() * kWalkOffSpeed);
    movement.accel = v * kSteerAccel;
    HandleSliding();
    movement.Update();
    WalkAnim(v);
    RefreshSlippery();
    LeaveGroundTest();
}

void DorvinDuplicate::WalkingUpdate() {
    const OrnVector3 v = AlongSlope(StickVelocity());
    TurnTowards(v);
    movement.accel = v * kSteerAccel;
    HandleSliding();
    movement.Update();
    WalkAnim(v);
    RefreshSlippery();
    // Comes before the ground test so that a press right at an edge gives a jump and not a fall.
    if (CheckForJump()) return;
    if (LeaveGroundTest()) return;
    const NyxInput* in = GetInput();
    const bool stick = in && in->stickX * in->stickX + in->stickY * in->stickY > kStickDeadSquared;
    // Both are needed: pushing the stick against a wall stays in walking, and letting go coasts
    // until the speed is under 20.
    if (movement.horizontalSpeed < kStopSpeed && !stick) SetState(kDuplicateIdle);
}

void DorvinDuplicate::JumpingInit() {
    fallStartHeight = movement.pos.y;
    animScript.SetAnim(anims[kAnimJumpStart], 2.0f, 0.0f, 0);
    jumpPhase = kJumpTakeOff;
    movement.Update();
}

void DorvinDuplicate::JumpingUpdate() {
    const OrnVector3 v = StickVelocity();
    TurnTowards(v);
    movement.accel = OrnVector3(kSteerAccel * v.x, 0.0f, kSteerAccel * v.z);
    const OrnVector3 landing = movement.vel;
    movement.Update();
    // Ground contact may still be reported while it takes off; without the speed test the jump
    // could end as it begins.
    if (OnGround() && movement.vel.y <= 0.0f)
        HandleLanding(landing);
    else if (movement.pos.y < fallStartHeight - kJumpToFallDrop)
        SetState(kDuplicateFalling);
    float height = 0.0f;
    // The phases only go forward, at most one per update: take-off ends with its animation, rising
    // just before the top, and descending close above the ground. If no ground is found below, it
    // stays in descending.
    switch (jumpPhase) {
    case kJumpTakeOff:
        if (animScript.current.state & kAnimStateEnded) {
            animScript.SetAnim(anims[kAnimJumpMid], 1.0f, 0.1f, 0);
            jumpPhase = kJumpRising;
        }
        break;
    case kJumpRising:
        if (movement.vel.y < kMidPhaseSpeed) {
            animScript.SetAnim(anims[kAnimJumpDown], 1.0f, 0.2f, 0);
            jumpPhase = kJumpDescending;
        }
        break;
    case kJumpDescending:
        if (movement.GetHeightAboveGround(&height) && height < kLandHeight) {
            animScript.SetAnim(anims[kAnimJumpLand], 1.0f, 0.2f, 0);
            jumpPhase = kJumpLanding;
        }
        break;
    default:
        break;
    }
}

void DorvinDuplicate::FallingInit() {
    animScript.SetAnim(anims[kAnimJumpDown], 1.0f, 0.05f, 0);
    fallStartHeight = movement.pos.y;
}

void DorvinDuplicate::FallingUpdate() {
    // The late jump for a duplicate that has just walked off an edge, within the grace set by
    // LeaveGroundTest.
    if (!onSlippery && jumpGrace > 0 && CheckForJump()) return;
    if (OnGround()) SetState(kDuplicateWalking);
    // A walk-off duplicate gets no steering here and falls with the velocity it had.
    if (!walkOff) {
        const OrnVector3 v = StickVelocity();
        TurnTowards(v);
        movement.accel.x = kSteerAccel * v.x;
        movement.accel.z = kSteerAccel * v.z;
    }
    const OrnVector3 landing = movement.vel;
    movement.Update();
    // Ground with the pass-water bit is no landing; Update ends the life on it instead. Since
    // landing is tested first, reaching good ground in the very update that passes the deadly
    // depth still counts as landing.
    if (OnGround() && !(movement.groundResult.flags & kSurfacePassWater))
        HandleLanding(landing);
    else if (movement.pos.y < fallStartHeight - kDeadlyFall)
        SetState(kDuplicateDie);
}

void DorvinDuplicate::DieInit() {
    movement.vel = movement.accel = OrnVector3(0.0f, 0.0f, 0.0f);
    PlatformDetach();
    // Must come before lifeLeft is zeroed, because the burst is skipped when no life is left. The
    // zero then makes Draw's opacity 0, so body and glows vanish.
    SpawnDeathParticles();
    lifeLeft = 0.0f;
    if (Character* hero = gb.HeroCharacter()) {
        OrnMessage died{kMsgDuplicateDied};
        hero->Message(&died);
    }
    NyxSound_Play(kSoundDie, 0, -1);
}

void DorvinDuplicate::DieUpdate() {
    // Nothing here leads out of the state; a new life comes through StartLife.
    movement.Update();
}
