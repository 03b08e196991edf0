/*
 * Fires a bending light beam in one mode and a ball that bursts repeatedly in the other. The beam
 * is kept as a head, a length and a list of bend points, and both its drawing and its particles
 * walk from the head back through those points until the length is used up. Hits either add a bend
 * or freeze the head, after which Update shrinks and fades the beam before finishing it. The ball
 * keeps its hit point and turns to an exploding state in which a counter paces the bursts. Looks
 * are mostly drawn from the viewSeed random stream, apart from some draws that use the default
 * one.
 */
#include "game/gadgets/lightgun.h"

#include <algorithm>
#include <cmath>

#include "engine/core/globals.h"
#include "engine/core/math/random.h"
#include "engine/core/math/vector.h"
#include "engine/fx/particles.h"
#include "engine/render/blitter.h"
#include "engine/render/material.h"
#include "engine/render/primitive.h"
#include "engine/render/view.h"
#include "engine/scene/scenemanager.h"
#include "game/effects/gameparticles.h"
#include "game/framework/gamecodes.h"
#include "game/framework/gameglobals.h"

namespace {
const float kTwoPi = 2.0f * kPi;
const OrnVector4 kIdleColour(0.1f, 0.9f, 0.1f, 1.0f);
const OrnVector4 kGreen(0.2f, 1.0f, 0.2f, 1.0f);

// Beam.
const float kBeamStartLength = 200.0f;
const float kBeamMaxLength = 300.0f;
const float kBeamFadeRate = 10.0f; // per second: gone 0.1 s after a stop
const float kBeamCharacterReach = 1000.0f;
const float kBeamHalfWidth = 10.0f;
const int kStopSparks = 15;
const int kBounceSparks = 3;

// Exploding shot.
const float kBurstRate = 4.0f; // counter units per second
const float kExplosionRadius = 100.0f;
const float kExplosionReach = 500.0f;
const int kExplosionSparks = 7;
const int kBlobs = 5;

OrnVector3 Direction(const OrnVector3& v) {
    const float sq = v.MagnitudeSquared();
    // Vectors no longer than 0.001 give zero, which avoids dividing by a length of zero.
    if (sq <= 1e-6f) return OrnVector3(0.0f, 0.0f, 0.0f);
    return v * (1.0f / std::sqrt(sq));
}

// A velocity drawn z first, then y, then x, from the visual stream.
OrnVector3 ViewVelocity(float xz, float y) {
    OrnVector3 v;
    v.z = OrnRand_Float(&viewSeed, -xz, xz);
    v.y = OrnRand_Float(&viewSeed, -y, y);
    v.x = OrnRand_Float(&viewSeed, -xz, xz);
    return v;
}

// One light particle, its random fields drawn from the visual stream in the order rotation,
// size factor, velocity (z, y, x, each in [-speed, speed) or [-speedY, speedY) for y), spin.
void LightSpark(LightParticleSystem* lights, const OrnVector3& at, const OrnVector4& colour,
                float sizeLo, float sizeHi, float speed, float speedY, float spin) {
    OrnParticle* p = lights->CreateParticle();
    // Leaves before any random draw, so a particle that can't be made doesn't advance the visual
    // stream.
    if (!p) return;
    const float rotation = OrnRand_Float(&viewSeed, -kPi, kPi);
    const float size = OrnRand_Float(&viewSeed, sizeLo, sizeHi);
    // With a speed of 0 the three velocity draws are skipped too, so a still spark uses three
    // numbers and a moving one six.
    const OrnVector3 v = speed > 0.0f ? ViewVelocity(speed, speedY) : OrnVector3(0, 0, 0);
    const float turn = OrnRand_Float(&viewSeed, -spin, spin);
    Weapon_FillLightParticle(p, at, colour, rotation, size, v, turn);
}

void UseTypeMaterial(const ProjectileManagerDescriptor* d) {
    if (d && d->material) d->material->Use();
    // The shots hand over world positions, so no model matrix may be left over from an earlier
    // draw.
    if (View::pCurrentView) View::pCurrentView->SetLocalToWorldMatrix(nullptr);
}
} // namespace

// ---- the gadget ----

LightGun* LightGun::Create() {
    LightGun* g = ORN_NEW LightGun;
    if (!g) return nullptr;
    g->Init("prop_lightgun");
    g->sparkle.Set(1.0f / 30.0f);
    return g;
}

