// The witch doctor: its tuning, the choice between blowing, idling and keeping its range, the
// edge check of its run, the blow, the freeze in the ice block and how it takes the gadgets'
// hits.
#include "game/enemies/witchdoctor.h"

#include <cmath>

#include "console/os/os.h"
#include "engine/collision/collision.h"
#include "engine/core/globals.h"
#include "engine/core/math/nyxmath.h"
#include "engine/fx/animscript.h"
#include "engine/render/model.h"
#include "engine/anim/animation.h"
#include "engine/scene/creationtable.h"
#include "engine/scene/scenemanager.h"
#include "engine/sound/nyxsound.h"
#include "game/enemies/pirate.h"
#include "game/enemies/sleepdust.h"
#include "game/framework/gameglobals.h"
#include "game/framework/heromessages.h"
#include "game/framework/projectilemessages.h"
#include "game/hero/dorvin.h"
#include "game/physics/gametools.h"
#include "game/props/breakables/shatterable.h"

namespace {

typedef void (Enemy::*EnemyFn)();
// Turns a WitchDoctor member pointer into the Enemy one the state table holds. The cast is valid
// only as long as the object it is called on is a WitchDoctor.
template <typename F> constexpr EnemyFn E(F fn) {
    return static_cast<EnemyFn>(fn);
}

const float kBandNearSq = 40000.0f;   // 200
const float kBandFarSq = 122500.0f;   // 350
// The square of the retreat distance below: once 700 away from a sleeping hero it has no further
// to go and idles.
const float kAsleepFarSq = 490000.0f; // 700
const float kRetreatAsleep = 700.0f;
const float kRetreatRange = 350.0f;
const float kArrivedSq = 900.0001f; // 30
const float kRetreatSpeed = 1500.0f;
const float kEdgeStep = 50.0f;
const float kProbe = 100.0f;
const float kTinyDistance = 0.001f;
const float kBlend = 0.1f;
const OrnVector4 kFrozenColour(0.5f, 0.5f, 1.0f, 1.0f);
const char* const kBlowpipeNode = "z_wit_blowpipe";

float FlatDistanceSq(const OrnVector3& a, const OrnVector3& b) {
    const float x = a.x - b.x, z = a.z - b.z;
    return x * x + z * z;
}

} // namespace

const int WitchDoctor::attackPattern1[2] = {kWitchPatternBlow, kWitchPatternEnd};

// The rows stand in the order of WitchDoctorAttackState, each as init, deinit, update; an all-null
// row closes the table.
const ImmediateFSM<Enemy>::State WitchDoctor::attackStates[kWitchAttackStateCount + 1] = {
    {E(&WitchDoctor::AttackIdleInit), nullptr, E(&WitchDoctor::AttackIdleUpdate), nullptr},
    {E(&WitchDoctor::BlowDustInit), nullptr, E(&WitchDoctor::BlowDustUpdate), nullptr},
    {nullptr, nullptr, E(&WitchDoctor::FindRangeUpdate), nullptr},
    {E(&WitchDoctor::ParalyzedInit), E(&WitchDoctor::ParalyzedDeinit),
     E(&WitchDoctor::ParalyzedUpdate), nullptr},
    {nullptr, nullptr, nullptr, nullptr},
};

// ---- the type ----

void WitchDoctorDescriptor::Init() {
    EnemyDescriptor::Init();
    rangedEntry = rangedLoop = rangedExit = nullptr;
    dust = nullptr;
    warnedBlowpipe = false;
}

bool WitchDoctorDescriptor::LoadLine(OrnIniLine* line) {
    // Goes straight to the prop descriptor's reader, past the enemy descriptor; the enemy figures
    // are fixed in LoadDone instead.
    return OrnPropDescriptor::LoadLine(line);
}

