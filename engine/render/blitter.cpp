/*
 * Turns arrays of records into GX primitives, written vertex by vertex in vertex format 1. A draw
 * picks a vertex-descriptor mode and then sends, between GXBegin and GXEnd, exactly the attributes
 * of that mode. Images, untextured rectangles and the 2D fan switch the current view to a 640 x
 * 512 orthographic space for the draw and hand its former mode back afterwards. Particles take the
 * camera axes from that same view. The blit counter grows by one per primitive, not per vertex.
 */
#include "engine/render/blitter.h"

#include <cmath>

#include "console/gx/gx.h"
#include "engine/render/gp.h"
#include "engine/render/material.h"
#include "engine/render/renderstate.h"
#include "engine/render/view.h"

int pCounterBlitsDrawn = 0;

static const float defaultUV[4][2] = {{0, 0}, {1, 0}, {0, 1}, {1, 1}};

void Blitter_InitModule() {
    pCounterBlitsDrawn = 0;
}

// Position, colour bytes, texture coordinates: one vertex of vertex descriptor mode 0.
static void Vertex(float x, float y, float z, const float* c, float u, float v) {
    // GX reads the vertex stream purely by position, so these three writes must keep the order
    // position, colour, texture coordinate.
    GXPosition3f32(x, y, z);
    GXColor4u8(View_ColourByte(c[0]), View_ColourByte(c[1]), View_ColourByte(c[2]),
               View_ColourByte(c[3]));
    GXTexCoord2f32(u, v);
}

void Blitter_Line3D::Draw(int count, float) {
    Orn_SetVDMode(kOrnVDColourTex);
    for (int i = 0; i < count; i++) {
        const Blitter_Line3D& l = this[i];
        GXBegin(GX_LINES, GX_VTXFMT1, 2);
        // Lines have no texture coordinates of their own, but mode 0 expects one with each vertex;
        // without the zeros the following data would be misread.
        Vertex(l.start[0], l.start[1], l.start[2], l.startColour, 0, 0);
        Vertex(l.end[0], l.end[1], l.end[2], l.endColour, 0, 0);
        GXEnd();
        pCounterBlitsDrawn++;
    }
}

void Blitter_RotatedCorners(float a, float uv[4][2]) {
    for (int i = 0; i < 4; i++) {
        float u = defaultUV[i][0], v = defaultUV[i][1];
        if (a != 0.0f) {
            float c = std::cos(a), s = std::sin(a);
            // A turn about the texture centre: with a quarter turn (cos 0, sin 1) the corner (0,
            // 0) becomes (0.5 + 0.5, 0.5 - 0.5) = (1, 0). Corners may leave the 0 to 1 range at
            // other angles.
            uv[i][0] = 0.5f + c * (u - 0.5f) - s * (v - 0.5f);
            uv[i][1] = 0.5f + s * (u - 0.5f) + c * (v - 0.5f);
        } else {
            uv[i][0] = u;
            uv[i][1] = v;
        }
    }
}

// The four corners of a camera-facing quad, in strip order: left-top, left-bottom,
// right-top, right-bottom; uv holds left-top, right-top, left-bottom, right-bottom.
static void ParticleQuad(const Blitter_Particle& p, const float uv[4][2]) {
    const Matrix& cam = View::pCurrentView->cameraMatrix;
    OrnVector3 R = cam.GetXAxis(), U = cam.GetYAxis();
    OrnVector3 P(p.position[0], p.position[1], p.position[2]);
    float s = p.halfSize;
    // The camera's right and up axes span the quad, so it faces the viewer; halfSize is half an
    // edge, so 2 gives a quad 4 units wide when the axes have unit length.
    OrnVector3 lt = P + (U - R) * s, lb = P - (U + R) * s, rt = P + (U + R) * s,
               rb = P - (U - R) * s;
    GXBegin(GX_TRIANGLESTRIP, GX_VTXFMT1, 4);
    Vertex(lt.x, lt.y, lt.z, p.colour, uv[0][0], uv[0][1]);
    Vertex(lb.x, lb.y, lb.z, p.colour, uv[2][0], uv[2][1]);
    Vertex(rt.x, rt.y, rt.z, p.colour, uv[1][0], uv[1][1]);
    Vertex(rb.x, rb.y, rb.z, p.colour, uv[3][0], uv[3][1]);
    GXEnd();
}

void Blitter_Particle::Draw(int count) {
    // ParticleQuad reads the current view without a check, so both particle draws must stop here
    // when there is none.
    if (!View::pCurrentView) return;
    Orn_SetVDMode(kOrnVDColourTex);
    for (int i = 0; i < count; i++) {
        float uv[4][2];
        Blitter_RotatedCorners(this[i].rotation, uv);
        ParticleQuad(this[i], uv);
        pCounterBlitsDrawn++;
    }
}

void Blitter_Particle::DrawFrames(int count, float frameWidth) {
    if (!View::pCurrentView) return;
    Orn_SetVDMode(kOrnVDColourTex);
    for (int i = 0; i < count; i++) {
        // Frames lie side by side in one texture row: frameWidth 0.25 and frame 2 give u from 0.5
        // to 0.75. The frame number is not wrapped here, and the record's rotation has no effect
        // in this draw.
        float ua = frameWidth * float(this[i].frame), ub = frameWidth * float(this[i].frame + 1);
        float uv[4][2] = {{ua, 0}, {ub, 0}, {ua, 1}, {ub, 1}};
        ParticleQuad(this[i], uv);
        pCounterBlitsDrawn++;
    }
}

