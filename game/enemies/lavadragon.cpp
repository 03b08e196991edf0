// The lava dragon: its tuning, the attack choice over its pattern, the breath and the charge,
// its claim on the hero's contact test and how it takes the gadgets' hits.
#include "game/enemies/lavadragon.h"

#include "console/os/os.h"
#include "engine/anim/animation.h"
#include "engine/core/globals.h"
#include "engine/core/math/nyxmath.h"
#include "engine/core/math/random.h"
#include "engine/fx/animscript.h"
#include "engine/fx/particles.h"
#include "engine/render/model.h"
#include "engine/scene/creationtable.h"
#include "engine/scene/scenemanager.h"
#include "game/effects/gameparticles.h"
#include "game/enemies/firebreath.h"
#include "game/framework/gameglobals.h"
#include "game/framework/projectilemessages.h"
#include "game/hero/herocontact.h"

#include <cmath>

namespace {

// Runs the lava dragon as sub-states inside the enemy base's attack state. A fixed pattern and the
// squared distance to the target together pick the next attack; the sub-states step through their
// clips and ask for a new choice when done. Clips, the fire manager and the warning flag sit on
// the descriptor, shared by dragons of one type, while the pattern index belongs to the dragon.
// Sight has to be tested before an attack is chosen, because the charge depends on it. Hits and
// contact messages cut across this: they force the flinch, kill the dragon or claim the hero's
// contact.
typedef void (Enemy::*EnemyFn)();
// Converts a pointer to a LavaDragon method into one on Enemy, so that it fits the base's state
// table. Calling through it is valid just for an object that really is a LavaDragon.
template <typename F> constexpr EnemyFn E(F fn) {
    return static_cast<EnemyFn>(fn);
}

// The ranges are kept squared so that they compare directly with distanceSqToTarget, with no
// square root.
const float kClawSq = 22500.0f;        // 150
const float kTailSq = 40000.0f;        // 200
const float kFireNearSq = 90000.0f;    // 300, exclusive
const float kFireFarSq = 360000.0f;    // 600
const float kChargeFarSq = 1210000.0f; // 1100
const float kWindKnock = 0.1f;
const float kBlastKnock = 1.2f;
const float kFlameJitter = 50.0f;
const float kFlameSize = 2.5f;
const float kFlameAlpha = 0.6f;
const float kBlend = 0.1f;
const char* const kTongueNode = "z_dgn_tongue";

// Open at the near end and closed at the far end: 90000 fails, 90001 and 360000 pass.
bool FireWindow(float d2) {
    return d2 > kFireNearSq && d2 <= kFireFarSq;
}

} // namespace

// gum.Init is passed no row count, so the row of null names has to stay last.
GumEffectInit lavaDragonGumInit[] = {
    {{"Fingers_01_L", "Forearm_L", "Toe_L", "Thigh_L"}, {}},
    {{"Fingers_01_R", "Forearm_R", "Toe_R", "Thigh_R"}, {}},
    {{"Neck", "Jaw", "Armour_Base", "Fingers_01_R"}, {}},
    {{"Neck", "Fingers_01_L", "Armour_01", "Fingers_01_R"}, {}},
    {{nullptr, nullptr, nullptr, nullptr}, {}},
};

// The end mark must stay last, since IncrementAttackIndex looks for it to wrap around.
const int LavaDragon::attackPattern1[6] = {kDragonPatternFire,  kDragonPatternClose,
                                           kDragonPatternClose, kDragonPatternTail,
                                           kDragonPatternClose, kDragonPatternEnd};

