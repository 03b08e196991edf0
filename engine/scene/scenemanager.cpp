// The scene manager's module state, scene set-up and tear-down, the prop lists and lookups.
#include "engine/scene/scenemanager.h"

#include <cmath>
#include <cstring>

#include "console/os/os.h"
#include "engine/collision/colservices.h"
#include "engine/core/filesys.h"
#include "engine/core/heap.h"
#include "engine/core/str.h"
#include "engine/render/boundingvolume.h"
#include "engine/scene/propdescriptor.h"
#include "engine/scene/propswapper.h"
#include "engine/scene/sceneservices.h"

// Holds the scene's shared lists and runs a level's life from Init to Deinit. AddProp widens its
// type's cull radius, enters the prop into the static, dynamic or global list and links it to its
// descriptor. The three lists serve walks and lookups, while the descriptor's own chain is what
// Deinit follows to free the props. propListsVersion moves on with each insertion and clearing, so
// that results remembered from the lists can be recognised as stale.
OrnPropList OrnSceneManager::staticPropArray;
OrnPropList OrnSceneManager::dynamicPropArray;
OrnPropList OrnSceneManager::globalPropArray;
SMTree OrnSceneManager::staticPropTree;
OrnTerrainEntry OrnSceneManager::terrainModel[kSceneTerrainGroups];
OrnCreatePropInfo OrnSceneManager::createPropInfo;
u32 OrnSceneManager::propListsVersion;

// A head linked to itself is an empty list. The props are not freed or touched, only forgotten.
static void ClearList(OrnPropList* list) {
    list->head.listNext = list->head.listPrev = &list->head;
    list->count = 0;
}

static void ClearUpdatedList(OrnProp* head) {
    head->updatedNext = head->updatedPrev = head;
}

// Without a scene every prop counts as in play.
static bool PropInPlay(OrnSceneManager* scene, OrnProp* prop) {
    return !scene || scene->IsActive(prop->groupMask);
}

void OrnSceneManager::InitModule() {
    memset(&createPropInfo, 0, sizeof(createPropInfo));
    // Whatever the messages of an earlier start learnt of the lists is out of date.
    propListsVersion++;
    // The collision queries ask the scene whether an owner prop is in play.
    OrnCollisionServices services{};
    services.propInPlay = PropInPlay;
    OrnCollision_SetServices(services);
    OrnScene_InstallViewServices();
}

// Frees no props or descriptors, it only drops the pointers to them, so an earlier level must have
// gone through Deinit first.
void OrnSceneManager::Init(OrnSceneManagerInit* init) {
    for (OrnTerrainEntry& g : terrainModel) {
        memset(&g, 0, sizeof(g));
        g.next = g.prev = &g;
    }
    staticPropTree.Clear();
    ClearList(&staticPropArray);
    ClearList(&dynamicPropArray);
    ClearList(&globalPropArray);
    propListsVersion++;
    ClearUpdatedList(&updatedLists[0]);
    ClearUpdatedList(&updatedLists[1]);
    currentUpdatedList = 0;
    optimised = false;
    // Without an init record there is no minimum distance and distances are unscaled.
    minimumDistance = init ? init->minimumDistance : 0.0f;
    distanceScale = init ? init->distanceScale : 1.0f;
    descriptorList = nullptr;
    activeGroups = kGroupUpdateMask;
    // With no swap group set, IsActive refuses a prop that carries a swap group bit until that bit
    // is set here.
    swapGroupMask = 0;
    excludedGroups = kGroupDisabled;
    sceneMatrix.SetIdentity();
    activePoint = OrnVector3(0.0f, 0.0f, 0.0f);
    visibilityFlag = false;
    DL_Begin();
    belowWaterSortCount = aboveWaterSortCount = drawLastSortCount = 0;
}

void OrnSceneManager::Deinit() {
    // The swapper goes first because its tables point at descriptors and models that are destroyed
    // below.
    OrnPropSwapper::Deinit();
    for (OrnPropDescriptor* d = descriptorList; d;) {
        OrnPropDescriptor* nextDescriptor = d->nextDescriptor;
        for (OrnProp* p = d->firstInstance; p;) {
            // Read before the prop is deleted, since the link lives inside it.
            OrnProp* next = p->nextOfType;
            p->Deinit();
            Orn_Delete(p);
            p = next;
        }
        d->firstInstance = nullptr;
        d->Deinit();
        // The name outlives the descriptor's Deinit and destructor, which may still read it, so
        // the pointer is saved and the text freed last.
        char* name = d->name;
        Orn_Delete(d);
        OrnHeap::FreeFromAnyHeap(name, nullptr, 0);
        d = nextDescriptor;
    }
    descriptorList = nullptr;
    // The next level names its missing files again.
    FileSys_ForgetMissing();
    // CreateDescriptor compares against the last descriptor's name, which has just been freed.
    createPropInfo.lastDescriptor = nullptr;
    createPropInfo.lastRow = nullptr;
    staticPropTree.Deinit();
    for (OrnTerrainEntry& g : terrainModel) {
        for (OrnTerrainEntry* e = g.next; e && e != &g;) {
            OrnTerrainEntry* next = e->next;
            e->tree.Deinit();
            OrnScene_ModelDestroy(e->model);
            Orn_Delete(e);
            e = next;
        }
        g.next = g.prev = &g;
    }
    // Until here the heads still point at deleted props, so nothing above may walk these lists.
    ClearList(&staticPropArray);
    ClearList(&dynamicPropArray);
    ClearList(&globalPropArray);
    propListsVersion++;
    ClearUpdatedList(&updatedLists[0]);
    ClearUpdatedList(&updatedLists[1]);
    DL_Begin();
    belowWaterSortCount = aboveWaterSortCount = drawLastSortCount = 0;
}

