#include "game/framework/demomodels.h"

#include "engine/system/system.h"
#include "engine/anim/animation.h"
#include "engine/render/model.h"
#include "engine/render/omnilight.h"

namespace {

const float kWalkFrames = 40.0f; // the walk's loop, at 30 frames a second
// The walker stands on the floor about 800 units in front of the camera, left of its line
// of sight.
const OrnVector3 kWalkerPosition(-180.0f, 0.0f, -480.0f);
const float kWalkerYaw = 2.3f;
Model* sWalker = nullptr;
OmniLight* sLight = nullptr;
float sFrame = 0.0f;

} // namespace

void DemoModels_Create() {
    DemoModels_Destroy();
    sWalker = Model::Create("demo_walker", "demo_walk");
    if (sWalker) {
        sWalker->SetPosition(kWalkerPosition);
        sWalker->SetRotation(OrnVector3(0.0f, kWalkerYaw, 0.0f));
    }
    sLight = OmniLight_Create();
    if (sLight) {
        sLight->colour = OrnVector4(1.0f, 0.55f, 0.2f, 1.0f);
        sLight->position = kWalkerPosition + OrnVector3(-50.0f, 75.0f, -60.0f);
        sLight->range = 500.0f;
        sLight->rangeSquared = sLight->range * sLight->range;
        sLight->inverseRange = 1.0f / sLight->range;
        sLight->inverseRangeSquared = 1.0f / sLight->rangeSquared;
        sLight->enabled = true;
    }
    sFrame = 0.0f;
}

void DemoModels_Update() {
    if (!sWalker || !sWalker->animation) return;
    sFrame += 30.0f * gUpdateTimeDelta;
    while (sFrame >= kWalkFrames)
        sFrame -= kWalkFrames;
    sWalker->animation->Tween(sFrame, 1.0f);
}

void DemoModels_Draw() {
    if (sWalker) sWalker->Draw(nullptr);
}

void DemoModels_Destroy() {
    if (sWalker) sWalker->Destroy();
    if (sLight) OmniLight_Destroy(sLight);
    sWalker = nullptr;
    sLight = nullptr;
}

Model* DemoModels_Walker() {
    return sWalker;
}

OmniLight* DemoModels_Light() {
    return sLight;
}
