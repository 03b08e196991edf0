// The demo level's two moving props, shown until the game's own prop classes move things:
// a ball that rolls down the zone's ramp and across its floor, turning as it goes, and a box
// dropped with a sideways push that falls, lands and slides to rest. Each fills its movement
// tuning in code; the level file gives the start ("pos", "rot").
#pragma once
#include "engine/scene/nyxprop.h"
#include "game/physics/movementobject.h"

// The ball's tuning: the simple step with rolling, radius 30 about a centre 30 above its base
// point, little drag.
void DemoBall_FillDescriptor(MovementObjectDescriptor* desc);
// The box's tuning: the simple step, radius 40 about a centre 40 above its base point, drag.
void DemoBox_FillDescriptor(MovementObjectDescriptor* desc);

// The velocity each starts with on every reset: the ball towards the ramp (-z), the box
// sideways (+x).
extern const OrnVector3 kDemoBallStartVelocity;
extern const OrnVector3 kDemoBoxStartVelocity;

class DemoBall : public NyxProp {
  public:
    MovementObject mover;

    bool LoadLine(OrnIniLine* line) override;
    void LoadDone() override;
    void Reset() override;
    void Update() override;
    void Deinit() override;
};

class DemoBox : public NyxProp {
  public:
    MovementObject mover;

    bool LoadLine(OrnIniLine* line) override;
    void LoadDone() override;
    void Reset() override;
    void Update() override;
    void Deinit() override;
};
