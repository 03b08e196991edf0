// The action figures of "w2c" drawn as the game draws them, compared with stored pictures: three
// clinging to the hero, one on each of his spots; one appearing in the boss's hand, half faded
// in; and one breaking into its shatter model's pieces.
#include "engine/fx/shatter.h"
#include "game/bosses/zorvan.h"
#include "game/hero/dorvin.h"
#include "tests/game/levelpropspicture.h"

namespace {

class ZorVanRender : public LevelPropsPictureTest {
  protected:
    ZorVan* Find(int id) { return LevelPropsPictureTest::Find<ZorVan>(id); }
    // The figure in its attack with the sub-state forced (the sub-state machine runs in Attack).
    static void Into(ZorVan* f, int sub) {
        f->SetState(kEnemyAttack, true);
        f->SetSubState(sub, true);
        ASSERT_EQ(f->SubState(), sub);
    }
    void ShootFigure(ZorVan* f, const char* picture) {
        const OrnVector3 at = f->GetPosition();
        Shoot(at + OrnVector3(-90.0f, 60.0f, 110.0f), at + OrnVector3(0.0f, 20.0f, 0.0f), picture);
    }
};

TEST_F(ZorVanRender, ClingSummonAndShatter) {
    if (!RenderTest_OpenGL()) GTEST_SKIP() << "no OpenGL 3.3 context can be made";
    ASSERT_NO_FATAL_FAILURE(LoadNumbered(3));
    ZorVan* figures[5];
    for (int i = 0; i < 5; i++) {
        figures[i] = Find(40 + i);
        ASSERT_NE(figures[i], nullptr) << 40 + i;
    }
    ASSERT_NE(gb.hero, nullptr);
    Frames(5);
    ZorVanClingData* cling = ZorVan_HeroCling();
    ASSERT_NE(cling, nullptr);

    // Three leap on, each at the spot it reserved, and hang on to it (the hero's update places
    // them on his nodes). The fourth and the ledge figure are kept out of it.
    figures[3]->Disable();
    figures[4]->Disable();
    for (int i = 0; i < 3; i++) {
        Into(figures[i], kZorVanAttackIdle);
        ASSERT_TRUE(cling->ReserveSpot(figures[i]));
        ASSERT_NO_FATAL_FAILURE(Into(figures[i], kZorVanCling));
        ASSERT_TRUE(cling->AddZorVan(figures[i]));
    }
    Frames(20);
    ASSERT_EQ(cling->GetZorVanCount(), 3);
    for (int spot = 0; spot < kZorVanSpots; spot++)
        EXPECT_NE(cling->clinging[spot], nullptr) << spot;
    const OrnVector3 hero = gb.hero->GetPosition();
    Shoot(hero + OrnVector3(130.0f, 110.0f, -160.0f), hero + OrnVector3(0.0f, 50.0f, 0.0f),
          "game_zorvan_cling");

    // The ledge figure appearing as in the boss's hand: half a second into its second-long
    // fade in.
    figures[4]->Enable();
    figures[4]->summon = 1;
    figures[4]->SetState(kEnemyAttack, true);
    ASSERT_EQ(figures[4]->SubState(), kZorVanSummon);
    Frames(30);
    EXPECT_NEAR(figures[4]->fade, 0.5f, 0.05f);
    ShootFigure(figures[4], "game_zorvan_summon");

    // The fourth breaking: its pieces a tenth of a second after the burst, the figure gone.
    figures[3]->Enable();
    ASSERT_NO_FATAL_FAILURE(Into(figures[3], kZorVanShatter));
    ASSERT_NE(figures[3]->shatter, nullptr);
    Frames(6);
    EXPECT_TRUE(figures[3]->shatter->active);
    ShootFigure(figures[3], "game_zorvan_shatter");
}

} // namespace
