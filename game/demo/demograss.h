// The demo level's grass, curtain and cable: a meadow whose grass the walking character
// parts, a curtain blown by a random wind and pushed by the character, and a cable tube from the
// statue's top to a swinging point, standing in for the level, the curtain prop and the
// harpoon's rope.
#pragma once

// After the level's props and models exist: the meadow, the level's grass, the curtain
// and the cable.
void DemoGrass_Create();
void DemoGrass_Update();
void DemoGrass_Draw();
void DemoGrass_Destroy();
