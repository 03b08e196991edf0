// The pirate cannon: its watch-and-fire cycle, the volleys of balls, the barrel's return to
// rest, the gunner climbing down, and the empty cannon left as a turret.
#include "game/enemies/piratecannon.h"

#include <cfloat>
#include <cmath>

#include "console/os/os.h"
#include "engine/anim/animation.h"
#include "engine/core/cmdline.h"
#include "engine/core/globals.h"
#include "engine/core/math/nyxmath.h"
#include "engine/core/math/random.h"
#include "engine/fx/animscript.h"
#include "engine/render/model.h"
#include "game/enemies/pirate.h"
#include "game/enemies/pirateparrot.h"
#include "game/framework/gameglobals.h"
#include "game/framework/heromessages.h"
#include "game/hero/hero.h"
#include "game/vehicles/watercannonball.h"

namespace {

const float kAimRise = 60.000004f;
const float kRestSnap = 0.01f;
const float kVolleySeconds = 3.0f;
const float kMuzzleOffset = 50.0f;
const float kBallSpeed = 1600.0f;
const float kDismountRate = 4.0f;
const float kFiringRestRate = 2.0f;
const char* const kAimedNode = "z_PirateCannon_nossle";
const char* const kMuzzleNode = "z_Cannon_Node";
const char* const kGunnerNode = "z_Pir_RealPos";
const char* const kCannonPart = "m_prop_Cannon_Pirate";
// The position of a name in this null-ended list is the number CheckEvent is asked for, so the
// list and the enum below must keep the same order.
const char* const kCannonEvents[] = {"fire", nullptr};
enum { kEventFire = 0 };

} // namespace

// What is left of the angle after a call is (1 - f) squared. With k = 4 and dt = 0.05, f is 0.1,
// so an angle of 1.0 with rest 0 goes to 0.9 and then 0.81. The cap on f keeps a long frame from
// overshooting the rest.
float PirateCannon_ToRest(float angle, float rest, float k, float dt) {
    float f = 0.5f * k * dt;
    if (f > 1.0f) f = 1.0f;
    float a = angle + f * (rest - angle);
    a = a + f * (rest - a);
    // Returning rest itself ends an approach that would otherwise only creep closer; AtRest
    // compares exactly and depends on it.
    return std::fabs(a - angle) <= kRestSnap ? rest : a;
}

// ---- the type ----

void PirateCannonDescriptor::LoadDone() {
    MountableDescriptor::LoadDone();
    // Both ranges are squared distances, 1200 and 400 units, to be compared with TargetDistanceSq
    // without a square root.
    firingRangeSq = 1440000.0f;
    tooCloseRangeSq = 160000.0f;
    turretNode = animation ? animation->GetNodeIndex(kAimedNode) : -1;
    targetNode = animation ? animation->GetNodeIndex(kMuzzleNode) : -1;
    gunnerNode = animation ? animation->GetNodeIndex(kGunnerNode) : -1;
    // 30 degrees in radians. It is set after the base's LoadDone so that this limit is the one
    // that stays.
    maxPitch = 0.5235988f;
    const EnemyAnimEntry entries[] = {
        {&alert, "Alert01"},
        {&idle[0], "Idle01"},
        {&idle[1], "Idle02"},
        {&idle[2], "Idle03"},
        {&rangedEntry, "RangedEntry01"},
        {&rangedLoop, "RangedLoop01"},
        {&rangedExit, "RangedExit01"},
        {&mount, "Mount01"},
        {&dismount, "Dismount01"},
    };
    Enemy_LoadAnims(animScript, entries);
    if (animScript) animScript->InitEvents(kCannonEvents);
    warnedGunner = false;
    if (turretNode < 0 || targetNode < 0)
        OSReport("Warning: PirateCannon %s: the model's skeleton has no \"%s\" or \"%s\"; the "
                 "barrel does not turn, or no ball is fired\n",
                 name ? name : "?", kAimedNode, kMuzzleNode);
}

// ---- lifecycle ----

void PirateCannon::Init() {
    Turret::Init();
    cannonPirate = nullptr;
    manned = true;
    aiming = false;
    leaving = false;
    fireTimer = 0.0f;
    volleyStep = kVolleyIdle;
    for (WaterCannonBall*& b : cannonBalls)
        b = nullptr;
    nextBall = 0;
    // No real key is negative, so the first traced frame always prints.
    tracedKey = -1;
    // This comes last because the Mounted hooks branch on manned, which must already be set.
    fsm.SetState(this, kTurretMounted, true);
}

