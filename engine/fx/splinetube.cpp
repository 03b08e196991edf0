// Spline tubes: the spacing table, the ring of a cross section, the depth-first halving of
// each visible segment with new sections blended from the chord onto the curve, and the
// strips between neighbouring sections.
#include "engine/fx/splinetube.h"

#include <cmath>
#include <cstring>

#include "engine/core/heap.h"
#include "engine/core/math/matrix.h"
#include "engine/core/math/spline.h"
#include "engine/render/blitter.h"
#include "engine/render/material.h"
#include "engine/render/view.h"

namespace {

// Draws a tube along a chain of cubic curve segments, cutting each one more finely the nearer it
// is to the camera. The module set-up fills a shared table that turns squared distance into a
// parameter step, and must run before drawing. A tube is then built in order: Init, the start
// node, and one call per segment, each continuing from the last node. Draw walks the segments,
// skips those out of view, and splits the rest until each piece is no longer than the table's
// step. Two of the working cross sections serve as segment ends and the others as a stack of
// pending splits.
float spacing[kTubeSpacingEntries];
float distScale = 0.0f;

// The tube's mixers are the splines' own Hermite basis and its derivative.
const Matrix& positionMixer = NyxSpline_PositionMixer;
const Matrix& velocityMixer = NyxSpline_VelocityMixer;

// Free chooses between heap and system by what is current when it runs, so the same heap must be
// current at Init and at Deinit.
void* Alloc(int bytes) {
    if (bytes <= 0) return nullptr;
    OrnHeap* heap = OrnHeap::Current();
    return heap ? heap->Alloc(bytes, nullptr, 0) : Orn_SysAlloc(size_t(bytes));
}

void Free(void* p) {
    if (!p) return;
    OrnHeap* heap = OrnHeap::Current();
    if (heap)
        heap->Free(p, nullptr, 0);
    else
        Orn_SysFree(p);
}

OrnVector3 Textbook(const OrnVector3& a, const OrnVector3& b) {
    return OrnVector3(a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x);
}

// rows = mixer x G, G's rows being the start tangent, the two ends and the end tangent.
void Mix(const Matrix& mixer, const OrnVector3 G[4], OrnVector3 out[4]) {
    for (int r = 0; r < 4; r++)
        out[r] = G[0] * mixer.m[r][0] + G[1] * mixer.m[r][1] + G[2] * mixer.m[r][2] +
                 G[3] * mixer.m[r][3];
}

OrnVector3 Evaluate(const OrnVector3 rows[4], float u) {
    return rows[0] * (u * u * u) + rows[1] * (u * u) + rows[2] * u + rows[3];
}

} // namespace

// The table works out as (d / D) to the power log2(fallOff), so halving the distance divides the
// step by fallOff. With fallOff 2, e is 0.5 and entry 32 holds the square root of 32/127, about
// 0.5. D and density must not be zero.
void OrnSplineTube_InitModule(float D, float density, float fallOff) {
    float e = 0.5f * std::log(fallOff) / std::log(2.0f);
    float D2 = D * D;
    distScale = 127.0f / D2;
    // Keeps the step from shrinking to nothing close to the camera: density 20 allows no step
    // below 0.05.
    float floor = 1.0f / density;
    for (int i = 0; i < kTubeSpacingEntries; i++) {
        float s = std::pow(float(i) / distScale, e) / std::pow(D2, e);
        spacing[i] = s > floor ? s : floor;
    }
}

const float* OrnSplineTube_Spacing() {
    return spacing;
}

float OrnSplineTube_DistScale() {
    return distScale;
}

// Blends two neighbouring entries: x = 10.25 takes entry 10 plus a quarter of the way to entry 11.
// The result is a fraction of the segment's 0..1 parameter, and a higher detail makes it smaller.
float OrnSplineTube::Segment::GetSpacing(float d2) const {
    float x = d2 * distScale;
    // Written as a negation so that a NaN also becomes 0.
    if (!(x >= 0.0f)) x = 0.0f;
    // Staying under 127 keeps i + 1 at 127 or less, and distances beyond D share the last step.
    if (x > 126.9999f) x = 126.9999f;
    int i = int(x);
    float f = x - float(i);
    return invDetail * (spacing[i] + f * (spacing[i + 1] - spacing[i]));
}

