// The steam trap, the science steam vent, the lava spurt and the statue steam trap.
#include "game/framework/character.h"
#include "game/props/hazards/jets.h"

#include <cmath>
#include <cstdio>

#include "console/os/os.h"
#include "engine/collision/collision.h"
#include "engine/core/globals.h"
#include "engine/core/ini.h"
#include "engine/core/math/random.h"
#include "engine/core/str.h"
#include "engine/render/model.h"
#include "engine/scene/scenemanager.h"
#include "engine/sound/nyxsound.h"
#include "engine/core/cmdline.h"
#include "game/cutscene/cutscene.h"
#include "game/effects/gameparticles.h"
#include "game/framework/gameglobals.h"
#include "game/gadgets/projectile.h"
#include "game/hero/hero.h"

namespace {

// Jets that switch between on and off, and a statue that shoots. The two steam pipes share one
// base: a subclass supplies the tuning and the particle systems, and the base runs the two states,
// throws the particles and hurts the hero when he touches a collision model switched on just for
// that test. The lava spurt has states of its own and hurts by horizontal distance, while the
// statue runs on plain timers and fires through a projectile manager looked up in Resolve. The
// jets place their systems at load, once their bounds are known, because those bounds widen the
// systems' volume.
const float kRunRange2 = 1500.0f * 1500.0f;
const float kSteamTestRadius = 30.0f;
const float kSteamVolume = 0.5f;
const int kRuvBurst = 5;
const float kLavaReach2 = 90.0f * 90.0f;
const float kLavaRise = 1000.0f;
const float kTiny = 0.000001f;
const int kHeroTestRoom = 4;

const char* NameOf(const OrnProp* p) {
    return p->descriptor && p->descriptor->name ? p->descriptor->name : "?";
}

OrnVector3 PositionOf(const OrnProp* p) {
    return p->matrix ? p->matrix->GetTranslation() : OrnVector3(0.0f, 0.0f, 0.0f);
}

// Whether the hero is within the squared range of a point; without a hero, never.
bool HeroWithin(const OrnVector3& at, float range2) {
    if (!gb.hero) return false;
    return (gb.HeroCharacter()->GetPosition() - at).MagnitudeSquared() <= range2;
}

// A timing key below 0 is taken as 0, with a warning.
void NotBelowZero(const OrnProp* p, const char* key, float* value) {
    if (*value >= 0.0f) return;
    OrnIni::Warning(Str_Printf("%s %d: \"%s\" %g is below 0; 0 is used", NameOf(p), p->id, key,
                               double(*value)));
    *value = 0.0f;
}

// One particle of a trap's own system at a point of the system's frame, with a spin drawn from
// [-spin, spin) (or [spinLo, spinHi)) and a velocity from the box lo..hi, all from the game's
// sequence in that order. False (and nothing drawn) when the system gives none.
bool JetParticle(OrnParticleSystem* system, const OrnVector3& at, float spinLo, float spinHi,
                 const OrnVector3& lo, const OrnVector3& hi) {
    OrnParticle* p = system ? system->CreateParticle() : nullptr;
    if (!p) return false;
    p->position = OrnVector4(at.x, at.y, at.z, p->position.w);
    OrnParticleSystem::Data* d = OrnParticleSystem::DataOf(p);
    // Equal limits give a fixed spin without a draw, so they take nothing from the sequence.
    d->spin = spinLo == spinHi ? spinLo : OrnRand_Float(spinLo, spinHi);
    // Drawn into locals one after another because C++ does not fix the order in which the
    // arguments of a call are evaluated, and another order would give other velocities from the
    // same sequence.
    const float vx = OrnRand_Float(lo.x, hi.x);
    const float vy = OrnRand_Float(lo.y, hi.y);
    const float vz = OrnRand_Float(lo.z, hi.z);
    d->velocity = OrnVector3(vx, vy, vz);
    return true;
}

// The collision model laid over a trap, solid only for its own test; null (with a warning)
// when the data lack it.
Model* LayCollisionModel(NyxProp* trap, const char* name, OrnCollisionInfo* info,
                         BoundingVolume* bounds) {
    *info = OrnCollisionInfo{0, true, trap, nullptr};
    Model* m = Model::Create(name, nullptr);
    if (!m) {
        OrnIni::Warning(Str_Printf("%s %d: no model \"%s\"; the jet hurts nobody", NameOf(trap),
                                   trap->id, name));
    } else {
        if (trap->model)
            m->placement = trap->model->placement;
        else if (trap->matrix)
            m->placement = *trap->matrix;
        m->SetLocalToWorldDirty();
        if (gb.collisionManager)
            gb.collisionManager->AddModel(m, 0, ORN_COLLISION_DYNAMIC, info, 0);
        const BoundingVolume* bv = m->GetBoundingVolume(-1);
        if (bv) *bounds = *bv;
    }
    // The record goes in enabled and is switched off once the model is added; HeroTest turns this
    // same record on for the length of its query.
    info->enabled = false;
    return m;
}

void Trace(StateTrace& trace, const OrnProp* p, int state) {
    if (!trace.on || trace.state == state) return;
    trace.state = state;
    OSReport("jet: %s state %d\n", NameOf(p), state);
}

} // namespace

