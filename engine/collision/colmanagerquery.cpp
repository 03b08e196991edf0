// The collision manager's queries: the nearest contact of a ray or a swept sphere, and the
// contacts of a sphere at rest, over the zone models and the items of the cells that the
// query's box covers; and the triangle and colour behind a contact.
#include <cfloat>
#include <cstring>

#include "engine/collision/colmanager.h"
#include "engine/collision/colmath.h"
#include "engine/collision/colmodel.h"
#include "engine/collision/colservices.h"

// The query stamp shared by all managers: an item already looked at by the running query
// (through another cell) carries it and is passed over.
static u32 testID = 1;

// Records where a contact was found, which is what GetTriVerts later needs to reach its triangle
// again. Zone contacts pass cell -1, stored as 65535; their kind sends the lookup to a zone model,
// so that cell is not read.
static void StoreItemInfo(OrnCollisionResult* result, int cell, OrnCollisionMode kind, int slot) {
    if (!result) return;
    result->cell = u16(cell);
    result->kind = u8(kind);
    result->slot = u32(slot);
}

// Keeps the nearest contact so far together with the zone it belongs to. The return value is hit
// itself, not whether the candidate won, so a caller learns of a contact even when a nearer one is
// already held.
static bool UpdateBestResult(OrnCollisionModel* model, bool hit,
                             const OrnCollisionResult& candidate, OrnCollisionResult* best,
                             OrnCollisionModel*& bestModel, int cell, OrnCollisionMode kind,
                             int slot) {
    // On equal t the later candidate wins. Zones are tested before items, so an item touching a
    // zone surface at the same t takes the contact.
    if (hit && candidate.t <= best->t) {
        *best = candidate;
        bestModel = model;
        StoreItemInfo(best, cell, kind, slot);
    }
    return hit;
}

void OrnCollision_GetVertexColorFromPoly(const OrnVector3* verts, OrnVector4* colours) {
    for (int i = 0; i < 3; i++) {
        u8 c[4];
        // The fourth word is declared as a float but holds four colour bytes, so it is copied
        // bytewise and never read as a number. A byte of 51 becomes 0.2, and 255 becomes 1.
        memcpy(c, &verts[i].w, 4);
        colours[i].Set(c[0] / 255.0f, c[1] / 255.0f, c[2] / 255.0f, c[3] / 255.0f);
    }
}

static OrnVector4 Lerp4(const OrnVector4& a, const OrnVector4& b, float s) {
    return OrnVector4(a.x + (b.x - a.x) * s, a.y + (b.y - a.y) * s, a.z + (b.z - a.z) * s,
                      a.w + (b.w - a.w) * s);
}

// The colour where the line from P0 through p meets the edge P1-P2, then mixed back towards
// P0 by p's place on that line.
OrnVector4 InterpolateVertexColor(const OrnVector3& p, const OrnVector3* v, const OrnVector4* c) {
    OrnVector3 e1 = v[1] - v[0], e2 = v[2] - v[0], d = p - v[0];
    OrnVector3 n = ColCross(e2, e1);
    // m lies in the triangle's plane at right angles to the line from P0 to p, so its products
    // with e1 and e2 are scaled signed distances of P1 and P2 from that line. Their ratio tells
    // where the line cuts the edge. With P0 (0,0,0), P1 (4,0,0), P2 (0,4,0) and p (1,1,0), me1 is
    // -64 and me2 is 64, so s is 0.5 and q is (2,2,0).
    OrnVector3 m = ColCross(d, n);
    float me1 = Dot(m, e1), me2 = Dot(m, e2);
    float div = me1 - me2;
    // A point on P0 or a triangle without area gives a zero divisor; s then falls back to 0, which
    // picks P1.
    float s = ColClamp01(div != 0.0f ? me1 / div : 0.0f);
    OrnVector3 q = v[1] + (v[2] - v[1]) * s;
    OrnVector4 cq = Lerp4(c[1], c[2], s);
    OrnVector3 f = q - v[0];
    float ff = Dot(f, f);
    // The projection of d on the line from P0 to q, as a fraction of its length. In the example it
    // is 4 / 8 = 0.5, so the result is half P0's colour and a quarter each of the other two. At P0
    // itself u is 0 and only P0's colour remains.
    float u = ColClamp01(ff != 0.0f ? Dot(f, d) / ff : 0.0f);
    return Lerp4(c[0], cq, u);
}

OrnVector4 GetInterpolatedColorFromPoly(const OrnVector3& point, const OrnVector3* v) {
    OrnVector4 colours[3];
    OrnCollision_GetVertexColorFromPoly(v, colours);
    return InterpolateVertexColor(point, v, colours);
}

