// The world-5 bosses of "w5c" drawn as the game draws them, compared with stored pictures: Mirel
// surfacing with her bubbles and ripples; the water half way through its first rise; and
// Gorbin swimming after the hero.
#include "game/bosses/mirel.h"
#include "game/triggers/eventmessage.h"
#include "tests/game/levelpropspicture.h"

namespace {

class MirelRender : public LevelPropsPictureTest {
  protected:
    void TearDown() override {
        gb.bossHits = -1;
        LevelPropsPictureTest::TearDown();
    }
    // Level "w5c" loaded and both bosses woken.
    void LoadArena() {
        ASSERT_NO_FATAL_FAILURE(LoadNumbered(9));
        mirel = Find<Mirel>(941);
        gorbin = Find<Gorbin>(942);
        ASSERT_NE(mirel, nullptr);
        ASSERT_NE(gorbin, nullptr);
        OrnMessage wake{kMsgActivate};
        mirel->Message(&wake);
        gorbin->Message(&wake);
        Frames(2);
    }
    Mirel* mirel = nullptr;
    Gorbin* gorbin = nullptr;
};

TEST_F(MirelRender, SurfacingWithBubblesAndRipples) {
    if (!RenderTest_OpenGL()) GTEST_SKIP() << "no OpenGL 3.3 context can be made";
    ASSERT_NO_FATAL_FAILURE(LoadArena());
    // Deep under the island's north side; she rises to 50 under the surface and breaks it.
    mirel->SetPos(OrnVector3(300.0f, -1300.0f, -1800.0f));
    mirel->UpdateCapsulePos();
    mirel->SetMirelState(kMirelEmerge, true);
    Frames(80);
    ASSERT_EQ(mirel->State(), kMirelEmerge);
    EXPECT_NEAR(mirel->GetPosition().y, -990.0f, 20.0f) << "at the end of her rise";
    const OrnVector3 at = mirel->GetPosition();
    Shoot(at + OrnVector3(320.0f, 260.0f, 420.0f), at + OrnVector3(0.0f, 40.0f, 0.0f),
          "game_mirel_surfacing");
}

TEST_F(MirelRender, TheWaterHalfRisen) {
    if (!RenderTest_OpenGL()) GTEST_SKIP() << "no OpenGL 3.3 context can be made";
    ASSERT_NO_FATAL_FAILURE(LoadArena());
    // The first rise a third of its time in: the ease-out has it half way from -940 to 100.
    mirel->waterLevel = 1;
    mirel->riseStartHeight = -940.0f;
    mirel->riseTargetHeight = 100.0f;
    mirel->riseTimer = 20.0f * 2.0f / 3.0f + 1.0f / 60.0f;
    Frames(1);
    EXPECT_NEAR(mirel->waterHeight, -420.0f, 1.0f);
    Shoot(OrnVector3(8.0f, 300.0f, 200.0f), OrnVector3(8.0f, -600.0f, -1600.0f),
          "game_mirel_water_half_risen");
}

TEST_F(MirelRender, GorbinSwimming) {
    if (!RenderTest_OpenGL()) GTEST_SKIP() << "no OpenGL 3.3 context can be made";
    ASSERT_NO_FATAL_FAILURE(LoadArena());
    // Low in the water east of the island, he swims for the hero on the ledge.
    gorbin->SetPos(OrnVector3(550.0f, -1100.0f, -1700.0f));
    gorbin->SetState(kGorbinRun, true);
    Frames(15);
    ASSERT_EQ(gorbin->State(), kGorbinSwim);
    const OrnVector3 at = gorbin->GetPosition();
    Shoot(at + OrnVector3(300.0f, 220.0f, 330.0f), at + OrnVector3(0.0f, 20.0f, 0.0f),
          "game_gorbin_swimming");
}

} // namespace
