#include "game/framework/creationtable.h"

#include "engine/scene/nyxprop.h"
#include "engine/scene/prop.h"
#include "engine/scene/propdescriptor.h"
#include "engine/sound/nyxsoundprop.h"
#include "game/framework/demoeffects.h"
#include "game/framework/demophysics.h"
#include "game/framework/standins.h"
#include "game/physics/watervolume.h"

// Rows of the classes that exist. Each later prop class adds its row, its key spelled as the
// game's class key and its descriptor class as the game gives it, before the end row. The
// order of the rows decides nothing: no key occurs twice, not even ignoring case.
OrnPropCreationTable gCreationTable[] = {
    {"CLS_NyxProp", OrnPropCreation_NewDescriptor<NyxPropDescriptor>,
     OrnPropCreation_NewProp<NyxProp>},
    {"CLS_NyxSoundProp", OrnPropCreation_NewDescriptor<NyxSoundPropDescriptor>,
     OrnPropCreation_NewProp<NyxSoundProp>},
    // Water as invisible boxes placed in the level; plain per-type data.
    {"CLS_WaterVolume", OrnPropCreation_NewDescriptor<OrnPropDescriptor>,
     OrnPropCreation_NewProp<WaterVolume>},
    // The camera through which the level is seen (a stand-in until the camera system).
    {"CLS_GameCamera", OrnPropCreation_NewDescriptor<GameCameraDescriptor>,
     OrnPropCreation_NewProp<GameCamera>},

    // ---- the project's own rows (listed again in gProjectClassKeys) ----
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
    {nullptr, nullptr, nullptr},
};

const char* const gProjectClassKeys[] = {
    "CLS_OrnProp", "CLS_DemoSparks", "CLS_DemoBall", "CLS_DemoBox", nullptr,
};
