// The companion's rocket go-kart of the rickshaw race.
#include <cmath>

#include "console/os/os.h"
#include "engine/anim/animation.h"
#include "engine/core/globals.h"
#include "engine/core/math/random.h"
#include "engine/fx/animscript.h"
#include "engine/input/nyxinput.h"
#include "engine/input/rumble.h"
#include "engine/render/blitter.h"
#include "engine/render/material.h"
#include "engine/render/model.h"
#include "engine/render/primitive.h"
#include "engine/scene/sceneservices.h"
#include "engine/sound/nyxsound.h"
#include "game/effects/effectmaterial.h"
#include "game/framework/gameglobals.h"
#include "game/framework/heromessages.h"
#include "game/physics/gametools.h"
#include "game/triggers/eventmessage.h"
#include "game/vehicles/threewheeler.h"

namespace {

const char* const kFlameMaterial = "fx_FireParticle";
// The order matters: Bounce takes entry 0 as the front axle and entry 1 as the pivot for both rear
// ones.
const char* const kAxleNodes[kKartAxles] = {"z_Rsk_Axle_F", "z_Rsk_Axle_BL", "z_Rsk_Axle_BR"};
const char* const kRocketPoints[kKartRockets] = {"r_Rocket_L", "r_Rocket_R"};
const int kButtonThrust = 5;
const int kButtonReverse = 7;
const float kThrust = 1800.0f;
const float kSteerFrom = 100.0f;
const float kSteerRange = 200.0f;
const float kSteerStep = 0.392699093f; // pi / 8 at full stick, per update
const float kTurnAnimRate = 0.1f;
const float kAnimBlend = 1.0f / 12.0f;
// Share of the bounce lost per second: at 60 updates a second, each update takes off 3 / 60, or 5
// percent.
const float kBounceFade = 3.0f;
const float kBouncePerSpeed = 0.1f;
const float kAxleTip = 0.0981747732f; // pi / 32 at full bounce
const float kBounceDrop = 10.0f;
const float kBaleSpeed = 100.0f;
const float kRumbleSpeed = 100.0f;
const float kSkidSound = 0.1f;
const int kSettlingUpdates = 10;
const int kSoundThrust = 33;
const int kSoundSkid = 36;
const int kSoundIdle = 38;
const int kSoundBale = 412;
const int kMsgShatterNow = 13;

// The values index both kAnimNames and sKartAnims, so the enum and the names must keep the same
// order.
enum KartAnim { kAnimIdle, kAnimTurnLeft, kAnimTurningLeft, kAnimTurnRight, kAnimTurningRight };
const char* const kAnimNames[] = {"idle", "turnLeft", "turningLeft", "turnRight", "turningRight"};
// One table for every kart, taken from the last kart's script at load.
OrnAnim* sKartAnims[5];

typedef void (Mountable::*MountFn)();
// Casts a kart method to the base class's pointer type so that the state table can hold it. Such a
// pointer may only be called on an object that really is a T, which holds because each kart hands
// itself to its state machine.
template <typename T> MountFn Slot(void (T::*fn)()) {
    return static_cast<MountFn>(fn);
}

// The receiver handles the message before this returns, and the message lives on the stack, so it
// must not be kept. SmashBale uses it on a bale too.
void SendSelf(OrnProp* p, int id) {
    OrnMessage m{id};
    p->Message(&m);
}

} // namespace

// Rows are picked by kKartIdle and kKartDriving, so their order has to follow those constants. The
// first column runs on entering a state and the third on each update of it.
const ImmediateFSM<Mountable>::State RuskoGokart::ruskoGokartStates[3] = {
    {nullptr, nullptr, nullptr, nullptr},
    {Slot(&RuskoGokart::Init_Idle), nullptr, Slot(&RuskoGokart::Update_Idle), nullptr},
    {Slot(&RuskoGokart::Init_Driving), nullptr, Slot(&RuskoGokart::Update_Driving), nullptr},
};

void RuskoGokart::Init() {
    Vehicle_3Wheels::Init();
    bounce = prevVerticalSpeed = 0.0f;
    thrust = 0;
    smashed = 0;
    warnedMaterial = false;
    // Takes the address of warnedMaterial, which therefore has to be cleared first.
    flameMaterial = Effects_CreateMaterial(kFlameMaterial, "RuskoGokart", &warnedMaterial);
    thrustLoop.Init(1.0f, 1.0f);
    idleLoop.Init(1.0f, 1.0f);
    skidLoop.Init(1.0f, 1.0f);
    // A negative index means not found. Until Resolve fills these in, Bounce leaves the axles
    // alone and DrawFlames skips the rockets.
    for (int& n : axleNode)
        n = -1;
    for (int& r : rocketRefPoint)
        r = -1;
}

