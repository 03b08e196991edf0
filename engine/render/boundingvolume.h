// The box of a model, a sub-object, a water piece or a grass strip: minimum corner,
// bounding-sphere radius, box size; the box spans minimum to minimum plus size.
#pragma once
#include "console/types.h"

struct BoundingVolume {
    float min[3];
    float radius;
    float size[3];
    u32 spare;
};
static_assert(sizeof(BoundingVolume) == 32, "BoundingVolume keeps its 32-byte layout");
