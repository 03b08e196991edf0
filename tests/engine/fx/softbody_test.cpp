// Soft bodies and curtains: the step, the collisions, the constraints, the guards against
// bad counts and zero lengths, the curtain's grid and fold, and its strips as drawn.
#include <gtest/gtest.h>

#include <cmath>

#include "console/gx/gxhost.h"
#include "console/gx/gxstate.h"
#include "engine/core/globals.h"
#include "engine/fx/softbody.h"
#include "engine/render/gp.h"
#include "engine/render/view.h"
#include "tests/support/heapfixture.h"

namespace {

// Steps small sets of nodes and links by hand and compares the positions with values worked out on
// paper, then does the same for the curtain built on them. A node has no stored speed: it is the
// difference between its present and previous position, so tests set both to place a node at rest.
// Update runs a whole step, while UpdatePosition and SatisfyConstraints are also called alone to
// test collisions and links apart. The curtain tests check the grid that Create lays out, then
// turn the recorded triangles back into strips to check what Draw sends.
class SoftBodyTest : public HeapTest {
  protected:
    void SetUp() override {
        HeapTest::SetUp();
        gUpdateTimeDelta = 1.0f / 60.0f;
        // Room for 4 nodes and 4 constraints; the test of the limits relies on these numbers.
        body.Init(4, 4);
    }
    void TearDown() override {
        body.Deinit();
        HeapTest::TearDown();
    }
    SoftBody body;
};

using CurtainTest = SoftBodyTest;

TEST_F(SoftBodyTest, PinnedNodesNeverMoveAndRestingNodesStay) {
    // The last argument is the inverse mass, and 0 pins the node: neither forces nor constraints
    // move it.
    SoftNode* pin = body.AddNode(OrnVector3(0, 0, 0), 0.0f);
    SoftNode* pin2 = body.AddNode(OrnVector3(1, 0, 0), 0.0f);
    SoftNode* free = body.AddNode(OrnVector3(5, 5, 5), 1.0f);
    body.AddConstraintAutoLen(pin, pin2);
    pin2->pos = OrnVector3(3, 0, 0); // longer than its rest length: still skipped
    body.Update();
    EXPECT_EQ(free->pos.y, 5.0f); // no forces, no speed
    body.CreateForces(1);
    body.SetForce(0, OrnVector3(0, -100, 0));
    for (int i = 0; i < 5; i++)
        body.Update();
    EXPECT_EQ(pin->pos.x, 0.0f);
    EXPECT_EQ(pin->pos.y, 0.0f);
    EXPECT_EQ(pin2->pos.x, 3.0f);
    EXPECT_LT(free->pos.y, 5.0f);
}

TEST_F(SoftBodyTest, VelocityIsKeptOrDampedAfterACollision) {
    struct Case {
        bool collided;
        float next;
    } cases[] = {{false, 2.0f}, {true, 1.7f}};
    for (const Case& c : cases) {
        SoftBody b;
        b.Init(1, 0);
        SoftNode* n = b.AddNode(OrnVector3(1, 0, 0), 1.0f);
        // One unit of difference from the previous position is the speed. The next step gives 1 +
        // 1 = 2, or 1 + 0.7 = 1.7 when the node has just collided. The flag is cleared in the
        // step, so one collision damps one step.
        n->oldPos = OrnVector3(0, 0, 0);
        n->collided = c.collided;
        b.Update();
        EXPECT_FLOAT_EQ(n->pos.x, c.next) << c.collided;
        EXPECT_FLOAT_EQ(n->oldPos.x, 1.0f);
        EXPECT_FALSE(n->collided);
        b.Deinit();
    }
}

TEST_F(SoftBodyTest, SpheresAndPlanesPushNodesOut) {
    struct Case {
        OrnVector3 start;
        // The centre is in x, y, z and the radius in w. The first case scales the offset (0.3,
        // 0.4, 0) from length 0.5 to 2, giving (1.2, 1.6, 0) from the centre.
        OrnVector4 sphere;
        // The normal is in x, y, z, and w is added to its dot product with the point; a negative
        // sum is behind the plane. For y 8 and w -10 the sum is -2, so the node is pushed up by 2.
        // With w 100 the plane lies at y -100, out of reach.
        OrnVector4 plane;
        // Normalising has to divide w along with the normal: (0, 2, 0, -20) becomes (0, 1, 0,
        // -10), the same plane as in the case before.
        bool normalise;
        OrnVector3 end;
        bool collided;
    } cases[] = {
        // 0.5 from the centre of a sphere of radius 2: onto its surface, same direction.
        {{1.3f, 1.4f, 1.0f}, {1, 1, 1, 2}, {0, 1, 0, 100}, false, {2.2f, 2.6f, 1.0f}, true},
        // Exactly at the centre there is no way out: the node stays.
        {{1, 1, 1}, {1, 1, 1, 2}, {0, 1, 0, 100}, false, {1, 1, 1}, false},
        {{0, 8, 0}, {0, 0, 0, 0}, {0, 1, 0, -10}, false, {0, 10, 0}, true},
        {{0, 8, 0}, {0, 0, 0, 0}, {0, 2, 0, -20}, true, {0, 10, 0}, true},
        // A zero normal cannot be normalised: the plane is kept, and never pushes.
        {{0, 8, 0}, {0, 0, 0, 0}, {0, 0, 0, 5}, true, {0, 8, 0}, false},
    };
    for (const Case& c : cases) {
        SoftBody b;
        b.Init(1, 0);
        b.CreateCollisionSpheres(1);
        b.CreateCollisionPlanes(1);
        OrnVector4 sphere = c.sphere, plane = c.plane;
        b.SetCollisionSphere(0, &sphere);
        b.SetCollisionPlane(0, &plane, c.normalise);
        SoftNode* n = b.AddNode(c.start, 1.0f);
        // A new node has no speed, so any movement here comes from the collisions alone.
        b.UpdatePosition();
        EXPECT_NEAR(n->pos.x, c.end.x, 1e-5f);
        EXPECT_NEAR(n->pos.y, c.end.y, 1e-5f);
        EXPECT_NEAR(n->pos.z, c.end.z, 1e-5f);
        EXPECT_EQ(n->collided, c.collided);
        EXPECT_FALSE(std::isnan(b.collisionPlanes[0].w));
        b.Deinit();
    }
}

TEST_F(SoftBodyTest, ConstraintsPullBackAndCoincidentNodesAreLeftAlone) {
    SoftNode* a = body.AddNode(OrnVector3(0, 0, 0), 1.0f);
    SoftNode* b = body.AddNode(OrnVector3(2, 0, 0), 1.0f);
    SoftNode* c = body.AddNode(OrnVector3(5, 5, 5), 1.0f);
    SoftNode* d = body.AddNode(OrnVector3(5, 5, 5), 1.0f);
    // The rest length is taken from the positions at this moment, so it is 2 for the first pair
    // and 0 for the second.
    body.AddConstraintAutoLen(a, b);
    body.AddConstraintAutoLen(c, d);
    // Moving the previous position too keeps the node without speed. The link is now 4 long
    // against a rest length of 2, so each end moves by 1.
    b->pos = b->oldPos = OrnVector3(4, 0, 0);
    body.SatisfyConstraints();
    EXPECT_FLOAT_EQ(a->pos.x, 1.0f); // each node takes half the stretch
    EXPECT_FLOAT_EQ(b->pos.x, 3.0f);
    // Two nodes at one point have no direction between them, and dividing by their distance of 0
    // would give NaN.
    EXPECT_FALSE(std::isnan(c->pos.x));
    EXPECT_FLOAT_EQ(c->pos.x, 5.0f);
}

TEST_F(SoftBodyTest, CountsAndIndicesBeyondWhatWasMadeAreIgnored) {
    for (int i = 0; i < 4; i++)
        ASSERT_NE(body.AddNode(OrnVector3(float(i), 0, 0), 1.0f), nullptr);
    EXPECT_EQ(body.AddNode(OrnVector3(9, 0, 0), 1.0f), nullptr);
    SoftNode* n = *body.nodes.Head();
    // A link from a node to itself is enough here, since only the number of constraints matters.
    for (int i = 0; i < 4; i++)
        ASSERT_NE(body.AddConstraintAutoLen(n, n), nullptr);
    EXPECT_EQ(body.AddConstraintAutoLen(n, n), nullptr);
    EXPECT_EQ(body.AddConstraintAutoLen(n, nullptr), nullptr);
    body.CreateForces(1);
    // One past the end and one before the start of the single force; neither write may land.
    body.SetForce(1, OrnVector3(1, 1, 1));
    body.SetForce(-1, OrnVector3(1, 1, 1));
    body.CreateCollisionPlanes(2);
    body.CreateCollisionSpheres(1);
    OrnVector4 p(0, 1, 0, 0);
    body.SetCollisionPlane(2, &p, false);
    body.SetCollisionSphere(1, &p);
    body.SetActiveCollisionPlanes(5);
    body.SetActiveCollisionSpheres(-2);
    // Active counts are clamped to what was created: 5 becomes 2, and -2 becomes 0.
    EXPECT_EQ(body.activePlanes, 2);
    EXPECT_EQ(body.activeSpheres, 0);
    body.SetActiveCollisionPlanes(1);
    EXPECT_EQ(body.activePlanes, 1);
    body.Update(); // and nothing outside the arrays is read
}

// ---- curtains ----

TEST_F(CurtainTest, GridColumnsFoldAndCounts) {
    gUpdateTimeDelta = 1.0f / 60.0f;
    struct Case {
        int period;
        // The fold is a sine across the columns with depth 1: at a period of 4, columns 0 to 4
        // give 0, 1, 0, -1, 0. A period of 0 leaves the curtain flat.
        float z[5];
    } cases[] = {
        {4, {0, 1, 0, -1, 0}}, {0, {0, 0, 0, 0, 0}}, // no period: no fold
    };
    for (const Case& c : cases) {
        OrnCurtain curtain;
        // 4 by 3 cells need 5 x 4 = 20 nodes. The links are 4 in each of 4 rows and 3 in each of 5
        // columns: 16 + 15 = 31.
        curtain.Init(4, 3, false);
        EXPECT_EQ(curtain.cols, 5);
        EXPECT_EQ(curtain.rows, 4);
        EXPECT_EQ(curtain.nodes.capacity, 20);
        EXPECT_EQ(curtain.constraints.capacity, 31);
        OrnVector3 start(0, 0, 0), end(10, 0, 0);
        curtain.Create(&start, &end, 8.0f, 1.0f, c.period);
        EXPECT_EQ(curtain.nodes.Count(), 20); // all used
        EXPECT_EQ(curtain.constraints.Count(), 31);
        for (int r = 0; r < 4; r++)
            for (int k = 0; k < 5; k++) {
                // The grid is stored row by row. Spacing is the size over the number of nodes, 10
                // / 5 and 8 / 4, so the last column stands at x 8, short of the end point.
                SoftNode* n = curtain.grid[r * 5 + k];
                EXPECT_NEAR(n->pos.x, 2.0f * k, 1e-5f);
                EXPECT_NEAR(n->pos.y, -2.0f * r, 1e-5f);
                // Along +x, the fold side is the textbook d x up, +z.
                EXPECT_NEAR(n->pos.z, c.z[k], 1e-5f) << c.period << " " << k;
                // Only the top row is pinned, and the rest hangs from it.
                EXPECT_EQ(n->invMass, r == 0 ? 0.0f : 1.0f);
            }
        curtain.Deinit();
        EXPECT_EQ(curtain.grid, nullptr);
    }
}

// Rebuilds the strips of n vertices from the recorder's triangle lists.
std::vector<GXVertex> Unstrip(const std::vector<GXVertex>& tris, int n) {
    std::vector<GXVertex> out;
    // A strip of n vertices makes n - 2 triangles. The first supplies two vertices and every
    // triangle adds its third, so a strip of 4 is read from positions 0, 1, 2 and 5.
    int per = 3 * (n - 2);
    for (size_t s = 0; s + per <= tris.size(); s += size_t(per)) {
        out.push_back(tris[s]);
        out.push_back(tris[s + 1]);
        for (int i = 2; i < n; i++)
            out.push_back(tris[s + size_t(3 * (i - 2) + 2)]);
    }
    return out;
}

TEST_F(CurtainTest, DrawnAsColumnStripsWithNormals) {
    GX_SetBackend(GX_RecordingBackend());
    GX_ResetState(gGX);
    Orn_ResetVDMode();
    GP_SetDefaultGraphicsState();
    View view;
    view.Init();
    view.Use();
    for (bool lit : {true, false}) {
        OrnCurtain curtain;
        curtain.Init(2, 1, lit);
        OrnVector3 start(0, 10, 0), end(6, 10, 0);
        curtain.Create(&start, &end, 4.0f, 0.0f, 4);
        GX_FlushBatch();
        // Cleared after the flush, so the list holds nothing but the curtain's own vertices.
        GX_RecordedDraws().clear();
        curtain.Draw();
        GX_FlushBatch();
        std::vector<GXVertex> tris;
        for (auto& d : GX_RecordedDraws())
            tris.insert(tris.end(), d.vertices.begin(), d.vertices.end());
        std::vector<GXVertex> v = Unstrip(tris, 4);
        // Three columns make two strips, each with 2 vertices per row and so 4 in all. Texture
        // coordinates are column / 3 and row / 2, so they stop short of 1.
        ASSERT_EQ(v.size(), 8u); // two column pairs of two rows
        // Strip c: (row 0, c), (row 0, c + 1), (row 1, c), (row 1, c + 1).
        const float expect[8][4] = {{0, 10, 0, 0},          {2, 10, 1.0f / 3, 0},
                                    {0, 8, 0, 0.5f},        {2, 8, 1.0f / 3, 0.5f},
                                    {2, 10, 1.0f / 3, 0},   {4, 10, 2.0f / 3, 0},
                                    {2, 8, 1.0f / 3, 0.5f}, {4, 8, 2.0f / 3, 0.5f}};
        for (int i = 0; i < 8; i++) {
            EXPECT_NEAR(v[i].pos[0], expect[i][0], 1e-5f) << i;
            EXPECT_NEAR(v[i].pos[1], expect[i][1], 1e-5f) << i;
            EXPECT_NEAR(v[i].tex[0][0], expect[i][2], 1e-5f) << i;
            EXPECT_NEAR(v[i].tex[0][1], expect[i][3], 1e-5f) << i;
            // Lit: the textbook (down) x (across) faces +z; unlit: the default normal.
            EXPECT_NEAR(v[i].nrm[2], lit ? 1.0f : 0.0f, 1e-5f) << i;
            EXPECT_NEAR(v[i].nrm[1], lit ? 0.0f : 1.0f, 1e-5f) << i;
        }
        curtain.Deinit();
    }
    GX_SetBackend(nullptr);
}

} // namespace
