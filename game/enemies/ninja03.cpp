// The ninja: his tuning, the broom and hat he carries, the three attack patterns and the eight
// attack sub-states, the shield's bounce and how he takes the gadgets' hits.
#include "game/enemies/ninja03.h"

#include "console/os/os.h"
#include "engine/anim/animation.h"
#include "engine/collision/collision.h"
#include "engine/core/globals.h"
#include "engine/core/ini.h"
#include "engine/core/math/random.h"
#include "engine/fx/animscript.h"
#include "engine/render/model.h"
#include "game/camera/gamecamera.h"
#include "game/enemies/heldthrowable.h"
#include "game/framework/gamecodes.h"
#include "game/framework/gameglobals.h"
#include "game/framework/projectilemessages.h"
#include "game/framework/shieldmessage.h"
#include "game/physics/gametools.h"
#include "game/props/movers/throwableprop.h"

namespace {

// Runs the ninja as sub-states inside the enemy base's attack state. A repeating pattern of codes
// names the next attack, and when the target is out of its range he runs until it fits. The broom
// and hat are separate props that Update pins to model nodes while he holds them and leaves alone
// once thrown. hatOnHead is the shared switch: hat attacks set it, and both the attack choice and
// the hit handling read it. Sub-states that change something lasting undo it in their Deinit, so a
// hit that interrupts them leaves nothing behind.
typedef void (Enemy::*EnemyFn)();
// Lets Ninja03 methods stand in a table typed for Enemy; the object they are called on must be a
// Ninja03.
template <typename F> constexpr EnemyFn E(F fn) {
    return static_cast<EnemyFn>(fn);
}

// CheckEvent asks for these by number, so the order must match the event enum; the null ends the
// list.
const char* const kNinjaEvents[] = {"BroomLaunch", "BroomReturn", "JumpStart", "JumpLand", "HatOff",
                                    "HatOn",       "HatThrown",   "Dodge",     nullptr};
const char* const kHatNodeName = "z_NN3_Hat";
const char* const kBroomNodeName = "z_NN3_Broomstick01";

const float kBlend = 0.1f;
// Squared, to compare with distanceSqToTarget and the squared lengths in SlideAway.
const float kMeleeRangeSq = 28900.0f;  // 170
const float kKickRangeSq = 160000.0f;  // 400
const float kThrowRangeSq = 250000.0f; // 500
const float kSlideHeight = 150.0f;
const float kIdleSlideSq = 6400.0f;  // 80
const float kMeleeSlideSq = 8100.0f; // 90
const float kThrowRayRaise = 50.0f;
const float kThrowRayLength = 250.0f;
const float kThrowSpeed = 1500.0f;
const float kRunSpeed = 3000.0f;
const float kKickSpeed = 4000.0f;
const float kDodgeSpeed = 1000.0f;
const float kHitPush = 500.0f;
// Negative, so that he is driven backwards along the direction he faces in the kick.
const float kShieldBounceSpeed = -10000.0f;
const float kMazeSoundRange = 4000.0f;
const float kWarpDrag = 0.31415927f;
const float kWarpSpin = 18.849556f;
const int kIdleLoops = 2;
const int kKickLoops = 2;

} // namespace

// The last value of each row is the end mark on which IncrementAttackIdx wraps; without it the
// index would run past the array.
const int Ninja03::attackPattern1[16] = {0, 0, 3, 1, 0, 0, 3, 2, 0, 3, 1, 0, 2, 3, 4, 6};
const int Ninja03::attackPattern2[11] = {0, 0, 1, 0, 0, 2, 0, 1, 0, 2, 6};
const int Ninja03::attackPattern3[11] = {2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 6};