void RuskoGokart::LoadDone() {
    Vehicle_3Wheels::LoadDone();
    // Filled before the state machine is set up, because both states take their animations from
    // this table. A missing animation stays null, which PlayAnim ignores.
    for (int i = 0; i < 5; i++)
        sKartAnims[i] = animScript ? animScript->GetAnim(kAnimNames[i]) : nullptr;
    fsm.Init(ruskoGokartStates, kKartIdle, this);
}

void RuskoGokart::Resolve() {
    Vehicle_3Wheels::Resolve();
    Animation* anim = model ? model->animation : nullptr;
    bool missing = false;
    for (int i = 0; i < kKartAxles; i++) {
        axleNode[i] = anim ? anim->GetNodeIndex(kAxleNodes[i]) : -1;
        missing |= axleNode[i] < 0;
    }
    // One missing axle is enough, since Bounce poses all three or none. A kart without a model is
    // not reported here.
    if (missing && model)
        OSReport("Warning: RuskoGokart %d: the model lacks an axle node; the axles are not "
                 "posed\n",
                 id);
    for (int i = 0; i < kKartRockets; i++)
        rocketRefPoint[i] = model ? model->GetRefPointIndex(kRocketPoints[i]) : -1;
}

void RuskoGokart::Reset() {
    Vehicle_3Wheels::Reset();
    Deactivate();
    Disable();
    // Cleared before the settling updates below, as those run Bounce and Sounds, which read these
    // values.
    thrust = 0;
    bounce = prevVerticalSpeed = 0.0f;
    smashed = 0;
    thrustLoop.Reset();
    idleLoop.Reset();
    skidLoop.Reset();
    thrustLoop.StopVoice();
    idleLoop.StopVoice();
    skidLoop.StopVoice();
    fsm.SetState(this, kKartIdle);
    // Settles the wheels and the springs before the kart is shown.
    for (int i = 0; i < kSettlingUpdates; i++)
        Update();
}

void RuskoGokart::Deinit() {
    Vehicle_3Wheels::Deinit();
    // Init made this material for this kart alone, so it is released here; the null keeps a second
    // Deinit from destroying it again.
    if (flameMaterial) flameMaterial->Destroy();
    flameMaterial = nullptr;
    thrustLoop.StopVoice();
    idleLoop.StopVoice();
    skidLoop.StopVoice();
}

void RuskoGokart::Message(OrnMessage* msg) {
    switch (msg->id) {
    case kMsgMountStart:
        // A repeated start while the kart is active does not enter the driving state again.
        if (!active) {
            Activate();
            fsm.SetState(this, kKartDriving);
        }
        break;
    case kMsgMountStop:
        if (active) {
            Deactivate();
            fsm.SetState(this, kKartIdle);
        }
        break;
    case kMsgMiniGameStarted:
        SendSelf(this, kMsgActivate);
        break;
    case kMsgMiniGameEnd:
    case kMsgMiniGameWon:
    case kMsgMiniGameLost:
        // The nested message runs through this whole method first, so an active kart has left the
        // driving state before Reset puts everything back.
        SendSelf(this, kMsgMountStop);
        Reset();
        SendSelf(this, kMsgDeactivate);
        break;
    default:
        break;
    }
    // The cases above break rather than return, so the base class and the three loops also see the
    // messages handled here.
    Vehicle_3Wheels::Message(msg);
    thrustLoop.Message(msg);
    idleLoop.Message(msg);
    skidLoop.Message(msg);
}

void RuskoGokart::PlayAnim(OrnAnim* anim) {
    // An animation that is already current is left as it is, even when it has ended. That is why
    // Update_Idle calls SetAnim itself to replay the idle.
    if (!anim || !animScript || animScript->current.anim == anim) return;
    animScript->SetAnim(anim, 1.0f, kAnimBlend, 0);
}

void RuskoGokart::Init_Idle() {
    PlayAnim(sKartAnims[kAnimIdle]);
    Deactivate();
}

void RuskoGokart::Update_Idle() {
    OrnAnim* idle = sKartAnims[kAnimIdle];
    if (idle && animScript && (animScript->current.state & kAnimStateEnded))
        animScript->SetAnim(idle, 1.0f, kAnimBlend, 0);
}

void RuskoGokart::Init_Driving() {
    PlayAnim(sKartAnims[kAnimIdle]);
    Activate();
}

