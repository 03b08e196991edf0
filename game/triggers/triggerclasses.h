// The class rows of the script props, triggers and teleporters, which the game adds to the class
// table when it starts.
#pragma once

// Adds the rows to the class table; a second call changes nothing.
void Triggers_RegisterClasses();
