/*
 * Holds the table that leads from a class key to two factory functions, the first for the class's
 * descriptor and the second for the prop itself. Most rows are fixed at compile time; further ones
 * are appended at run time into the spare places behind them. Both kinds share one array whose
 * filled part has no gaps and is closed by a null key, so a reader needs no count. Several classes
 * may share a descriptor class, as Battery and BigBattery do, and a key need not spell its C++
 * type: CLS_CritterFieldButterfly makes a CritterFieldModel<Butterfly>.
 */
#include "game/level/creationtable.h"

#include "console/os/os.h"
#include "engine/core/str.h"
#include "engine/scene/nyxprop.h"
#include "engine/scene/prop.h"
#include "engine/scene/propdescriptor.h"
#include "engine/sound/nyxsoundprop.h"
#include "game/triggers/conditionaltrigger.h"
#include "game/props/batterycharger.h"
#include "game/props/gate.h"
#include "game/props/lever.h"
#include "game/framework/dropshadow.h"
#include "game/props/jets.h"
#include "game/props/laserlight.h"
#include "game/props/laserturret.h"
#include "game/props/objectiveprop.h"
#include "game/props/placedprops.h"
#include "game/props/platform.h"
#include "game/props/restartprop.h"
#include "game/props/spawner.h"
#include "game/props/shatterable.h"
#include "game/props/smashbonus.h"
#include "game/triggers/scriptprop.h"
#include "game/bosses/vexobot.h"
#include "game/bosses/vexobotshots.h"
#include "game/bosses/w6ccontroller.h"
#include "game/bosses/waterarena.h"
#include "game/bosses/zorvan.h"
#include "game/props/moveableprop.h"
#include "game/props/throwableprop.h"
#include "game/props/traps.h"
#include "game/vehicles/boat.h"
#include "game/vehicles/flyingfox.h"
#include "game/vehicles/ropeprop.h"
#include "game/vehicles/submarine.h"
#include "game/vehicles/subpulsegun.h"
#include "game/vehicles/turret.h"
#include "game/vehicles/watercannonball.h"
#include "game/hero/collectable.h"
#include "game/hero/dorvin.h"
#include "game/hero/rusko.h"
#include "game/triggers/teleportprop.h"
#include "game/triggers/triggerprop.h"
#include "game/physics/watervolume.h"
#include "game/camera/cameraoverride.h"
#include "game/camera/gamecamera.h"
#include "game/cutscene/cutsceneprop.h"
#include "game/effects/bubbles.h"
#include "game/effects/electricfence.h"
#include "game/effects/gameparticles.h"
#include "game/effects/relativeparticles.h"
#include "game/effects/ripple.h"
#include "game/effects/shockwave.h"
#include "game/effects/spacewarp.h"
#include "game/props/gadgetmachines.h"
#include "game/props/levelcontrollers.h"
#include "game/effects/sparkparticles.h"
#include "game/gadgets/bubblegumgun.h"
#include "game/gadgets/gustbuster.h"
#include "game/gadgets/lightgun.h"
#include "game/gadgets/magneticturner.h"
#include "game/gadgets/warpball.h"
#include "game/enemies/pirate.h"
#include "game/enemies/piratecannon.h"
#include "game/enemies/pirateparrot.h"
#include "game/enemies/piratewatercannon.h"
#include "game/enemies/staticfigures.h"
#include "game/minigames/riverrace.h"
#include "game/minigames/sumo.h"
#include "game/critters/butterfly.h"
#include "game/critters/nyxpathsegment.h"

