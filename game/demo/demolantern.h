// Demo only: a lantern that the light gun breaks, standing in for the fire spirits' lantern
// until it exists. When a light-gun beam or shot breaks it, it tells the bamboo centre
// ("fencecenter") that it has shattered. Its box has no collision of its own: the light gun
// finds it through the projectile test, a sphere over the box. It is no aim target: the shots
// go where the hero faces.
#pragma once
#include "game/props/breakables/shatterable.h"

struct Message_ProjectileCollisionTest;

class DemoLantern : public Shatterable {
  public:
    OrnProp* centre; // "fencecenter", or none

    void Init() override;
    void LoadDone() override;
    void Resolve() override;
    void Message(OrnMessage* msg) override;

    // The hit sphere: its centre half the box's height above the lantern's foot.
    OrnVector3 HitCentre() const;

  private:
    void AnswerTest(Message_ProjectileCollisionTest* test);
};
