// The two manned guns of "w5a" drawn as the game draws them, from the cameras their minigames
// ask for, compared with stored pictures: pirates charging down their paths at the cannon with
// the door of a third standing open as he emerges; the harpoon line slack just after a hook and
// taut in the fight, with the tension meter beside it and the controller prompt above.
#include "engine/text/font.h"
#include "engine/text/translation.h"
#include "game/framework/gamecodes.h"
#include "game/framework/heromessages.h"
#include "game/minigames/fishing.h"
#include "game/minigames/minigame.h"
#include "game/minigames/pirateshooting.h"
#include "game/props/switches/gate.h"
#include "tests/game/levelpropspicture.h"

namespace mannedgunsrendertest {

const int kPirateGameId = 451;
const int kFishingId = 462;
const int kHarpoonGunId = 463;
const int kFirstDoorId = 453; // "minigamedoor01"; the other seven follow it

class MannedGunsRender : public LevelPropsPictureTest {
  protected:
    void SetUp() override {
        LevelPropsPictureTest::SetUp();
        savedManager = gb.miniGame;
        savedFont = gb.frontEndFont;
        gb.miniGame = &manager;
    }
    void TearDown() override {
        manager.Reset();
        manager.InGame_Deinit();
        if (gb.frontEndFont && gb.frontEndFont != savedFont) gb.frontEndFont->Destroy();
        gb.frontEndFont = savedFont;
        LevelPropsPictureTest::TearDown();
        gb.miniGame = savedManager;
    }
    // w5a loaded, with the minigames' manager and HUD pictures and the HUD's font.
    void LoadW5a() {
        ASSERT_NO_FATAL_FAILURE(LoadNumbered(kLevelW5a));
        manager.Init();
        manager.InGame_Init();
        Font::bInitialised = false;
        Font::InitModule();
        Translation_InitModule();
        Translation_SetLanguage(kLanguageEnglish);
        gb.frontEndFont = Font::Create("Font_FrontEnd", 1);
        ASSERT_NE(gb.frontEndFont, nullptr);
    }
    // The minigame started as its cutscenes would start it, without them.
    static void Start(MiniGameProp* game) {
        gb.miniGame->SetProp(game);
        for (int id : {kMsgMiniGameSetUp, kMsgMiniGamePlay}) {
            OrnMessage m{id};
            game->Message(&m);
        }
    }
    // The level and the HUD as the game's frame draws them.
    void ShootWithHud(const OrnVector3& eye, const OrnVector3& look, const char* picture) {
        DrawLevel(eye, look);
        MiniGame_DrawHud();
        RenderTest_Compare(RenderTest_Capture(), picture);
    }
    MiniGame manager{};
    MiniGame* savedManager = nullptr;
    Font* savedFont = nullptr;
};

// Pirates sent out on paths 2 and 6 charge; one sent later on path 4 is still emerging, so his
// door stands open while the others' have shut.
TEST_F(MannedGunsRender, PiratesChargingWithADoorOpen) {
    if (!RenderTest_OpenGL()) GTEST_SKIP() << "no OpenGL 3.3 context can be made";
    ASSERT_NO_FATAL_FAILURE(LoadW5a());
    auto* game = Find<MiniGame5APirateShooting>(kPirateGameId);
    ASSERT_NE(game, nullptr);
    ASSERT_NE(game->cannon, nullptr);
    Start(game);
    Frames(2);
    ASSERT_EQ(game->fsm.GetState(), kPirateGamePlay);
    game->launched = kPirateAttackers; // no launches but these
    const auto send = [game](int pirate, int path) {
        MGPirate& p = game->pirates[pirate];
        ASSERT_TRUE(p.Spawn());
        p.pathIndex = path;
        p.path = game->paths[path];
        ASSERT_NE(p.path, nullptr);
    };
    ASSERT_NO_FATAL_FAILURE(send(0, 1));
    ASSERT_NO_FATAL_FAILURE(send(1, 5));
    Frames(240);
    ASSERT_NO_FATAL_FAILURE(send(2, 3));
    Frames(20);
    EXPECT_EQ(game->pirates[0].state, kPirateCharging);
    EXPECT_EQ(game->pirates[1].state, kPirateCharging);
    EXPECT_GT(game->pirates[0].t, 0.2f);
    EXPECT_EQ(game->pirates[2].state, kPirateEmerging);
    for (int k = 0; k < kPirateDoors; k++) {
        auto* door = Find<Gate>(kFirstDoorId + k);
        ASSERT_NE(door, nullptr) << k;
        if (k == 3)
            EXPECT_TRUE(door->State() == Gate::kOpening || door->State() == Gate::kOpen);
        else
            EXPECT_TRUE(door->State() == Gate::kClosed || door->State() == Gate::kClosing) << k;
    }
    OrnVector3 source, target;
    PirateShooting_CameraPoints(game->cannon->GetTargetNodePos(), game->cannon->GetTargetNodeDir(),
                                &source, &target);
    PictureSeeds::Seed(2718, 3141);
    ShootWithHud(source, target, "game_minigames_pirates_charging");
}

// The fish hooked 900 ahead of the muzzle: just after the hook the line hangs slack and the
// meter is low and calm; in a struggle at its hardest the line is drawn straight, the meter
// nearly full on its red back and the prompt tilted up and to the fish's side.
TEST_F(MannedGunsRender, HarpoonLineSlackAndTautWithMeterAndPrompt) {
    if (!RenderTest_OpenGL()) GTEST_SKIP() << "no OpenGL 3.3 context can be made";
    ASSERT_NO_FATAL_FAILURE(LoadW5a());
    auto* fishing = Find<MiniGame5AFishing>(kFishingId);
    auto* gun = Find<HarpoonGun>(kHarpoonGunId);
    ASSERT_NE(fishing, nullptr);
    ASSERT_NE(gun, nullptr);
    ASSERT_EQ(fishing->harpoonGun, gun);
    ASSERT_NE(gun->fish, nullptr);
    ASSERT_NE(gun->controllerModel, nullptr);
    Start(fishing);
    Frames(30);
    ASSERT_EQ(fishing->status, kMiniGamePlaying);
    const struct {
        const char* picture;
        float slack, tension, fightTimer, fishPull;
    } cases[] = {
        {"game_minigames_harpoon_slack", 1.0f, 0.25f, -1.0f, 0.2f},
        {"game_minigames_harpoon_taut", 0.0f, 0.9f, 1.0f, 0.5f},
    };
    const OrnVector3 muzzle = gun->GetTargetNodePos();
    const OrnVector3 aim = gun->GetTargetNodeDir();
    OrnVector3 hooked = muzzle + OrnVector3(aim.x, 0.0f, aim.z) * 900.0f + gun->side * 150.0f;
    hooked.y = gun->WaterHeight(hooked);
    OrnVector3 source, target;
    Fishing_CameraPoints(muzzle, aim, &source, &target);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.picture);
        gun->shotPhase = kShotHooked;
        gun->fishState = kFishHooked;
        gun->ropeStart = muzzle;
        gun->ropeEnd = hooked;
        gun->FishSetPos(hooked);
        gun->slack = c.slack;
        gun->tension = c.tension;
        gun->fightTimer = c.fightTimer;
        gun->fishPull = c.fishPull;
        gun->promptShown[0] = gun->promptShown[1] = 0.0f;
        for (int i = 0; i < 5; i++)
            gun->CalculateControllerDir();
        gun->BuildRope();
        ASSERT_EQ(gun->rope.numSegments, 1);
        PictureSeeds::Seed(2718, 3141);
        ShootWithHud(source, target, c.picture);
        EXPECT_EQ(gun->tension, c.tension) << "the meter keeps a hooked fish's tension";
    }
}

} // namespace mannedgunsrendertest
