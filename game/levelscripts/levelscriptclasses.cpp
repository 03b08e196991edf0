#include "game/levelscripts/levelscriptclasses.h"

#include "engine/scene/creationregistry.h"
#include "game/levelscripts/levelcontrollers.h"
#include "game/levelscripts/switchcontrollers.h"

namespace {
const OrnPropCreationTable kRows[] = {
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
    // The switch controllers of one level each: the gate puzzle, the genetic machine and the
    // car lift.
    {"CLS_Gate5BController", OrnPropCreation_NewDescriptor<Gate5BControllerDescriptor>,
     OrnPropCreation_NewProp<Gate5BController>},
    {"CLS_ControllerGenetic", OrnPropCreation_NewDescriptor<ControllerGeneticDescriptor>,
     OrnPropCreation_NewProp<ControllerGenetic>},
    {"CLS_W6ACarLiftController", OrnPropCreation_NewDescriptor<NyxPropDescriptor>,
     OrnPropCreation_NewProp<W6ACarLiftController>},
    {nullptr, nullptr, nullptr},
};
} // namespace

void LevelScripts_RegisterClasses() {
    OrnPropCreation_Registry().AddRows(kRows);
}
