/*
 * A weapon whose first fire mode launches gum blobs that fall in an arc, draw as a short trail and
 * burst into droplets on impact. The gun finds its projectile manager by name in Resolve, and the
 * manager sets the gum kind and hit sounds on its descriptor once loaded. A hit that is not
 * reflected emits particles from the shared goop system and finishes the projectile.
 */
#include "game/gadgets/bubblegumgun.h"

#include "engine/core/globals.h"
#include "engine/core/math/random.h"
#include "engine/core/math/vector.h"
#include "engine/fx/particles.h"
#include "engine/render/blitter.h"
#include "engine/render/material.h"
#include "engine/render/view.h"
#include "game/effects/sparkparticles.h"
#include "game/framework/gameglobals.h"

namespace {
const OrnVector4 kSparkleColour(1.0f, 0.0f, 1.0f, 1.0f);
const OrnVector4 kGumColour(1.0f, 0.5f, 1.0f, 1.0f);
const float kGravity = 1000.0f;
const int kDroplets = 15;
const int kGumHitSound = 74;
const int kQuads = 5;
} // namespace

BubbleGumGun* BubbleGumGun::Create() {
    BubbleGumGun* g = ORN_NEW BubbleGumGun;
    if (!g) return nullptr;
    g->Init("prop_bubblegumgun");
    g->sparkle.Set(1.0f / 30.0f);
    return g;
}

void BubbleGumGun::Resolve() {
    // The two modes use the same figures and differ only in the manager: slot 1 has none.
    fireModes[0] = WeaponFireMode{
        0.5f, 2000.0f, FindManager<BubbleGumGun_ProjMgr_01>("BubbleGumGun_ProjMgr_01"),
        0,    73,      0.0f};
    fireModes[1] = WeaponFireMode{0.5f, 2000.0f, nullptr, 0, 73, 0.0f};
    loopingSound[0] = loopingSound[1] = -1;
}

void BubbleGumGun::Update() {
    if (!Weapon_HeroHidesGadget()) DoIdleSparkles(sparkle, kSparkleColour, 0);
    Weapon::Update();
}

void BubbleGumGun_Proj_01::Init(const OrnVector3& pos, const OrnVector3& vel) {
    Projectile::Init(pos, vel);
    // Set after Projectile::Init so that the base set-up cannot overwrite it.
    acceleration = OrnVector3(0.0f, -kGravity, 0.0f);
}

void BubbleGumGun_Proj_01::Draw() {
    if (descriptor && descriptor->material) descriptor->material->Use();
    if (View::pCurrentView) View::pCurrentView->SetLocalToWorldMatrix(nullptr);
    // The quads spread back over the last frame's travel, smaller and darker each.
    Blitter_Particle quads[kQuads];
    // Quad 0 sits at the current position at full brightness with half size 30 * 5 / 7, about
    // 21.4. Quad 4 lies 0.8 of a frame's travel behind, at brightness 0.6 and half size about 4.3.
    // The 5 in the size must follow kQuads, or a sixth quad would have size 0.
    for (int i = 0; i < kQuads; i++) {
        const OrnVector3 at = position - velocity * (0.2f * float(i) * gUpdateTimeDelta);
        const float c = 1.0f - 0.1f * float(i);
        Blitter_Particle& q = quads[i];
        q.position[0] = at.x;
        q.position[1] = at.y;
        q.position[2] = at.z;
        q.colour[0] = q.colour[1] = q.colour[2] = c;
        q.colour[3] = 1.0f;
        q.halfSize = 30.0f * float(5 - i) / 7.0f;
        q.frame = 0;
        q.rotation = 2.0f * kPi;
    }
    quads[0].Draw(kQuads);
}

int BubbleGumGun_Proj_01::ResolveHitObject(GameCollisionResult* result) {
    // The base class decides the outcome. A reflected blob lives on and only plays a sound; any
    // other reply bursts it at the contact point and finishes it.
    const int reply = Projectile::ResolveHitObject(result);
    if (reply == kProjectileReflect) {
        PlayHitSound(2, result->flags);
    } else {
        EmitParticles(result->point, kDroplets);
        SetState(kFinished);
    }
    return reply;
}

void BubbleGumGun_Proj_01::ResolveHitCharacter(GameCollisionResult* result, int handled) {
    Projectile::ResolveHitCharacter(result, handled);
    if (handled == kProjectileReflect) return;
    EmitParticles(result->point, kDroplets);
    SetState(kFinished);
}

void BubbleGumGun_Proj_01::EmitParticles(const OrnVector3& at, int count) const {
    SparkParticleSystem* goop = gb.goopParticleSystem;
    for (int i = 0; i < count; i++) {
        OrnVector3 v;
        // Drawn before the particle is requested, so these three numbers are used up even when no
        // particle is available. Upward speed is never negative, so droplets leave sideways or up.
        v.x = OrnRand_Float(-400.0f, 400.0f);
        v.y = OrnRand_Float(0.0f, 400.0f);
        v.z = OrnRand_Float(-400.0f, 400.0f);
        OrnParticle* p = goop ? goop->CreateParticle() : nullptr;
        if (!p) continue;
        // The spark as the system's emitter fills it, with a steady size drawn apart.
        OrnRand_Float(&viewSeed, -kPi, kPi); // the emitter's size argument, which it ignores
        p->position.x = at.x;
        p->position.y = at.y;
        p->position.z = at.z;
        p->colour = kGumColour;
        p->size = OrnRand_Float(0.4f, 0.7f);
        p->angle = OrnRand_Float(0.0f, 2.0f * kPi);
        OrnRand_Float(5.0f, 20.0f); // the spark's value, which this system does not keep
        SparkParticleSystem::Motion* m = SparkParticleSystem::MotionOf(p);
        m->position = at;
        m->velocity = v;
        m->surface = true;
        m->baseSize = OrnRand_Float(1.0f, 2.0f);
        m->sizeJitter = 0.0f;
    }
}

void BubbleGumGun_ProjMgr_01::LoadDone() {
    ProjectileManager::LoadDone();
    if (ProjectileManagerDescriptor* d = Type()) {
        // These go on the type's descriptor, not on single projectiles, and are set after the base
        // LoadDone has run.
        d->projectileKind = kProjectileGum;
        d->hitSound[0] = kGumHitSound;
        d->hitSound[1] = kGumHitSound;
    }
}
