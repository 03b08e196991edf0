#include "game/enemies/enemyclasses.h"

#include "engine/scene/creationregistry.h"
#include "game/enemies/blackninja.h"
#include "game/enemies/bully01.h"
#include "game/enemies/cannibal.h"
#include "game/enemies/ninja03.h"
#include "game/enemies/cannibalwatercannon.h"
#include "game/enemies/cuttlefish.h"
#include "game/enemies/cuttlefishink.h"
#include "game/enemies/firebreath.h"
#include "game/enemies/killerwhale.h"
#include "game/enemies/laserbolt.h"
#include "game/enemies/lavadragon.h"
#include "game/enemies/mine.h"
#include "game/enemies/onibi.h"
#include "game/enemies/onibilantern.h"
#include "game/enemies/pirate.h"
#include "game/enemies/piratecannon.h"
#include "game/enemies/peckingseagull.h"
#include "game/enemies/pirateparrot.h"
#include "game/enemies/piratewatercannon.h"
#include "game/enemies/popuplaserturret.h"
#include "game/enemies/sciencebot.h"
#include "game/enemies/securitybot.h"
#include "game/enemies/securitybotskier.h"
#include "game/enemies/sleepdust.h"
#include "game/enemies/staticfigures.h"
#include "game/enemies/venustrap.h"
#include "game/enemies/venustrapspit.h"
#include "game/enemies/witchdoctor.h"

