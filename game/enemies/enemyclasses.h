// The class rows of the pirates, the standing figures and the water cannon, the sea creatures, the
// skier and the seagull, which the game adds to the class table when it starts.
#pragma once

// Adds the rows to the class table; a second call changes nothing.
void Enemies_RegisterClasses();
