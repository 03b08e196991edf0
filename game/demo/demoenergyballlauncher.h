// Demo only: the final arena's energy-ball launcher. Nothing in the game fires the energy ball
// (no class looks its manager up), so the demo's level places this prop to show it: every
// "Interval" seconds (3 without the line) it fires one ball from the manager instance
// "Vexobot_ProjMgr_01" at the hero, from "Raise" above its place (150 without the line) towards
// his middle, "Speed" units a second (800 without the line), while he is within "Range" of it
// (0, the default: at any distance). Only a manager made by its own class row is used; without
// one, or without a hero, nothing is fired. Negative lines are warned about and skipped.
#pragma once
#include "engine/scene/prop.h"

class Vexobot_ProjMgr_01;

class DemoEnergyBallLauncher : public OrnProp {
  public:
    Vexobot_ProjMgr_01* manager; // found at Resolve
    float interval;              // "Interval"
    float speed;                 // "Speed"
    float raise;                 // "Raise"
    float range;                 // "Range"; 0: any distance
    float wait;                  // until the next ball
    Matrix placed;

    void Init() override;
    bool LoadLine(OrnIniLine* line) override;
    void LoadDone() override;
    void Resolve() override;
    void Reset() override;
    void Update() override;

    // Where the balls start.
    OrnVector3 Muzzle() const;
};
