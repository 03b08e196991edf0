// The water-cannon pirate: his tuning, choosing between backing off and spraying, the ruv's
// aim, its events and the test of its head, and how he takes the gadgets' hits.
#include "game/enemies/piratewatercannon.h"

#include <cmath>

#include "console/os/os.h"
#include "engine/collision/collision.h"
#include "engine/core/globals.h"
#include "engine/core/math/nyxmath.h"
#include "engine/fx/animscript.h"
#include "engine/render/model.h"
#include "engine/scene/scenemanager.h"
#include "game/framework/gamecodes.h"
#include "game/framework/gameglobals.h"
#include "game/framework/projectilemessages.h"
#include "game/physics/gametools.h"

namespace {

typedef void (Enemy::*EnemyFn)();
// The same rule as any downcast applies: the table's functions may run only on a
// PirateWaterCannon, which LoadDone ensures by passing `this` to attackFsm.
template <typename F> constexpr EnemyFn E(F fn) {
    return static_cast<EnemyFn>(fn);
}

const float kRetreatSq = 160000.0f;    // 400
const float kSprayRangeSq = 640000.0f; // 800
const float kApproachSq = 1440000.0f;  // 1200
const float kWalkSpeed = 1500.0f;
const float kRunSpeed = 3000.0f;
const float kRetreatDistance = 800.0f;
const float kGroundAhead = 100.0f;
const float kMovingSq = 1600.0f;    // 40
const float kArrivedSq = 900.0001f; // 30
const float kRangedSeconds = 2.0f;
const float kRuvRate = 4.0f; // full length in a quarter second
const float kArcRise = 140.0f;
const float kAimFollow = 11.0f;
const float kYawRate = 0.025f;
const float kHeadRadius = 20.0f;
const float kHeadReach = 300.0f;
const char* const kGunPoint = "r_gun";
// CheckEvent is asked by index, so these names must keep the order of kEventRuvStart and
// kEventRuvStop below. The null ends the list.
const char* const kRuvEvents[] = {"WaterRuvStart", "WaterRuvStop", nullptr};
enum { kEventRuvStart = 0, kEventRuvStop = 1 };

} // namespace

// DoNextAttack treats steps A and B alike, so the distance decides what he does and the pattern
// only supplies the steps to walk through.
const int PirateWaterCannon::attackPattern1[5] = {kPatternStepB, kPatternStepB, kPatternStepA,
                                                  kPatternStepB, kPatternEnd};

// Rows follow the numbers of the kCannoneer states. Ranged alone has a leave function, because it
// alone has water to stop and a frozen target to release.
const ImmediateFSM<Enemy>::State PirateWaterCannon::attackStates[kCannoneerAttackStateCount + 1] = {
    {E(&PirateWaterCannon::Init_AttackIdle), nullptr, E(&PirateWaterCannon::Update_AttackIdle),
     nullptr},
    {E(&PirateWaterCannon::Init_Charge), nullptr, E(&PirateWaterCannon::Update_Charge), nullptr},
    {E(&PirateWaterCannon::Init_Flinch), nullptr, E(&PirateWaterCannon::Update_Flinch), nullptr},
    {E(&PirateWaterCannon::Init_Ranged), E(&PirateWaterCannon::Deinit_Ranged),
     E(&PirateWaterCannon::Update_Ranged), nullptr},
    {nullptr, nullptr, nullptr, nullptr},
};

// The table is handed over without a count, so the row of null names must stay last.
GumEffectInit pirateWaterCannonGumInit[] = {
    {{"forearm_R", "forearm_R", "pelvis", "thigh_R"},
     {OrnVector3(0, 0, 30.0f), OrnVector3(0, 0, -30.0f), OrnVector3(0, 0, -30.0f),
      OrnVector3(0, 0, 0)}},
    {{"forearm_L", "forearm_L", "pelvis", "thigh_R"},
     {OrnVector3(0, 0, 30.0f), OrnVector3(0, -30.0f, 0), OrnVector3(0, 0, -30.0f),
      OrnVector3(0, 0, 0)}},
    {{"head", "head", "toe_R", "toe_L"},
     {OrnVector3(-10.0f, 10.0f, -40.0f), OrnVector3(10.0f, -10.0f, 0), OrnVector3(0, 0, 0),
      OrnVector3(0, 0, 0)}},
    {{nullptr, nullptr, nullptr, nullptr}, {}},
};

