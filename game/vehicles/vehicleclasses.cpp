#include "game/vehicles/vehicleclasses.h"

#include "engine/scene/creationregistry.h"
#include "game/vehicles/boat.h"
#include "game/vehicles/cablecart.h"
#include "game/vehicles/flyingfox.h"
#include "game/vehicles/ropeprop.h"
#include "game/vehicles/ruskoruvboard.h"
#include "game/vehicles/ruskoruvski.h"
#include "game/vehicles/submarine.h"
#include "game/vehicles/subpulsegun.h"
#include "game/vehicles/threewheeler.h"
#include "game/vehicles/turret.h"
#include "game/vehicles/watercannonball.h"

namespace {
const OrnPropCreationTable kRows[] = {
    // The swinging rope.
    {"CLS_RopeProp", OrnPropCreation_NewDescriptor<RopePropDescriptor>,
     OrnPropCreation_NewProp<RopeProp>},
    // The zip line.
    {"CLS_FlyingFox", OrnPropCreation_NewDescriptor<FlyingFoxDescriptor>,
     OrnPropCreation_NewProp<FlyingFox>},
    // The turrets.
    {"CLS_Turret", OrnPropCreation_NewDescriptor<TurretDescriptor>,
     OrnPropCreation_NewProp<Turret>},
    {"CLS_TurretHarpoon", OrnPropCreation_NewDescriptor<TurretHarpoonDescriptor>,
     OrnPropCreation_NewProp<TurretHarpoon>},
    {"CLS_PulseLaserTurret", OrnPropCreation_NewDescriptor<PulseLaserTurretDescriptor>,
     OrnPropCreation_NewProp<PulseLaserTurret>},
    {"CLS_WaterCannonBall", OrnPropCreation_NewDescriptor<NyxPropDescriptor>,
     OrnPropCreation_NewProp<WaterCannonBall>},
    // The boats: the companion's raft and the rival canoe of the river race.
    {"CLS_RuskoRaft", OrnPropCreation_NewDescriptor<RuskoRaftDescriptor>,
     OrnPropCreation_NewProp<RuskoRaft>},
    {"CLS_RaceCanoe", OrnPropCreation_NewDescriptor<RaceCanoeDescriptor>,
     OrnPropCreation_NewProp<RaceCanoe>},
    // The companion's ruv ski of the ski run.
    {"CLS_RuskoRuvSki", OrnPropCreation_NewDescriptor<RuskoRuvSkiDescriptor>,
     OrnPropCreation_NewProp<RuskoRuvSki>},
    // The three-wheelers: the companion's go-kart and the rival rickshaw of the rickshaw race.
    {"CLS_RuskoGokart", OrnPropCreation_NewDescriptor<Vehicle_3WheelsDescriptor>,
     OrnPropCreation_NewProp<RuskoGokart>},
    {"CLS_Rickshaw", OrnPropCreation_NewDescriptor<RickshawDescriptor>,
     OrnPropCreation_NewProp<Rickshaw>},
    // The hero's submarine and its pulse gun.
    {"CLS_Submarine", OrnPropCreation_NewDescriptor<SubmarineDescriptor>,
     OrnPropCreation_NewProp<Submarine>},
    {"CLS_SubmarinePulseGun_ProjMgr_01", OrnPropCreation_NewDescriptor<ProjectileManagerDescriptor>,
     OrnPropCreation_NewProp<SubmarinePulseGun_ProjMgr_01>},
    // The companion's ruv board, and the shuttle cars of its level.
    {"CLS_RuskoRuvBoard", OrnPropCreation_NewDescriptor<RuskoRuvBoardDescriptor>,
     OrnPropCreation_NewProp<RuskoRuvBoard>},
    {"CLS_CableCart", OrnPropCreation_NewDescriptor<CableCartDescriptor>,
     OrnPropCreation_NewProp<CableCart>},
    {"CLS_CableCartController", OrnPropCreation_NewDescriptor<CableCartControllerDescriptor>,
     OrnPropCreation_NewProp<CableCartController>},
    {nullptr, nullptr, nullptr},
};
} // namespace

void Vehicles_RegisterClasses() {
    OrnPropCreation_Registry().AddRows(kRows);
}
