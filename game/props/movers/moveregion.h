// The move region: an oriented box in the world that a prop or an enemy keeps to. Its owner
// reads it from one instance line ("moveRegion") and that line's sub-lines, asks it whether
// points lie inside, asks it to shorten moves that would leave it and, when it was made with
// drawing, fades a glowing grid lying on the ground in and out.
#pragma once
#include "engine/core/math/matrix.h"
#include "engine/core/math/vector.h"
#include "engine/render/boundingvolume.h"

class Material;
class OrnIniLine;

enum { kMoveRegionGridPoints = 10 };

class MoveRegion {
  public:
    Material* gridMaterial; // "fx_moveGrid" with drawing, else null; owned
    Matrix worldToLocal;
    Matrix localToWorld;
    BoundingVolume bounds; // the box in local space: min is its corner, size its extent
    // World points of the grid, [z index][x index].
    OrnVector4 drawPoints[kMoveRegionGridPoints][kMoveRegionGridPoints];
    float fade; // 0 to 1
    bool hasSize;
    bool drawGrid;

    // Reads the region from the line's sub-lines ("pitch", "yaw", "roll", "pos", "width",
    // "height", "depth"); with drawing, also the grid points and the grid material. The ini's
    // current line is the region's own line again afterwards. Null without a line.
    static MoveRegion* Create(OrnIniLine* line, bool drawGrid);
    static void Destroy(MoveRegion* region);

    // Whether the world point lies in the box, faces included. Does not look at hasSize.
    bool IsInRegion(const OrnVector3& point) const;
    // The move from `from` towards `to` that keeps the four bottom corners of propBounds,
    // placed with propMatrix's rotation at `from`, inside the box across its local x and z.
    OrnVector3 ClipAgainstRegion(OrnVector3 from, OrnVector3 to, const Matrix* propMatrix,
                                 const BoundingVolume* propBounds) const;
    // Fades the grid in while `show`, out otherwise, at 2 per second.
    void Update(bool show);
    void Draw();

    void LoadSubLines(OrnIniLine* line);
    void CalcDrawPoints();
};

// The light-gun lever's region: a region made with drawing (Create(line, true)), whose grid
// starts faded out and is drawn whenever it has a size.
using LGLP_MoveRegion = MoveRegion;