BoundingVolume Jets_Cover(const BoundingVolume& a, const BoundingVolume& b) {
    // A negative size on any axis marks an empty volume; a size of 0 is flat but still counts.
    // With both empty the result is b.
    const bool aEmpty = a.size[0] < 0.0f || a.size[1] < 0.0f || a.size[2] < 0.0f;
    const bool bEmpty = b.size[0] < 0.0f || b.size[1] < 0.0f || b.size[2] < 0.0f;
    if (aEmpty) return b;
    if (bEmpty) return a;
    BoundingVolume out = a;
    float diagonal2 = 0.0f;
    for (int c = 0; c < 3; c++) {
        // Spans of 0 to 10 and 5 to 25, for example, give a min of 0 and a size of 25.
        const float lo = a.min[c] < b.min[c] ? a.min[c] : b.min[c];
        const float ha = a.min[c] + a.size[c], hb = b.min[c] + b.size[c];
        const float hi = ha > hb ? ha : hb;
        out.min[c] = lo;
        out.size[c] = hi - lo;
        diagonal2 += out.size[c] * out.size[c];
    }
    out.radius = a.radius > b.radius ? a.radius : b.radius;
    // The radius is at least half the diagonal of the joined box: sizes of 6, 8 and 0 have a
    // diagonal of 10, so it is 5 or more, and larger if either input had a larger one.
    const float half = 0.5f * sqrtf(diagonal2);
    if (half > out.radius) out.radius = half;
    return out;
}

void Jets_PlaceSystem(OrnBaseParticleSystem* system, const Matrix* trapMatrix,
                      const BoundingVolume& own) {
    if (!system) return;
    // The system takes a copy and points to that, so a later change to the trap's matrix does not
    // reach it from here. Without a trap matrix it keeps the one it has.
    if (trapMatrix) system->systemMatrix = *trapMatrix;
    system->systemMatrix.m[3][3] = 1.0f;
    system->matrix = &system->systemMatrix;
    // The type's own volume, shared by every trap's system of that type.
    auto* type = static_cast<OrnBaseParticleSystemDescriptor*>(system->descriptor);
    if (!type) return;
    // Each trap widens the shared volume and none narrows it, so it goes on covering the traps
    // placed before.
    type->bounds = Jets_Cover(type->bounds, own);
    type->boundingVolume = &type->bounds;
}

ProjectileManager* Jets_AsManager(OrnProp* prop) {
    return dynamic_cast<ProjectileManager*>(prop);
}

// ---- the two steam pipes ----

