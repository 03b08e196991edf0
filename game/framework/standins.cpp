#include "game/framework/standins.h"

#include "engine/collision/colmanager.h"
#include "game/framework/gameglobals.h"

float Level_GetWorldMinY() {
    if (!gb.collisionManager) return 0.0f;
    return gb.collisionManager->GetBounds().min.y;
}

// ---- Stand-ins for the event messages and triggers ----

void LightParticleSystem::Init() {
    OrnParticleSystem::Init();
    halfWidth = halfHeight = 5.0f;
    gravity = OrnVector3(0.0f, 0.0f, 0.0f);
    SetMaxParticleAge(1.0f);
}
