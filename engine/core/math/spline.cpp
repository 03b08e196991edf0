/*
 * Builds cubic Hermite paths from points added one at a time and evaluates them through a mixer
 * matrix. AddNode estimates tangents as points arrive, and GetMeasure picks a segment and hands
 * its two end nodes to EvaluateSegment. The uniform spline stores tangents per unit distance and
 * scales them by the segment length when evaluating; the other stores them ready to use. Init
 * comes first and Deinit last. On the uniform spline, add the points before calling MergeEnds,
 * then Smooth, which recognises a loop by its matching ends; RegulateSpeed replaces the point
 * distances that AddNode and MergeEnds divide by, so it follows them.
 */
#include "engine/core/math/spline.h"

#include <cmath>

#include "engine/core/heap.h"

// Rows are the coefficients of u^3, u^2, u and 1; columns multiply the geometry rows
// (tangent at start, start point, end point, tangent at end).
Matrix NyxSpline_PositionMixer = {{{1.0f, 2.0f, -2.0f, 1.0f},
                                   {-2.0f, -3.0f, 3.0f, -1.0f},
                                   {1.0f, 0.0f, 0.0f, 0.0f},
                                   {0.0f, 1.0f, 0.0f, 0.0f}}};
// This is the derivative of the position mixer: its u^3, u^2 and u rows times 3, 2 and 1, each
// moved down one row. A change to one matrix needs the matching change in the other.
Matrix NyxSpline_VelocityMixer = {{{0.0f, 0.0f, 0.0f, 0.0f},
                                   {3.0f, 6.0f, -6.0f, 3.0f},
                                   {-4.0f, -6.0f, 6.0f, -2.0f},
                                   {1.0f, 0.0f, 0.0f, 0.0f}}};

namespace {

// Compared with a squared distance, so points 0.001 or less apart count as a segment of length 0.
const float kZeroSquared = 1e-6f;

void* AllocNodes(int count, int size) {
    if (count <= 0) return nullptr;
    OrnHeap* heap = OrnHeap::Current();
    return heap ? heap->Alloc(count * size, nullptr, 0) : Orn_SysAlloc(size_t(count) * size);
}

// The heap is looked up again here, so the one that was current at allocation must be current now.
void FreeNodes(void* nodes) {
    if (!nodes) return;
    OrnHeap* heap = OrnHeap::Current();
    if (heap)
        heap->Free(nodes, nullptr, 0);
    else
        Orn_SysFree(nodes);
}

// v divided by d, or v itself when d is 0.
OrnVector3 DivideUnlessZero(const OrnVector3& v, float d) {
    return d != 0.0f ? v * (1.0f / d) : v;
}

void NormaliseIf(OrnVector3& v, bool normalise) {
    if (normalise) v.Normalise();
}

// v's unit direction (zero when too short) times len.
OrnVector3 ScaledTo(const OrnVector3& v, float len) {
    // Unlike NormaliseIf, which leaves a too-short vector as it is, this turns it into zero.
    return Normalise(v) * len;
}

// (u^3, u^2, u, 1) * mixer * rows(t0, p0, p1, t1).
OrnVector3 EvaluateSegment(Matrix* mixer, const OrnVector3& t0, const OrnVector3& p0,
                           const OrnVector3& p1, const OrnVector3& t1, float u) {
    Matrix g;
    g.SetXAxis(t0);
    g.SetYAxis(p0);
    g.SetZAxis(p1);
    g.SetTranslation(t1);
    // The result reads columns 0 to 2 only, and column 3 does not affect them; it is filled so
    // that the product works on set numbers.
    g.m[0][3] = g.m[1][3] = g.m[2][3] = 0.0f;
    g.m[3][3] = 1.0f;
    Matrix r;
    r.Multiply4x4(mixer, &g);
    float u2 = u * u;
    float u3 = u2 * u;
    return OrnVector3(u3 * r.m[0][0] + u2 * r.m[1][0] + u * r.m[2][0] + r.m[3][0],
                      u3 * r.m[0][1] + u2 * r.m[1][1] + u * r.m[2][1] + r.m[3][1],
                      u3 * r.m[0][2] + u2 * r.m[1][2] + u * r.m[2][2] + r.m[3][2]);
}

bool SamePos(const OrnVector3& a, const OrnVector3& b) {
    return a.x == b.x && a.y == b.y && a.z == b.z;
}

} // namespace

