// The pipe bulge, which swells while its pipe is blocked, and the steam ruv, whose jet sprays
// steam and scalds the enemies in front of it until the boss's tail smashes it.
#include <cmath>
#include <cstdio>

#include "console/os/os.h"

#include "engine/core/globals.h"
#include "engine/core/ini.h"
#include "engine/core/math/random.h"
#include "engine/render/model.h"
#include "engine/scene/scenemanager.h"
#include "engine/sound/nyxsound.h"
#include "game/bosses/waterarena.h"
#include "game/bosses/waterarenamessages.h"
#include "game/effects/gameparticles.h"
#include "game/framework/gamecodes.h"
#include "game/framework/gameglobals.h"
#include "game/framework/heromessages.h"
#include "game/framework/projectilemessages.h"

namespace {

constexpr float kBulgeSpeed = 0.125f;
constexpr float kBulgeMiddle = 0.5f;
constexpr float kSteamDamping = 0.955f;
// How far the scald message is sent from the emitter. The smaller radius below travels inside the
// message for the receiver to use.
constexpr float kScaldReach = 1400.0f;
constexpr float kSteamRadius = 700.0f;

} // namespace

// ---- the bulge ----

void WaterPipeBulgeDescriptor::Init() {
    NyxPropDescriptor::Init();
    pulse = nullptr;
}

// The clip is looked up once for the type and may be null; a bulge without it then skips its
// set-up in Restart.
void WaterPipeBulgeDescriptor::LoadDone() {
    NyxPropDescriptor::LoadDone();
    nyxFlags &= ~u32(kNyxUseGroundColour);
    pulse = animScript ? animScript->GetAnim("pulse") : nullptr;
}

void WaterPipeBulge::LoadDone() {
    OrnProp::LoadDone();
    Restart();
}

// Holds the clip at its start with speed 0, so that only the bulge's own Update moves it. The
// target is cleared before the early return, so it is reset even without a clip.
void WaterPipeBulge::Restart() {
    targetPosition = 0.0f;
    OrnAnim* pulse =
        descriptor ? static_cast<WaterPipeBulgeDescriptor*>(descriptor)->pulse : nullptr;
    if (!animScript || !pulse) return;
    animScript->SetAnim(pulse, 1.0f, 0.0f, 0);
    animScript->speed = 0.0f;
    animScript->JumpToPos(0.0f);
}

// Moves the clip toward targetPosition, one step per update. The messages change only the target,
// so a pipe unblocked halfway turns back from where the bulge is, without a jump.
void WaterPipeBulge::Update() {
    NyxProp::Update();
    if (!animScript || !animScript->current.anim) return;
    const float p = animScript->current.pos;
    if (targetPosition == p) return;
    const bool up = targetPosition > p;
    // One step at the bulge's own speed; the scene's animation step saw speed 0.
    animScript->speed = up ? kBulgeSpeed : -kBulgeSpeed;
    animScript->Animate(animScript->model ? animScript->model->animation : nullptr, -1);
    const float now = animScript->current.pos;
    // Going back, a position past the middle means the clip wrapped below 0.
    const bool arrived = up ? now >= targetPosition : now <= targetPosition || now > kBulgeMiddle;
    animScript->speed = 0.0f;
    // Snaps an overshoot to the exact target, so the equality test above stops the bulge on the
    // next update rather than letting it swing round the target.
    if (arrived) animScript->JumpToPos(targetPosition);
}

void WaterPipeBulge::Message(OrnMessage* message) {
    switch (message->id) {
    case kMsgWaterPipeBlocked:
        targetPosition = kBulgeMiddle;
        return;
    case kMsgWaterPipeUnblocked:
        targetPosition = 0.0f;
        return;
    case kMsgHeroRestarted:
        Restart();
        return;
    default:
        NyxProp::Message(message);
    }
}

// ---- the ruv's type ----

void SteamRuvDescriptor::Init() {
    ShatterableDescriptor::Init();
    emitterRefPoint = -1;
    for (int& s : stageSubObjects)
        s = -1;
}

