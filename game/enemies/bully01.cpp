// The bully: his tuning and skin, the ball in his hand, the attack pattern and four attack
// sub-states, the move region that bounds where he throws and where pushes move him, and how
// he takes the gadgets' hits and his own ball sent back.
#include "game/enemies/bully01.h"

#include "console/os/os.h"
#include "engine/anim/animation.h"
#include "engine/collision/collision.h"
#include "engine/core/globals.h"
#include "engine/core/ini.h"
#include "engine/core/math/random.h"
#include "engine/fx/animscript.h"
#include "engine/render/material.h"
#include "engine/render/model.h"
#include "engine/render/texture.h"
#include "game/enemies/heldthrowable.h"
#include "game/framework/gameglobals.h"
#include "game/framework/projectilemessages.h"
#include "game/hero/herocontact.h"
#include "game/physics/gametools.h"
#include "game/props/movers/moveregion.h"
#include "game/props/movers/throwableprop.h"

namespace {

typedef void (Enemy::*EnemyFn)();
// Casts a member function of the derived class to the base's pointer type for the state table. The
// call is valid only on an object that really is a Bully01.
template <typename F> constexpr EnemyFn E(F fn) {
    return static_cast<EnemyFn>(fn);
}

// kEventBallLaunch is the index into this list, so the two change together; the null ends the
// list.
const char* const kBullyEvents[] = {"BallLaunch", nullptr};
enum { kEventBallLaunch = 0 };
const char* const kBallNodeName = "z_BL1_Ball";
const char* const kSunglassesPart = "m_BL1_Sunnies";

const float kBlend = 0.1f;
const float kMeleeRangeSq = 22500.0f;  // 150
const float kThrowRangeSq = 250000.0f; // 500
const float kRayRaise = 50.0f;
const float kAimHigh = 110.0f;
const float kAimLow = 50.0f;
const float kThrowSpeed = 1250.0f;
const float kRunSpeed = 2500.0f;
const float kHitPush = 500.0f;
const float kAboveHero = 10.0f;
const float kDropLift = 50.0f;
const float kDropRadius = 15.000001f;
const float kStruckFall = -980.0f;
const int kProjectileOwnBall = 15; // the kind the bully's own ball tests with
const u32 kDeadGroupBit = 0x1u;

} // namespace

// IncrementAttackIdx has no bound but kBullyCodeEnd, so a pattern must finish with that code and
// must not begin with it.
const int Bully01::attackPattern1[6] = {1, 1, 0, 1, 0, 2};

// The second slot of a row runs on leaving the state and the third on each update. The throw alone
// needs an exit, to let its ball respawn.
const ImmediateFSM<Enemy>::State Bully01::attackStates[kBullyAttackStateCount + 1] = {
    {E(&Bully01::AttackIdleInit), nullptr, E(&Bully01::AttackIdleUpdate), nullptr},
    {E(&Bully01::RunInit), nullptr, E(&Bully01::RunUpdate), nullptr},
    {E(&Bully01::MeleeInit), nullptr, E(&Bully01::MeleeUpdate), nullptr},
    {E(&Bully01::ThrowBallInit), E(&Bully01::ThrowBallDeinit), E(&Bully01::ThrowBallUpdate),
     nullptr},
    {nullptr, nullptr, nullptr, nullptr},
};

// ---- the type ----

void Bully01Descriptor::Init() {
    EnemyDescriptor::Init();
    showSunglasses = false;
    skin = nullptr;
    // LoadDone destroys a skinAlt that is not null, so the pointer has to start out null.
    skinAlt = nullptr;
}

bool Bully01Descriptor::LoadLine(OrnIniLine* line) {
    if (EnemyDescriptor::LoadLine(line)) return true;
    if (!line->IsField("showsunglasses")) return false;
    // Read into a local so that a malformed value leaves the setting as it was. The line still
    // counts as consumed.
    bool on = false;
    if (Enemy_ReadsAsBool(line) && line->LoadBool("showsunglasses", &on))
        showSunglasses = on;
    else
        OSReport("Warning: bully %s: \"showsunglasses\" is not a bool; it stays %s\n",
                 name ? name : "?", showSunglasses ? "on" : "off");
    return true;
}

