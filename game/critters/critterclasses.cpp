#include "game/critters/critterclasses.h"

#include "engine/scene/creationregistry.h"
#include "game/critters/butterfly.h"
#include "game/critters/nyxpathsegment.h"

namespace {
const OrnPropCreationTable kRows[] = {
    // Critter fields.
    {"CLS_CritterFieldButterfly", OrnPropCreation_NewDescriptor<CritterFieldButterflyDescriptor>,
     OrnPropCreation_NewProp<CritterFieldModel<Butterfly>>},
    {"CLS_CritterFieldCaveBat", OrnPropCreation_NewDescriptor<CritterFieldCaveBatDescriptor>,
     OrnPropCreation_NewProp<CritterFieldModel<CaveBat>>},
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
