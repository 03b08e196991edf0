// The index of area-message receivers by place: a uniform grid over x and z.
#include "engine/scene/placeindex.h"

#include <cmath>
#include <cstring>

#include "engine/scene/prop.h"

namespace {

u16 cellOf[kMessageReceiversMax]; // each indexed receiver's cell while the index is made

// The column (or row) of v: rounded down and kept on the grid. It never falls as v grows, so
// a place between two bounds is never outside their columns.
int Column(double v, double min, double per, int n) {
    const double t = (v - min) * per;
    if (!(t >= 0.0)) return 0;
    if (t >= double(n)) return n - 1;
    return int(t);
}

bool Finite(float a, float b, float c) {
    return std::isfinite(a) && std::isfinite(b) && std::isfinite(c);
}

int Words(int count) {
    return (count + 63) >> 6;
}

} // namespace

void PlaceIndex_Build(OrnPlaceIndex* index, OrnProp* const* props, int count,
                      const OrnProp* updating) {
    index->props = props;
    index->count = count;
    index->valid = true;
    memset(index->loose, 0, sizeof(index->loose));
    double minX = INFINITY, maxX = -INFINITY, minZ = INFINITY, maxZ = -INFINITY;
    int placed = 0;
    for (int i = 0; i < count; i++) {
        const OrnProp* p = props[i];
        const Matrix* m = p->matrix;
        index->matrices[i] = m;
        const float x = m ? m->m[3][0] : 0.0f, y = m ? m->m[3][1] : 0.0f, z = m ? m->m[3][2] : 0.0f;
        index->x[i] = x;
        index->y[i] = y;
        index->z[i] = z;
        if (!m || p == updating || !Finite(x, y, z)) {
            PlaceIndex_Loosen(index, i);
            continue;
        }
        placed++;
        if (x < minX) minX = x;
        if (x > maxX) maxX = x;
        if (z < minZ) minZ = z;
        if (z > maxZ) maxZ = z;
    }
    // About two receivers a cell.
    int side = int(std::sqrt(double(placed) / 2.0));
    if (side < 1) side = 1;
    if (side > kPlaceGridSideMax) side = kPlaceGridSideMax;
    index->columns = index->rows = side;
    index->minX = placed ? minX : 0.0;
    index->minZ = placed ? minZ : 0.0;
    index->perX = placed && maxX > minX ? double(side) / (maxX - minX) : 0.0;
    index->perZ = placed && maxZ > minZ ? double(side) / (maxZ - minZ) : 0.0;
    const int cells = side * side;
    memset(index->cellStart, 0, sizeof(u16) * size_t(cells + 1));
    for (int i = 0; i < count; i++) {
        if (index->loose[i >> 6] & (u64(1) << (i & 63))) continue;
        const int c = Column(index->z[i], index->minZ, index->perZ, side) * side +
                      Column(index->x[i], index->minX, index->perX, side);
        cellOf[i] = u16(c);
        index->cellStart[c + 1]++;
    }
    for (int c = 0; c < cells; c++)
        index->cellStart[c + 1] = u16(index->cellStart[c + 1] + index->cellStart[c]);
    // Filled in the list's order, so each cell's receivers stay in it.
    u16 next[kPlaceGridSideMax * kPlaceGridSideMax];
    memcpy(next, index->cellStart, sizeof(u16) * size_t(cells));
    for (int i = 0; i < count; i++)
        if (!(index->loose[i >> 6] & (u64(1) << (i & 63))))
            index->entries[next[cellOf[i]]++] = u16(i);
}

bool PlaceIndex_Candidates(const OrnPlaceIndex& index, const OrnVector3& point, float radius,
                           u64* bits) {
    const float r = std::fabs(radius);
    if (!Finite(point.x, point.y, point.z) || !std::isfinite(r)) return false;
    // A receiver passes the place test only if its distance along each axis, as the test
    // rounds it, is at most r: the bounds are widened by more than that rounding.
    const double reach = double(r) * (1.0 + 1e-6);
    const int side = index.columns;
    const int c0 = Column(double(point.x) - reach, index.minX, index.perX, side);
    const int c1 = Column(double(point.x) + reach, index.minX, index.perX, side);
    const int r0 = Column(double(point.z) - reach, index.minZ, index.perZ, side);
    const int r1 = Column(double(point.z) + reach, index.minZ, index.perZ, side);
    const int covered = (c1 - c0 + 1) * (r1 - r0 + 1);
    if (4 * covered > 3 * side * side) return false;
    memcpy(bits, index.loose, sizeof(u64) * size_t(Words(index.count)));
    // Each row gives the columns of the circle's chord over it: its widest over the row's span
    // of z (the whole square's when the grid has one row's z). The row's span is widened as
    // the reach is, so a place rounded into the row is never outside it.
    const double cellZ = index.perZ > 0.0 ? 1.0 / index.perZ : 0.0;
    const double slack = reach * 1e-6 + cellZ * 1e-6;
    for (int row = r0; row <= r1; row++) {
        int from = c0, to = c1;
        if (cellZ > 0.0) {
            const double z0 = index.minZ + double(row) * cellZ - slack;
            const double z1 = index.minZ + double(row + 1) * cellZ + slack;
            const double dz = double(point.z) < z0   ? z0 - double(point.z)
                              : double(point.z) > z1 ? double(point.z) - z1
                                                     : 0.0;
            if (dz > reach) continue;
            const double half = std::sqrt(reach * reach - dz * dz) + slack;
            from = Column(double(point.x) - half, index.minX, index.perX, side);
            to = Column(double(point.x) + half, index.minX, index.perX, side);
        }
        const int first = row * side;
        for (int e = index.cellStart[first + from]; e < index.cellStart[first + to + 1]; e++) {
            const int i = index.entries[e];
            bits[i >> 6] |= u64(1) << (i & 63);
        }
    }
    return true;
}
