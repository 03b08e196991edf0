// The action figure's attack sub-states: waiting, running, the leap onto the hero and the
// throw off him, the magnetic blast, flailing, melee, the boss's summon, spawn and throws, the
// tumble, the jump attack, breaking and the run off a platform.
#include <algorithm>
#include <cmath>

#include "engine/core/globals.h"
#include "engine/core/math/random.h"
#include "engine/fx/animscript.h"
#include "engine/fx/shatter.h"
#include "engine/render/model.h"
#include "engine/scene/scenemanager.h"
#include "engine/sound/nyxsound.h"
#include "game/bosses/zorvan.h"
#include "game/bosses/zorvanmessages.h"
#include "game/framework/gamecodes.h"
#include "game/framework/gameglobals.h"
#include "game/framework/heromessages.h"
#include "game/physics/gametools.h"

namespace {

typedef void (Enemy::*EnemyFn)();
// Turns a ZorVan method pointer into the Enemy one the state table stores; such a pointer may only
// be called on an object that really is a ZorVan.
#define ZV(fn) static_cast<EnemyFn>(&ZorVan::fn)

const float kBlend = 0.1f;
const float kFallBreak = 200.0f; // a landing this far below the start breaks the figure
const float kRunSteer = 1500.0f;
const float kGiveUpRun = 5.0f; // seconds of running without a leap
const float kIdleWait = 1.5f;
const float kFreeRun = 100.0f; // the free way ahead that still lets it run
const float kAboveTarget = 200.0f;
const float kSlowSq = 10000.0f; // 100 a second
const float kMagnetRange = 250.0f;
const float kMagnetDot = 0.5236f;
const float kRepelSpeed = 3500.0f;

} // namespace

// Rows stand in the order of ZorVanSubState, so a new state needs its enum value and its row at
// the same place. The columns are init, deinit and update, with the fourth null here; the last row
// is kZorVanNoSubState, which does nothing.
const ImmediateFSM<Enemy>::State zorVanAttackStates[kZorVanSubStateCount] = {
    {ZV(AttackIdleInit), nullptr, ZV(AttackIdleUpdate), nullptr},
    {ZV(RunInit), nullptr, ZV(RunUpdate), nullptr},
    {ZV(ClingInit), ZV(ClingDeinit), ZV(ClingUpdate), nullptr},
    {ZV(FlingInit), nullptr, ZV(FlingUpdate), nullptr},
    {ZV(RepellVerticallyInit), ZV(RepellVerticallyDeinit), ZV(RepellVerticallyUpdate), nullptr},
    {ZV(FlailInit), ZV(FlailDeinit), ZV(FlailUpdate), nullptr},
    {ZV(MeleeInit), nullptr, ZV(MeleeUpdate), nullptr},
    {ZV(SummonInit), nullptr, ZV(SummonUpdate), nullptr},
    {ZV(SpawnInit), ZV(SpawnDeinit), ZV(SpawnUpdate), nullptr},
    {ZV(PropelInit), nullptr, ZV(PropelUpdate), nullptr},
    {ZV(PropelAttackInit), nullptr, ZV(PropelAttackUpdate), nullptr},
    {ZV(TumbleInit), nullptr, ZV(TumbleUpdate), nullptr},
    {ZV(JumpAttackInit), ZV(JumpAttackDeinit), ZV(JumpAttackUpdate), nullptr},
    {ZV(ShatterInit), ZV(ShatterDeinit), ZV(ShatterUpdate), nullptr},
    {ZV(MoveOffElevatorInit), ZV(MoveOffElevatorDeinit), ZV(MoveOffElevatorUpdate), nullptr},
    {nullptr, nullptr, nullptr, nullptr},
};

namespace {

bool Playing(const ZorVan* z, const OrnAnim* anim) {
    return anim && z->animScript.current.anim == anim;
}

// Spot -1 (a bounce off the shield before any cling) uses spot 0's clips.
int SpotOrFirst(int spot) {
    return spot >= 0 && spot < kZorVanSpots ? spot : 0;
}

void SetFaceTarget(ZorVan* z, bool on) {
    if (on)
        z->movement.motionFlags |= kMotionSmoothYaw;
    else
        z->movement.motionFlags &= ~kMotionSmoothYaw;
}

OrnVector3 Flat(const OrnVector3& v) {
    return OrnVector3(v.x, 0.0f, v.z);
}

} // namespace

