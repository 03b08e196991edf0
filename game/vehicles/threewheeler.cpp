// The three-wheeler base: sprung wheels cast onto the ground under a movement sphere.
#include <cmath>
#include <cstdio>
#include <string>

#include "console/os/os.h"
#include "engine/anim/animation.h"
#include "engine/collision/collision.h"
#include "engine/core/globals.h"
#include "engine/core/heap.h"
#include "engine/core/tempmem.h"
#include "engine/core/str.h"
#include "engine/render/model.h"
#include "engine/scene/scenemanager.h"
#include "game/effects/gameparticles.h"
#include "game/framework/gameglobals.h"
#include "game/physics/gametools.h"
#include "game/vehicles/threewheeler.h"

namespace {

const char* const kBaseNodes[kThreeWheels] = {"z_WheelBase_F", "z_WheelBase_BL", "z_WheelBase_BR"};
const char* const kWheelNodes[kThreeWheels] = {"z_Wheel_F", "z_Wheel_BL", "z_Wheel_BR"};
const char* const kTrailMaterial = "fx_SurfaceTrail";
const char* const kOilFormat = "Oil_patch_%02d";
const float kTrailWidth = 20.0f;
const float kTrailLength = 400.0f;
const float kTrailSpacing = 10.0f;
const float kRayAbove = 200.0f;
const float kRayBelow = 1000.0f;
// Floors steeper than about 81 degrees from level do not carry a wheel.
const float kFloorNormalY = 0.15f;
const float kWheelStepMax = 100.0f;
const float kWheelSpeedMax = 600.0f;
const float kLandingDamping = 0.8f;
const float kSpinPerSpeed = 0.00003f;
const float kDustSpeed = 50.0f;
const int kDustCount = 4;
const float kDustStrength = 0.5f;
const float kOilRadiusSquared = 27225.0f; // 165 units
const float kOilTime = 2.0f;
const float kOilDrag = 1.0f;
const float kOilAngularDrag = 1.5707964f;
const float kMarkAbove = 20.0f;
const float kMarkBelow = 100.0f;
const float kMarkLift = 5.0f;

OrnVector3 Flat(const OrnVector3& v) {
    return OrnVector3(v.x, 0.0f, v.z);
}

float HorizontalSpeed(const MovementObject& m) {
    return std::sqrt(m.vel.x * m.vel.x + m.vel.z * m.vel.z);
}

// The node's rest origin; the model's origin for an absent node.
OrnVector4 RestOrigin(Model* model, int node) {
    if (node < 0 || !model || !model->animation) return OrnVector4(0.0f, 0.0f, 0.0f, 1.0f);
    return model->animation->GetNodeOrigin(node);
}

int NodeIndex(Model* model, const char* name) {
    return model && model->animation ? model->animation->GetNodeIndex(name) : -1;
}

} // namespace

// An upright frame of yaw and place only, so the wheel rays that SeatWheels casts from it do not
// lean with the body's pitch and roll.
Matrix ThreeWheels_Frame(float yaw, const OrnVector3& at) {
    Matrix m = Matrix::identity;
    m.SetRotationYaw(yaw);
    m.SetTranslation(at);
    return m;
}

bool ThreeWheels_IsHayBale(const OrnProp* prop) {
    const OrnPropDescriptor* d = prop ? prop->descriptor : nullptr;
    return d && d->name && Str_CompareIgnoreCase(d->name, "HAY_BAIL_SHATTER") == 0;
}

void Vehicle_3WheelsDescriptor::Init() {
    MountableDescriptor::Init();
    movement = MovementObjectDescriptor{};
    movement.radius = 85.0f;
    movement.maxSpeed = 2000.0f;
    movement.centreHeight = 150.0f;
    movement.gravity = -1225.0f;
    movement.steerRate = 0.85f;
    movement.collisionFlags = 0x8CB;
    movement.motionFlags = 0;
    movement.mode = 1;
    movement.drag = 1.0f;
    movement.angularDrag = 6.28318548f;
    movement.slideIterations = 5;
    movement.unstickIterations = 4;
}

