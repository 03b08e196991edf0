// The onibi: its states, the decision between them, the swoop, the bob, its light and its
// explosion, and its messages.
#include "game/enemies/onibi.h"

#include <cmath>

#include "console/os/os.h"
#include "engine/core/cmdline.h"
#include "engine/core/globals.h"
#include "engine/core/math/nyxmath.h"
#include "engine/core/math/random.h"
#include "engine/fx/animscript.h"
#include "engine/render/model.h"
#include "engine/scene/scenemanager.h"
#include "game/effects/gameparticles.h"
#include "game/enemies/enemy.h"
#include "game/framework/gamecodes.h"
#include "game/framework/gameglobals.h"
#include "game/framework/heromessages.h"
#include "game/framework/projectilemessages.h"
#include "game/gadgets/weapon.h"
#include "game/hero/hero.h"
#include "game/hero/herocontact.h"
#include "game/hero/rusko.h"
#include "game/hero/weapontarget.h"
#include "game/physics/gametools.h"
#include "game/props/breakables/spawner.h"

namespace {

typedef void (Character::*CharacterFn)();
// The state table holds Character member pointers, so each Onibi method is cast down to that type.
// Calling one is defined only when the object really is an Onibi.
template <typename F> constexpr CharacterFn C(F fn) {
    return static_cast<CharacterFn>(fn);
}

// Squared, this is the default idleBeyondSq of 2,250,000, so the search for a hero and the outer
// limit of the attack idle end at the same distance.
const float kTargetReach = 1500.0f;
const float kTouchReach = 100.0f;
// The word an onibi presets in its own contact test: another onibi that takes the test
// overwrites it with 1.
const u32 kTouchMarker = 0x0b1b1u;
const float kIdleRise = 200.0f;
const float kEmergeRise = 240.00002f;
const float kTurnRate = 4.3982296f; // 1.4 pi
const float kRollLimit = 0.5235988f;
const float kSwoopSpeed = 1200.0f;
const float kLightInterval = 1.0f / 30.0f;
const OrnVector4 kRestColour(0.6f, 0.7f, 1.0f, 1.0f);
const OrnVector4 kSwollenColour(0.6f, 1.0f, 0.7f, 1.0f);
const OrnVector4 kSpentColour(1.0f, 0.6f, 1.0f, 1.0f);
// Indexed by the clip constants: LoadDone pairs entry i with anims[i] and Play looks clips up by
// the same index, so the order here must follow the enum.
const char* const kClipNames[kOnibiClipCount] = {
    "Idle01", "Idle02", "AttackIdle01", "Walk01", "Run01", "ChargeLoop01", "Emerge01", "Alert01",
};

// Each component in [-r, r) on its own axis, drawn x, y, z.
OrnVector3 Jitter(const OrnVector3& r) {
    return OrnRand_Vector(r * -1.0f, r);
}

// A light particle of the onibi's.
void Light(LightParticleSystem* lights, const OrnVector3& at, const OrnVector4& colour, float size,
           const OrnVector3& vel) {
    // No particle may be available; the light is then skipped and no random numbers are drawn for
    // it.
    OrnParticle* p = lights->CreateParticle();
    if (!p) return;
    const float rotation = OrnRand_Float(-kPi, kPi);
    const float spin = OrnRand_Float(-4.0f * kPi, 4.0f * kPi);
    Weapon_FillLightParticle(p, at, colour, rotation, size, vel, spin);
}

} // namespace

