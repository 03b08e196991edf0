// Spline tubes: the spacing table and its lookup, the ring, the number of strips a segment
// is cut into at a distance, segments out of view, the texture V offset, and the limits on
// sides, segments and refinement.
#include <cmath>

#include "console/gx/gxhost.h"
#include "console/gx/gxstate.h"
#include "engine/fx/splinetube.h"
#include "engine/render/blitter.h"
#include "engine/render/gp.h"
#include "engine/render/view.h"
#include "tests/support/heapfixture.h"

namespace {

class SplineTubeTest : public HeapTest {
  protected:
    void SetUp() override {
        HeapTest::SetUp();
        OrnSplineTube_InitModule(3000.0f, 20.0f, 1.5f);
        GX_SetBackend(GX_RecordingBackend());
        GX_ResetState(gGX);
        Orn_ResetVDMode();
        GP_SetDefaultGraphicsState();
        view.Init();
        view.SetProjection(1.0f, 1.0f, 20000.0f);
        tube.Init(nullptr, 4, 10, 5.0f, 1.0f);
    }
    void TearDown() override {
        tube.Deinit();
        GX_SetBackend(nullptr);
        OrnSplineTube_InitModule(3000.0f, 20.0f, 1.5f);
        HeapTest::TearDown();
    }
    static OrnSplineTube::Node Node(float x, float y, float z) {
        OrnSplineTube::Node n;
        n.pos = OrnVector3(x, y, z);
        n.up = OrnVector3(1, 1, 1);
        n.colour = OrnVector4(1, 1, 1, 1);
        return n;
    }
    // A straight chain of segments along x from x0, each of the given length.
    void Straight(float x0, float length, int count, float detail) {
        tube.numSegments = 0;
        tube.AddStartNode(Node(x0, 0, 0));
        OrnVector3 t(length, 0, 0);
        for (int i = 1; i <= count; i++)
            tube.AddSegment(Node(x0 + length * float(i), 0, 0), t, t, detail);
    }
    // Strips drawn by one Draw from the camera, looking at the target.
    int StripsFrom(const OrnVector3& camera, const OrnVector3& target) {
        view.SetCameraLookAt(camera, target);
        view.Use();
        GX_FlushBatch();
        GX_RecordedDraws().clear();
        int before = pCounterBlitsDrawn;
        tube.Draw();
        GX_FlushBatch();
        return pCounterBlitsDrawn - before;
    }
    // The first vertex of each strip of 2 x sides vertices, from the recorder's triangles.
    std::vector<GXVertex> StripStarts() {
        std::vector<GXVertex> tris;
        for (auto& d : GX_RecordedDraws())
            tris.insert(tris.end(), d.vertices.begin(), d.vertices.end());
        std::vector<GXVertex> out;
        size_t per = size_t(3 * (2 * tube.sides - 2));
        for (size_t s = 0; s + per <= tris.size(); s += per)
            out.push_back(tris[s]);
        return out;
    }
    View view;
    OrnSplineTube tube;
};

TEST_F(SplineTubeTest, SpacingTableAndLookup) {
    const float* s = OrnSplineTube_Spacing();
    EXPECT_FLOAT_EQ(s[0], 0.05f);
    EXPECT_NEAR(s[1], 0.2424805f, 1e-6f);
    EXPECT_FLOAT_EQ(s[127], 1.0f);
    EXPECT_FLOAT_EQ(OrnSplineTube_DistScale(), 127.0f / 9.0e6f);
    OrnSplineTube::Segment g{};
    g.invDetail = 0.2f;
    struct Case {
        float distance, spacing;
    } cases[] = {
        {0.0f, 0.2f * 0.05f},
        {3000.0f, 0.2f}, // the index stops at 126.9999
        {100000.0f, 0.2f},
        {100.0f, 0.2f * (0.05f + (127.0f / 900.0f) * (0.2424805f - 0.05f))},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(g.GetSpacing(c.distance * c.distance), c.spacing, 2e-5f) << c.distance;
}

TEST_F(SplineTubeTest, RingPointsAndTheirU) {
    for (int k = 0; k < 10; k++) {
        float a = float(k) * 40.0f * 3.14159265f / 180.0f;
        EXPECT_NEAR(tube.ring[k].x, 5.0f * std::sin(a), 1e-5f) << k;
        EXPECT_NEAR(tube.ring[k].y, 5.0f * std::cos(a), 1e-5f) << k;
        EXPECT_FLOAT_EQ(tube.ringU[k], float(k) / 9.0f);
    }
    EXPECT_NEAR(tube.ring[9].x, tube.ring[0].x, 1e-5f);
    EXPECT_NEAR(tube.ring[9].y, tube.ring[0].y, 1e-5f);
    EXPECT_FLOAT_EQ(tube.ringU[9], 1.0f);
    // Sides outside 2..10 are limited.
    struct Case {
        int sides, kept;
    } cases[] = {{12, 10}, {1, 2}, {-4, 2}, {5, 5}};
    for (const Case& c : cases) {
        OrnSplineTube t;
        t.Init(nullptr, 1, c.sides, 1.0f, 1.0f);
        EXPECT_EQ(t.sides, c.kept) << c.sides;
        t.Deinit();
    }
}

TEST_F(SplineTubeTest, StripsByDistance) {
    struct Case {
        float distance;
        int strips;
    } cases[] = {
        {3100.0f, 8},  // 0.2 < 0.25 - 0.0001: one halving beyond 0.25
        {100.0f, 128}, // spacing 0.0772 x 0.2 = 0.0154
    };
    for (const Case& c : cases) {
        Straight(-1.0f, 2.0f, 1, 5.0f);
        EXPECT_EQ(StripsFrom(OrnVector3(0, 0, -c.distance), OrnVector3(0, 0, 0)), c.strips)
            << c.distance;
    }
}

TEST_F(SplineTubeTest, ASegmentOutOfViewDrawsNothingButAdvancesV) {
    // Segment 0 runs behind the camera, segment 1 in front; both of half-length 10.
    tube.numSegments = 0;
    tube.AddStartNode(Node(0, 0, -6000));
    tube.AddSegment(Node(0, 0, -5980), OrnVector3(0, 0, 20), OrnVector3(0, 0, 20), 1.0f);
    tube.AddSegment(Node(20, 0, 5000), OrnVector3(20, 0, 0), OrnVector3(20, 0, 0), 1.0f);
    int strips = StripsFrom(OrnVector3(0, 0, -5000), OrnVector3(0, 0, 0));
    ASSERT_EQ(strips, 1);
    std::vector<GXVertex> starts = StripStarts();
    ASSERT_EQ(starts.size(), 1u);
    EXPECT_NEAR(starts[0].tex[0][1], 0.2f, 1e-6f); // 0.02 x 1 x 10
    // Only the owner resets the count.
    tube.AddStartNode(Node(0, 0, 0));
    EXPECT_EQ(tube.numSegments, 2);
}

TEST_F(SplineTubeTest, VWrapsAfterEachSegmentAndExtraSegmentsAreIgnored) {
    // Segments of half-length 35 advance V by 0.7 each: 0, 0.7, 0.4, 0.1.
    Straight(0.0f, 70.0f, 6, 1.0f);
    EXPECT_EQ(tube.numSegments, 4);
    ASSERT_EQ(StripsFrom(OrnVector3(140, 0, -5000), OrnVector3(140, 0, 0)), 4);
    std::vector<GXVertex> starts = StripStarts();
    ASSERT_EQ(starts.size(), 4u);
    const float v[4] = {0.0f, 0.7f, 0.4f, 0.1f};
    for (int i = 0; i < 4; i++)
        EXPECT_NEAR(starts[i].tex[0][1], v[i], 1e-5f) << i;
}

TEST_F(SplineTubeTest, RefinementStopsAtTheWorkingSections) {
    // A module far finer than the game's would need more than 20 live sections.
    OrnSplineTube_InitModule(3000.0f, 1.0e6f, 1.5f);
    Straight(-1.0f, 2.0f, 1, 5.0f);
    int strips = StripsFrom(OrnVector3(0, 0, -10), OrnVector3(0, 0, 0));
    EXPECT_GT(strips, 0);
    EXPECT_LT(strips, 1 << 20);
}

} // namespace
