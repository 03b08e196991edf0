// The pirate's parrot: its states, the swoop, its messages and its fade.
#include "game/enemies/pirateparrot.h"

#include <cfloat>
#include <cmath>

#include "console/os/os.h"
#include "engine/collision/colmanager.h"
#include "engine/core/cmdline.h"
#include "engine/core/globals.h"
#include "engine/core/math/nyxmath.h"
#include "engine/core/math/random.h"
#include "engine/fx/animscript.h"
#include "engine/render/model.h"
#include "game/enemies/enemy.h"
#include "game/framework/gamecodes.h"
#include "game/framework/gameglobals.h"
#include "game/framework/projectilemessages.h"
#include "game/hero/herocontact.h"
#include "game/hero/weapontarget.h"

namespace {

// The state table stores base-class member pointers, so PirateParrot methods are cast to the
// Character form. Such a call is valid only when the object behind it really is a PirateParrot,
// which holds because LoadDone hands the machine `this`.
typedef void (Character::*CharacterFn)();
template <typename F> constexpr CharacterFn C(F fn) {
    return static_cast<CharacterFn>(fn);
}

const float kSphereRadius = 20.0f;
const OrnVector4 kSphereColour(0.0f, 1.0f, 0.0f, 1.0f);
const float kAimRise = 20.0f;
// A segment test hits when its second point is within 40.
const float kSegmentHitSq = 1600.0f;
const float kPeckRangeSq = 22500.0f;     // 150: the peck, and Attack at once
const float kChargeRangeSq = 1210000.0f; // 1100
const float kWatchRangeSq = 1440000.0f;  // 1200, on the shoulder
const float kAttackRise = 140.0f;
const float kLaunchLift = 1000.0f;
const float kSwoopBaseSpeed = 400.0f;

// Closes the gap in two equal steps, leaving (1 - f) squared of it: f = 0.5 from 0 to 100 gives
// 50, then 75. With f from 0 to 1 the result cannot pass `to`.
float Ease(float f, float from, float to) {
    const float a = from + f * (to - from);
    return a + f * (to - a);
}

// Turns a rate per second into this frame's fraction. The cap keeps a long frame from throwing
// Ease past its goal: k = 3 with a step of 0.5 would otherwise give 1.5.
float Rate(float k) {
    const float f = k * gUpdateTimeDelta;
    return f > 1.0f ? 1.0f : f;
}

} // namespace

// Rows stand in the order of PirateParrotState, since a state's number is its row; a new state
// needs its enum value and its row at the same place. The null row closes the table and accounts
// for the + 1 in its size.
const ImmediateFSM<Character>::State PirateParrot::pirateParrotStates[kParrotStateCount + 1] = {
    {C(&PirateParrot::IdleInit), nullptr, C(&PirateParrot::IdleUpdate), nullptr},
    {C(&PirateParrot::AttackInit), nullptr, C(&PirateParrot::AttackUpdate), nullptr},
    {C(&PirateParrot::AttackIdleInit), nullptr, C(&PirateParrot::AttackIdleUpdate), nullptr},
    {C(&PirateParrot::ChargeInit), nullptr, C(&PirateParrot::ChargeUpdate), nullptr},
    {C(&PirateParrot::LaunchInit), nullptr, C(&PirateParrot::LaunchUpdate), nullptr},
    {C(&PirateParrot::ReturnInit), nullptr, C(&PirateParrot::ReturnUpdate), nullptr},
    {C(&PirateParrot::HitInit), nullptr, C(&PirateParrot::HitUpdate), nullptr},
    {nullptr, nullptr, nullptr, nullptr},
};

// Divides the smaller height by the larger, so positive heights give a result from 0 to 2, with 0
// at cruise height. Height 50 with cruise 100 gives 2 (1 - 0.5) = 1, and height 100 with cruise 50
// also gives 1.
float PirateParrot_SwoopPitch(float height, float cruiseHeight) {
    if (cruiseHeight > height)
        return cruiseHeight != 0.0f ? 2.0f * (1.0f - height / cruiseHeight) : 0.0f;
    return height != 0.0f ? 2.0f * (1.0f - cruiseHeight / height) : 0.0f;
}