void NyxUniformSpline::Init(int max, bool normalise) {
    // The old pointer is overwritten without being freed, so a spline that already holds an array
    // needs Deinit first.
    nodes = static_cast<NyxUniformSplineNode*>(AllocNodes(max, sizeof(NyxUniformSplineNode)));
    // Without an array no node can be taken, whatever count was asked for.
    maxNodes = nodes ? max : 0;
    numNodes = 0;
    length = 0.0f;
    bNormalise = normalise;
}

bool NyxUniformSpline::AddNode(const OrnVector3& p) {
    int i = numNodes;
    if (i >= maxNodes) return false;
    nodes[i].pos = p;
    if (i == 0) {
        nodes[0].tangent = OrnVector3(0.0f, 0.0f, 0.0f);
        nodes[0].length = 1.0f;
        length = 0.0f;
        numNodes = 1;
        return true;
    }
    // For points closer than the threshold d stays the small raw difference and dist stays 0,
    // which avoids dividing by a near-zero length.
    OrnVector3 d = p - nodes[i - 1].pos;
    float dist = 0.0f;
    if (d.MagnitudeSquared() > kZeroSquared) {
        dist = d.Magnitude();
        d = d * (1.0f / dist);
    }
    nodes[i].tangent = d;
    nodes[i].length = 0.0f;
    nodes[i - 1].length = dist;
    length += dist;
    if (i == 1) {
        nodes[0].tangent = d;
        numNodes = 2;
        return true;
    }
    // The previous segment's direction is recovered from its stored length, which must still be
    // the distance between its points.
    OrnVector3 e = DivideUnlessZero(nodes[i - 1].pos - nodes[i - 2].pos, nodes[i - 2].length);
    nodes[i - 1].tangent = (d + e) * 0.5f;
    NormaliseIf(nodes[i - 1].tangent, bNormalise);
    // This end tangent makes the second derivative zero at the last point; it is provisional,
    // since the next point replaces it. Without normalising, (0, 0, 0), (1, 0, 0), (1, 1, 0) give
    // the middle tangent (0.5, 0.5, 0), the last (-0.25, 1.25, 0) and the first (1.25, -0.25, 0).
    nodes[i].tangent = (d * 3.0f - nodes[i - 1].tangent) * 0.5f;
    NormaliseIf(nodes[i].tangent, bNormalise);
    if (i == 2) {
        nodes[0].tangent = (nodes[0].tangent * 3.0f - nodes[1].tangent) * 0.5f;
        NormaliseIf(nodes[0].tangent, bNormalise);
    }
    numNodes++;
    return true;
}

OrnVector3 NyxUniformSpline::GetMeasure(float t, Matrix* mixer, float* invSegmentLength) {
    if (numNodes <= 0) {
        if (invSegmentLength) *invSegmentLength = 1.0f;
        return OrnVector3(0.0f, 0.0f, 0.0f);
    }
    float d = t * length;
    float acc = 0.0f;
    int i = 0;
    // Stopping at the last segment lets t above 1 continue its cubic. With segment lengths 2 and
    // 3, t = 0.6 gives d = 3, so the walk passes the first segment and u is 1/3.
    while (acc + nodes[i].length < d && i < numNodes - 2) {
        acc += nodes[i].length;
        i++;
    }
    float segLen = nodes[i].length;
    float inv = segLen != 0.0f ? 1.0f / segLen : 1.0f;
    if (invSegmentLength) *invSegmentLength = inv;
    float u = (d - acc) * inv;
    int j = numNodes == 1 ? i : i + 1;
    // Multiplying by segLen turns tangents per unit distance into tangents per u. A velocity
    // result is therefore per u as well, and the stored inverse length converts it back.
    return EvaluateSegment(mixer, nodes[i].tangent * segLen, nodes[i].pos, nodes[j].pos,
                           nodes[j].tangent * segLen, u);
}

bool NyxUniformSpline::MergeEnds() {
    int n = numNodes;
    if (n < 3) return false;
    if (!SamePos(nodes[0].pos, nodes[n - 1].pos)) return false;
    OrnVector3 a = DivideUnlessZero(nodes[1].pos - nodes[0].pos, nodes[0].length);
    OrnVector3 b = DivideUnlessZero(nodes[n - 1].pos - nodes[n - 2].pos, nodes[n - 2].length);
    // Both ends get the mean of the first and last segment directions, so the path passes through
    // the join without a kink.
    OrnVector3 t = (a + b) * 0.5f;
    NormaliseIf(t, bNormalise);
    nodes[0].tangent = t;
    nodes[n - 1].tangent = t;
    return true;
}