namespace {
const ImmediateFSM<SteamJet>::State steamTrapStates[2] = {
    {&SteamJet::OnInit, nullptr, &SteamJet::OnUpdate, nullptr},
    {&SteamJet::OffInit, nullptr, &SteamJet::OffUpdate, nullptr},
};
} // namespace

void SteamJet::Init() {
    NyxProp::Init();
    ruvCollisionModel = nullptr;
    ruvCollisionInfo = OrnCollisionInfo{};
    ruvBounds = BoundingVolume{};
    onTime = offTime = 1.0f;
    delayStartTime = 0.0f;
    // Without the "loop" key a jet that has gone off stays off until message 51.
    loop = started = false;
    stateTimer = 0.0f;
    ruvPS = idlePS = nullptr;
    sound.Init(kSteamVolume);
    trace.Reset(System_GetCommandLineParameter("trace", false) != nullptr);
}

bool SteamJet::LoadLine(OrnIniLine* line) {
    if (NyxProp::LoadLine(line)) return true;
    return line->LoadFloat("onTime", &onTime) || line->LoadFloat("offTime", &offTime) ||
           line->LoadFloat("delayStartTime", &delayStartTime) || line->LoadBool("loop", &loop);
}

void SteamJet::LoadDone() {
    OrnProp::LoadDone();
    NotBelowZero(this, "onTime", &onTime);
    NotBelowZero(this, "offTime", &offTime);
    NotBelowZero(this, "delayStartTime", &delayStartTime);
    // The order matters: the model gives ruvBounds, which CreateSystems hands to the systems, and
    // the off state started last throws its idle particles into one of those systems.
    ruvCollisionModel =
        LayCollisionModel(this, Tune().collisionModel, &ruvCollisionInfo, &ruvBounds);
    CreateSystems();
    fsm.Init(steamTrapStates, kJetOff, this);
    Trace(trace, this, kJetOff);
}

void SteamJet::Deinit() {
    NyxProp::Deinit();
    if (ruvCollisionModel) ruvCollisionModel->Destroy();
    ruvCollisionModel = nullptr;
    fsm.Deinit(this);
    sound.StopVoice();
}

void SteamJet::Message(OrnMessage* message) {
    switch (message->id) {
    // Ignored while already on, so a repeat does not restart the timer or the burst. Clearing
    // started makes the start delay run again, which a switch made by the loop does not do.
    case 51:
        if (GetState() == kJetOff) {
            started = false;
            SetState(kJetOn);
        }
        return;
    case 52:
        if (GetState() == kJetOn) SetState(kJetOff);
        return;
    default:
        NyxProp::Message(message);
        sound.Message(message);
    }
}

void SteamJet::SetState(int state) {
    fsm.SetState(this, state);
    Trace(trace, this, state);
}

void SteamJet::RuvParticles(int count) {
    const Tuning& t = Tune();
    const OrnVector3 lo(-t.ruvSpread, -t.ruvSpread, t.ruvSpeedLo);
    const OrnVector3 hi(t.ruvSpread, t.ruvSpread, t.ruvSpeedHi);
    // When the system refuses one particle, the rest of the burst is dropped.
    for (int i = 0; i < count; i++)
        if (!JetParticle(ruvPS, OrnVector3(0.0f, t.ruvLift, 0.0f), t.ruvSpinLo, t.ruvSpinHi, lo,
                         hi))
            return;
}

void SteamJet::IdleParticles(int count, float speedLo, float speedHi) {
    const Tuning& t = Tune();
    for (int i = 0; i < count; i++)
        if (!JetParticle(idlePS, OrnVector3(0.0f, t.idleLift, t.idleAhead), 1.0f, 1.0f,
                         OrnVector3(-15.0f, 0.0f, speedLo), OrnVector3(15.0f, 20.0f, speedHi)))
            return;
}

