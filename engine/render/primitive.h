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

// Primitive types: the low three bits choose the primitive (2 line strip, 4 triangle strip,
// 5 triangle fan; any other begins nothing, so its vertices are not drawn).
enum OrnPrimType {
    kOrnPrimLineStrip = 2,
    kOrnPrimTriangleStrip = 4,
    kOrnPrimTriangleFan = 5,
    kOrnPrimDebugLines = 9, // low bits 1: the debug line view draws nothing
    kOrnPrimStrip = 12,     // low bits 4: a triangle strip, as the game's callers pass it
};

// Starts a run of primitives of a type (OrnPrimType) and resets the current vertex; flags are
// not read.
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
// Draws quads of four vertices each (in strip order) with the current primitive type, as
// OrnBegin(4) and four OrnSetPosition calls per quad would with each vertex's attributes made
// current first, but sent to the pipe in one go. The current vertex is then the last one.
void OrnDrawQuads(const OrnPrimVertex* vertices, int quads);
// The attributes the next vertex will carry (for tests).
const OrnPrimVertex& OrnPrimitive_CurrentVertex();
