// The moving platform's type and lifecycle: its ini keys, its paths (an open or looped path
// through the waypoints, a lasso whose lead-in hands over to its loop, or a circle), the
// restart, the cage sub-object, the carrier link and the messages.
#include <cmath>
#include <cstdio>
#include <cstring>

#include "console/os/os.h"
#include "engine/collision/colmanager.h"
#include "engine/core/cmdline.h"
#include "engine/core/globals.h"
#include "engine/core/ini.h"
#include "engine/core/math/random.h"
#include "engine/core/str.h"
#include "engine/fx/animscript.h"
#include "engine/render/boundingvolume.h"
#include "engine/render/material.h"
#include "engine/render/model.h"
#include "engine/scene/linemanager.h"
#include "engine/scene/scenemanager.h"
#include "game/framework/dropshadow.h"
#include "game/framework/gamecodes.h"
#include "game/framework/gameglobals.h"
#include "game/framework/heromessages.h"
#include "game/props/platforms/platform.h"

namespace {

const float kNominalFrame = 1.0f / 30.0f;
// Each step turns pi / 12, so 24 of them make one full turn.
const int kCircleSteps = 24;

// The frame time a speed becomes a path step with: the current one, or the nominal update
// when two updates fell in one millisecond and the frame took no time.
float StepFrameTime() {
    return gUpdateTimeDelta > 0.0f ? gUpdateTimeDelta : kNominalFrame;
}

// An exact comparison with no tolerance: a path counts as closing on a waypoint only if the
// coordinates repeat exactly.
bool SamePoint(const OrnVector3& a, const OrnVector3& b) {
    return a.x == b.x && a.y == b.y && a.z == b.z;
}

// The platform's movement tuning, fixed in code.
const MovementObjectDescriptor kPlatformMovement = {
    80.0f, 2000.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 73u, 0u, 5u, 0, 0.0f, kPi, 3, 0};

} // namespace

// ---- the type ----

void PlatformDescriptor::Init() {
    NyxPropDescriptor::Init();
    platformDesc.maxTilt = 0.5f;
    platformDesc.tiltSpeed = 0.1f;
    // The radius and the dead zone are not read from the ini here: LoadDone derives them from the
    // model, and they stay 0 when there is no model or no bounding volume.
    platformDesc.tiltRadius = 0.0f;
    platformDesc.deadZone = 0.0f;
    rotVel = 0.0f;
    maxShadowHeight = 1000.0f;
    subtype = kPlatformOrdinary;
    drawShadow = false;
    conveyorMaterialName[0] = 0;
    restartOnDorvinDeath = false;
    stopWhenCollideWithDorvin = false;
    hasJets = false;
    for (int& r : jetRefPoints)
        r = -1;
    forward = nullptr;
    conveyorMaterial = nullptr;
    movement = kPlatformMovement;
}

bool PlatformDescriptor::LoadLine(OrnIniLine* line) {
    if (NyxPropDescriptor::LoadLine(line)) return true;
    if (line->LoadFloat("maxTilt", &platformDesc.maxTilt)) return true;
    if (line->LoadFloat("tiltSpeed", &platformDesc.tiltSpeed)) {
        // Beyond 1 the ease overshoots; above 2 the tilt swings without bound.
        if (platformDesc.tiltSpeed < 0.0f || platformDesc.tiltSpeed > 1.0f) {
            OrnIni::Warning(Str_Printf("platform %s: tiltSpeed %g is not in 0 to 1; clamped",
                                       name ? name : "", double(platformDesc.tiltSpeed)));
            platformDesc.tiltSpeed = platformDesc.tiltSpeed < 0.0f ? 0.0f : 1.0f;
        }
        return true;
    }
    if (line->LoadFloat("rotVel", &rotVel)) return true;
    if (line->LoadFloat("maxShadowHeight", &maxShadowHeight)) return true;
    if (line->LoadInt("subtype", &subtype)) {
        if (subtype < kPlatformOrdinary || subtype > kPlatformFlying) {
            OrnIni::Warning(Str_Printf("platform %s: subtype %d is not 0 to 3; ordinary",
                                       name ? name : "", subtype));
            subtype = kPlatformOrdinary;
        }
        return true;
    }
    if (line->LoadBool("drawshadow", &drawShadow)) return true;
    const char* text = nullptr;
    if (line->LoadString("conveyerMaterial", &text)) {
        // A name longer than the buffer is cut and still terminated. A missing text becomes the
        // empty name, which LoadDone takes as no conveyor.
        snprintf(conveyorMaterialName, sizeof(conveyorMaterialName), "%s", text ? text : "");
        return true;
    }
    if (line->LoadBool("bRestartOnDorvinDeath", &restartOnDorvinDeath)) return true;
    if (line->LoadBool("StopWhenCollideWithDorvin", &stopWhenCollideWithDorvin)) return true;
    return false;
}

