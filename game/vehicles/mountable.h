// What the hero rides or mans: the base of the vehicles, the turrets and the hero robot.
#pragma once
#include "engine/core/math/matrix.h"
#include "engine/core/math/vector.h"
#include "engine/scene/nyxprop.h"
#include "game/framework/immediatefsm.h"
#include "game/hero/heroridefaces.h"

// The zone bit of props that rest while a cutscene plays (the cutscene player excludes it).
enum : u32 { kMountCutsceneRestGroup = 0x800000 };

// The messages of the riding protocol that the mounts take.
enum MountMessageId {
    kMsgMountStart = 49, // from minigames and rides: start driving
    kMsgMountStop = 50,  // from the hero as he leaves: the rider has gone
};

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
