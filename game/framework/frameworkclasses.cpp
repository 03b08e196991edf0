/*
 * Registers one creation row, pairing the class name with the functions that make its descriptor
 * and its prop; a row of nulls closes the table.
 */
#include "game/framework/frameworkclasses.h"

#include "engine/scene/creationregistry.h"
#include "game/framework/dropshadow.h"

namespace {
const OrnPropCreationTable kRows[] = {
    // The level's blob-shadow prop (plain per-type data).
    {"CLS_DropShadow", OrnPropCreation_NewDescriptor<OrnPropDescriptor>,
     OrnPropCreation_NewProp<DropShadow>},
    {nullptr, nullptr, nullptr},
};
} // namespace

void Framework_RegisterClasses() {
    OrnPropCreation_Registry().AddRows(kRows);
}
