// The cuttlefish: its swim, its attack on the submarine from above, its stun and its death.
#include "game/enemies/cuttlefish.h"

#include <cmath>

#include "console/os/os.h"
#include "engine/collision/colmanager.h"
#include "engine/core/cmdline.h"
#include "engine/core/globals.h"
#include "engine/core/ini.h"
#include "engine/core/math/nyxmath.h"
#include "engine/core/math/random.h"
#include "engine/fx/animscript.h"
#include "engine/render/material.h"
#include "engine/render/model.h"
#include "engine/scene/creationtable.h"
#include "engine/scene/scenemanager.h"
#include "engine/sound/nyxsound.h"
#include "game/effects/bubbles.h"
#include "game/enemies/cuttlefishink.h"
#include "game/enemies/enemy.h"
#include "game/framework/gamecodes.h"
#include "game/framework/gameglobals.h"
#include "game/framework/heromessages.h"
#include "game/framework/projectilemessages.h"
#include "game/hero/herocontact.h"
#include "game/hero/weapontarget.h"
#include "game/triggers/eventmessage.h"

namespace {

// Limits ending in Sq are compared with squared lengths, so no root is needed. A cuttlefish 1000
// from the submarine has distSqToSub 1000000, which lies between kNearSq and kShotSq.
const float kNearSq = 250000.0f;     // 500
const float kFarSq = 25000000.0f;    // 5000
const float kShotSq = 9000000.0f;    // 3000
const float kLeashSq = 100000000.0f; // 10000
const float kGlideSq = 250000.0f;    // 500
const float kArrivedSq = 40000.0f;   // 200
const float kFacingSq = 0.01f;
const float kTinySq = 0.000001f;
const float kAbove = 200.0f;
const float kInkRise = 70.0f;
const float kInkSpeed = 1500.0f;
const float kAimRise = 80.0f;
const float kGiveUpCooldown = 3.0f;
const float kAfterShotCooldown = 7.0f;
const float kRestartCooldown = 5.0f;
const float kDefaultPatrolSpeed = 1000.0f;
const float kSinkSpeed = 200.0f;
const float kSinkDepth = 1000.0f;
const int kBubbles = 15;
const u32 kRenderAlpha = 0x80u;
const u32 kRenderKept = 0x4004u;
const char* const kInkManagerName = "CuttleFishInk_ProjMgr_01";
// Entries must stay in the order of the descriptor's clip enum, since LoadDone fills clips by
// index. The nullptr is the kEmpty slot, and kRangedExit loads the same clip name as
// kRangedEntry01.
const char* const kClipNames[CuttleFishDescriptor::kClips] = {
    "idle01",        "idle02",       "idle03",     "swim01",        nullptr,
    "AttackIdle01",  "AttackIdle02", "Flinch01",   "RangedEntry01", "RangedLoop01",
    "RangedEntry01", "DeathEntry01", "DeathLoop01"};

// Full until the timer passes 0, then a quarter less per second: -1 gives 1.25, clamped to 1; 2
// gives 0.5; 4 and later give 0.
float Fade(float deathTimer) {
    const float f = 1.0f - 0.25f * deathTimer;
    return f < 0.0f ? 0.0f : (f > 1.0f ? 1.0f : f);
}

} // namespace

// Rows follow the values of CuttleFishState, because states are set by those numbers; a new state
// needs its row at the matching place, before the all-null one.
const ImmediateFSM<CuttleFish>::State CuttleFish::CuttleFishStateTable[8] = {
    {&CuttleFish::IdleInit, nullptr, &CuttleFish::IdleUpdate, nullptr},
    {&CuttleFish::PatrolInit, nullptr, &CuttleFish::PatrolUpdate, nullptr},
    {&CuttleFish::AttackAlertInit, nullptr, &CuttleFish::AttackAlertUpdate, nullptr},
    {&CuttleFish::AttackIdleInit, nullptr, &CuttleFish::AttackIdleUpdate, nullptr},
    {&CuttleFish::AttackRangedInit, nullptr, &CuttleFish::AttackRangedUpdate, nullptr},
    {&CuttleFish::StunInit, nullptr, &CuttleFish::StunUpdate, nullptr},
    {&CuttleFish::DieInit, nullptr, &CuttleFish::DieUpdate, nullptr},
    {nullptr, nullptr, nullptr, nullptr},
};

// ---- the type ----

