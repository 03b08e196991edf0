// Rideable platforms. PlatformObject is the rider bookkeeping every rideable prop embeds: the
// list of props standing on it (117 adds one, 118 removes one), the tilt under their weight,
// the rotation rebuilt each frame from three angles, and the frame bracket that carries every
// rider along (132 asks where a rider stands, 116 tells it where it now is). PlatformRider
// lets a platform ride another one, named by instance id. Platform is the levels' general
// moving platform ("CLS_Platform": lifts, path and circle platforms, floating platforms, the
// gust-driven raft, conveyors, rocket jets, collapsing platforms); PlatformSharePath follows a
// path it may share with other platforms ("CLS_PlatformSharePath", logs on a river).
#pragma once
#include "engine/collision/colrecords.h"
#include "engine/core/math/matrix.h"
#include "engine/core/math/spline.h"
#include "engine/core/math/vector.h"
#include "engine/scene/nyxprop.h"
#include "engine/sound/nyxfader.h"
#include "game/framework/statetrace.h"
#include "game/physics/movementobject.h"
#include "game/physics/waypoints.h"

class Material;
struct OrnAnim;
class OrnIniLine;

// The tilt tuning of a platform type.
struct PlatformObjectDesc {
    float maxTilt;    // radians at the tilt radius; 0 or less: no tilting
    float tiltRadius; // the riders' centre's horizontal offset is clamped to this length
    float deadZone;   // a centre nearer the origin than this levels the platform
    float tiltSpeed;  // fraction of the remaining difference eased per update
};

// One rider's entry in the frame record: the rider seen at the start of the update and its
// position, first in the platform's frame (w = 1), then, once carried, in the world.
struct PlatformRiderRecord {
    OrnProp* rider;
    bool carried;
    OrnVector4 position;
};

// What BeginUpdate records for EndUpdate.
struct PlatformFrameRecord {
    Matrix inverse;                 // of the platform's world matrix at the start of the update
    OrnVector4 angles;              // pitch, yaw, roll at the start of the update
    OrnVector4 centre;              // the riders' centre in the platform's frame
    int count;                      // riders recorded
    bool fromSystem;                // taken from the system allocator (no heap was current)
    PlatformRiderRecord entries[1]; // count entries (room for one more)
};

class PlatformObject {
  public:
    enum { kMaxRiders = 32, kBlockWords = kMaxRiders + 2 };

    PlatformObjectDesc* desc;
    OrnVector4 angles; // pitch, yaw, roll (w unused)
    PlatformFrameRecord* record;
    Matrix* matrix;
    // The riders: the entries from riders up to the block's trailing null; newest first.
    OrnProp** riders;
    OrnProp** block;      // kBlockWords words; word 0 and the last are null
    bool blockFromSystem; // the block came from the system allocator
    OrnVector4 scale;     // the instance scale applied after the rotation
    float conveyorSpeed;  // along the platform's Z axis; 0 none
    bool carriesRiders;

    void Init(PlatformObjectDesc* d);
    void LoadDone(Matrix* m, const OrnVector3& instanceScale);
    void Reset();
    void Deinit();
    // 116 (carried by a carrier), 117 attach, 118 detach; other ids are not its.
    void Message(OrnMessage* message);
    void BeginUpdate();
    void UpdateTilt();
    void EndUpdate();
    void UpdateRotationMatrix();
    void UpdateAttached();
    // False when the list is full (the rider is refused with a warning) or has no block.
    bool Attach(OrnProp* rider);
    void Detach(OrnProp* rider);
    bool IsDorvinAttached() const;

    int RiderCount() const;
    bool HasRiders() const { return RiderCount() > 0; }
    // The riders as a null-terminated array, newest first (an empty one without a block).
    OrnProp* const* RiderList() const;
    OrnProp* Rider(int i) const { return i >= 0 && i < RiderCount() ? riders[i] : nullptr; }

  private:
    void FreeRecord();
};

// The carrier a platform rides, named by "platformID".
class PlatformRider {
  public:
    OrnProp* platform;
    int platformID;
    bool attached;

    void Init();
    bool LoadLine(OrnIniLine* line);
    // Finds the carrier; one that is the owner itself, or whose chain of carriers leads back
    // to the owner, is refused with a warning (it would carry itself without end).
    void Resolve(OrnProp* owner);
    void Attach(OrnProp* rider);
};

enum PlatformPropStates {
    kPlatformIdle = 0,
    kPlatformMoving = 1,
    kPlatformPaused = 2,
    kPlatformCollapse = 3,
    kPlatformSinking = 4,
    kPlatformGustBusterControl = 5,
    kPlatformGustBusterFlying = 6,
};

enum PlatformSubtype {
    kPlatformOrdinary = 0,
    kPlatformFloating = 1,
    kPlatformGustRaft = 2,
    kPlatformFlying = 3,
};

class PlatformDescriptor : public NyxPropDescriptor {
  public:
    enum { kJets = 4 };
    float rotVel;
    float maxShadowHeight;
    int subtype;
    bool drawShadow;
    char conveyorMaterialName[64]; // empty: none
    bool restartOnDorvinDeath;
    bool stopWhenCollideWithDorvin;
    PlatformObjectDesc platformDesc;
    bool hasJets;
    int jetRefPoints[kJets]; // "r_ruv01" to "r_ruv04"
    OrnAnim* forward;        // the type's "forward" animation; null none
    Material* conveyorMaterial;
    MovementObjectDescriptor movement;

