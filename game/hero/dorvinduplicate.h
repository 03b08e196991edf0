// The hero's duplicate body, as far as the hero drives it (stand-in until the duplicate's
// own behaviour is built with the duplicator gadget): a character that keeps the placing
// message (5) it was last sent and the states it was put into. It has no class row yet, so
// no level makes one; tests make it directly.
#pragma once
#include "engine/core/math/vector.h"
#include "game/framework/character.h"

// 5: places the duplicate and starts it; `autonomous` is set when the player does not steer it.
enum { kMsgDuplicate = 5 };
struct Message_Duplicate : OrnMessage {
    OrnVector3 position;
    float yaw = 0.0f;
    u8 autonomous = 0;
};

// The duplicate's state that ends it.
enum { kDuplicateStateEnd = 5 };

class DorvinDuplicate : public Character {
  public:
    int placings = 0;         // messages 5 heard
    Message_Duplicate placed; // the last of them
    int lastState = -1;       // the last state asked for, -1 none
    bool autonomous = false;  // it stands still as a decoy

    void Message(OrnMessage* msg) override;
    void SetState(int state, bool force);
};
