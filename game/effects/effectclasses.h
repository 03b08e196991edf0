// The class rows of the game's particle systems and effects, which the game adds to the class table
// when it starts.
#pragma once

// Adds the rows to the class table; a second call changes nothing.
void Effects_RegisterClasses();
