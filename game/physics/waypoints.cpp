// Waypoint lists read from ini blocks, and the ways of stepping through them.
#include "game/physics/waypoints.h"

#include <cstring>

#include "console/os/os.h"
#include "engine/core/heap.h"
#include "engine/core/ini.h"
#include "engine/core/math/random.h"

// Holds a list of points with a current index and steps through it in order, by distance or at
// random. Init aims points at the object's own origin, which marks the list as not loaded, so it
// must run before LoadLine or Deinit, which free points unless it has that mark. LoadLine replaces
// the array; the Set methods move current, and the Get methods leave it alone. Returned pointers
// lead to origin or into the array, and the latter end with the next successful load or Deinit.
void WaypointInfo::Init() {
    origin = OrnVector3(0.0f, 0.0f, 0.0f);
    points = &origin;
    count = 0;
    current = 0;
    systemBlock = false;
}

// Gives the array back to the heap that holds it, whichever heap is current now, or to the
// system allocator it came from.
void WaypointInfo::FreePoints() {
    // While points still aims at origin it is part of this object and not an allocated block, so
    // it must not reach either allocator.
    if (points && Loaded()) {
        if (systemBlock)
            Orn_SysFree(points);
        else
            OrnHeap::FreeFromAnyHeap(points, nullptr, 0);
    }
    points = nullptr;
    systemBlock = false;
}

void WaypointInfo::Deinit() {
    FreePoints();
    count = 0;
}

bool WaypointInfo::LoadLine(OrnIniLine* line, const OrnVector3& from, const char* fieldName) {
    // Done before the line is checked, so a list that never meets its block still answers with the
    // owner's position.
    if (!Loaded()) origin = from;
    if (!line) return false;
    if (!(fieldName && line->IsField(fieldName)) && !line->IsField("waypoints")) return false;
    OrnIni* ini = line->owner;
    int n = line->GetNmbrOfSubLines();
    origin = from;
    bool withOrigin = fieldName == nullptr;
    // Room for the origin as first waypoint: three sub-lines give four points without a field
    // name, three with one.
    if (withOrigin) n++;

    // The old array goes only once the line is known to be a waypoint block. If n is 0 or the
    // allocation fails, points stays null and count 0, which the accessors treat as an empty list.
    FreePoints();
    count = 0;
    if (n > 0) {
        size_t bytes = size_t(n) * sizeof(OrnVector3);
        OrnHeap* heap = OrnHeap::Current();
        points = static_cast<OrnVector3*>(heap ? heap->Alloc(int(bytes), nullptr, 0)
                                               : Orn_SysAlloc(bytes));
        systemBlock = heap == nullptr;
        if (!points) {
            OSReport("WaypointInfo: no memory for %d waypoints\n", n);
            systemBlock = false;
            return true;
        }
        // Entries the block does not fill stay at (0, 0, 0).
        memset(static_cast<void*>(points), 0, bytes);
        count = n;
    }
    // The position survives a reload if it still fits: index 2 stays in a list of three but
    // becomes 0 in a list of two.
    if (current >= count) current = 0;

    int k = 0;
    if (withOrigin && count > 0) points[k++] = origin;
    for (OrnIniLine* sub = ini->GetSubLine(line); sub && k < count; sub = ini->GetNextLine()) {
        OrnVector3 v;
        if (sub->LoadVector3("waypoint", &v)) points[k] = v;
        k++;
    }
    ini->GetLine(line);
    return true;
}

OrnVector3* WaypointInfo::Get(int i) {
    // The range check also serves GetLast, which passes -1 for an empty list, and GetNext, which
    // passes 0.
    if (count < 1 || !points || i < 0 || i >= count) return &origin;
    return &points[i];
}

OrnVector3* WaypointInfo::SetCurr(int i) {
    if (count < 1 || i < 0 || i >= count) return &origin;
    current = i;
    return Get(i);
}

OrnVector3* WaypointInfo::SetNext() {
    if (count < 1) return &origin;
    // Wraps at the end: with three points, 2 is followed by 0. SetPrev wraps the other way.
    current = current + 1 >= count ? 0 : current + 1;
    return Get(current);
}

OrnVector3* WaypointInfo::SetPrev() {
    if (count < 1) return &origin;
    current = current - 1 < 0 ? count - 1 : current - 1;
    return Get(current);
}

OrnVector3* WaypointInfo::SetFirst() {
    if (count < 1) return &origin;
    current = 0;
    return Get(0);
}

OrnVector3* WaypointInfo::SetNearest(const OrnVector3& pos, bool notCurrent) {
    // Starts from current because GetNearest leaves index unwritten for an empty list; current
    // then keeps its value.
    int index = current;
    OrnVector3* p = GetNearest(pos, &index, notCurrent);
    current = index;
    return p;
}

OrnVector3* WaypointInfo::GetCurr() {
    return Get(current);
}

OrnVector3* WaypointInfo::GetNext() {
    return Get(current + 1 >= count ? 0 : current + 1);
}

OrnVector3* WaypointInfo::GetFirst() {
    return Get(0);
}

OrnVector3* WaypointInfo::GetLast() {
    return Get(count - 1);
}

OrnVector3* WaypointInfo::GetNearest(const OrnVector3& pos, int* index, bool notCurrent) {
    if (count < 1 || !points) return &origin;
    int best = -1;
    float bestDistance = 0.0f;
    for (int i = 0; i < count; i++) {
        if (notCurrent && i == current) continue;
        OrnVector3 d = points[i] - pos;
        // Squared distances order the points just as true distances would, without a square root.
        float distance = d.x * d.x + d.y * d.y + d.z * d.z;
        if (best < 0 || distance < bestDistance) {
            best = i;
            bestDistance = distance;
        }
    }
    // Reached only when the list's single point is the current one and was to be skipped.
    if (best < 0) best = 0;
    if (index) *index = best;
    return &points[best];
}

// A random index, moved on by one when it hit the current one and that was not wanted.
int WaypointInfo::RandomIndex(bool notCurrent) {
    int r = OrnRand_Int(0, count);
    // With four points and current 1, a draw of 1 becomes 2, so point 2 is reached from two draws;
    // a draw of 3 stays 3.
    if (r == current && notCurrent) r = r + 1 >= count ? 0 : r + 1;
    return r;
}

OrnVector3* WaypointInfo::GetRandom(bool notCurrent) {
    if (count < 1) return &origin;
    if (count == 1) return Get(0);
    // Leaving out the current one of two points leaves a single choice, so no random number is
    // drawn here or for a list of one.
    if (count == 2 && notCurrent) return GetNext();
    return Get(RandomIndex(notCurrent));
}

OrnVector3* WaypointInfo::SetRandom(bool notCurrent) {
    if (count < 1) return &origin;
    if (count == 1) return Get(0);
    if (count == 2 && notCurrent) return SetNext();
    current = RandomIndex(notCurrent);
    return Get(current);
}