// Rows of the classes that exist. Each later prop class adds its row, its key spelled as the
// game's class key and its descriptor class as the game gives it, before the end row. The
// order of the rows decides nothing: no key occurs twice, not even ignoring case.
OrnPropCreationTable gCreationTable[kCreationTableSize] = {
    {"CLS_NyxProp", OrnPropCreation_NewDescriptor<NyxPropDescriptor>,
     OrnPropCreation_NewProp<NyxProp>},
    {"CLS_NyxSoundProp", OrnPropCreation_NewDescriptor<NyxSoundPropDescriptor>,
     OrnPropCreation_NewProp<NyxSoundProp>},
    // Water as invisible boxes placed in the level; plain per-type data.
    {"CLS_WaterVolume", OrnPropCreation_NewDescriptor<OrnPropDescriptor>,
     OrnPropCreation_NewProp<WaterVolume>},
    // The camera through which the level is seen.
    {"CLS_GameCamera", OrnPropCreation_NewDescriptor<GameCameraDescriptor>,
     OrnPropCreation_NewProp<GameCamera>},
    // The camera override volumes.
    {"CLS_CameraOverride", OrnPropCreation_NewDescriptor<OrnPropDescriptor>,
     OrnPropCreation_NewProp<CameraOverride>},
    {"CLS_BossCamOverride", OrnPropCreation_NewDescriptor<OrnPropDescriptor>,
     OrnPropCreation_NewProp<BossCamOverride>},
    // The level's blob-shadow prop (plain per-type data).
    {"CLS_DropShadow", OrnPropCreation_NewDescriptor<OrnPropDescriptor>,
     OrnPropCreation_NewProp<DropShadow>},
    // Event messages and triggers: the designers' wiring between props.
    {"CLS_ScriptProp", OrnPropCreation_NewDescriptor<OrnPropDescriptor>,
     OrnPropCreation_NewProp<ScriptProp>},
    {"CLS_ConditionalTriggerProp", OrnPropCreation_NewDescriptor<NyxPropDescriptor>,
     OrnPropCreation_NewProp<ConditionalTriggerProp>},
    {"CLS_TriggerProp", OrnPropCreation_NewDescriptor<OrnPropDescriptor>,
     OrnPropCreation_NewProp<TriggerProp>},
    {"CLS_FallDieTriggerProp", OrnPropCreation_NewDescriptor<OrnPropDescriptor>,
     OrnPropCreation_NewProp<FallDieTriggerProp>},
    {"CLS_TriggerZoneProp", OrnPropCreation_NewDescriptor<OrnPropDescriptor>,
     OrnPropCreation_NewProp<TriggerZoneProp>},
    {"CLS_TeleportProp", OrnPropCreation_NewDescriptor<OrnPropDescriptor>,
     OrnPropCreation_NewProp<TeleportProp>},
    // The game's particle systems, all with the engine's plain particle-system descriptor.
    {"CLS_CollectableParticleSystem",
     OrnPropCreation_NewDescriptor<OrnBaseParticleSystemDescriptor>,
     OrnPropCreation_NewProp<CollectableParticleSystem>},
    {"CLS_CollectableEffectParticleSystem",
     OrnPropCreation_NewDescriptor<OrnBaseParticleSystemDescriptor>,
     OrnPropCreation_NewProp<CollectableEffectParticleSystem>},
    {"CLS_FireParticleSystem", OrnPropCreation_NewDescriptor<OrnBaseParticleSystemDescriptor>,
     OrnPropCreation_NewProp<FireParticleSystem>},
    {"CLS_MsBraskFireParticleSystem",
     OrnPropCreation_NewDescriptor<OrnBaseParticleSystemDescriptor>,
     OrnPropCreation_NewProp<MsBraskFireParticleSystem>},
    {"CLS_FireBreathParticleSystem", OrnPropCreation_NewDescriptor<OrnBaseParticleSystemDescriptor>,
     OrnPropCreation_NewProp<FireBreathParticleSystem>},
    {"CLS_RocketParticleSystem", OrnPropCreation_NewDescriptor<OrnBaseParticleSystemDescriptor>,
     OrnPropCreation_NewProp<RocketParticleSystem>},
    {"CLS_RocketSmokeParticleSystem",
     OrnPropCreation_NewDescriptor<OrnBaseParticleSystemDescriptor>,
     OrnPropCreation_NewProp<RocketSmokeParticleSystem>},
    {"CLS_SmokePuffParticleSystem", OrnPropCreation_NewDescriptor<OrnBaseParticleSystemDescriptor>,
     OrnPropCreation_NewProp<SmokePuffParticleSystem>},
    {"CLS_LightParticleSystem", OrnPropCreation_NewDescriptor<OrnBaseParticleSystemDescriptor>,
     OrnPropCreation_NewProp<LightParticleSystem>},
    {"CLS_Light2DParticleSystem", OrnPropCreation_NewDescriptor<OrnBaseParticleSystemDescriptor>,
     OrnPropCreation_NewProp<Light2DParticleSystem>},
    {"CLS_RuskoShieldParticleSystem",
     OrnPropCreation_NewDescriptor<OrnBaseParticleSystemDescriptor>,
     OrnPropCreation_NewProp<RuskoShieldParticleSystem>},
    {"CLS_WaterSprayParticleSystem", OrnPropCreation_NewDescriptor<OrnBaseParticleSystemDescriptor>,
     OrnPropCreation_NewProp<WaterSprayParticleSystem>},
    {"CLS_WaterSprayLongParticleSystem",
     OrnPropCreation_NewDescriptor<OrnBaseParticleSystemDescriptor>,
     OrnPropCreation_NewProp<WaterSprayLongParticleSystem>},
    {"CLS_WaterSplashParticleSystem",
     OrnPropCreation_NewDescriptor<OrnBaseParticleSystemDescriptor>,
     OrnPropCreation_NewProp<WaterSplashParticleSystem>},
    {"CLS_SteamRuvPS", OrnPropCreation_NewDescriptor<OrnBaseParticleSystemDescriptor>,
     OrnPropCreation_NewProp<SteamRuvPS>},
    {"CLS_MsBraskSteamParticleSystem",
     OrnPropCreation_NewDescriptor<OrnBaseParticleSystemDescriptor>,
     OrnPropCreation_NewProp<MsBraskSteamParticleSystem>},
    {"CLS_ScienceSteamTrapPS", OrnPropCreation_NewDescriptor<OrnBaseParticleSystemDescriptor>,
     OrnPropCreation_NewProp<ScienceSteamTrapPS>},
    {"CLS_ScienceSteamTrapIdlePS", OrnPropCreation_NewDescriptor<OrnBaseParticleSystemDescriptor>,
     OrnPropCreation_NewProp<ScienceSteamTrapIdlePS>},
    {"CLS_LavaSpurtPS", OrnPropCreation_NewDescriptor<OrnBaseParticleSystemDescriptor>,
     OrnPropCreation_NewProp<LavaSpurtPS>},
    {"CLS_GustParticleSystem", OrnPropCreation_NewDescriptor<OrnBaseParticleSystemDescriptor>,
     OrnPropCreation_NewProp<GustParticleSystem>},
    {"CLS_FootDustParticleSystem", OrnPropCreation_NewDescriptor<OrnBaseParticleSystemDescriptor>,
     OrnPropCreation_NewProp<FootDustParticleSystem>},
    {"CLS_FootGrassParticleSystem", OrnPropCreation_NewDescriptor<OrnBaseParticleSystemDescriptor>,
     OrnPropCreation_NewProp<FootGrassParticleSystem>},
    {"CLS_FootGravelParticleSystem", OrnPropCreation_NewDescriptor<OrnBaseParticleSystemDescriptor>,
     OrnPropCreation_NewProp<FootGravelParticleSystem>},
    {"CLS_FootWaterParticleSystem", OrnPropCreation_NewDescriptor<OrnBaseParticleSystemDescriptor>,
     OrnPropCreation_NewProp<FootWaterParticleSystem>},
    {"CLS_FootRippleParticleSystem", OrnPropCreation_NewDescriptor<OrnBaseParticleSystemDescriptor>,
     OrnPropCreation_NewProp<FootRippleParticleSystem>},
    {"CLS_RocketParticleSystemRelative",
     OrnPropCreation_NewDescriptor<OrnBaseParticleSystemDescriptor>,
     OrnPropCreation_NewProp<RocketParticleSystemRelative>},
    {"CLS_SparkParticleSystem", OrnPropCreation_NewDescriptor<SparkParticleSystemDescriptor>,
     OrnPropCreation_NewProp<SparkParticleSystem>},
    {"CLS_LightGun_ProjMgr_01", OrnPropCreation_NewDescriptor<ProjectileManagerDescriptor>,
     OrnPropCreation_NewProp<LightGun_ProjMgr_01>},
    {"CLS_LightGun_ProjMgr_02", OrnPropCreation_NewDescriptor<ProjectileManagerDescriptor>,
     OrnPropCreation_NewProp<LightGun_ProjMgr_02>},
    {"CLS_BubbleGumGun_ProjMgr_01", OrnPropCreation_NewDescriptor<ProjectileManagerDescriptor>,
     OrnPropCreation_NewProp<BubbleGumGun_ProjMgr_01>},
    {"CLS_GustBuster_ProjMgr_01", OrnPropCreation_NewDescriptor<ProjectileManagerDescriptor>,
     OrnPropCreation_NewProp<GustBuster_ProjMgr_01>},
    {"CLS_GustBuster_ProjMgr_02", OrnPropCreation_NewDescriptor<ProjectileManagerDescriptor>,
     OrnPropCreation_NewProp<GustBuster_ProjMgr_02>},
    {"CLS_MagneticTurner_ProjMgr_01",
     OrnPropCreation_NewDescriptor<MagneticTurner_ProjMgr_01Descriptor>,
     OrnPropCreation_NewProp<MagneticTurner_ProjMgr_01>},
    {"CLS_MagneticTurner_ProjMgr_02",
     OrnPropCreation_NewDescriptor<MagneticTurner_ProjMgr_02Descriptor>,
     OrnPropCreation_NewProp<MagneticTurner_ProjMgr_02>},
    {"CLS_BubbleParticleSystem", OrnPropCreation_NewDescriptor<OrnBaseParticleSystemDescriptor>,
     OrnPropCreation_NewProp<BubbleParticleSystem>},
    {"CLS_BubbleSpawnerProp", OrnPropCreation_NewDescriptor<BubbleSpawnerPropDescriptor>,
     OrnPropCreation_NewProp<BubbleSpawnerProp>},
    {"CLS_Plankton", OrnPropCreation_NewDescriptor<PlanktonDescriptor>,
     OrnPropCreation_NewProp<Plankton>},
    {"CLS_Ripple", OrnPropCreation_NewDescriptor<OrnPropDescriptor>,
     OrnPropCreation_NewProp<Ripple>},
    {"CLS_ShockwaveProp", OrnPropCreation_NewDescriptor<ShockwavePropDescriptor>,
     OrnPropCreation_NewProp<ShockwaveProp>},
    {"CLS_ElectricFenceEffect", OrnPropCreation_NewDescriptor<OrnPropDescriptor>,
     OrnPropCreation_NewProp<ElectricFenceEffect>},
    {"CLS_SpaceWarp", OrnPropCreation_NewDescriptor<SpaceWarpDescriptor>,
     OrnPropCreation_NewProp<SpaceWarp>},
    // Stand-in (reduced) of the cutscene prop: plays a level cutscene or a voice line.
    {"CLS_CutsceneProp", OrnPropCreation_NewDescriptor<NyxPropDescriptor>,
     OrnPropCreation_NewProp<CutsceneProp>},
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
    {"CLS_Gate5BController", OrnPropCreation_NewDescriptor<Gate5BControllerDescriptor>,
     OrnPropCreation_NewProp<Gate5BController>},
    {"CLS_ControllerGenetic", OrnPropCreation_NewDescriptor<ControllerGeneticDescriptor>,
     OrnPropCreation_NewProp<ControllerGenetic>},
    {"CLS_W6ACarLiftController", OrnPropCreation_NewDescriptor<NyxPropDescriptor>,
     OrnPropCreation_NewProp<W6ACarLiftController>},
    // Stand-in of the swinging rope.
    {"CLS_RopeProp", OrnPropCreation_NewDescriptor<RopePropDescriptor>,
     OrnPropCreation_NewProp<RopeProp>},
    // Stand-in of the zip line.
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
    // The hero's submarine and its pulse gun.
    {"CLS_Submarine", OrnPropCreation_NewDescriptor<SubmarineDescriptor>,
     OrnPropCreation_NewProp<Submarine>},
    {"CLS_SubmarinePulseGun_ProjMgr_01", OrnPropCreation_NewDescriptor<ProjectileManagerDescriptor>,
     OrnPropCreation_NewProp<SubmarinePulseGun_ProjMgr_01>},
    // Moving icebergs that shuttle between two points.
    {"CLS_IceBergCrusher", OrnPropCreation_NewDescriptor<IceBergCrusherDescriptor>,
     OrnPropCreation_NewProp<IceBergCrusher>},
    // The level's laser-beam batch, the laser turrets and the flash-square floor.
    {"CLS_LaserLight", OrnPropCreation_NewDescriptor<OrnPropDescriptor>,
     OrnPropCreation_NewProp<LaserLight>},
    {"CLS_LaserTurret", OrnPropCreation_NewDescriptor<LaserTurretDescriptor>,
     OrnPropCreation_NewProp<LaserTurret>},
    {"CLS_FlashSquare", OrnPropCreation_NewDescriptor<FlashSquareDescriptor>,
     OrnPropCreation_NewProp<FlashSquare>},
    {"CLS_FlashSquareController", OrnPropCreation_NewDescriptor<OrnPropDescriptor>,
     OrnPropCreation_NewProp<FlashSquareController>},
    // The player's hero.
    {"CLS_Dorvin", OrnPropCreation_NewDescriptor<DorvinDescriptor>,
     OrnPropCreation_NewProp<Dorvin>},
    // The hero's light duplicate.
    {"CLS_DorvinDuplicate", OrnPropCreation_NewDescriptor<DorvinDuplicateDescriptor>,
     OrnPropCreation_NewProp<DorvinDuplicate>},
    // The companion.
    {"CLS_Rusko", OrnPropCreation_NewDescriptor<RuskoDescriptor>, OrnPropCreation_NewProp<Rusko>},
    // The pickups.
    {"CLS_Collectable", OrnPropCreation_NewDescriptor<CollectableDescriptor>,
     OrnPropCreation_NewProp<Collectable>},
    {"CLS_Battery", OrnPropCreation_NewDescriptor<CollectableDescriptor>,
     OrnPropCreation_NewProp<Battery>},
    {"CLS_BigBattery", OrnPropCreation_NewDescriptor<CollectableDescriptor>,
     OrnPropCreation_NewProp<BigBattery>},
    {"CLS_WeaponPart", OrnPropCreation_NewDescriptor<WeaponPartDescriptor>,
     OrnPropCreation_NewProp<WeaponPart>},
    {"CLS_InventionPiece", OrnPropCreation_NewDescriptor<InventionPieceDescriptor>,
     OrnPropCreation_NewProp<InventionPiece>},
    {"CLS_RuskoUpgradeChip", OrnPropCreation_NewDescriptor<RuskoChipDescriptor>,
     OrnPropCreation_NewProp<RuskoUpgradeChip>},
    {"CLS_RuskoNavChip", OrnPropCreation_NewDescriptor<RuskoNavChipDescriptor>,
     OrnPropCreation_NewProp<RuskoNavChip>},
    {"CLS_BonusItem", OrnPropCreation_NewDescriptor<CollectableDescriptor>,
     OrnPropCreation_NewProp<BonusItem>},
    {"CLS_WhiteCandy", OrnPropCreation_NewDescriptor<WhiteCandyDescriptor>,
     OrnPropCreation_NewProp<WhiteCandy>},
    {"CLS_HealthPickup", OrnPropCreation_NewDescriptor<CollectableDescriptor>,
     OrnPropCreation_NewProp<HealthPickup>},
    {"CLS_ExtraLifePickup", OrnPropCreation_NewDescriptor<CollectableDescriptor>,
     OrnPropCreation_NewProp<ExtraLifePickup>},
    {"CLS_MovieCamera", OrnPropCreation_NewDescriptor<CollectableDescriptor>,
     OrnPropCreation_NewProp<MovieCamera>},
    {"CLS_IdolW6C", OrnPropCreation_NewDescriptor<CollectableDescriptor>,
     OrnPropCreation_NewProp<IdolW6C>},
    // The action figures of the world-2 levels and boss.
    {"CLS_ZorVan", OrnPropCreation_NewDescriptor<ZorVanDescriptor>,
     OrnPropCreation_NewProp<ZorVan>},
    // The sumo bout and its wrestler.
    {"CLS_MiniGame2ASumo", OrnPropCreation_NewDescriptor<MiniGame2ASumoDescriptor>,
     OrnPropCreation_NewProp<MiniGame2ASumo>},
    {"CLS_Sumo", OrnPropCreation_NewDescriptor<SumoDescriptor>, OrnPropCreation_NewProp<Sumo>},
    // The river race and the figure beside its start.
    {"CLS_MiniGame3ARiverRace", OrnPropCreation_NewDescriptor<MiniGamePropDescriptor>,
     OrnPropCreation_NewProp<MiniGame3ARiverRace>},
    {"CLS_StaticCannibal", OrnPropCreation_NewDescriptor<NyxPropDescriptor>,
     OrnPropCreation_NewProp<StaticCannibal>},
    // Critter fields.
    {"CLS_CritterFieldButterfly", OrnPropCreation_NewDescriptor<CritterFieldButterflyDescriptor>,
     OrnPropCreation_NewProp<CritterFieldModel<Butterfly>>},
    {"CLS_CritterFieldCaveBat", OrnPropCreation_NewDescriptor<CritterFieldCaveBatDescriptor>,
     OrnPropCreation_NewProp<CritterFieldModel<CaveBat>>},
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
    // The levels' own controllers: the gym tutorial, the pond, the bamboo centre, the figure
    // machine and the mirrors.
    {"CLS_Tutorial1AProp", OrnPropCreation_NewDescriptor<NyxPropDescriptor>,
     OrnPropCreation_NewProp<Tutorial1AProp>},
    {"CLS_Pond3AController", OrnPropCreation_NewDescriptor<Pond3AControllerDescriptor>,
     OrnPropCreation_NewProp<Pond3AController>},
    {"CLS_BambooCentre", OrnPropCreation_NewDescriptor<BambooCentreDescriptor>,
     OrnPropCreation_NewProp<BambooCentre>},
    {"CLS_ZorvanMachine2B", OrnPropCreation_NewDescriptor<ZorvanMachine2BDescriptor>,
     OrnPropCreation_NewProp<ZorvanMachine2B>},
    {"CLS_Mirror2BProp", OrnPropCreation_NewDescriptor<Mirror2BPropDescriptor>,
     OrnPropCreation_NewProp<Mirror2BProp>},
    {"CLS_Mirror2BObjective", OrnPropCreation_NewDescriptor<OrnPropDescriptor>,
     OrnPropCreation_NewProp<Mirror2BObjective>},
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
    // The final level's round controller and its boss.
    {"CLS_W6C_Controller", OrnPropCreation_NewDescriptor<OrnPropDescriptor>,
     OrnPropCreation_NewProp<W6C_Controller>},
    {"CLS_Vexobot", OrnPropCreation_NewDescriptor<VexobotDescriptor>,
     OrnPropCreation_NewProp<Vexobot>},
    {"CLS_Vexobot_ProjMgr_01", OrnPropCreation_NewDescriptor<Vexobot_ProjMgr_01Descriptor>,
     OrnPropCreation_NewProp<Vexobot_ProjMgr_01>},
    {"CLS_Vexobot_ProjMgr_02", OrnPropCreation_NewDescriptor<Vexobot_ProjMgr_02Descriptor>,
     OrnPropCreation_NewProp<Vexobot_ProjMgr_02>},

    // ---- the project's own rows (listed again in gProjectClassKeys) ----
    {"CLS_OrnProp", OrnPropCreation_NewDescriptor<OrnPropDescriptor>,
     OrnPropCreation_NewProp<OrnProp>},
    // The path segments that critter fields name by id ("waypoints").
    {"CLS_NyxPathSegmentProp", OrnPropCreation_NewDescriptor<OrnPropDescriptor>,
     OrnPropCreation_NewProp<NyxPathSegmentProp>},
    {nullptr, nullptr, nullptr},
};

