// Shatter pylons and their controller: a pylon breaks once with its sound and tells whether it
// stands; the controller opens its gate once all of its pylons are down, and rebuilds them on a
// restart before that.
#include "console/os/os.h"
#include "engine/core/cmdline.h"
#include "engine/core/ini.h"
#include "engine/scene/scenemanager.h"
#include "engine/sound/nyxsound.h"
#include "game/framework/heromessages.h"
#include "game/props/breakables/shatterable.h"
#include "game/props/breakables/spawner.h"

namespace {

const int kSoundPylon = 457;
const char* const kPylonKeys[ShatterPylonController::kPylons] = {"shatterPylon1", "shatterPylon2",
                                                                 "shatterPylon3", "shatterPylon4"};

} // namespace

// ---- the pylon ----

void ShatterPylon::Init() {
    Shatterable::Init();
    intact = 1;
}

void ShatterPylon::Message(OrnMessage* msg) {
    switch (msg->id) {
    case kMsgShatter: {
        // A pylon already down ignores further orders, so its sound plays once for each time it
        // falls.
        if (!intact) return;
        intact = 0;
        Shatterable::Message(msg);
        OrnVector3 at = matrix ? matrix->GetTranslation() : OrnVector3(0.0f, 0.0f, 0.0f);
        NyxSound_Play3d(kSoundPylon, &at, 0, -1, 0.0f, 0.0f);
        return;
    }
    case kMsgIsSpawnAlive:
        // The controller polls this answer. It comes from `intact`, not from the shatter state, so
        // a pylon counts as down while its pieces still fly.
        static_cast<Message_IsSpawnAlive*>(msg)->alive = intact != 0;
        return;
    case kMsgPropReset:
        intact = 1;
        Reset();
        return;
    default:
        Shatterable::Message(msg);
    }
}

// ---- the controller ----

void ShatterPylonController::Init() {
    OrnProp::Init();
    for (int i = 0; i < kPylons; i++) {
        pylonId[i] = -1;
        pylon[i] = nullptr;
    }
    done = 0;
    openGate.Init();
    trace = System_GetCommandLineParameter("trace", false) != nullptr;
}

bool ShatterPylonController::LoadLine(OrnIniLine* line) {
    if (OrnProp::LoadLine(line)) return true;
    for (int i = 0; i < kPylons; i++)
        if (line->LoadInt(kPylonKeys[i], &pylonId[i])) return true;
    return openGate.LoadLine(line, "OpenGate");
}

void ShatterPylonController::Resolve() {
    OrnProp::Resolve();
    // Ids from 0 up are looked up; -1 leaves a null entry, which Update and Message skip.
    for (int i = 0; i < kPylons; i++)
        pylon[i] = pylonId[i] > -1 ? OrnSceneManager::PropResolver_Resolve(pylonId[i]) : nullptr;
    openGate.Resolve();
}

void ShatterPylonController::Update() {
    OrnProp::Update();
    // Opened once: a controller enabled again stays done.
    if (done) return;
    // Null entries are passed over, so a controller given no pylons at all opens its gate on its
    // first update.
    for (OrnProp* p : pylon) {
        if (!p) continue;
        // `alive` starts out true, so a prop that does not answer 9 counts as standing and keeps
        // the gate shut. The first one standing ends the check until the next update.
        Message_IsSpawnAlive ask;
        ask.id = kMsgIsSpawnAlive;
        p->Message(&ask);
        if (ask.alive) return;
    }
    // Set before the event goes out, so that a restart arriving while it is being sent already
    // finds the controller done and rebuilds nothing.
    done = 1;
    openGate.Send();
    if (trace)
        OSReport("pylons: %s open\n", descriptor && descriptor->name ? descriptor->name : "?");
    Disable();
}

void ShatterPylonController::Message(OrnMessage* msg) {
    if (msg->id != kMsgHeroRestarted) {
        OrnProp::Message(msg);
        return;
    }
    // Once the gate is open a restart leaves the pylons as they are; before that, standing ones
    // get 42 as well and stay intact.
    if (done) return;
    for (OrnProp* p : pylon)
        if (p) {
            OrnMessage reset{kMsgPropReset};
            p->Message(&reset);
        }
}
