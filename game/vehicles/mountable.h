// What the hero rides or mans.
#pragma once
#include "engine/collision/colrecords.h"
#include "engine/core/math/matrix.h"
#include "engine/scene/prop.h"
#include "game/hero/heroridefaces.h"

// What the hero rides or mans (a stand-in until the vehicles are built): answers nothing,
// never dies; its collision record is its own, which the game camera switches off. The hero
// sees it through its face (MountableFace, game/hero/heroridefaces.h).
class Mountable : public MountableFace {
  public:
    void Message(OrnMessage*) override {}
    bool IsInDieState() override { return false; }
    void Push(OrnVector3&) override {}
    void Explode() override {}
    // The mount's model matrix, which a driving hero copies; none here.
    const Matrix* GetMatrix() const override { return nullptr; }
};