void PlatformDescriptor::LoadDone() {
    NyxPropDescriptor::LoadDone();
    if (model) {
        const BoundingVolume* bv = model->GetBoundingVolume(-1);
        if (bv) {
            const OrnVector3 first(bv->min[0], bv->min[1], bv->min[2]);
            // The tilt radius is the distance from the model's origin to the minimum corner of its
            // bounds. A corner at (-300, 0, -400) gives 500, and the dead zone below becomes 50.
            platformDesc.tiltRadius = first.Magnitude();
        }
    }
    platformDesc.deadZone = 0.1f * platformDesc.tiltRadius;
    forward = animScript ? animScript->GetAnim("forward") : nullptr;
    // The first jet point alone decides whether the type has jets. Any of the other three may be
    // absent and then keeps a negative index, so an index has to be tested before it is used.
    if (model && model->GetRefPointIndex("r_ruv01") >= 0) {
        hasJets = true;
        static const char* const kJetNames[kJets] = {"r_ruv01", "r_ruv02", "r_ruv03", "r_ruv04"};
        for (int i = 0; i < kJets; i++)
            jetRefPoints[i] = model->GetRefPointIndex(kJetNames[i]);
    }
    if (conveyorMaterialName[0]) {
        // The lookup only establishes that the name is known. The material kept is the one Create
        // answers, and Deinit gives that one up with Destroy.
        Material* found = Material::Find(conveyorMaterialName);
        conveyorMaterial = found ? Material::Create(conveyorMaterialName) : nullptr;
        if (!conveyorMaterial) {
            OrnIni::Warning(Str_Printf("platform %s: no material \"%s\"; no conveyor",
                                       name ? name : "", conveyorMaterialName));
        }
    }
}

void PlatformDescriptor::Deinit() {
    if (conveyorMaterial) conveyorMaterial->Destroy();
    conveyorMaterial = nullptr;
    NyxPropDescriptor::Deinit();
}

// ---- the platform ----

int Platform::Subtype() const {
    // Without a descriptor the answer is ordinary, so callers can compare subtypes without testing
    // for one first.
    return Descriptor() ? Descriptor()->subtype : kPlatformOrdinary;
}

void Platform::Init() {
    NyxProp::Init();
    rider.Init();
    platformObject.Init(Descriptor() ? &Descriptor()->platformDesc : nullptr);
    waypoints.Init();
    state = previousState = kPlatformIdle;
    collisionFlags = 0;
    collapseStarted = false;
    collapsePhase = kCollapseTilt;
    speed = 0.0f;
    movingAtStart = false;
    loop = true;
    stopAtNextWaypoint = false;
    pauseAtWaypointTime = 0.0f;
    moveOnlyWhenRiderAttached = false;
    inTriggerArea = false;
    circleClockwise = true;
    circleStartAngle = 0.0f;
    stopAtEveryWaypoint = false;
    createCircle = false;
    steps[0] = steps[1] = 0.0f;
    pathT = 0.0f;
    circleRadius = 0.0f;
    loopStart = -1;
    pathIndex = 0;
    ruvInterval = kNominalFrame;
    ruvNext = ruvClock = 0.0f;
    pauseTimer = 0.0f;
    wasRidden = false;
    conveyorOffset = 0.0f;
    conveyorSpeed = 0.0f;
    pathTime = 0.0f;
    conveyorSound.Init(0.5f);
    jetsSound.Init(0.5f);
    movingSound.Init(0.25f, 0.25f);
    conveyorRumbleTimer = 0.0f;
    gustWaitTimer = 0.0f;
    // The phase is drawn anywhere within a full turn, so platforms of one type do not all start at
    // the same point of it.
    bobPhase = OrnRand_Float(0.0f, 2.0f * kPi);
    moveToStart = false;
    domeCollision = false;
    // The cage has its own collision info, apart from the platform's, so it can be switched on and
    // off while the platform stays solid. Its owner is the platform itself.
    holderCollisionInfo.word = 0;
    holderCollisionInfo.enabled = true;
    holderCollisionInfo.owner = this;
    holderCollisionInfo.item = nullptr;
    linkedPlatform = nullptr;
    trace.Reset(System_GetCommandLineParameter("trace", false) != nullptr);
    placement.SetIdentity();
}