void Bully01Descriptor::LoadDone() {
    EnemyDescriptor::LoadDone();
    // Set after the base has finished loading, so this and the fixed values below replace whatever
    // the type's lines gave.
    hitPoints = 1;
    const EnemyAnimEntry entries[] = {
        {&melee[0], "Melee01"},        {&melee[1], "Melee02"},          {&rangedGet, "RangedGet01"},
        {&rangedShow, "RangedShow01"}, {&rangedThrow, "RangedThrow01"},
    };
    Enemy_LoadAnims(animScript, entries);
    if (animScript) animScript->InitEvents(kBullyEvents);
    lineOfSight.eyeHeight = 140.0f;
    lineOfSight.targetHeight = 140.0f;
    lineOfSight.movementHoldTime = 0.0f;
    // The old spheres, and the old texture further down, go before new ones are made, so a second
    // LoadDone on the same type does not pile them up.
    refSpheres.Deinit();
    refSpheres.Init(model, 80.0f, 50.0f);
    collisionRadius = 75.0f;
    movement.radius = 95.0f;
    movement.centreHeight = 95.0f;
    skin = Material::Find("a_bully");
    if (skinAlt) skinAlt->Destroy();
    skinAlt = Texture::Create("a_bully2");
    warnedBallNode = false;
}

// Only skinAlt is destroyed, because this type created it; skin was merely looked up with
// Material::Find, so its pointer is just dropped.
void Bully01Descriptor::Deinit() {
    EnemyDescriptor::Deinit();
    if (skinAlt) skinAlt->Destroy();
    skinAlt = nullptr;
    skin = nullptr;
}

// ---- lifecycle ----

void Bully01::Init() {
    Enemy::Init();
    attackIndex = 0;
    attackPattern = attackPattern1;
    sunglasses = false;
    ballNode = -1;
    ball = nullptr;
    ballInHand = false;
    throwHigh = false;
    moveRegion = nullptr;
}

bool Bully01::LoadLine(OrnIniLine* line) {
    if (Enemy::LoadLine(line)) return true;
    if (!line->IsField("moveRegion")) return false;
    MoveRegion::Destroy(moveRegion);
    moveRegion = MoveRegion::Create(line, false);
    if (moveRegion && moveRegion->hasSize) {
        const float* s = moveRegion->bounds.size;
        // Written as a negated comparison so that a NaN size fails too. Clearing hasSize keeps the
        // region object but makes IsInMoveRegion accept every point.
        if (!(s[0] > 0.0f && s[1] > 0.0f && s[2] > 0.0f)) {
            moveRegion->hasSize = false;
            OSReport("Warning: bully %d: \"moveRegion\" needs a width, height and depth above 0; "
                     "he keeps to no region\n",
                     id);
        }
    } else if (moveRegion) {
        OSReport("Warning: bully %d: \"moveRegion\" has no width; he keeps to no region\n", id);
    }
    return true;
}

void Bully01::LoadDone() {
    Enemy::LoadDone();
    Bully01Descriptor* t = Type();
    attackFsm.Init(attackStates, kBullyAttackIdle, this);
    attackIndex = 0;
    if (model) model->EnableSubObject(model->GetSubObjectIndex(kSunglassesPart), t->showSunglasses);
    ballNode = model && model->animation ? model->animation->GetNodeIndex(kBallNodeName) : -1;
    sunglasses = t->showSunglasses;
    ball = Enemy_MakeThrowable("BullyBall", "bully");
    // Needs both the node index and the ball from the lines above.
    HoldBall();
    attackPattern = attackPattern1;
    ballInHand = true;
    if (ball) {
        if (active)
            ball->Enable();
        else
            ball->Disable();
    }
}

void Bully01::Deinit() {
    Enemy::Deinit();
    MoveRegion::Destroy(moveRegion);
    moveRegion = nullptr;
}

// The hold is attempted inside the condition, ahead of the warning flag, so it is still tried on
// each call after a failure. The flag sits on the shared type, which limits the warning to one per
// type and not one per bully.
void Bully01::HoldBall() {
    if (!ball || Enemy_HoldAtNode(this, ball, ballNode) || Type()->warnedBallNode) return;
    Type()->warnedBallNode = true;
    OSReport("Warning: bully %s: the model has no \"%s\"; his ball stays where it is\n",
             descriptor && descriptor->name ? descriptor->name : "?", kBallNodeName);
}

