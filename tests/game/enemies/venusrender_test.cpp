// The venus trap of "w3a"'s east arena drawn as the game draws it, compared with a stored
// picture: the small trap gummed by the gum gun's shot, the goo on its model's gum nodes.
#include "game/enemies/venustrap.h"
#include "game/framework/projectilemessages.h"
#include "tests/game/levelpropspicture.h"

namespace {

class VenusRender : public LevelPropsPictureTest {};

TEST_F(VenusRender, GumOnTheSmallTrap) {
    if (!RenderTest_OpenGL()) GTEST_SKIP() << "no OpenGL 3.3 context can be made";
    ASSERT_NO_FATAL_FAILURE(LoadNumbered(4));
    VenusTrap* v = Find<VenusTrap>(951);
    ASSERT_NE(v, nullptr);
    Frames(5);
    Message_ProjectileCollision shot = ProjectileHitOfKind(kProjectileGum);
    v->HandleProjectileCollision(&shot);
    ASSERT_EQ(v->GetState(), kVenusGummed);
    Frames(10);
    EXPECT_TRUE(v->gum.IsActive());
    // From the west, where the arena's run brings the hero, a little above its head.
    const OrnVector3 at = v->Position();
    Shoot(at + OrnVector3(-190.0f, 170.0f, 60.0f), at + OrnVector3(0.0f, 100.0f, 0.0f),
          "game_venus_gummed");
}

} // namespace
