/*
 * Runs a prop that throws laser beams, one from a turning head or four from a block, and hurts the
 * hero where a beam meets him. Loading gathers waypoint lists, LoadDone turns them into paths and
 * trails, and Resolve starts the state machine, idle or moving according to the first path's
 * length. Update then lets the current state aim the beams, test the hero and queue the beams in
 * the level's laser batch, which draws them later. Draw itself adds just the burn trails to the
 * model. The laser messages switch between the off state and the running one.
 */
#include "game/props/hazards/laserturret.h"

#include <cmath>
#include <cstdio>

#include "console/os/os.h"
#include "engine/anim/animation.h"
#include "engine/collision/collision.h"
#include "engine/core/cmdline.h"
#include "engine/core/globals.h"
#include "engine/core/ini.h"
#include "engine/core/math/nyxmath.h"
#include "engine/render/boundingvolume.h"
#include "engine/render/model.h"
#include "game/cutscene/cutscene.h"
#include "game/effects/gameparticles.h"
#include "game/effects/sparkclock.h"
#include "game/framework/character.h"
#include "game/framework/gamecodes.h"
#include "game/framework/gameglobals.h"
#include "game/framework/skeletongeometry.h"
#include "game/hero/hero.h"
#include "game/physics/gametools.h"
#include "game/props/hazards/laserlight.h"

namespace {

const float kDefaultPathTime = 10.0f;
const float kIdleBeamLength = 2200.0f;
const float kIdleViewRange = 4500.0f;
const float kMoveViewRange = 3000.0f;
const float kSweepStep = 500.0f;
// Four steps of 500 put the hero test's limit at 2000 units along a moving beam.
const int kSweepSteps = 4;
const float kHeroTestRise = 50.0f;
const float kHeroTestReach = 1000.0f;
const float kHeroTestMargin = 20.0f;
const int kHeroTestEvery = 5;
const float kSparkInterval = 0.2f;
const OrnVector3 kSparkColour(0.3f, 0.3f, 0.3f);
const OrnVector4 kGreenBeam(0.0f, 1.0f, 0.0f, 1.0f);
const OrnVector4 kBurnColour(0.0f, 0.0f, 0.0f, 1.0f);
const int kSoundIdle = 191;
const int kSoundMove = 371;
const int kSoundBlockMove = 506;
const int kSoundBurn = 372;
const float kTrailWidth = 2.5f;
const float kTrailStep = 30.000002f;
const int kTrailPoints = 15;
const float kBoundsGrowOrigin = 200.0f;
const float kBoundsGrowExtent = 500.0f;

OrnVector4 Point(const OrnVector3& v) {
    return OrnVector4(v.x, v.y, v.z, 1.0f);
}

float Distance(const OrnVector3& a, const OrnVector3& b) {
    return std::sqrt((a - b).MagnitudeSquared());
}

OrnVector3 HeroTestPoint() {
    return gb.HeroCharacter()->GetPosition() + OrnVector3(0.0f, kHeroTestRise, 0.0f);
}

void HurtHero() {
    Hero_Hurt(kHeroHurtSparedByShield);
}

// A null colour picks the batch's own red. In a level without a batch the beam is dropped, though
// the callers still test and hurt the hero.
void Queue(const OrnVector3& start, const OrnVector3& d, float length, const OrnVector4* colour) {
    if (!gb.laserLight) return;
    if (colour)
        gb.laserLight->Add(start, d, length, *colour);
    else
        gb.laserLight->Add(start, d, length);
}

} // namespace

// The row of null functions does no work: a turret in it queues no beam and tests no hero.
const ImmediateFSM<LaserTurret>::State LaserTurret::LaserTurretStates[3] = {
    {nullptr, nullptr, nullptr, nullptr},
    {&LaserTurret::IdleInit, nullptr, &LaserTurret::IdleUpdate, nullptr},
    {&LaserTurret::MoveInit, &LaserTurret::MoveDeinit, &LaserTurret::MoveUpdate, nullptr},
};

