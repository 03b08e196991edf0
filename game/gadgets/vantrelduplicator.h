// The duplicator: a gadget that launches nothing. A fire of either mode animates it and plays
// its sound; the hero then calls up his light duplicate, walking off by itself (mode 0) or
// steered by the player (mode 1). Either mode re-arms both for half a second. The gadget sheds
// a steady stream of small blue sparkles while held.
#pragma once
#include "game/gadgets/weapon.h"

class VantrelDuplicator : public Weapon {
  public:
    EmissionTimer sparkle;

    static VantrelDuplicator* Create();
    void Resolve() override;
    bool Fire(int mode, const OrnVector3& direction) override;
    void Update() override;
    const char* GetName() const override { return "VantrelDuplicator"; }
    void DoParticleEffects();
};
