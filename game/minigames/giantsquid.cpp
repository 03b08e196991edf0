// The giant squid fight's rules: the arena set-up, the steering on the curved window with its
// walls and depth spring, the zone the octopus attacks, the camera, and the ends.
#include <cmath>
#include <string>

#include "console/os/os.h"
#include "engine/core/globals.h"
#include "engine/core/math/matrix.h"
#include "engine/core/math/nyxmath.h"
#include "engine/input/nyxinput.h"
#include "engine/render/model.h"
#include "engine/render/view.h"
#include "engine/scene/creationtable.h"
#include "engine/scene/scenemanager.h"
#include "game/camera/gamecamera.h"
#include "game/framework/gameglobals.h"
#include "game/minigames/giantsquid.h"
#include "game/physics/gametools.h"
#include "game/vehicles/submarine.h"

MiniGameHudData5BGiantSquid giantSquidHudData;

namespace {

using Rule = void (MiniGameProp::*)();
// Casts a method of the derived class to the base pointer type the table stores. Calling it is
// valid only on an object that really is a MiniGame5BGiantSquid, which holds here because Init and
// Resolve pass this.
template <typename F> Rule R(F f) {
    return static_cast<Rule>(f);
}

// Rows are picked by state number, so their order must follow the kGiantSquid constants: idle,
// start, play, win, lose. Idle has no handlers, and lose has only an entry handler.
const ImmediateFSM<MiniGameProp>::State MiniGame5BGiantSquidStateTable[] = {
    {nullptr, nullptr, nullptr, nullptr},
    {R(&MiniGame5BGiantSquid::StateStartGameInit), nullptr,
     R(&MiniGame5BGiantSquid::StateStartGameUpdate), nullptr},
    {R(&MiniGame5BGiantSquid::StatePlayGameInit), nullptr,
     R(&MiniGame5BGiantSquid::StatePlayGameUpdate), nullptr},
    {R(&MiniGame5BGiantSquid::StateWinInit), nullptr, R(&MiniGame5BGiantSquid::StateWinUpdate),
     nullptr},
    {R(&MiniGame5BGiantSquid::StateLoseInit), nullptr, nullptr, nullptr},
};

const char* const kRewardPart = "TUBE_SPOT_LAMP";
const float kHeadHeight = 2000.0f;
const float kWindowDistance = 4000.0f; // from the head point to the window's centre
const float kCameraBack = 5800.0f, kCameraUp = 1000.0f;
const float kFollowBack = 1800.0f, kFollowUp = 400.0f, kFollowSpeed = 1.8f;
const float kCameraBlend = 1.0f, kFieldOfView = 1.4f;
const float kAimReach = 2500.0f;
const float kDriveSide = 3000.0f, kDriveUp = 2500.0f;
const float kSideWall = 2100.0f, kSidePush = 24000.0f;
const float kTopWall = 1800.0f, kTopPush = 26000.0f;
const float kDepth = 4000.0f, kDepthPush = 100000.0f;
const float kPutBackYaw = 1.72f;

// Sends a message that carries nothing but its id. A null prop is ignored, so callers need not
// test it.
void Bare(OrnProp* prop, int id) {
    if (!prop) return;
    OrnMessage m{id};
    prop->Message(&m);
}

// |p| sin((p/|p|)·axis π/2), zero for a vector of (nearly) no length.
float Bent(const OrnVector3& p, const OrnVector3& axis) {
    const float r2 = Dot(p, p);
    // Keeps the division by r below away from zero.
    if (r2 <= 0.000001f) return 0.0f;
    const float r = std::sqrt(r2);
    // Equals the full length along the axis and zero across it, but exceeds the plain projection
    // in between: a 2000 long vector at 60 degrees to the axis gives about 1414, not 1000.
    return r * std::sin((Dot(p, axis) / r) * kPi * 0.5f);
}

} // namespace

void MiniGameHudData5BGiantSquid::Init() {
    MiniGameHudData::Init();
}

// Splits h into six columns, 700 wide on the inside and open at both ends, and adds 6 for the
// lower half, giving zones 0 to 11. For h = -800 and v = -10 the column is 1 and the zone 7. At
// exactly h = 1400 neither of the last tests holds, so the previous zone is returned whole,
// whatever v is.
int GiantSquid_Zone(float h, float v, int previous) {
    int column;
    if (h < -1400.0f)
        column = 0;
    else if (h < -700.0f)
        column = 1;
    else if (h < 0.0f)
        column = 2;
    else if (h < 700.0f)
        column = 3;
    else if (h < 1400.0f)
        column = 4;
    else if (h > 1400.0f)
        column = 5;
    else
        return previous;
    return v >= 0.0f ? column : column + 6;
}

void MiniGame5BGiantSquid::Init() {
    MiniGameProp::Init();
    type = kMiniGameGiantSquid;
    rewards.isWeaponPart = false;
    rewards.partName = kRewardPart;
    octopus = nullptr;
    sub = nullptr;
    giantSquidHudData.Init();
    // Messages may come before Resolve: the machine is there from the start, idle.
    fsm.Init(MiniGame5BGiantSquidStateTable, kGiantSquidIdle, this);
}

