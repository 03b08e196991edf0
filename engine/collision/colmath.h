// Vector helpers of the collision code. The cross product here is the textbook one (the
// engine's Cross is negated); normalising gives the zero vector for a vector too short to
// normalise, where the engine's Normalise leaves it as it is.
#pragma once
#include <cmath>

#include "engine/core/math/matrix.h"
#include "engine/core/math/vector.h"

// Squared length at or below which a direction counts as zero.
#define ORN_COLLISION_NORMAL_EPSILON 0.000001f

inline OrnVector3 ColCross(const OrnVector3& a, const OrnVector3& b) {
    return OrnVector3(a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x);
}

inline OrnVector3 ColNormalised(const OrnVector3& v) {
    float sq = Dot(v, v);
    if (!(sq > ORN_COLLISION_NORMAL_EPSILON)) return OrnVector3(0.0f, 0.0f, 0.0f);
    return v * (1.0f / std::sqrt(sq));
}

// Rescales to unit length in place, keeping the fourth word.
inline void ColNormaliseInPlace(OrnVector3& v) {
    OrnVector3 n = ColNormalised(v);
    v.x = n.x;
    v.y = n.y;
    v.z = n.z;
}

inline OrnVector3 ColMin(const OrnVector3& a, const OrnVector3& b) {
    return OrnVector3(a.x < b.x ? a.x : b.x, a.y < b.y ? a.y : b.y, a.z < b.z ? a.z : b.z);
}

inline OrnVector3 ColMax(const OrnVector3& a, const OrnVector3& b) {
    return OrnVector3(a.x > b.x ? a.x : b.x, a.y > b.y ? a.y : b.y, a.z > b.z ? a.z : b.z);
}

// Row vector times matrix, translation included.
inline OrnVector3 ColTransformPoint(const OrnVector3& p, const Matrix& m) {
    return OrnVector3(p.x * m.m[0][0] + p.y * m.m[1][0] + p.z * m.m[2][0] + m.m[3][0],
                      p.x * m.m[0][1] + p.y * m.m[1][1] + p.z * m.m[2][1] + m.m[3][1],
                      p.x * m.m[0][2] + p.y * m.m[1][2] + p.z * m.m[2][2] + m.m[3][2]);
}

inline float ColClamp01(float v) {
    return v < 0.0f ? 0.0f : (v > 1.0f ? 1.0f : v);
}

inline void ColSetIdentity(Matrix* m) {
    for (int r = 0; r < 4; r++)
        for (int c = 0; c < 4; c++)
            m->m[r][c] = r == c ? 1.0f : 0.0f;
}
