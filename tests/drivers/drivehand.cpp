// The drivers' shared hand: the launcher's own main with the hand's frame hook chained before the
// launcher's, the input script it builds, and the geometry of steering along a closed line.
#include "tests/drivers/drivehand.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "host/host.h"
#include "host/inputscript.h"

// Compiles the launcher into the driver with its main and its hook setter renamed, so that the
// driver's main runs first and the launcher's frame hook can be wrapped. Each frame the driver's
// callback runs, may add a pad line to the one shared script through the hold calls, and then the
// launcher's hook runs. DriveHand_Main must come before any hold, since it puts in the first line.
// At exit the gathered script is written out as text.
static void DriveHand_SetFrameHook(HostFrameHook hook);
#define main Launcher_Main
#define Host_SetFrameHook DriveHand_SetFrameHook
#include "app/main.cpp"
#undef Host_SetFrameHook
#undef main

namespace {

HostFrameHook sLauncherHook = nullptr;
// The driver's hand, copied: the script is written by an exit handler, after the driver's
// main (where its hand lives) may have returned.
DriveHand sHeld = {};
const DriveHand* sHand = nullptr;
HostInputScript sScript;
std::string sWritePath;

// A pad at rest gives the bare frame number, which is how a release is written; frame 30 with B
// and the stick at 127, 0 gives "30 B stick=127,0". A button outside these six doesn't reach the
// file.
std::string LineText(const HostScriptLine& l) {
    std::string s = std::to_string(l.frame);
    if (l.pad.buttons & kHostPadA) s += " A";
    if (l.pad.buttons & kHostPadB) s += " B";
    if (l.pad.buttons & kHostPadX) s += " X";
    if (l.pad.buttons & kHostPadY) s += " Y";
    if (l.pad.buttons & kHostPadStart) s += " start";
    if (l.pad.buttons & kHostPadDown) s += " down";
    if (l.pad.stickX || l.pad.stickY)
        s += " stick=" + std::to_string(l.pad.stickX) + "," + std::to_string(l.pad.stickY);
    if (l.pad.substickX || l.pad.substickY)
        s += " cstick=" + std::to_string(l.pad.substickX) + "," + std::to_string(l.pad.substickY);
    return s;
}

void WriteScript() {
    if (sWritePath.empty() || !sHand) return;
    FILE* f = std::fopen(sWritePath.c_str(), "w");
    if (!f) {
        std::fprintf(stderr, "%s: %s cannot be written\n", sHand->program, sWritePath.c_str());
        return;
    }
    std::fputs(sHand->header, f);
    for (const HostScriptLine& l : sScript.ports[0])
        std::fprintf(f, "%s\n", LineText(l).c_str());
    std::fclose(f);
}

void HandFrame() {
    // The hand goes first, so its pad is already in the script when the launcher's hook runs.
    if (sHand && sHand->frame) sHand->frame(VI_FrameCount());
    if (sLauncherHook) sLauncherHook();
}

} // namespace

static void DriveHand_SetFrameHook(HostFrameHook hook) {
    sLauncherHook = hook;
    // The macro is undefined by now, so this reaches the host's real setter.
    Host_SetFrameHook(HandFrame);
}

void DriveHand_Hold(uint32_t frame, uint16_t buttons, int stickX, int stickY) {
    DriveHand_HoldWithCamera(frame, buttons, stickX, stickY, 0, 0);
}

void DriveHand_HoldWithCamera(uint32_t frame, uint16_t buttons, int stickX, int stickY, int cameraX,
                              int cameraY) {
    HostScriptLine line;
    line.frame = frame;
    line.pad.connected = true;
    line.pad.buttons = buttons;
    line.pad.stickX = int8_t(stickX);
    line.pad.stickY = int8_t(stickY);
    line.pad.substickX = int8_t(cameraX);
    line.pad.substickY = int8_t(cameraY);
    std::vector<HostScriptLine>& port = sScript.ports[0];
    // Needs a line in the port already. Only the pad is compared, not the frame: an unchanged pad
    // goes on holding from its earlier line, so the script keeps changes only.
    const HostScriptLine& last = port.back();
    if (last.pad.buttons == buttons && last.pad.stickX == line.pad.stickX &&
        last.pad.stickY == line.pad.stickY && last.pad.substickX == line.pad.substickX &&
        last.pad.substickY == line.pad.substickY)
        return;
    port.push_back(line);
    Host_SetInputScript(sScript);
}