// ---- the type ----

void PirateParrotDescriptor::Init() {
    CharacterDescriptor::Init();
    movement.radius = 20.0f;
    movement.centreHeight = 20.0f;
    movement.gravity = 0.0f; // it flies
    movement.collisionFlags = 0x21;
    movement.motionFlags = 5;
    movement.mode = 1; // steered
    movement.drag = 2.0f;
    movement.angularDrag = 3.1415927f;
    movement.slideIterations = 1;
    movement.unstickIterations = 2;
    hits = 1;
    birdAttackIdle = attackIdle = chargeEntry = chargeLoop = chargeExit = chargeCrash = nullptr;
    birdIdle = returnToPirate = nullptr;
    melee[0] = melee[1] = nullptr;
}

void PirateParrotDescriptor::LoadDone() {
    CharacterDescriptor::LoadDone();
    // Each entry pairs a field's address with a clip name, so the loader can fill the descriptor
    // directly. A new clip needs a field, a null in Init and a row here.
    const EnemyAnimEntry entries[] = {
        {&birdAttackIdle, "BirdAttackIdle01"},
        {&attackIdle, "AttackIdle01"},
        {&chargeEntry, "ChargeEntry01"},
        {&chargeLoop, "ChargeLoop01"},
        {&chargeExit, "ChargeExit01"},
        {&chargeCrash, "ChargeCrash01"},
        {&birdIdle, "BirdIdle01"},
        {&melee[0], "Melee01"},
        {&melee[1], "Melee02"},
        {&returnToPirate, "ReturnToPirate01"},
    };
    Enemy_LoadAnims(animScript, entries);
}

// ---- lifecycle ----

void PirateParrot::Init() {
    Character::Init();
    parrotCollision = OrnCollisionInfo{0, false, this, nullptr};
    // The descriptor may still be null at this point, so 1 is used then; LoadDone reads the type's
    // figure again.
    hitsLeft = descriptor ? Type()->hits : 1;
    flying = false;
    cruiseHeight = 0.0f;
    targetPos = nullptr;
    desiredVel = OrnVector3(0.0f, 0.0f, 0.0f);
    trace = false;
    // -1 matches no state, so the first TraceState call prints when tracing is on.
    tracedState = -1;
}

void PirateParrot::LoadDone() {
    Character::LoadDone();
    hitsLeft = Type()->hits;
    trace = System_GetCommandLineParameter("trace", false) != nullptr;
    fsm.Init(pirateParrotStates, kParrotIdle, this);
    movement.Reset();
    if (gb.collisionManager)
        gb.collisionManager->AddSphere(&movement.pos, kSphereRadius, kSphereRadius, kSphereColour,
                                       ORN_COLLISION_DYNAMIC, &parrotCollision, 0);
    // Area messages sent to either class reach the parrot; the enemy bit gives auto-aim priority.
    descriptor->classMask = kPropClassEnemyTarget;
}

// Writes both the movement state and the model, so the model shows the new place without waiting
// for a movement step. targetYaw goes with rot.y so that no turn toward an older heading is left
// over.
void PirateParrot::PlaceAt(const OrnVector3& at, float yaw) {
    movement.pos = at;
    movement.rot.y = yaw;
    movement.targetYaw = yaw;
    if (model) {
        model->placement.SetIdentity();
        model->placement.SetRotationYaw(yaw);
        model->SetPosition(at);
    }
}

// The front is the negative Z axis. Without a matrix the direction is rebuilt from yaw alone,
// leaving out pitch and roll.
OrnVector3 PirateParrot::Facing() const {
    if (matrix) return matrix->GetZAxis() * -1.0f;
    Matrix m;
    m.SetIdentity();
    m.SetRotationYaw(movement.rot.y);
    return m.GetZAxis() * -1.0f;
}

// FLT_MAX fails the range tests in UpdateState, so without a target a flying parrot with hits left
// goes to AttackIdle and one on the shoulder to Idle.
float PirateParrot::TargetDistanceSq() const {
    return targetPos ? (*targetPos - GetPosition()).MagnitudeSquared() : FLT_MAX;
}

