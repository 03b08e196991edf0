// The melee enemies of "w3a"'s north arena drawn as the game draws them, compared with stored
// pictures: the hatted ninja with his hat on his head and his broom in his hand, and the bully
// without and with his sunglasses (the skin's alias: the sunglassed bully wears "a_bully2").
#include "game/enemies/bully01.h"
#include "game/enemies/ninja03.h"
#include "game/props/movers/throwableprop.h"
#include "tests/game/levelpropspicture.h"

namespace {

class MeleeRender : public LevelPropsPictureTest {
  protected:
    void LoadW3a() { LoadNumbered(4); }
};

TEST_F(MeleeRender, NinjaWithHatAndBroomInHand) {
    if (!RenderTest_OpenGL()) GTEST_SKIP() << "no OpenGL 3.3 context can be made";
    ASSERT_NO_FATAL_FAILURE(LoadW3a());
    Ninja03* n = Find<Ninja03>(910);
    ASSERT_NE(n, nullptr);
    ASSERT_NE(n->hat, nullptr);
    ASSERT_NE(n->broom, nullptr);
    Frames(10);
    ASSERT_TRUE(n->hatOnHead);
    ASSERT_EQ(n->broom->GetState(), kThrowableIdle);
    // From in front of him (he faces south), a little to his right and above.
    const OrnVector3 at = n->GetPosition();
    Shoot(at + OrnVector3(-70.0f, 130.0f, 230.0f), at + OrnVector3(0.0f, 85.0f, 0.0f),
          "game_enemy_ninja_hat_broom");
}

TEST_F(MeleeRender, BullyWithoutAndWithSunglasses) {
    if (!RenderTest_OpenGL()) GTEST_SKIP() << "no OpenGL 3.3 context can be made";
    ASSERT_NO_FATAL_FAILURE(LoadW3a());
    struct Case {
        int id;
        bool sunglasses;
        const char* picture;
    } cases[] = {{912, false, "game_enemy_bully_plain"},
                 {913, true, "game_enemy_bully_sunglasses"}};
    Frames(10);
    for (const Case& c : cases) {
        Bully01* b = Find<Bully01>(c.id);
        ASSERT_NE(b, nullptr) << c.id;
        ASSERT_EQ(b->sunglasses, c.sunglasses) << c.id;
        ASSERT_NE(b->ball, nullptr) << c.id;
        const OrnVector3 at = b->GetPosition();
        Shoot(at + OrnVector3(-60.0f, 110.0f, 200.0f), at + OrnVector3(0.0f, 80.0f, 0.0f),
              c.picture);
    }
}

} // namespace
