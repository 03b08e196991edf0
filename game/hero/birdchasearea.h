// The bird chase's play area, which the companion keeps inside while he flies the chase.
#pragma once
#include "engine/core/math/vector.h"

// The minigame's play area (a stand-in until the minigames are built):
// "pos" (x, y, z, w), "radius", "minY" and "maxY". A plain record on the companion's floor; the
// bird chase minigame (game/minigames/birdchase.h) hands him one.
struct BirdChasePlayArea {
    OrnVector4 pos;
    float radius;
    float minY;
    float maxY;
};
