// Levers, gust fans and light-gun targets; the open-and-spawn container; light switches.
#include "game/props/switches/lever.h"

#include <cmath>
#include <cstdio>

#include "console/os/os.h"
#include "engine/anim/animation.h"
#include "engine/collision/colmanager.h"
#include "engine/core/cmdline.h"
#include "engine/core/globals.h"
#include "engine/core/ini.h"
#include "engine/scene/creationtable.h"
#include "engine/core/math/random.h"
#include "engine/fx/animscript.h"
#include "engine/fx/particles.h"
#include "engine/render/model.h"
#include "engine/scene/scenemanager.h"
#include "engine/scene/sceneservices.h"
#include "engine/sound/nyxsound.h"
#include "game/camera/cameraoverride.h"
#include "game/effects/gameparticles.h"
#include "game/framework/gamecodes.h"
#include "game/framework/gameglobals.h"
#include "game/framework/projectilemessages.h"
#include "game/hero/weapontarget.h"
#include "game/props/switches/gate.h"

namespace {

// Fan rates are in radians a second: the start rate is a quarter turn a second, and 7.0 a little
// over one full turn.
const float kFanStartRate = ORN_PI / 2.0f;
const float kFanDoneRate = 7.0f;
const float kFanStopRate = 10.0f;
// The progress parts' rates, from the first part on.
const float kFanPartRates[LeverProp::kSubObjects] = {0.0f, 2.5f, 4.0f, 5.5f};
// The counts below which each progress part shows.
const int kFanPartLimits[LeverProp::kSubObjects] = {6, 51, 101, 150};
// Compared with a squared distance, so the reach is 100 units and no square root is needed.
const float kGustReachSquared = 100.0f * 100.0f;
// Seconds from a counted hit to ResetAfterHit, for props whose "multipleHit" is set.
const float kResetTime = 2.0f;
// A gust fan in "w3c" takes its aim point this much higher.
const float kRaisedFanAim = 100.0f;
const float kSparkSpeed = 100.0f;
const OrnVector4 kSparkColour(0.7f, 0.4f, 0.0f, 1.0f);

// Indexed by the same slot as kFanPartRates and kFanPartLimits, so the three tables must keep one
// order. A part is hidden once the gust count reaches its limit.
const char* const kFanParts[LeverProp::kSubObjects] = {"m_lever_z01", "m_lever_z02", "m_lever_z03",
                                                       "m_lever_z04"};
// Slots 0 and 3 show while the target waits for light and slots 1 and 2 after a hit; HitCheck,
// LoadDone and ResetAfterHit rely on this order.
const char* const kTargetParts[LeverProp::kSubObjects] = {"m_lever_z01", "m_lever_z02",
                                                          "m_leversprite01", "m_leversprite02"};

// The floating switch: its lamp model stands this high above it, and bobs at this rate.
const float kLampHeight = 320.0f;
const float kBobRate = 3.0f;
// The height step per update at the top of the sine, not the swing itself; LightSwitch::Update
// derives the swing from it.
const float kBobAmount = 5.0f;
// Multiplied by the switch's aimHeight, so a switch loaded with a y scale of 2 is aimed at 160
// above its origin.
const float kSwitchAimHeight = 80.0f;
const float kLightTime = 2.0f;
const u32 kLampCollisionFlags = 0x80000;

bool TraceSwitch() {
    return System_GetCommandLineParameter("trace", false) != nullptr;
}

// Stands in "?" for a prop without a type or a type without a name, so a trace line can be printed
// for either.
const char* TypeName(const OrnProp* p) {
    return p->descriptor && p->descriptor->name ? p->descriptor->name : "?";
}

// Whether the prop was last seen nearer to the camera than its type's draw distance (times the
// scene's distance scale when the prop module was given the scene manager).
bool NearCamera(const OrnProp* p) {
    // The module holds a pointer to the scene manager pointer, so both levels are checked before
    // use; without either the scale is 1. The prop itself must have a descriptor, because its draw
    // distance is read unchecked.
    const OrnSceneManager* const* scene = NyxProp_Module().sceneManager;
    const float scale = scene && *scene ? (*scene)->distanceScale : 1.0f;
    const float range = p->descriptor->maxDrawDist * scale;
    // Both sides are squared: a type drawn to 50 at a scale of 2 gives a range of 100, so
    // distanceSquared must be under 10000.
    return p->distanceSquared < range * range;
}

void SetNearCamera(Model* m, bool near) {
    if (near)
        m->flags |= Model::kNearCamera;
    else
        m->flags &= u8(~Model::kNearCamera);
}

// Gives -1 for a part that is not there, which ShowPart and the callers take as "leave it alone".
// A missing model also gives -1, but without the warning.
int SubObject(Model* model, const char* name, int id, const char* owner) {
    const int i = model ? model->GetSubObjectIndex(name) : -1;
    if (i < 0 && model)
        OSReport("Warning: %s %d: the model has no \"%s\"; it is left out\n", owner, id, name);
    return i;
}

// The one place where parts are switched, so callers may pass a null model or an index of -1 and
// nothing happens.
void ShowPart(Model* model, int part, bool on) {
    if (model && part >= 0) model->EnableSubObject(part, on);
}

} // namespace

