/*
 * Turns two random draws, angle first and height second, into a point on the play area's rim, with
 * y clamped between its limits.
 */
#include "game/hero/birdchasearea.h"

#include <cmath>

#include "engine/core/math/random.h"

namespace {
const float kTwoPi = 6.2831855f;
const float kHeightSpread = 500.0f;
} // namespace

OrnVector3 BirdChasePlayArea::RandomBirdPos(float height) const {
    const float a = OrnRand_Float(0.0f, kTwoPi);
    float y = height + OrnRand_Float(-kHeightSpread, kHeightSpread);
    if (y > maxY) y = maxY;
    if (y < minY) y = minY;
    return OrnVector3(pos.x + radius * std::cos(a), y, pos.z + radius * std::sin(a));
}
