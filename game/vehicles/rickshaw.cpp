// The rival rickshaw of the rickshaw race, pulled round its course by a pace point.
#include <cmath>

#include "console/os/os.h"
#include "engine/anim/animation.h"
#include "engine/core/globals.h"
#include "engine/core/ini.h"
#include "engine/fx/animscript.h"
#include "engine/render/model.h"
#include "engine/scene/sceneservices.h"
#include "engine/sound/nyxsound.h"
#include "game/physics/gametools.h"
#include "game/triggers/eventmessage.h"
#include "game/vehicles/threewheeler.h"

namespace {

const char* const kBodySubObject = "C_Ric_Richshaw";
const float kPaceSpeed = 1300.0f;
const float kPull = 4.0f;
const float kQuarterTurn = 1.5707964f;
const int kSoundEngine = 104;
const int kSoundStart = 106;
const int kSoundBale = 412;
const int kMsgShatterNow = 13;

// One idle for every rickshaw, taken from the last one's script at load.
OrnAnim* sRickshawIdle;

typedef void (Mountable::*MountFn)();
template <typename T> MountFn Slot(void (T::*fn)()) {
    return static_cast<MountFn>(fn);
}

float Wrapped(float t) {
    while (t > 1.0f)
        t -= 1.0f;
    return t;
}

} // namespace

const ImmediateFSM<Mountable>::State Rickshaw::rickshawStates[3] = {
    {nullptr, nullptr, nullptr, nullptr},
    {Slot(&Rickshaw::IdleInit), nullptr, Slot(&Rickshaw::IdleUpdate), nullptr},
    {Slot(&Rickshaw::DrivingInit), Slot(&Rickshaw::DrivingDeinit), Slot(&Rickshaw::DrivingUpdate),
     nullptr},
};

void RickshawDescriptor::Init() {
    Vehicle_3WheelsDescriptor::Init();
}

void RickshawDescriptor::LoadDone() {
    Vehicle_3WheelsDescriptor::LoadDone();
}

void Rickshaw::Init() {
    Vehicle_3Wheels::Init();
    course.Init(kRickshawCourseNodes, true);
    courseParam = 0.0f;
    engineSound.Init(0.5f);
    hasCourse = false;
    bodySubObject = -1;
    waypointsRead = 0;
}

// Each sub-line of "waypoints" is the next course point; the course refuses points once full.
bool Rickshaw::LoadLine(OrnIniLine* line) {
    if (Vehicle_3Wheels::LoadLine(line)) return true;
    if (!line->IsField("waypoints")) return false;
    OrnIni* ini = line->owner;
    for (OrnIniLine* sub = ini->GetSubLine(line); sub; sub = ini->GetNextLine()) {
        OrnVector3 v;
        if (!sub->AsVector3(0, &v)) {
            OSReport("Warning: Rickshaw %d: a waypoint that is no point was skipped\n", id);
            continue;
        }
        waypointsRead++;
        course.AddNode(v);
    }
    ini->GetLine(line);
    // Not reported as taken, as the canoe's course.
    return false;
}

void Rickshaw::LoadDone() {
    Vehicle_3Wheels::LoadDone();
    if (course.numNodes > 0) {
        // The copy of the first point closes the loop; a full course refuses it and stays open.
        const OrnVector3 first = course.nodes[0].pos;
        course.AddNode(first);
        course.MergeEnds();
        hasCourse = true;
        if (waypointsRead > kRickshawWaypointsMax)
            OSReport("Warning: Rickshaw %d: \"waypoints\" holds %d points; the course keeps %d "
                     "and is not closed\n",
                     id, waypointsRead, course.numNodes);
    } else {
        OSReport("Warning: Rickshaw %d has no \"waypoints\"; it never drives\n", id);
    }
    if (model && model->animation) model->animation->EnableCustomMatrices(true);
    sRickshawIdle = animScript ? animScript->GetAnim("idle") : nullptr;
    bodySubObject = model ? model->GetSubObjectIndex(kBodySubObject) : -1;
    if (bodySubObject >= 0) model->EnableSubObject(bodySubObject, false);
    fsm.Init(rickshawStates, kRickshawIdle, this);
}

void Rickshaw::Resolve() {
    Vehicle_3Wheels::Resolve();
}

