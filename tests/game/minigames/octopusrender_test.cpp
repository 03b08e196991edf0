// The giant octopus of "w5b" drawn as the game draws it in its cave, compared with a stored
// picture: one arm flashing green at a hit, one wounded arm gone green by two thirds, the
// other two healthy and dark grey.
#include "game/minigames/giantsquid.h"
#include "tests/game/levelpropspicture.h"

namespace {

class OctopusRender : public LevelPropsPictureTest {};

TEST_F(OctopusRender, FlashingAndWoundedArms) {
    if (!RenderTest_OpenGL()) GTEST_SKIP() << "no OpenGL 3.3 context can be made";
    ASSERT_NO_FATAL_FAILURE(LoadNumbered(8));
    auto* octopus = Find<MGOctopus>(851);
    ASSERT_NE(octopus, nullptr);
    Frames(2);
    octopus->Restart();
    // Arm 3 (upper +X) down to 5 of its 15 hits; two seconds of draws bring its colour to
    // (0.2, 2/3, 0.2), the others' to the healthy dark grey. Then a hit on arm 1 (upper -X):
    // the next draw flashes it green and clears the flash.
    octopus->armHealth[2] = 5;
    for (int i = 0; i < 120; i++)
        octopus->Draw();
    EXPECT_NEAR(octopus->armColours[2].y, 2.0f / 3.0f, 0.02f);
    EXPECT_NEAR(octopus->armColours[0].y, 0.2f, 0.02f);
    octopus->armHit[0] = true;
    PictureSeeds::Seed(2718, 3141);
    Shoot(OrnVector3(8500.0f, -2000.0f, -2200.0f), OrnVector3(8500.0f, -2600.0f, 3000.0f),
          "game_minigames_octopus_arms");
    EXPECT_FALSE(octopus->armHit[0]) << "the flash lasts one draw";
    EXPECT_EQ(octopus->armColours[0].y, 1.0f);
}

} // namespace
