// The game's factory table: one row per prop class, "CLS_" followed by the class name, ended
// by a row whose three fields are null. The scene manager's CreateDescriptor looks types up
// in it; nothing else reads it.
#pragma once
#include "engine/scene/creationtable.h"

// Room for the game's rows, the rows modules register and the end row.
enum { kCreationTableSize = 256 };
extern OrnPropCreationTable gCreationTable[kCreationTableSize];

// Adds a module's rows (ended by a null row) before the end row. A key the table has already
// is left as it is, so a second registration changes nothing; false when the table had no
// room for a row (named in a warning).
bool CreationTable_AddRows(const OrnPropCreationTable* rows);

// The keys of rows that are the project's own and not among the game's class keys (the plain
// prop; the demo lists its own), ended by null.
extern const char* const gProjectClassKeys[];
