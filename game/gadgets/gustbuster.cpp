/*
 * Runs a gadget with two fire modes and the two kinds of shot they throw. Resolve ties a mode to
 * its projectile manager and to the fan node the shots leave from. A shot's Init restarts its
 * particle timer, and its Update lets the base class move it before particles are shed at the
 * middle of the step just made. Collision goes out as a sphere test to nearby props, and a hit
 * finishes the shot unless the reply is a reflection. The managers stamp the projectile kind on
 * their type once loading is done.
 */
#include "game/gadgets/gustbuster.h"

#include <cmath>

#include "engine/core/globals.h"
#include "engine/core/math/random.h"
#include "engine/core/math/vector.h"
#include "engine/fx/particles.h"
#include "engine/scene/scenemanager.h"
#include "game/effects/gameparticles.h"
#include "game/framework/gamecodes.h"
#include "game/framework/gameglobals.h"

namespace {
const OrnVector4 kIdleColour(0.0f, 1.0f, 0.0f, 1.0f);
const float kWindRadius = 60.000004f; // the single-precision value just above 60
const float kBlastRadius = 80.0f;
const float kReach = 300.0f; // plus half the step
const float kWindInterval = 0.1f;
const float kBlastInterval = 1.0f / 30.0f;
const float kAlphaFactor = 0.1f;

// Changes the type's descriptor rather than a single shot, and does nothing when there is none.
// The value -1 in the three slots stands for no sound.
void SetHitSoundsNone(ProjectileManagerDescriptor* d, int kind) {
    if (!d) return;
    d->projectileKind = kind;
    d->hitSound[0] = d->hitSound[1] = d->hitSound[2] = -1;
}
} // namespace

// ---- the gadget ----

GustBuster* GustBuster::Create() {
    GustBuster* g = ORN_NEW GustBuster;
    if (!g) return nullptr;
    g->Init("prop_gustbuster");
    g->sparkle.Set(0.1f);
    return g;
}

void GustBuster::Resolve() {
    const int fan = FindNode("z_gbr_fan");
    fireModes[0] = WeaponFireMode{
        0.0f, 800.0f, FindManager<GustBuster_ProjMgr_01>("GustBuster_ProjMgr_01"), fan, -1, 0.0f};
    fireModes[1] = WeaponFireMode{
        0.8f, 1000.0f, FindManager<GustBuster_ProjMgr_02>("GustBuster_ProjMgr_02"), fan, -1, 0.25f};
    loopingSound[0] = 71;
    loopingSound[1] = 405;
}

// The range check comes first because mode indexes both arrays. Mode 1 passes with its timer at
// 0.8 or 0 and is refused at 0.5. Mode 0 has a re-arm time of 0, so both comparisons ask the same
// thing.
bool GustBuster::CanFire(int mode) {
    if (mode < 0 || mode > 1) return false;
    if (state == kTakingOut || state == kPuttingAway) return false;
    const float t = rearmTimer[mode];
    return t == 0.0f || t == fireModes[mode].rearmTime;
}

void GustBuster::Update() {
    Weapon::Update();
    if (!Weapon_HeroHidesGadget()) DoIdleSparkles(sparkle, kIdleColour, fireModes[0].fireNode);
}

// ---- the shots ----

void GustShot::Start(const OrnVector3& pos, const OrnVector3& vel, float interval) {
    Projectile::Init(pos, vel);
    particles.Set(interval);
}

void GustShot::Update() {
    Projectile::Update();
    EmitWindParticles();
}

// The base class delivers the hit and returns the receiver's reply; a reflected shot must stay
// alive, so it is left unfinished.
int GustShot::ResolveHitObject(GameCollisionResult* result) {
    const int reply = Projectile::ResolveHitObject(result);
    if (reply != kProjectileReflect) SetState(kFinished);
    return reply;
}

