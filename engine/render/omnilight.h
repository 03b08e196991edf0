// Omni lights: a pool of 32 coloured point lights with a range, placed by the game. Model
// drawing asks for the lights that reach a model, nearest to the camera first; grass colours
// its vertices with CalculateColor. A game state can hide every light at once.
#pragma once
#include "engine/core/math/vector.h"

enum { kOmniLightCount = 32 };

class OmniLight {
  public:
    OrnVector4 colour; // red, green, blue in 0..1
    OrnVector3 position;
    float range;
    float rangeSquared; // kept equal to range squared by the game
    float inverseRange;
    float inverseRangeSquared;
    bool enabled;

    // This light's contribution at a surface point: quadratic fall-off over the range times
    // the facing term (either side of the surface); alpha 1.
    OrnVector4 CalculateColor(const OrnVector3& point, const OrnVector3& normal) const;
};

void OmniLight_InitModule();
// Releases the pool: no light is in use.
void OmniLight_DeinitModule();
// A free light, disabled, at the origin, black; null when all 32 are in use.
OmniLight* OmniLight_Create();
void OmniLight_Destroy(OmniLight* light);
// Returns the previous value.
bool OmniLight_SuspendAll(bool suspend);
// The light reaching the sphere that lies nearest to the camera; null when none (or while
// suspended).
OmniLight* OmniLight_FindNearest(const OrnVector3& point, float radius);
// Up to max lights (at most 32) reaching the sphere, nearest to the camera first.
int OmniLight_FindNearestGroup(const OrnVector3& point, float radius, OmniLight** out, int max);
// The lights in use (tests and tools).
int OmniLight_Count();
