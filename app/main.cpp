// The PC launcher: host options first, then the game's own main with the rest.
#include <cstdio>
#include <string>
#include <vector>

#include "console/vi/vi.h"
#include "engine/core/heap.h"
#include "engine/core/system.h"
#include "host/host.h"
#include "host/input_script.h"
#include "host/options.h"

static double sTimeSum = 0.0;
static int sLastCounted = 0;

// Once per presented frame: add up the frame times and leave after --frames N.
static void OnFrame() {
    if (gFrameCounter != sLastCounted) {
        sLastCounted = gFrameCounter;
        sTimeSum += gUpdateTimeDelta;
    }
    int frames = int(VI_FrameCount());
    const HostSettings& s = Host_Settings();
    if (s.frames > 0 && frames >= s.frames) {
        OrnHeap* mainHeap = OrnHeap::Main();
        std::printf("frames=%d updates=%d time=%.6f heap_peak=%d\n", frames, gFrameCounter,
                    sTimeSum, mainHeap ? mainHeap->PeakUsed() : 0);
        Host_Exit(0);
    }
}

int main(int argc, char** argv) {
    HostSettings& settings = Host_Settings();
    Host_DefaultSettings(settings, argv[0]);
    std::vector<std::string> gameArgs;
    std::string error;
    switch (Host_ParseOptions(argc, argv, settings, gameArgs, error)) {
    case kHostOptionsHelp: std::fputs(Host_OptionsHelp(), stdout); return 0;
    case kHostOptionsError: std::fprintf(stderr, "dorvin: %s\n", error.c_str()); return 2;
    case kHostOptionsRun: break;
    }
    if (!settings.inputFile.empty() && !Host_LoadInputScript(settings.inputFile, error)) {
        std::fprintf(stderr, "dorvin: --input %s\n", error.c_str());
        return 2;
    }
    Host_InstallSignalHandlers();
    Host_SetFrameHook(OnFrame);

    std::vector<char*> gameArgv;
    gameArgv.push_back(argv[0]);
    for (std::string& a : gameArgs) gameArgv.push_back(a.data());
    gameArgv.push_back(nullptr);
    int code = System_Main(int(gameArgv.size()) - 1, gameArgv.data());
    Host_Exit(code);
}