void PirateCannon::LoadDone() {
    Turret::LoadDone();
    if (model && model->animation) model->animation->EnableCustomMatrices(true);
    cannonPirate = Pirate_MakeProp<Pirate>(gb.sceneManager, "Pirate01", "pirate cannon");
    // The gunner waits disabled while his figure is still part of the cannon's model; Dismount
    // enables him.
    if (cannonPirate) cannonPirate->Disable();
    for (WaterCannonBall*& b : cannonBalls)
        b = Pirate_MakeProp<WaterCannonBall>(gb.sceneManager, "WaterCannonBall", "pirate cannon");
    trace = System_GetCommandLineParameter("trace", false) != nullptr;
}

void PirateCannon::Reset() {
    Turret::Reset();
    if (cannonPirate) cannonPirate->Disable();
}

void PirateCannon::Update() {
    Turret::Update();
    if (trace) TraceState();
}

void PirateCannon::TraceState() {
    // Packs the state, step and two flags into separate bits so that one compare finds a change in
    // any of them. Step 3 while manned gives 48 + 256 = 304 plus the state number.
    const int key = fsm.GetState() | volleyStep << 4 | int(manned) << 8 | int(leaving) << 9;
    if (key == tracedKey) return;
    tracedKey = key;
    OSReport("cannon: t=%.2f state %d step %d manned %d leaving %d barrel %.3f %.3f\n",
             double(gb.levelTime), fsm.GetState(), volleyStep, int(manned), int(leaving),
             double(yaw), double(pitch));
}

void PirateCannon::Draw() {
    // A missing model also takes this branch, so the code below can use model unchecked.
    if (manned || !model) {
        Turret::Draw();
        return;
    }
    // The empty cannon: the gunner's parts are hidden, only the cannon itself is drawn.
    model->EnableOnlySubObject(model->GetSubObjectIndex(kCannonPart), true);
    model->Draw(nullptr);
}

void PirateCannon::Message(OrnMessage* msg) {
    // The request is consumed here whether or not it is granted. During the gunner's
    // watch-and-fire cycle the state is Mounted or Firing, so it has no effect; Dismount's change
    // to Idle opens the cannon to the hero.
    if (msg->id == kMsgEnterMountable) {
        if (fsm.GetState() == kTurretIdle) fsm.SetState(this, kTurretMounted, true);
        return;
    }
    Turret::Message(msg);
}

// ---- aiming ----

bool PirateCannon::IsHeroInFiringArc() {
    if (!targetPos || !matrix) return false;
    const OrnVector3 aim = *targetPos + OrnVector3(0.0f, kAimRise, 0.0f);
    const int node = TurretNode();
    const OrnVector3 from =
        node >= 0 ? model->GetNodeWorldPosition(node) : matrix->GetTranslation();
    const OrnVector3 d = aim - from;
    // Into the cannon's own frame: the rotation's axes (the placement is not scaled).
    const OrnVector3 local(Dot(d, matrix->GetXAxis()), Dot(d, matrix->GetYAxis()),
                           Dot(d, matrix->GetZAxis()));
    const float p = NyxMath_GetPitch(local);
    const float y = NyxMath_GetYaw(local);
    const TurretDescriptor* t = Type();
    return p >= t->minPitch && p <= t->maxPitch && y >= t->minYaw && y <= t->maxYaw;
}

void PirateCannon::RestAngles(float* restPitch, float* restYaw) const {
    // The cannon faces along its negative Z axis; without a matrix the world's negative Z stands
    // in.
    const OrnVector3 facing = matrix ? matrix->GetZAxis() * -1.0f : OrnVector3(0.0f, 0.0f, -1.0f);
    *restPitch = NyxMath_GetPitch(facing);
    *restYaw = NyxMath_GetYaw(facing);
}

bool PirateCannon::AtRest() const {
    float p, y;
    RestAngles(&p, &y);
    return pitch == p && yaw == y;
}

