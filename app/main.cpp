// The PC launcher: host options first, then the game's own main with the rest.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>
#include <vector>

#include "console/gx/gxhost.h"
#include "console/vi/vi.h"
#include "engine/core/archive.h"
#include "engine/core/heap.h"
#include "engine/system/system.h"
#include "game/shell/game.h"
#include "host/audio.h"
#include "host/cpustats.h"
#include "host/host.h"
#include "host/inputscript.h"
#include "host/options.h"

static double sTimeSum = 0.0;
static int sLastCounted = 0;

// The main thread's CPU time per presented frame: what it used since the previous frame,
// less what it used inside the retrace waits' sleeps. Frames of the first second (start-up,
// first loads) are left out; kept for a run of --frames N and for a headless run (up to a
// bound, so that a run left going for days does not grow without end).
static std::vector<double> sFrameCpuMs;
static uint64_t sLastCpuNs = 0, sLastSleepCpuNs = 0;

// Draw calls sent to the graphics back end over the same frames.
static uint64_t sLastDraws = 0, sDrawSum = 0, sDrawFrames = 0;

static void NoteFrameCpu() {
    uint64_t cpu = Host_ThreadCpuNs(), sleep = Host_SleepCpuNs();
    uint64_t used = (cpu - sLastCpuNs) - (sleep - sLastSleepCpuNs);
    sLastCpuNs = cpu;
    sLastSleepCpuNs = sleep;
    uint64_t draws = GX_DrawCount();
    uint64_t drawn = draws - sLastDraws;
    sLastDraws = draws;
    const HostSettings& s = Host_Settings();
    bool keep = s.frames > 0 || (s.headless && sFrameCpuMs.size() < (size_t(1) << 22));
    if (keep && VIGetRetraceCount() >= VI_RetraceRate()) {
        sFrameCpuMs.push_back(double(used) / 1e6);
        sDrawSum += drawn;
        sDrawFrames++;
    }
}

// The run's statistics: printed at the end of --frames N, and when a headless run is stopped.
static void PrintStatistics() {
    OrnHeap* mainHeap = OrnHeap::Main();
    HostCpuSummary cpu = Host_SummariseFrameCpu(sFrameCpuMs);
    double draws = sDrawFrames ? double(sDrawSum) / double(sDrawFrames) : 0.0;
    std::printf("frames=%d updates=%d time=%.6f heap_peak=%d cpu_ms_mean=%.3f "
                "cpu_ms_p99=%.3f cpu_ms_max=%.3f draws=%.1f\n",
                int(VI_FrameCount()), gFrameCounter, sTimeSum, mainHeap ? mainHeap->PeakUsed() : 0,
                cpu.meanMs, cpu.p99Ms, cpu.maxMs, draws);
}

static void OnQuit() {
    if (Host_Settings().headless) PrintStatistics();
}

// A headless run without --frames shows every few seconds that it is alive and how fast.
static uint64_t sStatusAtNs = 0;
static int sStatusFrames = 0;

static void NoteStatus(int frames) {
    uint64_t now = Host_NowNs();
    if (sStatusAtNs == 0) {
        sStatusAtNs = now;
        sStatusFrames = frames;
        return;
    }
    const uint64_t kEvery = 5000000000ull;
    if (now - sStatusAtNs < kEvery) return;
    double fps = double(frames - sStatusFrames) * 1e9 / double(now - sStatusAtNs);
    std::printf("running: %d frames, %.1f frames/s (Ctrl+C stops)\n", frames, fps);
    std::fflush(stdout);
    sStatusAtNs = now;
    sStatusFrames = frames;
}

// Once per presented frame: add up the frame times and leave after --frames N.
static void OnFrame() {
    NoteFrameCpu();
    if (gFrameCounter != sLastCounted) {
        sLastCounted = gFrameCounter;
        sTimeSum += gUpdateTimeDelta;
    }
    int frames = int(VI_FrameCount());
    const HostSettings& s = Host_Settings();
    if (s.frames > 0 && frames >= s.frames) {
        PrintStatistics();
        Host_Exit(0);
    }
    if (s.frames == 0 && s.headless) NoteStatus(frames);
}

static char** sArgv = nullptr;

// The console's reset restarts the game from the beginning: the program runs again with its
// original arguments, its frame numbers going on from here. A reset to the console menu
// leaves the program (Host_Reset exits with status 0 after this).
static void OnReset(bool toMenu) {
    if (toMenu) return;
    char base[32];
    std::snprintf(base, sizeof(base), "%u", VI_FrameCount());
    setenv("DORVIN_FRAME_BASE", base, 1);
    // The output files are closed (their results counted) before the restart, and a write
    // that failed before it still decides the final status. The WAV file is written on, not
    // over: the restarted run learns how much sound it already holds.
    const bool wavOpen = Host_WavIsOpen();
    Host_RunShutdownHooks();
    if (wavOpen) {
        char frames[32];
        std::snprintf(frames, sizeof(frames), "%llu",
                      static_cast<unsigned long long>(Host_WavFramesWritten()));
        setenv("DORVIN_WAV_FRAMES", frames, 1);
    }
    if (Host_WriteFailed()) setenv("DORVIN_WRITE_FAILED", "1", 1);
    std::fflush(nullptr);
    execv("/proc/self/exe", sArgv);
    std::perror("dorvin: restart after reset");
}

