/*
 * Stores the registered table by value; until then every entry is null.
 */
#include "engine/core/gameentry.h"

static OrnGameEntryPoints sGame{};

void Orn_RegisterGame(const OrnGameEntryPoints& entryPoints) {
    sGame = entryPoints;
}

const OrnGameEntryPoints& Orn_Game() {
    return sGame;
}
