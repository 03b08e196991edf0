// The giant octopus's ink: a passive pool of large dark clouds that swell, slow in the water and
// fade over ten seconds. The level holds one, found by instance name at the level start; the
// octopus emits into it while it squirts, and the hero empties it when a cutscene starts.
#pragma once
#include "game/effects/gameparticles.h"

// The ink's opacity and size over a particle's life (time 0 to 1, alpha, size).
extern OrnParticleSystem::Envelope gSquidInkEnvelope[5];

class SquidInkParticleSystem : public GameParticleSystem {
  public:
    void Init() override;
};
