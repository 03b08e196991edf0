// The collision manager's world: zone models, the cell grid, items and their links, and the
// shared collision-model templates.
#include <cfloat>
#include <cmath>
#include <cstring>

#include "console/os/os.h"
#include "engine/collision/collision.h"
#include "engine/collision/colmanager.h"
#include "engine/collision/colmath.h"
#include "engine/collision/colmodel.h"
#include "engine/collision/colservices.h"
#include "engine/core/heap.h"
#include "engine/core/str.h"

// Half the size of the grid of a level without zone geometry, round the origin.
static const float kEmptyWorldHalfSize = 1.0f;

// Null pointers and zero counts make Deinit harmless before Init, as none of its loops starts.
OrnCollisionManager::OrnCollisionManager()
    : templates(nullptr), templateCapacity(0), templateUsed(0), zoneModels(nullptr), zoneCount(0),
      lastLoadedModel(nullptr), cells(nullptr), dynamicItems(nullptr), cellsPerSide(0),
      sceneManager(nullptr), anyLinked(false) {
    memset(&bounds, 0, sizeof(bounds));
    cellSize.Set(0.0f, 0.0f, 0.0f);
    inverseCellSize.Set(0.0f, 0.0f, 0.0f);
}

// A sentinel that points at itself is an empty circular list, so nodes can be added and removed
// without null tests. It holds its own address and must not be moved afterwards.
static void EmptyList(OrnCollisionLink* sentinel) {
    sentinel->prev = sentinel->next = sentinel;
    sentinel->item = nullptr;
}

void OrnCollisionManager::Init(char** zoneNames, int zoneNumber, int capacity,
                               OrnSceneManager* scene, int nZones) {
    sceneManager = scene;
    templateCapacity = capacity > 0 ? capacity : 0;
    templateUsed = 0;
    // The template table has to exist before the zones load, because CreateCollisionModel takes a
    // slot in it for each new file. If the allocation fails, the capacity drops to 0 and
    // AddTemplate refuses each request.
    templates = templateCapacity ? ORN_NEW OrnCollisionTemplate[templateCapacity] : nullptr;
    if (!templates) templateCapacity = 0;

    zoneCount = 0;
    lastLoadedModel = nullptr;
    zoneModels = nZones > 0 ? ORN_NEW OrnCollisionModel* [nZones] : nullptr;
    for (int i = 0; zoneModels && i < nZones; i++) {
        const char* name = zoneNames ? zoneNames[i] : nullptr;
        OrnCollisionModel* model = name ? CreateCollisionModel(name, zoneNumber) : nullptr;
        if (!model) {
            OSReport("Collision: zone \"%s\" has no collision file; skipped\n", name ? name : "");
            continue;
        }
        lastLoadedModel = model;
        // Zones that were skipped leave no gap, so the first zoneCount entries are non-null.
        zoneModels[zoneCount++] = model;
    }

    float n = 0.0f;
    if (zoneCount > 0) {
        bounds = zoneModels[0]->GetBounds();
        for (int i = 1; i < zoneCount; i++) {
            const OrnCollisionAABB& b = zoneModels[i]->GetBounds();
            bounds.min = ColMin(bounds.min, b.min);
            bounds.max = ColMax(bounds.max, b.max);
        }
        // The grid's fineness follows the zone loaded last; its cells divide the union.
        const OrnCollisionAABB& last = lastLoadedModel->GetBounds();
        // One step of fineness per 400 units of the longer horizontal side: 4000 by 2000 gives n =
        // 10, and so 9 cells per side.
        float ex = last.max.x - last.min.x, ez = last.max.z - last.min.z;
        n = (ex > ez ? ex : ez) / 400.0f;
    } else {
        OSReport("Collision: the level has no zone geometry; queries find nothing\n");
        bounds.min.Set(-kEmptyWorldHalfSize, -kEmptyWorldHalfSize, -kEmptyWorldHalfSize);
        bounds.max.Set(kEmptyWorldHalfSize, kEmptyWorldHalfSize, kEmptyWorldHalfSize);
    }
    // The range is checked before the conversion, since a float too large for an int has no
    // defined result. The limits of 4 and 32 give 3 to 31 cells per side.
    int cellsN = n > 32.0f ? 32 : (n >= 4.0f ? int(n) : 4); // also turns NaN into 4
    cellsPerSide = cellsN - 1;

    dynamicItems = nullptr;
    anyLinked = false;
    cells = ORN_NEW Cell[cellsPerSide * cellsPerSide];
    if (!cells) {
        cellsPerSide = 0;
    } else {
        for (int i = 0; i < cellsPerSide * cellsPerSide; i++) {
            EmptyList(&cells[i].lists[0]);
            EmptyList(&cells[i].lists[1]);
        }
    }
    // Without cells the side counts as 1, which keeps the division below defined.
    float side = float(cellsPerSide > 0 ? cellsPerSide : 1);
    cellSize = (bounds.max - bounds.min) * (1.0f / side);
    // A flat axis gets an inverse of 0 instead of infinity.
    inverseCellSize.Set(cellSize.x > 0.0f ? 1.0f / cellSize.x : 0.0f,
                        cellSize.y > 0.0f ? 1.0f / cellSize.y : 0.0f,
                        cellSize.z > 0.0f ? 1.0f / cellSize.z : 0.0f);
}

