// The progress, settings and save block. For now it holds only the settings the engine reads.
#pragma once
#include "console/types.h"

class GameStateData {
  public:
    // The control scheme; callers expect 0 to 3, but a loaded save can hold any byte.
    u8 GetControlConfig() const { return controlConfig; }
    void SetControlConfig(int n) { controlConfig = u8(n); } // stores the low byte

  private:
    u8 controlConfig = 0;
};