// Decides whether the running query should test an item, with the cheap checks first. It changes
// the item's stamp although the method is const.
bool OrnCollisionManager::Eligible(OrnCollisionItem* item, const OrnCollisionRay& ray) const {
    if (item->stamp == testID) return false;
    // Stamped before the other checks, so an item they reject is not checked again when it turns
    // up in another cell.
    item->stamp = testID;
    if (item->flags & ray.skipMask) return false;
    OrnCollisionAABB box{ray.boxMin, ray.boxMax};
    if (!item->bounds.Overlaps(box)) return false;
    OrnCollisionInfo* info = item->info;
    if (info && !info->enabled) return false;
    // With a scene manager, an item that has an info record also needs an owner that is in play.
    // Items without a record skip this check.
    if (sceneManager && info)
        return info->owner != nullptr && OrnCollision_PropInPlay(sceneManager, info->owner);
    return true;
}

template <typename Fn>
void OrnCollisionManager::VisitGridItems(const OrnCollisionRay& ray, OrnCollisionMode mode,
                                         Fn&& fn) {
    // A new number makes the stamps of the previous query stale at once, without touching the
    // items. For the same reason fn must not start another query: that would change the number in
    // mid-walk, and items already seen would be visited again.
    testID++;
    if (!cells || !anyLinked) return;
    int c0, r0, c1, r1;
    FindGridOverlap(OrnCollisionAABB{ray.boxMin, ray.boxMax}, &c0, &r0, &c1, &r1);
    for (int row = r0; row <= r1; row++)
        for (int col = c0; col <= c1; col++) {
            // The overlap is clamped to the grid, so the cell is always one of its own.
            int cell = col + row * cellsPerSide;
            // The kinds 1 and 2 serve both as bits of mode and, less one, as index into the cell's
            // lists.
            for (int kind = 1; kind <= 2; kind++) {
                if (!(mode & kind)) continue;
                OrnCollisionLink* sentinel = &cells[cell].lists[kind - 1];
                int slot = 0;
                // slot counts every link, including those of items that are passed over, because
                // ItemAt finds the item again by counting links from the sentinel.
                for (OrnCollisionLink* l = sentinel->next; l != sentinel; l = l->next, slot++) {
                    OrnCollisionItem* item = l->item;
                    if (!Eligible(item, ray)) continue;
                    // An item whose bounds overlap no zone is never handed to fn.
                    for (int z = 0; z < zoneCount; z++) {
                        OrnCollisionModel* zone = zoneModels[z];
                        if (!item->bounds.Overlaps(zone->GetBounds())) continue;
                        if (fn(item, zone, cell, kind, slot)) return;
                    }
                }
            }
        }
}

template <bool Sweep>
bool OrnCollisionManager::NearestCollide(const OrnCollisionRay& ray, OrnCollisionResult* result,
                                         OrnCollisionMode mode) {
    // Of best's initial values only t is read: a contact overwrites the whole record before
    // it is handed on.
    OrnCollisionResult best, scratch;
    // The largest float lets the first contact in, whatever its t.
    best.t = FLT_MAX;
    scratch.Clear();
    OrnCollisionModel* bestModel = nullptr;
    bool found = false;
    if (OrnCollision_TestsZones(mode)) {
        for (int i = 0; i < zoneCount; i++) {
            OrnCollisionModel* m = zoneModels[i];
            bool hit = Sweep ? m->SweepSphereTest(ray, &scratch) : m->RayTest(ray, &scratch);
            if (UpdateBestResult(m, hit, scratch, &best, bestModel, -1,
                                 OrnCollisionMode(ORN_COLLISION_KIND_ZONE), 0))
                found = true;
        }
    }
    VisitGridItems(
        ray, mode,
        [&](OrnCollisionItem* item, OrnCollisionModel* zone, int cell, int kind, int slot) {
            bool hit =
                Sweep ? item->SweepSphereCollide(ray, &scratch) : item->RayCollide(ray, &scratch);
            if (UpdateBestResult(zone, hit, scratch, &best, bestModel, cell, OrnCollisionMode(kind),
                                 slot))
                found = true;
            // Never stops the walk early, since a later cell may hold a nearer contact.
            return false;
        });
    // A null result is allowed when the caller only wants to know whether something was hit.
    if (found && result) {
        *result = best;
        // Set here because a triangle's face contact in a sweep can come back with the flag clear.
        result->hit = true;
        ColNormaliseInPlace(result->normal);
        OrnVector3 verts[3];
        // A zone contact needs bestModel, as its triangle number counts within that model; an item
        // contact is found through its cell and slot.
        if (GetTriVerts(bestModel, *result, verts))
            result->colour = GetInterpolatedColorFromPoly(result->point, verts);
    }
    return found;
}

