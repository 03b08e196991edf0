/*
 * Fires a gadget that trails a ribbon from its model, and flies the spiral shot of its first mode.
 * Fire spends battery power, probes the space round the muzzle and then either shows a burst there
 * or asks the mode's manager for a projectile. The spiral shot computes its two strands from a
 * start point, the velocity and a flight clock, so these must be reset together when it bounces.
 * After a hit or at the end of its life it lingers in a fading state until the strands are empty.
 * Its hit effect is the same burst the gadget shows at a blocked muzzle.
 */
#include "game/gadgets/magneticturner.h"

#include <cmath>
#include <initializer_list>

#include "engine/collision/collision.h"
#include "engine/core/globals.h"
#include "engine/core/math/random.h"
#include "engine/core/math/vector.h"
#include "engine/fx/particles.h"
#include "engine/render/material.h"
#include "engine/render/model.h"
#include "engine/render/view.h"
#include "engine/scene/propdescriptor.h"
#include "engine/sound/nyxsound.h"
#include "game/effects/gameparticles.h"
#include "game/framework/gamecodes.h"
#include "game/framework/gameglobals.h"
#include "game/gadgets/warpball.h"

namespace {
const float kTwoPi = 2.0f * kPi;
const OrnVector4 kWhite(1.0f, 1.0f, 1.0f, 1.0f);
const OrnVector4 kIdleColour(0.9f, 0.6f, 0.9f, 1.0f);
const OrnVector4 kBurstColour(0.0f, 0.4f, 1.0f, 1.0f);
const float kTrailFade = 0.5f;
const float kMuzzleReach = 30.000002f; // one single-precision step above 30
const float kMuzzleAhead = 20.0f;
const float kHelixInterval = 0.01f;
const float kHelixRadius = 20.0f;
const float kHelixTurn = 50.0f; // radians per second
const float kStrandHalfWidth = 20.0f;

OrnVector3 Direction(const OrnVector3& v) {
    const float sq = v.MagnitudeSquared();
    // Also keeps a zero velocity from causing a division by zero.
    if (sq <= 1e-6f) return OrnVector3(0.0f, 0.0f, 0.0f);
    return v * (1.0f / std::sqrt(sq));
}

// a x b as in the textbook.
OrnVector3 CrossProduct(const OrnVector3& a, const OrnVector3& b) {
    return OrnVector3(a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x);
}

// The cross product scaled to `length`; zero when it is shorter than 0.001.
OrnVector3 WidthAcross(const OrnVector3& a, const OrnVector3& b, float length) {
    const OrnVector3 c = CrossProduct(a, b);
    const float m = c.Magnitude();
    if (m < 0.001f) return OrnVector3(0.0f, 0.0f, 0.0f);
    return c * (length / m);
}

void UseTypeMaterial(const ProjectileManagerDescriptor* d) {
    if (d && d->material) d->material->Use();
    if (View::pCurrentView) View::pCurrentView->SetLocalToWorldMatrix(nullptr);
}
} // namespace

// ---- the gadget ----

MagneticTurner* MagneticTurner::Create() {
    MagneticTurner* g = ORN_NEW MagneticTurner;
    if (!g) return nullptr;
    g->Init("prop_magneticturner");
    g->sparkle.Set(0.1f);
    g->firingSparkle.Set(0.2f);
    g->ray.Init(nullptr, kTrailFade);
    g->rayScroll = 0.0f;
    // Owned by the gadget from here until Deinit destroys it.
    g->rayMaterial = Material::Create("fx_MagneticRay");
    return g;
}

void MagneticTurner::Deinit() {
    Weapon::Deinit();
    if (rayMaterial) rayMaterial->Destroy();
    // Cleared so that Draw and a second Deinit pass over the destroyed material.
    rayMaterial = nullptr;
}

