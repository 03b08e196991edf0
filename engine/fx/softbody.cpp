// Soft bodies and curtains: a Verlet step with shared forces, sphere and plane collisions,
// a few relaxation passes over the distance constraints, and the curtain's grid, fold and
// strip drawing.
#include "engine/fx/softbody.h"

#include <cmath>
#include <cstring>

#include "engine/core/globals.h"
#include "engine/core/heap.h"
#include "engine/core/tempmem.h"
#include "engine/render/primitive.h"

namespace {

// Simulates point masses held together by distance links, and lays out and draws a cloth grid on
// top of them. Init sizes the pools, the Add and Create calls fill them, and Update then moves the
// nodes, pushes them out of the active shapes and finally relaxes the links. Speed is not stored:
// it is the gap between pos and oldPos, so whatever moves pos alone, a collision or a link, also
// changes the next step. The curtain's grid only points at nodes that belong to the pool.
void Free(void* p) {
    if (p) OrnHeap::FreeFromAnyHeap(p, nullptr, 0);
}

// Does no clearing itself and gives null for a count of zero or less, so the Create functions
// derive their stored count from the pointer.
template <typename T> T* AllocArray(int n) {
    if (n <= 0) return nullptr;
    return static_cast<T*>(Orn_HeapAlloc(n * int(sizeof(T))));
}

// Clearing slots after the release lets Deinit run twice, since Free ignores null.
template <typename T> void FreePool(PtrPool<T>& pool) {
    Free(pool.slots);
    pool.slots = nullptr;
    pool.capacity = pool.head = 0;
}

// Clamps to 0..most: with most at 4, 9 gives 4 and -1 gives 0.
int Limit(int n, int most) {
    return n < 0 ? 0 : n > most ? most : n;
}

// Right-handed cross product: x cross y gives z. Swapping the arguments flips the result, and with
// it the fold side or the normals.
OrnVector3 Textbook(const OrnVector3& a, const OrnVector3& b) {
    return OrnVector3(a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x);
}

} // namespace

// Overwrites the array pointers without freeing them, so a body already in use needs Deinit first.
void SoftBody::Init(int nodeCount, int constraintCount) {
    nodes.Create(nodeCount);
    constraints.Create(constraintCount);
    forces = nullptr;
    forceCount = 0;
    collisionPlanes = nullptr;
    planeCount = activePlanes = 0;
    collisionSpheres = nullptr;
    sphereCount = activeSpheres = 0;
    timeScale = 5.0f;
    // Factors 1 and 2 make the free step 2p - q, which is p plus the last move p - q, so an
    // unforced node keeps its speed.
    previousFactor = 1.0f;
    currentFactor = 2.0f;
    collisionDamping = 0.7f;
    iterations = 3;
    showConstraints = false;
}

void SoftBody::Deinit() {
    FreePool(nodes);
    FreePool(constraints);
    Free(forces);
    Free(collisionPlanes);
    Free(collisionSpheres);
    forces = nullptr;
    collisionPlanes = collisionSpheres = nullptr;
    forceCount = planeCount = activePlanes = sphereCount = activeSpheres = 0;
}

SoftNode* SoftBody::AddNode(const OrnVector3& pos, float invMass) {
    SoftNode* n = nodes.Take();
    if (!n) return nullptr;
    // Equal positions mean the node starts at rest.
    n->pos = n->oldPos = pos;
    n->invMass = invMass;
    n->collided = false;
    return n;
}

SoftConstraint* SoftBody::AddConstraintAutoLen(SoftNode* a, SoftNode* b) {
    if (!a || !b) return nullptr;
    SoftConstraint* c = constraints.Take();
    if (!c) return nullptr;
    c->nodeA = a;
    c->nodeB = b;
    c->link = nullptr;
    // The length is taken at this moment, so both nodes must already stand where the link should
    // be relaxed.
    c->restLength = (b->pos - a->pos).Magnitude();
    c->stiffness = 0.02f;
    return c;
}

