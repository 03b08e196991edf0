// The laser bolt's flight, hits, fade and draw, shared by both bolt types.
#include "game/enemies/laserbolt.h"

#include <algorithm>
#include <cmath>

#include "engine/collision/collision.h"
#include "engine/core/globals.h"
#include "game/effects/laserbeam.h"
#include "game/framework/gamecodes.h"
#include "game/gadgets/weapon.h"
#include "game/hero/hero.h"

namespace {
const float kLookAhead = 0.2f;    // seconds of flight a young bolt reaches ahead
const float kLongestReach = 1.0f; // seconds of flight an old one reaches
const float kFadeRate = 2.0f;     // the fade takes half a second
const float kCharacterReach = 1000.0f;
const int kSparks = 15;
} // namespace

void LaserBolt::Init(const OrnVector3& pos, const OrnVector3& vel) {
    Projectile::Init(pos, vel);
    expiryAge = 0.0f;
}

OrnVector3 LaserBolt::FlightReach() const {
    return velocity * std::min(age + kLookAhead, kLongestReach);
}

OrnVector3 LaserBolt::Reach() const {
    if (state == kHitCharacter || state == kHitObject) return hitPoint - position;
    return FlightReach();
}

float LaserBolt::Fade() const {
    if (expiryAge == 0.0f) return 1.0f;
    return std::max(0.0f, std::min(1.0f, 1.0f - kFadeRate * (age - expiryAge)));
}

int LaserBolt::GlowCount(float length) {
    return LaserBeam_GlowCount(length);
}

void LaserBolt::Update() {
    Projectile::Update();
    if (state == kHitCharacter || state == kHitObject) {
        // The tail has passed the point of impact.
        if (Dot(hitPoint - position, velocity) < 0.0f) SetState(kFinished);
    } else if (state == kExpired) {
        if (kFadeRate * (age - expiryAge) > 1.0f) SetState(kFinished);
    }
}

bool LaserBolt::CheckObjectCollision(GameCollisionResult* result) {
    // The hero is met by the character test, which hurts him; his own collision item would
    // stop the beam as an object that takes no hit.
    OrnCollisionInfo* heroItem = Hero_CollisionInfo();
    const bool heroEnabled = heroItem && heroItem->enabled;
    if (heroItem) heroItem->enabled = false;
    OrnCollisionResult hit;
    hit.Init();
    const bool struck =
        OrnCollision_RayCollide(position, position + FlightReach(), &hit, ORN_COLLISION_ALL, 0);
    if (heroItem) heroItem->enabled = heroEnabled;
    if (!struck) return false;
    result->Init(&hit);
    return true;
}

bool LaserBolt::CheckCharacterCollision(GameCollisionResult* result, int* handled) {
    result->owner = nullptr;
    const OrnVector3 reach = Reach();
    OrnVector3 end = position + reach;
    const OrnVector3 mid = position + reach * 0.5f;
    const int reply =
        SendCollisionTest(&position, &end, 0.0f, result, kPropClassHero, mid, kCharacterReach);
    if (handled) *handled = reply;
    return result->owner != nullptr;
}

int LaserBolt::ResolveHitObject(GameCollisionResult* result) {
    const int reply = Projectile::ResolveHitObject(result);
    SetState(kHitObject);
    hitPoint = result->point;
    return reply;
}

void LaserBolt::ResolveHitCharacter(GameCollisionResult* result, int handled) {
    Projectile::ResolveHitCharacter(result, handled);
    SetState(kHitCharacter);
    hitPoint = result->point;
    Weapon_LightBurst(hitPoint, OrnVector4(1.0f, 0.3f, 0.3f, 1.0f), kSparks,
                      OrnVector3(0.0f, 0.0f, 0.0f));
}

void LaserBolt::ResolveLifeSpanExceeded() {
    Projectile::ResolveLifeSpanExceeded();
    SetState(kExpired);
    expiryAge = age;
}

void LaserBolt::Draw() {
    LaserBeam_Draw(descriptor ? descriptor->material : nullptr, previousPosition, Reach(), position,
                   velocity, RibbonColour(Fade()), age, Fade());
}
