// The demo level's animated model and omni light, kept by the temporary demo loader until a
// prop class that draws its model exists: a skinned walker playing its looping walk in front
// of the camera (from its animation script "demo_walker.bad", whose footsteps sound at the
// walker), lit by the view's lights and by an omni light between it and the statue.
#pragma once

class Model;
class OmniLight;

void DemoModels_Create();
// Advances the walk by the frame time and plays the footsteps it crossed.
void DemoModels_Update();
void DemoModels_Draw();
void DemoModels_Destroy();
Model* DemoModels_Walker();
OmniLight* DemoModels_Light();
