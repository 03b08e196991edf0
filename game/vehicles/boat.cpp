// The floating vehicle base: hull sampling, righting, keel, splash and push.
#include "game/vehicles/boat.h"

#include <cmath>

#include "engine/anim/animation.h"
#include "engine/collision/collision.h"
#include "engine/core/globals.h"
#include "engine/core/math/nyxmath.h"
#include "engine/core/math/random.h"
#include "engine/fx/particles.h"
#include "engine/fx/water.h"
#include "engine/render/model.h"
#include "engine/sound/nyxsound.h"
#include "game/effects/gameparticles.h"
#include "game/framework/gameglobals.h"
#include "game/physics/gametools.h"

namespace {

const float kTinySq = 0.000001f;
const float kHullRadius = 60.0f;
const float kThirdTurn = 2.0943952f;
const float kRayAbove = 200.0f;
const float kGroundBelow = 20.0f;
const float kWaterSearch = 8000.0f;
const float kNormalFloor = 0.5f;
const float kUprightDot = 0.75f;
const float kRightingRate = 3.0f;
const float kCapsizeRoll = 1.0471976f; // radians per second
const float kModelRate = 5.0f;
const float kModelRaise = 10.0f;
const float kPushDecay = 0.5f;
const int kSplashParticles = 50;
const int kSoundSplash = 221;

// The right-handed cross product (the engine's Cross is its negation).
OrnVector3 CrossRH(const OrnVector3& a, const OrnVector3& b) {
    return OrnVector3(a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x);
}

// The frame's three axes turned right-handedly about a unit axis; the translation stays.
void TurnAxes(Matrix* frame, const OrnVector3& axis, float angle) {
    Matrix r = Matrix::identity;
    r.SetRotateAroundAxis(axis, angle);
    frame->Multiply3x3(frame, &r);
}

} // namespace

void Vehicle_BoatDescriptor::Init() {
    MountableDescriptor::Init();
    movement = MovementObjectDescriptor{};
    movement.radius = 95.0f;
    movement.maxSpeed = 3000.0f;
    movement.turnRate = 0.0f;
    movement.centreHeight = 150.0f;
    movement.gravity = -1960.0f;
    movement.steerRate = 0.0f;
    movement.collisionFlags = 0;
    movement.skipMask = 0;
    movement.motionFlags = 0;
    movement.mode = 1;
    movement.drag = 1.0f;
    movement.angularDrag = kPi;
    movement.slideIterations = 0;
}

void Vehicle_BoatDescriptor::LoadDone() {
    MountableDescriptor::LoadDone();
}

void Vehicle_Boat::Init() {
    Vehicle::Init();
    const OrnVector3 stern(0.0f, 0.0f, kHullRadius);
    hullOffsets[0] = Tools_Xyzw(stern, 1.0f);
    hullOffsets[1] = Tools_Xyzw(NyxMath_RotateVectorByYaw(stern, -kThirdTurn), 1.0f);
    hullOffsets[2] = Tools_Xyzw(NyxMath_RotateVectorByYaw(stern, kThirdTurn), 1.0f);
    frame.SetIdentity();
}

void Vehicle_Boat::LoadDone() {
    Vehicle::LoadDone();
    movement.Init(MovementType(), nullptr, nullptr);
    if (model && model->animation) model->animation->EnableCustomMatrices(true);
}

void Vehicle_Boat::Reset() {
    Vehicle::Reset();
    for (int i = 0; i < kBoatHullPoints; i++)
        hullPoints[i] = Tools_Xyzw(movement.pos + Tools_Xyz(hullOffsets[i]), 1.0f);
    touchingGround = false;
    // The frame faces the start yaw ("rot"), so that the first update samples the hull as the
    // boat was placed (with no yaw it is the identity).
    frame.SetIdentity();
    frame.SetRotationYaw(movement.startYaw);
    frame.SetTranslation(movement.pos);
    cameraFrame.SetIdentity();
    pushForce = OrnVector4(0.0f, 0.0f, 0.0f, pushForce.w);
}

void Vehicle_Boat::Push(OrnVector3& force) {
    pushForce = OrnVector4(force.x, force.y, force.z, pushForce.w);
}

