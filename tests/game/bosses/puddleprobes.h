// A stand-in for the level's water surfaces in the boss tests: flat rectangles, each with its
// height, answering the handle queries (its handle, its height at a point, a new height) and,
// through the arena probes' water hook, the point query. Off (the real module answers) until a
// test adds a surface; Reset clears it.
#pragma once
#include <vector>

#include "console/types.h"
#include "engine/core/math/vector.h"

namespace PuddleProbes {

struct Surface {
    float x0, z0, x1, z1;
    float height;
};

// The surfaces; a surface's handle is its index plus one in the upper word, 1 in the lower.
std::vector<Surface>& surfaces();
// Adds a surface and switches the stand-in on; its handle.
u64 Add(float x0, float z0, float x1, float z1, float height);
float HeightOf(u64 handle);
void Reset();

} // namespace PuddleProbes
