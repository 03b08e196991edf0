/*
 * Runs a held gadget from loading to firing. Init loads the script player, from which the model
 * and every animation come. Fire then checks the mode, sets the state, the re-arm timer and the
 * looping-sound request, and hands a start point and velocity to the mode's projectile manager.
 * Update, meant to run once a frame, counts the timers down, moves the state on when an animation
 * ends, and passes the sound requests to the faders before clearing them. The free functions at
 * the end fill and burst light particles, and make and free the gadgets.
 */
#include "game/gadgets/weapon.h"

#include <cmath>

#include "console/os/os.h"
#include "engine/anim/animation.h"
#include "engine/core/globals.h"
#include "engine/core/heap.h"
#include "engine/core/math/random.h"
#include "engine/core/math/vector.h"
#include "engine/fx/animscript.h"
#include "engine/fx/particles.h"
#include "engine/render/model.h"
#include "engine/scene/propdescriptor.h"
#include "engine/scene/scenemanager.h"
#include "engine/sound/nyxsound.h"
#include "game/effects/gameparticles.h"
#include "game/gadgets/bubblegumgun.h"
#include "game/gadgets/gustbuster.h"
#include "game/gadgets/lightgun.h"
#include "game/gadgets/magneticturner.h"
#include "game/gadgets/projectile.h"
#include "game/gadgets/vantrelduplicator.h"
#include "game/framework/gameglobals.h"

namespace {
const float kLoopFade = 1.0f;
} // namespace

void Weapon::Init(const char* scriptName) {
    loopingSound[0] = loopingSound[1] = -1;
    // Until a gadget sets up its modes, a mode has no manager, no sound and no re-arm wait, so
    // firing it only plays its animation.
    for (WeaponFireMode& m : fireModes)
        m = WeaponFireMode{0.0f, 1000.0f, nullptr, 0, -1, 0.0f};
    animScript = OrnAnimScript::Create(scriptName);
    model = animScript ? animScript->model : nullptr;
    if (!animScript || !model)
        OSReport("Warning: gadget \"%s\": no script or model; it draws nothing and never "
                 "fires\n",
                 scriptName ? scriptName : "");
    // A script that fails to load leaves every animation null, and StartAnim passes over null
    // entries, so the other methods need no test of their own.
    takeOutAnim = animScript ? animScript->GetAnim("TakeOut01") : nullptr;
    putAwayAnim = animScript ? animScript->GetAnim("PutAway01") : nullptr;
    idleAnim = animScript ? animScript->GetAnim("Idle01") : nullptr;
    fireAnims[0] = animScript ? animScript->GetAnim("Fire01") : nullptr;
    fireAnims[1] = animScript ? animScript->GetAnim("Fire02") : nullptr;
    state = kIdle;
    rearmTimer[0] = rearmTimer[1] = 0.0f;
    loopingRequest[0] = loopingRequest[1] = false;
    soundPosition = OrnVector3(0.0f, 0.0f, 0.0f);
    for (NyxSoundFader& f : loopingFader)
        f.Init(kLoopFade, kLoopFade);
}

void Weapon::Deinit() {
    for (NyxSoundFader& f : loopingFader)
        NyxSound_Stop(&f.voice);
    // The script player owns the model: destroying it destroys the model and gives the
    // player back to the heap that holds it.
    if (animScript) animScript->Destroy();
    // With both pointers null, Draw, Fire and GetFirePos take their early exits instead of
    // reaching the destroyed model.
    animScript = nullptr;
    model = nullptr;
}

void Weapon::StartAnim(OrnAnim* anim) {
    // From its beginning, also when it is the one running (a fire while firing).
    if (animScript && anim) animScript->SetAnim(anim, 1.0f, 0.0f, kSetAnimRestart);
}

// The animated way blocks firing until Update sees the animation end and goes to idle. The
// immediate way also clears the re-arm timers, so the gadget can fire at once.
void Weapon::TakeOut(bool animate) {
    if (animate) {
        StartAnim(takeOutAnim);
        state = kTakingOut;
    } else {
        StartAnim(idleAnim);
        state = kIdle;
        rearmTimer[0] = rearmTimer[1] = 0.0f;
    }
}

// With animation the gadget is still drawn while it goes, and Update makes it kAway at the end;
// without, it is away at once. Both ways silence the loops.
void Weapon::PutAway(bool animate) {
    if (animate) {
        StartAnim(putAwayAnim);
        state = kPuttingAway;
    } else {
        StartAnim(idleAnim);
        state = kAway;
    }
    StopPlayingLoopingSound();
}

// Forces idle from whatever state the gadget was in, away included, so it is drawn again. The
// re-arm timers are left to run down in Update.
void Weapon::ResetWeaponAfterDeath() {
    StopPlayingLoopingSound();
    state = kIdle;
    StartAnim(idleAnim);
}