// Stage names count from 1 while the array counts from 0: stage 0 shows m_SteamRuv1. Indices are
// resolved here once for all ruvs of the type.
void SteamRuvDescriptor::LoadDone() {
    NyxPropDescriptor::LoadDone();
    classMask = kPropClassTarget;
    nyxFlags &= ~u32(kNyxUseGroundColour | kNyxUseLod);
    emitterRefPoint = model ? model->GetRefPointIndex("r_SteamEmitter") : -1;
    char name[32];
    for (int i = 0; i < kSteamRuvStages; i++) {
        snprintf(name, sizeof(name), "m_SteamRuv%d", i + 1);
        stageSubObjects[i] = model ? model->GetSubObjectIndex(name) : -1;
    }
}

// ---- the ruv ----

SteamRuvPS* SteamRuv::pSteamPS = nullptr;
// The drag the shared particle system had before the first ruv replaced it with its own.
float SteamRuv::fOldDamping = 0.0f;

void SteamRuv::Init() {
    Shatterable::Init();
    onDestroy.Init();
    pSteamPS = nullptr;
    steamFader.Init(1.0f, 1.0f);
    active = true;
    steamOn = broken = false;
    emitterPosition = OrnVector3(0.0f, 0.0f, 0.0f);
    stage = 0;
}

// The base class gets each line first; what it does not take is tried as the OnDestroy event.
bool SteamRuv::LoadLine(OrnIniLine* line) {
    if (NyxProp::LoadLine(line)) return true;
    return onDestroy.LoadLine(line, "OnDestroy");
}

void SteamRuv::LoadDone() {
    Shatterable::LoadDone();
    // The system is shared: the first ruv to load creates it and sets its drag, and later ones
    // find the pointer set. If creation fails the ruv still works, since Spray checks for null.
    if (!pSteamPS) {
        pSteamPS = GameParticles_CreateOwned<SteamRuvPS>(gb.sceneManager, "SteamRuvPS");
        if (pSteamPS) {
            fOldDamping = pSteamPS->drag;
            pSteamPS->drag = kSteamDamping;
        } else {
            OSReport("Warning: %s: no \"SteamRuvPS\" particle system; its jet sprays nothing\n",
                     TypeName());
        }
    }
    Restart();
    const int ref = RuvType() ? RuvType()->emitterRefPoint : -1;
    // Without its emitter point the jet leaves from the ruv itself.
    if (ref >= 0 && model)
        emitterPosition = model->GetRefPointWorldPosition(ref);
    else if (matrix)
        emitterPosition = matrix->GetTranslation();
}

void SteamRuv::Resolve() {
    OrnProp::Resolve();
    onDestroy.Resolve();
}

// Used both at load and when the hero restarts, so it must restore everything the messages change,
// including the broken flag that blocks the jet.
void SteamRuv::Restart() {
    active = true;
    steamOn = false;
    broken = false;
    steamFader.Reset();
    stage = 0;
    ShowStage();
}

void SteamRuv::Deinit() {
    Shatterable::Deinit();
    steamFader.StopVoice();
    // The first ruv unloaded lets the shared system go. It does not write the old damping back:
    // ruvs are unloaded only with their scene, which releases its props type by type, so the
    // system may already be gone (and its damping goes with it).
    pSteamPS = nullptr;
}

void SteamRuv::Draw() {
    Shatterable::Draw();
}

// Shows the sub-object matching stage and hides the others; one missing from the model is skipped.
// Call it after each change of stage, as nothing else refreshes the model.
void SteamRuv::ShowStage() {
    if (!model || !RuvType()) return;
    // A stage past the last shows none of the three.
    for (int i = 0; i < kSteamRuvStages; i++) {
        const int sub = RuvType()->stageSubObjects[i];
        if (sub >= 0) model->EnableSubObject(sub, i == stage);
    }
}

void SteamRuv::Trace() const {
    if (!trace) return;
    OSReport("ruv: %s steam %s stage %d\n", TypeName(), steamOn ? "on" : "off", stage);
}

