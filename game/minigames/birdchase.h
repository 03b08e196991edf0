// The bird chase minigame.
#pragma once
#include "game/hero/birdchasearea.h"

// The minigame itself is not built yet (a stand-in); its play area, which the companion reads,
// is the plain record BirdChasePlayArea of game/hero/birdchasearea.h.