void CuttleFishDescriptor::Init() {
    NyxPropDescriptor::Init();
    moveRecord = MovementObjectDescriptor{};
    moveRecord.radius = 200.0f;
    moveRecord.maxSpeed = 400.0f;
    moveRecord.turnRate = 1.0f;
    moveRecord.centreHeight = 100.0f;
    moveRecord.collisionFlags = 0x13;
    moveRecord.mode = 1;
    moveRecord.drag = 8.0f;
    moveRecord.slideIterations = 2;
    moveRecord.unstickIterations = 4;
    inkManager = nullptr;
    // LoadDone looks the clips up only when there is an animation script; null entries are legal,
    // and Play ignores them.
    for (OrnAnim*& c : clips)
        c = nullptr;
    material = Material::Create("fx_CuttleFish");
    refSpheres = RefSphereManager{};
    spheresLive = false;
    leashDistSq = kLeashSq;
}

void CuttleFishDescriptor::LoadDone() {
    NyxPropDescriptor::LoadDone();
    for (int i = 0; i < kClips; i++)
        clips[i] = animScript && kClipNames[i] ? animScript->GetAnim(kClipNames[i]) : nullptr;
    // The contact tests, the shots' tests and the gadget rays reach it.
    classMask = kPropClassEnemyTarget;
    // The global list, updated: the game's "not updated" bit would come back with every camera
    // fade and stop the cuttlefish for good.
    SetListKind(kListGlobal);
    flags &= ~u32(kPropNotUpdated);
    // spheresLive pairs this Init with the Deinit below, so a repeated LoadDone does not set the
    // spheres up twice. With the radius of 200 from Init, the first size passed is 220.
    if (model && !spheresLive) {
        refSpheres.Init(model, 20.0f + moveRecord.radius, moveRecord.centreHeight);
        spheresLive = true;
    }
}

// Clearing the pointer and the flag makes a second call skip both releases.
void CuttleFishDescriptor::Deinit() {
    NyxPropDescriptor::Deinit();
    if (material) material->Destroy();
    material = nullptr;
    if (spheresLive) refSpheres.Deinit();
    spheresLive = false;
}

// ---- lifecycle ----

void CuttleFish::Init() {
    NyxProp::Init();
    waypoints.Init();
    fsm = ImmediateFSM<CuttleFish>();
    targetPoint = OrnVector3(0.0f, 0.0f, 0.0f);
    // The target is the object's own targetPoint, so a state steers simply by writing that vector.
    // The pointer refers into this object, so a bytewise copy would still steer by the original's
    // point.
    moveTarget = &targetPoint;
    distSqToMoveTarget = 0.0f;
    distSqToSub = 0.0f;
    sub = nullptr;
    distSqFromHome = 0.0f;
    movement = MovementObject();
    glideTimer = 0.5f;
    attackCooldown = 1.0f;
    swimSpeed = 1000.0f;
    hitPoints = 3;
    patrolSpeed = kDefaultPatrolSpeed;
    deathTimer = prevDeathTimer = 0.0f;
    cuttleCollision = OrnCollisionInfo{0, true, this, nullptr};
    trace = false;
    // No state or hit point count is -1, so the first TraceState with tracing on prints a line.
    tracedState = tracedHp = -1;
}

bool CuttleFish::LoadLine(OrnIniLine* line) {
    // The result is ignored on purpose of order: movement sees every line first, and the same line
    // still goes on to the base class, the waypoints and patrolAccel.
    movement.LoadLine(line);
    if (NyxProp::LoadLine(line)) return true;
    if (waypoints.LoadLine(line, OrnProp::loadInfo.pos)) return true;
    float value = 0.0f;
    if (!line->LoadFloat("patrolAccel", &value)) return false;
    // An infinite or NaN speed would spread through accel into the position. The old value stays,
    // and the line still counts as read.
    if (std::isfinite(value))
        patrolSpeed = value;
    else
        OSReport("Warning: CuttleFish: \"patrolAccel\" is not a number; %g kept\n",
                 double(patrolSpeed));
    return true;
}

void CuttleFish::LoadDone() {
    OrnProp::LoadDone();
    // Needs the descriptor's moveRecord, which the descriptor's Init has filled. The sphere below
    // takes its radius and centre height from movement, so it has to be added after this.
    if (descriptor) movement.Init(&Type()->moveRecord, model, matrix);
    trace = System_GetCommandLineParameter("trace", false) != nullptr;
    fsm.Init(CuttleFishStateTable, kCuttlePatrol, this);
    movement.Reset();
    movement.motionFlags = kMotionSmoothYaw;
    if (gb.collisionManager)
        gb.collisionManager->AddSphere(&movement.pos, movement.radius, movement.centreHeight,
                                       OrnVector4(0.0f, 1.0f, 0.0f, 1.0f), ORN_COLLISION_DYNAMIC,
                                       &cuttleCollision, 0);
    TraceState();
}

