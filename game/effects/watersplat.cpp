/*
 * Runs a flat textured square that grows and fades, with the alpha of its first vertex doubling as
 * the pool's free mark. Start writes all four vertices and the texture angle, Update moves and
 * fades them in place, and Draw sends them out unchanged, turning the material's texture matrix
 * instead.
 */
#include "game/effects/watersplat.h"

#include <cmath>

#include "engine/core/globals.h"
#include "engine/core/math/random.h"
#include "engine/render/material.h"

namespace {
const float kSpreadSpeed = 200.0f;
const float kTiny = 0.000001f;
const float kSplatHalf = 50.0f;
const float kSplatScatter = 25.0f;
const float kSplatLift = 5.0f;
const float kSplatAlpha = 0.75f;
const float kTwoPi = 6.2831853f;
} // namespace

void WaterSplat::Start(const OrnVector3& at) {
    const float cx = at.x + OrnRand_Float(-kSplatScatter, kSplatScatter);
    const float cz = at.z + OrnRand_Float(-kSplatScatter, kSplatScatter);
    const float cy = at.y + kSplatLift;
    static const float corners[4][2] = {{-1, -1}, {1, -1}, {-1, 1}, {1, 1}};
    for (int k = 0; k < 4; k++) {
        Blitter_TriStrip& v = vertex[k];
        v.position[0] = cx + corners[k][0] * kSplatHalf;
        v.position[1] = cy;
        v.position[2] = cz + corners[k][1] * kSplatHalf;
        v.u = corners[k][0] > 0.0f ? 1.0f : 0.0f;
        v.v = corners[k][1] > 0.0f ? 1.0f : 0.0f;
        v.colour[0] = v.colour[1] = v.colour[2] = 1.0f;
        v.colour[3] = kSplatAlpha;
    }
    angle = OrnRand_Float(0.0f, kTwoPi);
}

void WaterSplat_StartFirstFree(WaterSplat* splats, int count, const OrnVector3& at) {
    for (int i = 0; i < count; i++) {
        // The exact test works because Update clamps alpha to 0; the owner has to zero it before
        // the pool's first use.
        if (splats[i].vertex[0].colour[3] != 0.0f) continue;
        splats[i].Start(at);
        return;
    }
}

void WaterSplat::Update() {
    const float dt = gUpdateTimeDelta;
    for (int i = 0; i < 4; i++) {
        Blitter_TriStrip& v = vertex[i];
        // Alpha falls by 1 a second, so a splat started at 0.75 lives about 0.75 seconds.
        v.colour[3] -= dt;
        if (v.colour[3] < 0.0f) v.colour[3] = 0.0f;
        // Away from the opposite corner, as already moved in this update.
        const Blitter_TriStrip& o = vertex[3 - i];
        float e[3] = {o.position[0] - v.position[0], o.position[1] - v.position[1],
                      o.position[2] - v.position[2]};
        const float sq = e[0] * e[0] + e[1] * e[1] + e[2] * e[2];
        // k shrinks the diagonal e to this update's step: 4 units for a 0.02 second frame, however
        // long the diagonal is. Corners that coincide stay put, which avoids a division by 0.
        const float k = sq > kTiny ? kSpreadSpeed * dt / sqrtf(sq) : 0.0f;
        for (int c = 0; c < 3; c++)
            v.position[c] -= e[c] * k;
    }
}

void WaterSplat::Draw(Material* m) {
    if (m) {
        // Turn the texture about its centre: uv' = (uv - c) R + c.
        Matrix t;
        t.SetIdentity();
        t.SetRotationRoll(angle);
        const float cx = 0.5f, cy = 0.5f;
        t.m[3][0] = cx - (cx * t.m[0][0] + cy * t.m[1][0]);
        t.m[3][1] = cy - (cx * t.m[0][1] + cy * t.m[1][1]);
        t.m[3][2] = 0.0f;
        m->textureMatrix = t;
        m->flags |= kMaterialDirty;
        m->Use();
    } else {
        Material::UseNone(-1);
    }
    vertex[0].Draw(4, 1.0f);
}
