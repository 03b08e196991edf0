// The kart driver: the launcher with a steering hand on port 0, for making the recorded input of
// a won rickshaw race in "w5a". After each presented frame it reads the kart's place and heading
// and the rival's course, and puts the pad for the next frame into the running input script: A
// held from the count-down's end, the stick steering for a point ahead on the course, let go
// once the race is won, then a short walk. The script goes to the file given with --write when
// the program ends; a replay of that file with --input drives the same run.
//
//     dorvin_kartdriver --write FILE LAUNCHER-OPTIONS... -- GAME-SWITCHES...
#include <cmath>

#include "console/vi/vi.h"
#include "engine/scene/scenemanager.h"
#include "game/framework/gameglobals.h"
#include "game/minigames/rickshawrace.h"
#include "game/vehicles/threewheeler.h"
#include "host/input.h"
#include "tests/drivers/launcherhand.h"

namespace {

const uint32_t kThrustFrom = 120;  // the count-down's last light is lit by then
const float kLookAhead = 700.0f;   // along the course, from the kart's nearest point on it
const float kStickPerRadian = 250; // raw stick counts per radian of heading error
const float kInside = 0.88f;       // the kart's line against the rival's course, from the middle
const int kStickFull = 71;         // the edge of the conditioned stick's circle
// The walk after the race: off the start line, east, then standing.
const uint32_t kWalkFrom = 1110, kWalkTo = 1150;

uint32_t sLetGo = 0; // the frame the hand let go; 0 while driving

// The kart's line: the rival's course pulled toward the oval's middle (the inside line),
// except that the point nearest each oil patch is the patch itself. Closed: the last point is
// the first.
struct KartLine {
    OrnVector3 points[kRickshawWaypointsMax + 2];
    int count = 0;
};

KartLine LineFrom(const NyxUniformSpline& course, const RuskoGokart& kart) {
    KartLine line;
    const int n = course.numNodes - 1; // the last node closes the loop
    if (n < 3 || n > kRickshawWaypointsMax) return line;
    OrnVector3 mid(0, 0, 0);
    for (int i = 0; i < n; i++) {
        mid.x += course.nodes[i].pos.x / float(n);
        mid.z += course.nodes[i].pos.z / float(n);
    }
    for (int i = 0; i < n; i++) {
        const OrnVector3& p = course.nodes[i].pos;
        line.points[i] =
            OrnVector3(mid.x + (p.x - mid.x) * kInside, 0, mid.z + (p.z - mid.z) * kInside);
    }
    for (int o = 0; o < kart.oilPatchCount; o++) {
        const OrnProp* patch = kart.oilPatches[o].prop;
        if (!patch || !patch->matrix) continue;
        const OrnVector3 oil = patch->matrix->GetTranslation();
        int best = 0;
        float bestD = 1e30f;
        for (int i = 0; i < n; i++) {
            float dx = line.points[i].x - oil.x, dz = line.points[i].z - oil.z;
            if (dx * dx + dz * dz < bestD) {
                bestD = dx * dx + dz * dz;
                best = i;
            }
        }
        line.points[best] = OrnVector3(oil.x, 0, oil.z);
    }
    line.points[n] = line.points[0];
    line.count = n + 1;
    return line;
}

// The point kLookAhead along the closed line from its nearest point to `at` (xz only).
OrnVector3 AheadOnLine(const KartLine& line, const OrnVector3& at) {
    const int n = line.count;
    int best = 0;
    float bestD = 1e30f, bestT = 0;
    for (int i = 0; i + 1 < n; i++) {
        const OrnVector3 &a = line.points[i], &b = line.points[i + 1];
        float ex = b.x - a.x, ez = b.z - a.z, len2 = ex * ex + ez * ez;
        float t = len2 > 0 ? ((at.x - a.x) * ex + (at.z - a.z) * ez) / len2 : 0;
        t = t < 0 ? 0 : (t > 1 ? 1 : t);
        float dx = a.x + ex * t - at.x, dz = a.z + ez * t - at.z;
        if (dx * dx + dz * dz < bestD) {
            bestD = dx * dx + dz * dz;
            best = i;
            bestT = t;
        }
    }
    float left = kLookAhead;
    int i = best;
    float t = bestT;
    for (int guard = 0; guard < n; guard++) {
        const OrnVector3 &a = line.points[i], &b = line.points[i + 1];
        float len = std::sqrt((b.x - a.x) * (b.x - a.x) + (b.z - a.z) * (b.z - a.z));
        float rest = len * (1 - t);
        if (rest >= left && len > 0) {
            float u = t + left / len;
            return OrnVector3(a.x + (b.x - a.x) * u, 0, a.z + (b.z - a.z) * u);
        }
        left -= rest;
        t = 0;
        i = (i + 1) % (n - 1);
    }
    return line.points[best];
}

int SteerToward(const RuskoGokart& kart, const OrnVector3& target) {
    const float yaw = kart.movement.rot.y;
    // Yaw 0 faces -z, a quarter turn +x.
    const float want = std::atan2(target.x - kart.movement.pos.x, kart.movement.pos.z - target.z);
    float err = want - yaw;
    while (err > 3.14159265f)
        err -= 6.2831853f;
    while (err < -3.14159265f)
        err += 6.2831853f;
    // A right stick turns the heading toward smaller yaw.
    int stick = int(std::lround(-err * kStickPerRadian));
    return stick > kStickFull ? kStickFull : (stick < -kStickFull ? -kStickFull : stick);
}

void DriveFrame() {
    const uint32_t next = VI_FrameCount();
    // The level is up long before the count-down ends; the props are looked for only then.
    OrnSceneManager* scene = next >= kThrustFrom ? gb.sceneManager : nullptr;
    auto* race =
        dynamic_cast<MiniGame2ARickshaw*>(scene ? scene->FindProp("MiniGame2ARickshaw") : nullptr);
    if (sLetGo == 0 && race && race->kart && race->rickshaw &&
        race->rickshaw->course.numNodes > 3) {
        if (race->dorvinLap >= kRickshawRaceLaps) {
            sLetGo = next;
            Hand_Hold(next, 0, 0, 0);
        } else {
            const KartLine line = LineFrom(race->rickshaw->course, *race->kart);
            const OrnVector3 target = AheadOnLine(line, race->kart->movement.pos);
            Hand_Hold(next, kHostPadA, SteerToward(*race->kart, target), 0);
        }
    }
    if (sLetGo && sLetGo < kWalkFrom && (next == kWalkFrom || next == kWalkTo))
        Hand_Hold(next, 0, next == kWalkFrom ? 127 : 0, 0);
}

} // namespace

int main(int argc, char** argv) {
    return Hand_Main(argc, argv, "dorvin_kartdriver",
                     "# The rickshaw race in \"w5a\" won (launcher frames, 30 a second), as the "
                     "kart driver\n# steers it: A from the count-down's end, the stick toward a "
                     "point ahead on the rival's\n# course, three laps ahead of the rickshaw; let "
                     "go once the race is won, then he walks off.\n",
                     DriveFrame);
}
