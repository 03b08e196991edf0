/*
 * Defines the shared render state, which starts all zero with null overrides.
 */
#include "engine/render/renderstate.h"

OrnRenderState gRenderState;
