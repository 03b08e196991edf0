// The world-3 boss of "w3c" drawn as the game draws her, compared with stored pictures: a
// thrown fireball with its flames and its burst; her ring of fire spreading; a puddle draining
// with steam; her pillar of fire.
#include "game/bosses/msbrask.h"
#include "game/triggers/eventmessage.h"
#include "tests/game/levelpropspicture.h"

namespace {

class MsBraskRender : public LevelPropsPictureTest {
  protected:
    // The level loaded and the boss woken (she throws at the hero far off on the walkway).
    MsBrask* Wake() {
        LoadNumbered(6);
        MsBrask* b = Find<MsBrask>(310);
        if (!b) return nullptr;
        OrnMessage wake{kMsgActivate};
        b->Message(&wake);
        Frames(2);
        return b;
    }
    void ShootAt(const OrnVector3& at, const OrnVector3& from, const char* picture) {
        Shoot(at + from, at, picture);
    }
};

TEST_F(MsBraskRender, FireballBurstAndRing) {
    if (!RenderTest_OpenGL()) GTEST_SKIP() << "no OpenGL 3.3 context can be made";
    MsBrask* b = nullptr;
    ASSERT_NO_FATAL_FAILURE(b = Wake());
    ASSERT_NE(b, nullptr);
    MsBraskFireball* f = b->fireballs[kBraskFireballs - 1];
    ASSERT_NE(f, nullptr);
    ASSERT_NE(f->shatter, nullptr);
    const OrnVector3 home = b->GetPosition();

    // Thrown north from 200 above her feet: four frames into its flight, trailing its flames.
    f->SetPos(home + OrnVector3(0.0f, 200.0f, -100.0f));
    f->Show();
    f->velocity = OrnVector3(0.0f, 0.0f, -2000.0f);
    f->thrown = true;
    Frames(4);
    ASSERT_TRUE(f->shown);
    ShootAt(f->position, OrnVector3(350.0f, 60.0f, 0.0f), "game_msbrask_fireball");

    // Dropped on the floor in front of her: its burst three frames on.
    f->Reset();
    f->SetPos(home + OrnVector3(150.0f, 150.0f, 0.0f));
    f->Show();
    f->Toss(OrnVector3(1.0f, 0.0f, 0.0f), 0);
    int frames = 0;
    while (!f->Bursting() && frames++ < 120)
        Frames(1);
    ASSERT_TRUE(f->Bursting());
    EXPECT_FALSE(f->shown || f->tossed);
    Frames(3);
    ShootAt(f->position, OrnVector3(250.0f, 150.0f, 250.0f), "game_msbrask_burst");

    // Her ring a third of a second after its stamp.
    b->shockwave.Create(home);
    Frames(20);
    ASSERT_TRUE(b->shockwave.active);
    ShootAt(home, OrnVector3(0.0f, 700.0f, 500.0f), "game_msbrask_ring");
}

TEST_F(MsBraskRender, DrainingPuddleAndPillar) {
    if (!RenderTest_OpenGL()) GTEST_SKIP() << "no OpenGL 3.3 context can be made";
    MsBrask* b = nullptr;
    ASSERT_NO_FATAL_FAILURE(b = Wake());
    ASSERT_NE(b, nullptr);

    // The west puddle a second into its drain, 14 down, steam rising over it.
    MsBraskWater& w = b->puddles[1];
    ASSERT_NE(w.waterHandle, 0u);
    w.Evaporate();
    Frames(60);
    EXPECT_NEAR(w.Height(), w.restHeight - 14.0f, 0.5f);
    ShootAt(w.centre, OrnVector3(350.0f, 250.0f, 350.0f), "game_msbrask_steam");

    // Her pillar of fire burning round her waist.
    b->pillarOfFire = true;
    Frames(10);
    ShootAt(b->GetPosition() + OrnVector3(0.0f, 120.0f, 0.0f), OrnVector3(450.0f, 80.0f, 250.0f),
            "game_msbrask_pillar");
}

} // namespace
