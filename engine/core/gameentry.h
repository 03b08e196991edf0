// The game's entry points as the engine sees them. The engine is built without the game: the
// game registers this table before the engine starts (the launcher calls the game's
// registration function), and the start-up and frame loop call through it. An entry left
// null is skipped, so engine tests can run the loop without a game.
#pragma once

class NyxTrelliPlayer;

struct OrnGameEntryPoints {
    void (*initSystem)(); // fills the engine defaults before the modules size themselves
    void (*init)();       // after the engine's start-up
    int (*update)();      // once per frame; non-zero leaves the frame loop
    void (*draw)();       // once per frame, through the default view
    void (*deinit)();     // after the frame loop
    // Whether the cutscene-script player is in use; the sound players ask it while they
    // update prop sounds.
    bool (*trelliPlayerIsActive)(const NyxTrelliPlayer* player);
};

void Orn_RegisterGame(const OrnGameEntryPoints& entryPoints);
const OrnGameEntryPoints& Orn_Game();