void LightGun::Resolve() {
    const int node = FindNode("Z_Lig_Fitting_01");
    fireModes[0] = WeaponFireMode{
        0.25f, 2000.0f, FindManager<LightGun_ProjMgr_01>("LightGun_ProjMgr_01"), node, 65, 0.0f};
    fireModes[1] = WeaponFireMode{
        2.0f, 1000.0f, FindManager<LightGun_ProjMgr_02>("LightGun_ProjMgr_02"), node, 68, 0.5f};
    loopingSound[0] = loopingSound[1] = -1;
}

void LightGun::Update() {
    Weapon::Update();
    if (!Weapon_HeroHidesGadget()) DoIdleSparkles(sparkle, kIdleColour, fireModes[1].fireNode);
    if (state != kFiring0 && state != kFiring1) return;
    // Firing sparks share the sparkle timer: while firing it advances twice per frame.
    sparkle.Advance(gUpdateTimeDelta);
    LightParticleSystem* lights = gb.lightParticleSystem;
    if (!lights) return;
    // Turns the state back into a mode index, which needs the two firing states to be neighbours
    // in the enum.
    const int mode = state - kFiring0;
    while (sparkle.Due())
        LightSpark(lights, GetFirePos(mode), kGreen, 0.4f, 1.7f, 50.0f, 50.0f, 4.0f * kPi);
}

// ---- the beam ----

void LightGun_Proj_01::Init(const OrnVector3& pos, const OrnVector3& vel) {
    Projectile::Init(pos, vel);
    // The head starts 200 units ahead of the firing point and the length starts at 200, so the
    // beam reaches exactly back to bendPoints[0]. If the velocity is zero, the head stays at the
    // firing point.
    position = position + Direction(vel) * kBeamStartLength;
    head = position;
    length = kBeamStartLength;
    speed = vel.Magnitude();
    bendPoints[0] = pos;
    bendPointCount = 1;
    fade = 1.0f;
    lastReflectingProp = nullptr;
    // Must come last: Update reads the length, fade, head and bend points set above. It also gives
    // the new beam its first particles at once.
    Update();
}

// With a piece 100 units long, a length of 30 ends 30 units along it and returns 0; a length of
// 130 ends at `to` and returns 30. `out` may be the same variable as `from`, as in Update, because
// `from` is read before `out` is written.
float LightGun_Proj_01::GetRayPortion(const OrnVector3& from, const OrnVector3& to, float length,
                                      OrnVector3* out) {
    const OrnVector3 d = to - from;
    const float distance = d.Magnitude();
    if (length > distance) {
        *out = to;
        return length - distance;
    }
    *out = distance > 0.0f ? from + d * (length / distance) : from;
    return 0.0f;
}

void LightGun_Proj_01::Update() {
    const float dt = gUpdateTimeDelta;
    if (state == kFlying) {
        // Grows at the shot's speed up to the limit: at 2000 units per second a 0.02 s frame takes
        // 200 to 240.
        length = std::min(kBeamMaxLength, length + speed * dt);
        // Taken before the base Update, so the drawn end is where the shot stood before this
        // frame's step. Once the beam has stopped, the head is no longer moved here.
        head = position;
    } else {
        // Length and fade run down together and whichever reaches 0 first ends the shot. At 2000
        // units per second, 300 units would need 0.15 s, so the fade wins after 0.1 s; a beam
        // under 200 units runs out of length first.
        length = std::max(0.0f, length - speed * dt);
        fade = std::max(0.0f, fade - kBeamFadeRate * dt);
        if (length <= 0.0f || fade <= 0.0f) SetState(kFinished);
    }
    Projectile::Update();
    LightParticleSystem* lights = gb.lightParticleSystem;
    if (!lights) return;
    // Particles are strewn from the head backwards, newest bend first, at random gaps of 30 to 90
    // units.
    OrnVector3 at = head;
    float remaining = length;
    int bend = bendPointCount - 1;
    while (remaining > 0.0f && bend >= 0) {
        if (OrnParticle* p = lights->CreateParticle()) {
            OrnVector4 colour;
            // Colour and gap come from the default random stream, while rotation, size and spin
            // come from viewSeed. Moving a draw from one to the other changes what later users of
            // both streams receive.
            colour.z = OrnRand_Float(0.1f, 0.4f);
            colour.y = OrnRand_Float(0.5f, 1.0f);
            colour.x = OrnRand_Float(0.1f, 0.4f);
            colour.w = 1.0f;
            const float rotation = OrnRand_Float(&viewSeed, -kPi, kPi);
            const float size = OrnRand_Float(&viewSeed, 1.0f, 2.0f);
            const float spin = OrnRand_Float(&viewSeed, -kTwoPi, kTwoPi);
            Weapon_FillLightParticle(p, at, colour, rotation, size, OrnVector3(0, 0, 0), spin);
        }
        const float step = OrnRand_Float(30.0f, 90.0f);
        float left = GetRayPortion(at, bendPoints[bend], step, &at);
        // Carries a step round corners. With a bend 50 units back and a step of 80, the walk stops
        // at the bend with 30 left and spends those on the next older piece. It ends early when
        // the firing point is reached.
        while (left > 0.0f) {
            if (--bend < 0) break;
            left = GetRayPortion(at, bendPoints[bend], left, &at);
        }
        remaining -= step;
    }
}

