// The ruv board's type, set-up, states, messages, explosion and restart.
#include "game/vehicles/ruskoruvboard.h"

#include <cmath>

#include "console/os/os.h"
#include "engine/collision/colmanager.h"
#include "engine/core/cmdline.h"
#include "engine/core/globals.h"
#include "engine/core/ini.h"
#include "engine/fx/animscript.h"
#include "engine/render/material.h"
#include "engine/render/model.h"
#include "engine/anim/animation.h"
#include "engine/scene/scenemanager.h"
#include "engine/sound/nyxsound.h"
#include "game/camera/cameramessages.h"
#include "game/camera/gamecamera.h"
#include "game/cutscene/cutscene.h"
#include "game/effects/effectmaterial.h"
#include "game/effects/screeneffect.h"
#include "game/framework/character.h"
#include "game/framework/gamecodes.h"
#include "game/framework/gameglobals.h"
#include "game/framework/heromessages.h"
#include "game/hero/hero.h"
#include "game/hero/herohudface.h"
#include "game/hero/restartmessage.h"
#include "game/hero/rusko.h"
#include "game/physics/gametools.h"
#include "game/props/breakables/shatterable.h"
#include "game/triggers/eventmessage.h"
#include "game/triggers/teleportprop.h"

// These members are static, one set for all boards. Init, Resolve and Deinit of any board write to
// them, so the class is laid out for one board at a time.
SmokeTrail RuskoRuvBoard::smokeTrail[kRuvJets];
Material* RuskoRuvBoard::pMatFlame = nullptr;
int RuskoRuvBoard::nRuvNode[kRuvJets] = {-1, -1};
float RuskoRuvBoard::fAcceleration = 0.0f;
float RuskoRuvBoard::fSpeedBoostTime = 0.0f;

namespace {

// The position in this list is the animation index used by PlayAnim, so the order must match the
// kRuvAnim constants. The first two entries share one clip.
const char* const kAnimNames[kRuvAnims] = {"idle01",    "idle01",       "turnLeft",  "turningLeft",
                                           "turnRight", "turningRight", "grindloop", "softland",
                                           "hardland",  "speedUp"};
const char* const kJetPoints[kRuvJets] = {"r_Ruv01", "r_Ruv02"};
const char* const kBoostPadType = "SPEEDBOOST";
const char* const kTrailMaterial = "fx_SurfaceTrail";
const char* const kSmokeMaterial = "fx_SmokeTrail";
const char* const kFlameMaterial = "fx_FireParticle";
const char* const kShadowMaterial = "fx_dropshadow";
const float kProbeRadius = 100.0f;
const float kProbeTurn = 2.09439516f; // 120 degrees
const float kStateBlend = 1.0f / 12.0f;
const float kRestartSeconds = 3.0f;
const float kMaskAt = 2.0f; // seconds left on the countdown when the mask starts
const float kRestartAbove = 300.0f;
const float kRestartAhead = 300.0f;
const float kHeroTargetAbove = 40.0f;
const int kFreshHealth = 3;
const float kSphereRadius = 100.0f;
const float kSphereHeight = 120.0f;
const u32 kSphereFlags = 2;

// The defaults of the ten keys, in the descriptor's field order.
const float kDefAcceleration = 1500.0f;
const float kDefDrag = 0.35f;
const float kDefRotationSpeed = 12.566371f;
const float kDefRotationDrag = 4.71238899f;
const float kDefGravityGround = -980.0f;
const float kDefGravityAir = -2205.0f;
const float kDefMinGrind = 1000.0f;
const float kDefMaxGrind = 2000.0f;
const float kDefMinGrindEntry = 500.0f;
const float kDefBrake = 5.0f;

typedef void (Mountable::*MountFn)();
// Casts a board method to the Mountable pointer type the state table holds; it may be called only
// on an object that really is a T.
template <typename T> MountFn Slot(void (T::*fn)()) {
    return static_cast<MountFn>(fn);
}

OrnVector3 TurnedAboutY(const OrnVector3& v, float a) {
    Matrix m;
    m.SetRotationYaw(a);
    return m.TransformDirection(v);
}

// A value the type may not hold goes back to its default, with a warning.
void Keep(const char* type, const char* key, bool bad, float* value, float fallback) {
    if (!bad) return;
    // Must print before the value is replaced, since the message reports the rejected number.
    OSReport("Warning: %s: \"%s\" %g is out of range; %g is kept\n", type, key, *value, fallback);
    *value = fallback;
}

} // namespace