// A row's position is its state number, so rows must stay in the order of the state enum. The
// empty first row is what a free onibi sits in. Explode has only an update, so its blast waits for
// that update unless kMsgKillSpawn calls it directly.
const ImmediateFSM<Character>::State Onibi::onibiStates[kOnibiStateCount + 1] = {
    {nullptr, nullptr, nullptr, nullptr},
    {C(&Onibi::IdleInit), nullptr, C(&Onibi::IdleUpdate), nullptr},
    {C(&Onibi::AttackIdleInit), nullptr, C(&Onibi::AttackIdleUpdate), nullptr},
    {C(&Onibi::AttackInit), C(&Onibi::AttackDeinit), C(&Onibi::AttackUpdate), nullptr},
    {C(&Onibi::EmergeInit), C(&Onibi::EmergeDeinit), C(&Onibi::EmergeUpdate), nullptr},
    {C(&Onibi::ExpandInit), nullptr, C(&Onibi::ExpandUpdate), nullptr},
    {nullptr, nullptr, C(&Onibi::ExplodeUpdate), nullptr},
    {nullptr, nullptr, nullptr, nullptr},
};

// Pitch from the gap between the height y and the wanted height h. Above h it is positive and
// stays under a third of pi for positive heights: y 200, h 100 gives pi/6. Below h it is negative,
// down to minus half pi at y 0: y 50, h 100 gives -pi/4. Equal heights give 0, and the zero tests
// keep the divisions defined.
float Onibi_SwoopPitch(float y, float h) {
    if (y > h) return y != 0.0f ? kPi * (1.0f - h / y) / 3.0f : 0.0f;
    return h != 0.0f ? -kPi * (1.0f - y / h) * 0.5f : 0.0f;
}

// The fewer charges are left, the faster, larger and differently coloured the onibi. With 3 full
// charges, 2 left gives 1.5 and the swollen look, 1 left gives 3.0 and the spent look, and 0 left
// takes 3.0 without dividing. A factor under 1.5, such as 4/3, leaves colour and scale as the
// caller had them.
void Onibi_Swell(int full, int left, float* speedFactor, OrnVector4* colour, float* scale) {
    *speedFactor = left > 0 ? float(full) / float(left) : 3.0f;
    if (*speedFactor >= 3.0f) {
        *colour = kSpentColour;
        *scale = 1.4f;
    } else if (*speedFactor >= 1.5f) {
        *colour = kSwollenColour;
        *scale = 1.2f;
    }
}

// ---- the type ----

void OnibiDescriptor::Init() {
    CharacterDescriptor::Init();
    classMask = kPropClassEnemy;
    charges = 3;
    // The three limits are squared so that Decide can compare them without a root: 1500, 1400 and
    // 120 units.
    idleBeyondSq = 2250000.0f;
    chargeWithinSq = 1960000.0f;
    explodeWithinSq = 14400.002f;
    // Without gravity the height comes from the states, which write movement.pos.y directly
    // towards hoverHeight.
    movement.gravity = 0.0f;
    movement.mode = 1;
    movement.collisionFlags = 0x21;
    movement.motionFlags = 5;
    movement.drag = 2.0f;
    movement.angularDrag = kPi;
    for (OrnAnim*& a : anims)
        a = nullptr;
    refSpheres = RefSphereManager{};
    spheresLive = false;
}

void OnibiDescriptor::LoadDone() {
    CharacterDescriptor::LoadDone();
    // Set again after the base load, so the type ends up in the enemy class whatever that load
    // leaves in the mask.
    classMask = kPropClassEnemy;
    EnemyAnimEntry entries[kOnibiClipCount];
    for (int i = 0; i < kOnibiClipCount; i++)
        entries[i] = {&anims[i], kClipNames[i]};
    Enemy_LoadAnims(animScript, entries);
    // The flag keeps a repeated load from building the spheres twice and tells Deinit whether
    // there is anything to release. Without a model it stays false and HitBySphere uses a single
    // sphere instead.
    if (model && !spheresLive) {
        refSpheres.Init(model, SphereScale(), SphereScale());
        spheresLive = true;
    }
}

void OnibiDescriptor::Deinit() {
    CharacterDescriptor::Deinit();
    if (spheresLive) refSpheres.Deinit();
    spheresLive = false;
}

// ---- lifecycle ----