// ---- AttackIdle ----

void ZorVan::AttackIdleInit() {
    PlayAnim(Descriptor()->anims.GetRandomAttackIdle(), kBlend);
    speed = 0.0f;
    movement.vel = OrnVector3(0.0f, 0.0f, 0.0f);
}

void ZorVan::AttackIdleUpdate() {
    // Entry leaves waitTimer alone: a state that wants a pause sets it before switching here, as a
    // failed leap does with 1.5 s. The clamp to zero is what makes the exact comparison below
    // work.
    waitTimer = std::max(0.0f, waitTimer - gUpdateTimeDelta);
    if (OnGround() && !gum.IsActive() && waitTimer == 0.0f) {
        if (lineOfSight.HasMovementLOS()) {
            SetSubState(kZorVanRun, true);
            return;
        }
        // Without a target the height counts as 200, which fails the strict test below, so then
        // only full movement sight starts a run. From too high up, what remains is a leap, if it
        // has ranged sight.
        const float above =
            targetChar ? GetPosition().y - targetChar->GetPosition().y : kAboveTarget;
        if (lineOfSight.movementClearDistance > kFreeRun && above < kAboveTarget) {
            SetSubState(kZorVanRun, false);
            return;
        }
        if (lineOfSight.HasRangedLOS()) TryAndCling();
        return;
    }
    if (IsAnimDone()) PlayAnim(Descriptor()->anims.GetRandomAttackIdle(), kBlend);
}

// ---- Run ----

void ZorVan::RunInit() {
    PlayAnim(Descriptor()->anims.run, kBlend);
    speed = kRunSteer;
    runTimer = 0.0f;
}

void ZorVan::RunUpdate() {
    if (targetChar) SetDynamicTargetPos(&targetChar->movement.pos);
    runTimer += gUpdateTimeDelta;
    if (!lineOfSight.HasMovementLOS() && lineOfSight.movementClearDistance < kFreeRun) {
        SetSubState(kZorVanAttackIdle, false);
        return;
    }
    if (gum.IsActive()) {
        SetSubState(kZorVanAttackIdle, false);
        return;
    }
    // A leap is tried on every update that gets this far; the clock only matters while none
    // succeeds. RunInit zeroes it, so a detour through AttackIdle gives another full 5 s.
    if (!TryAndCling() && runTimer > kGiveUpRun) SetState(kEnemyStandDown, false);
}

// ---- Cling: the leap onto the hero ----

void ZorVan::ClingInit() {
    ZorVanClingData* cling = ZorVan_HeroCling();
    // The spot has to be reserved before the leap starts: spot 0 stands in here for a missing one,
    // but ClingUpdate attaches only a figure with a reservation.
    const int spot = cling ? SpotOrFirst(cling->GetClingSpot(this)) : 0;
    const OrnVector3 p = cling ? cling->GetNodePos(spot) : GetPosition();
    const OrnVector3 dir = Tools_NormaliseOrZero(Flat(p - GetPosition()));
    static const float kAcross[kZorVanSpots] = {700.0f, 800.0f, 800.0f};
    static const float kUp[kZorVanSpots] = {600.0f, 450.0f, 350.0f};
    targetDir = dir;
    movement.accel = desiredVel = OrnVector3(0.0f, 0.0f, 0.0f);
    // The speeds are fixed for each spot and take no account of the distance: spot 0 gets 700
    // across and 600 up. The aim is taken once, at take-off.
    movement.vel = dir * kAcross[spot];
    movement.vel.y = kUp[spot];
    movement.drag = 1.0f;
    movementMode = kEnemyMoveOff;
    PlayAnim(GetDescriptor()->zorVanAnims.clingEntry[spot], kBlend);
    runTimer = 0.0f;
    startHeight = GetPosition().y;
}

