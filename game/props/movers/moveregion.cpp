/*
 * Builds an oriented box from the sub-lines of one ini line, tests points and moves against it in
 * the box's own space, and draws a fading grid over the ground inside it. LoadSubLines fills both
 * matrices and the bounds first, because the grid points, the inside test and the clipping all
 * read them. World positions go through worldToLocal to be compared with the bounds, and a clipped
 * move comes back through localToWorld. The grid points are world points found at load, so Draw
 * only has to scale the inner colour by the fade that Update moves.
 */
#include "game/props/movers/moveregion.h"

#include <algorithm>

#include "console/os/os.h"
#include "engine/collision/collision.h"
#include "engine/core/globals.h"
#include "engine/core/heap.h"
#include "engine/core/ini.h"
#include "engine/render/material.h"
#include "engine/render/primitive.h"
#include "engine/render/view.h"
#include "game/effects/effectmaterial.h"

namespace {

const float kGridLift = 10.0f;
const float kFadeRate = 2.0f;
// The texture moves on by size / 2500 per grid step, not over the whole side: a region 2500 wide
// shows one repeat per cell and nine across the grid.
const float kTextureSpan = 2500.0f;
const float kTextureStart = -7.5f;
const float kLayerShift = 0.25f;
const int kLast = kMoveRegionGridPoints - 1;
const int kStripVertices = 2 * kMoveRegionGridPoints;
bool gGridMaterialWarned = false;

// Reads a size; a negative one is taken as its size.
float ReadSize(OrnIniLine* sub, const char* key) {
    float v = sub->GetFloat(0);
    if (v < 0.0f) {
        OSReport("Warning: MoveRegion: \"%s\" %g is negative; its size %g is used\n", key, v, -v);
        v = -v;
    }
    return v;
}

struct GridVertex {
    OrnVector3 pos;
    OrnVector4 colour;
    float u, v;
};

void DrawStrip(const GridVertex* v, int n) {
    OrnBegin(n);
    for (int i = 0; i < n; i++) {
        OrnSetColour(v[i].colour);
        OrnSetTexCoord1(v[i].u, v[i].v);
        OrnSetPosition(v[i].pos);
    }
    OrnEnd();
}

} // namespace

MoveRegion* MoveRegion::Create(OrnIniLine* line, bool drawGrid) {
    if (!line) return nullptr;
    MoveRegion* r = ORN_NEW MoveRegion();
    if (!r) return nullptr;
    // Set before LoadSubLines, which reads it to decide whether the grid points are worked out.
    r->drawGrid = drawGrid;
    r->LoadSubLines(line);
    r->gridMaterial =
        drawGrid ? Effects_CreateMaterial("fx_moveGrid", "MoveRegion", &gGridMaterialWarned)
                 : nullptr;
    r->fade = 0.0f;
    return r;
}

void MoveRegion::Destroy(MoveRegion* region) {
    if (!region) return;
    if (region->gridMaterial) region->gridMaterial->Destroy();
    Orn_Delete(region);
}

void MoveRegion::LoadSubLines(OrnIniLine* line) {
    OrnVector3 rot(0.0f, 0.0f, 0.0f), pos(0.0f, 0.0f, 0.0f);
    float width = 0.0f, height = 0.0f, depth = 0.0f;
    OrnIni* ini = line->owner;
    int left = line->GetNmbrOfSubLines();
    // The count ends the loop, since GetNextLine by itself would be free to run on into lines that
    // don't belong to the region.
    for (OrnIniLine* sub = ini ? ini->GetSubLine(line) : nullptr; sub && left > 0;
         sub = ini->GetNextLine(), left--) {
        if (sub->IsField("pitch"))
            rot.x = sub->GetFloat(0);
        else if (sub->IsField("yaw"))
            rot.y = sub->GetFloat(0);
        else if (sub->IsField("roll"))
            rot.z = sub->GetFloat(0);
        else if (sub->IsField("pos"))
            pos = sub->GetVector3(0);
        else if (sub->IsField("width"))
            width = ReadSize(sub, "width");
        else if (sub->IsField("height"))
            height = ReadSize(sub, "height");
        else if (sub->IsField("depth"))
            depth = ReadSize(sub, "depth");
    }
    // Only the width decides this; a region with a width but no depth still counts as having a
    // size.
    hasSize = width != 0.0f;
    localToWorld.SetIdentity();
    localToWorld.SetTranslation(pos);
    localToWorld.SetRotationPYR(rot);
    worldToLocal.InverseSimple(&localToWorld);
    bounds = BoundingVolume{};
    // "pos" is the centre of the box on all three axes: a width of 200 gives local x from -100 to
    // 100.
    bounds.min[0] = -0.5f * width;
    bounds.min[1] = -0.5f * height;
    bounds.min[2] = -0.5f * depth;
    bounds.size[0] = width;
    bounds.size[1] = height;
    bounds.size[2] = depth;
    if (ini) ini->GetLine(line);
    if (drawGrid) CalcDrawPoints();
}