void CuttleFish::Resolve() {
    OrnProp::Resolve();
    OrnSceneManager* scene = gb.sceneManager;
    // Null in a level without a submarine. The cooldown, the range check, projectile hits and
    // weapon targeting all depend on this pointer, so such a cuttlefish just keeps to its loop.
    sub = scene ? scene->FindProp("SUB") : nullptr;
    // Only a manager its own class row made shoots ink.
    if (descriptor) {
        Type()->inkManager = OrnPropCreation_AsBuilt<CuttleFishInk_ProjMgr_01>(
            scene ? scene->FindProp(kInkManagerName) : nullptr);
        Type()->cullRadius = 0.0f;
    }
}

void CuttleFish::Deinit() {
    NyxProp::Deinit();
    waypoints.Deinit();
    movement.Deinit();
}

OrnVector3 CuttleFish::Position() const {
    return matrix ? matrix->GetTranslation() : movement.pos;
}

// Gives the origin when there is no submarine, which is not a usable target; check sub before
// steering or aiming by it.
OrnVector3 CuttleFish::SubPosition() const {
    return sub && sub->matrix ? sub->matrix->GetTranslation() : OrnVector3(0.0f, 0.0f, 0.0f);
}

// PatrolUpdate passes force to enter the patrol again from within the patrol, which is how the
// next waypoint gets picked.
void CuttleFish::SetCuttleState(int state, bool force) {
    fsm.SetState(this, state, force);
    TraceState();
}

// ---- the frame ----

void CuttleFish::Update() {
    // The cuttlefish's own sphere is off while it moves, so its movement cannot collide with
    // itself. The earlier setting is put back rather than true, so a sphere that was off when the
    // frame began stays off, as on a dead body.
    const bool own = cuttleCollision.enabled;
    cuttleCollision.enabled = false;
    NyxProp::Update();
    // The state runs first, so the target, drag and turn rate it sets steer this frame's move. The
    // distances it reads were measured by the previous frame's MoveUpdate.
    fsm.Update(this);
    MoveUpdate();
    // The timer rests at 0 in life and only DieUpdate advances it, so this ends the sinking body.
    // The early return must restore the collision setting too.
    if (deathTimer >= kEnemySwitchOffTime) {
        Disable();
        cuttleCollision.enabled = own;
        TraceState();
        return;
    }
    // The cooldown runs in every living state, not just on patrol, but only with a submarine
    // present.
    if (hitPoints > 0 && sub) {
        const bool inRange = distSqToSub > kNearSq && distSqToSub < kFarSq;
        if (attackCooldown > 0.0f) {
            attackCooldown -= gUpdateTimeDelta;
            // Clamped to exactly 0 because the attack test compares with 0. The frame that uses up
            // the cooldown does not attack; the next one may.
            if (attackCooldown < 0.0f) attackCooldown = 0.0f;
        } else if (inRange && fsm.GetState() == kCuttlePatrol && attackCooldown == 0.0f) {
            SetCuttleState(kCuttleAttackAlert);
        }
    }
    cuttleCollision.enabled = own;
    TraceState();
}

