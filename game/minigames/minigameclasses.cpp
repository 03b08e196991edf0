/*
 * Ties the class names of the minigame props to the code that creates them. Each filled row pairs
 * a name with two template functions, one for the class's descriptor and one for its prop, and
 * instantiating those needs the complete types, hence the header of every minigame listed. The
 * table does nothing by itself: Minigames_RegisterClasses hands it to the creation registry in a
 * single call, and these rows cannot be found there until that call has been made.
 */
#include "game/minigames/minigameclasses.h"

#include "engine/scene/creationregistry.h"
#include "game/minigames/birdchase.h"
#include "game/minigames/boulder.h"
#include "game/minigames/buttonpress.h"
#include "game/minigames/fishing.h"
#include "game/minigames/giantsquid.h"
#include "game/minigames/icecrystal.h"
#include "game/minigames/minecart.h"
#include "game/minigames/picturepuzzle.h"
#include "game/minigames/pirateshooting.h"
#include "game/minigames/rickshawrace.h"
#include "game/minigames/rivercrossing.h"
#include "game/minigames/riverrace.h"
#include "game/minigames/ruvskigame.h"
#include "game/minigames/sumo.h"

namespace {
// Columns are the class name, the descriptor's creator and the prop's creator. The name is a plain
// string, "CLS_" followed by the prop's type, so renaming a type leaves it unchanged and the
// compiler catches no misspelling. Nor does a row check that its descriptor suits its prop, since
// the two are separate template arguments. Descriptors may be shared: CLS_MGFish and CLS_MGDragon
// both take a NyxPropDescriptor yet create different props. The row of nulls closes the table, so
// a new class goes above it.
const OrnPropCreationTable kRows[] = {
    // The sumo bout and its wrestler.
    {"CLS_MiniGame2ASumo", OrnPropCreation_NewDescriptor<MiniGame2ASumoDescriptor>,
     OrnPropCreation_NewProp<MiniGame2ASumo>},
    {"CLS_Sumo", OrnPropCreation_NewDescriptor<SumoDescriptor>, OrnPropCreation_NewProp<Sumo>},
    // The rickshaw race and the rival's wreck.
    {"CLS_MiniGame2ARickshaw", OrnPropCreation_NewDescriptor<MiniGamePropDescriptor>,
     OrnPropCreation_NewProp<MiniGame2ARickshaw>},
    {"CLS_RickshawCrashed", OrnPropCreation_NewDescriptor<NyxPropDescriptor>,
     OrnPropCreation_NewProp<RickshawCrashed>},
    // The river race.
    {"CLS_MiniGame3ARiverRace", OrnPropCreation_NewDescriptor<MiniGamePropDescriptor>,
     OrnPropCreation_NewProp<MiniGame3ARiverRace>},
    // The river crossing and its lane props.
    {"CLS_MiniGame3AFrogger", OrnPropCreation_NewDescriptor<MiniGame3AFroggerDescriptor>,
     OrnPropCreation_NewProp<MiniGame3AFrogger>},
    {"CLS_Log", OrnPropCreation_NewDescriptor<PlatformDescriptor>, OrnPropCreation_NewProp<Log>},
    {"CLS_Croc", OrnPropCreation_NewDescriptor<CrocDescriptor>, OrnPropCreation_NewProp<Croc>},
    {"CLS_CanibalCanoe", OrnPropCreation_NewDescriptor<CanibalCanoeDescriptor>,
     OrnPropCreation_NewProp<CanibalCanoe>},
    {"CLS_CanibalCanoeFront", OrnPropCreation_NewDescriptor<CanibalCanoeFrontDescriptor>,
     OrnPropCreation_NewProp<CanibalCanoeFront>},
    // The boulder game, its boulders and dragons.
    {"CLS_MiniGame3BBoulder", OrnPropCreation_NewDescriptor<MiniGamePropDescriptor>,
     OrnPropCreation_NewProp<MiniGame3BBoulder>},
    {"CLS_RollingBoulder", OrnPropCreation_NewDescriptor<NyxPropDescriptor>,
     OrnPropCreation_NewProp<RollingBoulder>},
    {"CLS_MGDragon", OrnPropCreation_NewDescriptor<NyxPropDescriptor>,
     OrnPropCreation_NewProp<MGDragon>},
    // The mine-cart ride.
    {"CLS_MineCartRide", OrnPropCreation_NewDescriptor<MineCartRideDescriptor>,
     OrnPropCreation_NewProp<MineCartRide>},
    // The giant squid fight and its octopus.
    {"CLS_MiniGame5BGiantSquid", OrnPropCreation_NewDescriptor<MiniGame5BGiantSquidDescriptor>,
     OrnPropCreation_NewProp<MiniGame5BGiantSquid>},
    {"CLS_MGOctopus", OrnPropCreation_NewDescriptor<MGOctopusDescriptor>,
     OrnPropCreation_NewProp<MGOctopus>},
    // The ice crystal gallery.
    {"CLS_MiniGame5BIceCrystal", OrnPropCreation_NewDescriptor<MiniGame5BIceCrystalDescriptor>,
     OrnPropCreation_NewProp<MiniGame5BIceCrystal>},
    // The picture puzzle and its sliding tiles.
    {"CLS_MiniGame6APicturePuzzle",
     OrnPropCreation_NewDescriptor<MiniGame6APicturePuzzleDescriptor>,
     OrnPropCreation_NewProp<MiniGame6APicturePuzzle>},
    {"CLS_SlidingPuzzleProp", OrnPropCreation_NewDescriptor<SlidingPuzzlePropDescriptor>,
     OrnPropCreation_NewProp<SlidingPuzzleProp>},
    // The button press and the villain at his keyboard.
    {"CLS_MiniGame6AButtonPress", OrnPropCreation_NewDescriptor<MiniGame6AButtonPressDescriptor>,
     OrnPropCreation_NewProp<MiniGame6AButtonPress>},
    {"CLS_MGVexotus", OrnPropCreation_NewDescriptor<MGVexotusDescriptor>,
     OrnPropCreation_NewProp<MGVexotus>},
    // The pirate shooting and its cannon.
    {"CLS_MiniGame5APirateShooting", OrnPropCreation_NewDescriptor<MiniGamePropDescriptor>,
     OrnPropCreation_NewProp<MiniGame5APirateShooting>},
    {"CLS_MGPirateCannon", OrnPropCreation_NewDescriptor<MGPirateCannonDescriptor>,
     OrnPropCreation_NewProp<MGPirateCannon>},
    // The fishing, its harpoon gun and the fish.
    {"CLS_HarpoonGun", OrnPropCreation_NewDescriptor<HarpoonGunDescriptor>,
     OrnPropCreation_NewProp<HarpoonGun>},
    {"CLS_MGFish", OrnPropCreation_NewDescriptor<NyxPropDescriptor>,
     OrnPropCreation_NewProp<MGFish>},
    {"CLS_MiniGame5AFishing", OrnPropCreation_NewDescriptor<MiniGame5AFishingDescriptor>,
     OrnPropCreation_NewProp<MiniGame5AFishing>},
    // The bird chase, its birds and batteries.
    {"CLS_MiniGame5ABirdChase", OrnPropCreation_NewDescriptor<MiniGame5ABirdChaseDescriptor>,
     OrnPropCreation_NewProp<MiniGame5ABirdChase>},
    {"CLS_MGBC_Bird", OrnPropCreation_NewDescriptor<CharacterDescriptor>,
     OrnPropCreation_NewProp<MGBC_Bird>},
    {"CLS_MGBC_Battery", OrnPropCreation_NewDescriptor<NyxPropDescriptor>,
     OrnPropCreation_NewProp<MGBC_Battery>},
    // The ruv-ski run.
    {"CLS_MiniGame5ARuvSki", OrnPropCreation_NewDescriptor<MiniGamePropDescriptor>,
     OrnPropCreation_NewProp<MiniGame5ARuvSki>},
    {nullptr, nullptr, nullptr},
};
} // namespace

// Registration is an explicit call and not the work of a static object's constructor, so the
// caller decides when it happens and does not depend on the order in which source files are
// initialised. The table has static storage and therefore outlives the call, whatever the registry
// keeps of it. A class added to the table needs no change here, because the whole array is passed.
void Minigames_RegisterClasses() {
    OrnPropCreation_Registry().AddRows(kRows);
}
