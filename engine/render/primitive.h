// Immediate-mode primitives: a primitive type, then vertices one at a time with the current
// colour, texture coordinates and normal, each emitted by setting its position. The caller
// makes the material current first.
#pragma once
#include "engine/core/math/matrix.h"
#include "engine/core/math/vector.h"

struct OrnPrimVertex {
    float x, y, z;
    float nx, ny, nz;
    unsigned char r, g, b, a;
    float u, v;
};

void OrnPrimitive(int type, int flags);
void OrnSetMatrix(const Matrix& m);
void OrnBegin(int count);
// Colours are 255 x component, truncated and limited to 0..255.
void OrnSetColour(float r, float g, float b, float a);
void OrnSetColour(const OrnVector4& c);
void OrnSetTexCoord1(float u, float v);
void OrnSetNormal(const OrnVector3& n);
void OrnSetPosition(float x, float y, float z);
void OrnSetPosition(const OrnVector3& p);
void OrnEnd();
// The attributes the next vertex will carry (for tests).
const OrnPrimVertex& OrnPrimitive_CurrentVertex();
