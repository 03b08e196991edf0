/*
 * Samples a sagging curve between two points, lays ribbons along it and moves riders and wheels.
 * Both ribbon builders take the same 16 points from CalcRopePos. FillVertical writes whole
 * vertices while PlaceHorizontal changes positions alone, so a strip must be filled before it is
 * placed. The wheel functions do not use the curve.
 */
#include "game/effects/roperibbon.h"

#include <cmath>

#include "engine/render/blitter.h"

namespace {

const float kTiny = 1e-6f;
const float kTextureStep = 0.01f / float(kRopePoints);

OrnVector3 NormaliseOrZero(const OrnVector3& v) {
    // The limit applies to the squared length, so vectors up to about 0.001 long count as zero.
    const float sq = v.MagnitudeSquared();
    return sq > kTiny ? v * (1.0f / std::sqrt(sq)) : OrnVector3(0.0f, 0.0f, 0.0f);
}

void SetPosition(Blitter_TriStrip& v, const OrnVector3& p) {
    v.position[0] = p.x;
    v.position[1] = p.y;
    v.position[2] = p.z;
}

} // namespace

OrnVector3 RopeCurve::CalcRopePos(float t) const {
    OrnVector3 p = start + (end - start) * t;
    // With both ends at height 10 and a dip of 2, the middle hangs at 8 and the ends stay put.
    p.y -= dip * std::sin(kPi * t);
    return p;
}

OrnVector3 RopeCurve::Forward() const {
    return NormaliseOrZero(end - start);
}

OrnVector3 RopeCurve::Across(float radius) const {
    // A rope along +x gives (0, 0, -1) x radius. A vertical rope has no horizontal direction, so
    // the result is zero and the horizontal ribbon has no width.
    const OrnVector3 d = start - end;
    // d x (0, 1, 0)
    return NormaliseOrZero(OrnVector3(-d.z, 0.0f, d.x)) * radius;
}

void RopeCurve::FillVertical(Blitter_TriStrip* strip, float radius) const {
    const float step = kTextureStep * Length();
    const OrnVector3 up(0.0f, radius, 0.0f);
    for (int i = 0; i < kRopePoints; i++) {
        // Dividing by 15 rather than 16 makes the last point land on t = 1, the rope's end.
        const OrnVector3 p = CalcRopePos(float(i) / float(kRopePoints - 1));
        for (int k = 0; k < 2; k++) {
            Blitter_TriStrip& v = strip[2 * i + k];
            SetPosition(v, k == 0 ? p - up : p + up);
            for (float& c : v.colour)
                c = 1.0f;
            v.u = float(k);
            v.v = float(i) * step;
        }
    }
}

void RopeCurve::PlaceHorizontal(Blitter_TriStrip* strip, float radius) const {
    const OrnVector3 w = Across(radius);
    for (int i = 0; i < kRopePoints; i++) {
        const OrnVector3 p = CalcRopePos(float(i) / float(kRopePoints - 1));
        SetPosition(strip[2 * i], p - w);
        SetPosition(strip[2 * i + 1], p + w);
    }
}

// Position is a fraction of the rope, hence the division; length must not be 0. At speed 5, a dt
// of 0.1 on 50 units adds 0.01. Each limit is tested only when moving towards it.
void Rope_MoveAlong(float* position, float* speed, float dt, float length, float tStart,
                    float tEnd) {
    *position += dt * *speed / length;
    if (*speed > 0.0f && *position > tEnd) {
        *position = tEnd;
        *speed = 0.0f;
    } else if (*speed < 0.0f && *position < tStart) {
        *position = tStart;
        *speed = 0.0f;
    }
}

Matrix Spin_AboutOrigin(const OrnVector4& o, Matrix turn) {
    Matrix m = Matrix::identity;
    m.SetTranslation(OrnVector3(-o.x, -o.y, -o.z));
    m.Multiply4x4(&m, &turn);
    Matrix back = Matrix::identity;
    back.SetTranslation(OrnVector3(o.x, o.y, o.z));
    m.Multiply4x4(&m, &back);
    return m;
}

Matrix Rope_WheelMatrix(const OrnVector4& o, float angle) {
    Matrix r = Matrix::identity;
    r.SetRotationPitch(angle);
    return Spin_AboutOrigin(o, r);
}

// Subtracts a single turn, so a step must not exceed 2 pi: 6.2 + 0.2 becomes about 0.117. Negative
// angles are left as they are.
float Rope_AdvanceWheel(float angle, float step) {
    angle += step;
    if (angle > 2.0f * kPi) angle -= 2.0f * kPi;
    return angle;
}