namespace {

// The tangent at an inner node that makes the second derivative with respect to distance
// continuous there: a and b are the lengths of the segments arriving and leaving.
OrnVector3 SmoothTangent(const OrnVector3& prevPos, const OrnVector3& pos,
                         const OrnVector3& nextPos, const OrnVector3& prevTangent,
                         const OrnVector3& nextTangent, float a, float b) {
    // For a tangent t at pos, the second derivatives per distance are 2(ahead - 2t)/b leaving and
    // 2(behind + 2t)/a arriving. Setting them equal gives the returned value. Both lengths must be
    // non-zero.
    OrnVector3 ahead = (nextPos - pos) * (3.0f / b) - nextTangent;
    OrnVector3 behind = (prevPos - pos) * (3.0f / a) + prevTangent;
    return (ahead * a - behind * b) * (0.5f / (a + b));
}

} // namespace

void NyxUniformSpline::Smooth() {
    int n = numNodes;
    if (n < 2) return;
    // One pass: every new tangent comes from the tangents as they were before the call, so
    // the old tangent of the node behind is carried along while new ones are written.
    bool closed =
        SamePos(nodes[0].pos, nodes[n - 1].pos) && SamePos(nodes[0].tangent, nodes[n - 1].tangent);
    if (closed) {
        // In a loop the node after n - 1 is node 1, rewritten by then: keep its old tangent.
        OrnVector3 firstInnerOld = nodes[1].tangent;
        OrnVector3 oldPrev = nodes[0].tangent;
        for (int i = 1; i <= n - 1; i++) {
            bool last = i == n - 1;
            float a = nodes[i - 1].length;
            // The last node is the same point as node 0, so the segment leaving it is the first
            // one.
            float b = last ? nodes[0].length : nodes[i].length;
            OrnVector3 old = nodes[i].tangent;
            // A node next to a zero-length segment keeps its tangent, as SmoothTangent would
            // divide by zero.
            if (a != 0.0f && b != 0.0f) {
                const OrnVector3& nextPos = last ? nodes[1].pos : nodes[i + 1].pos;
                OrnVector3 nextTangent = last ? firstInnerOld : nodes[i + 1].tangent;
                OrnVector3 t = SmoothTangent(nodes[i - 1].pos, nodes[i].pos, nextPos, oldPrev,
                                             nextTangent, a, b);
                NormaliseIf(t, bNormalise);
                nodes[i].tangent = t;
            }
            oldPrev = old;
        }
        // Keeping both ends equal also lets a later call recognise the loop again.
        nodes[0].tangent = nodes[n - 1].tangent;
        return;
    }
    // Worked out before the loop because that rewrites nodes[1].tangent; like the last tangent, it
    // makes the second derivative zero at its end.
    OrnVector3 first = DivideUnlessZero((nodes[1].pos - nodes[0].pos) * 3.0f, nodes[0].length);
    first = (first - nodes[1].tangent) * 0.5f;
    OrnVector3 oldPrev = nodes[0].tangent;
    for (int i = 1; i <= n - 2; i++) {
        float a = nodes[i - 1].length;
        float b = nodes[i].length;
        OrnVector3 old = nodes[i].tangent;
        if (a != 0.0f && b != 0.0f) {
            OrnVector3 t = SmoothTangent(nodes[i - 1].pos, nodes[i].pos, nodes[i + 1].pos, oldPrev,
                                         nodes[i + 1].tangent, a, b);
            if (bNormalise) {
                float c1 = (nodes[i].pos - nodes[i - 1].pos).Magnitude();
                float c2 = (nodes[i + 1].pos - nodes[i].pos).Magnitude();
                // With r1 = a / c1 and r2 = b / c2, the two scalings together multiply t by 4 r1
                // r2 / (r1 + r2)^2: 1 when the ratios match, 0.75 for ratios 1 and 3.
                t = c1 != 0.0f && c2 != 0.0f ? t * (2.0f / (a / c1 + b / c2)) : t * 0.0f;
                float back = (c1 / a + c2 / b) * 0.5f;
                if (back != 0.0f) t = t * (1.0f / back);
            }
            nodes[i].tangent = t;
        }
        oldPrev = old;
    }
    // oldPrev now holds node n - 2's tangent from before the pass.
    OrnVector3 lastT =
        DivideUnlessZero((nodes[n - 1].pos - nodes[n - 2].pos) * 3.0f, nodes[n - 2].length);
    nodes[n - 1].tangent = (lastT - oldPrev) * 0.5f;
    nodes[0].tangent = first;
}