void LaserTurretDescriptor::Init() {
    NyxPropDescriptor::Init();
    subtype = 0;
}

bool LaserTurretDescriptor::LoadLine(OrnIniLine* line) {
    if (NyxPropDescriptor::LoadLine(line)) return true;
    return line->LoadInt("subtype", &subtype);
}

void LaserTurretDescriptor::LoadDone() {
    NyxPropDescriptor::LoadDone();
    classMask = kPropClassEnemyTarget;
}

void LaserTurret::Init() {
    NyxProp::Init();
    stateMachine = ImmediateFSM<LaserTurret>();
    for (int i = 0; i < kLaserTurretPaths; i++) {
        waypoints[i].Init();
        paths[i] = NyxUniformSpline{};
        trails[i] = SurfaceTrail{};
        pathSounds[i].Init(0.5f);
        laserPoints[i] = -1;
        beamStarts[i] = beamEnds[i] = OrnVector4(0.0f, 0.0f, 0.0f, 1.0f);
    }
    progress = 0.0f;
    speed = 0.0f;
    pathTime = kDefaultPathTime;
    pathCount = 1;
    forward = false;
    laserNode = baseNode = -1;
    headPitch = headYaw = 0.0f;
    rotation = OrnVector3(0.0f, 0.0f, 0.0f);
    sparkInterval = kSparkInterval;
    nextSparkTime = sparkClock = 0.0f;
    sound.Init(0.0f);
    active = drawParticles = true;
    heroCheckCount = 0;
    trace.Reset(false);
    instanceName[0] = 0;
}

void LaserTurret::CreateGeometry() {
    SkeletonGeometry_Create(this);
}

// A turret without a descriptor counts as a single head, and each non-zero subtype counts as a
// block.
bool LaserTurret::IsBlock() const {
    return Descriptor() && Descriptor()->subtype != 0;
}

bool LaserTurret::LoadLine(OrnIniLine* line) {
    // The name is copied, cut to fit the buffer, and the line is still passed on to the base
    // class, so this must not return early.
    if (line->IsField("ID")) {
        const char* name = line->GetString(1);
        std::snprintf(instanceName, sizeof instanceName, "%s", name ? name : "");
    }
    if (NyxProp::LoadLine(line)) return true;
    if (line->LoadVector3("rot", &rotation)) return true;
    const OrnVector3 from = matrix ? matrix->GetTranslation() : loadInfo.pos;
    const char* field = line->GetFieldName();
    int n = 0;
    char tail = 0;
    // The extra %c makes sscanf return 1 only when nothing follows the number: "waypoints7" gives
    // 1 and is judged here, while "waypoints7x" gives 2 and passes on. A list number outside 1 to
    // 4, or above 1 on a single head, is reported and taken as handled.
    if (field && std::sscanf(field, "waypoints%d%c", &n, &tail) == 1 &&
        (n < 1 || n > kLaserTurretPaths || (n > 1 && !IsBlock()))) {
        OSReport("Warning: LaserTurret %d: \"%s\" is not read (a %s takes %s)\n", id, field,
                 IsBlock() ? "block" : "single head",
                 IsBlock() ? "\"waypoints1\" to \"waypoints4\"" : "one list");
        return true;
    }
    for (int i = 0; i < kLaserTurretPaths; i++) {
        char name[24];
        std::snprintf(name, sizeof name, "waypoints%d", i + 1);
        if (waypoints[i].LoadLine(line, from, name)) return true;
    }
    if (line->LoadFloat("PathTimeToComplete", &pathTime)) {
        if (pathTime <= 0.0f)
            OSReport("Warning: LaserTurret %d: \"PathTimeToComplete\" %g is not above 0; the "
                     "beam stays at its path's start\n",
                     id, pathTime);
        return true;
    }
    if (line->LoadBool("DrawParticles", &drawParticles)) return true;
    return line->LoadBool("LaserActive", &active);
}

