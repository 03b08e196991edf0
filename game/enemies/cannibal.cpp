// The cannibal: his tuning, the berry in his hand, the attack choice and sub-states, the
// platforms he rides, and how he takes the gadgets' hits and his own berry blown back.
#include "game/enemies/cannibal.h"

#include <cmath>

#include "console/os/os.h"
#include "engine/anim/animation.h"
#include "engine/core/globals.h"
#include "engine/core/math/random.h"
#include "engine/collision/collision.h"
#include "engine/fx/animscript.h"
#include "engine/render/model.h"
#include "engine/scene/scenemanager.h"
#include "engine/sound/nyxsound.h"
#include "game/enemies/heldthrowable.h"
#include "game/framework/gameglobals.h"
#include "game/framework/heromessages.h"
#include "game/framework/projectilemessages.h"
#include "game/physics/gametools.h"
#include "game/props/movers/throwableprop.h"
#include "game/triggers/eventmessage.h"

namespace {

typedef void (Enemy::*EnemyFn)();
// The state table holds pointers to Enemy members, so each Cannibal handler is cast to that type.
// Calling one is valid only on a real Cannibal, which holds because LoadDone hands the machine its
// own this.
template <typename F> constexpr EnemyFn E(F fn) {
    return static_cast<EnemyFn>(fn);
}

// A name's position in this list is the number CheckEvent is asked for, so kEventBerryLaunch must
// stay in step with it. The null closes the list.
const char* const kBerryEvents[] = {"BerryLaunch", nullptr};
enum { kEventBerryLaunch = 0 };
const char* const kHandNode = "z_Can_Berry";
const float kChargeNearSq = 160000.0f;  // 400
const float kThrowRangeSq = 2250000.0f; // 1500
const float kAimFar = 500.0f;
const float kAimHigh = 75.0f;
const float kAimLow = 25.0f;
const float kRunSpeed = 2500.0f;
const float kChargeSpeed = 5000.0f;
const float kOwnBerrySq = 22500.0f; // 150
const float kOwnBerryRaise = 50.0f;
const float kPlatformProbe = 50.0f;
const float kLedgeStep = 50.0f;
const float kLedgeProbe = 100.0f;
const float kBlend = 0.1f;

} // namespace

// The index runs 0, 1, 2, 3 and back to 0; the end mark is a stop for IncrementAttackIdx and never
// an attack to carry out.
const int Cannibal::attackPattern1[5] = {kCannibalPatternThrow, kCannibalPatternThrow,
                                         kCannibalPatternThrow, kCannibalPatternThrow,
                                         kCannibalPatternEnd};

// A row's place is its state's number in CannibalAttackState, with the enter, leave and update
// handlers in that order, and the all-null row comes last. A new state needs its row at the place
// its enum value gives.
const ImmediateFSM<Enemy>::State Cannibal::attackStates[kCannibalAttackStateCount + 1] = {
    {E(&Cannibal::AttackIdleInit), nullptr, E(&Cannibal::AttackIdleUpdate), nullptr},
    {E(&Cannibal::MeleeInit), nullptr, E(&Cannibal::MeleeUpdate), nullptr},
    {E(&Cannibal::RunInit), nullptr, E(&Cannibal::RunUpdate), nullptr},
    {E(&Cannibal::ShootBerryInit), nullptr, E(&Cannibal::ShootBerryUpdate), nullptr},
    {E(&Cannibal::JumpKickInit), E(&Cannibal::JumpKickDeinit), E(&Cannibal::JumpKickUpdate),
     nullptr},
    {E(&Cannibal::ScaredRunInit), E(&Cannibal::ScaredRunDeinit), E(&Cannibal::ScaredRunUpdate),
     nullptr},
    {nullptr, nullptr, nullptr, nullptr},
};

// ---- the type ----

void CannibalDescriptor::Init() {
    EnemyDescriptor::Init();
    melee[0] = melee[1] = nullptr;
    rangedEntry = rangedLoop = rangedExit = nullptr;
    chargeEntry = chargeLoop = chargeExit = chargeCrash = nullptr;
    scaredEntry = scaredLoop = quickTurn = nullptr;
    warnedHand = false;
}

bool CannibalDescriptor::LoadLine(OrnIniLine* line) {
    return OrnPropDescriptor::LoadLine(line);
}