void ZorVan::ClingUpdate() {
    ZorVanClingData* cling = ZorVan_HeroCling();
    const int spot = cling ? cling->GetClingSpot(this) : -1;
    const ZorVanAnims& a = GetDescriptor()->zorVanAnims;
    // All three tests together mean it is still leaping. The clip is part of the state: once
    // another one replaces the entry clip, arrival and landing are no longer looked for.
    if (spot >= 0 && Playing(this, a.clingEntry[spot]) && !cling->IsAttached(this)) {
        if (BounceOffRuskoShield(false)) {
            bouncedOffShield = 1;
            SetState(kEnemyFlinch, false);
            return;
        }
        const OrnVector3 node = cling->GetNodePos(spot);
        // Measured from a point 25 above the figure's position, and compared squared. With 40
        // across and 30 in height to the node that is 1600 + 900 = 2500, under 3025, so it catches
        // hold; with 50 across it is 3400 and it flies on.
        const OrnVector3 d = GetPosition() + OrnVector3(0.0f, 25.0f, 0.0f) - node;
        if (d.MagnitudeSquared() < 55.0f * 55.0f) {
            if (BounceOffRuskoShield(true)) {
                bouncedOffShield = 1;
                SetState(kEnemyFlinch, false);
                return;
            }
            PlayAnim(a.hangOn[spot], kBlend);
            cling->AddZorVan(this);
            TraceCling(spot);
            return;
        }
        if (OnGround() || gum.IsActive()) {
            // A leap that misses ends here. Having taken off at height 500, it breaks when it
            // lands below 300 and otherwise waits 1.5 s before it may run again.
            if (GetPosition().y < startHeight - kFallBreak) {
                SetSubState(kZorVanShatter, true);
            } else {
                waitTimer = kIdleWait;
                SetSubState(kZorVanAttackIdle, true);
            }
        }
        return;
    }
    // Clinging: the node placement comes with message 113.
    if (gb.HeroCharacter()) targetChar = gb.HeroCharacter();
}

void ZorVan::ClingDeinit() {
    EnemyDescriptor* d = Descriptor();
    movementMode = kEnemyMoveGround;
    movement.gravity = d->movement.gravity;
    movement.drag = d->movement.drag;
    ZorVanClingData* cling = ZorVan_HeroCling();
    if (!cling) return;
    // Read before RemoveZorVan, which clears the reservation this search needs. Fling picks its
    // exit clip by the remembered spot.
    clingSpot = cling->GetClingSpot(this);
    cling->RemoveZorVan(this);
}

// ---- Fling: thrown off the hero ----

void ZorVan::FlingInit() {
    const OrnVector3 z = matrix ? matrix->GetZAxis() : OrnVector3(0.0f, 0.0f, 1.0f);
    // The push is added to the speed it has, but the upward part is replaced, so a falling figure
    // is thrown up at the same 300 as a still one.
    movement.vel += z * 1000.0f;
    movement.vel.y = 300.0f;
    speed = 0.0f;
    PlayAnim(GetDescriptor()->zorVanAnims.clingExit[SpotOrFirst(clingSpot)], kBlend);
    TraceFling();
}

void ZorVan::FlingUpdate() {
    const ZorVanAnims& a = GetDescriptor()->zorVanAnims;
    OrnAnim* exit = a.clingExit[SpotOrFirst(clingSpot)];
    // The current clip tells the stage: the exit clip, then the loop until the speed is 100 or
    // less, then repelledExit, then Flail. The speed is that of the whole velocity, so falling
    // counts as well.
    if (Playing(this, exit)) {
        if (IsAnimDone()) PlayAnim(a.repelledLoop, kBlend);
        return;
    }
    if (Playing(this, a.repelledLoop)) {
        if (movement.vel.MagnitudeSquared() <= kSlowSq) PlayAnim(a.repelledExit, kBlend);
        return;
    }
    if (Playing(this, a.repelledExit) && IsAnimDone()) SetSubState(kZorVanFlail, true);
}

// ---- RepellVertically: blasted by the magnet ----

