#include "engine/render/primitive.h"

#include "console/gx/gx.h"
#include "engine/render/gp.h"
#include "engine/render/view.h"

static const OrnPrimVertex defaultVertex = {0, 0, 0, 0, 1, 0, 255, 255, 255, 255, 0, 0};
static OrnPrimVertex currentVertex = defaultVertex;
static int currentPrim = kOrnPrimTriangleStrip;

const OrnPrimVertex& OrnPrimitive_CurrentVertex() {
    return currentVertex;
}

void OrnPrimitive(int type, int) {
    currentPrim = type & 7;
    currentVertex = defaultVertex;
    Orn_SetVDMode(kOrnVDImmediate);
}

void OrnSetMatrix(const Matrix& m) {
    if (View::pCurrentView) View::pCurrentView->SetLocalToWorldMatrix(const_cast<Matrix*>(&m));
}

void OrnBegin(int count) {
    u16 n = u16(count & 0xFFFF);
    switch (currentPrim) {
    case kOrnPrimLineStrip:
        GXBegin(GX_LINESTRIP, GX_VTXFMT1, n);
        break;
    case kOrnPrimTriangleStrip:
        GXBegin(GX_TRIANGLESTRIP, GX_VTXFMT1, n);
        break;
    case kOrnPrimTriangleFan:
        GXBegin(GX_TRIANGLEFAN, GX_VTXFMT1, n);
        break;
    default:
        break; // no primitive: the vertices that follow are not drawn
    }
}

void OrnSetColour(float r, float g, float b, float a) {
    currentVertex.r = View_ColourByte(r);
    currentVertex.g = View_ColourByte(g);
    currentVertex.b = View_ColourByte(b);
    currentVertex.a = View_ColourByte(a);
}

void OrnSetColour(const OrnVector4& c) {
    OrnSetColour(c.x, c.y, c.z, c.w);
}

void OrnSetTexCoord1(float u, float v) {
    currentVertex.u = u;
    currentVertex.v = v;
}

void OrnSetNormal(const OrnVector3& n) {
    currentVertex.nx = n.x;
    currentVertex.ny = n.y;
    currentVertex.nz = n.z;
}

void OrnSetPosition(float x, float y, float z) {
    OrnPrimVertex& v = currentVertex;
    v.x = x;
    v.y = y;
    v.z = z;
    GXPosition3f32(v.x, v.y, v.z);
    GXNormal3f32(v.nx, v.ny, v.nz);
    GXColor4u8(v.r, v.g, v.b, v.a);
    GXTexCoord2f32(v.u, v.v);
}

void OrnSetPosition(const OrnVector3& p) {
    OrnSetPosition(p.x, p.y, p.z);
}

// The pipe draws a primitive when its last vertex arrives: there is nothing to end.
void OrnEnd() {}
