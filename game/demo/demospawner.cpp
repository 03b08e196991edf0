/*
 * Sets up a spawner descriptor with its figure type and, given an animation script, its
 * animations.
 */
#include "game/demo/demospawner.h"

#include "engine/fx/animscript.h"

const char* const kDemoSpawnFigureType = "DemoSpawnFigure";

void DemoSpawnerDescriptor::Init() {
    SpawnerPropDescriptor::Init();
    spawnTypeName = kDemoSpawnFigureType;
}

void DemoSpawnerDescriptor::LoadDone() {
    if (animScript) {
        idleAnim = animScript->GetAnim("idle");
        spawnAnim = animScript->GetAnim("spawn");
        spawnEndAnim = animScript->GetAnim("spawnend");
    }
    // Comes last, so that the base finds the animations set.
    SpawnerPropDescriptor::LoadDone();
}
