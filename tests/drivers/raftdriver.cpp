// The raft driver: the launcher with a steering hand on port 0, for making the recorded input of
// a won river race in "w3a". The hero, started on the island south of the race's start zone,
// walks north until the race takes him; once the race is under way the hand reads the raft's
// place, heading and drift and the rival canoe's course after each frame: A held, the stick
// steering the raft's drift for a point ahead on the course pulled toward the island, A let go
// while the turn still to make is large. It lets go once the race is won. The input it gave
// goes to the file given with --write.
//
//     dorvin_raftdriver --write FILE LAUNCHER-OPTIONS... -- GAME-SWITCHES...
#include <cmath>

#include "engine/scene/scenemanager.h"
#include "game/framework/gameglobals.h"
#include "game/minigames/riverrace.h"
#include "game/vehicles/boat.h"
#include "host/input.h"
#include "tests/drivers/drivehand.h"

namespace {

const uint32_t kWalkFrom = 10;     // the level is up and the hero stands by then
const float kLookAhead = 500.0f;   // along the line, from the raft's nearest point on it
const float kInside = 0.85f;       // the raft's line against the canoe's course, from the middle
const float kSlack = 400.0f;       // speed added toward the point when the raft aims its drift
const float kCoastTurn = 0.7f;     // radians of turn still to make beyond which A is let go
const float kStickPerRadian = 200; // raw stick counts per radian of heading still to turn
const float kStickPerRate = 30;    // raw stick counts taken off per radian a second of turning
const int kStickFull = 71;         // the edge of the conditioned stick's circle
const int kStickUp = 127;

bool sRaced = false; // the race has been under way

// The raft slides wide of where it faces, so it is steered by its velocity: the heading it turns
// to is that of the velocity it lacks (its speed plus kSlack toward the point, less the velocity
// it has), which turns it in before a bend while it still slides. The turn still to make goes
// to `turn`.
int SteerToward(const RuskoRaft& raft, const OrnVector3& target, float* turn) {
    // The frame's Z row points to the stern; yaw 0 faces -z.
    const OrnVector3 z = raft.frame.GetZAxis();
    const float yaw = std::atan2(-z.x, z.z);
    const OrnVector3 &at = raft.movement.pos, &vel = raft.movement.vel;
    float dx = target.x - at.x, dz = target.z - at.z;
    const float d = std::sqrt(dx * dx + dz * dz);
    if (d > 0) {
        const float speed = std::sqrt(vel.x * vel.x + vel.z * vel.z) + kSlack;
        dx = dx / d * speed - vel.x;
        dz = dz / d * speed - vel.z;
    }
    *turn = DriveHand_TurnTo(yaw, at, OrnVector3(at.x + dx, 0, at.z + dz));
    // A right stick turns the raft toward larger yaw.
    int stick = int(std::lround(*turn * kStickPerRadian - raft.movement.angVel.y * kStickPerRate));
    return stick > kStickFull ? kStickFull : (stick < -kStickFull ? -kStickFull : stick);
}

void DriveFrame(uint32_t next) {
    if (next < kWalkFrom) return;
    OrnSceneManager* scene = gb.sceneManager;
    auto* race = dynamic_cast<MiniGame3ARiverRace*>(scene ? scene->FindProp("MiniGame3ARiverRace")
                                                          : nullptr);
    if (!race) return;
    if (!sRaced && race->status == kMiniGameIdle) {
        DriveHand_Hold(next, 0, 0, kStickUp); // north into the start zone
        return;
    }
    const bool racing = race->fsm.GetState() == kRiverRacePlay && race->raft && race->canoe &&
                        race->canoe->hasCourse;
    if (!racing) {
        DriveHand_Hold(next, 0, 0);
        return;
    }
    sRaced = true;
    // The raft's line: the canoe's course pulled toward the island.
    OrnVector3 line[kCanoeSplineNodes];
    const int count =
        DriveHand_InsideLine(race->canoe->waypointSpline, kInside, line, kCanoeSplineNodes);
    if (count == 0) return;
    const OrnVector3 target = DriveHand_Ahead(line, count, race->raft->movement.pos, kLookAhead);
    float turn = 0;
    const int stick = SteerToward(*race->raft, target, &turn);
    DriveHand_Hold(next, std::fabs(turn) > kCoastTurn ? 0 : kHostPadA, stick);
}

const DriveHand kRaftHand = {
    "dorvin_raftdriver",
    "# The river race in \"w3a\" won (launcher frames, 30 a second), as the raft driver steers\n"
    "# it: the hero walks north into the race's start zone and rides the raft; from the green\n"
    "# light on, A and the stick toward a point ahead on the canoe's course pulled toward the\n"
    "# island (A let go in the sharpest turns), three laps through the four buoy gates; let go\n"
    "# once the race is won.\n",
    DriveFrame,
};

} // namespace

int main(int argc, char** argv) {
    return DriveHand_Main(argc, argv, kRaftHand);
}
