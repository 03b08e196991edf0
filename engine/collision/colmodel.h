// Static collision geometry: the interface the collision manager and its model items use, and
// its only implementation, the grid model read from a ".cgr" file. A file is a big-endian
// image: a header, a table of cells, 14-byte triangle records bucketed into the cells, 16-byte
// vertices with colours and, in version 2, material names. Loading checks every count, offset
// and index against the image's size, then turns the cell entries, vertex numbers and vertex
// coordinates to host order in place; the queries read the image through accessors.
#pragma once
#include "engine/collision/colray.h"

class Matrix;
class Model;

class OrnCollisionModel {
  public:
    virtual ~OrnCollisionModel() {}

    virtual void Deinit() = 0;
    virtual bool SweepSphereTest(const OrnCollisionRay& ray, OrnCollisionResult* result) = 0;
    virtual bool RayTest(const OrnCollisionRay& ray, OrnCollisionResult* result) = 0;
    // Contacts of a sphere at rest (start = end = centre), at most max records.
    virtual int SphereTest(const OrnCollisionRay& ray, OrnCollisionResult* results, int max) = 0;
    virtual void Update() = 0;
    // The three vertices of a triangle, colour bytes in the fourth word.
    virtual bool GetVerts(u32 triangle, OrnVector3* out) = 0;
    // Releases the geometry for a prop swap-out; the object and its bounds stay.
    virtual void UnLoad() { Deinit(); }
    virtual void ReLoad(const char* name) { Load(name); }
    // Takes ownership of a file image (a block of an engine heap) and prepares it.
    virtual bool Load(void* data, int size) = 0;
    // Reads "<name>.cgr" and passes it to Load(data, size).
    virtual bool Load(const char* name);

    virtual const OrnCollisionAABB& GetBounds() const = 0;
    // A model item's query: the model walks its cells with the local query but tests its
    // triangles, transformed by placement, against the world ray. Nulls end it.
    virtual void SetWorldSpace(Matrix* placement, const OrnCollisionRay* worldRay) = 0;

    // Creates a model from "<name>.cgr"; null when the file is missing, unreadable or bad.
    static OrnCollisionModel* Create(const char* name, Model* model);
    // Creates a model from a file image, which it then owns; null (the image freed) when the
    // version has no model type or the image does not check out.
    static OrnCollisionModel* Create(void* data, int size);
};

OrnCollisionModel* OrnCollisionGridModel_Create();

class OrnCollisionGridModel : public OrnCollisionModel {
  public:
    enum {
        kHeaderSize = 0xd0,
        kTriSize = 14,
        kVertSize = 16,
        kMaxMaterials = 32,
        kMaxCandidates = 256
    };

    void Deinit() override;
    bool SweepSphereTest(const OrnCollisionRay& ray, OrnCollisionResult* result) override;
    bool RayTest(const OrnCollisionRay& ray, OrnCollisionResult* result) override;
    int SphereTest(const OrnCollisionRay& ray, OrnCollisionResult* results, int max) override;
    void Update() override {}
    bool GetVerts(u32 triangle, OrnVector3* out) override;
    bool Load(void* data, int size) override;
    using OrnCollisionModel::Load;
    const OrnCollisionAABB& GetBounds() const override { return bounds; }
    void SetWorldSpace(Matrix* placement, const OrnCollisionRay* ray) override {
        transform = placement;
        worldRay = ray;
    }

    // Copies the three vertices named by indices (transformed while a placement is set).
    OrnVector3* GetVerts(OrnVector3* out, const u16* indices);
    // The grid's own double-sided segment-triangle test; flags is not used.
    bool RayTestTri(const OrnCollisionRay& ray, int flags, OrnVector3* verts,
                    OrnCollisionResult* result);
    bool SweepTestTri(const OrnCollisionRay& ray, int flags, OrnVector3* verts,
                      OrnCollisionResult* result);

    bool IsLoaded() const { return data != nullptr; }
    u32 TriangleCount() const { return triCount; }
    u32 MaterialWord(int i) const { return materials[i]; }

  private:
    template <bool Sweep> bool IterateGrid(const OrnCollisionRay& ray, OrnCollisionResult* result);
    bool CellRange(const OrnCollisionRay& ray, int lo[3], int hi[3]) const;
    u32 SkipMask(u32 rayMask) const;
    OrnVector3 CellMin(int x, int y, int z) const;
    void RayGridAABB(const OrnCollisionRay& ray, const OrnVector3& cellMin, u8 out[6]) const;
    const u8* Cell(int x, int y, int z) const;
    const u8* Tri(u32 index) const { return data + triStart + index * u32(kTriSize); }
    // The three vertices of a triangle record, as GetVerts gives them.
    void RecordVerts(const u8* record, OrnVector3* out);

    OrnCollisionAABB bounds;
    Matrix* transform;
    const OrnCollisionRay* worldRay;
    u8* data;
    float invCellSize[3];
    // Parsed from the header at load.
    float cellSize[3];
    OrnVector3 gridMin;
    int cells[3];
    u32 materialCount;
    u32 materials[kMaxMaterials];
    // SkipMask's last question and answer.
    mutable u32 lastRayMask;
    mutable u32 lastSkip;
    u32 triStart; // byte offsets in the image
    u32 vertStart;
    u32 triCount;
};

// The colour bytes of three vertex records as (red, green, blue, alpha) / 255.
void OrnCollision_GetVertexColorFromPoly(const OrnVector3* verts, OrnVector4* colours);
