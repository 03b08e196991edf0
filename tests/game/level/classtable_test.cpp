// The game's class table as the folders register it: its keys and classes against the game's
// list of class keys, a table that grows past every key, the lookup through the scene manager,
// and what a factory's fresh object holds. Later prop classes extend the member checks below
// with their rows.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cxxabi.h>
#include <memory>
#include <set>
#include <string>
#include <typeinfo>
#include <vector>

#include "engine/core/heap.h"
#include "engine/core/str.h"
#include "engine/scene/creationregistry.h"
#include "engine/scene/nyxprop.h"
#include "engine/sound/nyxsoundprop.h"
#include "game/triggers/conditionaltrigger.h"
#include "game/level/classtable.h"
#include "game/critters/butterfly.h"
#include "game/critters/firefly.h"
#include "game/critters/fish.h"
#include "game/critters/hopper.h"
#include "game/critters/seagull.h"
#include "game/critters/sparrow.h"
#include "game/critters/nyxpathsegment.h"
#include "game/demo/democlasses.h"
#include "game/shell/gameclasses.h"
#include "game/demo/democamerashake.h"
#include "game/demo/democameraview.h"
#include "game/demo/democharacter.h"
#include "game/props/hazards/seasetpieces.h"
#include "game/props/progress/batterycharger.h"
#include "game/props/machines/gadgetmachines.h"
#include "game/levelscripts/levelcontrollers.h"
#include "game/levelscripts/switchcontrollers.h"
#include "game/levelscripts/wellbridge.h"
#include "game/demo/demolantern.h"
#include "game/props/switches/gate.h"
#include "game/props/switches/lever.h"
#include "game/framework/dropshadow.h"
#include "game/props/hazards/jets.h"
#include "game/props/hazards/laserlight.h"
#include "game/props/hazards/laserturret.h"
#include "game/props/progress/objectiveprop.h"
#include "game/props/placed/placedprops.h"
#include "game/props/platforms/platform.h"
#include "game/props/progress/restartprop.h"
#include "game/props/breakables/spawner.h"
#include "game/props/breakables/shatterable.h"
#include "game/props/progress/smashbonus.h"
#include "game/triggers/scriptprop.h"
#include "game/triggers/teleportprop.h"
#include "game/triggers/triggerprop.h"
#include "game/demo/demoeffects.h"
#include "game/demo/demophysics.h"
#include "game/props/movers/moveableprop.h"
#include "game/props/movers/throwableprop.h"
#include "game/vehicles/boat.h"
#include "game/vehicles/ruskoruvski.h"
#include "game/vehicles/cablecart.h"
#include "game/vehicles/flyingfox.h"
#include "game/vehicles/ropeprop.h"
#include "game/vehicles/ruskoruvboard.h"
#include "game/vehicles/submarine.h"
#include "game/vehicles/subpulsegun.h"
#include "game/vehicles/threewheeler.h"
#include "game/minigames/rickshawrace.h"
#include "game/props/hazards/traps.h"
#include "game/props/hazards/crumbling.h"
#include "game/props/hazards/stalactite.h"
#include "game/vehicles/turret.h"
#include "game/vehicles/watercannonball.h"
#include "game/hero/collectable.h"
#include "game/hero/dorvin.h"
#include "game/hero/rusko.h"
#include "game/physics/watervolume.h"
#include "tests/engine/core/discfixture.h"
#include "tests/engine/scene/scenefixture.h"
#include "game/camera/cameraoverride.h"
#include "game/camera/gamecamera.h"
#include "game/cutscene/cutsceneprop.h"
#include "game/demo/demoeffectowner.h"
#include "game/demo/demoemitter.h"
#include "game/demo/demoenergyballlauncher.h"
#include "game/demo/demohuddriver.h"
#include "game/demo/demowaterowner.h"
#include "game/demo/demoextras.h"
#include "game/demo/demogiver.h"
#include "game/demo/demobreaker.h"
#include "game/demo/demoballlauncher.h"
#include "game/demo/demothrower.h"
#include "game/demo/demorideseat.h"
#include "game/demo/demosignalpost.h"
#include "game/demo/demoskierstart.h"
#include "game/demo/demosmashable.h"
#include "game/demo/demospawnfigure.h"
#include "game/demo/demotarget.h"
#include "game/enemies/cannibalwatercannon.h"
#include "game/enemies/cuttlefish.h"
#include "game/enemies/cuttlefishink.h"
#include "game/enemies/onibi.h"
#include "game/enemies/onibilantern.h"
#include "game/enemies/venustrap.h"
#include "game/enemies/venustrapspit.h"
#include "game/enemies/enemy.h"
#include "game/enemies/killerwhale.h"
#include "game/enemies/laserbolt.h"
#include "game/enemies/mine.h"
#include "game/bosses/dorvinbot.h"
#include "game/bosses/mirel.h"
#include "game/bosses/msbrask.h"
#include "game/bosses/tavik.h"
#include "game/bosses/vexobot.h"
#include "game/bosses/vexobotmine.h"
#include "game/bosses/vexobotshots.h"
#include "game/bosses/vexotus.h"
#include "game/bosses/w6ccontroller.h"
#include "game/bosses/waterarena.h"
#include "game/bosses/zorvan.h"
#include "game/effects/bubbles.h"
#include "game/effects/electricfence.h"
#include "game/effects/spacewarp.h"
#include "game/effects/gameparticles.h"
#include "game/effects/relativeparticles.h"
#include "game/effects/ripple.h"
#include "game/effects/shockwave.h"
#include "game/effects/sparkparticles.h"
#include "game/effects/squidink.h"
#include "game/gadgets/bubblegumgun.h"
#include "game/gadgets/gustbuster.h"
#include "game/gadgets/lightgun.h"
#include "game/gadgets/magneticturner.h"
#include "game/gadgets/warpball.h"
#include "game/enemies/blackninja.h"
#include "game/enemies/bully01.h"
#include "game/enemies/ninja03.h"
#include "game/enemies/pirate.h"
#include "game/enemies/piratecannon.h"
#include "game/enemies/pirateparrot.h"
#include "game/enemies/piratewatercannon.h"
#include "game/enemies/peckingseagull.h"
#include "game/enemies/popuplaserturret.h"
#include "game/enemies/sciencebot.h"
#include "game/enemies/securitybot.h"
#include "game/enemies/securitybotskier.h"
#include "game/enemies/staticfigures.h"
#include "game/enemies/cannibal.h"
#include "game/enemies/firebreath.h"
#include "game/enemies/lavadragon.h"
#include "game/enemies/sleepdust.h"
#include "game/enemies/witchdoctor.h"
#include "game/minigames/buttonpress.h"
#include "game/minigames/fishing.h"
#include "game/minigames/giantsquid.h"
#include "game/minigames/icecrystal.h"
#include "game/minigames/minecart.h"
#include "game/minigames/picturepuzzle.h"
#include "game/minigames/pirateshooting.h"
#include "game/minigames/rivercrossing.h"
#include "game/minigames/riverrace.h"
#include "game/minigames/ruvskigame.h"
#include "game/minigames/birdchase.h"
#include "game/minigames/boulder.h"
#include "game/minigames/sumo.h"