// d keeps its full length, so a far target outweighs the unit facing: with f = 0.01 and d 1000
// long, 0.9801 of the facing is mixed with 19.9 units toward the target. The result is not of unit
// length; Update takes only its yaw, and ChargeUpdate flattens and normalises it.
OrnVector3 PirateParrot::SteerToward(const OrnVector3& d) const {
    const float f = Rate(0.5f);
    OrnVector3 s = Facing();
    s = s + (d - s) * f;
    return s + (d - s) * f;
}

void PirateParrot::EaseHeight(float height, float rate) {
    movement.pos.y = Ease(Rate(rate), movement.pos.y, height);
}

// A looping clip wraps instead of ending, so both flags count as done. The states choose again at
// this moment; with the ended flag alone a looping clip would hold the parrot where it is.
bool PirateParrot::AnimDone() const {
    return (animScript.current.state & (kAnimStateEnded | kAnimStateWrapped)) != 0;
}

void PirateParrot::Play(OrnAnim* anim) {
    animScript.SetAnim(anim, 1.0f, 0.1f, 0);
}

void PirateParrot::SetParrotState(int state) {
    fsm.SetState(this, state, true);
    TraceState();
}

void PirateParrot::TraceState() {
    if (!trace || fsm.GetState() == tracedState) return;
    tracedState = fsm.GetState();
    TraceLine("");
}

void PirateParrot::TraceLine(const char* tail) {
    const OrnVector3 at = GetPosition();
    OSReport("parrot: t=%.2f state %d hits %d at %.1f %.1f %.1f%s\n", double(gb.levelTime),
             fsm.GetState(), hitsLeft, double(at.x), double(at.y), double(at.z), tail);
}

void PirateParrot::Update() {
    // The parrot's own sphere is off during the base update and the movement step, so neither can
    // run into it. A value written to `enabled` in between is lost when the saved one is put back.
    const bool saved = parrotCollision.enabled;
    parrotCollision.enabled = false;
    Character::Update();
    if (flying && targetPos) {
        const OrnVector3 d = *targetPos - GetPosition();
        movement.rot.y = NyxMath_GetYaw(SteerToward(d));
        movement.targetYaw = movement.rot.y;
        if (fsm.GetState() == kParrotCharge) {
            const OrnVector3 x = matrix ? matrix->GetXAxis() : OrnVector3(1.0f, 0.0f, 0.0f);
            // The target's sideways offset, measured in world units and cut to 0.5 either way. A
            // target 200 to the side therefore gives the full bank, and the roll shrinks only when
            // the parrot points almost straight at it.
            float roll = x.x * d.x + x.z * d.z;
            roll = roll < -0.5f ? -0.5f : (roll > 0.5f ? 0.5f : roll);
            movement.rot.z = NyxMath_SmoothToAngle(movement.rot.z, roll, 1.0f, gUpdateTimeDelta);
            const float pitch = PirateParrot_SwoopPitch(GetPosition().y, cruiseHeight);
            movement.rot.x = NyxMath_SmoothToAngle(movement.rot.x, pitch, 1.0f, gUpdateTimeDelta);
        }
    }
    // Drag takes away velocity times drag, so this acceleration balances it exactly at desiredVel:
    // with drag 2 and a wish of 400, it is 800.
    movement.accel = desiredVel * movement.drag;
    movement.Update();
    parrotCollision.enabled = saved;
    TraceState();
}

void PirateParrot::Draw() {
    Character::Draw();
}

void PirateParrot::CheckForCameraCollision() {
    if (fsm.GetState() != kParrotHit) Character::CheckForCameraCollision();
}

// ---- choosing the state ----

void PirateParrot::UpdateState() {
    const float d2 = TargetDistanceSq();
    int next;
    if (flying) {
        if (hitsLeft <= 0) {
            next = kParrotHit;
        } else if (d2 <= kPeckRangeSq) {
            // Set without comparing states, so a parrot already in Attack starts it afresh and
            // picks a new peck. The other choices go through the test below and leave a running
            // state alone.
            SetParrotState(kParrotAttack); // at once, even mid-swoop
            return;
        } else {
            // At a distance of 500, d2 is 250000, between the two limits, so it charges; at 1200
            // it is 1440000 and the parrot hovers.
            next = d2 <= kChargeRangeSq ? kParrotCharge : kParrotAttackIdle;
        }
    } else {
        next = d2 <= kWatchRangeSq ? kParrotAttackIdle : kParrotIdle;
    }
    if (next != fsm.GetState()) SetParrotState(next);
}