// Both keys repeat, letter for letter, keys from the last two filled rows of gCreationTable. The
// list is plain text beside the table: an entry here creates no class, and taking one out leaves
// its row working. A further project row therefore needs two edits, the row above and its key
// here. New keys go before the null pointer, since the list carries no length and a walk over it
// has nothing else to stop at. In C++ a const array is private to its source file unless an extern
// declaration comes first, so the declaration other files use must be visible here.
const char* const gProjectClassKeys[] = {"CLS_OrnProp", "CLS_NyxPathSegmentProp", nullptr};

// Appends the rows whose keys the table lacks and returns false if at least one of them found no
// place. The work is not all or nothing: rows that fitted before or after a refusal stay in, so
// false means partly registered, not unchanged. A null pointer or a list that starts with its end
// row adds nothing and returns true. The caller's list must end with a null key, or the walk runs
// past it. The table's array has a fixed address, so a pointer to it taken before the call also
// sees the rows added by it.
bool CreationTable_AddRows(const OrnPropCreationTable* rows) {
    // The index of the first free row, which is also the number of filled rows. It is worked out
    // afresh in each call instead of being kept in a variable between calls, so rows can be added
    // to or taken from the initialiser above without a separate count to keep in step. From here
    // on it moves only when a row is really stored, which keeps the two meanings equal throughout
    // the loop below.
    int end = 0;
    // Stops at the first null key, so a null row placed among the filled ones would hide
    // everything behind it, and the next added row would overwrite that gap. The rows the
    // initialiser doesn't reach are zero-filled by the language, so their keys are null as well.
    // With 7 filled rows in an array of 10, rows 7, 8 and 9 all have null keys and the scan ends
    // with end = 7. The scan has no bound of its own: it relies on the array holding at least one
    // null key.
    while (gCreationTable[end].key)
        end++;
    // Starts as true because an empty list, or one whose keys are all present already, counts as
    // success. It is only ever cleared, never set again, so one refused row decides the result
    // whatever happens to the rows after it.
    bool all = true;
    // The test for row itself covers a null list and matters only on the first pass, as a pointer
    // stepped through a real array doesn't become null. The key test then ends the walk at the
    // caller's end row. Only the key is looked at: a row with a key but a null factory is copied
    // like any other, and a row without a key cuts the list short even if more rows follow. The
    // caller's rows are read and not changed.
    for (const OrnPropCreationTable* row = rows; row && row->key; row++) {
        // Declared inside the loop so that each row begins as unknown. Were it kept from one row
        // to the next, a single key already in the table would make the search below end at once
        // for all later rows, and they would be skipped as registered without having been
        // compared.
        bool known = false;
        // Compares with the filled rows only, so the null key at end is not handed to the
        // comparison. Since end grows as rows are stored, the search also covers rows added
        // earlier in this same call: if a list holds one key twice, the first row is stored and
        // the second finds it. Case is ignored, so "cls_gate" counts as the same key as "CLS_Gate"
        // and adds nothing. The search leaves off at the first match, which is enough because one
        // match settles the question.
        for (int i = 0; i < end && !known; i++)
            known = Str_CompareIgnoreCase(gCreationTable[i].key, row->key) == 0;
        // The row already in the table wins, even when the new one names other factories, so a
        // module can't replace a built-in class by registering its key again. This test stands
        // before the check for room on purpose: a list whose keys are all present still returns
        // true when the table is full. With the two tests swapped, repeating a registration on a
        // full table would warn about classes that do have their row.
        if (known) continue; // registered before: a second registration changes nothing
        // The last row stays the end row.
        if (end + 1 >= kCreationTableSize) {
            // Reached only for a new key when storing it would use up the row kept for the end
            // mark. In an array of 10 with 7 filled rows, the first new row passes as 7 + 1 = 8
            // and the second as 8 + 1 = 9, but the third gives 9 + 1 = 10 and is refused, leaving
            // row 9 null. The key can be printed with %s because the loop condition has ruled out
            // a null one. The cure for the message is a larger kCreationTableSize, or fewer rows.
            OSReport("Warning: the class table is full; %s has no row\n", row->key);
            // The report goes to the console output only, so this flag is how the calling code
            // learns of the refusal. It doesn't say which row or how many; the keys are found in
            // the messages. Calling again with the same list doesn't help: the rows that fitted
            // are now known and skipped, and the refused ones meet the same full table.
            all = false;
            // Goes on to the next row instead of leaving the loop. No later new key can fit
            // either, as end never goes down, but the walk still serves two ends: each class left
            // out gets its own message, so one run shows how many places are lacking, and keys
            // that are already present pass without one. The jump also keeps a refused row from
            // reaching the store below, which would overwrite the last null row and leave later
            // scans of the table without a stop.
            continue;
        }
        // Copies the whole row by value, so the caller's array needn't outlive the call. The copy
        // is shallow, though: the key's characters are not duplicated, and the table goes on
        // pointing at the caller's text, which must therefore last as long as the table is used.
        // String literals, as in the rows above, do. The row is written at the old end, over the
        // null row that closed the table, and end then moves on to the next one. No new end mark
        // is written, because the places beyond are still null from the start.
        gCreationTable[end++] = *row;
    }
    // True means that each key in the list now has a row in the table, though not that the row is
    // the caller's own: for a key that was present before, it is still the earlier one. Nothing is
    // undone on false, so a caller that carries on has a table that is complete and properly ended
    // but lacks the classes named in the messages.
    return all;
}
