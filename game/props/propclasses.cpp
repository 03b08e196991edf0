/*
 * Ties the class keys of the level data to the C++ types that carry them out. Each filled row of
 * the table pairs one key with two factory functions, one for the descriptor that holds a type's
 * shared settings and one for the prop placed in the level. Props_RegisterClasses hands the whole
 * table to the creation registry, and from then on a key leads to its pair of factories. The rows
 * hold functions and not objects, so no descriptor or prop is built here.
 */
#include "game/props/propclasses.h"

#include "engine/scene/creationregistry.h"
#include "game/props/progress/batterycharger.h"
#include "game/props/machines/gadgetmachines.h"
#include "game/props/switches/gate.h"
#include "game/props/hazards/jets.h"
#include "game/props/hazards/laserlight.h"
#include "game/props/hazards/laserturret.h"
#include "game/props/switches/lever.h"
#include "game/props/movers/moveableprop.h"
#include "game/props/progress/objectiveprop.h"
#include "game/props/placed/placedprops.h"
#include "game/props/platforms/platform.h"
#include "game/props/progress/restartprop.h"
#include "game/props/breakables/shatterable.h"
#include "game/props/progress/smashbonus.h"
#include "game/props/breakables/spawner.h"
#include "game/props/movers/throwableprop.h"
#include "game/props/hazards/traps.h"
#include "game/props/hazards/crumbling.h"
#include "game/props/hazards/stalactite.h"
#include "game/props/hazards/seasetpieces.h"

