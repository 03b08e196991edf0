/*
 * Feeds the class registry that the other game modules share: the level's own start-up step puts
 * in three engine-side rows, each joining a class key to the functions that make its descriptor
 * and its prop.
 */
#include "game/level/classtable.h"

#include "engine/scene/creationregistry.h"
#include "engine/scene/nyxprop.h"
#include "engine/scene/prop.h"
#include "engine/scene/propdescriptor.h"
#include "engine/sound/nyxsoundprop.h"

namespace {
// AddRows gets no count, so the null row must stay last.
const OrnPropCreationTable kEngineRows[] = {
    {"CLS_NyxProp", OrnPropCreation_NewDescriptor<NyxPropDescriptor>,
     OrnPropCreation_NewProp<NyxProp>},
    {"CLS_NyxSoundProp", OrnPropCreation_NewDescriptor<NyxSoundPropDescriptor>,
     OrnPropCreation_NewProp<NyxSoundProp>},
    // The project's own (listed again in gProjectClassKeys).
    {"CLS_OrnProp", OrnPropCreation_NewDescriptor<OrnPropDescriptor>,
     OrnPropCreation_NewProp<OrnProp>},
    {nullptr, nullptr, nullptr},
};
} // namespace

// Naming a key here adds no row: CLS_NyxPathSegmentProp has none in kEngineRows.
const char* const gProjectClassKeys[] = {"CLS_OrnProp", "CLS_NyxPathSegmentProp", nullptr};

void Level_RegisterClasses() {
    ClassTable_AddRows(kEngineRows);
}

const OrnPropCreationTable* ClassTable_Rows() {
    return OrnPropCreation_Registry().Rows();
}

void ClassTable_AddRows(const OrnPropCreationTable* rows) {
    OrnPropCreation_Registry().AddRows(rows);
}
