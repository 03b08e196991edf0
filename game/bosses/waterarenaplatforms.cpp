// The piston platforms: their guide nodes and navigation points, the shaking before the water
// rises, and the look-ups that find a platform under a point, under the hero or nearest to a
// point.
#include <cmath>
#include <cstdio>

#include "console/os/os.h"
#include "engine/collision/collision.h"
#include "engine/core/cmdline.h"
#include "engine/core/globals.h"
#include "engine/core/math/random.h"
#include "engine/input/rumble.h"
#include "engine/render/model.h"
#include "engine/scene/scenemanager.h"
#include "game/framework/character.h"
#include "game/bosses/waterarena.h"
#include "game/bosses/waterarenamessages.h"
#include "game/framework/gameglobals.h"
#include "game/framework/heromessages.h"

namespace {

constexpr float kTwoPi = 6.2831853f;
constexpr float kShakeRate = 5.0f;    // shakes a second
constexpr float kShakeHeight = 5.0f;  // amplitude of the bob
constexpr float kProbeRadius = 25.0f; // the sphere swept down under a point
constexpr float kProbeDepth = 100.0f;
constexpr float kBehindHero = 20.0f; // the second probe: behind the hero and up
constexpr float kAboveHero = 100.0f;
constexpr float kNearestHeight = 250.0f;
constexpr int kBossSkipMask = 0x40000000;

// Squared, with height ignored: good for comparing distances, not for use as a length.
float HorizontalSq(const OrnVector3& a, const OrnVector3& b) {
    const float dx = a.x - b.x, dz = a.z - b.z;
    return dx * dx + dz * dz;
}

} // namespace

// ---- the type ----

void PistonPlatformDescriptor::LoadDone() {
    PlatformDescriptor::LoadDone();
    navPointCount = 0;
    char name[32];
    for (int i = 0; i < kPlatformGuides; i++) {
        snprintf(name, sizeof(name), "r_guide%02d", i + 1);
        guideRefPoints[i] = model ? model->GetRefPointIndex(name) : -1;
    }
    for (int i = 0; i < kPlatformNavPoints; i++) {
        navRefPoints[i] = -1;
        snprintf(name, sizeof(name), "r_point%02d", i + 1);
        const int index = model ? model->GetRefPointIndex(name) : -1;
        // The points are numbered from 1 without gaps: the first missing number ends them.
        if (index < 0) break;
        // Entries past the first gap are not written, so readers must stay below navPointCount.
        // With r_point01, r_point02 and r_point04 in the model, the count is 2 and r_point04 is
        // ignored.
        navRefPoints[i] = index;
        navPointCount = i + 1;
    }
}

// ---- the navigation data ----

int PlatformData::NavPointCount() const {
    if (!owner || !owner->PistonType()) return 0;
    const int n = owner->PistonType()->navPointCount;
    return n < 0 ? 0 : n > kPlatformNavPoints ? kPlatformNavPoints : n;
}

// Fills every node, with the platform's own position where a guide or the model is missing. The
// nearest-node searches can therefore start from node 0 without checking.
void PlatformData::GetNodePositions() {
    if (!owner) return;
    const OrnVector3 at = owner->matrix ? owner->matrix->GetTranslation() : owner->movement.pos;
    PistonPlatformDescriptor* type = owner->PistonType();
    for (int i = 0; i < kPlatformGuides; i++) {
        const int ref = type ? type->guideRefPoints[i] : -1;
        // A missing guide stands at the platform's position.
        nodes[i] = ref >= 0 && owner->model ? owner->model->GetRefPointWorldPosition(ref) : at;
    }
}

// Without a model the points keep their former values. The type is used without a null check
// because NavPointCount gives 0 when there is none.
void PlatformData::GetNavPointPositions() {
    if (!owner || !owner->model) return;
    PistonPlatformDescriptor* type = owner->PistonType();
    const int n = NavPointCount();
    for (int i = 0; i < n; i++)
        navPoints[i] = owner->model->GetRefPointWorldPosition(type->navRefPoints[i]);
}

// Tests the point in the platform's own space, so a turned platform works too. worldToLocal is
// refreshed only by GetPlatformData, so fetch the data through it first if the platform has moved.
// The box holds a minimum and a size, and both faces count as inside: a minimum of -50 with size
// 100 accepts -50 to 50.
bool PlatformData::IsPointWithinVolume(const OrnVector3& p) const {
    if (!owner || !owner->model) return false;
    const BoundingVolume* box = owner->model->GetBoundingVolume(-1);
    if (!box) return false;
    const OrnVector3 local = worldToLocal.TransformPoint(p);
    const float c[3] = {local.x, local.y, local.z};
    for (int axis = 0; axis < 3; axis++)
        if (!(box->min[axis] <= c[axis] && c[axis] <= box->min[axis] + box->size[axis]))
            return false;
    return true;
}