// Must agree with the condition in LoadDone under which InitPoints sets a trail up, since Draw and
// DoBurnEffect rely on it.
bool LaserTurret::HasTrail(int path) const {
    return waypoints[path].count > 1;
}

void LaserTurret::LoadDone() {
    NyxProp::LoadDone();
    const bool block = IsBlock();
    pathCount = block ? kLaserTurretPaths : 1;
    for (int i = 0; i < kLaserTurretPaths; i++) {
        const bool used = i < pathCount;
        WaypointInfo& list = waypoints[i];
        // The single head's first waypoint is where its idle beam points, not part of the path.
        const int first = block ? 0 : 1;
        paths[i].Init(used ? list.count : 0, false);
        // Length and node count start at 0 on all four paths, used or not. A path that gets no
        // nodes keeps length 0, which RunningState and MoveUpdate take to mean a beam that stands
        // still.
        paths[i].length = 0.0f;
        paths[i].numNodes = 0;
        if (!used || list.count <= 1) continue;
        // A single head with three waypoints gets a path of two nodes, the second and third; a
        // block with three gets all three.
        for (int k = first; k < list.count; k++)
            paths[i].AddNode(*list.Get(k));
        trails[i].InitPoints("fx_surfacetrail", kTrailWidth, kTrailStep, kTrailPoints,
                             SurfaceTrail::Linear, 0.0f);
    }
    // The share of the path covered per unit of time: a pathTime of 10 gives 0.1. A time of 0 or
    // less gives 0, so progress stays put and nothing is divided by zero.
    speed = pathTime > 0.0f ? 1.0f / pathTime : 0.0f;
    Animation* anim = model ? model->animation : nullptr;
    if (!block) {
        if (anim) {
            // UpdateModelRotation turns the nodes by matrices of its own, so the animation has to
            // accept custom ones.
            anim->EnableCustomMatrices(true);
            laserNode = anim->GetNodeIndex("z_laser");
            baseNode = anim->GetNodeIndex("z_base");
            laserPoints[0] = anim->GetNodeIndex("z_focuspoint");
        }
        if (laserNode < 0 || baseNode < 0 || laserPoints[0] < 0)
            OSReport("Warning: LaserTurret %d: the model has no \"z_laser\", \"z_base\" or "
                     "\"z_focuspoint\"; the head does not turn and the beam starts at the "
                     "turret\n",
                     id);
    } else {
        static const char* const kPoints[kLaserTurretPaths] = {"r_laser_01", "r_laser_02",
                                                               "r_laser_03", "r_laser_04"};
        for (int i = 0; i < kLaserTurretPaths; i++) {
            // These are reference point indices, while the single head stores a node index in the
            // same array; BeamOrigin has to ask the model in the matching way.
            laserPoints[i] = model ? model->GetRefPointIndex(kPoints[i]) : -1;
            if (laserPoints[i] < 0)
                OSReport("Warning: LaserTurret %d: the model has no reference point \"%s\"; "
                         "that beam starts at the turret\n",
                         id, kPoints[i]);
        }
    }
    // The beams reach far beyond the model: a larger box keeps the turret from being culled.
    BoundingVolume* box = model ? model->GetBoundingVolume(-1) : nullptr;
    // Each axis grows by 200 below and 300 above: a box from -50 with size 100 becomes one from
    // -250 with size 600, ending at 350 instead of 50.
    if (box) {
        for (int a = 0; a < 3; a++) {
            box->min[a] -= kBoundsGrowOrigin;
            box->size[a] += kBoundsGrowExtent;
        }
    }
    trace.Reset(System_GetCommandLineParameter("trace", false) != nullptr);
}

void LaserTurret::Deinit() {
    NyxProp::Deinit();
    stateMachine.Deinit(this);
    for (int i = 0; i < kLaserTurretPaths; i++) {
        paths[i].Deinit();
        trails[i].Deinit();
        waypoints[i].Deinit();
    }
    sound.StopVoice();
}

// The first path decides for the whole turret, so a block whose first list makes no path idles
// whatever its other lists hold.
int LaserTurret::RunningState() const {
    return paths[0].length > 0.0f ? kLaserTurretMove : kLaserTurretIdle;
}