void Vehicle_Boat::Message(OrnMessage* msg) {
    Vehicle::Message(msg);
    if (msg->id != kMsgPopMountable) return;
    // The frame takes the new rotation too: the next update samples the hull from it.
    frame.SetIdentity();
    frame.SetRotationPYR(movement.rot);
    frame.SetTranslation(movement.pos);
}

void Boat_RightFrame(Matrix* frame, bool touchingGround, float dt) {
    const OrnVector3 up(0.0f, 1.0f, 0.0f);
    if (touchingGround && Dot(frame->GetYAxis(), up) >= kUprightDot) return;
    const OrnVector3 c = CrossRH(frame->GetYAxis(), up);
    const float s = c.Magnitude();
    if (s > 0.001f) {
        const float tilt = std::asin(s > 1.0f ? 1.0f : s);
        TurnAxes(frame, Tools_NormaliseOrZero(c), kRightingRate * tilt * dt);
    }
    if (Dot(frame->GetYAxis(), up) < 0.0f) {
        const OrnVector3 z = Tools_NormaliseOrZero(frame->GetZAxis());
        if (z.MagnitudeSquared() > 0.0f) TurnAxes(frame, z, kCapsizeRoll * dt);
    }
}

OrnVector3 Boat_Keel(const OrnVector3& vel, const OrnVector3& z, float dt) {
    OrnVector3 f = z * Dot(vel, z);
    OrnVector3 s = vel - f;
    const float q = s.Magnitude() * dt;
    f += Tools_NormaliseOrZero(f) * q;
    s -= Tools_NormaliseOrZero(s) * q;
    return f + s;
}

void Vehicle_Boat::SampleHull() {
    const OrnVector3 fx = frame.GetXAxis(), fy = frame.GetYAxis(), fz = frame.GetZAxis();
    int rays = 0, waters = 0;
    touchingGround = false;
    // The boat's own collision must not catch its rays.
    const bool ownCollision = collisionInfo.enabled;
    collisionInfo.enabled = false;
    for (int i = 0; i < kBoatHullPoints; i++) {
        const OrnVector4& o = hullOffsets[i];
        const OrnVector3 p = movement.pos + fx * o.x + fy * o.y + fz * o.z;
        const OrnVector3 a = p + fy * kRayAbove;
        OrnVector3 point = p;
        OrnCollisionResult hit;
        hit.Init();
        if (OrnCollision_RayCollide(a, p, &hit, ORN_COLLISION_ALL, 0)) {
            rays++;
            if (hit.normal.y > kNormalFloor) point = hit.point;
        }
        float h;
        if (OrnWater_GetHeight(point, &h, kWaterSearch, kWaterSearch, nullptr) && point.y < h) {
            point.y = h;
            waters++;
        }
        hullPoints[i] = Tools_Xyzw(point, 1.0f);
        if (!touchingGround) {
            OrnCollisionResult below;
            below.Init();
            touchingGround =
                OrnCollision_RayCollide(a, p - fy * kGroundBelow, &below, ORN_COLLISION_ALL, 0);
        }
    }
    collisionInfo.enabled = ownCollision;

    wasInWater = inWater;
    inWater = waters == kBoatHullPoints;
    movement.pos =
        (Tools_Xyz(hullPoints[0]) + Tools_Xyz(hullPoints[1]) + Tools_Xyz(hullPoints[2])) *
        (1.0f / 3.0f);
    // Held up by ground or water: no speed into the surface along the boat's up axis.
    const OrnVector3 upAxis = Tools_NormaliseOrZero(fy);
    if ((rays == kBoatHullPoints || waters == kBoatHullPoints) && Dot(movement.vel, upAxis) <= 0.0f)
        movement.vel -= upAxis * Dot(movement.vel, upAxis);
}

// Going under: the hull points ride along with the movement object's position.
void Vehicle_Boat::Sink() {
    const OrnVector3 fx = frame.GetXAxis(), fy = frame.GetYAxis(), fz = frame.GetZAxis();
    for (int i = 0; i < kBoatHullPoints; i++) {
        const OrnVector4& o = hullOffsets[i];
        hullPoints[i] = Tools_Xyzw(movement.pos + fx * o.x + fy * o.y + fz * o.z, 1.0f);
    }
    touchingGround = false;
    wasInWater = inWater;
    inWater = false;
}

