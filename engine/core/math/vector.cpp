// Vector, quaternion and angle operations that are not inline.
#include "engine/core/math/vector.h"

#include "engine/core/endian.h"
#include "engine/core/math/matrix.h"

const OrnVector3 OrnVector3::zero(0.0f, 0.0f, 0.0f);
const OrnVector3 OrnVector3::one(1.0f, 1.0f, 1.0f);
const OrnVector3 OrnVector3::up(0.0f, 1.0f, 0.0f);
const OrnVector4 OrnVector4::zero(0.0f, 0.0f, 0.0f, 0.0f);
const OrnVector4 OrnVector4::one(1.0f, 1.0f, 1.0f, 1.0f);

float OrnVector3::Normalise() {
    float s = x * x + y * y + z * z;
    if (s <= ORN_NORMALISE_EPSILON) return 0.0f;
    float len = std::sqrt(s);
    float inv = 1.0f / len;
    x *= inv;
    y *= inv;
    z *= inv;
    return len;
}

OrnVector3 Normalise(const OrnVector3& v) {
    float s = v.x * v.x + v.y * v.y + v.z * v.z;
    if (s <= ORN_NORMALISE_EPSILON) return OrnVector3(0.0f, 0.0f, 0.0f);
    return v * (1.0f / std::sqrt(s));
}

OrnVector3 Cross(const OrnVector3& a, const OrnVector3& b) {
    return OrnVector3(a.z * b.y - a.y * b.z, a.x * b.z - a.z * b.x, a.y * b.x - a.x * b.y);
}

OrnVector3 NProjection(const OrnVector3& a, const OrnVector3& n) {
    return n * (a.x * n.x + a.y * n.y + a.z * n.z);
}

// Written as "b when a >= b, else a" so that a NaN in either operand keeps a's component.
OrnVector3 Min(const OrnVector3& a, const OrnVector3& b) {
    return OrnVector3(a.x >= b.x ? b.x : a.x, a.y >= b.y ? b.y : a.y, a.z >= b.z ? b.z : a.z);
}

OrnVector3 Max(const OrnVector3& a, const OrnVector3& b) {
    return OrnVector3(a.x <= b.x ? b.x : a.x, a.y <= b.y ? b.y : a.y, a.z <= b.z ? b.z : a.z);
}

float Vector::Normalise(Vector* v) {
    float s = v->x * v->x + v->y * v->y + v->z * v->z;
    if (s <= ORN_NORMALISE_EPSILON) return 0.0f;
    float len = std::sqrt(s);
    float inv = 1.0f / len;
    x = v->x * inv;
    y = v->y * inv;
    z = v->z * inv;
    return len;
}

void Vector::ApplyMatrix(Vector* v, Matrix* m) {
    float vx = v->x, vy = v->y, vz = v->z;
    x = vx * m->m[0][0] + vy * m->m[1][0] + vz * m->m[2][0] + m->m[3][0];
    y = vx * m->m[0][1] + vy * m->m[1][1] + vz * m->m[2][1] + m->m[3][1];
    z = vx * m->m[0][2] + vy * m->m[1][2] + vz * m->m[2][2] + m->m[3][2];
    w = vx * m->m[0][3] + vy * m->m[1][3] + vz * m->m[2][3] + m->m[3][3];
}

void Vector::ApplyRotMatrix(Vector* v, Matrix* m) {
    float vx = v->x, vy = v->y, vz = v->z;
    x = vx * m->m[0][0] + vy * m->m[1][0] + vz * m->m[2][0];
    y = vx * m->m[0][1] + vy * m->m[1][1] + vz * m->m[2][1];
    z = vx * m->m[0][2] + vy * m->m[1][2] + vz * m->m[2][2];
}

void QuatRotation::ConvertVector(const OrnVector3& r) {
    float angle = r.Magnitude();
    if (angle > 0.000001f) {
        float f = std::sin(angle * 0.5f) / angle;
        x = r.x * f;
        y = r.y * f;
        z = r.z * f;
        w = std::cos(angle * 0.5f);
    } else {
        x = y = z = 0.0f;
        w = 1.0f;
    }
}

// The whole turns are counted in float and truncated with truncf rather than an int cast, so
// that angles too large for an int (or not numbers) cannot overflow the conversion. Near a
// multiple of two pi the rounded turn count can be one off, leaving the result a few units in
// the last place outside [0, two pi); the final fold brings it back (a result of exactly two
// pi becomes 0).
float NormaliseAngle(float a) {
    if (a >= ORN_TWO_PI) {
        a = a - ORN_TWO_PI * std::trunc(a * ORN_ONE_OVER_TWO_PI);
    } else if (a < 0.0f) {
        a = a - ORN_TWO_PI * std::trunc(a * ORN_ONE_OVER_TWO_PI - 1.0f);
    } else {
        return a;
    }
    if (a >= ORN_TWO_PI)
        a -= ORN_TWO_PI;
    else if (a < 0.0f)
        a += ORN_TWO_PI;
    return a;
}

float GetAngleDifference(float a, float b) {
    float d = NormaliseAngle(b) - NormaliseAngle(a);
    if (d > ORN_PI)
        d -= ORN_TWO_PI;
    else if (d < -ORN_PI)
        d += ORN_TWO_PI;
    return d;
}

void ByteReverseVector(OrnVector3& v) {
    ByteReverse(v.x);
    ByteReverse(v.y);
    ByteReverse(v.z);
}

void ByteReverseVector(OrnVector4& v) {
    ByteReverse(v.x);
    ByteReverse(v.y);
    ByteReverse(v.z);
    ByteReverse(v.w);
}
