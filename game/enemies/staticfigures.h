// The standing figures of the levels.
#pragma once
#include "engine/scene/nyxprop.h"

// Stand-in for the standing cannibal until "Sea creatures and standing figures: ..." brings
// the real figure: it only answers the messages the river race sends it. 51 shows and enables
// it, 52 hides and disables it, 202 stops its sound (it has none yet); each call is counted.
class StaticCannibal : public NyxProp {
  public:
    int shown;
    int hidden;
    int soundStops;

    void Init() override;
    void Message(OrnMessage* message) override;
};
