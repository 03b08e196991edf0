// Demo only: a fixed view for the demo levels where nothing walks for the camera to follow
// (the new game's "w1a" and the effects gallery "w2b"). It holds the game camera at the
// prop's own place, looking along its rotated z axis, through the camera's game-points state.
#pragma once
#include "engine/core/math/vector.h"
#include "engine/scene/prop.h"

class DemoCameraView : public OrnProp {
  public:
    void LoadDone() override;
    void Update() override;

    OrnVector3 eye;
    OrnVector3 target;
    bool bPushed = false;
};