void OrnCollisionManager::Deinit() {
    for (int c = 0; cells && c < cellsPerSide * cellsPerSide; c++) {
        for (int k = 0; k < 2; k++) {
            OrnCollisionLink* sentinel = &cells[c].lists[k];
            OrnCollisionLink* link = sentinel->next;
            while (link != sentinel) {
                // The next node is read first because Deinit frees the pool this link lies in. An
                // item has at most one node in a list, so the following node belongs to another
                // item and outlives this one.
                OrnCollisionLink* following = link->next;
                OrnCollisionItem* item = link->item;
                item->Deinit(); // unlinks the item from every cell
                Orn_Delete(item);
                link = following;
            }
        }
    }
    dynamicItems = nullptr;
    lastLoadedModel = nullptr;
    // Only the array of pointers goes here. The zone models belong to the templates and are
    // deleted with them below.
    if (zoneModels) OrnHeap::FreeFromAnyHeap(zoneModels, nullptr, 0);
    zoneModels = nullptr;
    zoneCount = 0;
    if (cells) OrnHeap::FreeFromAnyHeap(cells, nullptr, 0);
    cells = nullptr;
    cellsPerSide = 0;
    anyLinked = false;
    // Models are deleted whatever their reference count, so pointers that AddTemplate returned are
    // dead after this.
    for (int i = 0; i < templateUsed; i++) {
        if (!templates[i].model) continue;
        templates[i].model->Deinit();
        Orn_Delete(templates[i].model);
        templates[i].model = nullptr;
    }
    if (templates) OrnHeap::FreeFromAnyHeap(templates, nullptr, 0);
    templates = nullptr;
    templateCapacity = templateUsed = 0;
}

void OrnCollisionManager::Update() {
    for (OrnCollisionItem* item = dynamicItems; item; item = item->next) {
        // The bounds have to be refreshed before the links, because the cells are chosen from
        // them.
        item->Update();
        UpdateItemLinks(item, ORN_COLLISION_DYNAMIC);
    }
}

// ---- templates ----

const char* OrnCollisionManager::GetFileName(Model* model, int subObject) {
    // The static buffer is overwritten by the next call, so the name must be used or copied before
    // then. AddTemplate copies it into the template.
    static char buffer[256];
    const char* name = OrnCollision_ModelName(model);
    strncpy(buffer, OrnCollision_MangleName(name ? name : "", subObject, true), sizeof(buffer) - 1);
    buffer[sizeof(buffer) - 1] = 0;
    return buffer;
}

OrnCollisionTemplate* OrnCollisionManager::FindTemplate(const char* fileName) {
    for (int i = 0; i < templateUsed; i++)
        if (Str_CompareIgnoreCase(templates[i].name, fileName) == 0) return &templates[i];
    return nullptr;
}

// Items that name the same file share one loaded model, and each request adds a reference. A used
// slot is kept until Deinit even when its count falls to 0. If Create returns null, the slot stays
// with a null model, so later requests get null without trying the file again.
OrnCollisionModel* OrnCollisionManager::AddTemplate(const char* fileName) {
    OrnCollisionTemplate* t = FindTemplate(fileName);
    if (t) {
        t->refCount++;
        return t->model;
    }
    if (templateUsed >= templateCapacity) {
        OSReport("Collision: no room for the collision file \"%s\" (%d files at most)\n", fileName,
                 templateCapacity);
        return nullptr;
    }
    t = &templates[templateUsed++];
    memset(t->name, 0, sizeof(t->name));
    // The length stops one short of the array, so the zeroed last byte always ends the name.
    size_t length = strnlen(fileName, sizeof(t->name) - 1);
    memcpy(t->name, fileName, length);
    t->model = OrnCollisionModel::Create(t->name, nullptr);
    t->word = 0;
    t->refCount = 1;
    return t->model;
}