void WitchDoctorDescriptor::LoadDone() {
    EnemyDescriptor::LoadDone();
    // Set after the base's LoadDone so that these values stand. The distances are squares: attack
    // 1400, alert 1575, stand down 1750, home 2100.
    hitPoints = 1;
    walkSpeed = 750.0f;
    alertDistanceSq = 2480625.0f;
    standDownDistanceSq = 3062500.0f;
    attackDistanceSq = 1960000.0f;
    homeDistanceSq = 4410000.0f;
    const EnemyAnimEntry entries[] = {
        {&anims.walk, "Walk"},
        {&anims.run, "Run"},
        {&anims.alert, "AttackIdle01"},
        {&anims.flinch, "ParalyzedLoop01"},
        {&anims.deathEntry, "DeathEntry01"},
        {&anims.deathLoop, "DeathLoop01"},
        {&rangedEntry, "RangedEntry01"},
        {&rangedLoop, "RangedLoop01"},
        {&rangedExit, "RangedExit01"},
    };
    Enemy_LoadAnims(animScript, entries);
    warnedBlowpipe = false;
}

// ---- lifecycle ----

void WitchDoctor::Init() {
    Enemy::Init();
    attackIndex = 0;
    attackPattern = attackPattern1;
    blowTimer = paralysisTimer = 0.0f;
    heroAsleep = backingOff = dustFired = false;
    retreatPoint = OrnVector4(0.0f, 0.0f, 0.0f, 0.0f);
    iceBlock = nullptr;
}

bool WitchDoctor::LoadLine(OrnIniLine* line) {
    return Enemy::LoadLine(line);
}

void WitchDoctor::LoadDone() {
    Enemy::LoadDone();
    attackIndex = 0;
    attackPattern = attackPattern1;
    // The base's LoadDone put the shared gum table on the model already.
    OrnSceneManager* scene = gb.sceneManager;
    OrnProp* made = scene ? scene->CreateProp("ICEBLOCK") : nullptr;
    // Null when the prop was not built as a Shatterable; the freeze then runs without a block,
    // which is why each use tests the pointer.
    iceBlock = OrnPropCreation_AsBuilt<Shatterable>(made);
    if (made && !iceBlock) Pirate_RefuseProp(made, "ICEBLOCK", "witch doctor");
    if (iceBlock) iceBlock->Disable();
}

void WitchDoctor::Resolve() {
    Enemy::Resolve();
    // After the base's Resolve, so that this table is the one left in the attack machine.
    attackFsm.Init(attackStates, kWitchAttackIdle, this);
    OrnSceneManager* scene = gb.sceneManager;
    Type()->dust =
        scene
            ? OrnPropCreation_AsBuilt<SleepDust_ProjMgr_01>(scene->FindProp("SleepDust_ProjMgr_01"))
            : nullptr;
}

// ---- super-states ----

void WitchDoctor::AlertInit() {
    Enemy::AlertInit();
    gb.gameStateData.SetEnemyEncountered(kEncounterWitchDoctor, true);
}

bool WitchDoctor::AlertTransition() {
    return !Paralyzed() && Enemy::AlertTransition();
}

// A frozen witch doctor must stay in the attack state: the freeze counts down in ParalyzedUpdate,
// which is driven from AttackUpdate. Leaving would stop the timer and hold off the death at its
// end.
bool WitchDoctor::AttackTransition() {
    return !Paralyzed() && Enemy::AttackTransition();
}

void WitchDoctor::AttackInit() {
    Enemy::AttackInit();
    blowTimer = 0.0f;
    if (targetChar) {
        SetDynamicTargetPos(&targetChar->movement.pos);
        lineOfSight.TestLOS(&movement.pos, &targetChar->movement.pos, kLosMovement | kLosRanged);
    }
    DoNextAttack();
}

