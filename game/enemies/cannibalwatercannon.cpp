// The cannibals' water cannon: its two states, the barrel's tilt and turn, and the jet it
// feeds from the nozzle through the aim point.
#include "game/enemies/cannibalwatercannon.h"

#include <cmath>

#include "console/os/os.h"
#include "engine/anim/animation.h"
#include "engine/core/cmdline.h"
#include "engine/core/globals.h"
#include "engine/core/ini.h"
#include "engine/core/math/nyxmath.h"
#include "engine/fx/animscript.h"
#include "engine/render/model.h"
#include "game/framework/character.h"
#include "game/framework/gameglobals.h"

namespace {

const float kDefaultAlertRange = 1500.0f;
const float kTiltRange = 1500.0f;
const float kFullTilt = 0.39269909f; // pi / 8
const float kTurnRate = 3.0f;        // radians a second
const float kJetSpeed = 1000.0f;
const float kTinySq = 0.000001f;
const float kTwoPi = 6.2831855f;
const char* const kSourceName = "r_Cannon_Source";
const char* const kTargetName = "r_Cannon_Target";
const char* const kBaseName = "z_Cannon_Base";
const char* const kClipNames[CannibalWaterCannonAnims::kCount] = {
    "idle01", "idle02", "idle03", "alert01", "rangedentry01", "rangedloop01", "rangedexit01"};

// fmod keeps the sign, so a negative angle is raised by a full turn: -1 becomes about 5.28. A tiny
// negative one can round up to the full turn itself, which the last line returns as 0, so the
// result is at least 0 and below a full turn.
float WrapTurn(float a) {
    a = std::fmod(a, kTwoPi);
    if (a < 0.0f) a += kTwoPi;
    return a >= kTwoPi ? 0.0f : a;
}

} // namespace

const ImmediateFSM<CannibalWaterCannon>::State CannibalWaterCannon::cannonStates[3] = {
    {&CannibalWaterCannon::Init_Idle, nullptr, &CannibalWaterCannon::Update_Idle, nullptr},
    {&CannibalWaterCannon::Init_ShootWater, nullptr, &CannibalWaterCannon::Update_ShootWater,
     nullptr},
    {nullptr, nullptr, nullptr, nullptr},
};

// A clip's place in kClipNames is its index in anims, so the two orders must agree. Without a
// script each slot is null, which is how the descriptor's Init clears the set; Play skips null
// slots.
void CannibalWaterCannonAnims::Init(OrnAnimScript* script) {
    for (int i = 0; i < kCount; i++)
        anims[i] = script ? script->GetAnim(kClipNames[i]) : nullptr;
}

// ---- the type ----

void CannibalWaterCannonDescriptor::Init() {
    NyxPropDescriptor::Init();
    animSet.Init(nullptr);
    sourcePoint = targetPoint = baseNode = -1;
    box = BoundingVolume{};
}

bool CannibalWaterCannonDescriptor::LoadLine(OrnIniLine* line) {
    return NyxPropDescriptor::LoadLine(line);
}

void CannibalWaterCannonDescriptor::LoadDone() {
    NyxPropDescriptor::LoadDone();
    animSet.Init(animScript);
    sourcePoint = model ? model->GetRefPointIndex(kSourceName) : -1;
    targetPoint = model ? model->GetRefPointIndex(kTargetName) : -1;
    Animation* skeleton = model ? model->animation : nullptr;
    baseNode = skeleton ? skeleton->GetNodeIndex(kBaseName) : -1;
    const char* who = name ? name : "CannibalWaterCannon";
    if (sourcePoint < 0 || targetPoint < 0)
        OSReport("Warning: %s: the model has no \"%s\" or \"%s\"; the cannon runs no water\n", who,
                 kSourceName, kTargetName);
    if (baseNode < 0)
        OSReport("Warning: %s: the model has no \"%s\"; the barrel does not tilt\n", who,
                 kBaseName);
    const BoundingVolume* whole = model ? model->GetBoundingVolume(-1) : nullptr;
    if (!whole) return;
    // Wide enough for the jet in front of the barrel, and reaching down to where it lands.
    box = *whole;
    for (int i = 0; i < 3; i++) {
        // min moves by the old size before the size is scaled; the other way round it would move
        // twenty times as far. A side from 0 to 30 becomes -300 to 300.
        box.min[i] -= 10.0f * box.size[i];
        box.size[i] *= 20.0f;
    }
    box.size[1] -= 500.0f;
    // Points into this descriptor, so the volume lives as long as the type does.
    boundingVolume = &box;
}