// Drops the earlier forces. A count of zero or less, or a failed allocation, leaves forceCount at
// 0, and SetForce then ignores every index.
void SoftBody::CreateForces(int n) {
    Free(forces);
    forces = AllocArray<OrnVector3>(n);
    forceCount = forces ? n : 0;
    for (int i = 0; i < forceCount; i++)
        forces[i] = OrnVector3(0, 0, 0);
}

void SoftBody::SetForce(int i, const OrnVector3& f) {
    if (i >= 0 && i < forceCount) forces[i] = f;
}

// The new planes are not filled in, yet all of them count as active: set each one, or lower the
// active count, before the next Update.
void SoftBody::CreateCollisionPlanes(int n) {
    Free(collisionPlanes);
    collisionPlanes = AllocArray<OrnVector4>(n);
    planeCount = activePlanes = collisionPlanes ? n : 0;
}

void SoftBody::SetCollisionPlane(int i, OrnVector4* plane, bool normalise) {
    if (i < 0 || i >= planeCount || !plane) return;
    OrnVector4 p = *plane;
    if (normalise) {
        float sq = p.x * p.x + p.y * p.y + p.z * p.z;
        // A zero normal has no length to divide by: the plane stays as given.
        if (sq > ORN_NORMALISE_EPSILON) {
            float len = std::sqrt(sq);
            // Dividing w by the same length keeps the plane in place: (0, 2, 0, -4) becomes (0, 1,
            // 0, -2), both meaning y = 2. UpdatePosition uses the plane value as a distance, which
            // holds only for a unit normal.
            p.w /= len;
            p.x /= len;
            p.y /= len;
            p.z /= len;
        }
    }
    collisionPlanes[i] = p;
}

// The first n planes are the ones tested, so those to be switched off must sit at the end of the
// array.
void SoftBody::SetActiveCollisionPlanes(int n) {
    activePlanes = Limit(n, planeCount);
}

// As with the planes, each entry must be set before it is used.
void SoftBody::CreateCollisionSpheres(int n) {
    Free(collisionSpheres);
    collisionSpheres = AllocArray<OrnVector4>(n);
    sphereCount = activeSpheres = collisionSpheres ? n : 0;
}

void SoftBody::SetCollisionSphere(int i, OrnVector4* sphere) {
    if (i >= 0 && i < sphereCount && sphere) collisionSpheres[i] = *sphere;
}

void SoftBody::SetActiveCollisionSpheres(int n) {
    activeSpheres = Limit(n, sphereCount);
}

// Links are relaxed after the collisions, so a link may draw a node back into a shape until the
// next step pushes it out.
void SoftBody::Update() {
    UpdatePosition();
    for (int i = 0; i < iterations; i++)
        SatisfyConstraints();
}

// Each unpinned node gets the same step whatever its invMass; the size of invMass counts only in
// SatisfyConstraints. The pool's pointer array ends with a null, which stops the walk.
void SoftBody::UpdatePosition() {
    OrnVector3 F(0, 0, 0);
    for (int i = 0; i < forceCount; i++)
        F += forces[i];
    float h = gUpdateTimeDelta * timeScale;
    // The step grows with time squared: a delta of 0.02 with timeScale 5 gives h = 0.1 and a step
    // of F * 0.01.
    OrnVector3 step = F * (h * h);
    for (SoftNode** it = nodes.Head(); *it; it++) {
        SoftNode* n = *it;
        // Pinned nodes skip the collisions as well, so a shape passes through them.
        if (n->invMass == 0.0f) continue;
        OrnVector3 p = n->pos, q = n->oldPos;
        if (!n->collided) {
            n->pos = p * currentFactor - q * previousFactor + step;
        } else {
            // The flag still holds the previous step's result. With k = 0.7 the node keeps 70
            // percent of its last move: 1.7p - 0.7q = p + 0.7(p - q).
            float k = previousFactor * collisionDamping;
            n->pos = p * (1.0f + k) - q * k + step;
        }
        // Stored before the collisions, so a push out of a shape becomes part of the node's next
        // move.
        n->oldPos = p;
        n->collided = false;
        for (int s = 0; collisionSpheres && s < activeSpheres; s++) {
            const OrnVector4& sp = collisionSpheres[s];
            OrnVector3 centre(sp.x, sp.y, sp.z);
            OrnVector3 d = n->pos - centre;
            float len = d.Magnitude();
            // A node exactly at the centre has no direction to leave by: it stays.
            if (len < sp.w && len > 0.0f) {
                // Moves the node straight out to the surface: with radius 2 and distance 0.5, d is
                // scaled by 4.
                n->pos = centre + d * (sp.w / len);
                n->collided = true;
            }
        }
        // Planes come after spheres, so where the two overlap the plane has the last word.
        for (int k = 0; collisionPlanes && k < activePlanes; k++) {
            const OrnVector4& pl = collisionPlanes[k];
            float s = pl.x * n->pos.x + pl.y * n->pos.y + pl.z * n->pos.z + pl.w;
            if (s < 0.0f) {
                n->pos += OrnVector3(pl.x, pl.y, pl.z) * -s;
                n->collided = true;
            }
        }
    }
}

