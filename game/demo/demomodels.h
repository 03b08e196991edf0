// The demo level's omni light, kept by the temporary demo loader until the level's lights are
// props: a warm light over the floor between the walking character's loop and the statue,
// lighting the skinned models near it besides the view's lights.
#pragma once

class OmniLight;

void DemoModels_Create();
void DemoModels_Destroy();
OmniLight* DemoModels_Light();