    void Init() override;
    bool LoadLine(OrnIniLine* line) override;
    void LoadDone() override;
    void Deinit() override;
};

class Platform : public NyxProp {
  public:
    PlatformObject platformObject;
    OrnVector4 loadRotation;
    PlatformRider rider;
    int state, previousState;
    u32 collisionFlags;
    bool collapseStarted;
    // The collapse: it tilts one way, back the other, then tips over.
    enum { kCollapseTilt = 0, kCollapseTiltBack = 1, kCollapseTipOver = 2 };
    int collapsePhase;
    WaypointInfo waypoints;
    MovementObject movement;
    float speed;
    bool movingAtStart;
    bool loop;
    bool stopAtNextWaypoint;
    float pauseAtWaypointTime;
    bool moveOnlyWhenRiderAttached;
    bool inTriggerArea;
    bool circleClockwise;
    float circleStartAngle; // degrees
    bool stopAtEveryWaypoint;
    bool createCircle;
    NyxUniformSpline paths[2];
    bool pathsMade[2];
    float steps[2];
    float pathT;
    float circleRadius; // in hundreds of units
    int loopStart;
    int pathIndex;
    float ruvInterval, ruvNext, ruvClock;
    float pauseTimer;
    bool wasRidden;
    float conveyorOffset;
    float conveyorSpeed;
    float pathTime;
    NyxSoundPlayer conveyorSound;
    NyxSoundPlayer jetsSound;
    NyxSoundFader movingSound;
    float conveyorRumbleTimer;
    float gustWaitTimer;
    float bobPhase;
    bool moveToStart;
    bool domeCollision;
    OrnCollisionInfo holderCollisionInfo;
    Platform* linkedPlatform;
    StateTrace trace;
    Matrix placement; // the world matrix of a platform without a model

    void Init() override;
    bool LoadLine(OrnIniLine* line) override;
    void LoadDone() override;
    void OnPropSwapIn() override;
    void Deinit() override;
    void Resolve() override;
    void Update() override;
    void Draw() override;
    void Message(OrnMessage* message) override;

    PlatformDescriptor* Descriptor() const { return static_cast<PlatformDescriptor*>(descriptor); }
    int Subtype() const;
    void SetState(int s);
    void Restart();
    // The path being followed, or null when it has no length.
    NyxUniformSpline* CurrentPath();
    bool PathHasLength(int i) const;
    // Where the platform's path stands now: the current path at pathT.
    OrnVector3 PathPosition();
    bool DorvinCollideWithElevator(Platform* p) const;

    // The per-state operations and their helpers (platformstates.cpp).
    void UpdateIdle();
    void UpdateMoving();
    void UpdatePaused();
    void UpdateCollapse();
    void UpdateSinking();
    void UpdateGustBusterControl();
    void UpdateJets();
    void UpdateConveyor();
    void TreeHouseLift(bool travellingForward);
    void TeleportPlatformToSplineStartPos();
    void FindLowestPoint();
    void EmitRocketFlames(const OrnVector3& at);
    void EmitRocketSmoke(const OrnVector3& at);
    // The matrix from the movement rotation (roll, pitch, yaw) and position.
    void PlaceMatrix();

  private:
    void BuildPaths();
    void AdvanceWaypoint();
    float PathStep(int i) const;
    void SetCageActive(bool on);
    bool SamePointAsFirst(const OrnVector3& p);
    void Trace();
    // A trace line now, whatever the state: the raft's boarding, its rider's leaving, the end of
    // its wait and its arrival home.
    void TraceNow();
};

// A platform's world matrix: roll, then pitch, then yaw of rot, translated to pos.
void Platform_SetMatrix(Matrix* m, const OrnVector3& rot, const OrnVector3& pos);

enum PlatformShareStates { kShareIdle = 0, kShareMoving = 1, kShareSink = 2 };

class PlatformSharePath : public NyxProp {
  public:
    PlatformObject platformObject;
    OrnVector4 loadRotation;
    PlatformRider rider;
    int state;
    WaypointInfo waypoints;
    MovementObject movement;
    float speed;
    bool ownsPath;
    bool movingAtStart;
    bool loop;
    bool autoRotate;
    NyxUniformSpline* path;
    float step;
    float pathT;
    float heightOffset;
    float targetHeightOffset;
    Matrix placement; // the world matrix of a platform without a model

    void Init() override;
    bool LoadLine(OrnIniLine* line) override;
    void LoadDone() override;
    void Deinit() override;
    void Resolve() override;
    void Reset() override;
    void Update() override;
    void Draw() override;
    void Message(OrnMessage* message) override;

    PlatformDescriptor* Descriptor() const { return static_cast<PlatformDescriptor*>(descriptor); }
    void SetSpline(NyxUniformSpline* p, float pathSpeed, float startT);
    void SetState(int s) { state = s; }

  private:
    void UpdateMoving();
};
