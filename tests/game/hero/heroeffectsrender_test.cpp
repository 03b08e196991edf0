// The hero's and the companion's ability effects on the demo disc's level "w2a", drawn as the
// game draws the level and compared with stored pictures: the companion's shield round the
// hero with its sparkle, the gum bubble round him, his rings as he wades through the pool, and
// the companion blown into fragments with its fire, dust and shock-wave ring. The particle
// systems are the test's own (made by their factory rows, with the disc's materials), updated
// and drawn after the level; the generators are seeded and every frame lasts 1/60 s.
#include <algorithm>

#include "engine/fx/shatter.h"
#include "engine/input/nyxinput.h"
#include "engine/render/model.h"
#include "engine/render/view.h"
#include "game/camera/gamecamera.h"
#include "game/effects/gameparticles.h"
#include "game/effects/ripple.h"
#include "game/framework/gameglobals.h"
#include "game/hero/dorvin.h"
#include "game/hero/rusko.h"
#include "tests/game/renderfixture.h"

namespace {

const float kFrame = 1.0f / 60.0f;
const int kShieldButton = 11;

class HeroEffectsRender : public DemoLevelPictureTest {
  protected:
    void SetUp() override {
        seeds.Save();
        savedInput = gb.input;
        savedNullInput = gb.nullInput;
        DemoLevelPictureTest::SetUp();
    }
    void TearDown() override {
        // The test's own props go before the level that their heap lies over.
        if (companionLoaded) companion.Deinit();
        systems.Release();
        // The pad is the fixture's and goes with it.
        gb.input = savedInput;
        gb.nullInput = savedNullInput;
        DemoLevelPictureTest::TearDown();
        seeds.Restore();
    }
    // The level loaded (with the render state started for drawing when `draw`) and the test's
    // pad in hand; the generators are seeded after the load.
    void Load(bool draw = true) {
        ASSERT_NO_FATAL_FAILURE(LoadLevelToDraw(draw));
        ASSERT_NE(gb.hero, nullptr);
        ASSERT_NE(gb.camera, nullptr);
        gb.input = &pad;
        gb.nullInput = &none;
        gb.playerControlEnabled = true;
        gb.gameStateData.SetDorvinCurrentHealth(3);
        gb.gameStateData.SetDorvinCurrentLives(3);
        PictureSeeds::Seed(2468, 1357, kFrame);
    }
    // Frames of the level with the pad's buttons as given (held this frame), and of the
    // test's particle systems.
    void Frames(int n, std::initializer_list<int> held = {}) {
        for (int i = 0; i < n; i++) {
            for (int b = 0; b < kNyxInputButtons; b++) {
                pad.previous[b] = pad.current[b];
                pad.current[b] = 0.0f;
            }
            for (int b : held)
                pad.current[b] = 1.0f;
            LevelFixture_Update();
            systems.Update();
        }
    }
    // The companion beside the hero, its shatter copy (the demo's breakable box: the disc has
    // no companion figure) made as it makes its own, at rest until the blast; then a third of
    // a second of following.
    void LoadCompanion() {
        companionType.Init();
        companionType.upVel = 350.0f;
        companionType.power = 250.0f;
        companionType.spinRate = 6.0f;
        companionType.gravity = 1000.0f;
        companionType.bounce = 0.4f;
        companionType.life = 2.0f;
        companion.descriptor = &companionType;
        companion.Init();
        companion.movement.startPos = gb.hero->GetPosition() + OrnVector3(250.0f, 0.0f, 0.0f);
        companion.LoadDone();
        companionLoaded = true;
        companion.shatterModel = Model::Create("demo_breakable", nullptr);
        ASSERT_NE(companion.shatterModel, nullptr);
        companion.shatter = NyxShatter_Add(companion.shatterModel, companionType.gravity,
                                           companionType.bounce, companionType.life, 0.0f);
        ASSERT_NE(companion.shatter, nullptr);
        companion.shatter->active = 0;
        for (int i = 0; i < 20; i++) {
            Frames(1);
            companion.Update();
        }
    }
    // Play dead with no direction held: the companion blows up in its first update.
    void BlowUp() {
        // Without a figure the companion has no matrix to copy onto its shatter copy as it
        // plays dead: the copy is placed where it stands.
        Matrix& copy = companion.shatterModel->placement;
        copy.SetIdentity();
        copy.SetTranslation(companion.GetPosition());
        companion.shatterModel->SetLocalToWorldDirty();
        gb.gameStateData.SetControlConfig(0);
        gb.gameStateData.SetBatteryPower(100);
        Message_PlayDead ask;
        ask.id = kMsgPlayDead;
        companion.Message(&ask);
        ASSERT_TRUE(ask.reply);
        companion.Update();
        ASSERT_EQ(companion.GetState(), kRuskoShatter);
        ASSERT_EQ(companion.drawWhole, 0);
    }
    // The level drawn from `eye` looking at `look`, then the test's systems over it.
    void Shoot(const OrnVector3& eye, const OrnVector3& look, const char* picture) {
        DrawLevel(eye, look);
        if (companionLoaded) companion.Draw();
        systems.Draw();
        RenderTest_Compare(RenderTest_Capture(), picture);
    }