// Points and tangents stay as they are, but GetMeasure scales tangents by these lengths, so the
// curve between the nodes changes too.
void NyxUniformSpline::RegulateSpeed() {
    int n = numNodes;
    length = 0.0f;
    if (n < 2) return;
    float m0 = nodes[0].tangent.Magnitude();
    for (int i = 0; i <= n - 2; i++) {
        float m1 = nodes[i + 1].tangent.Magnitude();
        float v = 0.5f * (m0 + m1);
        // With v at 0 the quadratic could lose its leading term, so the segment keeps its old
        // length.
        if (v * v != 0.0f) {
            OrnVector3 s = nodes[i].tangent + nodes[i + 1].tangent;
            OrnVector3 d = nodes[i].pos - nodes[i + 1].pos;
            // The speed condition at u = 0.5 is |6d + L s| = 4 v L for length L; squaring it gives
            // this quadratic in L.
            float a = s.MagnitudeSquared() - 16.0f * v * v;
            float b = 12.0f * Dot(s, d);
            float c = 36.0f * d.MagnitudeSquared();
            // a is negative whenever v is not 0, so the root is real; a rounding error
            // cannot make the discriminant negative enough to matter, but it is kept at 0.
            float disc = b * b - 4.0f * a * c;
            if (disc < 0.0f) disc = 0.0f;
            // As a is negative and c is not, this is the root that is not negative. A straight
            // segment of 2 with unit tangents has a = -12, b = -48, c = 144 and gives 2.
            nodes[i].length = (-b - std::sqrt(disc)) / (2.0f * a);
        }
        length += nodes[i].length;
        m0 = m1;
    }
}

void NyxUniformSpline::Deinit() {
    FreeNodes(nodes);
    nodes = nullptr;
    // With no room left, AddNode refuses points until the next Init.
    maxNodes = 0;
}

void NyxSpline::Init(int max, bool normalise) {
    nodes = static_cast<NyxSplineNode*>(AllocNodes(max, sizeof(NyxSplineNode)));
    maxNodes = nodes ? max : 0;
    numNodes = 0;
    bNormalise = normalise;
}

bool NyxSpline::AddNode(const OrnVector3& p) {
    int i = numNodes;
    if (i >= maxNodes) return false;
    nodes[i].pos = p;
    if (i == 0) {
        nodes[0].tangent = OrnVector3(0.0f, 0.0f, 0.0f);
        numNodes = 1;
        return true;
    }
    OrnVector3 b = p - nodes[i - 1].pos;
    nodes[i].tangent = b;
    if (i == 1) {
        nodes[0].tangent = b;
        numNodes = 2;
        return true;
    }
    if (!bNormalise) {
        nodes[i - 1].tangent = (p - nodes[i - 2].pos) * 0.5f;
    } else {
        OrnVector3 a = nodes[i - 1].pos - nodes[i - 2].pos;
        // The tangent bisects the two directions and takes the mean of their lengths, so a long
        // segment does not dominate the direction. For (0, 0, 0), (2, 0, 0), (2, 4, 0) it is about
        // (2.12, 2.12, 0), against (1, 2, 0) without normalising.
        OrnVector3 dir = Normalise(Normalise(a) + Normalise(b));
        nodes[i - 1].tangent = dir * ((a.Magnitude() + b.Magnitude()) * 0.5f);
    }
    nodes[i].tangent = (b * 3.0f - nodes[i - 1].tangent) * 0.5f;
    if (bNormalise) nodes[i].tangent = ScaledTo(nodes[i].tangent, b.Magnitude());
    if (i == 2) {
        nodes[0].tangent = (nodes[0].tangent * 3.0f - nodes[1].tangent) * 0.5f;
        if (bNormalise)
            nodes[0].tangent =
                ScaledTo(nodes[0].tangent, (nodes[1].pos - nodes[0].pos).Magnitude());
    }
    numNodes++;
    return true;
}

OrnVector3 NyxSpline::GetMeasure(float t, Matrix* mixer) {
    int n = numNodes;
    if (n <= 0) return OrnVector3(0.0f, 0.0f, 0.0f);
    float s = t * float(n - 1);
    int i = int(s);
    // At t = 1 with 4 nodes s is 3, and this selects segment 2 with u = 1, the end point. A larger
    // t continues that cubic.
    if (i > n - 2) i = n - 2;
    // Before the first node the first segment's cubic continues.
    if (i < 0 || n == 1) i = 0;
    float u = s - float(i);
    // A lone node serves as both ends with a zero tangent, so the position mixer returns its
    // point.
    int j = n == 1 ? i : i + 1;
    return EvaluateSegment(mixer, nodes[i].tangent, nodes[i].pos, nodes[j].pos, nodes[j].tangent,
                           u);
}

void NyxSpline::Deinit() {
    FreeNodes(nodes);
    nodes = nullptr;
    maxNodes = 0;
}