// ---- states ----

void PirateParrot::IdleInit() {
    Play(Type()->birdIdle);
    desiredVel = OrnVector3(0.0f, 0.0f, 0.0f);
}

void PirateParrot::IdleUpdate() {
    if (AnimDone()) UpdateState();
}

void PirateParrot::AttackInit() {
    // melee has two entries, so the index must be 0 or 1.
    Play(Type()->melee[OrnRand_Int(0, 2)]);
    desiredVel = OrnVector3(0.0f, 0.0f, 0.0f);
    // Clearing desiredVel alone would let the parrot coast until drag stopped it; clearing vel too
    // stops it on the spot for the peck.
    movement.vel = OrnVector3(0.0f, 0.0f, 0.0f);
}

void PirateParrot::AttackUpdate() {
    if (targetPos) cruiseHeight = targetPos->y + kAttackRise;
    EaseHeight(cruiseHeight, 1.5f);
    if (AnimDone()) UpdateState();
}

void PirateParrot::AttackIdleInit() {
    Play(flying ? Type()->attackIdle : Type()->birdAttackIdle);
    desiredVel = OrnVector3(0.0f, 0.0f, 0.0f);
}

void PirateParrot::AttackIdleUpdate() {
    if (AnimDone()) UpdateState();
}

void PirateParrot::ChargeInit() {
    Play(Type()->chargeLoop);
}

void PirateParrot::ChargeUpdate() {
    const OrnVector3 d = targetPos ? *targetPos - GetPosition() : Facing();
    const OrnVector3 s = SteerToward(d);
    const float h = std::sqrt(s.x * s.x + s.z * s.z);
    // Height is steered apart through EaseHeight, so only the horizontal direction is kept.
    // Straight above or below the goal h can be 0, and the zero vector avoids the division.
    const OrnVector3 flat = h > 0.0f ? OrnVector3(s.x / h, 0.0f, s.z / h) : OrnVector3(0, 0, 0);
    // The wished speed falls as the gap closes: 1000 at a distance of 600, 550 at 150.
    desiredVel = flat * (kSwoopBaseSpeed + d.Magnitude());
    const float top = movement.maxSpeed;
    const float share = top > 0.0f ? movement.speed / (0.8f * top) : 0.0f;
    // The faster it flies, the lower it goes: 140 above the target at rest, 70 at 40% of top
    // speed, level at 80%, and 35 below at full speed, where share is 1.25.
    cruiseHeight = (targetPos ? targetPos->y : movement.pos.y) + kAttackRise * (1.0f - share);
    EaseHeight(cruiseHeight, 0.75f);
    const PirateParrotDescriptor* t = Type();
    // A crash clip in progress is left to finish. The second test matters when the type has no
    // crash clip: a null current clip would otherwise pass for it.
    if (animScript.current.anim != t->chargeCrash || !t->chargeCrash) {
        OrnAnim* want = movement.speed <= 0.25f * top ? t->attackIdle : t->chargeLoop;
        if (want && animScript.current.anim != want) Play(want);
    }
    if (AnimDone()) UpdateState();
}

void PirateParrot::LaunchInit() {
    Play(Type()->chargeEntry);
    movement.vel.y = kLaunchLift;
    parrotCollision.enabled = true;
}

void PirateParrot::LaunchUpdate() {
    // The lift dies away quickly: with a step of 0.02, f is 0.06 and 1000 becomes 883.6 after one
    // frame.
    movement.vel.y = Ease(Rate(3.0f), movement.vel.y, 0.0f);
    if (AnimDone()) UpdateState();
}

void PirateParrot::ReturnInit() {
    Play(Type()->chargeEntry);
    desiredVel = OrnVector3(0.0f, 0.0f, 0.0f);
}