// One rate for every gust fan, not one per fan: a gust that completes one fan also changes the
// speed of any other that is spinning. Restart leaves it alone; LeverProp_ResetFanRate puts it
// back.
float gFanTurnRate = kFanStartRate;

void LeverProp_ResetFanRate() {
    gFanTurnRate = kFanStartRate;
}

// ---- the lever's descriptor ----

void LeverPropDescriptor::Init() {
    NyxPropDescriptor::Init();
    // Set before the lines are read, so a type without a "subtype" line is a magnetic lever.
    subtype = kLeverMagnetic;
}

bool LeverPropDescriptor::LoadLine(OrnIniLine* line) {
    if (line->LoadInt("subtype", &subtype)) return true;
    return NyxPropDescriptor::LoadLine(line);
}

void LeverPropDescriptor::LoadDone() {
    NyxPropDescriptor::LoadDone();
    if (subtype != kLeverMagnetic && subtype != kLeverGustFan && subtype != kLeverLightTarget &&
        subtype != kLeverMessageOnly)
        OSReport("Warning: lever %s: \"subtype\" %d is not 0, 1, 2 or 4; only messages move "
                 "it\n",
                 name ? name : "?", subtype);
    // Levers moved only by messages stay out of the target class; the other subtypes take it, as
    // they react to shots, light or gusts.
    if (subtype != kLeverMessageOnly) classMask = kPropClassTarget;
}

// ---- the lever ----

const ImmediateFSM<LeverProp>::State LeverProp::kStates[10] = {
    {nullptr, nullptr, nullptr, nullptr},
    {&LeverProp::DownInit, nullptr, nullptr, nullptr},
    {&LeverProp::MovingDownInit, nullptr, &LeverProp::MovingDownUpdate, nullptr},
    {&LeverProp::UpInit, nullptr, nullptr, nullptr},
    {&LeverProp::MovingUpInit, nullptr, &LeverProp::MovingUpUpdate, nullptr},
    {&LeverProp::LeftInit, nullptr, nullptr, nullptr},
    {&LeverProp::MovingLeftInit, nullptr, &LeverProp::MovingLeftUpdate, nullptr},
    {&LeverProp::RightInit, nullptr, nullptr, nullptr},
    {&LeverProp::MovingRightInit, nullptr, &LeverProp::MovingRightUpdate, nullptr},
    {nullptr, nullptr, &LeverProp::FanUpdate, nullptr},
};

// Sets the defaults that LoadLine may then overwrite. Part and node indices start at -1, meaning
// not found, so Show and FanUpdate skip them until LoadDone has looked them up.
void LeverProp::Init() {
    NyxProp::Init();
    onHit.Init();
    downAnim = acrossAnim = nullptr;
    stateMachine = ImmediateFSM<LeverProp>();
    active = functional = true;
    multipleHit = restartable = false;
    linkedProp = nullptr;
    linkedPosition = OrnVector4(0, 0, 0, 0);
    done = spinning = false;
    for (int& s : subObjects)
        s = -1;
    centreNode = -1;
    gustCount = frameCounter = 0;
    fanAngle = resetTimer = 0.0f;
    trace.Reset(TraceSwitch());
}

bool LeverProp::LoadLine(OrnIniLine* line) {
    if (NyxProp::LoadLine(line)) return true;
    if (onHit.LoadLine(line, "OnHit")) return true;
    if (line->LoadBool("bActive", &active)) return true;
    if (line->LoadBool("multipleHit", &multipleHit)) return true;
    return line->LoadBool("bRestart", &restartable);
}

// The descriptor is cast to the lever's own type only when it has a creation row; otherwise the
// prop counts as magnetic.
int LeverProp::Subtype() const {
    return descriptor && descriptor->creationRow
               ? static_cast<LeverPropDescriptor*>(descriptor)->subtype
               : kLeverMagnetic;
}

