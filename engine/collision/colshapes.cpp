// Sphere, box and capsule items: simple shapes that props place into the collision world.
#include <cfloat>
#include <cmath>

#include "engine/collision/colitem.h"
#include "engine/collision/colmath.h"

// Copies x, y and z only, leaving the fourth word of dst as it was; contact records rely on this
// for their point and normal.
static void SetVec3(OrnVector3& dst, const OrnVector3& src) {
    dst.x = src.x;
    dst.y = src.y;
    dst.z = src.z;
}

// ---- sphere ----

void OrnCollisionSphereItem::Init(OrnVector3* position, float r, float offset, const OrnVector4& c,
                                  OrnCollisionMode mode, OrnCollisionInfo* owner, int nLinks,
                                  u32 itemFlags) {
    OrnCollisionItem::Init(owner, nLinks, itemFlags);
    colour = c;
    heightOffset = offset;
    centre = *position;
    centre.y += offset;
    radius = r;
    // Only a dynamic sphere keeps the caller's pointer, so that vector must stay alive as long as
    // the item can be updated. A static one lives on the copy taken above.
    tracked = (mode & ORN_COLLISION_DYNAMIC) ? position : nullptr;
    OrnVector3 rr(r, r, r);
    bounds.min = centre - rr;
    bounds.max = centre + rr;
}

void OrnCollisionSphereItem::Update() {
    if (!tracked) return; // a static sphere has nothing to follow
    centre = *tracked;
    // The offset is added to a fresh copy of the tracked position, so it does not build up over
    // repeated updates.
    centre.y += heightOffset;
    OrnVector3 rr(radius, radius, radius);
    bounds.min = centre - rr;
    bounds.max = centre + rr;
}

bool OrnCollisionSphereItem::RayCollide(const OrnCollisionRay& ray, OrnCollisionResult* result) {
    // The item's fields go in before the test, so they are written whether or not the ray hits.
    result->colour = colour;
    result->info = info;
    result->flags = flags;
    return OrnCollision_RayToSphere(ray, centre, radius, result);
}

int OrnCollisionSphereItem::SphereCollide(const OrnCollisionRay& ray, OrnCollisionResult* results,
                                          int room) {
    if (room < 1) return 0;
    OrnVector3 d = ray.start - centre;
    float big = ray.radius + radius;
    float dd = Dot(d, d);
    // Squared distances avoid a root on a miss. Spheres that only touch do not count: radii 1 and
    // 2 with centres 3 apart give 9 <= 9, no contact.
    if (big * big <= dd) return 0;
    OrnCollisionResult& r = results[0];
    r.colour = colour;
    r.flags = flags;
    float len = 0.0f;
    OrnVector3 n = d;
    // Nearly coincident centres give no usable direction. The raw difference is then kept rather
    // than divided by a length near zero, and len stays 0, which makes the depth the full sum of
    // the radii.
    if (dd > ORN_COLLISION_NORMAL_EPSILON) {
        len = std::sqrt(dd);
        n = d * (1.0f / len);
    }
    SetVec3(r.normal, n);
    r.info = info;
    // The point lies on this item's surface, not the query's. With item radius 2, query radius 1
    // and centres 2.5 apart, it is 2 from the item's centre and the depth below is 3 - 2.5 = 0.5.
    SetVec3(r.point, centre + n * radius);
    r.t = big - len;
    return 1;
}

// ---- box ----

static const int kBoxFaces[24] = {0, 1, 2, 3, 4, 5, 1, 0, 7, 6, 5, 4,
                                  3, 2, 6, 7, 1, 5, 6, 2, 4, 0, 3, 7};

// Corners 0 to 3 go round the -z side and 4 to 7 go round the +z side in the same order, so i + 4
// is the corner opposite i across z. kBoxFaces is written for this numbering and winds each face
// so that its normal points outwards; change the two together.
static OrnVector3 BoxCorner(int i, const OrnVector3& h) {
    static const signed char sign[8][3] = {{-1, -1, -1}, {-1, 1, -1}, {1, 1, -1}, {1, -1, -1},
                                           {-1, -1, 1},  {-1, 1, 1},  {1, 1, 1},  {1, -1, 1}};
    return OrnVector3(sign[i][0] * h.x, sign[i][1] * h.y, sign[i][2] * h.z);
}

