// The class rows of the hero, the companion and the pickups, which the game adds to the class table
// when it starts.
#pragma once

// Adds the rows to the class table; a second call changes nothing.
void Hero_RegisterClasses();
