// The warp ball and the pool of space warps, with warps made through the scene's CreateProp
// as the factory row makes them, in a world of a floor and (in some tests) a wall at x -300.
#include "game/gadgets/warpball.h"

#include <gtest/gtest.h>

#include "engine/scene/creationtable.h"
#include "game/effects/spacewarp.h"
#include "game/level/level.h"
#include "tests/game/gadgets/gadgetfixture.h"

namespace gadgettest {
namespace {

bool IsWarpBurst(const OrnParticle& p) {
    return p.colour.x == 0.2f && p.colour.y == 1.0f && p.colour.z == 0.6f;
}

class WarpBallTest : public GadgetTest {
  protected:
    void SetUp() override {
        GadgetTest::SetUp();
        for (const OrnPropCreationTable* r = ClassTable_Rows(); r->key; r++)
            if (r->createProp == OrnPropCreation_NewProp<SpaceWarp>) warpType.creationRow = r;
        plainType.creationRow = nullptr;
        LinkFakes::hooks.createProp = [this](OrnSceneManager*, const char* type) -> OrnProp* {
            creates.push_back(type);
            if (!makeWarps) {
                plain.push_back(std::make_unique<OrnProp>());
                plain.back()->descriptor = &plainType;
                return plain.back().get();
            }
            warps.push_back(std::make_unique<SpaceWarp>());
            SpaceWarp* w = warps.back().get();
            w->descriptor = &warpType;
            w->Init();
            return w;
        };
        gSpaceWarpManager.Deinit();
    }
    void TearDown() override {
        FreeManagers(&managers);
        gSpaceWarpManager.Deinit();
        for (auto& w : warps)
            w->Deinit();
        LinkFakes::hooks.createProp = nullptr;
        GadgetTest::TearDown();
    }
    void Make(int balls, bool wall = false, float lifeSpan = 5.0f) {
        Build(-300.0f, wall);
        manager = Manager<MagneticTurner_ProjMgr_02>(balls, lifeSpan);
        types.back()->projectileKind = kProjectileWarpBall;
    }
    MagneticTurner_Proj_02* Ball(const OrnVector3& from, const OrnVector3& v) {
        return static_cast<MagneticTurner_Proj_02*>(
            manager->CreateProjectile(from, v, nullptr, nullptr));
    }
    // One frame: the balls, then the warps as the scene updates them.
    void Frame() {
        manager->Update();
        for (auto& w : warps)
            w->Update();
    }
    size_t Bursts() const {
        size_t n = 0;
        for (const auto& m : lights.made)
            n += IsWarpBurst(m->p) ? 1 : 0;
        return n;
    }

