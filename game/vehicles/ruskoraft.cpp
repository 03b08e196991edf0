// The companion's propeller raft of the river race.
#include <cmath>

#include "engine/anim/animation.h"
#include "engine/core/globals.h"
#include "engine/core/math/nyxmath.h"
#include "engine/fx/animscript.h"
#include "engine/input/nyxinput.h"
#include "engine/input/rumble.h"
#include "engine/render/material.h"
#include "engine/render/model.h"
#include "engine/render/renderstate.h"
#include "engine/scene/scenemanager.h"
#include "engine/scene/sceneservices.h"
#include "engine/sound/nyxsound.h"
#include "game/camera/cameramessages.h"
#include "game/camera/gamecamera.h"
#include "game/effects/effectmaterial.h"
#include "game/framework/gameglobals.h"
#include "game/hero/hero.h"
#include "game/hero/herominigameface.h"
#include "game/physics/gametools.h"
#include "game/triggers/eventmessage.h"
#include "game/vehicles/boat.h"

namespace {

const char* const kWakeMaterial = "fx_waterwake_04";
const char* const kPropellerNode = "z_Rsk_Propella";
const char* const kCanoeType = "RaceCanoe";
const int kButtonThrust = 5;
const int kButtonReverse = 7;
const float kThrust = 1000.0f;
const float kPropellerKick = 314.159271f; // radians per second squared while thrusting
const float kPropellerMax = 80.0f;
const float kSteer = 12.566371f; // 4 pi at full stick
const float kTurnAnimRate = 0.2f;
const float kStateBlend = 1.0f / 12.0f;
const float kRumbleSpeed = 450.0f;
const float kBankPerYawRate = 0.03f;
const float kBankMax = 0.09f;
const float kCameraUpRate = 0.005f;
const float kCameraFollowRate = 4.0f;
const float kCameraAbove = 400.0f;
const float kCameraBehind = 500.0f;
const float kCameraPitch = 0.34906587f;
const float kCameraField = 1.4f;
const float kSinkDepth = 300.0f;
const float kSinkRate = 50.0f;
const float kSinkingGravity = -1225.0f;
const int kSoundThrust = 220;
const int kSoundSink = 223;
const int kSoundIdle = 224;
const int kFreshHealth = 3;
const int kMsgRaceLost = 87; // to the current minigame: the player lost

typedef void (Mountable::*MountFn)();
// The state table stores pointers to Mountable methods, so a method of the derived class has to be
// cast up. The call through such a pointer is valid only on an object that really is of class T,
// which holds here because fsm.Init is given the raft itself.
template <typename T> MountFn Slot(void (T::*fn)()) {
    return static_cast<MountFn>(fn);
}

// Caps a follow factor at 1 so that a long frame lands on the target and does not shoot past it.
// With a rate of 4 the cap takes hold once dt exceeds 0.25 seconds.
float Ease(float k) {
    return k > 1.0f ? 1.0f : k;
}

} // namespace

// States are selected by number, so the rows must stay in the order idle, driving, sinking. Idle
// has no update and no exit step.
const ImmediateFSM<Mountable>::State RuskoRaft::ruskoRaftStates[3] = {
    {Slot(&RuskoRaft::Init_Idle), nullptr, nullptr, nullptr},
    {Slot(&RuskoRaft::Init_Driving), Slot(&RuskoRaft::Deinit_Driving),
     Slot(&RuskoRaft::Update_Driving), nullptr},
    {Slot(&RuskoRaft::Init_Sinking), Slot(&RuskoRaft::Deinit_Sinking),
     Slot(&RuskoRaft::Update_Sinking), nullptr},
};

void RuskoRaftDescriptor::Init() {
    Vehicle_BoatDescriptor::Init();
    movement.radius = 85.0f;
    movement.centreHeight = 180.0f;
    movement.drag = 0.6f;
    // No steering by the mover: Update_Driving turns the raft by adding to angVel.y itself.
    movement.steerRate = 0.0f;
    movement.angularDrag = kPi;
    movement.collisionFlags =
        kMoveCollide | kMoveWallOverlap | kMoveLimitSlideRise | kMoveVelFromDisplacement;
    movement.slideIterations = 4;
    clips.Clear();
}

