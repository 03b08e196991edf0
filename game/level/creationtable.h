// The game's factory table: one row per prop class, "CLS_" followed by the class name, ended
// by a row whose three fields are null. The scene manager's CreateDescriptor looks types up
// in it; nothing else reads it.
#pragma once
#include "engine/scene/creationtable.h"

extern OrnPropCreationTable gCreationTable[];

// The keys of rows that are the project's own and not among the game's class keys (the
// demo's classes and the plain prop), ended by null. Kept here so that they are listed in one
// place.
extern const char* const gProjectClassKeys[];