void MoveRegion::CalcDrawPoints() {
    // Ten points a side make nine steps, so a width of 900 puts them 100 apart from -450 to 450.
    // Each point starts on the bottom face and takes the height of ground hit by a ray up to the
    // top face; without a hit it stays at the bottom.
    for (int j = 0; j < kMoveRegionGridPoints; j++) {
        for (int i = 0; i < kMoveRegionGridPoints; i++) {
            const float x = bounds.min[0] + bounds.size[0] * float(i) / float(kLast);
            const float z = bounds.min[2] + bounds.size[2] * float(j) / float(kLast);
            const OrnVector3 bottom = localToWorld.TransformPoint(OrnVector3(x, bounds.min[1], z));
            const OrnVector3 top =
                localToWorld.TransformPoint(OrnVector3(x, bounds.min[1] + bounds.size[1], z));
            OrnVector4& p = drawPoints[j][i];
            p = OrnVector4(bottom.x, bottom.y, bottom.z, 1.0f);
            OrnCollisionResult hit;
            hit.Init();
            if (OrnCollision_RayCollide(bottom, top, &hit, ORN_COLLISION_GROUND, 0))
                p.y = hit.point.y;
            p.y += kGridLift;
        }
    }
}

bool MoveRegion::IsInRegion(const OrnVector3& point) const {
    const OrnVector3 p = worldToLocal.TransformPoint(point);
    const float q[3] = {p.x, p.y, p.z};
    // Written as a negated "inside" test so that a NaN coordinate counts as outside.
    for (int a = 0; a < 3; a++)
        if (!(q[a] >= bounds.min[a] && q[a] <= bounds.min[a] + bounds.size[a])) return false;
    return true;
}

OrnVector3 MoveRegion::ClipAgainstRegion(OrnVector3 from, OrnVector3 to, const Matrix* propMatrix,
                                         const BoundingVolume* propBounds) const {
    // The move is shortened in local space, where the box sides line up with x and z. Its local y
    // is passed through unchanged.
    OrnVector3 d = worldToLocal.TransformDirection(to - from);
    Matrix placed = propMatrix ? *propMatrix : Matrix::identity;
    placed.SetTranslation(from);
    BoundingVolume none{};
    const BoundingVolume& b = propBounds ? *propBounds : none;
    const OrnVector3 corners[4] = {
        OrnVector3(b.min[0], b.min[1], b.min[2]),
        OrnVector3(b.min[0] + b.size[0], b.min[1], b.min[2]),
        OrnVector3(b.min[0], b.min[1], b.min[2] + b.size[2]),
        OrnVector3(b.min[0] + b.size[0], b.min[1], b.min[2] + b.size[2]),
    };
    const float x0 = bounds.min[0], x1 = bounds.min[0] + bounds.size[0];
    const float z0 = bounds.min[2], z1 = bounds.min[2] + bounds.size[2];
    // Each corner trims what the corners before it left of the move. With sides at -100 and 100, a
    // corner at 80 and a move of 50, the target 130 becomes 100 and the move 20. A corner already
    // outside, at 120, turns a zero move into -20, which brings it back in.
    for (const OrnVector3& corner : corners) {
        const OrnVector3 c = worldToLocal.TransformPoint(placed.TransformPoint(corner));
        float t = c.x + d.x;
        if (t >= x1) t = x1;
        if (t <= x0) t = x0;
        d.x = t - c.x;
        t = c.z + d.z;
        if (t >= z1) t = z1;
        if (t <= z0) t = z0;
        d.z = t - c.z;
    }
    return localToWorld.TransformDirection(d);
}

