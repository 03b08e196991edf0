// The bridge: five sections hovering on rocket jets, each tilted and swivelled by the levers
// until all lie flat and straight.
#include <cmath>
#include <cstdio>

#include "console/os/os.h"
#include "engine/core/globals.h"
#include "engine/core/math/random.h"
#include "engine/fx/particles.h"
#include "engine/render/model.h"
#include "engine/render/view.h"
#include "engine/scene/creationtable.h"
#include "engine/scene/scenemanager.h"
#include "game/effects/gameparticles.h"
#include "game/framework/gamecodes.h"
#include "game/framework/gameglobals.h"
#include "game/framework/projectilemessages.h"
#include "game/hero/weapontarget.h"
#include "game/levelscripts/levelcontrollers.h"
#include "game/levelscripts/wellbridge.h"

namespace {
const float kTwoPi = 2.0f * kPi;
const float kTurnRate = 3.141592f; // the sections' pitch and yaw, radians a second
// The most the height can change in one frame, not the height of the whole swing, which builds up
// from many such steps.
const float kBobHeight = 0.3f;
const float kFlameInterval = 0.033333335f;
const float kReducedSize = 2.0f;
const float kAimElevationWide = 0.7f;
const float kAimElevationNormal = 0.4f;
const char* const kObjectiveName = "Objective3ABridge";
int gBobSeed = 1;
const char* const kRuvType = "Treehouse_platformjet";
const char* const kNozzleNames[BridgeRuv3AProp::kNozzles] = {"r_ruv01", "r_ruv02", "r_ruv03",
                                                             "r_ruv04"};

// Looks the objective up by name, so it belongs in the Resolve pass, once props can be found by
// name. A null result is stored as it is: the caller still turns, and WellBridge_Send drops what
// is addressed to it.
Bridge3AObjective* FindObjective(int id, const char* owner) {
    OrnProp* named = OrnSceneManager::PropResolver_Resolve(kObjectiveName);
    Bridge3AObjective* o = OrnPropCreation_AsBuilt<Bridge3AObjective>(named);
    if (!o)
        OSReport("Warning: %s %d: no objective \"%s\"; it turns but tells nobody\n", owner, id,
                 kObjectiveName);
    return o;
}

// One step of an angle towards its target, clamped there.
void Approach(float* current, float target, float step) {
    // The last step assigns the target itself instead of adding up to it, so callers may compare
    // the two floats with == to learn that the turn is over.
    if (*current < target)
        *current = *current + step >= target ? target : *current + step;
    else if (*current > target)
        *current = *current - step <= target ? target : *current - step;
}
} // namespace

// One row per lever, each entry {section, tilt}: 1 flips the section's pitch, 0 its yaw. Every
// entry flips one bit, so the order of pulls doesn't matter and a second pull of a lever undoes
// the first. From the starting positions below, levers 0, 1 and 3 pulled once each bring all the
// bits to 0. Change either table and that has to be worked out again, since some starts can't be
// solved.
const BridgeEntry Bridge3ATable[kBridgeSections][3] = {
    {{0, 0}, {1, 0}, {2, 0}}, {{0, 1}, {1, 0}, {2, 1}}, {{2, 1}, {3, 1}, {4, 1}},
    {{1, 1}, {3, 0}, {4, 0}}, {{0, 1}, {2, 1}, {4, 1}},
};
// Both tables are indexed by a section's position bit and hold offsets from its placed turn: a
// quarter turn for yaw, about 70 degrees for pitch.
const float YawRotationTable[2] = {0.0f, kPi / 2.0f};
const float PitchRotationTable[2] = {0.0f, 1.2217305f};
// Pitch first, then yaw, in the order SetPositions takes them. Section 1, {1, 0}, starts tilted
// but not swivelled.
const int BridgeInitialRotatePosTable[kBridgeSections][2] = {
    {1, 1}, {1, 0}, {1, 1}, {0, 1}, {0, 1},
};

// ---- the sections ----

void Bridge3AProp::Init() {
    NyxProp::Init();
    turning = 0;
    // Stays -1 until the objective finds this section by name and numbers it.
    index = -1;
    objective = nullptr;
    ruv = nullptr;
    // A generator of the sections' own, so that placing a bridge leaves the game's sequence
    // (and with it every other prop's draws) as it was.
    bobPhase = OrnRand_Float(&gBobSeed, 0.0f, kTwoPi);
    if (bobPhase >= kTwoPi) bobPhase -= kTwoPi;
    currentYaw = currentPitch = targetYaw = targetPitch = 0.0f;
    yawPosition = pitchPosition = 0;
    initialTurn = OrnVector3(0.0f, 0.0f, 0.0f);
    traceOn = false;
}

// Each section makes its own jets by type name, so they are not placed in the level. Without them
// ruv stays null, and its later uses test for that.
void Bridge3AProp::LoadDone() {
    OrnProp::LoadDone();
    OrnProp* made = gb.sceneManager ? gb.sceneManager->CreateProp(kRuvType) : nullptr;
    ruv = OrnPropCreation_AsBuilt<BridgeRuv3AProp>(made);
    if (!ruv)
        OSReport("Warning: Bridge3AProp %d: the type \"%s\" makes no jets; it hovers without\n", id,
                 kRuvType);
}

