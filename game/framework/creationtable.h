// The game's factory table: one row per prop class, "CLS_" followed by the class name.
#pragma once
#include "engine/scene/creationtable.h"

extern OrnPropCreationTable gCreationTable[];
