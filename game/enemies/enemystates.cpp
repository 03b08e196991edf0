// The enemy's super-state machine: resting, patrolling, noticing, giving up, attacking and
// flinching, each with its transition test. A test evaluates its conditions first and then
// tries them in a fixed order; the first that holds switches (forced) and ends the update.
// Death, Gummed and Spin are with the hits (enemyhits.cpp).
#include "console/os/os.h"
#include "engine/core/math/random.h"
#include "engine/fx/animscript.h"
#include "engine/scene/propdescriptor.h"
#include "game/enemies/enemy.h"
#include "game/framework/gameglobals.h"

namespace {

// The state table is typed for Character, so pointers to Enemy's members are cast to pointers to
// Character's. Calling through them is valid only on an object that really is an Enemy.
typedef void (Character::*CharacterFn)();
template <typename F> constexpr CharacterFn C(F fn) {
    return static_cast<CharacterFn>(fn);
}

// Squared distances to the movement target that count as arrived.
const float kPatrolArrivedSq = 400.0f;
// Both limits are squares: a patrol point counts as reached within 20 units, the end of a
// stand-down within 50.
const float kStandDownArrivedSq = 2500.0f;
// StandDown walks at this speed whatever the type's walk speed.
const float kStandDownSpeed = 800.0f;
const float kBlend = 0.1f;

} // namespace

// Every entry names the virtual operation, so a type's override runs.
const ImmediateFSM<Character>::State enemySuperStates[kEnemySuperStateCount + 1] = {
    {C(&Enemy::IdleInit), nullptr, C(&Enemy::IdleUpdate), nullptr},
    {C(&Enemy::PatrolInit), nullptr, C(&Enemy::PatrolUpdate), nullptr},
    {C(&Enemy::AlertInit), nullptr, C(&Enemy::AlertUpdate), nullptr},
    {C(&Enemy::StandDownInit), nullptr, C(&Enemy::StandDownUpdate), nullptr},
    {C(&Enemy::AttackInit), C(&Enemy::AttackDeinit), C(&Enemy::AttackUpdate), nullptr},
    {C(&Enemy::FlinchInit), nullptr, C(&Enemy::FlinchUpdate), nullptr},
    {C(&Enemy::DeathInit), C(&Enemy::DeathDeinit), C(&Enemy::DeathUpdate), nullptr},
    {C(&Enemy::GummedInit), C(&Enemy::GummedDeinit), C(&Enemy::GummedUpdate), nullptr},
    {C(&Enemy::SpinInit), C(&Enemy::SpinDeinit), C(&Enemy::SpinUpdate), nullptr},
    {nullptr, nullptr, nullptr, nullptr},
};

const ImmediateFSM<Enemy>::State enemySubStates[1] = {{nullptr, nullptr, nullptr, nullptr}};

// The request is stored before the switch, because the transition tests read requestedState to
// learn of a flinch. Each later switch overwrites it, so a flinch request lasts only until the
// next state is set.
void Enemy::SetState(int state, bool force) {
    requestedState = state;
    // The attack's sub-state is closed first, while the super state it belongs to is still the
    // current one.
    attackFsm.Deinit(this);
    fsm.SetState(this, state, force);
    TraceState();
}

// Hands the condition back so that a caller can return at once. After a switch the caller's own
// state is over, and testing further could switch a second time in the same update.
bool Enemy::TryChangeState(int state, bool condition) {
    if (condition) SetState(state, true);
    return condition;
}

// Either flag is enough, so a looping clip counts as done when it wraps and a single one when it
// ends.
bool Enemy::IsAnimDone() const {
    return (animScript.current.state & (kAnimStateEnded | kAnimStateWrapped)) != 0;
}

void Enemy::PlayAnim(OrnAnim* anim, float blend) {
    animScript.SetAnim(anim, 1.0f, blend, 0);
}

// ---- Idle ----

void Enemy::IdleInit() {
    PlayAnim(Descriptor()->anims.GetRandomIdle(), kBlend);
    speed = 0.0f;
    // Speed only feeds the wanted velocity in the steering, so the velocity left from walking is
    // cleared here too.
    movement.vel = OrnVector3(0.0f, 0.0f, 0.0f);
}