// Two equal steps toward the target, with the fraction capped at 1 so a long frame cannot
// overshoot. With dt = 1, f is 0.025, and a yaw of 0 heading for 1 goes to 0.025 and then
// 0.049375.
float PirateWaterCannon_EaseYaw(float yaw, float target, float dt) {
    float f = kYawRate * dt;
    if (f > 1.0f) f = 1.0f;
    yaw += f * (target - yaw);
    return yaw + f * (target - yaw);
}

// ---- the type ----

void PirateWaterCannonDescriptor::LoadDone() {
    EnemyDescriptor::LoadDone();
    SetFigures({2, 1440000.0f, 1960000.0f, 1440000.0f, 5760000.0f, 500.0f, 1000.0f});
    const EnemyAnimEntry entries[] = {
        {&anims.flinch, "AttackIdle02"}, {&flinchEntry, "FlinchEntry01"},
        {&flinchLoop, "FlinchLoop01"},   {&flinchExit, "FlinchExit01"},
        {&rangedEntry, "RangedEntry01"}, {&rangedLoop, "RangedLoop01"},
        {&rangedExit, "RangedExit01"},
    };
    Enemy_LoadAnims(animScript, entries);
    if (animScript) animScript->InitEvents(kRuvEvents);
    // Both flags belong to the type, not to one pirate, so the box is widened and the missing gun
    // reported once for all who share it.
    widened = false;
    warnedGun = false;
}

// ---- lifecycle ----

void PirateWaterCannon::Init() {
    Enemy::Init();
    attackIndex = 0;
    attackPattern = attackPattern1;
    rangedTimer = 0.0f;
    ruvAim = OrnVector4(0.0f, 0.0f, 0.0f, 0.0f);
    waterRuv = CannonWaterRuv{};
    waterRuv.Init();
}

void PirateWaterCannon::LoadDone() {
    Enemy::LoadDone();
    // The machine starts in AttackIdle; the first real choice is made when AttackInit calls
    // DoNextAttack.
    attackFsm.Init(attackStates, kCannoneerAttackIdle, this);
    attackPattern = attackPattern1 + attackIndex;
    waterRuv.Reset();
    if (model) {
        // The old gum is released before it is set up again, so a repeated load does not start on
        // top of the last one.
        gum.Deinit();
        gum.Init(pirateWaterCannonGumInit, model);
    }
    // The box is the model template's, shared by every pirate of the type: widened once, so
    // that the ruv's arc in front of him is not culled with him.
    PirateWaterCannonDescriptor* t = Type();
    if (model && !t->widened) {
        BoundingVolume* bv = model->GetBoundingVolume(-1);
        // Moving min by -100 while adding 300 to the size gives 100 more on the low side and 200
        // more on the high side: an axis from -50 to 50 becomes -150 to 250.
        for (int i = 0; i < 3; i++) {
            bv->min[i] -= 100.0f;
            bv->size[i] += 300.0f;
        }
        t->widened = true;
    }
}

void PirateWaterCannon::Deinit() {
    Enemy::Deinit();
    waterRuv.Deinit();
}

void PirateWaterCannon::Update() {
    Enemy::Update();
    // An idle ruv has nothing to run: one never aimed yet would only build an arc from a nozzle
    // it does not know.
    if (waterRuv.state != kRuvOff || waterRuv.LiveSplats() > 0) waterRuv.Update();
    // While it runs out, splashes or runs back, the ruv's head is tested every frame.
    if (updating && waterRuv.state != kRuvOff) TestRuvHead();
}

void PirateWaterCannon::Draw() {
    Enemy::Draw();
    waterRuv.Draw();
}

// Sends the head as a sphere rather than a segment, with a start and no end, to hero-class props
// near it. The point and the result live on this stack frame, so a receiver must not keep their
// addresses.
void PirateWaterCannon::TestRuvHead() {
    OrnVector3 p = waterRuv.At(waterRuv.head);
    GameCollisionResult result{};
    Message_ProjectileCollisionTest m;
    m.id = kMsgProjectileCollisionTest;
    m.projectileKind = kProjectileWaterRuv;
    m.start = &p;
    m.end = nullptr;
    m.radius = kHeadRadius;
    m.velocity = OrnVector3(0.0f, 0.0f, 0.0f);
    m.result = &result;
    m.distance = -1.0f;
    m.handled = kProjectileNotHandled;
    if (gb.sceneManager) gb.sceneManager->SendMessage(&m, kPropClassHero, false, &p, kHeadReach);
}

// ---- choosing the attack ----

void PirateWaterCannon::IncrementAttackIndex() {
    attackIndex = Pirate_NextAttackIndex(attackPattern1, attackIndex);
}

