/*
 * Defines the prop swapper's texture switch, which starts at 0.
 */
#include "engine/core/propswapper.h"

int OrnPropSwapper::textureMode = 0;