void CuttleFish::MoveUpdate() {
    const OrnVector3 at = Position();
    // Without a target the offset is zero, which leads to the facing direction below.
    OrnVector3 offset = (moveTarget ? *moveTarget : at) - at;
    distSqToMoveTarget = offset.MagnitudeSquared();
    OrnVector3 dir;
    // Within 0.1 of the target the offset is too short to give a steady heading, so the cuttlefish
    // keeps the way it faces, the negative Z axis of its matrix.
    if (distSqToMoveTarget < kFacingSq)
        dir = matrix ? matrix->GetZAxis() * -1.0f : OrnVector3(0.0f, 0.0f, -1.0f);
    else
        dir = distSqToMoveTarget > kTinySq ? offset * (1.0f / std::sqrt(distSqToMoveTarget))
                                           : OrnVector3(0.0f, 0.0f, 0.0f);
    // Dividing by the drag cancels the later multiplication, so vertical drive does not depend on
    // drag as horizontal drive does. With dir.y 0.5, drag 2 and swimSpeed 1000, climb is 0.25 and
    // accel.y is 500; the attack states make that 2500.
    float climb = movement.drag != 0.0f ? dir.y / movement.drag : 0.0f;
    const int state = fsm.GetState();
    if (state == kCuttleAttackAlert || state == kCuttleAttackRanged) {
        climb *= 5.0f;
        // Only the braking below sees this shift; dir and distSqToMoveTarget are already computed.
        // As the attack target lies 200 above the submarine, upward speed is not braked until 400
        // above it.
        offset.y += kAbove;
    }
    // Vertical speed that leads away from the wanted height loses 5% per call, 100 going to 95 and
    // then 90.25, and drops to 0 once it is within 1. Speed towards that height is left alone.
    float& vy = movement.vel.y;
    if (offset.y <= 0.0f && vy > 0.0f)
        vy = vy <= 1.0f ? 0.0f : vy * 0.95f;
    else if (offset.y > 0.0f && vy < 0.0f)
        vy = vy >= -1.0f ? 0.0f : vy * 0.95f;
    const OrnVector3 desired = OrnVector3(dir.x, climb, dir.z) * swimSpeed;
    // As the enemies steer: the drive that holds the desired speed against the drag.
    movement.accel = desired * movement.drag;
    movement.targetYaw = NyxMath_GetYaw(dir);
    movement.Update();
    // Measured after the move, for the next frame's state. Without a submarine it keeps the 0 from
    // Init, which AttackAlertUpdate relies on to give up.
    if (sub) distSqToSub = (SubPosition() - movement.pos).MagnitudeSquared();
    distSqFromHome = (movement.startPos - Position()).MagnitudeSquared();
}

void CuttleFish::Fire() {
    ProjectileManager* ink = descriptor ? Type()->inkManager : nullptr;
    // Without an ink manager the attack still plays its clips and cooldown, just without a shot.
    if (!ink) return;
    const OrnVector3 at = Position();
    OrnVector3 dir = SubPosition() + OrnVector3(0.0f, kInkRise, 0.0f) - at;
    const float d2 = dir.MagnitudeSquared();
    if (d2 > kTinySq) dir = dir * (1.0f / std::sqrt(d2));
    ink->CreateProjectile(at, dir * kInkSpeed, this, nullptr);
    if (trace)
        OSReport("cuttle: t=%.2f squirts from %.0f above the sub\n", double(gb.levelTime),
                 double(at.y - SubPosition().y));
}

void CuttleFish::Draw() {
    if (model) {
        const u32 own = descriptor ? descriptor->flags : 0;
        // Exactly -1 is what DieInit stores, and it holds until DieUpdate first adds time. Outside
        // that moment the body's alpha is rewritten on each draw, from the prop's alpha and the
        // fade.
        if (deathTimer != -1.0f) model->colour.w = alpha * Fade(deathTimer);
        if (deathTimer == -1.0f && alpha == 1.0f)
            flags = (flags & ~kRenderKept) | (own & kRenderKept);
        else
            flags = own | kRenderAlpha;
        model->Draw(nullptr);
    }
}

// ---- messages ----

void CuttleFish::Message(OrnMessage* message) {
    switch (message->id) {
    case kMsgProjectileCollision:
        // Whatever the kind; the reply is left as sent.
        if (hitPoints > 0 && sub) SetCuttleState(kCuttleStun);
        return;
    case kMsgCharacterCollision: {
        Message_CharacterCollision* m = static_cast<Message_CharacterCollision*>(message);
        if (sub || hitPoints <= 0 || attackCooldown > 0.0f) return;
        if (!m->result || *m->result != 0 || !m->point || !descriptor) return;
        GameCollisionResult hit{};
        if (!Type()->refSpheres.SphereTest(model, *m->point, m->radius, &hit, kRefSphereTestAll))
            return;
        *m->result = 1;
        SetCuttleState(kCuttleAttackAlert);
        return;
    }
    case kMsgAquireWeaponTarget:
        if (sub && hitPoints > 0)
            static_cast<Message_AquireWeaponTarget*>(message)->Check(
                this, Position() + OrnVector3(0.0f, kAimRise, 0.0f), 0.0f);
        return;
    case kMsgActivate:
        if (!(gb.sceneManager && gb.sceneManager->IsActive(groupMask))) Enable();
        return;
    case kMsgDeactivate:
        Disable();
        return;
    case kMsgHeroRestarted:
        // A survivor goes back to its loop with 5 seconds of peace, but its lost hit points are
        // not restored. A dead one goes on sinking.
        if (hitPoints > 0) {
            attackCooldown = kRestartCooldown;
            SetCuttleState(kCuttlePatrol);
        }
        return;
    default:
        NyxProp::Message(message);
        return;
    }
}

