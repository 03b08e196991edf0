// What the hero rides or mans.
#pragma once
#include "engine/collision/colrecords.h"
#include "engine/core/math/matrix.h"
#include "engine/scene/prop.h"

// What the hero rides or mans (replaced by the vehicles issue): answers nothing, never dies;
// its collision record is its own, which the game camera switches off.
class Mountable {
  public:
    OrnCollisionInfo collisionInfo{};
    virtual ~Mountable() = default;
    virtual void Message(OrnMessage*) {}
    virtual bool IsInDieState() { return false; }
    virtual void Push(OrnVector3&) {}
    virtual void Explode() {}
    // The mount's model matrix, which a driving hero copies; none here.
    virtual const Matrix* GetMatrix() const { return nullptr; }
};
