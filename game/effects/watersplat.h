// One flat splash on water: a square of four strip vertices that spreads along its diagonals
// at 200 units a second and fades by its frame time, its texture turned about its centre. It
// is free when its first vertex's alpha is exactly 0.
#pragma once
#include "engine/core/math/vector.h"
#include "engine/render/blitter.h"

class Material;

class WaterSplat {
  public:
    float angle; // texture rotation about (0.5, 0.5), radians
    Blitter_TriStrip vertex[4];

    bool Live() const { return vertex[0].colour[3] > 0.0f; }
    // A new splat round a point: its centre moved by up to 25 in x, then z (the game's random
    // sequence), raised by 5, 100 across, white at alpha 0.75, turned by a random angle.
    void Start(const OrnVector3& at);
    void Update();
    void Draw(Material* m);
};

// Starts the first free splat of a pool round a point; none when all are live.
void WaterSplat_StartFirstFree(WaterSplat* splats, int count, const OrnVector3& at);
