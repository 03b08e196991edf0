/*
 * Builds a HostSettings from defaults and the command line, checks it against the file system, and
 * looks for game data in the disc folder. Host_DefaultSettings has to run before
 * Host_ParseOptions, since it overwrites folders and the headless flag that options may set. The
 * parser looks each "--" word up in kOptions and lets that row's function store the value;
 * Host_OptionsHelp builds its text from the same table. Values are judged alone while parsing, and
 * Host_CheckSettings then handles what depends on other settings or on the disk.
 */
#include "host/options.h"

#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

// Takes a whole decimal number within lo..hi and leaves *out alone otherwise. Overflow needs no
// errno test: strtol then returns LONG_MAX or LONG_MIN, which lie outside the ranges passed here,
// the widest being 0 to 1 << 30.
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
    // Without a '+', plus is npos and substr takes the whole rest as the frame.
    if (!ParseInt(when.substr(0, plus).c_str(), 0, 1 << 30, &frame)) return false;
    if (plus != std::string::npos && !ParseInt(when.c_str() + plus + 1, 1, 1 << 30, &frames))
        return false;
    // Kinds are stored from 1, so "cover@600+120" gives kind 2, frame 600 and 120 frames. A count
    // of 0 means no length was given, which is unambiguous because "+0" is refused above.
    out->push_back(HostDiscFault{kind + 1, frame, frames});
    return true;
}

// pull@FRAME[+FRAMES] or pull@write[+FRAMES].
static bool ParseCardFault(const char* text, std::vector<HostCardFault>* out) {
    const char* at = strchr(text, '@');
    if (!at || strcasecmp(std::string(text, at).c_str(), "pull") != 0) return false;
    std::string when = at + 1;
    size_t plus = when.find('+');
    std::string first = when.substr(0, plus);
    // The frame stays 0 when onWrite is set, so it means nothing then: "pull@write+60" gives frame
    // 0, onWrite true and 60 frames.
    HostCardFault f{0, false, 0};
    if (strcasecmp(first.c_str(), "write") == 0)
        f.onWrite = true;
    else if (!ParseInt(first.c_str(), 0, 1 << 30, &f.frame))
        return false;
    if (plus != std::string::npos && !ParseInt(when.c_str() + plus + 1, 1, 1 << 30, &f.frames))
        return false;
    out->push_back(f);
    return true;
}

// F:FILE
static bool ParseScreenshot(const char* v, std::vector<HostScreenshot>* out) {
    // The first colon splits, so the file name may hold more: "120:a:b.png" is frame 120 and file
    // "a:b.png".
    const char* colon = strchr(v, ':');
    int frame = 0;
    if (!colon || !colon[1] || !ParseInt(std::string(v, colon).c_str(), 0, 1 << 30, &frame))
        return false;
    out->push_back(HostScreenshot{frame, colon + 1});
    return true;
}

// A name's place in these lists is the number stored in the settings ("dutch" is 5), so reordering
// changes what a stored number means. The option table passes the list lengths by hand, and they
// must grow with the lists.
static const char* const kLanguages[] = {"english", "german",  "french",
                                         "spanish", "italian", "dutch"};
static const char* const kSoundModes[] = {"mono", "stereo"};
static const char* const kTvFormats[] = {"ntsc", "pal", "mpal"};

// One host option: its name, the name of its value (null: it takes none), its help text
// (lines after the first are indented under it), what it does to the settings (false means
// the value was bad) and, for a value out of a fixed set or range, the values it takes (said
// when a bad one is given).
struct HostOption {
    const char* name;
    const char* value;
    const char* help;
    bool (*apply)(const char* value, HostSettings& s);
    const char* allowed = nullptr;
};

