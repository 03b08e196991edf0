// The rope and the zip line of "w2a" drawn as the game draws the level, compared with stored
// pictures: the rope bent by a push, curling towards its free end, and the zip line's ribbons
// with its trolley ridden a second down the line, its wheel turned. Both are stepped by hand,
// the generators seeded before each picture.
#include "game/framework/gamecodes.h"
#include "game/framework/heromessages.h"
#include "game/vehicles/flyingfox.h"
#include "game/vehicles/ropeprop.h"
#include "tests/game/levelpropspicture.h"

namespace {

class RopesRender : public LevelPropsPictureTest {
  protected:
    void Picture(const OrnVector3& eye, const OrnVector3& look, const char* picture) {
        PictureSeeds::Seed(1618, 2718);
        Shoot(eye, look, picture);
    }
};

TEST_F(RopesRender, TheRopeBentByAPushAndTheZipLineWithItsTrolley) {
    if (!RenderTest_OpenGL()) GTEST_SKIP() << "no OpenGL 3.3 context can be made";
    ASSERT_NO_FATAL_FAILURE(LoadNumbered(kLevelW2a));
    auto* rope = Find<RopeProp>(71);
    auto* fox = Find<FlyingFox>(102);
    ASSERT_TRUE(rope && fox);
    ASSERT_NE(rope->points, nullptr);
    ASSERT_NE(rope->descriptor->material, nullptr);
    const FlyingFoxDescriptor* foxType = fox->Type();
    ASSERT_TRUE(fox->Working());
    ASSERT_NE(foxType->foxModel, nullptr);
    ASSERT_NE(foxType->ropeMaterial, nullptr);
    EXPECT_GE(foxType->wheelSubObject, 0);
    EXPECT_EQ(foxType->classMask, 36u);

    // The rope, 260 long from 330 up, pushed lightly towards +z and left to swing for a sixth of
    // a second: its free end has gone towards +z, the rope curling more towards it.
    EXPECT_NEAR(rope->points[0].position.y, 260.0f, 1e-3f);
    Message_ApplySwingForce push;
    push.id = kMsgApplySwingForce;
    push.force = OrnVector3(0.0f, 0.0f, 5.0f);
    rope->Message(&push);
    for (int i = 0; i < 10; i++)
        rope->Update();
    const OrnVector3 freeEnd = rope->drawMatrix.TransformPoint(rope->points[31].position);
    const OrnVector3 middle = rope->drawMatrix.TransformPoint(rope->points[16].position);
    EXPECT_GT(freeEnd.z, -880.0f + 100.0f);
    EXPECT_GT(freeEnd.y, 70.0f);
    EXPECT_GT(freeEnd.z + 880.0f, 3.0f * (middle.z + 880.0f));
    const OrnVector3 anchor = rope->drawMatrix.TransformPoint(rope->points[0].position);
    EXPECT_NEAR(anchor.y, 330.0f, 1e-3f);
    Picture(OrnVector3(550.0f, 180.0f, -820.0f), OrnVector3(850.0f, 200.0f, -860.0f),
            "game_vehicles_rope_bent");

    // The zip line ridden for a second from its rest.
    fox->Attach();
    for (int i = 0; i < 60; i++)
        fox->Update();
    EXPECT_NEAR(fox->speed, 500.0f, 1.0f);
    fox->Detach();
    const OrnVector3 trolley = fox->CalcRopePos(fox->position);
    Picture(trolley + OrnVector3(80.0f, 60.0f, 300.0f), trolley + OrnVector3(0.0f, -20.0f, 0.0f),
            "game_vehicles_zipline_trolley");
}

} // namespace
