/*
 * Draws a laser beam as two crossed ribbons and a row of glow sprites, all in world space.
 * LaserBeam_Draw sets the material and clears the model transform, then sends the ribbons and
 * lastly the glow, whose length-dependent count comes from LaserBeam_GlowCount. Nothing is kept
 * between calls.
 */
#include "game/effects/laserbeam.h"

#include <algorithm>

#include "engine/core/math/nyxmath.h"
#include "engine/render/blitter.h"
#include "engine/render/material.h"
#include "engine/render/view.h"
#include "game/physics/gametools.h"

namespace {
const float kRibbonHalfWidth = 30.0f;
const float kGlowSpacing = 20.0f;
const int kGlowMax = 20;

OrnVector3 CrossRH(const OrnVector3& a, const OrnVector3& b) {
    return OrnVector3(a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x);
}

void Vertex(Blitter_TriStrip& v, const OrnVector3& at, const OrnVector3& colour, float u, float t) {
    v.position[0] = at.x;
    v.position[1] = at.y;
    v.position[2] = at.z;
    v.colour[0] = colour.x;
    v.colour[1] = colour.y;
    v.colour[2] = colour.z;
    v.colour[3] = 1.0f;
    v.u = u;
    v.v = t;
}

// A ribbon from the tail a (in the colour) to the head b (black), spread by w either side; u0
// and u1 its two texture columns.
void Ribbon(const OrnVector3& a, const OrnVector3& b, const OrnVector3& w, const OrnVector3& colour,
            float u0, float u1) {
    const OrnVector3 black(0.0f, 0.0f, 0.0f);
    Blitter_TriStrip strip[4];
    Vertex(strip[0], b + w, black, u0, 0.0f);
    Vertex(strip[1], b - w, black, u1, 0.0f);
    Vertex(strip[2], a + w, colour, u0, 1.0f);
    Vertex(strip[3], a - w, colour, u1, 1.0f);
    strip[0].Draw(4, 1.0f);
}
} // namespace

int LaserBeam_GlowCount(float length) {
    const float n = length / kGlowSpacing;
    // A NaN or a huge length is held to the bounds before the conversion.
    if (!(n >= 1.0f)) return 1;
    // The cap is also the size of the glow array in LaserBeam_Draw, so its loop stays in bounds.
    // Below it the fraction is cut: a length of 130 gives 6.5, so 6.
    if (n >= float(kGlowMax)) return kGlowMax;
    return int(n);
}

void LaserBeam_Draw(Material* material, const OrnVector3& tail, const OrnVector3& beam,
                    const OrnVector3& glowFrom, const OrnVector3& velocity,
                    const OrnVector3& tailColour, float age, float fade) {
    if (material) material->Use();
    if (View::pCurrentView) View::pCurrentView->SetLocalToWorldMatrix(nullptr);
    // The product is (vz, 0, -vx), always horizontal. For a vertical flight it is zero, and this
    // ribbon collapses to a line while the upright one keeps its width vector.
    const OrnVector3 side =
        Tools_NormaliseOrZero(CrossRH(OrnVector3(0.0f, 1.0f, 0.0f), velocity)) * kRibbonHalfWidth;
    const OrnVector3 up(0.0f, kRibbonHalfWidth, 0.0f);
    const OrnVector3 head = tail + beam;
    Ribbon(tail, head, side, tailColour, 0.0f, 0.25f);
    Ribbon(tail, head, up, tailColour, 0.75f, 1.0f);
    const int n = LaserBeam_GlowCount(beam.Magnitude());
    Blitter_Particle glow[kGlowMax];
    for (int i = 0; i < n; i++) {
        // Runs from 0 to just short of 1: with 4 sprites it is 0, 0.25, 0.5 and 0.75, so none sits
        // at the far end.
        const float t = float(i) / float(n);
        const OrnVector3 at = glowFrom + beam * t;
        // The cap of 0.2 is reached once age times t is 0.5; the sprite at t = 0 stays black.
        const float c = fade * std::min(0.4f * age * t, 0.2f);
        Blitter_Particle& q = glow[i];
        q.position[0] = at.x;
        q.position[1] = at.y;
        q.position[2] = at.z;
        q.colour[0] = q.colour[1] = q.colour[2] = c;
        q.colour[3] = 1.0f;
        q.halfSize = 30.0f * (0.8f + t);
        q.frame = 0;
        q.rotation = 2.0f * kPi * age * t;
    }
    glow[0].Draw(n);
}