// Turning has two stages for each side: turnLeft leads in and, once it has ended, turningLeft
// takes over. The yaw rate picks the side, and between -0.1 and 0.1 the kart goes back to idle.
void RuskoGokart::TurnAnimations() {
    if (!animScript) return;
    OrnAnim* now = animScript->current.anim;
    if (now && (animScript->current.state & kAnimStateEnded)) {
        if (now == sKartAnims[kAnimTurnLeft]) PlayAnim(sKartAnims[kAnimTurningLeft]);
        if (now == sKartAnims[kAnimTurnRight]) PlayAnim(sKartAnims[kAnimTurningRight]);
        // Read again because the lines above may have switched it. With the old value, the tests
        // below would start the lead-in over the turning animation.
        now = animScript->current.anim;
    }
    const float yawRate = movement.angVel.y;
    if (yawRate < -kTurnAnimRate) {
        if (now != sKartAnims[kAnimTurningLeft]) PlayAnim(sKartAnims[kAnimTurnLeft]);
    } else if (yawRate > kTurnAnimRate) {
        if (now != sKartAnims[kAnimTurningRight]) PlayAnim(sKartAnims[kAnimTurnRight]);
    } else {
        PlayAnim(sKartAnims[kAnimIdle]);
    }
}

void RuskoGokart::Update_Driving() {
    thrust = 0;
    // Without player control the null input is read instead, so the code below needs no case of
    // its own for it.
    const NyxInput* in = gb.playerControlEnabled ? gb.input : gb.nullInput;
    const OrnVector3 z = matrix ? matrix->GetZAxis() : OrnVector3(0.0f, 0.0f, 1.0f);
    // Tested before reverse, so thrust wins when both buttons are held. The kart's front is along
    // -z, hence the negative sign.
    if (in && in->current[kButtonThrust] != 0.0f) {
        movement.accel = z * -kThrust;
        thrust = 1;
    } else if (in && in->current[kButtonReverse] != 0.0f) {
        movement.accel = z * kThrust;
        thrust = -1;
    } else {
        movement.accel = OrnVector3(0.0f, 0.0f, 0.0f);
    }
    // No turning at walking pace; backwards the stick turns the other way.
    const float s = Tools_Clamp((movement.speed - kSteerFrom) / kSteerRange, 0.0f, 1.0f);
    const OrnVector3 flat(movement.vel.x, 0.0f, movement.vel.z);
    // Moving against z is driving forwards.
    const float sign = Dot(z, flat) < 0.0f ? 1.0f : -1.0f;
    // At speed 200 the factor s is (200 - 100) / 200 = 0.5, so a full stick changes the yaw rate
    // by about 0.196 in one update: down when driving forwards, up when going backwards. From
    // speed 300 on the whole step applies.
    if (in) movement.angVel.y -= sign * s * kSteerStep * in->stickX;
    TurnAnimations();
}

// Turns jumps in vertical speed into a value from 0 to 1 that tips the axles here and lowers the
// body in Draw.
void RuskoGokart::Bounce(float dt) {
    bounce -= kBounceFade * bounce * dt;
    const float vy = movement.vel.y;
    // Only a rise counts, as when the ground stops a fall. It replaces what is left of the old
    // bounce: at 60 updates a second, a rise of 300 gives 0.1 / 60 * 300 = 0.5.
    if (vy > prevVerticalSpeed)
        bounce = Tools_Clamp(kBouncePerSpeed * dt * (vy - prevVerticalSpeed), 0.0f, 1.0f);
    Animation* anim = model ? model->animation : nullptr;
    if (anim && axleNode[0] >= 0 && axleNode[1] >= 0 && axleNode[2] >= 0) {
        const OrnVector4 front = anim->GetNodeOrigin(axleNode[0]);
        const OrnVector4 back = anim->GetNodeOrigin(axleNode[1]);
        // The front axle tips against the rear ones, by about 5.6 degrees at full bounce.
        const float tips[kKartAxles] = {-kAxleTip * bounce, kAxleTip * bounce, kAxleTip * bounce};
        for (int i = 0; i < kKartAxles; i++) {
            // Both rear axles share the left one's origin as pivot and the same angle, so they
            // move as one piece.
            const OrnVector4& o = i == 0 ? front : back;
            Matrix turn = Matrix::identity;
            turn.SetRotationPitch(tips[i]);
            Matrix m;
            Tools_RotateAroundPivot(&m, &turn, OrnVector3(o.x, o.y, o.z));
            anim->SetNodeMatrix(axleNode[i], &m, false);
        }
    }
    // Stored last, because the comparison above needs the previous update's value.
    prevVerticalSpeed = vy;
}

