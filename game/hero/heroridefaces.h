// What the hero calls on what he rides, hangs from and swings on: a mount, the zip line and the
// rope. Their classes live above him, in game/vehicles (Mountable, FlyingFox, RopeProp), and
// answer these faces.
#pragma once
#include "engine/collision/colrecords.h"
#include "engine/core/math/matrix.h"
#include "engine/core/math/vector.h"

class Mountable;
class MovementObject;
class OrnMessage;
class OrnProp;

// What the hero rides or mans, as he sees it.
class MountableFace {
  public:
    virtual ~MountableFace() = default;
    // Its collision record, which the game camera switches off while it looks past the mount.
    virtual OrnCollisionInfo* GetCollisionInfo() = 0;
    // He passes messages on to it, and sends it 50 when he leaves it.
    virtual void Message(OrnMessage* msg) = 0;
    virtual bool IsInDieState() = 0;
    virtual void Push(OrnVector3& velocity) = 0;
    virtual void Explode() = 0;
    // The mount's model matrix, which a driving hero copies; null without one.
    virtual const Matrix* GetMatrix() const = 0;
    // The prop it last ran into (the board's sweep contact); null when none, or for a mount
    // that keeps no such record.
    virtual OrnProp* GetLastHitProp() const { return nullptr; }
    // The movement object that steers it, for a mount whose contacts others read (the
    // submarine); null for the rest.
    virtual MovementObject* GetMovement() { return nullptr; }
};

// The mount that message 11 (Message_EnterMountable) hands him, as its face; null for null.
// Defined with the mounts.
MountableFace* Mountable_Face(Mountable* mount);

// The zip line he hangs from (found by message 140, kept as his ride prop).
class FlyingFoxFace {
  public:
    virtual ~FlyingFoxFace() = default;
    // The trolley runs while a hero is attached; detaching sends it back to the start.
    virtual void Attach() = 0;
    virtual void Detach() = 0;
    // The trolley's grip point.
    virtual OrnVector3 GetGrabPos() const = 0;
    // The unit vector from the cable's end to its start; zero without both ends.
    virtual OrnVector3 GetFoxDir() const = 0;
    // The trolley has passed the point where a rider is let go.
    virtual bool IsPassedDropPoint() const = 0;
};

// The rope he swings on (the owner of the line he holds).
class RopeFace {
  public:
    virtual ~RopeFace() = default;
    // The rate at which the rope's direction changes, per second, which his swish reads.
    virtual const OrnVector3& GetSwingRate() const = 0;
};
