// The particle generator: drift and phase, the wrapped places and the two ways of drawing.
#include "engine/fx/particlegen.h"

#include <cmath>

#include "engine/core/math/matrix.h"
#include "engine/core/math/random.h"
#include "engine/render/blitter.h"
#include "engine/render/gp.h"
#include "engine/render/material.h"
#include "engine/render/view.h"

// Draws a drifting particle field that is rebuilt from a fixed random sequence at each draw.
// Update advances the shared drift offset and path phase, Draw turns them and the camera position
// into one wrapped shift, and Place applies that shift to each particle for DrawLines or
// DrawQuads. Init must come first, and Deinit gives the material back. Because the sequence
// restarts from the same seed, Place has to run for each particle in order, even for one that is
// then skipped.
bool gbDrawParticles = true;
bool gbMakeParticlesStandOut = false;

namespace {

enum { kLineBatch = 60 };

float Clamp01(float v) {
    return v < 0.0f ? 0.0f : v > 1.0f ? 1.0f : v;
}

// v wrapped into 0 .. size (size > 0).
float Wrap(float v, float size) {
    // The remainder keeps the sign of v, so a negative one is moved up by one size: with size 10,
    // 23 gives 3 and -3 gives 7.
    v -= size * truncf(v / size);
    return v < 0.0f ? v + size : v;
}

void SetColour(float* out, const OrnVector4& c) {
    if (gbMakeParticlesStandOut) {
        out[0] = out[1] = out[2] = out[3] = 1.0f;
        return;
    }
    out[0] = c.x;
    out[1] = c.y;
    out[2] = c.z;
    out[3] = c.w;
}

} // namespace

void OrnParticleGen::Init(OrnParticleGenType* type, Material* m) {
    genType = type;
    material = m;
    // A material passed in gains a reference, which pairs with the Destroy call in Deinit. The old
    // pointer is overwritten without being released, so call Deinit before a second Init.
    if (m)
        m->referenceCount++;
    else if (type && type->materialName)
        material = Material::Create(type->materialName);
    for (int i = 0; i < 3; i++)
        velocity[i] = offset[i] = 0.0f;
    phase = 0.0f;
    widthScale = 1.0f;
    centre = OrnVector3(0, 0, 0);
}

void OrnParticleGen::Deinit() {
    if (material) material->Destroy();
    material = nullptr;
}

void OrnParticleGen::Update() {
    if (!genType) return;
    float dt = gDisplay.frameTime;
    for (int i = 0; i < 3; i++)
        offset[i] += (velocity[i] + genType->drift[i]) * dt;
    phase += genType->phaseRate * dt;
    // A period of 0 or below leaves the phase at 0 instead of dividing by it.
    if (genType->period > 0.0f)
        phase -= genType->period * truncf(phase / genType->period);
    else
        phase = 0.0f;
}

void OrnParticleGen::Draw(View* view, Vector* camera, Vector* reference) {
    Draw(view, camera ? camera->ToVector3() : OrnVector3(0, 0, 0),
         reference ? reference->ToVector3() : OrnVector3(0, 0, 0));
}

void OrnParticleGen::Draw(View* view, const OrnVector3& a, const OrnVector3& b) {
    if (!gbDrawParticles || !view || !genType) return;
    centre = a;
    float r = genType->radius;
    OrnVector3 c = a + view->cameraMatrix.GetZAxis() * r;
    Matrix translation;
    translation.SetIdentity();
    translation.SetTranslation(c);
    view->SetLocalToWorldMatrix(&translation);
    // A radius of 0 or below has no cube to wrap into: nothing is drawn.
    if (r > 0.0f && genType->count > 0) {
        // Subtracting the cube's centre cancels the camera's movement. With r 10 and a random
        // value of 15, a centre at 0 gives 15 - 10 = 5; a centre at 3 wraps the shift to 17, and
        // 15 + 17 = 32 wraps to 12, giving 2, which is again 5 in the world.
        OrnVector3 w = b - c + OrnVector3(offset[0], offset[1], offset[2]);
        w = OrnVector3(Wrap(w.x, 2 * r), Wrap(w.y, 2 * r), Wrap(w.z, 2 * r));
        if (genType->drawMode == 1) DrawLines(view, w);
        if (genType->drawMode == 2) DrawQuads(view, w);
    }
    view->SetLocalToWorldMatrix(nullptr);
}

