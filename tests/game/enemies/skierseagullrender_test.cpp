// The security bot skier and the pecking seagull of "w3a"'s south-west arena drawn as the game
// draws them, compared with stored pictures: the first skier woken and running its loop, its
// surface and smoke trails behind it and its flames at the nozzle (the random sequences start
// as in a new process, so the flicker is the same every run), and the seagull walking its
// ledge.
#include <cmath>

#include "game/enemies/peckingseagull.h"
#include "game/enemies/securitybotskier.h"
#include "tests/game/levelpropspicture.h"

namespace {

class SkierSeagullRender : public LevelPropsPictureTest {
  protected:
    void LoadW3a() { LoadNumbered(4); }
};

TEST_F(SkierSeagullRender, SkierWithTrailsAndFlames) {
    if (!RenderTest_OpenGL()) GTEST_SKIP() << "no OpenGL 3.3 context can be made";
    ASSERT_NO_FATAL_FAILURE(LoadW3a());
    SecurityBotSkier* s = Find<SecurityBotSkier>(991);
    ASSERT_NE(s, nullptr);
    ASSERT_NE(s->fireMaterial, nullptr);
    ASSERT_GE(s->ruvPoint, 0);
    ASSERT_NE(s->piece, nullptr) << "the invention piece rides on it";
    // Woken as the driver wakes it: 51, then 35.
    OrnMessage activate{kMsgActivate};
    s->Message(&activate);
    OrnMessage start{kMsgSkierStart};
    s->Message(&start);
    Frames(75);
    ASSERT_EQ(s->GetState(), kSkierMove);
    ASSERT_GT(s->surfaceTrail.count, 1);
    ASSERT_GT(s->smokeTrail.count, 1);
    // Seen from behind and to its right, a little above, the trails running back toward the eye.
    const OrnVector3 at = s->movement.pos;
    const OrnVector3 heading = s->movement.vel * (1.0f / s->movement.vel.Magnitude());
    const OrnVector3 side(-heading.z, 0.0f, heading.x);
    Shoot(at - heading * 230.0f + side * 110.0f + OrnVector3(0.0f, 150.0f, 0.0f),
          at + OrnVector3(0.0f, 60.0f, 0.0f), "game_enemy_skier_trails_flames");
}

TEST_F(SkierSeagullRender, SeagullMidWalk) {
    if (!RenderTest_OpenGL()) GTEST_SKIP() << "no OpenGL 3.3 context can be made";
    ASSERT_NO_FATAL_FAILURE(LoadW3a());
    PeckingSeagull* g = Find<PeckingSeagull>(993);
    ASSERT_NE(g, nullptr);
    const OrnVector3 start = g->GetPos();
    Frames(90);
    ASSERT_EQ(g->GetState(), kSeagullMove);
    const OrnVector3 at = g->GetPos();
    EXPECT_GT(std::fabs(at.x - start.x), 20.0f) << "walked along its ledge";
    // From the south, in front of the ledge's edge, at the bird's height.
    Shoot(at + OrnVector3(60.0f, 40.0f, 170.0f), at + OrnVector3(0.0f, 15.0f, 0.0f),
          "game_enemy_seagull_walk");
}

} // namespace
