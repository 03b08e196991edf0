// The cutscene-script player, as far as the engine's sound players need it: whether a
// cutscene is in use. The cutscene system fills in the rest.
#pragma once

class NyxTrelliPlayer {
  public:
    int state = 0; // 0 while no cutscene is in use
    bool IsActive() const { return state != 0; }
};