// Indexed by the attack sub-state, in the order entry, exit, update. The states with an exit
// handler are those with a direction, a prop or a flag to put back.
const ImmediateFSM<Enemy>::State Ninja03::attackStates[kNinjaAttackStateCount + 1] = {
    {E(&Ninja03::AttackIdleInit), nullptr, E(&Ninja03::AttackIdleUpdate), nullptr},
    {E(&Ninja03::RunInit), nullptr, E(&Ninja03::RunUpdate), nullptr},
    {E(&Ninja03::JumpKickInit), E(&Ninja03::JumpKickDeinit), E(&Ninja03::JumpKickUpdate), nullptr},
    {E(&Ninja03::BroomMeleeInit), nullptr, E(&Ninja03::BroomMeleeUpdate), nullptr},
    {E(&Ninja03::BroomThrowInit), E(&Ninja03::BroomThrowDeinit), E(&Ninja03::BroomThrowUpdate),
     nullptr},
    {E(&Ninja03::HatLiftInit), E(&Ninja03::HatLiftDeinit), E(&Ninja03::HatLiftUpdate), nullptr},
    {E(&Ninja03::HatThrowInit), E(&Ninja03::HatThrowDeinit), E(&Ninja03::HatThrowUpdate), nullptr},
    {E(&Ninja03::DodgeInit), nullptr, E(&Ninja03::DodgeUpdate), nullptr},
    {nullptr, nullptr, nullptr, nullptr},
};

// 1 and 2 pick the second and third pattern; any other value, negative ones included, gives the
// first.
const int* Ninja03::PatternFor(int value) {
    return value == 1 ? attackPattern2 : (value == 2 ? attackPattern3 : attackPattern1);
}

// ---- the type ----

bool Ninja03Descriptor::LoadLine(OrnIniLine* line) {
    // The base reads the line first, and its own fields win.
    if (EnemyDescriptor::LoadLine(line)) return true;
    const char* who = name ? name : "?";
    if (line->IsField("type")) {
        // A recognised field returns true even when its value is bad: the old value stays and a
        // warning says so.
        if (!Enemy_ReadsAsInt(line, &type))
            OSReport("Warning: ninja %s: \"type\" is not a number; it stays %d\n", who, type);
        return true;
    }
    if (line->IsField("showhat")) {
        bool on = false;
        // Read into a local first, so a failed read cannot change showHat.
        if (Enemy_ReadsAsBool(line) && line->LoadBool("showhat", &on))
            showHat = on;
        else
            OSReport("Warning: ninja %s: \"showhat\" is not a bool; it stays %s\n", who,
                     showHat ? "on" : "off");
        return true;
    }
    if (line->IsField("attackpattern")) {
        if (!Enemy_ReadsAsInt(line, &attackPattern))
            OSReport("Warning: ninja %s: \"attackpattern\" is not a number; it stays %d\n", who,
                     attackPattern);
        return true;
    }
    return false;
}

void Ninja03Descriptor::LoadDone() {
    EnemyDescriptor::LoadDone();
    collisionRadius = 50.0f;
    collisionHeight = 70.0f;
    const EnemyAnimEntry entries[] = {
        {&melee[0], "Melee01"},
        {&melee[1], "Melee02"},
        {&rangedEntry, "RangedEntry01"},
        {&rangedLoop, "RangedLoop01"},
        {&rangedExit, "RangedExit01"},
        {&chargeEntry, "ChargeEntry01"},
        {&chargeLoop, "ChargeLoop01"},
        {&chargeExit, "ChargeExit01"},
        {&rangedThrow2, "RangedThrow02"},
        {&vulnerableIdle, "VulnerableIdle01"},
        {&deathEntry2, "DeathEntry02"},
        {&jumpToL, "JumptoL"},
        {&jumpToR, "JumptoR"},
    };
    Enemy_LoadAnims(animScript, entries);
    if (animScript) animScript->InitEvents(kNinjaEvents);
    // -1 marks a missing node; Hold then reports it the first time it is needed.
    hatNode = animation ? animation->GetNodeIndex(kHatNodeName) : -1;
    broomNode = animation ? animation->GetNodeIndex(kBroomNodeName) : -1;
    hitPoints = 1;
    walkSpeed = 1000.0f;
    // The flags are on the descriptor, so a missing node is reported once for the type, not for
    // each ninja.
    warnedHatNode = warnedBroomNode = false;
}