void SteamJet::HeroTest() {
    Character* hero = gb.HeroCharacter();
    const Tuning& t = Tune();
    if (!hero || !ruvCollisionModel) return;
    const OrnVector3 at = hero->GetPosition();
    if (t.heroRange > 0.0f &&
        (at - PositionOf(this)).MagnitudeSquared() > t.heroRange * t.heroRange)
        return;
    // No return may come between this and the switching off below, or the jet would stay solid for
    // other collision queries.
    ruvCollisionInfo.enabled = true;
    OrnCollision_Update();
    OrnCollisionResult hits[kHeroTestRoom];
    const int n =
        OrnCollision_SphereCollide(at + OrnVector3(0.0f, t.heroLift, 0.0f), kSteamTestRadius, hits,
                                   kHeroTestRoom, ORN_COLLISION_DYNAMIC, 0);
    // The query can report other dynamic models near the hero too, so a hit counts when its owner
    // is this trap. The loop is held to the array's size as well as to n.
    bool inRuv = false;
    for (int i = 0; i < n && i < kHeroTestRoom; i++)
        if (hits[i].info && hits[i].info->owner == this) inRuv = true;
    // The tuning picks what can spare him: recovery for the pipe, invincibility or the shield for
    // the vent. The | binds tighter than the ?:, so the second choice is both flags together.
    if (inRuv) {
        Hero_Hurt(t.heroTestByHurt ? kHeroHurtSparedByRecovery
                                   : kHeroHurtSparedByInvincible | kHeroHurtSparedByShield);
    }
    ruvCollisionInfo.enabled = false;
}

void SteamJet::OnInit() {
    stateTimer = 0.0f;
    // With a start delay still to run the burst is held back; OnUpdate throws it when the delay
    // ends.
    if (delayStartTime == 0.0f || started) RuvParticles(kRuvBurst);
}

void SteamJet::OnUpdate() {
    if (delayStartTime > 0.0f && !started) {
        // During the delay the jet is on by state but throws nothing and hurts nobody. The timer
        // then starts again at 0, so onTime is counted in full after the delay.
        if (stateTimer <= delayStartTime) {
            stateTimer += gUpdateTimeDelta;
            return;
        }
        stateTimer = 0.0f;
        started = true;
        RuvParticles(kRuvBurst);
    }
    HeroTest();
    RuvParticles(2);
    // Tested before the step is added: with an onTime of 1 and steps of 0.25 the timer reads 0,
    // 0.25, 0.5, 0.75 and 1, so the jet goes off in its fifth update. An onTime of 0 still gives
    // one update of steam.
    if (stateTimer >= onTime) SetState(kJetOff);
    stateTimer += gUpdateTimeDelta;
}

void SteamJet::OffInit() {
    stateTimer = 0.0f;
    IdleParticles(Tune().idleBurst, 40.0f, 80.0f);
}

void SteamJet::OffUpdate() {
    IdleParticles(1, 80.0f, 150.0f);
    // The loop leaves started as it is, so after the first jet the next ones burst at once,
    // without the delay.
    if (loop && stateTimer >= offTime) SetState(kJetOn);
    stateTimer += gUpdateTimeDelta;
}

// The pipe.

void SteamTrapDescriptor::LoadDone() {
    NyxPropDescriptor::LoadDone();
}

const SteamJet::Tuning& SteamTrap::Tune() const {
    // Filled by position, so the values have to follow the order in which Tuning declares its
    // fields.
    static const Tuning t = {"prop_Volcano_PipeHColl",
                             500.0f,
                             50.0f,
                             true,
                             60.0f,
                             -1.0f,
                             1.0f,
                             50.0f,
                             300.0f,
                             650.0f,
                             60.0f,
                             0.0f,
                             5};
    return t;
}

void SteamTrap::CreateSystems() {
    OrnSceneManager* scene = gb.sceneManager;
    ruvPS = GameParticles_CreateOwned<SteamRuvPS>(scene, "SteamRuvPS");
    idlePS = GameParticles_CreateOwned<ScienceSteamTrapIdlePS>(scene, "ScienceSteamTrapIdlePS");
    Jets_PlaceSystem(ruvPS, matrix, ruvBounds);
    Jets_PlaceSystem(idlePS, matrix, ruvBounds);
}

