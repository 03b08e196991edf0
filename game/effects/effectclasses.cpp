/*
 * Ties the class names of the game's effects to the functions that make them. Each row pairs a
 * name with one function for the class's descriptor and one for the prop itself, both instantiated
 * from the engine's creation templates. The templates need the complete class types, which is why
 * every effect header is included here. Registration passes the whole table to the engine's
 * registry in a single call, and no effect is built at that point.
 */
#include "game/effects/effectclasses.h"

#include "engine/scene/creationregistry.h"
#include "game/effects/bubbles.h"
#include "game/effects/electricfence.h"
#include "game/effects/gameparticles.h"
#include "game/effects/relativeparticles.h"
#include "game/effects/ripple.h"
#include "game/effects/shockwave.h"
#include "game/effects/spacewarp.h"
#include "game/effects/sparkparticles.h"
#include "game/effects/squidink.h"

namespace {
// The descriptor and prop in a row must match. Plankton shows why: its LoadDone casts its
// descriptor to PlanktonDescriptor without a check and points the bounding volume at a field that
// the plain OrnPropDescriptor lacks, so a row with the plain type would make it touch memory that
// is not there. The spark system, bubble spawner, shockwave and space warp also name descriptors
// of their own, while the ripple and the electric fence use the plain prop descriptor. The row of
// nulls closes the table, so a new class goes above it, with its header added to the includes.
const OrnPropCreationTable kRows[] = {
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
    {"CLS_SquidInkParticleSystem", OrnPropCreation_NewDescriptor<OrnBaseParticleSystemDescriptor>,
     OrnPropCreation_NewProp<SquidInkParticleSystem>},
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
    {nullptr, nullptr, nullptr},
};
} // namespace

// Must run before a prop of these classes is first made by name, since the registry gets their
// rows here. The rows hold only names and function pointers, so the call needs no level, heap
// block or material of an effect to be ready.
void Effects_RegisterClasses() {
    // No count is passed along with the table. Its static storage keeps the rows and their names
    // valid for the whole run. No flag is kept here either, so the promise that a second call
    // changes nothing rests on how AddRows treats rows it already has.
    OrnPropCreation_Registry().AddRows(kRows);
}
