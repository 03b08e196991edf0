// The demo level's own extras, made, updated and drawn by the level until their classes
// exist: the omni light, the meadow, curtain and cable, the dust and the breakable crate, the
// moving crate, the debug view of lines with its traverser marker, and the pool's swell; and
// the light particle system the teleporter's spiral takes its particles from.
#pragma once
#include "engine/fx/particles.h"

// Stands for the game's light particle system of the critters and effects issue: until it
// exists, the row "CLS_LightParticleSystem" makes this plain particle system, so the
// teleporter's spiral has particles to take: small sparks that float (no gravity) and fade
// within a second.
class LightParticleSystem : public OrnParticleSystem {
  public:
    void Init() override;
};

void DemoExtras_Create();
void DemoExtras_Update();
// step 5: after the solid layer; step 10: after the last layers.
void DemoExtras_Draw(int step);
void DemoExtras_Destroy();
