// The hero as the demo level makes him from the built disc, drawn as the game draws the level
// and compared with stored pictures: standing with his blob shadows, his action icon with its
// three atoms over his head, and both phases of his blink (hidden with only his shadows left,
// and shown).
#include "engine/render/model.h"
#include "engine/render/view.h"
#include "game/camera/gamecamera.h"
#include "game/framework/gameglobals.h"
#include "game/hero/dorvin.h"
#include "tests/game/renderfixture.h"

namespace {

class DorvinRender : public DemoLevelPictureTest {
  protected:
    // The level drawn from `offset` beside the hero's feet, looking at the point `look` above
    // them.
    void ShootHero(const OrnVector3& offset, float look, const char* picture) {
        const OrnVector3 feet = gb.hero->GetPosition();
        Shoot(feet + offset, feet + OrnVector3(0.0f, look, 0.0f), picture);
    }
};

TEST_F(DorvinRender, ShadowsActionIconAndBlink) {
    if (!RenderTest_OpenGL()) GTEST_SKIP() << "no OpenGL 3.3 context can be created";
    ASSERT_NO_FATAL_FAILURE(LoadLevelToDraw());
    ASSERT_NE(gb.hero, nullptr);
    ASSERT_NE(gb.hero->model, nullptr);
    ASSERT_NE(gb.camera, nullptr);
    ASSERT_NE(gb.dropShadow, nullptr);
    ASSERT_NE(gb.hero->lifeRings, nullptr);
    // A second of idling at 60 updates a second: the pose and the shadows settle.
    gUpdateTimeDelta = 1.0f / 60.0f;
    for (int i = 0; i < 60; i++)
        LevelFixture_Update();
    const OrnVector3 side(-130.0f, 100.0f, 190.0f);

    // Standing, from his front-left: the figure and the blobs under his feet, hands and chest.
    gb.hero->invulnerableTime = 0.0f;
    gb.hero->actionIconTime = 0.0f;
    ShootHero(side, 55.0f, "game_hero_shadows");

    // The action icon at full strength, 150 above his feet, its atoms on its first three nodes.
    gb.hero->actionIconTime = 1.0f;
    ShootHero(OrnVector3(0.0f, 170.0f, 260.0f), 130.0f, "game_hero_action_icon");
    gb.hero->actionIconTime = 0.0f;

    // The blink: above one second left his counter's bit 2 hides him (his shadows stay); below
    // it bit 1 decides, so the same counter shows him.
    gb.hero->blinkCounter = 2;
    gb.hero->invulnerableTime = 1.5f;
    ShootHero(side, 55.0f, "game_hero_blink_hidden");
    gb.hero->invulnerableTime = 0.5f;
    ShootHero(side, 55.0f, "game_hero_blink_shown");
    gb.hero->invulnerableTime = 0.0f;
}

} // namespace
