// The killer whale of the submarine level: it swims a waypoint loop and, while the submarine
// ("SUB") is within 2000, sends out an expanding shockwave ring every few seconds. A ring that
// reaches the hull claims the submarine's contact test, which hurts the hero at the helm. It
// cannot be killed; the alarm (77) angers it for 6 s: faster, redder, with bigger and more
// frequent rings.
#pragma once
#include "engine/collision/colrecords.h"
#include "engine/core/math/vector.h"
#include "engine/scene/nyxprop.h"
#include "game/framework/immediatefsm.h"
#include "game/physics/movementobject.h"
#include "game/physics/refspheres.h"
#include "game/physics/waypoints.h"

class Model;
struct OrnAnim;

enum KillerWhaleState { kWhaleIdle = 0, kWhalePatrol = 1 };
enum { kEncounterKillerWhale = 64 };
enum { kSoundWhale = 370 };

class KillerWhaleDescriptor : public NyxPropDescriptor {
  public:
    enum { kIdle01, kIdle02, kIdle03, kSwim01, kClips };
    MovementObjectDescriptor moveRecord;
    OrnAnim* clips[kClips];
    RefSphereManager refSpheres;
    bool spheresLive;

    void Init() override;
    void LoadDone() override;
    void Deinit() override;
};

class KillerWhale : public NyxProp {
  public:
    OrnVector3* goal;
    OrnVector3 goalPoint;
    float goalDist2;
    OrnProp* sub;
    MovementObject movement;
    WaypointInfo waypoints;
    ImmediateFSM<KillerWhale> fsm;
    float patrolTimer;
    float shockCooldown;
    float accel;
    float angryTimer;
    float patrolAccel; // "patrolAccel"
    float shockTime;   // the ring's age; -1 while none runs
    float shockSpin;
    float maxScale; // "maxScale": the ring's scale at the end of its life
    Model* shockModel;
    OrnCollisionInfo whaleCollision;
    bool trace;
    int tracedState;
    bool tracedRing;
    bool tracedAngry;

    void Init() override;
    bool LoadLine(OrnIniLine* line) override;
    void LoadDone() override;
    void Deinit() override;
    void Resolve() override;
    void Update() override;
    void Draw() override;
    void Message(OrnMessage* message) override;
    void Enable() override;
    void Disable() override;

    void FireShockWave();
    bool ShockwaveCollide() const;
    void UpdateShockWave();
    void MoveUpdate();

    void IdleInit();
    void IdleUpdate();
    void PatrolInit();
    void PatrolUpdate();

    bool Angry() const { return angryTimer > 0.0f; }
    bool RingAlive() const { return shockTime >= 0.0f; }
    int GetState() const { return fsm.GetState(); }
    OrnVector3 Position() const { return movement.pos; }

    KillerWhaleDescriptor* Type() const { return static_cast<KillerWhaleDescriptor*>(descriptor); }

    static const ImmediateFSM<KillerWhale>::State KillerWhaleStateTable[3];

  private:
    void Play(int clip, float blend);
    bool SubPosition(OrnVector3* out) const;
    void TraceState();
};