void SteamRuv::Update() {
    // Runs before the active check, so the steam sound can still fade out after the ruv has
    // stopped updating.
    steamFader.Update(kSteamRuvSteamSound, false, steamOn, this, &emitterPosition, 0, -1);
    if (!active) return;
    Shatterable::Update();
    // broken is tested as well, so a steam-on message that arrives after the smash doesn't bring
    // the jet back; Restart clears it.
    if (steamOn && !broken) {
        Message_SteamCollision scald;
        scald.ruv = this;
        scald.emitter = emitterPosition;
        scald.radius = kSteamRadius;
        if (gb.sceneManager)
            gb.sceneManager->SendMessage(&scald, kPropClassEnemy, false, &emitterPosition,
                                         kScaldReach);
        // The receiver sets hit during SendMessage, so it can be read straight away. The event
        // therefore goes out in each update in which the steam scalds something, not when the
        // outlet is smashed.
        if (scald.hit) onDestroy.Send();
        Spray();
    }
    // Checked last, so the update in which the shattering finishes still runs in full. Afterwards
    // only the sound fader is updated until a restart.
    if (shatterState == kShatterGone) active = false;
}

// Emits a fixed number of particles per call, not scaled by time. Each starts up to 50 units from
// the emitter and flies on in that same horizontal direction, so the steam spreads as a widening
// ring that sinks at 130.
void SteamRuv::Spray() {
    if (!pSteamPS) return;
    for (int i = 0; i < kSteamParticles; i++) {
        OrnParticle* p = pSteamPS->CreateParticle();
        if (!p) continue;
        const float heading = OrnRand_Float(&viewSeed, -kPi, kPi);
        const OrnVector3 u(std::cos(heading), 0.0f, std::sin(heading));
        const OrnVector3 at = emitterPosition + u * OrnRand_Float(&viewSeed, 0.0f, 50.0f);
        p->position = OrnVector4(at.x, at.y, at.z, 1.0f);
        p->angle = OrnRand_Float(&viewSeed, -kPi, kPi);
        p->sinAngle = std::sin(p->angle);
        p->cosAngle = std::cos(p->angle);
        OrnParticleSystem::Data* d = OrnParticleSystem::DataOf(p);
        d->sizeScale = OrnRand_Float(&viewSeed, 1.4f, 1.9f);
        OrnVector3 v = u * OrnRand_Float(&viewSeed, 600.0f, 900.0f);
        v.y = -130.0f;
        d->velocity = v;
        d->spin = OrnRand_Float(&viewSeed, -2.0f * kPi, 2.0f * kPi);
    }
}

// A result that already has an owner means another prop has claimed the shot, so it is left alone.
// Only a whole ruv stops shots.
void SteamRuv::AnswerTest(Message_ProjectileCollisionTest* test) {
    if (!test->result || test->result->owner || !test->start) return;
    if (shatterState != kShatterWhole) return;
    OrnVector3 contact;
    if (!WaterArena_ShotMeetsBounds(this, *test, &contact)) return;
    // The outlet stops the shot and takes nothing from it.
    test->handled = kProjectileAbsorbed;
    test->result->owner = this;
    test->result->point = contact;
}

void SteamRuv::Message(OrnMessage* message) {
    switch (message->id) {
    case kMsgSteamOn:
        steamOn = true;
        Trace();
        return;
    case kMsgSteamOff:
        steamOn = false;
        Trace();
        return;
    case kMsgSteamRuvHit:
        // The count isn't capped. After two cracks stage is 2 and the last sub-object shows; the
        // shatter message then makes it 3, which matches none and hides them all.
        stage++;
        ShowStage();
        NyxSound_Play3d(kSteamRuvCrackSound, &emitterPosition, 0, -1, 0.0f, 0.0f);
        Trace();
        return;
    case kMsgShatter:
        steamOn = false;
        broken = true;
        stage++;
        ShowStage();
        NyxSound_Play3d(kSteamRuvSmashSound, &emitterPosition, 0, -1, 0.0f, 0.0f);
        Trace();
        return;
    case kMsgHeroRestarted:
        // The base state is reset first, then the ruv's own; Restart alone does not touch
        // shatterState, on which the shot tests depend.
        Shatterable::Reset();
        Restart();
        return;
    case kMsgProjectileCollisionTest:
        AnswerTest(static_cast<Message_ProjectileCollisionTest*>(message));
        return;
    case kMsgProjectileCollision:
        if (shatterState == kShatterWhole)
            static_cast<Message_ProjectileCollision*>(message)->handled = kProjectileAbsorbed;
        return;
    default:
        // Other messages go to both the fader and the base class, as either may need them.
        steamFader.Message(message);
        Shatterable::Message(message);
    }
}
