#include "engine/collision/collision.h"

void OrnCollision_InitModule() {}
void OrnCollision_Draw() {}
