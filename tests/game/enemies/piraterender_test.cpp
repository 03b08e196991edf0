// The pirates of "w3a"'s south-east arena drawn as the game draws them, compared with stored
// pictures: the pirate with his parrot on his shoulder and his fish hidden, the deck cannon
// manned and, once its gunner has climbed down, empty, and the water-cannon pirate's ruv
// arcing from his gun.
#include "engine/render/model.h"
#include "game/enemies/pirate.h"
#include "game/enemies/piratecannon.h"
#include "game/enemies/pirateparrot.h"
#include "game/enemies/piratewatercannon.h"
#include "tests/game/levelpropspicture.h"

namespace {

class PirateRender : public LevelPropsPictureTest {
  protected:
    void LoadW3a() { LoadNumbered(4); }
};

TEST_F(PirateRender, ParrotOnTheShoulderFishHidden) {
    if (!RenderTest_OpenGL()) GTEST_SKIP() << "no OpenGL 3.3 context can be made";
    ASSERT_NO_FATAL_FAILURE(LoadW3a());
    Pirate* p = Find<Pirate>(900);
    ASSERT_NE(p, nullptr);
    ASSERT_NE(p->parrot, nullptr);
    Frames(5);
    EXPECT_FALSE(p->parrotLaunched);
    Model* m = p->model;
    ASSERT_NE(m, nullptr);
    EXPECT_FALSE(m->IsSubObjectEnabled(m->GetSubObjectIndex("m_Pir_Fish")));
    // He faces south (+z): seen from the front, a little to his left.
    const OrnVector3 at = p->GetPosition();
    Shoot(at + OrnVector3(-120.0f, 150.0f, 220.0f), at + OrnVector3(0.0f, 80.0f, 0.0f),
          "game_pirate_parrot_shoulder");
}

TEST_F(PirateRender, CannonMannedAndEmpty) {
    if (!RenderTest_OpenGL()) GTEST_SKIP() << "no OpenGL 3.3 context can be made";
    ASSERT_NO_FATAL_FAILURE(LoadW3a());
    PirateCannon* c = Find<PirateCannon>(903);
    ASSERT_NE(c, nullptr);
    Frames(5);
    ASSERT_TRUE(c->manned);
    // It faces north (-z); seen from its right side, behind it.
    const OrnVector3 at = c->matrix->GetTranslation();
    const OrnVector3 eye = at + OrnVector3(220.0f, 150.0f, 160.0f);
    const OrnVector3 look = at + OrnVector3(0.0f, 40.0f, 0.0f);
    Shoot(eye, look, "game_pirate_cannon_manned");
    c->Dismount();
    Frames(2);
    ASSERT_FALSE(c->manned);
    Shoot(eye, look, "game_pirate_cannon_empty");
}

TEST_F(PirateRender, WaterRuvArc) {
    if (!RenderTest_OpenGL()) GTEST_SKIP() << "no OpenGL 3.3 context can be made";
    ASSERT_NO_FATAL_FAILURE(LoadW3a());
    PirateWaterCannon* w = Find<PirateWaterCannon>(902);
    ASSERT_NE(w, nullptr);
    Frames(2);
    // The ruv from his gun to a point 600 ahead of him, over an arc 140 high.
    Model* m = w->model;
    ASSERT_NE(m, nullptr);
    const int gun = m->GetRefPointIndex("r_gun");
    ASSERT_GE(gun, 0);
    const OrnVector3 from = m->GetRefPointWorldPosition(gun);
    const OrnVector3 to = w->GetPosition() + w->Facing() * 600.0f;
    w->waterRuv.nozzle = from;
    w->waterRuv.aimPoint = to + OrnVector3(0.0f, 140.0f, 0.0f);
    w->waterRuv.target = to;
    w->waterRuv.speed = 4.0f;
    w->waterRuv.Start();
    Frames(60);
    ASSERT_NE(w->waterRuv.state, kRuvOff);
    ASSERT_EQ(w->waterRuv.head, 1.0f) << "run out to its target";
    const OrnVector3 mid = (from + to) * 0.5f;
    const OrnVector3 side(w->Facing().z, 0.0f, -w->Facing().x);
    Shoot(mid + side * 700.0f + OrnVector3(0.0f, 200.0f, 0.0f), mid + OrnVector3(0.0f, 60.0f, 0.0f),
          "game_pirate_water_ruv");
}

} // namespace