// Finds the animations, parts and fan node first and calls Restart last, because Restart picks the
// first state from which animations were found and shows the fan's parts.
void LeverProp::LoadDone() {
    OrnProp::LoadDone();
    const int subtype = Subtype();
    if (animScript) {
        downAnim = animScript->GetAnim(subtype == kLeverMessageOnly ? "down" : "lever_down");
        acrossAnim = animScript->GetAnim("lever_across");
    }
    if ((subtype == kLeverMagnetic || subtype == kLeverMessageOnly) && !downAnim && !acrossAnim)
        OSReport("Warning: LeverProp %d: no \"%s\" or \"lever_across\" animation; it does not "
                 "move\n",
                 id, subtype == kLeverMessageOnly ? "down" : "lever_down");
    if (subtype == kLeverGustFan) {
        for (int i = 0; i < kSubObjects; i++) {
            subObjects[i] = SubObject(model, kFanParts[i], id, "LeverProp");
            Show(i, true);
        }
        // Without a model or its animation the node stays -1; the fan then still counts gusts and
        // sends its event, but no node is turned.
        centreNode = model && model->animation ? model->animation->GetNodeIndex("z_centre") : -1;
        if (centreNode < 0)
            OSReport("Warning: LeverProp %d: no node \"z_centre\"; the fan does not turn\n", id);
    } else if (subtype == kLeverLightTarget) {
        for (int i = 0; i < kSubObjects; i++)
            subObjects[i] = SubObject(model, kTargetParts[i], id, "LeverProp");
        Show(0, true);
        Show(1, false);
        Show(2, false);
        Show(3, true);
    }
    if (model && model->animation) model->animation->EnableCustomMatrices(true);
    Restart();
}

void LeverProp::Resolve() {
    OrnProp::Resolve();
    onHit.Resolve();
}

void LeverProp::Deinit() {
    NyxProp::Deinit();
    stateMachine.Deinit(this);
}

// Brings back the state after loading: counters and timers at zero, and functional as "bActive"
// gave it, whatever messages changed since. The first state comes from the subtype, then from the
// animations, with "down" taken before "across"; a lever with neither stays in kNone.
void LeverProp::Restart() {
    done = spinning = false;
    gustCount = frameCounter = 0;
    fanAngle = resetTimer = 0.0f;
    functional = active;
    stateMachine.Init(kStates, kNone, this);
    if (Subtype() == kLeverGustFan) {
        SetState(kGustFan);
        for (int i = 0; i < kSubObjects; i++)
            Show(i, true);
    } else if (downAnim) {
        SetState(kUp);
    } else if (acrossAnim) {
        SetState(kLeft);
    }
}

void LeverProp::Show(int slot, bool on) {
    ShowPart(model, subObjects[slot], on);
}

bool LeverProp::Shown(int slot) const {
    return model && subObjects[slot] >= 0 && model->IsSubObjectEnabled(subObjects[slot]);
}

OrnVector3 LeverProp::Position() const {
    return matrix ? matrix->GetTranslation() : OrnVector3(0.0f, 0.0f, 0.0f);
}

// Sets the animation without blend and then jumps to pos, where 0 is the first frame and 1 the
// last. A speed of 0 holds that pose, which is how the resting states use it; -1 from pos 1 plays
// it backwards.
void LeverProp::Play(OrnAnim* anim, float speed, float pos) {
    if (!animScript || !anim) return;
    animScript->SetAnim(anim, speed, 0.0f, kSetAnimRestart);
    animScript->JumpToPos(pos);
}

// Without the script or the animation a moving state holds: nothing plays to end it.
bool LeverProp::Ended() const {
    return animScript && (animScript->current.state & kAnimStateEnded) != 0;
}

// The end test for backward play, which finishes at position 0. The moving states that use it
// start at position 1, so it does not hold before anything has played.
bool LeverProp::BackAtStart() const {
    return animScript && animScript->current.pos <= 0.0f;
}

void LeverProp::DownInit() {
    Play(downAnim, 0.0f, 1.0f);
}

void LeverProp::MovingDownInit() {
    Play(downAnim, 1.0f, 0.0f);
    // Only the message-moved lever sounds here; a magnetic one has already played its sound in
    // HitCheck.
    if (Subtype() == kLeverMessageOnly) {
        OrnVector3 at = Position();
        NyxSound_Play3d(kSoundLeverMove, &at, 0, -1, 0.0f, 0.0f);
    }
}

void LeverProp::MovingDownUpdate() {
    if (downAnim && Ended()) SetState(kDown);
}

void LeverProp::UpInit() {
    Play(downAnim, 0.0f, 0.0f);
}

void LeverProp::MovingUpInit() {
    Play(downAnim, -1.0f, 1.0f);
}

void LeverProp::MovingUpUpdate() {
    if (downAnim && BackAtStart()) SetState(kUp);
}

void LeverProp::LeftInit() {
    Play(acrossAnim, 0.0f, 0.0f);
}

void LeverProp::MovingLeftInit() {
    Play(acrossAnim, -1.0f, 1.0f);
}

void LeverProp::MovingLeftUpdate() {
    if (acrossAnim && BackAtStart()) SetState(kLeft);
}

void LeverProp::RightInit() {
    Play(acrossAnim, 0.0f, 1.0f);
}

void LeverProp::MovingRightInit() {
    Play(acrossAnim, 1.0f, 0.0f);
}