void CannibalDescriptor::LoadDone() {
    EnemyDescriptor::LoadDone();
    collisionRadius = kCannibalRadius;
    // Squared distances, set after the base's LoadDone so that they replace whatever it left: 1300
    // for alert, standing down and attack, 1500 for home.
    alertDistanceSq = 1690000.0f;
    standDownDistanceSq = 1690000.0f;
    attackDistanceSq = 1690000.0f;
    homeDistanceSq = 2250000.0f;
    const EnemyAnimEntry entries[] = {
        {&rangedEntry, "RangedEntry01"}, {&rangedLoop, "RangedLoop01"},
        {&rangedExit, "RangedExit01"},   {&chargeEntry, "ChargeEntry01"},
        {&chargeLoop, "ChargeLoop01"},   {&chargeExit, "ChargeExit01"},
        {&chargeCrash, "ChargeCrash01"}, {&scaredEntry, "ScaredEntry01"},
        {&scaredLoop, "ScaredLoop01"},   {&quickTurn, "QuickTurn01"},
    };
    Enemy_LoadAnims(animScript, entries);
    if (animScript) animScript->InitEvents(kBerryEvents);
    warnedHand = false;
}

// ---- lifecycle ----

void Cannibal::Init() {
    Enemy::Init();
    berry = nullptr;
    berryNode = -1;
    attackIndex = 0;
    attackPattern = attackPattern1;
    // Set from the start, so his first throw is free of both tests; DoNextAttack clears it with
    // that throw and a light hit sets it again.
    fireAtOnce = true;
    flinched = false;
    platform = nullptr;
}

bool Cannibal::LoadLine(OrnIniLine* line) {
    return Enemy::LoadLine(line);
}

void Cannibal::LoadDone() {
    Enemy::LoadDone();
    attackFsm.Init(attackStates, kCannibalAttackIdle, this);
    attackIndex = 0;
    berry = nullptr;
    berryNode = model && model->animation ? model->animation->GetNodeIndex(kHandNode) : -1;
    berry = Enemy_MakeThrowable("CannibalBerry", "cannibal");
    HoldBerry();
    if (berry) berry->Enable();
    attackPattern = attackPattern1;
    // The base's LoadDone put the shared gum table on the model already.
    const bool inScene = gb.sceneManager && gb.sceneManager->IsActive(groupMask);
    if (berry && !inScene) berry->Disable();
}

void Cannibal::HoldBerry() {
    // The hold is tried on each call, even after the warning. The flag sits on the type, so a
    // failing model is reported once for all the cannibals that share it.
    if (!berry || Enemy_HoldAtNode(this, berry, berryNode) || Type()->warnedHand) return;
    Type()->warnedHand = true;
    OSReport("Warning: cannibal %s: the model has no \"%s\"; his berry stays where it is\n",
             descriptor && descriptor->name ? descriptor->name : "?", kHandNode);
}

void Cannibal::Enable() {
    Enemy::Enable();
    if (berry) berry->Enable();
}

void Cannibal::Disable() {
    Enemy::Disable();
    if (berry) berry->Disable();
}

void Cannibal::Update() {
    Enemy::Update();
    BerryUpdate();
    UpdatePlatforms();
}

void Cannibal::BerryUpdate() {
    if (!berry) return;
    if (berry->GetState() == kThrowableIdle)
        HoldBerry();
    else if (berry->GetState() == kThrowableDeath)
        berry->SetRespawn(true);
    const float own = model ? model->colour.w : alpha;
    const bool dying = GetState() == kEnemyDeath;
    // The easing toward 1 runs twice a frame.
    Enemy_ThrowableAlpha(berry, own, dying);
    Enemy_ThrowableAlpha(berry, own, dying);
}

void Cannibal::UpdatePlatforms() {
    if (hitPoints <= 0 || GetState() == kEnemyDeath) {
        PlatformDetach();
        return;
    }
    // The sweep starts inside his own sphere and runs out of it, which reports nothing; his
    // own item is never taken for a platform.
    OrnProp* under = PlatformUnder(GetPosition(), kPlatformProbe, kPlatformProbe);
    RidePlatform(under);
}

