// The pop-up laser turret's hits, its report to the smash bonus and its reset.
#include "game/enemies/popuplaserturret.h"

#include "console/os/os.h"
#include "engine/sound/nyxsound.h"
#include "game/framework/gamecodes.h"
#include "game/framework/gameglobals.h"
#include "game/framework/projectilemessages.h"
#include "game/hero/weapontarget.h"
#include "game/props/progress/smashbonus.h"

namespace {
// A prop without a matrix is taken to stand at the world origin, so the smash report and the aim
// point still get a position.
OrnVector3 PositionOf(const OrnProp* p) {
    return p->matrix ? p->matrix->GetTranslation() : OrnVector3(0.0f, 0.0f, 0.0f);
}
} // namespace

void PopupLaserTurretDescriptor::LoadDone() {
    ShatterableDescriptor::LoadDone();
    // Set after the base has loaded, so this class stands whatever the base's LoadDone left there.
    classMask = kPropClassTarget;
}

void PopupLaserTurret::Init() {
    Shatterable::Init();
    hitPoints = 1;
    smashed = false;
}

void PopupLaserTurret::LoadDone() {
    Shatterable::LoadDone();
    WarnIfStatic();
}

void PopupLaserTurret::Reset() {
    Shatterable::Reset();
    hitPoints = 1;
    smashed = false;
}

// Hits only lower hitPoints in Message; the break itself is done here on the next update. The
// smashed flag lets it happen once until Init or Reset clears it.
void PopupLaserTurret::Update() {
    Shatterable::Update();
    if (hitPoints > 0 || smashed) return;
    OrnVector3 at = PositionOf(this);
    if (gb.smashBonusController) gb.smashBonusController->SmashableSmashed(at);
    // The turret sends the shatter to itself, so this path and a shatter from outside run the same
    // case in Message.
    OrnMessage shatterMsg{kMsgShatter};
    Message(&shatterMsg);
    smashed = true;
    NyxSound_Play3d(kSoundTurretSmashed, &at, 0, -1, 0.0f, 0.0f);
    if (trace)
        OSReport("turret: t=%.2f id %d smashed at %.1f %.1f %.1f, smash count %d\n",
                 double(gb.levelTime), id, double(at.x), double(at.y), double(at.z),
                 gb.smashBonusController ? gb.smashBonusController->count : -1);
}

void PopupLaserTurret::Message(OrnMessage* msg) {
    switch (msg->id) {
    case kMsgProjectileCollision: {
        // With no points left the hit returns before handled is written, so a broken turret
        // neither absorbs nor reflects.
        if (hitPoints <= 0) return;
        auto* hit = static_cast<Message_ProjectileCollision*>(msg);
        if (hit->projectileKind == kProjectileLightBeam) {
            hitPoints--;
            hit->handled = kProjectileAbsorbed;
        } else if (hit->projectileKind == kProjectileLightShot) {
            // A shot takes all the points at once, while a beam takes one. With one hit point both
            // break it, but raising hitPoints would separate them.
            hitPoints = 0;
            hit->handled = kProjectileAbsorbed;
        } else {
            hit->handled = kProjectileReflect;
        }
        return;
    }
    case kMsgShatter:
        hitPoints = 0;
        Shatterable::Message(msg);
        return;
    case kMsgAquireWeaponTarget: {
        if (hitPoints <= 0) return;
        OrnVector3 aim = PositionOf(this);
        aim.y += kTurretAimHeight;
        static_cast<Message_AquireWeaponTarget*>(msg)->Check(this, aim, 0.0f);
        return;
    }
    // Swallowed here, so the base does not see a ride restart.
    case kMsgRideRestart:
        return;
    default:
        Shatterable::Message(msg);
    }
}