void RuskoRaftDescriptor::LoadDone() {
    Vehicle_BoatDescriptor::LoadDone();
    // The clips live in the type and are shared by its rafts, which read them through Type() when
    // they start an animation or turn.
    clips.Load(animScript);
}

void RuskoRaft::Init() {
    Vehicle_Boat::Init();
    wake.Init(&kRaftWake);
    thrustLoop.Init(1.0f, 1.0f);
    idleLoop.Init(1.0f, 1.0f);
    raceCanoe = nullptr;
    wakeMaterial = nullptr;
    // A negative index makes SpinPropeller skip the node matrix, so the raft also works with a
    // model that has no propeller node.
    propellerNode = -1;
}

bool RuskoRaft::LoadLine(OrnIniLine* line) {
    return Vehicle_Boat::LoadLine(line);
}

void RuskoRaft::LoadDone() {
    Vehicle_Boat::LoadDone();
    PlayAnim(Type()->clips.idle, 0.0f);
    wakeMaterial = Effects_CreateMaterial(kWakeMaterial, "RuskoRaft", &warnedMaterial);
    propellerNode = model && model->animation ? model->animation->GetNodeIndex(kPropellerNode) : -1;
    // Goes with SpinPropeller, which puts its own matrix on the propeller node in each update.
    if (model && model->animation) model->animation->EnableCustomMatrices(true);
    fsm.Init(ruskoRaftStates, kRaftIdle, this);
}

void RuskoRaft::Resolve() {
    Vehicle_Boat::Resolve();
    // Looked up by type name, so the class is not certain here; Update_Driving checks it with a
    // dynamic_cast, which also copes with null.
    raceCanoe = gb.sceneManager ? gb.sceneManager->FindProp(kCanoeType) : nullptr;
}

void RuskoRaft::Reset() {
    Vehicle_Boat::Reset();
    // The matrix is rebuilt from the position the base Reset has left and from the start yaw, so
    // any bank from the last update is gone.
    if (Matrix* m = ModelMatrix()) {
        m->SetIdentity();
        m->SetRotationYaw(movement.startYaw);
        m->SetTranslation(movement.pos);
        MarkModelDirty();
    }
    wake.Reset(movement.pos, movement.startYaw);
    propellerAngle = propellerSpeed = 0.0f;
    thrusting = false;
    thrustLoop.Reset();
    idleLoop.Reset();
    thrustLoop.StopVoice();
    idleLoop.StopVoice();
    // Makes the next UpdateCamera jump to the raft; otherwise the camera would glide over from
    // where it was before the reset.
    cameraSnap = true;
    fsm.SetState(this, kRaftIdle);
}

void RuskoRaft::Deinit() {
    Vehicle_Boat::Deinit();
    wake.Deinit();
    if (wakeMaterial) wakeMaterial->Destroy();
    // Cleared after Destroy so that a second Deinit cannot destroy the material twice.
    wakeMaterial = nullptr;
    thrustLoop.StopVoice();
    idleLoop.StopVoice();
}

void RuskoRaft::Message(OrnMessage* msg) {
    switch (msg->id) {
    case kMsgMountStart:
        // A repeated mount message must not enter the driving state again; the same guard, turned
        // round, protects the stop case. Either way the message still goes on to the base class
        // and both sound loops below.
        if (!active) {
            Activate();
            fsm.SetState(this, kRaftDriving);
        }
        break;
    case kMsgMountStop:
        if (active) {
            Deactivate();
            fsm.SetState(this, kRaftIdle);
        }
        break;
    case kMsgActivate:
        cameraSnap = true;
        break;
    default:
        break;
    }
    Vehicle_Boat::Message(msg);
    thrustLoop.Message(msg);
    idleLoop.Message(msg);
}

