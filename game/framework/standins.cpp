#include "game/framework/standins.h"

#include "engine/collision/colmanager.h"
#include "game/framework/gameglobals.h"

float Level_GetWorldMinY() {
    if (!gb.collisionManager) return 0.0f;
    return gb.collisionManager->GetBounds().min.y;
}
