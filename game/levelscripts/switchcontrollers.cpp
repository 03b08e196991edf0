// The gate switch controller, the genetic controller and the car lift.
#include "game/levelscripts/switchcontrollers.h"

#include <cstdio>

#include "console/os/os.h"
#include "engine/core/cmdline.h"
#include "engine/core/ini.h"
#include "engine/fx/animscript.h"
#include "engine/scene/creationtable.h"
#include "engine/scene/scenemanager.h"
#include "game/framework/gameglobals.h"

namespace {

// Only the presence of the parameter counts; its value is ignored.
bool TraceSwitch() {
    return System_GetCommandLineParameter("trace", false) != nullptr;
}

// Falls back to "?" when the descriptor or its name is missing, so the %s in the traces never
// receives null.
const char* TypeName(const OrnProp* p) {
    return p->descriptor && p->descriptor->name ? p->descriptor->name : "?";
}

} // namespace

// ---- the gate switch controller ----

namespace {
// Maps a step to a switch slot. Each slot from 0 to 3 must appear exactly once, or CheckHit and
// ResetSwitches would pass over a switch.
const int kGateOpenSequence[Gate5BController::kSwitches] = {0, 1, 2, 3};
const char* const kSwitchKeys[Gate5BController::kSwitches] = {
    "SecondaryTargetID1", "SecondaryTargetID2", "SecondaryTargetID3", "SecondaryTargetID4"};
} // namespace

// The IDs start at 0, which Resolve reads as an unused slot, so a key absent from the level data
// leaves its slot empty.
void Gate5BController::Init() {
    NyxProp::Init();
    onComplete.Init();
    for (int i = 0; i < kSwitches; i++) {
        switches[i] = nullptr;
        switchIDs[i] = 0;
        seen[i] = 0;
    }
    completed = false;
    traceOn = TraceSwitch();
}

bool Gate5BController::LoadLine(OrnIniLine* line) {
    if (NyxProp::LoadLine(line)) return true;
    if (onComplete.LoadLine(line, "OnComplete")) return true;
    for (int i = 0; i < kSwitches; i++)
        if (line->LoadInt(kSwitchKeys[i], &switchIDs[i])) return true;
    return false;
}

void Gate5BController::LoadDone() {
    OrnProp::LoadDone();
}

void Gate5BController::Resolve() {
    OrnProp::Resolve();
    onComplete.Resolve();
    for (int i = 0; i < kSwitches; i++) {
        switches[i] = nullptr;
        // An ID of zero or below is skipped without a warning. The slot stays null all the same,
        // and CheckHit counts a null slot as not hit, so the controller can't complete.
        if (switchIDs[i] <= 0) continue;
        switches[i] = OrnPropCreation_AsBuilt<LightSwitch>(
            OrnSceneManager::PropResolver_Resolve(switchIDs[i]));
        if (!switches[i])
            OSReport("Warning: Gate5BController %d: \"%s\" %d names no light switch; that slot "
                     "stays empty\n",
                     id, kSwitchKeys[i], switchIDs[i]);
    }
}

void Gate5BController::Update() {
    NyxProp::Update();
    CheckHit();
}

// Polls the switches afresh on each update, so all four must be hit at the same time, though the
// order of the hits doesn't matter. With hits of 1, 1, 0, 1 the third step turns "all" false and
// nothing is sent.
void Gate5BController::CheckHit() {
    bool all = true;
    for (int k = 0; k < kSwitches; k++) {
        const LightSwitch* s = switches[kGateOpenSequence[k]];
        seen[k] = s && s->hit ? 1 : 0;
        all = all && seen[k] == 1;
    }
    // The flag stops the message from repeating every frame while the switches stay hit.
    // ResetSwitches leaves it set, so a second full round sends nothing.
    if (!completed && all) {
        onComplete.Send();
        completed = true;
        if (traceOn) OSReport("switches: %s complete\n", TypeName(this));
    }
}

void Gate5BController::ResetSwitches() {
    for (int k = 0; k < kSwitches; k++) {
        LightSwitch* s = switches[kGateOpenSequence[k]];
        if (!s) continue;
        s->hit = false;
        s->ResetLight();
    }
}

