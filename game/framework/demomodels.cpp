#include "game/framework/demomodels.h"

#include "engine/anim/animation.h"
#include "engine/fx/animscript.h"
#include "engine/render/model.h"
#include "engine/render/omnilight.h"
#include "engine/sound/nyxsound.h"

namespace {

// The walker's animation script plays its looping walk at 30 frames a second and names the
// footstep sounds; the model is the script's.
OrnAnimScript* sWalkerScript = nullptr;
// The walker stands on the floor about 800 units in front of the camera, left of its line
// of sight.
const OrnVector3 kWalkerPosition(-180.0f, 0.0f, -480.0f);
const float kWalkerYaw = 2.3f;
Model* sWalker = nullptr;
OmniLight* sLight = nullptr;

} // namespace

void DemoModels_Create() {
    DemoModels_Destroy();
    sWalkerScript = OrnAnimScript::Create("demo_walker");
    sWalker = sWalkerScript ? sWalkerScript->model : nullptr;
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
    if (sWalkerScript) sWalkerScript->SetAnim(sWalkerScript->GetAnim("walk"), 1.0f, 0.0f, 0);
}

void DemoModels_Update() {
    if (!sWalkerScript || !sWalker) return;
    sWalkerScript->Animate(sWalker->animation, -1);
    // The steps crossed by this update sound at the walker.
    OrnVector3 at = sWalker->placement.GetTranslation();
    NyxSound_Play3d(sWalkerScript, &at, 0, 0.0f, 0.0f);
}

void DemoModels_Draw() {
    if (sWalker) sWalker->Draw(nullptr);
}

void DemoModels_Destroy() {
    // The script destroys its model with it.
    if (sWalkerScript) sWalkerScript->Destroy();
    if (sLight) OmniLight_Destroy(sLight);
    sWalkerScript = nullptr;
    sWalker = nullptr;
    sLight = nullptr;
}

Model* DemoModels_Walker() {
    return sWalker;
}

OmniLight* DemoModels_Light() {
    return sLight;
}