void Onibi::Init() {
    Character::Init();
    targetPos = targetVel = OrnVector3(0.0f, 0.0f, 0.0f);
    targetValid = false;
    hoverHeight = targetDistSq = targetHorizDistSq = 0.0f;
    heading = OrnVector3(0.0f, 0.0f, 0.0f);
    desiredVel = OrnVector3(0.0f, 0.0f, 0.0f);
    // The descriptor may still be absent here, hence the fallback. Restart reads it unchecked, so
    // it must be set by the time LoadDone runs.
    charges = descriptor ? Type()->charges : 3;
    trace = false;
    soundFader.Init(1.0f, 1.0f);
    stateTrace.Reset(false);
}

void Onibi::LoadDone() {
    Character::LoadDone();
    // Its fire burns on through cutscenes; a minigame that locks the controls still rests it.
    groupMask &= ~kCharacterCutsceneRestBit;
    // Read before Restart, which hands the flag on to stateTrace.
    trace = System_GetCommandLineParameter("trace", false) != nullptr;
    Restart();
}

void Onibi::Deinit() {
    soundFader.StopVoice();
    fsm.Deinit(this);
    Character::Deinit();
}

// Puts the onibi back into its free state: full charges, resting look, no state, disabled. It runs
// after loading and again when a spawner asks whether a spent onibi is alive; the next
// kMsgSpawnProp enables it.
void Onibi::Restart() {
    movement.Reset();
    alpha = 1.0f;
    fade = fadeTarget = 1.0f;
    if (model) model->colour.w = 1.0f;
    lightInterval = kLightInterval;
    // Both emission times must go back together. Resetting only nextEmission would make EmitLight
    // catch up on the whole previous life in one burst.
    nextEmission = emittedTime = 0.0f;
    charges = Type()->charges;
    bob[0] = bob[1] = bob[2] = 0.0f;
    speedFactor = 1.0f;
    modelScale = 1.0f;
    colour = kRestColour;
    soundOn = false;
    soundFader.Reset();
    desiredVel = OrnVector3(0.0f, 0.0f, 0.0f);
    fsm.Init(onibiStates, kOnibiNone, this);
    emergePoint = OrnVector3(0.0f, 0.0f, 0.0f);
    stateTrace.Reset(trace);
    Disable();
}

// ---- the frame ----

void Onibi::FindTarget() {
    const OrnVector3 at = GetPosition();
    Message_AquireTarget ask;
    ask.id = kMsgAquireTarget;
    OrnVector3 from = at;
    if (gb.sceneManager)
        gb.sceneManager->SendMessage(&ask, kPropClassHero, false, &from, kTargetReach);
    // The message decides whether there is a target, while the position and velocity come from
    // Hero_ClosestTarget. The two can disagree, so users of targetPos check targetValid first.
    targetValid = ask.found;
    if (Character* t = Hero_ClosestTarget(at)) {
        targetPos = t->GetPosition();
        targetVel = t->movement.vel;
    }
    // Without a target the distances keep their last values, which is why Decide tests targetValid
    // before it looks at them.
    if (!targetValid) return;
    const OrnVector3 d = targetPos - at;
    targetDistSq = d.MagnitudeSquared();
    targetHorizDistSq = d.x * d.x + d.z * d.z;
}

void Onibi::Update() {
    Character::Update();
    if (fsm.GetState() == kOnibiNone) {
        // Exploded in its own update: nothing more until it is released again.
        TraceState();
        return;
    }
    // The target is refreshed after Character::Update, so a state update run in there works with
    // the target found on the previous frame.
    FindTarget();
    EmitLight();
    // Scaled by the drag so that, against a drag proportional to speed, the push balances out
    // exactly at desiredVel.
    movement.accel = desiredVel * movement.drag;
    movement.Update();
    soundFader.Update(kSoundOnibiLoop, true, soundOn, this, nullptr, 0, -1);
    // Placed after the movement step, so the model is drawn at this frame's position.
    PlaceModel();
    TraceState();
}

