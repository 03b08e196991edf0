// The rival canoe of the river race.
#include <cmath>

#include "console/os/os.h"
#include "engine/core/globals.h"
#include "engine/core/ini.h"
#include "engine/core/math/nyxmath.h"
#include "engine/fx/animscript.h"
#include "engine/render/material.h"
#include "engine/sound/nyxsound.h"
#include "game/effects/effectmaterial.h"
#include "game/vehicles/boat.h"

namespace {

const char* const kWakeMaterial = "fx_waterwake_04";
// The order must match the descriptor's clip indices: LoadDone fills the clip table by position
// and PlayClip picks from it by index.
const char* const kClipNames[RaceCanoeDescriptor::kClips] = {
    "idle01",     "idle02",        "idle03",      "paddleslow01",  "paddlefast01",
    "turnLeft01", "turningLeft01", "turnRight01", "turningRight01"};
// From rest the canoe reaches its top speed of 1150 in 2.3 seconds.
const float kAcceleration = 500.0f;
const float kTopSpeed = 1150.0f;
// From 1 the scale needs 4 seconds to reach 1.4 and 5 to fall to 0.5.
const float kScaleRate = 0.1f; // per second
const float kScaleMin = 0.5f;
const float kScaleMax = 1.4f;
const float kAnimBlend = 0.25f;
const float kStateBlend = 1.0f / 12.0f;

typedef void (Mountable::*MountFn)();
template <typename T> MountFn Slot(void (T::*fn)()) {
    // Converts a subclass's method pointer to the base's type. Calling it is valid only on an
    // object that really is a T, so a table built with it belongs to that class alone.
    return static_cast<MountFn>(fn);
}

} // namespace

// The rows stand in the order of the state ids, idle and then driving.
const ImmediateFSM<Mountable>::State RaceCanoe::RaceCanoeStates[2] = {
    {Slot(&RaceCanoe::Init_Idle), nullptr, nullptr, nullptr},
    {Slot(&RaceCanoe::Init_Driving), nullptr, Slot(&RaceCanoe::Update_Driving), nullptr},
};

void RaceCanoeDescriptor::Init() {
    Vehicle_BoatDescriptor::Init();
    movement.drag = 2.0f;
    movement.angularDrag = 1.5708f;
    for (OrnAnim*& c : clips)
        c = nullptr;
}

void RaceCanoeDescriptor::LoadDone() {
    Vehicle_BoatDescriptor::LoadDone();
    // A clip the script lacks, or a missing script, leaves null, and playing that clip then does
    // nothing.
    for (int i = 0; i < kClips; i++)
        clips[i] = animScript ? animScript->GetAnim(kClipNames[i]) : nullptr;
}

void RaceCanoe::Init() {
    Vehicle_Boat::Init();
    waypointSpline.Init(kCanoeSplineNodes, true);
    wake.Init(&kCanoeWake);
    wakeMaterial = nullptr;
    hasCourse = false;
    speedScale = 1.0f;
}

// The course's points: each sub-line of "waypoints" is one. The line is not reported as taken.
bool RaceCanoe::LoadLine(OrnIniLine* line) {
    if (Vehicle_Boat::LoadLine(line)) return true;
    if (!line->IsField("waypoints")) return false;
    OrnIni* ini = line->owner;
    int skipped = 0;
    for (OrnIniLine* sub = ini->GetSubLine(line); sub; sub = ini->GetNextLine()) {
        OrnVector3 v;
        if (!sub->AsVector3(0, &v)) {
            OSReport("Warning: RaceCanoe %d: a waypoint that is no point was skipped\n", id);
            continue;
        }
        // LoadDone adds one more node to close the loop, so the spline's capacity has to exceed
        // this limit by at least one.
        if (waypointSpline.numNodes >= kCanoeWaypointsMax) {
            skipped++;
            continue;
        }
        waypointSpline.AddNode(v);
    }
    // Walking the sub-lines moves the ini's current line; this returns to the field itself, so
    // that the reader goes on from there.
    ini->GetLine(line);
    if (skipped > 0)
        OSReport("Warning: RaceCanoe %d: the course holds %d points; %d more were skipped\n", id,
                 int(kCanoeWaypointsMax), skipped);
    return false;
}