// ---- lifecycle ----

void Ninja03::LoadDone() {
    Enemy::LoadDone();
    Ninja03Descriptor* t = Type();
    if (model && model->animation) model->animation->EnableCustomMatrices(true);
    hatless = hatOnHead = false;
    broom = hat = nullptr;
    attackIndex = 0;
    attackFsm.Init(attackStates, kNinjaAttackIdle, this);
    // Without the hat the pointer stays null and hatless is true, so the later code skips both the
    // hat prop and the hat attacks.
    if (t->showHat) {
        hat = Enemy_MakeThrowable("NinjaHat", "ninja");
        SetHatPosFromNode();
        hatOnHead = true;
    } else {
        hatless = true;
    }
    // Placed on its node here and enabled further down, so that it does not appear first at some
    // other spot.
    broom = Enemy_MakeThrowable("NinjaBroom", "ninja");
    SetBroomPosFromNode();
    attackPattern = PatternFor(t->attackPattern);
    if (hat) hat->Enable();
    if (broom) broom->Enable();
    killedByMagnet = false;
}

void Ninja03::Hold(ThrowableProp* t, int node, bool* warned, const char* name) {
    // Leaves quietly when there is no prop, when it was placed, or when the warning is already
    // out; the order matters, since the middle test does the placing.
    if (!t || Enemy_HoldAtNode(this, t, node) || *warned) return;
    *warned = true;
    OSReport("Warning: ninja %s: the model has no \"%s\"; what it holds there stays where it "
             "is\n",
             descriptor && descriptor->name ? descriptor->name : "?", name);
}

void Ninja03::SetHatPosFromNode() {
    Hold(hat, Type()->hatNode, &Type()->warnedHatNode, kHatNodeName);
}

void Ninja03::SetBroomPosFromNode() {
    Hold(broom, Type()->broomNode, &Type()->warnedBroomNode, kBroomNodeName);
}

void Ninja03::Respawn(ThrowableProp* t) {
    if (t) t->SetRespawn(true);
}

void Ninja03::Update() {
    Descriptor()->SetSoundRangeOverride(gb.camera && gb.camera->IsMazeOverrideActive(),
                                        kMazeSoundRange);
    // The base runs first, so the props are pinned after this update's movement and not before it.
    Enemy::Update();
    // During a hat lift hatOnHead is false but hatless is not yet true, so the hat still follows
    // its node. Just a throw, which flips both, sets it free.
    if (hat && (hatOnHead || !hatless)) SetHatPosFromNode();
    // The idle state means the broom is in his hand; in flight it must not be pulled back to the
    // node.
    if (broom && broom->GetState() == kThrowableIdle) SetBroomPosFromNode();
    const bool dead = GetState() == kEnemyDeath;
    // The props take his own transparency times the fade, so they vanish together with him.
    Enemy_ThrowableAlpha(hat, alpha * fade, dead);
    Enemy_ThrowableAlpha(broom, alpha * fade, dead);
    if (gum.IsActive()) SlideAway(kMeleeSlideSq);
}

// ---- choosing the attack ----

void Ninja03::IncrementAttackIdx() {
    // Steps on and wraps at the end mark: in attackPattern3 index 9 goes to 10, finds the mark and
    // becomes 0.
    attackIndex++;
    if (attackPattern[attackIndex] == kNinjaCodeEnd) attackIndex = 0;
}

bool Ninja03::OkToThrow() {
    // Looks along the first 250 units towards the target, at 50 above both positions, so an
    // obstacle further off does not stop the throw. With no moveTarget the direction is zero and
    // the ray has no length.
    const OrnVector3 raise(0.0f, kThrowRayRaise, 0.0f);
    const OrnVector3 from = GetPosition() + raise;
    const OrnVector3 to = (moveTarget ? *moveTarget : GetPosition()) + raise;
    const OrnVector3 end = from + Tools_NormaliseOrZero(to - from) * kThrowRayLength;
    const bool saved = collisionInfo.enabled;
    // His own collision is switched off so that the ray, which starts inside him, does not hit
    // him. The saved value is restored, not plain true, in case it was off already.
    collisionInfo.enabled = false;
    OrnCollisionResult hit{};
    const bool blocked = OrnCollision_RayCollide(from, end, &hit, ORN_COLLISION_ALL, 0);
    collisionInfo.enabled = saved;
    return !blocked;
}

