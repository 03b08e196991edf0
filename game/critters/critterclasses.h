// The class rows of the critter fields and their path segments, which the game adds to the class
// table when it starts.
#pragma once

// Adds the rows to the class table; a second call changes nothing.
void Critters_RegisterClasses();