void WitchDoctor::AttackUpdate() {
    // The base's attack update is its transition test.
    const bool left = AttackTransition();
    if (targetChar && targetChar != prevTargetChar)
        lineOfSight.TestLOS(&movement.pos, &targetChar->movement.pos, kLosMovement | kLosRanged);
    lineOfSight.Update();
    blowTimer -= gUpdateTimeDelta;
    if (blowTimer < 0.0f) blowTimer = 0.0f;
    // Skipped when the transition has just left the attack, so that no sub-state acts for a
    // super-state that is over.
    if (!left && GetState() == kEnemyAttack) attackFsm.Update(this);
    if (!Paralyzed()) {
        const int sub = attackFsm.GetState();
        // While finding its range it faces the point it runs to, otherwise the target; frozen, it
        // keeps its yaw.
        const OrnVector3* toward = sub == kWitchFindRange
                                       ? moveTarget
                                       : (targetChar ? &targetChar->movement.pos : nullptr);
        if (toward) movement.targetYaw = NyxMath_GetYaw(*toward - GetPosition());
    }
    // Asked after the sub-state has run, so DoNextAttack works with the answer of an earlier
    // frame. Without a hero the flag is false.
    Message_IsParalyzed asked;
    asked.id = kMsgIsParalyzed;
    if (gb.hero) gb.hero->Message(&asked);
    heroAsleep = gb.hero && asked.paralysed;
}

// ---- choosing the attack ----

void WitchDoctor::IncrementAttackIndex() {
    // With one blow and the end mark, the index goes from 0 to 1, finds the end and returns to 0.
    // The mark must stay last, or the index runs off the array.
    attackIndex++;
    if (attackPattern1[attackIndex] == kWitchPatternEnd) attackIndex = 0;
}

void WitchDoctor::SteerAtTarget() {
    if (targetChar) SetDynamicTargetPos(&targetChar->movement.pos);
}

bool WitchDoctor::NearSteeringPoint() const {
    // Across the ground: a retreat point on the line to a hero below the yard lies lower
    // than the feet that reach it.
    return moveTarget && FlatDistanceSq(*moveTarget, GetPosition()) <= kArrivedSq;
}

void WitchDoctor::ChooseRetreatPoint(float distance) {
    if (!targetChar) return;
    const OrnVector3 target = targetChar->movement.pos;
    // At x 0 with the target at x 200, a distance of 350 gives x -150, a retreat; with the target
    // at 500 it gives 150, an approach. Closer than 0.001 there is no direction, and the point is
    // the target itself.
    const OrnVector3 d = target - GetPosition();
    const float length = d.Magnitude();
    const OrnVector3 n =
        length < kTinyDistance ? OrnVector3(0.0f, 0.0f, 0.0f) : d * (1.0f / length);
    const OrnVector3 point = target - n * distance;
    retreatPoint = OrnVector4(point.x, point.y, point.z, 1.0f);
    SetStaticTargetPos(point);
    speed = kRetreatSpeed;
    backingOff = false;
}

// FindRangeUpdate comes here again through DoNextAttack during the run, so the point follows a
// moving target. While a step back from an edge is under way the point is left alone, or a new one
// would cancel the step.
void WitchDoctor::RetreatOrBlow(float distance) {
    if (attackFsm.GetState() != kWitchFindRange) {
        ChooseRetreatPoint(distance);
        RestartAttack(kWitchFindRange);
        return;
    }
    if (backingOff && NearSteeringPoint()) {
        SteerAtTarget();
        if (!Paralyzed()) RestartAttack(kWitchBlowDust);
    } else if (!backingOff) {
        ChooseRetreatPoint(distance);
        RestartAttack(kWitchFindRange);
    }
}

