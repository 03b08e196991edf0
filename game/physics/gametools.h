// The questions game objects share about the world and about simple shapes: a collision hit
// with its owning prop, a segment against a sphere, the floor or water surface under a
// point, an animation node by the end of its name, a coarse clock; and the geometry tools:
// splines through waypoint lists, closest points, two spheres colliding on the ground plane,
// rotation about a pivot and model placement; and the small value tools (a vector's first
// three words, a clamp, a message to a prop that may be missing). None of them keeps state
// between calls.
#pragma once
#include "console/types.h"
#include "engine/collision/colrecords.h"
#include "engine/core/math/matrix.h"
#include "engine/core/math/vector.h"

class Animation;
class Model;
class NyxUniformSpline;
class OrnIniLine;
class OrnMessage;
class OrnProp;
class WaypointInfo;

// The game's copy of a collision hit, with the owning prop looked up.
struct GameCollisionResult {
    OrnProp* owner; // the owner of the hit's owner record; null for level geometry
    OrnVector3 point;
    OrnVector3 normal;
    u32 flags;
    OrnVector4 colour;
    float t;
    OrnCollisionInfo* info; // may be null
    u32 extra;

    // Copies the hit (all four words of point and normal). With null: everything zero
    // except the fourth words of point and normal, which are left as they are.
    void Init(const OrnCollisionResult* hit);
};

// Results of the floor probes.
enum { kFloorNone = 0, kFloorWater = 1, kFloorSolid = 2 };
// A floor surface carrying this flag counts as water.
enum : u32 { kSurfaceWaterFloor = 0x100 };

// A segment from start to end against a sphere. When out is given it is always filled from
// the query's record, so a miss leaves a fresh record's values there (colour 0, 0, 0, 1 and
// the largest float as t).
bool Tools_RayToSphere(const OrnVector3& start, const OrnVector3& end, OrnVector3 centre,
                       float radius, GameCollisionResult* out);

// The height of the floor or water surface under pos within depth: kFloorWater for water (or
// a floor flagged as water), kFloorSolid for solid floor, kFloorNone for nothing. height is
// written only for a non-zero result.
int Tools_GetFloor(const OrnVector3& pos, float depth, float* height, OrnCollisionMode mode,
                   bool ignoreWater);
// The same with a sphere swept down; the height is the contact point's, not the centre's.
int Tools_SweepSphereFloor(const OrnVector3& pos, float depth, float radius, float* height,
                           OrnCollisionMode mode, bool ignoreWater);

// The lowest index of the model's animation nodes whose name ends with text (case ignored);
// 0xFFFF when none does, or when the model has no animation.
u16 Tools_GetMatchingNodeIndex(Model* model, const char* text);

// Seconds of the calendar clock counting every month as 30 days, without the year: a
// varying seed, not a measure of elapsed time.
u32 Tools_GetTimeInSeconds();

// ---- geometry and model tools ----

// Builds the spline through the list's points; returns whether the path is closed (its first
// and last points are equal), in which case the ends are merged.
bool Tools_CreateSplineFromWaypoints(WaypointInfo* list, NyxUniformSpline* spline);
// The point of segment a-b closest to p; param receives its position 0..1.
OrnVector3 Tools_GetClosestPointOnLine(const OrnVector3& a, const OrnVector3& b,
                                       const OrnVector3& p, float* param);
// The point of the spline's node polyline closest to p; param receives its distance along
// the spline over the spline's length (0 for a spline of length 0).
OrnVector3 Tools_GetClosestPointOnSpline(NyxUniformSpline* spline, const OrnVector3& p,
                                         float* param);
// Two bodies bouncing off each other on the ground plane; minDistance is the sum of their
// radii, 0 to resolve only their velocities. Returns whether they collided.
bool Tools_SphereCollideXZ(OrnVector3& posA, OrnVector3& posB, OrnVector3& velA, OrnVector3& velB,
                           float restitution, float minDistance, float massA, float massB);
// out = the rotation applied about pivot.
void Tools_RotateAroundPivot(Matrix* out, Matrix* rotation, OrnVector3 pivot);
// The node's custom matrix: the rotation about the node's rest origin (`replace` as
// Animation::SetNodeMatrix takes it). A node below 0 is left alone.
void Tools_TurnNodeAboutOrigin(Animation* anim, int node, const Matrix& rotation, bool replace);
// Places the model: uniform scale, rotation by pitch, yaw and roll, then position.
void Tools_ModelSetPosRotScale(Model* model, const OrnVector3& pos, const OrnVector3& rot,
                               float scale);
void Tools_ModelSetPosScale(Model* model, const OrnVector3& pos, float scale);

// Normalises v; a vector of squared length at most 0.000001 becomes zero.
OrnVector3 Tools_NormaliseOrZero(const OrnVector3& v);
// The same, but a vector that short is returned as it is.
OrnVector3 Tools_NormaliseOrSame(const OrnVector3& v);

// ---- small value tools ----

// The first three words of v.
inline OrnVector3 Tools_Xyz(const OrnVector4& v) {
    return OrnVector3(v.x, v.y, v.z);
}
// v with w as its fourth word: 1 for a point, 0 for a direction.
inline OrnVector4 Tools_Xyzw(const OrnVector3& v, float w) {
    return OrnVector4(v.x, v.y, v.z, w);
}
// v limited to lo..hi; lo wins when the two cross.
inline float Tools_Clamp(float v, float lo, float hi) {
    return v < lo ? lo : (v > hi ? hi : v);
}
// The stick's walk velocity in the frame of a camera facing `forward`: forward laid flat and
// normalised (left as it is at squared length 0.000001 or below), the stick's Y along it and
// its X to its right, speed at full stick.
OrnVector3 Tools_StickWalk(OrnVector3 forward, float stickX, float stickY, float speed);
// A "CameraPos" block: the "pos" children with three numbers or more go to out; other lines are
// passed over. False for any other line.
bool Tools_LoadCameraPos(OrnIniLine* line, OrnVector3* out);
// The same, strict: only a "pos" with exactly three numbers goes to out (w 0); every other
// child line is warned about (as who's) and skipped.
bool Tools_LoadCameraPosStrict(OrnIniLine* line, const char* who, OrnVector4* out);
// Hands the message (or a bare one of that id) to the prop; nothing without a prop.
void Tools_SendMessage(OrnProp* to, OrnMessage* msg);
void Tools_SendMessage(OrnProp* to, int id);
