// The water ruv drawn headless with the demo disc's materials and compared with a stored
// picture: a column at full flow arcing from a nozzle 150 up onto the floor 630 away, with
// its splats and spray at the target. The generators are seeded and the frame time fixed.
#include "engine/fx/particles.h"
#include "game/effects/gameparticles.h"
#include "game/props/hazards/cannonwaterruv.h"
#include "tests/game/renderfixture.h"

namespace {

using RuvRender = DiscPictureTest;

TEST_F(RuvRender, ColumnAtFullFlowWithSplats) {
    if (!RenderTest_OpenGL()) GTEST_SKIP() << "no OpenGL 3.3 context can be created";
    PictureSeeds::Seed(9412, 1357, 1.0f / 60.0f);
    View& view = Start(GXColor{20, 24, 40, 0});
    StartParticles();
    auto* splash = Make<WaterSplashParticleSystem>("CLS_WaterSplashParticleSystem", "fx_water");
    ASSERT_NE(splash, nullptr);
    gb.waterSplashParticleSystem = splash;
    CannonWaterRuv ruv{};
    ruv.Init();
    ruv.Reset();
    ruv.nozzle = OrnVector3(0.0f, 150.0f, 0.0f);
    ruv.target = OrnVector3(600.0f, 0.0f, -200.0f);
    ruv.aimPoint = ruv.target + OrnVector3(0.0f, 500.0f, 0.0f);
    ruv.speed = 4.0f;
    ruv.Start();
    for (int frame = 0; frame < 150; frame++) {
        gb.levelTime += gUpdateTimeDelta;
        ruv.Update();
        splash->Update();
    }
    EXPECT_EQ(ruv.state, kRuvOn);
    EXPECT_EQ(ruv.flow, 1.0f);
    EXPECT_EQ(ruv.LiveSplats(), 30) << "one a frame, 0.75 s each: the pool is full";
    EXPECT_GT(splash->particleCount, 0);

    view.SetCameraLookAt(OrnVector3(300, 350, 500), OrnVector3(320, 80, -120));
    view.Use();
    ruv.Draw();
    splash->Draw();
    RenderTest_Compare(RenderTest_Capture(), "game_props_water_ruv");
    ruv.Deinit();
}

} // namespace