// Called at clip ends and on entering the attack to pick the next sub-state. Being refused leaves
// the pattern where it is, while a lost line of sight uses up a step.
void PirateWaterCannon::DoNextAttack() {
    if (!AllowedToAttack()) {
        attackFsm.SetState(this, kCannoneerAttackIdle, true);
        return;
    }
    const int step = attackPattern1[attackIndex];
    if (step != kPatternStepA && step != kPatternStepB) return;
    // Skips a state that is already running, so its clip and its chosen move target are not reset.
    // Ranged below is set directly instead, since a new spray needs its timer and aim renewed.
    auto setOnce = [this](int state) {
        if (attackFsm.GetState() != state) attackFsm.SetState(this, state, true);
    };
    if (!lineOfSight.HasRangedLOS()) {
        attackFsm.SetState(this, kCannoneerAttackIdle, true);
        IncrementAttackIndex();
        return;
    }
    // The bands run outward from here: at 300 he charges, which means backing off; at 600 he
    // sprays; at 1000 he charges toward the hero; at 1500 he idles.
    if (distanceSqToTarget <= kRetreatSq)
        setOnce(kCannoneerCharge);
    else if (distanceSqToTarget <= kSprayRangeSq)
        attackFsm.SetState(this, kCannoneerRanged, true);
    else if (distanceSqToTarget <= kApproachSq)
        setOnce(kCannoneerCharge);
    else
        setOnce(kCannoneerAttackIdle);
    IncrementAttackIndex();
}

// ---- super-state Attack ----

void PirateWaterCannon::AttackInit() {
    Enemy::AttackInit();
    if (targetChar) {
        moveTarget = &targetChar->movement.pos;
        // DoNextAttack reads the line of sight, so it is tested before that call; otherwise the
        // first choice would rest on an older result.
        lineOfSight.TestLOS(&movement.pos, &targetChar->movement.pos, 0);
    }
    DoNextAttack();
    gb.gameStateData.SetEnemyEncountered(kEncounterPirateWaterCannon, true);
}

void PirateWaterCannon::AttackUpdate() {
    Enemy::AttackUpdate();
    Pirate_AttackStep(this);
    if (targetChar && moveTarget) {
        const float want = NyxMath_GetYaw(*moveTarget - GetPosition());
        movement.rot.y = PirateWaterCannon_EaseYaw(movement.rot.y, want, gUpdateTimeDelta);
    }
}

// ---- attack sub-states ----

bool PirateWaterCannon::CurrentIs(const OrnAnim* anim) const {
    return anim && animScript.current.anim == anim;
}

void PirateWaterCannon::Init_AttackIdle() {
    Play(Descriptor()->anims.GetRandomAttackIdle());
    speed = 0.0f;
}

void PirateWaterCannon::Update_AttackIdle() {
    if (IsAnimDone()) DoNextAttack();
}

void PirateWaterCannon::Init_Charge() {
    Play(Descriptor()->anims.walk);
    speed = kWalkSpeed;
    // One state serves both directions. Within 400 he gets a fixed point 800 further away: with
    // the hero at 0 and himself at 300, it lies at 1100. Farther out the move target is left as it
    // was.
    if (targetChar && distanceSqToTarget <= kRetreatSq) {
        const OrnVector3 away = Tools_NormaliseOrZero(GetPosition() - targetChar->GetPosition());
        SetStaticTargetPos(GetPosition() + away * kRetreatDistance);
    }
}

void PirateWaterCannon::Update_Charge() {
    const OrnVector3 at = GetPosition();
    bool turnBack = (movement.contactFlags & kContactWall) != 0;
    if (!turnBack) {
        const OrnVector3 back = matrix ? matrix->GetZAxis() : Facing() * -1.0f;
        // The front is minus Z, so subtracting the back axis gives a point 100 ahead. The ray
        // there runs from 100 above to 100 below, so a deeper drop counts as no ground and turns
        // him round.
        const OrnVector3 ahead = at - back * kGroundAhead;
        OrnCollisionResult ground;
        ground.Init();
        turnBack = !OrnCollision_RayCollide(ahead + OrnVector3(0.0f, kGroundAhead, 0.0f),
                                            ahead - OrnVector3(0.0f, kGroundAhead, 0.0f), &ground,
                                            ORN_COLLISION_ALL, 0);
    }
    // Backing away has met a wall or an edge, so the new point lies 800 from here on the hero's
    // side.
    if (turnBack && targetChar) {
        const OrnVector3 toward = Tools_NormaliseOrZero(targetChar->GetPosition() - at);
        SetStaticTargetPos(at + toward * kRetreatDistance);
    }
    // The check for walls and edges runs every frame, but the clip and the next state are chosen
    // only when a clip is done.
    if (!IsAnimDone()) return;
    const EnemyAnims& anims = Descriptor()->anims;
    if (movement.vel.MagnitudeSquared() > kMovingSq && !CurrentIs(anims.run)) {
        Play(anims.run);
        speed = kRunSpeed;
    }
    if (distanceSqToMoveTarget <= kArrivedSq) {
        // The retreat may have left a fixed point as the move target; the hero's live position
        // replaces it.
        if (targetChar) SetDynamicTargetPos(&targetChar->movement.pos);
        attackFsm.SetState(this, kCannoneerRanged, true);
    } else {
        speed = kWalkSpeed;
    }
    DoNextAttack();
}