void LightGun_Proj_01::Draw() {
    UseTypeMaterial(descriptor);
    View* view = View::pCurrentView;
    const Matrix camera = view ? view->cameraMatrix : Matrix::identity;
    // Each piece is drawn as two crossed ribbons, one spread along the camera's up axis and one
    // along its right axis. A piece lying along one of these axes would show no width in that
    // ribbon, but still does in the other.
    const OrnVector3 up = camera.GetYAxis() * kBeamHalfWidth;
    const OrnVector3 right = camera.GetXAxis() * kBeamHalfWidth;
    OrnPrimitive(kOrnPrimStrip, 16);
    OrnVector3 start = head;
    float remaining = length;
    for (int i = bendPointCount - 1; i >= 0; i--) {
        OrnVector3 end;
        // What is left of the length passes from piece to piece, so the tail can end in the middle
        // of an older one.
        remaining = GetRayPortion(start, bendPoints[i], remaining, &end);
        DrawBar(start, end, up);
        DrawBar(start, end, right);
        if (remaining <= 0.0f) break;
        start = end;
    }
}

void LightGun_Proj_01::DrawBar(const OrnVector3& a, const OrnVector3& b,
                               const OrnVector3& offset) const {
    OrnSetMatrix(Matrix::identity);
    OrnBegin(4);
    // The fade scales the colour and leaves alpha at 1, so the beam goes dark rather than
    // transparent.
    OrnSetColour(0.2f * fade, fade, 0.2f * fade, 1.0f);
    OrnSetTexCoord1(0.0f, 0.0f);
    OrnSetPosition(a + offset);
    OrnSetTexCoord1(0.25f, 0.0f);
    OrnSetPosition(a - offset);
    OrnSetTexCoord1(0.0f, 1.0f);
    OrnSetPosition(b + offset);
    OrnSetTexCoord1(0.25f, 1.0f);
    OrnSetPosition(b - offset);
    OrnEnd();
}

bool LightGun_Proj_01::CheckObjectCollision(GameCollisionResult* result) {
    // From where the beam was fired to the head: after a bounce this crosses the bend.
    const OrnVector3 saved = position;
    const OrnVector3 savedPrevious = previousPosition;
    // The base test works on the shot's own two positions, so they are swapped for the firing
    // point and the position before this step, then put back. Without the restore, the next step
    // and Reflect would start from the wrong place.
    previousPosition = bendPoints[0];
    position = savedPrevious;
    const bool hit = Projectile::CheckObjectCollision(result);
    position = saved;
    previousPosition = savedPrevious;
    return hit;
}

bool LightGun_Proj_01::CheckCharacterCollision(GameCollisionResult* result, int* handled) {
    result->owner = nullptr;
    const OrnVector3 centre = (position + bendPoints[0]) * 0.5f;
    // A line test of zero radius from the position back to the firing point, sent to enemy targets
    // round its middle. The reply reaches the caller through `handled`, which may be null, while
    // the return value tells whether anyone wrote itself into the result.
    const int reply = SendCollisionTest(&position, &bendPoints[0], 0.0f, result,
                                        kPropClassEnemyTarget, centre, kBeamCharacterReach);
    if (handled) *handled = reply;
    return result->owner != nullptr;
}