// The first taker wins: a key known to the base class, the rider, the waypoints or the movement
// never reaches the platform's own keys below.
bool Platform::LoadLine(OrnIniLine* line) {
    if (NyxProp::LoadLine(line)) return true;
    if (rider.LoadLine(line)) return true;
    if (waypoints.LoadLine(line, OrnProp::loadInfo.pos)) return true;
    if (movement.LoadLine(line)) return true;
    if (line->LoadFloat("speed", &speed)) return true;
    if (line->LoadBool("createcircle", &createCircle)) return true;
    if (line->LoadBool("circleclockwise", &circleClockwise)) return true;
    if (line->LoadFloat("circleradius", &circleRadius)) return true;
    if (line->LoadBool("movingatstart", &movingAtStart)) return true;
    if (line->LoadBool("loop", &loop)) return true;
    if (line->LoadFloat("pauseAtWaypointTime", &pauseAtWaypointTime)) return true;
    if (line->LoadBool("MoveOnlyWhenRiderAttached", &moveOnlyWhenRiderAttached)) return true;
    if (line->LoadFloat("conveyerSpeed", &conveyorSpeed)) return true;
    if (line->LoadFloat("circlestartangle", &circleStartAngle)) return true;
    if (line->LoadBool("DomeCollision", &domeCollision)) return true;
    if (line->LoadFloat("pathTime", &pathTime)) return true;
    if (line->LoadBool("StopAtEveryWayPoint", &stopAtEveryWaypoint)) return true;
    return false;
}

void Platform::LoadDone() {
    NyxProp::LoadDone();
    // When the base class has set no matrix, the platform stands on its own placement, copied from
    // the load data. OnPropSwapIn later moves the pointer to the model's placement.
    if (!matrix) {
        placement = OrnProp::loadInfo.matrix;
        matrix = &placement;
    }
    const OrnVector3 at = OrnProp::loadInfo.pos;
    // Without a "waypoints" block the list answers the instance position.
    if (waypoints.count == 0) waypoints.origin = at;
    movement.Init(Descriptor() ? &Descriptor()->movement : nullptr, model, matrix);
    // The start position must be set before the two calls at the end: BuildPaths centres a circle
    // on it and Restart puts the platform there. The paths in turn come before Restart, which
    // divides by their length.
    movement.startPos = at;
    movement.startYaw = OrnProp::loadInfo.rot.y;
    movement.Reset();
    const OrnVector3& r = OrnProp::loadInfo.rot;
    loadRotation = OrnVector4(r.x, r.y, r.z, 0.0f);
    platformObject.LoadDone(matrix, OrnProp::loadInfo.scale);
    platformObject.Reset();
    BuildPaths();
    Restart();
}