void Rickshaw::Reset() {
    Vehicle_3Wheels::Reset();
    courseParam = 0.0f;
    movement.Reset();
    fsm.Init(rickshawStates, kRickshawIdle, this);
    Deactivate();
}

void Rickshaw::Deinit() {
    engineSound.StopVoice();
    Vehicle_3Wheels::Deinit();
    course.Deinit();
}

void Rickshaw::Message(OrnMessage* msg) {
    switch (msg->id) {
    case kMsgMountStart:
        if (!hasCourse) return;
        fsm.SetState(this, kRickshawDriving);
        collisionInfo.enabled = false;
        return;
    case kMsgMountStop:
        fsm.SetState(this, kRickshawIdle);
        collisionInfo.enabled = true;
        return;
    case kMsgActivate:
        collisionInfo.enabled = true;
        Enable();
        return;
    case kMsgDeactivate:
        collisionInfo.enabled = false;
        Disable();
        return;
    default:
        if (fsm.GetState() == kRickshawDriving) engineSound.Message(msg);
        Vehicle_3Wheels::Message(msg);
        return;
    }
}

void Rickshaw::IdleInit() {
    if (sRickshawIdle && animScript) animScript->SetAnim(sRickshawIdle, 1.0f, 0.0f, 0);
}

void Rickshaw::IdleUpdate() {
    if (sRickshawIdle && animScript && (animScript->current.state & kAnimStateEnded))
        animScript->SetAnim(sRickshawIdle, 1.0f, 0.0f, 0);
}

void Rickshaw::DrivingInit() {
    if (sRickshawIdle && animScript) animScript->SetAnim(sRickshawIdle, 1.0f, 0.0f, 0);
    engineSound.Init(0.5f);
    const OrnVector3 at = movement.pos;
    NyxSound_Play3d(kSoundStart, &at, 0, -1, 0.0f, 0.0f);
}

void Rickshaw::DrivingDeinit() {
    engineSound.StopVoice();
}

OrnVector3 Rickshaw::PacePoint() {
    float inv = 1.0f;
    return course.GetMeasure(Wrapped(courseParam), &NyxSpline_PositionMixer, &inv);
}

void Rickshaw::DrivingUpdate() {
    const float dt = gUpdateTimeDelta;
    const OrnVector3 d = PacePoint() - movement.pos;
    const float target = std::atan2(d.z, d.x) + kQuarterTurn;
    movement.rot.y += GetAngleDifference(movement.rot.y, target);
    movement.accel = d * kPull;
    // A course without length (one point) has nowhere to go: the pace point stays.
    const float length = course.length;
    if (length > 0.0f) {
        courseParam += kPaceSpeed / length * dt;
        if (courseParam > 1.0f) courseParam -= 1.0f;
    }
    engineSound.Update(kSoundEngine, true, true, this, nullptr, 0, -1);
    const float top = movement.maxSpeed;
    const float share = top > 0.0f ? Tools_Clamp(movement.speed / top, 0.0f, 1.0f) : 0.0f;
    if (engineSound.voice) NyxSound_SetPitch(engineSound.voice, 1.0f + 0.5f * share);
}

// The prop it ran into, or the one it stands on, breaks when it is a hay bale; every update of
// the contact, in every state.
void Rickshaw::SmashBale() {
    OrnProp* prop = movement.wallProp;
    if (!prop && movement.ground && movement.ground->info) prop = movement.ground->info->owner;
    if (!ThreeWheels_IsHayBale(prop)) return;
    OrnMessage shatter{kMsgShatterNow};
    prop->Message(&shatter);
    const OrnVector3 at = prop->matrix ? prop->matrix->GetTranslation() : movement.pos;
    NyxSound_Play3d(kSoundBale, &at, 0, -1, 0.0f, 0.0f);
}

void Rickshaw::Update() {
    // Its own collision entry is off for the step, so its rays and sphere do not find itself.
    if (collisionInfo.enabled) {
        collisionInfo.enabled = false;
        Vehicle_3Wheels::Update();
        collisionInfo.enabled = true;
    } else {
        Vehicle_3Wheels::Update();
    }
    SmashBale();
}

void Rickshaw::Draw() {
    Vehicle_3Wheels::Draw();
    if (!model) return;
    model->colour.w = alpha * cameraAlpha;
    OrnScene_ModelDraw(model, nullptr);
}
