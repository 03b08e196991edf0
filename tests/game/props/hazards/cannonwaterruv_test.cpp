// The water ruv: its spline, its states under Start and Stop, the head's run and the flow at
// speed 4, the column's drawing limits and strips (through the recording back end), the
// splats and the spray, the clear-path sweeps and the stream's sound.
#include "tests/game/props/hazards/jetsfixture.h"

#include "console/gx/gxhost.h"
#include "console/gx/gxstate.h"
#include "engine/core/math/random.h"
#include "engine/render/gp.h"
#include "engine/render/view.h"
#include "game/props/hazards/cannonwaterruv.h"

namespace {

using namespace jetstest;

class RuvTest : public JetsTest {
  protected:
    void SetUp() override {
        JetsTest::SetUp();
        ruv.Init();
        ruv.Reset();
        gb.waterSplashParticleSystem = &spray;
    }
    void TearDown() override {
        ruv.Deinit();
        JetsTest::TearDown();
    }
    // Aims from (0, 100, 0) at (1000, 100, 0) through (500, 300, 0).
    void Aim() {
        ruv.nozzle = OrnVector3(0, 100, 0);
        ruv.aimPoint = OrnVector3(100, 140, 0);
        ruv.target = OrnVector3(1000, 100, 0);
    }
    void Frames(int n) {
        for (int i = 0; i < n; i++)
            ruv.Update();
    }

    CannonWaterRuv ruv{};
    Recording<WaterSplashParticleSystem> spray;
};

// The middle node: half the nozzle-target distance along the aim, its height over the target
// kept to 0.75; a nozzle on the aim point gives no direction.
TEST_F(RuvTest, SplineMiddleNode) {
    struct Case {
        OrnVector3 nozzle, aim, target, middle;
    };
    const float r = 1.0f / std::sqrt(2.0f);
    const Case cases[] = {
        {{0, 0, 0}, {0, 0, -10}, {0, 0, -400}, {0, 0, -200}},
        {{0, 100, 0}, {10, 110, 0}, {400, 100, 0}, {200 * r, 100 + 0.75f * 200 * r, 0}},
        {{0, 100, 0}, {0, 100, 0}, {400, 20, 300}, {0, 20 + 0.75f * 80, 0}},
    };
    for (const Case& c : cases) {
        ruv.GenerateSpline(c.nozzle, c.aim, c.target);
        ASSERT_EQ(ruv.spline.numNodes, 3);
        EXPECT_TRUE(Near(ruv.spline.nodes[0].pos, c.nozzle));
        EXPECT_TRUE(Near(ruv.spline.nodes[1].pos, c.middle, 0.01f));
        EXPECT_TRUE(Near(ruv.spline.nodes[2].pos, c.target));
    }
}

// Start only from Off; Stop from anything but Off.
TEST_F(RuvTest, StartAndStopInEveryState) {
    struct Case {
        int state, afterStart, afterStop;
    };
    const Case cases[] = {{kRuvOff, kRuvStarting, kRuvOff},
                          {kRuvStarting, kRuvStarting, kRuvStopping},
                          {kRuvOn, kRuvOn, kRuvStopping},
                          {kRuvStopping, kRuvStopping, kRuvStopping}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.state);
        ruv.state = c.state;
        ruv.Start();
        EXPECT_EQ(ruv.state, c.afterStart);
        ruv.state = c.state;
        ruv.Stop();
        EXPECT_EQ(ruv.state, c.afterStop);
    }
}

