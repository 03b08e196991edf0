// The gust blower: mode 0 blows a wind shot every frame the button is held, with a looping
// whoosh that fades after the last; mode 1 throws a blast shot and re-arms after 0.8 s. Neither
// shot harms: each delivers a projectile hit of kind 4 (wind) or 5 (blast) to the first prop it
// touches and the receiver decides what it does. The wind blows through walls and reaches only
// props; the blast also stops at level geometry. Both shed particles along their way.
#pragma once
#include "game/gadgets/projectile.h"
#include "game/gadgets/weapon.h"

class GustBuster : public Weapon {
  public:
    EmissionTimer sparkle;

    static GustBuster* Create();
    void Resolve() override;
    // A mode fires while its own re-arm timer is 0 or still at its full time (just fired), and
    // the gadget is neither being taken out nor put away; one mode's timer never blocks the
    // other.
    bool CanFire(int mode) override;
    void Update() override;
    const char* GetName() const override { return "GustBuster"; }
};

// What the wind and the blast share: a particle timer restarted with each shot, the end of
// the shot at its first object hit that is not a reflection, and the particles at the middle
// of each step.
class GustShot : public Projectile {
  public:
    EmissionTimer particles;

    void Update() override;
    int ResolveHitObject(GameCollisionResult* result) override;
    virtual void EmitWindParticles() = 0;

  protected:
    void Start(const OrnVector3& position, const OrnVector3& velocity, float interval);
    // The sphere test round the shot sent to the props whose mask meets `mask` (0: all of
    // them) near this frame's step; true when one wrote itself into the result.
    bool SendSphereTest(GameCollisionResult* result, float radius, unsigned mask);
    OrnVector3 StepMiddle() const { return (previousPosition + position) * 0.5f; }
};

// The wind: gust particles every 0.1 s; only props with the masks of companions, vehicles,
// hazards, interactive props, enemies and throwables (not pickups) are tested, never the level.
class GustBuster_Proj_01 : public GustShot {
  public:
    void Init(const OrnVector3& position, const OrnVector3& velocity) override;
    bool CheckObjectCollision(GameCollisionResult* result) override;
    void EmitWindParticles() override;
};

// The blast: dust particles every 1/30 s; every prop is tested, then the level.
class GustBuster_Proj_02 : public GustShot {
  public:
    void Init(const OrnVector3& position, const OrnVector3& velocity) override;
    bool CheckObjectCollision(GameCollisionResult* result) override;
    void EmitWindParticles() override;
};

class GustBuster_ProjMgr_01 : public ProjectileManagerOf<GustBuster_Proj_01> {
  public:
    void LoadDone() override;
};
class GustBuster_ProjMgr_02 : public ProjectileManagerOf<GustBuster_Proj_02> {
  public:
    void LoadDone() override;
};