// Chooses one of three shapes. A circle wins over any waypoints; a last waypoint that repeats one
// after the first makes a lasso, with its lead-in in path 0 and its loop in path 1; everything
// else is a single path, open or looped. Paths from an earlier call are released first, so it can
// be called again.
void Platform::BuildPaths() {
    for (int i = 0; i < 2; i++) {
        if (pathsMade[i]) paths[i].Deinit();
        pathsMade[i] = false;
        paths[i] = NyxUniformSpline{};
    }
    const OrnVector3 at = movement.startPos;
    loopStart = -1;
    pathIndex = 0;
    if (createCircle) {
        paths[0].Init(kCircleSteps + 1, false);
        pathsMade[0] = true;
        // The ini radius counts in hundreds of units: 3 makes a circle of radius 300.
        const float radius = 100.0f * circleRadius;
        float a = circleStartAngle * kPi / 180.0f;
        for (int i = 0; i < kCircleSteps; i++) {
            // The angle advances before a node is placed, so the first node lies 15 degrees past
            // the start angle, and the last of the 24 lies on the start angle itself. Angle 0
            // points along +z, and negating it reverses the direction of travel.
            a += kPi / 12.0f;
            const float b = circleClockwise ? a : -a;
            paths[0].AddNode(
                OrnVector3(at.x + radius * std::sin(b), at.y, at.z + radius * std::cos(b)));
        }
        // The first node is added again as the 25th, closing the ring before its ends are merged.
        paths[0].AddNode(paths[0].nodes[0].pos);
        paths[0].MergeEnds();
        return;
    }
    const int count = waypoints.count;
    // Looks for the first waypoint that equals the last one. With six waypoints where number 5
    // repeats number 2, loopStart becomes 2: path 0 takes waypoints 1 and 2, path 1 takes 2, 3, 4
    // and 5.
    for (int i = 0; i + 1 < count; i++) {
        if (SamePoint(waypoints.points[i], waypoints.points[count - 1])) {
            loopStart = i;
            break;
        }
    }
    // Here -1 means that no waypoint is repeated and 0 that the last repeats the very first.
    // Neither leaves a lead-in, so one path is enough.
    if (loopStart <= 0) {
        paths[0].Init(loop ? count + 1 : count, false);
        // Made means only that the path has to be released later. It may still hold too few nodes
        // to travel along, which is what PathHasLength tests.
        pathsMade[0] = count > 0;
        if (count > 1)
            for (int i = 1; i < count; i++)
                paths[0].AddNode(waypoints.points[i]);
        if (loop && count > 0) {
            paths[0].AddNode(waypoints.points[0]);
            // Unless the path begins at the instance position every lap ends with a jump.
            if (count > 1 && !paths[0].MergeEnds())
                OrnIni::Warning(Str_Printf("platform %d: the looped path's ends differ; it "
                                           "jumps back at the end of each lap",
                                           id));
        }
        return;
    }
    // A lasso always loops, whatever the ini said.
    loop = true;
    paths[0].Init(loopStart + 1, false);
    pathsMade[0] = true;
    for (int i = 1; i <= loopStart; i++)
        paths[0].AddNode(waypoints.points[i]);
    paths[1].Init(count + 1 - loopStart, false);
    pathsMade[1] = true;
    for (int i = loopStart; i < count; i++)
        paths[1].AddNode(waypoints.points[i]);
    paths[1].MergeEnds();
    // A step is the share of the path covered in one frame. Speed 3 is 300 units a second, or 10
    // units in a frame of 1/30 second; on a loop 2000 long that is 0.005. Restart works out the
    // step of path 0 only, so this one is set here.
    if (PathHasLength(1)) steps[1] = 100.0f * speed * StepFrameTime() / paths[1].length;
}

// The guard in front of each division by a path's length. It also turns down a path that was made
// with fewer than two nodes or whose nodes all coincide.
bool Platform::PathHasLength(int i) const {
    return pathsMade[i] && paths[i].numNodes >= 2 && paths[i].length > 0.0f;
}

// Null when the current path cannot be travelled; callers have to allow for that.
NyxUniformSpline* Platform::CurrentPath() {
    const int i = pathIndex == 1 ? 1 : 0;
    return PathHasLength(i) ? &paths[i] : nullptr;
}

OrnVector3 Platform::PathPosition() {
    NyxUniformSpline* path = CurrentPath();
    // With no usable path the answer is where the platform already is, so placing it there moves
    // nothing.
    if (!path) return movement.pos;
    float inverse;
    return path->GetMeasure(pathT, &NyxSpline_PositionMixer, &inverse);
}

// Angles are in radians and are combined as roll, then pitch, then yaw; another order gives
// another orientation as soon as two of them are not 0. Only the 3x3 part and the translation are
// written, so a scale held in the 3x3 part is replaced. A null matrix is ignored.
void Platform_SetMatrix(Matrix* m, const OrnVector3& rot, const OrnVector3& pos) {
    if (!m) return;
    Matrix roll, pitch, yaw, r;
    roll.SetIdentity();
    pitch.SetIdentity();
    yaw.SetIdentity();
    roll.SetRotationRoll(rot.z);
    pitch.SetRotationPitch(rot.x);
    yaw.SetRotationYaw(rot.y);
    r.SetIdentity();
    r.Multiply3x3(&roll, &pitch);
    r.Multiply3x3(&r, &yaw);
    for (int row = 0; row < 3; row++)
        for (int c = 0; c < 3; c++)
            m->m[row][c] = r.m[row][c];
    m->SetTranslation(pos);
}

