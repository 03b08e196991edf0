// The water valve: a turning cog that the bubble-gum gadget stops for about five seconds. Its
// events, wired in the level files, swell the pipe's bulge and switch the steam ruv beside it.
#include <cmath>
#include <cstdio>

#include "console/os/os.h"

#include "engine/core/cmdline.h"
#include "engine/core/globals.h"
#include "engine/core/ini.h"
#include "engine/render/model.h"
#include "engine/sound/nyxsound.h"
#include "game/bosses/waterarena.h"
#include "game/bosses/waterarenamessages.h"
#include "game/framework/gamecodes.h"
#include "game/framework/heromessages.h"
#include "game/framework/projectilemessages.h"
#include "game/hero/weapontarget.h"
#include "game/physics/gametools.h"

namespace {

// The swings advance their phase by kTwoPi * dt, so one full swing lasts one second whatever the
// frame rate.
constexpr float kTwoPi = 6.2831853f;
constexpr float kQuarterTurn = 1.570796f;
constexpr float kSlowTime = 0.5f;      // slowing down, and speeding up again
constexpr float kStopTime = 0.1f;      // standing still
constexpr float kStrainStart = 0.125f; // the first straining swing
// Starting at 0.5, the settling swings shrink to 0.15 and then 0.045. Starting at 0.125, the
// straining ones grow to about 0.417 and then 1.389.
constexpr float kSwingDecay = 0.3f; // each settling swing shrinks, each straining one grows by it
constexpr float kSettledBelow = 0.125f;
constexpr float kFreeAbove = 0.95f;
// Longer than the whole stop of about 5.1 seconds: 0.5 slowing, 2 settling, 0.1 still, 2 straining
// and 0.5 speeding up. The valve takes the gum off itself before this time is used up.
constexpr float kGumSeconds = 10.0f;
constexpr float kAimRaise = 50.0f;

// The blobs of gum on the valve: four corner nodes each, no offsets.
GumEffectInit gValveGum[] = {
    {{"right_gum01", "left_gum01", "right_gum02", "left_gum02"}, {}},
    {{"left_gum02", "left_gum01", "right_gum01", "left_gum03"}, {}},
    {{"left_gum02", "right_gum03", "left_gum01", "right_gum02"}, {}},
    {{"right_gum02", "left_gum01", "right_gum01", "left_gum03"}, {}},
    {{"right_gum03", "left_gum01", "right_gum02", "left_gum03"}, {}},
    {{"left_gum01", "right_gum01", "right_gum02", "left_gum02"}, {}},
    {{"left_gum02", "right_gum03", "right_gum02", "left_gum01"}, {}},
    {{"left_gum03", "right_gum03", "right_gum01", "left_gum02"}, {}},
    {{"right_gum01", "left_gum03", "left_gum02", "right_gum01"}, {}},
    {{nullptr, nullptr, nullptr, nullptr}, {}},
};

} // namespace

// ---- the type ----

void WaterValveDescriptor::Init() {
    NyxPropDescriptor::Init();
    idle = nullptr;
}

void WaterValveDescriptor::LoadDone() {
    NyxPropDescriptor::LoadDone();
    // This replaces the whole mask, so nothing the base class put there survives.
    classMask = kPropClassTarget;
    nyxFlags &= ~u32(kNyxUseGroundColour);
    // The clip may stay null, which is why Restart tests it before use.
    idle = animScript ? animScript->GetAnim("idle01") : nullptr;
}

// ---- life ----

void WaterValve::Init() {
    NyxProp::Init();
    onGum.Init();
    onUnGum.Init();
    onStop.Init();
    onStart.Init();
    gum = GumEffect{};
    timer = 0.5f;
    state = kValveTurning;
    amplitude = phase = 0.0f;
    speed = 1.0f;
    turnSound.Init(0.5f);
    trace = System_GetCommandLineParameter("trace", false) != nullptr;
}

bool WaterValve::LoadLine(OrnIniLine* line) {
    if (NyxProp::LoadLine(line)) return true;
    // The base class gets the line first, then each event in turn until one accepts it. False
    // means that nobody knew the line.
    return onGum.LoadLine(line, "OnGum") || onUnGum.LoadLine(line, "OnUnGum") ||
           onStop.LoadLine(line, "OnStop") || onStart.LoadLine(line, "OnStart");
}

void WaterValve::LoadDone() {
    OrnProp::LoadDone();
    // Without a model the gum is never set up. Such a valve still absorbs gum shots but keeps
    // turning, because Update only stops it when gum.model is set.
    if (model) gum.Init(gValveGum, model);
    Restart();
}

void WaterValve::Resolve() {
    OrnProp::Resolve();
    onGum.Resolve();
    onUnGum.Resolve();
    onStop.Resolve();
    onStart.Resolve();
}

void WaterValve::GumOff() {
    if (gum.model && !gum.off) gum.Deactivate(true);
}

