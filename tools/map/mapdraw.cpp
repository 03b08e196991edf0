/*
 * Draws a top-down picture of triangle meshes, with floors shaded by height and walls and rims as
 * lines. Draw checks its input, sorts each triangle by the slope of its normal and marks it on a
 * Canvas, through FillFloor for floors and DrawLine for walls. Colours are chosen only after all
 * sources are marked, since the shading needs the lowest and highest floor of the whole picture
 * and a rim depends on neighbouring texels. With wrap set, coordinates beyond one side come back
 * in at the other.
 */
#include "tools/map/mapdraw.h"

#include <algorithm>
#include <cmath>

namespace mapdraw {

const u8 kBackground[4] = {10, 30, 60, 255};
const u8 kGrid[4] = {30, 60, 110, 255};
const u8 kFloorLow[4] = {70, 110, 90, 255};
const u8 kFloorHigh[4] = {130, 175, 135, 255};
const u8 kFloorGrid[4] = {110, 150, 120, 255};
const u8 kEdge[4] = {60, 220, 90, 255};

namespace {

struct Point {
    float x, y; // texel space: x across, y down
};

// The texel-space picture of the rectangle and what lies on each texel.
struct Canvas {
    int size;
    Bounds b;
    std::vector<float> height; // the highest floor's height at the texel's centre
    std::vector<u8> floor, wall;

