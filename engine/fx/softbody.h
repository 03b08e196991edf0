// Soft bodies: point masses joined by distance constraints, stepped by position (Verlet),
// pushed by shared forces and kept out of collision spheres and half-spaces. A curtain is a
// hanging cloth built on one: a grid of nodes whose top row is pinned, folded in a sine wave
// and drawn as textured triangle strips through the immediate-mode primitives.
#pragma once
#include "engine/core/math/vector.h"
#include "engine/core/ptrlist.h"

struct SoftNode {
    OrnVector3 pos;
    OrnVector3 oldPos;
    float invMass; // 0 pins the node
    bool collided; // the last step pushed it out of a sphere or plane
};

struct SoftConstraint {
    SoftNode* nodeA;
    SoftNode* nodeB;
    SoftConstraint* link; // nothing sets it
    float restLength;
    float stiffness; // unused while link is null
};

class SoftBody {
  public:
    PtrPool<SoftNode> nodes;
    PtrPool<SoftConstraint> constraints;
    OrnVector3* forces;
    int forceCount;
    OrnVector4* collisionPlanes; // a x + b y + c z + d >= 0 is allowed
    int planeCount, activePlanes;
    OrnVector4* collisionSpheres; // centre and radius
    int sphereCount, activeSpheres;
    float timeScale;
    float previousFactor;
    float currentFactor;
    float collisionDamping;
    int iterations;
    bool showConstraints;

    void Init(int nodeCount, int constraintCount);
    void Deinit();
    // Null once Init's count is used up.
    SoftNode* AddNode(const OrnVector3& pos, float invMass);
    // Null once Init's count is used up or for a missing node.
    SoftConstraint* AddConstraintAutoLen(SoftNode* a, SoftNode* b);
    void CreateForces(int n);
    // Setters ignore indices outside what was created.
    void SetForce(int i, const OrnVector3& f);
    void CreateCollisionPlanes(int n);
    // With normalise the plane is scaled to a unit normal; a zero normal is kept as given.
    void SetCollisionPlane(int i, OrnVector4* plane, bool normalise);
    // Active counts are limited to what was created.
    void SetActiveCollisionPlanes(int n);
    void CreateCollisionSpheres(int n);
    void SetCollisionSphere(int i, OrnVector4* sphere);
    void SetActiveCollisionSpheres(int n);
    void Update();
    void UpdatePosition();
    void SatisfyConstraints();
    void DrawConstraints();
};

class OrnCurtain : public SoftBody {
  public:
    SoftNode** grid; // cols x rows, row by row from the top
    bool lit;
    int cols, rows;

    void Init(int w, int h, bool lit);
    // Without a fold period (0) the cloth hangs flat.
    void Create(OrnVector3* start, OrnVector3* end, float height, float foldDepth, int foldPeriod);
    void Update();
    void Draw();
    void Deinit();
};