void RaceCanoe::LoadDone() {
    Vehicle_Boat::LoadDone();
    // The loop closes through a copy of the first point; without points there is no course
    // and the canoe never drives.
    if (waypointSpline.numNodes > 0) {
        // Points A, B, C become A, B, C, A, so the last leg leads from C back to the start. The
        // ends are merged before smoothing, and the speed is evened out last, on the final shape.
        const OrnVector3 first = waypointSpline.nodes[0].pos;
        waypointSpline.AddNode(first);
        waypointSpline.MergeEnds();
        waypointSpline.Smooth();
        waypointSpline.RegulateSpeed();
        hasCourse = true;
    } else {
        OSReport("Warning: RaceCanoe %d has no \"waypoints\"; it stays idle\n", id);
    }
    PlayClip(RaceCanoeDescriptor::kIdle01, 0.0f);
    wakeMaterial = Effects_CreateMaterial(kWakeMaterial, "RaceCanoe", &warnedMaterial);
}

void RaceCanoe::Deinit() {
    Vehicle_Boat::Deinit();
    waypointSpline.Deinit();
    wake.Deinit();
    // The canoe owns this material. Clearing the pointer afterwards keeps a second Deinit from
    // destroying it again.
    if (wakeMaterial) wakeMaterial->Destroy();
    wakeMaterial = nullptr;
}

void RaceCanoe::Reset() {
    Vehicle_Boat::Reset();
    fsm.Init(RaceCanoeStates, kCanoeIdle, this);
    trackPosition = 0.0f;
    speed = 0.0f;
    speedScale = 1.0f;
    // Needs the position and heading that the base's Reset has just restored; earlier, the wake
    // would start where the canoe was before.
    wake.Reset(movement.pos, movement.rot.y);
    Deactivate();
}

void RaceCanoe::Message(OrnMessage* msg) {
    switch (msg->id) {
    case kMsgMountStart:
        // A repeated start is ignored while the canoe drives, and so is any start without a
        // course. Stopping leaves the track position and speed alone, so a new start goes on from
        // the same place; only Reset returns to the beginning.
        if (!active && hasCourse) {
            Activate();
            fsm.SetState(this, kCanoeDriving);
        }
        break;
    case kMsgMountStop:
        if (active) {
            Deactivate();
            fsm.SetState(this, kCanoeIdle);
        }
        break;
    default:
        Vehicle_Boat::Message(msg);
        break;
    }
}

void RaceCanoe::PlayClip(int clip, float blend) {
    OrnAnim* anim = descriptor ? Type()->clips[clip] : nullptr;
    if (anim && animScript) animScript->SetAnim(anim, 1.0f, blend, 0);
}

bool RaceCanoe::Playing(int clip) const {
    // The null test matters: without it, an empty script and a missing clip would compare equal
    // and count as playing.
    return animScript && animScript->current.anim &&
           animScript->current.anim == Type()->clips[clip];
}

void RaceCanoe::SpeedUp() {
    speedScale += kScaleRate * gUpdateTimeDelta;
    if (speedScale > kScaleMax) speedScale = kScaleMax;
    // The clip is set only when it is not yet the current one, so calling this every frame does
    // not restart the paddling.
    if (!Playing(RaceCanoeDescriptor::kPaddleFast))
        PlayClip(RaceCanoeDescriptor::kPaddleFast, kAnimBlend);
}