void SteamTrap::Update() {
    NyxProp::Update();
    // With the hero more than 1500 units away the state timers stand still, and they go on from
    // the same point when he returns.
    if (!HeroWithin(PositionOf(this), kRunRange2)) return;
    fsm.Update(this);
    sound.Update(kJetSteamSound, true, GetState() == kJetOn, this, nullptr, 0, -1);
}

// The vent.

const SteamJet::Tuning& ScienceSteamTrap::Tune() const {
    static const Tuning t = {"Prop_Science_SteamCol",
                             0.0f,
                             100.0f,
                             false,
                             25.0f,
                             1.0f,
                             2.0f,
                             40.0f,
                             300.0f,
                             500.0f,
                             20.0f,
                             15.0f,
                             10};
    return t;
}

void ScienceSteamTrap::CreateSystems() {
    OrnSceneManager* scene = gb.sceneManager;
    ruvPS = GameParticles_CreateOwned<ScienceSteamTrapPS>(scene, "ScienceSteamTrapPS");
    idlePS = GameParticles_CreateOwned<ScienceSteamTrapIdlePS>(scene, "ScienceSteamTrapIdlePS");
    Jets_PlaceSystem(ruvPS, matrix, ruvBounds);
    Jets_PlaceSystem(idlePS, matrix, ruvBounds);
}

void ScienceSteamTrap::Update() {
    NyxProp::Update();
    // Unlike the pipe, the vent runs its states at any distance from the hero.
    fsm.Update(this);
    sound.Update(kJetSteamSound, true, GetState() == kJetOn, this, nullptr, 0, -1);
}

// ---- the lava spurt ----

namespace {
const ImmediateFSM<LavaSpurtTrap>::State lavaSpurtTrapStates[2] = {
    {&LavaSpurtTrap::OnInit, nullptr, &LavaSpurtTrap::OnUpdate, nullptr},
    {&LavaSpurtTrap::OffInit, nullptr, &LavaSpurtTrap::OffUpdate, nullptr},
};
} // namespace

void LavaSpurtTrap::Init() {
    NyxProp::Init();
    bounds = BoundingVolume{};
    particles = nullptr;
    onTime = offTime = 1.0f;
    timer = 0.0f;
    trace.Reset(System_GetCommandLineParameter("trace", false) != nullptr);
}

bool LavaSpurtTrap::LoadLine(OrnIniLine* line) {
    if (NyxProp::LoadLine(line)) return true;
    return line->LoadFloat("onTime", &onTime) || line->LoadFloat("offTime", &offTime);
}

void LavaSpurtTrap::LoadDone() {
    OrnProp::LoadDone();
    NotBelowZero(this, "onTime", &onTime);
    NotBelowZero(this, "offTime", &offTime);
    // The states can start before the particle system exists because entering the off state throws
    // nothing; starting in kJetOn would lose the first burst.
    fsm.Init(lavaSpurtTrapStates, kJetOff, this);
    Trace(trace, this, kJetOff);
    const BoundingVolume* bv = model ? model->GetBoundingVolume(-1) : nullptr;
    if (bv) bounds = *bv;
    // The minimum stays as it is, so the volume grows upwards to make room for the thrown lava: a
    // model 200 high gives 1200.
    bounds.size[1] += kLavaRise;
    particles = GameParticles_CreateOwned<LavaSpurtPS>(gb.sceneManager, "LavaSpurtPS");
    Jets_PlaceSystem(particles, matrix, bounds);
}

void LavaSpurtTrap::Deinit() {
    NyxProp::Deinit();
    fsm.Deinit(this);
}

