/*
 * Simulates a jet as a ring of drops, oldest first, whose last entry is a drop held at the nozzle.
 * Update launches on a timer, flies the drops until one hits something, and ages the splats; Draw
 * threads a spline through the ring and strings soft particles along it. A landed drop stays as
 * the far end of the curve until a younger one lands and pushes it out. Reset has to follow Init,
 * because it is Reset that marks the splats free.
 */
#include "game/effects/waterstream.h"

#include <cmath>

#include "engine/collision/collision.h"
#include "engine/core/globals.h"
#include "engine/core/math/random.h"
#include "engine/core/math/vector.h"
#include "engine/fx/water.h"
#include "engine/render/material.h"
#include "engine/render/view.h"
#include "engine/scene/scenemanager.h"
#include "game/effects/effectmaterial.h"
#include "game/effects/effectmemory.h"
#include "game/effects/gameparticles.h"
#include "game/framework/character.h"
#include "game/framework/gamecodes.h"
#include "game/framework/gameglobals.h"
#include "game/framework/projectilemessages.h"

namespace {

const float kLaunchInterval = 0.1f;
const float kGravity = 980.0f;
const float kWaterSearch = 1000.0f; // above and below a drop
const float kHeroLift = 75.0f;
const float kHeroReachSquared = 130.0f * 130.0f;
const int kSprayCount = 20;
const int kHeroTestKind = 10;
const float kHeroTestRadius = 800.0f;
const float kHeroTestRange = 2000.0f;
const float kTwoPi = 6.2831853f;
bool gJetMaterialWarned = false;
bool gSplatMaterialWarned = false;

// The spray of a landing: random ranges of the offset and velocity, and the size scale.
struct Spray {
    float offsetXZ, offsetYHi, speedXZ, speedYLo, speedYHi, sizeScale;
};
const Spray kWaterSpray = {40.0f, 20.0f, 150.0f, 150.0f, 600.0f, 1.5f};
const Spray kSolidSpray = {30.0f, 30.0f, 250.0f, 250.0f, 400.0f, 2.0f};

// Twenty particles round at into the level's water-splash system; a level without that
// system gets none.
void EmitSpray(const OrnVector3& at, const Spray& s) {
    OrnParticleSystem* system = gb.waterSplashParticleSystem;
    if (!system) return;
    for (int i = 0; i < kSprayCount; i++) {
        OrnParticle* p = system->CreateParticle();
        if (!p) continue;
        // These draws use viewSeed, so the spray leaves the sequence of the seedless calls
        // untouched.
        const float ox = OrnRand_Float(&viewSeed, -s.offsetXZ, s.offsetXZ);
        const float oy = OrnRand_Float(&viewSeed, 0.0f, s.offsetYHi);
        const float oz = OrnRand_Float(&viewSeed, -s.offsetXZ, s.offsetXZ);
        p->position.x = at.x + ox;
        p->position.y = at.y + oy;
        p->position.z = at.z + oz;
        p->colour.x = p->colour.y = p->colour.z = 1.0f;
        p->angle = OrnRand_Float(&viewSeed, -kPi, kPi);
        p->sinAngle = sinf(p->angle);
        p->cosAngle = cosf(p->angle);
        OrnParticleSystem::Data* d = OrnParticleSystem::DataOf(p);
        d->velocity.x = OrnRand_Float(&viewSeed, -s.speedXZ, s.speedXZ);
        d->velocity.y = OrnRand_Float(&viewSeed, s.speedYLo, s.speedYHi);
        d->velocity.z = OrnRand_Float(&viewSeed, -s.speedXZ, s.speedXZ);
        d->spin = OrnRand_Float(&viewSeed, -kPi, kPi);
        d->sizeScale = s.sizeScale;
    }
}

} // namespace

void WaterStream::Init() {
    capacity = kMaxDrops;
    count = 0;
    start = 0;
    drops = static_cast<WaterStreamDrop*>(
        Effects_AllocBlock(sizeof(WaterStreamDrop) * kMaxDrops, &dropsFromSystem));
    // Without a block the stream holds no drop at all.
    if (!drops) capacity = 0;
    path.Init(kMaxDrops, false);
    launchTimer = 0.0f;
    jetMaterial = Effects_CreateMaterial("fx_watersegment", "WaterStream", &gJetMaterialWarned);
    splatMaterial = Effects_CreateMaterial("fx_watersplat", "WaterStream", &gSplatMaterialWarned);
    sound.Init(0.5f);
}