// The rows are indexed by LavaDragonAttackState, so their order must follow that enum. The first
// column runs on entry and the third on update.
const ImmediateFSM<Enemy>::State LavaDragon::attackStates[kDragonAttackStateCount + 1] = {
    {E(&LavaDragon::AttackFlinchInit), nullptr, E(&LavaDragon::ChooseWhenDone), nullptr},
    {E(&LavaDragon::AttackIdleInit), nullptr, E(&LavaDragon::ChooseWhenDone), nullptr},
    {E(&LavaDragon::BreatheFireInit), nullptr, E(&LavaDragon::BreatheFireUpdate), nullptr},
    {E(&LavaDragon::ChargeInit), nullptr, E(&LavaDragon::ChargeUpdate), nullptr},
    {E(&LavaDragon::ClawInit), nullptr, E(&LavaDragon::ChooseWhenDone), nullptr},
    {E(&LavaDragon::TailSlashInit), nullptr, E(&LavaDragon::ChooseWhenDone), nullptr},
    {nullptr, nullptr, nullptr, nullptr},
};

// ---- the type ----

void LavaDragonDescriptor::Init() {
    EnemyDescriptor::Init();
    // CurrentIs answers false for a null clip, so a cleared pointer matches no playing animation.
    attackFlinch = rangedGet = rangedShow = rangedThrow = nullptr;
    chargeEntry = chargeLoop = chargeExit = claw = tailSlash = nullptr;
    fire = nullptr;
    warnedTongue = false;
}

void LavaDragonDescriptor::LoadDone() {
    EnemyDescriptor::LoadDone();
    SetFigures({2, 1210000.0f, 1960000.0f, 1210000.0f, 1742400.0f, 350.0f, 700.0f});
    collisionShape = kEnemyShapeCapsule;
    collisionHeight = 150.0f;
    // The same reach as kChargeFarSq, 1100 * 1100 = 1210000; the charge needs this sight, so
    // change the two together.
    lineOfSight.maxRange = 1100.0f;
    lineOfSight.stepLength = 25.0f;
    lineOfSight.floorDepth = 200.0f;
    const EnemyAnimEntry entries[] = {
        {&anims.run, "Run"},
        {&anims.alert, "Alert"},
        {&anims.flinch, "Flinch02"},
        {&attackFlinch, "Flinch01"},
        {&rangedGet, "RangedGet01"},
        {&rangedShow, "RangedShow01"},
        {&rangedThrow, "RangedThrow01"},
        {&chargeEntry, "ChargeEntry01"},
        {&chargeLoop, "ChargeLoop01"},
        {&chargeExit, "ChargeExit01"},
        {&claw, "Melee01"},
        {&tailSlash, "Melee02"},
    };
    Enemy_LoadAnims(animScript, entries);
    warnedTongue = false;
}

// ---- lifecycle ----

void LavaDragon::Init() {
    Enemy::Init();
    attackIndex = 0;
    attackPattern = attackPattern1;
}

void LavaDragon::LoadDone() {
    Enemy::LoadDone();
    attackFsm.Init(attackStates, kDragonAttackIdle, this);
    attackPattern = attackPattern1 + attackIndex;
    if (model) {
        // Any gum set up by an earlier load is released before the new one is built on the model.
        gum.Deinit();
        gum.Init(lavaDragonGumInit, model);
    }
}

void LavaDragon::Resolve() {
    Enemy::Resolve();
    // The manager is stored on the shared descriptor, so dragons of one type write the same
    // pointer. It stays null without a scene, and BreatheFire then does nothing.
    OrnSceneManager* scene = gb.sceneManager;
    Type()->fire = scene ? OrnPropCreation_AsBuilt<FireBreath_ProjMgr_01>(
                               scene->FindProp("FireBreath_ProjMgr_01"))
                         : nullptr;
}

// ---- super-states ----

void LavaDragon::AlertInit() {
    Enemy::AlertInit();
    gb.gameStateData.SetEnemyEncountered(kEncounterLavaDragon, true);
}

void LavaDragon::AttackInit() {
    Enemy::AttackInit();
    // Sight is tested before DoNextAttack, because the first pattern entry can choose a charge and
    // asks for it. moveTarget points at the character's own position, so it follows him without
    // further updates.
    if (targetChar) {
        moveTarget = &targetChar->movement.pos;
        lineOfSight.TestLOS(&movement.pos, &targetChar->movement.pos, kLosMovement);
    }
    DoNextAttack();
}