    PictureSeeds seeds;
    RowProps systems;
    NyxInput pad{}, none{};
    NyxInput* savedInput = nullptr;
    NyxInput* savedNullInput = nullptr;
    RuskoDescriptor companionType{};
    Rusko companion{};
    bool companionLoaded = false;
};

// Held for two thirds of a second: the shield fades up to its 0.4 round the hero, spinning,
// and a blocked hit's sparkle (set going for the last half of it) rings him in blue.
TEST_F(HeroEffectsRender, ShieldWithItsSparkle) {
    if (!RenderTest_OpenGL()) GTEST_SKIP() << "no OpenGL 3.3 context can be created";
    ASSERT_NO_FATAL_FAILURE(Load());
    Dorvin& hero = *gb.hero;
    ASSERT_NE(hero.shield.model, nullptr) << "no shield model on the disc";
    gb.ruskoShieldParticleSystem =
        systems.Make<RuskoShieldParticleSystem>("CLS_RuskoShieldParticleSystem", "fx_shield");
    ASSERT_NE(gb.ruskoShieldParticleSystem, nullptr);
    gb.gameStateData.SetRuskoUpgradeCollected(0, true);
    gb.gameStateData.SetBatteryPower(100);
    Frames(20, {kShieldButton});
    hero.shield.flashTime = 2.0f;
    Frames(20, {kShieldButton});
    ASSERT_TRUE(hero.shield.active);
    EXPECT_GT(hero.shield.model->colour.w, 0.38f);
    EXPECT_LT(gb.gameStateData.GetBatteryPower(), 95);
    EXPECT_GT(gb.ruskoShieldParticleSystem->particleCount, 0);
    const OrnVector3 feet = hero.GetPosition();
    Shoot(feet + OrnVector3(-170.0f, 150.0f, 300.0f), feet + OrnVector3(0.0f, 70.0f, 0.0f),
          "game_hero_shield");
}

// A second after the roll starts: the bubble has grown to its full size round the hero (its
// centre 70 above his feet, its scale 0.8), who stands inside it.
TEST_F(HeroEffectsRender, BubbleRoundTheHero) {
    if (!RenderTest_OpenGL()) GTEST_SKIP() << "no OpenGL 3.3 context can be created";
    ASSERT_NO_FATAL_FAILURE(Load());
    Dorvin& hero = *gb.hero;
    ASSERT_NE(hero.bubble.model, nullptr) << "no bubble model on the disc";
    Frames(5);
    hero.SetState(kDorvinBubbleRoll);
    Frames(60);
    ASSERT_EQ(hero.GetState(), kDorvinBubbleRoll);
    EXPECT_EQ(hero.bubble.state, Dorvin::Bubble::kRolling);
    EXPECT_EQ(hero.bubble.time, 1.0f);
    const OrnVector3 centre = hero.bubble.model->placement.GetTranslation();
    const OrnVector3 feet = hero.GetPosition();
    EXPECT_NEAR(centre.y - feet.y, 70.0f, 0.01f);
    Shoot(feet + OrnVector3(-150.0f, 140.0f, 280.0f), feet + OrnVector3(0.0f, 70.0f, 0.0f),
          "game_hero_bubble");
}

// Wading east through the pool's west piece at a soft push for three quarters of a second:
// the rings he leaves (each 5 to 7 across at first, growing as they dim) lie on the water
// round his path, and his foot splashes rise where he walks.
TEST_F(HeroEffectsRender, WadingThroughThePool) {
    if (!RenderTest_OpenGL()) GTEST_SKIP() << "no OpenGL 3.3 context can be created";
    ASSERT_NO_FATAL_FAILURE(Load());
    Dorvin& hero = *gb.hero;
    ASSERT_NE(hero.ripple, nullptr) << "the disc's \"Ripple\" is not a ripple";
    EXPECT_EQ(hero.ripple->matrix, hero.matrix);
    hero.SetPosition(OrnVector3(-610.0f, 0.0f, 260.0f), 0.5f * kPi, nullptr);
    Frames(5);
    pad.stickY = 0.45f;
    int most = 0;
    for (int i = 0; i < 45; i++) {
        gb.levelTime += kFrame;
        Frames(1);
        most = std::max(most, hero.ripple->LiveCount());
    }
    pad.stickY = 0.0f;
    const OrnVector3 feet = hero.GetPosition();
    float surface = 0.0f;
    ASSERT_TRUE(hero.IsInWater(surface)) << "he left the pool at " << feet.x;
    EXPECT_GT(feet.x, -580.0f) << "he waded east";
    EXPECT_GE(most, 2);
    Shoot(feet + OrnVector3(-40.0f, 260.0f, -250.0f), feet + OrnVector3(-40.0f, 0.0f, 0.0f),
          "game_hero_wading");
}

// The companion (whose shatter copy here is the demo's breakable box: the disc has no
// companion figure) plays dead and, with no direction held, blows up in its first update.
// Half a second later its fragments are in the air over the fire of the blast, and the shock
// wave's ring of fire and dust has spread to about 150 round it.
TEST_F(HeroEffectsRender, CompanionFragmentsInMidBlast) {
    if (!RenderTest_OpenGL()) GTEST_SKIP() << "no OpenGL 3.3 context can be created";
    ASSERT_NO_FATAL_FAILURE(Load());
    gb.fireParticleSystem = systems.Make<FireParticleSystem>("CLS_FireParticleSystem", "fx_fire");
    gb.footDustParticleSystem =
        systems.Make<FootDustParticleSystem>("CLS_FootDustParticleSystem", "fx_dust");
    gb.lightParticleSystem =
        systems.Make<LightParticleSystem>("CLS_LightParticleSystem", "fx_light");
    ASSERT_NO_FATAL_FAILURE(LoadCompanion());
    ASSERT_NO_FATAL_FAILURE(BlowUp());
    for (int i = 0; i < 30; i++) {
        Frames(1);
        companion.Update();
    }
    EXPECT_GT(companion.shockRadius, 120.0f);
    EXPECT_LT(companion.shockRadius, 200.0f);
    EXPECT_GT(gb.fireParticleSystem->particleCount, 0);
    const OrnVector3 at = companion.GetPosition();
    Shoot(at + OrnVector3(0.0f, 260.0f, 520.0f), at + OrnVector3(0.0f, 40.0f, 0.0f),
          "game_hero_companion_blast");
}

// In the level's own frames the companion alone drives its fragments: the level's pass over
// the running shatters neither steps nor draws them a second time.
TEST_F(HeroEffectsRender, CompanionFragmentsStepOnceAFrameInTheLevel) {
    ASSERT_NO_FATAL_FAILURE(Load(false));
    ASSERT_NO_FATAL_FAILURE(LoadCompanion());
    ASSERT_NO_FATAL_FAILURE(BlowUp());
    EXPECT_EQ(NyxShatter_LiveCount(), 0);
    for (int i = 0; i < 30; i++) {
        Frames(1);
        companion.Update();
    }
    EXPECT_NEAR(companion.shatter->timer, 30.0f * kFrame, 1e-4f);
}

} // namespace
