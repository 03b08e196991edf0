// The cuttlefish's ink: a pooled shot drawn only as the trail of ink it leaves, which widens
// with its age, and whose test sphere grows from nothing to 50 within 0.625 s. The submarine
// takes its kind (18) and darkens the screen.
#pragma once
#include "game/gadgets/projectile.h"

enum { kSoundInkSquirt = 470 };

class CuttleFishInk_Proj_01 : public Projectile {
  public:
    void Init(const OrnVector3& position, const OrnVector3& velocity) override;
    void Update() override;
    void Draw() override {}
    bool CheckCharacterCollision(GameCollisionResult* result, int* handled) override;

    // The test radius at an age: 10 x min(8 x age, 5).
    static float RadiusAt(float age);
};

class CuttleFishInk_ProjMgr_01 : public ProjectileManagerOf<CuttleFishInk_Proj_01> {};