void Onibi::PlaceModel() {
    if (!model) return;
    Matrix& m = model->placement;
    m.SetIdentity();
    // The scale goes in before the rotations and the translation last, so neither the angles nor
    // the position are scaled. The axes of the placement do carry modelScale, and Swoop normalises
    // them for that reason.
    m.SetRotationToScale(modelScale);
    m.RotateRoll(&m, movement.rot.z);
    m.RotatePitch(&m, movement.rot.x);
    m.RotateYaw(&m, movement.rot.y);
    m.SetTranslation(movement.pos);
    model->SetLocalToWorldDirty();
}

void Onibi::Draw() {
    Character::Draw();
    // Drawn twice: the second pass brightens its glow.
    if (model) model->Draw(nullptr);
}

void Onibi::TraceState() {
    if (!stateTrace.on) return;
    // Packs state and charges into one number: state 3 with 2 charges gives 3 + 8 * 10 = 83. The
    // offset of 8 keeps the key from going negative if charges drop below zero.
    const int key = fsm.GetState() + 8 * (charges + 8);
    if (!stateTrace.Due(gb.levelTime, key)) return;
    // Moves the next timed report out of reach, so the passing of time alone does not repeat a
    // line.
    stateTrace.nextTime = 1e30f;
    const OrnVector3 at = GetPosition();
    OSReport("onibi: t=%.2f state %d charges %d at %.1f %.1f %.1f\n", double(gb.levelTime),
             fsm.GetState(), charges, double(at.x), double(at.y), double(at.z));
}

// Traces at once, because several changes can happen within one frame and the trace in Update
// would see just the last.
void Onibi::SetOnibiState(int state) {
    fsm.SetState(this, state);
    TraceState();
}

void Onibi::Play(int clip, float blend) {
    OrnAnim* a = Type()->anims[clip];
    // A clip that was not found leaves the current one playing.
    if (a) animScript.SetAnim(a, 1.0f, blend, 0);
}

bool Onibi::AnimDone() const {
    // With no clip playing there is no end to wait for.
    if (!animScript.current.anim) return true;
    // A looping clip wraps and a single one ends; either counts as having played through once.
    return (animScript.current.state & (kAnimStateEnded | kAnimStateWrapped)) != 0;
}

// ---- choosing the state ----

bool Onibi::HitBySphere(const OrnVector3& centre, float radius) {
    if (model && Type()->spheresLive) {
        GameCollisionResult out{};
        // Only the yes or no is used; the collision details in `out` are dropped.
        return Type()->refSpheres.SphereTest(model, centre, radius, &out, kRefSphereTestAll);
    }
    // Without a model: its own sphere round its position.
    const float reach = radius + Type()->SphereScale();
    return (centre - GetPosition()).MagnitudeSquared() < reach * reach;
}

// Asks the enemies within kTouchReach whether they overlap this onibi's sphere. The question has
// an effect: an onibi that takes it goes to explode itself, so two that touch go off together.
bool Onibi::TouchesOther() {
    if (!gb.sceneManager) return false;
    OrnVector3 at = GetPosition();
    u32 word = kTouchMarker;
    Message_CharacterCollision m;
    m.id = kMsgCharacterCollision;
    m.point = &at;
    m.radius = Type()->SphereScale();
    // Lets Message recognise and ignore the onibi's own question, which is sent to its class too.
    m.sender = this;
    m.result = &word;
    OrnVector3 from = at;
    gb.sceneManager->SendMessage(&m, kPropClassEnemy, false, &from, kTouchReach);
    return word != kTouchMarker;
}