// ---- states ----

void CuttleFish::Play(int clip, float blend) {
    if (!animScript || !descriptor) return;
    OrnAnim* anim = Type()->clips[clip];
    if (anim) animScript->SetAnim(anim, 1.0f, blend, 0);
}

// Compares clip pointers, so a clip the script lacks never counts as playing.
bool CuttleFish::Playing(int clip) const {
    const OrnAnim* anim = descriptor ? Type()->clips[clip] : nullptr;
    return animScript && anim && animScript->current.anim == anim;
}

// Done: ended or wrapped; ended: only the first. Without a player every clip counts as done.
bool CuttleFish::AnimDone() const {
    return !animScript || (animScript->current.state & (kAnimStateEnded | kAnimStateWrapped)) != 0;
}

bool CuttleFish::AnimEnded() const {
    return !animScript || (animScript->current.state & kAnimStateEnded) != 0;
}

void CuttleFish::PatrolInit() {
    // The waypoint is copied, so the attack and death states can overwrite targetPoint without
    // altering the loop.
    targetPoint = *waypoints.SetNext();
    moveTarget = &targetPoint;
    // Measured now: the patrol's first update would otherwise read the last target's distance
    // (0 before any) and pass this waypoint by.
    distSqToMoveTarget = (targetPoint - Position()).MagnitudeSquared();
    glideTimer = 0.5f;
    swimSpeed = patrolSpeed;
}

void CuttleFish::PatrolUpdate() {
    if (glideTimer > 0.0f) glideTimer -= gUpdateTimeDelta;
    // It glides for the first half second after picking a waypoint and again within 500 of it,
    // with more drag and slower turning; in between it swims. The Playing checks keep a running
    // clip from restarting every frame.
    if (glideTimer > 0.0f || distSqToMoveTarget < kGlideSq) {
        if (!Playing(CuttleFishDescriptor::kIdle01)) Play(CuttleFishDescriptor::kIdle01, 0.4f);
        movement.drag = 4.0f;
        movement.turnRate = 0.5f;
    } else {
        if (!Playing(CuttleFishDescriptor::kSwim01)) Play(CuttleFishDescriptor::kSwim01, 0.5f);
        movement.drag = 2.0f;
        movement.turnRate = 1.0f;
    }
    // Forced, since the patrol is already the current state; PatrolInit then moves on to the next
    // waypoint.
    if (distSqToMoveTarget < kArrivedSq) SetCuttleState(kCuttlePatrol, true);
}

void CuttleFish::AttackAlertInit() {
    gb.gameStateData.SetEnemyEncountered(kEncounterCuttleFish, true);
}

void CuttleFish::AttackAlertUpdate() {
    // Without a submarine (a contact put it here) the point stays where it was, and the
    // distance to the submarine, 0, sends it back to its loop.
    if (sub) targetPoint = SubPosition() + OrnVector3(0.0f, kAbove, 0.0f);
    // The leash is tested first, so a chase more than 10000 from the start ends even with a shot
    // in reach. The 5000 limit only governs starting an attack, not continuing one.
    if (distSqFromHome > Type()->leashDistSq) {
        attackCooldown = kGiveUpCooldown;
        SetCuttleState(kCuttlePatrol);
    } else if (distSqToSub < kNearSq) {
        attackCooldown = kGiveUpCooldown;
        SetCuttleState(kCuttlePatrol);
    } else if (distSqToSub < kShotSq && Position().y > SubPosition().y) {
        // Reached only from 500 up to 3000 away and from above. At the same depth or lower it
        // stays in this state and keeps climbing towards the point over the hull.
        SetCuttleState(kCuttleAttackRanged);
    }
}

void CuttleFish::AttackRangedInit() {
    // Kills the momentum but does not hold it in place: MoveUpdate sets a new accel in the same or
    // next frame, so it drifts on towards the point above the submarine.
    movement.accel = movement.vel = OrnVector3(0.0f, 0.0f, 0.0f);
    Play(CuttleFishDescriptor::kRangedEntry01, 0.1f);
}

