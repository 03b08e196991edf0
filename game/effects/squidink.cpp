#include "game/effects/squidink.h"

OrnParticleSystem::Envelope gSquidInkEnvelope[5] = {
    {0.0f, 1.0f, 1.0f, 0, 0}, {0.3f, 0.9f, 7.0f, 0, 0}, {0.4f, 0.8f, 8.0f, 0, 0},
    {0.8f, 0.5f, 5.0f, 0, 0}, {1.0f, 0.0f, 4.0f, 0, 0},
};

void SquidInkParticleSystem::Init() {
    // Velocities keep 98% an update, so a cloud thrown at 3000 drifts to a stop.
    InitSystem(10.5f, 0.0f, 0.98f, gSquidInkEnvelope, 5, 10.0f);
}