void Bully01::Enable() {
    Enemy::Enable();
    if (!ball) return;
    HoldBall();
    ball->Enable();
}

void Bully01::Disable() {
    Enemy::Disable();
    if (ball) ball->Disable();
}

void Bully01::Update() {
    Enemy::Update();
    // Runs after the base update, so the ball follows the state and position he has just taken.
    BallUpdate();
}

void Bully01::BallUpdate() {
    if (!ball) return;
    if (ball->GetState() == kThrowableIdle) {
        HoldBall();
        return;
    }
    const bool throwing = GetState() == kEnemyAttack && attackFsm.GetState() == kBullyThrowBall;
    // A thrown ball comes back once it has died and he has left the throw state. ballInHand turns
    // true here, before the ball is idle again, which is why ThrowBallUpdate checks the ball's own
    // state as well.
    if (!ballInHand && !throwing && ball->GetState() == kThrowableDeath) {
        ball->SetRespawn(true);
        ballInHand = true;
    }
}

void Bully01::Draw() {
    const Bully01Descriptor* t = Type();
    // An alternate texture without pixels counts as missing, and then the material is not touched
    // at all.
    Texture* alt = t->skinAlt && t->skinAlt->pixels ? t->skinAlt : nullptr;
    if (t->skin && alt) t->skin->SetTextureAlias(sunglasses ? alt : static_cast<Texture*>(nullptr));
    Enemy::Draw();
    // Left as the sunglassed skin for every other user of the material.
    if (t->skin && alt) t->skin->SetTextureAlias(alt);
}

// Asks whether he would fit at the point: the four bottom corners of his own box, turned to his
// heading, must all lie inside. This holds for the hero's position too. With box x from -40 to 40,
// no turn and a point at x 100, both 60 and 140 must be in the region.
bool Bully01::IsInMoveRegion(const OrnVector3& point) const {
    if (!moveRegion || !moveRegion->hasSize) return true;
    const BoundingVolume* box = descriptor ? descriptor->boundingVolume : nullptr;
    if (!box) return moveRegion->IsInRegion(point);
    Matrix turn;
    turn.SetIdentity();
    turn.SetRotationYaw(movement.rot.y);
    const float xs[2] = {box->min[0], box->min[0] + box->size[0]};
    const float zs[2] = {box->min[2], box->min[2] + box->size[2]};
    for (float x : xs)
        for (float z : zs)
            if (!moveRegion->IsInRegion(point +
                                        turn.TransformDirection(OrnVector3(x, box->min[1], z))))
                return false;
    return true;
}

// ---- choosing the attack ----

void Bully01::IncrementAttackIdx() {
    attackIndex++;
    if (attackPattern[attackIndex] == kBullyCodeEnd) attackIndex = 0;
}

// Picks the next sub-state from the pattern, the sight results and the distance. With allowMove
// false, as RunUpdate calls it, finding no fitting attack changes nothing, so the run is not
// restarted. Without a ball in hand even the melee is barred and he idles.
void Bully01::DoNextAttack(bool allowMove) {
    if (!AllowedToAttack() || !ballInHand) {
        SetAttack(kBullyAttackIdle);
        return;
    }
    Character* hero = gb.HeroCharacter();
    if (moveRegion && hero && !IsInMoveRegion(hero->GetPosition())) {
        const OrnVector3 raise(0.0f, kRayRaise, 0.0f);
        OrnCollisionResult hit{};
        // His own body is no wall between him and the hero.
        const bool saved = collisionInfo.enabled;
        collisionInfo.enabled = false;
        const bool blocked = OrnCollision_RayCollide(
            GetPosition() + raise, hero->GetPosition() + raise, &hit, ORN_COLLISION_ALL, 0);
        // Restored to the saved value, not simply switched on, and before the test below, which
        // can return.
        collisionInfo.enabled = saved;
        if (blocked) {
            TryChangeState(kEnemyStandDown, true);
            return;
        }
        SetAttack(kBullyThrowBall);
    }
    // Cleared so that a high throw chosen earlier does not carry over into an ordinary one.
    throwHigh = false;
    const bool walk = lineOfSight.HasMovementLOS();
    const bool ranged = lineOfSight.HasRangedLOS();
    const bool close = distanceSqToTarget < kMeleeRangeSq;
    int chosen = -1;
    if (Code() == kBullyCodeMelee) {
        if (walk && close) chosen = kBullyMelee;
    } else if (Code() == kBullyCodeThrow) {
        // At distance 200 (40000 squared) with ranged sight he throws. At 100 (10000) with a clear
        // way to walk the throw turns into a melee, but without that way he still throws.
        if (ranged && distanceSqToTarget < kThrowRangeSq && (!walk || !close))
            chosen = kBullyThrowBall;
        else if (walk && close)
            chosen = kBullyMelee;
    }
    // The pattern advances only when its entry could be carried out. A melee entry at distance 200
    // chooses nothing, so it waits here while he runs closer.
    if (chosen >= 0) {
        SetAttack(chosen);
        IncrementAttackIdx();
        return;
    }
    if (!allowMove) return;
    // Running would not get him there, so he lobs the ball at the higher aim. This throw has no
    // distance limit and uses up the current pattern entry, whatever its code.
    if (!walk || movement.wallProp) {
        if (ranged) {
            throwHigh = true;
            SetAttack(kBullyThrowBall);
            IncrementAttackIdx();
        } else {
            SetAttack(kBullyAttackIdle);
        }
    } else {
        SetAttack(kBullyRun);
    }
}

