/*
 * Keeps ripples in a fixed block of records and draws each as a textured square in the xz plane.
 * EmitRipple takes a slot by moving front down towards buffer, Update dims, moves and expires the
 * records, and Draw sends what remains. The live records are the unbroken run from front up to
 * end: front equal to end means none, front equal to buffer means full.
 */
#include "game/effects/ripple.h"

#include <cmath>

#include "engine/core/heap.h"
#include "engine/core/math/nyxmath.h"
#include "engine/core/math/random.h"
#include "engine/render/boundingvolume.h"
#include "engine/render/material.h"
#include "engine/render/view.h"
#include "engine/scene/propdescriptor.h"
#include "game/effects/effectmaterial.h"
#include "game/framework/gameglobals.h"

namespace {
const float kBrightnessPerSecond = 0.6667f;
const float kTiny = 0.000001f;
BoundingVolume gRippleBounds;
bool gMaterialWarned = false;

void SetCorner(Blitter_TriStrip& c, const OrnVector3& p, float u, float v) {
    c.position[0] = p.x;
    c.position[1] = p.y;
    c.position[2] = p.z;
    c.colour[0] = c.colour[1] = c.colour[2] = c.colour[3] = 1.0f;
    c.u = u;
    c.v = v;
}

void Move(Blitter_TriStrip& c, float dx, float dz) {
    c.position[0] += dx;
    c.position[2] += dz;
}
} // namespace

Matrix Ripple::classMatrix;

void Ripple::Init() {
    OrnProp::Init();
    buffer = ORN_NEW Record[kMaxRipples];
    // If the allocation fails, front and end are null too, and the other methods return early on
    // the null buffer.
    end = buffer ? buffer + kMaxRipples : nullptr;
    front = end;
    material = Effects_CreateMaterial("fx_Ripple", "Ripple", &gMaterialWarned);
    gRippleBounds = BoundingVolume{};
    for (int i = 0; i < 3; i++)
        gRippleBounds.min[i] = i == 1 ? -50.0f : -200.0f;
    gRippleBounds.size[0] = gRippleBounds.size[2] = 400.0f;
    gRippleBounds.size[1] = 100.0f;
    // Half the diagonal of the 400 x 100 x 400 box, about 287.2, so the sphere reaches its
    // corners.
    gRippleBounds.radius = sqrtf(200.0f * 200.0f * 2.0f + 50.0f * 50.0f);
    // The descriptor keeps a pointer, so the bounds must outlive this call; they are a file-level
    // object that all ripple props share.
    if (descriptor) descriptor->boundingVolume = &gRippleBounds;
}

void Ripple::LoadDone() {
    OrnProp::LoadDone();
    matrix = &classMatrix;
}

void Ripple::Deinit() {
    OrnProp::Deinit();
    if (buffer) OrnHeap::FreeFromAnyHeap(buffer, nullptr, 0);
    buffer = front = end = nullptr;
    if (material) material->Destroy();
    material = nullptr;
}

void Ripple::EmitRipple(const OrnVector3& pos, float size, float life) {
    // When the block is full the new ripple is dropped and the live ones are left alone.
    if (!buffer || front <= buffer) return;
    front--;
    Record& r = *front;
    r.endTime = gb.levelTime + life;
    const float s = size;
    // Listed in zigzag order, as a four-vertex triangle strip needs. Size is half the side: 3
    // gives a square 6 units wide.
    const OrnVector3 local[4] = {OrnVector3(-s, 0, s), OrnVector3(s, 0, s), OrnVector3(-s, 0, -s),
                                 OrnVector3(s, 0, -s)};
    const float uv[4][2] = {{0, 0}, {1, 0}, {0, 1}, {1, 1}};
    float yaw = OrnRand_Float(-float(M_PI), float(M_PI));
    for (int i = 0; i < 4; i++)
        SetCorner(r.corners[i], NyxMath_RotateVectorByYaw(local[i], yaw) + pos, uv[i][0], uv[i][1]);
    OrnVector3 origin = matrix ? matrix->GetTranslation() : OrnVector3(0, 0, 0);
    OrnVector3 g(r.corners[0].position[0] - origin.x, 0.0f, r.corners[0].position[2] - origin.z);
    float sq = g.MagnitudeSquared();
    // The test is on the squared length and avoids dividing by zero when the corner has no
    // horizontal offset from the origin.
    if (sq > kTiny) g = g * (1.0f / sqrtf(sq));
    r.growth = g * (0.5f * size);
}

void Ripple::Update() {
    if (!buffer) return;
    const float now = gb.levelTime;
    for (Record* r = front; r < end; r++) {
        if (now <= r->endTime) {
            // Full brightness until 1.5 seconds remain, then a linear fall: 0.75 seconds left
            // gives about 0.5. Only red, green and blue are dimmed; alpha stays 1.
            float k = kBrightnessPerSecond * (r->endTime - now);
            k = k < 0.0f ? 0.0f : (k > 1.0f ? 1.0f : k);
            for (Blitter_TriStrip& c : r->corners)
                c.colour[0] = c.colour[1] = c.colour[2] = k;
            // The four corners move apart a quarter turn from each other: the square grows
            // and stays a square.
            float x = r->growth.x, z = r->growth.z;
            Move(r->corners[0], x, z);
            Move(r->corners[1], z, -x);
            Move(r->corners[2], -z, x);
            Move(r->corners[3], -x, -z);
        } else {
            // Fills the gap with the front record, which this pass has already updated, so none is
            // skipped or updated twice. If slots 17 to 19 are live and 18 expires, 17 moves into
            // 18 and front becomes 18. The records' order is not kept.
            if (r != front) *r = *front;
            front++;
        }
    }
}

void Ripple::Draw() {
    if (!buffer || front == end) return;
    View* view = View::pCurrentView;
    // The corners already include the emit position, so the prop's matrix is not passed on.
    if (view) view->SetLocalToWorldMatrix(nullptr);
    Effects_UseMaterial(material);
    for (Record* r = front; r < end; r++)
        r->corners[0].Draw(4, 1.0f);
}
