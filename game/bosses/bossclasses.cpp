#include "game/bosses/bossclasses.h"

#include "engine/scene/creationregistry.h"
#include "game/bosses/dorvinbot.h"
#include "game/bosses/mirel.h"
#include "game/bosses/msbrask.h"
#include "game/bosses/tavik.h"
#include "game/bosses/vexobot.h"
#include "game/bosses/vexobotmine.h"
#include "game/bosses/vexobotshots.h"
#include "game/bosses/w6ccontroller.h"
#include "game/bosses/vexotus.h"
#include "game/bosses/waterarena.h"
#include "game/bosses/zorvan.h"

namespace {
const OrnPropCreationTable kRows[] = {
    // The action figures of the world-2 levels and boss.
    {"CLS_ZorVan", OrnPropCreation_NewDescriptor<ZorVanDescriptor>,
     OrnPropCreation_NewProp<ZorVan>},
    // The world-2 boss and his two effects.
    {"CLS_Tavik", OrnPropCreation_NewDescriptor<TavikDescriptor>, OrnPropCreation_NewProp<Tavik>},
    {"CLS_TavikMagneticEffect", OrnPropCreation_NewDescriptor<TavikMagneticEffectDescriptor>,
     OrnPropCreation_NewProp<TavikMagneticEffect>},
    {"CLS_TavikAttackEffect", OrnPropCreation_NewDescriptor<TavikAttackEffectDescriptor>,
     OrnPropCreation_NewProp<TavikAttackEffect>},
    // The world-3 boss and her fireball.
    {"CLS_MsBrask", OrnPropCreation_NewDescriptor<MsBraskDescriptor>,
     OrnPropCreation_NewProp<MsBrask>},
    {"CLS_MsBraskFireball", OrnPropCreation_NewDescriptor<OrnPropDescriptor>,
     OrnPropCreation_NewProp<MsBraskFireball>},
    // The flooded arena of world five: piston platforms, valves, pipe bulges, steam ruvs and
    // the boss's water bomb.
    {"CLS_PistonPlatform", OrnPropCreation_NewDescriptor<PistonPlatformDescriptor>,
     OrnPropCreation_NewProp<PistonPlatform>},
    {"CLS_WaterValve", OrnPropCreation_NewDescriptor<WaterValveDescriptor>,
     OrnPropCreation_NewProp<WaterValve>},
    {"CLS_WaterPipeBulge", OrnPropCreation_NewDescriptor<WaterPipeBulgeDescriptor>,
     OrnPropCreation_NewProp<WaterPipeBulge>},
    {"CLS_SteamRuv", OrnPropCreation_NewDescriptor<SteamRuvDescriptor>,
     OrnPropCreation_NewProp<SteamRuv>},
    {"CLS_WaterBomb", OrnPropCreation_NewDescriptor<OrnPropDescriptor>,
     OrnPropCreation_NewProp<WaterBomb>},
    // Its bosses: the water boss and the platform-hopping hunter.
    {"CLS_Mirel", OrnPropCreation_NewDescriptor<MirelDescriptor>, OrnPropCreation_NewProp<Mirel>},
    {"CLS_Gorbin", OrnPropCreation_NewDescriptor<GorbinDescriptor>,
     OrnPropCreation_NewProp<Gorbin>},
    // The final level's round controller and its boss.
    {"CLS_W6C_Controller", OrnPropCreation_NewDescriptor<OrnPropDescriptor>,
     OrnPropCreation_NewProp<W6C_Controller>},
    {"CLS_Vexobot", OrnPropCreation_NewDescriptor<VexobotDescriptor>,
     OrnPropCreation_NewProp<Vexobot>},
    {"CLS_Vexobot_ProjMgr_01", OrnPropCreation_NewDescriptor<Vexobot_ProjMgr_01Descriptor>,
     OrnPropCreation_NewProp<Vexobot_ProjMgr_01>},
    {"CLS_Vexobot_ProjMgr_02", OrnPropCreation_NewDescriptor<Vexobot_ProjMgr_02Descriptor>,
     OrnPropCreation_NewProp<Vexobot_ProjMgr_02>},
    // The hero's giant robot of the battle rounds.
    {"CLS_DorvinBot", OrnPropCreation_NewDescriptor<DorvinBotDescriptor>,
     OrnPropCreation_NewProp<DorvinBot>},
    {"CLS_VexobotMine", OrnPropCreation_NewDescriptor<VexobotMineDescriptor>,
     OrnPropCreation_NewProp<VexobotMine>},
    // The villain, walking about.
    {"CLS_Vexotus", OrnPropCreation_NewDescriptor<VexotusDescriptor>,
     OrnPropCreation_NewProp<Vexotus>},
    {nullptr, nullptr, nullptr},
};
} // namespace

void Bosses_RegisterClasses() {
    OrnPropCreation_Registry().AddRows(kRows);
}
