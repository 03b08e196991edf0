// The traps that hurt by contact or crush: the metal spikes that rise and retract by animation
// (on a timer, or standing up until a button opens them), the fixed wooden spike, the iceberg
// crusher that shuttles along its path and turns back at another of its kind, and the moving
// trap of the ruv-board course that breaks when the board runs into it.
#pragma once
#include "engine/core/math/spline.h"
#include "engine/scene/nyxprop.h"
#include "game/framework/immediatefsm.h"
#include "game/physics/waypoints.h"

class NyxShatter;
struct OrnAnim;

enum TrapMessageId {
    kMsgIceBergTurn = 159, // another crusher ran into this one: turn back
    kMsgIceBergHalt = 160, // halt for kIceBergHaltSeconds
};

constexpr float kIceBergHaltSeconds = 6.0f;
// The crusher's ray: from 150 above its position, this long along its path's chord.
constexpr float kIceBergRayLift = 150.0f;
constexpr float kIceBergRayLength = 1500.0f;
// The board's hit counts while the trap is within this of the hero's position raised by 50.
constexpr float kTrapBoardReach = 1000.0f;

// ---- the spikes ----

// Both spike types are found by the hero's contact test (class kPropClassEnemy).
class MetalSpikeDescriptor : public NyxPropDescriptor {
  public:
    void LoadDone() override;
};
class WoodenSpikeDescriptor : public NyxPropDescriptor {
  public:
    void LoadDone() override;
};

enum MetalSpikeState {
    kSpikeInactive = 0,
    kSpikeIdle = 1,
    kSpikeDown = 2,
    kSpikeMovingDown = 3,
    kSpikeUp = 4,
    kSpikeMovingUp = 5,
    kSpikeActive = 6,
};

// Timed spikes go down for "downTime", rise, stay up for "upTime" (or until touched or stood
// on) and go down again. "buttontriggered" spikes stand up until an Open (53), a touch or a
// character standing on them lowers them for "downTime". Without an animation script they
// stay in the moving state they start in. Reset keeps their state.
class MetalSpike : public NyxProp {
  public:
    OrnAnim* downAnim; // "Down01"
    OrnAnim* upAnim;   // "Up01"
    ImmediateFSM<MetalSpike> fsm;
    bool hit; // a character touched the raised spikes
    float timer;
    float downTime;
    float upTime;
    bool buttontriggered;
    bool trace; // "trace": a line at each change of state

    void Init() override;
    bool LoadLine(OrnIniLine* line) override;
    void LoadDone() override;
    void Deinit() override;
    void Update() override;
    void Message(OrnMessage* msg) override;

    int State() const { return fsm.GetState(); }
    void SetState(int s);

    void MovingDownInit();
    void MovingDownUpdate();
    void DownInit();
    void DownUpdate();
    void MovingUpInit();
    void MovingUpUpdate();
    void UpInit();
    void UpUpdate();

  private:
    bool AnimFinished() const;
};

extern const ImmediateFSM<MetalSpike>::State metalSpikeStates[];

// A fixed spike: it names itself to the contact test while the hero's contacts name it.
class WoodenSpike : public NyxProp {
  public:
    void Message(OrnMessage* msg) override;
};

// ---- the crusher and the moving trap ----

class IceBergCrusherDescriptor : public NyxPropDescriptor {};

// The trap is found by the hero's contact test (class kPropClassEnemy).
class TrapMovingDescriptor : public NyxPropDescriptor {
  public:
    void LoadDone() override;
};

// What the crusher and the trap share: a shuttle from 0 to 1 along a path through their
// "waypoints" block's points in "timetocompletepath" seconds, holding one frame at each end.
// With fewer than two entries, or a time of 0 or less, the prop stands where it was placed.
class PathShuttle {
  public:
    WaypointInfo waypoints; // the load position first, then the block's points
    NyxUniformSpline path;  // through the block's points only
    bool hasPath;
    bool forward;
    float speed; // fractions of the path per second
    float progress;
    float timetocompletepath;

    void Init(float defaultTime);
    bool LoadLine(OrnIniLine* line);
    // Builds the path; a time of 0 or less is reported (with the owner's name and id) and the
    // prop stands.
    void LoadDone(const OrnProp* owner);
    void Deinit();
    // Moves progress; false at an end (nothing more this frame) or without a path.
    bool Advance(float dt);
    // The chord's direction of travel, normalised; zero for a path without length.
    OrnVector3 Direction();
    // The path's point at progress; only with a path.
    OrnVector3 Point();
};

enum CrusherState { kCrusherIdle = 0, kCrusherMoving = 1 };

// Shuttles along its path as dynamic collision; meeting another crusher of its type ahead of it
// (a ray along the chord) turns both; 160 halts it for 6 s.
class IceBergCrusher : public NyxProp {
  public:
    ImmediateFSM<IceBergCrusher> fsm;
    PathShuttle shuttle;
    float idleTimer;
    bool trace; // "trace": a line at each turn

    void Init() override;
    bool LoadLine(OrnIniLine* line) override;
    void LoadDone() override;
    void Deinit() override;
    void Update() override;
    void Message(OrnMessage* msg) override;

    void IdleInit();
    void Idle();
    void Moving();

  private:
    void Turn();
};

extern const ImmediateFSM<IceBergCrusher>::State iceBergCrusherStates[];

enum TrapMovingState { kTrapInactive = 0, kTrapIdle = 1, kTrapMoving = 2 };

// Shuttles like the crusher. A contact test that meets it switches it off (it breaks, is no
// longer drawn or met, and moves on unseen); the hero's ruv board naming it as its last hit
// breaks it, hurts him and stops it for good.
class TrapMoving : public NyxProp {
  public:
    ImmediateFSM<TrapMoving> fsm;
    PathShuttle shuttle;
    NyxShatter* shatter; // none: switched off without pieces
    float idleTimer;
    bool trace; // "trace": a line when switched off

    void Init() override;
    bool LoadLine(OrnIniLine* line) override;
    void LoadDone() override;
    void Deinit() override;
    void Update() override;
    void Draw() override;
    void Message(OrnMessage* msg) override;

    void IdleInit();
    void Idle();
    void Moving();

  private:
    void SwitchOff();
};

extern const ImmediateFSM<TrapMoving>::State trapMovingStates[];
