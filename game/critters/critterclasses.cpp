/*
 * Ties the class keys of the critter fields and their path segments to the code that creates them.
 * Each row pairs a key with one function that makes the type's descriptor and one that makes the
 * prop, and Critters_RegisterClasses hands the whole table to the registry.
 */
#include "game/critters/critterclasses.h"

#include "engine/scene/creationregistry.h"
#include "game/critters/butterfly.h"
#include "game/critters/firefly.h"
#include "game/critters/fish.h"
#include "game/critters/hopper.h"
#include "game/critters/seagull.h"
#include "game/critters/sparrow.h"
#include "game/critters/nyxpathsegment.h"

namespace {
// Butterfly and CaveBat cast their field's descriptor without a check, so the two functions of a
// row must match: a CritterFieldModel<CaveBat> paired with the butterfly's descriptor would read
// its clips from the wrong class. The firefly row uses the plain CritterFieldDescriptor and the
// particle kind of field. The row of nulls marks the end.
const OrnPropCreationTable kRows[] = {
    // Critter fields.
    {"CLS_CritterFieldButterfly", OrnPropCreation_NewDescriptor<CritterFieldButterflyDescriptor>,
     OrnPropCreation_NewProp<CritterFieldModel<Butterfly>>},
    {"CLS_CritterFieldCaveBat", OrnPropCreation_NewDescriptor<CritterFieldCaveBatDescriptor>,
     OrnPropCreation_NewProp<CritterFieldModel<CaveBat>>},
    {"CLS_CritterFieldFish", OrnPropCreation_NewDescriptor<CritterFieldFishDescriptor>,
     OrnPropCreation_NewProp<CritterFieldModel<Fish>>},
    {"CLS_CritterFieldJellyFish", OrnPropCreation_NewDescriptor<CritterFieldJellyFishDescriptor>,
     OrnPropCreation_NewProp<CritterFieldModel<JellyFish>>},
    {"CLS_CritterFieldHopper", OrnPropCreation_NewDescriptor<CritterFieldHopperDescriptor>,
     OrnPropCreation_NewProp<CritterFieldModel<Hopper>>},
    {"CLS_CritterFieldSparrow", OrnPropCreation_NewDescriptor<CritterFieldSparrowDescriptor>,
     OrnPropCreation_NewProp<CritterFieldModel<Sparrow>>},
    {"CLS_CritterFieldSeagull", OrnPropCreation_NewDescriptor<CritterFieldSeagullDescriptor>,
     OrnPropCreation_NewProp<CritterFieldModel<Seagull>>},
    {"CLS_CritterFieldFirefly", OrnPropCreation_NewDescriptor<CritterFieldDescriptor>,
     OrnPropCreation_NewProp<CritterFieldParticle<Firefly>>},
    // The path segments that critter fields name by id ("waypoints"); the project's own
    // row (listed in gProjectClassKeys).
    {"CLS_NyxPathSegmentProp", OrnPropCreation_NewDescriptor<OrnPropDescriptor>,
     OrnPropCreation_NewProp<NyxPathSegmentProp>},
    {nullptr, nullptr, nullptr},
};
} // namespace

void Critters_RegisterClasses() {
    OrnPropCreation_Registry().AddRows(kRows);
}
