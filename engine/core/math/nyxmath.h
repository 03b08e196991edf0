// Orientation functions: turning between direction vectors, yaw and pitch angles and
// matrices, and turning angles toward targets. Up is +Y; a matrix faces along its negated
// Z axis; yaw 0 faces -Z and yaw a faces (sin a, 0, -cos a); positive pitch faces downward.
#pragma once
#include "engine/core/math/matrix.h"
#include "engine/core/math/vector.h"

// atan2(v.x, -v.z); 0 when v.x and v.z are both exactly 0.
float NyxMath_GetYaw(const OrnVector3& v);
// The yaw of m's facing direction -(row 2).
float NyxMath_GetYaw(Matrix* m);
// acos(v.y / |v|) - pi/2: -pi/2 facing straight up; 0 when v.y or |v| is exactly 0.
float NyxMath_GetPitch(const OrnVector3& v);
// (sin yaw, 0, -cos yaw).
OrnVector3 NyxMath_GetDirection(float yaw);
// The facing direction of Pitch(pitch) * Yaw(yaw).
OrnVector3 NyxMath_GetDirection(float yaw, float pitch);
// -(row 2) of m, not normalised.
OrnVector3 NyxMath_GetDirection(Matrix* m);
// v times Yaw(a).
OrnVector3 NyxMath_RotateVectorByYaw(const OrnVector3& v, float a);

// Sets m's rotation so that its Y axis is exactly up (normalised) and it faces fwd projected
// across up; m's translation is kept. Returns false and leaves m alone when up is zero or fwd
// is zero or parallel to up.
bool NyxMath_BuildMatrixFromUp(Matrix* m, const OrnVector3& up, const OrnVector3& fwd);
// Sets m's rotation so that it faces exactly along fwd, with up (null: +Y) as the reference;
// m's translation is kept. Returns false and leaves m alone when fwd is zero, too short or
// parallel to up.
bool NyxMath_BuildMatrixFromFwd(Matrix* m, const OrnVector3& fwd, OrnVector3* up);
// v expressed in the frame NyxMath_BuildMatrixFromFwd builds from fwd and up. When no frame
// can be built, v is returned as it is.
OrnVector3 NyxMath_LocaliseVector(const OrnVector3& fwd, OrnVector3* up, const OrnVector3& v);

// current turned toward target by at most rate * time, wrapped into [0, two pi).
float NyxMath_TurnToAngle(float current, float target, float rate, float time);
// current eased toward target in two half-steps, wrapped into [0, two pi).
float NyxMath_SmoothToAngle(float current, float target, float rate, float time);

// current eased toward target in two half-steps of k = 0.5 * rate * time (at most 1), for a
// vector type with +, - and * by a float.
template <typename T> T NyxMath_Smooth(const T& current, const T& target, float rate, float time) {
    float k = 0.5f * rate * time;
    if (k > 1.0f) k = 1.0f;
    T p = current + (target - current) * k;
    return p + (target - p) * k;
}

// a wrapped into [0, two pi); the same as NormaliseAngle.
float NyxMath_NormaliseAngle(float a);
// The signed smallest turn from a to b, in [-pi, pi]; the same as GetAngleDifference.
float NyxMath_GetSmallestAngle(float a, float b);
// A new vector with each of r's components wrapped into [0, two pi); r is not changed.
OrnVector3 NyxMath_NormaliseRotationVector(OrnVector3& r);