void LavaDragon::AttackUpdate() {
    Enemy::AttackUpdate();
    // The base update may already have left the attack state, so the state is checked before the
    // sub-states run.
    if (GetState() == kEnemyAttack) {
        // A new target makes the old sight result meaningless, so the test is started again
        // towards him.
        if (targetChar && targetChar != prevTargetChar)
            lineOfSight.TestLOS(&movement.pos, &targetChar->movement.pos, kLosMovement);
        lineOfSight.Update();
        // The transition is tested a second time, its random draw with it.
        if (!AttackTransition() && GetState() == kEnemyAttack) attackFsm.Update(this);
    }
    // Set after the sub-state has run, and also when the attack state has just been left, so the
    // dragon keeps turning to the target.
    if (targetChar) movement.targetYaw = NyxMath_GetYaw(targetChar->movement.pos - movement.pos);
}

// ---- choosing the attack ----

void LavaDragon::IncrementAttackIndex() {
    // Steps to the next entry and wraps at the end mark: from index 4 it reaches 5, finds the mark
    // and returns to 0.
    attackIndex++;
    if (attackPattern1[attackIndex] == kDragonPatternEnd) attackIndex = 0;
}

void LavaDragon::DoNextAttack() {
    // A refused attack goes to idle without using up the pattern entry.
    if (!AllowedToAttack()) {
        SetAttack(kDragonAttackIdle);
        return;
    }
    // The entry sets the order in which ranges are tried, so one distance can give different
    // attacks. At 250 units (62500) a close entry falls through to the charge, while a fire or
    // tail entry ends in idle.
    const float d2 = distanceSqToTarget;
    int chosen;
    switch (attackPattern1[attackIndex]) {
    case kDragonPatternFire:
        if (FireWindow(d2))
            chosen = kDragonBreatheFire;
        else if (d2 > kFireFarSq && d2 <= kChargeFarSq && lineOfSight.HasMovementLOS())
            chosen = kDragonCharge;
        else if (d2 <= kTailSq)
            chosen = kDragonTailSlash;
        else
            chosen = kDragonAttackIdle;
        break;
    // The charge here takes what the earlier tests leave: 200 to 300 units, and 600 to 1100. Sight
    // is not asked for, since ChargeUpdate tests it first and falls back to idle.
    case kDragonPatternClose:
        if (d2 <= kClawSq)
            chosen = kDragonClaw;
        else if (d2 <= kTailSq)
            chosen = kDragonTailSlash;
        else if (FireWindow(d2))
            chosen = kDragonBreatheFire;
        else if (d2 <= kChargeFarSq)
            chosen = kDragonCharge;
        else
            chosen = kDragonAttackIdle;
        break;
    case kDragonPatternTail:
        if (d2 <= kTailSq)
            chosen = kDragonTailSlash;
        else if (FireWindow(d2))
            chosen = kDragonBreatheFire;
        else
            chosen = kDragonAttackIdle;
        break;
    // The end mark is skipped by IncrementAttackIndex, so the normal cycle does not come here.
    default:
        return;
    }
    SetAttack(chosen);
    // The entry is used up even when the choice was idle, so a bad distance cannot hold the
    // pattern on one entry.
    IncrementAttackIndex();
}

// ---- attack sub-states ----

void LavaDragon::Play(OrnAnim* anim, bool stop) {
    // With stop false the present speed is kept, which lets a chain of clips run on without a
    // break in movement.
    PlayAnim(anim, kBlend);
    if (stop) speed = 0.0f;
}

bool LavaDragon::CurrentIs(const OrnAnim* anim) const {
    // Without the null test, a missing clip would count as playing whenever the script has no
    // current animation.
    return anim && animScript.current.anim == anim;
}

