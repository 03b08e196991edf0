// Vectors, quaternions and angles: the engine's single-precision 3D math value types.
#pragma once
#include <cmath>

class Matrix;

// Squared length at or below which a vector is too short to normalise.
#define ORN_NORMALISE_EPSILON 0.000001f

#define ORN_TWO_PI 6.2831855f
#define ORN_PI 3.1415927f
#define ORN_HALF_PI 1.5707964f
#define ORN_ONE_OVER_TWO_PI 0.15915494f

// Pi for code that works in radians.
constexpr float kPi = ORN_PI;

// Three floats in a 16-byte slot: copies carry the fourth float along, arrays have a 16-byte
// stride. Arithmetic results leave the fourth float without meaning.
class OrnVector3 {
  public:
    float x, y, z;
    float w; // carried along by copies

    OrnVector3() = default;
    OrnVector3(float ax, float ay, float az) : x(ax), y(ay), z(az), w(0.0f) {}

    OrnVector3 operator+(const OrnVector3& v) const {
        return OrnVector3(x + v.x, y + v.y, z + v.z);
    }
    OrnVector3 operator-(const OrnVector3& v) const {
        return OrnVector3(x - v.x, y - v.y, z - v.z);
    }
    OrnVector3 operator-() const { return OrnVector3(-x, -y, -z); }
    OrnVector3 operator*(float s) const { return OrnVector3(x * s, y * s, z * s); }
    OrnVector3& operator+=(const OrnVector3& v) {
        x += v.x;
        y += v.y;
        z += v.z;
        return *this;
    }
    OrnVector3& operator-=(const OrnVector3& v) {
        x -= v.x;
        y -= v.y;
        z -= v.z;
        return *this;
    }
    OrnVector3& operator*=(float s) {
        x *= s;
        y *= s;
        z *= s;
        return *this;
    }
    void Set(float ax, float ay, float az) {
        x = ax;
        y = ay;
        z = az;
    }

    float Magnitude() const { return std::sqrt(x * x + y * y + z * z); }
    float MagnitudeSquared() const { return x * x + y * y + z * z; }
    // Normalises in place and returns the former length; a vector too short to normalise is
    // left as it is and 0 is returned.
    float Normalise();

    static const OrnVector3 zero;
    static const OrnVector3 one;
    static const OrnVector3 up;
};
static_assert(sizeof(OrnVector3) == 16, "OrnVector3 keeps its 16-byte slot");

inline OrnVector3 operator*(float s, const OrnVector3& v) {
    return v * s;
}
inline float Dot(const OrnVector3& a, const OrnVector3& b) {
    return a.x * b.x + a.y * b.y + a.z * b.z;
}

// The unit vector, or (0, 0, 0) for a vector too short to normalise.
OrnVector3 Normalise(const OrnVector3& v);
// The negated textbook cross product: Cross(X, Y) is -Z.
OrnVector3 Cross(const OrnVector3& a, const OrnVector3& b);
// The component of a along n (n of unit length).
OrnVector3 NProjection(const OrnVector3& a, const OrnVector3& n);
OrnVector3 Min(const OrnVector3& a, const OrnVector3& b);
OrnVector3 Max(const OrnVector3& a, const OrnVector3& b);

class OrnVector4 {
  public:
    float x, y, z, w; // as a colour: red, green, blue, alpha

    OrnVector4() = default;
    OrnVector4(float ax, float ay, float az, float aw) : x(ax), y(ay), z(az), w(aw) {}
    void Set(float ax, float ay, float az, float aw) {
        x = ax;
        y = ay;
        z = az;
        w = aw;
    }

    static const OrnVector4 zero;
    static const OrnVector4 one;
};

// Four floats with matrix transforms; w is the homogeneous coordinate.
class Vector {
  public:
    float x, y, z, w;

    OrnVector3 ToVector3() const { return OrnVector3(x, y, z); }
    OrnVector4 ToVector4() const { return OrnVector4(x, y, z, w); }
    // Stores v's x, y, z normalised into this vector and returns their length (w untouched);
    // a vector too short to normalise leaves this unchanged and returns 0.
    float Normalise(Vector* v);
    // this = (v.x, v.y, v.z, 1) times m, all four columns.
    void ApplyMatrix(Vector* v, Matrix* m);
    // this.xyz = v.xyz times m's upper 3x3; w untouched.
    void ApplyRotMatrix(Vector* v, Matrix* m);
};

// A rotation quaternion: vector part x, y, z, scalar w; identity (0, 0, 0, 1).
class QuatRotation {
  public:
    float x, y, z, w;
    // From a rotation vector (axis times angle).
    void ConvertVector(const OrnVector3& r);
};

// a wrapped into [0, two pi).
float NormaliseAngle(float a);
// The signed smallest turn from a to b, in [-pi, pi].
float GetAngleDifference(float a, float b);

// Byte-order reversal of each float component, for little-endian data files.
void ByteReverseVector(OrnVector3& v);
void ByteReverseVector(OrnVector4& v);
