// The black ninja: his tuning, the path he jumps out along, his appearing and vanishing in
// smoke, the nine attack sub-states, and the hits he takes only while he fights.
#include "game/enemies/blackninja.h"

#include <cmath>

#include "console/os/os.h"
#include "engine/core/globals.h"
#include "engine/core/heap.h"
#include "engine/core/ini.h"
#include "engine/core/math/nyxmath.h"
#include "engine/core/math/random.h"
#include "engine/core/math/spline.h"
#include "engine/fx/animscript.h"
#include "engine/fx/particles.h"
#include "engine/render/model.h"
#include "engine/sound/nyxsound.h"
#include "game/camera/gamecamera.h"
#include "game/effects/gameparticles.h"
#include "game/framework/gameglobals.h"
#include "game/framework/projectilemessages.h"
#include "game/physics/gametools.h"

namespace {

typedef void (Enemy::*EnemyFn)();
// The state table stores Enemy member pointers, so BlackNinja's methods are cast down to that
// type. Calling them is valid only on an object that really is a BlackNinja.
template <typename F> constexpr EnemyFn E(F fn) {
    return static_cast<EnemyFn>(fn);
}

const char* const kBlackNinjaEvents[] = {"Hit", nullptr};

const float kBlend = 0.25f;
const float kFlinchBlend = 0.1f;
const float kNoPathAlertSq = 250000.0f; // 500
const float kRunRate = 300.0f;          // path units a second
const float kRunSpeed = 4000.0f;
const float kRunSlowDistance = 80.0f;
const float kChargeSpeed = 4000.0f;
const float kMeleeRangeSq = 8100.0f;     // 90
// A charge starts only within 1000 but is given up at 1500; the gap keeps him from flipping
// between charging and holding at one distance.
const float kLoseRangeSq = 2250000.0f;   // 1500
const float kStrayRangeSq = 9000000.0f;  // 3000
const float kChargeRangeSq = 1000000.0f; // 1000
const float kHoldSeconds = 15.0f;
const float kSmokeSeconds = 0.5f;
const float kDespawnSeconds = 0.5f;
const float kSpinRate = 25.132742f; // 8 pi
const float kPushHeight = 150.0f;
const float kPushReachSq = 6400.0f; // 80
const float kWindShare = 0.025f;
const float kBlastShare = 0.6f;
const float kMazeSoundRange = 4000.0f;
const int kPuffsPerFrame = 3;
const int kPuffsPerBurst = 10;
const u32 kFaceTravel = 4u;

} // namespace

// The kBlackNinja sub-state values passed to SetAttack and attackFsm select these rows, so the
// order here has to match theirs. The row of nulls closes the table.
const ImmediateFSM<Enemy>::State BlackNinja::attackStates[kBlackNinjaAttackStateCount + 1] = {
    {E(&BlackNinja::RunToWaypointInit), nullptr, E(&BlackNinja::RunToWaypointUpdate), nullptr},
    {E(&BlackNinja::JumpFromBushInit), nullptr, E(&BlackNinja::JumpFromBushUpdate), nullptr},
    {E(&BlackNinja::MaterialiseInit), E(&BlackNinja::MaterialiseDeinit),
     E(&BlackNinja::MaterialiseUpdate), nullptr},
    {E(&BlackNinja::ChargeInit), nullptr, E(&BlackNinja::ChargeUpdate), nullptr},
    {E(&BlackNinja::HoldPositionInit), nullptr, E(&BlackNinja::HoldPositionUpdate), nullptr},
    {E(&BlackNinja::DespawnInit), E(&BlackNinja::DespawnDeinit), E(&BlackNinja::DespawnUpdate),
     nullptr},
    {E(&BlackNinja::MeleeInit), nullptr, E(&BlackNinja::MeleeUpdate), nullptr},
    {E(&BlackNinja::FlinchInit), nullptr, E(&BlackNinja::FlinchUpdate), nullptr},
    {E(&BlackNinja::AttackIdleInit), nullptr, E(&BlackNinja::AttackIdleUpdate), nullptr},
    {nullptr, nullptr, nullptr, nullptr},
};

