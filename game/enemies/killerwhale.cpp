// The killer whale: its swim along the loop, its shockwave ring and the contact the ring or its
// body claims, and its anger.
#include "game/enemies/killerwhale.h"

#include <cmath>

#include "console/os/os.h"
#include "engine/collision/colmanager.h"
#include "engine/core/cmdline.h"
#include "engine/core/globals.h"
#include "engine/core/ini.h"
#include "engine/core/math/nyxmath.h"
#include "engine/fx/animscript.h"
#include "engine/render/model.h"
#include "engine/scene/scenemanager.h"
#include "engine/sound/nyxsound.h"
#include "game/camera/cameramessages.h"
#include "game/camera/gamecamera.h"
#include "game/framework/gamecodes.h"
#include "game/framework/gameglobals.h"
#include "game/framework/heromessages.h"
#include "game/framework/projectilemessages.h"
#include "game/hero/herocontact.h"
#include "game/physics/gametools.h"
#include "game/triggers/eventmessage.h"

namespace {

const float kRingSeconds = 1.5f;
const float kRingReachSq = 22500.0f;   // 150: the hull's own reach
const float kFireRangeSq = 4000000.0f; // 2000
// Both cooldowns count from the launch and outlast the ring's 1.5 seconds. There is one ring
// timer, so a shorter cooldown would cut off a ring still growing.
const float kCooldown = 5.0f;
const float kAngryCooldown = 2.5f;
const float kAngrySeconds = 6.0f;
const float kRestartDelay = 5.0f;
const float kSpeed = 400.0f;
const float kAngrySpeed = 600.0f;
const float kAngryDrive = 100.0f;
const float kAngryHitScale = 1.2f;
// An angry ring is drawn 1.4 times as large but reaches only 1.2 times as far in the contact test.
const float kAngryDrawScale = 1.4f;
const float kArrivedSq = 10000.0f; // 100
const float kGlideSq = 40000.0f;   // 200
const float kFacingSq = 0.01f;
const float kDefaultMaxScale = 8.0f;
const char* const kClipNames[KillerWhaleDescriptor::kClips] = {"idle01", "idle02", "idle03",
                                                               "swim01"};

} // namespace

// Rows are picked by state number, so their order must match the whale's state constants.
const ImmediateFSM<KillerWhale>::State KillerWhale::KillerWhaleStateTable[3] = {
    {&KillerWhale::IdleInit, nullptr, &KillerWhale::IdleUpdate, nullptr},
    {&KillerWhale::PatrolInit, nullptr, &KillerWhale::PatrolUpdate, nullptr},
    {nullptr, nullptr, nullptr, nullptr},
};

// ---- the type ----

void KillerWhaleDescriptor::Init() {
    NyxPropDescriptor::Init();
    moveRecord = MovementObjectDescriptor{};
    moveRecord.radius = 200.0f;
    moveRecord.maxSpeed = kSpeed;
    moveRecord.turnRate = 1.0f;
    moveRecord.centreHeight = 100.0f;
    moveRecord.collisionFlags = 0x13;
    moveRecord.mode = 1;
    moveRecord.drag = 8.0f;
    moveRecord.slideIterations = 2;
    moveRecord.unstickIterations = 4;
    for (OrnAnim*& c : clips)
        c = nullptr;
    refSpheres = RefSphereManager{};
    spheresLive = false;
}

void KillerWhaleDescriptor::LoadDone() {
    NyxPropDescriptor::LoadDone();
    // A clip that is not found stays null, and Play then leaves the running clip alone.
    for (int i = 0; i < kClips; i++)
        clips[i] = animScript ? animScript->GetAnim(kClipNames[i]) : nullptr;
    // The contact tests of the hero and the submarine, the shots' tests and auto-aim.
    classMask = kPropClassEnemy;
    // The flag keeps a second call from building the spheres again, and tells Deinit whether there
    // is anything to release. With the default radius of 200 they are built with 220.
    if (model && !spheresLive) {
        refSpheres.Init(model, 20.0f + moveRecord.radius, moveRecord.centreHeight);
        spheresLive = true;
    }
}

void KillerWhaleDescriptor::Deinit() {
    NyxPropDescriptor::Deinit();
    if (spheresLive) refSpheres.Deinit();
    spheresLive = false;
}

// ---- lifecycle ----

void KillerWhale::Init() {
    NyxProp::Init();
    waypoints.Init();
    fsm = ImmediateFSM<KillerWhale>();
    goalPoint = OrnVector3(0.0f, 0.0f, 0.0f);
    // The goal points into the whale itself, so it stays valid when the waypoint list is released.
    goal = &goalPoint;
    goalDist2 = 0.0f;
    sub = nullptr;
    movement = MovementObject();
    patrolTimer = 0.0f;
    shockCooldown = 0.0f;
    accel = 0.0f;
    angryTimer = 0.0f;
    patrolAccel = 0.0f;
    // Below 0 means that no ring is running.
    shockTime = -1.0f;
    shockSpin = 0.0f;
    maxScale = kDefaultMaxScale;
    shockModel = nullptr;
    whaleCollision = OrnCollisionInfo{0, true, this, nullptr};
    trace = false;
    // No real state has this number, so the first trace call prints.
    tracedState = -1;
    tracedRing = tracedAngry = false;
}