bool OrnCollisionManager::RayCollide(const OrnVector3& start, const OrnVector3& end,
                                     OrnCollisionResult* result, OrnCollisionMode mode,
                                     int skipMask) {
    OrnCollisionRay ray;
    ray.Init(start, end, 0.0f, u32(skipMask));
    return NearestCollide<false>(ray, result, mode);
}

bool OrnCollisionManager::SweepSphereCollide(const OrnVector3& start, const OrnVector3& end,
                                             float radius, OrnCollisionResult* result,
                                             OrnCollisionMode mode, int skipMask) {
    OrnCollisionRay ray;
    ray.Init(start, end, radius, u32(skipMask));
    return NearestCollide<true>(ray, result, mode);
}

// Gathers contacts instead of choosing the nearest. Zones fill the array first, and the query ends
// as soon as room is used up, so the records kept are the first found, not the closest.
int OrnCollisionManager::SphereCollide(const OrnVector3& centre, float radius,
                                       OrnCollisionResult* results, int room, OrnCollisionMode mode,
                                       int skipMask) {
    if (!results || room < 1) return 0;
    OrnCollisionRay ray;
    ray.Init(centre, centre, radius, u32(skipMask));
    int count = 0;
    if (OrnCollision_TestsZones(mode)) {
        for (int i = 0; i < zoneCount; i++) {
            OrnCollisionModel* m = zoneModels[i];
            // Each test writes straight into the free tail of the caller's array. With room 8 and
            // 3 contacts stored, the next zone gets results + 3 and a limit of 5.
            int n = m->SphereTest(ray, results + count, room - count);
            count += UpdateSphereResults(m, n, results + count, -1,
                                         OrnCollisionMode(ORN_COLLISION_KIND_ZONE), 0);
            if (count >= room) return count;
        }
    }
    VisitGridItems(
        ray, mode,
        [&](OrnCollisionItem* item, OrnCollisionModel* zone, int cell, int kind, int slot) {
            int n = item->SphereCollide(ray, results + count, room - count);
            count +=
                UpdateSphereResults(zone, n, results + count, cell, OrnCollisionMode(kind), slot);
            return count >= room;
        });
    return count;
}

int OrnCollisionManager::UpdateSphereResults(OrnCollisionModel* model, int n,
                                             OrnCollisionResult* results, int cell,
                                             OrnCollisionMode kind, int slot) {
    for (int i = 0; i < n; i++) {
        OrnCollisionResult* r = &results[i];
        // Must come before GetTriVerts, which reads the kind, cell and slot stored here.
        StoreItemInfo(r, cell, kind, slot);
        r->hit = true;
        ColNormaliseInPlace(r->normal);
        OrnVector3 verts[3];
        if (GetTriVerts(model, *r, verts))
            r->colour = GetInterpolatedColorFromPoly(r->point, verts);
    }
    return n;
}

// The item a result designates: the link at its slot in its cell's list. A list that no
// longer reaches the slot designates nothing.
static OrnCollisionItem* ItemAt(OrnCollisionLink* sentinel, u32 slot) {
    if (!sentinel) return nullptr;
    OrnCollisionLink* l = sentinel->next;
    // Slot 0 is the first link after the sentinel. The position holds only while the list is
    // unchanged, so results should be resolved before items are relinked.
    for (u32 i = 0; i < slot && l != sentinel; i++)
        l = l->next;
    return l != sentinel ? l->item : nullptr;
}

bool OrnCollisionManager::GetTriVerts(OrnCollisionModel* zoneModel,
                                      const OrnCollisionResult& result, OrnVector3* verts) {
    if (result.kind == ORN_COLLISION_KIND_ZONE)
        return zoneModel ? zoneModel->GetVerts(result.tri, verts) : false;
    if (result.kind == ORN_COLLISION_STATIC || result.kind == ORN_COLLISION_DYNAMIC) {
        OrnCollisionItem* item = ItemAt(CellList(result.cell, result.kind), result.slot);
        return item ? item->GetVerts(result.tri, verts) : false;
    }
    return false;
}

bool OrnCollisionManager::GetTriVerts(const OrnCollisionResult& result, OrnVector3* verts) {
    if (result.kind == ORN_COLLISION_KIND_ZONE) {
        // The record does not say which zone it came from, so the zones are searched in load order
        // for one that contains the point and has the triangle.
        for (int i = 0; i < zoneCount; i++)
            if (zoneModels[i]->GetBounds().Contains(result.point) &&
                zoneModels[i]->GetVerts(result.tri, verts))
                return true;
        return false;
    }
    // The zone model can be null here because zone contacts were dealt with above.
    return GetTriVerts(nullptr, result, verts);
}
