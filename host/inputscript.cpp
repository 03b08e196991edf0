/*
 * Turns script text into per-port lists of pad states and tells what the four ports hold at a
 * given frame. Host_LoadInputScript reads a file, Host_ParseInputScript passes each line's items
 * to ParseItems, and Host_SetInputScript installs the result in sScript. Host_InputScriptRead
 * searches those lists afresh on each call, so frames may be asked for in any order. The search
 * relies on the parser's rule that frames rise strictly within a port.
 */
#include "host/inputscript.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <strings.h>

static HostInputScript sScript;
// Kept apart from the script, since one holding nothing but comments is empty yet still active,
// and leaves the ports unplugged.
static bool sActive = false;

namespace {

struct ButtonName {
    const char* name;
    uint16_t bit;
};

const ButtonName kButtons[] = {
    {"a", kHostPadA},   {"b", kHostPadB},       {"x", kHostPadX},       {"y", kHostPadY},
    {"z", kHostPadZ},   {"l", kHostPadL},       {"r", kHostPadR},       {"start", kHostPadStart},
    {"up", kHostPadUp}, {"down", kHostPadDown}, {"left", kHostPadLeft}, {"right", kHostPadRight},
};

// Accepts a whole decimal number within lo..hi and leaves *out alone otherwise. The empty test is
// needed because strtol would stop at once on the terminator and return 0, so "lt=" would pass as
// zero.
bool ParseLong(const std::string& text, long lo, long hi, long* out) {
    if (text.empty()) return false;
    const char* s = text.c_str();
    char* end = nullptr;
    errno = 0;
    long v = strtol(s, &end, 10);
    if (errno != 0 || *end != '\0' || v < lo || v > hi) return false;
    *out = v;
    return true;
}

// Cuts at the first comma: "10,-20" gives 10 and -20, while in "1,2,3" the second half "2,3" stops
// at its own comma and is refused. Neither output is written unless both halves parse.
bool ParsePair(const std::string& text, int8_t* x, int8_t* y) {
    size_t comma = text.find(',');
    if (comma == std::string::npos) return false;
    long vx = 0, vy = 0;
    if (!ParseLong(text.substr(0, comma), -128, 127, &vx) ||
        !ParseLong(text.substr(comma + 1), -128, 127, &vy))
        return false;
    *x = int8_t(vx);
    *y = int8_t(vy);
    return true;
}

// Parses the items of one line after the frame number. Returns an empty string when the line
// is sound, otherwise what is wrong with it.
std::string ParseItems(std::istringstream& in, int* port, HostScriptLine& line) {
    HostPadState& pad = line.pad;
    // A line means a plugged-in pad unless "unplugged" turns up. That word is acted on after the
    // loop, so its place on the line does not matter.
    pad.connected = true;
    bool unplugged = false, padItems = false, haveL = false, haveR = false;
    std::string item;
    while (in >> item) {
        size_t eq = item.find('=');
        if (eq == std::string::npos) {
            if (strcasecmp(item.c_str(), "reset") == 0) {
                line.reset = true;
                continue;
            }
            if (strcasecmp(item.c_str(), "keyboard") == 0) {
                pad.keyboard = true;
                continue;
            }
            if (strcasecmp(item.c_str(), "unplugged") == 0) {
                unplugged = true;
                continue;
            }
            const ButtonName* found = nullptr;
            for (const ButtonName& b : kButtons)
                if (strcasecmp(item.c_str(), b.name) == 0) found = &b;
            if (!found) return "unknown button '" + item + "'";
            pad.buttons |= found->bit;
            padItems = true;
            continue;
        }
        std::string key = item.substr(0, eq), value = item.substr(eq + 1);
        const char* k = key.c_str();
        long v = 0;
        bool ok = true;
        if (strcasecmp(k, "port") == 0) {
            ok = ParseLong(value, 0, kHostPadPorts - 1, &v);
            if (ok) *port = int(v);
        } else if (strcasecmp(k, "stick") == 0) {
            ok = ParsePair(value, &pad.stickX, &pad.stickY);
            padItems = true;
        } else if (strcasecmp(k, "cstick") == 0) {
            ok = ParsePair(value, &pad.substickX, &pad.substickY);
            padItems = true;
        } else if (strcasecmp(k, "lt") == 0 || strcasecmp(k, "rt") == 0) {
            ok = ParseLong(value, 0, 255, &v);
            bool left = (k[0] | 0x20) == 'l';
            (left ? pad.triggerL : pad.triggerR) = uint8_t(v);
            (left ? haveL : haveR) = true;
            padItems = true;
        } else {
            return "unknown item '" + item + "'";
        }
        if (!ok) return "bad value in '" + item + "'";
    }
    if (unplugged && padItems) return "an unplugged pad cannot hold buttons, sticks or triggers";
    if (unplugged) {
        // Clears connected and a keyboard mark alike, but line.reset lies outside the pad, so
        // "unplugged reset" still holds the reset button.
        pad = HostPadState();
        return "";
    }
    // A named shoulder button without a value is a full pull; a deep pull clicks the button.
    if ((pad.buttons & kHostPadL) && !haveL) pad.triggerL = 255;
    if ((pad.buttons & kHostPadR) && !haveR) pad.triggerR = 255;
    // Runs after the full-pull defaults, on whichever value now stands: "lt=230" adds the L bit
    // and "lt=229" does not, while "l lt=100" keeps its bit with a partial pull of 100.
    if (pad.triggerL >= kHostTriggerClick) pad.buttons |= kHostPadL;
    if (pad.triggerR >= kHostTriggerClick) pad.buttons |= kHostPadR;
    return "";
}

// A message shown on the terminal: bytes outside printable ASCII are shown as \xNN, so that
// a binary file given as a script cannot write control sequences to the terminal.
std::string Printable(const std::string& text) {
    static const char kHex[] = "0123456789abcdef";
    std::string out;
    for (unsigned char c : text) {
        if (c >= 0x20 && c < 0x7F) {
            out += char(c);
        } else {
            out += "\\x";
            out += kHex[c >> 4];
            out += kHex[c & 15];
        }
    }
    return out;
}

} // namespace

