/*
 * Registers the prop classes of single-level puzzles and machines, so that each can be created
 * from its class name. A constant table pairs every name with two creation functions, one for the
 * descriptor and one for the prop itself, and one call hands the whole table to the shared
 * creation registry. Nothing is constructed here. The call has to come before a level asks for one
 * of these names.
 */
#include "game/levelscripts/levelscriptclasses.h"

#include "engine/scene/creationregistry.h"
#include "game/levelscripts/levelcontrollers.h"
#include "game/levelscripts/switchcontrollers.h"
#include "game/levelscripts/wellbridge.h"

namespace {
// The two types in a row belong together. A wheel's row, for example, names
// WellWheel2BPropDescriptor because that type adds the redLight and greenLight numbers, which a
// plain NyxPropDescriptor doesn't have. The objectives use the base OrnPropDescriptor. New rows go
// above the all-null one, which marks the end of the table.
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
    // The well's pipes, wheels and lid, and the bridge's sections, levers and jets, each with
    // its objective.
    {"CLS_Well2BObjective", OrnPropCreation_NewDescriptor<OrnPropDescriptor>,
     OrnPropCreation_NewProp<Well2BObjective>},
    {"CLS_WellPipe2BProp", OrnPropCreation_NewDescriptor<NyxPropDescriptor>,
     OrnPropCreation_NewProp<WellPipe2BProp>},
    {"CLS_WellPipeLong2BProp", OrnPropCreation_NewDescriptor<NyxPropDescriptor>,
     OrnPropCreation_NewProp<WellPipeLong2BProp>},
    {"CLS_Well2BProp", OrnPropCreation_NewDescriptor<NyxPropDescriptor>,
     OrnPropCreation_NewProp<Well2BProp>},
    {"CLS_WellWheel2BProp", OrnPropCreation_NewDescriptor<WellWheel2BPropDescriptor>,
     OrnPropCreation_NewProp<WellWheel2BProp>},
    {"CLS_Bridge3AObjective", OrnPropCreation_NewDescriptor<OrnPropDescriptor>,
     OrnPropCreation_NewProp<Bridge3AObjective>},
    {"CLS_Bridge3AProp", OrnPropCreation_NewDescriptor<NyxPropDescriptor>,
     OrnPropCreation_NewProp<Bridge3AProp>},
    {"CLS_BridgeRuv3AProp", OrnPropCreation_NewDescriptor<NyxPropDescriptor>,
     OrnPropCreation_NewProp<BridgeRuv3AProp>},
    {"CLS_BridgeLever3AProp", OrnPropCreation_NewDescriptor<BridgeLever3APropDescriptor>,
     OrnPropCreation_NewProp<BridgeLever3AProp>},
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
    // The table is passed without a row count. It has static storage, so its rows stay valid for
    // the whole run, even if the registry keeps pointers to them.
    OrnPropCreation_Registry().AddRows(kRows);
}
