// The movement object's data, lifecycle and small queries.
#include "game/physics/movementobject.h"

#include <cstring>

#include "engine/collision/collision.h"
#include "engine/core/globals.h"
#include "engine/core/heap.h"
#include "engine/core/ini.h"
#include "engine/render/model.h"

// Sets up and restores the state that the frame step and the collision response work on, and
// answers small questions about it. Init ties the object to its descriptor and to a model or bare
// matrix, then copies the tuning; LoadLine stores a start pose, which Reset applies. Reset copies
// the tuning again, so changes made to the copy at run time last only until then. The pointers
// start null, and Reset checks them before use.
MovementObject::MovementObject() {
    std::memset(static_cast<void*>(this), 0, sizeof(*this));
}

void MovementObject::SetParameters(MovementObjectDescriptor* desc, Model* mdl, Matrix* mtx) {
    descriptor = desc;
    model = mdl;
    matrix = mtx;
}

// The tuning the object keeps its own copy of; bounce is the owner's and is not among them.
void MovementObject::CopyDescriptor() {
    radius = descriptor->radius;
    maxSpeed = descriptor->maxSpeed;
    turnRate = descriptor->turnRate;
    centreHeight = descriptor->centreHeight;
    gravity = descriptor->gravity;
    steerRate = descriptor->steerRate;
    collisionFlags = descriptor->collisionFlags;
    skipMask = descriptor->skipMask;
    motionFlags = descriptor->motionFlags;
    mode = descriptor->mode;
    drag = descriptor->drag;
    angularDrag = descriptor->angularDrag;
}

void MovementObject::Init(MovementObjectDescriptor* desc, Model* mdl, Matrix* mtx) {
    SetParameters(desc, mdl, mtx);
    CopyDescriptor();
    // Drops the pointer without freeing it, so an object that already has a rolling record needs
    // Deinit before another Init.
    rolling = nullptr;
}

bool MovementObject::LoadLine(OrnIniLine* line) {
    OrnVector3 v;
    // Only the yaw of the three angles is kept; a "rot" line without a full vector falls through
    // to the "pos" load.
    if (line->IsField("rot") && line->AsVector3(0, &v)) {
        startYaw = v.y;
        return true;
    }
    return line->LoadVector3("pos", &startPos);
}

void MovementObject::Reset() {
    pos = startPos;
    vel = OrnVector3(0, 0, 0);
    accel = OrnVector3(0, 0, 0);
    angVel = OrnVector3(0, 0, 0);
    rot = OrnVector3(0, startYaw, 0);
    targetYaw = startYaw;
    upVector = OrnVector3(0, 1, 0);
    speed = 0;
    horizontalSpeed = 0;
    contactFlags = 0;

    groundResult.Init();
    ground = nullptr;
    ceilingProp = nullptr;
    wallProp = nullptr;

    // The model's placement wins over the bare matrix when both are set.
    Matrix* target = model ? &model->placement : matrix;
    if (target) {
        target->SetIdentity();
        target->SetRotationYaw(rot.y);
        target->SetTranslation(pos);
        if (model) model->SetLocalToWorldDirty();
    }

    if (descriptor) CopyDescriptor();
    surfaceFlags = 0;
}

// The record goes back to the allocator it came from: the engine heap that holds it, whatever
// heap is current now, or the system allocator.
void MovementObject::Deinit() {
    if (!rolling) return;
    if (rolling->systemBlock)
        Orn_SysFree(rolling);
    else
        Orn_Delete(rolling);
    // Cleared so that a second Deinit does nothing and SetRolling can allocate afresh.
    rolling = nullptr;
}

bool MovementObject::GetHeightAboveGround(float* height) {
    OrnCollisionResult hit;
    hit.Init();
    // The ray starts 10 above pos, so a base point slightly sunk into the floor still finds it:
    // ground 4 above pos gives a height of -4. On a miss, *height is left untouched.
    if (!OrnCollision_RayCollide(pos + OrnVector3(0, 10, 0), pos - OrnVector3(0, 10000, 0), &hit,
                                 ORN_COLLISION_ALL, int(skipMask)))
        return false;
    *height = pos.y - hit.point.y;
    return true;
}

// A frame time of zero or less has no velocity to give: the old one stays.
void MovementObject::SetVelFromNewPos(const OrnVector3& newPos) {
    if (!(gUpdateTimeDelta > 0.0f)) return;
    // Moving 3 units in a 0.05 s frame gives 60 units per second.
    vel = (newPos - pos) * (1.0f / gUpdateTimeDelta);
}

void MovementObject::SetCollisionFlags(u32 bits, bool on) {
    if (on)
        collisionFlags |= bits;
    else
        collisionFlags &= ~bits;
}

bool MovementObject::IsInCollision(OrnProp** prop) {
    OrnCollisionResult hit;
    int n = OrnCollision_SphereCollide(pos + OrnVector3(0, centreHeight, 0), radius, &hit, 1,
                                       ORN_COLLISION_ALL, int(skipMask));
    if (n <= 0) return false;
    // A contact without an owner writes null; with no contact at all, *prop keeps its old value.
    if (prop) *prop = (hit.info && hit.hit && hit.info->owner) ? hit.info->owner : nullptr;
    return true;
}

void MovementObject::Place(bool fullRotationForMatrix) {
    // The flag matters only for a bare matrix: a model gets roll, pitch and yaw either way, while
    // PhysicsSimple's false leaves a bare matrix with yaw alone.
    if (model || fullRotationForMatrix) {
        Matrix* target = model ? &model->placement : matrix;
        if (!target) return;
        target->SetIdentity();
        target->SetRotationRoll(rot.z);
        target->RotatePitch(target, rot.x);
        target->RotateYaw(target, rot.y);
        target->SetTranslation(pos);
        if (model) model->SetLocalToWorldDirty();
        return;
    }
    if (!matrix) return;
    matrix->SetIdentity();
    matrix->SetRotationYaw(rot.y);
    matrix->SetTranslation(pos);
}
