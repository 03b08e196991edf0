// The messages of the final level's arena: those the round controller, the giant boss robot
// (Vexobot) and the hero's ride exchange. The two records carry a payload after the id in its
// stored order; a field marked "answer" is written by the receiver for the sender. The props'
// own messages (levers, platforms, lasers, pickups) come from their headers.
#pragma once
#include "engine/core/math/vector.h"
#include "engine/scene/prop.h"

enum VexobotMessageId {
    kMsgRideMountHero = 36,      // bare, controller to the ride: the hero gets in
    kMsgRideStandDown = 37,      // bare, controller to the ride: it stands idle, empty
    kMsgVexobotFieldOff = 188,   // bare, controller to the boss: its force field goes off
    kMsgVexobotFieldOn = 189,    // bare, boss to controller: its force field is back on
    kMsgVexobotRoundEvent = 190, // bare, both ways: a round was won
    kMsgVexobotRestart = 191,    // bare, controller to the boss: the round starts over
    kMsgVexobotGrabTest = 192,   // Message_VexobotGrabTest, ride to boss
    kMsgVexobotGrabbed = 193,    // Message_VexobotGrabbed, ride to boss, each frame held
    kMsgVexobotThrown = 194,     // bare, ride to boss: let go of with a throw
    kMsgVexobotRobotHit = 198,   // bare, boss to ride (not the camera's 198)
};

// 192: the ride tries to grab the boss with its hand at handPos, facing along direction (the
// ride's negated Z axis); w of the vectors is not read. The sender clears both answers.
struct Message_VexobotGrabTest : OrnMessage {
    OrnVector4 handPos;
    OrnVector4 direction;
    OrnVector4 grabOrigin; // answer: the rest-pose origin of the boss's chest node
    bool grabbed = false;  // answer
    Message_VexobotGrabTest() : OrnMessage{kMsgVexobotGrabTest} {}
};

// 193: the world matrix the held boss is placed at, row by row.
struct Message_VexobotGrabbed : OrnMessage {
    float matrix[16] = {};
    Message_VexobotGrabbed() : OrnMessage{kMsgVexobotGrabbed} {}
};