bool Cannibal::IsHeadingForLedge() {
    // Casts a vertical ray through a point 50 ahead, from 100 above it to 100 below, and returns
    // whether it hit something. True therefore means there is ground in front, and ScaredRunUpdate
    // turns him on false.
    const OrnVector3 ahead = movement.pos + Facing() * kLedgeStep;
    OrnCollisionResult hit;
    hit.Init();
    return OrnCollision_RayCollide(ahead + OrnVector3(0.0f, kLedgeProbe, 0.0f),
                                   ahead - OrnVector3(0.0f, kLedgeProbe, 0.0f), &hit,
                                   ORN_COLLISION_ALL, 0);
}

// ---- super-states ----

void Cannibal::AlertInit() {
    Enemy::AlertInit();
    gb.gameStateData.SetEnemyEncountered(kEncounterCannibal, true);
}

void Cannibal::AttackInit() {
    // The base's AttackInit is not run: his speed and velocity carry on.
    if (targetChar) {
        // The pointer is to the target's live position, so ShootBerryUpdate reads where he stands
        // at the launch. Sight is tested here at once because DoNextAttack below decides by it.
        moveTarget = &targetChar->movement.pos;
        lineOfSight.TestLOS(&movement.pos, &targetChar->movement.pos, kLosMovement | kLosRanged);
    }
    DoNextAttack(true);
}

void Cannibal::AttackUpdate() {
    if (targetChar && targetChar != prevTargetChar)
        lineOfSight.TestLOS(&movement.pos, &targetChar->movement.pos, kLosMovement | kLosRanged);
    lineOfSight.Update();
    // The sub-state runs only if he is still attacking: AttackTransition may have moved him on,
    // and the sub-state would then steer him from a state he has left.
    if (!AttackTransition() && GetState() == kEnemyAttack) attackFsm.Update(this);
}

void Cannibal::AttackDeinit() {
    if (berry) berry->SetRespawn(true);
}

void Cannibal::FlinchInit() {
    // The stumble borrows two charge clips: the entry here, then the crash, started by
    // FlinchTransition. The flag lets DoNextAttack throw afterwards without sight.
    PlayAnim(Type()->chargeEntry, kBlend);
    flinched = true;
}

bool Cannibal::FlinchTransition() {
    const CannibalDescriptor* t = Type();
    bool done = IsAnimDone();
    // When the entry clip ends, the crash clip takes over and done is withdrawn, so neither change
    // of state below happens until the second clip has ended too.
    if (done && CurrentIs(t->chargeEntry)) {
        PlayAnim(t->chargeCrash, kBlend);
        done = false;
    }
    // Death is tried ahead of the transitionsAllowed test, so a bar on transitions holds back only
    // the return to the attack.
    if (TryChangeState(kEnemyDeath, done && hitPoints == 0)) return true;
    if (!transitionsAllowed) return false;
    return TryChangeState(kEnemyAttack, done);
}

void Cannibal::DeathInit() {
    PlatformDetach();
    // The berry goes with him, whether in hand or in flight: back to idle, invisible, disabled and
    // told to deactivate.
    if (berry) {
        berry->stateMachine.SetState(berry, kThrowableIdle, false);
        berry->alpha = 0.0f;
        berry->Disable();
        OrnMessage m{};
        m.id = kMsgDeactivate;
        berry->Message(&m);
    }
    Enemy::DeathInit();
}

// ---- choosing the attack ----

void Cannibal::IncrementAttackIdx() {
    // From 3 the step lands on the end mark at 4 and wraps to 0. The index never rests on the
    // mark, so reading one entry further stays inside the array.
    attackIndex++;
    if (attackPattern1[attackIndex] == kCannibalPatternEnd) attackIndex = 0;
}

void Cannibal::FollowTarget() {
    if (targetChar) SetDynamicTargetPos(&targetChar->movement.pos);
}

