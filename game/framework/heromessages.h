// The messages the hero handles from enemies, projectiles, mounts, minigames, cutscenes,
// platforms, restart points and teleporters, and the ones he sends while he pushes blocks,
// climbs and swings. Each payload record follows the id; a field marked "answer" is written
// by the receiver for the sender.
#pragma once
#include "engine/core/math/vector.h"
#include "engine/scene/prop.h"

class Mountable;

enum HeroMessageId {
    kMsgDuplicateDied = 6,
    kMsgCharacterInRange = 3,
    kMsgCutsceneEvent = 7,
    kMsgAquireTarget = 10,
    kMsgEnterMountable = 11,
    kMsgRuskoControlEnd = 13,
    kMsgRunPath = 35, // a cable car to the bots it woke: off along your path
    kMsgAreaEffectDamage = 16,
    kMsgZorVanCollision = 25,
    kMsgMountLeave = 50,
    kMsgLeaveMountable = 65,
    kMsgRestoreHealth = 66,
    kMsgIsParalyzed = 69,
    kMsgSetAnim = 71,
    kMsgTailGrab = 72,
    kMsgTailRelease = 73,
    kMsgVenusTrapGrab = 74,
    kMsgVenusTrapThrow = 75,
    kMsgBoulder = 76,
    // Sea-level set pieces: the bare alarm the light tower sends, which angers the whale.
    kMsgSeaAlarm = 77,
    kMsgMiniGameStarted = 81,
    kMsgMiniGameQuiet = 82,
    kMsgMiniGameEnd = 84,
    kMsgMiniGameWon = 86,
    kMsgMiniGameLost = 88,
    kMsgPlatformMove = 116,
    kMsgGetPos = 132,
    kMsgAttached = 133,
    kMsgSetRestartPoint = 138,
    kMsgApplySwingForce = 139,
    kMsgFindFlyingFox = 140,
    kMsgHeroDied = 146,
    kMsgHeroRestarted = 147,
    kMsgIsDangerous = 163,
    kMsgCableCartTeleport = 196,
};

struct Message_CharacterInRange : OrnMessage {
    bool inRange = false; // answer
};
// 7 from a cutscene's script event: the event's kind.
struct Message_CutsceneEvent : OrnMessage {
    int kind = 0;
};
struct Message_AquireTarget : OrnMessage {
    OrnVector3* position = nullptr; // answer
    OrnVector3* velocity = nullptr; // answer
    bool found = false;             // answer
};
struct Message_EnterMountable : OrnMessage {
    Mountable* mount = nullptr;
};
struct Message_AreaEffectDamage : OrnMessage {
    OrnVector4 centre;
    float range = 0.0f; // compared with squared distances
};
// 25 from an action figure that strikes a character: the offset from the character's centre
// to the figure's (zero from a figure that only touched the prop).
struct Message_ZorVanCollision : OrnMessage {
    bool hit = false; // answer
    OrnVector3 offset;
};
struct Message_IsParalyzed : OrnMessage {
    bool paralysed = false; // answer
};
struct Message_SetAnim : OrnMessage {
    int code = 0;
};
struct Message_VenusTrapGrab : OrnMessage {
    bool grabbed = false; // answer
    bool hurts = false;
};
struct Message_Boulder : OrnMessage {
    int event = 0;
};
// A moving platform's frame: where its rider now stands, how far the platform turned (pitch,
// yaw and roll since the frame began), its frame record and matrix, and the conveyor's
// velocity along the platform (zero without a conveyor).
struct Message_PlatformMove : OrnMessage {
    OrnVector4* newPosition = nullptr;
    OrnVector3* rotationChange = nullptr; // y: the yaw change
    const void* record = nullptr;
    Matrix* platformMatrix = nullptr;
    OrnVector3 movement; // the conveyor velocity
};
struct Message_GetPos : OrnMessage {
    OrnVector4 position; // answer
    bool answered = false;
};
struct Message_SetRestartPoint : OrnMessage {
    OrnVector4 direction;
    OrnVector4 position;
    OrnVector4 cameraPosition;
};
// 196; the teleporters' 144 is Message_Teleport.
struct Message_CableCartTeleport : OrnMessage {
    int word = 0;
    OrnVector4 position;
    OrnVector4 cameraPosition;
    float yaw = 0.0f;
};
// 133: the block learns whether a hero holds it.
struct Message_Attached : OrnMessage {
    bool attached = false;
};
// 163: a dangerous prop answers true.
struct Message_IsDangerous : OrnMessage {
    bool answer = false;
    float value = 0.0f;
};
// 131 to a block: move by `move`; the block sets `answer` when it moved.
struct Message_MoveBlock : OrnMessage {
    OrnVector3 move;
    bool answer = false;
};
// 139 to a rope: push it with `force` at `position`.
struct Message_ApplySwingForce : OrnMessage {
    OrnProp* sender = nullptr;
    OrnVector3 force;
    OrnVector3 position;
};
// 140 to the zip lines: one that accepts the hero fills `found`.
struct Message_FindFlyingFox : OrnMessage {
    OrnProp* hero = nullptr;
    OrnVector4 position;
    float radiusSquared = 0.0f;
    OrnProp* found = nullptr;
};
// A rider steps on (117) or off (118) a moving platform.
enum { kMsgPlatformAttach = 117, kMsgPlatformDetach = 118 };
// 117 and 118 from any rider that is not the hero (a pickup, the companion): the rider and
// the reply, laid out as the hero's own record; no platform writes the reply.
struct Message_PlatformRider : OrnMessage {
    OrnProp* rider = nullptr;
    int reply = 0;
};
// The platform events of the level files ("PlatformStart" to "PlatformMoveToStart"), and the
// two bare ids level controllers send directly: 127 drops a platform to its path's lowest
// point, 128 sets a paired platform moving again.
enum PlatformMessageId {
    kMsgPlatformStart = 119,
    kMsgPlatformStop = 120,
    kMsgPlatformStopAtWaypoint = 121,
    kMsgPlatformCollapse = 122,
    kMsgPlatformEnterTriggerArea = 123,
    kMsgPlatformExitTriggerArea = 124,
    kMsgPlatformTeleportToStart = 125,
    kMsgPlatformMoveToStart = 126,
    kMsgPlatformFindLowestPoint = 127,
    kMsgPlatformEnterTriggerArea01 = 128,
};

// ---- Bubble roll: the burst question (161) and the pop's area notice (162, bare) ----
enum { kMsgBurstBubble = 161, kMsgBubblePopped = 162 };
// 161 to whatever the rolling bubble touches: a receiver that bursts it sets `burst` and
// names itself.
struct Message_BurstBubble : OrnMessage {
    bool burst = false;         // answer
    OrnProp* burster = nullptr; // answer
};

// ---- Landing: what the hero tells the prop that owns the ground he lands on ----
// The bare landing notice (57), and the bounce question (130), which a bounce surface answers
// by accepting and filling in its four speeds.
enum { kMsgLandingNotice = 57, kMsgBounce = 130 };
struct Message_Bounce : OrnMessage {
    bool accepted;
    float boost;      // added to the landing speed
    float trickBoost; // added instead after an air trick
    float minSpeed, maxSpeed;
    Message_Bounce()
        : OrnMessage{kMsgBounce}, accepted(false), boost(0.0f), trickBoost(0.0f), minSpeed(0.0f),
          maxSpeed(0.0f) {}
};
