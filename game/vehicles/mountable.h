// What the hero rides or mans: the base of the vehicles, the turrets and the hero robot, and
// the layer the driven vehicles (the boats and the submarine) share on top of it.
#pragma once
#include "engine/core/math/matrix.h"
#include "engine/core/math/vector.h"
#include "engine/scene/nyxprop.h"
#include "game/framework/immediatefsm.h"
#include "game/hero/heroridefaces.h"
#include "game/physics/movementobject.h"

// The zone bit of props that rest while a cutscene plays (the cutscene player excludes it).
enum : u32 { kMountCutsceneRestGroup = 0x800000 };

// The messages of the riding protocol that the mounts take.
enum MountMessageId {
    kMsgMountStart = 49, // from minigames and rides: start driving
    kMsgMountStop = 50,  // from the hero as he leaves: the rider has gone
};

// Places a ride at a position with a rotation (pitch, yaw, roll) and no velocity.
enum { kMsgPopMountable = 30 };

struct Message_PopMountable : OrnMessage {
    OrnVector4 position;
    OrnVector4 rotation; // pitch, yaw, roll in radians; the fourth is carried along
};

// One flame quad of a mount's jets or rockets: a strip of four white corners a, b, c, d with
// the texture's corners (0, 0), (1, 0), (0, 1), (1, 1), in world space, with the material in use.
void Mount_DrawFlameQuad(const OrnVector3& a, const OrnVector3& b, const OrnVector3& c,
                         const OrnVector3& d);

// The mount's type: no keys of its own.
class MountableDescriptor : public NyxPropDescriptor {
  public:
    void Init() override;
    void LoadDone() override;
};

// The base of everything the hero rides or mans. It gives each mount a state machine (the
// subclass starts it on its own table; the base ticks it), an active flag that subclasses give
// their meaning, do-nothing operations the hero and the minigames call, and the rule that a
// mount rests while a cutscene plays (its zone word gets the cutscene-rest bit at load). The
// hero copies the mount's model matrix while he drives: the model's origin is the seat.
class Mountable : public NyxProp, public MountableFace {
  public:
    ImmediateFSM<Mountable> fsm;
    bool active;

    void Init() override;
    bool LoadLine(OrnIniLine* line) override;
    void LoadDone() override;
    void Reset() override;
    void Update() override;
    // 51 enables, 52 disables; every other id goes to NyxProp.
    void Message(OrnMessage* msg) override;
    virtual bool IsAttackable() { return false; }
    bool IsInDieState() override { return false; }
    virtual void Activate() { active = true; }
    virtual void Deactivate() { active = false; }
    void Push(OrnVector3&) override {}
    virtual void SetVel(OrnVector3&) {}
    virtual void MoveTo(OrnVector3&) {}
    // The hero's mount blows up with him when his health runs out; nothing here.
    void Explode() override {}
    OrnCollisionInfo* GetCollisionInfo() override { return &collisionInfo; }
    // The prop's world matrix, which a driving hero copies; null without one.
    const Matrix* GetMatrix() const override { return matrix; }
};

// A driven vehicle's type: its movement object's tuning, which the subclass's Init sets.
class VehicleDescriptor : public MountableDescriptor {
  public:
    MovementObjectDescriptor movement;
};

// The layer the driven vehicles share: a movement object that reads the prop's lines and
// restarts with it, a camera frame the subclass smooths (identity from Init), and `placed`, the
// model matrix of a type without a model, which a rider and the camera follow instead. 30
// places the vehicle at once and steps its movement; the subclass starts the movement object.
class Vehicle : public Mountable {
  public:
    MovementObject movement;
    Matrix cameraFrame;
    Matrix placed;

    void Init() override;
    bool LoadLine(OrnIniLine* line) override;
    void LoadDone() override;
    void Deinit() override;
    void Reset() override;
    void Message(OrnMessage* msg) override;

    MovementObjectDescriptor* MovementType() const;
    // The model's matrix (the prop's matrix).
    Matrix* ModelMatrix() { return matrix; }
    void MarkModelDirty();
};
