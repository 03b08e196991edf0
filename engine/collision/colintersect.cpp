// Tests of one query against one primitive. All single-precision; normals are left
// unnormalised wherever the collision manager normalises the final contact.
#include <cfloat>
#include <cmath>
#include <utility>

#include "engine/collision/colmath.h"
#include "engine/collision/colray.h"

void OrnCollisionRay::Init(const OrnVector3& s, const OrnVector3& e, float r, u32 skip) {
    start = s;
    end = e;
    direction = e - s;
    radius = r;
    skipMask = skip;
    spare = 1.0f;
    OrnVector3 rr(r, r, r);
    boxMin = ColMin(s, e) - rr;
    boxMax = ColMax(s, e) + rr;
}

void OrnCollision_CalcAABB(Matrix* m, const OrnCollisionAABB& in, OrnCollisionAABB* out) {
    OrnVector3 lo(FLT_MAX, FLT_MAX, FLT_MAX), hi(-FLT_MAX, -FLT_MAX, -FLT_MAX);
    for (int i = 0; i < 8; i++) {
        OrnVector3 c((i & 1) ? in.max.x : in.min.x, (i & 2) ? in.max.y : in.min.y,
                     (i & 4) ? in.max.z : in.min.z);
        OrnVector3 w = ColTransformPoint(c, *m);
        lo = ColMin(lo, w);
        hi = ColMax(hi, w);
    }
    out->min = lo;
    out->max = hi;
}

// Records a contact: x, y and z of the normal and the point (their spare words stay as
// they are) and the hit's ray parameter.
static void SetContact(OrnCollisionResult* result, const OrnVector3& normal,
                       const OrnVector3& point, float t) {
    result->normal.x = normal.x;
    result->normal.y = normal.y;
    result->normal.z = normal.z;
    result->point.x = point.x;
    result->point.y = point.y;
    result->point.z = point.z;
    result->t = t;
}

// A cleared record carrying a plane contact's normal, point and t (fourth words zero).
static void SetCleared(OrnCollisionResult* result, const OrnCollisionResult& contact) {
    result->Clear();
    SetContact(result, contact.normal, contact.point, contact.t);
}

// The sum of the absolute components.
static float Size1(const OrnVector3& v) {
    return std::fabs(v.x) + std::fabs(v.y) + std::fabs(v.z);
}

// Whether the points at unnormalised plane distances a and b (the plane's normal is `cross`,
// of squared length cross2) both lie on the same side of it and farther than `reach` from
// it. Only the queries' quick rejections ask this, with a reach well beyond the rounding of
// their exact tests; a plane too short to normalise, or values too large to square, answer
// no, so those go to the exact tests.
static bool BothBeyond(float a, float b, float cross2, float reach) {
    if (!(cross2 > ORN_COLLISION_NORMAL_EPSILON) || !(cross2 < 1e30f)) return false;
    if (!(std::fabs(a) < 1e15f && std::fabs(b) < 1e15f && reach < 1e15f)) return false;
    if (!((a > 0.0f && b > 0.0f) || (a < 0.0f && b < 0.0f))) return false;
    float limit = reach * reach * cross2;
    return a * a > limit && b * b > limit;
}

// The reach of the quick rejections: the radius and a thousandth of the magnitudes the exact
// test's distances are computed from, far above their rounding error.
static float Reach(float radius, float magnitudes) {
    return radius + 1e-3f * (radius + magnitudes);
}

static OrnVector3 FaceNormal(const OrnVector3* v, OrnCollisionDirection direction) {
    OrnVector3 e1 = v[1] - v[0], e2 = v[2] - v[0];
    return ColNormalised(direction == ORN_COLLISION_CCW ? ColCross(e1, e2) : ColCross(e2, e1));
}

// Of the two triangles that share an edge, the one whose third vertex lies to the left of the
// edge taken from its lower to its higher end (lower by the first axis, then the second) owns
// the points on that edge. The rule depends on the edge alone, not on either triangle's
// winding, so exactly one of the two claims a point on it.
static bool OwnsEdge(float ax, float ay, float bx, float by, float ox, float oy) {
    if (bx < ax || (bx == ax && by < ay)) {
        std::swap(ax, bx);
        std::swap(ay, by);
    }
    return (bx - ax) * (oy - ay) - (by - ay) * (ox - ax) > 0.0f;
}

// A point of the plane kept in two of its three axes.
struct Point2D {
    float a, b;
};