void ZorVan::RepellVerticallyInit() {
    speed = 0.0f;
    OrnVector3 r(repelDirection.x, repelDirection.y, repelDirection.z);
    if (r.MagnitudeSquared() < 0.1f) r = matrix ? matrix->GetZAxis() : OrnVector3(0.0f, 0.0f, 1.0f);
    r = Tools_NormaliseOrZero(r);
    bool atOwner = false;
    if (owner && owner->matrix) {
        const OrnVector3 ownerAt = owner->matrix->GetTranslation() + OrnVector3(0.0f, 50.0f, 0.0f);
        const OrnVector3 off = ownerAt - (GetPosition() + OrnVector3(0.0f, 25.0f, 0.0f));
        const float d = off.Magnitude();
        const OrnVector3 dir = Tools_NormaliseOrZero(off);
        // Both vectors have length 1, so the dot product is the cosine of the angle between them,
        // and the figure is sent at its owner only when he lies within about 58 degrees of the
        // blast's direction.
        if (Dot(dir, r) > kMagnetDot) {
            // Full speed up to 1000 away, then less with distance but never under 500: at 500 away
            // it is 3500, at 2000 away it is 500 + 3000 * 0.5 = 2000. The upward part is the whole
            // speed, whatever the height of the owner.
            const float s = 500.0f + 3000.0f * (d > 0.0f ? std::min(1.0f, 1000.0f / d) : 1.0f);
            movement.vel = OrnVector3(dir.x * s, s, dir.z * s);
            atOwner = true;
        }
    }
    if (!atOwner) movement.vel = OrnVector3(r.x * kRepelSpeed, kRepelSpeed, r.z * kRepelSpeed);
    movement.drag = 0.8f;
    PlayAnim(GetDescriptor()->zorVanAnims.repelledEntry, kBlend);
    transitionsAllowed = false;
}

void ZorVan::RepellVerticallyUpdate() {
    OrnVector3 at = GetPosition();
    if (gb.sceneManager) {
        Message_TavikMagnetised ask;
        gb.sceneManager->SendMessage(&ask, kPropClassEnemy, false, &at, kMagnetRange);
        const OrnVector3 neck(ask.neck.x, ask.neck.y, ask.neck.z);
        const OrnVector3 toNeck = neck - at;
        // The answer's neck counts only with magnetised set. The pull changes the direction and
        // keeps the speed: a velocity of (30, 40, 0) with the neck straight above becomes (0, 50,
        // 0). It is repeated each update, so the path bends to the neck.
        if (ask.magnetised && toNeck.MagnitudeSquared() < kMagnetRange * kMagnetRange)
            movement.vel = Tools_NormaliseOrZero(toNeck) * movement.vel.Magnitude();
    }
    const ZorVanAnims& a = GetDescriptor()->zorVanAnims;
    if (Playing(this, a.repelledEntry) && IsAnimDone()) {
        PlayAnim(a.repelledLoop, kBlend);
        return;
    }
    // Contact counts only once the entry clip is over; otherwise the floor it stands on when the
    // blast comes would break it at once.
    if (Playing(this, a.repelledLoop) && InContact()) {
        // Ground comes first, then the wall, then the ceiling; with no prop to tell, the figure
        // breaks all the same.
        OrnProp* touched = movement.groundResult.info && movement.groundResult.info->owner &&
                                   (movement.contactFlags & kContactGround)
                               ? movement.groundResult.info->owner
                               : (movement.wallProp ? movement.wallProp : movement.ceilingProp);
        if (touched && touched != this) {
            Message_ZorVanCollision hit;
            hit.id = kMsgZorVanCollision;
            touched->Message(&hit);
        }
        SetSubState(kZorVanShatter, true);
    }
}

void ZorVan::RepellVerticallyDeinit() {
    movement.drag = Descriptor()->movement.drag;
    transitionsAllowed = true;
}

// ---- Flail ----

void ZorVan::FlailInit() {
    PlayAnim(GetDescriptor()->zorVanAnims.flail, kBlend);
    transitionsAllowed = true;
    speed = 0.0f;
    movement.vel = movement.accel = desiredVel = OrnVector3(0.0f, 0.0f, 0.0f);
    SetFaceTarget(this, false);
}

void ZorVan::FlailUpdate() {
    OrnAnim* getUp = GetDescriptor()->zorVanAnims.getUp;
    if (IsAnimDone() && hitPoints > 0 && !Playing(this, getUp)) PlayAnim(getUp, kBlend);
}

void ZorVan::FlailDeinit() {
    SetFaceTarget(this, true);
}

// ---- Melee (no transition of the figure enters it) ----

void ZorVan::MeleeInit() {
    PlayAnim(GetDescriptor()->zorVanAnims.melee[OrnRand_Int(0, 2)], 0.0f);
    speed = 0.0f;
}

void ZorVan::MeleeUpdate() {
    if (IsAnimDone()) PlayAnim(GetDescriptor()->zorVanAnims.melee[OrnRand_Int(0, 2)], 0.0f);
}

