// The small props that designers wire with events: the hint prop (spoken hints while the hero
// lingers in an area), the sign (shown and hidden), the play-once prop (once switched off,
// gone for the rest of the saved game) and the static black ninja (shots bounce off it and it
// answers with a sound, one at a time).
#include "console/os/os.h"
#include "engine/collision/colmanager.h"
#include "engine/core/cmdline.h"
#include "engine/core/globals.h"
#include "engine/core/ini.h"
#include "engine/fx/animscript.h"
#include "engine/sound/nyxsound.h"
#include "game/cutscene/voiceover.h"
#include "game/framework/gamecodes.h"
#include "game/framework/gameglobals.h"
#include "game/framework/projectilemessages.h"
#include "game/hero/weapontarget.h"
#include "game/props/placed/placedprops.h"
#include "game/triggers/eventmessage.h"

namespace {
// Both the wait between the hero's arrival and the first hint and the gap between one hint and the
// next.
const float kHintSeconds = 20.0f;
const float kNinjaHeight = 200.0f;
const float kNinjaRadius = 50.0f;
const float kNinjaAimHeight = 70.0f;
const u32 kNinjaGroupBit = 0x800000u;
const OrnVector4 kNinjaColour(0.0f, 1.0f, 0.0f, 1.0f);
} // namespace

// ---- the hint prop ----

void HintProp::Init() {
    NyxProp::Init();
    timer = 0.0f;
    enabled = 0;
    hintName = 0;
    hintKind = -1;
    hintIndex = 0;
    trace.Reset(System_GetCommandLineParameter("trace", false) != nullptr);
}

// A hint name other than 0 is accepted with a warning, but LoadDone then leaves hintKind at -1 and
// Update never queues a line.
bool HintProp::LoadLine(OrnIniLine* line) {
    if (NyxProp::LoadLine(line)) return true;
    if (!line->LoadInt("HintName", &hintName)) return false;
    if (hintName != 0)
        OSReport("Warning: HintProp %d: \"HintName\" %d is not 0; the prop stays silent\n", id,
                 hintName);
    return true;
}

void HintProp::LoadDone() {
    NyxProp::LoadDone();
    enabled = 1;
    if (hintName == 0) hintKind = 1;
    // If the saved game already holds this flag, the prop loads disabled: the enter message then
    // no longer starts the timer, so no hint is ever due.
    if (hintKind == 1 && gb.gameStateData.GetPlayOnce(kHintPlayOnceFlag)) enabled = 0;
}

// The timer doubles as the on switch: above 0 it counts down, and at 0 or below the method returns
// at once. Leaving the area or deactivation zeroes it, which silences the prop without any further
// flag.
void HintProp::Update() {
    NyxProp::Update();
    if (timer <= 0.0f) return;
    timer -= gUpdateTimeDelta;
    if (timer > 0.0f || hintKind != 1) return;
    // hintIndex runs 0, 1, 2 and wraps, so the lines queued are 78, 79, 80 and then 78 again.
    const int line = kHintFirstLine + hintIndex;
    VoiceOver::PlayQueue(line, nullptr);
    if (trace.on)
        OSReport("hint: %s line %d\n", descriptor && descriptor->name ? descriptor->name : "?",
                 line);
    hintIndex = (hintIndex + 1) % kHintLines;
    // Starting the count again makes the next hint due after another full wait while the hero
    // stays. hintIndex survives his leaving, so a later visit goes on with the next line instead
    // of repeating the first.
    timer = kHintSeconds;
}

void HintProp::Message(OrnMessage* message) {
    const int msg = message ? message->id : 0;
    if (message && msg == kMsgEnterTriggerArea01) {
        // A repeated enter message starts the wait afresh from its full length.
        if (enabled) timer = kHintSeconds;
    } else if (message && msg == kMsgExitTriggerArea01) {
        timer = 0.0f;
    } else if (message && msg == kMsgDeactivate) {
        timer = 0.0f;
        // None of the messages handled here sets enabled again, so later enter messages have no
        // effect.
        enabled = 0;
    } else {
        NyxProp::Message(message);
    }
}

// ---- the sign ----

void SignProp::Init() {
    NyxProp::Init();
    active = true;
}

bool SignProp::LoadLine(OrnIniLine* line) {
    if (NyxProp::LoadLine(line)) return true;
    return line->LoadBool("bActive", &active);
}

void SignProp::LoadDone() {
    NyxProp::LoadDone();
    // The key only fills in the flag, so the sign is shown or hidden here, once all keys are read.
    // Later messages switch the sign itself and leave active as it was loaded.
    if (active)
        Enable();
    else
        Disable();
}

void SignProp::Message(OrnMessage* message) {
    if (message && message->id == kMsgActivate)
        Enable();
    else if (message && message->id == kMsgDeactivate)
        Disable();
    else
        NyxProp::Message(message);
}

// ---- the play-once prop ----

void PlayOnceProp::Init() {
    NyxProp::Init();
    playOnce.Init();
    trace = System_GetCommandLineParameter("trace", false) != nullptr;
}

bool PlayOnceProp::LoadLine(OrnIniLine* line) {
    if (NyxProp::LoadLine(line)) return true;
    return playOnce.LoadLine(*line);
}