void RuskoRaft::PlayAnim(OrnAnim* anim, float blend) {
    BoatTurnClips::Play(animScript, anim, blend);
}

void RuskoRaft::Init_Idle() {
    PlayAnim(Type()->clips.idle, kStateBlend);
}

void RuskoRaft::Init_Driving() {
    PlayAnim(Type()->clips.idle, kStateBlend);
}

void RuskoRaft::Deinit_Driving() {
    Tools_SendMessage(gb.camera, kMsgCameraDropCustomMatrix);
}

void RuskoRaft::TurnAnimations() {
    const float yawRate = movement.angVel.y;
    // Goes by the yaw rate the raft really has, not by the stick, so the turn clip lasts while the
    // raft is still swinging round. Between -0.2 and 0.2 radians per second neither side is set.
    Type()->clips.Turn(animScript, yawRate<-kTurnAnimRate, yawRate> kTurnAnimRate);
}

void RuskoRaft::Update_Driving() {
    const float dt = gUpdateTimeDelta;
    thrusting = false;
    // With player control off the null input stands in, and the rest of the method needs no
    // special case.
    const NyxInput* in = gb.playerControlEnabled ? gb.input : gb.nullInput;
    const OrnVector3 z = frame.GetZAxis();
    if (in && in->current[kButtonThrust] != 0.0f) {
        // The frame's +Z points backward, so thrust pushes along -Z and reverse along +Z. The
        // propeller's sign changes with it.
        movement.accel = z * -kThrust;
        propellerSpeed -= kPropellerKick * dt;
        thrusting = true;
    } else if (in && in->current[kButtonReverse] != 0.0f) {
        movement.accel = z * kThrust;
        propellerSpeed += kPropellerKick * dt;
        thrusting = true;
    } else {
        // Acceleration is written on all three paths, so that releasing the buttons ends the push
        // of an earlier update.
        movement.accel = OrnVector3(0.0f, 0.0f, 0.0f);
    }
    // The stick changes the yaw rate, not the heading. Full stick at 60 updates a second adds
    // about 0.21 radians per second each time.
    if (in) movement.angVel.y += kSteer * in->stickX * dt;
    // Without the rival's course there is nothing to measure against: the progress stays.
    if (RaceCanoe* canoe = dynamic_cast<RaceCanoe*>(raceCanoe)) {
        if (canoe->hasCourse)
            Tools_GetClosestPointOnSpline(&canoe->waypointSpline, movement.pos, &courseProgress);
    }
    TurnAnimations();
    // Checked last, after this update's input has been applied; Init_Sinking then clears the
    // acceleration and velocity it produced.
    if (gb.gameStateData.GetDorvinCurrentHealth() < 1) fsm.SetState(this, kRaftSinking);
}

void RuskoRaft::Init_Sinking() {
    PlayAnim(Type()->clips.idle, kStateBlend);
    // With collision and gravity off nothing holds the raft up or pulls it down, and
    // Update_Sinking alone sets the pace of the descent.
    movement.collisionFlags = 0;
    movement.gravity = 0.0f;
    movement.accel = OrnVector3(0.0f, 0.0f, 0.0f);
    movement.vel = OrnVector3(0.0f, 0.0f, 0.0f);
    // Must be fixed on entry, as the height falls from here on. A raft at height 120 sinks until
    // it is below -180.
    sinkTargetHeight = movement.pos.y - kSinkDepth;
    // Released by the matching pop at the end of Update_Sinking; the two must stay in balance.
    Tools_SendMessage(gb.camera, kMsgCameraPushLocked);
    const OrnVector3 at = movement.pos;
    NyxSound_Play3d(kSoundSink, &at, 0, -1, 0.0f, 0.0f);
}

