// Demo only: a smashable standing in for the level props that break (lanterns, barrels,
// plant traps, turrets) until they exist. At its "time" (seconds of level play) it shatters
// with the engine's shatter and tells the level's smash-bonus controller where it broke.
#pragma once
#include "engine/scene/nyxprop.h"

class NyxShatter;

class DemoSmashable : public NyxProp {
  public:
    float breakTime; // "time"
    NyxShatter* shatter;
    bool broken;

    void Init() override;
    bool LoadLine(OrnIniLine* line) override;
    void LoadDone() override;
    void Update() override;
    void Draw() override;
};