void Blitter_Image::Draw(int count, float scale) {
    View* view = View::pCurrentView;
    if (!view) return;
    Orn_SetVDMode(kOrnVDColourTex);
    bool was2D = view->SetOrtho(true, 640.0f, 512.0f);
    view->SetLocalToWorldMatrix(nullptr);
    for (int i = 0; i < count; i++) {
        const Blitter_Image& r = this[i];
        float l = r.left, t = r.top, rt = r.right, b = r.bottom;
        // Scaling keeps the centre fixed: left 100, right 200 and scale 1.5 give centre 150 and
        // half width 75, so 75 to 225.
        if (scale != 1.0f) {
            float cx = 0.5f * (l + rt), cy = 0.5f * (t + b);
            float hw = 0.5f * (rt - l) * scale, hh = 0.5f * (b - t) * scale;
            l = cx - hw;
            rt = cx + hw;
            t = cy - hh;
            b = cy + hh;
        }
        GXBegin(GX_TRIANGLESTRIP, GX_VTXFMT1, 4);
        Vertex(l, t, r.depth, r.colour, r.ua, r.va);
        Vertex(l, b, r.depth, r.colour, r.ua, r.vb);
        Vertex(rt, t, r.depth, r.colour, r.ub, r.va);
        Vertex(rt, b, r.depth, r.colour, r.ub, r.vb);
        GXEnd();
        pCounterBlitsDrawn++;
    }
    view->SetOrtho(was2D, 640.0f, 512.0f);
}

unsigned char Blitter_UntexturedAlpha(unsigned int colour) {
    // 128 becomes 255 and 64 becomes 127; values above 128 would exceed a byte and are held at
    // 255.
    unsigned int a = ((colour >> 24) & 0xFF) * 255 / 128;
    return (unsigned char)(a > 255 ? 255 : a);
}

void Blitter_UntexturedImage::Draw(int count) {
    View* view = View::pCurrentView;
    if (!view) return;
    // This mode has no texture coordinate, so the vertices below are written directly instead of
    // through Vertex, which would send one too many attributes.
    Orn_SetVDMode(kOrnVDColour);
    Material::UseNone(-1);
    bool was2D = view->SetOrtho(true, 640.0f, 512.0f);
    view->SetLocalToWorldMatrix(nullptr);
    for (int i = 0; i < count; i++) {
        const Blitter_UntexturedImage& r = this[i];
        u8 red = u8(r.colour), green = u8(r.colour >> 8), blue = u8(r.colour >> 16);
        u8 alpha = Blitter_UntexturedAlpha(r.colour);
        GXBegin(GX_TRIANGLESTRIP, GX_VTXFMT1, 4);
        GXPosition3f32(r.left, r.top, r.depth);
        GXColor4u8(red, green, blue, alpha);
        GXPosition3f32(r.left, r.bottom, r.depth);
        GXColor4u8(red, green, blue, alpha);
        GXPosition3f32(r.right, r.top, r.depth);
        GXColor4u8(red, green, blue, alpha);
        GXPosition3f32(r.right, r.bottom, r.depth);
        GXColor4u8(red, green, blue, alpha);
        GXEnd();
        pCounterBlitsDrawn++;
    }
    view->SetOrtho(was2D, 640.0f, 512.0f);
}

void Blitter_TriStrip::Draw(int count, float) {
    Orn_SetVDMode(kOrnVDColourTex);
    // The whole array is one strip, and GXBegin takes a 16-bit vertex count, so only the low 16
    // bits of count are used; zero draws nothing.
    u16 n = u16(count & 0xFFFF);
    if (n == 0) return;
    // Draw mode 3 joins the same vertices as a line strip instead of filling triangles.
    GXBegin(gRenderState.drawMode == 3 ? GX_LINESTRIP : GX_TRIANGLESTRIP, GX_VTXFMT1, n);
    for (int i = 0; i < n; i++)
        Vertex(this[i].position[0], this[i].position[1], this[i].position[2], this[i].colour,
               this[i].u, this[i].v);
    GXEnd();
    pCounterBlitsDrawn++;
}

static void Fan(const Blitter_TriFan* f, int count) {
    u16 n = u16(count & 0xFFFF);
    if (n == 0) return;
    GXBegin(GX_TRIANGLEFAN, GX_VTXFMT1, n);
    for (int i = 0; i < n; i++)
        Vertex(f[i].position[0], f[i].position[1], f[i].position[2], f[i].colour, f[i].u, f[i].v);
    GXEnd();
    pCounterBlitsDrawn++;
}

// In 3D mode the fan is drawn as it stands, in the view's current mode (as strips are).
void Blitter_TriFan::Draw(int count, float unused) {
    View* view = View::pCurrentView;
    // An orthographic view goes through Draw2D, which sets the 640 x 512 space first. Without a
    // current view the fan is still drawn, whereas Draw2D itself draws nothing then.
    if (view && view->ortho) {
        Draw2D(count, unused);
        return;
    }
    Orn_SetVDMode(kOrnVDColourTex);
    Fan(this, count);
}

void Blitter_TriFan::Draw2D(int count, float) {
    View* view = View::pCurrentView;
    if (!view) return;
    Orn_SetVDMode(kOrnVDColourTex);
    bool was2D = view->SetOrtho(true, 640.0f, 512.0f);
    Fan(this, count);
    view->SetOrtho(was2D, 640.0f, 512.0f);
}
