#include "game/framework/demomodels.h"

#include "engine/system/system.h"
#include "engine/anim/animation.h"
#include "engine/render/model.h"
#include "engine/render/omnilight.h"

namespace {

const float kWalkFrames = 40.0f; // the walk's loop, at 30 frames a second
Model* sWalker = nullptr;
OmniLight* sLight = nullptr;
float sFrame = 0.0f;

} // namespace

void DemoModels_Create() {
    DemoModels_Destroy();
    sWalker = Model::Create("demo_walker", "demo_walk");
    if (sWalker) {
        sWalker->SetPosition(OrnVector3(3.0f, -2.5f, 9.0f));
        sWalker->SetRotation(OrnVector3(0.0f, 0.4f, 0.0f));
    }
    sLight = OmniLight_Create();
    if (sLight) {
        sLight->colour = OrnVector4(1.0f, 0.55f, 0.2f, 1.0f);
        sLight->position = OrnVector3(2.0f, -1.0f, 7.8f);
        sLight->range = 10.0f;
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