void LavaSpurtTrap::Update() {
    NyxProp::Update();
    if (HeroWithin(PositionOf(this), kRunRange2)) fsm.Update(this);
}

void LavaSpurtTrap::SetState(int state) {
    fsm.SetState(this, state);
    Trace(trace, this, state);
}

// Lava is thrown up along y, where steam goes out along z; the spread applies to the other two
// axes. As with steam, one refused particle ends the burst.
void LavaSpurtTrap::Spurt(int count, float spin, float spread, float speedLo, float speedHi) {
    for (int i = 0; i < count; i++)
        if (!JetParticle(particles, OrnVector3(0.0f, 0.0f, 0.0f), -spin, spin,
                         OrnVector3(-spread, speedLo, -spread),
                         OrnVector3(spread, speedHi, spread)))
            return;
}

void LavaSpurtTrap::OnInit() {
    timer = 0.0f;
    Spurt(12, 2.0f, 50.0f, 300.0f, 500.0f);
    Spurt(6, 1.0f, 80.0f, 100.0f, 300.0f);
    OrnVector3 at = PositionOf(this);
    NyxSound_Play3d(kJetLavaSound, &at, 0, -1, 0.0f, 0.0f);
}

void LavaSpurtTrap::OnUpdate() {
    Character* hero = gb.HeroCharacter();
    if (hero) {
        OrnVector3 d = hero->GetPosition() - PositionOf(this);
        // Height is ignored, so a hero high above the spurt is hurt too. At 60 along both x and z
        // the sum is 7200, below 8100, and he is hit; at 70 and 70 it is 9800 and he is not.
        d.y = 0.0f;
        if (d.MagnitudeSquared() < kLavaReach2)
            Hero_Hurt(kHeroHurtSparedByInvincible | kHeroHurtSparedByShield);
    }
    Spurt(1, 2.0f, 50.0f, 300.0f, 500.0f);
    Spurt(1, 1.0f, 80.0f, 100.0f, 300.0f);
    // Added before the test, unlike in the steam jets: an onTime of 1 with steps of 0.25 ends in
    // the fourth update.
    timer += gUpdateTimeDelta;
    if (timer >= onTime) SetState(kJetOff);
}

void LavaSpurtTrap::OffInit() {
    timer = 0.0f;
}

void LavaSpurtTrap::OffUpdate() {
    timer += gUpdateTimeDelta;
    // There is no loop switch here; the spurt goes on cycling for as long as the hero is in range.
    if (timer >= offTime) SetState(kJetOn);
}

// ---- the statue ----

void StatueSteamTrapDescriptor::Init() {
    NyxPropDescriptor::Init();
    projectileManager = nullptr;
    mouthRefPoint = -1;
}

void StatueSteamTrapDescriptor::LoadDone() {
    NyxPropDescriptor::LoadDone();
    mouthRefPoint = model ? model->GetRefPointIndex("r_Mouth") : -1;
}

void StatueSteamTrap::Init() {
    NyxProp::Init();
    mouth = OrnVector3(0.0f, 0.0f, 0.0f);
    fireTimer = 0.0f;
    angle = 2.0f;
    startDelay = OrnRand_Float(0.0f, 3.0f);
    fireDelay = OrnRand_Float(2.0f, 5.0f);
    range = 600.0f;
    steamTimer = 2.0f;
}

bool StatueSteamTrap::LoadLine(OrnIniLine* line) {
    if (NyxProp::LoadLine(line)) return true;
    return line->LoadFloat("startDelay", &startDelay) || line->LoadFloat("fireDelay", &fireDelay) ||
           line->LoadFloat("angle", &angle) || line->LoadFloat("range", &range);
}

