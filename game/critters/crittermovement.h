// What moves a critter: the steering component (a turning mode that flies along the heading,
// banks into turns and follows the target's height on a spring, and an intercept mode that
// steers the velocity straight at the target), the hop along a parabola, and the record of a
// point whose ground height is wanted. Species embed them by value.
#pragma once
#include "engine/core/math/matrix.h"
#include "engine/core/math/vector.h"

class CritterField;
class OrnIniLine;

// Movement tuning, embedded in each critter-field type's descriptor.
class CritterMovementDescriptor {
  public:
    float maxSpeed;
    float yDampeningFactor;
    float turnSpeed;
    float maxRoll; // 0 or below: no banking
    float smoothTime;
    // 1 / smoothTime; 0 when smoothTime is 0 or below, which makes smoothing instant (see
    // StepSmoothing) rather than storing an infinite inverse.
    float inverseSmoothTime;

    void Init();
    // The five keys in the order "maxSpeed", "yDampeningFactor", "turnSpeed", "maxRoll",
    // "smoothTime"; a value that is not a finite float keeps the default (the line is still
    // consumed).
    bool LoadLine(OrnIniLine* line);
    void LoadDone();
    void Deinit() {}
    float GetMaximumSpeed() const { return maxSpeed; }
    float GetYDampeningFactor() const { return yDampeningFactor; }
    float GetTurnSpeed() const { return turnSpeed; }
    float GetInverseSmoothTime() const { return inverseSmoothTime; }
    // The smoothing ramp one step of dt further: min(s + dt / smoothTime, 1), or 1 at once
    // when the smooth time is 0 or below.
    float StepSmoothing(float s, float dt) const;
};

class CritterMovement {
  public:
    OrnVector4 nextPoint;
    OrnVector4 velocity;
    float smoothing;
    float verticalSpeed;
    float yaw;
    float roll;
    CritterMovementDescriptor* descriptor;

    void Init(CritterMovementDescriptor* d);
    // A new target: smoothing starts over; with m, the heading is taken from m.
    void SetNextPoint(const OrnVector3& point, Matrix* m);
    OrnVector4& GetNextPoint() { return nextPoint; }
    // One step of the turning mode on the critter's matrix.
    void Update(Matrix* m, float speedScale);
    // One step of the intercept mode: the matrix looks along the velocity (alongVelocity) or
    // stands upright facing it.
    void UpdateIntercept(Matrix* m, float speedScale, bool alongVelocity);
};

class CritterJumping {
  public:
    OrnVector4 start;
    OrnVector4 end;
    float elapsed;

    void Init();
    void Set(const OrnVector3& from, const OrnVector3& to);
    OrnVector4& GetEnd() { return end; }
    // Places m's translation on the arc; true once the jump is complete. A duration of 0 or
    // below has no arc: the jump completes on its first update, at the end point.
    bool Update(Matrix& m, float height, float duration);
};

// The hop of the ground critters, read from their type's section: the keys "jumpDistance",
// "jumpTurnAmount", "jumpHeight" and "jumpTime" in that order. The file gives the three lengths
// in hundreds of world units; LoadDone makes them world units.
class CritterJumpTuning {
  public:
    float distance;
    float turnAmount; // the largest sideways swerve
    float height;     // the arc's rise at mid-time
    float time;       // seconds

    void Init();
    // A value that is not a finite float is 0 (the line is the key's, and a warning says so).
    bool LoadLine(OrnIniLine* line, const char* type);
    // The lengths times 100; a negative value is kept, with a warning naming the type.
    void LoadDone(const char* type);
};

// A pending ground query, linked into the global list pQueryList the first time its point is
// set. Nothing refreshes the heights: a record keeps the height of its point when linked.
class CritterGroundQuery {
  public:
    CritterGroundQuery* next;
    OrnVector3* queryPoint;
    CritterField* field;
    float height;
    bool linked;

    void Init(CritterField* f);
    void SetQueryPoint(OrnVector3* point);
};

extern CritterGroundQuery* pQueryList;

// Takes out of the pending list every record that lies in [lo, hi): a field's critter array
// before it is freed.
void CritterGroundQuery_UnlinkRange(const void* lo, const void* hi);