// ---- the type ----

void BlackNinjaDescriptor::LoadDone() {
    EnemyDescriptor::LoadDone();
    // Set after the base's LoadDone, so these fixed values replace whatever was loaded for them
    // before.
    movement.motionFlags = kMotionSmoothYaw | kFaceTravel;
    movement.turnRate = kSpinRate;
    movement.drag = 7.0f;
    movement.slideIterations = 5;
    lineOfSight.maxRange = 1000.0f;
    lineOfSight.movementHoldTime = 1.5f;
    fallDeath = false;
    const EnemyAnimEntry entries[] = {
        {&melee[0], "Melee01"},          {&melee[1], "Melee02"},
        {&chargeEntry, "ChargeEntry01"}, {&chargeLoop, "ChargeLoop01"},
        {&chargeExit, "ChargeExit01"},   {&flinch2, "Flinch02"},
    };
    Enemy_LoadAnims(animScript, entries);
    if (animScript) animScript->InitEvents(kBlackNinjaEvents);
}

// ---- lifecycle ----

void BlackNinja::Init() {
    Enemy::Init();
    path = nullptr;
    alertReaction = kBlackNinjaVisible;
    alertDistanceSq = 0.0f;
    flinchVariant = false;
    drawn = false;
    // Comes after alertReaction is set, because visible is worked out from it.
    ResetOwnData();
}

bool BlackNinja::LoadLine(OrnIniLine* line) {
    // His path, not the base's patrol list: a black ninja never patrols.
    if (line->IsField("waypoints")) {
        OrnIni* ini = line->owner;
        const int count = line->GetNmbrOfSubLines();
        // A second "waypoints" line replaces the path of the first, which is freed here.
        if (path) {
            path->Deinit();
            Orn_Delete(path);
            path = nullptr;
        }
        if (count <= 0 || !ini) return true;
        path = ORN_NEW NyxUniformSpline();
        if (!path) return true;
        // One node more than the waypoints, since the load position goes in first: three waypoints
        // make a path of four nodes.
        path->Init(count + 1, false);
        path->AddNode(OrnProp::loadInfo.pos);
        int left = count;
        for (OrnIniLine* sub = ini->GetSubLine(line); sub && left > 0;
             sub = ini->GetNextLine(), left--) {
            OrnVector3 v;
            if (sub->LoadVector3("waypoint", &v))
                path->AddNode(v);
            else
                OSReport("Warning: black ninja %d: a \"waypoints\" line is not a vector; "
                         "skipped\n",
                         id);
        }
        ini->GetLine(line);
        return true;
    }
    if (Enemy::LoadLine(line)) return true;
    if (!line->IsField("alertReaction")) return false;
    int v = 0;
    if (!Enemy_ReadsAsInt(line, &v)) {
        OSReport("Warning: black ninja %d: \"alertReaction\" is not a number; he stays %d\n", id,
                 alertReaction);
        return true;
    }
    if (v < kBlackNinjaVisible || v > kBlackNinjaSmoke)
        OSReport("Warning: black ninja %d: \"alertReaction\" %d is not 0 to 2; he is visible "
                 "from the start\n",
                 id, v);
    // A value out of range is kept as well. ResetOwnData hides him for the jump-out and smoke
    // values alone, so a 7 leaves him visible.
    alertReaction = v;
    return true;
}