void PirateWaterCannon::Init_Flinch() {
    Play(Type()->flinchEntry);
    speed = 0.0f;
}

// Walks entry, loop, exit, one step each time a clip is done. Any other clip, the exit included,
// leads back to AttackIdle.
void PirateWaterCannon::Update_Flinch() {
    if (!IsAnimDone()) return;
    const PirateWaterCannonDescriptor* t = Type();
    if (CurrentIs(t->flinchEntry))
        Play(t->flinchLoop);
    else if (CurrentIs(t->flinchLoop))
        Play(t->flinchExit);
    else
        attackFsm.SetState(this, kCannoneerAttackIdle, true);
}

// Returns false without touching `out` when there is no model or no such point, so callers must
// test the result before using it.
bool PirateWaterCannon::GunPoint(OrnVector3* out) {
    const int i = model ? model->GetRefPointIndex(kGunPoint) : -1;
    if (i >= 0) {
        *out = model->GetRefPointWorldPosition(i);
        return true;
    }
    PirateWaterCannonDescriptor* t = Type();
    if (!t->warnedGun) {
        t->warnedGun = true;
        OSReport("Warning: pirate %s: the model has no \"%s\"; he sprays no water\n",
                 t->name ? t->name : "?", kGunPoint);
    }
    return false;
}

void PirateWaterCannon::SetRuvPoints(const OrnVector3& gun, const OrnVector3& control,
                                     const OrnVector3& end) {
    waterRuv.nozzle = gun;
    waterRuv.aimPoint = control;
    waterRuv.target = end;
}

void PirateWaterCannon::Init_Ranged() {
    Play(Type()->rangedEntry);
    speed = 0.0f;
    rangedTimer = kRangedSeconds;
    // The first aim is where the move target stands on entry. ruvAim.w is carried over, as only
    // the position changes.
    const OrnVector3 aim = moveTarget ? *moveTarget : GetPosition();
    ruvAim = OrnVector4(aim.x, aim.y, aim.z, ruvAim.w);
    waterRuv.speed = kRuvRate;
    // Freezes the hero's present position; AimAtTarget later moves that fixed point after him, so
    // he can outrun the stream.
    if (targetChar) SetStaticTargetPos(targetChar->GetPosition());
}

void PirateWaterCannon::Deinit_Ranged() {
    waterRuv.Stop();
    if (targetChar) SetDynamicTargetPos(&targetChar->movement.pos);
}

void PirateWaterCannon::Update_Ranged() {
    if (!lineOfSight.HasRangedLOS()) {
        attackFsm.SetState(this, kCannoneerAttackIdle, true);
        return;
    }
    // The timer is looked at only when a loop clip is done, so spraying can last longer than two
    // seconds but is not cut off in mid-clip.
    rangedTimer -= gUpdateTimeDelta;
    const OrnVector3 rise(0.0f, kArcRise, 0.0f);
    OrnVector3 gun;
    const bool armed = GunPoint(&gun);
    // Renewed every frame so that the stream stays attached to the moving gun hand; the control
    // point 140 above the aim gives the arc its rise.
    if (armed) SetRuvPoints(gun, Aim() + rise, Aim());
    if (animScript.CheckEvent(kEventRuvStart)) AimAtTarget();
    // AimAtTarget may just have left Ranged over a blocked arc. Going on would play spray clips in
    // a state that is no longer this one.
    if (attackFsm.GetState() != kCannoneerRanged) return;
    if (animScript.CheckEvent(kEventRuvStop)) waterRuv.Stop();
    if (!IsAnimDone()) return;
    const PirateWaterCannonDescriptor* t = Type();
    if (distanceSqToTarget <= kRetreatSq) {
        attackFsm.SetState(this, kCannoneerCharge, true);
        IncrementAttackIndex();
        waterRuv.Stop();
    } else if (CurrentIs(t->rangedEntry)) {
        Play(t->rangedLoop);
    } else if (CurrentIs(t->rangedLoop)) {
        // With time left, only a clip that truly ended is started again; one that wrapped is
        // already running its next round.
        if (rangedTimer <= 0.0f)
            Play(t->rangedExit);
        else if (animScript.current.state & kAnimStateEnded)
            Play(t->rangedLoop);
    } else {
        // The hero is followed again before the next choice, so a charge picked by DoNextAttack
        // heads for his live position and not the frozen one.
        if (targetChar) SetDynamicTargetPos(&targetChar->movement.pos);
        DoNextAttack();
        // Even if DoNextAttack has entered Ranged again, its water waits for the start event, so
        // this ends only the old stream.
        waterRuv.Stop();
    }
}