// At speed 4 the head reaches the target in 0.25 s (16 frames) and the ruv is On 2 s later;
// a stop holds the full column until the flow is 0, then the tail runs after the head.
TEST_F(RuvTest, HeadFlowAndTail) {
    Aim();
    ruv.speed = 4.0f;
    ruv.Start();
    Frames(15);
    EXPECT_LT(ruv.head, 1.0f);
    EXPECT_EQ(ruv.flow, 0.0f);
    Frames(1);
    EXPECT_EQ(ruv.head, 1.0f);
    Frames(127);
    EXPECT_EQ(ruv.state, kRuvStarting) << "the flow is exactly 1, not above it";
    Frames(1);
    EXPECT_EQ(ruv.state, kRuvOn);
    EXPECT_EQ(ruv.flow, 1.0f);
    ruv.Stop();
    Frames(128);
    EXPECT_EQ(ruv.tail, 0.0f) << "the column is held while the flow falls";
    EXPECT_EQ(ruv.head, 1.0f);
    Frames(1);
    EXPECT_EQ(ruv.flow, 0.0f);
    EXPECT_EQ(ruv.tail, 4.0f / 64.0f);
    Frames(14);
    EXPECT_EQ(ruv.state, kRuvStopping);
    Frames(1);
    EXPECT_EQ(ruv.state, kRuvOff);
    EXPECT_EQ(ruv.tail, 0.0f);
    EXPECT_EQ(ruv.head, 0.0f);
    // Stopped while still starting, the head finishes its run with the tail behind it.
    ruv.Start();
    Frames(4);
    ruv.Stop();
    Frames(1);
    EXPECT_EQ(ruv.head, 5.0f / 16.0f);
    EXPECT_EQ(ruv.tail, 1.0f / 16.0f);
}

// One splat per update while the water reaches the target, 0.75 s each, its corners moving
// apart at 200 a second; 30 at most. Five spray particles per update from the visual
// sequence; the game's sequence gives each splat its place and turn.
TEST_F(RuvTest, SplatsAndSpray) {
    Aim();
    ruv.head = 1.0f;
    ruv.state = kRuvOn;
    ruv.flow = 1.0f;
    const int view = viewSeed;
    const u32 game = nRndSeed;
    Frames(1);
    EXPECT_EQ(ruv.LiveSplats(), 1);
    EXPECT_EQ(spray.made.size(), 5u);
    EXPECT_NE(viewSeed, view);
    const WaterSplat& s = ruv.splats[0];
    const float step = 200.0f / 64.0f / std::sqrt(2.0f);
    EXPECT_NEAR(s.vertex[3].position[0] - s.vertex[0].position[0], 100.0f + 2 * step, 0.01f);
    EXPECT_FLOAT_EQ(s.vertex[0].colour[3], 0.75f - 1.0f / 64.0f);
    EXPECT_NEAR(s.vertex[0].position[1], 105.0f, 0.01f);
    for (OrnParticle& p : spray.made) {
        auto* d = Recording<WaterSplashParticleSystem>::D(p);
        EXPECT_LE(std::fabs(p.position.x - 1000.0f), 20.0f);
        EXPECT_GE(d->velocity.y, 100.0f);
        EXPECT_LT(d->velocity.y, 150.0f);
        EXPECT_GE(d->velocity.x, -100.0f);
        EXPECT_LT(d->velocity.x, 250.0f);
    }
    // Replaying the game's sequence gives the splat's offsets.
    nRndSeed = game;
    const float ox = OrnRand_Float(-25.0f, 25.0f);
    const float oz = OrnRand_Float(-25.0f, 25.0f);
    const float cx = 0.5f * (s.vertex[0].position[0] + s.vertex[3].position[0]);
    const float cz = 0.5f * (s.vertex[0].position[2] + s.vertex[3].position[2]);
    EXPECT_NEAR(cx, 1000.0f + ox, 0.02f);
    EXPECT_NEAR(cz, oz, 0.02f);
    Frames(29);
    EXPECT_EQ(ruv.LiveSplats(), 30);
    const u32 full = nRndSeed;
    Frames(1);
    EXPECT_EQ(ruv.LiveSplats(), 30) << "the pool runs full at 64 frames a second";
    EXPECT_EQ(nRndSeed, full) << "no splat made, no draw";
    EXPECT_EQ(spray.made.size(), 31u * 5u);
    // Splats outlive the water until they fade; Reset frees them at once.
    ruv.head = 0.0f;
    Frames(45);
    EXPECT_GT(ruv.LiveSplats(), 0);
    Frames(1);
    EXPECT_EQ(ruv.LiveSplats(), 0) << "0.75 s of life";
    ruv.head = 1.0f;
    Frames(3);
    ruv.Reset();
    EXPECT_EQ(ruv.LiveSplats(), 0);
}