void BlackNinja::LoadDone() {
    Enemy::LoadDone();
    if (path) {
        // He is alerted at twice the straight distance between the path's ends, whatever its
        // bends: ends 300 apart give 600, held squared as 360000.
        const float across = 2.0f * (PathPoint(1.0f) - PathPoint(0.0f)).Magnitude();
        alertDistanceSq = across * across;
        if (alertDistanceSq == 0.0f)
            OSReport("Warning: black ninja %d: his path ends where it starts; he is alerted by "
                     "nothing\n",
                     id);
    } else {
        alertDistanceSq = kNoPathAlertSq;
    }
    attackFsm.Init(attackStates, kBlackNinjaHoldPosition, this);
    // Repeated here because the reaction may have been read since Init, and it decides whether he
    // begins hidden.
    ResetOwnData();
}

void BlackNinja::Deinit() {
    Enemy::Deinit();
    if (path) {
        path->Deinit();
        Orn_Delete(path);
    }
    path = nullptr;
}

void BlackNinja::ResetOwnData() {
    smokeTimer = despawnTimer = holdTimer = lookHeading = pathProgress = 0.0f;
    // No idle choice equals -1, so the first draw of a hold is never rejected as a repeat.
    lastIdle = -1;
    visible = !(alertReaction == kBlackNinjaJumpOut || alertReaction == kBlackNinjaSmoke);
}

// DespawnUpdate ends here too. ResetOwnData hides a jump-out or smoke ninja again, so on the next
// alert he comes out the same way as before.
void BlackNinja::Restart() {
    Enemy::Restart();
    ResetOwnData();
    SetState(kEnemyIdle, true);
    flinchVariant = false;
}

OrnVector3 BlackNinja::PathPoint(float t) {
    // Without a path each t gives his start position, so callers need no check of their own.
    if (!path) return movement.startPos;
    float inverse = 0.0f;
    return path->GetMeasure(t, &NyxSpline_PositionMixer, &inverse);
}

void BlackNinja::SetFaceTravel(bool on) {
    if (on)
        movement.motionFlags |= kFaceTravel;
    else
        movement.motionFlags &= ~kFaceTravel;
}

bool BlackNinja::FaceTravel() const {
    return (movement.motionFlags & kFaceTravel) != 0;
}

// Scatters count puffs in a box 100 wide around him and up to rise high. With drift they also get
// a slow random velocity; otherwise they hang where they appear. The first particle that can't be
// created ends the burst.
void BlackNinja::Puffs(int count, float rise, bool drift, float alphaScale) {
    SmokePuffParticleSystem* smoke = gb.smokePuffParticleSystem;
    if (!smoke) return;
    const OrnVector3 at = GetPosition();
    for (int i = 0; i < count; i++) {
        OrnParticle* p = smoke->CreateParticle();
        if (!p) return;
        const float x = OrnRand_Float(&viewSeed, -50.0f, 50.0f);
        const float y = OrnRand_Float(&viewSeed, 0.0f, rise);
        const float z = OrnRand_Float(&viewSeed, -50.0f, 50.0f);
        p->position = OrnVector4(at.x + x, at.y + y, at.z + z, 1.0f);
        p->colour = OrnVector4(1.0f, 1.0f, 1.0f, 1.0f);
        p->angle = OrnRand_Float(&viewSeed, -kPi, kPi);
        p->sinAngle = std::sin(p->angle);
        p->cosAngle = std::cos(p->angle);
        OrnParticleSystem::Data* d = OrnParticleSystem::DataOf(p);
        d->velocity = OrnVector3(0.0f, 0.0f, 0.0f);
        if (drift) {
            d->velocity.x = OrnRand_Float(&viewSeed, -60.0f, 60.0f);
            d->velocity.y = OrnRand_Float(&viewSeed, 0.0f, 20.0f);
            d->velocity.z = OrnRand_Float(&viewSeed, -60.0f, 60.0f);
        }
        d->spin = OrnRand_Float(&viewSeed, -kPi, kPi);
        d->alphaScale = alphaScale;
        // drawn tells whether Draw has run since the last Update cleared it, so puffs are twice as
        // large when he was on show in the frame before.
        d->sizeScale = drawn ? 2.0f : 1.0f;
    }
}

