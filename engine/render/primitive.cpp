/*
 * Sends vertices to the GX pipe from a single current vertex held in file statics. OrnPrimitive
 * comes first: it picks the type, resets that vertex and selects the immediate vertex mode.
 * OrnBegin then opens a primitive, the attribute setters merely store, and OrnSetPosition writes
 * out the position with the stored attributes, which carry over to later vertices. OrnDrawQuads
 * takes a whole array instead and leaves its last vertex current.
 */
#include "engine/render/primitive.h"

#include "console/gx/gx.h"
#include "engine/render/gp.h"
#include "engine/render/view.h"

// Normal straight up along y, opaque white, texture coordinates 0.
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
    // GX takes a 16-bit count, so 65536 would become 0. Exactly this many OrnSetPosition calls
    // must follow, as the pipe waits for that number of vertices.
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
    // GX expects the attributes of a vertex in this fixed order: position, normal, colour, texture
    // coordinates.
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

void OrnDrawQuads(const OrnPrimVertex* vertices, int quads) {
    if (quads <= 0) return;
    // Done before the paths split so that both leave the same state; for 3 quads it is vertex 11.
    // The test above keeps the index from going negative.
    currentVertex = vertices[4 * quads - 1];
    // The block path below submits triangle strips only, so other types go vertex by vertex.
    if (currentPrim != kOrnPrimTriangleStrip) {
        for (int q = 0; q < quads; q++) {
            OrnBegin(4);
            for (int k = 0; k < 4; k++) {
                const OrnPrimVertex& v = vertices[4 * q + k];
                GXPosition3f32(v.x, v.y, v.z);
                GXNormal3f32(v.nx, v.ny, v.nz);
                GXColor4u8(v.r, v.g, v.b, v.a);
                GXTexCoord2f32(v.u, v.v);
            }
            OrnEnd();
        }
        return;
    }
    // Converted to the pipe's direct vertices a block at a time.
    enum { kBlockQuads = 64 };
    GXDirectVertex block[4 * kBlockQuads];
    for (int first = 0; first < quads; first += kBlockQuads) {
        // The last block may be short: 150 quads go out as 64, 64 and 22.
        const int n = quads - first < kBlockQuads ? quads - first : kBlockQuads;
        for (int i = 0; i < 4 * n; i++) {
            const OrnPrimVertex& v = vertices[4 * first + i];
            GXDirectVertex& d = block[i];
            d.pos[0] = v.x;
            d.pos[1] = v.y;
            d.pos[2] = v.z;
            d.nrm[0] = v.nx;
            d.nrm[1] = v.ny;
            d.nrm[2] = v.nz;
            d.clr[0] = v.r;
            d.clr[1] = v.g;
            d.clr[2] = v.b;
            d.clr[3] = v.a;
            d.tex[0] = v.u;
            d.tex[1] = v.v;
        }
        // Takes the number of quads, not of vertices.
        GXSubmitQuadStrips(GX_VTXFMT1, block, n);
    }
}