// Corrects the links one after another, each seeing the positions left by those before it. Fixing
// one can stretch its neighbour, which is why Update repeats the pass.
void SoftBody::SatisfyConstraints() {
    for (SoftConstraint** it = constraints.Head(); *it; it++) {
        SoftConstraint* c = *it;
        SoftNode* a = c->nodeA;
        SoftNode* b = c->nodeB;
        float mass = a->invMass + b->invMass;
        if (a->invMass == 0.0f && b->invMass == 0.0f) continue;
        OrnVector3 d = b->pos - a->pos;
        float l = d.Magnitude();
        // Coincident nodes give no direction to correct along.
        if (l == 0.0f || mass == 0.0f) continue;
        // Splits the error by invMass. For length 3, rest 1 and two nodes of invMass 1, k is 1/3
        // and each end moves 1; with one end pinned, k is 2/3 and the other moves the full 2. A
        // link that is too short gives a negative k and pushes the ends apart.
        float k = (l - c->restLength) / (l * mass);
        a->pos += d * (a->invMass * k);
        b->pos -= d * (b->invMass * k);
    }
}

void SoftBody::DrawConstraints() {
    OrnPrimitive(kOrnPrimDebugLines, 0);
    OrnBegin(2 * constraints.Count());
    for (SoftConstraint** it = constraints.Head(); *it; it++) {
        OrnSetTexCoord1(0.0f, 0.0f);
        OrnSetPosition((*it)->nodeA->pos);
        OrnSetTexCoord1(0.3f, 0.0f);
        OrnSetPosition((*it)->nodeB->pos);
    }
    OrnEnd();
    SoftNode* first = *nodes.Head();
    for (int k = 0; first && collisionPlanes && k < activePlanes; k++) {
        const OrnVector4& pl = collisionPlanes[k];
        OrnVector3 n(pl.x, pl.y, pl.z);
        float s = Dot(n, first->pos) + pl.w;
        // Centres the drawn patch on the first node's projection, so it stays near the body.
        OrnVector3 p = first->pos - n * s;
        // The helper axis must not be nearly parallel to n, or the cross product would shrink
        // towards zero.
        OrnVector3 a =
            Normalise(Textbook(n, std::fabs(n.y) < 0.9f ? OrnVector3::up : OrnVector3(1, 0, 0)));
        OrnVector3 b = Normalise(Textbook(n, a));
        OrnPrimitive(kOrnPrimStrip, 0x10);
        OrnSetColour(0.0f, 0.6f, 0.0f, 0.5f);
        OrnBegin(4);
        OrnSetPosition(p - a * 100.0f - b * 100.0f);
        OrnSetPosition(p + a * 100.0f - b * 100.0f);
        OrnSetPosition(p - a * 100.0f + b * 100.0f);
        OrnSetPosition(p + a * 100.0f + b * 100.0f);
        OrnEnd();
    }
}