// Picks the next sub-state from the pattern entry, then sight and distance. The index moves on
// with a throw, a charge or a blocked path, and stays while he runs or may not attack. RunUpdate
// passes false because SetAttack forces the change and would enter the run again each frame.
void Cannibal::DoNextAttack(bool mayRun) {
    if (!AllowedToAttack()) {
        SetAttack(kCannibalAttackIdle);
        return;
    }
    const int value = attackPattern1[attackIndex];
    if (value == kCannibalPatternCharge && distanceSqToTarget < kChargeNearSq) {
        SetAttack(kCannibalJumpKick);
        IncrementAttackIdx();
        return;
    }
    if (value == kCannibalPatternThrow) {
        bool shoot = false;
        // After a stumble he throws without sight, but only within 1500. Out of range the flag is
        // kept for a later try.
        if (flinched && distanceSqToTarget < kThrowRangeSq) {
            shoot = true;
            flinched = false;
        }
        // With fireAtOnce clear and the hero in sight at 1200, 1440000 is below 2250000 and he
        // throws; at 1600, 2560000 is not, and he goes on to the path test.
        if (fireAtOnce || (lineOfSight.HasRangedLOS() && distanceSqToTarget < kThrowRangeSq))
            shoot = true;
        if (shoot) {
            SetAttack(kCannibalShootBerry);
            IncrementAttackIdx();
            fireAtOnce = false;
            return;
        }
    }
    if (!lineOfSight.HasMovementLOS()) {
        IncrementAttackIdx();
        SetAttack(kCannibalAttackIdle);
    } else if (mayRun) {
        SetAttack(kCannibalRun);
    }
}

// ---- attack sub-states ----

bool Cannibal::CurrentIs(const OrnAnim* anim) const {
    // Null answers false, so a clip that was not found is never taken for the current one when
    // nothing is playing.
    return anim && animScript.current.anim == anim;
}

void Cannibal::AttackIdleInit() {
    PlayAnim(Descriptor()->anims.GetRandomAttackIdle(), kBlend);
    speed = 0.0f;
    FollowTarget();
}

void Cannibal::AttackIdleUpdate() {
    // A looping idle clip may never report an end, so a loop count of three serves as one.
    if ((animScript.current.state & kAnimStateEnded) || animScript.loopCount > 2)
        DoNextAttack(true);
}

void Cannibal::MeleeInit() {
    PlayAnim(Type()->melee[OrnRand_Int(0, 2)], kBlend);
    speed = 0.0f;
}

void Cannibal::MeleeUpdate() {
    if (IsAnimDone()) DoNextAttack(true);
}

void Cannibal::RunInit() {
    FollowTarget();
    PlayAnim(Descriptor()->anims.run, kBlend);
    speed = kRunSpeed;
}

void Cannibal::RunUpdate() {
    if (!lineOfSight.HasMovementLOS()) {
        SetAttack(kCannibalAttackIdle, false);
        return;
    }
    FollowTarget();
    DoNextAttack(false);
}

void Cannibal::ShootBerryInit() {
    PlayAnim(Type()->rangedEntry, kBlend);
    speed = 0.0f;
    FollowTarget();
}

void Cannibal::ShootBerryUpdate() {
    const CannibalDescriptor* t = Type();
    if (IsAnimDone()) {
        if (CurrentIs(t->rangedEntry))
            PlayAnim(t->rangedLoop, kBlend);
        else if (CurrentIs(t->rangedLoop))
            PlayAnim(t->rangedExit, kBlend);
        else
            DoNextAttack(true);
    }
    // The clip's event times the launch. The idle test means a berry still away from the hand is
    // not thrown a second time.
    if (!animScript.CheckEvent(kEventBerryLaunch) || !berry || !moveTarget ||
        berry->GetState() != kThrowableIdle)
        return;
    const OrnVector3 to = *moveTarget;
    // The aim is raised more for a far target: by 75 at 600 away, by 25 at 300.
    const float lift = (to - GetPosition()).Magnitude() > kAimFar ? kAimHigh : kAimLow;
    const OrnVector3 aim = to + OrnVector3(0.0f, lift, 0.0f);
    const OrnVector3 v = aim - movement.pos;
    // His own item stays out of the berry's way as it leaves his hand.
    berry->throwerCollisionInfo = &collisionInfo;
    Enemy_Throw(berry, v, v, kCannibalBerrySpeed, false);
}

void Cannibal::JumpKickInit() {
    PlayAnim(Type()->chargeLoop, kBlend);
    // The direction is fixed at the start, so he charges straight on even if the target steps
    // aside; JumpKickDeinit returns him to following it.
    SetStaticTargetDir(targetDir);
    speed = kChargeSpeed;
}