void BlackNinja::Update() {
    Descriptor()->SetSoundRangeOverride(gb.camera && gb.camera->IsMazeOverrideActive(),
                                        kMazeSoundRange);
    Enemy::Update();
    if (smokeTimer > 0.0f) {
        smokeTimer -= gUpdateTimeDelta;
        // MaterialiseUpdate waits for a timer of exactly 0, which this clamp provides.
        if (smokeTimer < 0.0f) smokeTimer = 0.0f;
        Puffs(kPuffsPerFrame, 20.0f, true, 0.1f);
    }
    // Set after Enemy::Update, so while holdTimer is above 0 lookHeading has the last word on the
    // target yaw.
    if (holdTimer > 0.0f) movement.targetYaw = lookHeading;
    // Water kills him in whatever state he is; the IsDead test keeps the death from being asked
    // for again every frame.
    if (!IsDead() && IsInWater()) SetState(kEnemyDeath, false);
    // Cleared last, because the puffs made during this update still read it.
    drawn = false;
}

void BlackNinja::Draw() {
    if (!visible) return;
    Enemy::Draw();
    drawn = true;
}

void BlackNinja::Message(OrnMessage* message) {
    // While hidden he drops all messages, so nothing that reaches him this way has an effect.
    if (visible) Enemy::Message(message);
}

// ---- super-states ----

bool BlackNinja::IdleTransition() {
    // A distance of exactly 0 does not alert him. Without a path the limit is 500: at 499 the
    // square, 249001, is below 250000 and he wakes.
    return TryChangeState(kEnemyAlert,
                          distanceSqToTarget != 0.0f && distanceSqToTarget < alertDistanceSq);
}

void BlackNinja::AlertInit() {
    Enemy::AlertInit();
    OrnVector3 at = GetPosition();
    NyxSound_Play3d(kBlackNinjaAlertSound, &at, 0, -1, 0.0f, 0.0f);
    gb.gameStateData.SetEnemyEncountered(kEncounterBlackNinja, true);
}

bool BlackNinja::AlertTransition() {
    // He finishes the alert animation first, and a target that has moved out of range by then
    // holds the attack back.
    return TryChangeState(kEnemyAttack, transitionsAllowed && IsAnimDone() && AllowedToAttack() &&
                                            distanceSqToTarget < alertDistanceSq);
}

void BlackNinja::StartSightTest() {
    if (targetChar) lineOfSight.TestLOS(&movement.pos, &targetChar->movement.pos, kLosMovement);
}

void BlackNinja::AttackInit() {
    // The sight test runs for a visible ninja too: his hold decides on it at once.
    StartSightTest();
    // visible stays true once he has come out, so an attack begun later skips the entrance and
    // starts from the hold.
    if (visible) {
        SetAttack(kBlackNinjaHoldPosition);
        return;
    }
    switch (alertReaction) {
    case kBlackNinjaVisible:
        attackFsm.Init(attackStates, kBlackNinjaRunToWaypoint, this);
        break;
    case kBlackNinjaJumpOut:
        // Without a path to jump along he appears in smoke.
        attackFsm.Init(attackStates, path ? kBlackNinjaJumpFromBush : kBlackNinjaMaterialise, this);
        break;
    case kBlackNinjaSmoke:
        attackFsm.Init(attackStates, kBlackNinjaMaterialise, this);
        break;
    default:
        break;
    }
}

void BlackNinja::AttackUpdate() {
    // A new target needs a new sight test, and it comes before the sub-state runs, since charge
    // and hold both decide on the line of sight.
    if (targetChar && targetChar != prevTargetChar) StartSightTest();
    lineOfSight.Update();
    attackFsm.Update(this);
}

// ---- attack sub-states ----

void BlackNinja::Play(OrnAnim* anim, float blend) {
    // A type may lack an animation; the current one then carries on.
    if (anim) PlayAnim(anim, blend);
}

bool BlackNinja::CurrentIs(const OrnAnim* anim) const {
    return anim && animScript.current.anim == anim;
}