namespace {
// The two factories of a row must fit together: a prop such as RestartProp reaches its descriptor
// through a static_cast, which checks nothing at run time. Several classes may share a descriptor
// type: "CLS_WaterGrate" builds a WaterGrate over the same GateDescriptor as "CLS_Gate", so both
// read "OpenSound" and "CloseSound". Classes without settings of their own use OrnPropDescriptor
// or NyxPropDescriptor. None of the keys SmashBonus_AsReward accepts is here, so props made from
// these rows are not smash rewards. New rows go above the closing row of nulls, which marks the
// end.
const OrnPropCreationTable kRows[] = {
    // Level progression: the exit pad and storyline beats, checkpoints, the smash bonus and
    // the battery charger.
    {"CLS_ObjectiveProp", OrnPropCreation_NewDescriptor<ObjectivePropDescriptor>,
     OrnPropCreation_NewProp<ObjectiveProp>},
    {"CLS_RestartProp", OrnPropCreation_NewDescriptor<RestartPropDescriptor>,
     OrnPropCreation_NewProp<RestartProp>},
    {"CLS_SmashBonusController", OrnPropCreation_NewDescriptor<OrnPropDescriptor>,
     OrnPropCreation_NewProp<SmashBonusController>},
    {"CLS_BatteryCharger", OrnPropCreation_NewDescriptor<BatteryChargerDescriptor>,
     OrnPropCreation_NewProp<BatteryCharger>},
    // The placed effects and small props designers wire with events.
    {"CLS_BurningBasket", OrnPropCreation_NewDescriptor<NyxPropDescriptor>,
     OrnPropCreation_NewProp<BurningBasket>},
    {"CLS_ParticleSpawnProp", OrnPropCreation_NewDescriptor<ParticleSpawnPropDescriptor>,
     OrnPropCreation_NewProp<ParticleSpawnProp>},
    {"CLS_OmniLightProp", OrnPropCreation_NewDescriptor<OmniLightPropDescriptor>,
     OrnPropCreation_NewProp<OmniLightProp>},
    {"CLS_CurtainProp", OrnPropCreation_NewDescriptor<CurtainPropDescriptor>,
     OrnPropCreation_NewProp<CurtainProp>},
    {"CLS_HintProp", OrnPropCreation_NewDescriptor<HintPropDescriptor>,
     OrnPropCreation_NewProp<HintProp>},
    {"CLS_SignProp", OrnPropCreation_NewDescriptor<NyxPropDescriptor>,
     OrnPropCreation_NewProp<SignProp>},
    {"CLS_PlayOnceProp", OrnPropCreation_NewDescriptor<NyxPropDescriptor>,
     OrnPropCreation_NewProp<PlayOnceProp>},
    {"CLS_StaticBlackNinja", OrnPropCreation_NewDescriptor<NyxPropDescriptor>,
     OrnPropCreation_NewProp<StaticBlackNinja>},
    {"CLS_RuskoOverride", OrnPropCreation_NewDescriptor<OrnPropDescriptor>,
     OrnPropCreation_NewProp<RuskoOverride>},
    // The timed jets that hurt the hero.
    {"CLS_SteamTrap", OrnPropCreation_NewDescriptor<SteamTrapDescriptor>,
     OrnPropCreation_NewProp<SteamTrap>},
    {"CLS_LavaSpurtTrap", OrnPropCreation_NewDescriptor<LavaSpurtTrapDescriptor>,
     OrnPropCreation_NewProp<LavaSpurtTrap>},
    {"CLS_ScienceSteamTrap", OrnPropCreation_NewDescriptor<ScienceSteamTrapDescriptor>,
     OrnPropCreation_NewProp<ScienceSteamTrap>},
    {"CLS_StatueSteamTrap", OrnPropCreation_NewDescriptor<StatueSteamTrapDescriptor>,
     OrnPropCreation_NewProp<StatueSteamTrap>},
    // The moving platforms and the platforms that share a path.
    {"CLS_Platform", OrnPropCreation_NewDescriptor<PlatformDescriptor>,
     OrnPropCreation_NewProp<Platform>},
    {"CLS_PlatformSharePath", OrnPropCreation_NewDescriptor<PlatformDescriptor>,
     OrnPropCreation_NewProp<PlatformSharePath>},
    // The breakable spawner of pooled props.
    {"CLS_SpawnerProp", OrnPropCreation_NewDescriptor<SpawnerPropDescriptor>,
     OrnPropCreation_NewProp<SpawnerProp>},
    // The machines the gadgets work: the light-gun lever, the cog and the gate that gum jams,
    // the marble fan and the platform flown along a rope.
    {"CLS_LightGunLeverProp", OrnPropCreation_NewDescriptor<LightGunLeverPropDescriptor>,
     OrnPropCreation_NewProp<LightGunLeverProp>},
    {"CLS_ShieldedCog", OrnPropCreation_NewDescriptor<ShieldedCogDescriptor>,
     OrnPropCreation_NewProp<ShieldedCog>},
    {"CLS_GumGate", OrnPropCreation_NewDescriptor<GumGateDescriptor>,
     OrnPropCreation_NewProp<GumGate>},
    {"CLS_MarbleFan", OrnPropCreation_NewDescriptor<MarbleFanDescriptor>,
     OrnPropCreation_NewProp<MarbleFan>},
    {"CLS_FlyingPlatform", OrnPropCreation_NewDescriptor<FlyingPlatformDescriptor>,
     OrnPropCreation_NewProp<FlyingPlatform>},
    // The pushable blocks and bounce pads, and the basketball that lies about.
    {"CLS_MoveableProp", OrnPropCreation_NewDescriptor<MoveablePropDescriptor>,
     OrnPropCreation_NewProp<MoveableProp>},
    {"CLS_Basketball", OrnPropCreation_NewDescriptor<BasketballDescriptor>,
     OrnPropCreation_NewProp<Basketball>},
    // What the enemies throw: broomsticks, hats, basketballs and berries.
    {"CLS_ThrowableProp", OrnPropCreation_NewDescriptor<ThrowablePropDescriptor>,
     OrnPropCreation_NewProp<ThrowableProp>},
    // Breakable props.
    {"CLS_Shatterable", OrnPropCreation_NewDescriptor<ShatterableDescriptor>,
     OrnPropCreation_NewProp<Shatterable>},
    {"CLS_Crate", OrnPropCreation_NewDescriptor<CrateDescriptor>, OrnPropCreation_NewProp<Crate>},
    {"CLS_FloatingGlorb", OrnPropCreation_NewDescriptor<FloatingGlorbDescriptor>,
     OrnPropCreation_NewProp<FloatingGlorb>},
    {"CLS_GlorbBarrel", OrnPropCreation_NewDescriptor<GlorbBarrelDescriptor>,
     OrnPropCreation_NewProp<GlorbBarrel>},
    {"CLS_ShatterPylon", OrnPropCreation_NewDescriptor<ShatterableDescriptor>,
     OrnPropCreation_NewProp<ShatterPylon>},
    {"CLS_ShatterPylonController", OrnPropCreation_NewDescriptor<OrnPropDescriptor>,
     OrnPropCreation_NewProp<ShatterPylonController>},
    {"CLS_Gate", OrnPropCreation_NewDescriptor<GateDescriptor>, OrnPropCreation_NewProp<Gate>},
    {"CLS_WaterGrate", OrnPropCreation_NewDescriptor<GateDescriptor>,
     OrnPropCreation_NewProp<WaterGrate>},
    {"CLS_SkyGateController", OrnPropCreation_NewDescriptor<NyxPropDescriptor>,
     OrnPropCreation_NewProp<SkyGateController>},
    {"CLS_LeverProp", OrnPropCreation_NewDescriptor<LeverPropDescriptor>,
     OrnPropCreation_NewProp<LeverProp>},
    {"CLS_OpenAndSpawnProp", OrnPropCreation_NewDescriptor<OpenAndSpawnPropDescriptor>,
     OrnPropCreation_NewProp<OpenAndSpawnProp>},
    {"CLS_LightSwitch", OrnPropCreation_NewDescriptor<LightSwitchDescriptor>,
     OrnPropCreation_NewProp<LightSwitch>},
    // The ground that gives way and the ceiling that falls: crumbling slabs, leaning pillars,
    // stalactites and their spawner.
    {"CLS_PlatformCrumbling", OrnPropCreation_NewDescriptor<PlatformCrumblingDescriptor>,
     OrnPropCreation_NewProp<PlatformCrumbling>},
    {"CLS_PillarLeaning", OrnPropCreation_NewDescriptor<PillarLeaningDescriptor>,
     OrnPropCreation_NewProp<PillarLeaning>},
    {"CLS_Stalactite", OrnPropCreation_NewDescriptor<StalactiteDescriptor>,
     OrnPropCreation_NewProp<Stalactite>},
    {"CLS_StalactiteSpawner", OrnPropCreation_NewDescriptor<StalactiteSpawnerDescriptor>,
     OrnPropCreation_NewProp<StalactiteSpawner>},
    // The spikes, the iceberg crushers and the ruv course's moving traps.
    {"CLS_MetalSpike", OrnPropCreation_NewDescriptor<MetalSpikeDescriptor>,
     OrnPropCreation_NewProp<MetalSpike>},
    {"CLS_WoodenSpike", OrnPropCreation_NewDescriptor<WoodenSpikeDescriptor>,
     OrnPropCreation_NewProp<WoodenSpike>},
    {"CLS_IceBergCrusher", OrnPropCreation_NewDescriptor<IceBergCrusherDescriptor>,
     OrnPropCreation_NewProp<IceBergCrusher>},
    {"CLS_TrapMoving", OrnPropCreation_NewDescriptor<TrapMovingDescriptor>,
     OrnPropCreation_NewProp<TrapMoving>},
    // The level's laser-beam batch, the laser turrets and the flash-square floor.
    {"CLS_LaserLight", OrnPropCreation_NewDescriptor<OrnPropDescriptor>,
     OrnPropCreation_NewProp<LaserLight>},
    {"CLS_LaserTurret", OrnPropCreation_NewDescriptor<LaserTurretDescriptor>,
     OrnPropCreation_NewProp<LaserTurret>},
    {"CLS_FlashSquare", OrnPropCreation_NewDescriptor<FlashSquareDescriptor>,
     OrnPropCreation_NewProp<FlashSquare>},
    {"CLS_FlashSquareController", OrnPropCreation_NewDescriptor<OrnPropDescriptor>,
     OrnPropCreation_NewProp<FlashSquareController>},
    // The underwater level's set pieces: the electric fences and the laser gate, the light
    // tower, the ice walls and the teleport pads with their hopping piece.
    {"CLS_ElectricFence", OrnPropCreation_NewDescriptor<ElectricFenceDescriptor>,
     OrnPropCreation_NewProp<ElectricFence>},
    {"CLS_OtherElectricFence", OrnPropCreation_NewDescriptor<OtherElectricFenceDescriptor>,
     OrnPropCreation_NewProp<OtherElectricFence>},
    {"CLS_LightTower", OrnPropCreation_NewDescriptor<LightTowerDescriptor>,
     OrnPropCreation_NewProp<LightTower>},
    {"CLS_IceWall", OrnPropCreation_NewDescriptor<IceWallDescriptor>,
     OrnPropCreation_NewProp<IceWall>},
    {"CLS_IceWallController", OrnPropCreation_NewDescriptor<IceWallControllerDescriptor>,
     OrnPropCreation_NewProp<IceWallController>},
    {"CLS_Teleport5BPickup", OrnPropCreation_NewDescriptor<NyxPropDescriptor>,
     OrnPropCreation_NewProp<Teleport5BPickup>},
    {"CLS_TeleportPickupProp", OrnPropCreation_NewDescriptor<NyxPropDescriptor>,
     OrnPropCreation_NewProp<TeleportPickupProp>},
    {nullptr, nullptr, nullptr},
};
} // namespace

// Needs to run before a level's types look up these keys. The table is passed without a row count,
// and it lives as long as the program, so pointers to its rows, such as a descriptor's
// creationRow, stay valid after the call. To add a class, include its header above and give it a
// row; this function then needs no change.
void Props_RegisterClasses() {
    OrnPropCreation_Registry().AddRows(kRows);
}
