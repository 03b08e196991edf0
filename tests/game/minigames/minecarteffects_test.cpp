// The mine-cart ride's camera and effects on strip tracks: the camera point on the extension
// line before a segment's start, the chase camera in a jump and the snap back, a hop lowering
// the camera, the sparks a lean or a restart's braking asks for, the guide strip's samples and
// fade, and the junction sign's window.
#include <cmath>
#include <set>
#include <vector>

#include "console/gx/gxhost.h"
#include "console/gx/gxstate.h"
#include "engine/render/view.h"
#include "game/camera/cameramessages.h"
#include "game/camera/gamecamera.h"
#include "tests/game/minigames/minecartfixture.h"
#include "tests/support/enginefixture.h"

namespace minecarteffectstest {

using namespace minecartridetest;

// The custom matrices the ride hands the camera.
class MatrixCamera : public GameCamera {
  public:
    std::vector<Matrix> matrices;
    std::vector<int> heard;
    void Message(OrnMessage* m) override {
        heard.push_back(m->id);
        if (m->id == kMsgCameraCustomMatrix)
            matrices.push_back(static_cast<SetCustomCameraMatrixMessage*>(m)->matrix);
    }
};

// The ride with its spark requests kept instead of made.
class SparkingRide : public MineCartRide {
  public:
    struct Ask {
        OrnVector3 at, direction;
        int count;
    };
    std::vector<Ask> asks;
    void GenerateSparksAt(const OrnVector3& at, const OrnVector3& direction, int count) override {
        asks.push_back({at, direction, count});
    }
};

class MineCartEffectsTest : public MineCartRideTest {
  protected:
    void SetUp() override {
        MineCartRideTest::SetUp();
        gb.camera = &camera;
    }
    MatrixCamera camera{};
};

TEST_F(MineCartEffectsTest, TheCameraStartsOnTheLineBeforeTheSegment) {
    Ride({Line("s_00_xx_xx_e", OrnVector3(0, 0, 0), kAhead, 40)}); // 4000 long
    // K: the camera point; the camera stands 150 less the hop above it along its Y axis.
    struct Case {
        float t, hop;
        OrnVector3 k;
    } cases[] = {
        {0.0f, 0.0f, OrnVector3(0, 0, 3440)},   // back -0.1: 200 x 0.1 x 172 behind
        {0.0f, 100.0f, OrnVector3(0, 0, 3440)}, // a hop of 100 lowers it to 50
        {0.5f, 0.0f, OrnVector3(0, 0, -1600)},  // 400 behind the cart on the track
        {0.05f, 0.0f, OrnVector3(0, 0, 1720)},  // back -0.05
    };
    for (const Case& c : cases) {
        camera.matrices.clear();
        ride.segmentT = c.t;
        ride.hopHeight = c.hop;
        ride.CalculateCartLTW();
        ASSERT_EQ(camera.matrices.size(), 1u);
        const Matrix& m = camera.matrices[0];
        const OrnVector3 k = m.GetTranslation() - m.GetYAxis() * (150.0f - c.hop);
        EXPECT_NEAR((k - c.k).Magnitude(), 0.0f, 0.5f) << c.t << " " << c.hop;
        // Looking from K at the cart, upright.
        const OrnVector3 look = ride.CartMatrix().GetTranslation() - c.k;
        EXPECT_NEAR(Dot(m.GetZAxis(), look * (1.0f / look.Magnitude())), 1.0f, 1e-4f);
        EXPECT_GT(m.GetYAxis().y, 0.99f);
    }
}

TEST_F(MineCartEffectsTest, AJumpEasesTheChaseCameraAndTheLandingSnapsBack) {
    Ride({Line("s_00_01_xx_j", OrnVector3(0, 0, 0), kAhead, 10),
          Line("s_01_xx_xx_e", OrnVector3(0, 0, -1600), kAhead, 40)});
    ride.segmentT = 0.999f;
    ride.ride.Update(&ride);
    ASSERT_EQ(ride.State(), kCartJumping);
    ride.ride.Update(&ride);
    ride.CalculateCartLTW();
    const Matrix before = camera.matrices.back();
    ride.ride.Update(&ride);
    ride.CalculateCartLTW();
    const Matrix cart = ride.CartMatrix();
    const OrnVector3 chase =
        cart.GetTranslation() - cart.GetZAxis() * 300.0f + cart.GetYAxis() * 150.0f;
    const OrnVector3 eye = camera.matrices.back().GetTranslation();
    const OrnVector3 want = chase * 0.5f + before.GetTranslation() * 0.5f;
    EXPECT_NEAR((eye - want).Magnitude(), 0.0f, 0.01f);
    // Landing: the track point 400 behind, at once.
    ride.speed = 1300.0f;
    for (int i = 0; i < 200 && ride.State() == kCartJumping; i++)
        ride.ride.Update(&ride);
    ASSERT_EQ(ride.State(), kCartRiding);
    ride.CalculateCartLTW();
    const OrnVector3 landed = camera.matrices.back().GetTranslation();
    EXPECT_NEAR(landed.z, -1600.0f + 3440.0f, 0.5f); // at t 0 of the 4000-unit landing
    EXPECT_NEAR(landed.y, 150.0f, 0.5f);
}

class MineCartSparksTest : public MineCartRideTest {};

TEST_F(MineCartSparksTest, LeansSparkOneSideAndBrakingSparksBoth) {
    SparkingRide sparking{};
    sparking.Init();
    StripSource source({Line("s_00_xx_xx_e", OrnVector3(0, 0, 0), kAhead, 40)});
    testing::internal::CaptureStdout();
    ASSERT_TRUE(sparking.track.Build(&source, "room_test"));
    testing::internal::GetCapturedStdout();
    sparking.ResetRide();
    sparking.CalculateCartLTW();
    struct Case {
        const char* what;
        float lean, hop;
        bool reset;
        std::vector<int> counts; // front then back, -x side first
        std::vector<float> sides;
    } cases[] = {
        {"lean 0.3", 0.3f, 0.0f, false, {0, 1}, {1, 1}},
        {"lean -0.3", -0.3f, 0.0f, false, {0, 1}, {-1, -1}},
        {"lean 0.8", 0.8f, 0.0f, false, {2, 4}, {1, 1}},
        {"lean 2", 2.0f, 0.0f, false, {3, 5}, {1, 1}},
        {"upright", 0.1f, 0.0f, false, {}, {}},
        {"braking", 0.0f, 0.0f, true, {3, 5, 3, 5}, {-1, -1, 1, 1}},
        {"hopping", 0.8f, 10.0f, true, {}, {}},
    };
    for (const Case& c : cases) {
        sparking.asks.clear();
        sparking.lean = c.lean;
        sparking.hopHeight = c.hop;
        sparking.resetRequested = c.reset;
        sparking.GenerateSparks();
        std::vector<int> counts;
        std::vector<float> sides;
        for (const SparkingRide::Ask& a : sparking.asks) {
            counts.push_back(a.count);
            sides.push_back(a.direction.x);
            EXPECT_NEAR(std::fabs(a.at.x), 40.0f, 1e-3f) << c.what;
        }
        EXPECT_EQ(counts, c.counts) << c.what;
        EXPECT_EQ(sides, c.sides) << c.what;
    }
    sparking.track.Release();
}

// The guide strip drawn on the recording back end, the camera at `eye`.
class MineCartGuideTest : public MineCartRideTest {
  protected:
    void SetUp() override {
        MineCartRideTest::SetUp();
        GX_SetBackend(GX_RecordingBackend());
        GX_ResetState(gGX);
        EngineFixture_SetUpDisplay();
        view.Init();
        View::pCurrentView = &view;
        view.Use();
        GX_RecordedDraws().clear();
    }
    void TearDown() override {
        GX_SetBackend(nullptr);
        View::pCurrentView = nullptr;
        MineCartRideTest::TearDown();
    }
    std::vector<GXVertex> Drawn(const OrnVector3& eye) {
        view.cameraMatrix.SetTranslation(eye);
        ride.DrawTrack();
        GX_FlushBatch();
        std::vector<GXVertex> out;
        for (const GXRecordedDraw& d : GX_RecordedDraws())
            out.insert(out.end(), d.vertices.begin(), d.vertices.end());
        GX_RecordedDraws().clear();
        return out;
    }
    View view;
};

TEST_F(MineCartGuideTest, FarAwayTheStripIsSampledCoarselyAndBlack) {
    Ride({Line("s_00_xx_xx_e", OrnVector3(0, 0, 0), kAhead, 10)}); // 1000 long
    const std::vector<GXVertex> far = Drawn(OrnVector3(0, 10000, 0));
    std::set<int> zs;
    for (const GXVertex& v : far) {
        zs.insert(int(std::lround(v.pos[2])));
        EXPECT_NEAR(std::fabs(v.pos[0]), 70.0f, 0.01f);
        EXPECT_EQ(v.clr[0][0], 0.0f);
    }
    EXPECT_EQ(zs, (std::set<int>{-1000, -850, 0})); // t 0, 0.85 and 1
    // Near, full bright every 50 units.
    const std::vector<GXVertex> near = Drawn(OrnVector3(0, 100, -500));
    zs.clear();
    for (const GXVertex& v : near) {
        zs.insert(int(std::lround(v.pos[2])));
        EXPECT_GT(v.clr[0][0], 0.0f);
    }
    EXPECT_EQ(zs.size(), 21u);
}

TEST_F(MineCartRideTest, TheSignAndTheStickWaitForTheLast3000OfAnUnchosenSwitch) {
    Ride({Line("s_00_01_02_s", OrnVector3(0, 0, 0), kAhead, 40),
          Line("s_01_xx_xx_e", OrnVector3(0, 0, -4000), kAhead, 10),
          Line("s_02_xx_xx_e", OrnVector3(0, 0, -4000), OrnVector3(0.6f, 0, -0.8f), 10)});
    struct Case {
        float t;
        int choice, state;
        bool open;
    } cases[] = {
        {0.2f, 0, kCartRiding, false},   {0.26f, 0, kCartRiding, true},
        {0.9f, 0, kCartRiding, true},    {0.9f, 2, kCartRiding, false},
        {0.9f, 0, kCartStarting, false},
    };
    for (const Case& c : cases) {
        ride.ride.SetState(&ride, c.state);
        ride.segmentT = c.t;
        ride.junctionChoice = c.choice;
        EXPECT_EQ(ride.JunctionOpen(), c.open) << c.t << " " << c.choice << " " << c.state;
    }
}

} // namespace minecarteffectstest
