// The game's start-up as the launcher does it for `--headless --fixed-step -- level=w2a` on the
// demo disc, for the benchmarks that run the whole game loop in their process, then the first
// second of frames (the loads the launcher's statistics leave out too). The card and host
// folders go to a new folder under /tmp named after the program.
#pragma once
#include <cstdlib>
#include <string>

#include "engine/input/input.h"
#include "engine/system/system.h"
#include "game/shell/game.h"
#include "host/host.h"
#include "host/options.h"

// False when the disc is not built or the game stopped; keyMapping receives what each frame
// passes to System_RunFrame.
inline bool Bench_StartDemoGame(const char* name, bool* keyMapping) {
    static std::string folder;
    folder = std::string("/tmp/") + name + "_XXXXXX";
    if (!mkdtemp(folder.data())) return false;
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    HostSettings& s = Host_Settings();
    Host_DefaultSettings(s, name);
    s.discDir = DORVIN_DEMO_DISC;
    s.cardDir = folder + "/card";
    s.hostDir = folder + "/host";
    s.headless = true;
    s.fixedStep = true;
    if (!Host_DiscHasGameData(s.discDir)) return false;
    static char program[] = "dorvin", level[] = "level=w2a";
    char* argv[] = {program, level, nullptr};
    Game_Register();
    System_Start(2, argv);
    *keyMapping = Input_IsKeyMappingEnabled();
    for (int i = 0; i < 60; i++)
        if (System_RunFrame(*keyMapping)) return false;
    return true;
}
