// The sleep dust: its kind, its trail, its growing test sphere and the gusts that carry it off.
#include "game/enemies/sleepdust.h"

#include <algorithm>
#include <cmath>

#include "engine/core/globals.h"
#include "engine/core/math/random.h"
#include "engine/fx/particles.h"
#include "engine/scene/creationtable.h"
#include "engine/scene/scenemanager.h"
#include "game/effects/gameparticles.h"
#include "game/framework/gamecodes.h"
#include "game/framework/gameglobals.h"
#include "game/gadgets/gustbuster.h"

namespace {
const float kInterval = 0.1f;
const float kTestReach = 300.0f; // plus half the step
const float kGrowRate = 4.0f;
const float kMaxRadius = 2.0f;
const float kCatchSq = 1600.0f; // 40
const float kTrailShare = 0.4f;
const float kTrailAlpha = 0.5f;
const OrnVector4 kTrailColour(0.5f, 0.5f, 1.0f, 1.0f);

// Gives the centre of the step just taken, from the previous to the current position. The trail,
// the hero test and the gust test all measure from this point, so they agree on where a cloud is
// during an update.
OrnVector3 StepMiddle(const Projectile* p) {
    return (p->previousPosition + p->position) * 0.5f;
}
} // namespace

// Grows in a straight line until the cap: an age of 0.25 gives 1, and from 0.5 on the result stays
// 2. A newly launched cloud has radius 0.
float SleepDust_Radius(float age) {
    return std::min(kGrowRate * age, kMaxRadius);
}

void SleepDust_Proj_01::Init(const OrnVector3& pos, const OrnVector3& vel) {
    Projectile::Init(pos, vel);
    // Set at every launch, so that the manager's world hits carry it too.
    if (descriptor) descriptor->projectileKind = kProjectileSleepDust;
    // The pool hands out used clouds, so the trail clock starts over here. With both times at 0
    // the first update emits at once.
    emissionInterval = kInterval;
    nextEmission = 0.0f;
    emittedTime = 0.0f;
}

void SleepDust_Proj_01::Update() {
    Projectile::Update();
    FootDustParticleSystem* dust = gb.footDustParticleSystem;
    // A zero interval would never catch up with the clock.
    if (!dust || !(emissionInterval > 0.0f)) return;
    // This clock is separate from age, which a gust sets back to 0; the trail keeps its rhythm
    // through that.
    emittedTime += gUpdateTimeDelta;
    const OrnVector3 at = StepMiddle(this);
    // Catches up on long frames: a first delta of 0.25 emits for 0, 0.1 and 0.2 and leaves 0.3
    // due, with all three particles at the same midpoint.
    while (emittedTime >= nextEmission) {
        // Must advance before the null check below: when no particle can be had, that one is
        // skipped and the loop still ends.
        nextEmission += emissionInterval;
        OrnParticle* p = dust->CreateParticle();
        if (!p) continue;
        p->position = OrnVector4(at.x, at.y, at.z, 1.0f);
        p->angle = OrnRand_Float(-kPi, kPi);
        p->sinAngle = std::sin(p->angle);
        p->cosAngle = std::cos(p->angle);
        p->colour = kTrailColour;
        OrnParticleSystem::Data* d = OrnParticleSystem::DataOf(p);
        d->spin = OrnRand_Float(-1.0f, 1.0f);
        d->velocity = velocity * kTrailShare;
        d->sizeScale = 1.0f;
        d->alphaScale = kTrailAlpha;
    }
}

bool SleepDust_Proj_01::CheckCharacterCollision(GameCollisionResult* result, int* handled) {
    // Cleared first, because a non-null owner after the sphere test is what counts as a hit.
    result->owner = nullptr;
    const OrnVector3 mid = StepMiddle(this);
    // The added length is half the step, so a step of 40 gives a reach of 320.
    const float reach = kTestReach + (position - mid).Magnitude();
    const int reply = SendCollisionTest(&position, nullptr, SleepDust_Radius(age), result,
                                        kPropClassHero, mid, reach);
    if (handled) *handled = reply;
    if (result->owner) return true;
    // The sphere reaches only the hero: its blower is met by the step's ray.
    return CheckObjectCollision(result);
}

int SleepDust_Proj_01::ResolveHitObject(GameCollisionResult* result) {
    const int reply = Projectile::ResolveHitObject(result);
    // A reflected cloud flies on; any other reply ends it.
    if (reply != kProjectileReflect) SetState(kFinished);
    return reply;
}

// ---- the manager ----

void SleepDust_ProjMgr_01::Init() {
    ProjectileManagerOf<SleepDust_Proj_01>::Init();
    // Null entries are skipped by CatchInGusts, so the manager can update before Resolve has found
    // the blowers.
    gust[0] = gust[1] = nullptr;
}

void SleepDust_ProjMgr_01::Resolve() {
    OrnProp::Resolve();
    OrnSceneManager* scene = gb.sceneManager;
    gust[0] = scene ? OrnPropCreation_AsBuilt<GustBuster_ProjMgr_01>(
                          scene->FindProp("GustBuster_ProjMgr_01"))
                    : nullptr;
    gust[1] = scene ? OrnPropCreation_AsBuilt<GustBuster_ProjMgr_02>(
                          scene->FindProp("GustBuster_ProjMgr_02"))
                    : nullptr;
}

void SleepDust_ProjMgr_01::Update() {
    ProjectileManager::Update();
    CatchInGusts();
}

void SleepDust_ProjMgr_01::CatchInGusts() {
    for (ProjectileManager* g : gust) {
        if (!g) continue;
        for (Projectile* c = liveHead; c; c = c->next) {
            const OrnVector3 mid = StepMiddle(c);
            for (Projectile* s = g->liveHead; s; s = s->next) {
                // Compares squares to avoid a root: 30 apart gives 900 and is caught, 50 apart
                // gives 2500 and is not.
                if ((StepMiddle(s) - mid).MagnitudeSquared() > kCatchSq) continue;
                c->velocity = s->velocity;
                // Besides renewing the life span, this shrinks the hero test sphere back to 0, and
                // it grows again from there.
                c->age = 0.0f;
                // The first shot in range decides within one manager, but a match in the second
                // manager then overwrites the velocity.
                break;
            }
        }
    }
}
