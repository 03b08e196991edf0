// The world-2 boss of "w2c" drawn as the game draws him, compared with stored pictures: his
// spinning ring young (still in its slow start) and grown; his magnetic charge's ribbons and
// motes round him; and his flight with the exhaust from his toes.
#include "game/bosses/tavik.h"
#include "game/effects/relativeparticles.h"
#include "tests/game/levelpropspicture.h"

namespace {

class TavikRender : public LevelPropsPictureTest {
  protected:
    void TearDown() override {
        gb.bossHits = -1;
        LevelPropsPictureTest::TearDown();
    }
    Tavik* Boss() { return Find<Tavik>(310); }
    void ShootBoss(Tavik* t, const char* picture, float back = 1.0f) {
        const OrnVector3 at = t->GetPosition();
        Shoot(at + OrnVector3(-260.0f, 190.0f, 330.0f) * back, at + OrnVector3(0.0f, 60.0f, 0.0f),
              picture);
    }
};

TEST_F(TavikRender, RingAtTwoAgesAndTheCharge) {
    if (!RenderTest_OpenGL()) GTEST_SKIP() << "no OpenGL 3.3 context can be made";
    // No hits in: awake in his first stage's wait at its list's first point, the hero far off.
    gb.bossHits = 0;
    ASSERT_NO_FATAL_FAILURE(LoadNumbered(3));
    Tavik* t = Boss();
    ASSERT_NE(t, nullptr);
    ASSERT_EQ(t->Stage(), 1);
    ASSERT_NE(t->attackEffect, nullptr);
    ASSERT_NE(t->magnetic, nullptr);
    Frames(5);

    // The ring set off at his feet: three frames in (its slow start), then half a second on.
    t->attackEffect->Activate();
    t->attackEffect->SetLocalToWorld(*t->matrix);
    Frames(3);
    ASSERT_TRUE(t->attackEffect->active);
    const float young = t->attackEffect->GetRadius();
    EXPECT_GT(young, 0.0f);
    ShootBoss(t, "game_tavik_ring_young", 1.5f);
    Frames(30);
    ASSERT_TRUE(t->attackEffect->active);
    EXPECT_GT(t->attackEffect->GetRadius(), young);
    ShootBoss(t, "game_tavik_ring_grown", 1.5f);
    t->attackEffect->Reset();

    // Three gadget hits a frame apart charge him full: the two ribbons swirl round his spine,
    // the motes about them.
    for (int i = 0; i < 3; i++) {
        t->magnetic->Charge();
        Frames(1);
    }
    EXPECT_NEAR(t->magnetic->charge, 1.0f, 0.01f);
    Frames(30);
    EXPECT_GT(t->magnetic->charge, 0.05f);
    EXPECT_EQ(t->Stage(), 1);
    ShootBoss(t, "game_tavik_charge");
}

TEST_F(TavikRender, FlyingWithTheExhaust) {
    if (!RenderTest_OpenGL()) GTEST_SKIP() << "no OpenGL 3.3 context can be made";
    // Five hits in: the last flying stage, awake at its list's first point.
    gb.bossHits = 5;
    ASSERT_NO_FATAL_FAILURE(LoadNumbered(3));
    Tavik* t = Boss();
    ASSERT_NE(t, nullptr);
    ASSERT_NE(t->exhaust, nullptr);
    ASSERT_EQ(t->Stage(), 8);
    Frames(40);
    EXPECT_TRUE(t->Flying());
    ShootBoss(t, "game_tavik_flying");
}

} // namespace