void WaterValve::Restart() {
    // The gum has to go before the state returns to turning, since Update would take active gum
    // there for a new hit.
    GumOff();
    OrnAnim* idle = ValveType() ? ValveType()->idle : nullptr;
    if (animScript && idle) animScript->SetAnim(idle, 1.0f, 0.0f, 0);
    timer = 0.5f;
    state = kValveTurning;
    speed = 1.0f;
}

void WaterValve::Deinit() {
    NyxProp::Deinit();
    gum.Deinit();
    turnSound.StopVoice();
}

void WaterValve::Draw() {
    NyxProp::Draw();
    if (gum.model && gum.IsActive()) gum.Draw();
}

void WaterValve::SetState(int s, const char* event) {
    // The event text only feeds the trace. Callers send the real events themselves.
    state = s;
    if (!trace) return;
    const char* name = descriptor && descriptor->name ? descriptor->name : "?";
    if (event)
        OSReport("valve: %s state %d %s\n", name, s, event);
    else
        OSReport("valve: %s state %d\n", name, s);
}

// ---- gum ----

void WaterValve::HandleProjectileCollision(Message_ProjectileCollision* hit) {
    if (hit->projectileKind != kProjectileGum) return;
    // Gum is absorbed in every state, but only a turning valve or one breaking free reacts to it.
    hit->handled = kProjectileAbsorbed;
    if (state == kValveTurning) {
        // The hit itself does not change the state. It arms the slowing timer and activates the
        // gum, and the next Update finds that gum and starts the stop.
        timer = kSlowTime;
        if (gum.model) gum.Activate(kGumSeconds);
        const OrnVector3 at = matrix ? matrix->GetTranslation() : OrnVector3(0.0f, 0.0f, 0.0f);
        NyxSound_Play3d(kWaterValveGumSound, &at, 0, -1, 0.0f, 0.0f);
    } else if (state == kValveBreakingFree) {
        // Caught again while speeding up: it slows from about the speed it had reached.
        timer = kSlowTime * (1.0f - timer / kSlowTime);
        if (gum.model) gum.Activate(kGumSeconds);
        // Going back through turning makes the next Update send OnGum again and start slowing
        // down. With 0.2 seconds left on the timer the speed was 0.6, and the new timer is 0.3.
        SetState(kValveTurning, nullptr);
    }
}

void WaterValve::AnswerTest(Message_ProjectileCollisionTest* test) {
    if (test->projectileKind != kProjectileGum) return;
    // The first prop to claim the result keeps it, so a test that already has an owner is left
    // alone.
    if (!test->result || test->result->owner || !test->start) return;
    OrnVector3 contact;
    if (!WaterArena_ShotMeetsBounds(this, *test, &contact)) return;
    // The test is turned into an ordinary hit so that both messages share one reaction. The hit is
    // a local copy, so its handled value must be copied back into the test.
    Message_ProjectileCollision hit = ProjectileHitFromTest(*test);
    HandleProjectileCollision(&hit);
    test->handled = hit.handled;
    test->result->owner = this;
    test->result->point = contact;
}

// ---- the turning ----

