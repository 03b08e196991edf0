// Orientation functions built on the vector and matrix types.
#include "engine/core/math/nyxmath.h"

#include <cmath>

// The textbook cross product a x b (Cross is its negation).
static OrnVector3 TextbookCross(const OrnVector3& a, const OrnVector3& b) {
    return Cross(b, a);
}

// There is no tolerance here: a tiny vector does not count as zero, while -0 does.
static bool IsExactlyZero(const OrnVector3& v) {
    return v.x == 0.0f && v.y == 0.0f && v.z == 0.0f;
}

float NyxMath_GetYaw(const OrnVector3& v) {
    // Without this test a vertical vector such as (0, 1, 0) would reach atan2(0, -0), which gives
    // pi instead of 0.
    if (v.x == 0.0f && v.z == 0.0f) return 0.0f;
    return std::atan2(v.x, -v.z);
}

float NyxMath_GetYaw(Matrix* m) {
    return NyxMath_GetYaw(NyxMath_GetDirection(m));
}

float NyxMath_GetPitch(const OrnVector3& v) {
    float len = v.Magnitude();
    // A level vector gets exactly 0, free of any rounding between acos(0) and ORN_HALF_PI, and a
    // zero length is never divided by.
    if (v.y == 0.0f || len == 0.0f) return 0.0f;
    // Rounding in the length of a nearly vertical vector can push the cosine just past 1.
    float c = v.y / len;
    if (c > 1.0f) c = 1.0f;
    if (c < -1.0f) c = -1.0f;
    return std::acos(c) - ORN_HALF_PI;
}

OrnVector3 NyxMath_GetDirection(float yaw) {
    return OrnVector3(std::sin(yaw), 0.0f, -std::cos(yaw));
}

OrnVector3 NyxMath_GetDirection(float yaw, float pitch) {
    float cp = std::cos(pitch);
    return OrnVector3(cp * std::sin(yaw), -std::sin(pitch), -cp * std::cos(yaw));
}

OrnVector3 NyxMath_GetDirection(Matrix* m) {
    return OrnVector3(-m->m[2][0], -m->m[2][1], -m->m[2][2]);
}

OrnVector3 NyxMath_RotateVectorByYaw(const OrnVector3& v, float a) {
    float s = std::sin(a), c = std::cos(a);
    return OrnVector3(v.x * c - v.z * s, v.y, v.x * s + v.z * c);
}

bool NyxMath_BuildMatrixFromUp(Matrix* m, const OrnVector3& up, const OrnVector3& fwd) {
    if (IsExactlyZero(up)) return false;
    // With up +Y and fwd -Z this is Y x Z = +X. Both failure tests come before the first write to
    // m, so a false return leaves it untouched.
    OrnVector3 x = TextbookCross(up, -fwd);
    if (IsExactlyZero(x)) return false;
    x.Normalise(); // a too-short axis is used as it is
    OrnVector3 y = Normalise(up);
    m->SetRotationToNone();
    m->SetXAxis(x);
    m->SetYAxis(y);
    m->SetZAxis(TextbookCross(x, y));
    return true;
}

bool NyxMath_BuildMatrixFromFwd(Matrix* m, const OrnVector3& fwd, OrnVector3* up) {
    OrnVector3 u = up ? *up : OrnVector3(0.0f, 1.0f, 0.0f);
    if (IsExactlyZero(fwd)) return false;
    OrnVector3 z = Normalise(-fwd);
    OrnVector3 x = TextbookCross(u, z);
    // A fwd too short to normalise makes z zero and so x zero, so this one test catches that case
    // as well as an up parallel to fwd.
    if (IsExactlyZero(x)) return false;
    x.Normalise();
    m->SetRotationToNone();
    m->SetXAxis(x);
    m->SetZAxis(z);
    // Y is rebuilt from z and x, so up need not be perpendicular to fwd; it only picks the roll.
    m->SetYAxis(TextbookCross(z, x));
    return true;
}

OrnVector3 NyxMath_LocaliseVector(const OrnVector3& fwd, OrnVector3* up, const OrnVector3& v) {
    Matrix frame = Matrix::identity; // stays the identity when no frame can be built
    NyxMath_BuildMatrixFromFwd(&frame, fwd, up);
    Matrix inv;
    // The frame's rows are its axes, so its inverse takes v into the frame: v equal to a unit fwd
    // comes out as (0, 0, -1).
    inv.Inverse(&frame);
    Vector in{v.x, v.y, v.z, 0.0f};
    Vector out;
    out.ApplyRotMatrix(&in, &inv);
    return out.ToVector3();
}

float NyxMath_TurnToAngle(float current, float target, float rate, float time) {
    float step = rate * time;
    float d = NyxMath_GetSmallestAngle(current, target);
    // Landing on the target here prevents overshoot. From 0.1 to 6.2 the turn d is about -0.18,
    // down through 0: a step of 0.05 gives 0.05, a step of 0.5 gives 6.2.
    if (std::fabs(d) <= step) return NyxMath_NormaliseAngle(target);
    return NyxMath_NormaliseAngle(d < 0.0f ? current - step : current + step);
}

float NyxMath_SmoothToAngle(float current, float target, float rate, float time) {
    float k = 0.5f * rate * time;
    if (k > 1.0f) k = 1.0f;
    // The two half-steps leave (1 - k)^2 of the turn: rate 2 and time 0.1 give k = 0.1 and leave
    // 0.81.
    float c1 = current + k * NyxMath_GetSmallestAngle(current, target);
    return NyxMath_NormaliseAngle(c1 + k * NyxMath_GetSmallestAngle(c1, target));
}

float NyxMath_NormaliseAngle(float a) {
    return NormaliseAngle(a);
}

float NyxMath_GetSmallestAngle(float a, float b) {
    return GetAngleDifference(a, b);
}

OrnVector3 NyxMath_NormaliseRotationVector(OrnVector3& r) {
    return OrnVector3(NormaliseAngle(r.x), NormaliseAngle(r.y), NormaliseAngle(r.z));
}