void MiniGame5BGiantSquid::Resolve() {
    MiniGameProp::Resolve();
    OrnSceneManager* scene = gb.sceneManager;
    sub = OrnPropCreation_AsBuilt<Submarine>(scene ? scene->FindProp("Sub") : nullptr);
    octopus = OrnPropCreation_AsBuilt<MGOctopus>(scene ? scene->FindProp("OctopusBody") : nullptr);
    fsm.Init(MiniGame5BGiantSquidStateTable, kGiantSquidIdle, this);
    if (sub && octopus) return;
    std::string missing = !sub ? "\"Sub\"" : "";
    if (!octopus) missing += std::string(missing.empty() ? "" : " and ") + "\"OctopusBody\"";
    OSReport("MiniGame5BGiantSquid: the level has no %s; the fight's start zone stays off\n",
             missing.c_str());
    // With either prop absent the fight could not run, so both active bits of the start trigger
    // are cleared and its other flags kept.
    trigger.flags &= ~u32(kTriggerActive | kTriggerLoadedActive);
}

void MiniGame5BGiantSquid::Restart() {
    MiniGameProp::Restart();
    giantSquidHudData.Init();
    fsm.SetState(this, kGiantSquidIdle, true);
    Trace();
}

MiniGameHudData* MiniGame5BGiantSquid::GetData() {
    return &giantSquidHudData;
}

void MiniGame5BGiantSquid::Draw() {
    MiniGameProp::Draw();
    if (View::pCurrentView) View::pCurrentView->SetLocalToWorldMatrix(nullptr);
    giantSquidHudData.DrawHUD(nullptr);
}

// The base class handles the message first, then the fight's state follows it: set-up, play, and
// back to idle after an ending. The win and lose messages are sent from the states themselves; the
// ended messages handled here close the loop.
void MiniGame5BGiantSquid::Message(OrnMessage* message) {
    MiniGameProp::Message(message);
    switch (message->id) {
    case kMsgMiniGameSetUp:
        if (octopus) {
            octopus->dead = false;
            octopus->Restart();
        }
        // The submarine gets its start message before the state change, whose entry handler then
        // places it in front of the octopus.
        Bare(sub, kMsgSubSquidStart);
        fsm.SetState(this, kGiantSquidStartGame, true);
        break;
    case kMsgMiniGamePlay:
        fsm.SetState(this, kGiantSquidPlayGame, true);
        break;
    case kMsgMiniGameQuitEnded:
    case kMsgMiniGameLoseEnded:
        PutSubBack();
        Restart();
        break;
    // Unlike a quit or a loss, a win does not go through Restart(), so the base class restart is
    // not run; the HUD data and the state are reset here directly.
    case kMsgMiniGameWinEnded:
        PutSubBack();
        if (octopus) octopus->dead = false;
        giantSquidHudData.Init();
        fsm.SetState(this, kGiantSquidIdle, true);
        break;
    default:
        break;
    }
    Trace();
}

void MiniGame5BGiantSquid::PutSubBack() {
    if (!sub) return;
    sub->PutBack(pos, kPutBackYaw);
    Bare(sub, kMsgSubSquidEnd);
}

// ---- the rules ----

OrnVector3 MiniGame5BGiantSquid::HeadPoint() const {
    // Without an octopus or its matrix this falls back to a point 2000 above the origin, so the
    // states test for both before they rely on it.
    const OrnVector3 t = octopus && octopus->matrix ? octopus->matrix->GetTranslation()
                                                    : OrnVector3(0.0f, 0.0f, 0.0f);
    return t + OrnVector3(0.0f, kHeadHeight, 0.0f);
}

void MiniGame5BGiantSquid::CameraFollow() {
    if (!gb.camera || !sub || !octopus || !octopus->matrix) return;
    const OrnVector3 z = octopus->matrix->GetZAxis();
    // The eye sits 1800 behind the submarine along the octopus's z axis. With the submarine 4000
    // from the head point that makes 5800, the same distance as the opening camera, so at first
    // the follow camera mainly has to come down from 1000 to 400 above.
    const OrnVector3 eye = sub->movement.pos - z * kFollowBack + OrnVector3(0.0f, kFollowUp, 0.0f);
    gb.camera->SmoothGameCamera(kCameraBlend, kFieldOfView, eye, HeadPoint(), kFollowSpeed, false);
}

void MiniGame5BGiantSquid::StateStartGameInit() {
    if (!sub || !octopus || !octopus->matrix) return;
    Matrix* m = octopus->matrix;
    const OrnVector3 z = m->GetZAxis();
    const OrnVector3 head = HeadPoint();
    if (gb.camera)
        gb.camera->PopGameCamera(kCameraBlend, kFieldOfView,
                                 head - z * kCameraBack + OrnVector3(0.0f, kCameraUp, 0.0f), head);
    sub->movement.pos = head - z * kWindowDistance;
    OrnVector3 rotation = m->GetRotationPYR();
    // Half a turn from the octopus's own yaw.
    rotation.y -= kPi;
    sub->movement.rot = rotation;
    sub->movement.Update();
    // Aims 2500 ahead along z, which is 1500 short of the head point when the submarine is at the
    // window's centre. The w of the target point is left as it was.
    const OrnVector3 aim = sub->movement.pos + z * kAimReach;
    sub->targetPoint = OrnVector4(aim.x, aim.y, aim.z, sub->targetPoint.w);
    if (sub->model) sub->model->colour.w = 1.0f;
}