namespace {

// Checks the class table that maps a class key to a pair of factories, one for a prop and one for
// its descriptor. Expected names and sizes sit in constant tables here, found by key ignoring
// case, and the tests walk the live table or a local registry against them. The object test makes
// each row's objects, compares their run-time class names with the expected ones, then makes props
// over differently filled memory and compares their bytes. The last tests drive the scene's type
// lookup with small hand-made tables and ini texts. Rows must already be registered when the live
// table is read.
struct ClassRow {
    // Compared ignoring case wherever it is looked up. The pointer is also copied into creation
    // rows handed to a registry, so it has to stay valid for the whole run, which a string literal
    // does.
    const char* key;
    // Compared exactly, case included, with the demangled run-time name of the prop. A template
    // class therefore needs the demangler's spelling, such as "CritterFieldModel<Butterfly>", and
    // a class inside a namespace would need its qualified name.
    const char* propClass;
    // The exact run-time class of the descriptor, not a base of it. Several keys may share one:
    // CLS_Gate and CLS_WaterGrate both expect GateDescriptor, while their prop classes differ.
    const char* descriptorClass;
};

// The game's 254 class keys in their order, with the prop class each creates and the
// descriptor class of its type.
const ClassRow kGameRows[] = {
    {"CLS_NyxProp", "NyxProp", "NyxPropDescriptor"},
    {"CLS_NyxSoundProp", "NyxSoundProp", "NyxSoundPropDescriptor"},
    {"CLS_CameraOverride", "CameraOverride", "OrnPropDescriptor"},
    {"CLS_BossCamOverride", "BossCamOverride", "OrnPropDescriptor"},
    {"CLS_Collectable", "Collectable", "CollectableDescriptor"},
    {"CLS_BatteryCharger", "BatteryCharger", "BatteryChargerDescriptor"},
    {"CLS_Gate", "Gate", "GateDescriptor"},
    {"CLS_LeverProp", "LeverProp", "LeverPropDescriptor"},
    {"CLS_MoveableProp", "MoveableProp", "MoveablePropDescriptor"},
    {"CLS_LightGunLeverProp", "LightGunLeverProp", "LightGunLeverPropDescriptor"},
    {"CLS_ObjectiveProp", "ObjectiveProp", "ObjectivePropDescriptor"},
    {"CLS_ScriptProp", "ScriptProp", "OrnPropDescriptor"},
    {"CLS_ConditionalTriggerProp", "ConditionalTriggerProp", "NyxPropDescriptor"},
    {"CLS_Shatterable", "Shatterable", "ShatterableDescriptor"},
    {"CLS_SpawnerProp", "SpawnerProp", "SpawnerPropDescriptor"},
    {"CLS_ThrowableProp", "ThrowableProp", "ThrowablePropDescriptor"},
    {"CLS_TriggerProp", "TriggerProp", "OrnPropDescriptor"},
    {"CLS_FallDieTriggerProp", "FallDieTriggerProp", "OrnPropDescriptor"},
    {"CLS_TriggerZoneProp", "TriggerZoneProp", "OrnPropDescriptor"},
    {"CLS_WaterVolume", "WaterVolume", "OrnPropDescriptor"},
    {"CLS_Tutorial1AProp", "Tutorial1AProp", "NyxPropDescriptor"},
    {"CLS_Platform", "Platform", "PlatformDescriptor"},
    {"CLS_PillarLeaning", "PillarLeaning", "PillarLeaningDescriptor"},
    {"CLS_PlatformCrumbling", "PlatformCrumbling", "PlatformCrumblingDescriptor"},
    {"CLS_PlatformSharePath", "PlatformSharePath", "PlatformDescriptor"},
    {"CLS_RestartProp", "RestartProp", "RestartPropDescriptor"},
    {"CLS_RopeProp", "RopeProp", "RopePropDescriptor"},
    {"CLS_SmashBonusController", "SmashBonusController", "OrnPropDescriptor"},
    {"CLS_OpenAndSpawnProp", "OpenAndSpawnProp", "OpenAndSpawnPropDescriptor"},
    {"CLS_RollingBoulder", "RollingBoulder", "NyxPropDescriptor"},
    {"CLS_WaterCannonBall", "WaterCannonBall", "NyxPropDescriptor"},
    {"CLS_Pond3AController", "Pond3AController", "Pond3AControllerDescriptor"},
    {"CLS_FlyingFox", "FlyingFox", "FlyingFoxDescriptor"},
    {"CLS_FlyingPlatform", "FlyingPlatform", "FlyingPlatformDescriptor"},
    {"CLS_CutsceneProp", "CutsceneProp", "NyxPropDescriptor"},
    {"CLS_OmniLightProp", "OmniLightProp", "OmniLightPropDescriptor"},
    {"CLS_TeleportProp", "TeleportProp", "OrnPropDescriptor"},
    {"CLS_Turret", "Turret", "TurretDescriptor"},
    {"CLS_TurretHarpoon", "TurretHarpoon", "TurretHarpoonDescriptor"},
    {"CLS_PlayOnceProp", "PlayOnceProp", "NyxPropDescriptor"},
    {"CLS_RuskoOverride", "RuskoOverride", "OrnPropDescriptor"},
    {"CLS_Basketball", "Basketball", "BasketballDescriptor"},
    {"CLS_ParticleSpawnProp", "ParticleSpawnProp", "ParticleSpawnPropDescriptor"},
    {"CLS_SignProp", "SignProp", "NyxPropDescriptor"},
    {"CLS_CurtainProp", "CurtainProp", "CurtainPropDescriptor"},
    {"CLS_ShieldedCog", "ShieldedCog", "ShieldedCogDescriptor"},
    {"CLS_HintProp", "HintProp", "HintPropDescriptor"},
    {"CLS_BambooCentre", "BambooCentre", "BambooCentreDescriptor"},
    {"CLS_BurningBasket", "BurningBasket", "NyxPropDescriptor"},
    {"CLS_RickshawCrashed", "RickshawCrashed", "NyxPropDescriptor"},
    {"CLS_Mirror2BProp", "Mirror2BProp", "Mirror2BPropDescriptor"},
    {"CLS_Mirror2BObjective", "Mirror2BObjective", "OrnPropDescriptor"},
    {"CLS_Well2BObjective", "Well2BObjective", "OrnPropDescriptor"},
    {"CLS_Well2BProp", "Well2BProp", "NyxPropDescriptor"},
    {"CLS_WellPipe2BProp", "WellPipe2BProp", "NyxPropDescriptor"},
    {"CLS_WellPipeLong2BProp", "WellPipeLong2BProp", "NyxPropDescriptor"},
    {"CLS_WellWheel2BProp", "WellWheel2BProp", "WellWheel2BPropDescriptor"},
    {"CLS_Crate", "Crate", "CrateDescriptor"},
    {"CLS_StaticBlackNinja", "StaticBlackNinja", "NyxPropDescriptor"},
    {"CLS_Bridge3AObjective", "Bridge3AObjective", "OrnPropDescriptor"},
    {"CLS_BridgeLever3AProp", "BridgeLever3AProp", "BridgeLever3APropDescriptor"},
    {"CLS_Bridge3AProp", "Bridge3AProp", "NyxPropDescriptor"},
    {"CLS_BridgeRuv3AProp", "BridgeRuv3AProp", "NyxPropDescriptor"},
    {"CLS_LavaSpurtTrap", "LavaSpurtTrap", "LavaSpurtTrapDescriptor"},
    {"CLS_MineCartRide", "MineCartRide", "MineCartRideDescriptor"},
    {"CLS_MsBraskFireball", "MsBraskFireball", "OrnPropDescriptor"},
    {"CLS_StatueSteamTrap", "StatueSteamTrap", "StatueSteamTrapDescriptor"},
    {"CLS_ScienceSteamTrap", "ScienceSteamTrap", "ScienceSteamTrapDescriptor"},
    {"CLS_Stalactite", "Stalactite", "StalactiteDescriptor"},
    {"CLS_StalactiteSpawner", "StalactiteSpawner", "StalactiteSpawnerDescriptor"},
    {"CLS_SteamTrap", "SteamTrap", "SteamTrapDescriptor"},
    {"CLS_WaterGrate", "WaterGrate", "GateDescriptor"},
    {"CLS_WoodenSpike", "WoodenSpike", "WoodenSpikeDescriptor"},
    {"CLS_StaticCannibal", "StaticCannibal", "NyxPropDescriptor"},
    {"CLS_ElectricFence", "ElectricFence", "ElectricFenceDescriptor"},
    {"CLS_OtherElectricFence", "OtherElectricFence", "OtherElectricFenceDescriptor"},
    {"CLS_LightSwitch", "LightSwitch", "LightSwitchDescriptor"},
    {"CLS_Gate5BController", "Gate5BController", "Gate5BControllerDescriptor"},
    {"CLS_IceBergCrusher", "IceBergCrusher", "IceBergCrusherDescriptor"},
    {"CLS_IceWall", "IceWall", "IceWallDescriptor"},
    {"CLS_IceWallController", "IceWallController", "IceWallControllerDescriptor"},
    {"CLS_Mine", "Mine", "MineDescriptor"},
    {"CLS_PistonPlatform", "PistonPlatform", "PistonPlatformDescriptor"},
    {"CLS_SteamRuv", "SteamRuv", "SteamRuvDescriptor"},
    {"CLS_WaterBomb", "WaterBomb", "OrnPropDescriptor"},
    {"CLS_WaterValve", "WaterValve", "WaterValveDescriptor"},
    {"CLS_WaterPipeBulge", "WaterPipeBulge", "WaterPipeBulgeDescriptor"},
    {"CLS_MetalSpike", "MetalSpike", "MetalSpikeDescriptor"},
    {"CLS_FloatingGlorb", "FloatingGlorb", "FloatingGlorbDescriptor"},
    {"CLS_GlorbBarrel", "GlorbBarrel", "GlorbBarrelDescriptor"},
    {"CLS_BubbleSpawnerProp", "BubbleSpawnerProp", "BubbleSpawnerPropDescriptor"},
    {"CLS_ShockwaveProp", "ShockwaveProp", "ShockwavePropDescriptor"},
    {"CLS_GumGate", "GumGate", "GumGateDescriptor"},
    {"CLS_StaticPirate", "StaticPirate", "NyxPropDescriptor"},
    {"CLS_SlidingPuzzleProp", "SlidingPuzzleProp", "SlidingPuzzlePropDescriptor"},
    {"CLS_FlashSquare", "FlashSquare", "FlashSquareDescriptor"},
    {"CLS_FlashSquareController", "FlashSquareController", "OrnPropDescriptor"},
    {"CLS_LaserTurret", "LaserTurret", "LaserTurretDescriptor"},
    {"CLS_ShatterPylon", "ShatterPylon", "ShatterableDescriptor"},
    {"CLS_ShatterPylonController", "ShatterPylonController", "OrnPropDescriptor"},
    {"CLS_PulseLaserTurret", "PulseLaserTurret", "PulseLaserTurretDescriptor"},
    {"CLS_PopupLaserTurret", "PopupLaserTurret", "PopupLaserTurretDescriptor"},
    {"CLS_CableCart", "CableCart", "CableCartDescriptor"},
    {"CLS_CableCartController", "CableCartController", "CableCartControllerDescriptor"},
    {"CLS_W6C_Controller", "W6C_Controller", "OrnPropDescriptor"},
    {"CLS_TrapMoving", "TrapMoving", "TrapMovingDescriptor"},
    {"CLS_MarbleFan", "MarbleFan", "MarbleFanDescriptor"},
    {"CLS_ControllerGenetic", "ControllerGenetic", "ControllerGeneticDescriptor"},
    {"CLS_SkyGateController", "SkyGateController", "NyxPropDescriptor"},
    {"CLS_Rusko", "Rusko", "RuskoDescriptor"},
    {"CLS_Dorvin", "Dorvin", "DorvinDescriptor"},
    {"CLS_DorvinDuplicate", "DorvinDuplicate", "DorvinDuplicateDescriptor"},
    {"CLS_RuskoGokart", "RuskoGokart", "Vehicle_3WheelsDescriptor"},
    {"CLS_Rickshaw", "Rickshaw", "RickshawDescriptor"},
    {"CLS_RuskoRaft", "RuskoRaft", "RuskoRaftDescriptor"},
    {"CLS_Submarine", "Submarine", "SubmarineDescriptor"},
    {"CLS_RuskoRuvBoard", "RuskoRuvBoard", "RuskoRuvBoardDescriptor"},
    {"CLS_RuskoRuvSki", "RuskoRuvSki", "RuskoRuvSkiDescriptor"},
    {"CLS_RaceCanoe", "RaceCanoe", "RaceCanoeDescriptor"},
    {"CLS_DorvinBot", "DorvinBot", "DorvinBotDescriptor"},
    {"CLS_CollectableParticleSystem", "CollectableParticleSystem",
     "OrnBaseParticleSystemDescriptor"},
    {"CLS_CollectableEffectParticleSystem", "CollectableEffectParticleSystem",
     "OrnBaseParticleSystemDescriptor"},
    {"CLS_DropShadow", "DropShadow", "OrnPropDescriptor"},
    {"CLS_FireParticleSystem", "FireParticleSystem", "OrnBaseParticleSystemDescriptor"},
    {"CLS_FireBreathParticleSystem", "FireBreathParticleSystem", "OrnBaseParticleSystemDescriptor"},
    {"CLS_MsBraskFireParticleSystem", "MsBraskFireParticleSystem",
     "OrnBaseParticleSystemDescriptor"},
    {"CLS_FootDustParticleSystem", "FootDustParticleSystem", "OrnBaseParticleSystemDescriptor"},
    {"CLS_FootGrassParticleSystem", "FootGrassParticleSystem", "OrnBaseParticleSystemDescriptor"},
    {"CLS_FootGravelParticleSystem", "FootGravelParticleSystem", "OrnBaseParticleSystemDescriptor"},
    {"CLS_FootWaterParticleSystem", "FootWaterParticleSystem", "OrnBaseParticleSystemDescriptor"},
    {"CLS_FootRippleParticleSystem", "FootRippleParticleSystem", "OrnBaseParticleSystemDescriptor"},
    {"CLS_LightParticleSystem", "LightParticleSystem", "OrnBaseParticleSystemDescriptor"},
    {"CLS_RuskoShieldParticleSystem", "RuskoShieldParticleSystem",
     "OrnBaseParticleSystemDescriptor"},
    {"CLS_RocketParticleSystem", "RocketParticleSystem", "OrnBaseParticleSystemDescriptor"},
    {"CLS_WaterSprayParticleSystem", "WaterSprayParticleSystem", "OrnBaseParticleSystemDescriptor"},
    {"CLS_WaterSprayLongParticleSystem", "WaterSprayLongParticleSystem",
     "OrnBaseParticleSystemDescriptor"},
    {"CLS_WaterSplashParticleSystem", "WaterSplashParticleSystem",
     "OrnBaseParticleSystemDescriptor"},
    {"CLS_SmokePuffParticleSystem", "SmokePuffParticleSystem", "OrnBaseParticleSystemDescriptor"},
    {"CLS_SquidInkParticleSystem", "SquidInkParticleSystem", "OrnBaseParticleSystemDescriptor"},
    {"CLS_BubbleParticleSystem", "BubbleParticleSystem", "OrnBaseParticleSystemDescriptor"},
    {"CLS_SteamRuvPS", "SteamRuvPS", "OrnBaseParticleSystemDescriptor"},
    {"CLS_ScienceSteamTrapPS", "ScienceSteamTrapPS", "OrnBaseParticleSystemDescriptor"},
    {"CLS_ScienceSteamTrapIdlePS", "ScienceSteamTrapIdlePS", "OrnBaseParticleSystemDescriptor"},
    {"CLS_MsBraskSteamParticleSystem", "MsBraskSteamParticleSystem",
     "OrnBaseParticleSystemDescriptor"},
    {"CLS_LavaSpurtPS", "LavaSpurtPS", "OrnBaseParticleSystemDescriptor"},
    {"CLS_LaserLight", "LaserLight", "OrnPropDescriptor"},
    {"CLS_Ripple", "Ripple", "OrnPropDescriptor"},
    {"CLS_TavikMagneticEffect", "TavikMagneticEffect", "TavikMagneticEffectDescriptor"},
    {"CLS_TavikAttackEffect", "TavikAttackEffect", "TavikAttackEffectDescriptor"},
    {"CLS_RocketSmokeParticleSystem", "RocketSmokeParticleSystem",
     "OrnBaseParticleSystemDescriptor"},
    {"CLS_SparkParticleSystem", "SparkParticleSystem", "SparkParticleSystemDescriptor"},
    {"CLS_RocketParticleSystemRelative", "RocketParticleSystemRelative",
     "OrnBaseParticleSystemDescriptor"},
    {"CLS_ElectricFenceEffect", "ElectricFenceEffect", "OrnPropDescriptor"},
    {"CLS_GustParticleSystem", "GustParticleSystem", "OrnBaseParticleSystemDescriptor"},
    {"CLS_SpaceWarp", "SpaceWarp", "SpaceWarpDescriptor"},
    {"CLS_Light2DParticleSystem", "Light2DParticleSystem", "OrnBaseParticleSystemDescriptor"},
    {"CLS_Battery", "Battery", "CollectableDescriptor"},
    {"CLS_BigBattery", "BigBattery", "CollectableDescriptor"},
    {"CLS_BonusItem", "BonusItem", "CollectableDescriptor"},
    {"CLS_InventionPiece", "InventionPiece", "InventionPieceDescriptor"},
    {"CLS_RuskoNavChip", "RuskoNavChip", "RuskoNavChipDescriptor"},
    {"CLS_RuskoUpgradeChip", "RuskoUpgradeChip", "RuskoChipDescriptor"},
    {"CLS_WeaponPart", "WeaponPart", "WeaponPartDescriptor"},
    {"CLS_WhiteCandy", "WhiteCandy", "WhiteCandyDescriptor"},
    {"CLS_HealthPickup", "HealthPickup", "CollectableDescriptor"},
    {"CLS_ExtraLifePickup", "ExtraLifePickup", "CollectableDescriptor"},
    {"CLS_MovieCamera", "MovieCamera", "CollectableDescriptor"},
    {"CLS_IdolW6C", "IdolW6C", "CollectableDescriptor"},
    {"CLS_BubbleGumGun_ProjMgr_01", "BubbleGumGun_ProjMgr_01", "ProjectileManagerDescriptor"},
    {"CLS_GustBuster_ProjMgr_01", "GustBuster_ProjMgr_01", "ProjectileManagerDescriptor"},
    {"CLS_GustBuster_ProjMgr_02", "GustBuster_ProjMgr_02", "ProjectileManagerDescriptor"},
    {"CLS_LightGun_ProjMgr_01", "LightGun_ProjMgr_01", "ProjectileManagerDescriptor"},
    {"CLS_LightGun_ProjMgr_02", "LightGun_ProjMgr_02", "ProjectileManagerDescriptor"},
    {"CLS_MagneticTurner_ProjMgr_01", "MagneticTurner_ProjMgr_01",
     "MagneticTurner_ProjMgr_01Descriptor"},
    {"CLS_MagneticTurner_ProjMgr_02", "MagneticTurner_ProjMgr_02",
     "MagneticTurner_ProjMgr_02Descriptor"},
    {"CLS_VenusTrap_ProjMgr_01", "VenusTrap_ProjMgr_01", "ProjectileManagerDescriptor"},
    {"CLS_VenusTrap_ProjMgr_02", "VenusTrap_ProjMgr_02", "ProjectileManagerDescriptor"},
    {"CLS_SleepDust_ProjMgr_01", "SleepDust_ProjMgr_01", "ProjectileManagerDescriptor"},
    {"CLS_FireBreath_ProjMgr_01", "FireBreath_ProjMgr_01", "ProjectileManagerDescriptor"},
    {"CLS_SubmarinePulseGun_ProjMgr_01", "SubmarinePulseGun_ProjMgr_01",
     "ProjectileManagerDescriptor"},
    {"CLS_SecurityBotLaser_ProjMgr_01", "SecurityBotLaser_ProjMgr_01",
     "ProjectileManagerDescriptor"},
    {"CLS_PulseLaser_ProjMgr_01", "PulseLaser_ProjMgr_01", "ProjectileManagerDescriptor"},
    {"CLS_CuttleFishInk_ProjMgr_01", "CuttleFishInk_ProjMgr_01", "ProjectileManagerDescriptor"},
    {"CLS_Vexobot_ProjMgr_01", "Vexobot_ProjMgr_01", "Vexobot_ProjMgr_01Descriptor"},
    {"CLS_Vexobot_ProjMgr_02", "Vexobot_ProjMgr_02", "Vexobot_ProjMgr_02Descriptor"},
    {"CLS_Bully01", "Bully01", "Bully01Descriptor"},
    {"CLS_BlackNinja", "BlackNinja", "BlackNinjaDescriptor"},
    {"CLS_Ninja03", "Ninja03", "Ninja03Descriptor"},
    {"CLS_Onibi", "Onibi", "OnibiDescriptor"},
    {"CLS_OnibiLantern", "OnibiLantern", "OnibiLanternDescriptor"},
    {"CLS_ZorVan", "ZorVan", "ZorVanDescriptor"},
    {"CLS_ZorvanMachine2B", "ZorvanMachine2B", "ZorvanMachine2BDescriptor"},
    {"CLS_Tavik", "Tavik", "TavikDescriptor"},
    {"CLS_VenusTrap", "VenusTrap", "VenusTrapDescriptor"},
    {"CLS_Cannibal", "Cannibal", "CannibalDescriptor"},
    {"CLS_CannibalWaterCannon", "CannibalWaterCannon", "CannibalWaterCannonDescriptor"},
    {"CLS_CanibalCanoe", "CanibalCanoe", "CanibalCanoeDescriptor"},
    {"CLS_CanibalCanoeFront", "CanibalCanoeFront", "CanibalCanoeFrontDescriptor"},
    {"CLS_Croc", "Croc", "CrocDescriptor"},
    {"CLS_Log", "Log", "PlatformDescriptor"},
    {"CLS_MsBrask", "MsBrask", "MsBraskDescriptor"},
    {"CLS_WitchDoctor", "WitchDoctor", "WitchDoctorDescriptor"},
    {"CLS_LavaDragon", "LavaDragon", "LavaDragonDescriptor"},
    {"CLS_Pirate", "Pirate", "PirateDescriptor"},
    {"CLS_PirateParrot", "PirateParrot", "PirateParrotDescriptor"},
    {"CLS_PirateCannon", "PirateCannon", "PirateCannonDescriptor"},
    {"CLS_PirateWaterCannon", "PirateWaterCannon", "PirateWaterCannonDescriptor"},
    {"CLS_KillerWhale", "KillerWhale", "KillerWhaleDescriptor"},
    {"CLS_CuttleFish", "CuttleFish", "CuttleFishDescriptor"},
    {"CLS_LightTower", "LightTower", "LightTowerDescriptor"},
    {"CLS_PeckingSeagull", "PeckingSeagull", "PeckingSeagullDescriptor"},
    {"CLS_Mirel", "Mirel", "MirelDescriptor"},
    {"CLS_Gorbin", "Gorbin", "GorbinDescriptor"},
    {"CLS_Teleport5BPickup", "Teleport5BPickup", "NyxPropDescriptor"},
    {"CLS_TeleportPickupProp", "TeleportPickupProp", "NyxPropDescriptor"},
    {"CLS_ScienceBot", "ScienceBot", "ScienceBotDescriptor"},
    {"CLS_SecurityBot", "SecurityBot", "SecurityBotDescriptor"},
    {"CLS_SecurityBotSkier", "SecurityBotSkier", "SecurityBotSkierDescriptor"},
    {"CLS_W6ACarLiftController", "W6ACarLiftController", "NyxPropDescriptor"},
    {"CLS_Vexobot", "Vexobot", "VexobotDescriptor"},
    {"CLS_VexobotMine", "VexobotMine", "VexobotMineDescriptor"},
    {"CLS_Vexotus", "Vexotus", "VexotusDescriptor"},
    {"CLS_CritterFieldButterfly", "CritterFieldModel<Butterfly>",
     "CritterFieldButterflyDescriptor"},
    {"CLS_CritterFieldFish", "CritterFieldModel<Fish>", "CritterFieldFishDescriptor"},
    {"CLS_CritterFieldJellyFish", "CritterFieldModel<JellyFish>",
     "CritterFieldJellyFishDescriptor"},
    {"CLS_CritterFieldHopper", "CritterFieldModel<Hopper>", "CritterFieldHopperDescriptor"},
    {"CLS_CritterFieldCaveBat", "CritterFieldModel<CaveBat>", "CritterFieldCaveBatDescriptor"},
    {"CLS_CritterFieldSparrow", "CritterFieldModel<Sparrow>", "CritterFieldSparrowDescriptor"},
    {"CLS_CritterFieldSeagull", "CritterFieldModel<Seagull>", "CritterFieldSeagullDescriptor"},
    {"CLS_CritterFieldFirefly", "CritterFieldParticle<Firefly>", "CritterFieldDescriptor"},
    {"CLS_Plankton", "Plankton", "PlanktonDescriptor"},
    {"CLS_GameCamera", "GameCamera", "GameCameraDescriptor"},
    {"CLS_MiniGame2ARickshaw", "MiniGame2ARickshaw", "MiniGamePropDescriptor"},
    {"CLS_MiniGame2ASumo", "MiniGame2ASumo", "MiniGame2ASumoDescriptor"},
    {"CLS_MiniGame3ARiverRace", "MiniGame3ARiverRace", "MiniGamePropDescriptor"},
    {"CLS_MiniGame3AFrogger", "MiniGame3AFrogger", "MiniGame3AFroggerDescriptor"},
    {"CLS_MiniGame3BBoulder", "MiniGame3BBoulder", "MiniGamePropDescriptor"},
    {"CLS_MiniGame5APirateShooting", "MiniGame5APirateShooting", "MiniGamePropDescriptor"},
    {"CLS_MiniGame5ARuvSki", "MiniGame5ARuvSki", "MiniGamePropDescriptor"},
    {"CLS_MiniGame5AFishing", "MiniGame5AFishing", "MiniGame5AFishingDescriptor"},
    {"CLS_MiniGame5BGiantSquid", "MiniGame5BGiantSquid", "MiniGame5BGiantSquidDescriptor"},
    {"CLS_MGOctopus", "MGOctopus", "MGOctopusDescriptor"},
    {"CLS_Sumo", "Sumo", "SumoDescriptor"},
    {"CLS_MGDragon", "MGDragon", "NyxPropDescriptor"},
    {"CLS_HarpoonGun", "HarpoonGun", "HarpoonGunDescriptor"},
    {"CLS_MGFish", "MGFish", "NyxPropDescriptor"},
    {"CLS_MGPirateCannon", "MGPirateCannon", "MGPirateCannonDescriptor"},
    {"CLS_MiniGame5ABirdChase", "MiniGame5ABirdChase", "MiniGame5ABirdChaseDescriptor"},
    {"CLS_MGBC_Bird", "MGBC_Bird", "CharacterDescriptor"},
    {"CLS_MGBC_Battery", "MGBC_Battery", "NyxPropDescriptor"},
    {"CLS_MiniGame5BIceCrystal", "MiniGame5BIceCrystal", "MiniGame5BIceCrystalDescriptor"},
    {"CLS_MiniGame6APicturePuzzle", "MiniGame6APicturePuzzle", "MiniGame6APicturePuzzleDescriptor"},
    {"CLS_MiniGame6AButtonPress", "MiniGame6AButtonPress", "MiniGame6AButtonPressDescriptor"},
    {"CLS_MGVexotus", "MGVexotus", "MGVexotusDescriptor"},
};

// Finds the expected row for a key by a linear scan that ignores case, so "cls_gamecamera" gives
// the CLS_GameCamera row. The pointer refers into the constant array, so it stays valid and nobody
// frees it.
const ClassRow* GameRow(const char* key) {
    // The first match ends the scan. The array has no end row, because the range loop knows its
    // length, unlike the creation tables that stop at a null key.
    for (const ClassRow& r : kGameRows)
        if (Str_CompareIgnoreCase(r.key, key) == 0) return &r;
    // Null is a normal answer and means that the key is not one of the game's. The tests use it
    // both as a yes or no and to skip the class name checks, so a caller must test it before
    // reading the row.
    return nullptr;
}

// The size of each row's prop class; a new row adds its line.
struct PropSize {
    // Has to match a key in the class table, ignoring case. A key that matches no line gets size 0
    // from the lookup, which the object test reports as a missing size.
    const char* key;
    // Has to be the size of the class that the row's createProp really builds. The object test
    // copies this many bytes out of the fresh prop: a larger number would read beyond the object,
    // and a smaller one would leave its tail unchecked.
    size_t size;
};
// Covers the project's own keys as well as the game's, and the order of lines has no meaning. The
// class need not be named like the key: CLS_DemoSpawner is measured as SpawnerProp and
// CLS_DemoEnemy as Enemy. Since sizeof is taken from the headers, a changed member needs no edit
// here, but a key moved to another class does.
const PropSize kPropSizeTable[] = {
    {"CLS_NyxProp", sizeof(NyxProp)},
    {"CLS_LightGun_ProjMgr_01", sizeof(LightGun_ProjMgr_01)},
    {"CLS_LightGun_ProjMgr_02", sizeof(LightGun_ProjMgr_02)},
    {"CLS_BubbleGumGun_ProjMgr_01", sizeof(BubbleGumGun_ProjMgr_01)},
    {"CLS_GustBuster_ProjMgr_01", sizeof(GustBuster_ProjMgr_01)},
    {"CLS_GustBuster_ProjMgr_02", sizeof(GustBuster_ProjMgr_02)},
    {"CLS_MagneticTurner_ProjMgr_01", sizeof(MagneticTurner_ProjMgr_01)},
    {"CLS_MagneticTurner_ProjMgr_02", sizeof(MagneticTurner_ProjMgr_02)},
    {"CLS_NyxSoundProp", sizeof(NyxSoundProp)},
    {"CLS_ObjectiveProp", sizeof(ObjectiveProp)},
    {"CLS_RestartProp", sizeof(RestartProp)},
    {"CLS_SmashBonusController", sizeof(SmashBonusController)},
    {"CLS_SpawnerProp", sizeof(SpawnerProp)},
    {"CLS_DemoSpawner", sizeof(SpawnerProp)},
    {"CLS_BatteryCharger", sizeof(BatteryCharger)},
    {"CLS_BurningBasket", sizeof(BurningBasket)},
    {"CLS_ParticleSpawnProp", sizeof(ParticleSpawnProp)},
    {"CLS_OmniLightProp", sizeof(OmniLightProp)},
    {"CLS_CurtainProp", sizeof(CurtainProp)},
    {"CLS_HintProp", sizeof(HintProp)},
    {"CLS_SignProp", sizeof(SignProp)},
    {"CLS_PlayOnceProp", sizeof(PlayOnceProp)},
    {"CLS_StaticBlackNinja", sizeof(StaticBlackNinja)},
    {"CLS_RuskoOverride", sizeof(RuskoOverride)},
    {"CLS_SteamTrap", sizeof(SteamTrap)},
    {"CLS_LavaSpurtTrap", sizeof(LavaSpurtTrap)},
    {"CLS_ScienceSteamTrap", sizeof(ScienceSteamTrap)},
    {"CLS_StatueSteamTrap", sizeof(StatueSteamTrap)},
    {"CLS_MoveableProp", sizeof(MoveableProp)},
    {"CLS_LightGunLeverProp", sizeof(LightGunLeverProp)},
    {"CLS_ShieldedCog", sizeof(ShieldedCog)},
    {"CLS_GumGate", sizeof(GumGate)},
    {"CLS_MarbleFan", sizeof(MarbleFan)},
    {"CLS_FlyingPlatform", sizeof(FlyingPlatform)},
    {"CLS_Basketball", sizeof(Basketball)},
    {"CLS_ThrowableProp", sizeof(ThrowableProp)},
    {"CLS_Platform", sizeof(Platform)},
    {"CLS_PlatformSharePath", sizeof(PlatformSharePath)},
    {"CLS_Shatterable", sizeof(Shatterable)},
    {"CLS_Crate", sizeof(Crate)},
    {"CLS_FloatingGlorb", sizeof(FloatingGlorb)},
    {"CLS_GlorbBarrel", sizeof(GlorbBarrel)},
    {"CLS_ShatterPylon", sizeof(ShatterPylon)},
    {"CLS_ShatterPylonController", sizeof(ShatterPylonController)},
    {"CLS_Gate", sizeof(Gate)},
    {"CLS_WaterGrate", sizeof(WaterGrate)},
    {"CLS_SkyGateController", sizeof(SkyGateController)},
    {"CLS_LeverProp", sizeof(LeverProp)},
    {"CLS_OpenAndSpawnProp", sizeof(OpenAndSpawnProp)},
    {"CLS_LightSwitch", sizeof(LightSwitch)},
    {"CLS_Gate5BController", sizeof(Gate5BController)},
    {"CLS_ControllerGenetic", sizeof(ControllerGenetic)},
    {"CLS_W6ACarLiftController", sizeof(W6ACarLiftController)},
    {"CLS_RopeProp", sizeof(RopeProp)},
    {"CLS_FlyingFox", sizeof(FlyingFox)},
    {"CLS_Turret", sizeof(Turret)},
    {"CLS_TurretHarpoon", sizeof(TurretHarpoon)},
    {"CLS_PulseLaserTurret", sizeof(PulseLaserTurret)},
    {"CLS_LaserLight", sizeof(LaserLight)},
    {"CLS_LaserTurret", sizeof(LaserTurret)},
    {"CLS_FlashSquare", sizeof(FlashSquare)},
    {"CLS_FlashSquareController", sizeof(FlashSquareController)},
    {"CLS_WaterCannonBall", sizeof(WaterCannonBall)},
    {"CLS_RuskoRaft", sizeof(RuskoRaft)},
    {"CLS_RaceCanoe", sizeof(RaceCanoe)},
    {"CLS_RuskoRuvSki", sizeof(RuskoRuvSki)},
    {"CLS_RuskoGokart", sizeof(RuskoGokart)},
    {"CLS_Rickshaw", sizeof(Rickshaw)},
    {"CLS_MiniGame2ARickshaw", sizeof(MiniGame2ARickshaw)},
    {"CLS_RickshawCrashed", sizeof(RickshawCrashed)},
    {"CLS_Submarine", sizeof(Submarine)},
    {"CLS_SubmarinePulseGun_ProjMgr_01", sizeof(SubmarinePulseGun_ProjMgr_01)},
    {"CLS_IceBergCrusher", sizeof(IceBergCrusher)},
    {"CLS_TrapMoving", sizeof(TrapMoving)},
    {"CLS_MetalSpike", sizeof(MetalSpike)},
    {"CLS_WoodenSpike", sizeof(WoodenSpike)},
    {"CLS_PlatformCrumbling", sizeof(PlatformCrumbling)},
    {"CLS_PillarLeaning", sizeof(PillarLeaning)},
    {"CLS_Stalactite", sizeof(Stalactite)},
    {"CLS_StalactiteSpawner", sizeof(StalactiteSpawner)},
    {"CLS_WaterVolume", sizeof(WaterVolume)},
    {"CLS_GameCamera", sizeof(GameCamera)},
    {"CLS_CameraOverride", sizeof(CameraOverride)},
    {"CLS_BossCamOverride", sizeof(BossCamOverride)},
    {"CLS_MoveableProp", sizeof(MoveableProp)},
    {"CLS_OrnProp", sizeof(OrnProp)},
    {"CLS_DemoSparks", sizeof(DemoSparks)},
    {"CLS_DemoBall", sizeof(DemoBall)},
    {"CLS_DemoBox", sizeof(DemoBox)},
    {"CLS_DemoGiver", sizeof(DemoGiver)},
    {"CLS_DemoSmashable", sizeof(DemoSmashable)},
    {"CLS_DropShadow", sizeof(DropShadow)},
    {"CLS_ScriptProp", sizeof(ScriptProp)},
    {"CLS_ConditionalTriggerProp", sizeof(ConditionalTriggerProp)},
    {"CLS_TriggerProp", sizeof(TriggerProp)},
    {"CLS_FallDieTriggerProp", sizeof(FallDieTriggerProp)},
    {"CLS_TriggerZoneProp", sizeof(TriggerZoneProp)},
    {"CLS_TeleportProp", sizeof(TeleportProp)},
    {"CLS_CollectableParticleSystem", sizeof(CollectableParticleSystem)},
    {"CLS_CollectableEffectParticleSystem", sizeof(CollectableEffectParticleSystem)},
    {"CLS_FireParticleSystem", sizeof(FireParticleSystem)},
    {"CLS_MsBraskFireParticleSystem", sizeof(MsBraskFireParticleSystem)},
    {"CLS_FireBreathParticleSystem", sizeof(FireBreathParticleSystem)},
    {"CLS_RocketParticleSystem", sizeof(RocketParticleSystem)},
    {"CLS_RocketSmokeParticleSystem", sizeof(RocketSmokeParticleSystem)},
    {"CLS_SmokePuffParticleSystem", sizeof(SmokePuffParticleSystem)},
    {"CLS_LightParticleSystem", sizeof(LightParticleSystem)},
    {"CLS_Light2DParticleSystem", sizeof(Light2DParticleSystem)},
    {"CLS_RuskoShieldParticleSystem", sizeof(RuskoShieldParticleSystem)},
    {"CLS_WaterSprayParticleSystem", sizeof(WaterSprayParticleSystem)},
    {"CLS_WaterSprayLongParticleSystem", sizeof(WaterSprayLongParticleSystem)},
    {"CLS_WaterSplashParticleSystem", sizeof(WaterSplashParticleSystem)},
    {"CLS_SteamRuvPS", sizeof(SteamRuvPS)},
    {"CLS_MsBraskSteamParticleSystem", sizeof(MsBraskSteamParticleSystem)},
    {"CLS_ScienceSteamTrapPS", sizeof(ScienceSteamTrapPS)},
    {"CLS_ScienceSteamTrapIdlePS", sizeof(ScienceSteamTrapIdlePS)},
    {"CLS_LavaSpurtPS", sizeof(LavaSpurtPS)},
    {"CLS_GustParticleSystem", sizeof(GustParticleSystem)},
    {"CLS_FootDustParticleSystem", sizeof(FootDustParticleSystem)},
    {"CLS_FootGrassParticleSystem", sizeof(FootGrassParticleSystem)},
    {"CLS_FootGravelParticleSystem", sizeof(FootGravelParticleSystem)},
    {"CLS_FootWaterParticleSystem", sizeof(FootWaterParticleSystem)},
    {"CLS_FootRippleParticleSystem", sizeof(FootRippleParticleSystem)},
    {"CLS_RocketParticleSystemRelative", sizeof(RocketParticleSystemRelative)},
    {"CLS_SparkParticleSystem", sizeof(SparkParticleSystem)},
    {"CLS_BubbleParticleSystem", sizeof(BubbleParticleSystem)},
    {"CLS_BubbleSpawnerProp", sizeof(BubbleSpawnerProp)},
    {"CLS_Plankton", sizeof(Plankton)},
    {"CLS_Ripple", sizeof(Ripple)},
    {"CLS_ShockwaveProp", sizeof(ShockwaveProp)},
    {"CLS_ElectricFenceEffect", sizeof(ElectricFenceEffect)},
    {"CLS_SpaceWarp", sizeof(SpaceWarp)},
    {"CLS_DemoCharacter", sizeof(DemoCharacter)},
    {"CLS_DemoCameraShake", sizeof(DemoCameraShake)},
    {"CLS_DemoCameraView", sizeof(DemoCameraView)},
    {"CLS_DemoEmitter", sizeof(DemoEmitter)},
    {"CLS_DemoEffectOwner", sizeof(DemoEffectOwner)},
    {"CLS_DemoWaterOwner", sizeof(DemoWaterOwner)},
    {"CLS_DemoHudDriver", sizeof(DemoHudDriver)},
    {"CLS_DemoTarget", sizeof(DemoTarget)},
    {"CLS_DemoEnemy", sizeof(Enemy)},
    {"CLS_DemoSignalPost", sizeof(DemoSignalPost)},
    {"CLS_DemoSpawnFigure", sizeof(DemoSpawnFigure)},
    {"CLS_DemoBreaker", sizeof(DemoBreaker)},
    {"CLS_DemoRideSeat", sizeof(DemoRideSeat)},
    {"CLS_DemoBallLauncher", sizeof(DemoBallLauncher)},
    {"CLS_DemoThrower", sizeof(DemoThrower)},
    {"CLS_CutsceneProp", sizeof(CutsceneProp)},
    {"CLS_Dorvin", sizeof(Dorvin)},
    {"CLS_DorvinDuplicate", sizeof(DorvinDuplicate)},
    {"CLS_Rusko", sizeof(Rusko)},
    {"CLS_Collectable", sizeof(Collectable)},
    {"CLS_Battery", sizeof(Battery)},
    {"CLS_BigBattery", sizeof(BigBattery)},
    {"CLS_WeaponPart", sizeof(WeaponPart)},
    {"CLS_InventionPiece", sizeof(InventionPiece)},
    {"CLS_RuskoUpgradeChip", sizeof(RuskoUpgradeChip)},
    {"CLS_RuskoNavChip", sizeof(RuskoNavChip)},
    {"CLS_BonusItem", sizeof(BonusItem)},
    {"CLS_WhiteCandy", sizeof(WhiteCandy)},
    {"CLS_HealthPickup", sizeof(HealthPickup)},
    {"CLS_ExtraLifePickup", sizeof(ExtraLifePickup)},
    {"CLS_MovieCamera", sizeof(MovieCamera)},
    {"CLS_IdolW6C", sizeof(IdolW6C)},
    {"CLS_ZorVan", sizeof(ZorVan)},
    {"CLS_Tavik", sizeof(Tavik)},
    {"CLS_TavikMagneticEffect", sizeof(TavikMagneticEffect)},
    {"CLS_TavikAttackEffect", sizeof(TavikAttackEffect)},
    {"CLS_MsBrask", sizeof(MsBrask)},
    {"CLS_MsBraskFireball", sizeof(MsBraskFireball)},
    {"CLS_MiniGame2ASumo", sizeof(MiniGame2ASumo)},
    {"CLS_Sumo", sizeof(Sumo)},
    {"CLS_MiniGame5APirateShooting", sizeof(MiniGame5APirateShooting)},
    {"CLS_MGPirateCannon", sizeof(MGPirateCannon)},
    {"CLS_HarpoonGun", sizeof(HarpoonGun)},
    {"CLS_MGFish", sizeof(MGFish)},
    {"CLS_MiniGame5AFishing", sizeof(MiniGame5AFishing)},
    {"CLS_MineCartRide", sizeof(MineCartRide)},
    {"CLS_MiniGame3ARiverRace", sizeof(MiniGame3ARiverRace)},
    {"CLS_MiniGame5ARuvSki", sizeof(MiniGame5ARuvSki)},
    {"CLS_MiniGame3AFrogger", sizeof(MiniGame3AFrogger)},
    {"CLS_Log", sizeof(Log)},
    {"CLS_Croc", sizeof(Croc)},
    {"CLS_CanibalCanoe", sizeof(CanibalCanoe)},
    {"CLS_CanibalCanoeFront", sizeof(CanibalCanoeFront)},
    {"CLS_MiniGame3BBoulder", sizeof(MiniGame3BBoulder)},
    {"CLS_RollingBoulder", sizeof(RollingBoulder)},
    {"CLS_MGDragon", sizeof(MGDragon)},
    {"CLS_MiniGame5ABirdChase", sizeof(MiniGame5ABirdChase)},
    {"CLS_MGBC_Bird", sizeof(MGBC_Bird)},
    {"CLS_MGBC_Battery", sizeof(MGBC_Battery)},
    {"CLS_StaticCannibal", sizeof(StaticCannibal)},
    {"CLS_StaticPirate", sizeof(StaticPirate)},
    {"CLS_CannibalWaterCannon", sizeof(CannibalWaterCannon)},
    {"CLS_KillerWhale", sizeof(KillerWhale)},
    {"CLS_Mine", sizeof(Mine)},
    {"CLS_CuttleFish", sizeof(CuttleFish)},
    {"CLS_CuttleFishInk_ProjMgr_01", sizeof(CuttleFishInk_ProjMgr_01)},
    {"CLS_Onibi", sizeof(Onibi)},
    {"CLS_OnibiLantern", sizeof(OnibiLantern)},
    {"CLS_VenusTrap", sizeof(VenusTrap)},
    {"CLS_VenusTrap_ProjMgr_01", sizeof(VenusTrap_ProjMgr_01)},
    {"CLS_VenusTrap_ProjMgr_02", sizeof(VenusTrap_ProjMgr_02)},
    {"CLS_CritterFieldButterfly", sizeof(CritterFieldModel<Butterfly>)},
    {"CLS_CritterFieldCaveBat", sizeof(CritterFieldModel<CaveBat>)},
    {"CLS_CritterFieldFish", sizeof(CritterFieldModel<Fish>)},
    {"CLS_CritterFieldJellyFish", sizeof(CritterFieldModel<JellyFish>)},
    {"CLS_CritterFieldHopper", sizeof(CritterFieldModel<Hopper>)},
    {"CLS_CritterFieldSparrow", sizeof(CritterFieldModel<Sparrow>)},
    {"CLS_CritterFieldSeagull", sizeof(CritterFieldModel<Seagull>)},
    {"CLS_CritterFieldFirefly", sizeof(CritterFieldParticle<Firefly>)},
    {"CLS_PistonPlatform", sizeof(PistonPlatform)},
    {"CLS_WaterValve", sizeof(WaterValve)},
    {"CLS_WaterPipeBulge", sizeof(WaterPipeBulge)},
    {"CLS_SteamRuv", sizeof(SteamRuv)},
    {"CLS_WaterBomb", sizeof(WaterBomb)},
    {"CLS_Mirel", sizeof(Mirel)},
    {"CLS_Gorbin", sizeof(Gorbin)},
    {"CLS_Pirate", sizeof(Pirate)},
    {"CLS_PirateWaterCannon", sizeof(PirateWaterCannon)},
    {"CLS_PirateCannon", sizeof(PirateCannon)},
    {"CLS_PirateParrot", sizeof(PirateParrot)},
    {"CLS_SecurityBotSkier", sizeof(SecurityBotSkier)},
    {"CLS_SecurityBot", sizeof(SecurityBot)},
    {"CLS_ScienceBot", sizeof(ScienceBot)},
    {"CLS_SecurityBotLaser_ProjMgr_01", sizeof(SecurityBotLaser_ProjMgr_01)},
    {"CLS_PulseLaser_ProjMgr_01", sizeof(PulseLaser_ProjMgr_01)},
    {"CLS_PopupLaserTurret", sizeof(PopupLaserTurret)},
    {"CLS_WitchDoctor", sizeof(WitchDoctor)},
    {"CLS_SleepDust_ProjMgr_01", sizeof(SleepDust_ProjMgr_01)},
    {"CLS_Cannibal", sizeof(Cannibal)},
    {"CLS_LavaDragon", sizeof(LavaDragon)},
    {"CLS_FireBreath_ProjMgr_01", sizeof(FireBreath_ProjMgr_01)},
    {"CLS_PeckingSeagull", sizeof(PeckingSeagull)},
    {"CLS_Ninja03", sizeof(Ninja03)},
    {"CLS_Bully01", sizeof(Bully01)},
    {"CLS_BlackNinja", sizeof(BlackNinja)},
    {"CLS_W6C_Controller", sizeof(W6C_Controller)},
    {"CLS_Vexobot", sizeof(Vexobot)},
    {"CLS_DorvinBot", sizeof(DorvinBot)},
    {"CLS_VexobotMine", sizeof(VexobotMine)},
    {"CLS_Vexotus", sizeof(Vexotus)},
    {"CLS_NyxPathSegmentProp", sizeof(NyxPathSegmentProp)},
    {"CLS_Tutorial1AProp", sizeof(Tutorial1AProp)},
    {"CLS_Pond3AController", sizeof(Pond3AController)},
    {"CLS_BambooCentre", sizeof(BambooCentre)},
    {"CLS_ZorvanMachine2B", sizeof(ZorvanMachine2B)},
    {"CLS_Mirror2BProp", sizeof(Mirror2BProp)},
    {"CLS_Mirror2BObjective", sizeof(Mirror2BObjective)},
    {"CLS_Well2BObjective", sizeof(Well2BObjective)},
    {"CLS_WellPipe2BProp", sizeof(WellPipe2BProp)},
    {"CLS_WellPipeLong2BProp", sizeof(WellPipeLong2BProp)},
    {"CLS_Well2BProp", sizeof(Well2BProp)},
    {"CLS_WellWheel2BProp", sizeof(WellWheel2BProp)},
    {"CLS_Bridge3AObjective", sizeof(Bridge3AObjective)},
    {"CLS_Bridge3AProp", sizeof(Bridge3AProp)},
    {"CLS_BridgeRuv3AProp", sizeof(BridgeRuv3AProp)},
    {"CLS_BridgeLever3AProp", sizeof(BridgeLever3AProp)},
    {"CLS_DemoLantern", sizeof(DemoLantern)},
    {"CLS_DemoEnergyBallLauncher", sizeof(DemoEnergyBallLauncher)},
    {"CLS_DemoSkierStart", sizeof(DemoSkierStart)},
    {"CLS_Vexobot_ProjMgr_01", sizeof(Vexobot_ProjMgr_01)},
    {"CLS_Vexobot_ProjMgr_02", sizeof(Vexobot_ProjMgr_02)},
    {"CLS_MiniGame5BGiantSquid", sizeof(MiniGame5BGiantSquid)},
    {"CLS_MGOctopus", sizeof(MGOctopus)},
    {"CLS_SquidInkParticleSystem", sizeof(SquidInkParticleSystem)},
    {"CLS_MiniGame5BIceCrystal", sizeof(MiniGame5BIceCrystal)},
    {"CLS_MiniGame6APicturePuzzle", sizeof(MiniGame6APicturePuzzle)},
    {"CLS_SlidingPuzzleProp", sizeof(SlidingPuzzleProp)},
    {"CLS_MiniGame6AButtonPress", sizeof(MiniGame6AButtonPress)},
    {"CLS_MGVexotus", sizeof(MGVexotus)},
    {"CLS_RuskoRuvBoard", sizeof(RuskoRuvBoard)},
    {"CLS_CableCart", sizeof(CableCart)},
    {"CLS_CableCartController", sizeof(CableCartController)},
    {"CLS_ElectricFence", sizeof(ElectricFence)},
    {"CLS_OtherElectricFence", sizeof(OtherElectricFence)},
    {"CLS_LightTower", sizeof(LightTower)},
    {"CLS_IceWall", sizeof(IceWall)},
    {"CLS_IceWallController", sizeof(IceWallController)},
    {"CLS_Teleport5BPickup", sizeof(Teleport5BPickup)},
    {"CLS_TeleportPickupProp", sizeof(TeleportPickupProp)},
};

// Gives the byte count that the object test uses for its filled block and for its copy of the
// prop. The size cannot be read from the live object, because only its base type is known at that
// point, so it has to come from a table written by key.
size_t PropSizeOf(const char* key) {
    // Takes the first line whose key matches. CLS_MoveableProp is listed twice with the same
    // sizeof, so it makes no difference which of the two is found.
    for (const PropSize& s : kPropSizeTable)
        if (Str_CompareIgnoreCase(s.key, key) == 0) return s.size;
    // Zero stands for "not listed". No complete class has size 0 in C++, so the value cannot be
    // confused with a real entry, and the caller's check that the size exceeds a pointer catches
    // it.
    return 0;
}

// Tells whether a key is allowed in the table although the game's list lacks it. Two sources
// count: the plain list of key strings and the demo's own creation rows, so a demo row needs no
// second entry in the string list to be accepted.
bool IsProjectKey(const char* key) {
    // This list is an array of string pointers closed by a null pointer, so the loop tests *k
    // rather than a count. Without that closing null the scan would run off the array.
    for (const char* const* k = gProjectClassKeys; *k; k++)
        if (Str_CompareIgnoreCase(*k, key) == 0) return true;
    // The demo list holds whole creation rows and ends at the row whose key is null. The other two
    // fields are not looked at, so a row with a key but a null factory would still count as a key
    // here.
    for (const OrnPropCreationTable* row = gDemoClassRows; row->key; row++)
        if (Str_CompareIgnoreCase(row->key, key) == 0) return true;
    // Reached for an unknown key, and also for a game key that neither list repeats. A false
    // result alone therefore does not make a key wrong; the caller combines it with GameRow.
    return false;
}

// Gives the readable name of the object's run-time class. For a polymorphic type, typeid on a
// reference looks at the object itself, so a descriptor passed as OrnPropDescriptor still answers
// with the derived class, for example "GateDescriptor".
template <typename T> std::string ClassName(const T& object) {
    // The demangler sets this to 0 on success and to a negative value on failure, so it is tested
    // together with the returned pointer below.
    int status = 0;
    // With a null buffer and null length the demangler allocates the result with malloc, and the
    // caller owns it. Under the Itanium C++ ABI a global class Gate has the raw name "4Gate",
    // which comes back as "Gate".
    char* name = abi::__cxa_demangle(typeid(object).name(), nullptr, nullptr, &status);
    // Copies the text into a string before the buffer is released. If demangling failed, the raw
    // name is used instead, so a comparison with an expected class fails with something readable
    // in its message.
    std::string out = status == 0 && name ? name : typeid(object).name();
    // Has to be free and not delete, because the buffer came from malloc. After a failed
    // demangling the pointer is null, which free accepts and ignores.
    free(name);
    return out;
}

// Walks the live table once, collecting the keys in lower case, and then uses that set to check
// the project's list in the other direction. Registration is not called here, so the test depends
// on the rows that were added at start-up.
TEST(ClassTable, KeysAreTheGamesOrTheProjectsOwnOnceEachWithBothFactories) {
    // The set compares strings exactly, so each key goes in folded to lower case. Any later
    // question to the set has to be folded in the same way.
    std::set<std::string> seen;
    // Declared outside the loop on purpose: when the loop stops, row points at the end row, whose
    // two factories are then checked.
    const OrnPropCreationTable* row = ClassTable_Rows();
    for (; row->key; row++) {
        // Works on a copy, since the key in the table is constant and the messages should show it
        // as it is spelled there.
        std::string folded = row->key;
        // Folds letter by letter in place. "CLS_Gate" and "cls_gate" both become "cls_gate", so
        // two rows that a case-blind lookup could not tell apart collide in the set.
        for (char& c : folded)
            c = char(tolower(c));
        // insert returns a pair whose second part is false if the string was already there. A
        // second row with the same key would never be reached by a lookup that takes the first
        // match, so it counts as an error.
        EXPECT_TRUE(seen.insert(folded).second) << "duplicate (ignoring case) " << row->key;
        // Catches a misspelt key: one that is in none of the three lists fails here. A new class
        // of the project passes once its key is in gProjectClassKeys or it has a row in
        // gDemoClassRows.
        EXPECT_TRUE(GameRow(row->key) || IsProjectKey(row->key))
            << row->key << " is neither a game class key nor listed as the project's own";
        // Both factories are required because the object test further down calls them without
        // testing the pointers, and a key in the table promises both a descriptor and a prop.
        EXPECT_NE(row->createDescriptor, nullptr) << row->key;
        // Checked separately from the descriptor factory, so that a failure tells which of the two
        // is absent; EXPECT lets the walk go on and report every bad row in one run.
        EXPECT_NE(row->createProp, nullptr) << row->key;
    }
    // The end row has to be null in all of its fields, not only in its key, so that code which
    // tests a factory to find the end stops at the same row.
    EXPECT_EQ(row->createDescriptor, nullptr);
    // The second half of the end row check. row still points just past the last real entry, where
    // the loop left it.
    EXPECT_EQ(row->createProp, nullptr);
    // The project's own keys are rows, and none of them is a game key.
    for (const char* const* k = gProjectClassKeys; *k; k++) {
        // Keeps the two lists apart. If a key were in both, the object test would hold the
        // project's class to the game's class names.
        EXPECT_EQ(GameRow(*k), nullptr) << *k;
        // Folds the key in the same way as the loop above before asking the set, since count finds
        // exact strings only. The answer is 0 or 1, so it serves directly as the condition.
        EXPECT_TRUE(seen.count([&] {
            // A local copy again; the lambda returns it by value, so the temporary string lives
            // until count has compared it.
            std::string f = *k;
            // Takes each character by reference, because the fold has to change the string and not
            // a copy of the character.
            for (char& c : f)
                c = char(tolower(c));
            // The return type is deduced as std::string, which is the set's key type, so no
            // conversion takes place in the call.
            return f;
        }()))
            << *k << " has no row";
    }
    // Pins down one key by name, so the test cannot pass on an empty table. The literal is in
    // lower case because the set holds folded keys, while GameRow takes any case.
    EXPECT_TRUE(GameRow("CLS_GameCamera") && seen.count("cls_gamecamera"));
}

// The folders register their rows at start-up: each is then in the table once, and
// registering again, or a row whose key the table has in another case, adds nothing.
TEST(ClassTable, RegisteredRowsAreAddedOnceBeforeTheEndRow) {
    // Counts the rows before the end row. The table is asked for afresh at each step and no
    // pointer is kept, so the count follows the table even if registering has moved it.
    auto rows = [] {
        // After the loop this is also the index of the end row, which the last check of the test
        // relies on.
        int n = 0;
        // Stops at the null key, so a table holding nothing but its end row counts as 0.
        while (ClassTable_Rows()[n].key)
            n++;
        // Returned by value, so a count taken before a later registration keeps its old number and
        // can be compared with a new one.
        return n;
    };
    // Called first so that the count below is taken from a table that is complete whatever ran
    // earlier. If the rows are already there, the call must change nothing, and the loop over the
    // demo rows would show a doubled key.
    Game_RegisterClasses();
    // The reference count for the checks at the end. It has to be taken after the first
    // registration and before the repeated ones.
    const int registered = rows();
    // Remembers where the rows start. The address is compared again after the repeated
    // registrations to show that the table was not reallocated.
    const OrnPropCreationTable* first = ClassTable_Rows();
    // Goes through the demo's list up to its null key and looks for each key in the live table, so
    // a demo row that was never registered is caught as well as one registered twice.
    for (const OrnPropCreationTable* demo = gDemoClassRows; demo->key; demo++) {
        // Starts again at 0 for every demo key. A result of 0 means that the row is missing, and 2
        // or more that the table took it again.
        int found = 0;
        // Scans the whole table without stopping at a match, because a first hit alone would not
        // show a duplicate. The comparison is evaluated before the addition, so each row adds 1 or
        // 0.
        for (int i = 0; i < registered; i++)
            found += Str_CompareIgnoreCase(ClassTable_Rows()[i].key, demo->key) == 0;
        // Exactly one, compared without case, in line with the rule that keys differing only in
        // case are the same key.
        EXPECT_EQ(found, 1) << demo->key;
    }
    // The same call again, now with every row present. It covers the case where start-up code and
    // a later explicit call both register.
    Game_RegisterClasses();
    // Registers the demo's rows by their own entry point, a second way in that must be as harmless
    // to repeat as the first.
    Demo_RegisterClasses();
    // The key differs from the demo character's only in case, but the factories are plain ones.
    // Taking the row would therefore be a real change, and the test shows that the key alone
    // decides and the earlier row stays. The null row is needed because AddRows receives a bare
    // pointer and no length.
    const OrnPropCreationTable again[] = {{"cls_democharacter",
                                           OrnPropCreation_NewDescriptor<OrnPropDescriptor>,
                                           OrnPropCreation_NewProp<OrnProp>},
                                          {nullptr, nullptr, nullptr}};
    // The return value is not used here; the count and the address checked next show whether
    // anything was added.
    ClassTable_AddRows(again);
    // Covers the three repeated registrations together. One extra row from any of them would make
    // the count registered + 1.
    EXPECT_EQ(rows(), registered);
    // Matters to code that holds a pointer to a row across a registration: as long as nothing new
    // comes in, that pointer still points into the current table.
    EXPECT_EQ(ClassTable_Rows(), first) << "registering nothing new keeps the table in place";
    // registered is the index just past the last real row. Reading there is valid because the
    // table always carries its end row at that place.
    EXPECT_EQ(ClassTable_Rows()[registered].createProp, nullptr) << "the end row stays";
}

// The table takes as many rows as register: every game key (a plain prop for the classes not
// built yet) and the demo's rows, more than any fixed table held, each found once; a row read
// before the table grew still reads the same (descriptors keep their row), and registering it
// all again adds nothing.
TEST(ClassTable, TakesEveryGameKeyAndTheDemoRowsOnceEach) {
    // Builds creation rows from the expected keys, so the test does not depend on which classes
    // exist. Every row uses the same plain factories, since keys and counts are what is tested
    // here and no object is made.
    std::vector<OrnPropCreationTable> gameRows;
    // The row takes over the key pointer and not the text, which is fine because the keys are
    // literals that outlive the registry.
    for (const ClassRow& r : kGameRows)
        gameRows.push_back({r.key, OrnPropCreation_NewDescriptor<OrnPropDescriptor>,
                            OrnPropCreation_NewProp<OrnProp>});
    // The list needs its own end row, because it is later passed whole to AddRows through data(),
    // which carries no length. It also makes the vector one longer than the number of game keys.
    gameRows.push_back({nullptr, nullptr, nullptr});
    // Counted at run time so that a new demo row needs no change to the expected totals of this
    // test.
    int demoRows = 0;
    // Counts up to the null key and leaves that end row out, to match what AddRows and Count
    // report.
    while (gDemoClassRows[demoRows].key)
        demoRows++;
    // A registry of its own, separate from the live table. The plain factories added under the
    // game's keys therefore cannot reach the other tests.
    OrnPropCreationRegistry table;
    // AddRows returns how many rows it really added. Into an empty registry that is the whole
    // list, so a smaller number would mean that the demo's list repeats a key.
    EXPECT_EQ(table.AddRows(gDemoClassRows), demoRows);
    // Taken before the 254 additions below and kept over them on purpose. It stands for a
    // descriptor that remembers its row while more classes register.
    const OrnPropCreationTable* demoRow = table.Find(gDemoClassRows[0].key);
    // ASSERT and not EXPECT, because demoRow is read through further down, after the table has
    // grown.
    ASSERT_NE(demoRow, nullptr);
    // The bound i + 1 leaves out the vector's last element, which is the end row and has no key to
    // add.
    for (size_t i = 0; i + 1 < gameRows.size(); i++) { // one at a time: the table grows often
        // A list of one row with its own end row. It lives on the stack for a single pass only, so
        // the registry has to copy the row and not keep the address of this array.
        const OrnPropCreationTable one[] = {gameRows[i], {nullptr, nullptr, nullptr}};
        // Exactly 1 each time also shows that no game key equals a demo key or an earlier game
        // key, since such a row would be dropped and give 0.
        EXPECT_EQ(table.AddRows(one), 1) << gameRows[i].key;
    }
    // Read once here and used below as the index of the end row and as the number that must not
    // change when everything is added again.
    const int count = table.Count();
    // The size of the expected array is converted to int so that both sides of the comparison have
    // the same signed type. The end rows of the source lists must not be counted.
    EXPECT_EQ(count, int(std::size(kGameRows)) + demoRows);
    // Makes sure that the test really goes past 256 rows. The game's 254 keys alone do not reach
    // that; with them it takes at least 3 demo rows, as 254 + 3 = 257.
    EXPECT_GT(count, 256);
    // The end row has to move along with every growth, or a walk that stops at the null key would
    // run past the rows.
    EXPECT_EQ(table.Rows()[count].key, nullptr);
    // Checks a factory of the end row too, because a row with only its key cleared could still
    // hold a factory left from an earlier entry.
    EXPECT_EQ(table.Rows()[count].createProp, nullptr);
    // Reads through the pointer taken before the growth. That holds only if the registry keeps the
    // old storage alive or never moves its rows, a rule to preserve when its storage is changed.
    EXPECT_STREQ(demoRow->key, gDemoClassRows[0].key);
    // The factory has to survive as well as the key, since whoever kept the row would call it to
    // make a prop. Only the demo's own factory is accepted, not just any pointer.
    EXPECT_EQ(demoRow->createProp, gDemoClassRows[0].createProp);
    // Both lists again, this time in one call each. The order in which the two calls run is not
    // fixed by the language, and it does not matter, because neither may add a row.
    EXPECT_EQ(table.AddRows(gameRows.data()) + table.AddRows(gDemoClassRows), 0);
    // Checks the stored count itself, so that a row added but not reported by AddRows would still
    // be noticed.
    EXPECT_EQ(table.Count(), count);
    // Counts all rows with this key instead of using Find, which gives one row and could not show
    // a duplicate. The registry is captured by reference, so the table itself is searched and not
    // a copy.
    auto found = [&](const char* key) {
        // Begins at 0 for each key asked for, so the answer belongs to that key alone.
        int n = 0;
        // Walks by the null key and not by Count, which also proves that the end row is where a
        // walking reader meets it.
        for (const OrnPropCreationTable* row = table.Rows(); row->key; row++)
            n += Str_CompareIgnoreCase(row->key, key) == 0;
        // The expected answer is 1: 0 would be a key lost during growth, 2 a key added twice.
        return n;
    };
    // Goes through the expected array directly; it has no end row, so every element is a real key.
    for (const ClassRow& r : kGameRows)
        EXPECT_EQ(found(r.key), 1) << r.key;
    // The demo rows went in first and so lived through every growth, which makes them the ones
    // that a faulty move would lose.
    for (const OrnPropCreationTable* demo = gDemoClassRows; demo->key; demo++)
        EXPECT_EQ(found(demo->key), 1) << demo->key;
}

// Each row of a game key makes the prop class and the descriptor class that the game gives
// it, and the fresh prop holds zeros past its virtual table pointer, as a heap block would,
// also when no heap is current and the block comes from the system allocator, here with
// garbage left in it.
using ClassTableObjects = DiscTest;

// Rows whose classes build members in their constructors (a script object with its own
// virtual table, a character's state machine at -1 and its cleared movement object, the
// hero's animation layers, the level objective's state machine at -1, the zip line's and the
// rope's faces for the hero with their own virtual tables, the enemy's two state machines at
// -1 (the action figure's too), the platform's trace record at -1, the spawner's state
// machine at -1, the mounts' faces and state machines at -1, the cannonball's splash player, a
// minigame's rule machine at -1, the wrestler a character, the laser turret's state machine at
// -1 and its trace record, the ball's and the thrown prop's state machines and hit records, the
// trace records of the omni light, the hint, the static ninja and the route override, the
// boats', the three-wheelers' and the submarine's faces and state machines at -1, the
// submarine's trace record, the rickshaw race's rule machine at -1,
// the gates', levers', open-and-spawn props' and light switches' state machines, the jets'
// state machines at -1 and their trace records, the
// gadget machines' trace records and the fan's state machine at -1, the piston platform's
// platform base, the water bomb's splash player, the tutorial's and the figure machine's
// state machines at -1, the pirates' enemy state machines and the parrot's, the cannon's turret
// state machine, the skier's and the seagull's state machines at -1, the melee enemies' enemy
// state machines, the final boss's enemy
// state machines, the world-2 boss's and his ring's animation player, the ride's state machine,
// its two arm scripts and its face, the mine's state machine, the villain's enemy state
// machines, the state machines at -1 of the stalactite, the metal spike, the iceberg crusher
// and the moving trap, the world-3 boss's enemy state machines, the canoe figure's state
// machine and the boulder game's rule machine at -1):
// their fresh props must be the same over a garbage block as over a zeroed one.
const char* const kRowsWithBuiltMembers[] = {"CLS_ScriptProp",
                                             "CLS_DemoCharacter",
                                             "CLS_Dorvin",
                                             "CLS_ObjectiveProp",
                                             "CLS_Rusko",
                                             "CLS_DorvinDuplicate",
                                             "CLS_FlyingFox",
                                             "CLS_RopeProp",
                                             "CLS_Platform",
                                             "CLS_DemoEnemy",
                                             "CLS_SpawnerProp",
                                             "CLS_DemoSpawner",
                                             "CLS_ZorVan",
                                             "CLS_Tavik",
                                             "CLS_TavikAttackEffect",
                                             "CLS_Turret",
                                             "CLS_TurretHarpoon",
                                             "CLS_PulseLaserTurret",
                                             "CLS_WaterCannonBall",
                                             "CLS_DemoRideSeat",
                                             "CLS_MiniGame2ASumo",
                                             "CLS_Sumo",
                                             "CLS_LaserTurret",
                                             "CLS_Basketball",
                                             "CLS_ThrowableProp",
                                             "CLS_OmniLightProp",
                                             "CLS_HintProp",
                                             "CLS_StaticBlackNinja",
                                             "CLS_RuskoOverride",
                                             "CLS_RuskoRaft",
                                             "CLS_RaceCanoe",
                                             "CLS_RuskoRuvSki",
                                             "CLS_RuskoGokart",
                                             "CLS_Rickshaw",
                                             "CLS_MiniGame2ARickshaw",
                                             "CLS_MiniGame3ARiverRace",
                                             "CLS_MiniGame3BBoulder",
                                             "CLS_CanibalCanoeFront",
                                             "CLS_MiniGame5ARuvSki",
                                             "CLS_MiniGame5ABirdChase",
                                             "CLS_MGBC_Bird",
                                             "CLS_MiniGame5BGiantSquid",
                                             "CLS_MiniGame6APicturePuzzle",
                                             "CLS_MiniGame6AButtonPress",
                                             "CLS_MGOctopus",
                                             "CLS_MiniGame5BIceCrystal",
                                             "CLS_MiniGame5APirateShooting",
                                             "CLS_MGPirateCannon",
                                             "CLS_HarpoonGun",
                                             "CLS_MiniGame5AFishing",
                                             "CLS_MineCartRide",
                                             "CLS_Submarine",
                                             "CLS_Gate",
                                             "CLS_WaterGrate",
                                             "CLS_LeverProp",
                                             "CLS_OpenAndSpawnProp",
                                             "CLS_LightSwitch",
                                             "CLS_SteamTrap",
                                             "CLS_LavaSpurtTrap",
                                             "CLS_Stalactite",
                                             "CLS_MetalSpike",
                                             "CLS_IceBergCrusher",
                                             "CLS_TrapMoving",
                                             "CLS_ScienceSteamTrap",
                                             "CLS_LightGunLeverProp",
                                             "CLS_ShieldedCog",
                                             "CLS_GumGate",
                                             "CLS_MarbleFan",
                                             "CLS_FlyingPlatform",
                                             "CLS_PistonPlatform",
                                             "CLS_WaterBomb",
                                             "CLS_Tutorial1AProp",
                                             "CLS_ZorvanMachine2B",
                                             "CLS_Pirate",
                                             "CLS_PirateWaterCannon",
                                             "CLS_PirateCannon",
                                             "CLS_PirateParrot",
                                             "CLS_SecurityBotSkier",
                                             "CLS_SecurityBot",
                                             "CLS_ScienceBot",
                                             "CLS_PeckingSeagull",
                                             "CLS_Ninja03",
                                             "CLS_Bully01",
                                             "CLS_BlackNinja",
                                             "CLS_CannibalWaterCannon",
                                             "CLS_KillerWhale",
                                             "CLS_Mine",
                                             "CLS_CuttleFish",
                                             "CLS_Onibi",
                                             "CLS_OnibiLantern",
                                             "CLS_VenusTrap",
                                             "CLS_WitchDoctor",
                                             "CLS_Cannibal",
                                             "CLS_LavaDragon",
                                             "CLS_Vexobot",
                                             "CLS_Mirel",
                                             "CLS_Gorbin",
                                             "CLS_DorvinBot",
                                             "CLS_VexobotMine",
                                             "CLS_Vexotus",
                                             "CLS_MsBrask",
                                             "CLS_RuskoRuvBoard",
                                             "CLS_CableCart",
                                             "CLS_CableCartController"};

// Tells whether a row's class may hold non-zero bytes when fresh. It lifts only the check for
// zeros; the comparison between the two fills applies to every row, listed or not.
bool HasBuiltMembers(const char* key) {
    // Ignores case like the other key lookups here, so the list need not follow the spelling of
    // the registered key.
    for (const char* k : kRowsWithBuiltMembers)
        if (Str_CompareIgnoreCase(k, key) == 0) return true;
    // The strict answer is the default: a class that is not listed must be all zeros after its
    // virtual table pointer. A new class whose constructor sets, say, a state to -1 has to be
    // added to the list.
    return false;
}

// A fresh prop of the row made in a block that the system allocator last saw filled with
// `fill`, as bytes.
std::vector<unsigned char> FreshPropBytes(const OrnPropCreationTable* row, size_t size, int fill) {
    // Uses the system allocator directly and the prop's own size, so that the next request for
    // that size can be given this same block.
    void* junk = OSAlloc(u32(size));
    // Fills every byte, so any byte that neither the factory nor the constructor writes can show
    // through in the copy, padding included.
    memset(junk, fill, size);
    // The block must be released before the prop is made; otherwise the allocator could not hand
    // it out again and the prop would be built in other memory.
    OSFree(junk);
    // No other allocation comes between the release and this call, which keeps the filled block
    // the likely one to be reused. It also needs that no heap is current, which the calling test
    // arranges.
    OrnProp* p = row->createProp();
    // Looking at an object through unsigned char is allowed for any type, so the raw bytes can be
    // read although the class is known only by its base.
    const unsigned char* bytes = reinterpret_cast<const unsigned char*>(p);
    // Copies the bytes while the prop is still alive. The result owns its memory, so the two
    // snapshots can be compared after both props are gone.
    std::vector<unsigned char> out(bytes, bytes + size);
    // Deleted before returning, so that the next call starts with the allocator in a similar state
    // and rows do not pile up props. The destructor may change the object, which is why the copy
    // comes first.
    Orn_Delete(p);
    return out;
}

// For every row of the live table: make both objects, check their class names, delete them, then
// take two byte snapshots of new props over different fills. The props are only constructed, never
// initialised or placed in a scene, so what is seen is the work of the factory and the constructor
// alone.
TEST_F(ClassTableObjects, RowsMakeTheirClassesAndFreshPropsAreZero) {
    // Empties the heap stack first. With a heap still current, a prop would come from that heap
    // and the filled blocks given back to the system allocator would play no part.
    while (OrnHeap::Current())
        OrnHeap::Pop();
    // Includes the project's own rows, which have no expected names but must pass the byte checks
    // like the others.
    for (const OrnPropCreationTable* row = ClassTable_Rows(); row->key; row++) {
        // Null for a key of the project. The names are then not checked, while every other check
        // of the loop still runs.
        const ClassRow* game = GameRow(row->key);
        // Made straight from the factory, without a scene or ini data, so the class is seen and no
        // values have been loaded into it.
        OrnPropDescriptor* d = row->createDescriptor();
        // This first prop serves only the class name check. The byte checks make their own,
        // because they need control over what was in the memory before.
        OrnProp* p = row->createProp();
        // A null here ends the whole test and not just this row, because the name checks below
        // read through both pointers.
        ASSERT_NE(d, nullptr) << row->key;
        // Same reason as for the descriptor. The row's key in the message is what identifies the
        // factory at fault.
        ASSERT_NE(p, nullptr) << row->key;
        // Only the game's keys have a row of expected names, so game must not be read without this
        // test.
        if (game) {
            // An exact match is wanted. If a factory made the plain OrnPropDescriptor for
            // CLS_Gate, the name would read "OrnPropDescriptor" and not "GateDescriptor", although
            // the pointer type would be the same.
            EXPECT_EQ(ClassName(*d), game->descriptorClass) << row->key;
            // Shows that the key is tied to the right class and not merely to some prop, for
            // instance that CLS_WaterGrate makes a WaterGrate and not its neighbour Gate.
            EXPECT_EQ(ClassName(*p), game->propClass) << row->key;
        }
        // Both objects go before the size is looked up, so the assertion below can leave the test
        // without leaking them.
        Orn_Delete(p);
        // Released through the base pointer, as the factory's return type offers nothing more
        // exact.
        Orn_Delete(d);
        // Looked up by key because the static type of the prop says nothing about its real size.
        size_t size = PropSizeOf(row->key);
        // Two cases are caught at once: 0 for a key that has no line in the size table, and a size
        // that leaves nothing after the virtual table pointer to compare. It also keeps size 0
        // away from the filling code.
        ASSERT_GT(size, sizeof(void*)) << row->key << " has no size in the test";
        // The reference snapshot: bytes left untouched by construction come out as 0 here if the
        // filled block is reused.
        std::vector<unsigned char> overZero = FreshPropBytes(row, size, 0);
        // The same prop over a fill in which every byte is non-zero, so an unwritten byte differs
        // from the reference and also counts as non-zero.
        std::vector<unsigned char> overJunk = FreshPropBytes(row, size, 0xA5);
        // Two separate questions: whether the old contents of the memory show through, and whether
        // the constructor leaves anything other than zero.
        int differing = 0, nonZero = 0;
        // Starts after the virtual table pointer, which is never zero in a live object and takes
        // the first 8 bytes on a 64-bit build. Both snapshots hold exactly size bytes, so one
        // index serves both.
        for (size_t i = sizeof(void*); i < size; i++) {
            // A 32-bit member that the constructor sets to -1 is FF FF FF FF in both snapshots and
            // adds 0 here, but 4 to nonZero. A member nobody writes would be 00 against A5 and add
            // 1 for each byte.
            differing += overZero[i] != overJunk[i];
            // Counted in the snapshot over the garbage fill, the stricter of the two: over the
            // zero fill, a forgotten member would look correctly cleared.
            nonZero += overJunk[i] != 0;
        }
        // Holds for every class, including those with built members, since even a member with a
        // value of its own must not depend on what the memory held before.
        EXPECT_EQ(differing, 0) << row->key << ": " << differing
                                << " bytes of a fresh prop depend on the block's old contents";
        // Classes listed as having built members are let off here, because a state of -1 or the
        // virtual table pointer of an embedded object is rightly not zero.
        if (!HasBuiltMembers(row->key)) {
            // For the remaining classes, code that reads a member before anything has set it may
            // count on finding 0, null or false.
            EXPECT_EQ(nonZero, 0) << row->key << ": a fresh prop holds " << nonZero
                                  << " non-zero bytes past its virtual table pointer";
        }
    }
}

// The lookup is the scene manager's: a type's own name, then its aliases nearest first, each
// compared with the keys ignoring case; the scan ends at the end row and never reads the row
// placed after it here.
class CreationTableLookup : public SceneTest {
  protected:
    // The position of each row is part of the test: 0 is the crate, 1 the gate, 2 the end row, and
    // 3 a row that no lookup may reach. The expected results refer to these indexes, so inserting
    // a row means renumbering the cases.
    OrnPropCreationTable table[4] = {
        {"CLS_Crate", OrnPropCreation_NewDescriptor<OrnPropDescriptor>,
         OrnPropCreation_NewProp<OrnProp>},
        {"CLS_Gate", OrnPropCreation_NewDescriptor<NyxPropDescriptor>,
         OrnPropCreation_NewProp<NyxProp>},
        {nullptr, nullptr, nullptr},
        {"CLS_Beyond", OrnPropCreation_NewDescriptor<OrnPropDescriptor>,
         OrnPropCreation_NewProp<OrnProp>},
    };
    // Runs one lookup through the scene: installs the rows and the type text, asks for a
    // descriptor of the type, and returns the row that the scene reports. The rows must outlive
    // the call, since the result points into them.
    const OrnPropCreationTable* Lookup(const OrnPropCreationTable* rows, const char* types,
                                       const char* type) {
        // The scene takes the rows from its creation info and not as an argument, so they have to
        // be in place before the descriptor is asked for.
        scene->createPropInfo.table = rows;
        // Parses the text as the scene's list of types. A section name is a type, and its alias
        // entry names the next type to try.
        scene->createPropInfo.propTypes = Ini(types, "global.model", kIniFlagNoEmptyLines);
        // Starts as null so that a lookup which finds nothing, and therefore sets nothing, is
        // reported as "no row".
        const OrnPropCreationTable* row = nullptr;
        // Only the reported row is of interest, so the returned descriptor is not kept. It stays
        // known to the scene, which the camera test uses when it finds the descriptor by name
        // afterwards.
        scene->CreateDescriptor(type, &row);
        // Puts back an empty record, so the scene holds no pointer to this call's rows or types
        // once the lookup is over and the next one starts afresh.
        scene->createPropInfo = OrnCreatePropInfo{};
        // The address is returned and not a copy of the row, so a test can check exactly which
        // entry was chosen.
        return row;
    }
};

// Each case has its own small set of types and an expected row index. Together they separate the
// rules: a case-blind match, own name before alias, a chain followed step by step, and no match
// beyond the end row.
TEST_F(CreationTableLookup, OwnNameFirstThenNearerAliasesCaseIgnoredEndRowStops) {
    // In the fourth case "Far" and "Near" are not keys, the next name CLS_Gate is row 1, and the
    // search stops there, although CLS_Gate has a further alias that would give row 0. The "Lost"
    // case aims at the key in row 3, which lies behind the end row, and so must find nothing.
    struct Case {
        // The ini text of the types for this case alone. The order of sections shows the alias
        // chain but is not what links them; the names are.
        const char* types;
        // The type to ask for. No name is used twice among the cases, so none of them asks the
        // scene for a type that an earlier case has already created.
        const char* type;
        int row; // -1: no row
    } cases[] = {
        {"[Box]\nalias = cls_crate\n", "Box", 0},
        {"[Box2]\nalias = CLS_CRATE\n", "Box2", 0},
        {"[CLS_Gate]\nalias = CLS_Crate\n", "CLS_Gate", 1},
        {"[Far]\nalias = Near\n[Near]\nalias = CLS_Gate\n[CLS_Gate]\nalias = CLS_Crate\n", "Far",
         1},
        {"[Lost]\nalias = CLS_Beyond\n", "Lost", -1},
        {"[Lost2]\nalias = CLS_Nothing\n", "Lost2", -1},
    };
    // The fixture's table is shared by all cases and is only read, so the cases do not depend on
    // their order.
    for (const Case& c : cases) {
        // The row comes back after the scene's creation info has been reset, but it points into
        // the fixture's table and is still valid.
        const OrnPropCreationTable* row = Lookup(table, c.types, c.type);
        // Compares addresses, so the right entry is needed and not just one with equal contents.
        // For -1 the expected value is null, which also avoids indexing the table with a negative
        // number.
        EXPECT_EQ(row, c.row < 0 ? nullptr : &table[c.row]) << c.type;
    }
}

// Uses the live table in place of the hand-made one, to show that the camera's key is found by the
// type name itself even when a catch-all section offers an alias.
TEST_F(CreationTableLookup, TheCameraTypeIsItsOwnClassKey) {
    const OrnPropCreationTable* row =
        Lookup(ClassTable_Rows(), "[*]\nalias = CLS_OrnProp\n", "cls_gamecamera");
    // The key is read next, so a missing row has to end the test here.
    ASSERT_NE(row, nullptr);
    // The type was asked for in lower case, but the row has the table's spelling. If the alias had
    // been preferred to the type's own name, this would read CLS_OrnProp.
    EXPECT_STREQ(row->key, "CLS_GameCamera");
    // Finds the descriptor that the lookup above left in the scene. It was created as
    // "cls_gamecamera" and is asked for here in mixed case, so the scene's search by name must
    // ignore case too.
    OrnPropDescriptor* d = scene->FindDescriptor("CLS_GameCamera");
    // Guards the dereference below, and fails if the scene did not keep the descriptor that it
    // created.
    ASSERT_NE(d, nullptr);
    // Confirms that the factory of the row found was the one used: the descriptor is the camera's
    // own class and not the plain one an OrnProp row would suggest.
    EXPECT_EQ(ClassName(*d), "GameCameraDescriptor");
}

} // namespace