static inline Point2D Minus(const Point2D& u, const Point2D& w) {
    return Point2D{u.a - w.a, u.b - w.b};
}

static inline float Cross2D(const Point2D& u, const Point2D& w) {
    return u.a * w.b - u.b * w.a;
}

bool OrnCollision_InsideTri2D(const OrnVector3& n, const OrnVector3* v, const OrnVector3& p) {
    // Keep the two axes the largest normal component leaves, in cyclic order.
    float ax = std::fabs(n.x), ay = std::fabs(n.y), az = std::fabs(n.z);
    int drop = ax >= ay ? 0 : 1;
    if (az > (drop == 0 ? ax : ay)) drop = 2;
    auto flat = [drop](const OrnVector3& u) {
        return drop == 0 ? Point2D{u.y, u.z} : (drop == 1 ? Point2D{u.z, u.x} : Point2D{u.x, u.y});
    };
    const Point2D v0 = flat(v[0]), v1 = flat(v[1]), v2 = flat(v[2]), pp = flat(p);
    Point2D e1 = Minus(v1, v0), e2 = Minus(v2, v0), q = Minus(pp, v0);
    float d = Cross2D(e1, e2);
    float sd = Cross2D(q, e2) * d;
    float rd = Cross2D(e1, q) * d;
    if (sd > 0.0f && rd > 0.0f && std::fabs(sd) + std::fabs(rd) < std::fabs(d * d)) return true;
    // Outside, or exactly on the outline. A point on an edge two triangles share would
    // otherwise fall between them (a ray straight down a floor's diagonal would miss the
    // floor), so a point on an edge counts for the one triangle that owns the edge.
    if (d == 0.0f || sd < 0.0f || rd < 0.0f) return false;
    float far =
        Cross2D(Minus(v2, v1), Minus(pp, v1)) * d; // zero on the edge V1-V2, positive inside
    if (far < 0.0f || (sd > 0.0f && rd > 0.0f && far > 0.0f)) return false;
    if (sd == 0.0f && !OwnsEdge(v0.a, v0.b, v2.a, v2.b, v1.a, v1.b)) return false;
    if (rd == 0.0f && !OwnsEdge(v0.a, v0.b, v1.a, v1.b, v2.a, v2.b)) return false;
    if (far == 0.0f && !OwnsEdge(v1.a, v1.b, v2.a, v2.b, v0.a, v0.b)) return false;
    return true;
}

bool OrnCollision_RayTest(const OrnCollisionRay& ray, OrnVector3* v, OrnCollisionResult* result,
                          int n, OrnCollisionDirection direction) {
    if (n < 3) return false; // a plane needs three vertices
    OrnVector3 nrm = FaceNormal(v, direction);
    result->normal.x = nrm.x;
    result->normal.y = nrm.y;
    result->normal.z = nrm.z;
    if (Dot(ray.direction, nrm) >= 0.0f) return false; // leaving the front face, or parallel
    float d0 = Dot(nrm, v[0]);
    float dStart = Dot(nrm, ray.start) - d0;
    float dEnd = Dot(nrm, ray.end) - d0;
    if (dEnd >= 0.0f || dStart < 0.0f) {
        result->hit = false;
        return false;
    }
    float t = dStart / (dStart - dEnd);
    result->t = t;
    OrnVector3 p = ray.start + ray.direction * t;
    result->point.x = p.x;
    result->point.y = p.y;
    result->point.z = p.z;
    for (int i = 0, prev = n - 1; i < n; prev = i, i++) {
        OrnVector3 edge = direction == ORN_COLLISION_CCW ? v[i] - v[prev] : v[prev] - v[i];
        if (Dot(ColCross(nrm, edge), p - v[i]) < 0.0f) {
            result->hit = false;
            return false;
        }
    }
    result->hit = true;
    return true;
}