int LightGun_Proj_01::ResolveHitObject(GameCollisionResult* result) {
    const int reply = Projectile::ResolveHitObject(result);
    if (reply != kProjectileReflect) {
        SetState(kStoppedOnObject);
        // Pulls the head back to the point of contact, so the beam doesn't stick out beyond what
        // it hit while it fades.
        hitPoint = head = result->point;
        EmitParticles(hitPoint, kStopSparks);
    }
    return reply;
}

// Any reply but reflect stops the beam with sparks. A reflection that Reflect accepts lets it fly
// on, and both cases go on to the hit sound; a refused bounce changes nothing and is silent.
void LightGun_Proj_01::ResolveHitCharacter(GameCollisionResult* result, int handled) {
    if (handled != kProjectileReflect) {
        SetState(kStoppedOnCharacter);
        hitPoint = head = result->point;
        EmitParticles(hitPoint, kStopSparks);
    } else if (!Reflect(result)) {
        return;
    }
    if (!result->owner) return;
    const OrnPropDescriptor* d = result->owner->descriptor;
    // Slot 1 is for enemies and slot 0 for other owners, including those without a descriptor.
    PlayHitSound(d && (d->classMask & kPropClassEnemy) ? 1 : 0, 0);
}

void LightGun_Proj_01::ResolveLifeSpanExceeded() {
    // Not kFinished: Update still has to shrink and fade the beam, and finishes it afterwards.
    SetState(kExpired);
}

bool LightGun_Proj_01::Reflect(GameCollisionResult* result) {
    // The same prop can't turn the beam twice running. The list starts with the firing point, so
    // its four places leave room for three bounces.
    if (result->owner == lastReflectingProp || bendPointCount >= kMaxBendPoints) return false;
    SetState(kFlying);
    const float oldSpeed = velocity.Magnitude();
    const OrnVector3 newDir = BounceDirection(*result);
    velocity = newDir * oldSpeed;
    // Each bounce gives the beam a fresh life span.
    age = 0.0f;
    bendPoints[bendPointCount++] = result->point;
    // Keeps the distance already flown past the contact: a head 40 units beyond it is put 40 units
    // along the new direction. The right side reads the old position, so the distance must be
    // taken before it is overwritten.
    position = result->point + newDir * (position - result->point).Magnitude();
    lastReflectingProp = result->owner;
    EmitParticles(result->point, kBounceSparks);
    return true;
}

void LightGun_Proj_01::EmitParticles(const OrnVector3& at, int count) const {
    LightParticleSystem* lights = gb.lightParticleSystem;
    if (!lights) return;
    for (int i = 0; i < count; i++)
        LightSpark(lights, at, kGreen, 2.0f, 3.0f, 100.0f, 100.0f, kTwoPi);
}

void LightGun_ProjMgr_01::LoadDone() {
    ProjectileManager::LoadDone();
    if (ProjectileManagerDescriptor* d = Type()) {
        d->projectileKind = kProjectileLightBeam;
        // ResolveHitCharacter picks from these slots: 1 for enemies, 0 for the rest.
        d->hitSound[0] = 66;
        d->hitSound[1] = 67;
        d->hitSound[2] = 66;
    }
}

// ---- the exploding shot ----

void LightGun_Proj_02::Init(const OrnVector3& pos, const OrnVector3& vel) {
    Projectile::Init(pos, vel);
    pulse = 1.0f;
    trail.Set(1.0f / 30.0f);
    burstCounter = 0.0f;
}

void LightGun_Proj_02::Update() {
    const float dt = gUpdateTimeDelta;
    Projectile::Update();
    // Smooths the flicker by keeping three quarters of the old value: from 1, a draw of 4 gives
    // 1.75. Starting at 1, the pulse stays between 0.25 and 4.
    pulse = 0.75f * pulse + 0.25f * OrnRand_Float(&viewSeed, 0.25f, 4.0f);
    if (state == kExploding) {
        // A burst goes off whenever the counter passes a whole number, which is every 0.25 s at 4
        // units per second. With StartExplosions making the first, the passes from 1 to 7 bring
        // the total to eight, and the frame after the last finishes the shot.
        const int old = int(burstCounter);
        burstCounter += kBurstRate * dt;
        if (int(burstCounter) != old) Explode();
        if (old > 6) state = kFinished;
    }
    LightParticleSystem* lights = gb.lightParticleSystem;
    // The trail belongs to flight alone; its sparks appear at the previous position, behind the
    // ball.
    if (state != kFlying || !lights) return;
    trail.Advance(dt);
    while (trail.Due())
        LightSpark(lights, previousPosition, kGreen, 2.0f, 4.0f, 200.0f, 100.0f, 4.0f * kPi);
}

