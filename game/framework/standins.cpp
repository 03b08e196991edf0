#include "game/framework/standins.h"

#include "engine/collision/colmanager.h"
#include "game/framework/gameglobals.h"
#include "game/framework/shadownodes.h"
#include "game/framework/trelliplayer.h"

float Level_GetWorldMinY() {
    if (!gb.collisionManager) return 0.0f;
    return gb.collisionManager->GetBounds().min.y;
}

// ---- characters and drop shadows ----

void Enemy::RegisterEnemyShadows() {
    static const char* const kNames[] = {
        "BULLY",       "NINJA",  "TAVIK", "CANNIBAL", "CANNIBAL1", "CANNIBAL2", "DRAGON",
        "WitchDoctor", "PIRATE", "LEVI",  "MIREL",    "Vexotous",  "Zarn",      "NIN1",
        "NIN2",        "PIR1",   "PIR2",  "BUL",      "MRL",       "YQ",        "WQ"};
    for (const char* name : kNames)
        NyxTrelliPlayer::RegisterDropShadow(name, gEnemyStaticShadowNodes);
}
// ---- end of characters and drop shadows ----