void MiniGame5BGiantSquid::StateStartGameUpdate() {
    CameraFollow();
}

void MiniGame5BGiantSquid::StatePlayGameInit() {
    if (!sub || !octopus || !octopus->matrix) return;
    const OrnVector3 aim = sub->movement.pos + octopus->matrix->GetZAxis() * kAimReach;
    sub->targetPoint = OrnVector4(aim.x, aim.y, aim.z, sub->targetPoint.w);
    octopus->active = true;
    gb.gameStateData.SetEnemyEncountered(kOctopusEnemyKind, true);
}

void MiniGame5BGiantSquid::StatePlayGameUpdate() {
    if (!sub || !octopus || !octopus->matrix) return;
    const float dt = gUpdateTimeDelta;
    // With player control off, the null input is read instead; if the chosen pointer is null, both
    // sticks count as centred.
    const NyxInput* in = gb.playerControlEnabled ? gb.input : gb.nullInput;
    const float sx = in ? in->stickX : 0.0f;
    const float sy = in ? in->stickY : 0.0f;
    Matrix* m = octopus->matrix;
    const OrnVector3 x = m->GetXAxis(), y = m->GetYAxis(), z = m->GetZAxis();
    const OrnVector3 head = HeadPoint();
    const OrnVector3 window = head - z * kWindowDistance;
    MovementObject& mv = sub->movement;

    // The stick sets an acceleration, not a speed. A positive stickY pushes down the octopus's y
    // axis.
    OrnVector3 accel = x * (sx * kDriveSide) - y * (sy * kDriveUp);
    // Sideways and vertical offsets are measured from the window's centre, but depth from the head
    // point. At the centre d is exactly 4000, so the depth spring rests. Off the axis the same d
    // needs a greater distance, which is what curves the window.
    const float h = Bent(mv.pos - window, x);
    const float v = Bent(mv.pos - window, y);
    const float d = Bent(mv.pos - head, z * -1.0f);
    // The wall pushes back in proportion to the overshoot, starting from zero at the wall, so
    // there is no jolt. At h = 2310 the push is 2400; it matches a full sideways stick of 3000 at
    // about 2362.
    if (std::fabs(h) >= kSideWall)
        accel = accel + x * ((h > 0.0f ? -1.0f : 1.0f) * kSidePush * (std::fabs(h) - kSideWall) /
                             kSideWall);
    if (std::fabs(v) >= kTopWall)
        accel = accel +
                y * ((v > 0.0f ? -1.0f : 1.0f) * kTopPush * (std::fabs(v) - kTopWall) / kTopWall);
    // Pulls towards the head when too far and away from it when too near, with no slack between:
    // 40 units off either way gives an acceleration of 1000.
    if (d > kDepth)
        accel = accel + z * (kDepthPush * (d - kDepth) / kDepth);
    else if (d < kDepth)
        accel = accel - z * (kDepthPush * (kDepth - d) / kDepth);
    mv.accel = accel;

    const OrnVector3 dir = gb.camera ? gb.camera->GetDir() : z;
    const float camPitch = NyxMath_GetPitch(dir), camYaw = NyxMath_GetYaw(dir);
    // The submarine turns towards the camera's heading plus the stick's lean, up to 60 degrees of
    // pitch and 30 of yaw at full stick.
    mv.rot.x = NyxMath_SmoothToAngle(mv.rot.x, camPitch + sy * kPi / 3.0f, 1.0f, dt);
    mv.rot.y = NyxMath_SmoothToAngle(mv.rot.y, camYaw - sx * kPi / 6.0f, 1.0f, dt);
    // Roll is taken from the yaw just smoothed, so the submarine banks as it turns and levels out
    // as its yaw returns to the camera's.
    mv.rot.z = mv.rot.y - camYaw;

    // The old zone is passed in because GiantSquid_Zone may hand it back unchanged.
    octopus->zone = GiantSquid_Zone(h, v, octopus->zone);
    CameraFollow();
    // The octopus is tested first, so if both die in the same update the player wins.
    if (octopus->dead)
        fsm.SetState(this, kGiantSquidWin, true);
    else if (sub->IsInDieState())
        fsm.SetState(this, kGiantSquidLose, true);
}

void MiniGame5BGiantSquid::StateWinInit() {
    MiniGame_SendCurrent(kMsgMiniGameWin);
}

void MiniGame5BGiantSquid::StateWinUpdate() {
    if (!sub) return;
    // Cleared on every update, so the submarine holds still until the win's ended message returns
    // the fight to idle.
    sub->movement.vel = sub->movement.accel = OrnVector3(0.0f, 0.0f, 0.0f);
}

void MiniGame5BGiantSquid::StateLoseInit() {
    MiniGame_SendCurrent(kMsgMiniGameLose);
}