    SpaceWarpDescriptor warpType;
    OrnPropDescriptor plainType;
    bool makeWarps = true;
    std::vector<std::unique_ptr<SpaceWarp>> warps;
    std::vector<std::unique_ptr<OrnProp>> plain;
    std::vector<std::string> creates;
    MagneticTurner_ProjMgr_02* manager = nullptr;
};

// The manager's Init fills the pool with ten warps; a second manager makes none more. Its
// Deinit and the level's unload empty the pool; an empty pool gives no slot.
TEST_F(WarpBallTest, PoolLifecycle) {
    EXPECT_EQ(gSpaceWarpManager.FirstFree(), -1) << "empty pool";
    EXPECT_EQ(gSpaceWarpManager.Get(-1), nullptr);
    EXPECT_EQ(gSpaceWarpManager.Get(10), nullptr);
    Make(2);
    EXPECT_EQ(creates.size(), 10u);
    for (const std::string& t : creates)
        EXPECT_EQ(t, "SpaceWarp");
    for (int i = 0; i < 10; i++)
        EXPECT_EQ(gSpaceWarpManager.Get(i), warps[size_t(i)].get());
    EXPECT_EQ(gSpaceWarpManager.FirstFree(), 0);
    Manager<MagneticTurner_ProjMgr_02>(1);
    EXPECT_EQ(creates.size(), 10u) << "the pool is made once";
    managers.back()->Deinit();
    EXPECT_EQ(gSpaceWarpManager.FirstFree(), -1) << "emptied with its manager";
    EXPECT_EQ(gSpaceWarpManager.Get(0), nullptr);
    MagneticTurner_Proj_02* b = Ball(V(0, 100, 0), V(-500, 0, 0));
    EXPECT_EQ(b->warpSlot, -1);
    Frame();
    gSpaceWarpManager.Init();
    ASSERT_NE(gSpaceWarpManager.Get(0), nullptr);
    Level level{};
    level.ClearGameSpecificProps();
    EXPECT_EQ(gSpaceWarpManager.Get(0), nullptr) << "emptied at level unload";
}

// Without a "SpaceWarp" type the scene makes plain props, which are not taken for warps.
TEST_F(WarpBallTest, PlainPropsAreNotWarps) {
    makeWarps = false;
    Make(1);
    EXPECT_FALSE(creates.empty());
    EXPECT_EQ(gSpaceWarpManager.Get(0), nullptr);
    MagneticTurner_Proj_02* b = Ball(V(0, 100, 0), V(-500, 0, 0));
    EXPECT_EQ(b->warpSlot, -1);
    for (int i = 0; i < 5; i++)
        Frame();
    b->Explode();
    EXPECT_EQ(Bursts(), 1u) << "the burst without a warp";
}

// Ten warps for eleven balls: the eleventh flies without one. Each ball's warp is activated
// at the start with type 5, scale 1.5, 2.5 s and 5 points, and follows the ball at full time.
TEST_F(WarpBallTest, TenWarpsForElevenBalls) {
    Make(11);
    std::vector<MagneticTurner_Proj_02*> balls;
    for (int i = 0; i < 11; i++)
        balls.push_back(Ball(V(0, 100, float(i) * 100.0f), V(-500, 0, 0)));
    for (int i = 0; i < 10; i++) {
        EXPECT_EQ(balls[size_t(i)]->warpSlot, i);
        const SpaceWarp* w = balls[size_t(i)]->Warp();
        EXPECT_EQ(w->type, 5u);
        EXPECT_FLOAT_EQ(w->scale.x, 1.5f);
        EXPECT_FLOAT_EQ(w->duration, 2.5f);
        EXPECT_EQ(w->gridSize, 5);
    }
    EXPECT_EQ(balls[10]->warpSlot, -1);
    EXPECT_EQ(balls[10]->Warp(), nullptr);
    for (int i = 0; i < 30; i++)
        Frame();
    const SpaceWarp* w = balls[3]->Warp();
    EXPECT_FLOAT_EQ(w->timeLeft, 2.5f - 1.0f / 60.0f) << "refreshed each frame, then counted";
    EXPECT_FLOAT_EQ(w->centre.x, balls[3]->previousPosition.x);
    EXPECT_FLOAT_EQ(w->centre.z, 300.0f);
}

// The 25-unit sphere query hits an enemy the path ray misses, and only the first of two; the
// ball flies on.
TEST_F(WarpBallTest, SphereQueryFirstOfTwo) {
    Make(1);
    Receiver* a = AddReceiver(V(-50, 100, 60), 2);
    Receiver* b = AddReceiver(V(-50, 100, -60), 2);
    a->spheresOnly = b->spheresOnly = true;
    MagneticTurner_Proj_02* ball = Ball(V(0, 100, 0), V(-500, 0, 0));
    int frames = 0;
    while (a->claims == 0 && frames < 60) {
        Frame();
        frames++;
    }
    EXPECT_EQ(a->claims, 1);
    EXPECT_GT(b->tests, 0);
    EXPECT_EQ(b->claims, 0) << "only the first in a frame";
    EXPECT_EQ(ball->state, 0) << "the ball does not read the answers";
    bool sawQuery = false;
    for (const Send& s : sends)
        if (!s.segment && s.kind == kProjectileWarpBall) {
            sawQuery = true;
            EXPECT_EQ(s.mask, 6u);
            EXPECT_FLOAT_EQ(s.testRadius, 25.0f);
            EXPECT_FLOAT_EQ(s.radius, 500.0f);
        }
    EXPECT_TRUE(sawQuery);
    // A bigger ball reaches farther.
    ball->ballRadius = 40.0f;
    sends.clear();
    Frame();
    ASSERT_FALSE(sends.empty());
    EXPECT_FLOAT_EQ(sends.front().testRadius, 40.0f);
}

// At a wall: a burst, the warp swollen to 2.5 where the ball stopped, the ball still for just
// over 2 s with no speed (its new ribbon points have no width), and the warp free 2.5 s later.
TEST_F(WarpBallTest, StopsAtAWall) {
    Make(1, true);
    MagneticTurner_Proj_02* ball = Ball(V(0, 100, 0), V(-500, 0, 0));
    int frames = 0;
    while (ball->state == 0 && frames < 120) {
        Frame();
        frames++;
    }
    ASSERT_EQ(ball->state, MagneticTurner_Proj_02::kStopped);
    EXPECT_EQ(Bursts(), 1u);
    const SpaceWarp* w = ball->Warp();
    ASSERT_NE(w, nullptr);
    EXPECT_FLOAT_EQ(w->scale.x, 2.5f);
    EXPECT_NEAR(w->centre.x, -300.0f, 500.0f / 60.0f + 0.01f);
    const float stopX = ball->position.x;
    int still = 0;
    while (manager->LiveCount() > 0 && still < 400) {
        Frame();
        still++;
        if (manager->LiveCount() > 0) {
            EXPECT_EQ(ball->position.x, stopX);
            EXPECT_EQ(ball->velocity.MagnitudeSquared(), 0.0f);
        }
        if (still == 10) {
            const Trail& a = ball->strandA;
            const TrailPoint& last = a.points[(a.head - 1) & 63];
            EXPECT_EQ(last.edgeA.x, last.edgeB.x) << "no width while still";
        }
    }
    // Finished in the update whose settle time first exceeds 2 s, counted the same way (the
    // update of the hit counted the first frame).
    float settle = 1.0f / 60.0f;
    int expected = 0;
    do {
        settle += 1.0f / 60.0f;
        expected++;
    } while (!(settle > 2.0f));
    EXPECT_EQ(still, expected);
    EXPECT_GT(w->timeLeft, 2.4f) << "the warp still runs";
    EXPECT_EQ(gSpaceWarpManager.FirstFree(), 1);
    int after = 0;
    while (w->timeLeft > 0.0f && after < 400) {
        Frame();
        after++;
    }
    EXPECT_NEAR(float(after) / 60.0f, 2.5f, 2.0f / 60.0f);
    EXPECT_EQ(gSpaceWarpManager.FirstFree(), 0) << "free again";
}

// A life span that ends stops the ball in mid-air with its small warp and no burst.
TEST_F(WarpBallTest, LifeSpanEndsWithoutBurst) {
    Make(1, false, 0.3f);
    MagneticTurner_Proj_02* ball = Ball(V(0, 100, 0), V(-500, 0, 0));
    int frames = 0;
    while (ball->state == 0 && frames < 60) {
        Frame();
        frames++;
    }
    EXPECT_EQ(ball->state, MagneticTurner_Proj_02::kStopped);
    EXPECT_EQ(Bursts(), 0u);
    EXPECT_FLOAT_EQ(ball->Warp()->scale.x, 1.5f);
    EXPECT_FLOAT_EQ(ball->hitPoint.x, ball->position.x);
}

// The ribbons: points on the ball's sphere in the strands' own frames, 30 either side, the
// two strands opposite; the frames tumble in opposite senses round the ball.
TEST_F(WarpBallTest, RibbonsAndFrames) {
    Make(1);
    MagneticTurner_Proj_02* ball = Ball(V(0, 100, 0), V(-500, 0, 0));
    gUpdateTimeDelta = 0.012f;
    Frame();
    // Due at 0, 0.005 and 0.01: three points, all at the same age.
    ASSERT_EQ(ball->strandA.LiveCount(), 3);
    const TrailPoint& a = ball->strandA.points[0];
    const TrailPoint& b = ball->strandB.points[0];
    const OrnVector3 p = (a.edgeA + a.edgeB) * 0.5f;
    EXPECT_NEAR(p.Magnitude(), 25.0f, 1e-3f);
    EXPECT_NEAR((a.edgeA - a.edgeB).Magnitude(), 60.0f, 1e-3f);
    const OrnVector3 q = (b.edgeA + b.edgeB) * 0.5f;
    EXPECT_NEAR((p + q).Magnitude(), 0.0f, 1e-3f);
    EXPECT_NEAR(a.v, 3.0f * 0.012f - 7.0f, 1e-5f);
    EXPECT_EQ(ball->strandA.followed, &ball->frameA);
    EXPECT_FLOAT_EQ(ball->frameA.GetTranslation().x, ball->position.x);
    Matrix expectA, expectB;
    expectA.SetIdentity();
    expectB.SetIdentity();
    expectA.SetRotationPYR(V(3.1f * 0.012f, 5.3f * 0.012f, 7.6f * 0.012f));
    expectB.SetRotationPYR(V(-3.1f * 0.012f, -5.3f * 0.012f, -7.6f * 0.012f));
    for (int r = 0; r < 3; r++)
        for (int c = 0; c < 3; c++) {
            EXPECT_NEAR(ball->frameA.m[r][c], expectA.m[r][c], 1e-5f);
            EXPECT_NEAR(ball->frameB.m[r][c], expectB.m[r][c], 1e-5f);
        }
}

} // namespace
} // namespace gadgettest