void LeverProp::MovingRightUpdate() {
    if (acrossAnim && Ended()) SetState(kRight);
}

// Decides whether a projectile works this lever and returns true when it did, which makes Message
// mark the projectile as absorbed. A hit sets done, so later ones are refused until the reset
// timer, a deactivate message or a restart clears it.
bool LeverProp::HitCheck(int kind) {
    if (done) return false;
    const int subtype = Subtype();
    if (subtype == kLeverLightTarget &&
        (kind == kProjectileLightBeam || kind == kProjectileLightShot)) {
        // Armed only for "multipleHit"; otherwise the timer stays at 0 and the target keeps its
        // lit parts.
        if (multipleHit) resetTimer = kResetTime;
        done = true;
        onHit.Send();
        Show(0, false);
        Show(1, true);
        Show(2, true);
        Show(3, false);
        return true;
    }
    // A magnetic lever answers to the spiral and the warp ball alone. Other kinds return false, so
    // this lever does not absorb them.
    if (subtype != kLeverMagnetic || (kind != kProjectileSpiral && kind != kProjectileWarpBall))
        return false;
    if (!downAnim && !acrossAnim) return false;
    if (multipleHit) resetTimer = kResetTime;
    done = true;
    onHit.Send();
    OrnVector3 at = Position();
    NyxSound_Play3d(kSoundLeverThrown, &at, 0, -1, 0.0f, 0.0f);
    // The same preference as in Restart: with a "down" animation the lever uses the up and down
    // states, otherwise left and right. A move begins only from the resting state.
    if (downAnim) {
        if (stateMachine.IsState(kUp, kNone, -1)) SetState(kMovingDown);
    } else if (stateMachine.IsState(kLeft, kNone, -1)) {
        SetState(kMovingRight);
    }
    return true;
}

// Counts one gust. Spinning is set before the cap is tested, so a fan at its full count still
// starts turning again when blown on.
void LeverProp::GustHit() {
    spinning = true;
    if (gustCount >= kGustMax) return;
    gustCount++;
    if (gustCount == kGustComplete) {
        // Steps past kGustComplete at once, so the next gust cannot meet the equality again and
        // send OnHit twice. Only a reset, which puts the count back below it, lets the fan
        // complete again.
        gustCount = kGustComplete + 1;
        gFanTurnRate = kFanDoneRate;
        onHit.Send();
        if (multipleHit) resetTimer = kResetTime;
    }
}

// Turns the fan, shows its progress and lets it run down. Below kGustComplete the count leaks
// away; from there on the count holds and the turn rate falls instead. GustHit feeds both the
// count and the spinning flag.
void LeverProp::FanUpdate() {
    const float dt = gUpdateTimeDelta;
    if (spinning) {
        fanAngle += gFanTurnRate * dt;
        // One subtraction keeps the angle within a turn as long as a single update turns the fan
        // by less than a full circle.
        if (fanAngle >= 2.0f * ORN_PI) fanAngle -= 2.0f * ORN_PI;
        Animation* a = model ? model->animation : nullptr;
        if (a && centreNode >= 0) {
            const OrnVector4 o = a->GetNodeOrigin(centreNode);
            Matrix m = Matrix::identity;
            // Moves the node's origin to zero, turns about the vertical axis, then moves it back,
            // so the fan spins about its own centre. In another order it would swing around the
            // model's origin.
            m.SetTranslation(OrnVector3(-o.x, -o.y, -o.z));
            Matrix r = Matrix::identity;
            r.SetRotationYaw(fanAngle);
            m.Multiply4x4(&m, &r);
            Matrix back = Matrix::identity;
            back.SetTranslation(OrnVector3(o.x, o.y, o.z));
            m.Multiply4x4(&m, &back);
            a->SetNodeMatrix(centreNode, &m, true);
        }
        if (gustCount > 0) {
            for (int i = 0; i < kSubObjects; i++) {
                // At a count of 60 parts 0 and 1 are hidden (limits 6 and 51) and parts 2 and 3
                // show. The last hidden part sets the rate, here 2.5; at 120 part 2 is hidden too
                // and the rate is 4.0. Part 0 never sets it, so the first stage keeps the rate it
                // had.
                const bool show = gustCount < kFanPartLimits[i];
                if (!show && i > 0 && gustCount < kGustComplete) gFanTurnRate = kFanPartRates[i];
                Show(i, show);
            }
        }
    }
    if (gustCount < 1) spinning = false;
    if (gustCount < kGustComplete) {
        frameCounter++;
        // Takes one off every second update, so the count climbs only while gusts come faster than
        // one in two updates. The leak goes by updates, not by seconds.
        if ((frameCounter & 1) == 0 && gustCount > 0) gustCount--;
    } else {
        // Loses 1 radian a second each second: from 7.0 the fan stops after about seven seconds.
        // The rate is then set to 10, ready for the next gust to start it again.
        gFanTurnRate -= dt;
        if (gFanTurnRate < 0.0f) {
            gFanTurnRate = kFanStopRate;
            spinning = false;
        }
    }
}

