#include "game/framework/dropshadow.h"

#include <cstring>

#include "console/os/os.h"
#include "engine/collision/collision.h"
#include "engine/core/tempmem.h"
#include "engine/fx/fxmem.h"
#include "engine/render/blitter.h"
#include "engine/render/material.h"
#include "engine/render/model.h"
#include "engine/render/view.h"
#include "engine/scene/propdescriptor.h"
#include "game/framework/gameglobals.h"
#include "game/physics/gametools.h"
#include "game/physics/watervolume.h"

namespace {

// The ray of both ways of adding starts a little above the point and reaches 2000 below it.
const float kRayDepth = 2000.0f;
const float kCastDownRayLift = 1.0f;
const float kListRayLift = 10.0f;

void ResolveIndexes(Model* model, const DropShadowNode* table, int count) {
    for (int i = 0; i < count; i++)
        table[i].nodeIndex =
            model ? Tools_GetMatchingNodeIndex(model, table[i].nodeName) : u32(kDropShadowNoNode);
}

} // namespace

// ---- node lists ----

int DropShadow_CountNodes(const DropShadowNode* table) {
    int n = 0;
    if (table)
        while (table[n].nodeName)
            n++;
    return n;
}

void DropShadowNodeList::Init(Model* model, const DropShadowNode* table) {
    nodes = table;
    ownsNodes = false;
    count = DropShadow_CountNodes(table);
    ResolveIndexes(model, table, count);
}

void DropShadowNodeList::InitDuplicate(Model* model, const DropShadowNode* table) {
    // A list set up before (an actor matched by two registrations) lets its copy go first.
    Deinit();
    int n = DropShadow_CountNodes(table);
    DropShadowNode* copy =
        static_cast<DropShadowNode*>(Orn_HeapAlloc(int(sizeof(DropShadowNode)) * (n + 1)));
    if (!copy) {
        OSReport("DropShadowNodeList: no memory for a copy of %d nodes; no shadow\n", n);
        return;
    }
    for (int i = 0; i < n; i++) {
        copy[i].nodeName = table[i].nodeName;
        copy[i].size = table[i].size;
        copy[i].alpha = table[i].alpha;
    }
    copy[n] = DropShadowNode{nullptr, 0.0f, 0.0f, 0};
    ResolveIndexes(model, copy, n);
    nodes = copy;
    count = n;
    ownsNodes = true;
}

void DropShadowNodeList::Deinit() {
    if (ownsNodes) Fx_Free(const_cast<DropShadowNode*>(nodes));
    nodes = nullptr;
    count = 0;
    ownsNodes = false;
}

// ---- placement ----

void DropShadow_BuildPlacement(const OrnVector3& n, const OrnVector3& t, Matrix* out) {
    // Z = world X cross n = (0, -n.z, n.y), normalised; X = n cross Z.
    OrnVector3 z(0.0f, -n.z, n.y);
    float zz = z.MagnitudeSquared();
    if (zz <= 1e-6f)
        z = OrnVector3(0.0f, 0.0f, 0.0f);
    else
        z = z * (1.0f / std::sqrt(zz));
    OrnVector3 x(n.y * z.z - n.z * z.y, n.z * z.x - n.x * z.z, n.x * z.y - n.y * z.x);
    const OrnVector3 rows[4] = {x, n, z, t};
    for (int r = 0; r < 4; r++) {
        out->m[r][0] = rows[r].x;
        out->m[r][1] = rows[r].y;
        out->m[r][2] = rows[r].z;
        out->m[r][3] = r == 3 ? 1.0f : 0.0f;
    }
}

// ---- the shadow prop ----

void DropShadow::LoadDone() {
    OrnProp::LoadDone();
    records = static_cast<DropShadowBlob*>(
        Orn_HeapAlloc(int(sizeof(DropShadowBlob)) * kDropShadowMaxBlobs));
    if (!records) {
        OSReport("DropShadow: no memory for %d blobs; no shadows are drawn\n", kDropShadowMaxBlobs);
        cursor = end = nullptr;
        return;
    }
    end = records + kDropShadowMaxBlobs;
    cursor = end;
    if (descriptor && !descriptor->material)
        OSReport("DropShadow: %s has no material; blobs are drawn without one\n",
                 descriptor->name ? descriptor->name : "?");
}

void DropShadow::Deinit() {
    OrnProp::Deinit();
    Fx_Free(records);
    records = cursor = end = nullptr;
}

void DropShadow::Reset() {
    OrnProp::Reset();
    cursor = end;
}

DropShadowBlob* DropShadow::TakeBlob() {
    if (cursor > records) return --cursor;
    return nullptr;
}

