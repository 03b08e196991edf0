#include "game/demo/democamerashake.h"

#include "game/camera/gamecamera.h"
#include "game/framework/gameglobals.h"

namespace {
enum { kMsgActivate = 51 };
}

void DemoCameraShake::Message(OrnMessage* message) {
    OrnProp::Message(message);
    if (!message || message->id != kMsgActivate || !gb.camera) return;
    ShakeCameraMessage shake;
    shake.Init(OrnVector3(0.0f, 20.0f, 0.0f), false);
    gb.camera->Message(&shake);
}
