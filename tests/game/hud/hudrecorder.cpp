#include "tests/game/hud/hudrecorder.h"

#include "engine/core/math/matrix.h"
#include "engine/render/blitter.h"
#include "engine/render/material.h"
#include "engine/render/primitive.h"
#include "tests/game/linkfakes.h"

namespace HudRecorder {
bool on = false;
std::vector<RecordedQuad> quads;
namespace {
std::string material;
Matrix matrix = Matrix::identity;
RecordedQuad pending;
int corner = 0;
float colour[4];
float uv[2];
} // namespace

// Starting again discards the previous recording, so copy any results still needed first. Colour
// and texture coordinate keep their last values, unlike the material and matrix.
void Start() {
    // "No material" comes through the link fakes' hook of Material::UseNone.
    LinkFakes::hooks.useNoMaterial = [](int) { material.clear(); };
    quads.clear();
    material.clear();
    matrix = Matrix::identity;
    corner = 0;
    on = true;
}

void Stop() {
    // The quads stay in place after stopping, so they can be read until the next start.
    LinkFakes::hooks.useNoMaterial = nullptr;
    on = false;
}

std::vector<RecordedQuad> With(const std::string& name) {
    std::vector<RecordedQuad> out;
    for (const RecordedQuad& q : quads)
        if (q.material == name) out.push_back(q);
    return out;
}
} // namespace HudRecorder

using namespace HudRecorder;

extern "C" {
// These names follow the linker's wrap convention around the mangled C++ symbols, so C linkage is
// needed to keep them from being mangled again. A member function's object becomes an explicit
// first parameter.
void __real__ZN8Material3UseEv(Material* self);
void __real__Z12OrnSetMatrixRK6Matrix(const Matrix& m);
void __real__Z8OrnBegini(int count);
void __real__Z12OrnSetColourffff(float r, float g, float b, float a);
void __real__Z15OrnSetTexCoord1ff(float u, float v);
void __real__Z14OrnSetPositionfff(float x, float y, float z);
void __real__Z6OrnEndv();
void __real__Z12OrnDrawQuadsPK13OrnPrimVertexi(const OrnPrimVertex* vertices, int quads);
void __real__ZN13Blitter_Image4DrawEif(Blitter_Image* self, int count, float scale);

void __wrap__ZN8Material3UseEv(Material* self) {
    if (on) {
        // A null material records as the empty name, the same as no material.
        material = self ? self->name : "";
        return;
    }
    __real__ZN8Material3UseEv(self);
}
void __wrap__Z12OrnSetMatrixRK6Matrix(const Matrix& m) {
    if (on) {
        matrix = m;
        return;
    }
    __real__Z12OrnSetMatrixRK6Matrix(m);
}
void __wrap__Z8OrnBegini(int count) {
    if (on) {
        corner = 0;
        pending = RecordedQuad{};
        pending.material = material;
        return;
    }
    __real__Z8OrnBegini(count);
}
void __wrap__Z12OrnSetColourffff(float r, float g, float b, float a) {
    if (on) {
        colour[0] = r, colour[1] = g, colour[2] = b, colour[3] = a;
        return;
    }
    __real__Z12OrnSetColourffff(r, g, b, a);
}
void __wrap__Z15OrnSetTexCoord1ff(float u, float v) {
    if (on) {
        uv[0] = u, uv[1] = v;
        return;
    }
    __real__Z15OrnSetTexCoord1ff(u, v);
}
void __wrap__Z14OrnSetPositionfff(float x, float y, float z) {
    if (on) {
        // Corners past the fourth are counted but not stored, which keeps the writes inside the
        // arrays.
        if (corner < 4) {
            const OrnVector3 p = matrix.TransformPoint(OrnVector3(x, y, z));
            pending.x[corner] = p.x;
            pending.y[corner] = p.y;
            pending.u[corner] = uv[0];
            pending.v[corner] = uv[1];
            // Each corner overwrites the one colour a quad has, so a shaded quad keeps the colour
            // of its last stored corner.
            for (int i = 0; i < 4; i++)
                pending.colour[i] = colour[i];
        }
        corner++;
        return;
    }
    __real__Z14OrnSetPositionfff(x, y, z);
}
void __wrap__Z6OrnEndv() {
    if (on) {
        quads.push_back(pending);
        return;
    }
    __real__Z6OrnEndv();
}
// A batch of quads is recorded as the calls it stands for (its colours as bytes / 255).
void __wrap__Z12OrnDrawQuadsPK13OrnPrimVertexi(const OrnPrimVertex* vertices, int count) {
    if (on) {
        for (int q = 0; q < count; q++) {
            __wrap__Z8OrnBegini(4);
            for (int k = 0; k < 4; k++) {
                // Four vertices make a quad: q = 2 reads vertices 8 to 11.
                const OrnPrimVertex& v = vertices[4 * q + k];
                __wrap__Z12OrnSetColourffff(v.r / 255.0f, v.g / 255.0f, v.b / 255.0f, v.a / 255.0f);
                __wrap__Z15OrnSetTexCoord1ff(v.u, v.v);
                __wrap__Z14OrnSetPositionfff(v.x, v.y, v.z);
            }
            __wrap__Z6OrnEndv();
        }
        return;
    }
    __real__Z12OrnDrawQuadsPK13OrnPrimVertexi(vertices, count);
}
void __wrap__ZN13Blitter_Image4DrawEif(Blitter_Image* self, int count, float scale) {
    if (on) {
        for (int k = 0; k < count; k++) {
            const Blitter_Image& r = self[k];
            RecordedQuad q{};
            q.material = material;
            q.blit = true;
            // Left top, left bottom, right top, right bottom: strip order. The stored edges are
            // used as they are, without the matrix or the scale.
            const float xs[4] = {r.left, r.left, r.right, r.right};
            const float ys[4] = {r.top, r.bottom, r.top, r.bottom};
            const float us[4] = {r.ua, r.ua, r.ub, r.ub};
            const float vs[4] = {r.va, r.vb, r.va, r.vb};
            for (int i = 0; i < 4; i++) {
                q.x[i] = xs[i], q.y[i] = ys[i], q.u[i] = us[i], q.v[i] = vs[i];
                q.colour[i] = r.colour[i];
            }
            quads.push_back(q);
        }
        return;
    }
    __real__ZN13Blitter_Image4DrawEif(self, count, scale);
}
}
