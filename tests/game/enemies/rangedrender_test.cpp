// The ranged enemies of "w3a" drawn as the game draws them, compared with stored pictures: the
// witch doctor frozen in its ice block by its own dust, and the lava dragon's stream of fire
// (its flames from seeded generators).
#include "engine/core/math/random.h"
#include "game/enemies/lavadragon.h"
#include "game/enemies/witchdoctor.h"
#include "game/framework/projectilemessages.h"
#include "game/props/breakables/shatterable.h"
#include "tests/game/levelpropspicture.h"

namespace {

class RangedRender : public LevelPropsPictureTest {
  protected:
    void LoadW3a() { LoadNumbered(4); }
};

TEST_F(RangedRender, DoctorInItsIceBlock) {
    if (!RenderTest_OpenGL()) GTEST_SKIP() << "no OpenGL 3.3 context can be made";
    ASSERT_NO_FATAL_FAILURE(LoadW3a());
    WitchDoctor* w = Find<WitchDoctor>(930);
    ASSERT_NE(w, nullptr);
    ASSERT_NE(w->iceBlock, nullptr) << "the level's ICEBLOCK type";
    Frames(10);
    Message_ProjectileCollision dust;
    dust.id = kMsgProjectileCollision;
    dust.projectileKind = kProjectileSleepDust;
    w->HandleProjectileCollision(&dust);
    ASSERT_TRUE(w->Paralyzed());
    Frames(10);
    EXPECT_FALSE(w->iceBlock->groupMask & kGroupDisabled);
    // From in front of it (it faces south), a little to its right and above.
    const OrnVector3 at = w->GetPosition();
    Shoot(at + OrnVector3(-90.0f, 170.0f, 300.0f), at + OrnVector3(0.0f, 90.0f, 0.0f),
          "game_enemy_witchdoctor_ice");
}

TEST_F(RangedRender, DragonBreathesFire) {
    if (!RenderTest_OpenGL()) GTEST_SKIP() << "no OpenGL 3.3 context can be made";
    ASSERT_NO_FATAL_FAILURE(LoadW3a());
    LavaDragon* d = Find<LavaDragon>(934);
    ASSERT_NE(d, nullptr);
    ASSERT_NE(d->Type()->fire, nullptr);
    ASSERT_NE(gb.fireBreathParticleSystem, nullptr);
    Frames(5);
    OrnRand_SetSeed(4401);
    viewSeed = 4402;
    // Held in its pose, breathing along its facing for half a second.
    d->updating = false;
    d->targetDir = d->Facing();
    for (int i = 0; i < 30; i++) {
        d->BreatheFire();
        Frames(1);
    }
    EXPECT_GT(d->Type()->fire->LiveCount(), 20);
    const OrnVector3 at = d->GetPosition();
    const OrnVector3 side(d->targetDir.z, 0.0f, -d->targetDir.x);
    Shoot(at + side * 420.0f + d->targetDir * 150.0f + OrnVector3(0.0f, 200.0f, 0.0f),
          at + d->targetDir * 150.0f + OrnVector3(0.0f, 130.0f, 0.0f), "game_enemy_dragon_fire");
}

} // namespace