// Runs when the timer set by a hit reaches zero and makes the lever ready for another. What it
// undoes depends on the subtype: parts for a light target, the count for a fan, the movement for
// the rest.
void LeverProp::ResetAfterHit() {
    done = false;
    const int subtype = Subtype();
    if (subtype == kLeverLightTarget) {
        Show(0, true);
        Show(1, false);
        Show(2, false);
        Show(3, true);
    } else if (subtype == kLeverGustFan) {
        // One short of complete: the very next gust would complete it again, while without gusts
        // the count leaks away from here.
        gustCount = kGustComplete - 1;
    } else {
        OrnVector3 at = Position();
        NyxSound_Play3d(kSoundLeverThrown, &at, 0, -1, 0.0f, 0.0f);
        SetState(downAnim ? kMovingUp : kMovingLeft);
    }
}

// A thrown magnetic lever throws up to three sparks on roughly one update in ten, along its x axis
// with some scatter.
void LeverProp::Sparks() {
    if (!done || Subtype() != kLeverMagnetic || !gb.lightParticleSystem) return;
    if (OrnRand_Int(0, 10) != 0) return;
    OrnVector3 axis = matrix ? matrix->GetXAxis() : OrnVector3(1.0f, 0.0f, 0.0f);
    // The matrix may carry a scale; normalising keeps the spark speed at kSparkSpeed whatever the
    // lever's size.
    axis = Normalise(axis);
    for (int i = 0; i < 3; i++) {
        OrnParticle* p = gb.lightParticleSystem->CreateParticle();
        // No particle left ends the burst early; those already made stay.
        if (!p) return;
        const OrnVector3 at = Position();
        p->position = OrnVector4(at.x, at.y, at.z, p->position.w);
        p->colour = kSparkColour;
        p->angle = 0.0f;
        OrnParticleSystem::Data* d = OrnParticleSystem::DataOf(p);
        // One draw a statement (several in one call's arguments come in the compiler's order): the
        // last component first, as the stored runs were made.
        const float vz = OrnRand_Float(-20.0f, 20.0f);
        const float vy = OrnRand_Float(-100.0f, 100.0f);
        const float vx = OrnRand_Float(-20.0f, 20.0f);
        d->velocity = axis * kSparkSpeed + OrnVector3(vx, vy, vz);
        const float size = OrnRand_Float(1.0f, 2.0f);
        p->size = size;
        d->sizeScale = size;
        d->spin = OrnRand_Float(-ORN_PI, ORN_PI);
    }
}

// Moves the lever by as much as the linked prop moved since the last call, so their offset is
// kept: a prop going from x 10 to 12 shifts the lever by 2. Storing the new position makes a
// second call in the same update add nothing, which matters as both Update and a message call it.
void LeverProp::FollowLinked() {
    if (!linkedProp || !linkedProp->matrix || !matrix) return;
    const OrnVector3 now = linkedProp->matrix->GetTranslation();
    const OrnVector3 moved(now.x - linkedPosition.x, now.y - linkedPosition.y,
                           now.z - linkedPosition.z);
    matrix->SetTranslation(matrix->GetTranslation() + moved);
    if (model) model->SetLocalToWorldDirty();
    linkedPosition = OrnVector4(now.x, now.y, now.z, 1.0f);
}

void LeverProp::Update() {
    NyxProp::Update();
    stateMachine.Update(this);
    if (resetTimer > 0.0f) {
        // Counts down only while above zero and is clamped to 0 before the reset, so ResetAfterHit
        // runs once for each arming.
        resetTimer -= gUpdateTimeDelta;
        if (resetTimer <= 0.0f) {
            resetTimer = 0.0f;
            ResetAfterHit();
        }
    }
    Sparks();
    FollowLinked();
    // A line at each change of state or of the done flag (a target has no states).
    if (trace.Due(gb.levelTime, State() * 2 + (done ? 1 : 0)))
        OSReport("lever: %s state %d done %d\n", TypeName(this), State(), done ? 1 : 0);
}

void LeverProp::Draw() {
    OrnProp::Draw();
    if (!model) return;
    // Levers with an animation script are never flagged as near; the distance is worked out only
    // for those without one.
    SetNearCamera(model, !animScript && NearCamera(this));
    model->colour.w = alpha * cameraAlpha;
    OrnScene_ModelDraw(model, nullptr);
}

