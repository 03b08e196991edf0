// The line-of-sight tester: movement and ranged tests walked a step per update.
#include "game/physics/lineofsight.h"

#include <algorithm>
#include <cfloat>

#include "engine/collision/collision.h"
#include "engine/core/globals.h"
#include "game/physics/gametools.h"

// Finds out whether the way between two points is open for walking and for a ranged line,
// spreading the work over many updates. Update advances the current test: movement alternates a
// floor probe with a wall ray for each step, while ranged casts one ray per step. A finished walk
// stores its result, and SetNextState starts the next walk from the points' current positions,
// alternating when both modes are asked for. Init must supply the descriptor before TestLOS
// supplies the points, and Update does nothing until it has all three.
void LineOfSightDescriptor::Init() {
    maxRange = 2000.0f;
    stepLength = 50.0f;
    probeHeight = 50.0f;
    floorDepth = 50.0f;
    maxClimb = 150.0f;
    eyeHeight = 80.0f;
    targetHeight = 80.0f;
    movementHoldTime = 5.0f;
    rangedHoldTime = 0.0f;
    unused = 0;
}

void LineOfSight::Init(LineOfSightDescriptor* desc) {
    descriptor = desc;
    Reset();
}

void LineOfSight::Reset() {
    state = kStateMovement;
    movementHold = rangedHold = 0.0f;
    rangedClearDistance = movementClearDistance = 0.0f;
    distance = 0.0f;
    const OrnVector3 zero(0.0f, 0.0f, 0.0f);
    start = end = floorPoint = prevFloorPoint = dir = zero;
    hasMovementLOS = hasRangedLOS = false;
    floorPhase = true;
    from = to = nullptr;
}

void LineOfSight::TestLOS(OrnVector3* fromPos, OrnVector3* toPos, int testMode) {
    Reset();
    // The pointers are kept, not the positions, so both vectors must outlive the testing. They are
    // read as soon as SetNextState runs below, so neither may be null.
    from = fromPos;
    to = toPos;
    mode = testMode;
    // Reset leaves the movement state, from which SetNextState would pick ranged when both modes
    // are set; idle makes movement go first.
    state = kStateIdle;
    SetNextState();
    if ((mode & kLosRanged) && !(mode & kLosMovement)) {
        hasRangedLOS = true;
        rangedClearDistance = FLT_MAX;
    } else {
        hasMovementLOS = true;
        movementClearDistance = FLT_MAX;
    }
    // Settles short distances within this call: four updates cover two movement steps or four
    // ranged ones.
    for (int i = 0; i < 4; i++)
        Update();
}

void LineOfSight::Update() {
    if (!from || !to || !descriptor) return;
    if (state == kStateMovement)
        MovementTest();
    else if (state == kStateRanged)
        RangedTest();
}

void LineOfSight::SetNextState() {
    if (state == kStateMovement) {
        if (mode & kLosRanged)
            SetState_RangedTest();
        else
            SetState_MovementTest();
    } else {
        if (mode & kLosMovement)
            SetState_MovementTest();
        else
            SetState_RangedTest();
    }
}

void LineOfSight::SetState_MovementTest() {
    state = kStateMovement;
    floorPhase = true;
    distance = 0.0f;
    // Copied once per walk, so the line being tested stays fixed while the caller's points move.
    start = floorPoint = prevFloorPoint = *from;
    end = *to;
    dir = Tools_NormaliseOrZero(OrnVector3(end.x - start.x, 0.0f, end.z - start.z));
}

void LineOfSight::SetState_RangedTest() {
    state = kStateRanged;
    distance = 0.0f;
    start = *from + OrnVector3(0.0f, descriptor->eyeHeight, 0.0f);
    end = *to + OrnVector3(0.0f, descriptor->targetHeight, 0.0f);
    dir = Tools_NormaliseOrZero(end - start);
}

float LineOfSight::HorizontalDistanceSquared() const {
    float dx = end.x - start.x, dz = end.z - start.z;
    return dx * dx + dz * dz;
}

// The path length after one more step, within 0 and the range.
float LineOfSight::Advance() const {
    // The last step yields maxRange itself, which is why the callers can compare distance with it
    // exactly.
    return std::max(std::min(distance + descriptor->stepLength, descriptor->maxRange), 0.0f);
}

