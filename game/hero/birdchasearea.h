// The bird chase's play area, which the companion keeps inside while he flies the chase.
#pragma once
#include "engine/core/math/vector.h"

// "pos" (x, y, z, w), "radius", "minY" and "maxY": a plain record on the companion's floor,
// handed to him by Rusko::SetBirdChaseRegion. Its owner is the bird chase minigame
// (game/minigames/birdchase.h), which is still a stand-in and makes none yet.
struct BirdChasePlayArea {
    OrnVector4 pos;
    float radius;
    float minY;
    float maxY;
};
