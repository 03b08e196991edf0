// The dynamic receivers of one list of area-message receivers by place, for a stretch of the
// update in which nothing moves them unseen: a uniform grid over x and z of their translations
// as they were when it was made, each cell's receivers in the list's order. A point and a
// radius give the receivers that can pass the place test as a set of bits over the list's
// positions, so that a message visits them in the list's order; the place test itself is still
// made on the prop. Receivers without a matrix, with a place that is not finite, or let loose
// (the prop that is updating, one that moved since) are in every answer.
#pragma once
#include "console/types.h"
#include "engine/core/math/matrix.h"
#include "engine/core/math/vector.h"
#include "engine/scene/messagereceivers.h"
#include "engine/scene/prop.h"

class OrnProp;

enum {
    kPlaceIndexWords = kMessageReceiversMax / 64,
    kPlaceGridSideMax = 64,
};

struct OrnPlaceIndex {
    // The list it was made from, and the table's state then.
    OrnProp* const* props;
    int count;
    u32 builds;
    u32 listsVersion;
    bool valid;
    // Each receiver's matrix and translation when it was made, to tell whether it moved.
    const Matrix* matrices[kMessageReceiversMax];
    f32 x[kMessageReceiversMax], y[kMessageReceiversMax], z[kMessageReceiversMax];
    u64 loose[kPlaceIndexWords]; // receivers in every answer
    // The grid: cell (column, row) holds entries[cellStart[c] .. cellStart[c + 1]).
    double minX, minZ, perX, perZ; // a place's column is (x - minX) * perX, rounded down
    int columns, rows;
    u16 cellStart[kPlaceGridSideMax * kPlaceGridSideMax + 1];
    u16 entries[kMessageReceiversMax];
};

// Makes the index of props[0 .. count) (count at most kMessageReceiversMax); `updating` (when
// among them) is let loose.
void PlaceIndex_Build(OrnPlaceIndex* index, OrnProp* const* props, int count,
                      const OrnProp* updating);
// The receivers that can pass the place test of `point` and `radius`, as bits over the list's
// positions (the loose ones with them); false when the question is not worth the index (it
// covers most of the grid, or the point or radius is not finite): the list is then walked.
bool PlaceIndex_Candidates(const OrnPlaceIndex& index, const OrnVector3& point, float radius,
                           u64* bits);
// The place test on the receiver's translation when indexed (the walk's arithmetic), for one
// that is not loose.
inline bool PlaceIndex_Near(const OrnPlaceIndex& index, int position, const OrnVector3& point,
                            float radius) {
    float dx = index.x[position] - point.x, dy = index.y[position] - point.y,
          dz = index.z[position] - point.z;
    return !(dx * dx + dy * dy + dz * dz >= radius * radius);
}
// Whether the receiver at `position` has another matrix or translation than when indexed.
inline bool PlaceIndex_Moved(const OrnPlaceIndex& index, int position, const OrnProp* p) {
    const Matrix* m = p->matrix;
    if (m != index.matrices[position]) return true;
    if (!m) return false;
    return m->m[3][0] != index.x[position] || m->m[3][1] != index.y[position] ||
           m->m[3][2] != index.z[position];
}
inline void PlaceIndex_Loosen(OrnPlaceIndex* index, int position) {
    index->loose[position >> 6] |= u64(1) << (position & 63);
}