void Platform::PlaceMatrix() {
    if (!matrix) return;
    Platform_SetMatrix(matrix, movement.rot, movement.pos);
    // The matrix may be the model's own placement, written here without the model's knowledge, so
    // the model has to be told that what it derived from it is out of date.
    if (model) model->SetLocalToWorldDirty();
}

// Puts the platform back into its loaded state. It runs at the end of loading and again after the
// hero's restart for types that ask for it, so any value that changes in play and must not carry
// over has to be set here.
void Platform::Restart() {
    steps[0] = 0.0f;
    // A path time above 0 takes precedence over the speed: 8 gives a step of 0.125. With neither a
    // path time nor a usable path the step stays 0.
    if (pathTime > 0.0f)
        steps[0] = 1.0f / pathTime;
    else if (PathHasLength(0))
        steps[0] = 100.0f * speed * StepFrameTime() / paths[0].length;
    PlatformDescriptor* d = Descriptor();
    if (animScript && d && d->forward) animScript->SetAnim(d->forward, 0.0f, 0.0f, 0);
    platformObject.conveyorSpeed = 100.0f * conveyorSpeed;
    platformObject.Reset();
    // The loaded rotation is written after Reset, so whatever Reset does to the angles does not
    // last.
    platformObject.angles = loadRotation;
    movement.rot = OrnVector3(loadRotation.x, loadRotation.y, loadRotation.z);
    movement.pos = movement.startPos;
    PlaceMatrix();
    ruvInterval = kNominalFrame;
    ruvNext = 0.0f;
    ruvClock = 0.0f;
    // Set directly, ahead of the SetState calls below, so that previousState becomes idle rather
    // than the state before the restart. Otherwise a platform that had been moving could be set
    // going by the trigger area message that resumes only what moved before.
    state = kPlatformIdle;
    pathIndex = 0;
    pathT = 0.0f;
    waypoints.SetCurr(0);
    stopAtNextWaypoint = false;
    if (movingAtStart) {
        SetState(kPlatformMoving);
    } else {
        SetState(kPlatformIdle);
        // The start position is the centre of the circle, so a circling platform that waits is
        // moved out onto its first node.
        if (createCircle && PathHasLength(0)) {
            movement.pos = PathPosition();
            PlaceMatrix();
        }
    }
    // These two subtypes override whatever movingAtStart chose above.
    if (Subtype() == kPlatformGustRaft) SetState(kPlatformGustBusterControl);
    if (Subtype() == kPlatformFlying) SetState(kPlatformGustBusterFlying);
    collapseStarted = false;
    collisionFlags = 1;
    inTriggerArea = false;
    wasRidden = false;
    if (stopAtEveryWaypoint) {
        // Stopping at every waypoint replaces the pause read from the ini by one of 1.
        pauseAtWaypointTime = 1.0f;
        waypoints.SetCurr(2);
    }
    conveyorSound.StopVoice();
    jetsSound.StopVoice();
    gustWaitTimer = 2.0f;
    moveToStart = false;
}

void Platform::SetCageActive(bool on) {
    // Without a cage this does nothing, so SetState can call it for any platform.
    if (domeCollision) holderCollisionInfo.enabled = on;
}

// Every change of state goes through here, apart from the reset in Restart. A pause starts its
// timer from 0, and a platform that pauses or goes idle opens its cage.
void Platform::SetState(int s) {
    if (s == kPlatformPaused) pauseTimer = 0.0f;
    if (s == kPlatformPaused || s == kPlatformIdle) SetCageActive(false);
    // Setting the same state twice loses the one before: after moving, idle, idle the previous
    // state is idle, and the trigger area message no longer resumes the movement.
    previousState = state;
    state = s;
    Trace();
}

void Platform::TraceNow() {
    // Trace pushes the next time far into the future after each line; taking it back to 0 makes a
    // line due again although the state has not changed.
    trace.nextTime = 0.0f;
    Trace();
}

void Platform::Trace() {
    if (!trace.Due(gb.levelTime, state)) return;
    // One line per change of state, not one a second.
    trace.nextTime = 1e30f;
    const OrnVector3 p = matrix ? matrix->GetTranslation() : movement.pos;
    OSReport("platform: t=%.2f %s state %d path %d t=%.3f wp %d riders %d at %.0f %.0f %.0f\n",
             double(gb.levelTime), descriptor && descriptor->name ? descriptor->name : "?", state,
             pathIndex, double(pathT), waypoints.current, platformObject.RiderCount(), double(p.x),
             double(p.y), double(p.z));
}