// Has to run after LoadDone, since the choice of state reads the path length made there. A turret
// loaded inactive is given its running state first and is then switched off.
void LaserTurret::Resolve() {
    OrnProp::Resolve();
    stateMachine.Init(LaserTurretStates, RunningState(), this);
    if (!active) {
        sound.StopVoice();
        stateMachine.SetState(this, kLaserTurretOff);
    }
}

void LaserTurret::Update() {
    NyxProp::Update();
    stateMachine.Update(this);
    Trace();
}

void LaserTurret::Trace() {
    if (!trace.Due(gb.levelTime, stateMachine.GetState())) return;
    OSReport("laser: %s state %d progress %.3f %s\n",
             descriptor && descriptor->name ? descriptor->name : "?", stateMachine.GetState(),
             progress, instanceName[0] ? instanceName : "-");
}

void LaserTurret::Draw() {
    NyxProp::Draw();
    // Trails vanish at once when the turret is switched off; its beams vanish because the off
    // state queues none.
    if (!active) return;
    for (int i = 0; i < pathCount; i++)
        if (HasTrail(i)) trails[i].Draw();
}

void LaserTurret::Message(OrnMessage* message) {
    switch (message->id) {
    case kMsgLaserOn:
        active = true;
        // Switching on restarts the sweep at the path's start. The direction is left as it was: if
        // it was backwards, the first step falls below 0, is clamped and turns forward.
        progress = 0.0f;
        stateMachine.SetState(this, RunningState());
        break;
    case kMsgLaserOff:
        sound.StopVoice();
        active = false;
        stateMachine.SetState(this, kLaserTurretOff);
        break;
    default:
        sound.Message(message);
        for (NyxSoundPlayer& p : pathSounds)
            p.Message(message);
        NyxProp::Message(message);
        break;
    }
}

// Gives the beam's start in world space. A missing model, node or reference point falls back to
// the turret's own position, so a beam can still be aimed.
OrnVector3 LaserTurret::BeamOrigin(int path) {
    const OrnVector3 own = matrix ? matrix->GetTranslation() : OrnVector3(0.0f, 0.0f, 0.0f);
    if (!model) return own;
    if (!IsBlock()) return laserPoints[0] >= 0 ? model->GetNodeWorldPosition(laserPoints[0]) : own;
    return laserPoints[path] >= 0 ? model->GetRefPointWorldPosition(laserPoints[path]) : own;
}

bool LaserTurret::Viewer(OrnVector3* at) const {
    // The cutscene camera goes before the hero, so beams near the camera show even while the hero
    // is far away. On false the caller must not use the point.
    if (Cutscene::GetCameraEye(*at)) return true;
    if (!gb.hero) return false;
    *at = gb.HeroCharacter()->GetPosition();
    return true;
}

void LaserTurret::IdleInit() {
    for (int i = 0; i < pathCount; i++) {
        const OrnVector3 target = *waypoints[i].GetFirst();
        const OrnVector3 origin = BeamOrigin(i);
        const OrnVector3 d = Tools_NormaliseOrZero(target - origin);
        beamStarts[i] = Point(origin);
        beamEnds[i] = Point(origin + d * kIdleBeamLength);
        const bool collide = collisionInfo.enabled;
        // The turret's own collision is off during the cast, or the ray could stop on the turret
        // it starts from; afterwards the former setting comes back, not simply true.
        collisionInfo.enabled = false;
        OrnCollisionResult hit;
        hit.Init();
        const bool struck =
            OrnCollision_RayCollide(origin, Tools_Xyz(beamEnds[i]), &hit, ORN_COLLISION_ALL, 0);
        collisionInfo.enabled = collide;
        if (struck) {
            Queue(origin, d, Distance(origin, hit.point), nullptr);
            // The stopped end is kept and IdleUpdate reuses it without another cast, so something
            // that later moves into the beam does not shorten it, except the hero.
            beamEnds[i] = Point(hit.point);
        }
    }
}