void PlayOnceProp::LoadDone() {
    NyxProp::LoadDone();
    // A prop switched off for good in an earlier session has to be hidden again on each load,
    // since the base class loads it like any other.
    if (playOnce.HasPlayed()) Disable();
}

void PlayOnceProp::Message(OrnMessage* message) {
    const char* name = descriptor && descriptor->name ? descriptor->name : "?";
    // Once played, the prop is deaf to everything.
    if (playOnce.HasPlayed()) {
        if (trace && message && (message->id == kMsgActivate || message->id == kMsgDeactivate))
            OSReport("playonce: %s flag %d played, message %d ignored, shown %d\n", name,
                     playOnce.playOnceId, message->id, int(!(groupMask & kGroupDisabled)));
        return;
    }
    if (message && message->id == kMsgActivate) {
        Enable();
    } else if (message && message->id == kMsgDeactivate) {
        // The play is recorded before the prop is hidden. From then on the test at the top of this
        // method turns away every message, a later activation included, once HasPlayed answers
        // true.
        playOnce.Play();
        Disable();
        if (trace)
            OSReport("playonce: %s flag %d off for good, played %d\n", name, playOnce.playOnceId,
                     int(playOnce.HasPlayed()));
    } else {
        NyxProp::Message(message);
    }
}

// ---- the static black ninja ----

void StaticBlackNinja::Init() {
    NyxProp::Init();
    base = OrnVector4(0.0f, 0.0f, 0.0f, 0.0f);
    top = OrnVector4(0.0f, kNinjaHeight, 0.0f, 0.0f);
    rot = OrnVector3(0.0f, 0.0f, 0.0f);
    voice = 0;
    trace.Reset(System_GetCommandLineParameter("trace", false) != nullptr);
}

bool StaticBlackNinja::LoadLine(OrnIniLine* line) {
    if (NyxProp::LoadLine(line)) return true;
    OrnVector3 p;
    if (line->LoadVector3("pos", &p)) {
        base = OrnVector4(p.x, p.y, p.z, 0.0f);
        return true;
    }
    return line->LoadVector3("rot", &rot);
}

void StaticBlackNinja::LoadDone() {
    NyxProp::LoadDone();
    // The top set in Init belongs to a figure at the origin, so it is worked out again from the
    // loaded position: a base at height 150 gives a top at 350.
    top = OrnVector4(base.x, base.y + kNinjaHeight, base.z, base.w);
    // The collision manager is handed the addresses of these two members, so they are filled in
    // before the capsule is added.
    capsuleBase = OrnVector3(base.x, base.y, base.z);
    capsuleTop = OrnVector3(top.x, top.y, top.z);
    if (gb.collisionManager)
        gb.collisionManager->AddCapsule(&capsuleBase, &capsuleTop, kNinjaRadius, kNinjaColour,
                                        kNinjaColour, ORN_COLLISION_STATIC, &collisionInfo, 0);
    groupMask |= kNinjaGroupBit;
    // The class mask sits in the descriptor, not in this prop, so it is set through whichever
    // instance loads.
    if (descriptor) descriptor->classMask = kPropClassTarget;
}

void StaticBlackNinja::Deinit() {
    NyxProp::Deinit();
    if (voice) NyxSound_Stop(&voice);
    voice = 0;
}

void StaticBlackNinja::Resolve() {
    NyxProp::Resolve();
    voice = 0;
}

void StaticBlackNinja::Reset() {
    NyxProp::Reset();
    voice = 0;
    if (animScript)
        if (OrnAnim* idle = animScript->GetAnim("idle01")) animScript->SetAnim(idle, 1.0f, 0.0f, 0);
}

void StaticBlackNinja::Update() {
    NyxProp::Update();
    // Forgetting a voice that has finished is what lets the next hit make a sound again.
    if (voice && !NyxSound_IsVoicePlaying(voice)) voice = 0;
}

void StaticBlackNinja::Message(OrnMessage* message) {
    if (!message) return;
    switch (message->id) {
    case kMsgProjectileCollision: {
        auto* hit = checked_cast<Message_ProjectileCollision*>(message);
        // The reply travels back inside the message. Every hit is reflected, whether or not a
        // sound starts with it.
        hit->handled = kProjectileReflect;
        const bool sound = voice == 0;
        if (sound) {
            const OrnVector3 at(base.x, base.y, base.z);
            voice = NyxSound_Play3d(kStaticNinjaSound, &at, 0, -1, 0.0f, 0.0f);
        }
        if (trace.on)
            OSReport("ninja: %s hit kind %d reply %d sound %d\n",
                     descriptor && descriptor->name ? descriptor->name : "?", hit->projectileKind,
                     hit->handled, int(sound));
        break;
    }
    case kMsgAquireWeaponTarget: {
        // The aim point lies 70 above the feet of the 200 high figure, so a base at height 150 is
        // aimed at 220.
        const OrnVector3 aim(base.x, base.y + kNinjaAimHeight, base.z);
        checked_cast<Message_AquireWeaponTarget*>(message)->Check(this, aim, 0.0f);
        break;
    }
    case kMsgActivate:
        Enable();
        break;
    case kMsgDeactivate:
        Disable();
        break;
    case kMsgStopSound:
        if (voice) NyxSound_Stop(&voice);
        voice = 0;
        break;
    default:
        NyxProp::Message(message);
        break;
    }
}
