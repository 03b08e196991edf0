// The companion's ruv ski on the demo disc's channel in "w5a", drawn as the game draws the level
// and compared with a stored picture: the ski driven west with A held from its place at the east
// end, seen from behind and beside it, with the wake it laid on the water, its spray, its jets'
// flames and their smoke trails. The generators are seeded and every frame lasts 1/60 s.
#include "engine/core/math/nyxmath.h"
#include "engine/core/math/random.h"
#include "engine/input/nyxinput.h"
#include "engine/render/view.h"
#include "game/camera/gamecamera.h"
#include "game/framework/gamecodes.h"
#include "game/framework/gameglobals.h"
#include "game/physics/gametools.h"
#include "game/vehicles/ruskoruvski.h"
#include "tests/game/renderfixture.h"

namespace {

const float kSkiFrame = 1.0f / 60.0f;

class RuvSkiRender : public DemoLevelPictureTest {
  protected:
    void SetUp() override {
        skiSeeds.Save();
        savedInput = gb.input;
        savedNullInput = gb.nullInput;
        DemoLevelPictureTest::SetUp();
    }
    void TearDown() override {
        gb.input = savedInput;
        gb.nullInput = savedNullInput;
        DemoLevelPictureTest::TearDown();
        skiSeeds.Restore();
    }

    PictureSeeds skiSeeds;
    NyxInput pad{}, none{};
    NyxInput* savedInput = nullptr;
    NyxInput* savedNullInput = nullptr;
};

TEST_F(RuvSkiRender, WakeSprayFlamesAndSmoke) {
    if (!RenderTest_OpenGL()) GTEST_SKIP() << "no OpenGL 3.3 context can be created";
    ASSERT_TRUE(MountDisc()) << "the demo disc is not built";
    View* view = &DemoRender_Start(GXColor{20, 24, 40, 0});
    EngineFixture_StartLevelModules();
    gUpdateTimeDelta = 1.0f / 30.0f;
    ASSERT_TRUE(LevelFixture_Load(kLevelW5a));
    gb.input = &pad;
    gb.nullInput = &none;
    gb.playerControlEnabled = true;
    PictureSeeds::Seed(2468, 1357, kSkiFrame);
    RuskoRuvSki* ski = dynamic_cast<RuskoRuvSki*>(gb.sceneManager->FindProp("RuskoRuvSki"));
    ASSERT_NE(ski, nullptr);
    ski->movement.rot.y = NyxMath_GetYaw(OrnVector3(-1.0f, 0.0f, 0.0f));
    ski->ResetOrientation();
    Tools_SendMessage(ski, kMsgMountStart);
    pad.current[5] = 1.0f;
    for (int i = 0; i < 120; i++)
        ski->Update();
    ASSERT_EQ(ski->fsm.GetState(), kSkiDriving);
    EXPECT_TRUE(ski->IsInWater());
    EXPECT_GT(ski->wake.count, 20) << "the wake laid behind it";
    EXPECT_GT(ski->smokeTrails[0].count, 0) << "the first jet's smoke";
    EXPECT_GT(ski->smokeTrails[1].count, 0) << "the second jet's smoke";
    EXPECT_LT(ski->movement.pos.x, 10500.0f) << "driven west";
    const OrnVector3 at = ski->movement.pos;
    gb.camera->pSource->pos = at + OrnVector3(380.0f, 160.0f, 220.0f);
    gb.camera->pTarget->pos = at + OrnVector3(0.0f, 30.0f, 0.0f);
    LevelFixture_SetCamera(view);
    gLevel.Draw();
    ski->Draw();
    RenderTest_Compare(RenderTest_Capture(), "game_vehicles_ruvski_channel");
    // The level draws the ski's effects every frame wherever it lies: its flames flicker from
    // the visual stream and take no draw of the game's own.
    const u32 gameSeed = nRndSeed;
    const int visualSeed = viewSeed;
    ski->DrawFlames(ski->model, ski->frame);
    EXPECT_EQ(nRndSeed, gameSeed) << "the ski's effects took draws of the game's sequence";
    EXPECT_NE(viewSeed, visualSeed) << "the flames drew no flicker";
}

} // namespace
