// The steering hand the drivers share: the launcher run with a hand on port 0 that, after each
// presented frame, reads the game and puts the pad for the next frame into the running input
// script, which goes to the file given with --write when the program ends (a replay of that
// file with --input drives the same run). Also the geometry both steer by.
//
//     DRIVER --write FILE LAUNCHER-OPTIONS... -- GAME-SWITCHES...
#pragma once
#include <cstdint>

#include "engine/core/math/spline.h"
#include "engine/core/math/vector.h"

// What a driver gives the hand: its program name (for messages), the comment lines at the top
// of the file it writes (each starting "# ", each ending in a newline), and its look at each
// frame, given the frame the pad it sets will hold from.
struct DriveHand {
    const char* program;
    const char* header;
    void (*frame)(uint32_t next);
};

// Runs the launcher with the hand; returns its exit status (2 without "--write FILE").
int DriveHand_Main(int argc, char** argv, const DriveHand& hand);

// The pad from `frame` on, added only when it differs from the one before.
void DriveHand_Hold(uint32_t frame, uint16_t buttons, int stickX, int stickY = 0);
// The same with the C-stick (the camera's) held at `cameraX`, `cameraY`.
void DriveHand_HoldWithCamera(uint32_t frame, uint16_t buttons, int stickX, int stickY, int cameraX,
                              int cameraY);

// The turn from heading `yaw` (0 faces -z, a quarter turn +x) to face `to` from `from`, in
// -pi .. pi: positive turns toward larger yaw.
float DriveHand_TurnTo(float yaw, const OrnVector3& from, const OrnVector3& to);

// The point `ahead` along the closed line `points` (the last point is the first) from its point
// nearest `at`, in x and z.
OrnVector3 DriveHand_Ahead(const OrnVector3* points, int count, const OrnVector3& at, float ahead);

// A closed course's points (its last node closes the loop) pulled toward their middle by the
// share `inside`, in x and z, into `points` with the first again at the end: the count, 0 for a
// course of fewer than three points or of more than `capacity` - 1.
int DriveHand_InsideLine(const NyxUniformSpline& course, float inside, OrnVector3* points,
                         int capacity);
