// Stand-ins for modules that do not exist yet, each saying what it stands for. The module
// that takes over a function replaces its body here, or deletes it and its callers include
// the real module instead.
#pragma once
#include "engine/core/math/vector.h"

// The lowest world y of the level (the minimum of its "WorldMinMax"). Stands for the level
// module: until it exists, the lowest y of the game's collision manager's bounds, or 0 when
// there is no collision manager.
float Level_GetWorldMinY();

// ---- characters and drop shadows ----

// Stands for the game camera as far as characters need it: the position it looks from. The
// camera stand-in prop ("CLS_GameCamera") replaces this declaration.
class GameCamera {
  public:
    OrnVector3 sourcePos;
    OrnVector3 GetSourcePos() const { return sourcePos; }
};

// Stands for the enemies' base class until the enemies are built: only the registration of
// their shadow node table for the level's cutscene actors. The enemies take it over.
class Enemy {
  public:
    // The 21 actor names of the enemies, each with the default enemy table.
    static void RegisterEnemyShadows();
};
// ---- end of characters and drop shadows ----