void MagneticTurner::Resolve() {
    fireModes[0] = WeaponFireMode{
        0.5f, 1200.0f, FindManager<MagneticTurner_ProjMgr_01>("MagneticTurner_ProjMgr_01"),
        0,    69,      0.0f};
    fireModes[1] = WeaponFireMode{
        2.0f, 500.0f, FindManager<MagneticTurner_ProjMgr_02>("MagneticTurner_ProjMgr_02"),
        0,    70,     0.05f};
    loopingSound[0] = loopingSound[1] = -1;
}

void MagneticTurner::TakeOut(bool animate) {
    Weapon::TakeOut(animate);
    // Starts the ribbon afresh, so it doesn't stretch from where the gadget was last held. PutAway
    // and ResetWeaponAfterDeath do the same.
    ray.Init(nullptr, kTrailFade);
}

void MagneticTurner::PutAway(bool animate) {
    Weapon::PutAway(animate);
    ray.Init(nullptr, kTrailFade);
}

void MagneticTurner::ResetWeaponAfterDeath() {
    ray.Init(nullptr, kTrailFade);
}

bool MagneticTurner::Fire(int mode, const OrnVector3& direction) {
    if (mode < 0 || mode > 1 || !model) return false;
    // The order matters: power is taken only after CanFire agrees, so a refused shot costs
    // nothing.
    if (!CanFire(mode) || !UseBatteryPower(mode, direction)) return false;
    const WeaponFireMode& m = fireModes[mode];
    StartAnim(fireAnims[mode]);
    state = kFiring0 + mode;
    rearmTimer[mode] = m.rearmTime;
    // Without a manager this still counts as fired: the power is spent and the re-arm timer runs.
    if (!m.projectileManager) return true;
    const OrnVector3 velocity = direction * m.projectileSpeed;
    const OrnVector3 muzzle = GetFirePos(mode);
    const OrnVector3 n = Direction(velocity);
    // Pressed against a prop that takes no shots, the burst shows at the muzzle instead.
    OrnCollisionResult hit;
    hit.Init();
    // The probe starts 30 units behind the muzzle as well as ending 30 ahead, so it can also find
    // a prop the muzzle has already been pushed into.
    if (OrnCollision_RayCollide(muzzle - n * kMuzzleReach, muzzle + n * kMuzzleReach, &hit,
                                ORN_COLLISION_ALL, 0)) {
        GameCollisionResult r{};
        r.Init(&hit);
        const OrnPropDescriptor* d = r.owner ? r.owner->descriptor : nullptr;
        // Only a hit with an owner blocks the shot, and only if the owner lacks the target mask;
        // an owner without a descriptor counts as lacking it. A hit without an owner lets the shot
        // go ahead.
        if (r.owner && !(d && (d->classMask & kPropClassTarget))) {
            if (m.fireSound != -1) NyxSound_Play(m.fireSound, 0, -1);
            // With zero velocity the burst's three parts share one spot instead of trailing
            // behind.
            DoPrimaryExplodeEffect(muzzle, OrnVector3(0.0f, 0.0f, 0.0f));
            return true;
        }
    }
    if (m.fireSound != -1) NyxSound_Play(m.fireSound, 0, -1);
    // Starts 20 units ahead, inside the 30 the probe has just covered.
    m.projectileManager->CreateProjectile(muzzle + n * kMuzzleAhead, velocity, nullptr, nullptr);
    return true;
}

void MagneticTurner::Draw() {
    Weapon::Draw();
    if (rayMaterial) rayMaterial->Use();
    ray.Draw();
}

void MagneticTurner::Update() {
    Weapon::Update();
    if (!Weapon_HeroHidesGadget()) DoIdleSparkles(sparkle, kIdleColour, fireModes[1].fireNode);
    DoParticleFiringEffects();
    ray.Update();
    if (model)
        ray.AddPoint(model->GetNodeWorldPosition(2), model->GetNodeWorldPosition(4), kWhite,
                     rayScroll);
    // Advances by 4 per second and wraps below 1: from 0.95, a 0.05 s frame gives 1.15, kept as
    // 0.15.
    rayScroll = std::fmod(rayScroll + 4.0f * gUpdateTimeDelta, 1.0f);
}