void PirateCannon::ReturnToRest(float k) {
    float p, y;
    RestAngles(&p, &y);
    SetTurretPY(PirateCannon_ToRest(pitch, p, k, gUpdateTimeDelta),
                PirateCannon_ToRest(yaw, y, k, gUpdateTimeDelta));
}

float PirateCannon::TargetDistanceSq() const {
    // Without a target the distance is larger than either range, so the hero counts as neither
    // near nor too close.
    if (!targetPos) return FLT_MAX;
    const OrnVector3 at = matrix ? matrix->GetTranslation() : OrnVector3(0.0f, 0.0f, 0.0f);
    return (*targetPos - at).MagnitudeSquared();
}

bool PirateCannon::AnimDone() const {
    // A looping clip also counts as done on the frame it wraps, which gives the cycle a decision
    // point once per loop. Without an anim script nothing is ever done and the cycle stands still.
    return animScript && (animScript->current.state & (kAnimStateEnded | kAnimStateWrapped)) != 0;
}

bool PirateCannon::CurrentIs(const OrnAnim* anim) const {
    return anim && animScript && animScript->current.anim == anim;
}

void PirateCannon::Play(OrnAnim* anim) {
    if (animScript) animScript->SetAnim(anim, 1.0f, 0.1f, 0);
}

// ---- Mounted: watching ----

void PirateCannon::Init_Mounted() {
    if (!manned) {
        Turret::Init_Mounted();
        return;
    }
    // At load the hero may not exist yet; the update points the target every frame.
    if (gb.hero) targetPos = &gb.HeroCharacter()->movement.pos;
}

void PirateCannon::Deinit_Mounted() {
    if (!manned) Turret::Deinit_Mounted();
}

void PirateCannon::Update_Mounted() {
    if (!manned) {
        Turret::Update_Mounted();
        return;
    }
    const OrnVector3 at = matrix ? matrix->GetTranslation() : OrnVector3(0.0f, 0.0f, 0.0f);
    if (gb.hero) {
        Character* target = Hero_ClosestTarget(at);
        if (target) targetPos = &target->movement.pos;
    }
    // The aiming flag dates from the last NextVolleyStep, but the arc is tested again each frame,
    // so the barrel stops following as soon as the hero leaves it.
    if (aiming && IsHeroInFiringArc()) TrackTarget();
    if (leaving) {
        // The dismount clip waits until the barrel is exactly at rest. CurrentIs keeps it from
        // being restarted every frame.
        if (AtRest()) {
            if (!CurrentIs(Type()->dismount)) Play(Type()->dismount);
        } else {
            ReturnToRest(kDismountRate);
        }
    }
    const float d2 = TargetDistanceSq();
    if (!leaving && d2 <= Type()->tooCloseRangeSq) {
        // Clearing aiming stops TrackTarget from pulling against the return to rest. Nothing sets
        // it again while leaving holds, because NextVolleyStep is then skipped, and the hero
        // backing away does not call the departure off.
        aiming = false;
        leaving = true;
    }
    if (!AnimDone()) return;
    if (CurrentIs(Type()->dismount))
        Dismount();
    else if (!leaving)
        NextVolleyStep(d2);
}

// Runs only when a clip has ended. A near hero takes the step from Idle straight to Ready; a far
// one first gets an idle clip, then the alert clip. Ready starts the volley without testing the
// distance again.
void PirateCannon::NextVolleyStep(float d2) {
    const PirateCannonDescriptor* t = Type();
    const bool near = d2 <= t->firingRangeSq;
    aiming = near && IsHeroInFiringArc();
    switch (volleyStep) {
    case kVolleyIdle:
        if (near) {
            volleyStep = kVolleyReady;
        } else {
            Play(t->idle[OrnRand_Int(0, 3)]);
            volleyStep = kVolleyAlert;
        }
        break;
    case kVolleyAlert:
        if (!near) Play(t->alert);
        volleyStep = kVolleyReady;
        break;
    case kVolleyReady:
        fsm.SetState(this, kTurretFiring, true);
        break;
    default:
        // Deinit_Firing normally puts the step back to Idle before Mounted resumes, so this
        // catches only a step left at Firing or Over.
        volleyStep = near ? kVolleyReady : kVolleyIdle;
        break;
    }
}