OrnVector3 RuvBoard_Cross(const OrnVector3& a, const OrnVector3& b) {
    // The operands are swapped on purpose of the result's sign: this is the negative of Cross(a,
    // b), so callers must not exchange the two functions freely.
    return Cross(b, a);
}

// The rows are selected by state number and must stay in the order idle, driving, grinding.
const ImmediateFSM<Mountable>::State RuskoRuvBoard::ruskoRuvBoardStates[3] = {
    {Slot(&RuskoRuvBoard::IdleInit), nullptr, Slot(&RuskoRuvBoard::IdleUpdate), nullptr},
    {Slot(&RuskoRuvBoard::DrivingInit), Slot(&RuskoRuvBoard::DrivingDeinit),
     Slot(&RuskoRuvBoard::DrivingUpdate), nullptr},
    {Slot(&RuskoRuvBoard::GrindingInit), Slot(&RuskoRuvBoard::GrindingDeinit),
     Slot(&RuskoRuvBoard::GrindingUpdate), nullptr},
};

// ---- the type ----

void RuskoRuvBoardDescriptor::Init() {
    MountableDescriptor::Init();
    // Starts from a blank mover description and switches off its own gravity, drag, steering,
    // collision and motion. The board has its own acceleration, drag and gravity values in the
    // fields set further down.
    movement = MovementObjectDescriptor{};
    movement.radius = 110.0f;
    movement.maxSpeed = 2500.0f;
    movement.turnRate = 0.0f;
    movement.centreHeight = 150.0f;
    movement.gravity = 0.0f;
    movement.steerRate = 0.0f;
    movement.collisionFlags = 0;
    movement.skipMask = 0;
    movement.motionFlags = kMotionNoMove;
    movement.mode = 1;
    movement.drag = 0.0f;
    // Only a starting value: RuskoRuvBoard::Reset copies the type's rotationDrag over the mover's
    // angular drag once the file has been read.
    movement.angularDrag = kDefRotationDrag;
    movement.slideIterations = 5;
    movement.unstickIterations = 5;
    for (OrnAnim*& a : anims)
        a = nullptr;
    acceleration = kDefAcceleration;
    drag = kDefDrag;
    rotationSpeed = kDefRotationSpeed;
    rotationDrag = kDefRotationDrag;
    gravityGround = kDefGravityGround;
    gravityAir = kDefGravityAir;
    minGrindSpeed = kDefMinGrind;
    maxGrindSpeed = kDefMaxGrind;
    minGrindEntrySpeed = kDefMinGrindEntry;
    brakeSpeed = kDefBrake;
}

bool RuskoRuvBoardDescriptor::LoadLine(OrnIniLine* line) {
    // Each call handles one line and stops at the first key that matches; false means that nobody
    // knew the key. Values are stored unchecked, because limits that depend on two keys can be
    // judged only when all lines are in, in LoadDone.
    if (NyxPropDescriptor::LoadLine(line)) return true;
    if (line->LoadFloat("acceleration", &acceleration)) return true;
    if (line->LoadFloat("drag", &drag)) return true;
    if (line->LoadFloat("rotationDrag", &rotationDrag)) return true;
    if (line->LoadFloat("rotationSpeed", &rotationSpeed)) return true;
    if (line->LoadFloat("gravityGround", &gravityGround)) return true;
    if (line->LoadFloat("gravityAir", &gravityAir)) return true;
    if (line->LoadFloat("minGrindSpeed", &minGrindSpeed)) return true;
    if (line->LoadFloat("maxGrindSpeed", &maxGrindSpeed)) return true;
    if (line->LoadFloat("minGrindEntrySpeed", &minGrindEntrySpeed)) return true;
    return line->LoadFloat("brakeSpeed", &brakeSpeed);
}