void LeverProp::Message(OrnMessage* msg) {
    NyxProp::Message(msg);
    switch (msg->id) {
    case kMsgProjectileCollision: {
        auto* hit = static_cast<Message_ProjectileCollision*>(msg);
        // HitCheck comes last because it has effects: a lever that is switched off or already done
        // must not send OnHit or start moving.
        if (functional && !done && HitCheck(hit->projectileKind))
            hit->handled = kProjectileAbsorbed;
        return;
    }
    case kMsgProjectileCollisionTest: {
        auto* test = static_cast<Message_ProjectileCollisionTest*>(msg);
        // Wind is counted from the collision test, not from a collision. A test whose result
        // already has an owner is passed over, and the distance is taken from the test's start
        // point, so the blower has to be within reach.
        if (Subtype() != kLeverGustFan || !functional || test->projectileKind != kProjectileWind ||
            !test->result || test->result->owner || !test->start)
            return;
        if ((*test->start - Position()).MagnitudeSquared() < kGustReachSquared) GustHit();
        return;
    }
    case kMsgFollowLinkedProp:
        FollowLinked();
        return;
    case kMsgAquireWeaponTarget: {
        // A lever that is done offers itself no more as a target until it is reset.
        if (done || !matrix) return;
        OrnVector3 at = Position();
        if (Subtype() == kLeverGustFan && gb.levelNumber == kLevelW3c) at.y += kRaisedFanAim;
        static_cast<Message_AquireWeaponTarget*>(msg)->Check(this, at, 0.0f);
        return;
    }
    // Moves the lever without sending OnHit. Setting done makes it refuse projectiles until it is
    // deactivated, reset or restarted.
    case kMsgActivate:
        SetState(kMovingDown);
        done = true;
        return;
    case kMsgDeactivate:
        SetState(kMovingUp);
        done = false;
        return;
    case kMsgLeverFunctional:
        functional = true;
        return;
    case kMsgLeverNotFunctional:
        functional = false;
        return;
    case kMsgLeverRestart:
        if (restartable) Restart();
        return;
    case kMsgGetLeverState:
        // On means at rest in the down state; a lever still moving down reads as off.
        static_cast<Message_GetLeverState*>(msg)->on = State() == kDown;
        return;
    case kMsgLeverLinkToProp: {
        linkedProp = static_cast<Message_LinkToProp*>(msg)->pProp;
        if (linkedProp && linkedProp->matrix) {
            // The prop's position at the moment of linking is the base for FollowLinked; without
            // it the first step would shift the lever by the prop's whole distance from the
            // origin.
            const OrnVector3 p = linkedProp->matrix->GetTranslation();
            linkedPosition = OrnVector4(p.x, p.y, p.z, 1.0f);
        }
        return;
    }
    default:
        return;
    }
}

// ---- the open-and-spawn container ----

void OpenAndSpawnPropDescriptor::Init() {
    NyxPropDescriptor::Init();
    openAnim = nullptr;
    subtype = 0;
}

bool OpenAndSpawnPropDescriptor::LoadLine(OrnIniLine* line) {
    if (line->LoadInt("subtype", &subtype)) return true;
    return NyxPropDescriptor::LoadLine(line);
}

void OpenAndSpawnPropDescriptor::LoadDone() {
    NyxPropDescriptor::LoadDone();
    // Looked up once for the type and then used by its props through OpenAnim(); null when there
    // is no script or no "open".
    openAnim = animScript ? animScript->GetAnim("open") : nullptr;
    classMask = kPropClassTarget;
}

// Rows are picked by state number, so their order must match the state enum: open, opening,
// closed, closing.
const ImmediateFSM<OpenAndSpawnProp>::State OpenAndSpawnProp::kStates[4] = {
    {&OpenAndSpawnProp::OpenInit, nullptr, nullptr, nullptr},
    {&OpenAndSpawnProp::OpeningInit, nullptr, &OpenAndSpawnProp::OpeningUpdate, nullptr},
    {&OpenAndSpawnProp::ClosedInit, nullptr, nullptr, nullptr},
    {&OpenAndSpawnProp::ClosingInit, nullptr, &OpenAndSpawnProp::ClosingUpdate, nullptr},
};

void OpenAndSpawnProp::LoadDone() {
    OrnProp::LoadDone();
    // Containers start open, so OpenInit shows the last frame as soon as loading ends.
    stateMachine.Init(kStates, kOpen, this);
}

void OpenAndSpawnProp::Deinit() {
    NyxProp::Deinit();
    stateMachine.Deinit(this);
}

void OpenAndSpawnProp::Update() {
    NyxProp::Update();
    stateMachine.Update(this);
}

OrnAnim* OpenAndSpawnProp::OpenAnim() const {
    auto* d = static_cast<OpenAndSpawnPropDescriptor*>(descriptor);
    return d ? d->openAnim : nullptr;
}

void OpenAndSpawnProp::Play(float speed, int setFlags) {
    OpenAnim_Play(animScript, OpenAnim(), speed, setFlags);
}