void Platform::OnPropSwapIn() {
    OrnProp::OnPropSwapIn();
    PlatformDescriptor* d = Descriptor();
    // With no model to stand on, the platform is put on the global list and keeps the matrix it
    // was loaded with. Nothing is added to the collision or line managers.
    if (!d || (!d->model && !d->animScript) || !model) {
        flags = (flags & ~u32(kPropListKindMask)) | kListGlobal;
        return;
    }
    matrix = &model->placement;
    // platformObject holds its own copy of the pointer, so it has to follow when the matrix
    // changes.
    platformObject.matrix = matrix;
    movement.model = model;
    // reserved is 0 until the first swap-in has finished. Only that pass adds items to the
    // collision and line managers; later passes hand the new model to the existing collision item,
    // so nothing is registered twice.
    const bool first = reserved == 0;
    OrnCollisionManager* collision = gb.collisionManager;
    bool holderFound = false;
    const int count = model->GetNmbrOfSubObjects();
    for (int i = 0; i < count; i++) {
        const char* name = model->GetSubObjectName(i);
        switch (NyxProp_SubObjectKind(name)) {
        case kSubHelper:
        case kSubLine:
            model->EnableSubObject(i, false);
            break;
        case kSubCollision:
            // Collision meshes are hidden from drawing; the collision manager gets them by their
            // index instead.
            model->EnableSubObject(i, false);
            if (Str_CompareIgnoreCase(name, "c_holder") == 0) {
                // The cage: an item of its own, solid only while it holds the hero.
                holderFound = true;
                if (first && collision)
                    collision->AddModel(model, i, ORN_COLLISION_DYNAMIC, &holderCollisionInfo,
                                        d->materialID);
                holderCollisionInfo.enabled = domeCollision;
                break;
            }
            if (collision) {
                if (first)
                    collision->AddModel(model, i, ORN_COLLISION_DYNAMIC, &collisionInfo,
                                        d->materialID);
                else
                    collision->ReLoadModel(collisionInfo.item, model, i);
            }
            collisionInfo.enabled = true;
            break;
        default:
            break;
        }
    }
    if (domeCollision && !holderFound) {
        OrnIni::Warning(Str_Printf("platform %d: no \"c_holder\" in its model; no cage", id));
        // Clearing the flag turns SetCageActive into a no-op for a model that has no cage mesh.
        domeCollision = false;
    }
    if (first && gb.lineManager) gb.lineManager->AddProp(this);
    reserved = 1;
}

// The platform's own parts are released before the base class. Clearing pathsMade keeps a second
// call, or a later BuildPaths, from releasing a path twice.
void Platform::Deinit() {
    platformObject.Deinit();
    for (int i = 0; i < 2; i++) {
        if (pathsMade[i]) paths[i].Deinit();
        pathsMade[i] = false;
    }
    waypoints.Deinit();
    conveyorSound.StopVoice();
    jetsSound.StopVoice();
    movingSound.StopVoice();
    movement.Deinit();
    NyxProp::Deinit();
}

void Platform::Resolve() {
    NyxProp::Resolve();
    // The rider is resolved first, and only then attached to this platform.
    rider.Resolve(this);
    rider.Attach(this);
    linkedPlatform = nullptr;
    // In the second river level the platforms of one type pair up with the first of them.
    if (gb.levelNumber == kLevelW2c && descriptor) {
        OrnProp* head = descriptor->firstInstance;
        // With platforms A, B and C in list order, A pairs with B while B and C both pair with A.
        // A platform alone of its type gets null, which the cast passes through; a prop that is
        // not a platform gives null too.
        OrnProp* other = head == this ? (head ? head->nextOfType : nullptr) : head;
        linkedPlatform = dynamic_cast<Platform*>(other);
    }
}

