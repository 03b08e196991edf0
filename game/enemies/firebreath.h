// The lava dragon's fire: pooled flames ("FireBreath_ProjMgr_01") of kind 9, which hurts the
// hero. A flame tests him with a sphere that grows to 25 within 0.6 s; the world test or its
// life span ends it. Its look is the dragon's flame particles, laid beside each launch.
#pragma once
#include "game/gadgets/projectile.h"

enum { kProjectileFireBreath = 9 };

class FireBreath_Proj_01 : public Projectile {
  public:
    void Init(const OrnVector3& position, const OrnVector3& velocity) override;
    bool CheckCharacterCollision(GameCollisionResult* result, int* handled) override;
};

class FireBreath_ProjMgr_01 : public ProjectileManagerOf<FireBreath_Proj_01> {};

// The character test's radius at an age: 5 x min(8 age, 5).
float FireBreath_Radius(float age);