// ---- Summon: in the boss's hand ----

void ZorVan::SummonInit() {
    PlayAnim(Descriptor()->anims.GetRandomIdle(), 0.0f);
    summonData.Reset();
    summonData.Summon();
    fade = 0.0f;
    hitPoints = 1;
    transitionsAllowed = false;
    SetFaceTarget(this, false);
}

void ZorVan::SummonUpdate() {
    summonData.Update(&fade);
    if (IsAnimDone()) {
        SetFaceTarget(this, true);
        PlayAnim(Descriptor()->anims.GetRandomIdle(), 0.0f);
    }
}

// ---- Spawn: made by a level machine ----

void ZorVan::SpawnInit() {
    PlayAnim(GetDescriptor()->zorVanAnims.alive, 0.0f);
    hitPoints = Descriptor()->hitPoints;
    transitionsAllowed = false;
    SetFaceTarget(this, false);
}

void ZorVan::SpawnUpdate() {
    if (!IsAnimDone()) return;
    // The figure is held until its clip ends. Gravity and the collision flags return only on this
    // path; SpawnDeinit gives back the transitions alone.
    transitionsAllowed = true;
    SetSubState(kZorVanRun, true);
    SetFaceTarget(this, true);
    movement.gravity = Descriptor()->movement.gravity;
    movement.SetCollisionFlags(Descriptor()->movement.collisionFlags, true);
}

void ZorVan::SpawnDeinit() {
    transitionsAllowed = true;
}

// ---- Propel and PropelAttack: thrown by the boss ----

namespace {
// The direction is not normalised, so its length scales the speed: (0, 0.5, 1) at 1000 gives (0,
// 500, 1000).
OrnVector3 ThrowVelocity(const ZorVan* z) {
    const OrnVector4& d = z->throwDirection;
    return OrnVector3(d.x, d.y, d.z) * z->throwSpeed;
}
} // namespace

void ZorVan::PropelInit() {
    movementMode = kEnemyMoveOff;
    movement.accel = desiredVel = OrnVector3(0.0f, 0.0f, 0.0f);
    // Kept for Tumble, which takes its heading from targetDir at each bounce.
    targetDir = OrnVector3(throwDirection.x, throwDirection.y, throwDirection.z);
    movement.vel = ThrowVelocity(this);
    PlayAnim(GetDescriptor()->zorVanAnims.bounceEntry, kBlend);
}

void ZorVan::PropelUpdate() {
    // Propel lasts only until its first update; the bounce entry clip it started plays on into
    // Tumble.
    SetSubState(kZorVanTumble, false);
}

void ZorVan::PropelAttackInit() {
    PlayAnim(GetDescriptor()->zorVanAnims.repelledLoop, kBlend);
    movementMode = kEnemyMoveOff;
    movement.vel = ThrowVelocity(this);
    waitTimer = 0.1f;
    movement.drag = 0.0f;
}

void ZorVan::PropelAttackUpdate() {
    // For the first 0.1 s contact is ignored, so that touching something at the moment of release
    // does not break it.
    if (waitTimer > 0.0f) {
        waitTimer -= gUpdateTimeDelta;
        return;
    }
    if (InContact()) SetSubState(kZorVanShatter, true);
}

// ---- Tumble ----

void ZorVan::TumbleInit() {
    // Starts above the 0.3 s limit, so the first landing is not taken for a quick second bounce.
    tumbleTimer = 1.0f;
}

void ZorVan::TumbleUpdate() {
    tumbleTimer += gUpdateTimeDelta;
    const ZorVanAnims& a = GetDescriptor()->zorVanAnims;
    if (Playing(this, a.bounceExit)) {
        if (IsAnimDone()) {
            DoDamage();
            hitPoints = 0;
            SetState(kEnemyDeath, false);
        }
        return;
    }
    if (IsAnimDone()) PlayAnim(a.bounceLoop, 0.0f);
    if (OnGround()) {
        // Each landing keeps 85 to 95 percent of the speed, so 1000 might go to 900 and then 810,
        // and sends it off along the throw's direction again, upward part included. Ground contact
        // in two updates running also counts as two quick bounces and stops it.
        throwSpeed = throwSpeed > 0.1f ? throwSpeed * OrnRand_Float(0.85f, 0.95f) : 0.0f;
        movement.vel = Tools_NormaliseOrZero(targetDir) * throwSpeed;
        // Two bounces within 0.3 s: it stops.
        if (tumbleTimer <= 0.3f) throwSpeed = 0.0f;
        tumbleTimer = 0.0f;
    }
    if (throwSpeed <= 0.0f) {
        PlayAnim(a.bounceExit, 0.0f);
        movement.vel = OrnVector3(0.0f, 0.0f, 0.0f);
    }
}

