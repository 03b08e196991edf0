// The shared-path platform: follows a path it may share with other platforms, each at its own
// offset along it, facing its way; one placed by a level file builds and owns its path.
#include <cmath>

#include "engine/core/globals.h"
#include "engine/core/heap.h"
#include "engine/core/ini.h"
#include "engine/core/str.h"
#include "engine/core/math/nyxmath.h"
#include "engine/render/model.h"
#include "game/framework/dropshadow.h"
#include "game/framework/gameglobals.h"
#include "game/framework/heromessages.h"
#include "game/physics/gametools.h"
#include "game/props/platforms/platform.h"

namespace {
// Height lost per unit of gUpdateTimeDelta: an update of 0.1 lowers a sinking platform by 5.
const float kSinkRate = 50.0f;
const float kHeightEaseRate = 0.5f;
} // namespace

void PlatformSharePath::Init() {
    NyxProp::Init();
    rider.Init();
    platformObject.Init(Descriptor() ? &Descriptor()->platformDesc : nullptr);
    waypoints.Init();
    movement.Reset();
    movement.collisionFlags = 5;
    movement.angularDrag = 3.14159265f;
    state = kShareIdle;
    speed = 50.0f;
    ownsPath = false;
    movingAtStart = false;
    loop = true;
    autoRotate = false;
    path = nullptr;
    step = 0.0f;
    pathT = 0.0f;
    heightOffset = 0.0f;
    targetHeightOffset = 0.0f;
    placement.SetIdentity();
}

// Each reader is offered the line in turn and the first to accept it ends the search, so a key
// known to two of them goes to the earlier one. False means that none of them took it.
bool PlatformSharePath::LoadLine(OrnIniLine* line) {
    // Any instance line means the platform was placed by a level file.
    ownsPath = true;
    if (NyxProp::LoadLine(line)) return true;
    if (rider.LoadLine(line)) return true;
    if (waypoints.LoadLine(line, OrnProp::loadInfo.pos)) return true;
    if (movement.LoadLine(line)) return true;
    if (line->LoadFloat("speed", &speed)) return true;
    if (line->LoadBool("movingatstart", &movingAtStart)) return true;
    if (line->LoadBool("loop", &loop)) return true;
    if (line->LoadBool("autoRotate", &autoRotate)) return true;
    return false;
}

void PlatformSharePath::LoadDone() {
    NyxProp::LoadDone();
    // A platform that has no matrix by now uses its own placement as one, so matrix may point into
    // this object.
    if (!matrix) {
        placement = OrnProp::loadInfo.matrix;
        matrix = &placement;
    }
    if (ownsPath) {
        // Allocated here and released in Deinit under the same ownsPath flag. If the allocation
        // fails, path stays null and UpdateMoving does nothing.
        path = ORN_NEW NyxUniformSpline{};
        if (path) {
            const bool closed = Tools_CreateSplineFromWaypoints(&waypoints, path);
            if (!closed && waypoints.count > 1)
                OrnIni::Warning(Str_Printf("platform %d: the shared path's ends differ; it "
                                           "jumps back at the end of each lap",
                                           id));
            SetSpline(path, 100.0f * speed, 0.0f);
        }
    }
    movement.Init(Descriptor() ? &Descriptor()->movement : nullptr, model, matrix);
    // Init gave these two fields the same values; setting them again after movement.Init makes
    // them hold whatever that call leaves there.
    movement.collisionFlags = 5;
    movement.angularDrag = 3.14159265f;
    const OrnVector3& r = OrnProp::loadInfo.rot;
    loadRotation = OrnVector4(r.x, r.y, r.z, 0.0f);
    platformObject.LoadDone(matrix, OrnProp::loadInfo.scale);
    platformObject.angles = loadRotation;
    movement.pos = OrnProp::loadInfo.pos;
    movement.rot = OrnVector3(r.x, r.y, r.z);
    movement.vel = OrnVector3(0.0f, 0.0f, 0.0f);
    movement.accel = OrnVector3(0.0f, 0.0f, 0.0f);
    if (movingAtStart) SetState(kShareMoving);
}

// Turns a speed into the share of a lap covered per unit of gUpdateTimeDelta. With speed 50,
// LoadDone passes 5000, so a path 1000 long gives 5000 / 30 / 1000 = 0.167, or a lap in about 6
// units. A path with under two nodes or no length is still stored, but step and state stay as they
// were, and the division by length is not reached.
void PlatformSharePath::SetSpline(NyxUniformSpline* p, float pathSpeed, float startT) {
    path = p;
    if (!p || p->numNodes < 2 || p->length <= 0.0f) return;
    step = pathSpeed / 30.0f / p->length;
    SetState(kShareMoving);
    autoRotate = loop = movingAtStart = true;
    pathT = startT;
}