// ---- super-states ----

void Bully01::AlertInit() {
    Enemy::AlertInit();
    if (targetChar)
        lineOfSight.TestLOS(&movement.pos, &targetChar->movement.pos, kLosMovement | kLosRanged);
    // Cleared after the test is requested, so sight left from an earlier state cannot trigger the
    // attack or the encounter.
    lineOfSight.hasMovementLOS = lineOfSight.hasRangedLOS = false;
}

void Bully01::AlertUpdate() {
    Enemy::AlertUpdate();
    lineOfSight.Update();
    // He counts as met only when he stands less than 10 above the hero: 5 higher passes, 15 higher
    // does not, and any height below the hero passes.
    if (targetChar && GetPosition().y - targetChar->GetPosition().y < kAboveHero &&
        (lineOfSight.HasMovementLOS() || lineOfSight.HasRangedLOS()))
        gb.gameStateData.SetEnemyEncountered(
            sunglasses ? kEncounterBullySunglasses : kEncounterBully, true);
}

bool Bully01::AlertTransition() {
    const EnemyDescriptor* d = Descriptor();
    const bool done = IsAnimDone();
    Character* hero = gb.HeroCharacter();
    // Without a region this is false and the attack needs ranged sight. With a region that has no
    // size it is true for any hero, so distance and permission decide.
    const bool heroInRegion = moveRegion && hero && IsInMoveRegion(hero->GetPosition());
    const bool attack = AllowedToAttack() && distanceSqToTarget < d->attackDistanceSq &&
                        (heroInRegion || lineOfSight.HasRangedLOS());
    const bool death = done && hitPoints == 0;
    const bool flinch = requestedState == kEnemyFlinch;
    // A roll of 0 drops the stand-down, and he falls back to idle instead.
    const bool standDown = done && distanceSqToTarget != 0.0f &&
                           distanceSqToTarget > d->standDownDistanceSq && OrnRand_Int(0, 3) != 0;
    const bool idle = done && !attack && !death && !flinch && !standDown;
    // Death, flinch and idle go through even while transitions are held; attack and stand-down
    // wait. Idle also requires that neither of those two is wanted, so a held attack keeps him
    // alert.
    if (TryChangeState(kEnemyDeath, death)) return true;
    if (TryChangeState(kEnemyFlinch, flinch)) return true;
    if (TryChangeState(kEnemyIdle, idle)) return true;
    if (!transitionsAllowed) return false;
    if (TryChangeState(kEnemyAttack, attack)) return true;
    return TryChangeState(kEnemyStandDown, standDown);
}

// Passes the address of the target's position, not a value. The idle and run updates call it again
// because targetChar may have changed; with no target the earlier move target stays.
void Bully01::TargetAsMoveTarget() {
    if (targetChar) SetDynamicTargetPos(&targetChar->movement.pos);
}