// platformObject sees every message before the switch does. A case that returns ends there, while
// one that breaks goes on to the three sounds and the base class. The message must not be null, as
// its id is read untested.
void Platform::Message(OrnMessage* message) {
    platformObject.Message(message);
    switch (message->id) {
    case kMsgPlatformStart:
        SetState(kPlatformMoving);
        return;
    case kMsgPlatformStop:
        stopAtNextWaypoint = false;
        SetState(kPlatformIdle);
        return;
    case kMsgPlatformStopAtWaypoint:
        // Only a platform under way can be asked to stop at its next waypoint. The request is just
        // noted here; a full stop or a restart withdraws it.
        if (state != kPlatformMoving && state != kPlatformPaused) return;
        stopAtNextWaypoint = true;
        if (gb.levelNumber == kLevelW2c) waypoints.SetCurr(3);
        return;
    case kMsgPlatformCollapse:
        // Without riders the collapse message is dropped, not kept for later.
        if (platformObject.HasRiders()) SetState(kPlatformCollapse);
        return;
    case kMsgPlatformEnterTriggerArea:
        inTriggerArea = true;
        return;
    case kMsgPlatformExitTriggerArea:
        inTriggerArea = false;
        return;
    case kMsgPlatformTeleportToStart:
        // The path parameter goes back to 0 together with the platform, so a later start message
        // does not continue from the old place on the path.
        pathT = 0.0f;
        TeleportPlatformToSplineStartPos();
        SetState(kPlatformIdle);
        return;
    case kMsgPlatformMoveToStart:
        moveToStart = true;
        return;
    case kMsgPlatformFindLowestPoint:
        FindLowestPoint();
        SetState(kPlatformIdle);
        return;
    case kMsgPlatformEnterTriggerArea01:
        // Resumes only a platform that went straight from moving to idle, so one that has not yet
        // been started stays put. The noted stop is cleared, or it would still apply to the new
        // run.
        if (gb.levelNumber == kLevelW2c && previousState == kPlatformMoving &&
            state == kPlatformIdle) {
            SetState(kPlatformMoving);
            stopAtNextWaypoint = false;
        }
        return;
    case kMsgMove: {
        if (Subtype() != kPlatformGustRaft) break;
        OrnVector3 v = checked_cast<Message_Move*>(message)->move;
        // Only the direction of the move counts: (0.2, 0, 0) and (5, 0, 0) both give a velocity of
        // 50 along x. A vector no longer than 0.001 is taken as no movement, since normalising it
        // would divide by a length near 0.
        if (v.MagnitudeSquared() <= 1e-6f)
            v = OrnVector3(0.0f, 0.0f, 0.0f);
        else
            v.Normalise();
        movement.vel = v * 50.0f;
        // The raft's own collision item is off while it moves, so the movement does not run into
        // the raft itself. The old value is put back rather than true, so an item that was
        // disabled stays disabled.
        const bool was = collisionInfo.enabled;
        collisionInfo.enabled = false;
        movement.Update();
        collisionInfo.enabled = was;
        return;
    }
    case kMsgHeroRestarted:
        if (Descriptor() && Descriptor()->restartOnDorvinDeath) Restart();
        // This comes after the possible restart, so a floating platform ends up idle at its start
        // height even if movingAtStart has just set it moving.
        if (Subtype() == kPlatformFloating) {
            movement.pos.y = movement.startPos.y;
            SetState(kPlatformIdle);
        }
        return;
    default:
        break;
    }
    conveyorSound.Message(message);
    jetsSound.Message(message);
    movingSound.Message(message);
    NyxProp::Message(message);
}

void Platform::Draw() {
    // While it flies under the gust buster the platform draws nothing, its drop shadow included,
    // and its conveyor offset stands still.
    if (state == kPlatformGustBusterFlying) return;
    PlatformDescriptor* d = Descriptor();
    Material* conveyor = d ? d->conveyorMaterial : nullptr;
    if (conveyor) {
        // The offset wraps at 1: 0.9 plus 0.2 becomes 0.1, and a backward step to -0.1 becomes 0.9
        // below.
        conveyorOffset = std::fmod(conveyorOffset + conveyorSpeed * gUpdateTimeDelta, 1.0f);
        // A belt running backwards keeps its offset in 0 to 1 as well.
        if (conveyorOffset < 0.0f) conveyorOffset += 1.0f;
        conveyor->ScrollUVOffset(0.0f, conveyorOffset);
        NyxProp::Draw();
        // The material belongs to the type, so the scroll is taken back after drawing. Otherwise
        // the offsets would add up from frame to frame and from one platform of the type to the
        // next.
        conveyor->ScrollUVOffset(0.0f, -conveyorOffset);
    } else {
        NyxProp::Draw();
    }
    if (d && d->drawShadow && gb.dropShadow && matrix)
        gb.dropShadow->AddCastDown(matrix->GetTranslation(), 100.0f, 0.3f, 0.0f);
}