void RuskoRuvBoardDescriptor::LoadDone() {
    MountableDescriptor::LoadDone();
    // A missing script or clip leaves null, which PlayAnim accepts and skips.
    for (int i = 0; i < kRuvAnims; i++)
        anims[i] = animScript ? animScript->GetAnim(kAnimNames[i]) : nullptr;
    const char* type = name ? name : "RuskoRuvBoard";
    // The tests are written as a negated good case so that NaN is caught too: every comparison
    // with NaN is false, so the negation marks it as bad. A plain test for acceleration <= 0 would
    // let it through.
    Keep(type, "acceleration", !(acceleration > 0.0f), &acceleration, kDefAcceleration);
    Keep(type, "drag", !(drag >= 0.0f), &drag, kDefDrag);
    Keep(type, "brakeSpeed", !(brakeSpeed >= 0.0f), &brakeSpeed, kDefBrake);
    // Gravity points down and has to be zero or negative; zero itself is accepted.
    Keep(type, "gravityGround", !(gravityGround <= 0.0f), &gravityGround, kDefGravityGround);
    Keep(type, "gravityAir", !(gravityAir <= 0.0f), &gravityAir, kDefGravityAir);
    // Any finite value is allowed here, negative ones included, so only infinity and NaN are
    // turned away.
    Keep(type, "rotationSpeed", !std::isfinite(rotationSpeed), &rotationSpeed, kDefRotationSpeed);
    // Infinity passes the first test, hence the second one.
    Keep(type, "rotationDrag", !(rotationDrag >= 0.0f) || !std::isfinite(rotationDrag),
         &rotationDrag, kDefRotationDrag);
    Keep(type, "minGrindEntrySpeed", !(minGrindEntrySpeed >= 0.0f), &minGrindEntrySpeed,
         kDefMinGrindEntry);
    // The two limits are replaced as a pair, since resetting one could leave them crossed: with a
    // minimum of 3000 and a maximum of 2500, the default maximum of 2000 would still lie below the
    // minimum. A negative minimum also brings both defaults back.
    if (!(minGrindSpeed <= maxGrindSpeed) || !(minGrindSpeed >= 0.0f)) {
        OSReport("Warning: %s: \"minGrindSpeed\" %g is above \"maxGrindSpeed\" %g; %g and %g are "
                 "kept\n",
                 type, minGrindSpeed, maxGrindSpeed, kDefMinGrind, kDefMaxGrind);
        minGrindSpeed = kDefMinGrind;
        maxGrindSpeed = kDefMaxGrind;
    }
}

// ---- set-up ----

void RuskoRuvBoard::Init() {
    Vehicle::Init();
    // Three probes stand evenly on a circle of radius 100: one at (0, 0, 100), the other two
    // turned 120 degrees either way, at z -50 and x 86.6 to each side.
    probeOffsets[0] = OrnVector3(0.0f, 0.0f, kProbeRadius);
    probeOffsets[1] = TurnedAboutY(probeOffsets[0], -kProbeTurn);
    probeOffsets[2] = TurnedAboutY(probeOffsets[0], kProbeTurn);
    for (OrnVector3& p : probePoints)
        p = OrnVector3(0.0f, 0.0f, 0.0f);
    throttle = 0.0f;
    onGround = false;
    frame.SetIdentity();
    safeFrame.SetIdentity();
    cameraPitch = bobPhase = 0.0f;
    snapCamera = true;
    grindSpeed = 0.0f;
    grindDirection = 1.0f;
    railDirection = OrnVector3(0.0f, 0.0f, 0.0f);
    railTraverser = NyxLineTraverser{};
    lastRailLine = nullptr;
    lastRailProp = prevRailProp = nullptr;
    engineSound.Init(1.0f, 1.0f);
    airSound.Init(1.0f, 0.5f);
    grindSound.Init(0.25f, 0.25f);
    for (OrnProp*& p : speedBoostPads)
        p = nullptr;
    speedBoostPadCount = 0;
    surfaceTrail = SurfaceTrail{};
    surfaceTrail.InitLength(kTrailMaterial, 50.0f, 250.0f, 2.5f, SurfaceTrail::Linear, 0.0f);
    // The trails are static and may hold data from an earlier board, so each is blanked before it
    // is set up.
    for (SmokeTrail& s : smokeTrail) {
        s = SmokeTrail{};
        s.InitLength(kSmokeMaterial, 30.0f, 200.0f, 20.0f);
    }
    bool warned = false;
    pMatFlame = Effects_CreateMaterial(kFlameMaterial, "RuskoRuvBoard", &warned);
    warned = false;
    shadowMaterial = Effects_CreateMaterial(kShadowMaterial, "RuskoRuvBoard", &warned);
    // A board must not start with no health; a value above zero is carried over as it is.
    if (gb.gameStateData.GetDorvinCurrentHealth() == 0)
        gb.gameStateData.SetDorvinCurrentHealth(kFreshHealth);
    restartTimer = 0.0f;
    maskStarted = fell = exploded = musicDucked = false;
    restartPos = OrnVector3(0.0f, 0.0f, 0.0f);
    // Forward is -Z, the same rule LoadDone and the restart message follow when they negate a
    // matrix's Z axis.
    restartDir = OrnVector3(0.0f, 0.0f, -1.0f);
    lastHitProp = nullptr;
    surfaceFlags = 0;
    contactFrames = 0;
    height = 0.0f;
    for (bool& w : warnedJet)
        w = false;
    buttonWasDown = false;
    // Tracing stays off until LoadDone has looked at the command line.
    trace.Reset(false);
}

