// The item base (owner record, link pool) and the model item, which asks a shared collision
// model in the sub-object's own space and reports in world space.
#include <cfloat>
#include <cmath>
#include <cstring>

#include "engine/collision/colitem.h"
#include "engine/collision/colmath.h"
#include "engine/collision/colmodel.h"
#include "engine/collision/colservices.h"
#include "engine/core/heap.h"

void OrnCollisionItem::Init(OrnCollisionInfo* owner, int nLinks, u32 itemFlags) {
    stamp = 0;
    next = nullptr;
    flags = itemFlags;
    info = owner;
    if (owner) owner->item = this;
    links = nLinks > 0 ? ORN_NEW OrnCollisionLink[nLinks] : nullptr;
    // The count follows the allocation, not the request: without a pool it is 0, so TakeLink
    // returns null and ReleaseLinks has nothing to walk.
    linkCount = links ? nLinks : 0;
    linksUsed = 0;
}

void OrnCollisionItem::Deinit() {
    // The nodes must leave the cell lists before their memory goes, or their neighbours would
    // point into a freed pool.
    ReleaseLinks();
    if (links) OrnHeap::FreeFromAnyHeap(links, nullptr, 0);
    links = nullptr;
    linkCount = 0;
}

// Nodes go out in array order, so the first linksUsed entries are exactly those in use. The caller
// must splice each one into a list before ReleaseLinks, which follows prev and next without a null
// test.
OrnCollisionLink* OrnCollisionItem::TakeLink() {
    if (linksUsed >= linkCount) return nullptr;
    OrnCollisionLink* link = &links[linksUsed++];
    link->item = this;
    return link;
}

void OrnCollisionItem::ReleaseLinks() {
    for (int i = 0; i < linksUsed; i++) {
        OrnCollisionLink* link = &links[i];
        // The lists are circular round a sentinel, so both neighbours exist even when this is the
        // only node.
        link->prev->next = link->next;
        link->next->prev = link->prev;
        link->prev = link->next = nullptr;
    }
    linksUsed = 0;
}

// ---- model item ----

static float AxisLength(const Matrix& m, int row) {
    return std::sqrt(m.m[row][0] * m.m[row][0] + m.m[row][1] * m.m[row][1] +
                     m.m[row][2] * m.m[row][2]);
}

void OrnCollisionModelItem::Place() {
    Matrix now;
    OrnCollision_SubObjectLocalToWorld(model, subObject, &now);
    // Most items stand still while the world is refreshed (some props refresh it several times
    // a frame), so the inverse and the bounds are worked out again only when the placement
    // changed: for the same matrix they would come out the same.
    if (placed && memcmp(&now, &placement, sizeof(Matrix)) == 0) return;
    placement = now;
    placed = true;
    inversePlacement.Inverse(&placement);
    OrnCollision_CalcAABB(&placement, collisionModel->GetBounds(), &bounds);
}

void OrnCollisionModelItem::Init(OrnCollisionModel* cm, Model* m, int sub, OrnCollisionMode,
                                 OrnCollisionInfo* owner, int nLinks, u32 itemFlags) {
    OrnCollisionItem::Init(owner, nLinks, itemFlags);
    model = m;
    subObject = sub;
    collisionModel = cm;
    // Clearing placed makes Place do its full work even if the stored matrix happens to match.
    // Place reads the three members set above, so they come first.
    placed = false;
    Place();
    // A sphere under uneven scale is no sphere in local space, so LocaliseRay uses the smallest
    // axis scale to get one that encloses the true shape. Scales 2, 1 and 0.5 give a factor of 1 /
    // 0.5 = 2, and a world radius of 3 becomes 6. A scale of 0 gives a factor of 0, not a division
    // by zero.
    float smallest = AxisLength(placement, 0);
    for (int row = 1; row < 3; row++) {
        float len = AxisLength(placement, row);
        if (len < smallest) smallest = len;
    }
    inverseSmallestScale = smallest > 0.0f ? 1.0f / smallest : 0.0f;
}

void OrnCollisionModelItem::Update() {
    if (model) Place();
}

OrnCollisionRay OrnCollisionModelItem::LocaliseRay(const OrnCollisionRay& world) {
    OrnCollisionRay local;
    local.Init(ColTransformPoint(world.start, inversePlacement),
               ColTransformPoint(world.end, inversePlacement), world.radius * inverseSmallestScale,
               world.skipMask);
    return local;
}

// The collision model held the placement during the test, so the record is already in world
// space.
void OrnCollisionModelItem::ToWorldResult(const OrnCollisionResult& local,
                                          OrnCollisionResult* world) {
    *world = local;
}

bool OrnCollisionModelItem::LocalTest(const OrnCollisionRay& ray, OrnCollisionResult* result,
                                      bool sweep) {
    if (!model) return false;
    OrnCollisionRay local = LocaliseRay(ray);
    // The test writes into a scratch record, so the caller's record changes only on a hit.
    OrnCollisionResult scratch{};
    scratch.Init();
    // The collision model is shared by the items that use the same file, so the placement is lent
    // for one test and taken back straight after. A new return path between the two calls would
    // have to clear it too.
    collisionModel->SetWorldSpace(&placement, &ray);
    bool hit = sweep ? collisionModel->SweepSphereTest(local, &scratch)
                     : collisionModel->RayTest(local, &scratch);
    collisionModel->SetWorldSpace(nullptr, nullptr);
    if (hit) {
        ToWorldResult(scratch, result);
        result->info = info;
        result->flags |= flags;
    }
    return hit;
}

bool OrnCollisionModelItem::RayCollide(const OrnCollisionRay& ray, OrnCollisionResult* result) {
    return LocalTest(ray, result, false);
}

bool OrnCollisionModelItem::SweepSphereCollide(const OrnCollisionRay& ray,
                                               OrnCollisionResult* result) {
    return LocalTest(ray, result, true);
}

int OrnCollisionModelItem::SphereCollide(const OrnCollisionRay& ray, OrnCollisionResult* results,
                                         int room) {
    if (!model) return 0;
    OrnCollisionRay local = LocaliseRay(ray);
    collisionModel->SetWorldSpace(&placement, &ray);
    int n = collisionModel->SphereTest(local, results, room);
    collisionModel->SetWorldSpace(nullptr, nullptr);
    for (int i = 0; i < n; i++) {
        // The records already stand in the caller's array, so each is copied onto itself before
        // the owner and flags are filled in.
        ToWorldResult(results[i], &results[i]);
        results[i].info = info;
        results[i].flags |= flags;
    }
    return n;
}

bool OrnCollisionModelItem::GetVerts(u32 triangle, OrnVector3* out) {
    if (!model) return false;
    collisionModel->SetWorldSpace(&placement, nullptr);
    bool ok = collisionModel->GetVerts(triangle, out);
    collisionModel->SetWorldSpace(nullptr, nullptr);
    return ok;
}