void LightGun_Proj_02::Draw() {
    UseTypeMaterial(descriptor);
    if (state == kExploding) return;
    Blitter_Particle blobs[kBlobs];
    const float rotation = std::fmod(10.0f * age, kTwoPi);
    for (int i = 0; i < kBlobs; i++) {
        const float t = 0.2f * float(i);
        const float f = 1.0f - t;
        // Blobs trail back by 0.01 s of flight apiece: at 1000 units per second they sit 0, 10,
        // 20, 30 and 40 units behind. Brightness falls from 1 to 0.2 on the way, and at a pulse of
        // 1 the half size falls from 22.5 to 10.5.
        const OrnVector3 at = position - velocity * (t * 0.05f);
        Blitter_Particle& b = blobs[i];
        b.position[0] = at.x;
        b.position[1] = at.y;
        b.position[2] = at.z;
        b.colour[0] = 0.2f * f;
        b.colour[1] = f;
        b.colour[2] = 0.2f * f;
        b.colour[3] = 1.0f;
        b.halfSize = 15.0f * pulse * (0.5f + f);
        b.frame = 0;
        b.rotation = rotation;
    }
    // Called on the first element for the whole array, so the blobs must stay contiguous.
    blobs[0].Draw(kBlobs);
}

int LightGun_Proj_02::ResolveHitObject(GameCollisionResult* result) {
    const int reply = Projectile::ResolveHitObject(result);
    if (reply != kProjectileReflect) {
        // Must be set before StartExplosions, whose first burst is placed round it at once.
        hitPoint = result->point;
        StartExplosions();
    }
    return reply;
}

void LightGun_Proj_02::ResolveHitCharacter(GameCollisionResult* result, int handled) {
    // The base class goes first because StartExplosions has to have the last word on the state.
    Projectile::ResolveHitCharacter(result, handled);
    if (handled == kProjectileReflect) return;
    hitPoint = result->point;
    StartExplosions();
}

void LightGun_Proj_02::ResolveLifeSpanExceeded() {
    Projectile::ResolveLifeSpanExceeded();
    hitPoint = position;
    StartExplosions();
}

void LightGun_Proj_02::StartExplosions() {
    burstCounter = 0.0f;
    Explode();
    state = kExploding; // written directly over the finish, so the manager keeps the shot
}

void LightGun_Proj_02::Explode() {
    OrnVector3 offset;
    // The box reaches from 20 below to 150 above the hit point, so most bursts are above it.
    offset.z = OrnRand_Float(-100.0f, 100.0f);
    offset.y = OrnRand_Float(-20.0f, 150.0f);
    offset.x = OrnRand_Float(-100.0f, 100.0f);
    OrnVector3 centre = hitPoint + offset;
    GameCollisionResult result{};
    // The result isn't read here; the test is sent for what the receivers make of it. It comes
    // before the check for lights, so a burst still reaches enemies when there is no particle
    // system.
    SendCollisionTest(&centre, nullptr, kExplosionRadius, &result, kPropClassEnemyTarget, centre,
                      kExplosionReach);
    LightParticleSystem* lights = gb.lightParticleSystem;
    if (!lights) return;
    // One large, still flash at the centre, then smaller sparks flying out of it.
    LightSpark(lights, centre, kGreen, 15.0f, 20.0f, 0.0f, 0.0f, 4.0f * kPi);
    for (int i = 0; i < kExplosionSparks; i++)
        LightSpark(lights, centre, kGreen, 4.0f, 8.0f, 200.0f, 100.0f, 4.0f * kPi);
}

void LightGun_ProjMgr_02::LoadDone() {
    ProjectileManager::LoadDone();
    if (ProjectileManagerDescriptor* d = Type()) d->projectileKind = kProjectileLightShot;
}
