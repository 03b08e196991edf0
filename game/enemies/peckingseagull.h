// The pecking seagull: a small bird that shuffles sideways along a line of waypoints at a
// constant speed, stops to peck every few seconds, and pecks the hero at once when he stands
// right in front of it. Its peck is a contact hit on the hero; nothing hurts it. It never
// turns: its walk clip follows the sign of its walk along its own X axis.
#pragma once
#include "engine/core/math/vector.h"
#include "engine/scene/nyxprop.h"
#include "game/framework/immediatefsm.h"
#include "game/physics/waypoints.h"

struct OrnAnim;

enum PeckingSeagullState { kSeagullIdle = 0, kSeagullAttack = 1, kSeagullMove = 2 };
enum { kEncounterPeckingSeagull = 59 };

class PeckingSeagullDescriptor : public NyxPropDescriptor {
  public:
    enum Clip { kIdle01, kIdle02, kIdle03, kPeckL01, kPeckR01, kWalkL, kWalkR, kClips };
    OrnAnim* clips[kClips];

    void Init() override;
    void LoadDone() override;
};

class PeckingSeagull : public NyxProp {
  public:
    ImmediateFSM<PeckingSeagull> fsm;
    OrnVector3 walkDirection;
    float attackTime; // "fAttackTime"; a value not above 0 keeps 4
    float attackTimer;
    float speed;
    WaypointInfo waypoints; // the load position first, then the "waypoints" block
    int startWaypoint;      // "startWaypoint"
    bool walkingForward;
    float pathTime; // "fPathTime": seconds for one walk out and back
    bool trace;     // the game's "trace" switch: a line per change of state
    int tracedState;

    void Init() override;
    bool LoadLine(OrnIniLine* line) override;
    void LoadDone() override;
    void Deinit() override;
    void Update() override;
    void Message(OrnMessage* message) override;

    // The first rule that holds: the attack timer ran out, or the hero stands in front (both
    // Attack, the timer wound up again), else Move.
    void UpdateState();
    // Whether the hero's peck point (30 ahead of him, 72 up) is within 15 of the bird.
    bool PeckTest() const;
    // Past the current waypoint (within 10): on to the next, turning at both ends of the
    // line; then the walk direction toward the current one.
    void WaypointStep();
    OrnVector3 GetPos() const;
    int GetState() const { return fsm.GetState(); }

    void State_IdleInit();
    void State_IdleUpdate();
    void State_AttackInit();
    void State_AttackUpdate();
    void State_MoveInit();
    void State_MoveUpdate();

    PeckingSeagullDescriptor* Type() const {
        return static_cast<PeckingSeagullDescriptor*>(descriptor);
    }

    static const ImmediateFSM<PeckingSeagull>::State peckingSeagullStates[4];

  private:
    void Play(int clip, float speed);
    bool Playing(int clip) const;
    bool AnimDone() const;
    void SetSeagullState(int state);
    void TraceState();
};

// Path length of a waypoint list from index 1 to its last (neither the first entry nor the
// closing segment back to it).
float PeckingSeagull_PathLength(WaypointInfo* list);
