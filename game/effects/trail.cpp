/*
 * Stores ribbon cross-sections in a ring and draws them as one strip. AddPoint writes at head,
 * Update fades the points from tail onwards and moves tail past those that reach 0, and Draw walks
 * the same range. Init has to run first, and Draw binds no material, so the owner sets one
 * beforehand.
 */
#include "game/effects/trail.h"

#include "engine/core/globals.h"
#include "engine/render/blitter.h"
#include "engine/render/view.h"

namespace {
u32 Next(u32 i) {
    return (i + 1) & (Trail::kRingSize - 1);
}
} // namespace

void Trail::Init(Matrix* followedMatrix, float fadeSeconds) {
    followed = followedMatrix;
    fadeTime = fadeSeconds;
    head = tail = 0;
}

void Trail::AddPoint(const OrnVector3& edgeA, const OrnVector3& edgeB, const OrnVector4& colour,
                     float v) {
    // One slot stays empty, since head == tail means an empty ring.
    if (Next(head) == tail) return;
    TrailPoint& p = points[head];
    p.edgeA = edgeA;
    p.edgeB = edgeB;
    p.colour = colour;
    p.v = v;
    head = Next(head);
}

// With a fade time of 0.5 and a frame of 0.02 seconds, alpha drops by 0.04 an update, so a point
// at 1 lasts about 25.
void Trail::Update() {
    // Without a positive fade time the points keep their alpha (and no division by it).
    float step = fadeTime > 0.0f ? gUpdateTimeDelta / fadeTime : 0.0f;
    for (u32 i = tail; i != head; i = Next(i)) {
        TrailPoint& p = points[i];
        float a = p.colour.w - step;
        if (a < 0.0f) a = 0.0f;
        p.colour.w = a;
        if (a == 0.0f) tail = Next(i);
        p.colour.x = p.colour.y = p.colour.z = a;
    }
}

void Trail::Draw() {
    if (View::pCurrentView) View::pCurrentView->SetLocalToWorldMatrix(followed);
    Blitter_TriStrip vertices[2 * kRingSize];
    int n = 0;
    for (u32 i = tail; i != head; i = Next(i)) {
        const TrailPoint& p = points[i];
        for (int side = 0; side < 2; side++) {
            Blitter_TriStrip& b = vertices[n++];
            const OrnVector3& e = side == 0 ? p.edgeA : p.edgeB;
            b.position[0] = e.x;
            b.position[1] = e.y;
            b.position[2] = e.z;
            b.colour[0] = p.colour.x;
            b.colour[1] = p.colour.y;
            b.colour[2] = p.colour.z;
            b.colour[3] = p.colour.w;
            b.u = float(side);
            b.v = p.v;
        }
    }
    // n grows by two a point, so the first count to pass is 4, from two points.
    if (n >= 3) vertices[0].Draw(n, 1.0f);
}
