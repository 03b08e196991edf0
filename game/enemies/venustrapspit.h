// The venus trap's spit: blobs of goo, small from the small form and big from the big form,
// each pooled by its own manager ("VenusTrap_ProjMgr_01" and "_02"). A blob is not drawn: it
// is seen by the trail of particles it leaves. It tests the hero with a sphere that grows with
// its age and flies on through him; its kind (7) hurts him. Only the world test or its life
// span ends it.
#pragma once
#include "game/gadgets/projectile.h"

enum { kProjectileVenusSpit = 7 };

// The blob of size 0 (small) or 1 (big).
template <int Size> class VenusTrap_Proj : public Projectile {
  public:
    void Init(const OrnVector3& position, const OrnVector3& velocity) override;
    void Update() override;
    void Draw() override {}
    bool CheckCharacterCollision(GameCollisionResult* result, int* handled) override;
};

class VenusTrap_Proj_01 : public VenusTrap_Proj<0> {};
class VenusTrap_Proj_02 : public VenusTrap_Proj<1> {};

class VenusTrap_ProjMgr_01 : public ProjectileManagerOf<VenusTrap_Proj_01> {};
class VenusTrap_ProjMgr_02 : public ProjectileManagerOf<VenusTrap_Proj_02> {};

// The character test's radius of a blob of the size at an age: 5 (small) or 20 (big) times
// min(8 age, 5).
float VenusSpit_Radius(int size, float age);
// The trail's particles this frame, less one: min(4 age, 3) small, min(8 (age + 0.5), 5) big,
// truncated.
int VenusSpit_TrailCount(int size, float age);
// The trail particles' size scale: min(5 age, 2) small, min(4 (age + 0.5), 2) big.
float VenusSpit_TrailSize(int size, float age);
