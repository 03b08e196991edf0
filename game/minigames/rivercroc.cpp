// The crossing's crocodile: a lane platform that snaps every 6 s after its start delay and
// hurts the hero within 100 of it while the snap plays.
#include <cstdio>

#include "console/os/os.h"
#include "engine/core/cmdline.h"
#include "engine/core/globals.h"
#include "engine/fx/animscript.h"
#include "engine/sound/nyxsound.h"
#include "game/framework/gamecodes.h"
#include "game/hero/herocontact.h"
#include "game/minigames/minigame.h"
#include "game/minigames/rivercrossing.h"

namespace {
const OrnVector3 kCrocScale(2.25f, 2.0f, 2.0f);
const float kBiteInterval = 6.0f;
// 100 squared, so the contact test can compare squared distances without a root.
const float kBiteReachSquared = 10000.0f;

// Shots' tests and the hero's contact test reach it.
const u32 kCrocClassMask = kPropClassEnemy | kPropClassTarget;

void Play(OrnAnimScript* script, OrnAnim* anim) {
    if (script && anim) script->SetAnim(anim, 1.0f, 0.0f, 0);
}
} // namespace

void CrocDescriptor::Init() {
    PlatformDescriptor::Init();
    swimAnim = biteAnim = nullptr;
}

void CrocDescriptor::LoadDone() {
    PlatformDescriptor::LoadDone();
    swimAnim = animScript ? animScript->GetAnim("swim01") : nullptr;
    biteAnim = animScript ? animScript->GetAnim("bite01") : nullptr;
    classMask = kCrocClassMask;
}

void Croc::LoadDone() {
    const OrnVector3 kept = OrnProp::loadInfo.scale;
    // The base LoadDone has to run with the crocodile's own scale in loadInfo; the former value
    // goes back straight after it.
    OrnProp::loadInfo.scale = kCrocScale;
    PlatformSharePath::LoadDone();
    OrnProp::loadInfo.scale = kept;
    traceOn = System_GetCommandLineParameter("trace", false) != nullptr;
    Play(animScript, Type() ? Type()->swimAnim : nullptr);
    // Wipes any earlier start delay, so SetBiteStartDelay must come after this. Without a delay
    // the first update bites at once.
    biteTimer = 0.0f;
}

// The playing clip is the only record of a snap; a crocodile without "bite01" never counts as
// biting.
bool Croc::Biting() const {
    const CrocDescriptor* d = Type();
    return animScript && d && d->biteAnim && animScript->current.anim == d->biteAnim;
}

void Croc::Update() {
    PlatformSharePath::Update();
    const CrocDescriptor* d = Type();
    biteTimer -= gUpdateTimeDelta;
    // Biting() has already proved d and animScript non-null, so neither is tested again here.
    if (Biting() && (animScript->current.state & kAnimStateEnded)) Play(animScript, d->swimAnim);
    if (biteTimer <= 0.0f) {
        Play(animScript, d ? d->biteAnim : nullptr);
        // Counted from the start of the snap, not its end: a delay of 3 s gives bites at about 3,
        // 9 and 15 s.
        biteTimer = kBiteInterval;
        if (traceOn) OSReport("croc: bite\n");
    }
    if (animScript) {
        OrnVector3 at = MiniGame_PropPosition(this);
        NyxSound_Play3d(animScript, &at, 0, 0.0f, 0.0f);
    }
}

void Croc::Message(OrnMessage* message) {
    if (message->id != kMsgCharacterCollision) {
        PlatformSharePath::Message(message);
        return;
    }
    auto* m = static_cast<Message_CharacterCollision*>(message);
    if (!Biting() || !m->point || !m->result) return;
    // Height counts too, and the limit is exclusive: a point off by (60, 0, 80) gives 3600 + 6400
    // = 10000 and is not hurt. The result is only ever raised to 1, never cleared.
    if ((*m->point - MiniGame_PropPosition(this)).MagnitudeSquared() < kBiteReachSquared)
        *m->result = 1;
}