    Point Project(const cgr::Vertex& v) const {
        // Maps corner a to 0 and corner b to size: with ax -100, bx 100 and size 64, x 0 lands at
        // 32. If b is less than a, the picture is mirrored on that axis. Draw has already refused
        // equal sides, so the divisor is not zero.
        return Point{(v.x - b.ax) / (b.bx - b.ax) * float(size),
                     (v.z - b.az) / (b.bz - b.az) * float(size)};
    }
    bool Inside(int i, int j) const { return b.wrap || (i >= 0 && j >= 0 && i < size && j < size); }
    // The texel (i, j) stands for; call only where Inside holds.
    size_t Index(int i, int j) const {
        if (b.wrap) {
            // The remainder of a negative number is negative in C++, hence the second step: for
            // size 64, -1 gives -1, then 63.
            i = (i % size + size) % size;
            j = (j % size + size) % size;
        }
        return size_t(j) * size_t(size) + size_t(i);
    }
    void SetFloor(int i, int j, float h) {
        const size_t k = Index(i, j);
        // The height counts only where floor is set, so the first floor on a texel replaces the
        // initial 0 even when it lies below zero.
        if (!floor[k] || h > height[k]) height[k] = h;
        floor[k] = 1;
    }
};

// Twice the signed area of the triangle a, b, c; the sign tells on which side of the line a-b the
// point c lies, and 0 means they are in line.
float Cross(const Point& a, const Point& b, const Point& c) {
    return (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
}

// Covers the texels whose centres the triangle holds (edges included, so that two triangles
// sharing an edge leave no gap); a triangle smaller than a texel marks the texel under its
// middle. The height is interpolated across the face.
void FillFloor(Canvas* c, const Point in[3], const float h[3]) {
    Point p[3] = {in[0], in[1], in[2]};
    if (c->b.wrap) {
        // Moved by whole rectangles next to the picture, which the texels' wrap undoes.
        const float s = float(c->size);
        // For size 64 and a leftmost x of -70, floor gives -2, so dx is -128 and that corner moves
        // to 58. All corners move together, which keeps the shape.
        const float dx = std::floor(std::min({p[0].x, p[1].x, p[2].x}) / s) * s;
        const float dy = std::floor(std::min({p[0].y, p[1].y, p[2].y}) / s) * s;
        for (Point& q : p) {
            q.x -= dx;
            q.y -= dy;
        }
    }
    const float area = Cross(p[0], p[1], p[2]);
    const float mx = (p[0].x + p[1].x + p[2].x) / 3.0f, my = (p[0].y + p[1].y + p[2].y) / 3.0f;
    const float mh = (h[0] + h[1] + h[2]) / 3.0f;
    bool any = false;
    if (area != 0.0f) {
        // A slightly negative limit, scaled to the triangle, so that rounding does not drop a
        // centre lying exactly on an edge.
        const float eps = -1e-4f * std::fabs(area);
        int i0 = int(std::floor(std::min({p[0].x, p[1].x, p[2].x})));
        int i1 = int(std::floor(std::max({p[0].x, p[1].x, p[2].x})));
        int j0 = int(std::floor(std::min({p[0].y, p[1].y, p[2].y})));
        int j1 = int(std::floor(std::max({p[0].y, p[1].y, p[2].y})));
        if (c->b.wrap) {
            // No zone's face spans four rectangles; the bound keeps a huge one from a long loop.
            i1 = std::min(i1, i0 + 4 * c->size);
            j1 = std::min(j1, j0 + 4 * c->size);
        } else {
            // Clipping to the picture keeps SetFloor within the arrays, as Index does not fold
            // coordinates here. A triangle wholly outside leaves an empty range.
            i0 = std::max(0, i0);
            i1 = std::min(c->size - 1, i1);
            j0 = std::max(0, j0);
            j1 = std::min(c->size - 1, j1);
        }
        for (int j = j0; j <= j1; j++)
            for (int i = i0; i <= i1; i++) {
                const Point q{float(i) + 0.5f, float(j) + 0.5f};
                // Weights of the three corners, each with the sign of the whole area.
                const float w0 = Cross(p[1], p[2], q) * (area > 0 ? 1.0f : -1.0f);
                const float w1 = Cross(p[2], p[0], q) * (area > 0 ? 1.0f : -1.0f);
                const float w2 = Cross(p[0], p[1], q) * (area > 0 ? 1.0f : -1.0f);
                if (w0 < eps || w1 < eps || w2 < eps) continue;
                const float a = std::fabs(area);
                // The three weights add up to the whole area, so dividing by it gives a weighted
                // mean: weights 2, 1, 1 with heights 0, 4, 8 give 12 / 4 = 3.
                c->SetFloor(i, j, (w0 * h[0] + w1 * h[1] + w2 * h[2]) / a);
                any = true;
            }
    }
    const int ci = int(std::floor(mx)), cj = int(std::floor(my));
    if (!any && c->Inside(ci, cj)) c->SetFloor(ci, cj, mh);
}

// A wall seen from above is the line of its edges.
void DrawLine(Canvas* c, Point a, Point b) {
    const float dx = b.x - a.x, dy = b.y - a.y;
    const int steps = int(std::ceil(std::max(std::fabs(dx), std::fabs(dy)) * 2.0f)) + 1;
    for (int s = 0; s <= steps; s++) {
        const float t = float(s) / float(steps);
        const float x = a.x + dx * t, y = a.y + dy * t;
        const int i = int(std::floor(x)), j = int(std::floor(y));
        // Tested point by point, so a line that leaves the picture still shows the part inside.
        if (c->Inside(i, j)) c->wall[c->Index(i, j)] = 1;
    }
}

void Put(u8* out, const u8 colour[4]) {
    std::copy(colour, colour + 4, out);
}

} // namespace

// Returns false with a message in error on failure. The pixels in rgba are replaced only once
// every check has passed, while stats is reset at the start and may be partly filled on failure.
bool Draw(const std::vector<Source>& sources, const std::string& map, const Bounds& bounds,
          int size, const std::function<bool(float)>& keepFloor, std::vector<u8>* rgba,
          Stats* stats, std::string* error) {
    *stats = Stats();
    const std::string unusable = map + " is unusable: ";
    if (size < 8 || size > 1024) {
        *error = unusable + "a map's side must be 8 to 1024 texels, not " + std::to_string(size);
        return false;
    }
    // Testing the differences also catches a corner that is infinite or not a number. This must
    // come before any call of Project, which divides by them.
    if (!std::isfinite(bounds.bx - bounds.ax) || !std::isfinite(bounds.bz - bounds.az) ||
        bounds.bx == bounds.ax || bounds.bz == bounds.az) {
        *error = unusable + "the map's rectangle has no width or depth";
        return false;
    }
    Canvas c{size, bounds, std::vector<float>(size_t(size) * size_t(size), 0.0f),
             std::vector<u8>(size_t(size) * size_t(size), 0),
             std::vector<u8>(size_t(size) * size_t(size), 0)};
    for (const Source& source : sources) {
        const cgr::Mesh& mesh = source.mesh;
        // All vertices are checked before any triangle is drawn, because the texel loops turn
        // projected coordinates into integers. Messages count vertices from 1.
        for (size_t k = 0; k < mesh.vertices.size(); k++) {
            const cgr::Vertex& v = mesh.vertices[k];
            if (!std::isfinite(v.x) || !std::isfinite(v.y) || !std::isfinite(v.z)) {
                *error = source.name + " is unusable: vertex " + std::to_string(k + 1) +
                         " is not a finite number";
                return false;
            }
        }
        for (const cgr::Triangle& t : mesh.triangles) {
            const cgr::Vertex* v[3];
            for (int e = 0; e < 3; e++) {
                if (t.v[e] >= mesh.vertices.size()) {
                    *error = source.name + " is unusable: a face names vertex " +
                             std::to_string(t.v[e] + 1) + " of " +
                             std::to_string(mesh.vertices.size());
                    return false;
                }
                v[e] = &mesh.vertices[t.v[e]];
            }
            // (V2 - V0) x (V1 - V0): the face's side that looks into the level.
            const float ax = v[2]->x - v[0]->x, ay = v[2]->y - v[0]->y, az = v[2]->z - v[0]->z;
            const float bx = v[1]->x - v[0]->x, by = v[1]->y - v[0]->y, bz = v[1]->z - v[0]->z;
            const float nx = ay * bz - az * by, ny = az * bx - ax * bz, nz = ax * by - ay * bx;
            const float len = std::sqrt(nx * nx + ny * ny + nz * nz);
            if (len == 0.0f) continue; // no face to see
            const Point p[3] = {c.Project(*v[0]), c.Project(*v[1]), c.Project(*v[2])};
            // The upward part of the unit normal: corners (0,0,0), (1,0,0), (0,0,1) in this order
            // give 1, a level floor. Swapping two corners gives -1, so the order of the corners
            // decides whether a level face is a floor.
            if (ny / len >= kFloorNormalY) {
                const float h[3] = {v[0]->y, v[1]->y, v[2]->y};
                // An empty keepFloor keeps every floor; otherwise the mean height decides for the
                // whole triangle. Those kept are counted even if they lie outside the rectangle.
                if (keepFloor && !keepFloor((h[0] + h[1] + h[2]) / 3.0f)) continue;
                stats->floorTriangles++;
                FillFloor(&c, p, h);
            } else if (std::fabs(ny / len) <= kWallNormalY) {
                for (int e = 0; e < 3; e++)
                    DrawLine(&c, p[e], p[(e + 1) % 3]);
            }
        }
    }
    // The first floor texel sets both limits, so the zeros from the reset cannot pass for a
    // height. Only the top floor of each texel counts here.
    bool first = true;
    for (size_t k = 0; k < c.floor.size(); k++) {
        if (!c.floor[k]) continue;
        stats->floorTexels++;
        stats->lowest = first ? c.height[k] : std::min(stats->lowest, c.height[k]);
        stats->highest = first ? c.height[k] : std::max(stats->highest, c.height[k]);
        first = false;
    }
    if (stats->floorTexels == 0) {
        if (bounds.wrap) {
            *error = unusable + "no floor to draw";
            return false;
        }
        *error = unusable + "no floor lies inside the map's rectangle (x " +
                 std::to_string(int(bounds.ax)) + " to " + std::to_string(int(bounds.bx)) + ", z " +
                 std::to_string(int(bounds.az)) + " to " + std::to_string(int(bounds.bz)) + ")";
        return false;
    }
    const float span = stats->highest - stats->lowest;
    rgba->assign(size_t(size) * size_t(size) * 4, 0);
    for (int j = 0; j < size; j++)
        for (int i = 0; i < size; i++) {
            const size_t k = size_t(j) * size_t(size) + size_t(i);
            u8* out = rgba->data() + 4 * k;
            const bool grid = i % kGridStep == 0 || j % kGridStep == 0;
            // A wall texel is an edge whether or not there is floor on it.
            bool edge = c.wall[k] != 0;
            if (c.floor[k]) {
                // A rim where the floor ends or drops by more than a step to a neighbour.
                const int n[4][2] = {{i - 1, j}, {i + 1, j}, {i, j - 1}, {i, j + 1}};
                for (const auto& q : n) {
                    if (!c.Inside(q[0], q[1])) continue;
                    const size_t o = c.Index(q[0], q[1]);
                    // Only the higher side of a drop is marked, since the difference is negative
                    // seen from below. Neighbours outside the picture are skipped, so its border
                    // makes no rim; with wrap, the opposite side is compared instead.
                    if (!c.floor[o] || c.height[k] - c.height[o] > kStepHeight) edge = true;
                }
            }
            // The order sets what covers what: edges hide the grid, and the grid hides the
            // shading.
            if (edge) {
                Put(out, kEdge);
            } else if (c.floor[k] && grid) {
                Put(out, kFloorGrid);
            } else if (c.floor[k]) {
                // Runs from 0 at the lowest floor to 1 at the highest; halfway, red is 70 + 60 *
                // 0.5 = 100. When all floors are level the span is 0, and the low colour is used
                // without dividing.
                const float t = span > 0 ? (c.height[k] - stats->lowest) / span : 0.0f;
                for (int ch = 0; ch < 4; ch++)
                    out[ch] = u8(std::lround(kFloorLow[ch] + (kFloorHigh[ch] - kFloorLow[ch]) * t));
            } else {
                Put(out, grid ? kGrid : kBackground);
            }
        }
    return true;
}

} // namespace mapdraw
