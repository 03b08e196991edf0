#include "game/physics/physicsclasses.h"

#include "engine/scene/creationregistry.h"
#include "game/physics/watervolume.h"

namespace {
const OrnPropCreationTable kRows[] = {
    // Water as invisible boxes placed in the level; plain per-type data.
    {"CLS_WaterVolume", OrnPropCreation_NewDescriptor<OrnPropDescriptor>,
     OrnPropCreation_NewProp<WaterVolume>},
    {nullptr, nullptr, nullptr},
};
} // namespace

void Physics_RegisterClasses() {
    OrnPropCreation_Registry().AddRows(kRows);
}
