// Crates: the type's subtype, aim height and hit sound; hits by the subtype's gadget (and the
// companion's play-dead blast) that break the crate, the others that bounce off it; the crate
// tutorial at the first crate the hero comes near.
#include <cmath>

#include "console/os/os.h"
#include "engine/core/ini.h"
#include "engine/render/boundingvolume.h"
#include "engine/sound/nyxsound.h"
#include "game/cutscene/cutscene.h"
#include "game/framework/character.h"
#include "game/framework/gamecodes.h"
#include "game/framework/gameglobals.h"
#include "game/framework/projectilemessages.h"
#include "game/hero/rusko.h"
#include "game/hero/weapontarget.h"
#include "game/props/breakables/shatterable.h"

namespace {

// Sets up crate types and breaks their instances when the right projectile or blast arrives.
// Message lets Shatterable see each message first, then, while the crate is intact, hands it to
// the matching handler. A collision test that succeeds is turned into a hit and put through
// HandleHit, so tests and direct collisions share BrokenBy and its replies. Breaking means sending
// kMsgShatter to the crate itself and then clearing intact, after which it ignores hits, blasts
// and targeting. Update separately starts the tutorial.
const int kSoundLightGunCrate = 391;
const int kSoundGadgetCrate = 390;
const int kSoundOtherCrate = 392;

} // namespace

// ---- the type ----

bool CrateDescriptor::LoadLine(OrnIniLine* line) {
    if (ShatterableDescriptor::LoadLine(line)) return true;
    return line->LoadInt("subtype", &subtype);
}

void CrateDescriptor::LoadDone() {
    ShatterableDescriptor::LoadDone();
    classMask = kPropClassTarget;
    // Used twice: AimPoint raises the target by it, and AnswerTest adds it to the shot's radius as
    // the crate's own reach. Without a bounding volume it is 0.
    aimHeight = boundingVolume ? 0.5f * (boundingVolume->size[0] - boundingVolume->min[0]) : 0.0f;
    switch (subtype) {
    case 0:
        hitSound = kSoundLightGunCrate;
        break;
    case 1:
    case 2:
        hitSound = kSoundGadgetCrate;
        break;
    default:
        hitSound = kSoundOtherCrate;
        break;
    }
    if (subtype < 0 || subtype >= kSubtypes)
        OSReport("Warning: Crate %s: \"subtype\" %d is not 0 to 3; no gadget breaks it, only the "
                 "play-dead blast\n",
                 name ? name : "?", subtype);
}

// Decides by subtype alone. An unknown subtype answers false for each kind, so such a crate
// reflects projectiles; TakeBlast does not ask here.
bool CrateDescriptor::BrokenBy(int kind) const {
    switch (subtype) {
    case 0:
        return kind == kProjectileLightBeam || kind == kProjectileLightShot ||
               kind == kProjectileSubmarinePulse;
    case 1:
        return kind == kProjectileSpiral || kind == kProjectileWarpBall;
    case 2:
        return kind == kProjectileGum;
    case 3:
        return kind == kProjectileWind || kind == kProjectileBlast;
    default:
        return false;
    }
}

// ---- the crate ----

void Crate::Init() {
    Shatterable::Init();
    intact = true;
    onHit.Init();
}

bool Crate::LoadLine(OrnIniLine* line) {
    if (NyxProp::LoadLine(line)) return true;
    return onHit.LoadLine(line, "OnHit");
}

void Crate::LoadDone() {
    Shatterable::LoadDone();
    WarnIfStatic();
}

void Crate::Resolve() {
    OrnProp::Resolve();
    onHit.Resolve();
}

OrnVector3 Crate::AimPoint() const {
    OrnVector3 at = matrix ? matrix->GetTranslation() : OrnVector3(0.0f, 0.0f, 0.0f);
    at.y += CrateType()->aimHeight;
    return at;
}

void Crate::PlayHitSound() {
    OrnVector3 at = matrix ? matrix->GetTranslation() : OrnVector3(0.0f, 0.0f, 0.0f);
    NyxSound_Play3d(CrateType()->hitSound, &at, 0, -1, 0.0f, 0.0f);
}

void Crate::Update() {
    Shatterable::Update();
    GameStateData& state = gb.gameStateData;
    const Character* hero = gb.HeroCharacter();
    // The play-once flag lives in the game state and not in the crate, so one crate setting it
    // silences the tutorial for the others too.
    if (!hero || !matrix || state.GetPlayOnce(kCratePlayOnceFlag)) return;
    if ((hero->GetPosition() - matrix->GetTranslation()).MagnitudeSquared() > kCrateTutorialRangeSq)
        return;
    // Set before the cutscene is started, so that no later Update can start it again.
    state.SetPlayOnce(kCratePlayOnceFlag, true);
    const CutsceneCatalogueEntry& tutorial = gCutscenesGlobal[kCrateCutsceneRow];
    Cutscene::Play(tutorial.id, tutorial.flags, false);
}