void Ninja03::DoNextAttack(bool allowMove) {
    // allowMove is true when an attack or idle has ended and he may start to run; RunUpdate passes
    // false, since he is already running.
    if (!AllowedToAttack()) {
        SetAttack(kNinjaAttackIdle);
        return;
    }
    // A hat attack makes no sense without the hat on his head, so its code is passed over.
    if (!hatOnHead && (Code() == kNinjaCodeHatLift || Code() == kNinjaCodeHatThrow))
        IncrementAttackIdx();
    // Stays -1 when the target is out of range. At 450 units (202500) melee and kick fail, while
    // the broom throw fits if the way is clear.
    int chosen = -1;
    switch (Code()) {
    case kNinjaCodeMelee:
        if (distanceSqToTarget < kMeleeRangeSq) chosen = kNinjaBroomMelee;
        break;
    case kNinjaCodeJumpKick:
        if (distanceSqToTarget < kKickRangeSq) chosen = kNinjaJumpKick;
        break;
    case kNinjaCodeBroomThrow:
        if (distanceSqToTarget < kThrowRangeSq && OkToThrow()) chosen = kNinjaBroomThrow;
        break;
    case kNinjaCodeHatLift:
        chosen = kNinjaHatLift;
        break;
    case kNinjaCodeHatThrow:
        chosen = kNinjaHatThrow;
        break;
    case kNinjaCodeDodge:
        chosen = kNinjaDodge;
        break;
    default:
        break;
    }
    if (chosen >= 0) {
        SetAttack(chosen);
        // The pattern moves on just when an attack starts, so an entry out of range waits until he
        // is close enough.
        IncrementAttackIdx();
        return;
    }
    // With allowMove false and sight still there nothing is set, so the run goes on without its
    // Init restarting the clip.
    const bool sight = lineOfSight.HasMovementLOS();
    if (allowMove) {
        SetAttack(sight ? kNinjaRun : kNinjaAttackIdle);
    } else if (!sight) {
        Respawn(broom);
        SetAttack(kNinjaAttackIdle);
    }
}

// ---- super-states ----

void Ninja03::AlertInit() {
    Enemy::AlertInit();
    // The encounter entry depends on the hat here; in the second of these levels a ninja without
    // one marks nothing.
    const int level = gb.gameStateData.GetCurrentLevel();
    if (level == kLevelW2a)
        gb.gameStateData.SetEnemyEncountered(hatOnHead ? kEncounterHatNinja : kEncounterNinja,
                                             true);
    else if (level == kLevelW2b && hatOnHead)
        gb.gameStateData.SetEnemyEncountered(kEncounterHatNinjaW2b, true);
}

void Ninja03::AttackInit() {
    // Target and sight must be set before DoNextAttack, which measures the throw ray with one and
    // chooses between run and idle by the other.
    if (targetChar) {
        SetDynamicTargetPos(&targetChar->movement.pos);
        lineOfSight.TestLOS(&movement.pos, &targetChar->movement.pos, kLosMovement);
    }
    DoNextAttack(true);
}

void Ninja03::AttackUpdate() {
    if (targetChar && targetChar != prevTargetChar)
        lineOfSight.TestLOS(&movement.pos, &targetChar->movement.pos, kLosMovement);
    lineOfSight.Update();
    // When the transition has left the attack state, the sub-state must not run once more.
    if (AttackTransition()) return;
    attackFsm.Update(this);
}

void Ninja03::FlinchInit() {
    Enemy::FlinchInit();
    speed = 0.0f;
    // The index already stands on the entry after the interrupted attack, so being hit skips that
    // one as well.
    IncrementAttackIdx();
}

void Ninja03::FlinchUpdate() {
    FlinchTransition();
}

