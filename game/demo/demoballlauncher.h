// Demo only: a launcher of water cannonballs. It owns one ball, made at load from the type
// "WaterCannonBall", and launches it from its place with "Velocity" every "Interval" seconds
// (2 without the line) once the ball is free again. A negative interval is warned about and
// skipped.
#pragma once
#include "engine/scene/prop.h"

class WaterCannonBall;

class DemoBallLauncher : public OrnProp {
  public:
    WaterCannonBall* ball; // owned through the scene
    OrnVector3 velocity;   // "Velocity"
    float interval;        // "Interval"
    float wait;            // until the next launch
    Matrix placed;

    void Init() override;
    bool LoadLine(OrnIniLine* line) override;
    void LoadDone() override;
    void Reset() override;
    void Update() override;
};