void Bridge3AProp::Resolve() {
    OrnProp::Resolve();
    traceOn = LevelControllers_TraceSwitch();
    objective = FindObjective(id, "Bridge3AProp");
    // Puts the jets under the section before its first Update, which moves them from then on.
    if (ruv && matrix) ruv->SetPos(matrix->GetTranslation());
}

// Jumps straight to a position: current and target are set alike and turning is cleared, so Update
// sends the objective no step for it.
void Bridge3AProp::SetPositions(int pitch, int yaw) {
    pitchPosition = pitch & 1;
    yawPosition = yaw & 1;
    currentPitch = targetPitch = PitchRotationTable[pitchPosition];
    currentYaw = targetYaw = YawRotationTable[yawPosition];
    turning = 0;
    RotateBridge();
}

// Builds the rotation afresh from the placed turn plus the current offsets, so no error piles up
// over many turns. A section placed at yaw 0.5 stands at 0.5 + 1.5708 = 2.0708 in yaw position 1.
// The translation is saved and written back so that turning can't shift the section.
void Bridge3AProp::RotateBridge() {
    if (!matrix) return;
    const OrnVector3 at = matrix->GetTranslation();
    matrix->SetRotationPYR(
        OrnVector3(initialTurn.x + currentPitch, initialTurn.y + currentYaw, initialTurn.z));
    matrix->SetTranslation(at);
    if (model) model->SetLocalToWorldDirty();
}

void Bridge3AProp::Update() {
    NyxProp::Update();
    // The bob adds its step to the height each frame: a slow drift up and down.
    bobPhase += gUpdateTimeDelta;
    if (bobPhase >= kTwoPi) bobPhase -= kTwoPi;
    if (matrix) {
        OrnVector3 at = matrix->GetTranslation();
        at.y += kBobHeight * std::sin(bobPhase);
        SetPos(at);
        if (model) model->SetLocalToWorldDirty();
        if (ruv) ruv->SetPos(at);
    }
    // At 60 frames a second the step is about 0.052 radians: a yaw turn takes some 30 frames, a
    // pitch turn 24. When both run together, the section reports once, after the slower one ends.
    const float step = kTurnRate * gUpdateTimeDelta;
    Approach(&currentYaw, targetYaw, step);
    Approach(&currentPitch, targetPitch, step);
    if (turning && currentYaw == targetYaw && currentPitch == targetPitch) {
        // Cleared before the send, because the objective handles the message inside that call and
        // looks at the sections there.
        turning = 0;
        if (traceOn)
            OSReport("bridge: section %d pitch %d yaw %d\n", index, pitchPosition, yawPosition);
        WellBridge_Send(objective, kMsgPuzzleStep);
    }
    RotateBridge();
}

// A flip may come in the middle of a turn: only the target changes, and the section heads back
// from wherever it has got to. Here kMsgPuzzleStep means "tilt"; sent on to the objective, the
// same id means "a section has come to rest".
void Bridge3AProp::Message(OrnMessage* msg) {
    NyxProp::Message(msg);
    if (msg->id == kMsgPuzzleStep) {
        pitchPosition ^= 1;
        targetPitch = PitchRotationTable[pitchPosition];
        turning = 1;
    } else if (msg->id == kMsgPuzzleStepBack) {
        yawPosition ^= 1;
        targetYaw = YawRotationTable[yawPosition];
        turning = 1;
    }
}

// ---- the levers ----

void BridgeLever3AProp::Init() {
    WellBridgeTurner::Init();
    objective = nullptr;
}

void BridgeLever3AProp::Resolve() {
    NyxProp::Resolve();
    objective = FindObjective(id, "BridgeLever3AProp");
}

OrnProp* BridgeLever3AProp::Objective() const {
    return objective;
}

void BridgeLever3AProp::OfferAim(Message_AquireWeaponTarget* aim) {
    // The wider limit holds for this one check. It is set to the normal value afterwards, so that
    // it doesn't stay in the message.
    aim->heightHigh = kAimElevationWide;
    WellBridgeTurner::OfferAim(aim);
    aim->heightHigh = kAimElevationNormal;
}

// ---- the jets ----

void BridgeRuv3AProp::Reset() {
    OrnProp::Reset();
    flames = {kFlameInterval, 0.0f, 0.0f};
}

void BridgeRuv3AProp::Update() {
    // Leaving here also stops the flame clock, so jets coming back into range don't pour out the
    // flames they missed.
    if (distanceSquared > kRuvRangeSq || !model || model->GetRefPointIndex(kNozzleNames[0]) < 0)
        return;
    // The nozzles share one clock, and each call adds the frame's time to it. With all four
    // present it runs four times as fast, giving about 4 x 30 = 120 flames a second for the whole
    // set, not for each nozzle.
    for (const char* name : kNozzleNames) {
        const int ref = model->GetRefPointIndex(name);
        if (ref >= 0) EmitRocketFlames(model->GetRefPointWorldPosition(ref));
    }
}