void OrnSplineTube::Init(Material* m, int maxSegs, int sideCount, float radius, float scale) {
    material = m;
    maxSegments = maxSegs > 0 ? maxSegs : 0;
    // The ring and the strip vertices live in fixed arrays of 10 points.
    sides = sideCount < 2 ? 2 : sideCount > kTubeMaxSides ? kTubeMaxSides : sideCount;
    textureScale = scale;
    numSegments = 0;
    // -1 marks the distance as not yet set; the first Draw that has something to show takes it
    // from the view.
    farDistance = -1.0f;
    nodes = static_cast<Node*>(Alloc((maxSegments + 1) * int(sizeof(Node))));
    segments = static_cast<Segment*>(Alloc(maxSegments * int(sizeof(Segment))));
    // With no room for segments, AddSegment turns every call away.
    if (!nodes || !segments) maxSegments = 0;
    for (int k = 0; k < sides; k++) {
        // Dividing by sides - 1 puts the last point on top of the first, closing the tube while
        // ringU runs from 0 to 1: 5 sides give 0, 90, 180, 270 and 360 degrees, so four faces. The
        // lower limit of 2 keeps the divisor above zero.
        float a = ORN_TWO_PI * float(k) / float(sides - 1);
        ring[k] = OrnVector3(radius * std::sin(a), radius * std::cos(a), 0.0f);
        ringU[k] = float(k) / float(sides - 1);
    }
}

void OrnSplineTube::Deinit() {
    Free(nodes);
    Free(segments);
    nodes = nullptr;
    segments = nullptr;
    material = nullptr;
    numSegments = 0;
}

// Must come before the first AddSegment, which measures its chord from this node.
void OrnSplineTube::AddStartNode(const Node& n) {
    if (nodes) nodes[0] = n;
}

// Segments beyond maxSegments are dropped silently. detail is a divisor and must not be zero.
void OrnSplineTube::AddSegment(const Node& n, const OrnVector3& t0, const OrnVector3& t1,
                               float detail) {
    int s = numSegments;
    if (s < 0 || s >= maxSegments) return;
    nodes[s + 1] = n;
    Segment& g = segments[s];
    g.startTangent = t0;
    g.endTangent = t1;
    g.invDetail = 1.0f / detail;
    g.halfLength = 0.5f * (nodes[s].pos - nodes[s + 1].pos).Magnitude();
    numSegments = s + 1;
}

// Tests a sphere against near and far depth along planes[0], then against four side planes. It
// relies on Draw having set farDistance.
bool OrnSplineTube::Visible(const OrnVector3& p, float r) {
    View* view = View::pCurrentView;
    if (!view) return false;
    const Frustum& f = view->frustum;
    OrnVector3 d(p.x - f.origin.x, p.y - f.origin.y, p.z - f.origin.z);
    float depth = d.x * f.planes[0].x + d.y * f.planes[0].y + d.z * f.planes[0].z;
    if (depth < f.nearDistance - r || depth > farDistance + r) return false;
    for (int k = 1; k <= 4; k++)
        if (d.x * f.planes[k].x + d.y * f.planes[k].y + d.z * f.planes[k].z <= -r) return false;
    return true;
}

// up must not be parallel to direction, or the cross product vanishes. For up +y and direction +z,
// side is +x and up2 is -y, so the first ring point lies opposite up. next is left for the caller
// to set.
void OrnSplineTube::FormCrossSection(OrnCrossSection& out, const OrnVector3& centre,
                                     const OrnVector3& direction, const OrnVector3& up, float u) {
    OrnVector3 side = Normalise(Textbook(up, direction));
    OrnVector3 up2 = Normalise(Textbook(side, direction));
    out.centre = centre;
    out.u = u;
    for (int k = 0; k < sides; k++)
        out.points[k] = centre + side * ring[k].x + up2 * ring[k].y;
}

