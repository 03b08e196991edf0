// Demo only: the giver, standing in for the first level's pickups until they exist. When its
// target (the prop "TriggerTargetID" names, else the hero) enters its trigger sphere, it marks
// the level's invention and gadget assembled and its companion upgrade collected, once per
// level load, so that the level objective plays its intros and opens the exit.
#pragma once
#include "engine/scene/prop.h"
#include "game/triggers/trigger.h"

class DemoGiver : public OrnProp {
  public:
    TriggerObject trigger;
    bool given;

    void Init() override;
    bool LoadLine(OrnIniLine* line) override;
    void LoadDone() override;
    void Deinit() override;
    void Resolve() override;
    void Reset() override;
    void Update() override;
};
