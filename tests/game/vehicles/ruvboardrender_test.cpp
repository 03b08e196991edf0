// The ruv board on the demo disc's course in "w6b", drawn as the game draws the level and
// compared with a stored picture: the board driven with A held from its start, seen from
// behind and beside it, with its drop shadow, the trail it lays, its jets' flames and their
// smoke; the chase camera pulled in by the ramp's face behind the board; and the shuttle's
// first car with its doors open, as its controller leaves it at a stop.
// The generators are seeded and every frame lasts 1/60 s.
#include "engine/input/nyxinput.h"
#include "engine/render/view.h"
#include "game/camera/gamecamera.h"
#include "game/framework/gamecodes.h"
#include "game/framework/gameglobals.h"
#include "game/vehicles/cablecart.h"
#include "game/vehicles/ruskoruvboard.h"
#include "tests/game/renderfixture.h"

namespace {

const float kBoardFrame = 1.0f / 60.0f;

class RuvBoardRender : public DemoLevelPictureTest {
  protected:
    void SetUp() override {
        boardSeeds.Save();
        savedInput = gb.input;
        savedNullInput = gb.nullInput;
        DemoLevelPictureTest::SetUp();
    }
    void TearDown() override {
        gb.input = savedInput;
        gb.nullInput = savedNullInput;
        DemoLevelPictureTest::TearDown();
        boardSeeds.Restore();
    }
    void LoadCourse() {
        ASSERT_TRUE(MountDisc()) << "the demo disc is not built";
        view = &DemoRender_Start(GXColor{20, 24, 40, 0});
        EngineFixture_StartLevelModules();
        gUpdateTimeDelta = 1.0f / 30.0f;
        ASSERT_TRUE(LevelFixture_Load(kLevelW6b));
        gb.input = &pad;
        gb.nullInput = &none;
        gb.playerControlEnabled = true;
        PictureSeeds::Seed(2468, 1357, kBoardFrame);
    }

    PictureSeeds boardSeeds;
    NyxInput pad{}, none{};
    NyxInput* savedInput = nullptr;
    NyxInput* savedNullInput = nullptr;
};

TEST_F(RuvBoardRender, ShadowTrailFlamesAndSmoke) {
    if (!RenderTest_OpenGL()) GTEST_SKIP() << "no OpenGL 3.3 context can be created";
    ASSERT_NO_FATAL_FAILURE(LoadCourse());
    RuskoRuvBoard* board = dynamic_cast<RuskoRuvBoard*>(gb.sceneManager->FindProp("RuskoRuvBoard"));
    ASSERT_NE(board, nullptr);
    pad.current[5] = 1.0f;
    for (int i = 0; i < 40; i++)
        board->Update();
    ASSERT_EQ(board->fsm.GetState(), kRuvDriving);
    EXPECT_TRUE(board->onGround);
    EXPECT_GT(board->surfaceTrail.count, 20) << "the trail laid behind it";
    EXPECT_GT(RuskoRuvBoard::fAcceleration, 0.0f) << "the flames at full thrust";
    const OrnVector3 at = board->movement.pos;
    gb.camera->pSource->pos = at + OrnVector3(260.0f, 220.0f, 420.0f);
    gb.camera->pTarget->pos = at + OrnVector3(0.0f, 40.0f, 0.0f);
    LevelFixture_SetCamera(view);
    gLevel.Draw();
    board->Draw();
    RenderTest_Compare(RenderTest_Capture(), "game_vehicles_ruvboard_course");
}

// The board on the landing slope just below the ramp's lip, the lip's face between it and where
// the chase camera would sit (700 behind, 300 up): the camera is pulled in along its line of
// sight and pitched down, and the picture is taken from where it stands, looking at the board.
TEST_F(RuvBoardRender, TheChaseCameraPulledInByTheRamp) {
    if (!RenderTest_OpenGL()) GTEST_SKIP() << "no OpenGL 3.3 context can be created";
    ASSERT_NO_FATAL_FAILURE(LoadCourse());
    RuskoRuvBoard* board = dynamic_cast<RuskoRuvBoard*>(gb.sceneManager->FindProp("RuskoRuvBoard"));
    ASSERT_NE(board, nullptr);
    ASSERT_NE(gb.camera, nullptr);
    board->Update();
    OrnVector3 below(0.0f, -300.0f, -2300.0f);
    board->MoveTo(below);
    for (int i = 0; i < 30; i++)
        board->Update();
    board->snapCamera = true;
    board->Update();
    const OrnVector3 at = board->matrix->GetTranslation();
    ASSERT_LT(at.z, -1900.0f) << "past the lip";
    const OrnVector3 eye = gb.camera->customMatrix.GetTranslation();
    const OrnVector3 sight = at + board->matrix->GetYAxis() * 100.0f;
    EXPECT_LT((eye - sight).Magnitude(), 700.0f) << "pulled in from 728 along the sight";
    EXPECT_LT(board->cameraPitch, 0.0f) << "pitched down by the ramp";
    view->SetProjection(gb.camera->GetFieldOfView(), gLevel.clipNear, gLevel.clipFar);
    view->SetFogPlanes(gLevel.fogNear, gLevel.fogFar);
    view->SetCameraLookAt(eye, sight);
    gLevel.Draw();
    board->Draw();
    RenderTest_Compare(RenderTest_Capture(), "game_vehicles_ruvboard_camera_ramp");
}

// The first car put open (55) and drawn from in front of its doors, above the course's start.
TEST_F(RuvBoardRender, TheCarWithItsDoorsOpen) {
    if (!RenderTest_OpenGL()) GTEST_SKIP() << "no OpenGL 3.3 context can be created";
    ASSERT_NO_FATAL_FAILURE(LoadCourse());
    CableCart* car = dynamic_cast<CableCart*>(gb.sceneManager->FindProp("ShuttleCar"));
    ASSERT_NE(car, nullptr);
    ASSERT_EQ(car->GetState(), kCartClosed);
    OrnMessage opened{kMsgCartOpened};
    car->Message(&opened);
    car->Update();
    EXPECT_EQ(car->GetState(), kCartOpen);
    const OrnVector3 at = car->matrix->GetTranslation();
    gb.camera->pSource->pos = at + OrnVector3(250.0f, -50.0f, -700.0f);
    gb.camera->pTarget->pos = at + OrnVector3(0.0f, -140.0f, 0.0f);
    LevelFixture_SetCamera(view);
    gLevel.Draw();
    car->Draw();
    RenderTest_Compare(RenderTest_Capture(), "game_vehicles_shuttle_car_open");
}

} // namespace
