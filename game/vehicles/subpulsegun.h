// The submarine's pulse gun: short, fast bolts of light that trail bubbles, stop at the first
// wall, prop or character ahead and leave an expanding shockwave ring where they stop (or where
// they end when their life span runs out), with sparks on a character. The manager owns the
// pool and ten shockwave props.
#pragma once
#include "game/gadgets/projectile.h"

class ShockwaveProp;

class SubmarinePulseGun_Proj_01 : public Projectile {
  public:
    enum { kHitCharacter = 1, kHitObject = 2, kExpired = 3 };

    void Init(const OrnVector3& position, const OrnVector3& velocity) override;
    void Update() override;
    void Draw() override;
    bool CheckObjectCollision(GameCollisionResult* result) override;
    bool CheckCharacterCollision(GameCollisionResult* result, int* handled) override;
    int ResolveHitObject(GameCollisionResult* result) override;
    void ResolveHitCharacter(GameCollisionResult* result, int handled) override;
    void ResolveLifeSpanExceeded() override;

    // The bolt's segment from its position: up to 0.2 s of flight plus its age (at most one
    // second) while flying or expired; to the impact point after a hit.
    OrnVector3 Reach() const;
};

enum { kPulseGunShockwaves = 10 };

class SubmarinePulseGun_ProjMgr_01 : public ProjectileManagerOf<SubmarinePulseGun_Proj_01> {
  public:
    ShockwaveProp* shockwaves[kPulseGunShockwaves];
    int impactVoice;
    bool trace; // "pulse: ring at X Y Z" for each ring (the "trace" switch)

    void Init() override;
    void LoadDone() override;
    void Deinit() override;
    // Starts the first idle ring at the position, with the impact sound unless the last one
    // still plays; nothing when all ten run or a full-screen cutscene plays.
    void ActivateShockwave(const OrnVector3& position);
};

// The manager that loaded last; null once it is gone.
extern SubmarinePulseGun_ProjMgr_01* gpSubmarinePulseGun_ProjMgr_01;