void RaceCanoe::NormaliseSpeed() {
    // Moves towards 1 from either side and stops exactly there. With a step of 0.005, 1.003 would
    // become 0.998 and is set to 1, so the scale does not swing about it.
    const float step = kScaleRate * gUpdateTimeDelta;
    if (speedScale > 1.0f)
        speedScale = speedScale - step < 1.0f ? 1.0f : speedScale - step;
    else if (speedScale < 1.0f)
        speedScale = speedScale + step > 1.0f ? 1.0f : speedScale + step;
    if (!Playing(RaceCanoeDescriptor::kPaddleFast))
        PlayClip(RaceCanoeDescriptor::kPaddleFast, kAnimBlend);
}

void RaceCanoe::SlowDown() {
    speedScale -= kScaleRate * gUpdateTimeDelta;
    if (speedScale < kScaleMin) speedScale = kScaleMin;
    if (!Playing(RaceCanoeDescriptor::kPaddleSlow))
        PlayClip(RaceCanoeDescriptor::kPaddleSlow, kAnimBlend);
}

void RaceCanoe::Init_Idle() {
    PlayClip(RaceCanoeDescriptor::kIdle01, kStateBlend);
}

void RaceCanoe::Init_Driving() {
    PlayClip(RaceCanoeDescriptor::kPaddleFast, kStateBlend);
}

void RaceCanoe::Update_Driving() {
    const float dt = gUpdateTimeDelta;
    float t = trackPosition;
    // The measure is a fraction of the loop, so a position past the end is brought back: 1.25
    // reads the point at 0.25.
    while (t > 1.0f)
        t -= 1.0f;
    float inverse;
    const OrnVector3 target = waypointSpline.GetMeasure(t, &NyxSpline_PositionMixer, &inverse);
    const OrnVector3 delta = target - movement.pos;
    // Without a frame time there is no rate to reach the target with: the last ones stay.
    if (dt > 0.0f) {
        // The rates are those that close the whole gap in one frame: 40 units in 0.05 seconds
        // gives 800. The canoe thus follows the spline point, while its height is left to the
        // boat's own movement.
        movement.angVel.y =
            NyxMath_GetSmallestAngle(movement.rot.y, NyxMath_GetYaw(delta)) * (1.0f / dt);
        movement.vel.x = delta.x / dt;
        movement.vel.z = delta.z / dt;
    }
    speed += kAcceleration * dt;
    speed = speed < 0.0f ? 0.0f : (speed > kTopSpeed ? kTopSpeed : speed);
    // A course without length makes no progress.
    if (waypointSpline.length > 0.0f) {
        // Turns distance into a fraction of the course. At speed 1150, scale 1 and a length of
        // 23000, a frame of 0.05 seconds covers 57.5 units, or 0.0025 of the loop. The new
        // position is used from the next update on.
        trackPosition += dt * speedScale * speed / waypointSpline.length;
        if (trackPosition > 1.0f) trackPosition -= 1.0f;
    }
    // A finished turn-in clip is followed by its sustained turning clip; any other finished clip
    // is left as it is.
    if (animScript && animScript->current.anim && (animScript->current.state & kAnimStateEnded)) {
        const RaceCanoeDescriptor* type = Type();
        if (animScript->current.anim == type->clips[RaceCanoeDescriptor::kTurnLeft])
            PlayClip(RaceCanoeDescriptor::kTurningLeft, kAnimBlend);
        else if (animScript->current.anim == type->clips[RaceCanoeDescriptor::kTurnRight])
            PlayClip(RaceCanoeDescriptor::kTurningRight, kAnimBlend);
    }
}

void RaceCanoe::Update() {
    const float dt = gUpdateTimeDelta;
    Vehicle_Boat::Update();
    // Laid after the base's update, so the wake starts from this frame's position, and then aged
    // by the same frame time.
    wake.Lay(movement.pos, movement.speed, IsInWater());
    wake.Age(dt);
    if (animScript) {
        OrnVector3 at = movement.pos;
        NyxSound_Play3d(animScript, &at, 0, 0.0f, 0.0f);
    }
}

void RaceCanoe::Draw() {
    Vehicle_Boat::Draw();
    wake.Draw(wakeMaterial);
}
