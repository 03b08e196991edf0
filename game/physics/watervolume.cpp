// Water volumes and the oriented boxes under them.
#include "game/physics/watervolume.h"

#include <cfloat>
#include <cmath>

#include "console/os/os.h"
#include "engine/collision/collision.h"
#include "engine/scene/propdescriptor.h"

// Decides whether a point is in water and how high the surface above it lies. Init derives the
// box's inverse, bottom and top from its placement, and SetHeight later rewrites the vertical part
// and the inverse together. Each WaterVolume publishes its descriptor in pWaterVolumeDesc on
// loading, and the static queries walk that descriptor's instance list until Deinit clears it.
// GetWaterHeight first casts a ray to the ground, then passes the hit point to IsWithin.
BoundingVolume Volume::boundingVolume = {{-0.5f, -0.5f, -0.5f}, 0.0f, {1.0f, 1.0f, 1.0f}, 0};

OrnPropDescriptor* pWaterVolumeDesc = nullptr;
float WaterVolume::worldBottom = 0.0f;

static float Determinant3x3(const Matrix& m) {
    return m.m[0][0] * (m.m[1][1] * m.m[2][2] - m.m[1][2] * m.m[2][1]) -
           m.m[0][1] * (m.m[1][0] * m.m[2][2] - m.m[1][2] * m.m[2][0]) +
           m.m[0][2] * (m.m[1][0] * m.m[2][1] - m.m[1][1] * m.m[2][0]);
}

// Lowest and highest world y of the box's corners under matrix.
static void VerticalExtent(const Matrix& m, float* low, float* high) {
    // Opposite corners are transformed and then ordered, because a matrix that mirrors y puts the
    // +0.5 corner below the other.
    OrnVector3 a = m.TransformPoint(OrnVector3(-0.5f, -0.5f, -0.5f));
    OrnVector3 b = m.TransformPoint(OrnVector3(0.5f, 0.5f, 0.5f));
    *low = std::fmin(a.y, b.y);
    *high = std::fmax(a.y, b.y);
}

bool Volume::Init(const Matrix& placement) {
    matrix = placement;
    VerticalExtent(matrix, &bottom, &top);
    float det = Determinant3x3(matrix);
    // The negated comparison also catches NaN, and isfinite catches infinity. A determinant
    // smaller than FLT_MIN counts as zero, since dividing by it could overflow.
    degenerate = !std::isfinite(det) || !(std::fabs(det) >= FLT_MIN);
    if (degenerate) {
        // A singular placement would invert into inf or NaN: the volume holds nothing.
        inverse = Matrix::identity;
        return false;
    }
    inverse.Inverse(&matrix);
    return true;
}

bool Volume::IsWithin(const OrnVector3& p, float* surface) const {
    // The height limits are tested before the costlier transform. When SetHeight has put top at or
    // below bottom, no y passes here.
    if (degenerate || !(p.y > bottom && p.y < top)) return false;
    OrnVector3 q = inverse.TransformPoint(p);
    if (!(q.x >= -0.5f && q.x <= 0.5f && q.y >= -0.5f && q.y <= 0.5f && q.z >= -0.5f &&
          q.z <= 0.5f))
        return false;
    if (surface) *surface = top;
    return true;
}

void Volume::SetHeight(float h) {
    top = h;
    // For an upright box with bottom 10 and h 30 the scale becomes 20 and the centre 20, so box
    // heights -0.5 and 0.5 map to 10 and 30. The inverse must be rebuilt afterwards or IsWithin
    // would test the old box.
    matrix.m[1][1] = top - bottom;
    matrix.m[3][1] = (top + bottom) * 0.5f;
    if (degenerate) return;
    // Squashing the box flat leaves nothing to invert; it holds nothing until raised again
    // (the strict vertical test already keeps every point out).
    if (std::fabs(Determinant3x3(matrix)) >= FLT_MIN) inverse.Inverse(&matrix);
}

void WaterVolume::LoadDone() {
    OrnProp::LoadDone();
    if (pWaterVolumeDesc && pWaterVolumeDesc != descriptor)
        OSReport("WaterVolume: a second water-volume type; only the last one's volumes count\n");
    pWaterVolumeDesc = descriptor;
    if (!volume.Init(loadInfo.matrix))
        OSReport("WaterVolume: placement with a zero scale at (%g, %g, %g); it holds no water\n",
                 loadInfo.pos.x, loadInfo.pos.y, loadInfo.pos.z);
    // Read after Init has computed the top; Reset returns the surface to this height.
    loadedTop = volume.GetHeight();
}

void WaterVolume::Reset() {
    volume.SetHeight(loadedTop);
}

void WaterVolume::Deinit() {
    pWaterVolumeDesc = nullptr;
    volume.Deinit();
    OrnProp::Deinit();
}

bool WaterVolume::IsWithin(const OrnVector3& p, float* height, WaterVolume** chosenOut) {
    if (!pWaterVolumeDesc) return false;
    float best = -FLT_MAX;
    WaterVolume* chosen = nullptr;
    for (OrnProp* prop = pWaterVolumeDesc->firstInstance; prop; prop = prop->nextOfType) {
        WaterVolume* w = static_cast<WaterVolume*>(prop);
        float surface;
        // The first volume that holds p is taken whatever its surface, later ones only if higher.
        // height is written only on such a choice, so it keeps the caller's value when nothing
        // holds p.
        if (w->volume.IsWithin(p, &surface) && (!chosen || surface > best)) {
            best = surface;
            chosen = w;
            if (height) *height = surface;
        }
    }
    if (chosenOut) *chosenOut = chosen;
    return chosen != nullptr;
}

bool WaterVolume::GetWaterHeight(const OrnVector3& p, float depth, float* height,
                                 OrnCollisionResult* result) {
    OrnCollisionResult hit;
    hit.point.w = hit.normal.w = 0.0f;
    hit.Init();
    OrnVector3 below = p - OrnVector3(0.0f, depth, 0.0f);
    if (!OrnCollision_RayCollide(p, below, &hit, ORN_COLLISION_STATIC, int(kSurfacePassWater)))
        return false;
    if (result) *result = hit;
    // The ground point is tested, not p, so p may be above the water. With p at y 100, ground at
    // 10 and a box from 5 to 50, the height is 50.
    return IsWithin(hit.point, height, nullptr);
}

bool WaterVolume::GetWaterHeight(const OrnVector3& p, float* height, OrnCollisionResult* result) {
    // The depth makes the ray end exactly at worldBottom: from y 30 with the bottom at -20 it is
    // 50.
    return GetWaterHeight(p, p.y - worldBottom, height, result);
}