void RuskoRaft::Update_Sinking() {
    if (movement.pos.y >= sinkTargetHeight) {
        // Downward speed builds up by 50 units per second each second. With nothing else acting,
        // the 300 units take the square root of 12, about 3.5 seconds.
        movement.vel.y -= kSinkRate * gUpdateTimeDelta;
        return;
    }
    // Reset puts the state machine back to idle while this method is still running, so nothing
    // after this line may count on the sinking state. The minigame hears of the loss only once the
    // raft has been reset and deactivated.
    Reset();
    Deactivate();
    if (MiniGameFace* games = MiniGame_Face()) {
        if (OrnProp* current = games->CurrentProp()) {
            OrnMessage lost{kMsgRaceLost};
            current->Message(&lost);
        }
    }
    GameStateData& data = gb.gameStateData;
    const int lives = data.GetDorvinCurrentLives();
    // The count stops at zero: 3 becomes 2, but 0 stays 0.
    if (lives > 0) data.SetDorvinCurrentLives(lives - 1);
    // Without fresh health the check in Update_Driving would sink the raft again on the next ride.
    data.SetDorvinCurrentHealth(kFreshHealth);
    Tools_SendMessage(gb.camera, kMsgCameraPopLocked);
}

void RuskoRaft::Deinit_Sinking() {
    // Init_Sinking does not save the gravity it clears, so leaving the state sets this fixed
    // value, whatever was there before.
    movement.gravity = kSinkingGravity;
}

bool RuskoRaft::Floats() {
    // Sinking needs the raft to go under, so it must not count as floating in that state.
    return fsm.GetState() != kRaftSinking;
}

void RuskoRaft::SpinPropeller(float dt) {
    propellerAngle += propellerSpeed * dt;
    // Drag removes pi times the speed per second, so steady thrust alone would settle at 314.16 /
    // pi = 100 radians per second. The clamp at 80 therefore does take effect, after about half a
    // second of thrust from rest.
    propellerSpeed -= kPi * propellerSpeed * dt;
    propellerSpeed = Tools_Clamp(propellerSpeed, -kPropellerMax, kPropellerMax);
    if (propellerNode < 0 || !model || !model->animation) return;
    const OrnVector4 o = model->animation->GetNodeOrigin(propellerNode);
    Matrix m = Matrix::identity;
    // The node has to turn about its own origin and not the model's: move the origin to zero,
    // roll, then move it back. A point lying at o ends up at o for every angle. The three products
    // must keep this order.
    m.SetTranslation(OrnVector3(-o.x, -o.y, -o.z));
    Matrix roll = Matrix::identity;
    roll.SetRotationRoll(propellerAngle);
    m.Multiply4x4(&m, &roll);
    Matrix back = Matrix::identity;
    back.SetTranslation(OrnVector3(o.x, o.y, o.z));
    m.Multiply4x4(&m, &back);
    model->animation->SetNodeMatrix(propellerNode, &m, true);
}

void RuskoRaft::EngineSounds() {
    // Both loops are updated each time with opposite conditions, so that one takes over from the
    // other when thrusting changes.
    thrustLoop.Update(kSoundThrust, true, thrusting, this, nullptr, 0, -1);
    idleLoop.Update(kSoundIdle, true, !thrusting, this, nullptr, 0, -1);
    const float top = movement.maxSpeed;
    // A top speed of zero or less gives a share of 0 and avoids the division. Pitch runs from 1.0
    // at rest through 1.25 at half speed to 1.5 at top speed and beyond.
    const float share = top > 0.0f ? Tools_Clamp(movement.speed / top, 0.0f, 1.0f) : 0.0f;
    const float pitch = 1.0f + 0.5f * share;
    if (thrustLoop.voice) NyxSound_SetPitch(thrustLoop.voice, pitch);
    if (idleLoop.voice) NyxSound_SetPitch(idleLoop.voice, pitch);
}

