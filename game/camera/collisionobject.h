// The camera's collision sphere: a sphere that sweeps through the collision world, stops a
// small skin short of what it touches and turns the rest of its motion into a slide, a stop or
// a bounce chosen by the kind of surface; it can also be placed free of geometry.
#pragma once
#include "engine/collision/colrecords.h"
#include "engine/core/math/vector.h"

class OrnCollisionManager;

// Switches one collision record off for the guard's scope and writes its saved enabled flag
// back when the scope ends; a null record does nothing.
class OrnCollisionTempDisableHelper {
  public:
    explicit OrnCollisionTempDisableHelper(OrnCollisionInfo* info = nullptr) { Set(info); }
    ~OrnCollisionTempDisableHelper() { Restore(); }
    OrnCollisionTempDisableHelper(const OrnCollisionTempDisableHelper&) = delete;
    OrnCollisionTempDisableHelper& operator=(const OrnCollisionTempDisableHelper&) = delete;
    // Restores the record held so far, then takes and switches off this one.
    void Set(OrnCollisionInfo* info) {
        Restore();
        pInfo = info;
        bSaved = info && info->enabled;
        if (info) info->enabled = false;
    }

  private:
    void Restore() {
        if (pInfo) pInfo->enabled = bSaved;
        pInfo = nullptr;
    }
    OrnCollisionInfo* pInfo = nullptr;
    bool bSaved = false;
};

// Up to N records switched off for the scope; records past the N-th are left alone.
template <int N> class OrnCollisionTempDisableHelperVect {
  public:
    // False when all N guards are taken (the record is then left on).
    bool Add(OrnCollisionInfo* info) {
        if (count >= N) return false;
        guards[count++].Set(info);
        return true;
    }
    int Count() const { return count; }

  private:
    int count = 0;
    OrnCollisionTempDisableHelper guards[N];
};

struct NyxSurfaceResponse {
    float normalLimit;
    float directionLimit;
    int response;
};

struct NyxColObjDescriptor {
    float radius;
    float yOffset;
    OrnCollisionMode collisionMode;
    int defaultResponse;
    int maxIterations;
    unsigned int skipMask;
    NyxSurfaceResponse floorResponse;
    NyxSurfaceResponse wallResponse;
    NyxSurfaceResponse ceilingResponse;
    bool bAddToCollisionManager;
};

struct NyxContextInfo {
    int count;
    OrnCollisionResult contacts[2];
    int response;
};

class NyxCollisionObject {
  public:
    // Response kinds of a contact.
    enum {
        kRepeat = 0,
        kSlide = 1,
        kSlideSideways = 2,
        kSlideSideways2 = 3,
        kStop = 4,
        kBounce = 5
    };
    // Update's answers.
    enum { kTouched = 7, kFree = 8 };

    NyxContextInfo floorContacts;
    NyxContextInfo wallContacts;
    NyxContextInfo ceilingContacts;
    OrnVector3 position;
    NyxColObjDescriptor* descriptor;
    OrnCollisionInfo* collisionInfo;

    NyxCollisionObject();
    void Init(NyxColObjDescriptor* descriptor, const OrnVector3& position, OrnCollisionInfo* info,
              OrnCollisionManager* manager);
    void Deinit();
    // Sweeps by the displacement (updated in place); 7 when a list holds a contact, else 8.
    int Update(OrnVector3* displacement, float timeStep);
    // Places the sphere at the target or above it; true: placed.
    bool Teleport(const OrnVector3& target, float step, int tries, OrnCollisionResult* result);

    static void ResolveCollisions(NyxCollisionObject* object, OrnVector3* centre,
                                  OrnVector3* velocity, int maxIterations, float radius,
                                  OrnCollisionMode mode, int skipMask);
    static void CalculateNewVelocity(OrnVector3* out, const OrnVector3* direction, float remaining,
                                     NyxContextInfo* list, OrnCollisionResult* previousContact,
                                     const OrnVector3& startDirection);

  private:
    void ClearContacts();
    // The free-spot search and drop probe shared by Init and Teleport.
    bool Place(const OrnVector3& target, float step, int tries, bool placeAnyway,
               OrnCollisionResult* result);
    // The list a contact with this normal belongs to, and its surface record.
    NyxContextInfo* Classify(const OrnVector3& normal, const NyxSurfaceResponse** record);
    // The manager the sphere item was registered with; a second Init for the same manager
    // reuses that item.
    OrnCollisionManager* registeredManager;
};