// Each reader in turn may take the line, and true means it was used. A bad number is reported but
// still counts as used, and the value held before stays.
bool KillerWhale::LoadLine(OrnIniLine* line) {
    // The movement takes "rot" and "pos" without using the line up.
    movement.LoadLine(line);
    if (NyxProp::LoadLine(line)) return true;
    if (waypoints.LoadLine(line, OrnProp::loadInfo.pos)) return true;
    float value = 0.0f;
    if (line->LoadFloat("patrolAccel", &value)) {
        if (std::isfinite(value))
            patrolAccel = value;
        else
            OSReport("Warning: KillerWhale: \"patrolAccel\" is not a number; %g kept\n",
                     double(patrolAccel));
        return true;
    }
    if (line->LoadFloat("maxScale", &value)) {
        if (value > 0.0f && std::isfinite(value))
            maxScale = value;
        else
            OSReport("Warning: KillerWhale: \"maxScale\" %g is not above 0; %g kept\n",
                     double(value), double(kDefaultMaxScale));
        return true;
    }
    return false;
}

void KillerWhale::LoadDone() {
    OrnProp::LoadDone();
    if (descriptor) movement.Init(&Type()->moveRecord, model, matrix);
    fsm.Init(KillerWhaleStateTable, kWhalePatrol, this);
    movement.Reset();
    movement.motionFlags = kMotionSmoothYaw;
    // The sphere is given the address of the movement's position, so it follows the whale without
    // being moved by hand. It comes after movement.Init, which supplies the radius and centre
    // height from the type's record.
    if (gb.collisionManager)
        gb.collisionManager->AddSphere(&movement.pos, movement.radius, movement.centreHeight,
                                       OrnVector4(0.0f, 1.0f, 0.0f, 1.0f), ORN_COLLISION_DYNAMIC,
                                       &whaleCollision, 0);
    shockModel = Model::Create("fx_shockwave", nullptr);
    trace = System_GetCommandLineParameter("trace", false) != nullptr;
}

void KillerWhale::Resolve() {
    OrnProp::Resolve();
    // Without a prop of this name the whale still swims, but it fires no ring and the ring claims
    // no contact, since both ask SubPosition first.
    sub = gb.sceneManager ? gb.sceneManager->FindProp("SUB") : nullptr;
}

void KillerWhale::Deinit() {
    NyxProp::Deinit();
    waypoints.Deinit();
    movement.Deinit();
    if (shockModel) shockModel->Destroy();
    shockModel = nullptr;
}

void KillerWhale::Enable() {
    NyxProp::Enable();
    whaleCollision.enabled = true;
}

void KillerWhale::Disable() {
    NyxProp::Disable();
    whaleCollision.enabled = false;
}

// ---- the frame ----

bool KillerWhale::SubPosition(OrnVector3* out) const {
    // False only when there is no submarine; one without a matrix is reported at the origin.
    if (!sub) return false;
    *out = sub->matrix ? sub->matrix->GetTranslation() : OrnVector3(0.0f, 0.0f, 0.0f);
    return true;
}

void KillerWhale::Update() {
    const float dt = gUpdateTimeDelta;
    const bool own = whaleCollision.enabled;
    // The whale's own sphere is out of collisions while it moves, or its movement would run into
    // it. The saved setting goes back at the end.
    whaleCollision.enabled = false;
    NyxProp::Update();
    // The state runs before the move because it sets the drag and turn rate the move uses. The
    // goal distance it reads is therefore the one from the last move, or from PatrolInit.
    fsm.Update(this);
    movement.maxSpeed = Angry() ? kAngrySpeed : kSpeed;
    MoveUpdate();
    UpdateShockWave();
    // Anger runs out only while no ring lives.
    if (Angry() && !RingAlive()) angryTimer -= dt;
    OrnVector3 at;
    if (SubPosition(&at)) {
        // The cooldown runs only while the submarine exists, and the frame that brings it to 0
        // does not fire; the range is tested from the next frame on.
        if (shockCooldown > 0.0f) {
            shockCooldown -= dt;
            if (shockCooldown < 0.0f) shockCooldown = 0.0f;
        } else if ((at - Position()).MagnitudeSquared() < kFireRangeSq) {
            shockCooldown = Angry() ? kAngryCooldown : kCooldown;
            gb.gameStateData.SetEnemyEncountered(kEncounterKillerWhale, true);
            FireShockWave();
        }
    }
    whaleCollision.enabled = own;
    TraceState();
}