void Vehicle_3WheelsDescriptor::LoadDone() {
    MountableDescriptor::LoadDone();
}

void Vehicle_3Wheels::Init() {
    Vehicle::Init();
    movement.Init(MovementType(), nullptr, nullptr);
    for (SurfaceTrail& t : surfaceTrails)
        t.InitLength(kTrailMaterial, kTrailWidth, kTrailLength, kTrailSpacing, SurfaceTrail::Sine,
                     0.0f);
    oilTimer = 0.0f;
    oilPatchCount = 0;
    // Must be null before the first Resolve or Deinit, since both free whatever it points to.
    oilPatches = nullptr;
    skid = pitch = roll = 0.0f;
    // Makes the first SeatWheels put the wheels straight onto the floor instead of springing them
    // there from height zero.
    firstUpdate = true;
    for (int i = 0; i < kThreeWheels; i++) {
        wheelNode[i] = -1;
        wheelBaseOffsets[i] = OrnVector4(0.0f, 0.0f, 0.0f, 1.0f);
    }
}

bool Vehicle_3Wheels::LoadLine(OrnIniLine* line) {
    return Vehicle::LoadLine(line);
}

void Vehicle_3Wheels::LoadDone() {
    Vehicle::LoadDone();
    std::string missing;
    for (int i = 0; i < kThreeWheels; i++) {
        const int base = NodeIndex(model, kBaseNodes[i]);
        wheelNode[i] = NodeIndex(model, kWheelNodes[i]);
        // A missing base counts as the body's origin; a missing wheel is neither posed nor lays
        // anything.
        wheelBaseOffsets[i] = RestOrigin(model, base);
        if (base < 0) missing += std::string(missing.empty() ? "" : ", ") + kBaseNodes[i];
        if (wheelNode[i] < 0) missing += std::string(missing.empty() ? "" : ", ") + kWheelNodes[i];
    }
    if (!missing.empty())
        OSReport("Warning: %s %d: the model lacks %s\n", descriptor ? descriptor->name : "vehicle",
                 id, missing.c_str());
    if (model && model->animation) model->animation->EnableCustomMatrices(true);
    wheelSpin = 0.0f;
    for (int i = 0; i < kThreeWheels; i++) {
        wheelHeight[i] = prevWheelHeight[i] = wheelVerticalSpeed[i] = 0.0f;
        wheelOnGround[i] = false;
    }
}

void Vehicle_3Wheels::Deinit() {
    Vehicle::Deinit();
    for (SurfaceTrail& t : surfaceTrails)
        t.Deinit();
    if (oilPatches) OrnHeap::FreeFromAnyHeap(oilPatches, nullptr, 0);
    oilPatches = nullptr;
    // Oil loops up to this count, so it goes to zero together with the freed array.
    oilPatchCount = 0;
}

// Counts first and fills second, as the array is allocated in one piece. Names run from
// Oil_patch_01 upward and the count ends at the first one that does not resolve: with 01, 02 and
// 04 in the scene, two patches are found.
void Vehicle_3Wheels::Resolve() {
    Vehicle::Resolve();
    char name[32];
    int count = 0;
    for (;; count++) {
        snprintf(name, sizeof name, kOilFormat, count + 1);
        if (!OrnSceneManager::PropResolver_Resolve(name)) break;
    }
    if (oilPatches) OrnHeap::FreeFromAnyHeap(oilPatches, nullptr, 0);
    oilPatches = nullptr;
    oilPatchCount = 0;
    if (count == 0) return;
    oilPatches =
        static_cast<ThreeWheelsOilPatch*>(Orn_HeapAlloc(int(sizeof(ThreeWheelsOilPatch)) * count));
    if (!oilPatches) return;
    for (int i = 0; i < count; i++) {
        snprintf(name, sizeof name, kOilFormat, i + 1);
        oilPatches[i].prop = OrnSceneManager::PropResolver_Resolve(name);
        oilPatches[i].radiusSquared = kOilRadiusSquared;
    }
    // Set last, so that a failed allocation leaves the count at zero and Oil has nothing to walk.
    oilPatchCount = count;
}

