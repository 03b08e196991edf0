// The radar's map pictures drawn from collision geometry: the floors seen from above, on the
// map's dark grid, laid over the world rectangle the radar maps the texture to (u from A.x to
// B.x, v from A.z to B.z). Where floors overlap the highest is drawn, lighter the higher it
// lies; the rims of floors, the steps between them and the walls are drawn as bright lines.
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "console/types.h"
#include "tools/cgr/cgrwriter.h"

namespace mapdraw {

// The world rectangle: texel column 0 starts at x = ax and the last ends at bx; row 0 starts
// at z = az and the last ends at bz (bz below az in every positional map). With wrap, the
// picture is the one a repeating sampler shows: a floor beyond the rectangle lands on the texel
// its place falls on modulo the rectangle (the race and chase maps, whose rectangles lie beside
// the places they are shown over).
struct Bounds {
    float ax, az, bx, bz;
    bool wrap = false;
};

// What the drawing found, for the tool's summary line.
struct Stats {
    int floorTriangles = 0; // floors kept by the height filter, inside the rectangle or not
    int floorTexels = 0;    // texels covered by a floor
    float lowest = 0, highest = 0;
};

// A triangle is a floor when its face (wound as the collision sources are: (V2 - V0) x
// (V1 - V0) points into the level) tilts at most 45 degrees from up, and a wall when it stands
// within 30 degrees of vertical.
constexpr float kFloorNormalY = 0.7071f;
constexpr float kWallNormalY = 0.5f;
// A step of more than this between neighbouring floor texels draws a line.
constexpr float kStepHeight = 40.0f;
// Grid lines every this many texels.
constexpr int kGridStep = 16;

// The picture's colours (RGBA).
extern const u8 kBackground[4], kGrid[4], kFloorLow[4], kFloorHigh[4], kFloorGrid[4], kEdge[4];

// One collision source: the name its faults are given under, and its mesh.
struct Source {
    std::string name;
    cgr::Mesh mesh;
};

// Draws the sources into a size x size RGBA picture (top row first) named `map`. keepFloor,
// when given, chooses the floors by their middle height (the upper or lower floor of a
// two-floor map). False with "NAME is unusable: ..." naming the source for a vertex that is not
// a finite number or a face naming a vertex it lacks, and naming the map for a side outside
// 8..1024, a rectangle without width or depth, or no floor inside the rectangle (with wrap:
// no floor at all).
bool Draw(const std::vector<Source>& sources, const std::string& map, const Bounds& bounds,
          int size, const std::function<bool(float)>& keepFloor, std::vector<u8>* rgba,
          Stats* stats, std::string* error);

} // namespace mapdraw
