// The game's query tools: hits with their owners, a segment against a sphere, floor and
// water probes, node names by their ending, the coarse calendar clock, messages to a prop
// that may be missing, the stick's walk and the "CameraPos" block.
#include "game/physics/gametools.h"

#include <cmath>
#include <cstring>

#include "console/os/os.h"
#include "engine/anim/animation.h"
#include "engine/collision/collision.h"
#include "engine/collision/colray.h"
#include "engine/core/ini.h"
#include "engine/core/str.h"
#include "engine/core/timer.h"
#include "engine/fx/water.h"
#include "engine/render/model.h"
#include "engine/scene/prop.h"

// Turns raw engine queries into answers the game can use directly. The collision probes start from
// a freshly initialised record, let the engine fill it and then convert it: the sphere test copies
// it out together with the owning prop, while both floor probes hand it to FloorOrWater, which
// weighs the floor against the water surface. The "CameraPos" loaders walk a block's child lines
// and finish by making the block's own line the current one.
void GameCollisionResult::Init(const OrnCollisionResult* hit) {
    if (!hit) {
        owner = nullptr;
        point.x = point.y = point.z = 0.0f;
        normal.x = normal.y = normal.z = 0.0f;
        flags = 0;
        colour.Set(0.0f, 0.0f, 0.0f, 0.0f);
        t = 0.0f;
        info = nullptr;
        extra = 0;
        return;
    }
    owner = hit->info ? hit->info->owner : nullptr;
    point = hit->point;
    normal = hit->normal;
    flags = hit->flags;
    colour = hit->colour;
    t = hit->t;
    info = hit->info;
    extra = 0;
}

bool Tools_RayToSphere(const OrnVector3& start, const OrnVector3& end, OrnVector3 centre,
                       float radius, GameCollisionResult* out) {
    OrnCollisionRay ray;
    ray.Init(start, end, 0.0f, 0);
    OrnCollisionResult record;
    // Cleared by hand because GameCollisionResult::Init copies the fourth words too, and they
    // would hold garbage if the query wrote x, y and z alone.
    record.point.w = record.normal.w = 0.0f;
    record.Init();
    bool hit = OrnCollision_RayToSphere(ray, centre, radius, &record);
    if (out) out->Init(&record);
    return hit;
}

// Shared tail of the two floor probes: the floor hit (if any) weighed against the water.
static int FloorOrWater(const OrnVector3& pos, float depth, bool floorHit,
                        const OrnCollisionResult& floor, float* height, bool ignoreWater) {
    float floorY = floorHit ? floor.point.y : 0.0f;
    float waterY = 0.0f;
    if (!ignoreWater && OrnWater_GetHeight(pos, &waterY, depth, 0.0f, nullptr)) {
        int result = kFloorWater;
        float y = waterY;
        // The floor wins a tie: floor 10 with water 10 answers the floor, floor 8 with water 10
        // answers 10 as water. Without a floor hit floorY is a placeholder and must not be
        // compared.
        if (floorHit && !(waterY > floorY)) {
            y = floorY;
            result = (floor.flags & kSurfaceWaterFloor) ? kFloorWater : kFloorSolid;
        }
        if (height) *height = y;
        return result;
    }
    if (!floorHit) return kFloorNone;
    if (height) *height = floorY;
    return kFloorSolid;
}

int Tools_GetFloor(const OrnVector3& pos, float depth, float* height, OrnCollisionMode mode,
                   bool ignoreWater) {
    OrnCollisionResult floor;
    floor.point.w = floor.normal.w = 0.0f;
    floor.Init();
    // The ray starts at pos itself, so floor above pos is missed; a caller expecting rising ground
    // raises pos first, as LineOfSight::TestMovementLOS does.
    OrnVector3 below = pos - OrnVector3(0.0f, depth, 0.0f);
    bool hit = OrnCollision_RayCollide(pos, below, &floor, mode, 0);
    return FloorOrWater(pos, depth, hit, floor, height, ignoreWater);
}

int Tools_SweepSphereFloor(const OrnVector3& pos, float depth, float radius, float* height,
                           OrnCollisionMode mode, bool ignoreWater) {
    OrnCollisionResult floor;
    floor.point.w = floor.normal.w = 0.0f;
    floor.Init();
    // The sphere's centre travels the depth, so it can touch floor beside pos that a ray would
    // miss; the water test still uses pos and depth without the radius.
    OrnVector3 below = pos - OrnVector3(0.0f, depth, 0.0f);
    bool hit = OrnCollision_SweepSphereCollide(pos, below, radius, &floor, mode, 0);
    return FloorOrWater(pos, depth, hit, floor, height, ignoreWater);
}