// Runs once all props exist, so a prop can refer to one that the level file places after it. The
// resolver's table must last until the final Resolve.
void OrnSceneManager::EndCreateProps() {
    OrnPropList* lists[3] = {&staticPropArray, &dynamicPropArray, &globalPropArray};
    for (OrnPropList* list : lists)
        for (OrnProp* p = list->head.listNext; p != &list->head; p = p->listNext)
            p->Resolve();
    PropResolver_Deinit();
}

void OrnSceneManager::ResetAll() {
    OrnPropList* lists[3] = {&staticPropArray, &dynamicPropArray, &globalPropArray};
    // The next link is read after the call, so Reset must not delete the prop or unlink it from
    // its list.
    for (OrnPropList* list : lists)
        for (OrnProp* p = list->head.listNext; p != &list->head; p = p->listNext)
            p->Reset();
}

static bool DescriptorNamed(const OrnProp* p, const char* type) {
    return p->descriptor && p->descriptor->name &&
           Str_CompareIgnoreCase(p->descriptor->name, type) == 0;
}

OrnProp* OrnSceneManager::FindProp(const char* type) {
    if (!type) return nullptr;
    // Global props are searched first, then dynamic, then static. Within a list the order of
    // InsertIntoList decides, so among props of one type the newest is found first.
    OrnPropList* lists[3] = {&globalPropArray, &dynamicPropArray, &staticPropArray};
    for (OrnPropList* list : lists)
        for (OrnProp* p = list->head.listNext; p != &list->head; p = p->listNext)
            if (DescriptorNamed(p, type)) return p;
    return nullptr;
}

OrnPropDescriptor* OrnSceneManager::FindDescriptor(const char* type) {
    if (!type) return nullptr;
    for (OrnPropDescriptor* d = descriptorList; d; d = d->nextDescriptor)
        if (d->name && Str_CompareIgnoreCase(d->name, type) == 0) return d;
    return nullptr;
}

// ---- entering props into the scene ----

void OrnSceneManager::AddProp(OrnProp* prop) {
    OrnPropDescriptor* d = prop->descriptor;
    // The box's two extreme corners are turned by the matrix and the larger magnitude is taken per
    // axis. With an identity matrix and a box from -50 to 50, each axis gives 50, the sum is 7500
    // and the radius 1.7 * 86.6 + 100, about 247.
    if (d->boundingVolume && prop->matrix) {
        const BoundingVolume& bv = *d->boundingVolume;
        const Matrix& m = *prop->matrix;
        float lo[3] = {bv.min[0], bv.min[1], bv.min[2]};
        float hi[3] = {bv.min[0] + bv.size[0], bv.min[1] + bv.size[1], bv.min[2] + bv.size[2]};
        float sum = 0.0f;
        for (int c = 0; c < 3; c++) {
            float a = lo[0] * m.m[0][c] + lo[1] * m.m[1][c] + lo[2] * m.m[2][c];
            float b = hi[0] * m.m[0][c] + hi[1] * m.m[1][c] + hi[2] * m.m[2][c];
            float e = std::fabs(a) > std::fabs(b) ? std::fabs(a) : std::fabs(b);
            sum += e * e;
        }
        float radius = 1.7f * std::sqrt(sum) + 100.0f;
        // The radius belongs to the type, so it only grows: the largest prop sets it for all.
        if (radius > d->cullRadius) d->cullRadius = radius;
    }
    switch (d->ListKind()) {
    case kListStatic:
        AddStaticProp(prop);
        break;
    case kListDynamic:
        AddDynamicProp(prop);
        break;
    case kListGlobal:
        AddGlobalProp(prop);
        break;
    default:
        break;
    }
    // Done for a prop of any list kind, even one that entered no list, because Deinit finds props
    // to free only through this chain.
    prop->nextOfType = d->firstInstance;
    d->firstInstance = prop;
}

// Ordered by the descriptor's update priority, highest first; among equals the newest first.
void OrnSceneManager::InsertIntoList(OrnPropList* list, OrnProp* prop, int kind) {
    OrnPropDescriptor* d = prop->descriptor;
    d->SetListKind(kind);
    d->DL_Init();
    OrnProp* at = list->head.listNext;
    // With priorities 9, 5, 2 in the list, a new 5 stops at the old 5 and goes in front of it. In
    // an empty list the walk stops at the head at once, and the links below work unchanged.
    while (at != &list->head && at->descriptor->updatePriority > d->updatePriority)
        at = at->listNext;
    prop->listNext = at;
    prop->listPrev = at->listPrev;
    // Must come before the next line, which overwrites the link to the predecessor.
    at->listPrev->listNext = prop;
    at->listPrev = prop;
    // Null links mean the prop is on neither of the updated rings yet.
    prop->updatedNext = prop->updatedPrev = nullptr;
    list->count++;
    propListsVersion++;
}

void OrnSceneManager::AddStaticProp(OrnProp* prop) {
    // A static prop needs both a matrix and a bounding volume to have a place in the scene;
    // lacking either, it is kept as global.
    if (!prop->matrix || !prop->descriptor->boundingVolume) {
        AddGlobalProp(prop);
        return;
    }
    InsertIntoList(&staticPropArray, prop, kListStatic);
}

void OrnSceneManager::AddDynamicProp(OrnProp* prop) {
    // The update pass measures from the matrix: a prop without one can only be global.
    if (!prop->matrix) {
        AddGlobalProp(prop);
        return;
    }
    InsertIntoList(&dynamicPropArray, prop, kListDynamic);
}

void OrnSceneManager::AddGlobalProp(OrnProp* prop) {
    InsertIntoList(&globalPropArray, prop, kListGlobal);
}
