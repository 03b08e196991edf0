// Waypoint lists: patrol or path points read from an instance's ini block, with a current
// position in the list. While the list is empty every accessor answers the origin (normally
// the owner's own position).
#pragma once
#include "engine/core/math/vector.h"

class OrnIniLine;

class WaypointInfo {
  public:
    OrnVector3 origin;
    // The waypoints. After Init it points at origin itself (the list is not loaded yet);
    // after Deinit it is null.
    OrnVector3* points;
    int count;
    int current;
    // The array came from the system allocator (no engine heap was current).
    bool systemBlock;

    WaypointInfo() = default;
    // points may refer to the object's own origin: a copy would point into another object.
    WaypointInfo(const WaypointInfo&) = delete;
    WaypointInfo& operator=(const WaypointInfo&) = delete;

    void Init();
    // Frees the array to whoever holds it; current is kept.
    void Deinit();
    // Takes a "waypoints" block (or one whose field is fieldName): its sub-lines' "waypoint"
    // vectors, preceded by the origin when no field name is given. A sub-line of another
    // field is counted and holds (0, 0, 0). A list loaded before is replaced.
    bool LoadLine(OrnIniLine* line, const OrnVector3& origin, const char* fieldName = nullptr);

    // Accessors: a waypoint, or the origin while the list is empty (or for an index outside
    // it, which leaves current unchanged).
    OrnVector3* SetCurr(int i);
    OrnVector3* SetNext();
    OrnVector3* SetPrev();
    OrnVector3* SetFirst();
    OrnVector3* SetNearest(const OrnVector3& pos, bool notCurrent);
    OrnVector3* SetRandom(bool notCurrent);
    OrnVector3* GetCurr();
    OrnVector3* GetNext();
    OrnVector3* GetFirst();
    OrnVector3* GetLast();
    OrnVector3* Get(int i);
    // The nearest waypoint (lower index on ties), skipping the current one when asked; index
    // 0 when every point was skipped. index is not written while the list is empty.
    OrnVector3* GetNearest(const OrnVector3& pos, int* index, bool notCurrent);
    OrnVector3* GetRandom(bool notCurrent);

  private:
    bool Loaded() const { return points != &origin; }
    int RandomIndex(bool notCurrent);
    void FreePoints();
};