// The tests run in order of precedence: permission to attack, a sleeping hero, the pattern, the
// blowing band, and last a clear way to run.
void WitchDoctor::DoNextAttack() {
    if (!AllowedToAttack()) {
        if (!Paralyzed()) RestartAttack(kWitchAttackIdle);
        return;
    }
    if (heroAsleep) {
        if (distanceSqToTarget >= kAsleepFarSq)
            attackFsm.SetState(this, kWitchAttackIdle, false);
        else
            RetreatOrBlow(kRetreatAsleep);
        // Each choice made while he sleeps starts the cool-down afresh, so the wait runs from the
        // last of them and not from the last blow.
        blowTimer = kWitchBlowCooldown;
        return;
    }
    if (attackPattern1[attackIndex] != kWitchPatternBlow) {
        RestartAttack(kWitchAttackIdle);
        return;
    }
    // Both ends are excluded: 300 squared is 90000 and passes, exactly 350 is 122500 and does not.
    if (distanceSqToTarget > kBandNearSq && distanceSqToTarget < kBandFarSq) {
        if (lineOfSight.HasRangedLOS() && blowTimer <= 0.0f) {
            SteerAtTarget();
            speed = 0.0f;
            IncrementAttackIndex();
            blowTimer = kWitchBlowCooldown;
            RestartAttack(kWitchBlowDust);
        } else {
            // Cooling down or without a line of fire, it waits out an idle clip before it chooses
            // again.
            RestartAttack(kWitchAttackIdle);
        }
        return;
    }
    // Outside the band it has to run, which needs a clear way. From 150 it heads for a point 350
    // off, but the choice is made again during the run and ends it once the distance is past 200.
    if (!lineOfSight.HasMovementLOS()) {
        RestartAttack(kWitchAttackIdle);
        return;
    }
    RetreatOrBlow(kRetreatRange);
}

// ---- attack sub-states ----

bool WitchDoctor::CurrentIs(const OrnAnim* anim) const {
    return anim && animScript.current.anim == anim;
}

bool WitchDoctor::GroundAt(const OrnVector3& point) {
    OrnCollisionResult hit;
    hit.Init();
    return OrnCollision_RayCollide(point + OrnVector3(0.0f, kProbe, 0.0f),
                                   point - OrnVector3(0.0f, kProbe, 0.0f), &hit, ORN_COLLISION_ALL,
                                   0);
}

void WitchDoctor::AttackIdleInit() {
    PlayAnim(Descriptor()->anims.GetRandomAttackIdle(), kBlend);
    SteerAtTarget();
    speed = 0.0f;
    backingOff = false;
}

void WitchDoctor::AttackIdleUpdate() {
    if (IsAnimDone()) DoNextAttack();
}

void WitchDoctor::BlowDustInit() {
    WitchDoctorDescriptor* t = Type();
    PlayAnim(t->rangedEntry, kBlend);
    SetStaticTargetDir(targetDir);
    speed = 0.0f;
    // Without a manager the blow plays and launches nothing.
    if (t->dust) t->dust->Enable();
    // Cleared for each blow; BlowDustUpdate sets it so that the loop clip launches one cloud,
    // however many frames it lasts.
    dustFired = false;
}

// The blow is three clips in turn, entry, loop and exit, told apart by the clip now playing. The
// dust leaves on the first update that finds the loop; the end of the exit starts the run.
void WitchDoctor::BlowDustUpdate() {
    WitchDoctorDescriptor* t = Type();
    if (CurrentIs(t->rangedLoop) && !dustFired && t->dust) {
        const int node =
            model && model->animation ? model->animation->GetNodeIndex(kBlowpipeNode) : -1;
        if (node >= 0) {
            t->dust->CreateProjectile(model->GetNodeWorldPosition(node),
                                      targetDir * kWitchDustSpeed, nullptr, nullptr);
        } else if (!t->warnedBlowpipe) {
            t->warnedBlowpipe = true;
            OSReport("Warning: witch doctor %s: the model has no \"%s\"; it blows no dust\n",
                     t->name ? t->name : "?", kBlowpipeNode);
        }
        // Set even without the node, so that the search is not repeated on each frame of the loop.
        dustFired = true;
    }
    if (!IsAnimDone()) return;
    if (CurrentIs(t->rangedEntry)) {
        PlayAnim(t->rangedLoop, kBlend);
    } else if (CurrentIs(t->rangedLoop)) {
        PlayAnim(t->rangedExit, kBlend);
    } else {
        ChooseRetreatPoint(kRetreatAsleep);
        RestartAttack(kWitchFindRange);
    }
}