void PirateParrot::ReturnUpdate() {
    EaseHeight(cruiseHeight, 1.0f);
}

void PirateParrot::HitInit() {
    Play(Type()->chargeCrash);
    desiredVel = OrnVector3(0.0f, 0.0f, 0.0f);
    movement.vel = OrnVector3(0.0f, 0.0f, 0.0f);
}

void PirateParrot::HitUpdate() {
    // A parrot with hits left only plays its crash clip and then chooses again; the fade below is
    // for one that has run out.
    if (hitsLeft > 0) {
        if (AnimDone()) UpdateState();
        return;
    }
    // Eased by a factor each frame the visibility only creeps toward 0 among the denormals;
    // below what a byte of alpha shows it is none, so the fade ends.
    fadeTarget = Ease(Rate(0.5f), fadeTarget, 0.0f);
    if (fadeTarget < kParrotInvisible) fadeTarget = 0.0f;
    if (AnimDone()) Play(Type()->attackIdle);
    const float shown = model ? model->colour.w : alpha * fade;
    // The visibility shown can lag behind fadeTarget, so both must be down before the parrot is
    // disabled, or it would vanish while still visible.
    if (fadeTarget == 0.0f && shown < kParrotInvisible) {
        Disable();
        if (trace) TraceLine(" off");
    }
}

// ---- messages ----

void PirateParrot::HandleProjectileCollision(Message_ProjectileCollision* hit) {
    const int kind = hit->projectileKind;
    if (kind != kProjectileSpiral && kind != kProjectileWarpBall) return;
    hitsLeft--;
    SetParrotState(kParrotHit);
}

void PirateParrot::Message(OrnMessage* message) {
    switch (message->id) {
    case kMsgParrotLaunch:
        // A second launch during the launch clip would restart the clip and give the upward kick
        // again.
        if (fsm.GetState() == kParrotLaunch) return;
        flying = true;
        SetParrotState(kParrotLaunch);
        return;
    case kMsgParrotReturn:
        return;
    case kMsgAquireWeaponTarget:
        if (fsm.GetState() != kParrotHit)
            static_cast<Message_AquireWeaponTarget*>(message)->Check(
                this, GetPosition() + OrnVector3(0.0f, kAimRise, 0.0f), 0.0f);
        return;
    case kMsgProjectileCollisionTest: {
        Message_ProjectileCollisionTest* test =
            static_cast<Message_ProjectileCollisionTest*>(message);
        // A result that already has an owner was claimed by another object, so one projectile is
        // not counted twice. On the shoulder or while crashing the parrot cannot be hit.
        if (!flying || fsm.GetState() == kParrotHit || !test->result || test->result->owner) return;
        const OrnVector3 at = GetPosition();
        bool hit = false;
        // With an end point only that point is compared, not the whole segment. Otherwise the two
        // spheres must touch: a projectile of radius 10 reaches 30, so 900 squared.
        if (test->end) {
            hit = (*test->end - at).MagnitudeSquared() <= kSegmentHitSq;
        } else if (test->start) {
            const float reach = kSphereRadius + test->radius;
            hit = (*test->start - at).MagnitudeSquared() <= reach * reach;
        }
        if (!hit) return;
        test->result->owner = this;
        Message_ProjectileCollision h = ProjectileHitFromTest(*test);
        HandleProjectileCollision(&h);
        test->handled = h.handled;
        return;
    }
    case kMsgCharacterCollision: {
        Message_CharacterCollision* m = static_cast<Message_CharacterCollision*>(message);
        if (!m->point || !m->result || fsm.GetState() != kParrotAttack) return;
        const OrnAnim* cur = animScript.current.anim;
        const PirateParrotDescriptor* t = Type();
        // The null check on cur keeps a missing melee clip from matching when no clip is playing.
        const bool pecking = cur && (cur == t->melee[0] || cur == t->melee[1]);
        if (pecking && (*m->point - GetPosition()).MagnitudeSquared() <= kPeckRangeSq)
            *m->result = 1;
        return;
    }
    default:
        OrnProp::Message(message);
        return;
    }
}
