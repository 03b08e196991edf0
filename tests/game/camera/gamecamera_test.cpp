// The reduced game camera: its table's operations, the chase that follows the character's data
// at the stage curve's distance and height, the turn it takes from the player, and Restart.
#include <cmath>

#include "engine/core/math/nyxmath.h"

#include "tests/game/camera/camerafixture.h"

using namespace camtest;

namespace {

struct GameCameraTest : CameraTest {
    GameCameraDescriptor gameDesc{};
    GameCamera* game = nullptr;

    void SetUp() override {
        CameraTest::SetUp();
        GameCamera::InitModule();
        gameDesc.Init();
        gameDesc.maxCameraStates = 8;
        game = ORN_NEW GameCamera();
        game->descriptor = &gameDesc;
        game->Init();
        game->LoadDone();
        game->Resolve();
    }
    void TearDown() override {
        game->Deinit();
        Orn_Delete(game);
        CameraTest::TearDown();
    }
    void HeroAt(const OrnVector3& at) {
        HeroDataMessage m;
        m.heroMatrix.SetTranslation(at);
        game->Message(&m);
    }
};

TEST_F(GameCameraTest, TheTableRunsTheChaseGamePointsAndDebugOperations) {
    const NyxCameraStateDescriptor* rows = GameCamera::stateDescriptors;
    for (int i = 1; i <= 5; i++)
        EXPECT_TRUE(!rows[i].Enter && !rows[i].Exit && !rows[i].Update) << rows[i].name;
    EXPECT_TRUE(rows[0].Enter && rows[0].Update && !rows[0].Exit);
    EXPECT_TRUE(rows[6].Update == &NyxCamera::GamePointsUpdate);
    EXPECT_TRUE(rows[6].Exit == &NyxCamera::GamePointsExit && !rows[6].Enter);
    EXPECT_TRUE(rows[7].Update == &NyxCamera::DebugCameraUpdate);
    EXPECT_STREQ(GameCamera::messageStorageDescriptors[3].name, nullptr);
}

TEST_F(GameCameraTest, TheChaseFollowsTheCharacterAndTurnsWithThePlayer) {
    HeroAt(OrnVector3(0, 0, 0));
    game->ResetCamera();
    EXPECT_TRUE(game->bPlayerControls);
    EXPECT_FALSE(game->IsLockedOverrideActive() || game->IsMazeOverrideActive());
    NyxCameraDelta& d = *game->pDelta;
    for (int frame = 0; frame < 30; frame++) {
        HeroAt(OrnVector3(float(frame) * 5.0f, 0, 0));
        game->UpdateCamera();
    }
    const OrnVector3 look = game->GetTargetPos(), eye = game->GetSourcePos();
    ExpectNear(look, game->GetUpdatedTarget(), 1e-4f, "the look-at point is the wanted one");
    EXPECT_NEAR(look.x, 145.0f, 1e-3f);
    const float height = d.GetCurrentYDelta(d.time, true);
    OrnVector3 flat = eye - look;
    flat.y = 0;
    EXPECT_NEAR(eye.y - look.y, height, 1e-3f);
    // The distance as the frame's curve and spring gave it (the spring moves after the eye).
    EXPECT_GT(flat.Magnitude(), 200.0f);
    EXPECT_LT(flat.Magnitude(), 450.0f);
    // A full turn of the second stick for one frame turns the bearing by 4/60 radians.
    const float before = game->GetYaw();
    game->ApplyControls(0, 1.0f);
    HeroAt(OrnVector3(145, 0, 0));
    game->UpdateCamera();
    EXPECT_NEAR(NyxMath_GetSmallestAngle(before, game->GetYaw()), 4.0f / 60.0f, 1e-3f);
}

TEST_F(GameCameraTest, RestartPutsTheEyeWhereItIsSafe) {
    HeroAt(OrnVector3(0, 0, 0));
    game->ResetCamera();
    const OrnVector3 at(100, 200, 300);
    game->Restart(at);
    ExpectNear(game->GetSourcePos(), at, 0, "eye");
    ExpectNear(game->GetTargetPos(), game->GetUpdatedTarget(), 0, "look-at");
    EXPECT_NEAR(game->GetDeltaTime(), 0.2f, 1e-6f);
}

} // namespace
