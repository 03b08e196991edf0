// The HUD yard's driver (demo only): with the game switch "hudtour" it works a timetable
// through the HUD and the screen effects, printing one line per step, so that a run shows
// every panel, the radar's blips, the fades, the letterbox, the infra-red band and the mask.
// Without the switch it does nothing. Its blips go on the props of the types its "blip"
// lines name (type name and blip type 1 to 4).
#pragma once
#include "engine/scene/prop.h"

class DemoHudDriver : public OrnProp {
  public:
    enum { kMaxBlips = 4 };
    bool active;
    float clock;
    int step;
    int blipTypes[kMaxBlips];
    char blipProps[kMaxBlips][32];
    int blipCount;
    int blips[kMaxBlips];

    void Init() override;
    bool LoadLine(OrnIniLine* line) override;
    void Resolve() override;
    void Update() override;
};
