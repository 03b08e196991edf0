// Terrain groups, the box trees over terrain sub-objects and static props, and terrain
// drawing.
#include <cmath>
#include <cstring>

#include "console/os/os.h"
#include "engine/core/heap.h"
#include "engine/core/str.h"
#include "engine/render/boundingvolume.h"
#include "engine/scene/propdescriptor.h"
#include "engine/scene/scenemanager.h"
#include "engine/scene/sceneservices.h"

// Two slots more than the entry limit: the count in front and the 65535 terminator behind.
// DrawTerrain refills this one array for each model that has a tree, so its contents last only
// until the next such model.
u16 OrnSceneManager::terrainSubObjects[kSceneTerrainSubObjectsMax + 2];

Model* OrnSceneManager::AddTerrainModel(const char* name, int group, float drawDistance) {
    if (group < 0 || group >= kSceneTerrainGroups) {
        OSReport("OrnSceneManager: terrain %s: no terrain group %d\n", name ? name : "", group);
        return nullptr;
    }
    // A null name gives no model here, so the code after the check below can print name directly.
    Model* model = OrnScene_ModelCreate(name, nullptr);
    if (!model) {
        OSReport("OrnSceneManager: terrain model %s could not be made\n", name ? name : "");
        return nullptr;
    }
    const OrnSceneServices& s = OrnScene_Services();
    if (s.modelSetRenderTypeOverride) s.modelSetRenderTypeOverride(model, 3);
    OrnTerrainEntry* e = ORN_NEW OrnTerrainEntry();
    if (!e) {
        OSReport("OrnSceneManager: no memory for terrain %s\n", name);
        // No entry holds the model yet, so it has to be destroyed here or it would leak.
        OrnScene_ModelDestroy(model);
        return nullptr;
    }
    e->tree.Clear();
    e->model = model;
    e->word = 1;
    e->drawDistance = drawDistance;
    e->groupMask = 1;
    // The head is a sentinel in a circular list, so linking in before it appends at the tail and
    // DrawTerrain draws in the order of adding.
    OrnTerrainEntry* head = &terrainModel[group];
    e->next = head;
    e->prev = head->prev;
    head->prev->next = e;
    head->prev = e;
    return model;
}

// Searches the groups in order and marks only the first entry whose model name matches. Bits add
// up over calls: an entry put in swap groups 1 and 3 is drawn while either is on.
void OrnSceneManager::SetTerrainGroupMask(const char* modelName, unsigned swapGroup) {
    if (!modelName || swapGroup >= kMaxSwapGroups) return;
    for (OrnTerrainEntry& head : terrainModel) {
        for (OrnTerrainEntry* e = head.next; e != &head; e = e->next) {
            const char* name = OrnScene_ModelName(e->model);
            if (name && Str_CompareIgnoreCase(name, modelName) == 0) {
                e->groupMask |= 1u << (kSwapGroupFirstBit + swapGroup);
                return;
            }
        }
    }
}

// Moves the descriptor's box through the prop's matrix and takes the axis-aligned box around the
// result. A prop without a bounding volume or matrix gets an all-zero box.
void OrnSceneManager::CalcBoundingBox(OrnProp* prop, BoundingVolume* out) {
    memset(out, 0, sizeof(*out));
    const BoundingVolume* bv = prop->descriptor->boundingVolume;
    const Matrix* m = prop->matrix;
    if (!bv || !m) return;
    float lo[3] = {0, 0, 0}, hi[3] = {0, 0, 0};
    for (int corner = 0; corner < 8; corner++) {
        float p[3];
        // The corner's bits choose min or max per axis: corner 5 (binary 101) takes the far x, the
        // near y and the far z.
        for (int i = 0; i < 3; i++)
            p[i] = bv->min[i] + ((corner >> i) & 1 ? bv->size[i] : 0.0f);
        for (int c = 0; c < 3; c++) {
            float v = p[0] * m->m[0][c] + p[1] * m->m[1][c] + p[2] * m->m[2][c] + m->m[3][c];
            // Corner 0 seeds both limits; otherwise their starting zeros would pull the origin
            // into the box.
            if (corner == 0 || v < lo[c]) lo[c] = v;
            if (corner == 0 || v > hi[c]) hi[c] = v;
        }
    }
    float d2 = 0.0f;
    for (int i = 0; i < 3; i++) {
        out->min[i] = lo[i];
        out->size[i] = hi[i] - lo[i];
        d2 += out->size[i] * out->size[i];
    }
    // Half the diagonal: a box of size 2, 4, 4 has d2 = 36 and radius 3.
    out->radius = 0.5f * std::sqrt(d2);
}

static void SetLeafBox(SMNode* node, const BoundingVolume* bv) {
    for (int i = 0; i < 3; i++) {
        node->min[i] = bv ? bv->min[i] : 0.0f;
        node->extent[i] = bv ? bv->size[i] : 0.0f;
    }
}

