// The venus trap of "w3a"'s east arena drawn as the game draws it, compared with stored
// pictures: the small trap gummed by the gum gun's shot, the goo on its model's gum nodes; and
// the grown trap carrying the hero in its jaws.
#include "game/enemies/venustrap.h"
#include "game/framework/projectilemessages.h"
#include "game/hero/dorvin.h"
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

// Six beams grow the trap; the hero stands 130 in front of it as it snaps: its jaws close on
// him and lift him, hanging from them, over its stem (the carry matrix on his model).
TEST_F(VenusRender, TheHeroInTheGrownTrapsJaws) {
    if (!RenderTest_OpenGL()) GTEST_SKIP() << "no OpenGL 3.3 context can be made";
    ASSERT_NO_FATAL_FAILURE(LoadNumbered(4));
    VenusTrap* v = Find<VenusTrap>(951);
    ASSERT_NE(v, nullptr);
    Dorvin* hero = gb.hero;
    ASSERT_NE(hero, nullptr);
    Frames(5);
    for (int i = 0; i < 6; i++) {
        Message_ProjectileCollision beam = ProjectileHitOfKind(kProjectileLightBeam);
        v->HandleProjectileCollision(&beam);
    }
    ASSERT_EQ(v->size, 1);
    Frames(70); // the growth's second
    ASSERT_NE(v->GetState(), kVenusGrow);
    const OrnVector3 at = v->Position();
    hero->SetPosition(at + OrnVector3(-130.0f, 0.0f, 0.0f), 1.5708f, nullptr);
    v->target = v->previousTarget = hero;
    v->SetState(kVenusGrab);
    int frames = 0;
    while (!v->holding && frames++ < 30)
        Frames(1);
    ASSERT_TRUE(v->holding);
    ASSERT_EQ(hero->GetState(), kDorvinVenusTrapGrab);
    Frames(30);
    // The bite's blink: a frame he is drawn in.
    for (int f = 0; f < 4 && !Dorvin_BlinkVisible(hero->invulnerableTime, hero->blinkCounter); f++)
        Frames(1);
    ASSERT_TRUE(Dorvin_BlinkVisible(hero->invulnerableTime, hero->blinkCounter));
    ASSERT_EQ(v->GetState(), kVenusGrab);
    // From the south, a little above the jaws.
    Shoot(at + OrnVector3(-60.0f, 260.0f, 520.0f), at + OrnVector3(-30.0f, 120.0f, 0.0f),
          "game_venus_jaws");
}

} // namespace