// Rows appear in the help in this order. Functions that accept whatever text they get return true
// through the comma operator. Those that look up a name store -1 before reporting failure, so the
// settings are not to be used after an error. A null apply marks the row that asks for the help.
static const HostOption kOptions[] = {
    {"--disc", "DIR",
     "the disc: a folder holding the game's files (default: the demo\ndisc beside the program)",
     [](const char* v, HostSettings& s) { return s.discDir = v, true; }},
    {"--card", "DIR",
     "memory-card folder of slot A (default:\n~/.local/share/dorvin/card); created when first used",
     [](const char* v, HostSettings& s) { return s.cardDir = v, true; }},
    {"--card-b", "DIR", "memory-card folder of slot B (default: no card in slot B)",
     [](const char* v, HostSettings& s) { return s.cardDirB = v, true; }},
    {"--host-dir", "DIR", "folder for development output files (default: beside the card)",
     [](const char* v, HostSettings& s) { return s.hostDir = v, true; }},
    {"--headless", nullptr, "no window and no sound device (default when no display exists)",
     [](const char*, HostSettings& s) { return s.headless = s.headlessAsked = true; }},
    {"--frames", "N", "leave after N frames and print the run's statistics",
     [](const char* v, HostSettings& s) { return ParseInt(v, 1, 1 << 30, &s.frames); }},
    {"--fixed-step", nullptr,
     "every retrace wait advances the clock by exactly one retrace and\nthe clock starts at a "
     "fixed date: runs repeat exactly",
     [](const char*, HostSettings& s) { return s.fixedStep = true; }},
    {"--screenshot", "F:FILE", "write frame F as a PNG file (may be repeated)",
     [](const char* v, HostSettings& s) { return ParseScreenshot(v, &s.screenshots); }},
    {"--draw-shots-only", nullptr,
     "headless: only the frames just before a screenshot fill their\npixels; the others make "
     "every draw with no pixel covered\n(quicker test runs)",
     [](const char*, HostSettings& s) { return s.drawShotsOnly = true; }},
    {"--input", "FILE", "scripted pad input instead of the controllers",
     [](const char* v, HostSettings& s) { return s.inputFile = v, s.inputFileGiven = true; }},
    {"--audio-out", "FILE", "write the mixed sound to a WAV file",
     [](const char* v, HostSettings& s) { return s.audioOut = v, true; }},
    {"--mem-mb", "N", "size of the emulated main memory in MiB, 4 to 1024 (default 24)",
     [](const char* v, HostSettings& s) { return ParseInt(v, 4, 1024, &s.memMB); }, "4 to 1024"},
    {"--language", "NAME",
     "console language: english, german, french, spanish, italian,\ndutch (default english)",
     [](const char* v, HostSettings& s) { return (s.language = IndexOf(v, kLanguages, 6)) >= 0; },
     "english, german, french, spanish, italian or dutch"},
    {"--sound-mode", "MODE", "console sound mode: stereo or mono (default stereo)",
     [](const char* v, HostSettings& s) { return (s.soundMode = IndexOf(v, kSoundModes, 2)) >= 0; },
     "stereo or mono"},
    {"--tv", "FORMAT", "television format: ntsc (60 Hz), pal (50 Hz) or mpal",
     [](const char* v, HostSettings& s) { return (s.tvFormat = IndexOf(v, kTvFormats, 3)) >= 0; },
     "ntsc, pal or mpal"},
    {"--disc-fault", "KIND@F[+N]",
     "from frame F on (for N frames; without N for good) the drive\nreports a fault: nodisc, "
     "cover (open), wrong (disc) or retry\n(unreadable); may be repeated",
     [](const char* v, HostSettings& s) { return ParseDiscFault(v, &s.discFaults); }},
    {"--card-fault", "pull@F[+N]",
     "slot A's card is pulled at frame F, or with pull@write when\nthe next card-file write "
     "starts, and put back N frames later\n(without N it stays out); may be repeated",
     [](const char* v, HostSettings& s) { return ParseCardFault(v, &s.cardFaults); }},
    {"--default-switch", "WORD",
     "a game switch given to the game only when the command line has\nno game switch and no "
     "\"--\" (may be repeated)",
     [](const char* v, HostSettings& s) { return s.defaultSwitches.push_back(v), true; }},
    {"--help", nullptr, "this text", nullptr},
};

// Builds the text on the first call and keeps it in a static string, so the returned pointer stays
// valid afterwards.
const char* Host_OptionsHelp() {
    static std::string help;
    if (!help.empty()) return help.c_str();
    const size_t column = 25; // where the help texts start
    help = "usage: dorvin [options] [--] [game switches...]\n\n";
    for (const HostOption& o : kOptions) {
        std::string head = std::string("  ") + o.name + (o.value ? std::string(" ") + o.value : "");
        help += head;
        // At least one space must separate the head from its help. "  --disc DIR" is 12 characters
        // and gets 13 spaces; "  --disc-fault KIND@F[+N]" is 25, so its help starts on the next
        // line.
        if (head.size() + 1 > column)
            help += "\n" + std::string(column, ' ');
        else
            help += std::string(column - head.size(), ' ');
        for (const char* p = o.help; *p; p++) {
            help += *p;
            if (*p == '\n') help += std::string(column, ' ');
        }
        help += "\n";
    }
    help += "\nGame switches are words such as level=w2a or dev, passed to the game as its "
            "command line.\n";
    return help.c_str();
}