bool BlackNinja::Ended() const {
    return (animScript.current.state & kAnimStateEnded) != 0;
}

void BlackNinja::RunToWaypointInit() {
    Play(Descriptor()->anims.run, kBlend);
    pathProgress = 0.0f;
    visible = true;
}

void BlackNinja::RunToWaypointUpdate() {
    const float length = path ? path->length : 0.0f;
    // Progress is a share of the path: on one 600 long he gains 0.5 a second and is through in two
    // seconds. With no path or a length of 0 it jumps to 1, which avoids the division and starts
    // the charge at once.
    pathProgress = length > 0.0f ? pathProgress + kRunRate / length * gUpdateTimeDelta : 1.0f;
    if (pathProgress >= 1.0f) {
        pathProgress = 1.0f;
        SetAttack(kBlackNinjaCharge);
        return;
    }
    const OrnVector3 point = PathPoint(pathProgress);
    SetStaticTargetPos(point);
    const float d = (point - GetPosition()).Magnitude();
    // He chases a point that runs ahead along the path, at full speed from 80 away and in
    // proportion below that: 40 away gives 2000.
    speed = kRunSpeed * (d < kRunSlowDistance ? d : kRunSlowDistance) / kRunSlowDistance;
}

void BlackNinja::JumpFromBushInit() {
    Play(Type()->chargeEntry, kBlend);
    pathProgress = 0.0f;
    visible = true;
}

void BlackNinja::JumpFromBushUpdate() {
    // The jump takes one second whatever the path's length, as progress grows by plain time.
    pathProgress += gUpdateTimeDelta;
    if (pathProgress >= 1.0f) {
        pathProgress = 1.0f;
        SetAttack(kBlackNinjaHoldPosition);
        return;
    }
    // His position is set directly, without steering, so he stays exactly on the path.
    SetPos(PathPoint(pathProgress));
    const BlackNinjaDescriptor* t = Type();
    // Entry, loop and exit each take about a third of the jump. CurrentIs below stops the same
    // animation from being restarted every frame.
    OrnAnim* want = pathProgress > 0.66f   ? t->chargeExit
                    : pathProgress > 0.33f ? t->chargeLoop
                                           : t->chargeEntry;
    if (!CurrentIs(want)) Play(want, kBlend);
}

void BlackNinja::MaterialiseInit() {
    Play(Descriptor()->anims.alert, kBlend);
    smokeTimer = kSmokeSeconds;
    pathProgress = 0.0f;
    visible = true;
    Puffs(kPuffsPerBurst, 150.0f, false, 0.2f);
}

void BlackNinja::MaterialiseUpdate() {
    // Update counts this timer down. At 8 pi for half a second he turns through 4 pi, two full
    // turns.
    if (smokeTimer != 0.0f) {
        movement.angVel.y = kSpinRate;
        return;
    }
    SetAttack(kBlackNinjaHoldPosition);
}

void BlackNinja::MaterialiseDeinit() {
    // Stops the spin as the state is left, or he would go on turning in the hold.
    movement.angVel.y = 0.0f;
}

void BlackNinja::ChargeInit() {
    Play(Descriptor()->anims.run, kBlend);
}

void BlackNinja::ChargeUpdate() {
    if (targetChar) SetDynamicTargetPos(&targetChar->movement.pos);
    speed = kChargeSpeed;
    // Melee is tested first, so a target within 90 is struck even when the line of sight is lost.
    // Straying 3000 from home counts only while he still sees the target within 1500; otherwise he
    // holds.
    if (distanceSqToTarget <= kMeleeRangeSq)
        SetAttack(kBlackNinjaMelee);
    else if (!lineOfSight.HasMovementLOS() || distanceSqToTarget >= kLoseRangeSq)
        SetAttack(kBlackNinjaHoldPosition);
    else if (distanceSqFromHome >= kStrayRangeSq)
        SetAttack(kBlackNinjaDespawn);
}

