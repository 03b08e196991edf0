#include "game/framework/creationtable.h"

#include "engine/scene/nyxprop.h"
#include "engine/scene/prop.h"
#include "engine/sound/nyxsoundprop.h"
#include "engine/scene/propdescriptor.h"
#include "game/framework/demoeffects.h"
#include "game/physics/watervolume.h"
#include "game/framework/demophysics.h"
#include "game/framework/democharacter.h"
#include "game/framework/dropshadow.h"

// Rows of the classes that exist; each later prop class adds its row before the end.
OrnPropCreationTable gCreationTable[] = {
    {"CLS_NyxProp", OrnPropCreation_NewDescriptor<NyxPropDescriptor>,
     OrnPropCreation_NewProp<NyxProp>},
    {"CLS_OrnProp", OrnPropCreation_NewDescriptor<OrnPropDescriptor>,
     OrnPropCreation_NewProp<OrnProp>},
    // Demo only: the demo level's sparks, until the game's effect classes have rows.
    {"CLS_DemoSparks", OrnPropCreation_NewDescriptor<DemoSparksDescriptor>,
     OrnPropCreation_NewProp<DemoSparks>},
    // Demo only: the rolling ball and the sliding box of the demo level.
    {"CLS_DemoBall", OrnPropCreation_NewDescriptor<NyxPropDescriptor>,
     OrnPropCreation_NewProp<DemoBall>},
    {"CLS_DemoBox", OrnPropCreation_NewDescriptor<NyxPropDescriptor>,
     OrnPropCreation_NewProp<DemoBox>},
    {"CLS_NyxSoundProp", OrnPropCreation_NewDescriptor<NyxSoundPropDescriptor>,
     OrnPropCreation_NewProp<NyxSoundProp>},
    // Water as invisible boxes placed in the level; plain per-type data.
    {"CLS_WaterVolume", OrnPropCreation_NewDescriptor<OrnPropDescriptor>,
     OrnPropCreation_NewProp<WaterVolume>},
    // Demo only: the walking character of the demo level.
    {"CLS_DemoCharacter", OrnPropCreation_NewDescriptor<DemoCharacterDescriptor>,
     OrnPropCreation_NewProp<DemoCharacter>},
    // Characters and drop shadows: the level's blob-shadow prop (plain per-type data).
    {"CLS_DropShadow", OrnPropCreation_NewDescriptor<OrnPropDescriptor>,
     OrnPropCreation_NewProp<DropShadow>},
    {nullptr, nullptr, nullptr},
};