// Picks the next state; the order of the tests is the priority. With the default limits a fresh
// onibi holds in the attack idle at 1450 units, attacks at 1300 and explodes at 120 or less. An
// attack, once begun, does not fall back because the target moves away. TouchesOther stands last
// in its condition because it sends a message that can set off others.
void Onibi::Decide() {
    const OnibiDescriptor* t = Type();
    const int now = fsm.GetState();
    int next;
    if (!targetValid) {
        next = kOnibiIdle;
    } else if (targetDistSq <= t->explodeWithinSq || charges <= 0 ||
               (movement.contactFlags & kContactWall) || TouchesOther()) {
        next = kOnibiExplode;
    } else if (now == kOnibiAttack) {
        next = kOnibiAttack;
    } else if (targetDistSq <= t->chargeWithinSq || charges < t->charges) {
        // An onibi that has lost a charge attacks at whatever distance the target is.
        next = kOnibiAttack;
    } else {
        next = targetDistSq <= t->idleBeyondSq ? kOnibiAttackIdle : kOnibiIdle;
    }
    // Overrides everything above, even the idle chosen for want of a target: touching a prop as a
    // wall sets it off.
    if (movement.contactFlags && movement.wallProp) next = kOnibiExplode;
    // Setting the current state again could run its init and restart its clip every frame.
    if (next != now) SetOnibiState(next);
}

// ---- the hover and the swoop ----

void Onibi::Bob() {
    const float dt = gUpdateTimeDelta;
    for (float& phase : bob)
        phase += OrnRand_Float(1.0f, 4.0f) * dt;
    // Closes a tenth of the gap to hoverHeight per call: from 100 towards 200 it moves to 110. The
    // sines then push each axis by at most one unit, with phases that drift apart because each
    // advances at its own random rate.
    movement.pos.y = hoverHeight - 0.9f * (hoverHeight - movement.pos.y);
    movement.pos.x += std::sin(bob[0]);
    movement.pos.y += std::sin(bob[1]);
    movement.pos.z += std::sin(bob[2]);
}

void Onibi::Swoop() {
    if (!targetValid) return;
    const float s = speedFactor;
    const float dt = gUpdateTimeDelta;
    const OrnVector3 at = GetPosition();
    const OrnVector3 d =
        Tools_NormaliseOrZero(OrnVector3(targetPos.x - at.x, 0.0f, targetPos.z - at.z));
    const Matrix* m = model ? &model->placement : matrix;
    OrnVector3 x(1.0f, 0.0f, 0.0f), z(0.0f, 0.0f, 1.0f);
    if (m) {
        // Flattened and normalised, since the placement's axes carry pitch, roll and modelScale,
        // which would distort the dot products below.
        x = Tools_NormaliseOrZero(OrnVector3(m->m[0][0], 0.0f, m->m[0][2]));
        z = Tools_NormaliseOrZero(OrnVector3(m->m[2][0], 0.0f, m->m[2][2]));
    }
    // With both vectors level and of unit length, the dot product is the sine of the angle off the
    // target's line. It gives no turn when facing the target or directly away, and the full rate
    // side-on.
    const float turn = kTurnRate * s * Dot(x, d);
    movement.angVel.y = turn;
    // Dividing by s takes the speed factor out again, so the lean depends on the angle alone.
    // Side-on it would be about 1.76 and is cut to 30 degrees; the limit is reached at a sine of
    // roughly 0.3.
    float roll = 0.4f * turn / s;
    roll = roll < -kRollLimit ? -kRollLimit : (roll > kRollLimit ? kRollLimit : roll);
    movement.rot.z = NyxMath_SmoothToAngle(movement.rot.z, roll, 1.0f, dt);
    // Forward is minus z. The cosine slows the flight while the target is to the side, and its
    // absolute value keeps the onibi flying forwards when the target is behind.
    desiredVel = z * (-kSwoopSpeed * s * std::fabs(Dot(z, d)));
    // The closer in the horizontal, the lower: far away it nears 501 above the target, at a
    // squared distance of 100,000 it is 251, and right over the target 1.
    hoverHeight = targetPos.y + 501.0f - 500.0f / (1.0f + 0.00001f * targetHorizDistSq);
    movement.pos.y = hoverHeight - 0.89f * (hoverHeight - movement.pos.y);
    movement.rot.x = Onibi_SwoopPitch(movement.pos.y, hoverHeight);
    const float v2 = movement.vel.MagnitudeSquared();
    const OnibiDescriptor* t = Type();
    OrnAnim* want;
    // The limits are squared speeds: about 548, 447 and 100 units.
    if (v2 > 300000.0f) {
        want = t->anims[kOnibiClipChargeLoop01];
    } else if (v2 > 200000.0f) {
        want = t->anims[kOnibiClipRun01];
    } else if (v2 > 10000.0f) {
        // Quadrupled after the roll was worked out, so a slow onibi comes about faster without
        // leaning more.
        movement.angVel.y *= 4.0f;
        want = t->anims[kOnibiClipWalk01];
    } else {
        want = t->anims[kOnibiClipIdle01];
    }
    // Set only on a change; otherwise the clip would start over each frame.
    if (want && animScript.current.anim != want) animScript.SetAnim(want, 1.0f, 0.1f, 1);
}

