// Stand-in for the camera override volumes (replaced by the camera collision and scripted
// cameras' issue): only what the game camera's override list reads of a volume, its priority.
// No factory row makes one yet.
#pragma once
#include "engine/scene/prop.h"

class CameraOverride : public OrnProp {
  public:
    int priority = 1; // every loaded volume has priority 1
};