OrnCollisionModel* OrnCollisionManager::CreateCollisionModel(Model* model, int subObject) {
    const char* name = OrnCollision_ModelName(model);
    // GetFileName turns a null name into an empty one, so a model without a name has to be turned
    // away here.
    if (!name) return nullptr;
    return AddTemplate(GetFileName(model, subObject));
}

OrnCollisionModel* OrnCollisionManager::CreateCollisionModel(const char* name, int zoneNumber) {
    char fileName[64];
    // The name is copied out of the scratch text buffer. Mangled names have at most 27 characters,
    // so 64 are ample.
    strncpy(fileName, OrnCollision_MangleName(name, zoneNumber, true), sizeof(fileName) - 1);
    fileName[sizeof(fileName) - 1] = 0;
    return AddTemplate(fileName);
}

// ---- grid ----

int OrnCollisionManager::CalcMaxGridOverlap(const OrnCollisionAABB& box, Matrix* placement,
                                            OrnCollisionMode mode) {
    OrnCollisionAABB world;
    OrnCollision_CalcAABB(placement, box, &world);
    if (mode & ORN_COLLISION_DYNAMIC) {
        // Room for every cell the item may come to cover as it moves.
        OrnVector3 diag = world.max - world.min;
        // The diagonal is at least as long as the item is in any direction, so the estimate still
        // holds after the item turns.
        float d = diag.Magnitude();
        float c = cellSize.x < cellSize.z ? cellSize.x : cellSize.z;
        float q = c > 0.0f ? d / c : FLT_MAX;
        // More nodes than the grid has cells are never used.
        float cap = float(cellsPerSide);
        // A span can start and end part-way through a cell, hence the 2. With d = 250 and c = 100,
        // q is 2.5 and n is 4: a span from 0.9 to 3.4 cells touches cells 0 to 3. That makes 16
        // nodes. The cap also keeps FLT_MAX out of the int conversion.
        int n = int(q < cap ? q : cap) + 2;
        return n * n;
    }
    // A static item stays put, so the exact number of cells is enough. Both ends of the range are
    // included, hence the + 1.
    int c0, r0, c1, r1;
    FindGridOverlap(world, &c0, &r0, &c1, &r1);
    return (c1 - c0 + 1) * (r1 - r0 + 1);
}

OrnCollisionLink* OrnCollisionManager::CellList(int cell, int kind) {
    if (!cells || cell < 0 || cell >= cellsPerSide * cellsPerSide) return nullptr;
    // The kind must be exactly one of the two values; a combination of bits gives null.
    if (kind != ORN_COLLISION_STATIC && kind != ORN_COLLISION_DYNAMIC) return nullptr;
    return &cells[cell].lists[kind == ORN_COLLISION_DYNAMIC ? 1 : 0];
}

void OrnCollisionManager::UpdateItemLinks(OrnCollisionItem* item, OrnCollisionMode mode) {
    int c0, r0, c1, r1;
    FindGridOverlap(item->bounds, &c0, &r0, &c1, &r1);
    // The old nodes go back to the pool before new ones are taken; otherwise a moving item would
    // use up its pool after a few updates and stay listed in cells it has left.
    item->ReleaseLinks();
    if (!cells) return;
    int list = (mode & ORN_COLLISION_DYNAMIC) ? 1 : 0;
    for (int row = r0; row <= r1; row++)
        for (int col = c0; col <= c1; col++) {
            OrnCollisionLink* link = item->TakeLink();
            if (!link) return; // too few nodes: only the first cells of the range
            anyLinked = true;
            OrnCollisionLink* sentinel = &cells[col + row * cellsPerSide].lists[list];
            // The node goes in just before the sentinel, at the end of the list. sentinel->prev is
            // overwritten last because the lines before it still need the old tail. In an empty
            // list that tail is the sentinel itself, so the same four writes work.
            link->prev = sentinel->prev;
            link->next = sentinel;
            sentinel->prev->next = link;
            sentinel->prev = link;
        }
}

// ---- items ----

void OrnCollisionManager::FinishItem(OrnCollisionItem* item, OrnCollisionMode mode) {
    // Only dynamic items join the chain that Update walks. A mode with both bits counts as dynamic
    // here and in UpdateItemLinks.
    if (mode & ORN_COLLISION_DYNAMIC) {
        item->next = dynamicItems;
        dynamicItems = item;
    }
    UpdateItemLinks(item, mode);
}

