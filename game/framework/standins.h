// Stand-ins for modules that do not exist yet, each saying what it stands for. The module
// that takes over a function replaces its body here, or deletes it and its callers include
// the real module instead.
#pragma once
#include "engine/fx/particles.h"
#include "engine/scene/prop.h"

// The lowest world y of the level (the minimum of its "WorldMinMax"). Stands for the level
// module: until it exists, the lowest y of the game's collision manager's bounds, or 0 when
// there is no collision manager.
float Level_GetWorldMinY();

// ---- Stand-ins for the event messages and triggers ----

// Stands for the hero, `Dorvin` (the hero issue derives him from Character and deletes this):
// until then the type of `gb.hero`, a bare prop that receives the messages triggers send him.
class Dorvin : public OrnProp {};

// Stands for the game's light particle system of the critters and effects issue: until it
// exists, the row "CLS_LightParticleSystem" makes this plain particle system, so the
// teleporter's spiral has particles to take: small sparks that float (no gravity) and fade
// within a second.
class LightParticleSystem : public OrnParticleSystem {
  public:
    void Init() override;
};
