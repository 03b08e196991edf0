// The movement component that every moving character and many moving props embed: position,
// velocity, orientation and a collision sphere moved through the collision world once per frame,
// with ground, wall and ceiling classification, bouncing, pushing and rolling.
#pragma once
#include "console/types.h"
#include "engine/collision/colrecords.h"
#include "engine/core/math/matrix.h"
#include "engine/core/math/vector.h"
#include "engine/scene/prop.h"

class Model;
class OrnIniLine;

// Messages the movement component sends to the props it meets.
enum { kMsgMove = 131, kMsgIsTrap = 201 };

// Sent to a prop the object is stuck on: move yourself by `move`.
struct Message_Move : OrnMessage {
    OrnVector3 move;
    bool done; // the sender sets it false
};

// Sent by a bouncing object to the wall it hit; a trap sets `isTrap` and catches the object.
struct Message_IsTrap : OrnMessage {
    bool isTrap; // the sender sets it false
};

// The tuning of a movement object, filled in code by its owner's descriptor.
struct MovementObjectDescriptor {
    float radius;
    float maxSpeed;
    float turnRate;
    float centreHeight;
    float gravity;
    float steerRate;
    float unused;
    u32 collisionFlags;
    u32 skipMask;
    u32 motionFlags;
    s32 mode;
    float drag;
    float angularDrag;
    s32 slideIterations;
    s32 unstickIterations;
};

// Collision flag bits.
enum : u32 {
    kMoveCollide = 0x001,
    kMoveGroundRay = 0x002,
    kMoveGroundSphere = 0x004,
    kMoveWallSweep = 0x008,
    kMoveWallOverlap = 0x010,
    kMoveWallRay = 0x020,
    kMoveLimitSlideRise = 0x040,
    kMoveVelFromDisplacement = 0x080,
    kMoveSkipProbeWhenBounced = 0x100,
    kMovePushProps = 0x400,
    kMoveAnyGroundHit = 0x800,
};

// Motion flag bits.
enum : u32 {
    kMotionSmoothYaw = 0x1,
    kMotionTurnToMotion = 0x2,
    kMotionSmoothToMotion = 0x4,
    kMotionNoMove = 0x8,
};

// Contact flag bits; the collision response clears the first four on every call.
enum : u32 {
    kContactGround = 0x1,
    kContactWall = 0x2,
    kContactCeiling = 0x4,
    kContactBounced = 0x8,
};

// The rolling state of an object that turns its model like a ball.
struct MovementRolling {
    bool enabled;
    OrnVector3 axis;   // unit length
    float angle;       // radians turned this frame
    OrnVector3 pivot;  // model-space point the model turns about
    OrnVector3 offset; // from the model origin to the object's position
    bool systemBlock;  // made while no engine heap was current: from the system allocator
};

class MovementObject {
  public:
    MovementObjectDescriptor* descriptor;
    float radius, maxSpeed, turnRate, centreHeight, gravity;
    float bounce; // the owner's; above 0 the object bounces
    float steerRate;
    u32 collisionFlags, skipMask, motionFlags;
    u32 surfaceFlags;
    s32 mode;
    OrnVector3 pos; // base point; the sphere centre is centreHeight above it
    OrnVector3 vel;
    OrnVector3 accel;
    OrnVector3 rot; // pitch, yaw, roll
    OrnVector3 angVel;
    float drag, angularDrag;
    OrnVector3 startPos;
    float startYaw;
    float targetYaw;
    OrnVector3 upVector;
    float speed;
    float horizontalSpeed;
    u32 contactFlags;
    OrnCollisionResult groundResult;
    OrnCollisionResult* ground; // null while no ground was found below
    s32 blockedFrames;
    OrnProp* ceilingProp;
    OrnProp* wallProp;
    Model* model;
    Matrix* matrix;
    MovementRolling* rolling;

    // All fields zero.
    MovementObject();

    // ---- lifecycle and small queries (movementobject.cpp) ----
    void Init(MovementObjectDescriptor* desc, Model* mdl, Matrix* mtx);
    void SetParameters(MovementObjectDescriptor* desc, Model* mdl, Matrix* mtx);
    // "rot" keeps the yaw in startYaw; "pos" sets startPos. A short line is not taken.
    bool LoadLine(OrnIniLine* line);
    void Reset();
    void Deinit();
    // The ground's distance below pos, within 10000 units.
    bool GetHeightAboveGround(float* height);
    // The velocity that reaches the position in one frame; kept when the frame time is not
    // positive.
    void SetVelFromNewPos(const OrnVector3& newPos);
    void SetCollisionFlags(u32 bits, bool on);
    // Whether the sphere touches anything; the owner prop of the contact, if asked.
    bool IsInCollision(OrnProp** prop);

    // ---- the frame step (movementstep.cpp) ----
    void Update();
    void PhysicsSimple();
    void PhysicsComplex();

    // ---- collision response (movementcollide.cpp) ----
    // Adjusts the frame's displacement in place; false when collision is off or the object
    // stays stuck.
    bool UpdateCollisions(OrnVector3& displacement);
    bool DoCollide(const OrnVector3& centre, const OrnVector3& displacement,
                   OrnCollisionResult* hit, bool* swept);

    // ---- rolling (movementrolling.cpp) ----
    void SetRolling(const OrnVector3& pivot, const OrnVector3& offset);
    void EnableRolling(bool on);
    void UpdateRolling();

  private:
    void CopyDescriptor();
    // Sets the model's or the bare matrix's placement from rot and pos.
    void Place(bool fullRotationForMatrix);
    // Records a wall-sliding contact: wall, and ceiling when above the sphere centre.
    void RecordSlideContact(const OrnCollisionResult& hit, const OrnVector3& centre,
                            bool groundByProbe);
};