void MagneticTurner::DoParticleFiringEffects() {
    // Leaves before the timer is advanced, so no sparks build up while the gadget isn't firing.
    if (state != kFiring0 && state != kFiring1) return;
    firingSparkle.Advance(gUpdateTimeDelta);
    LightParticleSystem* lights = gb.lightParticleSystem;
    if (!lights) return;
    const OrnVector4 colour(0.1f, 1.0f, state == kFiring0 ? 0.2f : 0.6f, 1.0f);
    while (firingSparkle.Due()) {
        OrnParticle* p = lights->CreateParticle();
        if (!p) continue;
        const OrnVector3 at = GetFirePos(1) + OrnVector3(0.0f, 30.0f, 0.0f);
        const float rotation = OrnRand_Float(&viewSeed, -kPi, kPi);
        const float size = OrnRand_Float(&viewSeed, 0.2f, 1.0f);
        OrnVector3 v;
        v.z = OrnRand_Float(&viewSeed, -120.00001f, 120.00001f);
        v.y = OrnRand_Float(&viewSeed, -120.00001f, 120.00001f);
        v.x = OrnRand_Float(&viewSeed, -120.00001f, 120.00001f);
        const float spin = OrnRand_Float(&viewSeed, -4.0f * kPi, 4.0f * kPi);
        Weapon_FillLightParticle(p, at, colour, rotation, size, v, spin);
    }
}

void MagneticTurner::DoPrimaryExplodeEffect(const OrnVector3& pos, const OrnVector3& vel) {
    LightParticleSystem* lights = gb.lightParticleSystem;
    if (!lights) return;
    // `back` is in seconds of flight: at 1200 units per second the parts sit 0, 24 and 48 units
    // behind the position, each half the size of the one before.
    static const struct {
        float back, size, spin;
    } kParts[3] = {{0.0f, 10.0f, 2.0f}, {0.02f, 5.0f, 1.6f}, {0.04f, 2.5f, 1.2f}};
    for (const auto& part : kParts) {
        OrnParticle* p = lights->CreateParticle();
        if (!p) continue;
        const float rotation = OrnRand_Float(&viewSeed, -kPi, kPi);
        const float rise = OrnRand_Float(&viewSeed, 10.0f, 30.0f);
        Weapon_FillLightParticle(p, pos - vel * part.back, kBurstColour, rotation, part.size,
                                 OrnVector3(0.0f, rise, 0.0f), part.spin * kPi);
    }
}

// ---- the spiral shot ----

void MagneticTurner_Proj_01::Init(const OrnVector3& pos, const OrnVector3& vel) {
    Projectile::Init(pos, vel);
    helixStart = pos;
    // A level vector at right angles to the flight: velocity (0, 0, 1200) gives side (1, 0, 0). A
    // vertical shot has none, so side is zero and the strands lose their width.
    const OrnVector3 s(vel.z, 0.0f, -vel.x);
    side = s.MagnitudeSquared() <= 1e-6f ? OrnVector3(0.0f, 0.0f, 0.0f) : Direction(s);
    strandA.Init(nullptr, kTrailFade);
    strandB.Init(nullptr, kTrailFade);
    // Restarts the clock from which AddHelixPoint and the collision width take the time since
    // helixStart.
    helix.Set(kHelixInterval);
}

void MagneticTurner_Proj_01::Update() {
    Projectile::Update();
    if (state == kFading) {
        // The shot stays alive after its hit so that the strands can fade out; finishing at once
        // would cut them off.
        if (strandA.LiveCount() == 0 && strandB.LiveCount() == 0) SetState(kFinished);
    } else {
        helix.Advance(gUpdateTimeDelta);
        // Every point gets its own time, not the frame's, so the points stay 0.01 s apart at any
        // frame rate. A 0.05 s frame adds about five.
        while (helix.Due())
            AddHelixPoint(helix.next);
    }
    strandA.Update();
    strandB.Update();
}