// Whether the file layer can open an archive: its trailer's counts fit the file and its
// table holds at least one sound entry (read as the file layer reads them).
static bool ArchiveOpens(const std::string& path, std::string& why) {
    std::string name = path.substr(path.rfind('/') + 1);
    FILE* f = std::fopen(path.c_str(), "rb");
    long size = -1;
    if (f && std::fseek(f, 0, SEEK_END) == 0) size = std::ftell(f);
    if (size < kZfaMinSize || size > 0x7FFFFFFF) {
        if (f) std::fclose(f);
        why = size < 0 ? "it cannot be read" : std::to_string(size) + " bytes is too small";
        return false;
    }
    u8 trailer[kZfaTrailerBytes];
    int entries = 0, tableBytes = 0;
    bool ok = std::fseek(f, size - kZfaTrailerBytes, SEEK_SET) == 0 &&
              std::fread(trailer, 1, sizeof(trailer), f) == sizeof(trailer) &&
              Zfa_ParseTrailer(trailer, int(size), name.c_str(), &entries, &tableBytes);
    why = "its table is damaged";
    if (ok) {
        std::vector<u8> table(static_cast<size_t>(tableBytes));
        ok = std::fseek(f, size - (tableBytes + 8), SEEK_SET) == 0 &&
             std::fread(table.data(), 1, table.size(), f) == table.size() &&
             Zfa_ParseEntries(table.data(), tableBytes, entries, 0, int(size), name.c_str(),
                              nullptr) > 0;
    }
    std::fclose(f);
    return ok;
}

int main(int argc, char** argv) {
    sArgv = argv;
    HostSettings& settings = Host_Settings();
    Host_DefaultSettings(settings, argv[0]);
    if (const char* base = getenv("DORVIN_FRAME_BASE")) {
        settings.frameBase = std::atoi(base) > 0 ? std::atoi(base) : 0;
        unsetenv("DORVIN_FRAME_BASE");
    }
    if (const char* frames = getenv("DORVIN_WAV_FRAMES")) {
        settings.audioOutFramesBefore = std::strtoull(frames, nullptr, 10);
        unsetenv("DORVIN_WAV_FRAMES");
    }
    if (getenv("DORVIN_WRITE_FAILED")) {
        Host_KeepWriteFailure();
        unsetenv("DORVIN_WRITE_FAILED");
    }
    std::vector<std::string> gameArgs;
    std::string error;
    switch (Host_ParseOptions(argc, argv, settings, gameArgs, error)) {
    case kHostOptionsHelp:
        std::fputs(Host_OptionsHelp(), stdout);
        return 0;
    case kHostOptionsError:
        std::fprintf(stderr, "dorvin: %s\n", error.c_str());
        return 2;
    case kHostOptionsRun:
        break;
    }
    if (!Host_CheckSettings(settings, error)) {
        std::fprintf(stderr, "dorvin: %s\n", error.c_str());
        return 2;
    }
    // A disc folder without the game's data still runs, as the console would with a disc that
    // is not the game's: one line says what is missing where, the drive reports a wrong disc
    // (the game shows its disc-error message) and the run ends with status 1.
    // An archive the file layer cannot open counts as missing.
    std::string missing;
    if (!Host_DiscHasGameData(settings.discDir, ArchiveOpens, &missing)) {
        std::fprintf(stderr, "dorvin: no game data in %s: %s\n", settings.discDir.c_str(),
                     missing.c_str());
        settings.noGameData = true;
    }
    if (!settings.inputFile.empty() && !Host_LoadInputScript(settings.inputFile, error)) {
        std::fprintf(stderr, "dorvin: --input %s\n", error.c_str());
        return 2;
    }
    if (settings.headless && settings.frames == 0) {
        // The reason is given only when headless was not asked for.
        std::printf("dorvin: %srunning headless until stopped (Ctrl+C stops the run and prints "
                    "its statistics; --frames N ends it after N frames)\n",
                    settings.headlessAsked ? "" : "no display: ");
        std::fflush(stdout);
    }
    Host_InstallSignalHandlers();
    Host_SetQuitHook(OnQuit);
    Host_SetFrameHook(OnFrame);
    if (settings.frames > 0) sFrameCpuMs.reserve(size_t(settings.frames));
    Host_SetResetHook(OnReset);

    std::vector<char*> gameArgv;
    gameArgv.push_back(argv[0]);
    for (std::string& a : gameArgs)
        gameArgv.push_back(a.data());
    gameArgv.push_back(nullptr);
    Game_Register();
    int code = System_Main(int(gameArgv.size()) - 1, gameArgv.data());
    Host_Exit(code);
}
