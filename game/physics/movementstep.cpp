// The movement object's frame step: one integration with the measured frame time, the collision
// response, the move and the placement of the model. Two integrators: the simple one of the
// character base and the steered one with a speed limit, steering and automatic turning.
#include "engine/core/globals.h"
#include "engine/core/math/nyxmath.h"
#include "engine/render/model.h"
#include "game/physics/movementobject.h"

namespace {

OrnVector3 Horizontal(const OrnVector3& v) {
    return OrnVector3(v.x, 0.0f, v.z);
}

} // namespace

void MovementObject::Update() {
    if (mode == 1)
        PhysicsComplex();
    else
        PhysicsSimple();
}

void MovementObject::PhysicsSimple() {
    const float dt = gUpdateTimeDelta;
    vel += accel * dt;
    vel.x -= vel.x * drag * dt;
    vel.z -= vel.z * drag * dt;
    OrnVector3 d = vel * dt;

    angVel -= angVel * angularDrag * dt;
    rot += angVel * dt;
    rot = NyxMath_NormaliseRotationVector(rot);

    UpdateCollisions(d);
    // The velocity follows the reflected, damped displacement; without a frame time there is
    // none to recover and the velocity stays.
    if (bounce > 0.0f && dt > 0.0f) vel = d * (1.0f / dt);
    if (!(motionFlags & kMotionNoMove)) pos += d;
    // Gravity after the move: it shows in the next frame's displacement.
    if (!(contactFlags & kContactGround)) vel.y += gravity * dt;

    if (rolling && rolling->enabled)
        UpdateRolling();
    else
        Place(false);
}

void MovementObject::PhysicsComplex() {
    const float dt = gUpdateTimeDelta;
    // The Z row of the identity turned by rot, the object's backward axis (it faces along -f).
    // Turning the identity multiplies the rotation by it, which leaves each element as it is
    // but for adding zeros, and that turns a negative zero positive: the + 0.0f below.
    Matrix m;
    m.SetRotationPYR(rot);
    const OrnVector3 f(m.m[2][0] + 0.0f, m.m[2][1] + 0.0f, m.m[2][2] + 0.0f);

    vel += accel * dt;
    // Gravity before the move, from the previous frame's ground contact.
    if (!(contactFlags & kContactGround)) vel.y += gravity * dt;

    if (steerRate != 0.0f) {
        float c = Dot(Normalise(vel), f);
        OrnVector3 h = Horizontal(vel);
        float s = h.Magnitude();
        OrnVector3 target(-f.x * s, 0.0f, -f.z * s);
        OrnVector3 h2 = h + (target - h) * (steerRate * dt);
        OrnVector3 dir = h2;
        if (h2.MagnitudeSquared() > ORN_NORMALISE_EPSILON) dir = h2 * (1.0f / h2.Magnitude());
        OrnVector3 change = dir * s - h;
        // Roughly backward motion is aligned with the backward axis instead.
        if (c > 0.0f)
            vel -= change;
        else
            vel += change;
    }

    vel.x -= vel.x * drag * dt;
    vel.z -= vel.z * drag * dt;

    speed = vel.Magnitude();
    if (speed > maxSpeed) {
        vel *= maxSpeed / speed;
        speed = maxSpeed;
    }
    horizontalSpeed = Horizontal(vel).Magnitude();

    if ((motionFlags & kMotionSmoothYaw) && angVel.y == 0.0f) {
        if (motionFlags & kMotionSmoothToMotion) {
            if (horizontalSpeed > 0.1f)
                rot.y = NyxMath_SmoothToAngle(rot.y, NyxMath_GetYaw(vel), turnRate, dt);
        } else {
            rot.y = NyxMath_SmoothToAngle(rot.y, targetYaw, turnRate, dt);
        }
    } else if (motionFlags & kMotionTurnToMotion) {
        rot.y = NyxMath_TurnToAngle(rot.y, NyxMath_GetYaw(vel), turnRate, dt);
    }

    angVel -= angVel * angularDrag * dt;
    rot += angVel * dt;
    rot = NyxMath_NormaliseRotationVector(rot);

    OrnVector3 d = vel * dt;
    if ((collisionFlags & kMoveVelFromDisplacement) || bounce > 0.0f) {
        float before = d.Magnitude();
        UpdateCollisions(d);
        // Without a frame time there is no velocity to recover: it stays.
        if ((d.Magnitude() < before || bounce > 0.0f) && dt > 0.0f) vel = d * (1.0f / dt);
    } else {
        UpdateCollisions(d);
    }

    if (bounce > 0.0f && wallProp) {
        Message_IsTrap msg;
        msg.id = kMsgIsTrap;
        msg.isTrap = false;
        wallProp->Message(&msg);
        if (msg.isTrap) {
            d = OrnVector3(0, 0, 0);
            vel = OrnVector3(0, 0, 0);
        }
    }

    if (!(motionFlags & kMotionNoMove)) pos += d;

    if (rolling && rolling->enabled)
        UpdateRolling();
    else
        Place(true);
}
