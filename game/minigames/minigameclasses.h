// The class rows of the minigames and their figures, which the game adds to the class table when it
// starts.
#pragma once

// Adds the rows to the class table; a second call changes nothing.
void Minigames_RegisterClasses();