// The event that opens the cannon: the aim follows the hero a step, and the water starts when
// its arc is clear; a blocked arc gives the attack up.
void PirateWaterCannon::AimAtTarget() {
    OrnVector3 gun;
    if (!GunPoint(&gun)) return;
    if (targetChar) {
        // With a step of 0.02, f is 0.22 and the two steps cover 1 - 0.78 squared, about 39% of
        // the way: a hero 100 off the fixed point draws it 39 closer.
        float f = kAimFollow * gUpdateTimeDelta;
        if (f > 1.0f) f = 1.0f;
        const OrnVector3 to = targetChar->GetPosition();
        staticTarget = staticTarget + (to - staticTarget) * f;
        staticTarget = staticTarget + (to - staticTarget) * f;
    }
    // Saved before ruvAim changes, so the arc bends over the old aim while it ends at the new one.
    const OrnVector3 before = Aim();
    ruvAim = OrnVector4(staticTarget.x, staticTarget.y, staticTarget.z, ruvAim.w);
    SetRuvPoints(gun, before + OrnVector3(0.0f, kArcRise, 0.0f), Aim());
    // The path check below needs the curve built from the points just set, so this must come
    // first.
    waterRuv.GenerateSpline(waterRuv.nozzle, waterRuv.aimPoint, waterRuv.target);
    OrnVector3 blocked = Aim();
    if (!waterRuv.CheckForClearPath(&blocked)) {
        ruvAim = OrnVector4(blocked.x, blocked.y, blocked.z, ruvAim.w);
        attackFsm.SetState(this, kCannoneerAttackIdle, true);
        return;
    }
    waterRuv.Start();
}

// ---- hits ----

void PirateWaterCannon::HandleProjectileCollision(Message_ProjectileCollision* hit) {
    const EnemyAnims& anims = Descriptor()->anims;
    switch (hit->projectileKind) {
    case kProjectileLightBeam:
        // With no hit points left the beam is ignored, and the message goes back with its reply
        // unchanged.
        if (hitPoints <= 0) return;
        speed = 0.0f;
        SetState(kEnemyAttack, true);
        // Played after SetState because entering Attack picks a sub-state, and that plays a clip
        // of its own which would replace the turn.
        Play(anims.quickTurn[0]);
        hit->handled = kProjectileReflect; // the beam does not hurt him
        break;
    case kProjectileLightShot:
        speed = 0.0f;
        DoDamage();
        // DoDamage still runs, but whatever it takes, one light shot leaves no hit points.
        hitPoints = 0;
        SetState(kEnemyAttack, true);
        Play(anims.quickTurn[0]);
        hit->handled = kProjectileAbsorbed;
        break;
    case kProjectileSpiral:
    case kProjectileWarpBall:
        speed = 0.0f;
        DoDamage();
        // A warp ball empties his hit points at once; a spiral costs only what DoDamage takes.
        if (hit->projectileKind == kProjectileWarpBall) hitPoints = 0;
        SetState(kEnemyAttack, true);
        // Set after the super-state, since entering Attack calls DoNextAttack and would overwrite
        // the flinch.
        attackFsm.SetState(this, kCannoneerFlinch, true);
        hit->handled = kProjectileAbsorbed;
        break;
    default:
        // Other projectiles get the base class's reply; he is stopped afterwards, so a speed set
        // there does not last.
        Enemy::HandleProjectileCollision(hit);
        speed = 0.0f;
        return;
    }
    if (trace.on) OSReport("enemy: hit kind %d reply %d\n", hit->projectileKind, hit->handled);
}