void Ninja03::DeathInit() {
    Enemy::DeathInit();
    const Ninja03Descriptor* t = Type();
    // Needs killedByMagnet set before the death state is entered; Kill sees to that. If the clip
    // is missing, the base's death clip stays.
    if (killedByMagnet && t->deathEntry2) {
        animScript.SetAnim(t->deathEntry2, 1.0f, 0.0f, 0);
    }
    if (broom) broom->Disable();
    if (hat) hat->stateMachine.SetState(hat, kThrowableDieAndDisable, false);
}

void Ninja03::GummedInit() {
    Enemy::GummedInit();
    // He cannot use the props while gummed, so touching them does no harm; GummedDeinit takes this
    // back.
    if (broom) broom->harmless = true;
    if (hat) hat->harmless = true;
}

void Ninja03::GummedDeinit() {
    Enemy::GummedDeinit();
    if (broom) broom->harmless = false;
    if (hat) hat->harmless = false;
}

// ---- attack sub-states ----

void Ninja03::Play(OrnAnim* anim) {
    PlayAnim(anim, kBlend);
}

bool Ninja03::CurrentIs(const OrnAnim* anim) const {
    // The null test keeps a missing clip from matching an empty animation script.
    return anim && animScript.current.anim == anim;
}

void Ninja03::SlideAway(float reachSq) {
    if (!targetChar) return;
    // d points at the target, so subtracting it pushes him away, and the push adds up with each
    // call. With the target 60 away on x and a reach of 80 squared, 3600 < 6400, so x velocity
    // drops by 60. Height is tested apart, within 150 either way.
    const OrnVector3 d = targetChar->GetPosition() - GetPosition();
    if (d.y < kSlideHeight && d.y > -kSlideHeight && d.x * d.x + d.z * d.z < reachSq)
        movement.vel -= d;
}

void Ninja03::AttackIdleInit() {
    Play(Descriptor()->anims.GetRandomAttackIdle());
    speed = 0.0f;
    Respawn(broom);
}

void Ninja03::AttackIdleUpdate() {
    SlideAway(kIdleSlideSq);
    // Either the clip ends, or a looping one has passed two loops; without the second test a
    // looping idle would hold him forever.
    if ((animScript.current.state & kAnimStateEnded) || animScript.loopCount > kIdleLoops)
        DoNextAttack(true);
}

void Ninja03::RunInit() {
    if (targetChar) SetDynamicTargetPos(&targetChar->movement.pos);
    Play(Descriptor()->anims.run);
    speed = kRunSpeed;
}

void Ninja03::RunUpdate() {
    // The target is set again just when the character changed or something else moved the pointer,
    // for instance a sub-state that fixed the direction.
    if (targetChar && (targetChar != prevTargetChar || moveTarget != &targetChar->movement.pos))
        SetDynamicTargetPos(&targetChar->movement.pos);
    // Asked on each update, so he strikes as soon as the waiting entry comes into range.
    DoNextAttack(false);
}

void Ninja03::JumpKickInit() {
    Play(Type()->chargeLoop);
    // The direction is frozen at take-off, so the target can sidestep the kick. JumpKickDeinit
    // makes him follow the target again.
    SetStaticTargetDir(targetDir);
    speed = kKickSpeed;
}

void Ninja03::JumpKickUpdate() {
    // Below two loops the landing event ends the kick. From the second loop on the exit clip is
    // started, and CurrentIs keeps it from starting again on each update.
    if (animScript.loopCount < kKickLoops) {
        if (animScript.CheckEvent(kNinjaJumpLand)) DoNextAttack(true);
    } else if (!CurrentIs(Type()->chargeExit)) {
        Play(Type()->chargeExit);
    }
}

void Ninja03::JumpKickDeinit() {
    if (targetChar) SetDynamicTargetPos(&targetChar->movement.pos);
}

void Ninja03::BroomMeleeInit() {
    Play(Type()->melee[OrnRand_Int(0, 2)]);
    speed = 0.0f;
}