void LaserTurret::IdleUpdate() {
    OrnVector3 viewer;
    const OrnVector3 own = matrix ? matrix->GetTranslation() : OrnVector3(0.0f, 0.0f, 0.0f);
    // Without a hero (and outside a full-screen cutscene) nobody sees or meets the beams.
    if (!Viewer(&viewer) || (viewer - own).MagnitudeSquared() > kIdleViewRange * kIdleViewRange) {
        sound.StopVoice();
        return;
    }
    for (int i = 0; i < pathCount; i++) {
        const OrnVector3 origin = BeamOrigin(i);
        const OrnVector3 end = Tools_Xyz(beamEnds[i]);
        const OrnVector3 d = Tools_NormaliseOrZero(end - origin);
        float length = Distance(Tools_Xyz(beamStarts[i]), end);
        GameCollisionResult hit;
        // Unlike the moving beam, the idle one tests the hero on each update and against his bare
        // radius. A hit shortens the beam for this frame only, as beamEnds stays unchanged.
        if (gb.hero && Tools_RayToSphere(origin, end, HeroTestPoint(),
                                         gb.HeroCharacter()->movement.radius, &hit)) {
            HurtHero();
            length = Distance(Tools_Xyz(beamStarts[i]), hit.point);
        }
        Queue(origin, d, length, nullptr);
    }
    sound.Update(kSoundIdle, true, true, this, nullptr, 0, -1);
}

void LaserTurret::MoveInit() {
    for (NyxSoundPlayer& p : pathSounds)
        p.Init(0.5f);
}

// Leaving the moving state has to silence the burn sounds, since no later state updates them.
void LaserTurret::MoveDeinit() {
    for (NyxSoundPlayer& p : pathSounds)
        p.StopVoice();
}

void LaserTurret::MoveUpdate() {
    const OrnVector3 own = matrix ? matrix->GetTranslation() : OrnVector3(0.0f, 0.0f, 0.0f);
    for (int i = 0; i < pathCount; i++) {
        OrnVector3 target;
        if (paths[i].length <= 0.0f) {
            if (waypoints[i].count < 1) return;
            target = *waypoints[i].GetFirst();
        } else {
            progress += forward ? speed * gUpdateTimeDelta : -speed * gUpdateTimeDelta;
            // The beam runs to and fro: at speed 0.1 and a time step of 0.02, progress 0.999 would
            // become 1.001, is clamped to 1 and turns round, and the next step gives 0.998.
            if (progress < 0.0f) {
                progress = 0.0f;
                forward = true;
            }
            if (progress > 1.0f) {
                progress = 1.0f;
                forward = false;
            }
            target = paths[i].GetMeasure(progress, &NyxSpline_PositionMixer, nullptr);
        }
        const OrnVector3 origin = BeamOrigin(i);
        const OrnVector3 d = Tools_NormaliseOrZero(target - origin);
        if (!IsBlock()) {
            // The head turns inside a model that already has the prop's own yaw, so that is taken
            // off. With a beam yaw of 0.5 and a rotation.y of 0.2 the node gets 1.5708 + 0.3 =
            // 1.8708.
            headYaw = 1.570796f + NyxMath_GetYaw(d) - rotation.y;
            headPitch = NyxMath_GetPitch(d * -1.0f);
            UpdateModelRotation();
        }
        OrnVector3 viewer;
        // The distance test comes after the path step and the head turn, so a single head out of
        // range keeps sweeping, but without beam, hero test or sound.
        if (!Viewer(&viewer) || Distance(own, viewer) > kMoveViewRange) {
            sound.StopVoice();
            return;
        }
        const OrnVector4* colour =
            gb.gameStateData.GetCurrentLevel() == kLevelW6c ? &kGreenBeam : nullptr;
        const float reach = Distance(origin, target);
        for (int k = 0; k < kSweepSteps; k++) {
            OrnVector3 from = origin + d * (kSweepStep * float(k));
            OrnVector3 to = origin + d * (kSweepStep * float(k + 1));
            // A step reaching past the target is replaced by the whole beam. With a reach of 1200
            // the steps test 0 to 500, 500 to 1000, and then the full 1200 twice.
            if (kSweepStep * float(k + 1) > reach) {
                from = origin;
                to = target;
            }
            OrnVector3 hitPoint;
            if (DoDorvinCollisionCheck(target, from, to, &hitPoint)) {
                HurtHero();
                Queue(origin, d, Distance(origin, hitPoint), colour);
                break;
            }
            Queue(origin, d, reach, colour);
            if (drawParticles) {
                if (gb.hero &&
                    Distance(target, gb.HeroCharacter()->GetPosition()) < kHeroTestReach) {
                    DoGroundEffect(target);
                    DoBurnEffect(target, OrnVector3(0.0f, 1.0f, 0.0f), i);
                }
                beamEnds[i] = Point(target);
            }
        }
        OrnVector3 burnAt = Tools_Xyz(beamEnds[i]);
        // The burn sound plays at the beam's end, so it gets a position and no prop, whereas the
        // turret's running sound below follows the prop.
        pathSounds[i].Update(kSoundBurn, true, true, nullptr, &burnAt, 0, -1);
    }
    const int running = Descriptor() && Descriptor()->subtype == 1 ? kSoundBlockMove : kSoundMove;
    sound.Update(running, true, true, this, nullptr, 0, -1);
}

