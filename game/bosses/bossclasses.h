// The class rows of the bosses, their arenas and their shots, which the game adds to the class
// table when it starts.
#pragma once

// Adds the rows to the class table; a second call changes nothing.
void Bosses_RegisterClasses();
