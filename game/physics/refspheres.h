// The hit shape of a character body: one sphere around the model, plus small spheres at the
// model's reference points whose names begin with "r_sphere", tested against rays and
// spheres in the model's current pose.
#pragma once
#include "engine/core/math/vector.h"

class Model;
struct GameCollisionResult;

struct RefSphere {
    int refPoint; // index of the model's reference point
    int number;   // the number that ends its name ("r_sphere_3" gives 3); 0 without one
    float radius;
};

// Modes of RefSphereManager::SphereTest.
enum { kRefSphereTestAll = 0, kRefSphereTestSmallOnly = 2 };

class RefSphereManager {
  public:
    int count;
    float boundRadius;
    float boundHeight; // of the body sphere's centre above the model's origin
    RefSphere* spheres;
    // The array came from the system allocator (no engine heap was current).
    bool systemBlock;

    void Init(Model* model, float boundRadius, float boundHeight);
    // Frees the array to whoever holds it.
    void Deinit();
    // Through the body sphere, then the first reference sphere hit whose number matches (any
    // with number 0). out holds the last sphere test's result, also on false.
    bool RayTest(Model* model, const OrnVector3& start, const OrnVector3& end,
                 GameCollisionResult* out, int number);
    // Mode 0: the body sphere, else the first reference sphere overlapping; mode 2: the
    // reference spheres only; other modes: false. Touching spheres do not overlap. Only
    // point and normal of out are written.
    bool SphereTest(Model* model, const OrnVector3& pos, float radius, GameCollisionResult* out,
                    int mode);

    OrnVector3 BodyCentre(Model* model) const;
};

// The number a reference point's name carries after its first underscore from the third
// character on ("r_sphere_12" gives 12); 0 when there is none or it is malformed.
int RefSphere_NameNumber(const char* name);