// Steers towards the goal: takes the direction, damps vertical speed of the wrong sign, then sets
// the acceleration and yaw that movement.Update turns into motion.
void KillerWhale::MoveUpdate() {
    const OrnVector3 at = Position();
    const OrnVector3 d = (goal ? *goal : at) - at;
    goalDist2 = d.MagnitudeSquared();
    OrnVector3 dir;
    // Within 0.1 units of the goal the direction is too short to normalise, so the whale keeps its
    // facing.
    if (goalDist2 < kFacingSq) {
        dir = matrix ? matrix->GetZAxis() * -1.0f : OrnVector3(0.0f, 0.0f, -1.0f);
    } else {
        dir = d * (1.0f / std::sqrt(goalDist2));
    }
    // Brakes the climb or the dive that runs away from the goal's height.
    float& vy = movement.vel.y;
    // With the goal above and a sinking speed of -10, the next updates give -9.5, then about
    // -9.03; once within 1 of rest it becomes 0. The factor is applied per update, not per second.
    if (d.y > 0.0f && vy < 0.0f)
        vy = vy < -1.0f ? vy * 0.95f : 0.0f;
    else if (d.y <= 0.0f && vy > 0.0f)
        vy = vy > 1.0f ? vy * 0.95f : 0.0f;
    const float a = Angry() ? accel * kAngryDrive : accel;
    const float drag = movement.drag;
    // Dividing by the drag here cancels the multiplication below, so the vertical push does not
    // depend on it. With dir.y 0.5 and a of 100, drag 0.1 gives 500 x 0.1 = 50 and drag 2 gives 25
    // x 2 = 50. The horizontal push does grow with the drag.
    const float climb = drag != 0.0f ? dir.y / drag : 0.0f;
    const OrnVector3 desired(dir.x * a, climb * a, dir.z * a);
    // As the enemies steer: the drive that holds the desired speed against the drag.
    movement.accel = desired * drag;
    movement.targetYaw = NyxMath_GetYaw(dir);
    movement.Update();
}

void KillerWhale::FireShockWave() {
    shockTime = 0.1f;
    // Places and sizes the model at once; otherwise this frame would draw it where the last ring
    // left it.
    UpdateShockWave();
    OrnVector3 at = Position();
    NyxSound_Play3d(kSoundWhale, &at, 0, -1, 0.0f, 0.0f);
}

// Grows the ring evenly with its age and centres it on the whale's present position, so it travels
// with the whale. The brightness holds at 1 for the first half, then falls: 0.5 at three quarters
// of the life, 0 at the end.
void KillerWhale::UpdateShockWave() {
    if (shockTime < 0.0f) return;
    const float dt = gUpdateTimeDelta;
    shockTime += dt;
    const float p = shockTime / kRingSeconds;
    const float s = maxScale * (Angry() ? kAngryDrawScale : 1.0f);
    float c = 2.0f - 2.0f * p;
    c = c < 0.0f ? 0.0f : (c > 1.0f ? 1.0f : c);
    shockSpin += dt;
    if (shockModel) {
        shockModel->colour = OrnVector4(c, c, c, 1.0f);
        Matrix scaled, spun;
        scaled.SetIdentity();
        scaled.Scale4x3(&scaled, p * s);
        spun.RotateYaw(&scaled, shockSpin);
        spun.SetTranslation(Position());
        shockModel->placement = spun;
        const float k = p * s;
        // The floor of 0.01 keeps the division finite while the ring is still tiny.
        shockModel->SetInverseScaleValue(0, 1.0f / (k > 0.01f ? k : 0.01f));
        shockModel->SetLocalToWorldDirty();
    }
    if (shockTime >= kRingSeconds) shockTime = -1.0f;
}

bool KillerWhale::ShockwaveCollide() const {
    OrnVector3 at;
    if (!SubPosition(&at) || !RingAlive()) return false;
    const float p = shockTime / kRingSeconds;
    // Halfway through its life, with the default scale and no anger, the ring has a radius of 400.
    // The squared limit is then 160000 + 22500 = 182500, about 427 units. Everything inside counts
    // as hit, not only the rim.
    const float r = 100.0f * p * maxScale * (Angry() ? kAngryHitScale : 1.0f);
    return (at - Position()).MagnitudeSquared() < r * r + kRingReachSq;
}

void KillerWhale::Draw() {
    // Written on every draw, so the tint goes away by itself when the anger ends.
    if (model) model->colour.x = Angry() ? 1.5f : 1.0f;
    NyxProp::Draw();
    if (RingAlive() && shockModel) shockModel->Draw(nullptr);
}

// ---- messages ----

