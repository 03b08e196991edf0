#include "game/enemies/staticfigures.h"

#include "game/triggers/eventmessage.h"

void StaticCannibal::Message(OrnMessage* message) {
    switch (message->id) {
    case kMsgActivate:
        Enable();
        break;
    case kMsgDeactivate:
        Disable();
        break;
    default:
        break;
    }
    NyxProp::Message(message);
}