void PlatformSharePath::Reset() {
    platformObject.Reset();
    platformObject.angles = loadRotation;
    movement.rot = OrnVector3(loadRotation.x, loadRotation.y, loadRotation.z);
    if (matrix) {
        // The translation is read first and put back last, so the reset turns the platform without
        // moving it. The lap position in pathT is not rewound here either.
        const OrnVector3 t = matrix->GetTranslation();
        matrix->SetRotationPYR(movement.rot);
        matrix->SetTranslation(t);
    }
    SetState(movingAtStart ? kShareMoving : kShareIdle);
}

void PlatformSharePath::Resolve() {
    NyxProp::Resolve();
    rider.Resolve(this);
    rider.Attach(this);
}

void PlatformSharePath::Deinit() {
    platformObject.Deinit();
    waypoints.Deinit();
    // A path handed in through SetSpline is just let go, since other platforms may still be
    // following it.
    if (ownsPath && path) {
        path->Deinit();
        Orn_Delete(path);
    }
    path = nullptr;
    movement.Deinit();
    NyxProp::Deinit();
}

void PlatformSharePath::Message(OrnMessage* message) {
    // platformObject is given each message first, start and stop included; those two are then not
    // passed on to NyxProp.
    platformObject.Message(message);
    switch (message->id) {
    case kMsgPlatformStart:
        SetState(kShareMoving);
        return;
    case kMsgPlatformStop:
        SetState(kShareIdle);
        return;
    default:
        NyxProp::Message(message);
    }
}

void PlatformSharePath::Update() {
    NyxProp::Update();
    platformObject.BeginUpdate();
    if (state == kShareMoving) {
        UpdateMoving();
    } else if (state == kShareSink) {
        // Sinks without end until it is reset or told otherwise.
        movement.pos.y -= kSinkRate * gUpdateTimeDelta;
        if (matrix) matrix->SetTranslation(movement.pos);
    }
    // Copied after the state's work and before EndUpdate, so that platformObject closes the update
    // with the yaw just reached.
    platformObject.angles.y = movement.rot.y;
    platformObject.EndUpdate();
}

void PlatformSharePath::UpdateMoving() {
    if (!path) return;
    if (path->numNodes < 2 || path->length <= 0.0f) {
        SetState(kShareIdle);
        return;
    }
    pathT += step * gUpdateTimeDelta;
    if (pathT > 1.0f) {
        // Subtracting keeps the overshoot, so 1.02 goes on from 0.02 and the lap time does not
        // drift. One subtraction is enough as long as an update covers less than a lap. Without
        // loop, the platform keeps its last position and starts sinking in the next update.
        pathT -= 1.0f;
        if (!loop) {
            SetState(kShareSink);
            return;
        }
    }
    if (heightOffset != targetHeightOffset) {
        // Two easing passes leave (1 - f) squared of the gap: with an update of 0.1, f is 0.05 and
        // a gap of 10 shrinks to 9.5, then 9.025. Capping f at 1 prevents overshoot, and a gap
        // under 0.01 is closed at once, as easing alone would only creep towards the target.
        if (std::fabs(heightOffset - targetHeightOffset) >= 0.01f) {
            float f = kHeightEaseRate * gUpdateTimeDelta;
            if (f > 1.0f) f = 1.0f;
            heightOffset += (targetHeightOffset - heightOffset) * f;
            heightOffset += (targetHeightOffset - heightOffset) * f;
        } else {
            heightOffset = targetHeightOffset;
        }
    }
    float inverse;
    movement.pos = path->GetMeasure(pathT, &NyxSpline_PositionMixer, &inverse);
    movement.pos.y += heightOffset;
    if (autoRotate) {
        // The yaw eases towards the path's direction at pathT; pitch and roll keep the values they
        // were loaded with.
        const OrnVector3 v = path->GetMeasure(pathT, &NyxSpline_VelocityMixer, &inverse);
        movement.rot.y =
            NyxMath_SmoothToAngle(movement.rot.y, NyxMath_GetYaw(v), 9.0f, gUpdateTimeDelta);
    }
    if (!matrix) return;
    Platform_SetMatrix(matrix, movement.rot, movement.pos);
    // The matrix was rewritten in place, so the model has to be told that it changed.
    if (model) model->SetLocalToWorldDirty();
}

void PlatformSharePath::Draw() {
    NyxProp::Draw();
    if (gb.dropShadow && matrix)
        gb.dropShadow->AddCastDown(matrix->GetTranslation(), 100.0f, 0.3f, 0.0f);
}
