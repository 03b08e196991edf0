#include "game/cutscene/cutsceneclasses.h"

#include "engine/scene/creationregistry.h"
#include "game/cutscene/cutsceneprop.h"

namespace {
const OrnPropCreationTable kRows[] = {
    // The cutscene prop: plays a level cutscene or a voice line.
    {"CLS_CutsceneProp", OrnPropCreation_NewDescriptor<NyxPropDescriptor>,
     OrnPropCreation_NewProp<CutsceneProp>},
    {nullptr, nullptr, nullptr},
};
} // namespace

void Cutscene_RegisterClasses() {
    OrnPropCreation_Registry().AddRows(kRows);
}