bool GustShot::SendSphereTest(GameCollisionResult* result, float radius, unsigned mask) {
    // Cleared first because the return value is read from it: a leftover owner would look like a
    // hit.
    result->owner = nullptr;
    const OrnVector3 centre = StepMiddle();
    // The sphere sits at the shot's position, but props are sought round the middle of the step.
    // Half the step is added so that fast shots don't outrun the search: a step of 40 units gives
    // 300 + 20 = 320.
    const float reach = kReach + (position - centre).Magnitude();
    SendCollisionTest(&position, nullptr, radius, result, mask, centre, reach);
    return result->owner != nullptr;
}

void GustBuster_Proj_01::Init(const OrnVector3& pos, const OrnVector3& vel) {
    Start(pos, vel, kWindInterval);
}

bool GustBuster_Proj_01::CheckObjectCollision(GameCollisionResult* result) {
    // Every class but pickups.
    return SendSphereTest(result, kWindRadius,
                          kPropClassHero | kPropClassEnemy | kPropClassTarget |
                              kPropClassProjectile);
}

void GustBuster_Proj_01::EmitWindParticles() {
    const OrnVector3 at = StepMiddle();
    particles.Advance(gUpdateTimeDelta);
    GustParticleSystem* gusts = gb.gustParticleSystem;
    if (!gusts) return;
    while (particles.Due()) {
        OrnParticle* p = gusts->CreateParticle();
        // A particle that can't be made is dropped, not tried again; the loop moves on to the next
        // one due.
        if (!p) continue;
        p->position.x = at.x;
        p->position.y = at.y;
        p->position.z = at.z;
        const float rotation = OrnRand_Float(-kPi, kPi);
        p->angle = rotation;
        // The sine and cosine are stored beside the angle, so all three must be changed together.
        p->sinAngle = std::sin(rotation);
        p->cosAngle = std::cos(rotation);
        OrnParticleSystem::Data* d = OrnParticleSystem::DataOf(p);
        d->spin = OrnRand_Float(-1.0f, 1.0f);
        // Half the shot's own velocity, so the particles drift the same way but fall behind it.
        d->velocity = velocity * 0.5f;
        d->sizeScale = 1.0f;
        d->alphaScale = kAlphaFactor;
    }
}

void GustBuster_Proj_02::Init(const OrnVector3& pos, const OrnVector3& vel) {
    Start(pos, vel, kBlastInterval);
}

bool GustBuster_Proj_02::CheckObjectCollision(GameCollisionResult* result) {
    // Props come first: when one answers, the base test is skipped for this step.
    if (SendSphereTest(result, kBlastRadius, kPropClassAny)) return true;
    return Projectile::CheckObjectCollision(result);
}

void GustBuster_Proj_02::EmitWindParticles() {
    const OrnVector3 at = StepMiddle();
    particles.Advance(gUpdateTimeDelta);
    FootDustParticleSystem* dust = gb.footDustParticleSystem;
    if (!dust) return;
    while (particles.Due()) {
        OrnParticle* p = dust->CreateParticle();
        if (!p) continue;
        p->position.x = at.x;
        p->position.y = at.y;
        p->position.z = at.z;
        OrnParticleSystem::Data* d = OrnParticleSystem::DataOf(p);
        d->spin = OrnRand_Float(-1.0f, 1.0f);
        // Slower than the wind's particles, at 0.4 of the shot's velocity, and with a random size
        // in place of a random angle.
        d->velocity = velocity * 0.4f;
        d->sizeScale = OrnRand_Float(1.5f, 2.5f);
        d->alphaScale = kAlphaFactor;
    }
}

void GustBuster_ProjMgr_01::LoadDone() {
    ProjectileManager::LoadDone();
    // Written after the base LoadDone, so that these values are the ones that remain.
    SetHitSoundsNone(Type(), kProjectileWind);
}

void GustBuster_ProjMgr_02::LoadDone() {
    ProjectileManager::LoadDone();
    SetHitSoundsNone(Type(), kProjectileBlast);
}