Matrix RuskoRaft::ViewMatrix() const {
    Matrix v = cameraFrame;
    // The offset is measured along the camera frame's own axes, so it leans with the eased up
    // vector. For a level, unturned frame at the origin the eye is at (0, 400, -500).
    v.SetTranslation(cameraFrame.GetTranslation() + cameraFrame.GetYAxis() * kCameraAbove -
                     cameraFrame.GetZAxis() * kCameraBehind);
    // The view looks along its +Z, so tipping it 20 degrees down toward the raft is the pitch
    // that raises a -Z facing.
    Matrix pitch = Matrix::identity;
    pitch.SetRotationPitch(-kCameraPitch);
    // The pitch is the first factor, so it tips the view about its own axes. It carries no
    // translation, and the eye stays where it was put.
    v.Multiply4x4(&pitch, &v);
    return v;
}

void RuskoRaft::UpdateCamera(float dt) {
    const Matrix* m = matrix;
    if (!m) return;
    const float k = Ease(kCameraUpRate * dt);
    OrnVector3 up = cameraFrame.GetYAxis();
    // The step is applied twice, which leaves (1 - k) squared of the difference. The rate is tiny,
    // so the camera's up hardly follows short tilts of the raft.
    up = up + (m->GetYAxis() - up) * k;
    up = up + (m->GetYAxis() - up) * k;
    cameraFrame.SetYAxis(up);
    // Only tilt and position lag: the heading is taken straight from the raft's Z axis in each
    // update.
    NyxMath_BuildMatrixFromUp(&cameraFrame, up, m->GetZAxis());
    if (cameraSnap) {
        cameraFrame.SetTranslation(m->GetTranslation());
    } else {
        const float f = Ease(kCameraFollowRate * dt);
        OrnVector3 at = cameraFrame.GetTranslation();
        // Two steps again. At 60 updates a second f is 0.067, and about 87 percent of the gap
        // remains after one update.
        at = at + (m->GetTranslation() - at) * f;
        at = at + (m->GetTranslation() - at) * f;
        cameraFrame.SetTranslation(at);
    }
    const Matrix view = ViewMatrix();
    SetCustomCameraMatrixMessage msg;
    msg.Init(&view);
    Tools_SendMessage(gb.camera, &msg);
    // The field of view belongs to the camera's type, so this setting reaches each camera that
    // shares the type and stays after the ride.
    if (gb.camera)
        if (NyxCameraDescriptor* type = gb.camera->GetDesc()) type->fieldOfView = kCameraField;
}

void RuskoRaft::Update() {
    const float dt = gUpdateTimeDelta;
    // The base update comes first, because the wake, sounds and camera below work from the
    // position and speed it leaves.
    Vehicle_Boat::Update();
    if (movement.speed > kRumbleSpeed &&
        (movement.contactFlags & (kContactGround | kContactWall | kContactCeiling)))
        OrnRumble_Play(0, 1.0f, 1.0f, 0.5f * dt, 16, 4.0f);
    wake.Lay(movement.pos, movement.speed, IsInWater());
    wake.Age(dt);
    SpinPropeller(dt);
    EngineSounds();
    UpdateCamera(dt);
    if (Matrix* m = ModelMatrix()) {
        Matrix bank = Matrix::identity;
        // The raft leans with its yaw rate: 2 radians per second give 0.06 radians, and from 3 on
        // the lean stays at 0.09. This comes after UpdateCamera so that the camera does not read
        // the roll added here.
        bank.SetRotationRoll(Tools_Clamp(kBankPerYawRate * movement.angVel.y, -kBankMax, kBankMax));
        m->Multiply4x4(&bank, m);
        MarkModelDirty();
    }
    // Cleared only after UpdateCamera has used it, so a snap asked for by a reset during this
    // update is still honoured.
    cameraSnap = false;
}

void RuskoRaft::Draw() {
    const bool shown = Hero_IsShownByBlink();
    if (shown && model) {
        // The render state is global, so the old value is put back for whatever is drawn next.
        const s32 alphaTest = gRenderState.alphaTestOff;
        gRenderState.alphaTestOff = 1;
        model->colour.w = alpha * cameraAlpha;
        OrnScene_ModelDraw(model, nullptr);
        gRenderState.alphaTestOff = alphaTest;
    }
    // Drawn outside the test above: the wake stays visible while the blink hides the raft.
    wake.Draw(wakeMaterial);
}