void OrnParticleGen::Place(int* seed, const OrnVector3& w, OrnVector3* out, float* fade) const {
    const OrnParticleGenType* t = genType;
    float r = t->radius;
    float period = t->period > 0.0f ? t->period : 0.0f;
    float p = OrnRand_Float(seed, 0.0f, period) + phase;
    // One subtraction is enough, as both parts lie below the period. With period 8, 6.5 + 3 = 9.5
    // becomes 1.5: path point 1 plus half the step to the next point.
    if (p >= period) p -= period; // keeps the path index inside the table
    if (p < 0.0f) p = 0.0f;
    int k = int(p);
    float f = p - float(k);
    const float* point = t->path ? t->path + 6 * k : nullptr;
    float v[3];
    const float wrap[3] = {w.x, w.y, w.z};
    for (int i = 0; i < 3; i++) {
        float x = OrnRand_Float(seed, 0.0f, 2 * r) + wrap[i];
        x -= 2 * r * truncf(x / (2 * r));
        x -= r;
        if (point) x += point[i] + f * point[3 + i];
        v[i] = x;
    }
    *out = OrnVector3(v[0], v[1], v[2]);
    // The fade follows the squared distance: with r 10, a particle 5 away keeps 1 - 25/100 = 0.75.
    // It reaches 0 at r, so alpha-faded particles are already invisible where they wrap from one
    // cube face to the opposite one.
    float d = v[0] * v[0] + v[1] * v[1] + v[2] * v[2];
    *fade = 1.0f - (d < r * r ? d : r * r) / (r * r);
}

void OrnParticleGen::DrawLines(View* view, const OrnVector3& w) {
    const OrnParticleGenType* t = genType;
    float r = t->radius;
    if (!(t->bottom - r <= centre.y && centre.y <= t->top + r)) return;
    Material::UseNone(-1);
    Blitter_Line3D batch[kLineBatch];
    int n = 0;
    int seed = 0;
    for (int i = 0; i < t->count; i++) {
        OrnVector3 p;
        float s;
        Place(&seed, w, &p, &s);
        float top = p.y + t->halfHeight;
        // The line fades out over one unit beyond either limit, judged by its upper end: 0.3 above
        // t->top leaves a layer of 0.7.
        float a = Clamp01(t->bottom - top), b = Clamp01(top - t->top);
        float layer = 1.0f - (a + b < 1.0f ? a + b : 1.0f);
        Blitter_Line3D& l = batch[n++];
        l.start[0] = l.end[0] = p.x;
        l.start[2] = l.end[2] = p.z;
        l.start[1] = p.y + t->halfHeight;
        l.end[1] = p.y - t->halfHeight;
        SetColour(l.startColour, t->colours[0]);
        SetColour(l.endColour, t->colours[1]);
        l.startColour[3] *= s * layer;
        l.endColour[3] *= s * layer;
        // A full batch goes out at once, so 130 lines are drawn as 60, 60 and, after the loop, 10.
        if (n == kLineBatch) {
            batch[0].Draw(n, t->lineWidth * widthScale);
            n = 0;
        }
    }
    if (n) batch[0].Draw(n, t->lineWidth * widthScale);
}

void OrnParticleGen::DrawQuads(View* view, const OrnVector3& w) {
    const OrnParticleGenType* t = genType;
    float r = t->radius;
    if (!(t->bottom - r <= centre.y && centre.y <= t->top + r)) return;
    if (material) material->Use();
    bool additive = material && (material->blend == kMaterialBlendAdditive ||
                                 material->blend == kMaterialBlendSubtractive);
    OrnVector3 h = view->cameraMatrix.GetYAxis() * t->halfHeight;
    OrnVector3 wx = view->cameraMatrix.GetXAxis() * t->halfWidth;
    int seed = 0;
    for (int i = 0; i < t->count; i++) {
        OrnVector3 p;
        float s;
        Place(&seed, w, &p, &s);
        if (p.y < t->bottom || p.y > t->top) continue;
        Blitter_TriStrip strip[4];
        // The corners are in strip order, and the bits of k give the texture corner: k 2 is u 0, v
        // 1. Building them from the camera's axes keeps the quad facing the viewer.
        const OrnVector3 corners[4] = {p + h - wx, p + h + wx, p - h - wx, p - h + wx};
        for (int k = 0; k < 4; k++) {
            strip[k].position[0] = corners[k].x;
            strip[k].position[1] = corners[k].y;
            strip[k].position[2] = corners[k].z;
            strip[k].u = float(k & 1);
            strip[k].v = float(k >> 1);
            SetColour(strip[k].colour, t->colours[k]);
            // For these two blends the fade is added to red, green and blue and alpha stays as it
            // is; otherwise it scales alpha.
            if (additive) {
                for (int j = 0; j < 3; j++)
                    strip[k].colour[j] += s;
            } else {
                strip[k].colour[3] *= s;
            }
        }
        strip[0].Draw(4, 0.0f);
    }
}