// Without the script or the animation this is true at once, so a container goes on to its resting
// state on the next update, where a lever would hold.
bool OpenAndSpawnProp::Ended() const {
    return OpenAnim_Ended(animScript, OpenAnim());
}

void OpenAndSpawnProp::OpenInit() {
    OpenAnim_ShowOpen(animScript, OpenAnim());
}

void OpenAndSpawnProp::OpeningInit() {
    Play(1.0f, 0);
}

void OpenAndSpawnProp::OpeningUpdate() {
    if (Ended()) stateMachine.SetState(this, kOpen);
}

void OpenAndSpawnProp::ClosedInit() {
    // Speed 0 with a restart holds the animation at its beginning, the shut pose.
    Play(0.0f, kSetAnimRestart);
}

void OpenAndSpawnProp::ClosingInit() {
    // The same animation played backwards; ClosingUpdate waits for its end and then settles in
    // kClosed.
    Play(-1.0f, 0);
}

void OpenAndSpawnProp::ClosingUpdate() {
    if (Ended()) stateMachine.SetState(this, kClosed);
}

// ---- the light switch ----

void LightSwitchDescriptor::Init() {
    NyxPropDescriptor::Init();
    subtype = 0;
}

bool LightSwitchDescriptor::LoadLine(OrnIniLine* line) {
    if (line->LoadInt("subtype", &subtype)) return true;
    return NyxPropDescriptor::LoadLine(line);
}

void LightSwitchDescriptor::LoadDone() {
    NyxPropDescriptor::LoadDone();
    classMask = kPropClassTarget;
}

// State 0 does nothing and serves until loading is done; state 1 shows the switch as off on entry.
const ImmediateFSM<LightSwitch>::State LightSwitch::kStates[2] = {
    {nullptr, nullptr, nullptr, nullptr},
    {&LightSwitch::SwitchOffInit, nullptr, nullptr, nullptr},
};

void LightSwitch::Init() {
    NyxProp::Init();
    stateMachine = ImmediateFSM<LightSwitch>();
    stateMachine.Init(kStates, 0, this);
    onPart = offPart = -1;
    lightTime = 0.0f;
    hit = false;
    lampModel = nullptr;
    ownsLamp = false;
    multipleHit = false;
    onHit.Init();
    aimHeight = 1.0f;
    // A random start within one full turn, so floating switches placed together do not bob in
    // step.
    bobPhase = OrnRand_Float(0.0f, 6.2831855f);
    restY = 0.0f;
}

bool LightSwitch::LoadLine(OrnIniLine* line) {
    if (NyxProp::LoadLine(line)) return true;
    if (onHit.LoadLine(line, "OnHit")) return true;
    return line->LoadBool("multipleHit", &multipleHit);
}

// Only subtype 1 floats. The creation row is checked before the cast, as in LeverProp::Subtype.
bool LightSwitch::Floating() const {
    return descriptor && descriptor->creationRow &&
           static_cast<LightSwitchDescriptor*>(descriptor)->subtype == 1;
}

void LightSwitch::LoadDone() {
    OrnProp::LoadDone();
    onPart = SubObject(model, "prop_button_On", id, "LightSwitch");
    offPart = SubObject(model, "prop_button_Off", id, "LightSwitch");
    DisplayLight(0);
    stateMachine.SetState(this, 1);
    if (Floating()) {
        lampModel = Model::Create("prop_light_gateelectrict3", nullptr);
        if (!lampModel) {
            OSReport("Warning: LightSwitch %d: no lamp model \"prop_light_gateelectrict3\"; it "
                     "floats without one\n",
                     id);
        } else {
            // Marks the lamp as made here, which is what lets Deinit destroy it.
            ownsLamp = true;
            ShowPart(lampModel, 0, false);
            LampLit(false);
            OrnCollisionManager** c = NyxProp_Module().collisionManager;
            if (c && *c)
                (*c)->AddModel(lampModel, 0, ORN_COLLISION_DYNAMIC, &collisionInfo,
                               kLampCollisionFlags);
        }
    }
    // The lamp takes the switch's whole placement and is then raised: a switch at height 50 has
    // its lamp at 370.
    if (lampModel && model) {
        lampModel->placement = model->placement;
        OrnVector3 t = model->placement.GetTranslation();
        t.y += kLampHeight;
        lampModel->placement.SetTranslation(t);
        lampModel->SetLocalToWorldDirty();
    }
    // The middle of the bob, taken before any update has moved the model.
    if (model) restY = model->placement.GetTranslation().y;
    collisionInfo.enabled = true;
    aimHeight = OrnProp::loadInfo.scale.y;
}

void LightSwitch::LampLit(bool lit) {
    if (!lampModel) return;
    ShowPart(lampModel, lampModel->GetSubObjectIndex("m_light_gateelectrict3_on"), lit);
    ShowPart(lampModel, lampModel->GetSubObjectIndex("m_light_gateelectrict3_off"), !lit);
}

