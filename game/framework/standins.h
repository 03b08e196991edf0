// Stand-ins for modules that do not exist yet, each saying what it stands for. The module
// that takes over a function replaces its body here, or deletes it and its callers include
// the real module instead.
#pragma once

// The lowest world y of the level (the minimum of its "WorldMinMax"). Stands for the level
// module: until it exists, the lowest y of the game's collision manager's bounds, or 0 when
// there is no collision manager.
float Level_GetWorldMinY();