bool OrnCollision_SphereTest(const OrnCollisionRay& ray, OrnVector3* v, OrnCollisionResult* result,
                             int n, OrnCollisionDirection direction) {
    result->hit = false;
    if (n < 3) return false;
    const OrnVector3& c = ray.start;
    float r = ray.radius;
    {
        // A plane clearly farther than the radius is touched by neither the face nor the
        // edges; its normal is not even normalised.
        OrnVector3 cross = ColCross(v[1] - v[0], v[2] - v[0]);
        float d = Dot(cross, c - v[0]);
        if (BothBeyond(d, d, Dot(cross, cross), Reach(r, Size1(c) + Size1(v[0])))) return false;
    }
    OrnVector3 nrm = FaceNormal(v, direction);
    float d = Dot(nrm, c) - Dot(nrm, v[0]);
    // A polygon without area has no face to touch; its edges still count.
    bool hasFace = Dot(nrm, nrm) > 0.0f;
    if (std::fabs(d) <= r) {
        if (hasFace) {
            OrnVector3 p = c - nrm * d;
            int negatives = 0;
            for (int i = 0, prev = n - 1; i < n; prev = i, i++)
                if (Dot(ColCross(nrm, v[i] - v[prev]), p - v[i]) < 0.0f) negatives++;
            OrnVector3 off = p - c;
            float sq = Dot(off, off);
            if ((negatives == 0 || negatives == n) && sq <= result->t) {
                result->point.x = p.x;
                result->point.y = p.y;
                result->point.z = p.z;
                result->t = sq;
                result->hit = true;
            }
        }
        for (int i = 0, prev = n - 1; i < n; prev = i, i++) {
            const OrnVector3& a = v[prev];
            OrnVector3 e = v[i] - a;
            float len2 = Dot(e, e);
            if (!(len2 > 0.0f)) continue;
            float u = ColClamp01(Dot(c - a, e) / len2);
            OrnVector3 q = a + e * u;
            OrnVector3 off = q - c;
            float sq = Dot(off, off);
            if (sq <= result->t && sq <= r * r) {
                result->point.x = q.x;
                result->point.y = q.y;
                result->point.z = q.z;
                result->t = sq;
                result->hit = true;
            }
        }
    }
    if (result->hit) {
        OrnVector3 nn = ColNormalised(c - result->point);
        result->normal.x = nn.x;
        result->normal.y = nn.y;
        result->normal.z = nn.z;
    }
    return result->hit;
}

bool SweepToPlane(const OrnVector3& start, const OrnVector3& end, float radius,
                  const OrnVector3& normal, const OrnVector3& planePoint,
                  OrnCollisionResult* result) {
    float dp = Dot(normal, planePoint - start);
    float dv = Dot(normal, end - start);
    if (dp * dv < 0.0f) return false; // moving away from the plane
    float s = std::signbit(dp) ? -1.0f : 1.0f;
    OrnVector3 towards = normal * -s;
    if (std::fabs(dp) < radius) { // already touching
        OrnVector3 p = start + normal * dp;
        SetContact(result, towards, p, 0.0f);
        return true;
    }
    if (std::fabs(dv) < 0.00001f) return false;
    float t = (dp - radius * s) / dv;
    // A contact beyond the end of the sweep is no contact of this sweep.
    if (t <= 0.0f || t > 1.0f || t > result->t) return false;
    OrnVector3 p = (start + (end - start) * t) - towards * radius;
    SetContact(result, towards, p, t);
    return true;
}

// The contact point lies inside the convex polygon or on its outline.
static bool InsidePolygon(const OrnVector3& nrm, const OrnVector3* v, int n, const OrnVector3& p) {
    for (int i = 0, prev = n - 1; i < n; prev = i, i++)
        if (Dot(ColCross(nrm, v[i] - v[prev]), p - v[i]) < 0.0f) return false;
    return true;
}

