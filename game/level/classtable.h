// The game's class table: one row per prop class, "CLS_" followed by the class name, ended by
// a row whose three fields are null. Each folder adds its own rows when the game starts (the
// shell's Game_RegisterClasses); the level adds the engine's. The scene manager looks the
// level's types up in it.
#pragma once
#include "engine/scene/creationtable.h"

// Adds the rows of the engine's classes and of the project's plain prop; a second call changes
// nothing.
void Level_RegisterClasses();

// The rows registered so far, ended by the null row; the table the level hands the scene
// manager.
const OrnPropCreationTable* ClassTable_Rows();

// Adds a module's rows (ended by a null row) before the end row. A key the table has already
// is left as it is, so a second registration changes nothing.
void ClassTable_AddRows(const OrnPropCreationTable* rows);

// The keys of rows that are the project's own and not among the game's class keys (the plain
// prop, the critters' path segment; the demo lists its own), ended by null.
extern const char* const gProjectClassKeys[];
