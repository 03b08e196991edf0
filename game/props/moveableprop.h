// The moveable prop: blocks the hero lands on, pushes and pulls.
#pragma once
#include "engine/scene/nyxprop.h"
#include "game/framework/heromessages.h"

// The moveable prop's type ("CLS_MoveableProp"): the base keys, then "bounceSettings", the four
// speeds a landing hero is given (the line gives all four; -50, 300, 400, 1080 without it).
class MoveablePropDescriptor : public NyxPropDescriptor {
  public:
    float bounceSettings[4];
    void Init() override;
    bool LoadLine(OrnIniLine* line) override;
};

// The moveable prop, reduced (replaced by the level props' module): it accepts
// every bounce with its type's speeds; a hero pushing it asks it to move (131), which it does
// when a box of its own size swept by the vector meets nothing; it is never dangerous (163)
// and remembers whether a hero holds it (133).
class MoveableProp : public NyxProp {
  public:
    bool attached = false;
    void Message(OrnMessage* msg) override;
    // Moves by v when the sweep is clear; true when it moved.
    bool TryMove(const OrnVector3& v);
};