void Bully01::AttackInit() {
    TargetAsMoveTarget();
    if (targetChar)
        lineOfSight.TestLOS(&movement.pos, &targetChar->movement.pos, kLosMovement | kLosRanged);
    // With movement allowed, every path sets a sub-state or asks for stand-down, so he does not
    // start the attack in a stale one.
    DoNextAttack(true);
}

void Bully01::AttackUpdate() {
    if (targetChar && targetChar != prevTargetChar)
        lineOfSight.TestLOS(&movement.pos, &targetChar->movement.pos, kLosMovement | kLosRanged);
    lineOfSight.Update();
    // A true result means he has left the attack, so the sub-state must not run any more.
    if (AttackTransition()) return;
    attackFsm.Update(this);
}

// A ball still in flight is sent to its death state. BallUpdate waits for that state before it
// puts the ball back in his hand.
void Bully01::AttackDeinit() {
    if (!ball) return;
    if (ball->GetState() == kThrowableThrow)
        ball->stateMachine.SetState(ball, kThrowableDeath, false);
    ball->SetRespawn(true);
}

void Bully01::DeathInit() {
    groupMask |= kDeadGroupBit;
    Enemy::DeathInit();
    if (!ball) return;
    ball->stateMachine.SetState(ball, kThrowableDieAndDisable, false);
    // A ball already thrown gets only the state change above; one still held is dropped from his
    // hand with a small upward push.
    if (!ballInHand) return;
    if (ball->model && ball->model->GetNmbrOfRefPoints() > 0)
        ball->movement.pos = ball->model->GetRefPointWorldPosition(0);
    ball->movement.vel.y += kDropLift;
    ball->movement.radius = kDropRadius;
}

void Bully01::GummedInit() {
    Enemy::GummedInit();
    if (ball) ball->harmless = true;
}

void Bully01::GummedDeinit() {
    Enemy::GummedDeinit();
    if (ball) ball->harmless = false;
}

// ---- attack sub-states ----

void Bully01::Play(OrnAnim* anim) {
    PlayAnim(anim, kBlend);
}

// A missing animation is null and must not match a script that has no current animation either.
bool Bully01::CurrentIs(const OrnAnim* anim) const {
    return anim && animScript.current.anim == anim;
}

void Bully01::AttackIdleInit() {
    Play(Descriptor()->anims.GetRandomAttackIdle());
    speed = 0.0f;
}

void Bully01::AttackIdleUpdate() {
    TargetAsMoveTarget();
    // The loop count lets an idle that repeats end after one round, since it may not reach the
    // ended state.
    if ((animScript.current.state & kAnimStateEnded) || animScript.loopCount >= 1)
        DoNextAttack(true);
}

void Bully01::RunInit() {
    TargetAsMoveTarget();
    Play(Descriptor()->anims.run);
    speed = kRunSpeed;
}

void Bully01::RunUpdate() {
    TargetAsMoveTarget();
    DoNextAttack(false);
    // With a clear way to walk, whatever DoNextAttack left stands: the run or the attack it chose.
    // Otherwise he gives up the run for a high throw, or idles when he has no ranged sight either.
    if (lineOfSight.HasMovementLOS()) return;
    if (lineOfSight.HasRangedLOS()) {
        IncrementAttackIdx();
        throwHigh = true;
        SetAttack(kBullyThrowBall);
    } else {
        SetAttack(kBullyAttackIdle);
    }
}

void Bully01::MeleeInit() {
    Play(Type()->melee[OrnRand_Int(0, 2)]);
    speed = 0.0f;
    // Stopping the drive alone would leave the run's velocity to carry him through the swing.
    movement.vel = OrnVector3(0.0f, 0.0f, 0.0f);
}

void Bully01::MeleeUpdate() {
    if (IsAnimDone()) SetAttack(kBullyAttackIdle);
}

void Bully01::ThrowBallInit() {
    Play(Type()->rangedGet);
    speed = 0.0f;
    TargetAsMoveTarget();
}

