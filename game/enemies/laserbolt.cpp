// The laser bolt's flight, hits, fade and draw, shared by both bolt types.
#include "game/enemies/laserbolt.h"

#include <algorithm>
#include <cmath>

#include "engine/collision/collision.h"
#include "engine/core/globals.h"
#include "engine/core/math/nyxmath.h"
#include "engine/render/blitter.h"
#include "engine/render/material.h"
#include "engine/render/view.h"
#include "game/framework/gamecodes.h"
#include "game/gadgets/weapon.h"

namespace {
const float kLookAhead = 0.2f;    // seconds of flight a young bolt reaches ahead
const float kLongestReach = 1.0f; // seconds of flight an old one reaches
const float kFadeRate = 2.0f;     // the fade takes half a second
const float kCharacterReach = 1000.0f;
const float kRibbonHalfWidth = 30.0f;
const float kGlowSpacing = 20.0f;
const int kGlowMax = 20;
const int kSparks = 15;

OrnVector3 CrossRH(const OrnVector3& a, const OrnVector3& b) {
    return OrnVector3(a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x);
}

void Vertex(Blitter_TriStrip& v, const OrnVector3& at, const OrnVector3& colour, float u, float t) {
    v.position[0] = at.x;
    v.position[1] = at.y;
    v.position[2] = at.z;
    v.colour[0] = colour.x;
    v.colour[1] = colour.y;
    v.colour[2] = colour.z;
    v.colour[3] = 1.0f;
    v.u = u;
    v.v = t;
}

// A ribbon from the tail a (in the colour) to the head b (black), spread by w either side.
void Ribbon(const OrnVector3& a, const OrnVector3& b, const OrnVector3& w, const OrnVector3& colour,
            float u0, float u1) {
    const OrnVector3 black(0.0f, 0.0f, 0.0f);
    Blitter_TriStrip strip[4];
    Vertex(strip[0], b + w, black, u0, 0.0f);
    Vertex(strip[1], b - w, black, u1, 0.0f);
    Vertex(strip[2], a + w, colour, u0, 1.0f);
    Vertex(strip[3], a - w, colour, u1, 1.0f);
    strip[0].Draw(4, 1.0f);
}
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
    const float n = length / kGlowSpacing;
    // A NaN or a huge length is held to the bounds before the conversion.
    if (!(n >= 1.0f)) return 1;
    if (n >= float(kGlowMax)) return kGlowMax;
    return int(n);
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
    OrnCollisionResult hit;
    hit.Init();
    if (!OrnCollision_RayCollide(position, position + FlightReach(), &hit, ORN_COLLISION_ALL, 0))
        return false;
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
    if (descriptor && descriptor->material) descriptor->material->Use();
    if (View::pCurrentView) View::pCurrentView->SetLocalToWorldMatrix(nullptr);
    const OrnVector3 w =
        Tools_NormaliseOrZero(CrossRH(OrnVector3(0.0f, 1.0f, 0.0f), velocity)) * kRibbonHalfWidth;
    const OrnVector3 up(0.0f, kRibbonHalfWidth, 0.0f);
    const OrnVector3 b = Reach();
    const float f = Fade();
    const OrnVector3 colour = RibbonColour(f);
    const OrnVector3 tail = previousPosition;
    const OrnVector3 head = tail + b;
    Ribbon(tail, head, w, colour, 0.0f, 0.25f);
    Ribbon(tail, head, up, colour, 0.75f, 1.0f);
    const int n = GlowCount(b.Magnitude());
    Blitter_Particle glow[kGlowMax];
    for (int i = 0; i < n; i++) {
        const float t = float(i) / float(n);
        const OrnVector3 at = position + b * t;
        const float c = f * std::min(0.4f * age * t, 0.2f);
        Blitter_Particle& q = glow[i];
        q.position[0] = at.x;
        q.position[1] = at.y;
        q.position[2] = at.z;
        q.colour[0] = q.colour[1] = q.colour[2] = c;
        q.colour[3] = 1.0f;
        q.halfSize = 30.0f * (0.8f + t);
        q.frame = 0;
        q.rotation = 2.0f * kPi * age * t;
    }
    glow[0].Draw(n);
}