HostOptionsResult Host_ParseOptions(int argc, const char* const* argv, HostSettings& s,
                                    std::vector<std::string>& gameArgs, std::string& error) {
    bool gameOnly = false;
    for (int i = 1; i < argc; i++) {
        const char* a = argv[i];
        // A single dash is not enough to make a host option: "-x" goes to the game, as does each
        // word after a bare "--", even one that names a host option.
        if (gameOnly || strncmp(a, "--", 2) != 0) {
            gameArgs.push_back(a);
            continue;
        }
        if (strcmp(a, "--") == 0) {
            gameOnly = true;
            continue;
        }
        const HostOption* option = nullptr;
        for (const HostOption& o : kOptions)
            if (strcasecmp(a, o.name) == 0) option = &o;
        if (!option) {
            error = std::string("unknown option ") + a + " (see --help)";
            return kHostOptionsError;
        }
        // Help wins at once: later words are not looked at, though a bad option before it has
        // already ended the parse with an error.
        if (!option->apply) return kHostOptionsHelp;
        const char* v = nullptr;
        if (option->value) {
            if (i + 1 >= argc) {
                error = std::string("option ") + a + " needs a value";
                return kHostOptionsError;
            }
            // The next word is taken whatever it looks like, so "--disc --headless" names a folder
            // called --headless.
            v = argv[++i];
        }
        if (!option->apply(v, s)) {
            error = std::string("bad value for ") + a + ": " + v;
            if (option->allowed) error += std::string(" (") + option->allowed + ")";
            return kHostOptionsError;
        }
    }
    // A "--" with nothing after it asks for no game switch at all.
    if (gameArgs.empty() && !gameOnly) gameArgs = s.defaultSwitches;
    return kHostOptionsRun;
}

