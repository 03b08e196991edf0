#include "game/demo/demolantern.h"

#include "console/os/os.h"
#include "engine/scene/scenemanager.h"
#include "game/framework/projectilemessages.h"

void DemoLantern::Init() {
    Shatterable::Init();
    centre = nullptr;
}

void DemoLantern::Resolve() {
    Shatterable::Resolve();
    centre = OrnSceneManager::PropResolver_Resolve("fencecenter");
    if (!centre)
        OSReport("Warning: DemoLantern %d: no \"fencecenter\"; its break is told nobody\n", id);
}

void DemoLantern::Message(OrnMessage* msg) {
    if (msg->id != kMsgProjectileCollision) {
        Shatterable::Message(msg);
        return;
    }
    auto* hit = checked_cast<Message_ProjectileCollision*>(msg);
    const int kind = hit->projectileKind;
    if (shatterState != kShatterWhole ||
        (kind != kProjectileLightBeam && kind != kProjectileLightShot))
        return;
    hit->handled = kProjectileAbsorbed;
    OrnMessage smash{kMsgShatter};
    Message(&smash);
    // A lantern that could not break has nothing to tell.
    if (shatterState == kShatterWhole || !centre) return;
    Message_ShatterProp told;
    told.prop = this;
    centre->Message(&told);
}
