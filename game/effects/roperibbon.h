// A rope hung between two points: its sagging curve, the two crossed textured ribbons it is
// drawn with (one strip of 16 vertex pairs each), and the spin matrix of a wheel running on
// it. The zip line and the flying platform share it.
#pragma once
#include "engine/core/math/matrix.h"
#include "engine/core/math/vector.h"

class Blitter_TriStrip;

enum { kRopePoints = 16, kRopeStripVertices = 2 * kRopePoints };

struct RopeCurve {
    OrnVector3 start;
    OrnVector3 end;
    float dip; // how far the middle sags below the straight line

    // The point at fraction t: the straight line, lowered by dip x sin(pi t).
    OrnVector3 CalcRopePos(float t) const;
    float Length() const { return (end - start).Magnitude(); }
    // The unit vector from start to end; zero when the ends (nearly) coincide.
    OrnVector3 Forward() const;
    // The horizontal ribbon's half width: normalise((start - end) x up) x radius, or zero.
    OrnVector3 Across(float radius) const;
    // The vertical ribbon in one strip from v 0: for point i the pair P - (0, r, 0) (u 0) and
    // P + (0, r, 0) (u 1), both at v = i x step, white. step = 0.01 x L / 16, so the texture
    // repeats once every 100 units of rope.
    void FillVertical(Blitter_TriStrip* strip, float radius) const;
    // Replaces only the strip's positions with the horizontal ribbon's, P - w and P + w.
    void PlaceHorizontal(Blitter_TriStrip* strip, float radius) const;
};

// Moves a rider along a rope of this length (position 0 .. 1 of it) at speed for dt; one
// that runs past tEnd forwards, or before tStart backwards, stops dead there.
void Rope_MoveAlong(float* position, float* speed, float dt, float length, float tStart,
                    float tEnd);

// A turn about a point instead of the origin: translate by -o, turn, translate back (a node
// or sub-object spinning about its own centre).
Matrix Spin_AboutOrigin(const OrnVector4& origin, Matrix turn);
// The local matrix of a wheel turned by angle about the pitch axis through its own centre o.
Matrix Rope_WheelMatrix(const OrnVector4& origin, float angle);
// The wheel's angle after one step; once past 2 pi, 2 pi less.
float Rope_AdvanceWheel(float angle, float step);