void OrnCollisionBoxItem::Init(OrnVector3* position, OrnVector3* rotation, const OrnVector3& size,
                               const OrnVector4& c, OrnCollisionMode mode, OrnCollisionInfo* owner,
                               int nLinks, u32 itemFlags) {
    OrnCollisionItem::Init(owner, nLinks, itemFlags);
    colour = c;
    centre = *position;
    // The size is the full extent along each axis: (2, 4, 6) gives half sizes (1, 2, 3).
    halfSize = size * 0.5f;
    bool dynamic = (mode & ORN_COLLISION_DYNAMIC) != 0;
    trackedPosition = dynamic ? position : nullptr;
    trackedRotation = dynamic ? rotation : nullptr;
    // Fills the corners and bounds, so it has to follow the centre, half size and tracked pointers
    // it reads.
    Update();
    for (int i = 0; i < 24; i++)
        faces[i] = kBoxFaces[i];
}

void OrnCollisionBoxItem::Update() {
    // Without a tracked position no rotation is applied: the box stays aligned to the axes around
    // its stored centre.
    if (!trackedPosition) {
        bounds.min = centre - halfSize;
        bounds.max = centre + halfSize;
        for (int i = 0; i < 8; i++)
            corners[i] = BoxCorner(i, halfSize) + centre;
        return;
    }
    centre = *trackedPosition;
    Matrix identity, rotation;
    identity.SetIdentity();
    if (trackedRotation)
        rotation.RotatePYR(&identity, *trackedRotation);
    else
        rotation = identity;
    // The matrix may only turn the corners about the origin; the centre is added separately after
    // the transform.
    rotation.SetTranslation(OrnVector3(0.0f, 0.0f, 0.0f));
    // The bounds start inside out so that the first corner replaces both ends. They then grow to
    // enclose the turned box: half sizes of 1 turned 45 degrees about y reach about 1.414 along x
    // and z.
    bounds.min.Set(FLT_MAX, FLT_MAX, FLT_MAX);
    bounds.max.Set(-FLT_MAX, -FLT_MAX, -FLT_MAX);
    for (int i = 0; i < 8; i++) {
        corners[i] = ColTransformPoint(BoxCorner(i, halfSize), rotation) + centre;
        bounds.min = ColMin(bounds.min, corners[i]);
        bounds.max = ColMax(bounds.max, corners[i]);
    }
}

// Runs a face test on the six faces; the contact nearest the query's start wins (the first
// one found on a tie).
bool OrnCollisionBoxItem::TestFaces(const OrnCollisionRay& ray, OrnCollisionResult* result,
                                    FaceTest test, bool resetEachFace) {
    result->colour = colour;
    result->info = info;
    result->flags = flags;
    result->hit = false;
    // With resetEachFace, t goes back to FLT_MAX before each face below; otherwise the value left
    // by one face carries into the test of the next.
    result->t = resetEachFace ? 0.0f : FLT_MAX;
    OrnCollisionResult best{};
    bool have = false;
    float bestDist = 0.0f;
    for (int f = 0; f < 6; f++) {
        OrnVector3 verts[4];
        for (int k = 0; k < 4; k++)
            verts[k] = corners[faces[f * 4 + k]];
        if (resetEachFace) result->t = FLT_MAX;
        if (!test(ray, verts, result, 4, ORN_COLLISION_CCW)) continue;
        // Faces are ranked by squared distance from the query's start to the contact point,
        // because t does not mean the same thing for rays, sweeps and spheres.
        OrnVector3 d = result->point - ray.start;
        float dist = Dot(d, d);
        if (!have || dist < bestDist) {
            // The winner is copied aside because the next face test writes into the same record.
            best = *result;
            bestDist = dist;
            have = true;
        }
    }
    if (have) *result = best;
    // A sweep's contact starts from a cleared record: the box's own fields go on the winner.
    result->colour = colour;
    result->info = info;
    result->flags = flags;
    // The answer is the record's hit flag, not have, so a face test has to set hit along with
    // returning true.
    return result->hit;
}

bool OrnCollisionBoxItem::RayCollide(const OrnCollisionRay& ray, OrnCollisionResult* result) {
    return TestFaces(ray, result, OrnCollision_RayTest, true);
}

bool OrnCollisionBoxItem::SweepSphereCollide(const OrnCollisionRay& ray,
                                             OrnCollisionResult* result) {
    return TestFaces(ray, result, OrnCollision_SweepSphereTest, false);
}

int OrnCollisionBoxItem::SphereCollide(const OrnCollisionRay& ray, OrnCollisionResult* results,
                                       int room) {
    if (room < 1) return 0;
    // A sphere touching several faces still yields a single contact, the one nearest its centre.
    return TestFaces(ray, results, OrnCollision_SphereTest, false) ? 1 : 0;
}

// ---- capsule ----

void OrnCollisionCapsuleItem::SetBounds() {
    OrnVector3 rr(radius, radius, radius);
    // Taking the minimum and maximum per axis makes the order of the ends irrelevant. Ends at y 0
    // and 2 with radius 0.5 give bounds from -0.5 to 2.5 in y.
    bounds.min = ColMin(first, second) - rr;
    bounds.max = ColMax(first, second) + rr;
}