void Crate::HandleHit(Message_ProjectileCollision* hit) {
    const int kind = hit->projectileKind;
    const bool breaks = CrateType()->BrokenBy(kind);
    // Sound and onHit come before the shattering check, so a matching hit on a crate already
    // broken from outside still triggers both.
    if (breaks) {
        PlayHitSound();
        onHit.Send();
    }
    // While its pieces fly (a break from outside) the crate neither stops nor reflects.
    if (!IsShattering()) {
        if (breaks) {
            hit->handled = kProjectileAbsorbed;
            OrnMessage shatterMsg{kMsgShatter};
            // This re-enters Message while intact is still true. Shatterable handles the shatter
            // there and the crate's own switch has no case for it, so intact can be cleared
            // afterwards.
            Message(&shatterMsg);
            intact = false;
        } else {
            hit->handled = kProjectileReflect;
        }
    }
    if (trace) OSReport("crate: %s kind %d reply %d\n", TypeName(), kind, hit->handled);
}

void Crate::AnswerTest(Message_ProjectileCollisionTest* test) {
    // An owner already in the result means another object has claimed this shot; the first claim
    // stands.
    if (!test->result || test->result->owner || !test->start) return;
    const OrnVector3 aim = AimPoint();
    const float reach = test->radius + CrateType()->aimHeight;
    if (test->end) {
        // The segment form (the light beam, from its head back to the gun): the segment
        // crosses the sphere of the reach round the aim point.
        GameCollisionResult crossing{};
        // Only the yes or no of the crossing is used; the point reported below is the aim point. A
        // reach that is zero, negative or NaN never hits.
        if (!(reach > 0.0f) || !Tools_RayToSphere(*test->start, *test->end, aim, reach, &crossing))
            return;
    } else {
        // The sphere form: within reach, and going on past the aim point.
        const OrnVector3 fromAim = *test->start - aim;
        if (!(fromAim.MagnitudeSquared() < reach * reach)) return;
        // The product is positive when the shot moves away from the aim point. With the aim at x 0
        // and a shot moving towards +x, it is refused at x -5 and accepted at x 5. A shot without
        // velocity gives 0 and is refused.
        if (!(Dot(test->velocity, fromAim) > 0.0f)) return;
    }
    Message_ProjectileCollision hit = ProjectileHitFromTest(*test);
    HandleHit(&hit);
    // The test takes over the reply HandleHit chose, absorbed or reflected. The owner is set in
    // both cases, so a crate that merely reflects the shot claims it as well.
    test->handled = hit.handled;
    test->result->owner = this;
    test->result->point = aim;
}

void Crate::TakeBlast(const Message_PlayDeadAreaEffectDamage* blast) {
    if (IsShattering()) return;
    const OrnVector3 aim = AimPoint();
    const OrnVector3 d = aim - OrnVector3(blast->position.x, blast->position.y, blast->position.z);
    // Both limits must hold, and both include their edge. With a squared range of 10000 and a
    // height limit of 50, a crate 60 straight above the blast is within 100 units but is still
    // spared.
    if (d.MagnitudeSquared() > blast->rangeSquared || std::fabs(d.y) > blast->heightLimit) return;
    OrnMessage shatterMsg{kMsgShatter};
    Message(&shatterMsg);
    intact = false;
    PlayHitSound();
}

void Crate::Message(OrnMessage* msg) {
    Shatterable::Message(msg);
    // Shatterable has already had the message at this point; only the crate's own reactions end
    // with intact.
    if (!intact) return;
    switch (msg->id) {
    case kMsgProjectileCollision:
        HandleHit(static_cast<Message_ProjectileCollision*>(msg));
        return;
    case kMsgProjectileCollisionTest:
        AnswerTest(static_cast<Message_ProjectileCollisionTest*>(msg));
        return;
    case kMsgPlayDeadAreaEffectDamage:
        TakeBlast(static_cast<Message_PlayDeadAreaEffectDamage*>(msg));
        return;
    case kMsgAquireWeaponTarget:
        static_cast<Message_AquireWeaponTarget*>(msg)->Check(this, AimPoint(), 0.0f);
        return;
    default:
        return;
    }
}
