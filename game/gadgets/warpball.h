// The warp ball, the magnetic ray's mode-1 shot: a slow ball wrapped in two ribbons that tumble
// round it in opposite senses, carrying a space warp from a shared pool of ten. Every frame it
// offers itself to the characters within its radius as projectile kind 3; when it hits
// something it stops, swells its warp and stays 2 s before it goes.
#pragma once
#include "engine/core/math/matrix.h"
#include "game/effects/trail.h"
#include "game/gadgets/projectile.h"
#include "game/gadgets/weapon.h"

class SpaceWarp;

// The warps the warp balls (and a boss) take: ten "SpaceWarp" props that the scene owns. A
// warp is free while its time left is 0 or less. The pool is filled on first use (a warp-ball
// manager's Init or any other user's request) and emptied when the manager goes and when the
// level is unloaded, so no pointer outlives the scene that owns the warps.
class SpaceWarpManager {
  public:
    enum { kWarps = 10 };
    SpaceWarp* warps[kWarps];

    // Makes a warp for every empty slot. Only a prop made by the "SpaceWarp" class's row is
    // kept: a type the level data lacks is made as a plain prop, which leaves the slot empty.
    void Init();
    // Forgets the warps (the scene frees them).
    void Deinit();
    // The first free slot in order 0 to 9; -1 when none is (also with an empty pool).
    int FirstFree() const;
    // The warp in a slot; null for an empty slot or an index outside the pool.
    SpaceWarp* Get(int slot) const;
};
extern SpaceWarpManager gSpaceWarpManager;

class MagneticTurner_Proj_02 : public Projectile {
  public:
    enum { kStopped = 3 };

    Matrix frameA, frameB;
    Trail strandA; // drawn in frame A
    Trail strandB; // drawn in frame B
    EmissionTimer ribbon;
    int warpSlot; // -1: none
    float ballRadius;
    float settleTime;

    void Init(const OrnVector3& position, const OrnVector3& velocity) override;
    void Update() override;
    void Draw() override;
    int ResolveHitObject(GameCollisionResult* result) override;
    void ResolveHitCharacter(GameCollisionResult* result, int handled) override;
    void ResolveLifeSpanExceeded() override;
    // Stops the ball with its burst: one light particle and the warp swollen at the hit point.
    void Explode();
    SpaceWarp* Warp() const;

  private:
    void AddRibbonPoint();
};

class MagneticTurner_ProjMgr_02Descriptor : public ProjectileManagerDescriptor {
  public:
    void Init() override;
};

class MagneticTurner_ProjMgr_02 : public ProjectileManagerOf<MagneticTurner_Proj_02> {
  public:
    void Init() override;
    void Deinit() override;
};