void WaterValve::Update() {
    // Each state works out a speed factor s for this frame, and the lines after the switch pass it
    // on to the clip and the sound. The cycle runs turning, slowing down, settling, stopped,
    // straining, breaking free and back to turning.
    NyxProp::Update();
    const float dt = gUpdateTimeDelta;
    float s = 0.0f;
    switch (state) {
    case kValveTurning:
        s = 1.0f;
        if (gum.model && gum.IsActive()) {
            onGum.Send();
            SetState(kValveSlowingDown, "OnGum");
        }
        break;
    case kValveSlowingDown:
        timer = Tools_Clamp(timer - dt, 0.0f, kSlowTime);
        // The phase falls from a quarter turn to zero, so the sine eases the speed from 1 to 0.
        // Halfway through, at 0.25 seconds, it is still about 0.71.
        phase = kQuarterTurn * timer / kSlowTime;
        s = std::sin(phase);
        if (timer <= 0.0f) {
            // This timer is not touched while settling. It is set here for the stopped state that
            // follows.
            timer = kStopTime;
            phase = 0.0f;
            amplitude = 0.5f;
            SetState(kValveSettling, "OnStop");
            onStop.Send();
        }
        break;
    case kValveSettling:
        phase = Tools_Clamp(phase + kTwoPi * dt, 0.0f, kTwoPi);
        // The negative phase makes each settling swing go backwards first, as if the cog recoils
        // from the stop.
        s = amplitude * std::sin(-phase);
        if (phase >= kTwoPi) {
            amplitude *= kSwingDecay;
            phase -= kTwoPi;
        }
        // The amplitude changes only at the end of a swing, so the state is left when the sine is
        // back near zero and the speed does not jump.
        if (amplitude < kSettledBelow) SetState(kValveStopped, nullptr);
        break;
    case kValveStopped:
        timer = Tools_Clamp(timer - dt, 0.0f, kStopTime);
        if (timer <= 0.0f) {
            timer = kSlowTime;
            phase = 0.0f;
            SetState(kValveStraining, "OnStart OnUnGum");
            onStart.Send();
            onUnGum.Send();
        }
        break;
    case kValveStraining:
        timer = Tools_Clamp(timer - dt, 0.0f, kSlowTime);
        if (timer > 0.0f) {
            // The first half second is a forward push that fades from 0.125 to nothing.
            amplitude = kStrainStart;
            phase = kQuarterTurn * timer / kSlowTime;
            s = amplitude * std::sin(phase);
            // The sine continues from half a turn, where it is zero and about to go negative. The
            // fading push therefore runs on into a backward swing without a jump.
            phase = kPi;
        } else {
            phase = Tools_Clamp(phase + kTwoPi * dt, 0.0f, kTwoPi);
            s = amplitude * std::sin(phase);
            if (phase >= kTwoPi) {
                amplitude /= kSwingDecay;
                phase -= kTwoPi;
            }
            // The swing at 0.417 is still too weak. The next step gives 1.389, which passes the
            // limit, so the valve breaks free after half a swing and one full one.
            if (amplitude > kFreeAbove) {
                // Speeding up takes its half second from a standstill.
                timer = kSlowTime;
                SetState(kValveBreakingFree, nullptr);
            }
        }
        break;
    case kValveBreakingFree:
        // Gum that was still active on the return to turning would stop the valve all over again.
        GumOff();
        timer = Tools_Clamp(timer - dt, 0.0f, kSlowTime);
        s = 1.0f - timer / kSlowTime;
        if (timer <= 0.0f) {
            timer = kSlowTime;
            SetState(kValveTurning, nullptr);
        }
        break;
    case kValveOff:
        // Renewed on every frame, so the gum stays for as long as the valve is off. No case here
        // leaves this state; it takes a Restart.
        if (gum.model) gum.Activate(1.0f);
        s = 0.0f;
        break;
    default:
        break;
    }
    speed = s;
    if (animScript) animScript->speed = s;
    // Backward swings have a negative speed. Clamping makes them silent and keeps the pitch from
    // going below zero.
    const float c = Tools_Clamp(s, 0.0f, 1.0f);
    turnSound.Update(kWaterValveTurnSound, true, true, this, nullptr, 0, int(u8(255.0f * c)));
    if (turnSound.voice) NyxSound_SetPitch(turnSound.voice, c);
}

// ---- messages ----

void WaterValve::Message(OrnMessage* message) {
    // Messages handled here end here. Only the default case passes them on to the sound and the
    // base class.
    switch (message->id) {
    case kMsgHeroRestarted:
        Restart();
        return;
    case kMsgAquireWeaponTarget:
        if (matrix)
            static_cast<Message_AquireWeaponTarget*>(message)->Check(
                this, matrix->GetTranslation() + OrnVector3(0.0f, kAimRaise, 0.0f), 0.0f);
        return;
    case kMsgProjectileCollision:
        HandleProjectileCollision(static_cast<Message_ProjectileCollision*>(message));
        return;
    case kMsgProjectileCollisionTest:
        AnswerTest(static_cast<Message_ProjectileCollisionTest*>(message));
        return;
    case kMsgWaterValveOff:
        SetState(kValveOff, nullptr);
        return;
    default:
        turnSound.Message(message);
        NyxProp::Message(message);
    }
}

// ---- shared by the valve and the ruv ----

bool WaterArena_ShotMeetsBounds(OrnProp* prop, const Message_ProjectileCollisionTest& test,
                                OrnVector3* contact) {
    if (!prop || !prop->model || !prop->matrix || !test.start) return false;
    const BoundingVolume* box = prop->model->GetBoundingVolume(-1);
    if (!box) return false;
    // The middle of the box in the model's own space: its minimum corner plus half its size.
    const OrnVector3 local(box->min[0] + 0.5f * box->size[0], box->min[1] + 0.5f * box->size[1],
                           box->min[2] + 0.5f * box->size[2]);
    const OrnVector3 centre = prop->matrix->TransformPoint(local);
    float radius = box->radius;
    // A volume without a radius gets half its box's diagonal. A box of 60 by 80 by 0 gives 50.
    if (!(radius > 0.0f))
        radius = 0.5f * std::sqrt(box->size[0] * box->size[0] + box->size[1] * box->size[1] +
                                  box->size[2] * box->size[2]);
    if (!(radius > 0.0f)) return false;
    // With an end point the shot is a path tested against the sphere. Without one it is a ball at
    // the start point. The contact is written only when the answer is true.
    if (test.end) {
        GameCollisionResult hit{};
        if (!Tools_RayToSphere(*test.start, *test.end, centre, radius, &hit)) return false;
        *contact = hit.point;
        return true;
    }
    if (!(test.radius >= 0.0f)) return false;
    const OrnVector3 d = *test.start - centre;
    // A ball of radius 10 against a sphere of radius 50 hits when the centres are less than 60
    // apart; at exactly 60 it misses.
    const float reach = test.radius + radius;
    if (!(d.MagnitudeSquared() < reach * reach)) return false;
    *contact = centre + Tools_NormaliseOrZero(d) * radius;
    return true;
}