// Returns after a switch, since picking a new idle clip then would replace the one the new state
// has just started.
void Enemy::IdleUpdate() {
    if (IdleTransition()) return;
    if (IsAnimDone()) PlayAnim(Descriptor()->anims.GetRandomIdle(), 0.0f);
}

// Death and flinch come before the transitionsAllowed gate, so they still work while ordinary
// transitions are held back. Noticing needs the target close to the enemy and also close to the
// enemy's home, and a distance of exactly 0 is not taken as a sighting.
bool Enemy::IdleTransition() {
    const EnemyDescriptor* d = Descriptor();
    const bool death = hitPoints == 0;
    const bool flinch = requestedState == kEnemyFlinch;
    const bool alert = distanceSqToTarget != 0.0f && distanceSqToTarget < d->alertDistanceSq &&
                       distanceSqHomeToTarget < d->homeDistanceSq;
    // One chance in three each time an idle animation ends.
    const bool patrol = IsAnimDone() && waypoints.count > 1 && OrnRand_Int(0, 3) == 0;
    if (TryChangeState(kEnemyDeath, death)) return true;
    if (TryChangeState(kEnemyFlinch, flinch)) return true;
    if (!transitionsAllowed) return false;
    if (TryChangeState(kEnemyAlert, alert)) return true;
    return TryChangeState(kEnemyPatrol, patrol);
}

// ---- Patrol ----

void Enemy::PatrolInit() {
    // SetNext's result is dereferenced, so the list must not be empty; Idle comes here only with
    // more than one waypoint. The call also measures the new distance, so the arrival test does
    // not read the one to the last point.
    SetStaticTargetPos(*waypoints.SetNext());
    speed = Descriptor()->walkSpeed;
    PlayAnim(Descriptor()->anims.walk, kBlend);
}

void Enemy::PatrolUpdate() {
    PatrolTransition();
}

// Nothing here waits for the walk clip to end, and the home distance is not asked, so a patrolling
// enemy also notices a target far from its home.
bool Enemy::PatrolTransition() {
    const EnemyDescriptor* d = Descriptor();
    if (TryChangeState(kEnemyDeath, hitPoints == 0)) return true;
    if (TryChangeState(kEnemyFlinch, requestedState == kEnemyFlinch)) return true;
    if (!transitionsAllowed) return false;
    if (TryChangeState(kEnemyAlert, distanceSqToTarget < d->alertDistanceSq)) return true;
    return TryChangeState(kEnemyIdle, distanceSqToMoveTarget < kPatrolArrivedSq);
}

// ---- Alert ----

void Enemy::AlertInit() {
    // The live point follows the target (the hero's position is his movement's).
    if (targetChar) SetDynamicTargetPos(&targetChar->movement.pos);
    PlayAnim(Descriptor()->anims.alert, kBlend);
    // At speed 0 the steering wants no velocity but still sets the yaw, so the enemy stands and
    // keeps turning to the target.
    speed = 0.0f;
}

void Enemy::AlertUpdate() {
    if (AlertTransition()) return;
    if (IsAnimDone()) PlayAnim(Descriptor()->anims.GetRandomAttackIdle(), kBlend);
}

// Death, attack and stand-down wait for the clip to end; only a flinch cuts it short. A target
// between the attack and stand-down distances causes neither switch, so the enemy stays alert.
bool Enemy::AlertTransition() {
    const EnemyDescriptor* d = Descriptor();
    const bool done = IsAnimDone();
    const bool attackable = done && AllowedToAttack();
    const bool death = done && hitPoints == 0;
    const bool flinch = requestedState == kEnemyFlinch;
    const bool attack = attackable && distanceSqToTarget < d->attackDistanceSq;
    // Two chances in three per test.
    const bool standDown = attackable && distanceSqToTarget != 0.0f &&
                           distanceSqToTarget > d->standDownDistanceSq && OrnRand_Int(0, 3) != 0;
    if (TryChangeState(kEnemyDeath, death)) return true;
    if (TryChangeState(kEnemyFlinch, flinch)) return true;
    if (!transitionsAllowed) return false;
    if (TryChangeState(kEnemyAttack, attack)) return true;
    return TryChangeState(kEnemyStandDown, standDown);
}