// ---- light ----

void Onibi::EmitLight() {
    LightParticleSystem* lights = gb.lightParticleSystem;
    emittedTime += gUpdateTimeDelta;
    // An interval of zero or less would keep the loop below from ever ending.
    if (!lights || !(lightInterval > 0.0f)) return;
    const int state = fsm.GetState();
    float lo = 0.5f, hi = 2.0f, speed = 60.0f;
    if (state == kOnibiAttackIdle) {
        lo = 1.0f, hi = 2.5f, speed = 80.0f;
    } else if (state == kOnibiAttack || state == kOnibiExplode) {
        lo = 1.5f, hi = 3.0f, speed = 100.0f;
    }
    const OrnVector3 at = GetPosition();
    // Emission follows elapsed time, not frames: a frame of 1/15 second yields about two particles
    // at the resting interval of 1/30.
    while (emittedTime >= nextEmission) {
        nextEmission += lightInterval;
        const OrnVector3 p = at + Jitter(OrnVector3(20.0f, 20.0f, 20.0f));
        // Drawn into named values because C++ does not fix the order in which arguments are
        // evaluated; this keeps the random draws in sequence.
        const float size = OrnRand_Float(lo, hi);
        const OrnVector3 v = Jitter(OrnVector3(speed, speed, speed));
        Light(lights, p, colour, size, v);
    }
}

void Onibi::EmitExplosion() {
    LightParticleSystem* lights = gb.lightParticleSystem;
    if (!lights) return;
    const OrnVector3 at = GetPosition();
    // One large light that stays put, then 25 small ones flying outwards, all in the colour the
    // onibi's charges have given it.
    Light(lights, at, colour, OrnRand_Float(20.0f, 25.0f), OrnVector3(0.0f, 0.0f, 0.0f));
    for (int i = 0; i < 25; i++) {
        const float size = OrnRand_Float(4.0f, 8.0f);
        const OrnVector3 v = Jitter(OrnVector3(200.0f, 100.0f, 200.0f));
        Light(lights, at, colour, size, v);
    }
}

// ---- states ----

void Onibi::IdleInit() {
    Play(kOnibiClipIdle01);
    // Measured from the point of emergence rather than the present height, so an onibi that gives
    // up a chase returns to its old level.
    hoverHeight = emergePoint.y + kIdleRise;
}

void Onibi::IdleUpdate() {
    if (AnimDone()) Play(OrnRand_Int(0, 2) ? kOnibiClipIdle02 : kOnibiClipIdle01);
    Bob();
    // Decide comes last because it may change the state; work after it would act on a state
    // already left.
    Decide();
}

void Onibi::AttackIdleInit() {
    Play(kOnibiClipAlert01);
}

