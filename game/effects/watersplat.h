// One flat splash on water: a square of four strip vertices that spreads along its diagonals
// at 200 units a second and fades by its frame time, its texture turned about its centre. It
// is free when its first vertex's alpha is exactly 0.
#pragma once
#include "engine/render/blitter.h"

class Material;

class WaterSplat {
  public:
    float angle; // texture rotation about (0.5, 0.5), radians
    Blitter_TriStrip vertex[4];

    bool Live() const { return vertex[0].colour[3] > 0.0f; }
    void Update();
    void Draw(Material* m);
};