// Picks among the guide nodes by full distance, height included, unlike GetNearestNode, which
// compares in the horizontal plane. On a tie the lower index wins.
void PlatformData::FindNearestPlatformPoint(OrnVector3 p, OrnVector3* out) const {
    if (!out) return;
    int best = 0;
    float bestSq = (nodes[0] - p).MagnitudeSquared();
    for (int i = 1; i < kPlatformGuides; i++) {
        const float d = (nodes[i] - p).MagnitudeSquared();
        if (d < bestSq) {
            bestSq = d;
            best = i;
        }
    }
    *out = nodes[best];
}

OrnVector3 PlatformData::GetNearestNode(const OrnVector3& p) const {
    int best = 0;
    float bestSq = HorizontalSq(nodes[0], p);
    for (int i = 1; i < kPlatformGuides; i++) {
        const float d = HorizontalSq(nodes[i], p);
        if (d < bestSq) {
            bestSq = d;
            best = i;
        }
    }
    return nodes[best];
}

// Finds the navigation point nearest in the horizontal plane and, if needClear is set, skips those
// where a sphere of the given radius touches something. Returns false and leaves out untouched
// when no point qualifies.
bool PlatformData::GetNearestNavPoint(const OrnVector3& p, bool needClear, float radius,
                                      OrnVector3* out) const {
    const int n = NavPointCount();
    int best = -1;
    float bestSq = 0.0f;
    for (int i = 0; i < n; i++) {
        const float d = HorizontalSq(navPoints[i], p);
        // The cheap distance test comes first, so the collision query is made only for a point
        // that would become the new best.
        if (best >= 0 && !(d < bestSq)) continue;
        if (needClear && OrnCollision_SphereCollide(navPoints[i], radius, nullptr, 0,
                                                    ORN_COLLISION_ALL, kBossSkipMask) > 0)
            continue;
        best = i;
        bestSq = d;
    }
    if (best < 0) return false;
    if (out) *out = navPoints[best];
    return true;
}

// ---- the platform ----

void PistonPlatform::Init() {
    Platform::Init();
    data = PlatformData{};
    data.owner = this;
    data.worldToLocal.SetIdentity();
    shaking = false;
    shakePhase = 0.0f;
    traceShake = System_GetCommandLineParameter("trace", false) != nullptr;
}

// Fills the positions once at load; worldToLocal stays the identity until the first
// GetPlatformData.
void PistonPlatform::LoadDone() {
    Platform::LoadDone();
    data.owner = this;
    data.GetNodePositions();
    data.GetNavPointPositions();
    shaking = false;
    shakePhase = 0.0f;
}

// Recomputes everything from where the platform is now. The pointer leads to a member: it lives as
// long as the platform, and its contents go stale as the platform moves until this is called
// again.
PlatformData* PistonPlatform::GetPlatformData() {
    if (matrix) data.worldToLocal.InverseSimple(matrix);
    data.GetNodePositions();
    data.GetNavPointPositions();
    return &data;
}

void PistonPlatform::Update() {
    Platform::Update();
    if (!shaking || !matrix) return;
    // The phase is an angle. At 60 updates a second it grows by about 0.52, so one bob takes 12
    // updates.
    shakePhase += kTwoPi * kShakeRate * gUpdateTimeDelta;
    // Wrapping keeps the remainder, so the rhythm does not drift. It also marks one full bob,
    // which limits the rumble to once per bob and to when the hero is attached.
    if (shakePhase >= kTwoPi) {
        shakePhase = std::fmod(shakePhase, kTwoPi);
        if (platformObject.IsDorvinAttached())
            OrnRumble_Play(InputDevices(0), 0.1f, 0.1f, kShakeRate * gUpdateTimeDelta, 16, 4.0f);
    }
    platformObject.BeginUpdate();
    // The bob is added to movement.pos each time and never written back, so it cannot build up or
    // disturb the platform's path. The change of matrix stays between BeginUpdate and EndUpdate,
    // and the collision item is updated after it to match the new place.
    OrnVector3 at = movement.pos;
    at.y += kShakeHeight * std::sin(shakePhase);
    matrix->SetTranslation(at);
    if (model) model->SetLocalToWorldDirty();
    platformObject.EndUpdate();
    if (gb.collisionManager && collisionInfo.item)
        gb.collisionManager->ForceUpdate(collisionInfo.item);
}