float DriveHand_TurnTo(float yaw, const OrnVector3& from, const OrnVector3& to) {
    const float want = std::atan2(to.x - from.x, from.z - to.z);
    float turn = want - yaw;
    // Takes the short way round: from yaw 3 to a wanted -3 the difference is -6, which becomes
    // about 0.28.
    while (turn > 3.14159265f)
        turn -= 6.2831853f;
    while (turn < -3.14159265f)
        turn += 6.2831853f;
    return turn;
}

OrnVector3 DriveHand_Ahead(const OrnVector3* points, int count, const OrnVector3& at, float ahead) {
    const int n = count;
    if (n < 2) return n ? points[0] : at;
    int best = 0;
    float bestD = 1e30f, bestT = 0;
    for (int i = 0; i + 1 < n; i++) {
        const OrnVector3 &a = points[i], &b = points[i + 1];
        float ex = b.x - a.x, ez = b.z - a.z, len2 = ex * ex + ez * ez;
        float t = len2 > 0 ? ((at.x - a.x) * ex + (at.z - a.z) * ez) / len2 : 0;
        // Clamping keeps the nearest point on the segment itself; a segment of no length counts as
        // its start.
        t = t < 0 ? 0 : (t > 1 ? 1 : t);
        float dx = a.x + ex * t - at.x, dz = a.z + ez * t - at.z;
        if (dx * dx + dz * dz < bestD) {
            bestD = dx * dx + dz * dz;
            best = i;
            bestT = t;
        }
    }
    float left = ahead;
    int i = best;
    float t = bestT;
    for (int guard = 0; guard < n; guard++) {
        const OrnVector3 &a = points[i], &b = points[i + 1];
        float len = std::sqrt((b.x - a.x) * (b.x - a.x) + (b.z - a.z) * (b.z - a.z));
        float rest = len * (1 - t);
        // Uses up the distance segment by segment. With sides of 10, starting at t = 0.3 and going
        // 12 ahead, the first side leaves 5, so the point is halfway along the next. The length
        // test avoids dividing by zero.
        if (rest >= left && len > 0) {
            float u = t + left / len;
            return OrnVector3(a.x + (b.x - a.x) * u, 0, a.z + (b.z - a.z) * u);
        }
        left -= rest;
        t = 0;
        // There are n - 1 segments, as the last point repeats the first, so i + 1 stays within the
        // points.
        i = (i + 1) % (n - 1);
    }
    // Reached when the distance outlasts the n steps, a little over one lap, or when the line has
    // no length.
    return points[best];
}

int DriveHand_InsideLine(const NyxUniformSpline& course, float inside, OrnVector3* points,
                         int capacity) {
    const int n = course.numNodes - 1; // the last node closes the loop
    if (n < 3 || n + 1 > capacity) return 0;
    OrnVector3 mid(0, 0, 0);
    for (int i = 0; i < n; i++) {
        mid.x += course.nodes[i].pos.x / float(n);
        mid.z += course.nodes[i].pos.z / float(n);
    }
    for (int i = 0; i < n; i++) {
        const OrnVector3& p = course.nodes[i].pos;
        // A share of 1 keeps the course and 0 shrinks it to the middle; at 0.88 a node 100 out
        // lands 88 out.
        points[i] = OrnVector3(mid.x + (p.x - mid.x) * inside, 0, mid.z + (p.z - mid.z) * inside);
    }
    points[n] = points[0];
    return n + 1;
}

int DriveHand_Main(int argc, char** argv, const DriveHand& hand) {
    if (argc < 3 || std::string(argv[1]) != "--write") {
        std::fprintf(stderr, "usage: %s --write FILE LAUNCHER-OPTIONS...\n", hand.program);
        return 2;
    }
    sHeld = hand;
    sHand = &sHeld;
    sWritePath = argv[2];
    HostScriptLine first;
    first.pad.connected = true;
    sScript.ports[0].push_back(first);
    Host_SetInputScript(sScript);
    // Registered after the static script and path are built, so the handler runs before they are
    // destroyed, also when the launcher leaves through exit().
    std::atexit(WriteScript);
    // The program name takes the path's slot, already copied, so the launcher sees an ordinary
    // argument list without the two words used here.
    argv[2] = argv[0];
    return Launcher_Main(argc - 2, argv + 2);
}
