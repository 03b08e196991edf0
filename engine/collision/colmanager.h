// The collision world of one level: its zone models, a horizontal grid of cells over them,
// the items props register (linked into every cell their bounds cover), and the shared
// collision models of the items, counted by file name.
#pragma once
#include "engine/collision/colitem.h"

class Model;
class OrnCollisionModel;
class OrnSceneManager;

// One collision file shared by every item that uses it.
struct OrnCollisionTemplate {
    char name[32];            // the mangled base name, without extension
    OrnCollisionModel* model; // null when the file was missing
    u32 word;
    int refCount;
};

// The colour at a point of a triangle from its three vertex colours: where the line from P0
// through the point meets the edge P1-P2, mixed back towards P0.
OrnVector4 InterpolateVertexColor(const OrnVector3& point, const OrnVector3* vertices,
                                  const OrnVector4* colours);
// The same with the colour bytes the vertices carry in their fourth word.
OrnVector4 GetInterpolatedColorFromPoly(const OrnVector3& point, const OrnVector3* vertices);

class OrnCollisionManager {
  public:
    enum { kMinCellsPerSide = 3, kMaxCellsPerSide = 31 };

    OrnCollisionManager();

    // Loads the zone files "<name>_allb" (for zone number -1) and lays the grid over them.
    void Init(char** zoneNames, int zoneNumber, int templateCapacity, OrnSceneManager* scene,
              int zoneCount);
    void Deinit();
    // Refreshes and relinks every dynamic item.
    void Update();

    void AddModel(Model* model, int subObject, OrnCollisionMode mode, OrnCollisionInfo* owner,
                  u32 flags);
    void AddSphere(OrnVector3* position, float radius, float heightOffset, const OrnVector4& colour,
                   OrnCollisionMode mode, OrnCollisionInfo* owner, u32 flags);
    void AddBox(OrnVector3* position, OrnVector3* rotation, const OrnVector3& size,
                const OrnVector4& colour, OrnCollisionMode mode, OrnCollisionInfo* owner,
                u32 flags);
    void AddCapsule(OrnVector3* firstEnd, OrnVector3* secondEnd, float radius,
                    const OrnVector4& firstColour, const OrnVector4& secondColour,
                    OrnCollisionMode mode, OrnCollisionInfo* owner, u32 flags);
    // The handle is the owner record's item. Both ignore a null handle and a sub-object
    // without collision file.
    void UnLoadModel(OrnCollisionItem* item, Model* model, int subObject);
    void ReLoadModel(OrnCollisionItem* item, Model* model, int subObject);
    // Refreshes the item and relinks it into the dynamic lists.
    void ForceUpdate(OrnCollisionItem* item);

    // ---- queries ----
    bool RayCollide(const OrnVector3& start, const OrnVector3& end, OrnCollisionResult* result,
                    OrnCollisionMode mode, int skipMask);
    bool SweepSphereCollide(const OrnVector3& start, const OrnVector3& end, float radius,
                            OrnCollisionResult* result, OrnCollisionMode mode, int skipMask);
    int SphereCollide(const OrnVector3& centre, float radius, OrnCollisionResult* results, int room,
                      OrnCollisionMode mode, int skipMask);
    bool GetTriVerts(OrnCollisionModel* zoneModel, const OrnCollisionResult& result,
                     OrnVector3* verts);
    bool GetTriVerts(const OrnCollisionResult& result, OrnVector3* verts);
    int UpdateSphereResults(OrnCollisionModel* zoneModel, int count, OrnCollisionResult* results,
                            int cell, OrnCollisionMode kind, int slot);

    // ---- helpers ----
    static const char* GetFileName(Model* model, int subObject);
    OrnCollisionTemplate* FindTemplate(const char* fileName);
    OrnCollisionModel* CreateCollisionModel(Model* model, int subObject);
    OrnCollisionModel* CreateCollisionModel(const char* name, int zoneNumber);
    void FindGridOverlap(const OrnCollisionAABB& box, int* firstColumn, int* firstRow,
                         int* lastColumn, int* lastRow);
    int CalcMaxGridOverlap(const OrnCollisionAABB& box, Matrix* placement, OrnCollisionMode mode);
    void UpdateItemLinks(OrnCollisionItem* item, OrnCollisionMode mode);

    // ---- state, for the module and for tests ----
    const OrnCollisionAABB& GetBounds() const { return bounds; }
    int CellsPerSide() const { return cellsPerSide; }
    const OrnVector3& CellSize() const { return cellSize; }
    int ZoneModelCount() const { return zoneCount; }
    OrnCollisionModel* ZoneModel(int i) const { return zoneModels[i]; }
    int TemplateCount() const { return templateUsed; }
    OrnCollisionTemplate* Template(int i) { return &templates[i]; }
    // The sentinel of a cell's static (kind 1) or dynamic (kind 2) list.
    OrnCollisionLink* CellList(int cell, int kind);

  private:
    struct Cell {
        OrnCollisionLink lists[2]; // static, dynamic
    };

    OrnCollisionModel* AddTemplate(const char* fileName);
    int GridCoordinate(float v, float minimum, float inverse) const;
    bool Eligible(OrnCollisionItem* item, const OrnCollisionRay& ray) const;
    // Calls fn(item, zone, cell, kind, slot) for every eligible item in the grid cells the
    // ray's box touches, once per zone that the item's bounds overlap; stops when fn
    // returns true.
    template <typename Fn>
    void VisitGridItems(const OrnCollisionRay& ray, OrnCollisionMode mode, Fn&& fn);
    template <bool Sweep>
    bool NearestCollide(const OrnCollisionRay& ray, OrnCollisionResult* result,
                        OrnCollisionMode mode);
    void FinishItem(OrnCollisionItem* item, OrnCollisionMode mode);

    OrnCollisionAABB bounds;
    OrnVector3 cellSize;
    OrnVector3 inverseCellSize;
    OrnCollisionTemplate* templates;
    int templateCapacity;
    int templateUsed;
    OrnCollisionModel** zoneModels; // in load order
    int zoneCount;
    OrnCollisionModel* lastLoadedModel;
    Cell* cells;
    OrnCollisionItem* dynamicItems;
    int cellsPerSide;
    OrnSceneManager* sceneManager;
    // Whether an item was ever linked into a cell since the grid was made: until then every
    // cell list is empty and the queries skip the walk over them.
    bool anyLinked;
};

// Inline: every query of every manager starts with it.
inline int OrnCollisionManager::GridCoordinate(float v, float minimum, float inverse) const {
    float f = (v - minimum) * inverse;
    float top = float(cellsPerSide - 1);
    if (!(f > 0.0f)) return 0; // also NaN
    return f < top ? int(f) : (cellsPerSide > 0 ? cellsPerSide - 1 : 0);
}

inline void OrnCollisionManager::FindGridOverlap(const OrnCollisionAABB& box, int* firstColumn,
                                                 int* firstRow, int* lastColumn, int* lastRow) {
    *firstColumn = GridCoordinate(box.min.x, bounds.min.x, inverseCellSize.x);
    *firstRow = GridCoordinate(box.min.z, bounds.min.z, inverseCellSize.z);
    *lastColumn = GridCoordinate(box.max.x, bounds.min.x, inverseCellSize.x);
    *lastRow = GridCoordinate(box.max.z, bounds.min.z, inverseCellSize.z);
}
