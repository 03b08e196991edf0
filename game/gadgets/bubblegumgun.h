// The bubble-gum gun: mode 0 shoots a gum blob that falls under its own gravity, drawn as a
// short streak, and bursts into 15 pink droplets where it lands (projectile kind 6, which
// gums enemies up); mode 1 shoots nothing, only animating and starting its re-arm time while
// the hero rolls off in a gum bubble. The gadget sheds magenta sparkles while held.
#pragma once
#include "game/gadgets/projectile.h"
#include "game/gadgets/weapon.h"

class BubbleGumGun : public Weapon {
  public:
    EmissionTimer sparkle;

    static BubbleGumGun* Create();
    void Resolve() override;
    void Update() override;
    const char* GetName() const override { return "BubbleGumGun"; }
};

class BubbleGumGun_Proj_01 : public Projectile {
  public:
    void Init(const OrnVector3& position, const OrnVector3& velocity) override;
    void Draw() override;
    int ResolveHitObject(GameCollisionResult* result) override;
    void ResolveHitCharacter(GameCollisionResult* result, int handled) override;
    // The gum droplets, in the level's goop spark system (none without it).
    void EmitParticles(const OrnVector3& position, int count) const;
};

class BubbleGumGun_ProjMgr_01 : public ProjectileManagerOf<BubbleGumGun_Proj_01> {
  public:
    void LoadDone() override;
};
