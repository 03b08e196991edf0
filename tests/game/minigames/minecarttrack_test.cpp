// The mine-cart track read from strips built in the test: the two-digit fields, the points a
// strip gives and their order by texture v, lengths, the joins of plain and switch segments,
// the names, numbers, letters, strips and successors it refuses, and the demo disc's track
// read through the model loader.
#include <string>
#include <vector>

#include "engine/render/model.h"
#include "engine/system/system.h"
#include "game/minigames/minecart.h"
#include "tests/engine/core/discfixture.h"
#include "tests/game/demo/demorender.h"
#include "tests/support/enginefixture.h"
#include "tests/support/heapfixture.h"
#include "tests/game/minigames/minetrackstrips.h"

namespace minetracktest {

class MineTrackTest : public HeapTest {
  protected:
    void TearDown() override {
        track.Release();
        HeapTest::TearDown();
    }
    // The track built from these strips, with what it reported.
    std::string Build(std::vector<StripSpec> strips) {
        StripSource source(std::move(strips));
        testing::internal::CaptureStdout();
        track.Clear();
        EXPECT_TRUE(track.Build(&source, "room_test"));
        return testing::internal::GetCapturedStdout();
    }
    OrnVector3 Point(int s, int i) const { return track.segments[s].positionSpline.nodes[i].pos; }
    OrnVector3 Tangent(int s, int i) const { return track.segments[s].tangentSpline.nodes[i].pos; }
    OrnVector3 Side(int s, int i) const { return track.segments[s].sideSpline.nodes[i].pos; }

