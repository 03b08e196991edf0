// The game's geometry tools: splines through waypoint lists, closest points on segments and
// splines, two spheres colliding on the ground plane, rotation about a pivot and model
// placement.
#include "game/physics/gametools.h"

#include <algorithm>
#include <cmath>

#include "engine/anim/animation.h"
#include "engine/core/math/spline.h"
#include "engine/render/model.h"
#include "game/physics/waypoints.h"

// Does the geometry that game objects share, on points, splines and matrices owned by the caller.
// A waypoint list becomes a spline, and the closest point on a spline is found by running the
// segment test on each pair of neighbouring nodes and keeping the nearest answer. The pivot
// rotation supplies the matrix for turning an animation node, and both model placement tools go
// through PlaceModel, which rebuilds the placement from scratch.
bool Tools_CreateSplineFromWaypoints(WaypointInfo* list, NyxUniformSpline* spline) {
    int count = list->count;
    // An empty list answers the origin for both ends, yet has no path to close.
    bool closed = false;
    if (count >= 1) {
        const OrnVector3& first = *list->GetFirst();
        const OrnVector3& last = *list->GetLast();
        // The comparison is exact, so a path closes only if its last waypoint repeats the first
        // one to the bit. A single waypoint counts as closed.
        closed = first.x == last.x && first.y == last.y && first.z == last.z;
    }
    spline->Init(closed ? count + 1 : count, false);
    spline->length = 0.0f;
    spline->numNodes = 0;
    // Fewer than two points make no segment. The spline stays empty, and
    // Tools_GetClosestPointOnSpline then answers the origin with param 0.
    if (count < 2) return closed;
    for (int i = 0; i < count; i++)
        spline->AddNode(*list->Get(i));
    if (closed) spline->MergeEnds();
    return closed;
}

OrnVector3 Tools_GetClosestPointOnLine(const OrnVector3& a, const OrnVector3& b,
                                       const OrnVector3& p, float* param) {
    OrnVector3 d = b - a;
    float dd = Dot(d, d);
    if (dd == 0.0f) {
        if (param) *param = 0.0f;
        return a;
    }
    // For a (0, 0, 0), b (10, 0, 0) and p (4, 3, 0) this is 40 / 100 = 0.4, giving (4, 0, 0). With
    // p.x at 15 the 1.5 is clamped to 1, giving b.
    float u = std::clamp(Dot(p - a, d) / dd, 0.0f, 1.0f);
    if (param) *param = u;
    return a + d * u;
}

OrnVector3 Tools_GetClosestPointOnSpline(NyxUniformSpline* spline, const OrnVector3& p,
                                         float* param) {
    // Holds a squared distance, so the search reaches about 31,600 units; if all segments lie
    // farther away, the origin and param 0 are returned.
    float best = 1000000000.0f;
    OrnVector3 result(0.0f, 0.0f, 0.0f);
    float along = 0.0f, walked = 0.0f;
    for (int i = 0; i + 1 < spline->numNodes; i++) {
        const NyxUniformSplineNode& node = spline->nodes[i];
        float u = 0.0f;
        OrnVector3 q = Tools_GetClosestPointOnLine(node.pos, spline->nodes[i + 1].pos, p, &u);
        OrnVector3 d = q - p;
        float distance = Dot(d, d);
        if (distance < best) {
            best = distance;
            result = q;
            // With segment lengths 10 and 20 and the nearest point halfway along the second, this
            // is 10 + 0.5 * 20 = 20, so param becomes 20 / 30.
            along = walked + u * node.length;
        }
        walked += node.length;
    }
    // A path whose points all coincide has no length to divide by: it is all at its start.
    if (param) *param = spline->length != 0.0f ? along / spline->length : 0.0f;
    return result;
}

bool Tools_SphereCollideXZ(OrnVector3& posA, OrnVector3& posB, OrnVector3& velA, OrnVector3& velB,
                           float restitution, float minDistance, float massA, float massB) {
    if (minDistance != 0.0f) {
        OrnVector3 d = posA - posB;
        // Height counts in this test although the response is flat, and bodies that exactly touch
        // do not collide.
        if (Dot(d, d) >= minDistance * minDistance) return false;
    }
    // Bodies without mass between them share no momentum and cannot be pushed apart.
    float massSum = massA + massB;
    if (massSum == 0.0f) return false;

    OrnVector3 n(posB.x - posA.x, 0.0f, posB.z - posA.z);
    float dist = 0.0f;
    float nn = Dot(n, n);
    if (nn > 0.000001f) {
        dist = std::sqrt(nn);
        n = n * (1.0f / dist);
    }
    float vA = Dot(velA, n);
    float vB = Dot(velB, n);
    bool approaching = vB < vA;
    if (approaching) {
        // Equal masses of 1 with vA 4 and vB 0 swap speeds at restitution 1 (newA 0, newB 4) and
        // share them at 0 (both 2).
        float momentum = massA * vA + massB * vB;
        float impulse = restitution * (vA - vB);
        float newB = (impulse * massA + momentum) / massSum;
        float newA = (momentum - impulse * massB) / massSum;
        velA.x += n.x * (newA - vA);
        velA.z += n.z * (newA - vA);
        velB.x += n.x * (newB - vB);
        velB.z += n.z * (newB - vB);
    }
    if (minDistance == 0.0f) return approaching;

    float overlap = minDistance - dist;
    // The lighter body moves farther. With overlap 4, massA 3 and massB 1, B moves 3 and A moves
    // 1.
    posB += n * (overlap * massA / massSum);
    posA -= n * (overlap * massB / massSum);
    return true;
}

void Tools_RotateAroundPivot(Matrix* out, Matrix* rotation, OrnVector3 pivot) {
    // out must be a different matrix from rotation, because this overwrites it before rotation is
    // read.
    out->SetIdentity();
    out->SetTranslation(-pivot);
    out->Multiply(out, rotation);
    out->Translate(out, pivot);
}

void Tools_TurnNodeAboutOrigin(Animation* anim, int node, const Matrix& rotation, bool replace) {
    // A "not found" 0xFFFF from Tools_GetMatchingNodeIndex arrives here as 65535 and passes this
    // test, so callers must filter it out.
    if (node < 0) return;
    const OrnVector4 o = anim->GetNodeOrigin(node);
    Matrix r = rotation, m;
    Tools_RotateAroundPivot(&m, &r, OrnVector3(o.x, o.y, o.z));
    anim->SetNodeMatrix(node, &m, replace);
}

// The common part of the placement tools; rot is null for no rotation.
static void PlaceModel(Model* model, const OrnVector3& pos, const OrnVector3* rot, float scale) {
    Matrix& m = model->placement;
    m.SetRotationToScale(scale);
    // The placement is reused, so the old position has to go before Translate applies the new one.
    m.m[3][0] = m.m[3][1] = m.m[3][2] = 0.0f;
    m.m[3][3] = 1.0f;
    if (rot) m.RotatePYR(&m, *rot);
    m.Translate(&m, pos);
    model->SetLocalToWorldDirty();
    // The floor of 0.01 avoids dividing by zero: scale 0.5 gives 2, scale 0 gives 100.
    model->SetInverseScaleValue(-1, 1.0f / std::max(scale, 0.01f));
}

void Tools_ModelSetPosRotScale(Model* model, const OrnVector3& pos, const OrnVector3& rot,
                               float scale) {
    PlaceModel(model, pos, &rot, scale);
}

void Tools_ModelSetPosScale(Model* model, const OrnVector3& pos, float scale) {
    PlaceModel(model, pos, nullptr, scale);
}