void WaterStream::Reset() {
    count = 0;
    start = 0;
    path.numNodes = 0;
    path.length = 0.0f;
    launchTimer = 0.0f;
    // An alpha of exactly 0 is what StartSplat takes for a free splat.
    for (WaterSplat& s : splats)
        s.vertex[0].colour[3] = 0.0f;
    sound.StopVoice();
}

void WaterStream::Deinit() {
    Effects_FreeBlock(drops, dropsFromSystem);
    drops = nullptr;
    // With capacity and count at 0, a later Launch returns at once and never touches the null
    // drops.
    capacity = count = start = 0;
    path.Deinit();
    if (jetMaterial) jetMaterial->Destroy();
    if (splatMaterial) splatMaterial->Destroy();
    jetMaterial = splatMaterial = nullptr;
    sound.StopVoice();
}

int WaterStream::LiveSplats() const {
    int n = 0;
    for (const WaterSplat& s : splats)
        n += s.Live() ? 1 : 0;
    return n;
}

// The first launch fills two entries, the flying drop and the held one. Later the held drop itself
// is sent off and a new held one goes in behind it. In a full ring the oldest slot is reused for
// that: start moves on by one and count goes 20, 19, 20. launched refers to a slot, not an index,
// so it still holds after start moves.
void WaterStream::Launch(const OrnVector3& nozzle, const OrnVector3& velocity) {
    if (capacity <= 0) return;
    WaterStreamDrop* launched;
    if (count == 0) {
        launched = &Drop(0);
        count = 2;
    } else {
        launched = &Drop(count - 1);
        if (count == capacity) {
            start = (start + 1) % kMaxDrops;
            count--;
        }
        count++;
    }
    launched->position = nozzle;
    launched->velocity = velocity;
    launched->flying = true;
    WaterStreamDrop& held = Drop(count - 1);
    held = *launched;
    held.velocity = OrnVector3(0.0f, 0.0f, 0.0f);
    held.flying = false;
}

// Live index i becomes 0, while the drops themselves stay in their slots, so references to them
// remain good. With start 18, count 7 and i 3, start becomes 1 and count 4.
void WaterStream::DropOlderThan(int i) {
    start = (start + i) % kMaxDrops;
    count -= i;
}

void WaterStream::StartSplat(const OrnVector3& at) {
    WaterSplat_StartFirstFree(splats, kMaxSplats, at);
}

void WaterStream::HeroTest(WaterStreamDrop& d) {
    if (!gb.sceneManager) return;
    GameCollisionResult hit{};
    Message_ProjectileCollisionTest m;
    m.id = kMsgProjectileCollisionTest;
    m.projectileKind = kHeroTestKind;
    m.start = &d.position;
    m.end = nullptr;
    m.radius = kHeroTestRadius;
    // The height is left out, so the message carries a level direction however steeply the drop
    // falls.
    m.velocity = OrnVector3(d.velocity.x, 0.0f, d.velocity.z);
    m.result = &hit;
    m.distance = -1.0f;
    m.handled = kProjectileNotHandled;
    OrnVector3 at = d.position;
    gb.sceneManager->SendMessage(&m, kPropClassHero, false, &at, kHeroTestRange);
}

