/*
 * Holds at most one omni light in sLight; DemoModels_Light returns null before creation, after
 * destruction, or when OmniLight_Create gives nothing.
 */
#include "game/demo/demomodels.h"

#include "engine/core/math/vector.h"
#include "engine/render/omnilight.h"

namespace {

// Over the floor west of the camera's line of sight, 75 units up.
const OrnVector3 kLightPosition(-230.0f, 75.0f, -540.0f);
const float kLightRange = 500.0f;
OmniLight* sLight = nullptr;

} // namespace

void DemoModels_Create() {
    DemoModels_Destroy();
    sLight = OmniLight_Create();
    if (!sLight) return;
    sLight->colour = OrnVector4(1.0f, 0.55f, 0.2f, 1.0f);
    sLight->position = kLightPosition;
    sLight->range = kLightRange;
    // The three values below must follow the range: 500 gives a square of 250000, an inverse of
    // 0.002 and an inverse square of 0.000004.
    sLight->rangeSquared = kLightRange * kLightRange;
    sLight->inverseRange = 1.0f / kLightRange;
    sLight->inverseRangeSquared = 1.0f / sLight->rangeSquared;
    sLight->enabled = true;
}

void DemoModels_Destroy() {
    if (sLight) OmniLight_Destroy(sLight);
    sLight = nullptr;
}

OmniLight* DemoModels_Light() {
    return sLight;
}