// Brings the vehicle to rest at its movement's position. firstUpdate goes on again so that the
// next update reseats the wheels, and the trails are reset along with the jump to the new place.
void Vehicle_3Wheels::Reset() {
    Vehicle::Reset();
    firstUpdate = true;
    wheelSpin = 0.0f;
    for (int i = 0; i < kThreeWheels; i++) {
        wheelHeight[i] = prevWheelHeight[i] = wheelVerticalSpeed[i] = 0.0f;
        wheelOnGround[i] = false;
    }
    if (Matrix* m = ModelMatrix()) {
        *m = ThreeWheels_Frame(movement.rot.y, movement.pos);
        MarkModelDirty();
    }
    for (SurfaceTrail& t : surfaceTrails)
        t.Reset();
    oilTimer = skid = pitch = roll = 0.0f;
}

void Vehicle_3Wheels::Message(OrnMessage* msg) {
    // 30 places the movement and steps it once (the vehicle layer); the rest goes to the mount.
    Vehicle::Message(msg);
}

// Callers skip absent wheels first, as a negative node would give the vehicle's own origin.
// Without a matrix the offset is added unturned.
OrnVector3 Vehicle_3Wheels::WheelWorld(int wheel) {
    const Matrix* m = matrix;
    const OrnVector4 o = RestOrigin(model, wheelNode[wheel]);
    const OrnVector3 local(o.x, o.y, o.z);
    return m ? m->TransformPoint(local) : movement.pos + local;
}

// Casts each wheel onto the floor and runs its spring; the points are the wheels' places.
void Vehicle_3Wheels::SeatWheels(OrnVector3* points) {
    const float dt = gUpdateTimeDelta;
    const Matrix at = ThreeWheels_Frame(movement.rot.y, movement.pos);
    OrnVector3 ground[kThreeWheels];
    for (int i = 0; i < kThreeWheels; i++) {
        const OrnVector4& o = wheelBaseOffsets[i];
        // With no usable floor between 200 above and 1000 below, the base point's own height
        // stands in, so a wheel over a gap is caught there instead of falling on.
        OrnVector3 g = at.TransformPoint(OrnVector3(o.x, o.y, o.z));
        OrnCollisionResult hit;
        if (OrnCollision_RayCollide(g + OrnVector3(0.0f, kRayAbove, 0.0f),
                                    g - OrnVector3(0.0f, kRayBelow, 0.0f), &hit, ORN_COLLISION_ALL,
                                    int(movement.skipMask)) &&
            hit.normal.y > kFloorNormalY)
            g = hit.point;
        ground[i] = g;
        // A frame of no time keeps the wheel's speed: there is nothing to divide by.
        if (dt > 0.0f) {
            // The speed is worked out again from the last two heights, so a push out of the floor
            // below becomes upward speed in the next update. With dt 0.02 a rise of 30 gives 1500,
            // cut to 600; the cap on the step only matters for dt above a sixth of a second.
            const float step = wheelHeight[i] - prevWheelHeight[i];
            const float v = (step < kWheelStepMax ? step : kWheelStepMax) / dt;
            wheelVerticalSpeed[i] = Tools_Clamp(v, -kWheelSpeedMax, kWheelSpeedMax);
        }
        // Keeps the height from before the spring step; taken after it, the next difference would
        // be zero.
        prevWheelHeight[i] = wheelHeight[i];
    }
    if (firstUpdate) {
        float sum = 0.0f;
        for (int i = 0; i < kThreeWheels; i++) {
            // Seated at rest: the next update must not read the seating as a jump.
            wheelHeight[i] = prevWheelHeight[i] = ground[i].y;
            wheelVerticalSpeed[i] = 0.0f;
            wheelOnGround[i] = true;
            sum += ground[i].y;
        }
        // Only the first seating moves the movement object: ground heights of 10, 20 and 30 put it
        // at 20.
        movement.pos.y = sum / float(kThreeWheels);
    } else {
        for (int i = 0; i < kThreeWheels; i++) {
            float& h = wheelHeight[i];
            float& v = wheelVerticalSpeed[i];
            v += movement.gravity * dt;
            h += v * dt;
            if (h < ground[i].y) {
                // Half the depth is taken out at once, so a wheel 8 units under the floor is
                // lifted 4 and a bump is spread over several updates.
                h += 0.5f * (ground[i].y - h);
                v *= kLandingDamping;
                wheelOnGround[i] = true;
            } else {
                wheelOnGround[i] = false;
            }
        }
    }
    for (int i = 0; i < kThreeWheels; i++)
        points[i] = OrnVector3(ground[i].x, wheelHeight[i], ground[i].z);
}