void OrnCollisionManager::AddModel(Model* model, int subObject, OrnCollisionMode mode,
                                   OrnCollisionInfo* owner, u32 flags) {
    OrnCollisionModel* cm = CreateCollisionModel(model, subObject);
    if (!cm) return; // the prop has no collision mesh
    Matrix placement;
    OrnCollision_SubObjectLocalToWorld(model, subObject, &placement);
    OrnCollisionModelItem* item = ORN_NEW OrnCollisionModelItem();
    if (!item) return;
    // The pool is sized before Init, which allocates it and sets the bounds that FinishItem then
    // uses to pick the cells.
    int links = CalcMaxGridOverlap(cm->GetBounds(), &placement, mode);
    item->Init(cm, model, subObject, mode, owner, links, flags);
    FinishItem(item, mode);
}

void OrnCollisionManager::AddSphere(OrnVector3* position, float radius, float heightOffset,
                                    const OrnVector4& colour, OrnCollisionMode mode,
                                    OrnCollisionInfo* owner, u32 flags) {
    OrnCollisionSphereItem* item = ORN_NEW OrnCollisionSphereItem();
    if (!item) return;
    Matrix identity;
    // The box below is already in world space, so the identity matrix leaves it unchanged.
    ColSetIdentity(&identity);
    OrnVector3 rr(radius, radius, radius);
    OrnCollisionAABB box{*position - rr, *position + rr};
    int links = CalcMaxGridOverlap(box, &identity, mode);
    // With the dynamic bit the item keeps the position pointer and follows it, so the pointed-at
    // vector has to outlive the item.
    item->Init(position, radius, heightOffset, colour, mode, owner, links, flags);
    FinishItem(item, mode);
}

void OrnCollisionManager::AddBox(OrnVector3* position, OrnVector3* rotation, const OrnVector3& size,
                                 const OrnVector4& colour, OrnCollisionMode mode,
                                 OrnCollisionInfo* owner, u32 flags) {
    OrnCollisionBoxItem* item = ORN_NEW OrnCollisionBoxItem();
    if (!item) return;
    Matrix identity;
    ColSetIdentity(&identity);
    // The size is the full extent, so a size of 4 reaches 2 to each side of the position.
    OrnVector3 half = size * 0.5f;
    OrnCollisionAABB box{*position - half, *position + half};
    int links = CalcMaxGridOverlap(box, &identity, mode);
    item->Init(position, rotation, size, colour, mode, owner, links, flags);
    FinishItem(item, mode);
}

void OrnCollisionManager::AddCapsule(OrnVector3* firstEnd, OrnVector3* secondEnd, float radius,
                                     const OrnVector4& firstColour, const OrnVector4& secondColour,
                                     OrnCollisionMode mode, OrnCollisionInfo* owner, u32 flags) {
    OrnCollisionCapsuleItem* item = ORN_NEW OrnCollisionCapsuleItem();
    if (!item) return;
    Matrix identity;
    ColSetIdentity(&identity);
    OrnVector3 rr(radius, radius, radius);
    // The box round both ends, grown by the radius, holds the whole capsule including its rounded
    // caps.
    OrnCollisionAABB box{ColMin(*firstEnd, *secondEnd) - rr, ColMax(*firstEnd, *secondEnd) + rr};
    int links = CalcMaxGridOverlap(box, &identity, mode);
    item->Init(firstEnd, secondEnd, radius, firstColour, secondColour, mode, owner, links, flags);
    FinishItem(item, mode);
}

void OrnCollisionManager::UnLoadModel(OrnCollisionItem* item, Model* model, int subObject) {
    OrnCollisionTemplate* t = FindTemplate(GetFileName(model, subObject));
    if (t) {
        // The count before the decrement tells whether this was the last user: 1 unloads the
        // shared model, while 2 leaves it for the other item. The slot and its name remain, so
        // ReLoadModel can find them.
        int before = t->refCount--;
        if (before == 1 && t->model) t->model->UnLoad();
    }
    if (item) item->UnLoad();
}

void OrnCollisionManager::ReLoadModel(OrnCollisionItem* item, Model* model, int subObject) {
    OrnCollisionTemplate* t = FindTemplate(GetFileName(model, subObject));
    if (t) {
        // The count is tested before it is raised, so only the first user to come back reloads the
        // model, under the name kept in the slot. Calls have to pair up with UnLoadModel, or the
        // count no longer matches the users.
        if (t->refCount == 0 && t->model) t->model->ReLoad(t->name);
        t->refCount++;
    }
    if (item) item->ReLoad(model);
}

void OrnCollisionManager::ForceUpdate(OrnCollisionItem* item) {
    if (!item) return;
    // Does at once for a single item what Update does for the whole chain, in the same order.
    item->Update();
    UpdateItemLinks(item, ORN_COLLISION_DYNAMIC);
}
