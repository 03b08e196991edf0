// The base enemies of "w3a" drawn as the game draws them, compared with stored pictures: the
// patroller in its hit flash, the enemy on the block half faded two seconds into its fade with
// the glow rising from its nodes, and the woken one gummed.
#include <cmath>

#include "game/enemies/enemy.h"
#include "game/framework/projectilemessages.h"
#include "tests/game/levelpropspicture.h"

namespace {

class EnemyRender : public LevelPropsPictureTest {
  protected:
    // The disc mounted, the render state started and "w3a" loaded as the game loads it.
    void LoadW3a() { LoadNumbered(4); }
    Enemy* Find(int id) { return LevelPropsPictureTest::Find<Enemy>(id); }
    void ShootEnemy(Enemy* e, const char* picture) {
        const OrnVector3 at = e->GetPosition();
        Shoot(at + OrnVector3(170.0f, 110.0f, 190.0f), at + OrnVector3(0.0f, 60.0f, 0.0f), picture);
    }
};

TEST_F(EnemyRender, FlashFadeAndGum) {
    if (!RenderTest_OpenGL()) GTEST_SKIP() << "no OpenGL 3.3 context can be made";
    ASSERT_NO_FATAL_FAILURE(LoadW3a());
    Enemy* patroller = Find(40);
    Enemy* sleeper = Find(41);
    Enemy* edge = Find(42);
    ASSERT_TRUE(patroller && sleeper && edge);
    ASSERT_NE(gb.lightParticleSystem, nullptr);
    Frames(5);

    // The flash at its greenest: a quarter turn of its cosine.
    patroller->hitFlashTimer = 1.5707964f;
    ShootEnemy(patroller, "game_enemy_flash");

    // Two seconds into the fade (a second at full strength, then the fade): half faded, the
    // glow rising round it.
    edge->SetState(kEnemyDeath, false);
    Frames(180);
    EXPECT_NEAR(edge->deathTimer, 2.0f, 0.02f);
    ShootEnemy(edge, "game_enemy_fade");

    // The sleeper woken and gummed: the gum clip, the blobs on its nodes.
    OrnMessage wake{51};
    sleeper->Message(&wake);
    Message_ProjectileCollision gum;
    gum.id = kMsgProjectileCollision;
    gum.projectileKind = kProjectileGum;
    sleeper->HandleProjectileCollision(&gum);
    ASSERT_EQ(sleeper->GetState(), kEnemyGummed);
    Frames(20);
    ShootEnemy(sleeper, "game_enemy_gummed");
}

} // namespace
