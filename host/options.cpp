#include "host/options.h"

#include <cstdlib>
#include <cstring>
#include <strings.h>

static const char kHelp[] =
    "usage: dorvin [options] [--] [game switches...]\n"
    "\n"
    "  --disc DIR             the disc: a folder holding the game's files (default: the demo\n"
    "                         disc beside the program)\n"
    "  --card DIR             memory-card folder of slot A (default:\n"
    "                         ~/.local/share/dorvin/card); created when first used\n"
    "  --card-b DIR           memory-card folder of slot B (default: no card in slot B)\n"
    "  --host-dir DIR         folder for development output files (default: beside the card)\n"
    "  --headless             no window and no sound device (default when no display exists)\n"
    "  --frames N             leave after N frames and print the run's statistics\n"
    "  --fixed-step           every retrace wait advances the clock by exactly one retrace and\n"
    "                         the clock starts at a fixed date: runs repeat exactly\n"
    "  --screenshot F:FILE    write frame F as a PNG file (may be repeated)\n"
    "  --input FILE           scripted pad input instead of the controllers\n"
    "  --audio-out FILE       write the mixed sound to a WAV file\n"
    "  --mem-mb N             size of the emulated main memory in MiB (default 24)\n"
    "  --language NAME        console language: english, german, french, spanish, italian,\n"
    "                         dutch (default english)\n"
    "  --sound-mode MODE      console sound mode: stereo or mono (default stereo)\n"
    "  --tv FORMAT            television format: ntsc (60 Hz), pal (50 Hz) or mpal\n"
    "  --disc-fault KIND@F[+N]\n"
    "                         from frame F on (for N frames; without N for good) the drive\n"
    "                         reports a fault: nodisc, cover (open), wrong (disc) or retry\n"
    "                         (unreadable); may be repeated\n"
    "  --help                 this text\n"
    "\n"
    "Game switches are words such as level=w2a or dev, passed to the game as its command line.\n";

const char* Host_OptionsHelp() {
    return kHelp;
}

static bool ParseInt(const char* text, int lo, int hi, int* out) {
    if (!text || !*text) return false;
    char* end = nullptr;
    long v = strtol(text, &end, 10);
    if (*end || v < lo || v > hi) return false;
    *out = int(v);
    return true;
}

static int IndexOf(const char* text, const char* const* names, int count) {
    for (int i = 0; i < count; i++)
        if (strcasecmp(text, names[i]) == 0) return i;
    return -1;
}

// KIND@FRAME or KIND@FRAME+FRAMES.
static bool ParseDiscFault(const char* text, std::vector<HostDiscFault>* out) {
    static const char* const kKinds[] = {"nodisc", "cover", "wrong", "retry"};
    const char* at = strchr(text, '@');
    if (!at) return false;
    int kind = IndexOf(std::string(text, at).c_str(), kKinds, 4);
    if (kind < 0) return false;
    std::string when = at + 1;
    int frame = 0, frames = 0;
    size_t plus = when.find('+');
    if (!ParseInt(when.substr(0, plus).c_str(), 0, 1 << 30, &frame)) return false;
    if (plus != std::string::npos && !ParseInt(when.c_str() + plus + 1, 1, 1 << 30, &frames))
        return false;
    out->push_back(HostDiscFault{kind + 1, frame, frames});
    return true;
}

HostOptionsResult Host_ParseOptions(int argc, const char* const* argv, HostSettings& s,
                                    std::vector<std::string>& gameArgs, std::string& error) {
    static const char* const kLanguages[] = {"english", "german",  "french",
                                             "spanish", "italian", "dutch"};
    static const char* const kSoundModes[] = {"mono", "stereo"};
    static const char* const kTv[] = {"ntsc", "pal", "mpal"};
    bool gameOnly = false;
    for (int i = 1; i < argc; i++) {
        const char* a = argv[i];
        if (gameOnly || strncmp(a, "--", 2) != 0) {
            gameArgs.push_back(a);
            continue;
        }
        if (strcmp(a, "--") == 0) {
            gameOnly = true;
            continue;
        }
        if (strcmp(a, "--help") == 0) return kHostOptionsHelp;
        if (strcmp(a, "--headless") == 0) {
            s.headless = true;
            continue;
        }
        if (strcmp(a, "--fixed-step") == 0) {
            s.fixedStep = true;
            continue;
        }
        static const char* const kWithValue[] = {
            "--disc",  "--card",      "--host-dir",  "--frames",   "--screenshot",
            "--input", "--audio-out", "--mem-mb",    "--language", "--sound-mode",
            "--tv",    "--card-b",    "--disc-fault"};
        int which = IndexOf(a, kWithValue, int(sizeof(kWithValue) / sizeof(kWithValue[0])));
        if (which < 0) {
            error = std::string("unknown option ") + a + " (see --help)";
            return kHostOptionsError;
        }
        if (i + 1 >= argc) {
            error = std::string("option ") + a + " needs a value";
            return kHostOptionsError;
        }
        const char* v = argv[++i];
        bool ok = true;
        switch (which) {
        case 0:
            s.discDir = v;
            break;
        case 1:
            s.cardDir = v;
            break;
        case 2:
            s.hostDir = v;
            break;
        case 3:
            ok = ParseInt(v, 1, 1 << 30, &s.frames);
            break;
        case 4: {
            const char* colon = strchr(v, ':');
            int frame = 0;
            ok = colon && colon[1] && ParseInt(std::string(v, colon).c_str(), 0, 1 << 30, &frame);
            if (ok) s.screenshots.push_back(HostScreenshot{frame, colon + 1});
            break;
        }
        case 5:
            s.inputFile = v;
            break;
        case 6:
            s.audioOut = v;
            break;
        case 7:
            ok = ParseInt(v, 4, 1024, &s.memMB);
            break;
        case 8:
            ok = (s.language = IndexOf(v, kLanguages, 6)) >= 0;
            break;
        case 9:
            ok = (s.soundMode = IndexOf(v, kSoundModes, 2)) >= 0;
            break;
        case 10:
            ok = (s.tvFormat = IndexOf(v, kTv, 3)) >= 0;
            break;
        case 11:
            s.cardDirB = v;
            break;
        case 12:
            ok = ParseDiscFault(v, &s.discFaults);
            break;
        }
        if (!ok) {
            error = std::string("bad value for ") + a + ": " + v;
            return kHostOptionsError;
        }
    }
    return kHostOptionsRun;
}

void Host_DefaultSettings(HostSettings& s, const char* programPath) {
    std::string dir = programPath ? programPath : "";
    size_t slash = dir.rfind('/');
    dir = slash == std::string::npos ? "." : dir.substr(0, slash);
    s.discDir = dir + "/disc";
    std::string data;
    if (const char* xdg = getenv("XDG_DATA_HOME"); xdg && *xdg)
        data = std::string(xdg) + "/dorvin";
    else if (const char* home = getenv("HOME"); home && *home)
        data = std::string(home) + "/.local/share/dorvin";
    else
        data = dir + "/userdata";
    s.cardDir = data + "/card";
    s.hostDir = data + "/host";
    const char* x11 = getenv("DISPLAY");
    const char* wayland = getenv("WAYLAND_DISPLAY");
    s.headless = !((x11 && *x11) || (wayland && *wayland));
}
