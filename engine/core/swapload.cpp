/*
 * Holds the shared swap-load state, zeroed: modes off, hooks unset.
 */
#include "engine/core/swapload.h"

OrnSwapLoadState gSwapLoad = {};