void LavaDragon::ChooseWhenDone() {
    // Serves the four single-clip states; the breath and the charge chain several clips and have
    // their own updates.
    if (IsAnimDone()) DoNextAttack();
}

void LavaDragon::AttackFlinchInit() {
    Play(Type()->attackFlinch, true);
}

void LavaDragon::AttackIdleInit() {
    Play(Descriptor()->anims.GetRandomAttackIdle(), true);
}

void LavaDragon::ClawInit() {
    Play(Type()->claw, true);
}

void LavaDragon::TailSlashInit() {
    Play(Type()->tailSlash, true);
}

void LavaDragon::BreatheFireInit() {
    Play(Type()->rangedGet, true);
}

void LavaDragon::BreatheFireUpdate() {
    const LavaDragonDescriptor* t = Type();
    // Runs once an update for the whole throw clip, so the breath is a stream of separate
    // projectiles. It comes before the end test so that the clip's last update still breathes.
    if (CurrentIs(t->rangedThrow)) BreatheFire();
    if (!IsAnimDone()) return;
    // The clips go get, show, throw. After the throw the charge follows directly, whatever the
    // distance, and no pattern entry is used for it.
    if (CurrentIs(t->rangedGet))
        Play(t->rangedShow, false);
    else if (CurrentIs(t->rangedShow))
        Play(t->rangedThrow, false);
    else if (CurrentIs(t->rangedThrow))
        SetAttack(kDragonCharge);
}

void LavaDragon::ChargeInit() {
    Play(Type()->chargeEntry, false);
}

void LavaDragon::ChargeUpdate() {
    const LavaDragonDescriptor* t = Type();
    // Tested ahead of the clip logic, so lost sight breaks off the charge at any stage. The
    // velocity is cleared here because the idle state's Init clears just the speed.
    if (!lineOfSight.HasMovementLOS()) {
        SetAttack(kDragonAttackIdle, false);
        speed = 0.0f;
        movement.vel = OrnVector3(0.0f, 0.0f, 0.0f);
        return;
    }
    if (targetChar) SetDynamicTargetPos(&targetChar->movement.pos);
    if (!IsAnimDone()) return;
    // The entry clip is the wind-up: the charge speed is set when it ends, held through the loop
    // clip and dropped to zero as the exit clip starts.
    if (CurrentIs(t->chargeEntry)) {
        Play(t->chargeLoop, false);
        speed = kDragonChargeSpeed;
    } else if (CurrentIs(t->chargeLoop)) {
        Play(t->chargeExit, true);
    } else {
        DoNextAttack();
    }
}

void LavaDragon::BreatheFire() {
    LavaDragonDescriptor* t = Type();
    if (!t->fire) return;
    // -1 stands for a missing model, animation or node alike, so one test covers them.
    const int node = model && model->animation ? model->animation->GetNodeIndex(kTongueNode) : -1;
    if (node < 0) {
        // The flag is on the descriptor, so the warning appears once for the type and not once for
        // each dragon.
        if (!t->warnedTongue)
            OSReport("Warning: lava dragon %s: the model has no \"%s\"; it breathes no fire\n",
                     t->name ? t->name : "?", kTongueNode);
        t->warnedTongue = true;
        return;
    }
    const OrnVector3 start = model->GetNodeWorldPosition(node);
    const OrnVector3 velocity = targetDir * kDragonBreathSpeed;
    // The projectile is made before the particle is asked for, so a missing or full particle
    // system costs the visible flame but not the projectile.
    t->fire->CreateProjectile(start, velocity, nullptr, nullptr);
    FireBreathParticleSystem* flames = gb.fireBreathParticleSystem;
    OrnParticle* p = flames ? flames->CreateParticle() : nullptr;
    if (!p) return;
    p->position = OrnVector4(start.x, start.y, start.z, 1.0f);
    p->colour = OrnVector4(1.0f, 1.0f, 1.0f, 1.0f);
    // The sine and cosine are stored beside the angle and must be recomputed whenever it changes.
    p->angle = OrnRand_Float(&viewSeed, -kPi, kPi);
    p->sinAngle = std::sin(p->angle);
    p->cosAngle = std::cos(p->angle);
    OrnParticleSystem::Data* d = OrnParticleSystem::DataOf(p);
    // Drawn in three statements because C++ leaves the order of evaluating arguments open; this
    // fixes it as x, y, z.
    const float jx = OrnRand_Float(-kFlameJitter, kFlameJitter);
    const float jy = OrnRand_Float(-kFlameJitter, kFlameJitter);
    const float jz = OrnRand_Float(-kFlameJitter, kFlameJitter);
    // The jitter is added to the particle alone: an x velocity of 380 ends between 330 and 430,
    // while the projectile flies straight.
    d->velocity = velocity + OrnVector3(jx, jy, jz);
    d->spin = 1.0f;
    d->sizeScale = kFlameSize;
    d->alphaScale = kFlameAlpha;
}