void Onibi::AttackIdleUpdate() {
    OrnVector3 d;
    if (targetValid) {
        d = targetPos - GetPosition();
    } else {
        const Matrix* m = model ? &model->placement : matrix;
        d = m ? m->GetZAxis() * -1.0f : OrnVector3(0.0f, 0.0f, -1.0f);
    }
    heading = Tools_NormaliseOrZero(OrnVector3(d.x, 0.0f, d.z));
    // A target straight above or below gives a zero heading, which has no yaw; the onibi then
    // keeps the way it faces.
    if (heading.MagnitudeSquared() > 0.0f)
        movement.rot.y =
            NyxMath_SmoothToAngle(movement.rot.y, NyxMath_GetYaw(heading), 1.0f, gUpdateTimeDelta);
    if (AnimDone()) Play(kOnibiClipAttackIdle01);
    Bob();
    Decide();
}

void Onibi::AttackInit() {
    Play(kOnibiClipAlert01, 0.0f);
    soundOn = true;
    const int level = gb.gameStateData.GetCurrentLevel();
    if (level == kLevelW2a) gb.gameStateData.SetEnemyEncountered(kOnibiEncounterW2a, true);
    if (level == kLevelW2b) gb.gameStateData.SetEnemyEncountered(kOnibiEncounterW2b, true);
    // Too close a target turns the attack into the attack idle from inside this init, so it stands
    // last, after the encounter is recorded.
    if (targetDistSq < kOnibiTooCloseSq) SetOnibiState(kOnibiAttackIdle);
}

void Onibi::AttackUpdate() {
    Swoop();
    Decide();
}

// Clears the push that Swoop sets, which Update would otherwise go on applying in the next state.
void Onibi::AttackDeinit() {
    soundOn = false;
    desiredVel = OrnVector3(0.0f, 0.0f, 0.0f);
}

void Onibi::EmergeInit() {
    Play(kOnibiClipEmerge01, 0.0f);
    // Taken from the current position, so whoever releases the onibi must place it before entering
    // this state.
    emergePoint = GetPosition();
    hoverHeight = emergePoint.y + kEmergeRise;
    // Collision is off for the whole rise and comes back in EmergeDeinit, whichever state follows.
    movement.SetCollisionFlags(kMoveCollide, false);
}

void Onibi::EmergeUpdate() {
    // Closes 1.5 per cent of the gap per call, so the first step of the 240 rise is 3.6 units and
    // later ones shrink.
    movement.pos.y = hoverHeight - 0.985f * (hoverHeight - movement.pos.y);
    if (AnimDone()) Decide();
    movement.Update();
}

void Onibi::EmergeDeinit() {
    movement.SetCollisionFlags(kMoveCollide, true);
    Play(kOnibiClipAlert01, 0.0f);
}

void Onibi::ExpandInit() {
    const int full = Type()->charges;
    // Taken off before Onibi_Swell, which expects the charges left. When the last one goes, the
    // next Decide that has a target chooses to explode.
    charges--;
    Onibi_Swell(full, charges, &speedFactor, &colour, &modelScale);
    Play(kOnibiClipIdle02, 0.0f);
}

void Onibi::ExpandUpdate() {
    // Brakes by a fifth per call while it swells, so the onibi hangs back before it goes on.
    movement.vel = movement.vel * 0.8f;
    if (AnimDone()) Decide();
}

// Does the whole explosion in one call: lights, damage to the heroes in reach, then back to the
// free state and disabled. kMsgKillSpawn calls it directly as well as the state machine.
void Onibi::ExplodeUpdate() {
    EmitExplosion();
    if (gb.sceneManager) {
        const OrnVector3 at = GetPosition();
        Message_AreaEffectDamage blast;
        blast.id = kMsgAreaEffectDamage;
        blast.centre = OrnVector4(at.x, at.y, at.z, 1.0f);
        // The message carries a squared range, as the handler in Message compares it with a
        // squared distance; the reach given to SendMessage is a separate limit.
        blast.range = kOnibiBlastRangeSq;
        OrnVector3 from = at;
        gb.sceneManager->SendMessage(&blast, kPropClassHero, false, &from, kOnibiBlastReach);
    }
    // Update looks for this state after Character::Update and stops there, so a spent onibi
    // neither moves nor gives off light.
    SetOnibiState(kOnibiNone);
    soundOn = false;
    Disable();
}