// ---- lifecycle ----

void CannibalWaterCannon::Init() {
    NyxProp::Init();
    fsm = ImmediateFSM<CannibalWaterCannon>();
    alertRange = kDefaultAlertRange * kDefaultAlertRange;
    yaw = 0.0f;
    stream = WaterStream{};
    stream.Init();
    trace = false;
    tracedState = -1;
}

bool CannibalWaterCannon::LoadLine(OrnIniLine* line) {
    if (NyxProp::LoadLine(line)) return true;
    float range = 0.0f;
    if (!line->LoadFloat("alertRange", &range)) return false;
    // Stored squared: a negative range would silently count as its opposite.
    if (!(range >= 0.0f) || !std::isfinite(range)) {
        OSReport("Warning: CannibalWaterCannon: \"alertRange\" %g is not a distance; %g kept\n",
                 double(range), double(kDefaultAlertRange));
        range = kDefaultAlertRange;
    }
    alertRange = range * range;
    return true;
}

void CannibalWaterCannon::LoadDone() {
    OrnProp::LoadDone();
    // The matrix set on the base node each frame replaces the animated one.
    if (model && model->animation) model->animation->EnableCustomMatrices(true);
    // Running before the first reset too.
    fsm.Init(cannonStates, kCannonIdle, this);
    stream.Reset();
    trace = System_GetCommandLineParameter("trace", false) != nullptr;
}

void CannibalWaterCannon::Deinit() {
    NyxProp::Deinit();
    stream.Deinit();
}

void CannibalWaterCannon::Reset() {
    OrnProp::Reset();
    // The placed heading is not taken: the first turn starts from 0.
    yaw = 0.0f;
    fsm.Init(cannonStates, kCannonIdle, this);
    stream.Reset();
    // No real state is -1, so TraceState below reports the state after a reset even when it has
    // not changed.
    tracedState = -1;
    TraceState();
}

// ---- the frame ----

OrnVector3 CannibalWaterCannon::Position() const {
    return matrix ? matrix->GetTranslation() : OrnVector3(0.0f, 0.0f, 0.0f);
}

float CannibalWaterCannon::HeroDistanceSq() const {
    const Character* hero = gb.HeroCharacter();
    // -1 stands for no hero; a squared distance is never negative, so callers test the sign before
    // using it.
    if (!hero) return -1.0f;
    return (hero->movement.pos - Position()).MagnitudeSquared();
}

float CannibalWaterCannon::TiltFor(float d) {
    // The tilt grows evenly with distance up to 1500 and stays there: 750 gives half, about -0.196
    // radians, and 3000 gives the same as 1500, about -0.393.
    const float t = (d < kTiltRange ? d : kTiltRange) / kTiltRange;
    return -t * kFullTilt;
}

void CannibalWaterCannon::Update() {
    NyxProp::Update();
    // The order matters: the state turns the cannon, then the barrel is tilted, and only then does
    // RunStream read the nozzle and aim points. Tilt and jet do not look at the state, so both run
    // in idle too.
    fsm.Update(this);
    TiltBarrel();
    RunStream();
    TraceState();
}

void CannibalWaterCannon::TiltBarrel() {
    const float d2 = HeroDistanceSq();
    const int node = descriptor ? Type()->baseNode : -1;
    if (d2 < 0.0f || node < 0 || !model || !model->animation) return;
    Matrix identity, tilt;
    // Built from identity each frame, so the tilt is set outright and does not add up. With no
    // hero the barrel keeps the last matrix.
    identity.SetIdentity();
    tilt.SetIdentity();
    tilt.RotatePitch(&identity, TiltFor(std::sqrt(d2)));
    model->animation->SetNodeMatrix(node, &tilt, true);
}

