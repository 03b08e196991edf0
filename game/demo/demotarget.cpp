#include "game/demo/demotarget.h"

#include "engine/scene/propdescriptor.h"
#include "game/bosses/weapontarget.h"

namespace {

// The message mask of the aim query's receivers.
const u32 kTargetClassMask = 4;

} // namespace

void DemoTarget::LoadDone() {
    NyxProp::LoadDone();
    if (descriptor) descriptor->classMask |= kTargetClassMask;
}

void DemoTarget::Message(OrnMessage* msg) {
    if (msg->id == kMsgAquireWeaponTarget && matrix) {
        static_cast<Message_AquireWeaponTarget*>(msg)->Check(this, matrix->GetTranslation(), 0.0f);
        return;
    }
    NyxProp::Message(msg);
}
