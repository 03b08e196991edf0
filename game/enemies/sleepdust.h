// The witch doctor's sleep dust: pooled clouds ("SleepDust_ProjMgr_01") of kind 8, which puts
// the hero to sleep. A cloud tests the hero with a sphere that grows with its age and the
// world (and so the witch doctor's own item) with the ray of its step. A cloud that meets a
// blast of the hero's gust blower is carried off with it and lives a full span again: that is
// how the dust is turned back on its blower.
#pragma once
#include "game/gadgets/projectile.h"

enum { kProjectileSleepDust = 8 };

class SleepDust_Proj_01 : public Projectile {
  public:
    float emissionInterval; // one trail particle per interval of life
    float nextEmission;     // the life time at which the next one is due
    float emittedTime;      // the life time counted for the trail

    SleepDust_Proj_01() : emissionInterval(0.0f), nextEmission(0.0f), emittedTime(0.0f) {}
    void Init(const OrnVector3& position, const OrnVector3& velocity) override;
    void Update() override;
    bool CheckCharacterCollision(GameCollisionResult* result, int* handled) override;
    int ResolveHitObject(GameCollisionResult* result) override;
};

class SleepDust_ProjMgr_01 : public ProjectileManagerOf<SleepDust_Proj_01> {
  public:
    // "GustBuster_ProjMgr_01" and "_02" (null when the level has none of their class).
    ProjectileManager* gust[2];

    void Init() override;
    void Resolve() override;
    void Update() override;
    // Each live cloud within 40 of a live gust shot (the midpoints of their steps) takes the
    // shot's velocity and starts its life again.
    void CatchInGusts();
};

// The character test's radius at an age: 4 a second, at most 2.
float SleepDust_Radius(float age);
