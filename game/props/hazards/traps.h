// The level's moving traps.
#pragma once
#include "engine/scene/nyxprop.h"
#include "game/physics/waypoints.h"

// A moving iceberg, in its simplest form: it shuttles its model between the first and the last
// of its "waypoints" (its own place first) at 300 units per second as dynamic collision, and
// halts for 2 s on message 160.
class IceBergCrusherDescriptor : public NyxPropDescriptor {};

enum { kMsgIceBergHalt = 160 };

class IceBergCrusher : public NyxProp {
  public:
    WaypointInfo waypoints;
    float travel;    // units along the way from the first point, 0 to the way's length
    float direction; // 1 toward the last point, -1 back
    float haltTime;  // seconds left of a halt
    OrnVector3 placedAt;

    void Init() override;
    bool LoadLine(OrnIniLine* line) override;
    void Deinit() override;
    void Reset() override;
    void Update() override;
    void Message(OrnMessage* msg) override;

    // Where the iceberg is after moving by dt (or staying while halted).
    void Step(float dt);
};
