/*
 * Gathers the class rows of the game's folders through one call, which Game_Init makes after the
 * collision and line managers are created and before the minigame, the level module and the state
 * machine are set up.
 */
#include "game/shell/gameclasses.h"

#include "game/bosses/bossclasses.h"
#include "game/camera/cameraclasses.h"
#include "game/critters/critterclasses.h"
#include "game/cutscene/cutsceneclasses.h"
#include "game/demo/democlasses.h"
#include "game/effects/effectclasses.h"
#include "game/enemies/enemyclasses.h"
#include "game/framework/frameworkclasses.h"
#include "game/gadgets/gadgetclasses.h"
#include "game/hero/heroclasses.h"
#include "game/level/classtable.h"
#include "game/levelscripts/levelscriptclasses.h"
#include "game/minigames/minigameclasses.h"
#include "game/physics/physicsclasses.h"
#include "game/props/propclasses.h"
#include "game/triggers/triggerclasses.h"
#include "game/vehicles/vehicleclasses.h"

// A new folder needs both its header above and its own call here, placed after the folders it
// builds on.
void Game_RegisterClasses() {
    Physics_RegisterClasses();
    Framework_RegisterClasses();
    Effects_RegisterClasses();
    Triggers_RegisterClasses();
    Camera_RegisterClasses();
    Gadgets_RegisterClasses();
    Cutscene_RegisterClasses();
    Hero_RegisterClasses();
    Props_RegisterClasses();
    Critters_RegisterClasses();
    Vehicles_RegisterClasses();
    Enemies_RegisterClasses();
    Minigames_RegisterClasses();
    Bosses_RegisterClasses();
    LevelScripts_RegisterClasses();
    Level_RegisterClasses();
    // No switch is consulted here, so this call is made in every run.
    Demo_RegisterClasses();
}
