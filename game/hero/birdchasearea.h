// The bird chase's play area, which the companion keeps inside while he flies the chase.
#pragma once
#include "engine/core/math/vector.h"

// "pos" (x, y, z, w) and "radius" of the bird chase's "PlayArea" block, and its "minY" and
// "maxY": a plain record on the companion's floor, handed to him by Rusko::SetBirdChaseRegion.
// Its owner is the bird chase minigame (game/minigames/birdchase.h).
struct BirdChasePlayArea {
    OrnVector4 pos;
    float radius;
    float minY;
    float maxY;

    // A point on the rim (never inside it) at a random angle, at the height plus a draw in
    // [-500, 500), held to at most maxY and then at least minY.
    OrnVector3 RandomBirdPos(float height) const;
};