void BridgeRuv3AProp::EmitRocketFlames(const OrnVector3& at) {
    OrnParticleSystem* system = gb.rocketParticleSystem;
    if (!system) return;
    flames.clock += gUpdateTimeDelta;
    // With an interval of zero or less, next would never pass the clock and the loop below would
    // not end.
    if (flames.interval <= 0.0f) return;
    while (flames.clock >= flames.next) {
        // Moved on before the particle is asked for, so a refused particle is skipped and the loop
        // still ends.
        flames.next += flames.interval;
        OrnParticle* p = system->CreateParticle();
        if (!p) continue;
        p->position = OrnVector4(at.x, at.y, at.z, 1.0f);
        p->angle = OrnRand_Float(&viewSeed, -kPi, kPi);
        p->sinAngle = std::sin(p->angle);
        p->cosAngle = std::cos(p->angle);
        OrnParticleSystem::Data* d = OrnParticleSystem::DataOf(p);
        if (lodLevel != 0) d->sizeScale = kReducedSize;
        d->velocity.x = OrnRand_Float(&viewSeed, -20.0f, 20.0f);
        // Fast down and narrow: at least 280 downwards against at most 20 to either side.
        d->velocity.y = OrnRand_Float(&viewSeed, -480.0f, -280.0f);
        d->velocity.z = OrnRand_Float(&viewSeed, -20.0f, 20.0f);
        d->spin = OrnRand_Float(&viewSeed, -kPi / 5.0f, kPi / 5.0f);
    }
}

// ---- the objective ----

void Bridge3AObjective::Init() {
    OrnProp::Init();
    for (int i = 0; i < kBridgeSections; i++) {
        sections[i] = nullptr;
        levers[i] = nullptr;
    }
    solved = false;
    traceOn = false;
}

void Bridge3AObjective::Resolve() {
    OrnProp::Resolve();
    traceOn = LevelControllers_TraceSwitch();
    for (int i = 0; i < kBridgeSections; i++) {
        char name[16];
        // Names count from 01 while indices count from 0: bridge_01 is section 0. The fixed "0" in
        // the format suits single digits only.
        snprintf(name, sizeof name, "bridge_0%d", i + 1);
        OrnProp* p = OrnSceneManager::PropResolver_Resolve(name);
        sections[i] = OrnPropCreation_AsBuilt<Bridge3AProp>(p);
        if (!sections[i])
            OSReport("Warning: Bridge3AObjective %d: \"%s\" names no bridge section; the bridge "
                     "cannot be solved\n",
                     id, name);
        if (sections[i]) {
            sections[i]->index = i;
            if (p->matrix) {
                Matrix m = *p->matrix;
                // The placed turn has to be read before Reset or Update rotates the section;
                // otherwise the offset would be counted twice.
                sections[i]->initialTurn = m.GetRotationPYR();
            }
        }
        snprintf(name, sizeof name, "lever_0%d", i + 1);
        p = OrnSceneManager::PropResolver_Resolve(name);
        levers[i] = OrnPropCreation_AsBuilt<BridgeLever3AProp>(p);
        if (!levers[i])
            OSReport("Warning: Bridge3AObjective %d: \"%s\" names no bridge lever; it is left "
                     "out\n",
                     id, name);
        // The lever sends this number with each pull to pick its row of Bridge3ATable.
        if (levers[i]) levers[i]->index = i;
    }
}

// The solving branch of Message relies on this check: past it, the loops there use sections and
// levers without null tests.
bool Bridge3AObjective::Complete() const {
    for (int i = 0; i < kBridgeSections; i++)
        if (!sections[i] || !levers[i]) return false;
    return true;
}

void Bridge3AObjective::Reset() {
    OrnProp::Reset();
    // Nothing about an earlier solving is kept: the bridge starts over on every reset.
    solved = false;
    for (int i = 0; i < kBridgeSections; i++) {
        if (sections[i])
            sections[i]->SetPositions(BridgeInitialRotatePosTable[i][0],
                                      BridgeInitialRotatePosTable[i][1]);
        if (levers[i]) levers[i]->ShowLight(true);
    }
}

void Bridge3AObjective::Message(OrnMessage* msg) {
    OrnProp::Message(msg);
    if (msg->id == kMsgTurnWheelPipes) {
        const int lever = checked_cast<Message_TurnWheelPipes*>(msg)->index;
        if (lever < 0 || lever >= kBridgeSections) return;
        for (const BridgeEntry& e : Bridge3ATable[lever])
            WellBridge_Send(sections[e.section], e.tilt ? kMsgPuzzleStep : kMsgPuzzleStepBack);
    } else if (msg->id == kMsgPuzzleStep) {
        // The solved test makes the finish happen once, though sections may still report
        // afterwards.
        if (solved || !Complete()) return;
        for (const Bridge3AProp* s : sections)
            if (!s->IsCorrectRotation()) return;
        solved = true;
        for (BridgeLever3AProp* l : levers) {
            // A solved lever still turns when shot but no longer tells the objective, so the
            // finished bridge stays as it is.
            l->solved = 1;
            l->ShowLight(false);
        }
        if (traceOn) OSReport("bridge: solved\n");
    }
}