// Rebuilds all the trees from the current boxes. Leaves are filled before LinkUp, which needs
// their boxes in place.
void OrnSceneManager::Optimise() {
    for (OrnTerrainEntry& head : terrainModel) {
        for (OrnTerrainEntry* e = head.next; e != &head; e = e->next) {
            e->tree.Deinit();
            int count = OrnScene_ModelSubObjectCount(e->model);
            // An entry left without a tree is drawn whole by DrawTerrain.
            if (count < 2 || !e->tree.Init(count)) continue;
            for (int i = 0; i < count; i++) {
                SMNode& leaf = e->tree.nodes[i];
                SetLeafBox(&leaf, OrnScene_ModelBoundingVolume(e->model, i));
                // Stored one up, so sub-object 0 has payload 1; VisitTerrainNode takes the one off
                // again.
                leaf.payload = uintptr_t(i + 1);
                leaf.drawDistance = e->drawDistance;
            }
            e->tree.LinkUp();
        }
    }
    staticPropTree.Deinit();
    if (staticPropTree.Init(staticPropArray.count)) {
        int i = 0;
        OrnProp* head = &staticPropArray.head;
        for (OrnProp* p = head->listNext; p != head && i < staticPropTree.leafCount;
             p = p->listNext, i++) {
            SMNode& leaf = staticPropTree.nodes[i];
            BoundingVolume box;
            CalcBoundingBox(p, &box);
            SetLeafBox(&leaf, &box);
            // This leaf holds the prop's address, not an index as terrain leaves do; UpdateProps
            // reads it back to reach the prop.
            leaf.payload = reinterpret_cast<uintptr_t>(p);
            leaf.drawDistance = p->descriptor->maxDrawDist;
        }
        staticPropTree.LinkUp();
    }
    optimised = true;
}

// ---- drawing ----

struct TerrainVisit {
    OrnSceneView view;
    int count;
    bool reportedFull;
};

// The box goes to the test with the view-projection matrix alone, so node boxes must be in world
// space.
static int TestNode(SMNode* node, Matrix* viewProjection) {
    BoundingVolume bv;
    memset(&bv, 0, sizeof(bv));
    for (int i = 0; i < 3; i++) {
        bv.min[i] = node->min[i];
        bv.size[i] = node->extent[i];
    }
    return OrnScene_TrivialRejectTest(&bv, viewProjection);
}

// Bit 0 of flags says that an ancestor was wholly inside the view, which spares the nodes below it
// their box tests.
static void VisitTerrainNode(SMNode* node, int flags, TerrainVisit* v) {
    int test = 0;
    if (!(flags & 1)) {
        test = TestNode(node, &v->view.viewProjection);
        if (test == 0) return;
        if (test == 1) flags |= 1;
    }
    if (node->IsLeaf()) {
        const OrnVector3& cam = v->view.cameraPosition;
        float camera[3] = {cam.x, cam.y, cam.z};
        float d2 = 0.0f;
        for (int i = 0; i < 3; i++) {
            // Distance is measured to the box centre, not its nearest face: with min 0, extent 10
            // and the camera at -20 on one axis and level on the others, d2 is 625, so a draw
            // distance of 20 (400) drops it.
            float d = node->min[i] + 0.5f * node->extent[i] - camera[i];
            d2 += d * d;
        }
        if (d2 > node->drawDistance * node->drawDistance) return;
        // Past the limit, further leaves are dropped, with one report per model and pass.
        if (v->count >= kSceneTerrainSubObjectsMax) {
            if (!v->reportedFull)
                OSReport("OrnSceneManager: more than %d terrain sub-objects in view\n",
                         int(kSceneTerrainSubObjectsMax));
            v->reportedFull = true;
            return;
        }
        // The low 15 bits carry the index and leave bit 15 free for the flag: payload 6 becomes
        // entry 5.
        u16 entry = u16((node->payload - 1) & 0x7FFF);
        if (test == 1) entry |= 0x8000;
        OrnSceneManager::terrainSubObjects[1 + v->count++] = entry;
        return;
    }
    VisitTerrainNode(node->childA, flags, v);
    VisitTerrainNode(node->childB, flags, v);
}

void OrnSceneManager::DrawTerrain(int group) {
    if (group < 0 || group >= kSceneTerrainGroups) return;
    OrnScene_ViewSetLocalToWorld(nullptr);
    TerrainVisit visit;
    OrnScene_GetView(&visit.view);
    OrnTerrainEntry* head = &terrainModel[group];
    for (OrnTerrainEntry* e = head->next; e != head; e = e->next) {
        u32 mask = e->groupMask;
        if (mask & kGroupDisabled) continue;
        // An entry with no swap-group bits passes whatever groups are on.
        if ((mask & kGroupSwapMask) && !(mask & swapGroupMask)) continue;
        if (e->tree.root) {
            visit.count = 0;
            visit.reportedFull = false;
            VisitTerrainNode(e->tree.root, 0, &visit);
            terrainSubObjects[0] = u16(visit.count);
            // Three visible sub-objects put the terminator at index 4; a full list puts it in the
            // array's last slot. With none visible the model is still passed on, with a count of
            // 0.
            terrainSubObjects[1 + visit.count] = 65535;
            OrnScene_ModelDraw(e->model, terrainSubObjects);
        } else {
            OrnScene_ModelDraw(e->model, nullptr);
        }
    }
}
