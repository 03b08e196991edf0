// The class rows of the rope, the zip line, the turrets, the boats (the ruv ski among them), the
// three-wheelers, the submarine, the ruv board and the cable cars, which the game adds to the class
// table when it starts.
#pragma once

// Adds the rows to the class table; a second call changes nothing.
void Vehicles_RegisterClasses();
