/*
 * Keeps a ring of ribbon cross-sections behind a moving point and draws them as one strip. Update
 * lets the newest section follow the owner until he is the spacing away from where it was laid,
 * then lays another, dropping the oldest when the ring is full. Draw copies the sections, oldest
 * first, into the vertex array and works out their fade. One of the Init methods comes first, and
 * Deinit gives back the storage and the material; Reset just empties the ring.
 */
#include "game/effects/surfacetrail.h"

#include <cmath>

#include "engine/core/globals.h"
#include "engine/core/heap.h"
#include "engine/render/blitter.h"
#include "engine/render/material.h"
#include "game/effects/effectmaterial.h"
#include "game/effects/effectmemory.h"
#include "game/physics/gametools.h"

namespace {
bool gMaterialWarned = false;

} // namespace

void SurfaceTrail::InitPoints(const char* materialName, float w, float spacing, int maxPoints,
                              FalloffType fall, float spread) {
    material = Effects_CreateMaterial(materialName, "SurfaceTrail", &gMaterialWarned);
    width = w;
    spacingSquared = spacing * spacing;
    vToggle = false;
    capacity = count = start = 0;
    points = nullptr;
    vertices = nullptr;
    systemBlocks = false;
    falloff = fall;
    spreadRate = spread;
    if (maxPoints <= 0) return;
    // capacity stays 0 when the storage can't be had; Update then returns at once, so count stays
    // 0 and Draw stops too.
    if (Effects_AllocRibbon(maxPoints, &points, &vertices, &systemBlocks)) capacity = maxPoints;
}

void SurfaceTrail::InitLength(const char* materialName, float w, float length, float spacing,
                              FalloffType fall, float spread) {
    // No division by a spacing of 0: such a trail holds no point.
    int n = spacing > 0.0f ? int(length / spacing) : 0;
    InitPoints(materialName, w, spacing, n, fall, spread);
}

// The ribbon runs across both the normal n and the travel direction d, so side has unit length
// only when n does too and stands at right angles to d.
void SurfaceTrail::Place(SurfaceTrailPoint* p, const OrnVector3& centre, const OrnVector3& d,
                         const OrnVector3& n) {
    OrnVector3 u = Tools_NormaliseOrZero(d);
    p->side = Cross(n, u);
    OrnVector3 half = p->side * (width * 0.5f);
    p->edgeA = centre - half;
    p->edgeB = centre + half;
}

void SurfaceTrail::Update(const OrnVector3& position, const OrnVector3& normal,
                          OrnVector4& colour) {
    if (capacity <= 0) return;
    if (count == 0) {
        Live(0).position = position;
        count = 1;
        return;
    }
    SurfaceTrailPoint& newest = Live(count - 1);
    OrnVector3 d = newest.position - position;
    if (d.MagnitudeSquared() < spacingSquared) {
        // The edges and colour follow the owner, but position stays where the section was laid, so
        // slow movement still adds up to the spacing.
        Place(&newest, position, d, normal);
        newest.colour = colour;
    } else {
        if (count == capacity) {
            start = (start + 1) % capacity;
            count--;
        }
        SurfaceTrailPoint& p = Live(count);
        count++;
        p.position = position;
        Place(&p, position, d, normal);
        p.colour = colour;
        p.v = vToggle ? 0.0f : 1.0f;
        vToggle = !vToggle;
        // The first point had no direction when it was laid, so it gets its edges now. vToggle has
        // just flipped: after a Reset the second point takes 1 and the first takes 0.
        if (count == 2) {
            SurfaceTrailPoint& first = Live(0);
            Place(&first, first.position, first.position - position, normal);
            first.colour = colour;
            first.v = vToggle ? 0.0f : 1.0f;
        }
    }
    if (spreadRate > 0.0f) {
        float step = spreadRate * gUpdateTimeDelta;
        for (int i = 0; i < count; i++) {
            SurfaceTrailPoint& p = Live(i);
            p.edgeA -= p.side * step;
            p.edgeB += p.side * step;
        }
    }
}

void SurfaceTrail::Reset() {
    count = start = 0;
    vToggle = false;
}

void SurfaceTrail::Deinit() {
    if (material) material->Destroy();
    material = nullptr;
    Effects_FreeBlock(points, systemBlocks);
    Effects_FreeBlock(vertices, systemBlocks);
    points = nullptr;
    vertices = nullptr;
    capacity = start = count = 0;
}

float SurfaceTrail::Falloff(int i) const {
    // i / count stays below 1: with four points the linear values are 0, 0.25, 0.5 and 0.75.
    float t = count > 0 ? float(i) / float(count) : 0.0f;
    if (falloff == Sine) return sinf(t * 1.5707964f);
    if (falloff == Squared) return t * t;
    return t;
}

void SurfaceTrail::Draw() {
    if (count < 2 || !vertices) return;
    for (int i = 0; i < count; i++) {
        const SurfaceTrailPoint& p = Live(i);
        float t = Falloff(i);
        for (int side = 0; side < 2; side++) {
            const OrnVector3& e = side ? p.edgeB : p.edgeA;
            Blitter_TriStrip& b = vertices[2 * i + side];
            b.position[0] = e.x;
            b.position[1] = e.y + t;
            b.position[2] = e.z;
            b.colour[0] = p.colour.x;
            b.colour[1] = p.colour.y;
            b.colour[2] = p.colour.z;
            b.colour[3] = p.colour.w * t;
            b.u = float(side);
            b.v = p.v;
        }
    }
    Effects_UseMaterial(material);
    vertices[0].Draw(2 * count, 1.0f);
}