u16 Tools_GetMatchingNodeIndex(Model* model, const char* text) {
    Animation* anim = model ? model->animation : nullptr;
    // Empty text is refused because it ends every name and would match the first node that has
    // one.
    if (!anim || !text || !text[0]) return 0xFFFF;
    int textLength = int(strlen(text));
    int count = anim->GetNmbrOfNodes();
    for (int i = 0; i < count && i < 0xFFFF; i++) {
        const char* name = anim->GetNodeName(i);
        if (!name) continue;
        // The length test below keeps the offset from going negative. Name "arm_left" (8) and text
        // "LEFT" (4) are compared from offset 4, which matches.
        int length = int(strlen(name));
        // Every suffix of the name has its own length, so only the one as long as the text
        // can equal it.
        if (length >= textLength && Str_CompareIgnoreCase(name + length - textLength, text) == 0)
            return u16(i);
    }
    return 0xFFFF;
}

u32 Tools_GetTimeInSeconds() {
    TimerInfo now;
    Timer_GetSystemTime(&now);
    // Different dates can give the same value: month 1, day 31 and month 2, day 1 both come to
    // 5270400 at midnight.
    return u32(now.month) * 2592000u + u32(now.day) * 86400u + u32(now.hours) * 3600u +
           u32(now.minutes) * 60u + u32(now.seconds);
}

OrnVector3 Tools_NormaliseOrZero(const OrnVector3& v) {
    float lengthSquared = v.x * v.x + v.y * v.y + v.z * v.z;
    // Written so that a vector with a NaN in it gives zero too.
    if (!(lengthSquared > 0.000001f)) return OrnVector3(0.0f, 0.0f, 0.0f);
    return v * (1.0f / std::sqrt(lengthSquared));
}

OrnVector3 Tools_NormaliseOrSame(const OrnVector3& v) {
    const float lengthSquared = v.MagnitudeSquared();
    // A NaN length fails this comparison, so such a vector comes back unchanged, where
    // Tools_NormaliseOrZero gives zero.
    return lengthSquared > 0.000001f ? v * (1.0f / std::sqrt(lengthSquared)) : v;
}

void Tools_SendMessage(OrnProp* to, OrnMessage* msg) {
    if (to) to->Message(msg);
}

void Tools_SendMessage(OrnProp* to, int id) {
    OrnMessage m{id};
    // The message lives on this stack frame, so a receiver must not keep the pointer after Message
    // returns.
    Tools_SendMessage(to, &m);
}

OrnVector3 Tools_StickWalk(OrnVector3 forward, float stickX, float stickY, float speed) {
    OrnVector3 f = forward;
    // Flattened before normalising, so a camera looking down does not slow the walk: (0, -0.8,
    // 0.6) becomes (0, 0, 1).
    f.y = 0.0f;
    const float sq = f.MagnitudeSquared();
    if (sq > 0.000001f) f = f * (1.0f / std::sqrt(sq));
    // A quarter turn on the ground plane: forward (0, 0, 1) gives right (1, 0, 0).
    const OrnVector3 r(f.z, 0.0f, -f.x);
    return f * (speed * stickY) + r * (speed * stickX);
}

bool Tools_LoadCameraPos(OrnIniLine* line, OrnVector3* out) {
    if (!line->IsField("CameraPos")) return false;
    OrnIni* ini = line->owner;
    for (OrnIniLine* l = ini->GetSubLine(line); l; l = ini->PeekNextLine(l))
        l->LoadVector3("pos", out);
    ini->currentLine = line;
    return true;
}

bool Tools_LoadCameraPosStrict(OrnIniLine* line, const char* who, OrnVector4* out) {
    if (!line->IsField("CameraPos")) return false;
    OrnIni* ini = line->owner;
    if (!ini) return true;
    for (OrnIniLine* l = ini->GetSubLine(line); l; l = ini->PeekNextLine(l)) {
        OrnVector3 p;
        // With several valid "pos" lines the last one wins; with none, out keeps what the caller
        // put there.
        if (l->IsField("pos") && l->dataCount == 3 && l->AsVector3(0, &p)) {
            *out = OrnVector4(p.x, p.y, p.z, 0.0f);
        } else {
            const char* field = l->GetFieldName();
            OSReport("Warning: %s: CameraPos line \"%s\" skipped (\"pos\" takes three "
                     "numbers)\n",
                     who, field ? field : "");
        }
    }
    ini->currentLine = line;
    return true;
}
