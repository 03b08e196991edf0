// The node tables of the classes that cast node shadows, named after their owners: each ends
// with an entry whose name is null. The owners' lists resolve the node indexes on their models.
#pragma once
#include "game/framework/dropshadow.h"

extern const DropShadowNode gDorvinShadowNodes[];
extern const DropShadowNode gRuskoShadowNodes[];
extern const DropShadowNode gSumoShadowNodes[];
extern const DropShadowNode gDorvinBotShadowNodes[];
extern const DropShadowNode gVexobotShadowNodes[];
// The default of every enemy type.
extern const DropShadowNode gEnemyStaticShadowNodes[];
extern const DropShadowNode gZorVanStaticShadowNodes[];
extern const DropShadowNode gSecurityBotStaticShadowNodes[];
extern const DropShadowNode gScienceBotStaticShadowNodes[];