void MoveRegion::Update(bool show) {
    fade += (show ? kFadeRate : -kFadeRate) * gUpdateTimeDelta;
    // The clamps land on exactly 0 and 1, which the test for zero in Draw relies on. A full fade
    // takes half a second.
    fade = std::min(fade, 1.0f);
    fade = std::max(fade, 0.0f);
}

void MoveRegion::Draw() {
    if (fade == 0.0f) return;
    Effects_UseMaterial(gridMaterial);
    // The grid points are already in world space, so no object matrix may be applied to them.
    if (View::pCurrentView) View::pCurrentView->SetLocalToWorldMatrix(nullptr);
    OrnSetMatrix(Matrix::identity);
    OrnPrimitive(kOrnPrimStrip, 16);
    const OrnVector4 inner(0.1f * fade, 0.6f * fade, 0.2f * fade, 1.0f);
    const OrnVector4 border(0.0f, 0.0f, 0.0f, 0.0f);
    const float tw = bounds.size[0] / kTextureSpan, td = bounds.size[2] / kTextureSpan;
    // The vertex of layer `layer` (0 to 3) at cross index n and step k.
    auto vertex = [&](int layer, int n, int k) {
        GridVertex v;
        // Layers 0 and 1 run their strips along z, layers 2 and 3 along x, so each cell is covered
        // in both directions.
        const bool alongZ = layer < 2;
        const int zi = alongZ ? k : n, xi = alongZ ? n : k;
        const OrnVector4& p = drawPoints[zi][xi];
        v.pos = OrnVector3(p.x, p.y, p.z);
        // The outermost points keep the all-zero border colour whatever the fade is, so the grid
        // fades out towards its rim.
        const bool edge = xi == 0 || xi == kLast || zi == 0 || zi == kLast;
        v.colour = edge ? border : inner;
        const float across = alongZ ? tw : td, along = alongZ ? td : tw;
        if (layer % 2 == 0) {
            v.u = kTextureStart + float(n) * across;
            v.v = kTextureStart + float(k) * along;
        } else {
            // The odd layer of each pair is shifted by a quarter repeat and its v counts down as k
            // goes up, so it runs against the even layer.
            v.u = kTextureStart + (kLayerShift + float(n) * across);
            v.v = kTextureStart + float(kMoveRegionGridPoints - k) * along;
        }
        return v;
    };
    GridVertex strip[kStripVertices];
    for (int a = 0; a < kLast; a++) {
        for (int layer = 0; layer < 4; layer++) {
            for (int k = 0; k < kMoveRegionGridPoints; k++) {
                strip[2 * k] = vertex(layer, a, k);
                strip[2 * k + 1] = vertex(layer, a + 1, k);
            }
            // The two corner cells are left out here and drawn the other way round below.
            if (a == 0) strip[0].pos = strip[1].pos = strip[2].pos;
            // Vertices 16 to 19 form the last cell; putting 18 and 19 on 17 leaves its two
            // triangles without area. The line above does the same to the first cell.
            if (a == kLast - 1) strip[18].pos = strip[19].pos = strip[17].pos;
            DrawStrip(strip, kStripVertices);
        }
    }
    // A strip splits a cell from (1,0) to (0,1), which at this corner would give one triangle
    // three border vertices and no glow. Starting with index 1 moves the split to (0,0)-(1,1), so
    // both triangles touch the inner point (1,1).
    for (int layer = 0; layer < 4; layer++) {
        GridVertex cell[4] = {vertex(layer, 1, 0), vertex(layer, 0, 0), vertex(layer, 1, 1),
                              vertex(layer, 0, 1)};
        DrawStrip(cell, 4);
    }
    // The same at the opposite corner, where the split now runs through the inner point (8,8). The
    // other two corners already split through an inner point in the strips.
    for (int layer = 0; layer < 4; layer++) {
        GridVertex cell[4] = {vertex(layer, kLast, kLast - 1), vertex(layer, kLast - 1, kLast - 1),
                              vertex(layer, kLast, kLast), vertex(layer, kLast - 1, kLast)};
        DrawStrip(cell, 4);
    }
}