void OrnCollisionCapsuleItem::Init(OrnVector3* a, OrnVector3* b, float r, const OrnVector4& ca,
                                   const OrnVector4& cb, OrnCollisionMode mode,
                                   OrnCollisionInfo* owner, int nLinks, u32 itemFlags) {
    OrnCollisionItem::Init(owner, nLinks, itemFlags);
    firstColour = ca;
    secondColour = cb;
    first = *a;
    second = *b;
    radius = r;
    bool dynamic = (mode & ORN_COLLISION_DYNAMIC) != 0;
    trackedFirst = dynamic ? a : nullptr;
    trackedSecond = dynamic ? b : nullptr;
    SetBounds();
}

void OrnCollisionCapsuleItem::Update() {
    if (!trackedFirst || !trackedSecond) return; // a static capsule has nothing to follow
    first = *trackedFirst;
    second = *trackedSecond;
    SetBounds();
}

// Does not clamp: s = 0 gives a, s = 1 gives b, and values outside that range extrapolate, so
// callers pass s already clamped.
static OrnVector4 Mix(const OrnVector4& a, const OrnVector4& b, float s) {
    return OrnVector4(a.x + (b.x - a.x) * s, a.y + (b.y - a.y) * s, a.z + (b.z - a.z) * s,
                      a.w + (b.w - a.w) * s);
}

// Tests the side first, as a widened ray against the bare axis, then the two end spheres, and
// keeps the earliest contact along the ray.
bool OrnCollisionCapsuleItem::RayCollide(const OrnCollisionRay& ray, OrnCollisionResult* result) {
    result->info = info;
    result->flags = flags;
    OrnCollisionRay fat = ray;
    // Widening a copy of the ray by the capsule's radius lets the side be tested as a plain
    // segment; the caller's ray is unchanged for the end tests.
    fat.radius += radius;
    // The far end of the ray is the limit, so an end sphere met beyond t = 1 is rejected below
    // even when the side was missed.
    result->t = 1.0f;
    float s = 0.5f;
    bool any = OrnCollision_SweepSphereToEdge(fat, first, second, result, &s);
    if (any) {
        OrnVector3 n = result->normal;
        if (Dot(n, n) > ORN_COLLISION_NORMAL_EPSILON) n = ColNormalised(n);
        SetVec3(result->normal, n);
        // Moves the contact out from the axis to the capsule's surface.
        SetVec3(result->point, result->point + n * radius);
    }
    const OrnVector3* ends[2] = {&first, &second};
    for (int e = 0; e < 2; e++) {
        // Each end is tested on a copy, so a miss or a later hit cannot disturb the best contact
        // so far. On equal t the end sphere replaces the side.
        OrnCollisionResult scratch = *result;
        if (OrnCollision_RayToSphere(ray, *ends[e], radius, &scratch) && scratch.t <= result->t) {
            *result = scratch;
            s = float(e);
            any = true;
        }
    }
    if (any) result->colour = Mix(firstColour, secondColour, ColClamp01(s));
    return any;
}

int OrnCollisionCapsuleItem::SphereCollide(const OrnCollisionRay& ray, OrnCollisionResult* results,
                                           int room) {
    if (room < 1) return 0;
    const OrnVector3& c = ray.start;
    OrnVector3 axis = second - first;
    float aa = Dot(axis, axis);
    // s is the place on the axis nearest the sphere's centre, clamped to the ends. For an axis
    // from (0,0,0) to (0,4,0) and a centre at (1,1,0), s = 4 / 16 = 0.25 and q = (0,1,0).
    // Coinciding ends would divide by zero, so s = 0 treats the capsule as a sphere around first.
    float s = aa != 0.0f ? ColClamp01(Dot(c - first, axis) / aa) : 0.0f;
    OrnVector3 q = first + axis * s;
    float big = ray.radius + radius;
    OrnVector3 f = c - q;
    float ff = Dot(f, f);
    if (big * big <= ff) return 0;
    OrnCollisionResult& r = results[0];
    r.colour = Mix(firstColour, secondColour, s);
    r.flags = flags;
    float len = 0.0f;
    OrnVector3 n = f;
    // A centre practically on the axis has no sideways direction, so the division is skipped and
    // the depth becomes the full sum of the radii.
    if (ff > ORN_COLLISION_NORMAL_EPSILON) {
        len = std::sqrt(ff);
        n = f * (1.0f / len);
    }
    SetVec3(r.normal, n);
    r.info = info;
    SetVec3(r.point, q + n * radius);
    r.t = big - len;
    return 1;
}