void Ninja03::BroomMeleeUpdate() {
    SlideAway(kMeleeSlideSq);
    if (IsAnimDone()) DoNextAttack(true);
}

void Ninja03::BroomThrowInit() {
    Play(Type()->rangedEntry);
    speed = 0.0f;
    if (targetChar) SetDynamicTargetPos(&targetChar->movement.pos);
}

void Ninja03::BroomThrowUpdate() {
    const Ninja03Descriptor* t = Type();
    // The launch needs the broom in hand and a target; otherwise the clips play through with
    // nothing thrown.
    if (animScript.CheckEvent(kNinjaBroomLaunch) && broom && broom->GetState() == kThrowableIdle &&
        moveTarget) {
        broom->throwerCollisionInfo = &collisionInfo;
        Enemy_Throw(broom, Tools_NormaliseOrZero(*moveTarget - GetPosition()), *moveTarget,
                    kThrowSpeed, true);
    }
    if (!IsAnimDone()) return;
    // The clips go entry, loop, exit; the end of the exit clip, or of any other, leads to the next
    // choice.
    if (CurrentIs(t->rangedEntry))
        Play(t->rangedLoop);
    else if (CurrentIs(t->rangedLoop))
        Play(t->rangedExit);
    else
        DoNextAttack(true);
}

void Ninja03::BroomThrowDeinit() {
    // Placed in the exit handler so that the broom comes back even when a hit cuts the throw
    // short.
    Respawn(broom);
}

void Ninja03::HatLiftInit() {
    Play(Type()->vulnerableIdle);
    speed = 0.0f;
    SetStaticTargetDir(targetDir);
}

void Ninja03::HatLiftUpdate() {
    // Between these two events hatOnHead is false, and that is when light hits reach him instead
    // of bouncing off.
    if (animScript.CheckEvent(kNinjaHatOff)) hatOnHead = false;
    if (animScript.CheckEvent(kNinjaHatOn)) hatOnHead = true;
    if (IsAnimDone()) DoNextAttack(true);
}

void Ninja03::HatLiftDeinit() {
    // An interrupted lift may miss the HatOn event. DoNextAttack starts a lift just with the hat
    // on, so true is the right state to return to.
    hatOnHead = true;
}

void Ninja03::HatThrowInit() {
    Play(Type()->rangedThrow2);
    speed = 0.0f;
    SetStaticTargetDir(targetDir);
}

void Ninja03::HatThrowUpdate() {
    if (animScript.CheckEvent(kNinjaHatThrown)) {
        // Both flags change before the throw, so Update stops pinning the hat to his head;
        // DoNextAttack skips the hat codes from then on.
        hatOnHead = false;
        hatless = true;
        if (hat && hat->GetState() == kThrowableIdle && moveTarget)
            Enemy_Throw(hat, Tools_NormaliseOrZero(*moveTarget - GetPosition()), *moveTarget,
                        kThrowSpeed, true);
    }
    if (IsAnimDone()) DoNextAttack(true);
}

void Ninja03::HatThrowDeinit() {
    Respawn(broom);
}

void Ninja03::DodgeInit() {
    const Ninja03Descriptor* t = Type();
    OrnAnim* next;
    // Repeated dodges alternate sides, since the clip still playing tells which came last. After
    // any other clip the side is drawn at even odds.
    if (CurrentIs(t->jumpToL))
        next = t->jumpToR;
    else if (CurrentIs(t->jumpToR))
        next = t->jumpToL;
    else
        next = OrnRand_Float(0.0f, 100.0f) >= 50.0f ? t->jumpToL : t->jumpToR;
    Play(next);
}