// ---- JumpAttack ----

void ZorVan::JumpAttackInit() {
    startHeight = GetPosition().y;
    // Aims at where the target stands at take-off and does not steer afterwards. No spot is
    // reserved, since this leap never attaches; without a target the direction is zero and it goes
    // straight up.
    const OrnVector3 to = targetChar ? targetChar->GetPosition() : GetPosition();
    const OrnVector3 dir = Tools_NormaliseOrZero(Flat(to - GetPosition()));
    targetDir = dir;
    movement.accel = desiredVel = OrnVector3(0.0f, 0.0f, 0.0f);
    movement.vel = dir * 800.0f;
    movement.vel.y = 450.0f;
    movement.drag = 1.0f;
    movementMode = kEnemyMoveOff;
    PlayAnim(GetDescriptor()->zorVanAnims.clingEntry[0], kBlend);
}

void ZorVan::JumpAttackUpdate() {
    if (!OnGround()) return;
    if (GetPosition().y < startHeight - kFallBreak) {
        SetSubState(kZorVanShatter, true);
        return;
    }
    waitTimer = kIdleWait;
    SetSubState(kZorVanAttackIdle, true);
}

void ZorVan::JumpAttackDeinit() {
    movementMode = kEnemyMoveGround;
    movement.drag = Descriptor()->movement.drag;
}

// ---- Shatter ----

void ZorVan::ShatterInit() {
    if (shatter && shatterModel && matrix) {
        // The pieces need the figure's own placement before Explode, or they would start from
        // wherever the model was last put.
        shatterModel->placement = *matrix;
        shatter->Explode(nullptr, 1.0f, 300.0f);
    }
    // One hit point is held while the pieces fly; ShatterUpdate takes it when they are done.
    hitPoints = 1;
    transitionsAllowed = false;
    OrnVector3 at = GetPosition();
    NyxSound_Play3d(kZorVanShatterSound, &at, 0, -1, 0.0f, 0.0f);
    if (animScript.current.anim) animScript.SetAnim(animScript.current.anim, 0.0f, 0.0f, 4);
    if (owner) {
        Message_ZorVanKilled killed;
        killed.figure = this;
        owner->Message(&killed);
    }
}

void ZorVan::ShatterUpdate() {
    // Without a shatter object there are no pieces to wait for: it is gone at once.
    if (shatter && shatter->active) return;
    hitPoints = 0;
    Disable();
}

void ZorVan::ShatterDeinit() {
    transitionsAllowed = true;
}

// ---- MoveOffElevator ----

void ZorVan::MoveOffElevatorInit() {
    const OrnVector3 z = matrix ? matrix->GetZAxis() : OrnVector3(0.0f, 0.0f, 1.0f);
    SetStaticTargetPos(GetPosition() + z * 1000.0f);
    PlayAnim(Descriptor()->anims.run, kBlend);
    speed = kRunSteer;
    waitTimer = 1.5f;
    runTimer = 0.0f;
    transitionsAllowed = false;
}

void ZorVan::MoveOffElevatorUpdate() {
    // Two stages: 1.5 s towards the point ahead, then 2 s towards the target with runTimer
    // counting down instead of up. Only after these 3.5 s does Run begin, whose init zeroes
    // runTimer again; till then this update tests no sight and tries no leap.
    if (waitTimer > 0.0f) {
        waitTimer -= gUpdateTimeDelta;
        if (waitTimer <= 0.0f) {
            waitTimer = 0.0f;
            if (targetChar) SetDynamicTargetPos(&targetChar->movement.pos);
            runTimer = 2.0f;
        }
        return;
    }
    runTimer -= gUpdateTimeDelta;
    if (runTimer <= 0.0f) SetSubState(kZorVanRun, false);
}

void ZorVan::MoveOffElevatorDeinit() {
    transitionsAllowed = true;
}