// The frame from the hull triangle. A degenerate triangle (two points together) gives no axis:
// the previous axes are kept, so that the next update still samples three separate points. A
// hull on its back keeps its righted axes too: rebuilt from points the water lifts level, it
// would lie flat on its back again every update and never roll over.
void Vehicle_Boat::RebuildFrame() {
    const OrnVector3 h0 = Tools_Xyz(hullPoints[0]), h1 = Tools_Xyz(hullPoints[1]),
                     h2 = Tools_Xyz(hullPoints[2]);
    const OrnVector3 m = (h1 + h2) * 0.5f;
    const OrnVector3 x0 = Tools_NormaliseOrZero(h1 - m);
    const OrnVector3 z = Tools_NormaliseOrZero(h0 - m);
    const OrnVector3 y = CrossRH(z, x0);
    const OrnVector3 x = CrossRH(y, z);
    const bool degenerate = y.MagnitudeSquared() <= kTinySq || x.MagnitudeSquared() <= kTinySq;
    const bool capsized = frame.GetYAxis().y < 0.0f;
    if (!degenerate && !capsized) {
        frame.SetXAxis(x);
        frame.SetYAxis(y);
        frame.SetZAxis(z);
    }
    frame.SetTranslation(movement.pos);
}

void Vehicle_Boat::PlaceModel(float dt) {
    Matrix* m = ModelMatrix();
    if (!m) return;
    float k = kModelRate * dt;
    if (k > 1.0f) k = 1.0f;
    const OrnVector3 target = frame.GetYAxis();
    OrnVector3 y = m->GetYAxis();
    y = y + (target - y) * k;
    y = y + (target - y) * k;
    m->SetYAxis(y);
    NyxMath_BuildMatrixFromUp(m, y, frame.GetZAxis() * -1.0f);
    m->SetTranslation(frame.GetTranslation() +
                      Tools_NormaliseOrZero(frame.GetYAxis()) * kModelRaise);
    MarkModelDirty();
}

void Vehicle_Boat::Splash() {
    const OrnVector3 at = movement.pos;
    if (OrnParticleSystem* system = gb.waterSplashParticleSystem) {
        for (int i = 0; i < kSplashParticles; i++) {
            OrnParticle* p = system->CreateParticle();
            if (!p) continue;
            const float ox = OrnRand_Float(-20.0f, 20.0f);
            const float oy = OrnRand_Float(0.0f, 20.0f);
            const float oz = OrnRand_Float(-20.0f, 20.0f);
            p->position = OrnVector4(at.x + ox, at.y + oy, at.z + oz, 1.0f);
            p->colour.x = p->colour.y = p->colour.z = 1.0f;
            p->angle = OrnRand_Float(-kPi, kPi);
            OrnParticleSystem::Data* d = OrnParticleSystem::DataOf(p);
            const float vx = OrnRand_Float(-300.0f, 600.0f);
            const float vy = OrnRand_Float(200.0f, 600.0f);
            const float vz = OrnRand_Float(-300.0f, 600.0f);
            d->velocity = OrnVector3(vx, vy, vz);
            d->spin = OrnRand_Float(-kPi, kPi);
        }
    }
    NyxSound_Play3d(kSoundSplash, &at, 0, -1, 0.0f, 0.0f);
}

void Vehicle_Boat::Update() {
    const float dt = gUpdateTimeDelta;
    Mountable::Update();
    movement.Update();
    Boat_RightFrame(&frame, touchingGround, dt);
    const float yawStep = movement.angVel.y * dt;
    const OrnVector3 yAxis = Tools_NormaliseOrZero(frame.GetYAxis());
    // The engine's yaw turns -Z toward +X: a left-handed turn about up.
    if (yawStep != 0.0f && yAxis.MagnitudeSquared() > 0.0f) TurnAxes(&frame, yAxis, -yawStep);
    if (Floats()) {
        SampleHull();
    } else {
        Sink();
    }
    RebuildFrame();
    PlaceModel(dt);
    if (touchingGround || inWater) movement.vel = Boat_Keel(movement.vel, frame.GetZAxis(), dt);
    if (IsInWater() && !WasInWater()) Splash();
    const OrnVector3 push = Tools_Xyz(pushForce);
    movement.vel += push * dt;
    const OrnVector3 left = push - push * (kPushDecay * dt);
    pushForce = OrnVector4(left.x, left.y, left.z, pushForce.w);
}

void Vehicle_Boat::Draw() {
    Mountable::Draw();
}