// The get animation leads into the throw animation, whose launch event releases the ball; when
// that animation ends he chooses again. The event does nothing unless the ball is idle, so one
// already flying is not thrown twice.
void Bully01::ThrowBallUpdate() {
    const Bully01Descriptor* t = Type();
    if (animScript.CheckEvent(kEventBallLaunch) && ball && ball->GetState() == kThrowableIdle &&
        moveTarget) {
        // With the target at height 0 and the hand at 120, a high throw aims at 110 and leaves 10
        // downward; a low one aims at 50 and leaves 70 downward.
        const OrnVector3 aim = *moveTarget + OrnVector3(0.0f, throwHigh ? kAimHigh : kAimLow, 0.0f);
        const OrnVector3 hand =
            model && model->animation ? model->GetNodeWorldPosition(ballNode) : ball->movement.pos;
        ball->throwerCollisionInfo = &collisionInfo;
        Enemy_Throw(ball, aim - hand, aim - GetPosition(), kThrowSpeed, false);
        // This makes DoNextAttack go to idle after the throw, and leaving the throw state is what
        // allows BallUpdate to return the ball.
        ballInHand = false;
    }
    if (!IsAnimDone()) return;
    if (CurrentIs(t->rangedGet) || CurrentIs(t->rangedShow)) {
        TargetAsMoveTarget();
        Play(t->rangedThrow);
    } else {
        DoNextAttack(true);
    }
}

void Bully01::ThrowBallDeinit() {
    if (ball) ball->SetRespawn(true);
}

// ---- messages and hits ----

void Bully01::Hurt() {
    DoDamage();
    movement.vel = OrnVector3(0.0f, 0.0f, 0.0f);
    SetState(hitPoints <= 0 ? kEnemyDeath : kEnemyFlinch, true);
}

void Bully01::Message(OrnMessage* message) {
    if (message->id == kMsgThrowableStrike) {
        if (!ball || !(ball->flags & kThrowableReflected)) return;
        // Cleared before the damage, so one reflection hurts him once. A strike by a ball without
        // the flag ends above and does not reach the base.
        ball->flags &= ~kThrowableReflected;
        Hurt();
        ball->movement.vel = OrnVector3(0.0f, kStruckFall, 0.0f);
        if (trace.on) OSReport("enemy: struck by its own ball, hp %d\n", hitPoints);
        return;
    }
    Enemy::Message(message);
}

void Bully01::HandleProjectileCollision(Message_ProjectileCollision* hit) {
    switch (hit->projectileKind) {
    case kProjectileLightBeam:
    case kProjectileLightShot: {
        const int state = GetState();
        // Light bounces off the sunglasses, and also off a bully already flinching or dying, so a
        // quick second shot does not hurt him again.
        if (sunglasses || state == kEnemyFlinch || state == kEnemyDeath) {
            hit->handled = kProjectileReflect;
            break;
        }
        DamageOrFlinch(hit->velocity, kHitPush);
        hit->handled = kProjectileAbsorbed;
        speed = 0.0f;
        break;
    }
    case kProjectileWarpBall:
    case kProjectileWind:
    case kProjectileBlast:
        // Once any corner of his box is over the region's edge, these hits are swallowed without
        // effect, so they cannot push him further out.
        if (moveRegion && !IsInMoveRegion(GetPosition())) {
            hit->handled = kProjectileAbsorbed;
            break;
        }
        Enemy::HandleProjectileCollision(hit);
        return;
    default:
        Enemy::HandleProjectileCollision(hit);
        return;
    }
    if (trace.on) OSReport("enemy: hit kind %d reply %d\n", hit->projectileKind, hit->handled);
}

void Bully01::DoProjectileCollisionTest(Message_ProjectileCollisionTest* test) {
    // Left unanswered, as the ball starts from his own hand. When it is sent back, it reaches him
    // through the strike message instead.
    if (test->projectileKind == kProjectileOwnBall) return;
    Enemy::DoProjectileCollisionTest(test);
}

void Bully01::DoCharacterCollisionTest(Message_CharacterCollision* message) {
    Enemy::DoCharacterCollisionTest(message);
    // The small reference spheres are a second chance, tried only when the base test found no
    // contact and he is not gummed.
    if (!message->result || *message->result != 0 || !message->point || gum.IsActive()) return;
    // The message's point is the bottom of the character's sphere: at height 0 with radius 40 the
    // centre is at 40.
    const OrnVector3 centre = *message->point + OrnVector3(0.0f, message->radius, 0.0f);
    GameCollisionResult hit{};
    if (!Descriptor()->refSpheres.SphereTest(model, centre, message->radius, &hit,
                                             kRefSphereTestSmallOnly))
        return;
    *message->result = 1;
    HandleCharacterCollision(message);
}
