// Demo only: a lantern that the light gun breaks, standing in for the fire spirits' lantern
// until it exists. When a light-gun beam or shot breaks it, it tells the bamboo centre
// ("fencecenter") that it has shattered.
#pragma once
#include "game/props/shatterable.h"

class DemoLantern : public Shatterable {
  public:
    OrnProp* centre; // "fencecenter", or none

    void Init() override;
    void Resolve() override;
    void Message(OrnMessage* msg) override;
};
