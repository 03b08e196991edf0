// Demo only: the spawner type of the demo yard, until the enemies and the bosses bring their
// own. It releases the demo's pooled figures (the type "DemoSpawnFigure") and plays the
// animations "idle", "spawn" and "spawnend" of its animation script where it has them.
#pragma once
#include "game/props/breakables/spawner.h"

// The type name of the figures the demo spawners release.
extern const char* const kDemoSpawnFigureType; // "DemoSpawnFigure"

class DemoSpawnerDescriptor : public SpawnerPropDescriptor {
  public:
    void Init() override;
    void LoadDone() override;
};
