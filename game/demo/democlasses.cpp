#include "game/demo/democlasses.h"

#include "engine/scene/nyxprop.h"
#include "engine/scene/propdescriptor.h"
#include "game/demo/democamerashake.h"
#include "game/demo/democameraview.h"
#include "game/demo/democharacter.h"
#include "game/demo/demobreaker.h"
#include "game/demo/demoballlauncher.h"
#include "game/demo/demothrower.h"
#include "game/demo/demorideseat.h"
#include "game/demo/demoeffectowner.h"
#include "game/demo/demoeffects.h"
#include "game/demo/demoemitter.h"
#include "game/demo/demoenergyballlauncher.h"
#include "game/demo/demoextras.h"
#include "game/demo/demogiver.h"
#include "game/demo/demohuddriver.h"
#include "game/demo/demolantern.h"
#include "game/demo/demophysics.h"
#include "game/demo/demosignalpost.h"
#include "game/demo/demoskierstart.h"
#include "game/demo/demosmashable.h"
#include "game/demo/demospawner.h"
#include "game/demo/demospawnfigure.h"
#include "game/demo/demotarget.h"
#include "game/demo/demowaterowner.h"
#include "game/enemies/enemy.h"
#include "game/level/classtable.h"
#include "game/level/levelcalls.h"

const OrnPropCreationTable gDemoClassRows[] = {
    // Demo only: the demo level's sparks, until the game's effect classes have rows.
    {"CLS_DemoSparks", OrnPropCreation_NewDescriptor<DemoSparksDescriptor>,
     OrnPropCreation_NewProp<DemoSparks>},
    // Demo only: the rolling ball and the sliding box of the demo level.
    {"CLS_DemoBall", OrnPropCreation_NewDescriptor<NyxPropDescriptor>,
     OrnPropCreation_NewProp<DemoBall>},
    {"CLS_DemoBox", OrnPropCreation_NewDescriptor<NyxPropDescriptor>,
     OrnPropCreation_NewProp<DemoBox>},
    // Demo only: the walking character of the demo level.
    {"CLS_DemoCharacter", OrnPropCreation_NewDescriptor<DemoCharacterDescriptor>,
     OrnPropCreation_NewProp<DemoCharacter>},
    // Demo only: shakes the camera when activated.
    {"CLS_DemoCameraShake", OrnPropCreation_NewDescriptor<OrnPropDescriptor>,
     OrnPropCreation_NewProp<DemoCameraShake>},
    // Demo only: holds the camera at a fixed view where nothing walks for it to follow.
    {"CLS_DemoCameraView", OrnPropCreation_NewDescriptor<OrnPropDescriptor>,
     OrnPropCreation_NewProp<DemoCameraView>},
    // Demo only: the effects gallery's emitter, feeding a particle system named in its
    // instance.
    {"CLS_DemoEmitter", OrnPropCreation_NewDescriptor<OrnPropDescriptor>,
     OrnPropCreation_NewProp<DemoEmitter>},
    // Demo only: the effects gallery's owner of sparks, trails and gum, chosen by its
    // instance.
    {"CLS_DemoEffectOwner", OrnPropCreation_NewDescriptor<OrnPropDescriptor>,
     OrnPropCreation_NewProp<DemoEffectOwner>},
    // Demo only: the effects gallery's owner of the water cannon, the fence, the aim targets
    // and the timetable of the water and screen effects, chosen by its instance.
    {"CLS_DemoWaterOwner", OrnPropCreation_NewDescriptor<OrnPropDescriptor>,
     OrnPropCreation_NewProp<DemoWaterOwner>},
    // Demo only: hands out the first level's invention, gadget and upgrade when its target
    // comes within reach, until the pickups have rows.
    {"CLS_DemoGiver", OrnPropCreation_NewDescriptor<OrnPropDescriptor>,
     OrnPropCreation_NewProp<DemoGiver>},
    // Demo only: breaks at its time and counts for the smash bonus, until the level's
    // smashable props have rows.
    {"CLS_DemoSmashable", OrnPropCreation_NewDescriptor<NyxPropDescriptor>,
     OrnPropCreation_NewProp<DemoSmashable>},
    // Demo only: the HUD yard's timetable through the HUD and the screen effects.
    {"CLS_DemoHudDriver", OrnPropCreation_NewDescriptor<OrnPropDescriptor>,
     OrnPropCreation_NewProp<DemoHudDriver>},
    // Demo only: a target of the hero's auto-aim, until the gadgets' targets have rows.
    {"CLS_DemoTarget", OrnPropCreation_NewDescriptor<NyxPropDescriptor>,
     OrnPropCreation_NewProp<DemoTarget>},
    // Demo only: a plain enemy of the base type, which attacks only by contact.
    {"CLS_DemoEnemy", OrnPropCreation_NewDescriptor<EnemyDescriptor>,
     OrnPropCreation_NewProp<Enemy>},
    // Demo only: the breakables' yard: the post that shows the wiring, the figure the demo
    // spawners release and their spawner type, and the breaker that smashes a prop as the
    // hero walks past.
    {"CLS_DemoSignalPost", OrnPropCreation_NewDescriptor<NyxPropDescriptor>,
     OrnPropCreation_NewProp<DemoSignalPost>},
    {"CLS_DemoSpawnFigure", OrnPropCreation_NewDescriptor<NyxPropDescriptor>,
     OrnPropCreation_NewProp<DemoSpawnFigure>},
    {"CLS_DemoSpawner", OrnPropCreation_NewDescriptor<DemoSpawnerDescriptor>,
     OrnPropCreation_NewProp<SpawnerProp>},
    {"CLS_DemoBreaker", OrnPropCreation_NewDescriptor<NyxPropDescriptor>,
     OrnPropCreation_NewProp<DemoBreaker>},
    // Demo only: the vehicles' level: the seat that puts the hero on a mount, and the
    // launcher of water cannonballs.
    {"CLS_DemoRideSeat", OrnPropCreation_NewDescriptor<OrnPropDescriptor>,
     OrnPropCreation_NewProp<DemoRideSeat>},
    {"CLS_DemoBallLauncher", OrnPropCreation_NewDescriptor<OrnPropDescriptor>,
     OrnPropCreation_NewProp<DemoBallLauncher>},
    // Demo only: the props' level: the thrower that stands in for the enemies that throw.
    {"CLS_DemoThrower", OrnPropCreation_NewDescriptor<NyxPropDescriptor>,
     OrnPropCreation_NewProp<DemoThrower>},
    // Demo only: the props' level: the lantern that tells the bamboo centre it broke, until
    // the fire spirits' lantern.
    {"CLS_DemoLantern", OrnPropCreation_NewDescriptor<ShatterableDescriptor>,
     OrnPropCreation_NewProp<DemoLantern>},
    // Demo only: the final arena's launcher of the energy ball, which no class of the game
    // fires.
    {"CLS_DemoEnergyBallLauncher", OrnPropCreation_NewDescriptor<OrnPropDescriptor>,
     OrnPropCreation_NewProp<DemoEnergyBallLauncher>},
    // Demo only: w3a's south-west arena: the cable car and board that wake and bump the
    // security bot skiers.
    {"CLS_DemoSkierStart", OrnPropCreation_NewDescriptor<NyxPropDescriptor>,
     OrnPropCreation_NewProp<DemoSkierStart>},
    {nullptr, nullptr, nullptr},
};

void Demo_RegisterClasses() {
    ClassTable_AddRows(gDemoClassRows);
    LevelCalls_SetDemoExtras(
        {DemoExtras_Create, DemoExtras_Update, DemoExtras_Draw, DemoExtras_Destroy});
}