// The attitude from the three wheel points, the wheels' spin, and the body placed on them.
void Vehicle_3Wheels::PlaceBody(const OrnVector3* points) {
    const OrnVector3 centre = (points[0] + points[1] + points[2]) * (1.0f / 3.0f);
    const OrnVector3 rear = (points[1] + points[2]) * 0.5f;
    const OrnVector3 a = points[0] - rear;
    const OrnVector3 b = points[2] - points[1];
    // The points run front, back left, back right. The rise is set against the full length, not
    // the horizontal one, so 10 over 100 gives a pitch of about -0.1 and neither angle can pass 45
    // degrees.
    pitch = -std::atan2(a.y, a.Magnitude());
    roll = std::atan2(b.y, b.Magnitude());
    Matrix* m = ModelMatrix();
    if (!m) return;
    // Needs the matrix as last placed, before it is rebuilt below. The front is the negative Z
    // axis, so forward travel makes the dot product negative and the spin grows: at speed 100 by
    // 0.3 a call, and in reverse by -0.3.
    wheelSpin -= kSpinPerSpeed * HorizontalSpeed(movement) * Dot(m->GetZAxis(), movement.vel);
    Animation* anim = model ? model->animation : nullptr;
    for (int i = 0; i < kThreeWheels && anim; i++) {
        if (wheelNode[i] < 0) continue;
        Matrix spin;
        Matrix turn = Matrix::identity;
        turn.SetRotationPitch(wheelSpin);
        const OrnVector4 o = anim->GetNodeOrigin(wheelNode[i]);
        // The turn is about the wheel's rest origin; around the model's origin the wheel would
        // circle the body.
        Tools_RotateAroundPivot(&spin, &turn, OrnVector3(o.x, o.y, o.z));
        anim->SetNodeMatrix(wheelNode[i], &spin, true);
    }
    // Built up from identity at each call, so the angles do not add up from update to update. The
    // order of roll, pitch and yaw matters, since rotations do not commute.
    m->SetIdentity();
    m->SetRotationRoll(-roll);
    m->RotatePitch(m, pitch);
    m->RotateYaw(m, movement.rot.y);
    m->SetTranslation(centre);
    MarkModelDirty();
}

void Vehicle_3Wheels::Dust() {
    FootDustParticleSystem* dust = gb.footDustParticleSystem;
    if (!dust || HorizontalSpeed(movement) <= kDustSpeed) return;
    for (int i = 0; i < kThreeWheels; i++)
        if (wheelOnGround[i] && wheelNode[i] >= 0)
            dust->EmitStep(kDustCount, kDustStrength, WheelWorld(i));
}

// How well the wheels follow the travel (1 straight, 0 sideways); share is the speed's part of
// the limit.
float Vehicle_3Wheels::Grip(float* share) {
    const Matrix* m = matrix;
    const OrnVector3 facingRaw =
        m ? Flat(m->GetZAxis() * -1.0f)
          : Flat(ThreeWheels_Frame(movement.rot.y, movement.pos).GetZAxis() * -1.0f);
    const OrnVector3 f = Tools_NormaliseOrZero(facingRaw);
    const OrnVector3 flatVel = Flat(movement.vel);
    // At a standstill the facing stands in for the travel, which gives full grip; a zero vector
    // would give none.
    const OrnVector3 d =
        flatVel.x == 0.0f && flatVel.z == 0.0f ? f : Tools_NormaliseOrZero(flatVel);
    // The absolute value makes reversing count as straight. Travel at 60 degrees to the facing
    // gives 0.5.
    const float grip = Tools_Clamp(std::fabs(Dot(d, f)), 0.0f, 1.0f);
    const float top = movement.maxSpeed;
    *share = top > 0.0f ? Tools_Clamp(HorizontalSpeed(movement) / top, 0.0f, 1.0f) : 0.0f;
    // With grip 0.5 at half the top speed the skid is 0.5; at rest it is zero.
    skid = Tools_Clamp(2.0f * (1.0f - grip) * *share, 0.0f, 1.0f);
    return grip;
}