// Finds a point from the time alone: the straight path to x, plus an offset o turning round it.
// One interval of 0.01 s turns it by 0.5 radians, so a full turn takes about 0.126 s. The strands
// use o and -o and so lie opposite each other. This holds only while the velocity hasn't changed
// since helixStart.
void MagneticTurner_Proj_01::AddHelixPoint(float t) {
    const float a = std::fmod(kHelixTurn * t, kTwoPi);
    const OrnVector3 o =
        (side * std::cos(a) + OrnVector3(0.0f, 1.0f, 0.0f) * std::sin(a)) * kHelixRadius;
    const OrnVector3 x = helixStart + velocity * t;
    // At right angles to both the flight and the offset, so the ribbon lies along the surface of
    // the spiral.
    const OrnVector3 w = WidthAcross(velocity, o, kStrandHalfWidth);
    strandA.AddPoint(x + o + w, x + o - w, kWhite, 10.0f * t);
    strandB.AddPoint(x - o + w, x - o - w, kWhite, 10.0f * t);
    LightParticleSystem* lights = gb.lightParticleSystem;
    if (!lights) return;
    for (const OrnVector3& at : {x + o, x - o}) {
        OrnParticle* p = lights->CreateParticle();
        if (!p) continue;
        OrnVector4 colour(0.0f, 0.0f, 1.0f, 1.0f);
        colour.y = OrnRand_Float(0.0f, 0.5f);
        colour.x = OrnRand_Float(0.0f, 0.5f);
        const float rotation = OrnRand_Float(&viewSeed, -kPi, kPi);
        const float size = 3.0f * t + OrnRand_Float(0.5f, 1.0f);
        const float spin = OrnRand_Float(-1.0f, 1.0f);
        // The offset doubles as the velocity, so particles of both strands drift at 20 units per
        // second.
        Weapon_FillLightParticle(p, at, colour, rotation, size, o, spin);
    }
}

void MagneticTurner_Proj_01::Draw() {
    UseTypeMaterial(descriptor);
    strandA.Draw();
    strandB.Draw();
}

bool MagneticTurner_Proj_01::CheckObjectCollision(GameCollisionResult* result) {
    // The tested width grows with flight time: 10 at the start, 60 after 0.5 s. A bounce restarts
    // the clock and so narrows it again.
    return CheckObjectCollisionWide(100.0f * helix.next + 10.0f, result);
}

int MagneticTurner_Proj_01::ResolveHitObject(GameCollisionResult* result) {
    const int reply = Projectile::ResolveHitObject(result);
    if (reply != kProjectileReflect) {
        // Fading rather than finished, so Update stops adding points but keeps the strands going.
        SetState(kFading);
        Explode();
    }
    return reply;
}

void MagneticTurner_Proj_01::ResolveHitCharacter(GameCollisionResult* result, int handled) {
    Projectile::ResolveHitCharacter(result, handled);
    if (handled == kProjectileReflect) return;
    SetState(kFading);
    Explode();
}

void MagneticTurner_Proj_01::ResolveLifeSpanExceeded() {
    Projectile::ResolveLifeSpanExceeded();
    // Set after the base call so that fading is the state that remains. A shot that runs out of
    // life fades without a burst.
    SetState(kFading);
    hitPoint = position;
}

bool MagneticTurner_Proj_01::Reflect(GameCollisionResult* result) {
    // Must run first, since helixStart takes the position it leaves behind. The strands aren't
    // restarted, so the ribbon from before the bounce fades normally.
    Projectile::Reflect(result);
    helixStart = position;
    helix.Set(kHelixInterval);
    return true;
}

void MagneticTurner_Proj_01::Explode() {
    // Uses the position before the last step, which keeps the burst on the near side of what was
    // hit.
    MagneticTurner::DoPrimaryExplodeEffect(previousPosition, velocity);
}

void MagneticTurner_ProjMgr_01Descriptor::Init() {
    ProjectileManagerDescriptor::Init();
    // Set after the base Init so that it isn't overwritten.
    projectileKind = kProjectileSpiral;
}
