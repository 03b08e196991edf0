#include "game/demo/democamerashake.h"

#include "console/os/os.h"
#include "game/camera/gamecamera.h"
#include "game/framework/gameglobals.h"

namespace {
enum { kMsgActivate = 51 };
}

void DemoCameraShake::Message(OrnMessage* message) {
    OrnProp::Message(message);
    if (!message || message->id != kMsgActivate || !gb.camera) return;
    // Reported, so that a run's log shows when the view shook.
    OSReport("demo camera shake\n");
    ShakeCameraMessage shake;
    shake.Init(OrnVector3(0.0f, 20.0f, 0.0f), false);
    gb.camera->Message(&shake);
}