void WaterStream::Update(OrnVector3& nozzle, OrnVector3& velocity, OrnVector4& colour) {
    (void)colour;
    const float dt = gUpdateTimeDelta;
    if (launchTimer > 0.0f) {
        launchTimer -= dt;
        if (launchTimer < 0.0f) launchTimer = 0.0f;
    }
    // The timer is 0 after Reset, so the first Update launches at once. Overshoot isn't carried
    // over: with 0.03 second frames the launches are four frames, 0.12 seconds, apart.
    if (launchTimer == 0.0f) {
        launchTimer = kLaunchInterval;
        Launch(nozzle, velocity);
    } else if (count > 0) {
        // Between launches the held drop follows the nozzle, so the curve stays joined to it.
        Drop(count - 1).position = nozzle;
    }

    // Each flying drop in turn, oldest first; the first that lands or reaches the hero ends
    // the pass, and the younger ones move on the next frame.
    for (int i = 0; i < count - 1; i++) {
        WaterStreamDrop& d = Drop(i);
        if (!d.flying) continue;
        d.velocity.y -= kGravity * dt;
        const OrnVector3 step = d.velocity * dt;
        // Where no water is found h stays 0, and a drop below y = 0 lands there as if on water.
        float h = 0.0f;
        float surface = 0.0f;
        if (OrnWater_GetHeight(d.position, &surface, kWaterSearch, kWaterSearch, nullptr))
            h = surface;
        OrnCollisionResult hit;
        // The solid test covers the whole of this frame's step and comes first, so a wall or floor
        // in the way wins over the water and the hero.
        if (OrnCollision_RayCollide(d.position, d.position + step, &hit, ORN_COLLISION_ALL, 0)) {
            d.position = hit.point;
            d.velocity = OrnVector3(0.0f, 0.0f, 0.0f);
            d.flying = false;
            DropOlderThan(i);
            EmitSpray(d.position, kSolidSpray);
            break;
        }
        if (d.position.y >= h) {
            // Without a hero the drop flies on.
            if (const Character* hero = gb.HeroCharacter()) {
                const OrnVector3 head = hero->GetPosition() + OrnVector3(0.0f, kHeroLift, 0.0f);
                if ((d.position - head).MagnitudeSquared() < kHeroReachSquared) {
                    // Unlike a landing, this leaves the drop flying with its velocity, which
                    // HeroTest needs for its message. The drop isn't moved either, so it is tested
                    // from the same place on the next update.
                    DropOlderThan(i);
                    EmitSpray(d.position, kWaterSpray);
                    HeroTest(d);
                    break;
                }
            }
            d.position = d.position + step;
            continue;
        }
        // The water test looks at the position before the step, so a drop can dip below the
        // surface for one frame; it is set back on it here.
        d.position.y = h;
        d.velocity = OrnVector3(0.0f, 0.0f, 0.0f);
        d.flying = false;
        DropOlderThan(i);
        StartSplat(d.position);
        EmitSpray(d.position, kWaterSpray);
        break;
    }

    // A splat started above gets its first fade and spread in this same call.
    for (WaterSplat& s : splats)
        if (s.Live()) s.Update();
    sound.UpdateSource(kLoopSound, true, true, nullptr, 0.0f, &nozzle, 0, -1);
}

void WaterStream::Draw() {
    // The drops and splats are in world space, so no local matrix applies.
    if (View::pCurrentView) View::pCurrentView->SetLocalToWorldMatrix(nullptr);
    for (WaterSplat& s : splats)
        if (s.Live()) s.Draw(splatMaterial);

    path.numNodes = 0;
    path.length = 0.0f;
    // Oldest first, so t = 0 is the landing end and t near 1 is the nozzle.
    for (int i = 0; i < count; i++)
        path.AddNode(Drop(i).position);
    if (path.numNodes <= 1) return;

    Blitter_Particle jet[kJetParticles];
    for (int k = 0; k < kJetParticles; k++) {
        const float t = float(k) / float(kJetParticles);
        const OrnVector3 p = path.GetMeasure(t, &NyxSpline_PositionMixer, nullptr);
        float a = 1.0f;
        // The jet fades at both ends: alpha climbs from 0 at particle 0 to 0.95 at 19, is 1 from
        // 20 to 70, then falls from 0.9 at 71 to 0.1 at 79. All of it is halved below.
        if (k < 20)
            a = float(k) / 20.0f;
        else if (k > 70)
            a = 1.0f - float(k - 70) / 10.0f;
        a = a < 0.0f ? 0.0f : (a > 1.0f ? 1.0f : a);
        Blitter_Particle& b = jet[k];
        b.position[0] = p.x;
        b.position[1] = p.y;
        b.position[2] = p.z;
        b.colour[0] = b.colour[1] = b.colour[2] = 1.0f;
        b.colour[3] = 0.5f * a;
        // The half size narrows from 50 at the landing end to about 20.4 at the nozzle.
        b.halfSize = 30.0f * (1.0f - t) + 20.0f;
        b.frame = 0;
        b.rotation = OrnRand_Float(0.0f, kTwoPi);
    }
    Effects_UseMaterial(jetMaterial);
    jet[0].Draw(kJetParticles);
}
