// The river crossing: three lanes of floating props drift along three paths across the hero's
// way and carry whoever stands on them. Logs dip under the water in one stretch of their lane,
// crocodiles snap at fixed intervals and hurt the hero while snapping, and each canoe carries a
// figure at its bow that throws berries at him. The gadget part "GUST_TUBE" rides on one
// crocodile. The crossing itself is a plain prop: it makes the lane props, switches them on at
// 51 and off at 52, and keeps the part on its carrier.
#pragma once
#include "engine/core/math/matrix.h"
#include "engine/core/math/spline.h"
#include "engine/scene/nyxprop.h"
#include "engine/scene/prop.h"
#include "engine/scene/propdescriptor.h"
#include "game/framework/immediatefsm.h"
#include "game/physics/refspheres.h"
#include "game/physics/waypoints.h"
#include "game/props/platforms/platform.h"

class Character;
struct OrnAnim;
class ThrowableProp;
class WeaponPart;
struct Message_ProjectileCollision;

enum {
    kCrossingLanes = 3,
    kCrossingRing = 25, // lane props kept; the tables make 22
};

// The lane entry types; kLaneEnd closes a lane's list.
enum CrossingLaneType : int {
    kLaneCroc = 0,
    kLaneLog = 1,
    kLaneCanoe = 2,
    kLaneEnd = 3,
};

struct CrossingLaneEntry {
    int type;
    float start; // fraction along the lane
};

// The built-in lanes: each list ends with a kLaneEnd entry.
extern const CrossingLaneEntry* const kCrossingLaneTables[kCrossingLanes];
extern const float kCrossingLaneSpeeds[kCrossingLanes];
// The stretch (fractions along the lane) in which each lane's logs sink.
extern const float kCrossingSinkWindows[kCrossingLanes][2];

class MiniGame3AFroggerDescriptor : public OrnPropDescriptor {};

class MiniGame3AFrogger : public OrnProp {
  public:
    WaypointInfo waypoints[kCrossingLanes]; // "waypoints01" .. "waypoints03"
    NyxUniformSpline paths[kCrossingLanes];
    bool pathsMade[kCrossingLanes];
    WeaponPart* gustTube; // "GUST_TUBE"
    OrnProp* carrier;     // lane 2's third entry
    OrnProp* laneProps[kCrossingRing];
    unsigned lanePropCount;
    bool traceOn;

    void Init() override;
    bool LoadLine(OrnIniLine* line) override;
    void LoadDone() override;
    void Deinit() override;
    void Resolve() override;
    void Reset() override;
    void Update() override;
    void Message(OrnMessage* message) override;

    // The lane props kept (at most the ring's size), oldest first.
    int LanePropCount() const;
    OrnProp* LaneProp(int i) const;

  private:
    void SwitchLanes(bool on);
    // Where the part rides: the carrier's origin, raised by `above`.
    void PlacePart(float above);
};

// A log: a shared-path platform that sinks 80 below its path in one stretch of its lane.
class Log : public PlatformSharePath {
  public:
    bool sinkEnabled;
    float sinkStart, sinkEnd;

    void LoadDone() override;
    void Update() override;
    void SetSinkParams(float start, float end);
};

class CrocDescriptor : public PlatformDescriptor {
  public:
    OrnAnim* swimAnim; // "swim01"
    OrnAnim* biteAnim; // "bite01"

    void Init() override;
    void LoadDone() override;
};

// A crocodile: a shared-path platform that snaps every 6 s after its start delay; the hero's
// contact test finds it while it snaps within 100 of him.
class Croc : public PlatformSharePath {
  public:
    float biteTimer;
    bool traceOn;

    void LoadDone() override;
    void Update() override;
    void Message(OrnMessage* message) override;
    void SetBiteStartDelay(float seconds) { biteTimer = seconds; }

    CrocDescriptor* Type() const { return static_cast<CrocDescriptor*>(descriptor); }
    bool Biting() const;
};

class CanibalCanoeFront;

class CanibalCanoeDescriptor : public PlatformDescriptor {
  public:
    bool warnedNoFront; // a level without the figure's type is told once

    void Init() override;
};

// A canoe: a shared-path platform with a figure at its bow and two collision spheres that
// follow it, the front one the figure's.
class CanibalCanoe : public PlatformSharePath {
  public:
    int frontRefPoint; // "r_Front"; -1 none
    CanibalCanoeFront* front;
    OrnVector3 frontSphereCentre;
    OrnVector3 rearSphereCentre;

    void Init() override;
    void LoadDone() override;
    void Update() override;
    void Draw() override;
    void Enable() override;
    void Disable() override;

  private:
    void PlaceSpheres();
};

class CanibalCanoeFrontDescriptor : public NyxPropDescriptor {
  public:
    OrnAnim* rangedEntryAnim; // "RangedEntry01"
    OrnAnim* rangedExitAnim;  // "RangedExit01"
    OrnAnim* deathAnim;       // "Death01"
    int berryNode;            // "z_Can_Berry"; -1 none
    RefSphereManager refSpheres;
    bool spheresLive;
    bool warnedNoBerry; // a level without the berry's type is told once

    void Init() override;
    void LoadDone() override;
    void Deinit() override;
};

enum CanoeFrontState : int {
    kFrontIdle = 0,
    kFrontShootBerry = 1,
    kFrontDeath = 2,
};

// The figure at a canoe's bow: turns toward the hero within ±3π/4 of its canoe, throws its
// berry when he is within 500, and dies from the light gun, the companion's play-dead blast or
// its own berry turned back at it.
class CanibalCanoeFront : public NyxProp {
  public:
    ImmediateFSM<CanibalCanoeFront> fsm;
    Character* target;
    Character* previousTarget;
    ThrowableProp* berry;
    float relativeYaw;
    float stateTimer;
    int health;
    float deathTime, previousDeathTime;
    bool entryDone; // the throw's entry clip has run and the berry is off
    bool traceOn;
    int tracedState, tracedHealth;
    Matrix placement; // the world matrix of a figure without a model

    void Init() override;
    void LoadDone() override;
    void Resolve() override;
    void Update() override;
    void Draw() override;
    void Message(OrnMessage* message) override;

    void UpdatePosAndFacing(const OrnVector3& position, float canoeYaw);
    void HandleProjectileCollision(Message_ProjectileCollision* message);
    void BerryUpdate();
    void LaunchBerry();

    void IdleInit();
    void IdleUpdate();
    void ShootBerryInit();
    void ShootBerryUpdate();
    void ShootBerryDeinit();
    void DeathInit();
    void DeathUpdate();

    CanibalCanoeFrontDescriptor* Type() const {
        return static_cast<CanibalCanoeFrontDescriptor*>(descriptor);
    }
    OrnVector3 Position() const;
    // The opacity factor of the dying figure: full for 1 s, then down to 0 over 4 s.
    float Fade() const;

  private:
    bool BerryDeflectedNearHead() const;
    void Play(OrnAnim* anim, float blend);
    void Trace();
};