void RuskoGokart::SmashBale() {
    OrnProp* bale = movement.wallProp;
    const float flat = std::sqrt(movement.vel.x * movement.vel.x + movement.vel.z * movement.vel.z);
    // Only a bale hit as a wall breaks, and only above a horizontal speed of 100; at exactly 100
    // it stands.
    if (!bale || flat <= kBaleSpeed || !ThreeWheels_IsHayBale(bale)) return;
    SendSelf(bale, kMsgShatterNow);
    const OrnVector3 at = bale->matrix ? bale->matrix->GetTranslation() : movement.pos;
    NyxSound_Play3d(kSoundBale, &at, 0, -1, 0.0f, 0.0f);
    smashed++;
}

void RuskoGokart::Sounds() {
    // Thrust is 1 forwards, -1 in reverse and 0 otherwise, so this loop covers both directions and
    // the idle loop the rest.
    thrustLoop.Update(kSoundThrust, true, thrust != 0, this, nullptr, 0, -1);
    idleLoop.Update(kSoundIdle, true, thrust == 0, this, nullptr, 0, -1);
    // Scales a skid of 0 to 1 into one byte: 0.5 gives 127 and 1 gives 255.
    skidLoop.Update(kSoundSkid, true, skid > kSkidSound, this, nullptr, 0,
                    int(255.0f * skid) & 0xFF);
    const float top = movement.maxSpeed;
    const float flat = std::sqrt(movement.vel.x * movement.vel.x + movement.vel.z * movement.vel.z);
    // The pitch runs from 1 at rest through 1.25 at half the top speed to 1.5. A top speed of zero
    // keeps it at 1 and avoids the division.
    const float pitch = 1.0f + 0.5f * (top > 0.0f ? Tools_Clamp(flat / top, 0.0f, 1.0f) : 0.0f);
    if (thrustLoop.voice) NyxSound_SetPitch(thrustLoop.voice, pitch);
    if (idleLoop.voice) NyxSound_SetPitch(idleLoop.voice, pitch);
}

void RuskoGokart::Update() {
    const float dt = gUpdateTimeDelta;
    // Goes first, so that the bounce, the bale test and the sounds work on this update's movement.
    Vehicle_3Wheels::Update();
    Bounce(dt);
    SmashBale();
    Sounds();
    if ((movement.contactFlags & kContactWall) && movement.speed > kRumbleSpeed)
        OrnRumble_Play(0, 1.0f, 1.0f, 2.0f * dt, 16, 4.0f);
}

// Each rocket gets three quads: one across the nozzle, 2.5 behind it, and two crossed ones
// trailing along z, the kart's back. Fresh random sizes on each draw make them flicker.
void RuskoGokart::DrawFlames() {
    if (!matrix || !model) return;
    const float k = thrust == 1 ? 1.5f : -1.5f;
    // Forward thrust gives trails of 25 to 35; idling or reversing leaves -5 to 5, a mere flicker
    // around the nozzle.
    const float big = thrust == 1 ? 15.0f : -15.0f;
    const OrnVector3 x = matrix->GetXAxis(), y = matrix->GetYAxis(), z = matrix->GetZAxis();
    Effects_UseMaterial(flameMaterial);
    // The corners are already in world space.
    OrnSetMatrix(Matrix::identity);
    for (int r : rocketRefPoint) {
        if (r < 0) continue;
        const OrnVector3 p = model->GetRefPointWorldPosition(r);
        const OrnVector3 q = p + z * 2.5f;
        float a = k + OrnRand_Float(2.5f, 7.5f);
        float b = k + OrnRand_Float(2.5f, 7.5f);
        Mount_DrawFlameQuad(q - x * a + y * b, q + x * a + y * b, q - x * a - y * b,
                            q + x * a - y * b);
        a = k + OrnRand_Float(5.0f, 10.0f);
        b = big + OrnRand_Float(10.0f, 20.0f);
        Mount_DrawFlameQuad(p - x * a, p + x * a, p - x * a + z * b, p + x * a + z * b);
        a = k + OrnRand_Float(5.0f, 10.0f);
        b = big + OrnRand_Float(10.0f, 20.0f);
        Mount_DrawFlameQuad(p - y * a, p + y * a, p - y * a + z * b, p + y * a + z * b);
    }
}

void RuskoGokart::Draw() {
    Vehicle_3Wheels::Draw();
    if (model) {
        // The bounce lowers the body for this draw only.
        const OrnVector3 at = model->placement.GetTranslation();
        model->placement.SetTranslation(at - OrnVector3(0.0f, kBounceDrop * bounce, 0.0f));
        model->SetLocalToWorldDirty();
        model->colour.w = alpha * cameraAlpha;
        OrnScene_ModelDraw(model, nullptr);
        model->placement.SetTranslation(at);
        // Marked again after the position is put back, so that the rocket points DrawFlames asks
        // for do not come from the lowered body.
        model->SetLocalToWorldDirty();
    }
    DrawFlames();
}