bool RuskoRuvBoard::LoadLine(OrnIniLine* line) {
    // The base class sees the line first; what it does not take is offered to the mover.
    if (Mountable::LoadLine(line)) return true;
    return movement.LoadLine(line);
}

void RuskoRuvBoard::LoadDone() {
    Vehicle::LoadDone();
    if (animScript && Type()->anims[kRuvAnimIdle])
        animScript->SetAnim(Type()->anims[kRuvAnimIdle], 1.0f, 0.0f, 0);
    movement.Init(MovementType(), nullptr, nullptr);
    if (model && model->animation) model->animation->EnableCustomMatrices(true);
    // Idle is only a stepping stone: the first IdleUpdate puts the hero on the board and goes on
    // to driving.
    fsm.Init(ruskoRuvBoardStates, kRuvIdle, this);
    if (matrix) {
        // The place where the board was set down serves as the restart point until a restart point
        // message replaces it.
        restartPos = matrix->GetTranslation();
        restartDir = matrix->GetZAxis() * -1.0f;
    }
    if (gb.collisionManager)
        gb.collisionManager->AddSphere(&movement.pos, kSphereRadius, kSphereHeight,
                                       OrnVector4(0.0f, 1.0f, 0.0f, 1.0f), ORN_COLLISION_DYNAMIC,
                                       &collisionInfo, kSphereFlags);
    collisionInfo.enabled = true;
    trace.Reset(System_GetCommandLineParameter("trace", false) != nullptr);
}

void RuskoRuvBoard::Resolve() {
    Vehicle::Resolve();
    // Counted from zero each time, so that resolving again does not append the same pads twice.
    speedBoostPadCount = 0;
    OrnPropDescriptor* pads =
        gb.sceneManager ? gb.sceneManager->FindDescriptor(kBoostPadType) : nullptr;
    for (OrnProp* p = pads ? pads->firstInstance : nullptr; p; p = p->nextOfType) {
        // The array is full at this point; the check has to come before the store below, which
        // would otherwise write past its end.
        if (speedBoostPadCount == kRuvBoostPadsMax) {
            OSReport("Warning: RuskoRuvBoard %d: more than %d %s pads; the rest give no boost\n",
                     id, kRuvBoostPadsMax, kBoostPadType);
            break;
        }
        speedBoostPads[speedBoostPadCount++] = p;
    }
    for (int i = 0; i < kRuvJets; i++) {
        // A jet whose reference point cannot be looked up for want of a model gets -1. The warning
        // flags are cleared along with the indexes, as they belong to the old lookup.
        nRuvNode[i] = model ? model->GetRefPointIndex(kJetPoints[i]) : -1;
        warnedJet[i] = false;
    }
}

void RuskoRuvBoard::Reset() {
    Mountable::Reset();
    if (gb.companion) gb.companion->Disable();
    movement.Reset();
    // The offsets are added unturned, which gives the probes a valid place around the reset
    // position before the first update.
    for (int i = 0; i < kRuvProbes; i++)
        probePoints[i] = movement.pos + probeOffsets[i];
    fAcceleration = 0.0f;
    throttle = 0.0f;
    engineSound.Reset();
    airSound.Reset();
    grindSound.Reset();
    onGround = false;
    frame.SetIdentity();
    frame.SetRotationYaw(kPi + movement.rot.y);
    frame.SetTranslation(restartPos);
    if (Matrix* m = ModelMatrix()) {
        *m = frame;
        MarkModelDirty();
    }
    cameraFrame.SetIdentity();
    cameraPitch = bobPhase = 0.0f;
    snapCamera = true;
    fSpeedBoostTime = 0.0f;
    restartTimer = 0.0f;
    maskStarted = exploded = fell = musicDucked = false;
    lastHitProp = nullptr;
    contactFrames = 0;
    surfaceTrail.Reset();
    for (SmokeTrail& s : smokeTrail)
        s.Reset();
    // Here the value read from the type's file replaces the default that the mover's description
    // was given.
    movement.angularDrag = Type()->rotationDrag;
    // Starts the trace afresh but keeps it on or off as it was.
    trace.Reset(trace.on);
}

