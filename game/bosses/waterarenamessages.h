// The messages of the flooded arena: its pipes, valves, steam outlets and piston platforms, and
// the boss who is scalded there. Level files send the bare ones by their event names
// ("WaterPipeBlocked", "SteamOn", "WaterValveOff" ...); the two records carry a payload after
// the id in its stored order, a field marked "answer" written by the receiver.
#pragma once
#include "engine/core/math/vector.h"
#include "engine/scene/prop.h"

class SteamRuv;
struct PlatformData;

enum WaterArenaMessageId {
    kMsgWaterPipeBlocked = 150,   // bare: a bulge swells to the middle of its "pulse"
    kMsgWaterPipeUnblocked = 151, // bare: a bulge eases back
    kMsgSteamOn = 152,            // bare: a ruv sprays steam
    kMsgSteamOff = 153,           // bare: a ruv stops spraying
    kMsgSteamCollision = 154,     // Message_SteamCollision: a ruv's scald offer
    kMsgSteamRuvHit = 155,        // bare: the boss's tail cracks a ruv one stage further
    kMsgWaterValveOff = 156,      // bare: a valve stops for good, covered in gum
    kMsgPistonPlatformData = 157, // Message_PistonPlatformData
    kMsgWaterRiseWarning = 158,   // bare, to all props: the water is about to rise
};

// 154: sent by a steaming ruv to the props of group 2 round its emitter; the one it scalds sets
// hit.
struct Message_SteamCollision : OrnMessage {
    SteamRuv* ruv = nullptr;
    OrnVector3 emitter;
    float radius = 0.0f;
    bool hit = false; // answer
    Message_SteamCollision() : OrnMessage{kMsgSteamCollision} {}
};

// 157: a piston platform answers with its navigation data (refreshed); other props leave it
// null.
struct Message_PistonPlatformData : OrnMessage {
    PlatformData* data = nullptr; // answer
    Message_PistonPlatformData() : OrnMessage{kMsgPistonPlatformData} {}
};