void OrnSplineTube::DrawSection(const OrnCrossSection& a, const OrnCrossSection& b,
                                const OrnVector4& cA, const OrnVector4& cB, float vStart,
                                float vStep) {
    Blitter_TriStrip strip[2 * kTubeMaxSides];
    const OrnCrossSection* ends[2] = {&a, &b};
    for (int k = 0; k < sides; k++)
        for (int e = 0; e < 2; e++) {
            const OrnCrossSection& s = *ends[e];
            // Alternates a point of a with the matching point of b, the order a strip needs to
            // join the two rings.
            Blitter_TriStrip& v = strip[2 * k + e];
            v.position[0] = s.points[k].x;
            v.position[1] = s.points[k].y;
            v.position[2] = s.points[k].z;
            // u is the position within the whole segment, so colours run evenly from node to node
            // however many pieces are drawn.
            v.colour[0] = cA.x + (cB.x - cA.x) * s.u;
            v.colour[1] = cA.y + (cB.y - cA.y) * s.u;
            v.colour[2] = cA.z + (cB.z - cA.z) * s.u;
            v.colour[3] = cA.w + (cB.w - cA.w) * s.u;
            v.u = ringU[k];
            v.v = vStart + s.u * vStep;
        }
    strip[0].Draw(2 * sides, 1.0f);
}

void OrnSplineTube::Draw() {
    View* view = View::pCurrentView;
    if (!view || !nodes || numSegments <= 0) return;
    if (farDistance == -1.0f) farDistance = view->frustum.farDistance;
    view->SetLocalToWorldMatrix(nullptr);
    if (material) material->Use();
    OrnVector3 cam = view->position;
    OrnCrossSection sections[kTubeWorkingSections];
    int start = 0, end = 1;
    FormCrossSection(sections[start], nodes[0].pos, segments[0].startTangent, nodes[0].up, 0.0f);
    float v = 0.0f, vStep = 0.0f;
    for (int i = 0; i < numSegments; i++) {
        const Segment& g = segments[i];
        // Carries the texture on from the previous segment and drops whole repeats: steps of 0.7
        // give 0, 0.7, 0.4. Hidden segments advance it too, so the pattern does not shift when one
        // goes out of view.
        v = std::fmod(v + vStep, 1.0f);
        sections[start].u = 0.0f;
        sections[start].next = -1;
        FormCrossSection(sections[end], nodes[i + 1].pos, g.endTangent, nodes[i + 1].up, 1.0f);
        sections[end].next = -1;
        OrnVector3 mid = (sections[start].centre + sections[end].centre) * 0.5f;
        vStep = 0.02f * textureScale * g.halfLength;
        if (Visible(mid, g.halfLength)) {
            OrnVector3 G[4] = {g.startTangent, nodes[i].pos, nodes[i + 1].pos, g.endTangent};
            OrnVector3 P[4], V[4];
            Mix(positionMixer, G, P);
            Mix(velocityMixer, G, V);
            // Slots 0 and 1 hold the segment's ends, so splits start at slot 2.
            int a = start, b = end, free = 2;
            for (;;) {
                OrnVector3 m = (sections[a].centre + sections[b].centre) * 0.5f;
                float s = g.GetSpacing((m - cam).MagnitudeSquared());
                float du = sections[b].u - sections[a].u;
                // Refinement stops at the working array's end: what is reached is drawn.
                if (s < du - 0.0001f && free < kTubeWorkingSections) {
                    float um = 0.5f * (sections[a].u + sections[b].u);
                    OrnVector3 q = Evaluate(P, um);
                    // Fades a new section in so that it does not pop. When du barely exceeds s, k
                    // is near 0 and the section sits on the chord; at du = 0.5 and s = 0.4 it is
                    // halfway to the curve, and from 1.5 times s it lies fully on it.
                    float k = 2.0f * (du / s - 1.0f);
                    if (k > 1.0f) k = 1.0f;
                    OrnVector3 c = m + (q - m) * k;
                    OrnVector3 dir = Evaluate(V, um);
                    OrnVector3 up = nodes[i].up + (nodes[i + 1].up - nodes[i].up) * um;
                    FormCrossSection(sections[free], c, dir, up, um);
                    // Puts the new section between a and b and makes it the next target, so the
                    // half nearer a is finished first.
                    sections[free].next = b;
                    b = free;
                    free++;
                } else {
                    DrawSection(sections[a], sections[b], nodes[i].colour, nodes[i + 1].colour, v,
                                vStep);
                    // Pending sections always sit in lower slots than b, so everything above b can
                    // be reused. With a constant step of 0.3 the pieces end at 0.25, 0.5, 0.75 and
                    // 1.
                    free = b + 1;
                    a = b;
                    b = sections[b].next;
                    if (b == -1) break;
                }
            }
        }
        int t = start;
        // The finished end ring becomes the next segment's start, so neighbouring segments share
        // the same points and leave no gap.
        start = end;
        end = t;
    }
}