// The reset message is consumed here and doesn't reach the base class.
void Gate5BController::Message(OrnMessage* msg) {
    if (msg->id == kMsgSwitchesReset) {
        ResetSwitches();
        return;
    }
    NyxProp::Message(msg);
}

// ---- the genetic controller ----

void ControllerGenetic::Init() {
    NyxProp::Init();
    count = 0;
    onComplete.Init();
    done = 0;
    traceOn = TraceSwitch();
}

bool ControllerGenetic::LoadLine(OrnIniLine* line) {
    if (NyxProp::LoadLine(line)) return true;
    return onComplete.LoadLine(line, "OnComplete");
}

void ControllerGenetic::LoadDone() {
    OrnProp::LoadDone();
}

void ControllerGenetic::Resolve() {
    OrnProp::Resolve();
    onComplete.Resolve();
}

void ControllerGenetic::Update() {
    // Once done, the base update is skipped as well, not just the count check.
    if (done) return;
    NyxProp::Update();
    // Messages only change the count, and it is tested here, once per update. Several enters may
    // arrive between two updates, so a jump from 2 to 4 must still pass; a third enter undone by
    // an exit before the update does not.
    if (count >= 3) {
        onComplete.Send();
        done = 1;
    }
}

void ControllerGenetic::Message(OrnMessage* msg) {
    switch (msg->id) {
    case kMsgCountEnter:
        count++;
        break;
    case kMsgCountExit:
        count--;
        break;
    default:
        NyxProp::Message(msg);
        return;
    }
    if (traceOn) OSReport("genetic: %s count %d\n", TypeName(this), count);
}

// ---- the car lift ----

void W6ACarLiftController::Init() {
    NyxProp::Init();
    onComplete.Init();
    for (LeverProp*& l : lever)
        l = nullptr;
    traceOn = TraceSwitch();
}

bool W6ACarLiftController::LoadLine(OrnIniLine* line) {
    if (NyxProp::LoadLine(line)) return true;
    return onComplete.LoadLine(line, "OnComplete");
}

void W6ACarLiftController::Resolve() {
    OrnProp::Resolve();
    for (int n = 0; n < kLevers; n++) {
        char name[16];
        // The names count from 1 while the slots count from 0: n = 0 looks up "Lever1".
        snprintf(name, sizeof(name), "Lever%d", n + 1);
        lever[n] = OrnPropCreation_AsBuilt<LeverProp>(OrnSceneManager::PropResolver_Resolve(name));
        if (!lever[n])
            OSReport("Warning: W6ACarLiftController %d: \"%s\" names no lever; it counts as off\n",
                     id, name);
    }
    onComplete.Resolve();
    PlayStage("idle");
}

void W6ACarLiftController::PlayStage(const char* name) {
    // Without a script, or when it lacks the named animation, the current one is left alone; the
    // trace line is still printed.
    OrnAnim* anim = animScript ? animScript->GetAnim(name) : nullptr;
    if (anim) animScript->SetAnim(anim, 1.0f, 0.0f, 0);
    if (traceOn) OSReport("carlift: %s anim %s\n", TypeName(this), name);
}

int W6ACarLiftController::LeversOn() const {
    int on = 0;
    for (const LeverProp* l : lever)
        if (l && l->done) on++;
    return on;
}

// The base class sees every message first, including the activation. Levers are counted only at
// that moment, so flipping one plays nothing by itself. Which levers are on doesn't matter:
// "Lever3" alone gives 1 and plays "start", while none on falls to the default and does nothing.
void W6ACarLiftController::Message(OrnMessage* msg) {
    NyxProp::Message(msg);
    if (msg->id != kMsgActivate) return;
    switch (LeversOn()) {
    case 1:
        PlayStage("start");
        break;
    case 2:
        PlayStage("stutter");
        break;
    case 3:
        PlayStage("rotate");
        // No flag guards this, so each activation with all three levers on sends it again.
        onComplete.Send();
        break;
    default:
        break;
    }
}
