// The venus trap's blobs: their kind, their trail and their growing test sphere.
#include "game/enemies/venustrapspit.h"

#include <algorithm>
#include <cmath>

#include "engine/core/math/random.h"
#include "engine/fx/particles.h"
#include "game/effects/gameparticles.h"
#include "game/framework/gamecodes.h"
#include "game/framework/gameglobals.h"

namespace {
const float kTinySq = 0.000001f;
// The half-width grows by this much for each particle of the row: particle 2 lies up to 100 to
// either side, particle 0 on the blob.
const float kTrailSpread = 50.0f; // either side, per particle of the frame's row
const float kTestReach = 300.0f;
const OrnVector4 kTrailColour[2] = {OrnVector4(0.2f, 0.3f, 0.2f, 1.0f),
                                    OrnVector4(1.0f, 1.0f, 1.0f, 1.0f)};
} // namespace

// The growth stops at an age of 0.625, where 8 age reaches 5: the small blob then holds 25, the
// big one 100. At age 0 the radius is 0.
float VenusSpit_Radius(int size, float age) {
    return (size ? 20.0f : 5.0f) * std::min(8.0f * age, 5.0f);
}

// The cast drops the fraction: a small blob of age 0.6 gives 2.4 and so 2. The 0.5 added for the
// big one makes it start at 4 instead of 0.
int VenusSpit_TrailCount(int size, float age) {
    return int(size ? std::min(8.0f * (age + 0.5f), 5.0f) : std::min(4.0f * age, 3.0f));
}

float VenusSpit_TrailSize(int size, float age) {
    return size ? std::min(4.0f * (age + 0.5f), 2.0f) : std::min(5.0f * age, 2.0f);
}

template <int Size> void VenusTrap_Proj<Size>::Init(const OrnVector3& pos, const OrnVector3& vel) {
    Projectile::Init(pos, vel);
    // Set at every launch, so that the manager's world hits carry it too.
    if (descriptor) descriptor->projectileKind = kProjectileVenusSpit;
}

template <int Size> void VenusTrap_Proj<Size>::Update() {
    Projectile::Update();
    FootDustParticleSystem* dust = gb.footDustParticleSystem;
    if (!dust) return;
    // The velocity's ground part turned by a right angle, so the row lies level and across the
    // flight. A blob flying straight up or down has no such part; the zero vector then puts the
    // whole row on the blob.
    OrnVector3 side(velocity.z, 0.0f, -velocity.x);
    const float s2 = side.MagnitudeSquared();
    side = s2 > kTinySq ? side * (1.0f / std::sqrt(s2)) : OrnVector3(0.0f, 0.0f, 0.0f);
    const int n = VenusSpit_TrailCount(Size, age);
    const float sizeScale = VenusSpit_TrailSize(Size, age);
    for (int i = 0; i <= n; i++) {
        OrnParticle* p = dust->CreateParticle();
        if (!p) return;
        const float spread = kTrailSpread * float(i);
        const OrnVector3 at = position + side * OrnRand_Float(-spread, spread);
        p->position = OrnVector4(at.x, at.y, at.z, 1.0f);
        p->colour = kTrailColour[Size];
        p->angle = OrnRand_Float(&viewSeed, -kPi, kPi);
        p->sinAngle = std::sin(p->angle);
        p->cosAngle = std::cos(p->angle);
        OrnParticleSystem::Data* d = OrnParticleSystem::DataOf(p);
        d->velocity = OrnVector3(0.0f, 0.0f, 0.0f);
        d->spin = 0.0f;
        d->sizeScale = sizeScale;
    }
}

template <int Size>
bool VenusTrap_Proj<Size>::CheckCharacterCollision(GameCollisionResult* result, int* handled) {
    (void)handled; // what the hit does is the receiver's: the blob flies on
    result->owner = nullptr;
    // A sphere round the frame's path, centred halfway, with half the step plus 300 as its radius:
    // a step of 40 gives 320.
    const OrnVector3 mid = (previousPosition + position) * 0.5f;
    const float reach = kTestReach + (position - mid).Magnitude();
    SendCollisionTest(&position, nullptr, VenusSpit_Radius(Size, age), result, kPropClassHero, mid,
                      reach);
    return false;
}

// The member bodies stand in this file, so both sizes must be instantiated here for the classes
// derived in the header to link.
template class VenusTrap_Proj<0>;
template class VenusTrap_Proj<1>;