void CuttleFish::AttackRangedUpdate() {
    if (sub) targetPoint = SubPosition() + OrnVector3(0.0f, kAbove, 0.0f);
    // Passed twice in a full attack: once when the entry clip is done, which fires and starts the
    // loop clip, and once when that has run through, which ends the attack. A looping clip wraps
    // instead of ending, so AnimDone accepts both.
    if (!AnimDone()) return;
    if (Playing(CuttleFishDescriptor::kRangedEntry01) || !animScript) {
        Fire();
        Play(CuttleFishDescriptor::kRangedLoop01, 0.1f);
        // Without clips the loop is over at once.
        if (animScript && Playing(CuttleFishDescriptor::kRangedLoop01)) return;
    }
    attackCooldown = kAfterShotCooldown;
    SetCuttleState(kCuttlePatrol);
}

void CuttleFish::StunInit() {
    // Starting from 3, the first two hits leave 2 and 1 and play the flinch; the third gives 0 and
    // goes to the death. The return keeps the flinch from replacing the death clip.
    hitPoints--;
    if (hitPoints <= 0) {
        SetCuttleState(kCuttleDie);
        return;
    }
    Play(CuttleFishDescriptor::kFlinch01, 0.1f);
}

void CuttleFish::StunUpdate() {
    // Goes straight back to the attack without a cooldown; the leash and distance checks there
    // decide whether it continues.
    if (AnimEnded()) SetCuttleState(kCuttleAttackAlert);
}

void CuttleFish::DieInit() {
    Play(CuttleFishDescriptor::kDeathEntry01, 0.1f);
    movement.accel = movement.vel = OrnVector3(0.0f, 0.0f, 0.0f);
    swimSpeed = kSinkSpeed;
    const OrnVector3 at = Position();
    // The target straight below gives dir.y -1, so with swimSpeed 200 the downward accel is 200
    // whatever drag the patrol left behind.
    targetPoint = at - OrnVector3(0.0f, kSinkDepth, 0.0f);
    moveTarget = &targetPoint;
    if (BubbleParticleSystem* bubbles = gb.bubbleParticleSystem) {
        for (int i = 0; i < kBubbles; i++) {
            OrnVector3 p = at;
            p.x += OrnRand_Float(-50.0f, 50.0f);
            p.y += OrnRand_Float(-20.0f, 20.0f);
            p.z += OrnRand_Float(-50.0f, 50.0f);
            OrnVector3 v;
            v.x = OrnRand_Float(-200.0f, 200.0f);
            v.y = OrnRand_Float(50.0f, 200.0f);
            v.z = OrnRand_Float(-200.0f, 200.0f);
            bubbles->Emit(p, v, nullptr, 0.0f, 1.0f, 0.0f);
        }
    }
    // Both records go off, the movement sphere's and the prop's own, so the sinking body no longer
    // blocks anything.
    cuttleCollision.enabled = false;
    collisionInfo.enabled = false;
    // Starting at -1 gives one second at full opacity before the fade, which reaches 0 five
    // seconds after death.
    deathTimer = prevDeathTimer = -1.0f;
    flags |= kRenderAlpha;
}

void CuttleFish::DieUpdate() {
    // The check for the entry clip keeps the loop from being started again once it plays.
    if (AnimEnded() && Playing(CuttleFishDescriptor::kDeathEntry01))
        Play(CuttleFishDescriptor::kDeathLoop01, 0.1f);
    // The enemies' fade: a glow rises from the body as it fades.
    Enemy_DeathGlow(model, Fade(deathTimer));
    prevDeathTimer = deathTimer;
    deathTimer += gUpdateTimeDelta;
    // The timer moves in frame steps and would rarely equal the sound time, so the test asks
    // whether this step spanned it.
    if (prevDeathTimer <= kEnemyDeathSoundTime && kEnemyDeathSoundTime <= deathTimer) {
        OrnVector3 at = Position();
        NyxSound_Play3d(kEnemyDeathSound, &at, 0, -1, 0.0f, 0.0f);
    }
}

void CuttleFish::TraceState() {
    // Called from several places, yet prints only when the state or the hit points differ from the
    // last printed line.
    if (!trace || (fsm.GetState() == tracedState && hitPoints == tracedHp)) return;
    tracedState = fsm.GetState();
    tracedHp = hitPoints;
    OSReport("cuttle: t=%.2f state %d hp %d\n", double(gb.levelTime), tracedState, hitPoints);
}
