/*
 * Keeps a ring buffer of trail points and turns it into two strips at draw time. One of the two
 * Init methods must run first, since it sets up the storage that Update fills and Draw reads;
 * Deinit gives the storage back, while Reset only empties the ring. Index 0 of Live is the oldest
 * point, count - 1 the newest.
 */
#include "game/effects/smoketrail.h"

#include <cmath>

#include "engine/core/heap.h"
#include "engine/render/blitter.h"
#include "engine/render/material.h"
#include "game/effects/effectmaterial.h"
#include "game/effects/effectmemory.h"
#include "game/physics/gametools.h"

namespace {
bool gMaterialWarned = false;

} // namespace

void SmokeTrail::InitPoints(const char* materialName, float w, float spacing, int maxPoints) {
    material = Effects_CreateMaterial(materialName, "SmokeTrail", &gMaterialWarned);
    width = w;
    spacingSquared = spacing * spacing;
    vToggle = false;
    capacity = count = start = 0;
    points = nullptr;
    vertices = nullptr;
    systemBlocks = false;
    if (maxPoints <= 0) return;
    // The capacity is set only once the storage exists, so a failed allocation leaves a trail that
    // Update and Draw pass over.
    if (Effects_AllocRibbon(maxPoints, &points, &vertices, &systemBlocks)) capacity = maxPoints;
}

void SmokeTrail::InitLength(const char* materialName, float w, float length, float spacing) {
    // No division by a spacing of 0: such a trail holds no point.
    int n = spacing > 0.0f ? int(length / spacing) : 0;
    InitPoints(materialName, w, spacing, n);
}

void SmokeTrail::SetEdges(SmokeTrailPoint* p, const OrnVector3& centre, const OrnVector3& d,
                          const OrnVector3& n) {
    // When d has no length, or n runs parallel to it, side becomes zero and that strip collapses
    // onto the centre.
    OrnVector3 u = Tools_NormaliseOrZero(d);
    OrnVector3 side = Cross(n, u) * (width * 0.5f);
    OrnVector3 up = n * (width * 0.5f);
    p->sideA = centre - side;
    p->sideB = centre + side;
    p->upperA = centre - up;
    p->upperB = centre + up;
}

void SmokeTrail::Update(const OrnVector3& position, const OrnVector3& direction,
                        const OrnVector4& colour) {
    if (capacity <= 0) return;
    if (count == 0) {
        Live(0).position = position;
        count = 1;
        return;
    }
    SmokeTrailPoint& newest = Live(count - 1);
    // Distance is measured from where the newest point was laid. Stretching moves its edges but
    // not its position, so short steps add up until the spacing is reached.
    OrnVector3 d = newest.position - position;
    if (d.MagnitudeSquared() < spacingSquared) {
        // The head stretches to the emitter until a point is laid.
        SetEdges(&newest, position, d, direction);
        newest.colour = colour;
        return;
    }
    // A full ring gives up its oldest point, and Live(count) then names the slot just freed: with
    // capacity 4 and start 0, start becomes 1, count 3, and the slot is (1 + 3) % 4 = 0.
    if (count == capacity) {
        start = (start + 1) % capacity;
        count--;
    }
    SmokeTrailPoint& p = Live(count);
    count++;
    p.position = position;
    SetEdges(&p, position, d, direction);
    p.colour = colour;
    p.v = vToggle ? 0.0f : 1.0f;
    vToggle = !vToggle;
    // The first point was laid without a direction, so its edges, colour and v are filled in now.
    // vToggle has just flipped, which gives it the opposite v to the second point and keeps the
    // alternation whole.
    if (count == 2) {
        SmokeTrailPoint& first = Live(0);
        SetEdges(&first, first.position, d, direction);
        first.colour = colour;
        first.v = vToggle ? 0.0f : 1.0f;
    }
}

void SmokeTrail::Fade(float factor) {
    for (int i = 0; i < count; i++)
        Live(i).colour.w *= factor;
}

void SmokeTrail::Reset() {
    count = start = 0;
    vToggle = false;
}

void SmokeTrail::Deinit() {
    if (material) material->Destroy();
    material = nullptr;
    Effects_FreeBlock(points, systemBlocks);
    Effects_FreeBlock(vertices, systemBlocks);
    points = nullptr;
    vertices = nullptr;
    capacity = start = count = 0;
}

void SmokeTrail::DrawStrip(bool upper) {
    for (int i = 0; i < count; i++) {
        const SmokeTrailPoint& p = Live(i);
        // Opacity rises from the oldest end: four points get 0, 0.25, 0.5 and 0.75.
        float t = float(i) / float(count);
        for (int side = 0; side < 2; side++) {
            const OrnVector3& e = upper ? (side ? p.upperB : p.upperA) : (side ? p.sideB : p.sideA);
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

void SmokeTrail::Draw() {
    if (count < 2 || !vertices) return;
    // Both strips are built in the same vertex store, so one is drawn before the next overwrites
    // it.
    DrawStrip(false);
    DrawStrip(true);
}