void BlackNinja::HoldPositionInit() {
    Play(Descriptor()->anims.idle[0], kBlend);
    speed = 0.0f;
    movement.vel = OrnVector3(0.0f, 0.0f, 0.0f);
    holdTimer = kHoldSeconds;
    // Standing still, he turns to lookHeading rather than to a direction of travel. Whoever sends
    // him off to charge switches the flag back on.
    SetFaceTravel(false);
}

bool BlackNinja::CanCharge() {
    return lineOfSight.HasMovementLOS() && AllowedToAttack() && distanceSqToTarget < kChargeRangeSq;
}

void BlackNinja::HoldPositionUpdate() {
    // The home distance is checked here too; otherwise a ninja who had strayed too far would
    // charge and be despawned straight away.
    if (targetChar && distanceSqFromHome < kStrayRangeSq && CanCharge()) {
        SetFaceTravel(true);
        SetAttack(kBlackNinjaCharge);
        return;
    }
    holdTimer -= gUpdateTimeDelta;
    // After 15 seconds without a chance to charge he vanishes and starts over.
    if (holdTimer <= 0.0f) {
        holdTimer = 0.0f;
        SetAttack(kBlackNinjaDespawn);
        return;
    }
    if (!IsAnimDone()) return;
    // Idle 2 (for 0) and 3 (for 1) in seven, idle 1 otherwise; 2 and 3 never twice running.
    auto draw = [] {
        const int r = OrnRand_Int(0, 7);
        return r == 0 ? 1 : (r == 1 ? 2 : 0);
    };
    int choice = draw();
    // The loop ends because a draw of 0 is always accepted; only a repeat of 1 or 2 is drawn
    // again.
    while (choice != 0 && choice == lastIdle)
        choice = draw();
    lastIdle = choice;
    Play(Descriptor()->anims.idle[choice], kBlend);
    // He looks in a new direction only along with one of the two rarer idles.
    if (choice != 0) lookHeading = OrnRand_Float(0.0f, 2.0f * kPi);
}

void BlackNinja::DespawnInit() {
    movement.vel = OrnVector3(0.0f, 0.0f, 0.0f);
    desiredVel = OrnVector3(0.0f, 0.0f, 0.0f);
    movement.accel = desiredVel;
    // Without this the steering would set off again at the charge's speed next frame.
    speed = 0.0f;
    Play(Descriptor()->anims.idle[0], kBlend);
    despawnTimer = kDespawnSeconds;
    Puffs(kPuffsPerBurst, 150.0f, false, 0.2f);
}

void BlackNinja::DespawnUpdate() {
    despawnTimer -= gUpdateTimeDelta;
    if (despawnTimer <= 0.0f) {
        despawnTimer = 0.0f;
        Restart();
        // Returning here matters: the spin set below would otherwise stay on him after the
        // restart.
        return;
    }
    movement.angVel.y = kSpinRate;
}

void BlackNinja::DespawnDeinit() {
    movement.angVel.y = 0.0f;
}

void BlackNinja::Swing() {
    // The upper bound is left out of the draw, so this gives 0 or 1, the two melee animations.
    Play(Type()->melee[OrnRand_Int(0, 2)], kBlend);
}

void BlackNinja::PushClear() {
    if (!targetChar) return;
    const OrnVector3 d = targetChar->GetPosition() - GetPosition();
    // Within 80 on the level and 150 in height, the whole offset to the target is taken off his
    // velocity: a target 50 away in x costs him 50 in x. It pushes him off the target on every
    // update they overlap.
    if (std::fabs(d.y) < kPushHeight && d.x * d.x + d.z * d.z < kPushReachSq) movement.vel -= d;
}

void BlackNinja::MeleeInit() {
    speed = 0.0f;
    // Without this he would face his travel, and the push from PushClear would turn him away from
    // the target.
    SetFaceTravel(false);
    Swing();
}