    MineTrack track{};
};

TEST_F(MineTrackTest, TwoDigitFields) {
    struct Case {
        const char* text;
        int value;
    } cases[] = {{"x7", -1}, {"07", 7}, {"12", 12}, {"-1", -1}, {"9", 9 * 10 - '0'}};
    for (const Case& c : cases)
        EXPECT_EQ(MineTrack_Get2DigitNumber(c.text), c.value) << c.text;
    EXPECT_TRUE(MineTrack_Cmp(1.0f, 1.29f));
    EXPECT_FALSE(MineTrack_Cmp(1.0f, 1.31f));
}

TEST_F(MineTrackTest, AStripOfTwoNTrianglesGivesNPlusOnePointsAlongTheTrack) {
    StripSpec bent = Straight("s_00_01_xx_n", OrnVector3(0, 0, 0), 3);
    bent.centres[3] = OrnVector3(100.0f, 0.0f, 300.0f); // the last quad turns
    const std::string out = Build({bent, Straight("s_01_xx_xx_e", OrnVector3(100, 0, 300), 1)});
    EXPECT_EQ(out, "");
    ASSERT_NE(track.Segment(0), nullptr);
    const TrackSegment& seg = *track.Segment(0);
    EXPECT_EQ(seg.pointCount, 4);
    EXPECT_EQ(seg.positionSpline.numNodes, 4);
    for (int i = 0; i < 4; i++) {
        EXPECT_NEAR((Point(0, i) - bent.centres[size_t(i)]).Magnitude(), 0.0f, 1e-4f) << i;
        // Across from the rail of u 0 to that of u 1.
        EXPECT_NEAR(Side(0, i).x, 1.0f, 1e-5f) << i;
    }
    EXPECT_NEAR(seg.length, 200.0f + std::sqrt(100.0f * 100.0f + 100.0f * 100.0f), 1e-3f);
    EXPECT_NEAR(Tangent(0, 0).z, 1.0f, 1e-5f);
    EXPECT_EQ(seg.next, 1);
    EXPECT_EQ(seg.alternate, -1);
    EXPECT_EQ(seg.type, kSegPlain);
    EXPECT_EQ(seg.points, nullptr); // the build buffers are gone
    EXPECT_EQ(track.Segment(1)->type, kSegEnd);
    EXPECT_EQ(track.Segment(1)->pointCount, 2);
}

TEST_F(MineTrackTest, AStripWhoseVRisesIsStoredReversedUnlessTheStepWraps) {
    struct Case {
        float vStep; // v(c) - v(a) at the first face
        bool reversed;
    } cases[] = {{-1.0f, false}, {0.0f, false},  {1.0f, true}, {2.9f, true},
                 {3.0f, false},  {-3.0f, false}, {-3.5f, true}};
    for (const Case& c : cases) {
        Build({Straight("s_00_xx_xx_e", OrnVector3(0, 0, 0), 2, 100.0f, 10.0f, c.vStep)});
        ASSERT_NE(track.Segment(0), nullptr) << c.vStep;
        // Point 0 is the far end when reversed.
        EXPECT_NEAR(Point(0, 0).z, c.reversed ? 200.0f : 0.0f, 1e-4f) << c.vStep;
        // (A strip of one v throughout pairs its rails' ends too: only its start is asked.)
        if (c.vStep != 0.0f) {
            EXPECT_NEAR(Point(0, 2).z, c.reversed ? 0.0f : 200.0f, 1e-4f) << c.vStep;
        }
        track.Release();
    }
}

TEST_F(MineTrackTest, PlainAndSwitchSegmentsJoinTheirNeighboursExactly) {
    // 0 runs into the switch 1, which forks into 2 (bending left) and 3 (bending right).
    StripSpec left = Straight("s_02_xx_xx_e", OrnVector3(0, 0, 600), 2);
    left.centres[1].x = -30.0f;
    left.centres[2].x = -90.0f;
    StripSpec right = Straight("s_03_xx_xx_e", OrnVector3(0, 0, 600), 2);
    right.centres[2].x = 80.0f;
    StripSpec into = Straight("s_01_02_03_s", OrnVector3(0, 0, 300), 3);
    into.centres[1].y = 10.0f;
    into.centres[3].x = 20.0f;
    Build({Straight("s_00_01_xx_n", OrnVector3(0, 0, 0), 3), into, left, right});
    const auto same = [](const OrnVector3& a, const OrnVector3& b) {
        return a.x == b.x && a.y == b.y && a.z == b.z;
    };
    EXPECT_TRUE(same(Tangent(0, 3), Tangent(1, 0)));
    EXPECT_TRUE(same(Side(0, 3), Side(1, 0)));
    for (int branch : {2, 3}) {
        EXPECT_TRUE(same(Tangent(branch, 0), Tangent(1, 3))) << branch;
        EXPECT_TRUE(same(Side(branch, 0), Side(1, 3))) << branch;
    }
    // The switch's own end is not bent to either branch.
    EXPECT_GT(Tangent(1, 3).x, 0.0f);
}

TEST_F(MineTrackTest, BrokenSubObjectsAreSkippedOrEndTheTrackWithAWarningEach) {
    struct Case {
        const char* what;
        std::vector<StripSpec> strips;
        std::vector<int> built; // the segments that stand, by number
        std::vector<int> ends;  // of those, the ones made ends
        const char* says;
    };
    StripSpec flat = Straight("s_01_xx_xx_e", OrnVector3(0, 0, 0), 2, 0.0f);
    const OrnVector3 o(0, 0, 0), far(0, 0, 1000);
    Case cases[] = {
        {"a short name",
         {Straight("s_00_01", o, 1), Straight("s_01_xx_xx_e", far, 1)},
         {1},
         {},
         "is not of the form"},
        {"no number",
         {Straight("s_x0_01_xx_n", o, 1), Straight("s_01_xx_xx_e", far, 1)},
         {1},
         {},
         "outside the table"},
        {"a number past the table",
         {Straight("s_05_01_xx_n", o, 1), Straight("s_01_xx_xx_e", far, 1)},
         {1},
         {},
         "outside the table"},
        {"a bad second digit",
         {Straight("s_0x_01_xx_n", o, 1), Straight("s_01_xx_xx_e", far, 1)},
         {1},
         {},
         "outside the table"},
        {"a number taken",
         {Straight("s_00_01_xx_n", o, 1), Straight("s_00_xx_xx_e", far, 1)},
         {0},
         {0},
         "is taken"},
        {"an unknown letter",
         {Straight("s_00_01_xx_q", o, 1), Straight("s_01_xx_xx_e", far, 1)},
         {1},
         {},
         "kind letter"},
        {"a strip without length", {Straight("s_00_01_xx_n", o, 1), flat}, {0}, {0}, "no length"},
        {"a successor past the table",
         {Straight("s_00_07_xx_n", o, 1), Straight("s_01_xx_xx_e", far, 1)},
         {0, 1},
         {0},
         "not on the track"},
        {"a switch's branch skipped",
         {Straight("s_00_01_02_s", o, 1), Straight("s_01_xx_xx_e", far, 1),
          Straight("s_02_xx_xx_q", far, 1)},
         {0, 1},
         {0},
         "not on the track"},
        {"a jump's landing unnamed",
         {Straight("s_00_xx_xx_j", o, 1), Straight("s_01_xx_xx_e", far, 1)},
         {0, 1},
         {0},
         "not on the track"},
    };
    for (Case& c : cases) {
        const std::string out = Build(c.strips);
        EXPECT_NE(out.find(c.says), std::string::npos) << c.what << ": " << out;
        for (int s = 0; s < track.numSegments; s++) {
            bool stands = false, ends = false;
            for (int b : c.built)
                stands |= b == s;
            for (int e : c.ends)
                ends |= e == s;
            EXPECT_EQ(track.Segment(s) != nullptr, stands) << c.what << " " << s;
            if (stands) {
                EXPECT_EQ(track.Segment(s)->type == kSegEnd, ends || s == 1) << c.what << " " << s;
            }
        }
        track.Release();
    }
}

TEST_F(MineTrackTest, AStripOfOneFaceOrNoneGivesNoSegmentAndAFaceWithoutAPairNoPoint) {
    // One triangle: a strip of one point.
    StripSource single({Straight("s_00_xx_xx_e", OrnVector3(0, 0, 0), 1)});
    single.all.resize(1);
    single.all[0].facesInStrip = 1;
    testing::internal::CaptureStdout();
    EXPECT_TRUE(track.Build(&single, "room_test"));
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("fewer than two points"), std::string::npos) << out;
    EXPECT_EQ(track.Segment(0), nullptr);
    track.Release();
    // A middle cross-section whose v differs on each rail: its point stays at the origin.
    StripSpec odd = Straight("s_00_xx_xx_e", OrnVector3(0, 0, 500), 3);
    StripSource twisted({odd});
    twisted.all[2].v[(2 + 2) % 3] = 2.5f; // face 2 (the second quad's first) loses its pair
    twisted.all[2].v[(1 + 2) % 3] = 50.0f;
    testing::internal::CaptureStdout();
    EXPECT_TRUE(track.Build(&twisted, "room_test"));
    out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("without a pair"), std::string::npos) << out;
    ASSERT_NE(track.Segment(0), nullptr);
    EXPECT_EQ(Point(0, 1).MagnitudeSquared(), 0.0f);
    EXPECT_NEAR(Point(0, 2).z, 700.0f, 1e-4f);
}

