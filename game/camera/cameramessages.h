// The camera's message ids and the records that carry their payloads. Every record is a plain
// OrnMessage with its payload after the id; ClearData sets the id and the default payload and
// runs in the constructor and in Init.
#pragma once
#include "engine/core/math/matrix.h"
#include "engine/core/math/spline.h"
#include "engine/core/math/vector.h"
#include "engine/scene/nyxprop.h"
#include "engine/scene/prop.h"

struct OrnCollisionInfo;
class CameraOverride;

// A box of an override volume in world space: its low corner and its size turned into world
// axes; the centre is corner + 0.5 x extent. (The render layer's BoundingVolume is a model's
// box and a different record.)
struct CameraBoundingVolume {
    OrnVector3 corner;
    OrnVector3 extent;
};

enum CameraMessageId {
    // The game camera's own ids.
    kMsgCameraUpdateOverrideData = 93,
    kMsgCameraPushOverride = 94,
    kMsgCameraPopOverride = 95,
    kMsgCameraRequestOverrideData = 96,
    kMsgCameraPushOverrideState = 97,
    kMsgCameraPopOverrideState = 98,
    kMsgCameraPushLockedChase = 99,
    kMsgCameraPopLockedChase = 100,
    kMsgCameraPushLocked = 101,
    kMsgCameraPopLocked = 102,
    kMsgCameraPushFixed = 103,
    kMsgCameraPopFixed = 104,
    kMsgCameraPushBossCam = 105,
    kMsgCameraPopBossCam = 106,
    kMsgCameraBossCamEnter = 107,
    kMsgCameraRelease = 108,
    // The base camera's ids.
    kMsgCameraPushChase = 188,
    kMsgCameraPushGamePoints = 189,
    kMsgCameraGamePoints = 190,
    kMsgCameraPopGamePoints = 191,
    kMsgCameraPushDebug = 192,
    kMsgCameraPopDebug = 193,
    kMsgCameraSpare194 = 194,
    kMsgCameraSpare195 = 195,
    kMsgCameraTrackProp = 196,
    kMsgCameraUntrackProp = 197,
    kMsgCameraHeroData = 198,
    kMsgCameraAngleOffset = 199,
    kMsgCameraCustomMatrix = 200,
    kMsgCameraDropCustomMatrix = 201,
    kMsgCameraAddCollisionItem = 202,
    kMsgCameraCollisionOn = 203,
    kMsgCameraCollisionOff = 204,
    kMsgCameraSnapToSafetyOn = 205,
    kMsgCameraSnapToSafetyOff = 206,
    kMsgCameraPlayerInput = 207,
    kMsgCameraNullInput = 208,
    kMsgCameraHoldDeltaTime = 209,
    kMsgCameraReleaseDeltaTime = 210,
    kMsgCameraShake = 211,
    kMsgCameraShakeOffset = 212,
    kMsgCameraMinDeltaTime = 213,
    kMsgCameraMaxDeltaTime = 214,
    // 215 is kMsgCameraInTheWay (engine/scene/nyxprop.h).
};

// The followed character's data, sent every frame.
struct HeroDataMessage : OrnMessage {
    Matrix heroMatrix;       // rows X, Y, Z axes and the position
    OrnVector3 targetPos;    // the point sight tests aim at
    OrnVector3 targetOffset; // added to the look-at point
    bool bInAir;
    OrnCollisionInfo* pHeroCollisionInfo; // the character's own record, passed through
    // Carried along; the camera does not read them.
    float unusedScale;
    int unusedWord;
    int unusedKind;

    HeroDataMessage() { ClearData(); }
    void ClearData();
};

struct ShakeCameraMessage : OrnMessage {
    OrnVector3 shake;
    bool bPositiveOnly;

    ShakeCameraMessage() { ClearData(); }
    void ClearData();
    void Init(const OrnVector3& shake, bool bPositiveOnly);
};

struct SetCustomCameraMatrixMessage : OrnMessage {
    Matrix matrix;

    SetCustomCameraMatrixMessage() { ClearData(); }
    void ClearData();
    void Init(const Matrix* matrix);
};

struct GamePointsMessage : OrnMessage {
    OrnVector3 source;
    OrnVector3 target;
    float roll;

    GamePointsMessage() { ClearData(); }
    void ClearData();
    void Init(const OrnVector3& source, const OrnVector3& target);
};

struct PropTrackerMessage : OrnMessage {
    OrnProp* pProp;
};
struct SetCameraAngleOffsetMessage : OrnMessage {
    float angle;
};
struct AddCameraCollisionItemMessage : OrnMessage {
    OrnCollisionInfo* pInfo;
};
struct ShakeCameraOffsetMessage : OrnMessage {
    OrnVector3 offset;
};
struct SetMinCameraDeltaTimeMessage : OrnMessage {
    float time;
    bool bImmediate;
};
struct SetMaxCameraDeltaTimeMessage : OrnMessage {
    float time;
    bool bImmediate;
};

// The data of the override volume on top of the game camera's list. The spline shares the
// volume's node array; the camera never frees it.
struct Message_UpdateOverrideData : OrnMessage {
    int type;
    CameraBoundingVolume triggerVolume;
    CameraBoundingVolume cameraVolume;
    NyxUniformSpline spline;
    float time;
    float smooth;
    float fov;
    bool bSnap;
    Matrix triggerMatrix;
    Matrix cameraMatrix;

    Message_UpdateOverrideData() { ClearData(); }
    void ClearData();
};

struct Message_ReleaseCamera : OrnMessage {
    Message_ReleaseCamera() { ClearData(); }
    void ClearData() { id = kMsgCameraRelease; }
};

struct Message_PushOverride : OrnMessage {
    CameraOverride* pOverride;
};
struct Message_PopOverride : OrnMessage {
    CameraOverride* pOverride;
};
struct Message_BossCamEnter : OrnMessage {
    OrnProp* pHero;
    OrnProp* pBoss;
};

// A message that carries only its id, with room for the largest camera message behind it:
// handlers cast a message by its id, so a bare one is never read past its end, whatever its id.
struct CameraBareMessage : OrnMessage {
    explicit CameraBareMessage(int messageId) : OrnMessage{messageId}, room{} {}
    u8 room[sizeof(Message_UpdateOverrideData) - sizeof(OrnMessage)];
};
static_assert(sizeof(CameraBareMessage) >= sizeof(HeroDataMessage) &&
                  sizeof(CameraBareMessage) >= sizeof(GamePointsMessage),
              "a bare camera message has room for any camera message");
