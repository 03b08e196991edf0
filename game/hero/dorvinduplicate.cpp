/*
 * Records the latest placement message and state of a duplicate, counts the placings and ignores
 * other message ids.
 */
#include "game/hero/dorvinduplicate.h"

void DorvinDuplicate::Message(OrnMessage* msg) {
    if (msg->id != kMsgDuplicate) return;
    placed = *static_cast<Message_Duplicate*>(msg);
    placings++;
    autonomous = placed.autonomous != 0;
    movement.pos = placed.position;
    movement.rot.y = placed.yaw;
}

void DorvinDuplicate::SetState(int state, bool) {
    lastState = state;
}