void RuskoRuvBoard::Deinit() {
    Vehicle::Deinit();
    // Only while the game camera is there: at a level's end it may be gone first.
    if (gb.camera) Tools_SendMessage(gb.camera, kMsgCameraPopLocked);
    if (shadowMaterial) shadowMaterial->Destroy();
    shadowMaterial = nullptr;
    engineSound.StopVoice();
    airSound.StopVoice();
    grindSound.StopVoice();
    // The pads belong to the scene; with a count of zero their old pointers are no longer looked
    // at.
    speedBoostPadCount = 0;
    surfaceTrail.Deinit();
    for (SmokeTrail& s : smokeTrail)
        s.Deinit();
    // The flame material is static, so the pointer is cleared for the next board as well as for a
    // second Deinit.
    if (pMatFlame) pMatFlame->Destroy();
    pMatFlame = nullptr;
}

// ---- the states ----

void RuskoRuvBoard::PlayAnim(int which, float speed, float blend, bool restart) {
    OrnAnim* a = Type()->anims[which];
    // A type without this clip simply keeps playing what it has.
    if (!a || !animScript) return;
    // Callers may ask for the same clip in every update; unless restart is set, a clip that is
    // already current runs on and does not jump back to its start.
    if (!restart && animScript->current.anim == a) return;
    animScript->SetAnim(a, speed, blend, 0);
}

void RuskoRuvBoard::IdleInit() {
    PlayAnim(kRuvAnimIdle, 1.0f, kStateBlend, true);
}

void RuskoRuvBoard::IdleUpdate() {
    // The hero is asked to mount by message, but the change to driving below does not wait for an
    // answer and happens even when there is no hero.
    if (Character* hero = gb.HeroCharacter()) {
        Message_EnterMountable enter;
        enter.id = kMsgEnterMountable;
        enter.mount = this;
        hero->Message(&enter);
    }
    fsm.SetState(this, kRuvDriving);
}

void RuskoRuvBoard::DrivingInit() {
    // Each entry into driving pushes one camera lock and DrivingDeinit pops it, so any way out of
    // the state leaves the count balanced.
    Tools_SendMessage(gb.camera, kMsgCameraPushLocked);
    PlayAnim(kRuvAnimIdle, 1.0f, kStateBlend, true);
}

void RuskoRuvBoard::DrivingDeinit() {
    Tools_SendMessage(gb.camera, kMsgCameraPopLocked);
}

// ---- messages ----

void RuskoRuvBoard::Teleport(const OrnVector3& at, float yaw, bool clearRotation) {
    movement.pos = at;
    movement.accel = movement.vel = movement.angVel = OrnVector3(0.0f, 0.0f, 0.0f);
    // Clearing has to come before rot.y is set below. Without it the board keeps its old pitch and
    // roll, and only the yaw changes.
    if (clearRotation) movement.rot = OrnVector3(0.0f, 0.0f, 0.0f);
    // The target yaw is set together with the actual one, so that no turn is left over from before
    // the jump.
    movement.targetYaw = yaw;
    movement.rot.y = yaw;
    // Runs only after the position, yaw and zeroed speeds are in place, so the mover works from
    // the new spot and carries no old momentum into it.
    movement.Update();
    frame.SetIdentity();
    frame.SetRotationYaw(yaw);
    frame.SetTranslation(at);
    if (Matrix* m = ModelMatrix()) {
        *m = frame;
        MarkModelDirty();
    }
    // Must precede UpdateCamera, or the camera would ease across the whole distance of the jump.
    snapCamera = true;
    UpdateCamera();
}