void BlackNinja::MeleeUpdate() {
    if (targetChar) movement.targetYaw = NyxMath_GetYaw(targetChar->GetPosition() - GetPosition());
    PushClear();
    // Decisions wait for the end of the swing, so a target that steps out of reach does not cut it
    // short.
    if (!Ended()) return;
    if (distanceSqToTarget > kMeleeRangeSq) {
        SetFaceTravel(true);
        SetAttack(kBlackNinjaCharge);
    } else if (AllowedToAttack()) {
        Swing();
    } else {
        SetAttack(kBlackNinjaAttackIdle);
    }
}

void BlackNinja::FlinchInit() {
    // Deaths by light come through here: the hit sets hitPoints to 0 and forces this sub-state,
    // which hands over to the death state.
    if (hitPoints < 1) {
        SetState(kEnemyDeath, false);
        return;
    }
    const BlackNinjaDescriptor* t = Type();
    // A type without the second flinch falls back on the common one.
    OrnAnim* anim = flinchVariant && t->flinch2 ? t->flinch2 : t->anims.flinch;
    animScript.SetAnim(anim, 1.0f, kFlinchBlend, 0);
    SetFaceTravel(false);
    speed = 0.0f;
}

void BlackNinja::FlinchUpdate() {
    if (Ended()) SetAttack(kBlackNinjaHoldPosition);
}

void BlackNinja::RandomAttackIdle() {
    const EnemyAnims& a = Descriptor()->anims;
    // Picks attack idle 1 or 2; entry 0 is not used here.
    Play(a.attackIdle[1 + OrnRand_Int(0, 2)], kFlinchBlend);
}

void BlackNinja::AttackIdleInit() {
    RandomAttackIdle();
    SetFaceTravel(true);
    speed = 0.0f;
}

void BlackNinja::AttackIdleUpdate() {
    PushClear();
    if (!Ended()) return;
    if (!AllowedToAttack()) {
        RandomAttackIdle();
        return;
    }
    // ChargeUpdate turns this into a melee at once when the target is already within 90. If he may
    // attack but can't charge, he stays in the ended animation and asks again on the next update.
    if (CanCharge()) {
        SetFaceTravel(true);
        SetAttack(kBlackNinjaCharge);
    }
}

// ---- hits ----

void BlackNinja::HandleProjectileCollision(Message_ProjectileCollision* hit) {
    const int state = GetState();
    // Outside attack and spin a hit counts only while the gum is active; otherwise it is left
    // unanswered.
    if (state != kEnemyAttack && state != kEnemySpin && !gum.IsActive()) return;
    switch (hit->projectileKind) {
    case kProjectileLightBeam:
    case kProjectileLightShot:
        DoDamage();
        hitPoints = 0;
        // The attack state comes first, so the flinch set below replaces whatever sub-state
        // AttackInit chose. That flinch finds hitPoints at 0 and ends in death.
        SetState(kEnemyAttack, false);
        flinchVariant = false;
        hit->handled = kProjectileAbsorbed;
        attackFsm.SetState(this, kBlackNinjaFlinch, true);
        break;
    case kProjectileWind:
    case kProjectileBlast: {
        // Gum holds him against wind and blast: no flinch, no push, and the reply stays as it was.
        if (gum.IsActive()) return;
        const float share = hit->projectileKind == kProjectileWind ? kWindShare : kBlastShare;
        flinchVariant = true;
        attackFsm.SetState(this, kBlackNinjaFlinch, false);
        speed = 0.0f;
        // The push is level and adds to his velocity: a hit moving at 1000 gives 25 by wind and
        // 600 by blast. It costs no hit points.
        movement.vel.x += share * hit->velocity.x;
        movement.vel.z += share * hit->velocity.z;
        break;
    }
    default:
        Enemy::HandleProjectileCollision(hit);
        return;
    }
    if (trace.on) OSReport("enemy: hit kind %d reply %d\n", hit->projectileKind, hit->handled);
}