namespace {
const OrnPropCreationTable kRows[] = {
    // The standing figures (the cannibal beside the river race's start) and the cannibals'
    // water cannon.
    {"CLS_StaticCannibal", OrnPropCreation_NewDescriptor<NyxPropDescriptor>,
     OrnPropCreation_NewProp<StaticCannibal>},
    {"CLS_StaticPirate", OrnPropCreation_NewDescriptor<NyxPropDescriptor>,
     OrnPropCreation_NewProp<StaticPirate>},
    {"CLS_CannibalWaterCannon", OrnPropCreation_NewDescriptor<CannibalWaterCannonDescriptor>,
     OrnPropCreation_NewProp<CannibalWaterCannon>},
    // The sea: the killer whale, the mines, the cuttlefish and its ink.
    {"CLS_KillerWhale", OrnPropCreation_NewDescriptor<KillerWhaleDescriptor>,
     OrnPropCreation_NewProp<KillerWhale>},
    {"CLS_Mine", OrnPropCreation_NewDescriptor<MineDescriptor>, OrnPropCreation_NewProp<Mine>},
    {"CLS_CuttleFish", OrnPropCreation_NewDescriptor<CuttleFishDescriptor>,
     OrnPropCreation_NewProp<CuttleFish>},
    {"CLS_CuttleFishInk_ProjMgr_01", OrnPropCreation_NewDescriptor<ProjectileManagerDescriptor>,
     OrnPropCreation_NewProp<CuttleFishInk_ProjMgr_01>},
    // The pirates of the ship levels: the fish fighter and his parrot, the water-cannon pirate
    // and the manned deck cannon.
    {"CLS_Pirate", OrnPropCreation_NewDescriptor<PirateDescriptor>,
     OrnPropCreation_NewProp<Pirate>},
    {"CLS_PirateWaterCannon", OrnPropCreation_NewDescriptor<PirateWaterCannonDescriptor>,
     OrnPropCreation_NewProp<PirateWaterCannon>},
    {"CLS_PirateCannon", OrnPropCreation_NewDescriptor<PirateCannonDescriptor>,
     OrnPropCreation_NewProp<PirateCannon>},
    {"CLS_PirateParrot", OrnPropCreation_NewDescriptor<PirateParrotDescriptor>,
     OrnPropCreation_NewProp<PirateParrot>},
    // Outside the enemy base: the robot skier on its path and the seagull on its wall.
    {"CLS_SecurityBotSkier", OrnPropCreation_NewDescriptor<SecurityBotSkierDescriptor>,
     OrnPropCreation_NewProp<SecurityBotSkier>},
    {"CLS_PeckingSeagull", OrnPropCreation_NewDescriptor<PeckingSeagullDescriptor>,
     OrnPropCreation_NewProp<PeckingSeagull>},
    // The melee enemies: the ninja with his broom and hat, the bully with his ball, and the
    // black ninja who lies in wait.
    {"CLS_Ninja03", OrnPropCreation_NewDescriptor<Ninja03Descriptor>,
     OrnPropCreation_NewProp<Ninja03>},
    {"CLS_Bully01", OrnPropCreation_NewDescriptor<Bully01Descriptor>,
     OrnPropCreation_NewProp<Bully01>},
    {"CLS_BlackNinja", OrnPropCreation_NewDescriptor<BlackNinjaDescriptor>,
     OrnPropCreation_NewProp<BlackNinja>},
    // The fire spirits and the lantern that pools them.
    {"CLS_Onibi", OrnPropCreation_NewDescriptor<OnibiDescriptor>, OrnPropCreation_NewProp<Onibi>},
    {"CLS_OnibiLantern", OrnPropCreation_NewDescriptor<OnibiLanternDescriptor>,
     OrnPropCreation_NewProp<OnibiLantern>},
    // The venus trap and the managers of its small and big spit.
    {"CLS_VenusTrap", OrnPropCreation_NewDescriptor<VenusTrapDescriptor>,
     OrnPropCreation_NewProp<VenusTrap>},
    {"CLS_VenusTrap_ProjMgr_01", OrnPropCreation_NewDescriptor<ProjectileManagerDescriptor>,
     OrnPropCreation_NewProp<VenusTrap_ProjMgr_01>},
    {"CLS_VenusTrap_ProjMgr_02", OrnPropCreation_NewDescriptor<ProjectileManagerDescriptor>,
     OrnPropCreation_NewProp<VenusTrap_ProjMgr_02>},
    // The laboratory: the two walking robots, the laser bolts and the pop-up turret.
    {"CLS_SecurityBot", OrnPropCreation_NewDescriptor<SecurityBotDescriptor>,
     OrnPropCreation_NewProp<SecurityBot>},
    {"CLS_ScienceBot", OrnPropCreation_NewDescriptor<ScienceBotDescriptor>,
     OrnPropCreation_NewProp<ScienceBot>},
    {"CLS_SecurityBotLaser_ProjMgr_01", OrnPropCreation_NewDescriptor<ProjectileManagerDescriptor>,
     OrnPropCreation_NewProp<SecurityBotLaser_ProjMgr_01>},
    {"CLS_PulseLaser_ProjMgr_01", OrnPropCreation_NewDescriptor<ProjectileManagerDescriptor>,
     OrnPropCreation_NewProp<PulseLaser_ProjMgr_01>},
    {"CLS_PopupLaserTurret", OrnPropCreation_NewDescriptor<PopupLaserTurretDescriptor>,
     OrnPropCreation_NewProp<PopupLaserTurret>},
    // The ranged enemies: the witch doctor and its sleep dust, the berry-throwing cannibal, and
    // the lava dragon and its fire.
    {"CLS_WitchDoctor", OrnPropCreation_NewDescriptor<WitchDoctorDescriptor>,
     OrnPropCreation_NewProp<WitchDoctor>},
    {"CLS_SleepDust_ProjMgr_01", OrnPropCreation_NewDescriptor<ProjectileManagerDescriptor>,
     OrnPropCreation_NewProp<SleepDust_ProjMgr_01>},
    {"CLS_Cannibal", OrnPropCreation_NewDescriptor<CannibalDescriptor>,
     OrnPropCreation_NewProp<Cannibal>},
    {"CLS_LavaDragon", OrnPropCreation_NewDescriptor<LavaDragonDescriptor>,
     OrnPropCreation_NewProp<LavaDragon>},
    {"CLS_FireBreath_ProjMgr_01", OrnPropCreation_NewDescriptor<ProjectileManagerDescriptor>,
     OrnPropCreation_NewProp<FireBreath_ProjMgr_01>},
    {nullptr, nullptr, nullptr},
};
} // namespace

void Enemies_RegisterClasses() {
    OrnPropCreation_Registry().AddRows(kRows);
}
