// The shuttle cars on cables: a car whose doors open and close by its "open" clip, and the
// controller that carries one car along one of six fixed paths, stops it half-way with its doors
// open and wakes the security-bot skier of that path, follows the hero through the shuttle
// trigger areas, and after "PlatformStart" on any path but the first plays the shuttle cutscene
// and then moves the hero (and his mount) to the place the car stores for that path.
#pragma once
#include "engine/core/math/spline.h"
#include "engine/core/math/vector.h"
#include "engine/scene/nyxprop.h"
#include "game/framework/immediatefsm.h"
#include "game/framework/statetrace.h"
#include "game/physics/waypoints.h"
#include "game/triggers/eventmessage.h"

class Mountable;
struct OrnAnim;

enum { kCablePaths = 6, kCableCars = 2 };

enum CableCartState { kCartOpen = 0, kCartOpening = 1, kCartClosed = 2, kCartClosing = 3 };

// The car's messages.
enum CableCartMessageId {
    kMsgCartOpen = 53,
    kMsgCartClose = 54,
    kMsgCartOpened = 55,
    kMsgCartClosed = 56,
};

class CableCartDescriptor : public NyxPropDescriptor {
  public:
    OrnAnim* openAnim; // the script's "open": the doors, played forward to open

    void Init() override;
    void LoadDone() override;
};

class CableCart : public NyxProp {
  public:
    ImmediateFSM<CableCart> fsm;
    OrnVector3 teleportTargetPos[kCablePaths]; // "teleportTargetPos1" to 6: kept, not used
    OrnVector3 dorvinTargetPos[kCablePaths];   // "dorvinTargetPos1" to 6: the hero after path n
    OrnVector3 cameraTargetPos[kCablePaths];   // "cameraTargetPos1" to 6: the camera after path n

    void Init() override;
    bool LoadLine(OrnIniLine* line) override;
    void LoadDone() override;
    void Deinit() override;
    void Update() override;
    void Draw() override;
    // 53 opens, 54 closes (each with its sound), 55 and 56 jump to open and closed.
    void Message(OrnMessage* msg) override;

    // Places the car: the translation and the rotation from pitch, yaw and roll.
    void UpdatePos(const OrnVector3& position, const OrnVector3& rotation);
    int GetState() const { return fsm.GetState(); }
    void SetState(int state, bool force = false) { fsm.SetState(this, state, force); }

    void OpenInit();
    void OpeningInit();
    void OpeningUpdate();
    void ClosedInit();
    void ClosingInit();
    void ClosingUpdate();

    static const ImmediateFSM<CableCart>::State cablecartStates[4];

  private:
    void Door(float speed, int flags);
    bool DoorDone() const;
};

class CableCartControllerDescriptor : public NyxPropDescriptor {};

enum CableCartControllerState {
    kCartControllerIdle = 0,
    kCartControllerMoving = 1,
    kCartControllerPaused = 2,
    kCartControllerStill = 3, // never entered
};

class CableCartController : public NyxProp {
  public:
    ImmediateFSM<CableCartController> fsm;
    WaypointInfo waypoints[kCablePaths];
    NyxUniformSpline paths[kCablePaths];
    float speed;        // path fraction a second
    float pathPosition; // 0 to 1
    int currentPath;    // 0 to 5
    int carIds[kCableCars];
    CableCart* cars[kCableCars];
    EventMessage onComplete; // "OnComplete": read, never sent
    int botIds[kCablePaths];
    // The skiers, which are mounts; a prop that is none counts as missing.
    Mountable* bots[kCablePaths];
    float pauseTimer;
    bool botLaunched[kCablePaths];
    int cutscenePlay;
    bool teleportPending;
    StateTrace trace;

    void Init() override;
    bool LoadLine(OrnIniLine* line) override;
    void LoadDone() override;
    void Deinit() override;
    void Resolve() override;
    void Update() override;
    void Message(OrnMessage* msg) override;

    void SetCurrentPath(int path);
    void EnableNextBot();

    void MovingUpdate();
    void PausedInit();
    void PausedUpdate();

    static const ImmediateFSM<CableCartController>::State cablecartcontrollerStates[4];
    // The car's orientation on each path (pitch, yaw, roll) and the hero's heading after paths
    // 1 to 5.
    static const OrnVector3 kPathOrientations[kCablePaths];
    static const float kHeroHeadings[kCablePaths - 1];

  private:
    void SendBot(int path, int id);
    void Teleport();
    void TraceState();
};