void Vehicle_3Wheels::Oil(float grip, float share) {
    const float dt = gUpdateTimeDelta;
    for (int i = 0; i < oilPatchCount; i++) {
        const OrnProp* patch = oilPatches[i].prop;
        if (!patch || !patch->matrix) continue;
        const OrnVector3 d = movement.pos - patch->matrix->GetTranslation();
        // Squares are compared to save the root. Being inside restarts the full time, so the spin
        // lasts until about two seconds after leaving the patch.
        if (d.MagnitudeSquared() <= oilPatches[i].radiusSquared) oilTimer = kOilTime;
    }
    if (oilTimer > 0.0f) {
        oilTimer -= dt;
        if (oilTimer < 0.0f) oilTimer = 0.0f;
    }
    const MovementObjectDescriptor* type = MovementType();
    if (oilTimer > 0.0f) {
        // Spinning out: no grip, and the turn grows in its own direction.
        movement.steerRate = 0.0f;
        movement.drag = kOilDrag;
        movement.angularDrag = kOilAngularDrag;
        // Full speed adds 2 a second; half speed with dt 0.02 adds 0.02. A vehicle that is not
        // turning at all is sent the negative way.
        movement.angVel.y += (movement.angVel.y > 0.0f ? 1.0f : -1.0f) * 2.0f * share * dt;
    } else {
        // Worked out from the type's values and not the movement's own, so the oil's settings are
        // undone and the skid's extra drag does not pile up. A drag of 1 with skid 0.5 becomes
        // 1.5, from the next movement step on.
        movement.steerRate = grip * type->steerRate;
        movement.drag = type->drag * (1.0f + skid);
        movement.angularDrag = type->angularDrag;
    }
}

void Vehicle_3Wheels::SkidMarks() {
    for (int i = 0; i < kThreeWheels; i++) {
        if (wheelNode[i] < 0) continue;
        const OrnVector3 at = WheelWorld(i);
        OrnCollisionResult hit;
        if (!OrnCollision_RayCollide(at + OrnVector3(0.0f, kMarkAbove, 0.0f),
                                     at - OrnVector3(0.0f, kMarkBelow, 0.0f), &hit,
                                     ORN_COLLISION_ALL, 0))
            continue;
        // A wheel in the air still updates its trail, with alpha zero, so the strip follows it
        // without a mark.
        float alpha = wheelOnGround[i] ? skid : 0.0f;
        if (oilTimer > 0.0f && wheelOnGround[i]) alpha = 1.0f;
        OrnVector4 colour(0.0f, 0.0f, 0.0f, alpha);
        surfaceTrails[i].Update(hit.point + OrnVector3(0.0f, kMarkLift, 0.0f), hit.normal, colour);
    }
}

// The order carries data: SeatWheels casts from the position the movement step has just reached,
// PlaceBody needs its points, and Grip leaves the skid that Oil and SkidMarks use. firstUpdate
// falls last, after the seating has read it.
void Vehicle_3Wheels::Update() {
    // The state (steering) first, then the movement step.
    Mountable::Update();
    movement.Update();
    OrnVector3 points[kThreeWheels];
    SeatWheels(points);
    PlaceBody(points);
    Dust();
    float share = 0.0f;
    const float grip = Grip(&share);
    Oil(grip, share);
    SkidMarks();
    firstUpdate = false;
}

void Vehicle_3Wheels::Draw() {
    for (SurfaceTrail& t : surfaceTrails)
        t.Draw();
}