// CheckForClearPath: five sweeps of a sphere of 20, each step's end raised by 50 times its
// start fraction; on the spline that Reset leaves, the sweeps stay round the origin.
TEST_F(RuvTest, ClearPathSweepsWithTheRise) {
    // A straight level path at height 0 from x 0 to 1000.
    ruv.nozzle = OrnVector3(0, 0, 0);
    ruv.aimPoint = OrnVector3(10, 0, 0);
    ruv.target = OrnVector3(1000, 0, 0);
    ruv.Update();
    OrnVector3 hit(-1, -1, -1);
    EXPECT_TRUE(ruv.CheckForClearPath(&hit));
    // A slab at 55 over x 900 to 1000: only the last sweep's rise (40 at its end) reaches it.
    OrnVector3 highAt(950, 60, 0), highRot(0, 0, 0);
    collision.AddBox(&highAt, &highRot, OrnVector3(100, 10, 200), OrnVector4(1, 1, 1, 1),
                     ORN_COLLISION_STATIC, nullptr, 0);
    EXPECT_FALSE(ruv.CheckForClearPath(&hit));
    EXPECT_GE(hit.x, 890.0f);
    // On the Reset spline only the origin's surroundings are swept.
    ruv.Reset();
    EXPECT_TRUE(ruv.CheckForClearPath(&hit));
    OrnVector3 nearAt(0, -22, 0), nearRot(0, 0, 0);
    collision.AddBox(&nearAt, &nearRot, OrnVector3(40, 10, 40), OrnVector4(1, 1, 1, 1),
                     ORN_COLLISION_STATIC, nullptr, 0);
    EXPECT_FALSE(ruv.CheckForClearPath(&hit));
}

// The stream's sound 237 plays at the aim point while the ruv is not Off.
TEST_F(RuvTest, SoundAtTheAimPointWhileNotOff) {
    Aim();
    Frames(3);
    EXPECT_EQ(ProgressFakes::Count("sound 237"), 0);
    ruv.Start();
    Frames(1);
    ASSERT_GE(ProgressFakes::Count("sound 237"), 1);
    bool found = false;
    for (const auto& c : ProgressFakes::sounds())
        if (c.event == 237) found = Near(OrnVector3(c.x, c.y, c.z), ruv.aimPoint);
    EXPECT_TRUE(found);
}

// The column: two strips of 40 vertices, not drawn with the tail above 0.95 or the head
// below 0.05.
TEST_F(RuvTest, ColumnStripsAndTheirLimits) {
    GX_SetBackend(GX_RecordingBackend());
    GX_ResetState(gGX);
    GP_SetDefaultGraphicsState();
    View view;
    view.Init();
    view.SetProjection(1.0f, 1.0f, 20000.0f);
    view.SetCameraLookAt(OrnVector3(500, 500, 1500), OrnVector3(500, 100, 0));
    view.Use();
    Aim();
    ruv.Update();
    struct Case {
        float tail, head;
        bool drawn;
    };
    const Case cases[] = {{0.0f, 1.0f, true},
                          {0.95f, 1.0f, true},
                          {0.96f, 1.0f, false},
                          {0.0f, 0.05f, true},
                          {0.0f, 0.04f, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.tail << " " << c.head);
        ruv.tail = c.tail;
        ruv.head = c.head;
        GX_FlushBatch();
        GX_RecordedDraws().clear();
        ruv.Draw();
        GX_FlushBatch();
        size_t vertices = 0;
        for (auto& d : GX_RecordedDraws())
            vertices += d.vertices.size();
        // Two strips of 40 vertices: 38 triangles each, as the recorder keeps them.
        EXPECT_EQ(vertices, c.drawn ? size_t(2 * 3 * (CannonWaterRuv::kStripVertices - 2)) : 0u);
    }
    GX_SetBackend(nullptr);
}

} // namespace
