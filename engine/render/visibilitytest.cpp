// The visibility tests' hooks: nothing is tested through draw-sync tokens here, so both do
// nothing.
#include "engine/render/visibilitytest.h"

void OrnVisibilityTest_InitModule() {}

void OrnVisibilityTest_HandleDrawSync(u16 token) {
    (void)token;
}