bool OrnCollision_SweepSphereTest(const OrnCollisionRay& ray, OrnVector3* v,
                                  OrnCollisionResult* result, int n,
                                  OrnCollisionDirection direction) {
    if (ray.start.x == ray.end.x && ray.start.y == ray.end.y && ray.start.z == ray.end.z)
        return OrnCollision_SphereTest(ray, v, result, n, direction);
    if (n < 3) return false;
    float r = ray.radius;
    OrnVector3 cross = ColCross(v[1] - v[0], v[2] - v[0]);
    {
        // A sweep that stays clearly farther than the radius from the plane on one side
        // never reaches it, so neither the face nor (below) the edges and corners are met.
        OrnVector3 toPlane = v[0] - ray.start, move = ray.end - ray.start;
        float atStart = Dot(cross, toPlane);
        float atEnd = atStart - Dot(cross, move);
        // The reach is worked out only for a sweep that stays on one side of the plane.
        if (((atStart > 0.0f && atEnd > 0.0f) || (atStart < 0.0f && atEnd < 0.0f)) &&
            BothBeyond(atStart, atEnd, Dot(cross, cross),
                       Reach(r, Size1(v[0]) + Size1(ray.start) + Size1(ray.end))))
            return false;
    }
    // SweepToPlane reads only the record's t and, on a contact, writes its normal, point and
    // t; the rest of the record is cleared only when it is handed back.
    OrnCollisionResult temp;
    temp.t = FLT_MAX;
    OrnVector3 nrm = ColNormalised(cross);
    if (!SweepToPlane(ray.start, ray.end, r, nrm, v[0], &temp)) return false;
    if (temp.t <= result->t) {
        if (n == 3 && OrnCollision_InsideTri2D(nrm, v, temp.point)) {
            // Hit flag clear; the return value reports the contact.
            SetCleared(result, temp);
            return true;
        }
        // Larger polygons (the box's faces) get the edge-side test on the plane contact, so
        // that a sphere moving into the middle of a large face is stopped by it.
        if (n > 3 && Dot(nrm, nrm) > 0.0f && InsidePolygon(nrm, v, n, temp.point)) {
            SetCleared(result, temp);
            result->hit = true;
            return true;
        }
    }
    bool any = false;
    float param;
    for (int i = 0; i < n; i++)
        any = OrnCollision_SweepSphereToEdge(ray, v[i], v[(i + 1) % n], result, &param) || any;
    const OrnVector3& dir = ray.direction;
    for (int i = 0; i < n; i++) {
        float qb = 2.0f * Dot(ray.start - v[i], dir);
        if (qb > 0.0f) continue; // moving away from the corner
        float qa = Dot(dir, dir);
        OrnVector3 w = v[i] - ray.start;
        float qc = Dot(w, w) - r * r;
        float disc = qb * qb - 4.0f * qa * qc;
        if (disc < 0.0f || qa < 0.00001f) continue;
        float t = (-qb - std::sqrt(disc)) / (2.0f * qa);
        if (t >= 1.0f) continue;
        if (t < 0.0f) t = 0.0f;
        if (t <= result->t) {
            OrnVector3 nn = (ray.start - v[i]) + dir * t;
            SetContact(result, nn, v[i], t);
            any = true;
        }
    }
    result->hit = any;
    return any;
}

bool OrnCollision_SweepSphereToEdge(const OrnCollisionRay& ray, const OrnVector3& a,
                                    const OrnVector3& b, OrnCollisionResult* result,
                                    float* edgeParam) {
    OrnVector3 e = b - a;
    OrnVector3 k = ColCross(e, ray.direction);
    float kk = Dot(k, k);
    if (kk <= 1e-10f) return false; // moving parallel to the edge
    float r = ray.radius;
    float dist = Dot(k, a - ray.start);
    if (dist * dist > r * r * kk) return false; // the sweep passes wide of the edge's line
    float hh = r * r - dist * dist / kk;
    float h = std::sqrt(hh > 0.0f ? hh : 0.0f);
    OrnVector3 nrm = ColNormalised(ColCross(e, k));
    // Only the plane contact's t, point and normal are read back, and SweepToPlane reads only
    // its t: the rest of the record stays unset.
    OrnCollisionResult temp;
    temp.t = FLT_MAX;
    if (!SweepToPlane(ray.start, ray.end, h, nrm, a, &temp) || temp.t > result->t) return false;
    float u = Dot(temp.point - a, e) / Dot(e, e);
    *edgeParam = u;
    if (u < 0.0f || u > 1.0f) return false;
    OrnVector3 p = a + e * u;
    OrnVector3 nn = (ray.start + ray.direction * temp.t) - p;
    SetContact(result, nn, p, temp.t);
    return true;
}

bool OrnCollision_RayToSphere(const OrnCollisionRay& ray, const OrnVector3& centre, float radius,
                              OrnCollisionResult* result) {
    float big = radius + ray.radius;
    OrnVector3 w = ray.start - centre;
    const OrnVector3& dir = ray.direction;
    float qb = 2.0f * Dot(w, dir);
    if (qb > 0.0f) return false; // moving away
    float qa = Dot(dir, dir);
    float qc = Dot(w, w) - big * big;
    float disc = qb * qb - 4.0f * qa * qc;
    if (disc < 0.0f || qa < 0.00001f) return false;
    float t = (-qb - std::sqrt(disc)) / (2.0f * qa);
    if (t >= 1.0f) return false;
    if (t < 0.0f) t = 0.0f;
    OrnVector3 m = ray.start + dir * t;
    OrnVector3 nn = m - centre;
    OrnVector3 p = big > 0.0f ? m + nn * (-ray.radius / big) : m;
    SetContact(result, nn, p, t);
    return true;
}