void Cannibal::JumpKickUpdate() {
    const CannibalDescriptor* t = Type();
    if (animScript.loopCount > 1) {
        PlayAnim(t->chargeExit, kBlend);
        DoNextAttack(true);
    }
    if (IsAnimDone() && speed == 0.0f) DoNextAttack(true);
    // Contact can last several frames, and the clip test lets the crash begin once. Stopping him
    // also meets the speed test above, which lets the state end when the crash clip is done.
    if ((movement.contactFlags & kContactWall) && !CurrentIs(t->chargeCrash)) {
        PlayAnim(t->chargeCrash, kBlend);
        speed = 0.0f;
        movement.vel = OrnVector3(0.0f, 0.0f, 0.0f);
    }
}

void Cannibal::JumpKickDeinit() {
    FollowTarget();
}

void Cannibal::ScaredRunInit() {
    PlayAnim(Type()->scaredEntry, kBlend);
    speed = 0.0f;
}

void Cannibal::ScaredRunUpdate() {
    const CannibalDescriptor* t = Type();
    // At a wall, or where no ground lies ahead, he is sent 50 the other way: z points against his
    // facing, as the fallback shows.
    if ((movement.contactFlags & kContactWall) || !IsHeadingForLedge()) {
        const OrnVector3 z = matrix ? matrix->GetZAxis() : Facing() * -1.0f;
        SetStaticTargetPos(movement.pos + z * kLedgeStep);
    }
    if (IsAnimDone() && CurrentIs(t->scaredEntry)) {
        PlayAnim(t->scaredLoop, kBlend);
        speed = kRunSpeed;
        SetStaticTargetDir(targetDir * -1.0f);
    }
}

// ---- messages and hits ----

void Cannibal::HitByOwnBerry() {
    DoDamage();
    if (trace.on) OSReport("enemy: struck by its own berry, hp %d\n", hitPoints);
    if (hitPoints > 0) {
        // Both routes to this method, the strike message and the projectile collision, test this
        // flag, so clearing it keeps one return of the berry from hurting him twice.
        berry->flags &= ~kThrowableReflected;
        PlayAnim(Type()->quickTurn, kBlend);
    } else {
        SetState(kEnemyDeath, false);
    }
    OrnVector3 at = GetPosition();
    NyxSound_Play3d(kSoundBerryHit, &at, 0, -1, 0.0f, 0.0f);
}

void Cannibal::Message(OrnMessage* message) {
    switch (message->id) {
    case kMsgThrowableStrike:
        // Not the base's, whatever the flag.
        if (berry && (berry->flags & kThrowableReflected)) HitByOwnBerry();
        return;
    case kMsgPlatformMove: {
        const OrnVector4* at = static_cast<Message_PlatformMove*>(message)->newPosition;
        if (at) movement.pos = OrnVector3(at->x, at->y, at->z);
        break;
    }
    default:
        break;
    }
    Enemy::Message(message);
}

void Cannibal::HandleProjectileCollision(Message_ProjectileCollision* hit) {
    switch (hit->projectileKind) {
    case kProjectileLightBeam:
    case kProjectileLightShot:
        DoDamage();
        if (hitPoints <= 0) {
            SetState(kEnemyDeath, false);
            return;
        }
        // Pushed along the shot at 500. A shot without velocity gives no push, and the zeroed
        // desiredVel and speed keep his own run from working against it.
        movement.vel = Tools_NormaliseOrZero(hit->velocity) * kCannibalKnockBack;
        desiredVel = OrnVector3(0.0f, 0.0f, 0.0f);
        speed = 0.0f;
        fireAtOnce = true;
        SetState(kEnemyFlinch, true);
        hit->handled = kProjectileAbsorbed;
        return;
    case kProjectileThrownBerry: {
        if (!berry || !(berry->flags & kThrowableReflected)) return;
        const OrnVector3 at =
            berry->model ? berry->model->placement.GetTranslation() : berry->movement.pos;
        const OrnVector3 mine = GetPosition() + OrnVector3(0.0f, kOwnBerryRaise, 0.0f);
        // Measured from 50 above his position: 100 away gives 10000, below 22500, and counts.
        // Written as a negated less-than, the test also turns away a distance that is not a
        // number.
        if (!((at - mine).MagnitudeSquared() < kOwnBerrySq)) return;
        HitByOwnBerry();
        hit->handled = kProjectileAbsorbed;
        return;
    }
    default:
        Enemy::HandleProjectileCollision(hit);
        return;
    }
}