void PistonPlatform::Message(OrnMessage* message) {
    switch (message->id) {
    case kMsgHeroRestarted:
        Platform::Restart();
        shaking = false;
        shakePhase = 0.0f;
        return;
    case kMsgPistonPlatformData:
        static_cast<Message_PistonPlatformData*>(message)->data = GetPlatformData();
        return;
    case kMsgWaterRiseWarning: {
        // Only a platform about to go down shakes: its next stop lies below it.
        if (waypoints.count <= 0 || !waypoints.points) return;
        const int i = waypoints.current;
        if (i < 0 || i >= waypoints.count) return;
        // Strictly below: a platform at height 300 shakes if its next stop is at 100, but not if
        // it is at 300 or 500.
        if (!(waypoints.points[i].y < movement.pos.y)) return;
        shaking = true;
        // A random starting phase keeps platforms warned by the same message from bobbing in step.
        shakePhase = OrnRand_Float(0.0f, kTwoPi);
        if (traceShake)
            OSReport("piston: %s shaking\n",
                     descriptor && descriptor->name ? descriptor->name : "?");
        return;
    }
    // The warning ends as the movement starts, so the bob is stopped before the base class handles
    // the message.
    case kMsgPlatformStart:
        shaking = false;
        Platform::Message(message);
        return;
    default:
        Platform::Message(message);
    }
}

// ---- the look-ups ----

PlatformData* Mirel_GetPlatform(OrnProp* prop) {
    if (!prop) return nullptr;
    Message_PistonPlatformData ask;
    prop->Message(&ask);
    return ask.data;
}

// Sweeps a sphere of radius 25 from the point to 100 below it and asks the owner of whatever it
// meets. result is filled on a miss as well, so the caller can tell empty air from ground that is
// no platform.
PlatformData* Mirel_GetPlatform(const OrnVector3& p, OrnCollisionResult* result) {
    OrnCollisionResult hit;
    hit.Init();
    const OrnVector3 below(p.x, p.y - kProbeDepth, p.z);
    const bool any = OrnCollision_SweepSphereCollide(p, below, kProbeRadius, &hit,
                                                     ORN_COLLISION_ALL, kBossSkipMask);
    if (result) *result = hit;
    if (!any || !hit.info) return nullptr;
    return Mirel_GetPlatform(hit.info->owner);
}

PlatformData* Mirel_GetDorvinPlatform(OrnCollisionResult* result) {
    Character* hero = gb.HeroCharacter();
    if (!hero) return nullptr;
    OrnCollisionResult first;
    first.Init();
    const OrnVector3 at = hero->GetPosition();
    PlatformData* found = Mirel_GetPlatform(at, &first);
    // Ordinary ground under the hero also ends the search, with null. The second probe is only for
    // when the first met nothing.
    if (found || first.hit) {
        if (result) *result = first;
        return found;
    }
    // Hanging from an edge he has nothing under him: try the ground just behind him.
    OrnVector3 back(0.0f, 0.0f, -1.0f);
    if (hero->matrix) back = hero->matrix->TransformDirection(back);
    // The hero's own backward direction is used, so the probe follows his facing. Standing
    // unturned at the origin, he is probed from (0, 100, -20) down to height 0, which catches a
    // ledge top above his feet.
    const OrnVector3 probe = at + back * kBehindHero + OrnVector3(0.0f, kAboveHero, 0.0f);
    return Mirel_GetPlatform(probe, result);
}

// Compares horizontal distance among platforms whose height is less than 250 from the point's, so
// one far above or below is not chosen for being close on the map.
PlatformData* Mirel_FindNearestPlatform(const OrnVector3& p) {
    OrnSceneManager* scene = gb.sceneManager;
    if (!scene) return nullptr;
    static const char* const kTypes[] = {"Piston_Platform1", "Piston_Platform2"};
    OrnProp* best = nullptr;
    float bestSq = 0.0f;
    for (const char* type : kTypes) {
        OrnPropDescriptor* d = scene->FindDescriptor(type);
        if (!d) continue;
        for (OrnProp* prop = d->firstInstance; prop; prop = prop->nextOfType) {
            if (!prop->matrix) continue;
            const OrnVector3 at = prop->matrix->GetTranslation();
            if (!(std::fabs(at.y - p.y) < kNearestHeight)) continue;
            const float dSq = HorizontalSq(at, p);
            if (best && !(dSq < bestSq)) continue;
            best = prop;
            bestSq = dSq;
        }
    }
    // Only the winner is asked, so the data of the other platforms is not refreshed by this
    // search.
    return best ? Mirel_GetPlatform(best) : nullptr;
}
