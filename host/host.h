// The host side of the program: settings chosen by the launcher, the clock, process-wide
// events (quit, reset key) and the per-frame hook. Only this layer and the launcher talk to
// the PC; the console layer reads its settings from here.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

struct HostScreenshot {
    int frame;
    std::string file;
};

// A disc fault the disc layer injects from a presented frame on, for `frames` frames (0: it
// holds for the rest of the run). Kinds: 1 no disc, 2 cover open, 3 wrong disc, 4 unreadable.
struct HostDiscFault {
    int kind;
    int frame;
    int frames;
};

// A memory-card fault: slot A's card is pulled at a presented frame, or (onWrite) when the
// next card-file write starts, and put back `frames` frames later (0: it stays out).
struct HostCardFault {
    int frame;
    bool onWrite;
    int frames;
};

struct HostSettings {
    std::string discDir;         // the disc: a host directory
    std::string cardDir;         // memory-card slot A: a folder of card files
    std::string cardDirB;        // memory-card slot B; empty: no card in slot B
    std::string hostDir;         // development "home\" output files
    bool headless = false;       // no window, no audio device
    bool headlessAsked = false;  // --headless was given (not only no display found)
    bool fixedStep = false;      // the tick counter advances exactly one retrace per retrace wait
    bool drawShotsOnly = false;  // headless: only frames leading to a screenshot fill pixels
    int frames = 0;              // stop after this many presented frames (0: run until quit)
    int memMB = 24;              // size of the emulated main memory
    int language = 0;            // console language setting (0 English .. 5 Dutch)
    int soundMode = 1;           // console sound mode: 0 mono, 1 stereo
    int tvFormat = 0;            // 0 NTSC, 1 PAL, 2 MPAL
    std::string inputFile;       // scripted pad input
    bool inputFileGiven = false; // --input was given (an empty name is refused)
    std::string audioOut;        // WAV file receiving the mixed audio
    std::vector<HostScreenshot> screenshots;
    std::vector<HostDiscFault> discFaults;
    std::vector<HostCardFault> cardFaults;
    // Game switches for a command line that has none (--default-switch).
    std::vector<std::string> defaultSwitches;
    // Presented frames before this run: a reset re-starts the program, and frame numbers
    // (screenshots, scripted input, disc faults, --frames) go on counting through it.
    int frameBase = 0;
    // Sound frames the --audio-out file already holds from before a reset: the restarted run
    // goes on writing after them, so the file holds the whole run.
    uint64_t audioOutFramesBefore = 0;
    // The disc folder holds none of the game's data (Host_DiscHasGameData), or the game found
    // a file it cannot go on without unusable (DVD_RefuseDisc): the drive reports a wrong
    // disc from then on, and the run ends with status 1.
    bool noGameData = false;
};

// The one settings record; the launcher fills it before the game starts.
HostSettings& Host_Settings();

// Monotonic clock in nanoseconds since the first call, and sleeping until such a time.
uint64_t Host_NowNs();
void Host_SleepUntilNs(uint64_t ns);

// CPU time used by the calling thread, in nanoseconds, and the part of it spent inside
// Host_SleepUntilNs (the retrace waits): their difference is the thread's own work.
uint64_t Host_ThreadCpuNs();
uint64_t Host_SleepCpuNs();

// Wall-clock seconds since 1970-01-01 00:00:00 in local time (the console clock shows the
// local time of day).
int64_t Host_LocalTimeSeconds();

// Quit requests (Ctrl+C, window closed). The console layer polls them at its waits.
void Host_InstallSignalHandlers();
void Host_RequestQuit();
// Drains the window system's event queue, handing each event to the handlers registered
// in events.h. A quit event asks the program to leave.
void Host_PollEvents();
bool Host_QuitRequested();

// The console's reset button, as a host event (a key, or scripted input).
void Host_SetResetButton(bool pressed);
bool Host_ResetButton();

// Called by the video interface once per presented frame.
typedef void (*HostFrameHook)();
void Host_SetFrameHook(HostFrameHook hook);
void Host_FrameDone();

// Called when the console asks for a reset or a return to the console menu.
typedef void (*HostResetHook)(bool toMenu);
void Host_SetResetHook(HostResetHook hook);
void Host_Reset(bool toMenu);

// A quit asked for by the user (Ctrl+C, closing the window) leaves through Host_Quit: it
// calls the quit hook (the launcher prints the run's statistics there), then exits with 0.
typedef void (*HostQuitHook)();
void Host_SetQuitHook(HostQuitHook hook);
[[noreturn]] void Host_Quit();

// Leaves the program: runs the shutdown hooks (newest first), then exits with the code.
typedef void (*HostShutdownHook)();
void Host_AddShutdownHook(HostShutdownHook hook);
// Runs the shutdown hooks (newest first) and forgets them, without leaving.
void Host_RunShutdownHooks();
// A status of 0 becomes 1 when an output file failed to be written during the run, or when
// the disc held no game data (the run could not do what was asked).
[[noreturn]] void Host_Exit(int code);
// An output file asked for on the command line (a screenshot, the WAV file) could not be
// written: says which, once per file, and makes the run's final status non-zero.
void Host_NoteWriteFailure(const std::string& file);
// Whether a write failed in this run (including before a reset, see Host_KeepWriteFailure).
bool Host_WriteFailed();
// Marks the run as having failed a write without naming a file: a run restarted by the
// reset carries the failure of the run before it.
void Host_KeepWriteFailure();
