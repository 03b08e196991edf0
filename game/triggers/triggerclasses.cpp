/*
 * Pairs six class names with the functions that create their descriptor and their prop, and hands
 * the table to the engine's creation registry in a single call. Nothing is created here; the
 * registry gets only function pointers.
 */
#include "game/triggers/triggerclasses.h"

#include "engine/scene/creationregistry.h"
#include "game/triggers/conditionaltrigger.h"
#include "game/triggers/scriptprop.h"
#include "game/triggers/teleportprop.h"
#include "game/triggers/triggerprop.h"

namespace {
// Only the conditional trigger is paired with a NyxPropDescriptor; the other five share the plain
// OrnPropDescriptor. The all-null row stays last, so new classes go above it.
const OrnPropCreationTable kRows[] = {
    // Event messages and triggers: the designers' wiring between props.
    {"CLS_ScriptProp", OrnPropCreation_NewDescriptor<OrnPropDescriptor>,
     OrnPropCreation_NewProp<ScriptProp>},
    {"CLS_ConditionalTriggerProp", OrnPropCreation_NewDescriptor<NyxPropDescriptor>,
     OrnPropCreation_NewProp<ConditionalTriggerProp>},
    {"CLS_TriggerProp", OrnPropCreation_NewDescriptor<OrnPropDescriptor>,
     OrnPropCreation_NewProp<TriggerProp>},
    {"CLS_FallDieTriggerProp", OrnPropCreation_NewDescriptor<OrnPropDescriptor>,
     OrnPropCreation_NewProp<FallDieTriggerProp>},
    {"CLS_TriggerZoneProp", OrnPropCreation_NewDescriptor<OrnPropDescriptor>,
     OrnPropCreation_NewProp<TriggerZoneProp>},
    {"CLS_TeleportProp", OrnPropCreation_NewDescriptor<OrnPropDescriptor>,
     OrnPropCreation_NewProp<TeleportProp>},
    {nullptr, nullptr, nullptr},
};
} // namespace

void Triggers_RegisterClasses() {
    OrnPropCreation_Registry().AddRows(kRows);
}
