// The magnetic ray: mode 0 fires the spiral shot, two glowing ribbons winding round a fast
// straight path like a double helix (projectile kind 2), ending in a blue magnetic burst;
// mode 1 fires the slow warp ball (warpball.h). With the muzzle against a prop that is neither
// an interactive prop nor an enemy the burst shows at the muzzle and no shot starts. While held
// the gadget draws a shimmering ribbon between two nodes of its model and sheds sparkles.
#pragma once
#include "game/effects/trail.h"
#include "game/gadgets/projectile.h"
#include "game/gadgets/weapon.h"

class Material;

class MagneticTurner : public Weapon {
  public:
    EmissionTimer sparkle;
    EmissionTimer firingSparkle;
    float rayScroll; // texture coordinate of the newest ray point, in [0, 1)
    Trail ray;       // world space
    Material* rayMaterial;

    static MagneticTurner* Create();
    void Deinit() override;
    void Resolve() override;
    void TakeOut(bool animate) override;
    void PutAway(bool animate) override;
    // Fires with the plain re-arm rule (either mode's timer blocks both). True whenever the
    // mode may fire, also when the muzzle burst shows instead or the pool has no shot left.
    bool Fire(int mode, const OrnVector3& direction) override;
    void Draw() override;
    void Update() override;
    const char* GetName() const override { return "MagneticTurner"; }
    // Keeps its state and animation: only the ray is emptied.
    void ResetWeaponAfterDeath() override;

    // The blue magnetic burst: three light particles along -vel from pos, in the level's
    // light system (none without one).
    static void DoPrimaryExplodeEffect(const OrnVector3& pos, const OrnVector3& vel);
    // The green sparkles while a fire animation runs.
    void DoParticleFiringEffects();
};

// The spiral shot. Its helix runs from the helix start along the current velocity: every
// 0.01 s of flight a point pair is added to each strand, 20 to either side of the axis,
// turning 50 radians per second round it.
class MagneticTurner_Proj_01 : public Projectile {
  public:
    enum { kFading = 3 };

    OrnVector3 helixStart;
    OrnVector3 side; // unit, horizontal, at right angles to the launch velocity; zero if none
    Trail strandA;
    Trail strandB;
    EmissionTimer helix; // next: the time of the newest helix point since the helix start

    void Init(const OrnVector3& position, const OrnVector3& velocity) override;
    void Update() override;
    void Draw() override;
    // Three parallel rays: the step, and the step shifted sideways either way by a half
    // width that grows by 100 units per second of flight from 10.
    bool CheckObjectCollision(GameCollisionResult* result) override;
    int ResolveHitObject(GameCollisionResult* result) override;
    void ResolveHitCharacter(GameCollisionResult* result, int handled) override;
    void ResolveLifeSpanExceeded() override;
    bool Reflect(GameCollisionResult* result) override;
    void Explode();

  private:
    void AddHelixPoint(float t);
};

class MagneticTurner_ProjMgr_01Descriptor : public ProjectileManagerDescriptor {
  public:
    void Init() override;
};

class MagneticTurner_ProjMgr_01 : public ProjectileManagerOf<MagneticTurner_Proj_01> {};
