// The class rows of the gadgets' projectile managers and the hero's light duplicate, which the game
// adds to the class table when it starts.
#pragma once

// Adds the rows to the class table; a second call changes nothing.
void Gadgets_RegisterClasses();
