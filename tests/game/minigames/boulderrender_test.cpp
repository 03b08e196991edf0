// The boulder game's actors in "w3b" drawn as the game draws the level, compared with stored
// pictures: the middle lane's boulder in mid-roll down the slope in its dust, then shattered
// there (its fragments, sparks and fire); and a dragon fading in at a spawn point beside the
// companion's path. Stepped by hand, the generators seeded before each picture.
#include "game/framework/gamecodes.h"
#include "game/minigames/boulder.h"
#include "tests/game/levelpropspicture.h"

namespace boulderrendertest {

class BoulderRender : public LevelPropsPictureTest {
  protected:
    // The level updates the props near its active point (the view's place, set as it draws):
    // put it at the zone, where the game's camera is in play.
    void NearTheZone() { gb.sceneManager->SetActivePoint(OrnVector3(10600.0f, 300.0f, 0.0f)); }
};

TEST_F(BoulderRender, ABoulderInMidRollAndItsShatter) {
    if (!RenderTest_OpenGL()) GTEST_SKIP() << "no OpenGL 3.3 context can be made";
    ASSERT_NO_FATAL_FAILURE(LoadNumbered(kLevelW3b));
    auto* boulder = Find<RollingBoulder>(1206);
    ASSERT_NE(boulder, nullptr);
    ASSERT_TRUE(boulder->HasPath());
    ASSERT_NE(boulder->shatter, nullptr);
    NearTheZone();
    boulder->Enable();
    boulder->Reset();
    Frames(2);
    ASSERT_EQ(boulder->state, kBoulderReady);
    boulder->state = kBoulderRolling;
    PictureSeeds::Seed(1618, 2718);
    Frames(40);
    ASSERT_EQ(boulder->state, kBoulderRolling);
    EXPECT_GT(boulder->progress, 0.2f);
    EXPECT_LT(boulder->progress, 0.3f);
    const OrnVector3 at = boulder->pos;
    // From the south of the lane, a little above, the slope running down to the left.
    const OrnVector3 eye = at + OrnVector3(100.0f, 250.0f, 700.0f);
    const OrnVector3 look = at + OrnVector3(-100.0f, 0.0f, 0.0f);
    Shoot(eye, look, "game_boulder_rolling");
    boulder->Break();
    ASSERT_EQ(boulder->state, kBoulderBroken);
    Frames(8);
    Shoot(eye, look, "game_boulder_shatter");
}

TEST_F(BoulderRender, ADragonFadingIn) {
    if (!RenderTest_OpenGL()) GTEST_SKIP() << "no OpenGL 3.3 context can be made";
    ASSERT_NO_FATAL_FAILURE(LoadNumbered(kLevelW3b));
    auto* dragon = Find<MGDragon>(1209);
    ASSERT_NE(dragon, nullptr);
    NearTheZone();
    dragon->Enable();
    dragon->Reset();
    ASSERT_TRUE(dragon->Spawn(3, true));
    PictureSeeds::Seed(1618, 2718);
    Frames(30); // half a second of its second-long fade
    ASSERT_EQ(dragon->state, kDragonAppearing);
    EXPECT_NEAR(dragon->alpha, 0.5f, 0.02f);
    const OrnVector3 at = dragon->shownPos;
    EXPECT_NEAR(at.x, 8800.0f, 1.0f);
    EXPECT_NEAR(at.z, 0.0f, 1.0f);
    // From the east, across the companion's path, a little above its head.
    Shoot(at + OrnVector3(450.0f, 220.0f, 150.0f), at + OrnVector3(0.0f, 80.0f, 0.0f),
          "game_boulder_dragon_fading_in");
}

} // namespace boulderrendertest
