// Collision items: what props put into a level's collision world beside its zone models. The
// collision mesh of a model's sub-object, a sphere, a box and a capsule; each keeps its world
// bounds, owner record and flags, and a pool of nodes that link it into the grid's cells.
#pragma once
#include "engine/collision/colray.h"
#include "engine/core/math/matrix.h"

class Model;
class OrnCollisionItem;
class OrnCollisionModel;

// A node of a cell list; each cell has a static and a dynamic list headed by a sentinel node.
struct OrnCollisionLink {
    OrnCollisionLink* prev;
    OrnCollisionLink* next;
    OrnCollisionItem* item;
};

class OrnCollisionItem {
  public:
    virtual ~OrnCollisionItem() {}

    // Stores the owner record (pointing it at this item) and flags, and makes a pool of
    // `links` free nodes from the current heap.
    virtual void Init(OrnCollisionInfo* info, int links, u32 flags);
    // Unlinks every node in use and frees the pool.
    virtual void Deinit();
    virtual bool RayCollide(const OrnCollisionRay& ray, OrnCollisionResult* result) = 0;
    virtual bool SweepSphereCollide(const OrnCollisionRay& ray, OrnCollisionResult* result) = 0;
    // Contacts of a sphere at rest, at most room records; the number written.
    virtual int SphereCollide(const OrnCollisionRay& ray, OrnCollisionResult* results,
                              int room) = 0;
    // Refreshes the bounds from what the item tracks.
    virtual void Update() = 0;
    virtual bool GetVerts(u32 triangle, OrnVector3* out) = 0;
    virtual void UnLoad() {}
    virtual void ReLoad(Model* model) {}

    // A free node of the pool, now counted as used; null when none is left.
    OrnCollisionLink* TakeLink();
    // Unlinks the used nodes from their lists; all nodes become free.
    void ReleaseLinks();
    int LinkCapacity() const { return linkCount; }
    int LinksUsed() const { return linksUsed; }

    u32 stamp; // the query that last looked at this item
    OrnCollisionInfo* info;
    OrnCollisionItem* next; // the manager's chain of dynamic items
    OrnCollisionAABB bounds;
    OrnCollisionLink* links;
    int linkCount;
    int linksUsed;
    u32 flags;
};

// The collision mesh of one sub-object of a model instance.
class OrnCollisionModelItem : public OrnCollisionItem {
  public:
    using OrnCollisionItem::Init;
    void Init(OrnCollisionModel* collisionModel, Model* model, int subObject, OrnCollisionMode mode,
              OrnCollisionInfo* info, int links, u32 flags);
    bool RayCollide(const OrnCollisionRay& ray, OrnCollisionResult* result) override;
    bool SweepSphereCollide(const OrnCollisionRay& ray, OrnCollisionResult* result) override;
    int SphereCollide(const OrnCollisionRay& ray, OrnCollisionResult* results, int room) override;
    void Update() override;
    bool GetVerts(u32 triangle, OrnVector3* out) override;
    void UnLoad() override { model = nullptr; }
    void ReLoad(Model* m) override { model = m; }

    void ToWorldResult(const OrnCollisionResult& local, OrnCollisionResult* world);
    OrnCollisionRay LocaliseRay(const OrnCollisionRay& world);
    // The ray or swept-sphere test of the model in its local space, the hit taken back to
    // the world.
    bool LocalTest(const OrnCollisionRay& ray, OrnCollisionResult* result, bool sweep);

    Matrix placement;
    Matrix inversePlacement;
    OrnCollisionModel* collisionModel;
    float inverseSmallestScale;
    Model* model; // null while unloaded
    int subObject;

  private:
    // Works out the placement from the model; the inverse and the bounds follow it.
    void Place();
    bool placed = false; // the placement, its inverse and the bounds are worked out
};

class OrnCollisionSphereItem : public OrnCollisionItem {
  public:
    using OrnCollisionItem::Init;
    void Init(OrnVector3* position, float radius, float heightOffset, const OrnVector4& colour,
              OrnCollisionMode mode, OrnCollisionInfo* info, int links, u32 flags);
    bool RayCollide(const OrnCollisionRay& ray, OrnCollisionResult* result) override;
    bool SweepSphereCollide(const OrnCollisionRay& ray, OrnCollisionResult* result) override {
        return RayCollide(ray, result);
    }
    int SphereCollide(const OrnCollisionRay& ray, OrnCollisionResult* results, int room) override;
    void Update() override;
    bool GetVerts(u32, OrnVector3*) override { return false; }

    float radius;
    float heightOffset;
    OrnVector3 centre;
    OrnVector4 colour;
    OrnVector3* tracked; // null unless added with the dynamic bit
};

class OrnCollisionBoxItem : public OrnCollisionItem {
  public:
    using OrnCollisionItem::Init;
    void Init(OrnVector3* position, OrnVector3* rotation, const OrnVector3& size,
              const OrnVector4& colour, OrnCollisionMode mode, OrnCollisionInfo* info, int links,
              u32 flags);
    bool RayCollide(const OrnCollisionRay& ray, OrnCollisionResult* result) override;
    bool SweepSphereCollide(const OrnCollisionRay& ray, OrnCollisionResult* result) override;
    int SphereCollide(const OrnCollisionRay& ray, OrnCollisionResult* results, int room) override;
    void Update() override;
    bool GetVerts(u32, OrnVector3*) override { return false; }

    OrnVector3 centre;
    OrnVector3 halfSize;
    OrnVector3 corners[8];
    int faces[24];
    OrnVector4 colour;
    OrnVector3* trackedPosition; // both null unless added with the dynamic bit
    OrnVector3* trackedRotation; // pitch, yaw, roll in radians

  private:
    typedef bool (*FaceTest)(const OrnCollisionRay&, OrnVector3*, OrnCollisionResult*, int,
                             OrnCollisionDirection);
    bool TestFaces(const OrnCollisionRay& ray, OrnCollisionResult* result, FaceTest test,
                   bool resetEachFace);
};

class OrnCollisionCapsuleItem : public OrnCollisionItem {
  public:
    using OrnCollisionItem::Init;
    void Init(OrnVector3* firstEnd, OrnVector3* secondEnd, float radius,
              const OrnVector4& firstColour, const OrnVector4& secondColour, OrnCollisionMode mode,
              OrnCollisionInfo* info, int links, u32 flags);
    bool RayCollide(const OrnCollisionRay& ray, OrnCollisionResult* result) override;
    bool SweepSphereCollide(const OrnCollisionRay& ray, OrnCollisionResult* result) override {
        return RayCollide(ray, result);
    }
    int SphereCollide(const OrnCollisionRay& ray, OrnCollisionResult* results, int room) override;
    void Update() override;
    bool GetVerts(u32, OrnVector3*) override { return false; }

    OrnVector3 first;
    OrnVector3 second;
    OrnVector4 firstColour;
    OrnVector4 secondColour;
    float radius;
    OrnVector3* trackedFirst; // both null unless added with the dynamic bit
    OrnVector3* trackedSecond;

  private:
    void SetBounds();
};
