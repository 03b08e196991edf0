// The bird chase minigame.
#pragma once
#include "engine/core/math/vector.h"

// The minigame's play area (a stand-in until the minigames are built):
// "pos" (x, y, z, w), "radius", "minY" and "maxY".
struct BirdChasePlayArea {
    OrnVector4 pos;
    float radius;
    float minY;
    float maxY;
};