// ---- StandDown ----

void Enemy::StandDownInit() {
    // A null point is accepted: the steering then measures a zero offset, which counts as arrived
    // and leads to Idle.
    SetDynamicTargetPos(waypoints.SetNearest(GetPosition(), false));
    PlayAnim(Descriptor()->anims.walk, kBlend);
    speed = kStandDownSpeed;
}

void Enemy::StandDownUpdate() {
    StandDownTransition();
}

bool Enemy::StandDownTransition() {
    const EnemyDescriptor* d = Descriptor();
    const bool done = IsAnimDone();
    if (TryChangeState(kEnemyDeath, hitPoints == 0)) return true;
    if (TryChangeState(kEnemyFlinch, requestedState == kEnemyFlinch)) return true;
    if (!transitionsAllowed) return false;
    // Attack and alert both need the target near the enemy's home, which keeps a target far
    // outside it from calling the enemy back on its way.
    const bool nearHome = distanceSqHomeToTarget < d->homeDistanceSq;
    if (TryChangeState(kEnemyAttack, done && AllowedToAttack() && distanceSqToTarget != 0.0f &&
                                         distanceSqToTarget < d->attackDistanceSq && nearHome))
        return true;
    if (TryChangeState(kEnemyAlert, done && distanceSqToTarget < d->alertDistanceSq && nearHome))
        return true;
    // Arrival does not wait for the clip, unlike the two tests above.
    return TryChangeState(kEnemyIdle, distanceSqToMoveTarget < kStandDownArrivedSq);
}

// ---- Attack ----

void Enemy::AttackInit() {
    speed = 0.0f;
    movement.vel = OrnVector3(0.0f, 0.0f, 0.0f);
}

void Enemy::AttackUpdate() {
    AttackTransition();
}

// Apart from a flinch, every way out waits for the clip to end, so an attack under way is played
// through even at 0 hit points.
bool Enemy::AttackTransition() {
    const EnemyDescriptor* d = Descriptor();
    const bool done = IsAnimDone();
    if (TryChangeState(kEnemyDeath, done && hitPoints == 0)) return true;
    if (TryChangeState(kEnemyFlinch, requestedState == kEnemyFlinch)) return true;
    if (!transitionsAllowed) return false;
    const bool attackable = AllowedToAttack();
    if (TryChangeState(kEnemyAlert, done && !attackable)) return true;
    const bool tooFar = distanceSqToTarget != 0.0f && distanceSqToTarget > d->standDownDistanceSq;
    // This is the enemy's own distance from home, where Idle and StandDown use the target's.
    const bool awayFromHome = distanceSqFromHome != 0.0f && distanceSqFromHome > d->homeDistanceSq;
    return TryChangeState(kEnemyStandDown, done && (tooFar || awayFromHome || !attackable));
}

// ---- Flinch ----

void Enemy::FlinchInit() {
    PlayAnim(Descriptor()->anims.flinch, kBlend);
}

void Enemy::FlinchUpdate() {
    FlinchTransition();
}

// The flinch request is not tested here: it still stands while this state runs and would restart
// it at every update. The switch to Attack replaces it.
bool Enemy::FlinchTransition() {
    const bool done = IsAnimDone();
    if (TryChangeState(kEnemyDeath, done && hitPoints == 0)) return true;
    if (!transitionsAllowed) return false;
    return TryChangeState(kEnemyAttack, done);
}

// ---- the trace ----

void Enemy::TraceState() {
    // Reached from every SetState and at the end of the enemy's update; Due is given the time and
    // the state and decides whether a line is printed.
    if (!trace.Due(gb.levelTime, GetState())) return;
    const OrnVector3 at = GetPosition();
    OSReport("enemy: t=%.2f %s id %d super %d sub %d hp %d at %.1f %.1f %.1f\n",
             double(gb.levelTime), descriptor && descriptor->name ? descriptor->name : "?", id,
             GetState(), attackFsm.GetState(), hitPoints, double(at.x), double(at.y), double(at.z));
}