void DropShadow::AddCastDown(const OrnVector3& point, float size, float intensity,
                             float fadeDistance) {
    if (!gb.dropShadowsOn) return;
    OrnVector3 start(point.x, point.y + kCastDownRayLift, point.z);
    OrnVector3 stop(point.x, point.y - kRayDepth, point.z);
    OrnCollisionResult hit;
    hit.Init();
    if (!OrnCollision_RayCollide(start, stop, &hit, ORN_COLLISION_ALL, 0)) return;
    if (hit.normal.y < kDropShadowMinNormalY) return;
    DropShadowBlob* blob = TakeBlob();
    if (!blob) return;
    OrnVector3 at(hit.point.x, hit.point.y + 1.0f, hit.point.z);
    DropShadow_BuildPlacement(hit.normal, at, &blob->placement);
    if (fadeDistance != 0.0f) {
        float d2 = (point - at).MagnitudeSquared();
        float f = 1.0f - d2 / (fadeDistance * fadeDistance);
        size *= f < 0.0f ? 0.0f : (f > 1.0f ? 1.0f : f);
    }
    blob->size = size;
    blob->intensity = intensity;
}

// The ground under a node: the ray's floor hit, or the water surface when the ray ends in
// water that its start lies above and the floor (if any) lies below. A ray that hits ends at
// its hit: shallow water is found from the floor under it.
static bool FindGround(const OrnVector3& p, OrnCollisionMode mode, OrnVector3* point,
                       OrnVector3* normal) {
    OrnVector3 start(p.x, p.y + kListRayLift, p.z);
    OrnVector3 stop(p.x, p.y - kRayDepth, p.z);
    OrnCollisionResult hit;
    hit.Init();
    bool floor = OrnCollision_RayCollide(start, stop, &hit, mode, 0);
    // The ray ends where it stopped: at its hit, or at its full length without one.
    float h = 0.0f;
    bool water = WaterVolume::IsWithin(floor ? hit.point : stop, &h, nullptr) && start.y > h;
    if (water && (!floor || hit.point.y < h)) {
        *point = OrnVector3(p.x, h, p.z);
        *normal = OrnVector3(0.0f, 1.0f, 0.0f);
        return true;
    }
    if (!floor) return false;
    *point = hit.point;
    *normal = hit.normal;
    return true;
}

void DropShadow::AddList(Model* model, DropShadowNodeList* list, float sizeScale, float alphaScale,
                         float skip, OrnCollisionResult* ground, OrnCollisionMode mode) {
    if (!gb.dropShadowsOn || !model || !list || !list->nodes) return;
    int n = list->count - int(skip);
    if (n <= 0) return;
    bool known = false;
    OrnVector3 g(0.0f, 0.0f, 0.0f), gn(0.0f, 1.0f, 0.0f);
    Matrix placement;
    for (int i = 0; i < n; i++) {
        const DropShadowNode& node = list->nodes[i];
        if (node.nodeIndex == kDropShadowNoNode) continue;
        OrnVector3 p = model->GetNodeWorldPosition(int(node.nodeIndex));
        if (!known) {
            if (ground) {
                g = ground->point;
                gn = ground->normal;
            } else if (!FindGround(p, mode, &g, &gn)) {
                return;
            }
            // Steeper ground than a blob lies on: nothing more in this call, as for a single
            // blob (this also keeps the height of later nodes, which divides by n.y, finite).
            if (gn.y < kDropShadowMinNormalY) return;
            DropShadow_BuildPlacement(gn, g, &placement);
            known = true;
        } else {
            // On the ground plane under the node, one unit up.
            float y = g.y - (gn.x * (p.x - g.x) + gn.z * (p.z - g.z)) / gn.y + 1.0f;
            placement.SetTranslation(OrnVector3(p.x, y, p.z));
        }
        DropShadowBlob* blob = TakeBlob();
        if (!blob) continue;
        blob->placement = placement;
        blob->size = sizeScale * node.size;
        blob->intensity = alphaScale * node.alpha;
    }
}

void DropShadow_BuildQuad(const DropShadowBlob& blob, Blitter_TriStrip out[4]) {
    const float s = blob.size;
    const float c = blob.intensity * blob.intensity;
    const float corners[4][4] = {
        {-s, -s, 0.0f, 0.0f}, {s, -s, 1.0f, 0.0f}, {-s, s, 0.0f, 1.0f}, {s, s, 1.0f, 1.0f}};
    for (int k = 0; k < 4; k++) {
        out[k].position[0] = corners[k][0];
        out[k].position[1] = 1.0f;
        out[k].position[2] = corners[k][1];
        out[k].colour[0] = out[k].colour[1] = out[k].colour[2] = c;
        out[k].colour[3] = 1.0f;
        out[k].u = corners[k][2];
        out[k].v = corners[k][3];
    }
}

void DropShadow::Draw() {
    View* view = View::pCurrentView;
    if (descriptor && descriptor->material)
        descriptor->material->Use();
    else
        Material::UseNone(-1);
    for (DropShadowBlob* b = cursor; b < end && view; b++) {
        view->SetLocalToWorldMatrix(&b->placement);
        Blitter_TriStrip strip[4];
        DropShadow_BuildQuad(*b, strip);
        strip[0].Draw(4, 0.0f);
    }
    cursor = end;
    if (view) view->SetLocalToWorldMatrix(nullptr);
}
