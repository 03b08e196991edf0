// DorvinBot's type, life cycle, messages and frame: the knock-back, the explosion and restart,
// the sphere that grows round a held boss, the track steering and the hold. The body states
// and the gun and claw are in dorvinbotstates.cpp.
#include "game/bosses/dorvinbot.h"

#include <cmath>

#include "console/os/os.h"
#include "engine/collision/colmanager.h"
#include "engine/core/cmdline.h"
#include "engine/core/globals.h"
#include "engine/core/ini.h"
#include "engine/core/math/nyxmath.h"
#include "engine/core/str.h"
#include "engine/input/rumble.h"
#include "engine/anim/animation.h"
#include "engine/render/material.h"
#include "engine/render/model.h"
#include "engine/scene/scenemanager.h"
#include "engine/sound/nyxsound.h"
#include "game/bosses/vexobotmessages.h"
#include "game/camera/cameramessages.h"
#include "game/camera/gamecamera.h"
#include "game/cutscene/cutscene.h"
#include "game/effects/screeneffect.h"
#include "game/framework/character.h"
#include "game/framework/gamecodes.h"
#include "game/framework/gameglobals.h"
#include "game/framework/heromessages.h"
#include "game/framework/shadownodes.h"
#include "game/gadgets/projectile.h"
#include "game/hero/hero.h"
#include "game/hero/herohudface.h"
#include "game/physics/gametools.h"

