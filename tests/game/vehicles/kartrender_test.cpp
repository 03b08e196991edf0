// The companion's go-kart on the demo disc's kart track in "w5a", drawn as the game draws the
// level and compared with a stored picture: the kart driven with A held from the west bend's oil
// patch, spun out, its rocket flames large, and the dark skid marks its wheels laid behind it.
// The generators are seeded and every frame lasts 1/60 s.
#include "engine/input/nyxinput.h"
#include "engine/render/view.h"
#include "game/camera/gamecamera.h"
#include "game/framework/gamecodes.h"
#include "game/framework/gameglobals.h"
#include "game/framework/heromessages.h"
#include "game/vehicles/threewheeler.h"
#include "tests/game/renderfixture.h"

namespace {

const float kKartFrame = 1.0f / 60.0f;

class KartRender : public DemoLevelPictureTest {
  protected:
    void SetUp() override {
        kartSeeds.Save();
        savedInput = gb.input;
        savedNullInput = gb.nullInput;
        DemoLevelPictureTest::SetUp();
    }
    void TearDown() override {
        gb.input = savedInput;
        gb.nullInput = savedNullInput;
        DemoLevelPictureTest::TearDown();
        kartSeeds.Restore();
    }
    // Level "w5a" loaded as the game loads it, drawn to the test's view.
    void LoadKartTrack() {
        ASSERT_TRUE(MountDisc()) << "the demo disc is not built";
        view = &DemoRender_Start(GXColor{20, 24, 40, 0});
        EngineFixture_StartLevelModules();
        gUpdateTimeDelta = 1.0f / 30.0f;
        ASSERT_TRUE(LevelFixture_Load(kLevelW5a));
        gb.input = &pad;
        gb.nullInput = &none;
        gb.playerControlEnabled = true;
        PictureSeeds::Seed(2468, 1357, kKartFrame);
    }

    PictureSeeds kartSeeds;
    NyxInput pad{}, none{};
    NyxInput* savedInput = nullptr;
    NyxInput* savedNullInput = nullptr;
};

TEST_F(KartRender, SkidMarksAfterTheOilAndTheFlames) {
    if (!RenderTest_OpenGL()) GTEST_SKIP() << "no OpenGL 3.3 context can be created";
    ASSERT_NO_FATAL_FAILURE(LoadKartTrack());
    RuskoGokart* kart = dynamic_cast<RuskoGokart*>(gb.sceneManager->FindProp("RuskoGoKart"));
    ASSERT_NE(kart, nullptr);
    OrnMessage show{kMsgMiniGameStarted}, go{kMsgMountStart};
    kart->Message(&show);
    // On the west bend just short of the oil, facing north up the course.
    Message_PopMountable pop{};
    pop.id = kMsgPopMountable;
    pop.position = OrnVector4(-6690.0f, 0.0f, 350.0f, 1.0f);
    pop.rotation = OrnVector4(0.0f, 0.0f, 0.0f, 0.0f);
    kart->Message(&pop);
    kart->Message(&go);
    ASSERT_EQ(kart->fsm.GetState(), kKartDriving);
    pad.current[5] = 1.0f;
    bool oiled = false;
    for (int i = 0; i < 50; i++) {
        kart->Update();
        oiled |= kart->oilTimer > 0.0f;
    }
    EXPECT_TRUE(oiled) << "the kart crossed the oil";
    EXPECT_EQ(kart->thrust, 1);
    int marks = 0;
    for (const SurfaceTrail& t : kart->surfaceTrails)
        marks += t.count;
    EXPECT_GT(marks, 20);
    const OrnVector3 at = kart->movement.pos;
    gb.camera->pSource->pos = at + OrnVector3(350.0f, 420.0f, 450.0f);
    gb.camera->pTarget->pos = at + OrnVector3(0.0f, 0.0f, 120.0f);
    LevelFixture_SetCamera(view);
    gLevel.Draw();
    // The kart and its marks are drawn as the scene draws the prop.
    kart->Draw();
    RenderTest_Compare(RenderTest_Capture(), "game_vehicles_kart_oil");
}

} // namespace
