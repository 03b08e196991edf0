// The sea creatures of "w5b" drawn as the game draws them, compared with a stored picture: the
// cuttlefish fading as it sinks after its third hit (both random generators seeded before its
// hit, so its bubbles and glow are the same in any order of tests).
#include "engine/core/math/random.h"
#include "engine/fx/animscript.h"
#include "game/enemies/cuttlefish.h"
#include "game/framework/projectilemessages.h"
#include "tests/game/levelpropspicture.h"

namespace {

class SeaRender : public LevelPropsPictureTest {
  protected:
    void LoadW5b() { LoadNumbered(8); }
};

TEST_F(SeaRender, CuttleFishFadingAsItSinks) {
    if (!RenderTest_OpenGL()) GTEST_SKIP() << "no OpenGL 3.3 context can be made";
    ASSERT_NO_FATAL_FAILURE(LoadW5b());
    CuttleFish* c = Find<CuttleFish>(824);
    ASSERT_NE(c, nullptr);
    ASSERT_NE(c->sub, nullptr) << "hits count only with the submarine in the level";
    c->hitPoints = 1;
    OrnRand_SetSeed(2024);
    viewSeed = 77;
    GameCollisionResult r{};
    r.owner = c;
    Message_ProjectileCollision hit;
    hit.id = kMsgProjectileCollision;
    hit.projectileKind = kProjectileSubmarinePulse;
    hit.result = &r;
    c->Message(&hit);
    ASSERT_EQ(c->GetState(), kCuttleDie);
    Frames(150);
    // A second and a half into its fade: some six tenths there.
    ASSERT_GT(c->deathTimer, 1.4f);
    ASSERT_LT(c->deathTimer, 1.6f);
    const OrnVector3 at = c->Position();
    Shoot(at + OrnVector3(450.0f, 150.0f, 450.0f), at + OrnVector3(0.0f, 60.0f, 0.0f),
          "game_enemy_cuttlefish_fading");
}

} // namespace