bool LineOfSight::TestMovementLOS(bool* clear) {
    const LineOfSightDescriptor& d = *descriptor;
    float d2 = HorizontalDistanceSquared();
    *clear = false;
    bool reached;
    if (floorPhase) {
        distance = Advance();
        OrnVector3 p = start + dir * distance;
        reached = distance * distance > d2;
        if (reached) p = end;
        p.y = prevFloorPoint.y + d.probeHeight;
        float height = 0.0f;
        // At the default 50 and 50 the probe finds ground from 50 above prevFloorPoint to 50 below
        // it.
        int floor =
            Tools_GetFloor(p, d.floorDepth + d.probeHeight, &height, ORN_COLLISION_ALL, false);
        // Leaves floorPhase true, which tells MovementTest to drop a held result.
        if (floor == kFloorNone || floor == kFloorWater) return true;
        prevFloorPoint = floorPoint;
        floorPoint = p;
        floorPoint.y = height;
    } else {
        reached = distance * distance >= d2;
        OrnVector3 up(0.0f, d.probeHeight, 0.0f);
        OrnCollisionResult hit;
        hit.point.w = hit.normal.w = 0.0f;
        hit.Init();
        // The ray runs probeHeight above the last two floor points, so obstacles lower than that
        // do not block the walk.
        if (OrnCollision_RayCollide(prevFloorPoint + up, floorPoint + up, &hit, ORN_COLLISION_ALL,
                                    0))
            return true;
    }
    // At the default 150 a target 151 above the floor reached fails; one below it is not limited.
    if (reached && end.y - floorPoint.y > d.maxClimb) return true;
    if (!floorPhase && reached) {
        *clear = true;
        return true;
    }
    if (!floorPhase && distance == d.maxRange) return true;
    floorPhase = !floorPhase;
    return false;
}

bool LineOfSight::TestRangedLOS(bool* clear) {
    const LineOfSightDescriptor& d = *descriptor;
    float d2 = HorizontalDistanceSquared();
    *clear = false;
    OrnVector3 a = start + dir * distance;
    distance = Advance();
    OrnVector3 b = start + dir * distance;
    // distance runs along the slope but d2 is flat, so a steep line ends early with one longer
    // ray. At 30 across and 400 up, the first step of 50 already passes 30 and the ray goes all
    // the way to end.
    if (distance * distance > d2) b = end;
    OrnCollisionResult hit;
    hit.point.w = hit.normal.w = 0.0f;
    hit.Init();
    if (OrnCollision_RayCollide(a, b, &hit, ORN_COLLISION_ALL, 0)) return true;
    if (distance * distance >= d2) {
        *clear = true;
        return true;
    }
    return distance == d.maxRange;
}

void LineOfSight::MovementTest() {
    bool clear = false;
    if (TestMovementLOS(&clear)) {
        if (clear) {
            movementHold = descriptor->movementHoldTime;
            hasMovementLOS = true;
            movementClearDistance = FLT_MAX;
        } else {
            // A gap, water or a target too high ends a held result at once.
            if (floorPhase) movementHold = 0.0f;
            // While the hold lasts, a wall leaves the earlier clear result standing, which avoids
            // flicker when something briefly crosses the path.
            if (movementHold <= 0.0f) {
                movementHold = 0.0f;
                hasMovementLOS = false;
                movementClearDistance = distance;
            }
        }
        // Must come after the results are stored, since starting a new walk resets distance and
        // may reset floorPhase.
        SetNextState();
    }
    // Counts down in movement updates alone, so the hold stands still while a ranged walk is
    // running.
    if (movementHold > 0.0f) movementHold -= gUpdateTimeDelta;
}

void LineOfSight::RangedTest() {
    bool clear = false;
    if (TestRangedLOS(&clear)) {
        if (clear) {
            // At the default hold of 0 the next blocked walk replaces the clear result at once.
            rangedHold = descriptor->rangedHoldTime;
            hasRangedLOS = true;
            rangedClearDistance = FLT_MAX;
        } else if (rangedHold <= 0.0f) {
            rangedHold = 0.0f;
            hasRangedLOS = false;
            rangedClearDistance = distance;
        }
        SetNextState();
    }
    if (rangedHold > 0.0f) rangedHold -= gUpdateTimeDelta;
}
