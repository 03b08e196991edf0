#include "game/enemies/staticfigures.h"

#include "game/props/placed/placedprops.h"
#include "game/triggers/eventmessage.h"

void StaticCannibal::Init() {
    NyxProp::Init();
    shown = hidden = soundStops = 0;
}

void StaticCannibal::Message(OrnMessage* message) {
    switch (message->id) {
    case kMsgActivate:
        Enable();
        shown++;
        break;
    case kMsgDeactivate:
        Disable();
        hidden++;
        break;
    case kMsgStopSound:
        soundStops++;
        break;
    default:
        break;
    }
    NyxProp::Message(message);
}