void Ninja03::DodgeUpdate() {
    const Ninja03Descriptor* t = Type();
    if (animScript.CheckEvent(kNinjaDodgeEvent)) {
        // Speed, wanted velocity and acceleration are cleared first, so that nothing steers
        // against the sideways push.
        speed = 0.0f;
        desiredVel = OrnVector3(0.0f, 0.0f, 0.0f);
        movement.accel = desiredVel;
        const OrnVector3 f = Facing();
        // The facing turned a quarter in the ground plane: facing (0, 0, 1) gives (-1000, 0, 0),
        // and the right jump uses the opposite.
        const OrnVector3 left = OrnVector3(-f.z, 0.0f, f.x) * kDodgeSpeed;
        if (CurrentIs(t->jumpToL))
            movement.vel = left;
        else if (CurrentIs(t->jumpToR))
            movement.vel = left * -1.0f;
    }
    if (IsAnimDone()) DoNextAttack(true);
}

// ---- messages and hits ----

void Ninja03::Message(OrnMessage* message) {
    if (message->id == kMsgRuskoShield) {
        const Message_RuskoShield* m = static_cast<const Message_RuskoShield*>(message);
        // The shield affects the jump kick alone and needs him inside its radius, compared
        // squared. Velocity and speed are both turned round, or the kick's forward speed would
        // carry him on into it.
        if (m->centre && GetState() == kEnemyAttack && attackFsm.GetState() == kNinjaJumpKick &&
            (GetPosition() - *m->centre).MagnitudeSquared() < m->radius * m->radius) {
            movement.vel = movement.vel * -1.0f;
            speed = kShieldBounceSpeed;
        }
        // The message ends here even when he was not bounced; the base does not see it.
        return;
    }
    Enemy::Message(message);
}

void Ninja03::DoProjectileCollisionTest(Message_ProjectileCollisionTest* test) {
    // With his collision off he does not answer projectile tests at all.
    if (!collisionInfo.enabled) return;
    Enemy::DoProjectileCollisionTest(test);
}

void Ninja03::Kill(bool byMagnet) {
    DoDamage();
    // Set to zero after the damage, so he dies however much DoDamage took. Kill does not change
    // the state; the caller does that next, once killedByMagnet is set.
    hitPoints = 0;
    movement.vel = OrnVector3(0.0f, 0.0f, 0.0f);
    killedByMagnet = byMagnet;
}

void Ninja03::HandleProjectileCollision(Message_ProjectileCollision* hit) {
    // Shots bounce off a dying ninja, so he cannot be killed twice.
    if (GetState() == kEnemyDeath) {
        hit->handled = kProjectileReflect;
        return;
    }
    // Hat on and no lift in progress. Despite the name, this is the condition under which the
    // spiral and the warp ball kill him.
    const bool hatProof = hatOnHead && attackFsm.GetState() != kNinjaHatLift;
    switch (hit->projectileKind) {
    case kProjectileLightBeam:
    case kProjectileLightShot:
        // Tests the hat alone, so light is still reflected in the first part of a lift, until the
        // HatOff event.
        if (hatOnHead) {
            hit->handled = kProjectileReflect;
            break;
        }
        DamageOrFlinch(hit->velocity, kHitPush);
        hit->handled = kProjectileAbsorbed;
        break;
    case kProjectileSpiral:
        if (!hatProof) {
            hit->handled = kProjectileReflect;
            break;
        }
        hit->handled = kProjectileAbsorbed;
        Kill(true);
        SetState(kEnemyDeath, true);
        break;
    case kProjectileWarpBall:
        hit->handled = kProjectileAbsorbed;
        // Without a firmly seated hat the warp ball gets the base's treatment instead of the kill,
        // and returns before the trace line.
        if (!hatProof) {
            Enemy::HandleProjectileCollision(hit);
            // The base's reply for the spin is the same 3; the Part keeps it.
            hit->handled = kProjectileAbsorbed;
            return;
        }
        Kill(true);
        // The spin is set after Kill, which clears the linear velocity, so he dies turning on the
        // spot.
        movement.angularDrag = kWarpDrag;
        movement.angVel = OrnVector3(0.0f, kWarpSpin, 0.0f);
        SetState(kEnemyDeath, true);
        break;
    default:
        Enemy::HandleProjectileCollision(hit);
        return;
    }
    if (trace.on) OSReport("enemy: hit kind %d reply %d\n", hit->projectileKind, hit->handled);
}
