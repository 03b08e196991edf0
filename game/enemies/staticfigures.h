// The standing figures of the levels.
#pragma once
#include "engine/scene/nyxprop.h"

// The standing cannibal, as far as the river race needs it: 51 shows and enables it, 52 hides
// and disables it; it has no sound yet, so 202 (stop the sound) finds nothing to stop.
class StaticCannibal : public NyxProp {
  public:
    void Message(OrnMessage* message) override;
};