TEST_F(MineTrackTest, WithoutSegmentZeroOrAnyFacesTheTrackHasNoStart) {
    Build({Straight("s_01_xx_xx_e", OrnVector3(0, 0, 0), 1),
           Straight("s_01_xx_xx_e", OrnVector3(0, 0, 500), 1)});
    EXPECT_EQ(track.Segment(0), nullptr);
    EXPECT_NE(track.Segment(1), nullptr);
    track.Release();
    StripSource empty({});
    EXPECT_FALSE(track.Build(&empty, "room_test"));
    EXPECT_EQ(track.Segment(0), nullptr);
}

} // namespace minetracktest

namespace minetracktest {

// The demo disc's track, read as the ride reads it: the model loaded, its strips walked by
// the model's explorer and the model let go again.
using MineTrackDisc = DiscTest;

TEST_F(MineTrackDisc, TheDemoTrackIsReadThroughTheModelLoader) {
    ASSERT_TRUE(DemoDisc_Mount()) << "the demo disc is not built";
    EngineFixture_StartMaterials();
    EngineFixture_StartModels();
    const int models = Model::InstanceCount();
    MineTrack track{};
    track.Clear();
    testing::internal::CaptureStdout();
    ASSERT_TRUE(track.Load("room_3b_minetrack"));
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    // Let go at once: a released model goes at the third purge after its release.
    for (int i = 0; i < 3; i++)
        Model::Purge();
    EXPECT_EQ(Model::InstanceCount(), models);
    ASSERT_EQ(track.numSegments, 9);
    // Every segment runs towards -z from its start, the right branch (modelled the other way
    // round) included, but the loop (7), which leaves the left branch towards +z.
    struct Want {
        int type, next, alternate, points;
        float length, startZ, startHeading;
    } want[] = {
        {kSegPlain, 1, -1, 9, 1027.323f, -7000.0f, -1.0f},
        {kSegSwitch, 2, 3, 7, 600.0f, -7800.0f, -1.0f},
        {kSegPlain, 7, -1, 11, 936.934f, -8400.0f, -1.0f},
        {kSegPlainL, 4, -1, 7, 682.186f, -8400.0f, -1.0f},
        {kSegJump, 5, -1, 4, 305.941f, -9000.0f, -1.0f},
        {kSegJumpSwitch, 6, 8, 3, 204.902f, -9600.0f, -1.0f},
        {kSegEnd, -1, -1, 5, 400.0f, -10000.0f, -1.0f},
        {kSegPlain, 7, -1, 25, 2323.397f, -8400.0f, 1.0f},
        {kSegEnd, -1, -1, 5, 400.0f, -10000.0f, -1.0f},
    };
    for (int s = 0; s < 9; s++) {
        const TrackSegment* seg = track.Segment(s);
        ASSERT_NE(seg, nullptr) << s;
        EXPECT_EQ(seg->type, want[s].type) << s;
        EXPECT_EQ(seg->next, want[s].next) << s;
        EXPECT_EQ(seg->alternate, want[s].alternate) << s;
        EXPECT_EQ(seg->pointCount, want[s].points) << s;
        EXPECT_NEAR(seg->length, want[s].length, 0.01f) << s;
        EXPECT_NEAR(seg->positionSpline.nodes[0].pos.z, want[s].startZ, 0.01f) << s;
        EXPECT_GT(seg->tangentSpline.nodes[0].pos.z * want[s].startHeading, 0.9f) << s;
    }
    // The branches bend to either side: the side of the rails from u 0 to u 1 stays one way.
    EXPECT_LT(track.Segment(2)->positionSpline.nodes[3].pos.x, -100.0f);
    EXPECT_GT(track.Segment(3)->positionSpline.nodes[3].pos.x, 100.0f);
    EXPECT_NEAR(track.Segment(2)->sideSpline.nodes[0].pos.x,
                track.Segment(3)->sideSpline.nodes[0].pos.x, 1e-6f);
    // The jump switch's two ends lie apart: ahead on x 0 and west on x -400.
    EXPECT_NEAR(track.Segment(6)->positionSpline.nodes[0].pos.x, 0.0f, 0.01f);
    EXPECT_NEAR(track.Segment(8)->positionSpline.nodes[0].pos.x, -400.0f, 0.01f);
    track.Release();
    System_StopModules();
}

} // namespace minetracktest
