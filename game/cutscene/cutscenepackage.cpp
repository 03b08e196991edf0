/*
 * Fills the replaceable package call table with the engine's functions, in field order.
 */
#include "game/cutscene/cutscenepackage.h"

#include "engine/core/package.h"

CutscenePackageCalls gCutscenePackage = {OrnPackage_Load, OrnPackage_LoadDynamic,
                                         OrnPackage_IsLoaded, OrnPackage_Cancel, OrnPackage_Free};