void Host_DefaultSettings(HostSettings& s, const char* programPath) {
    std::string dir = programPath ? programPath : "";
    size_t slash = dir.rfind('/');
    // "/opt/dorvin/dorvin" gives "/opt/dorvin"; a name without a slash, or a null path, falls back
    // to the current folder.
    dir = slash == std::string::npos ? "." : dir.substr(0, slash);
    s.discDir = dir + "/disc";
    std::string data;
    // A variable that is set but empty counts as unset, here and for the displays below. An empty
    // HOME would otherwise put the data under the root folder.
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

// stat follows symbolic links, so a link to a folder counts as a folder, and for Exists a link
// whose target is gone does not exist.
static bool IsFolder(const std::string& path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

static bool Exists(const std::string& path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0;
}

static std::string ParentOf(const std::string& path) {
    // Trailing slashes are skipped before the cut: "a/b/" gives "a", "/card" gives "/" and a bare
    // "card" gives ".".
    size_t slash = path.find_last_not_of('/');
    slash = slash == std::string::npos ? std::string::npos : path.rfind('/', slash);
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

// A file the run will write: not a folder, and its folder exists and takes new files.
static bool CheckOutputFile(const char* option, const std::string& path, std::string& error) {
    std::string why;
    std::string parent = ParentOf(path);
    if (path.empty() || path.back() == '/')
        why = "no file name";
    else if (IsFolder(path))
        why = "is a folder";
    else if (!IsFolder(parent))
        why = "folder " + parent + " not found";
    else if (Exists(path) ? access(path.c_str(), W_OK) != 0 : access(parent.c_str(), W_OK) != 0)
        why = "cannot be written";
    if (why.empty()) return true;
    error = std::string(option) + " " + path + ": " + why;
    return false;
}

// A card folder is created when first used: it must be a folder already, or the nearest
// existing folder above it must take new folders.
static bool CheckCardFolder(const char* option, const std::string& path, std::string& error) {
    std::string why;
    if (path.empty())
        why = "no folder name";
    else if (Exists(path) && !IsFolder(path))
        why = "is a file, not a folder";
    else if (!Exists(path)) {
        std::string up = ParentOf(path);
        // Climbs to the nearest path that exists: for "/home/u/a/b" with just /home/u there, it
        // passes /home/u/a and stops at /home/u. The tests for "/" and "." end the loop, since
        // ParentOf arrives at one of them.
        while (!Exists(up) && up != "/" && up != ".")
            up = ParentOf(up);
        // The climb can end on a plain file, which cannot hold a folder. Making an entry in a
        // folder takes both write and search permission, hence W_OK with X_OK.
        if (!IsFolder(up))
            why = "cannot be created: " + up + " is not a folder";
        else if (access(up.c_str(), W_OK | X_OK) != 0)
            why = "cannot be created in " + up;
    }
    if (why.empty()) return true;
    error = std::string(option) + " " + path + ": " + why;
    return false;
}

// Creates nothing: it inspects and reports the first problem found. Running after the whole
// command line is parsed, it can compare options whatever order they came in.
bool Host_CheckSettings(const HostSettings& s, std::string& error) {
    if (!IsFolder(s.discDir)) {
        error = "disc folder not found: " + s.discDir;
        return false;
    }
    if (s.drawShotsOnly && !s.headless) {
        error = "--draw-shots-only: only for a headless run (a window shows every frame)";
        return false;
    }
    // inputFileGiven tells --input with an empty name, which is an error, from no --input at all,
    // where the name is empty as well.
    if (!s.inputFile.empty() || s.inputFileGiven) {
        if (s.inputFile.empty()) {
            error = "--input: no file name";
            return false;
        }
        if (IsFolder(s.inputFile)) {
            error = "--input " + s.inputFile + ": is a folder";
            return false;
        }
    }
    for (const HostScreenshot& shot : s.screenshots) {
        // A frames value above 0 is a limit to compare with. A shot equal to it passes: frame 300
        // is accepted with --frames 300.
        if (s.frames > 0 && shot.frame > s.frames) {
            error = "--screenshot " + std::to_string(shot.frame) + ":" + shot.file + ": frame " +
                    std::to_string(shot.frame) + " comes after --frames " +
                    std::to_string(s.frames);
            return false;
        }
        if (!CheckOutputFile("--screenshot", shot.file, error)) return false;
    }
    if (!s.audioOut.empty() && !CheckOutputFile("--audio-out", s.audioOut, error)) return false;
    if (!CheckCardFolder("--card", s.cardDir, error)) return false;
    // A missing host folder passes; something other than a folder standing in its place is
    // refused.
    if (Exists(s.hostDir) && !IsFolder(s.hostDir)) {
        error = "--host-dir " + s.hostDir + ": is a file, not a folder";
        return false;
    }
    if (!s.cardDirB.empty() && !CheckCardFolder("--card-b", s.cardDirB, error)) return false;
    return true;
}

// One usable archive is enough. The folder is read entry by entry instead of trying fixed names,
// so "data_gc.ZFA" matches even where the file system tells case apart. A null opens skips the
// content check, and why may be null as well.
bool Host_DiscHasGameData(const std::string& discDir, HostArchiveCheck opens, std::string* why) {
    static const char* const kArchives[] = {"Data_GC.zfa", "Patch_GC.zfa", "Update_GC.zfa"};
    // The reason given when nothing is found. It concerns the first archive alone: trouble with
    // the other two does not change it.
    std::string mainWhy = std::string(kArchives[0]) + " missing";
    DIR* d = opendir(discDir.c_str());
    bool found = false;
    // A folder that cannot be opened leaves d null and skips the loop, so the first archive is
    // reported missing.
    while (d && !found) {
        dirent* e = readdir(d);
        if (!e) break;
        for (const char* name : kArchives) {
            if (strcasecmp(e->d_name, name) != 0) continue;
            std::string path = discDir + "/" + e->d_name;
            struct stat st;
            if (stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode) ||
                access(path.c_str(), R_OK) != 0)
                continue;
            // An archive the file layer cannot open holds no data: it counts as missing.
            std::string reason;
            if (opens && !opens(path, reason)) {
                if (name == kArchives[0]) mainWhy = std::string(e->d_name) + " unusable: " + reason;
                continue;
            }
            found = true;
        }
    }
    if (d) closedir(d);
    if (why) *why = found ? "" : mainWhy;
    return found;
}