void CannibalWaterCannon::RunStream() {
    const CannibalWaterCannonDescriptor* t = descriptor ? Type() : nullptr;
    if (!t || !model || t->sourcePoint < 0 || t->targetPoint < 0) return;
    OrnVector3 source = model->GetRefPointWorldPosition(t->sourcePoint);
    const OrnVector3 aim = model->GetRefPointWorldPosition(t->targetPoint);
    const OrnVector3 d = aim - source;
    const float d2 = d.MagnitudeSquared();
    // d is scaled to a length of 1000: (3, 0, 4) has length 5, so it is multiplied by 200. When
    // the two points practically coincide there is no direction, and the zero velocity avoids
    // dividing by zero.
    OrnVector3 velocity =
        d2 > kTinySq ? d * (kJetSpeed / std::sqrt(d2)) : OrnVector3(0.0f, 0.0f, 0.0f);
    OrnVector4 colour(1.0f, 1.0f, 1.0f, 1.0f);
    // The jet's collision queries pass through the cannon itself.
    const bool own = collisionInfo.enabled;
    collisionInfo.enabled = false;
    stream.Update(source, velocity, colour);
    collisionInfo.enabled = own;
}

void CannibalWaterCannon::Draw() {
    // Drawn directly: the cannon does not fade before the camera.
    if (model) model->Draw(nullptr);
    const CannibalWaterCannonDescriptor* t = descriptor ? Type() : nullptr;
    if (t && t->sourcePoint >= 0 && t->targetPoint >= 0) stream.Draw();
}

void CannibalWaterCannon::Message(OrnMessage* message) {
    NyxProp::Message(message);
    // Out of the update range: the water in the air goes.
    if (message->id == kMsgStopUpdate) stream.Reset();
}

// ---- states ----

void CannibalWaterCannon::Play(int clip, float blend) {
    if (!animScript || !descriptor) return;
    OrnAnim* anim = Type()->animSet.anims[clip];
    if (anim) animScript->SetAnim(anim, 1.0f, blend, 0);
}

void CannibalWaterCannon::Init_Idle() {
    Play(CannibalWaterCannonAnims::kIdle01, 0.0f);
}

void CannibalWaterCannon::Update_Idle() {
    const float d2 = HeroDistanceSq();
    // The sign test is needed because -1, no hero, would otherwise count as within range. Together
    // with the strict comparison in Update_ShootWater, a hero exactly at the range changes neither
    // state.
    if (d2 >= 0.0f && d2 < alertRange) fsm.SetState(this, kCannonShootWater);
}

void CannibalWaterCannon::Init_ShootWater() {
    Play(CannibalWaterCannonAnims::kRangedLoop01, 0.25f);
}

void CannibalWaterCannon::Update_ShootWater() {
    const float d2 = HeroDistanceSq();
    // Without a hero the state and the heading stay as they are. Past this line HeroCharacter is
    // known not to be null, which the use of hero below relies on.
    if (d2 < 0.0f) return;
    if (d2 > alertRange) {
        fsm.SetState(this, kCannonIdle);
        return;
    }
    const Character* hero = gb.HeroCharacter();
    const float want = NyxMath_GetYaw(hero->movement.pos - Position());
    // Turns by at most 3 radians a second: a sixtieth of a second allows 0.05, and a half turn
    // takes about one second.
    yaw = WrapTurn(NyxMath_TurnToAngle(yaw, want, kTurnRate, gUpdateTimeDelta));
    if (matrix) matrix->SetRotationYaw(yaw);
    if (model) model->SetLocalToWorldDirty();
}

void CannibalWaterCannon::TraceState() {
    if (!trace || fsm.GetState() == tracedState) return;
    tracedState = fsm.GetState();
    OSReport("watercannon: t=%.2f state %d yaw %.2f\n", double(gb.levelTime), tracedState,
             double(yaw));
}