// ---- curtains ----

void OrnCurtain::Init(int w, int h, bool isLit) {
    w = w < 0 ? 0 : w;
    h = h < 0 ? 0 : h;
    cols = w + 1;
    rows = h + 1;
    // There are w links in each of h + 1 rows and h in each of w + 1 columns: w = 2, h = 1 gives 4
    // + 3 = 7. Create needs exactly this many, so the pools cover one call.
    SoftBody::Init(cols * rows, 2 * w * h + w + h);
    grid = AllocArray<SoftNode*>(cols * rows);
    if (grid) memset(grid, 0, size_t(cols * rows) * sizeof(SoftNode*));
    lit = isLit;
}

void OrnCurtain::Create(OrnVector3* start, OrnVector3* end, float height, float foldDepth,
                        int foldPeriod) {
    if (!grid || !start || !end) return;
    OrnVector3 d = *end - *start;
    OrnVector3 s = Textbook(d, OrnVector3::up);
    s.Normalise();
    OrnVector3 across = d * (1.0f / float(cols));
    float down = height / float(rows);
    for (int r = 0; r < rows; r++)
        for (int c = 0; c < cols; c++) {
            // Without a period there is no fold to divide by.
            float fold =
                foldPeriod != 0 ? std::sin(float(c) * ORN_TWO_PI / float(foldPeriod)) : 0.0f;
            // s is horizontal and at right angles to the curtain's line. With a period of 4,
            // columns 0 to 3 are shifted by 0, +foldDepth, 0 and -foldDepth.
            OrnVector3 p = *start + across * float(c) - OrnVector3(0, float(r) * down, 0) +
                           s * (foldDepth * fold);
            SoftNode* node = AddNode(p, r == 0 ? 0.0f : 1.0f);
            grid[r * cols + c] = node;
            // Row order guarantees that the left and upper neighbours already exist. Links are
            // measured on the folded shape, so the folds are part of the rest state.
            if (c > 0) AddConstraintAutoLen(grid[r * cols + c - 1], node);
            if (r > 0) AddConstraintAutoLen(grid[(r - 1) * cols + c], node);
        }
}

void OrnCurtain::Update() {
    SoftBody::Update();
}

void OrnCurtain::Draw() {
    if (!grid) return;
    // A node that could not be taken from the pool leaves a null here, and nothing is drawn.
    for (int i = 0; i < cols * rows; i++)
        if (!grid[i]) return;
    auto at = [this](int r, int c) -> const OrnVector3& {
        r = r < 0 ? 0 : r >= rows ? rows - 1 : r;
        c = c < 0 ? 0 : c >= cols ? cols - 1 : c;
        return grid[r * cols + c]->pos;
    };
    OrnPrimitive(lit ? kOrnPrimTriangleStrip : kOrnPrimStrip, 0x10);
    float du = 1.0f / float(cols), dv = 1.0f / float(rows);
    for (int c = 0; c + 1 < cols; c++) {
        OrnBegin(2 * rows);
        for (int r = 0; r < rows; r++)
            for (int k = c; k <= c + 1; k++) {
                if (lit) {
                    // A neighbour outside the grid is the node itself.
                    OrnVector3 t1 = at(r, k + 1) - at(r, k - 1);
                    OrnVector3 t2 = at(r + 1, k) - at(r - 1, k);
                    // For a flat cloth running along +x, t1 is +x and t2 is -y, which gives +z,
                    // the same side as s in Create.
                    OrnVector3 n = Textbook(t2, t1);
                    n.Normalise();
                    OrnSetNormal(n);
                }
                OrnSetTexCoord1(float(k) * du, float(r) * dv);
                OrnSetPosition(at(r, k));
            }
        OrnEnd();
    }
    if (showConstraints) DrawConstraints();
}

// Not virtual: call it on the OrnCurtain itself, since SoftBody's version does not free grid.
void OrnCurtain::Deinit() {
    SoftBody::Deinit();
    Free(grid);
    grid = nullptr;
}