void WitchDoctor::FindRangeUpdate() {
    // The edge check: a wall, or no ground one step ahead, sends it one step back, when there
    // is ground there.
    const bool wall = (movement.contactFlags & kContactWall) != 0;
    // Not tested while stepping back, or a wall still touched would set a new point every frame
    // and the step would not end.
    if (!backingOff && (wall || !GroundAt(GetPosition() + Facing() * kEdgeStep))) {
        const OrnVector3 behind = GetPosition() - Facing() * kEdgeStep;
        // The step is 50 and arrival counts from 30, so it moves about 20 before it stops. With no
        // ground behind, backingOff stays false and DoNextAttack below chooses as usual.
        SetStaticTargetPos(behind);
        backingOff = GroundAt(behind);
    }
    OrnAnim* run = Descriptor()->anims.run;
    // The state has no init, so its clip is started here, on the first update.
    if (!CurrentIs(run)) PlayAnim(run, kBlend);
    if (backingOff && NearSteeringPoint()) {
        backingOff = false;
        RestartAttack(kWitchAttackIdle);
        SteerAtTarget();
        speed = 0.0f;
        return;
    }
    DoNextAttack();
}

void WitchDoctor::ParalyzedInit() {
    paralysisTimer = kWitchParalysisSeconds;
    OrnVector3 at = GetPosition();
    if (iceBlock) {
        // Reset before use, since an earlier freeze may have left the block broken.
        iceBlock->Reset();
        iceBlock->SetPos(at);
        iceBlock->Enable();
        NyxSound_Play3d(kSoundIceBlock, &at, 0, -1, 0.0f, 0.0f);
    }
    animScript.speed = 0.0f;
    if (targetChar) SetStaticTargetPos(targetChar->movement.pos);
}

void WitchDoctor::ParalyzedUpdate() {
    if (iceBlock) iceBlock->SetPos(GetPosition());
    if (model) model->colour = kFrozenColour; // the base's draw sets the hit flash over it
    paralysisTimer -= gUpdateTimeDelta;
    if (paralysisTimer > 0.0f) return;
    paralysisTimer = 0.0f;
    DoDamage();
    SetState(kEnemyDeath, true);
    if (!iceBlock) return;
    OrnMessage m{};
    m.id = kMsgIceBlockBreak;
    iceBlock->Message(&m);
}

void WitchDoctor::ParalyzedDeinit() {
    if (!iceBlock) return;
    OrnMessage m{};
    m.id = kMsgIceBlockBreak;
    iceBlock->Message(&m);
    OrnVector3 at = GetPosition();
    NyxSound_Play3d(kSoundIceBlock, &at, 0, -1, 0.0f, 0.0f);
}

// ---- hits ----

void WitchDoctor::HandleProjectileCollision(Message_ProjectileCollision* hit) {
    switch (hit->projectileKind) {
    case kProjectileLightBeam:
    case kProjectileLightShot:
        hit->handled = kProjectileReflect; // hit without effect
        break;
    case kProjectileWarpBall:
        if (!Paralyzed()) Enemy::HandleProjectileCollision(hit);
        return;
    case kProjectileWind:
    case kProjectileBlast:
        if (Paralyzed()) return;
        Enemy::HandleProjectileCollision(hit);
        speed = 0.0f;
        return;
    case kProjectileGum:
        if (Paralyzed() || GetState() == kEnemyDeath) return;
        Enemy::HandleProjectileCollision(hit);
        return;
    case kProjectileSleepDust:
        // The super-state comes first: entering it may run AttackInit, whose DoNextAttack could
        // replace a freeze set before it. The freeze also needs the attack state for its
        // countdown.
        SetState(kEnemyAttack, false);
        attackFsm.SetState(this, kWitchParalyzed, true);
        // The freeze prints its state line at once, so that the 5 s to the death can be read
        // off the trace.
        trace.Reset(trace.on);
        TraceState();
        break;
    default:
        Enemy::HandleProjectileCollision(hit);
        return;
    }
    if (trace.on) OSReport("enemy: hit kind %d reply %d\n", hit->projectileKind, hit->handled);
}
