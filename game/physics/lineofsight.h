// The time-sliced line-of-sight tester enemies embed: can the owner walk to its target
// (floor all along the straight horizontal path, no gap, no water, no wall, no step too high
// at the end) and can it shoot there (nothing on the straight line from its eye to the
// target's body). Each Update advances the running test by one short step; a clear result is
// held for a while so that brief occlusions do not flicker.
#pragma once
#include "console/types.h"
#include "engine/core/math/vector.h"

// The tuning, a plain record inside the owner's descriptor.
struct LineOfSightDescriptor {
    float maxRange;
    float stepLength;
    float probeHeight;
    float floorDepth;
    float maxClimb;
    float eyeHeight;
    float targetHeight;
    float movementHoldTime;
    float rangedHoldTime;
    s32 unused;

    void Init();
};

// Bits of the test mode.
enum { kLosMovement = 0x1, kLosRanged = 0x2 };

class LineOfSight {
  public:
    enum { kStateIdle = 0, kStateMovement = 1, kStateRanged = 2 };

    s32 state;
    s32 mode;
    float movementHold;
    float rangedHold;
    bool hasMovementLOS;
    bool hasRangedLOS;
    bool floorPhase; // the movement test's floor step (true) or ray step (false)
    float distance;  // path length covered by the current test
    float rangedClearDistance;
    float movementClearDistance;
    OrnVector3 start;
    OrnVector3 end;
    OrnVector3 floorPoint;
    OrnVector3 prevFloorPoint;
    OrnVector3 dir;
    OrnVector3* from; // borrowed: the owner's position
    OrnVector3* to;   // borrowed: the target's position
    LineOfSightDescriptor* descriptor;

    void Init(LineOfSightDescriptor* desc);
    void Reset();
    // Starts testing from *from to *to in the mode's tests, optimistic at first, and runs
    // four steps at once.
    void TestLOS(OrnVector3* from, OrnVector3* to, int mode);
    // One step of the running test; nothing before TestLOS.
    void Update();
    bool HasMovementLOS() const { return hasMovementLOS; }
    bool HasRangedLOS() const { return hasRangedLOS; }

    void SetNextState();
    void SetState_MovementTest();
    void SetState_RangedTest();
    void MovementTest();
    void RangedTest();
    // One step of a test: returns whether it is done; *clear whether it ended in success.
    bool TestMovementLOS(bool* clear);
    bool TestRangedLOS(bool* clear);

  private:
    float HorizontalDistanceSquared() const;
    float Advance() const;
};