// ---- messages and hits ----

void LavaDragon::Message(OrnMessage* message) {
    if (message->id == kMsgCharacterCollision) {
        Message_CharacterCollision* m = static_cast<Message_CharacterCollision*>(message);
        const LavaDragonDescriptor* t = Type();
        const float d2 = distanceSqToTarget;
        // The playing clip decides, not the sub-state, so the charge's entry and exit clips do not
        // strike. Claw and tail share the tail's 200 reach, although the claw is chosen within
        // 150.
        const bool strikes = (d2 <= kDragonChargeReachSq && CurrentIs(t->chargeLoop)) ||
                             (d2 <= kTailSq && (CurrentIs(t->claw) || CurrentIs(t->tailSlash)));
        // The result is set but not cleared, so a claim made by another enemy survives. The
        // message still goes on to the base.
        if (strikes && m->result) *m->result = 1;
    }
    if (message->id == kMsgProjectileCollision && (IsDead() || GetState() == kEnemyFlinch)) return;
    Enemy::Message(message);
}

void LavaDragon::HandleProjectileCollision(Message_ProjectileCollision* hit) {
    // The flinch ignores every hit, also those that reach it through a test it claims.
    if (IsDead() || GetState() == kEnemyFlinch) return;
    switch (hit->projectileKind) {
    case kProjectileWind:
    case kProjectileBlast:
        // The flinch is a sub-state of the attack, so the attack state is entered first. The
        // flinch is set afterwards to replace whatever AttackInit chose.
        if (GetState() != kEnemyAttack) SetState(kEnemyAttack, false);
        // A dragon already in this flinch does not restart it, but is still pushed again by the
        // lines below.
        if (attackFsm.GetState() != kDragonAttackFlinch) SetAttack(kDragonAttackFlinch);
        speed = 0.0f;
        // Replaces the velocity instead of adding to it: a hit at 1000 gives 100 from wind and
        // 1200 from a blast.
        movement.vel =
            hit->velocity * (hit->projectileKind == kProjectileWind ? kWindKnock : kBlastKnock);
        hit->handled = kProjectileAbsorbed;
        break;
    case kProjectileLightShot:
        hitPoints = 0;
        SetState(kEnemyDeath, true);
        hit->handled = kProjectileAbsorbed;
        break;
    case kProjectileLightBeam:
        DoDamage();
        // Must follow DoDamage, since the hit points left decide between flinch and death.
        SetState(hitPoints > 0 ? kEnemyFlinch : kEnemyDeath, true);
        speed = 0.0f;
        hit->handled = kProjectileAbsorbed;
        break;
    default:
        // The base gives its own reply, so the trace line below covers just the kinds handled
        // here.
        Enemy::HandleProjectileCollision(hit);
        return;
    }
    if (trace.on) OSReport("enemy: hit kind %d reply %d\n", hit->projectileKind, hit->handled);
}
