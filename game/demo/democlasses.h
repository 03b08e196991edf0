// The demo disc's own prop classes. They are not among the game's classes: the demo registers
// their rows in the class table itself, at start-up.
#pragma once
#include "engine/scene/creationtable.h"

// The demo's rows, ended by a row whose fields are null.
extern const OrnPropCreationTable gDemoClassRows[];

// Adds the demo's rows to the class table and hands the level the demo's extras (made,
// updated and drawn with each level); a second call changes nothing.
void Demo_RegisterClasses();
