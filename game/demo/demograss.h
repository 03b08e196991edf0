// The demo level's grass and cable: a meadow whose grass the walking character parts, and a
// cable tube from the statue's top to a swinging point, standing in for the level and the
// harpoon's rope.
#pragma once

// After the level's props and models exist: the meadow, the level's grass and the cable.
void DemoGrass_Create();
void DemoGrass_Update();
void DemoGrass_Draw();
void DemoGrass_Destroy();