void RuskoRuvBoard::Message(OrnMessage* msg) {
    // The cases listed here all return, so those messages reach neither the sounds nor the base
    // class; only the other ids go on to them.
    switch (msg->id) {
    case kMsgFallDieEnter:
        // While the explosion's countdown runs, a fall must not push a second camera lock.
        if (exploded) return;
        Tools_SendMessage(gb.camera, kMsgCameraDropCustomMatrix);
        Tools_SendMessage(gb.camera, kMsgCameraPushLocked);
        // Remembers the camera lock pushed above; RestartCountdown pops it again only when this is
        // set.
        fell = true;
        gb.gameStateData.SetDorvinCurrentHealth(0);
        FrontEnd_Hud_UpdateValue(HUD_LIVES);
        FrontEnd_Hud_SlideOn(HUD_LIVES, true);
        return;
    case kMsgMountStart:
        if (!active) {
            Activate();
            fsm.SetState(this, kRuvDriving);
        }
        return;
    case kMsgMountStop:
        if (active) {
            Deactivate();
            fsm.SetState(this, kRuvIdle);
        }
        return;
    case kMsgRestartPointActivated: {
        const Message_RestartPointActivated* m =
            static_cast<const Message_RestartPointActivated*>(msg);
        // A message without a checkpoint, or one whose checkpoint has no matrix, keeps the
        // direction already held.
        const Matrix* at = m->checkpoint ? m->checkpoint->matrix : nullptr;
        if (at) restartDir = at->GetZAxis() * -1.0f;
        // The board restarts 300 above and 300 ahead of the given point. For a point at the origin
        // and a direction of -Z that is (0, 300, -300). The direction must be updated first, as it
        // is used here.
        restartPos =
            m->restartPosition + OrnVector3(0.0f, kRestartAbove, 0.0f) + restartDir * kRestartAhead;
        return;
    }
    case kMsgTeleport: {
        const Message_Teleport* m = static_cast<const Message_Teleport*>(msg);
        Teleport(m->position, m->yaw, false);
        return;
    }
    case kMsgCableCartTeleport: {
        const Message_CableCartTeleport* m = static_cast<const Message_CableCartTeleport*>(msg);
        Teleport(Tools_Xyz(m->position), m->yaw, true);
        if (gb.sceneManager) {
            // Sent to all props after the board has moved, so that a receiver which looks at the
            // board finds it at its new place.
            OrnMessage rebuild{kMsgRideTeleport};
            gb.sceneManager->SendMessage(&rebuild, kPropClassAny, false, nullptr, 0.0f);
        }
        return;
    }
    default:
        break;
    }
    engineSound.Message(msg);
    airSound.Message(msg);
    grindSound.Message(msg);
    Vehicle::Message(msg);
}

void RuskoRuvBoard::Push(OrnVector3& v) {
    movement.vel += v;
}

void RuskoRuvBoard::SetVel(OrnVector3& v) {
    movement.vel = v;
}

void RuskoRuvBoard::MoveTo(OrnVector3& p) {
    // Lighter than Teleport: speed and rotation in the mover stay as they are, the frame loses its
    // heading, and neither model nor camera is updated here.
    movement.pos = p;
    frame.SetIdentity();
    frame.SetTranslation(p);
}

// ---- explosion and restart ----

void RuskoRuvBoard::Explode() {
    // Several hits may arrive for one crash; the flag lets only the first take a life and start
    // the countdown. Restart and Reset clear it.
    if (exploded) return;
    movement.vel = movement.accel = OrnVector3(0.0f, 0.0f, 0.0f);
    exploded = true;
    Cutscene::StopAll();
    // Invincibility saves the life only: the board still stops, and the restart still follows.
    if (!gb.invincible) {
        gb.gameStateData.DecDorvinLife();
        FrontEnd_Hud_UpdateValue(HUD_LIVES);
    }
    restartTimer = kRestartSeconds;
}

void RuskoRuvBoard::RestartCountdown(float dt) {
    // Zero means that no countdown is running.
    if (!(restartTimer > 0.0f)) return;
    restartTimer -= dt;
    // The flag makes the mask start once. From 3 seconds it begins to close after one second,
    // which leaves two seconds for it before the board is moved.
    if (restartTimer <= kMaskAt && !maskStarted) {
        ScreenEffect::screenMask.SetState(ScreenMask::kClosing);
        maskStarted = true;
    } else if (restartTimer <= 0.0f) {
        restartTimer = 0.0f;
        maskStarted = false;
        Tools_SendMessage(gb.camera, kMsgCameraDropCustomMatrix);
        // Gives back the lock taken by the fall message; a crash without a fall took none there.
        if (fell) {
            Tools_SendMessage(gb.camera, kMsgCameraPopLocked);
            fell = false;
        }
        Restart();
    }
}