void StatueSteamTrap::LoadDone() {
    OrnProp::LoadDone();
    NotBelowZero(this, "startDelay", &startDelay);
    range = range * range;
    angle = angle < 0.5f * kPi ? cosf(angle) : 0.9f;
    fireTimer = startDelay;
    const int ref = Type() ? Type()->mouthRefPoint : -1;
    if (ref >= 0 && model) {
        // Taken once at load as a world position: shots and steam leave from this point even if
        // the statue is moved afterwards.
        mouth = model->GetRefPointWorldPosition(ref);
    } else {
        OrnIni::Warning(Str_Printf("%s %d: no \"r_Mouth\" in its model; it shoots from its place",
                                   NameOf(this), id));
        mouth = PositionOf(this);
    }
}

void StatueSteamTrap::Resolve() {
    NyxProp::Resolve();
    OrnSceneManager* scene = gb.sceneManager;
    // The manager is kept on the type, so one pointer serves all its statues. It is null when the
    // prop is not found or is of another class, and Fire then gives neither shot nor sound.
    if (Type())
        Type()->projectileManager =
            scene ? Jets_AsManager(scene->FindProp("VenusTrap_ProjMgr_02")) : nullptr;
}

OrnVector3 StatueSteamTrap::Direction() const {
    const Matrix* m = model ? &model->placement : matrix;
    if (!m) return OrnVector3(0.0f, -1.0f, 0.0f);
    // Against the z axis and downwards: with a level axis of length 1 this vector is about 1.17
    // long, and scaled to 1 it has a y of about -0.51, some 31 degrees below level.
    OrnVector3 d(-m->m[2][0], -0.6f, -m->m[2][2]);
    const float sq = d.MagnitudeSquared();
    return sq > kTiny ? d * (1.0f / sqrtf(sq)) : OrnVector3(0.0f, 0.0f, 0.0f);
}

void StatueSteamTrap::Update() {
    NyxProp::Update();
    fireTimer -= gUpdateTimeDelta;
    if (fireTimer < 0.0f) {
        fireTimer = OrnRand_Float(&viewSeed, 3.0f, 4.5f);
        // A shot due during an active cutscene that is not windowed is dropped, not postponed, as
        // the timer has already been set for the next one.
        if (!(Cutscene::IsActive(-1) && !Cutscene::bWindowed)) Fire();
        steamTimer = 1.0f;
    }
    CreateSteam();
}

void StatueSteamTrap::Fire() {
    ProjectileManager* manager = Type() ? Type()->projectileManager : nullptr;
    if (!manager) return;
    const OrnVector3 velocity = Direction() * 600.0f;
    Projectile* shot = manager->CreateProjectile(mouth, velocity, this, nullptr);
    if (shot) shot->flags = 1;
    OrnVector3 at = PositionOf(this);
    NyxSound_Play3d(kJetStatueShotSound, &at, 0, -1, 0.0f, 0.0f);
}

void StatueSteamTrap::CreateSteam() {
    steamTimer -= gUpdateTimeDelta;
    if (!(steamTimer < 0.0f)) return;
    steamTimer = 0.5f;
    // The puffs borrow the game's foot dust system, so their colour and size are set on each
    // particle here.
    OrnParticleSystem* dust = gb.footDustParticleSystem;
    const OrnVector3 velocity = Direction() * 50.0f;
    for (int i = 0; i < 2; i++) {
        OrnParticle* p = dust ? dust->CreateParticle() : nullptr;
        if (!p) return;
        p->position = OrnVector4(mouth.x, mouth.y, mouth.z, p->position.w);
        p->colour = OrnVector4(0.15f, 0.1f, 0.2f, 1.0f);
        // Drawn from viewSeed, which leaves the game's shared sequence where it was. The sine and
        // cosine are stored beside the angle and have to be set along with it.
        p->angle = OrnRand_Float(&viewSeed, -kPi, kPi);
        p->sinAngle = sinf(p->angle);
        p->cosAngle = cosf(p->angle);
        OrnParticleSystem::Data* d = OrnParticleSystem::DataOf(p);
        d->spin = 0.0f;
        d->sizeScale = 0.5f;
        d->velocity = velocity;
    }
}
