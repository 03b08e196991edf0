#pragma once
// Vectors as the tests write them: one helper for every test program, so that test files
// built together in one unit never define it twice.
#include "engine/core/math/vector.h"

inline OrnVector3 V(float x, float y, float z) {
    return OrnVector3(x, y, z);
}

inline OrnVector3 Xyz(const OrnVector4& v) {
    return OrnVector3(v.x, v.y, v.z);
}