void RuskoRuvBoard::Restart() {
    movement.Reset();
    // Written after movement.Reset, so that the restart point and not the mover's own reset
    // position stands.
    movement.pos = restartPos;
    movement.accel = movement.vel = movement.rot = movement.angVel = OrnVector3(0.0f, 0.0f, 0.0f);
    movement.targetYaw = movement.rot.y;
    movement.Update();
    frame.SetIdentity();
    frame.SetRotationYaw(movement.rot.y);
    frame.SetTranslation(restartPos);
    if (Matrix* m = ModelMatrix()) {
        *m = frame;
        MarkModelDirty();
    }
    snapCamera = true;
    exploded = false;
    UpdateCamera();
    if (Character* hero = gb.HeroCharacter()) {
        // The hero has a mover of his own and has to be brought along with his speed cleared, or
        // he would stay behind at the place of the crash.
        hero->movement.Reset();
        hero->movement.vel = hero->movement.accel = OrnVector3(0.0f, 0.0f, 0.0f);
        hero->movement.pos = movement.pos;
        hero->movement.rot = movement.rot;
        if (hero->matrix) {
            hero->matrix->SetZAxis(restartDir);
            hero->matrix->SetTranslation(movement.pos);
        }
    }
    HeroDataMessage data;
    data.id = kMsgCameraHeroData;
    data.ClearData();
    if (matrix) data.heroMatrix = *matrix;
    // A board without a matrix falls back on the mover's position, so the camera still gets a
    // usable target, 40 units above the board.
    const OrnVector3 at = matrix ? matrix->GetTranslation() : movement.pos;
    data.targetPos = at + OrnVector3(0.0f, kHeroTargetAbove, 0.0f);
    data.bInAir = false;
    data.unusedScale = kHeroTargetAbove;
    data.unusedWord = 0;
    Tools_SendMessage(gb.camera, &data);
    gb.gameStateData.SetDorvinCurrentHealth(kFreshHealth);
    fAcceleration = 0.0f;
    throttle = 0.0f;
    engineSound.Reset();
    airSound.Reset();
    grindSound.Reset();
    engineSound.StopVoice();
    airSound.StopVoice();
    grindSound.StopVoice();
    cameraPitch = bobPhase = 0.0f;
    fSpeedBoostTime = 0.0f;
    // The rails ridden before the crash are forgotten, so that the new run starts without a rail
    // in memory.
    lastRailLine = nullptr;
    lastRailProp = prevRailProp = nullptr;
    // Opens the mask that RestartCountdown closed, once board, hero and camera have been moved
    // behind it.
    ScreenEffect::screenMask.SetState(ScreenMask::kOpening);
    if (gb.sceneManager) {
        OrnMessage rebuild{kMsgRideRestart};
        gb.sceneManager->SendMessage(&rebuild, kPropClassAny, false, nullptr, 0.0f);
    }
    surfaceFlags = 0;
    surfaceTrail.Reset();
    for (SmokeTrail& s : smokeTrail)
        s.Reset();
    // Set once more at the end, so that the next camera update snaps as well even if the call
    // above has used up the first request.
    snapCamera = true;
}

// ---- the trace ----

void RuskoRuvBoard::TraceChange() {
    // Packs everything worth reporting into one number: the state takes the values 0 to 2, ground
    // adds 4 and an explosion adds 8. Driving on the ground is 5, and exploded while driving in
    // the air is 9, so no two combinations share a code. A fifth state would run into the ground
    // bit.
    const int code = fsm.GetState() + 4 * (onGround ? 1 : 0) + 8 * (exploded ? 1 : 0);
    if (!trace.Due(gb.levelTime, code)) return;
    OSReport("board: t=%.2f state %d ground %d grind %d speed %.0f exploded %d\n", gb.levelTime,
             fsm.GetState(), onGround ? 1 : 0, fsm.GetState() == kRuvGrinding ? 1 : 0,
             movement.speed, exploded ? 1 : 0);
}