void PirateCannon::Dismount() {
    // Cleared before the state change at the end, since from here on the state hooks must take the
    // base turret's branches.
    manned = false;
    leaving = false;
    PirateCannonDescriptor* t = Type();
    OrnVector3 at = matrix ? matrix->GetTranslation() : OrnVector3(0.0f, 0.0f, 0.0f);
    // The node index comes from the type's animation, so it is checked against this model's own
    // node count before use.
    if (model && t->gunnerNode >= 0 && model->animation &&
        t->gunnerNode < model->animation->GetNmbrOfNodes()) {
        at = model->GetNodeWorldPosition(t->gunnerNode);
    } else if (!t->warnedGunner) {
        t->warnedGunner = true;
        OSReport("Warning: PirateCannon %s: the model's skeleton has no \"%s\"; the gunner "
                 "appears at the cannon\n",
                 t->name ? t->name : "?", kGunnerNode);
    }
    Pirate* p = cannonPirate;
    if (p) {
        // His waypoint origin and start position move along with him, so both refer to the place
        // where he climbed down and not to where he was created.
        p->waypoints.origin = at;
        p->movement.startPos = at;
        float restPitch, restYaw;
        RestAngles(&restPitch, &restYaw);
        p->movement.rot.y = restYaw;
        p->movement.targetYaw = restYaw;
        if (p->matrix && matrix) {
            *p->matrix = *matrix;
            // The copied matrix gives him the cannon's orientation; only the position is replaced
            // by his own.
            p->matrix->SetTranslation(at);
        }
        p->SetPos(at);
        p->movement.Update();
        OrnMessage release{};
        release.id = kMsgPirateReleased;
        // The release message reaches him before Enable, so he has been told of the handover
        // before he becomes active.
        p->Message(&release);
        p->Enable();
    }
    fsm.SetState(this, kTurretIdle, true);
}

// ---- Firing: a volley ----

void PirateCannon::Init_Firing() {
    if (!manned) {
        Turret::Init_Firing();
        return;
    }
    // Only a step of Ready starts a volley; any other entry leaves the clip, step and timer alone.
    if (volleyStep != kVolleyReady) return;
    Play(Type()->rangedEntry);
    volleyStep = kVolleyFiring;
    fireTimer = kVolleySeconds;
}

void PirateCannon::FireBall() {
    WaterCannonBall* ball = cannonBalls[nextBall];
    // The balls are used in turn, 0, 1, 2, 0, so the fourth shot takes the first ball again. The
    // index moves on even when the slot is empty, so a ball that could not be made costs one shot
    // and does not block the rest.
    nextBall = nextBall >= kBalls - 1 ? 0 : nextBall + 1;
    if (!ball || TargetNode() < 0) return;
    const OrnVector3 dir = GetTargetNodeDir();
    ball->Spawn(GetTargetNodePos() + dir * kMuzzleOffset, dir * kBallSpeed, &collisionInfo);
}

void PirateCannon::Update_Firing() {
    if (!manned) {
        Turret::Update_Firing();
        return;
    }
    if (aiming && IsHeroInFiringArc())
        TrackTarget();
    else
        ReturnToRest(kFiringRestRate);
    // The clip's own events decide when balls leave; the timer only limits how long the loop is
    // repeated.
    if (animScript && animScript->CheckEvent(kEventFire)) FireBall();
    fireTimer -= gUpdateTimeDelta;
    if (!AnimDone()) return;
    // The timer is read only at a clip's end, so a volley finishes its current clip. With clip
    // ends at 1.0, 1.8, 2.6 and 3.4 seconds, the 3 second volley stops at 3.4. A hero who is too
    // close ends it at the next clip end, and Mounted then starts the departure.
    if (fireTimer <= 0.0f || TargetDistanceSq() <= Type()->tooCloseRangeSq) volleyStep++;
    if (volleyStep == kVolleyFiring)
        Play(Type()->rangedLoop);
    else if (volleyStep == kVolleyOver)
        fsm.SetState(this, kTurretMounted, true);
}

void PirateCannon::Deinit_Firing() {
    if (!manned) {
        Turret::Deinit_Firing();
        return;
    }
    // Only a completed volley plays the exit clip and rewinds the step. Mounted waits for that
    // clip to end before it takes the next step.
    if (volleyStep != kVolleyOver) return;
    Play(Type()->rangedExit);
    volleyStep = kVolleyIdle;
}
