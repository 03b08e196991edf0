// Demo only: the stand-in owner of a water ruv, until the water-cannon pirate owns one. It
// stands at its place with the nozzle "nozzleHeight" above it, aims at a target that swings
// along its X axis ("swing" to either side of "target", once every "period" seconds), writes
// the ruv's three points each frame (the aim point "rise" above the target), and runs a
// timetable: from "startAt" it starts the ruv at speed 4 (after a clear-path test), lets it
// run "runFor" seconds, stops it and rests "restFor" seconds, over again. Under "trace" it
// prints "ruv: NAME state S head H tail T" at each change of the ruv's state and the test's
// answer at each start.
#pragma once
#include "engine/core/math/matrix.h"
#include "engine/core/math/vector.h"
#include "engine/scene/prop.h"
#include "game/framework/statetrace.h"
#include "game/props/hazards/cannonwaterruv.h"

class DemoWaterCannon : public OrnProp {
  public:
    OrnVector3 position;
    OrnVector3 targetCentre;
    float swing;
    float period;
    float nozzleHeight;
    float rise;
    float startAt;
    float runFor;
    float restFor;
    Matrix own;
    float clock;
    float nextStart; // clock value of the next start; negative while running
    float stopAt;
    CannonWaterRuv ruv;
    bool ruvLive;
    StateTrace trace;

    void Init() override;
    bool LoadLine(OrnIniLine* line) override;
    void LoadDone() override;
    void Deinit() override;
    void Update() override;
    void Draw() override;
    void Message(OrnMessage* message) override;

    // The target at a clock value.
    OrnVector3 TargetAt(float t) const;

  private:
    void WritePoints();
    void Trace();
};
