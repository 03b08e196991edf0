// The drivers' hand on the launcher: the launcher's own main, its frame hook chained behind the
// hand's, and the input script the hand writes.
#include "tests/drivers/launcherhand.h"

#include <cstdio>
#include <cstdlib>
#include <string>

#include "host/host.h"
#include "host/inputscript.h"

// Runs the launcher inside the driver by including its source with `main` and `Host_SetFrameHook`
// renamed. Hand_Main must run first: it seeds the script, registers the writer and enters the
// launcher. When the launcher then sets its frame hook, HandFrame is installed instead and calls
// the driver's hand before the launcher's hook. The hand extends the script through Hand_Hold, and
// WriteScript saves it at exit.
static void Driver_SetFrameHook(HostFrameHook hook);
#define main Launcher_Main
#define Host_SetFrameHook Driver_SetFrameHook
#include "app/main.cpp"
#undef Host_SetFrameHook
#undef main

namespace {

HostFrameHook sLauncherHook = nullptr;
void (*sHand)() = nullptr;
HostInputScript sScript;
std::string sWritePath;
const char* sName = "driver";
const char* sHeader = "";

// Frame 120 with A held and the stick at 0,-71 gives "120 A stick=0,-71"; a centred stick is left
// out.
std::string LineText(const HostScriptLine& l) {
    std::string s = std::to_string(l.frame);
    if (l.pad.buttons & kHostPadA) s += " A";
    if (l.pad.buttons & kHostPadB) s += " B";
    if (l.pad.stickX || l.pad.stickY)
        s += " stick=" + std::to_string(l.pad.stickX) + "," + std::to_string(l.pad.stickY);
    return s;
}

void WriteScript() {
    if (sWritePath.empty()) return;
    FILE* f = std::fopen(sWritePath.c_str(), "w");
    if (!f) {
        std::fprintf(stderr, "%s: %s cannot be written\n", sName, sWritePath.c_str());
        return;
    }
    std::fputs(sHeader, f);
    for (const HostScriptLine& l : sScript.ports[0])
        std::fprintf(f, "%s\n", LineText(l).c_str());
    std::fclose(f);
}

void HandFrame() {
    if (sHand) sHand();
    if (sLauncherHook) sLauncherHook();
}

} // namespace

static void Driver_SetFrameHook(HostFrameHook hook) {
    sLauncherHook = hook;
    Host_SetFrameHook(HandFrame);
}

void Hand_Hold(uint32_t frame, uint16_t buttons, int stickX, int stickY) {
    HostScriptLine line;
    line.frame = frame;
    line.pad.connected = true;
    line.pad.buttons = buttons;
    line.pad.stickX = int8_t(stickX);
    line.pad.stickY = int8_t(stickY);
    std::vector<HostScriptLine>& port = sScript.ports[0];
    // Needs the line Hand_Main seeds, as back() on an empty vector is undefined.
    const HostScriptLine& last = port.back();
    if (last.pad.buttons == buttons && last.pad.stickX == line.pad.stickX &&
        last.pad.stickY == line.pad.stickY)
        return;
    port.push_back(line);
    Host_SetInputScript(sScript);
}

int Hand_Main(int argc, char** argv, const char* name, const char* header, void (*hand)()) {
    sName = name;
    if (argc < 3 || std::string(argv[1]) != "--write") {
        std::fprintf(stderr, "usage: %s --write FILE LAUNCHER-OPTIONS...\n", name);
        return 2;
    }
    sWritePath = argv[2];
    sHeader = header;
    sHand = hand;
    HostScriptLine first;
    first.pad.connected = true;
    sScript.ports[0].push_back(first);
    Host_SetInputScript(sScript);
    // Registered after the globals are constructed, so it runs before they are destroyed, also
    // when the launcher leaves through exit().
    std::atexit(WriteScript);
    // The launcher must see a program name first: "drv --write f -x" becomes "drv -x", with argc 4
    // down to 2.
    argv[2] = argv[0];
    return Launcher_Main(argc - 2, argv + 2);
}