bool Host_ParseInputScript(const std::string& text, HostInputScript& script, std::string& error) {
    // Old lines are dropped first. After a failure the lines accepted before the bad one are still
    // in script, so the return value must be checked.
    script = HostInputScript();
    std::istringstream lines(text);
    std::string raw;
    int number = 0;
    while (std::getline(lines, raw)) {
        number++;
        size_t hash = raw.find('#');
        if (hash != std::string::npos) raw.erase(hash);
        std::istringstream in(raw);
        std::string frameText;
        // Extraction skips a carriage return like other white space, so files with CRLF line ends
        // parse the same.
        if (!(in >> frameText)) continue; // blank or comment only
        long frame = 0;
        HostScriptLine line;
        std::string problem;
        bool negative = frameText[0] == '-';
        // Serves the wording of the error: "-5" is negative, "99999999999" is too big, and "12x"
        // is a missing number.
        bool digits =
            frameText.size() > (negative ? 1u : 0u) &&
            frameText.find_first_not_of("0123456789", negative ? 1 : 0) == std::string::npos;
        bool ok = ParseLong(frameText, 0, 0x7FFFFFFF, &frame);
        if (!ok && !digits)
            problem = "missing frame number (found '" + frameText + "')";
        else if (!ok && negative)
            problem = "frame number " + frameText + " is negative";
        else if (!ok)
            problem = "frame number " + frameText + " is too big (at most " +
                      std::to_string(0x7FFFFFFF) + ")";
        if (ok) {
            line.frame = uint32_t(frame);
            int port = 0;
            problem = ParseItems(in, &port, line);
            if (problem.empty()) {
                std::vector<HostScriptLine>& list = script.ports[port];
                // An equal frame is refused too, so a port has one line at most for a frame. Ports
                // are compared separately: port 1 may start at frame 0 after port 0 has reached
                // 500.
                if (!list.empty() && list.back().frame >= line.frame)
                    problem = "frame " + std::to_string(line.frame) + " of port " +
                              std::to_string(port) + " is not after frame " +
                              std::to_string(list.back().frame) + " of its line before";
                else
                    list.push_back(line);
            }
        }
        if (!problem.empty()) {
            error = "line " + std::to_string(number) + ": " + Printable(problem);
            return false;
        }
    }
    return true;
}

bool Host_LoadInputScript(const std::string& path, std::string& error) {
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        error = path + ": cannot be read";
        return false;
    }
    std::ostringstream text;
    text << file.rdbuf();
    // Parsing goes into a local script, so a bad file leaves the one in force untouched.
    HostInputScript script;
    if (!Host_ParseInputScript(text.str(), script, error)) {
        error = path + ": " + error;
        return false;
    }
    Host_SetInputScript(script);
    return true;
}

void Host_SetInputScript(const HostInputScript& script) {
    sScript = script;
    sActive = true;
}

void Host_ClearInputScript() {
    sScript = HostInputScript();
    sActive = false;
}

bool Host_InputScriptActive() {
    return sActive;
}

void Host_InputScriptRead(uint32_t frame, HostPadState pads[kHostPadPorts], bool* reset) {
    *reset = false;
    for (int p = 0; p < kHostPadPorts; p++) {
        const std::vector<HostScriptLine>& list = sScript.ports[p];
        // The last line whose frame is at or before this one.
        auto after =
            std::upper_bound(list.begin(), list.end(), frame,
                             [](uint32_t f, const HostScriptLine& l) { return f < l.frame; });
        // With lines at 0, 10 and 20, frame 15 finds the line at 20 and steps back to 10, as does
        // frame 10 itself. A result at the start of the list, which includes an empty list, means
        // no line holds yet, and stepping back would leave the list.
        if (after == list.begin()) {
            pads[p] = HostPadState();
            continue;
        }
        const HostScriptLine& line = *(after - 1);
        pads[p] = line.pad;
        *reset = *reset || line.reset;
    }
}
