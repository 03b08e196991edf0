// The camera's collision sphere. This is the stand-in until the sphere's sweep and responses
// are built: it is placed and moved without collision, its contact lists stay empty and its
// updates report no contact.
#pragma once
#include "engine/collision/colrecords.h"
#include "engine/core/math/vector.h"

class OrnCollisionManager;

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
    NyxContextInfo floorContacts;
    NyxContextInfo wallContacts;
    NyxContextInfo ceilingContacts;
    OrnVector3 position;
    NyxColObjDescriptor* descriptor;
    OrnCollisionInfo* collisionInfo;

    void Init(NyxColObjDescriptor* descriptor, const OrnVector3& position, OrnCollisionInfo* info,
              OrnCollisionManager* manager);
    void Deinit();
    // Moves by the displacement; 8: no contact.
    int Update(OrnVector3* displacement, float timeStep);
    // Places the sphere at the target; true: placed.
    bool Teleport(const OrnVector3& target, float step, int tries, OrnCollisionResult* result);

  private:
    void ClearContacts();
};
