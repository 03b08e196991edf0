// Rolling motion: on the ground the velocity follows the slope and the model turns like a ball
// about a horizontal axis at right angles to the motion, by an angle that grows with the speed.
#include <algorithm>
#include <cmath>

#include "engine/core/globals.h"
#include "engine/core/heap.h"
#include "engine/render/model.h"
#include "game/physics/movementobject.h"

namespace {

// The textbook cross product a x b (the engine's Cross is its negation).
OrnVector3 RightHandedCross(const OrnVector3& a, const OrnVector3& b) {
    return OrnVector3(a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x);
}

} // namespace

void MovementObject::SetRolling(const OrnVector3& pivot, const OrnVector3& offset) {
    if (!rolling) {
        const bool system = OrnHeap::Current() == nullptr;
        rolling = ORN_NEW MovementRolling();
        if (!rolling) return;
        rolling->systemBlock = system;
        rolling->enabled = true;
        rolling->axis = OrnVector3(0, 0, 1);
        rolling->angle = 0.0f;
    }
    rolling->pivot = pivot;
    rolling->offset = offset;
}

void MovementObject::EnableRolling(bool on) {
    if (rolling) rolling->enabled = on;
}

void MovementObject::UpdateRolling() {
    if (!rolling) return;
    const float dt = gUpdateTimeDelta;
    MovementRolling& roll = *rolling;

    if (contactFlags & kContactGround) {
        // Gravity again, so that its part along the slope drives the ball.
        vel.y += gravity * dt;
        const OrnVector3 n = groundResult.normal;
        float dn = std::min(Dot(vel, n), 0.0f);
        vel -= n * dn;
        if (vel.MagnitudeSquared() < 0.0001f) {
            roll.angle = 0.0f;
        } else {
            roll.axis = Normalise(OrnVector3(vel.z, 0.0f, -vel.x));
            float c = std::fabs(Dot(Normalise(vel), n));
            // A ball without a radius has no turning to show.
            roll.angle =
                radius > 0.0f ? (1.0f - c) * dt * vel.Magnitude() / (ORN_HALF_PI * radius) : 0.0f;
        }
    }
    // An airborne ball keeps its last axis and angle.

    Matrix* m = model ? &model->placement : matrix;
    if (!m) return; // nothing to place

    Matrix turn = Matrix::identity;
    turn.SetRotateAroundAxis(roll.axis, roll.angle);
    m->Multiply3x3(m, &turn);

    // Rows renormalised as they are: X and Y made unit length, Z rebuilt from them.
    OrnVector3 x = Normalise(m->GetXAxis());
    OrnVector3 y = Normalise(m->GetYAxis());
    m->SetXAxis(x);
    m->SetYAxis(y);
    m->SetZAxis(RightHandedCross(x, y));

    // The model-space pivot stays at pos + pivot - offset while the model turns about it.
    const OrnVector3& p = roll.pivot;
    OrnVector3 z = m->GetZAxis();
    OrnVector3 turnedBack = x * -p.x + y * -p.y + z * -p.z;
    m->SetTranslation(pos + p + turnedBack - roll.offset);
    if (model) model->SetLocalToWorldDirty();
}