// Applies the angles MoveUpdate has just set: the pitch goes to the laser node as a roll matrix,
// the yaw to the base node. Without an animation there is nothing to turn.
void LaserTurret::UpdateModelRotation() {
    Animation* anim = model ? model->animation : nullptr;
    if (!anim) return;
    // Each node turned about its rest origin.
    auto turn = [anim](int node, const Matrix& rotation) {
        Tools_TurnNodeAboutOrigin(anim, node, rotation, true);
    };
    Matrix roll = Matrix::identity;
    roll.SetRotationRoll(headPitch);
    turn(laserNode, roll);
    Matrix yaw = Matrix::identity;
    yaw.SetRotationYaw(headYaw);
    turn(baseNode, yaw);
}

bool LaserTurret::DoDorvinCollisionCheck(const OrnVector3& target, const OrnVector3& from,
                                         const OrnVector3& to, OrnVector3* hitPoint) {
    // This counts calls, not frames, and one counter serves all paths. A single head without hits
    // makes four calls an update, so the real test falls on step 0 in the second update, step 1 in
    // the third, step 2 in the fourth and step 3 in the fifth; the sixth has none. Changing either
    // number so that they share a factor would leave some steps untested.
    heroCheckCount++;
    if (heroCheckCount < kHeroTestEvery) return false;
    heroCheckCount = 0;
    if (!gb.hero) return false;
    const OrnVector3 at = HeroTestPoint();
    // Skips the ray test when the beam's target, not its start, is 1000 or more from the hero's
    // raised test point.
    if (Distance(target, at) >= kHeroTestReach) return false;
    GameCollisionResult hit;
    if (!Tools_RayToSphere(from, to, at, gb.HeroCharacter()->movement.radius + kHeroTestMargin,
                           &hit))
        return false;
    *hitPoint = hit.point;
    return true;
}

// The clock fields persist between calls and are shared by all paths of the turret, so the beams
// of a block do not spark on separate timers.
void LaserTurret::DoGroundEffect(const OrnVector3& point) {
    SparkClock_Throw(gb.fireParticleSystem, point, sparkInterval, &nextSparkTime, &sparkClock,
                     &kSparkColour);
}

void LaserTurret::DoBurnEffect(const OrnVector3& point, const OrnVector3& normal, int path) {
    // A path with fewer than two waypoints never had its trail set up in LoadDone, so it must not
    // be given points.
    if (!HasTrail(path)) return;
    OrnVector4 colour = kBurnColour;
    trails[path].Update(point, normal, colour);
}
