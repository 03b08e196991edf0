// Fireflies in a field built in the test: the strip's frame over the clock, the start, the
// rate and the count (the first second's frames of 0 and below, a type without frames), new
// targets every 1 to 3 s, and the sinking and hiding states entered directly.
#include <gtest/gtest.h>

#include "game/critters/firefly.h"
#include "tests/game/critters/critterfixture.h"

namespace {

using namespace crittertest;

const char kCorner[] = "critterCount = 1\npos = 0 100 0\nscale = 400 200 400\n";

class Glow : public CritterWorld {
  protected:
    CritterFieldParticle<Firefly>* Swarm(const std::string& type = "") {
        return Species<Firefly, CritterFieldParticle<Firefly>>("CLS_CritterFieldFirefly", type,
                                                               kCorner);
    }
};

TEST_F(Glow, TheFrameRunsThroughTheStripFromOne) {
    auto* f = Swarm();
    Firefly& g = f->Critters()[0];
    CritterFieldDescriptor* d = f->GetDescriptor();
    struct Case {
        float clock, start;
        int fps, count;
        int want;
    } cases[] = {
        {0.0f, 0.0f, 8, 4, 1},
        {0.124f, 0.0f, 8, 4, 1},
        {0.126f, 0.0f, 8, 4, 2},
        {0.49f, 0.0f, 8, 4, 4},
        {0.51f, 0.0f, 8, 4, 1},
        {10.3f, 10.0f, 8, 4, 3},
        {2.0f, 0.0f, 1, 3, 3},
        {3.0f, 0.0f, 1, 3, 1},
        // Before the start (the first second after loading): 0 and below, as the remainder
        // with the sign of the frame number gives them.
        {0.0f, 0.1f, 8, 4, 1},
        {0.0f, 0.2f, 8, 4, 0},
        {0.0f, 0.45f, 8, 4, -2},
        {0.0f, 0.9f, 8, 4, -2},
        // No frames: frame 1; no rate: the first frame.
        {5.0f, 0.0f, 8, 0, 1},
        {5.0f, 0.0f, 8, -3, 1},
        {5.0f, 0.0f, 0, 4, 1},
        // A negative rate runs the strip backwards through the same values.
        {0.2f, 0.0f, -8, 4, 0},
    };
    for (const Case& c : cases) {
        gb.levelTime = c.clock;
        g.animationStart = c.start;
        d->materialFPS = c.fps;
        d->materialFrameCount = c.count;
        EXPECT_EQ(g.GetAnimationFrame(), c.want)
            << c.clock << " " << c.start << " " << c.fps << " " << c.count;
    }
}

TEST_F(Glow, ItPicksANewPointOfTheFieldEveryOneToThreeSeconds) {
    auto* f = Swarm();
    Firefly& g = f->Critters()[0];
    EXPECT_EQ(g.GetState(), kFireflyFlying);
    EXPECT_TRUE(g.GetVisible());
    EXPECT_GE(g.animationStart, 0.0f);
    EXPECT_LT(g.animationStart, 1.0f);
    float timer = g.timer;
    int changes = 0;
    for (int i = 0; i < 30 * 20; i++) {
        Frame(f);
        if (g.timer == timer) continue;
        const float wait = g.timer - gb.levelTime;
        EXPECT_GE(wait, 1.0f - 1e-4f);
        EXPECT_LT(wait, 3.0f + 1e-4f);
        const OrnVector4& t = g.movement.GetNextPoint();
        const OrnVector3 q = f->localToWorldInverse.TransformPoint(V(t.x, t.y, t.z));
        EXPECT_LE(std::fabs(q.x), 0.5f + 1e-4f);
        EXPECT_LE(std::fabs(q.y), 0.5f + 1e-4f);
        EXPECT_LE(std::fabs(q.z), 0.5f + 1e-4f);
        timer = g.timer;
        changes++;
    }
    EXPECT_GE(changes, 6);
    EXPECT_LE(changes, 20);
}

TEST_F(Glow, HitItSinksBelowTheFloorHidesAndComesBackWhenTheHeroHasGone) {
    MeshBuilder b;
    b.Floor(-1000, -1000, 1000, 1000, 20);
    Begin(b);
    auto* f = Swarm("maxSpeed = 30\nturnSpeed = 12\nyDampeningFactor = 4\nsmoothTime = 0.1\n");
    Firefly& g = f->Critters()[0];
    PlaceHero(g.GetPosition() + V(100, 0, 0));
    g.fsm.SetState(&g, kFireflyWeaponHit);
    EXPECT_NEAR(g.movement.GetNextPoint().y, 10.0f, 1e-3f) << "10 below the floor";
    int frames = 0;
    while (g.GetState() == kFireflyWeaponHit && frames < 30 * 30) {
        Frame(f);
        frames++;
    }
    ASSERT_EQ(g.GetState(), kFireflyHide);
    EXPECT_LT(g.GetPosition().y, 30.0f);
    EXPECT_FALSE(g.GetVisible());
    // Hidden while he is within 800; back, somewhere new in the field, once he is 800 away.
    const OrnVector3 hidden = g.GetPosition();
    PlaceHero(hidden + V(0, 0, 799));
    for (int i = 0; i < 30; i++)
        Frame(f);
    EXPECT_EQ(g.GetState(), kFireflyHide);
    PlaceHero(hidden + V(0, 0, 800));
    Frame(f);
    EXPECT_EQ(g.GetState(), kFireflyFlying);
    EXPECT_TRUE(g.GetVisible());
    EXPECT_FALSE(Near(g.GetPosition(), hidden, 1.0f));
}

} // namespace
