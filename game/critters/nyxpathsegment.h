// A path segment placed in a level: a prop holding a "waypoints" block of points given
// relative to its position. Critter fields name one by its prop id ("waypoints").
#pragma once
#include "engine/scene/prop.h"
#include "game/physics/waypoints.h"

class NyxPathSegmentProp : public OrnProp {
  public:
    WaypointInfo path;

    void Init() override;
    bool LoadLine(OrnIniLine* line) override;
    // The points become world points: the instance position is added to each.
    void LoadDone() override;
    void Deinit() override;

    int GetPointCount() const { return path.count; }
    // Point i (0 to count - 1) in world space.
    OrnVector3 GetPoint(int i) const { return path.points[i]; }

    // Whether the prop was made by this class's factory row.
    static bool IsOne(const OrnProp* prop);
};
