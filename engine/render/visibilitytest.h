// The depth-visibility tests' module hooks: start-up and the draw-sync handler's call for
// the tokens 0x8000 to 0xA710. Neither has work to do on this platform.
#pragma once
#include "console/types.h"

void OrnVisibilityTest_InitModule();
void OrnVisibilityTest_HandleDrawSync(u16 token);