// Either timer blocks both modes: after a mode-1 shot with a 2 s re-arm, mode 0 waits those 2 s
// too. A firing state does not block, so a short re-arm time lets a shot restart the animation of
// the last one.
bool Weapon::CanFire(int) {
    if (rearmTimer[0] > 0.0f || rearmTimer[1] > 0.0f) return false;
    return state != kTakingOut && state != kPuttingAway;
}

// Returns false with nothing changed when the mode, the model or CanFire refuses. It also returns
// false when the manager gives no projectile, but by then the animation, state and timer are
// already set.
bool Weapon::Fire(int mode, const OrnVector3& direction) {
    if (mode < 0 || mode > 1 || !model) return false;
    if (!CanFire(mode)) return false;
    UseBatteryPower(mode, direction);
    if (mode == 0) {
        loopingRequest[0] = true;
        loopingRequest[1] = false;
    } else {
        loopingRequest[0] = false;
        loopingRequest[1] = true;
        loopingFader[1].Reset();
    }
    const WeaponFireMode& m = fireModes[mode];
    StartAnim(fireAnims[mode]);
    // Relies on kFiring0 and kFiring1 being neighbours: 4 + 1 gives 5 for mode 1.
    state = kFiring0 + mode;
    rearmTimer[mode] = m.rearmTime;
    // A mode without a manager counts as fired here, so its fireSound is not played.
    if (!m.projectileManager) return true;
    // The direction is not normalised here, so it should have length 1: a vector of length 2 would
    // double the projectile's speed.
    const OrnVector3 velocity = direction * m.projectileSpeed;
    const OrnVector3 start = GetFirePos(mode);
    if (m.fireSound != -1) NyxSound_Play(m.fireSound, 0, -1);
    return m.projectileManager->CreateProjectile(start, velocity, nullptr, nullptr) != nullptr;
}

void Weapon::Draw() {
    if (state == kAway || !model) return;
    model->Draw(nullptr);
}

void Weapon::Update() {
    const float dt = gUpdateTimeDelta;
    for (float& t : rearmTimer)
        t = std::fmax(0.0f, t - dt);
    if (state != kAway) {
        // Without a script player the animation counts as ended, so a take-out or put-away still
        // reaches its final state.
        const bool finished = !animScript || (animScript->current.state & kAnimStateEnded) != 0;
        if (finished) {
            if (state == kPuttingAway) {
                state = kAway;
            } else if (state == kTakingOut || state == kFiring0 || state == kFiring1) {
                StartAnim(idleAnim);
                state = kIdle;
            }
        } else if (model && model->animation) {
            animScript->Animate(model->animation, -1);
        }
    }
    // Copied each frame so that the faders below get the gadget's present position.
    if (model) soundPosition = model->placement.GetTranslation();
    for (int i = 0; i < 2; i++)
        if (loopingSound[i] != -1)
            loopingFader[i].Update(loopingSound[i], true, loopingRequest[i], nullptr,
                                   &soundPosition, 0, -1);
    // A request lasts for one Update. Whoever wants the loop to go on must raise it again before
    // the next one, or the fader is told that it is no longer wanted.
    loopingRequest[0] = loopingRequest[1] = false;
}

// Works out just the one node's matrix and writes it straight into this model's placement, which
// is why the model must then be marked dirty. A missing model or a node outside the skeleton
// leaves the placement as it was.
void Weapon::SetLocalToWorldMatrixFromNode(Model* parent, int node) {
    if (!model || !parent || !parent->animation || node < 0 ||
        node >= parent->animation->GetNmbrOfNodes())
        return;
    short n = short(node);
    parent->animation->CalculateMatrices(&model->placement, 1, &n, &parent->placement);
    model->SetLocalToWorldDirty();
}

bool Weapon::UseBatteryPower(int, const OrnVector3&) {
    return true;
}

bool Weapon::EnoughBatteryPowerToFire(int mode) const {
    if (mode < 0 || mode > 1) return false;
    const float cost = fireModes[mode].batteryCost;
    if (cost == 0.0f) return false;
    // The product is cut to whole units: a cost of 0.5 asks for 50, and 0.125 gives 12.5 and asks
    // for 12.
    return gb.gameStateData.GetBatteryPower() >= int(cost * 100.0f);
}

// A mode outside 0 and 1 uses mode 0's node, and a gadget without a model answers with the origin.
OrnVector3 Weapon::GetFirePos(int mode) {
    if (!model) return OrnVector3(0.0f, 0.0f, 0.0f);
    return model->GetNodeWorldPosition(fireModes[mode < 0 || mode > 1 ? 0 : mode].fireNode);
}

void Weapon::StopPlayingLoopingSound() {
    // The requests are dropped along with the voices; one left raised would reach the fader as
    // wanted in the next Update.
    loopingRequest[0] = loopingRequest[1] = false;
    for (NyxSoundFader& f : loopingFader)
        NyxSound_Stop(&f.voice);
}

// Never returns a negative index, so callers can store the result as a fire node without testing
// it.
int Weapon::FindNode(const char* name) const {
    const int node = model && model->animation ? model->animation->GetNodeIndex(name) : -1;
    if (node >= 0) return node;
    OSReport("Warning: gadget %s: the skeleton has no node \"%s\"; node 0 is used\n",
             GetName() ? GetName() : "?", name);
    return 0;
}

