// What the engine calls in the collision system. Until the collision system exists these
// hooks have no effect.
#pragma once

void OrnCollision_InitModule();
void OrnCollision_Draw();