namespace {

// Scaled by the frame time whenever it is used: at 60 updates a second one push is 4000 / 60,
// about 67 units of velocity.
const float kKnockBack = 4000.0f;
// The level of pushTimer above which the push is still added. The timer falls from 1 at 2 a
// second, so pushing lasts about 0.35 seconds and the fade-out ends at 0.5.
const float kKnockBackHolds = 0.3f;
const float kDeathSeconds = 3.0f;
const float kLookAbove = 40.0f;
const float kSphereRadius = 80.0f, kSphereHeight = 100.0f;
const float kHoldRadius = 240.0f, kHoldHeight = 300.0f;
const float kClawBack = 30.0f;
const int kFreshHealth = 3;
const u32 kHoldSkip = 0x40000000u;
const OrnVector4 kSphereColour(1.0f, 1.0f, 0.0f, 1.0f);

// The event of the arm and gun scripts, numbered from 0.
const char* const kDorvinBotEvents[] = {"Throw", nullptr};
// Must stay the index of "Throw" in the list above, because events are checked by number.
const int kThrowEvent = 0;

OrnVector3 Flat(const OrnVector3& v) {
    return OrnVector3(v.x, 0.0f, v.z);
}

// Rejects NaN as well as infinity in any component, either of which would spread through every
// position computed from the vector.
bool Finite(const OrnVector3& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

} // namespace

// A null prop gives the origin too, so a caller must check for itself where a missing prop
// matters.
OrnVector3 DorvinBot_PropPos(const OrnProp* p) {
    if (!p) return OrnVector3(0.0f, 0.0f, 0.0f);
    if (p->model) return p->model->placement.GetTranslation();
    return p->matrix ? p->matrix->GetTranslation() : OrnVector3(0.0f, 0.0f, 0.0f);
}

// The order must match the fields of DorvinBotAnims: LoadDone fills that struct by index, so entry
// 7, "ArmGrab", lands in armGrab. Add or move a name only together with its field.
const char* const kDorvinBotAnimNames[kDorvinBotAnimCount] = {
    "Run01",        "RunToStop", "Walk01",  "Idle01",  "Idle02",   "Idle03",
    "RangedLoop01", "ArmGrab",   "ArmLift", "ArmSpin", "ArmThrow", "ArmMiss",
};

// ---- the type ----

void DorvinBotDescriptor::Init() {
    MountableDescriptor::Init();
    movement =
        MovementObjectDescriptor{80.0f,       1000.0f, 3.0f, 100.0f, -1980.0f, 0.0f, 0.0f, 1101u,
                                 0x10000100u, 1u,      1,    3.0f,   3.14159f, 5,    5};
    sphereRadius = 80.0f;
    capsuleHeight = 260.0f;
    shadowList = DropShadowNodeList{};
}

void DorvinBotDescriptor::LoadDone() {
    MountableDescriptor::LoadDone();
    // The list is released before it is rebuilt, so running this again does not duplicate onto an
    // old one. Without a model it goes back to the empty list.
    shadowList.Deinit();
    if (model)
        shadowList.InitDuplicate(model, gDorvinBotShadowNodes);
    else
        shadowList = DropShadowNodeList{};
}

void DorvinBotDescriptor::Deinit() {
    // The list was duplicated for the model, so it goes before the base class's teardown.
    shadowList.Deinit();
    MountableDescriptor::Deinit();
}

// ---- life ----

void DorvinBot::Init() {
    Mountable::Init();
    dying = false;
    deathTimer = idleTimer = gunCooldown = pushTimer = tracksOffset = 0.0f;
    gunAnimating = holdingBoss = collisionAdded = false;
    // -1 marks a node or reference point as not found; ClawPos and HoldMatrix test for it before
    // using an index.
    rightShoulderNode = leftShoulderNode = gunMuzzle = clawRefPoint = handNode = -1;
    armScript = OrnAnimScript{};
    gunScript = OrnAnimScript{};
    armState = kDorvinBotArmReady;
    gunManager = nullptr;
    homePosition = releasedPos = grabOffset = capsuleCentre = OrnVector3(0.0f, 0.0f, 0.0f);
    vexobot = nullptr;
    tracksMaterial = nullptr;
    for (OrnProp*& c : cogs)
        c = nullptr;
    anims = DorvinBotAnims{};
    // No arm state is -1, so the first call with tracing on always prints a line.
    tracedState = tracedArm = -1;
    tracedHold = traceOn = false;
    // Naming this as the owner lets whoever touches the sphere find the ride, the way Update finds
    // the owner of the ground it stands on.
    collisionInfo = OrnCollisionInfo{0, true, this, nullptr};
}

// A bad "releasedPos" still counts as handled: it is reported, replaced by the origin and not
// offered to the base class. Other lines go to the movement tuning first, then to the base.
bool DorvinBot::LoadLine(OrnIniLine* line) {
    if (line->IsField("releasedPos")) {
        OrnVector3 v(0.0f, 0.0f, 0.0f);
        const bool numbers =
            line->AsFloat(0, &v.x) && line->AsFloat(1, &v.y) && line->AsFloat(2, &v.z);
        if (numbers && Finite(v)) {
            releasedPos = v;
        } else {
            OSReport("Warning: DorvinBot: \"releasedPos\" is not a finite vector; (0, 0, 0) is "
                     "used\n");
            releasedPos = OrnVector3(0.0f, 0.0f, 0.0f);
        }
        return true;
    }
    if (movement.LoadLine(line)) return true;
    return Mountable::LoadLine(line);
}

void DorvinBot::LoadDone() {
    Mountable::LoadDone();
    DorvinBotDescriptor* d = Type();
    movement.Init(&d->movement, model, matrix);
    movement.Reset();
    fsm.Init(dorvinBotStates, kDorvinBotInactive, this);
    dying = gunAnimating = holdingBoss = false;
    deathTimer = gunCooldown = 0.0f;
    armState = kDorvinBotArmReady;
    // Walks the struct as an array of kDorvinBotAnimCount pointers starting at its first field.
    // Each field must therefore stay an OrnAnim*, with nothing else between them.
    OrnAnim** handles = &anims.run01;
    for (int i = 0; i < kDorvinBotAnimCount; i++)
        handles[i] = animScript ? animScript->GetAnim(kDorvinBotAnimNames[i]) : nullptr;
    Animation* skeleton = model ? model->animation : nullptr;
    auto node = [skeleton](const char* name) {
        return skeleton ? skeleton->GetNodeIndex(name) : -1;
    };
    rightShoulderNode = node("Z_Clavical_R");
    leftShoulderNode = node("Z_Clavical_L");
    handNode = node("Z_HandR");
    // A model without its data (none loaded) has no reference points to look up.
    Model* parts = model && model->modelTemplate && model->modelTemplate->data ? model : nullptr;
    gunMuzzle = parts ? parts->GetRefPointIndex("r_DorvinBotGoo") : -1;
    clawRefPoint = parts ? parts->GetRefPointIndex("r_dorvinBotClaw") : -1;
    if (animScript) {
        // Arm and gun get scripts of their own beside the body's. The event list is registered on
        // all three, so an event number means the same on each.
        armScript.Init(animScript);
        gunScript.Init(animScript);
        animScript->InitEvents(kDorvinBotEvents);
        armScript.InitEvents(kDorvinBotEvents);
        gunScript.InitEvents(kDorvinBotEvents);
    }
    capsuleCentre = movement.pos + OrnVector3(0.0f, d->capsuleHeight, 0.0f);
    if (gb.collisionManager && !collisionAdded) {
        // Round its feet, where the mines and the boss's shots meet it.
        gb.collisionManager->AddSphere(&movement.pos, 2.0f * d->sphereRadius, 0.0f, kSphereColour,
                                       ORN_COLLISION_DYNAMIC, &collisionInfo, 0);
        // Keeps a repeated LoadDone from adding a second sphere. Its radius is twice the type's
        // value: 2 * 80 = 160 by default.
        collisionAdded = true;
    }
    tracksMaterial = Material::Find("a_DorvinBotTracks");
    homePosition = movement.pos;
    traceOn = System_GetCommandLineParameter("trace", false) != nullptr;
}

void DorvinBot::Resolve() {
    Mountable::Resolve();
    OrnSceneManager* scene = gb.sceneManager;
    // The cast leaves null both when the prop is missing and when it is of another class.
    gunManager = dynamic_cast<ProjectileManager*>(scene ? scene->FindProp("DorvinBotGun_ProjMgr_01")
                                                        : nullptr);
    vexobot = scene ? scene->FindProp("Vexobot") : nullptr;
    // Taken again here, so the spot the ride returns to on standing down is where it is once props
    // are resolved.
    homePosition = movement.pos;
    char name[16];
    for (int i = 0; i < kDorvinBotCogs; i++) {
        // Gives "vexo_cog0" to "vexo_cog4"; nine characters and the terminator fit the 16-byte
        // buffer.
        snprintf(name, sizeof(name), "vexo_cog%d", i);
        cogs[i] = OrnSceneManager::PropResolver_Resolve(name);
    }
}

void DorvinBot::Reset() {
    Mountable::Reset();
    UpdateCapsulePos();
    // A knock-back in progress must not carry over the reset, or Update would go on pushing the
    // ride away from the boss.
    pushTimer = 0.0f;
}

void DorvinBot::Deinit() {
    Mountable::Deinit();
    armScript.Deinit();
    gunScript.Deinit();
    movement.Deinit();
}

void DorvinBot::Draw() {
    if (!model) return;
    model->Draw(nullptr);
    if (gb.dropShadow)
        gb.dropShadow->AddList(model, &Type()->shadowList, 1.0f, alpha, 0.0f, nullptr,
                               ORN_COLLISION_ALL);
}

// ---- placing ----

void DorvinBot::PlaceAt(const OrnVector3& at) {
    // The position lives in the movement, the matrix and the capsule centre, and the model must be
    // told its placement is stale. Moving the ride by setting movement.pos alone would leave the
    // others behind.
    movement.pos = at;
    if (matrix) matrix->SetTranslation(at);
    if (model) model->SetLocalToWorldDirty();
    UpdateCapsulePos();
}

void DorvinBot::UpdateCapsulePos() {
    capsuleCentre = movement.pos + OrnVector3(0.0f, Type()->capsuleHeight, 0.0f);
}

OrnVector3 DorvinBot::Facing() const {
    return matrix ? matrix->GetZAxis() * -1.0f : OrnVector3(0.0f, 0.0f, -1.0f);
}

OrnVector3 DorvinBot::ClawPos() {
    if (model && clawRefPoint >= 0) return model->GetRefPointWorldPosition(clawRefPoint);
    return movement.pos;
}

// The height is dropped after normalising, so the result is shorter than 1 when the two stand at
// different heights: a direction of (0.6, 0.8, 0) gives (0.6, 0, 0). Without a boss it is zero and
// the knock-back has no push.
OrnVector3 DorvinBot::AwayFromBoss() const {
    if (!vexobot) return OrnVector3(0.0f, 0.0f, 0.0f);
    return Flat(Tools_NormaliseOrZero(movement.pos - DorvinBot_PropPos(vexobot)));
}

void DorvinBot::MoveTracks(float amount) {
    tracksOffset += amount;
    // Subtracting the floor wraps both ways: 1.2 becomes 0.2 and -0.1 becomes 0.9.
    tracksOffset -= std::floor(tracksOffset);
    // A tiny negative offset plus 1 can round to exactly 1.0, which would break the half-open
    // range.
    if (tracksOffset >= 1.0f) tracksOffset = 0.0f;
    if (tracksMaterial) tracksMaterial->ScrollUVOffset(amount, 0.0f);
}

void DorvinBot::DorvinEnableSubObject(bool show) {
    if (!model || !model->modelTemplate || !model->modelTemplate->data) return;
    for (int i = 0; i < model->GetNmbrOfSubObjects(); i++) {
        const char* name = model->GetSubObjectName(i);
        if (name && strnicmp(name, "M_DX6_", 6) == 0) model->EnableSubObject(i, show);
    }
}

// ---- messages ----

void DorvinBot::KnockBack() {
    if (gb.camera) {
        ShakeCameraMessage shake;
        shake.Init(OrnVector3(10.0f, 110.0f, 10.0f), false);
        gb.camera->Message(&shake);
    }
    OrnRumble_Play(InputDevices(0), 0.4f, 0.4f, 3.0f * gUpdateTimeDelta, 16, 4.0f);
    // Replaces the velocity, so the ride's own motion stops at once; Update adds further pushes
    // while pushTimer is high.
    movement.vel = AwayFromBoss() * (kKnockBack * gUpdateTimeDelta);
    movement.accel = OrnVector3(0.0f, 0.0f, 0.0f);
    pushTimer = 1.0f;
    if (animScript) animScript->SetAnim(anims.runToStop, 1.0f, 0.3f, 0);
}

void DorvinBot::Message(OrnMessage* msg) {
    switch (msg->id) {
    case kMsgRideMountHero:
        // Driven means the hero sits in it: one whose reset took him out gets in again.
        if (State() == kDorvinBotInactive || Hero_Mount() != Mountable_Face(this)) {
            DorvinEnableSubObject(true);
            Message_EnterMountable enter;
            enter.id = kMsgEnterMountable;
            enter.mount = this;
            if (Character* hero = gb.HeroCharacter()) hero->Message(&enter);
        }
        // Runs even when the hero was already seated, so a repeated message puts the ride back at
        // its battle point.
        movement.Reset();
        PlaceAt(releasedPos);
        SetBodyState(kDorvinBotMove);
        return;
    case kMsgRideStandDown:
        if (State() != kDorvinBotInactive) {
            SetBodyState(kDorvinBotInactive);
            if (Character* hero = gb.HeroCharacter()) {
                Tools_SendMessage(hero, kMsgLeaveMountable);
                hero->movement.Reset();
            }
        }
        // The ride goes home even if it was already inactive; only the hero's leaving depends on
        // the state.
        PlaceAt(homePosition);
        return;
    case kMsgVexobotRobotHit:
        if (State() != kDorvinBotInactive && State() >= 0) KnockBack();
        return;
    default:
        Mountable::Message(msg);
        return;
    }
}

void DorvinBot::SetBodyState(int state) {
    fsm.SetState(this, state, true);
    TraceState();
}

void DorvinBot::TraceState() {
    if (!traceOn) return;
    const int s = State();
    if (s == tracedState && armState == tracedArm && holdingBoss == tracedHold) return;
    tracedState = s;
    tracedArm = armState;
    tracedHold = holdingBoss;
    OSReport("dorvinbot: state %d arm %d hold %d\n", s, armState, holdingBoss ? 1 : 0);
}

// ---- explosion and restart ----

void DorvinBot::Explode() {
    // Further calls during the three-second wait would each cost a life and start the wait again.
    if (dying) return;
    dying = true;
    Cutscene::StopAll();
    if (!gb.invincible) gb.gameStateData.DecDorvinLife();
    FrontEnd_Hud_UpdateValue(HUD_LIVES);
    // From here Update does nothing but count this down, then calls Restart, which opens the mask
    // closed below.
    deathTimer = kDeathSeconds;
    ScreenEffect::screenMask.SetState(ScreenMask::kClosing);
    if (traceOn) OSReport("dorvinbot: explode\n");
}

void DorvinBot::SendCameraData() {
    if (!gb.camera) return;
    HeroDataMessage data;
    data.id = kMsgCameraHeroData;
    if (matrix) data.heroMatrix = *matrix;
    data.targetPos = movement.pos + OrnVector3(0.0f, kLookAbove, 0.0f);
    data.unusedScale = kLookAbove;
    Tools_SendMessage(gb.camera, &data);
}

void DorvinBot::Restart() {
    pushTimer = 0.0f;
    movement.Reset();
    movement.vel = movement.accel = movement.angVel = OrnVector3(0.0f, 0.0f, 0.0f);
    // With the wanted yaw equal to the present one, the ride does not start turning as it comes
    // back.
    movement.targetYaw = movement.rot.y;
    PlaceAt(releasedPos);
    movement.Reset();
    // Placed again so that the battle point holds whatever the reset does to the position.
    PlaceAt(releasedPos);
    if (Character* hero = gb.HeroCharacter()) {
        // The hero sits inside, so his position, yaw and velocity are set along with the ride's.
        hero->movement.pos = releasedPos;
        hero->movement.rot.y = hero->movement.targetYaw = movement.rot.y;
        hero->movement.vel = hero->movement.accel = hero->movement.angVel =
            OrnVector3(0.0f, 0.0f, 0.0f);
        if (hero->matrix) hero->matrix->SetTranslation(releasedPos);
    }
    SendCameraData();
    gb.gameStateData.SetDorvinCurrentHealth(kFreshHealth);
    ScreenEffect::screenMask.SetState(ScreenMask::kOpening);
    if (gb.sceneManager) {
        OrnMessage again{kMsgHeroRestarted};
        gb.sceneManager->SendMessage(&again, kPropClassAny, false, nullptr, 0.0f);
    }
    // Cleared only after the restart message has gone round, so an Explode called by a receiver is
    // still ignored.
    dying = false;
    UpdateCapsulePos();
    if (traceOn) OSReport("dorvinbot: restart\n");
}

// ---- the frame ----

void DorvinBot::EaseSphere() {
    const MovementObjectDescriptor& d = Type()->movement;
    const float radius = holdingBoss ? kHoldRadius : kSphereRadius;
    const float height = holdingBoss ? kHoldHeight : kSphereHeight;
    // Capped at 1 so that a long frame cannot overshoot. The two passes below at 1/60 second take
    // a radius of 80 aiming at 240 to about 81.3, then 82.7.
    const float f = std::fmin(1.0f, 0.5f * gUpdateTimeDelta);
    for (int i = 0; i < 2; i++) {
        movement.radius += (radius - movement.radius) * f;
        movement.centreHeight += (height - movement.centreHeight) * f;
    }
    // Rebuilt from the type's mask each frame, so the extra bit vanishes as soon as the boss is
    // let go.
    movement.skipMask = d.skipMask | (holdingBoss ? kHoldSkip : 0u);
}

void DorvinBot::TrackSteering(const OrnVector3& old) {
    const float s = std::sqrt(movement.vel.MagnitudeSquared());
    const OrnVector3 z = matrix ? matrix->GetZAxis() : OrnVector3(0.0f, 0.0f, 1.0f);
    // Picks whichever end of the Z axis the velocity leans to. With Z (0, 0, 1) and velocity (3,
    // 0, -4) the speed 5 goes to (0, 0, -5); at p = 0.5 the blend gives (1.5, 0, -4.5).
    const OrnVector3 along = Dot(movement.vel, z) <= 0.0f ? Facing() : z;
    const float p = pushTimer;
    const OrnVector3 steered = along * s;
    // Update passes movement.vel itself as old, so each component must be read before it is
    // written; vertical velocity is left alone.
    movement.vel.x = steered.x * (1.0f - p) + old.x * p;
    movement.vel.z = steered.z * (1.0f - p) + old.z * p;
}

Matrix DorvinBot::HoldMatrix() {
    Matrix turn;
    turn.SetIdentity();
    turn.SetRotationYaw(kPi);
    turn.RotateRoll(&turn, -kPi / 2.0f);
    Matrix hand = matrix ? *matrix : Matrix::identity;
    Animation* skeleton = model ? model->animation : nullptr;
    // Without a valid hand node the ride's own matrix stands in for the hand's.
    if (skeleton && handNode >= 0 && handNode < skeleton->GetNmbrOfNodes()) {
        short n = short(handNode);
        skeleton->CalculateMatrices(&hand, 1, &n, &model->placement);
    }
    Matrix held;
    held.Multiply(&turn, &hand);
    // grabOffset is in the held boss's own axes, so it is turned into world space before being
    // taken off the claw's position.
    const OrnVector3 offset = held.TransformDirection(grabOffset);
    held.SetTranslation(ClawPos() - held.GetZAxis() * kClawBack - offset);
    return held;
}

void DorvinBot::Hold() {
    const Matrix held = HoldMatrix();
    // Copied row by row: element [3][0] goes to index 12.
    Message_VexobotGrabbed grabbed;
    for (int r = 0; r < 4; r++)
        for (int c = 0; c < 4; c++)
            grabbed.matrix[r * 4 + c] = held.m[r][c];
    if (vexobot) vexobot->Message(&grabbed);
}

void DorvinBot::Update() {
    // 1. The movement must not meet the ride's own sphere.
    const bool saved = collisionInfo.enabled;
    // Off for the whole update, so both the early return and the end must restore the saved value;
    // any new return must do so too.
    collisionInfo.enabled = false;
    NyxProp::Update();
    const float dt = gUpdateTimeDelta;
    // 2.
    if (pushTimer > kKnockBackHolds) movement.vel += AwayFromBoss() * (kKnockBack * dt);
    pushTimer = std::fmax(0.0f, pushTimer - 2.0f * dt);
    // Steering acceleration is nearly nothing just after a hit and returns in full as the timer
    // reaches 0.
    movement.accel = movement.accel * (1.0f - pushTimer);
    // 3. After a game over nobody rises again.
    if (deathTimer > 0.0f) {
        // On a game over the timer stops above zero, so this branch returns every frame and
        // Restart is never reached.
        if (!Hero_IsGameOver()) deathTimer -= dt;
        if (deathTimer <= 0.0f) {
            deathTimer = 0.0f;
            Restart();
        }
        collisionInfo.enabled = saved;
        return;
    }
    // 4.1
    EaseSphere();
    // 4.2
    movement.Update();
    // Follows the movement's step, so the states and firing below see this frame's capsule centre.
    UpdateCapsulePos();
    fsm.Update(this);
    UpdateFiring();
    RestrictMovement();
    // 4.3
    OrnProp* bumped =
        (movement.contactFlags & kContactGround) && movement.ground && movement.ground->info
            ? movement.ground->info->owner
        : movement.wallProp ? movement.wallProp
                            : movement.ceilingProp;
    // One prop at most is told per frame: the ground's owner first, then the wall's prop, then the
    // ceiling's.
    if ((movement.contactFlags & (kContactGround | kContactWall | kContactCeiling)) && bumped &&
        bumped != this) {
        Message_IsDangerous danger;
        danger.id = kMsgIsDangerous;
        danger.answer = false;
        bumped->Message(&danger);
    }
    // 4.4
    TrackSteering(movement.vel);
    // 4.5
    if (State() != kDorvinBotInactive) SendCameraData();
    // 4.6
    if (armScript.CheckEvent(kThrowEvent)) {
        Tools_SendMessage(vexobot, kMsgVexobotThrown);
        // Cleared before the hold step, which would otherwise place the boss back at the claw in
        // the frame he is thrown.
        holdingBoss = false;
    }
    // 4.7
    if (holdingBoss) Hold();
    // 4.8
    OrnVector3 at = movement.pos;
    if (animScript) NyxSound_Play3d(animScript, &at, 0, 0.0f, 0.0f);
    NyxSound_Play3d(&armScript, &at, 0, 0.0f, 0.0f);
    NyxSound_Play3d(&gunScript, &at, 0, 0.0f, 0.0f);
    TraceState();
    collisionInfo.enabled = saved;
}
