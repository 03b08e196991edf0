// Demo only: a prop that shakes the game camera once each time it is activated (message 51),
// so that the demo shows the camera's shake.
#pragma once
#include "engine/scene/prop.h"

class DemoCameraShake : public OrnProp {
  public:
    void Message(OrnMessage* message) override;
};
