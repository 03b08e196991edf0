// The dragon's flames: their kind and their growing test sphere.
#include "game/enemies/firebreath.h"

#include <algorithm>

#include "game/framework/gamecodes.h"

namespace {
const float kTestReach = 300.0f; // plus half the step
} // namespace

float FireBreath_Radius(float age) {
    return 5.0f * std::min(8.0f * age, 5.0f);
}

void FireBreath_Proj_01::Init(const OrnVector3& pos, const OrnVector3& vel) {
    Projectile::Init(pos, vel);
    // Set at every launch, so that the manager's world hits carry it too.
    if (descriptor) descriptor->projectileKind = kProjectileFireBreath;
}

bool FireBreath_Proj_01::CheckCharacterCollision(GameCollisionResult* result, int* handled) {
    result->owner = nullptr;
    const OrnVector3 mid = (previousPosition + position) * 0.5f;
    const float reach = kTestReach + (position - mid).Magnitude();
    const int reply = SendCollisionTest(&position, nullptr, FireBreath_Radius(age), result,
                                        kPropClassHero, mid, reach);
    if (handled) *handled = reply;
    return result->owner != nullptr;
}