void LightSwitch::Deinit() {
    NyxProp::Deinit();
    stateMachine.Deinit(this);
    // Destroyed only when owned. Pointer and flag are both cleared afterwards, so a second call
    // finds nothing to free.
    if (lampModel && ownsLamp) lampModel->Destroy();
    lampModel = nullptr;
    ownsLamp = false;
}

void LightSwitch::Resolve() {
    OrnProp::Resolve();
    onHit.Resolve();
}

void LightSwitch::SwitchOffInit() {
    DisplayLight(0);
}

// Turning on does its work only when the "on" part exists and is hidden, so the click sounds once
// per change and not at each hit on a lit switch. Any value but 1 turns the light off, silently.
void LightSwitch::DisplayLight(int on) {
    if (on == 1) {
        if (model && onPart >= 0 && !model->IsSubObjectEnabled(onPart)) {
            ShowPart(model, onPart, true);
            ShowPart(model, offPart, false);
            OrnVector3 at = matrix ? matrix->GetTranslation() : OrnVector3(0.0f, 0.0f, 0.0f);
            NyxSound_Play3d(kSoundSwitchClick, &at, 0, -1, 0.0f, 0.0f);
        }
        return;
    }
    ShowPart(model, onPart, false);
    ShowPart(model, offPart, true);
}

void LightSwitch::ResetLight() {
    DisplayLight(0);
    LampLit(false);
}

void LightSwitch::Update() {
    NyxProp::Update();
    stateMachine.Update(this);
    const float dt = gUpdateTimeDelta;
    // Armed by a hit on a switch with "multipleHit" and then counted down; at 0 it is idle, so
    // other switches stay lit.
    if (lightTime > 0.0f) {
        lightTime -= dt;
        if (lightTime <= 0.0f) DisplayLight(0);
    }
    if (Floating() && model) {
        // Each update raises the switch by kBobAmount x sin(phase), so the swing grows as the
        // updates come faster (50 either way at 30 a second, 100 at 60). Summed from the random
        // start phase, those steps would swing it about a height that phase sets, for some
        // starts twice the swing below where it was placed: into the floor, out of the gadgets'
        // reach. So the height is the sum's closed form about the placed height: the same step
        // each update, the swing's middle where it was placed whatever the start.
        const float step = kBobRate * dt;
        bobPhase += step;
        OrnVector3 t = model->placement.GetTranslation();
        // With no time passed the step is 0 and the swing would divide by zero; the height is then
        // left as it is.
        if (step > 0.0f) {
            // At 30 updates a second the step is 0.1 and the swing 5 / (2 x sin 0.05), about 50.
            // The half step added to the phase below makes the difference between two updates
            // exactly kBobAmount x sin(phase).
            const float swing = kBobAmount / (2.0f * std::sin(0.5f * step));
            t.y = restY - swing * std::cos(bobPhase + 0.5f * step);
        }
        model->placement.SetTranslation(t);
        model->SetLocalToWorldDirty();
        if (lampModel) {
            OrnVector3 l = lampModel->placement.GetTranslation();
            // Set from the switch's new height rather than moved by a step, so the two cannot
            // drift apart.
            l.y = t.y + kLampHeight;
            lampModel->placement.SetTranslation(l);
            lampModel->SetLocalToWorldDirty();
        }
    }
}

void LightSwitch::DrawModel(Model* m, bool near) {
    SetNearCamera(m, near);
    m->colour.w = alpha;
    OrnScene_ModelDraw(m, nullptr);
}

void LightSwitch::Draw() {
    OrnProp::Draw();
    // Measured once for the switch and used for both models, so the lamp is flagged like the
    // switch below it.
    const bool near = NearCamera(this);
    if (model) DrawModel(model, near);
    if (lampModel) {
        lampModel->colour = OrnVector4(1.0f, 1.0f, 1.0f, lampModel->colour.w);
        DrawModel(lampModel, near);
    }
}

// Unlike the lever's, this hands a message to the base class only when it does not deal with it
// itself.
void LightSwitch::Message(OrnMessage* msg) {
    switch (msg->id) {
    case kMsgProjectileCollision:
        // Projectiles of every kind work the switch, and each hit sends OnHit, lit or not. What
        // "multipleHit" decides here is whether the light goes out again after kLightTime.
        onHit.Send();
        if (multipleHit) lightTime = kLightTime;
        hit = true;
        DisplayLight(1);
        LampLit(true);
        return;
    case kMsgAquireWeaponTarget: {
        if (!matrix) return;
        OrnVector3 at = matrix->GetTranslation();
        at.y += kSwitchAimHeight * aimHeight;
        static_cast<Message_AquireWeaponTarget*>(msg)->Check(this, at, 0.0f);
        return;
    }
    default:
        NyxProp::Message(msg);
    }
}