void Weapon::DoIdleSparkles(EmissionTimer& timer, const OrnVector4& colour, int node) {
    timer.Advance(gUpdateTimeDelta);
    LightParticleSystem* lights = gb.lightParticleSystem;
    // A gadget without a model has no node to sparkle from.
    if (!lights || !model) return;
    // A long frame gives several sparkles: with an interval of 0.25 s, a first frame of 0.5 s
    // makes items due at 0, 0.25 and 0.5. Due has already moved the time on when no particle can
    // be had, so the loop still ends.
    while (timer.Due()) {
        OrnParticle* p = lights->CreateParticle();
        if (!p) continue;
        const float rotation = OrnRand_Float(&viewSeed, -kPi, kPi);
        const float size = OrnRand_Float(&viewSeed, 0.2f, 1.0f);
        OrnVector3 v;
        // The draws share one stream, so their order decides which value each component gets. Here
        // z comes first, while Weapon_LightBurst starts with x.
        v.z = OrnRand_Float(&viewSeed, -20.0f, 20.0f);
        v.y = OrnRand_Float(&viewSeed, -20.0f, 20.0f);
        v.x = OrnRand_Float(&viewSeed, -20.0f, 20.0f);
        const float spin = OrnRand_Float(&viewSeed, -4.0f * kPi, 4.0f * kPi);
        const OrnVector3 at = model->GetNodeWorldPosition(node);
        Weapon_FillLightParticle(p, at, colour, rotation, size, v, spin);
        float alpha = model->colour.w;
        // Sparkles fade faster than a see-through gadget: model alpha 0.5 gives 0.15, while an
        // opaque one keeps 1.
        if (alpha < 1.0f) alpha *= 0.3f;
        OrnParticleSystem::DataOf(p)->alphaScale = alpha;
    }
}

OrnProp* Weapon::FindPropMadeBy(const char* type, OrnProp* (*make)()) {
    OrnProp* prop = gb.sceneManager ? gb.sceneManager->FindProp(type) : nullptr;
    const OrnPropCreationTable* row =
        prop && prop->descriptor ? prop->descriptor->creationRow : nullptr;
    // FindManager casts the result without a runtime check, so the creation function is compared
    // first to prove the prop's class.
    if (row && row->createProp == make) return prop;
    if (prop)
        OSReport("Warning: \"%s\" is not a projectile manager of its class; the gadget mode "
                 "that uses it fires nothing\n",
                 type);
    return nullptr;
}

void Weapon_LightBurst(const OrnVector3& at, const OrnVector4& colour, int count,
                       const OrnVector3& drift) {
    LightParticleSystem* lights = gb.lightParticleSystem;
    if (!lights) return;
    for (int i = 0; i < count; i++) {
        OrnParticle* q = lights->CreateParticle();
        if (!q) continue;
        const float rotation = OrnRand_Float(&viewSeed, -kPi, kPi);
        const float size = OrnRand_Float(&viewSeed, 2.0f, 3.0f);
        OrnVector3 v;
        v.x = OrnRand_Float(&viewSeed, -100.0f, 100.0f);
        v.y = OrnRand_Float(&viewSeed, -100.0f, 100.0f);
        v.z = OrnRand_Float(&viewSeed, -100.0f, 100.0f);
        const float spin = OrnRand_Float(&viewSeed, -2.0f * kPi, 2.0f * kPi);
        Weapon_FillLightParticle(q, at, colour, rotation, size, drift + v, spin);
    }
}

Weapon* Weapon_Create(int slot) {
    switch (slot) {
    case 0:
        return LightGun::Create();
    case 1:
        return MagneticTurner::Create();
    case 2:
        return GustBuster::Create();
    case 3:
        return BubbleGumGun::Create();
    case 4:
        return VantrelDuplicator::Create();
    default:
        return nullptr;
    }
}

void Weapon_FillLightParticle(OrnParticle* p, const OrnVector3& position, const OrnVector4& colour,
                              float rotation, float sizeFactor, const OrnVector3& velocity,
                              float spin) {
    // Only x, y and z are written; the fourth component stays as CreateParticle left it.
    p->position.x = position.x;
    p->position.y = position.y;
    p->position.z = position.z;
    p->colour = colour;
    p->angle = rotation;
    // The sine and cosine are stored beside the angle, so code that changes one must change all
    // three.
    p->sinAngle = std::sin(rotation);
    p->cosAngle = std::cos(rotation);
    OrnParticleSystem::Data* d = OrnParticleSystem::DataOf(p);
    d->sizeScale = sizeFactor;
    d->velocity = velocity;
    d->spin = spin;
}

void Weapon_Free(Weapon* weapon) {
    // Null is accepted. The base destructor releases nothing, so Deinit must run first to stop the
    // loops and destroy the script player.
    if (weapon) Orn_Delete(weapon);
}