void KillerWhale::Message(OrnMessage* message) {
    switch (message->id) {
    case kMsgActivate:
        // Ignored while the scene manager already reports the whale's group as active.
        if (!(gb.sceneManager && gb.sceneManager->IsActive(groupMask))) Enable();
        return;
    case kMsgDeactivate:
        Disable();
        return;
    case kMsgSeaAlarm:
        // A new alarm sets the full six seconds again and does not add to what is left.
        angryTimer = kAngrySeconds;
        return;
    case kMsgHeroRestarted:
        angryTimer = 0.0f;
        // Gives the restarted hero five seconds before the whale can fire again.
        shockCooldown = kRestartDelay;
        fsm.SetState(this, kWhalePatrol);
        return;
    // A shot only makes the whale call out; its anger and state stay as they are.
    case kMsgProjectileCollision: {
        OrnVector3 at = Position();
        NyxSound_Play3d(kSoundWhale, &at, 0, -1, 0.0f, 0.0f);
        return;
    }
    case kMsgCharacterCollision: {
        Message_CharacterCollision* m = static_cast<Message_CharacterCollision*>(message);
        // A result other than 0 means the contact is already claimed, and it is left as it is.
        if (!m->result || *m->result != 0) return;
        // The ring is tried before the body, and only the ring shakes the camera.
        if (ShockwaveCollide()) {
            *m->result = 1;
            if (gb.camera) {
                ShakeCameraMessage shake;
                shake.Init(OrnVector3(0.0f, 250.0f, 0.0f), false);
                gb.camera->Message(&shake);
            }
            return;
        }
        // Without a point or a type the body cannot be tested, and the contact stays unclaimed.
        if (!m->point || !descriptor) return;
        GameCollisionResult hit{};
        if (Type()->refSpheres.SphereTest(model, *m->point, m->radius, &hit, kRefSphereTestAll))
            *m->result = 1;
        return;
    }
    default:
        NyxProp::Message(message);
        return;
    }
}

// ---- states ----

void KillerWhale::Play(int clip, float blend) {
    if (!animScript || !descriptor) return;
    OrnAnim* anim = Type()->clips[clip];
    // Asked every frame: a clip already playing runs on.
    if (anim && animScript->current.anim != anim) animScript->SetAnim(anim, 1.0f, blend, 0);
}

void KillerWhale::IdleInit() {
    Play(KillerWhaleDescriptor::kIdle01, 0.4f);
    fsm.SetState(this, kWhalePatrol);
    movement.drag = 6.0f;
    movement.angularDrag = 6.2831855f;
    movement.turnRate = 0.3f;
}

void KillerWhale::IdleUpdate() {
    if (animScript && (animScript->current.state & kAnimStateEnded)) {
        Play(KillerWhaleDescriptor::kSwim01, 0.0f);
        fsm.SetState(this, kWhalePatrol);
    }
}

void KillerWhale::PatrolInit() {
    // The waypoint is copied, so the list must hold at least one point when patrol begins.
    goalPoint = *waypoints.SetNext();
    goal = &goalPoint;
    // Measured now: the patrol's first update would otherwise read the last goal's distance
    // (0 before any) and pass this waypoint by.
    goalDist2 = (goalPoint - Position()).MagnitudeSquared();
    // For half a second after each new goal the whale glides, even if the goal is far off.
    patrolTimer = 0.5f;
    accel = patrolAccel;
}

void KillerWhale::PatrolUpdate() {
    if (patrolTimer > 0.0f) patrolTimer -= gUpdateTimeDelta;
    // Gliding has high drag and slow turning, swimming low drag and quick turning. The glide also
    // starts 200 units before the goal, so the whale slows before the waypoint counts as reached
    // at 100.
    if (patrolTimer > 0.0f || goalDist2 < kGlideSq) {
        Play(KillerWhaleDescriptor::kIdle01, 0.4f);
        movement.drag = 2.0f;
        movement.turnRate = 0.5f;
    } else {
        Play(KillerWhaleDescriptor::kSwim01, 0.5f);
        movement.drag = 0.1f;
        movement.turnRate = 2.0f;
    }
    // Forced, because the whale is already in this state: entering it again runs PatrolInit, which
    // takes the next waypoint.
    if (goalDist2 < kArrivedSq) fsm.SetState(this, kWhalePatrol, true);
}

void KillerWhale::TraceState() {
    if (!trace) return;
    const int state = fsm.GetState();
    // Prints only when the state, the ring or the anger has changed since the last line.
    if (state == tracedState && RingAlive() == tracedRing && Angry() == tracedAngry) return;
    tracedState = state;
    tracedRing = RingAlive();
    tracedAngry = Angry();
    const float p = RingAlive() ? shockTime / kRingSeconds : -1.0f;
    OSReport("whale: t=%.2f state %d ring %.2f angry %d\n", double(gb.levelTime), state, double(p),
             tracedAngry ? 1 : 0);
}