// ---- messages ----

void Onibi::Message(OrnMessage* msg) {
    const int state = fsm.GetState();
    switch (msg->id) {
    case kMsgProjectileCollisionTest:
    case kMsgAquireWeaponTarget:
        // Swallowed before any base handler: the onibi answers neither shots nor the search for a
        // weapon target.
        return;
    case kMsgCharacterCollision: {
        auto* m = checked_cast<Message_CharacterCollision*>(msg);
        // Its own touching test is not its to take.
        if (!m->point || !m->result || m->sender == this || !descriptor) return;
        if (!HitBySphere(*m->point, m->radius)) return;
        *m->result = 1;
        // The hit is reported in any state, but only an onibi in play is set off by it; one that
        // is emerging finishes its rise first.
        if (state != kOnibiExplode && state != kOnibiEmerge && state != kOnibiNone)
            SetOnibiState(kOnibiExplode);
        return;
    }
    case kMsgSpawnProp: {
        if (state == kOnibiEmerge) return;
        Matrix at = checked_cast<Message_SpawnProp*>(msg)->matrix;
        if (model) {
            // Places the model at once, since PlaceModel does not run until the next Update.
            model->placement = at;
            model->SetLocalToWorldDirty();
        }
        movement.pos = at.GetTranslation();
        movement.rot = at.GetRotationPYR();
        // Matched to the new yaw so that no turn left from an earlier life carries over.
        movement.targetYaw = movement.rot.y;
        // Must follow the position, which EmergeInit stores as the emerge point.
        SetOnibiState(kOnibiEmerge);
        Enable();
        return;
    }
    case kMsgKillSpawn:
        // A free onibi has nothing left to explode: its last explosion is over.
        if (state == kOnibiNone || !descriptor) return;
        if (state != kOnibiExplode) SetOnibiState(kOnibiExplode);
        // Run here rather than left to the next update, so the onibi has exploded and is disabled
        // when the message returns.
        ExplodeUpdate();
        return;
    case kMsgIsSpawnAlive:
        // Only a free onibi answers, and it is restarted first, so it has its charges and looks
        // back before it is released again. In other states `alive` stays as the sender set it.
        if (state == kOnibiNone && descriptor) {
            Restart();
            checked_cast<Message_IsSpawnAlive*>(msg)->alive = false;
        }
        return;
    case kMsgAreaEffectDamage: {
        // A free onibi is out of play: a blast must not wake it in a state the pool counts.
        if (state == kOnibiNone || !descriptor) return;
        auto* m = checked_cast<Message_AreaEffectDamage*>(msg);
        const OrnVector3 c(m->centre.x, m->centre.y, m->centre.z);
        // A blast costs one charge through ExpandInit instead of exploding the onibi outright.
        if ((GetPosition() - c).MagnitudeSquared() <= m->range) SetOnibiState(kOnibiExpand);
        return;
    }
    case kMsgPlayDeadAreaEffectDamage: {
        if (state == kOnibiExplode || state == kOnibiNone || !descriptor) return;
        auto* m = checked_cast<Message_PlayDeadAreaEffectDamage*>(msg);
        const OrnVector3 at = model ? model->placement.GetTranslation() : GetPosition();
        const OrnVector3 c(m->position.x, m->position.y, m->position.z);
        // Within a squared range and also a height limit; unlike an ordinary blast this explodes
        // the onibi whatever charges it has.
        if ((at - c).MagnitudeSquared() <= m->rangeSquared &&
            std::fabs(at.y - c.y) <= m->heightLimit)
            SetOnibiState(kOnibiExplode);
        return;
    }
    default:
        soundFader.Message(msg);
        // Goes straight to OrnProp's handler, so Character's own message handling is not applied
        // to the onibi.
        OrnProp::Message(msg);
        return;
    }
}
