#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "engine/core/cmdline.h"
#include "engine/input/controls.h"
#include "engine/render/material.h"
#include "game/cutscene/cutscene.h"
#include "tests/game/hud/hudrecorder.h"
#include "tests/game/linkfakes.h"
#include "tests/game/minigames/minigamefixture.h"

using namespace minigametest;

namespace {

// ---- the manager ----

class MiniGameManagerTest : public MiniGameTest {};

// Every query with and without a current minigame, by status.
TEST_F(MiniGameManagerTest, QueriesFollowTheCurrentMinigame) {
    MiniGame manager{};
    manager.Init();
    MiniGameHudData data;
    ListeningMiniGame prop;
    prop.data = &data;
    prop.type = kMiniGameRiverRace;
    prop.playedBefore = false;
    EXPECT_EQ(manager.GetType(), kMiniGameNone);
    EXPECT_EQ(manager.GetStatus(), 0);
    EXPECT_EQ(manager.GetData(), nullptr);
    EXPECT_EQ(manager.CurrentProp(), nullptr);
    EXPECT_FALSE(manager.IsActionEnabled() || manager.IsPlaying() || manager.WasPlaying() ||
                 manager.IsFirstTimeEncountered() || manager.CanCancel());
    manager.SetProp(&prop);
    EXPECT_EQ(manager.GetType(), kMiniGameRiverRace);
    EXPECT_EQ(manager.GetData(), &data);
    EXPECT_TRUE(manager.IsFirstTimeEncountered());
    struct Case {
        int status;
        bool action, playing, was;
    } cases[] = {
        {0, false, false, false}, {1, true, false, false}, {3, false, false, false},
        {4, false, false, false}, {6, false, true, false}, {7, false, false, false},
        {8, false, false, true},  {9, false, false, true}, {10, false, false, true},
    };
    for (const Case& c : cases) {
        prop.status = c.status;
        EXPECT_EQ(manager.GetStatus(), c.status);
        EXPECT_EQ(manager.IsActionEnabled(), c.action) << c.status;
        EXPECT_EQ(manager.IsPlaying(), c.playing) << c.status;
        EXPECT_EQ(manager.WasPlaying(), c.was) << c.status;
        EXPECT_EQ(manager.CanCancel(), c.playing) << c.status;
        prop.canCancel = false;
        EXPECT_FALSE(manager.CanCancel()) << c.status;
        prop.canCancel = true;
    }
    prop.status = 1;
    manager.SetActionEnabled(false);
    EXPECT_FALSE(manager.IsActionEnabled());
    EXPECT_FALSE(manager.IsActive());
}

// The first offer keeps its place; null forgets it and hides the HUD; Reset sends a minigame
// at its start zone back to idle and leaves one past it as it is.
TEST_F(MiniGameManagerTest, OffersAndReset) {
    MiniGame manager{};
    manager.Init();
    ListeningMiniGame first, second;
    manager.SetProp(&first);
    manager.showHud = true;
    manager.SetProp(&second);
    EXPECT_EQ(manager.current, &first);
    EXPECT_TRUE(manager.showHud) << "an ignored offer changes nothing";
    manager.SetProp(nullptr);
    EXPECT_EQ(manager.current, nullptr);
    EXPECT_FALSE(manager.showHud);
    for (int status : {1, 3, 6, 8}) {
        first.status = status;
        manager.SetProp(&first);
        manager.showHud = true;
        manager.Reset();
        EXPECT_EQ(manager.current, nullptr);
        EXPECT_FALSE(manager.showHud);
        EXPECT_EQ(first.status, status == 1 ? 0 : status);
    }
    manager.Reset(); // nothing current: nothing happens
}

// Forgetting a current minigame puts the player's control scheme back (the sumo bout leaves
// scheme 0 installed; leaving the level from the pause menu runs only Init).
TEST_F(MiniGameManagerTest, InitPutsThePlayersSchemeBack) {
    ControlSchemeKeeper keep;
    gb.gameStateData.SetControlConfig(2);
    MiniGame manager{};
    manager.Init();
    Controls_SetDefaultMapping();
    NyxInputMapping* standard = currentControl.mapping;
    manager.Init();
    EXPECT_EQ(currentControl.mapping, standard) << "nothing forgotten: nothing installed";
    ListeningMiniGame prop;
    prop.status = kMiniGamePlaying;
    manager.SetProp(&prop);
    manager.actionEnabled = false;
    manager.showHud = true;
    manager.Init();
    EXPECT_EQ(currentControl.mapping, &inputMapping[2]);
    EXPECT_EQ(manager.current, nullptr);
    EXPECT_TRUE(manager.actionEnabled);
    EXPECT_FALSE(manager.showHud);
    EXPECT_EQ(prop.status, kMiniGamePlaying);
}

// The twelve "w5a" materials: made only in level 7, by name in slot order, material 7 without
// depth test or write, all released on leaving; no slot outside 0..11.
TEST_F(MiniGameManagerTest, TheW5aMaterials) {
    static std::vector<std::string> made, freed;
    static Material pool[MiniGame::kHudMaterials];
    made.clear();
    freed.clear();
    LinkFakes::on = true;
    LinkFakes::hooks.createMaterial = [](const char* name) -> Material* {
        Material* m = &pool[made.size() % MiniGame::kHudMaterials];
        *m = Material{};
        snprintf(m->name, sizeof m->name, "%s", name);
        made.push_back(name);
        return m;
    };
    LinkFakes::hooks.destroyMaterial = [](Material* m) { freed.push_back(m->name); };
    const int savedLevel = gb.levelNumber;
    MiniGame manager{};
    for (int level : {1, 6, 8, 10}) {
        gb.levelNumber = level;
        manager.InGame_Init();
        for (int i = 0; i < MiniGame::kHudMaterials; i++)
            EXPECT_EQ(manager.GetHUDMaterial(i), nullptr) << level;
        manager.InGame_Deinit();
    }
    EXPECT_TRUE(made.empty());
    gb.levelNumber = 7;
    manager.InGame_Init();
    EXPECT_EQ(made, (std::vector<std::string>{"fx_fish_top", "fx_fish_mid", "fx_fish_bottom",
                                              "fx_pirate01", "fx_pirate02", "fx_fish_bar",
                                              "fx_seagull01", "white_prim", "Prop_battery01",
                                              "Prop_battery02", "metal_battery", "shimmer"}));
    for (int i = 0; i < MiniGame::kHudMaterials; i++)
        EXPECT_EQ(manager.GetHUDMaterial(i)->flags & 0x18u, i == 7 ? 0x18u : 0u) << i;
    EXPECT_EQ(manager.GetHUDMaterial(-1), nullptr);
    EXPECT_EQ(manager.GetHUDMaterial(12), nullptr);
    manager.InGame_Deinit();
    EXPECT_EQ(freed, made);
    EXPECT_EQ(manager.GetHUDMaterial(0), nullptr);
    gb.levelNumber = savedLevel;
    LinkFakes::Reset();
}

// Draw5ABox: ten rectangles in the table's order with their materials and texture runs;
// without the level's materials it draws nothing.
TEST_F(MiniGameManagerTest, TheFramedBox) {
    static Material pool[4];
    const char* names[4] = {"top", "mid", "bottom", "pirate"};
    MiniGame manager{};
    for (int i = 0; i < 4; i++) {
        pool[i] = Material{};
        snprintf(pool[i].name, sizeof pool[i].name, "%s", names[i]);
    }
    HudRecorder::Start();
    manager.Draw5ABox(100, 50, 300, 250, 20, 10);
    EXPECT_TRUE(HudRecorder::quads.empty()) << "no materials: nothing drawn";
    for (int i = 0; i < 4; i++)
        manager.hudMaterials[i] = &pool[i];
    manager.Draw5ABox(100, 50, 300, 250, 20, 10);
    HudRecorder::Stop();
    struct Row {
        const char* material;
        float x0, x1, y0, y1, u0, u1, v0, v1;
    } rows[] = {
        {"mid", 100, 120, 59, 240, 0, 1, 0, 1},     {"mid", 280, 300, 59, 240, 1, 0, 0, 1},
        {"mid", 100, 120, 60, 240, 0, 1, 0, 1},     {"mid", 280, 300, 60, 240, 1, 0, 0, 1},
        {"top", 100, 120, 50, 60, 0, 1, 0, 1},      {"top", 280, 300, 50, 60, 1, 0.01f, 0, 1},
        {"bottom", 100, 120, 240, 250, 0, 1, 0, 1}, {"bottom", 280, 300, 240, 250, 1, 0, 0, 1},
        {"pirate", 120, 280, 48, 56, 0, 1, 0, 1},   {"pirate", 120, 280, 244, 252, 0, 1, 0, 1},
    };
    ASSERT_EQ(HudRecorder::quads.size(), 10u);
    for (size_t i = 0; i < 10; i++) {
        const RecordedQuad& q = HudRecorder::quads[i];
        const Row& r = rows[i];
        EXPECT_EQ(q.material, r.material) << i;
        EXPECT_TRUE(q.blit) << i;
        EXPECT_FLOAT_EQ(q.x[0], r.x0) << i;
        EXPECT_FLOAT_EQ(q.x[2], r.x1) << i;
        EXPECT_FLOAT_EQ(q.y[0], r.y0) << i;
        EXPECT_FLOAT_EQ(q.y[1], r.y1) << i;
        EXPECT_FLOAT_EQ(q.u[0], r.u0) << i;
        EXPECT_FLOAT_EQ(q.u[2], r.u1) << i;
        EXPECT_FLOAT_EQ(q.v[0], r.v0) << i;
        EXPECT_FLOAT_EQ(q.v[1], r.v1) << i;
        EXPECT_FLOAT_EQ(q.colour[3], 1.0f) << i;
    }
}

// The in-game draw shows the current HUD while the minigame plays, has just played or asks
// for it, and never under a full-screen cutscene.
TEST_F(MiniGameManagerTest, TheInGameDrawOfTheHud) {
    class CountingHud : public MiniGameHudData {
      public:
        int draws = 0;
        Font* font = nullptr;
        void DrawHUD(Font* f) override {
            draws++;
            font = f;
        }
    };
    CountingHud hud;
    ListeningMiniGame prop;
    prop.data = &hud;
    Font* savedFont = gb.frontEndFont;
    gb.frontEndFont = reinterpret_cast<Font*>(&hud);
    struct Case {
        bool current;
        int status;
        bool showHud, fullScreen, windowed;
        bool drawn;
    } cases[] = {
        {false, 6, true, false, false, false}, {true, 6, false, false, false, true},
        {true, 9, false, false, false, true},  {true, 8, false, false, false, true},
        {true, 10, false, false, false, true}, {true, 4, false, false, false, false},
        {true, 4, true, false, false, true},   {true, 6, false, true, false, false},
        {true, 6, false, true, true, true},    {true, 7, false, false, false, false},
    };
    const bool savedWindowed = Cutscene::bWindowed;
    LinkFakes::on = true; // the HUD page's projection
    for (const Case& c : cases) {
        miniGame.Init();
        if (c.current) miniGame.SetProp(&prop);
        prop.status = c.status;
        miniGame.showHud = c.showHud;
        ProgressFakes::answers().anyActive = c.fullScreen;
        Cutscene::bWindowed = c.windowed;
        hud.draws = 0;
        MiniGame_DrawHud();
        EXPECT_EQ(hud.draws, c.drawn ? 1 : 0) << c.status << " " << c.showHud << c.fullScreen;
        if (c.drawn) {
            EXPECT_EQ(hud.font, gb.frontEndFont);
        }
    }
    LinkFakes::Reset();
    Cutscene::bWindowed = savedWindowed;
    gb.frontEndFont = savedFont;
    miniGame.Init();
}

// ---- the HUD data ----

// Each text the clock draws: its x, y, alignment, colour and text.
struct Drawn {
    std::string text;
    float x, y;
    int align;
    unsigned colour;
};
std::vector<Drawn>& DrawnTexts() {
    static std::vector<Drawn> texts;
    return texts;
}
float RecordText(Font*, const char* text, float x, float y, float, float, float, int align,
                 unsigned colour) {
    DrawnTexts().push_back({text, x, y, align, colour});
    return 0.0f;
}

class MiniGameHudTest : public MiniGameTest {
  protected:
    void SetUp() override {
        MiniGameTest::SetUp();
        saved = gMiniGameDrawString;
        gMiniGameDrawString = RecordText;
        DrawnTexts().clear();
        prop.type = kMiniGameRiverRace;
        prop.status = kMiniGamePlaying;
        miniGame.SetProp(&prop);
        gUpdateTimeDelta = 0.25f;
    }
    void TearDown() override {
        gMiniGameDrawString = saved;
        MiniGameTest::TearDown();
    }
    // The clock runs for `seconds` from a start with the stored best time.
    void RunClock(float best, float seconds) {
        gb.gameStateData.SetMinigameBestTime(kMiniGameRiverRace, best);
        hud.Init();
        hud.EnableTimer(kMiniGameRiverRace);
        for (float t = 0.0f; t < seconds; t += gUpdateTimeDelta)
            hud.Update();
    }
    float (*saved)(Font*, const char*, float, float, float, float, float, int, unsigned);
    MiniGameHudData hud;
    ListeningMiniGame prop;
};

// Records: a first run and an equal time blink for 5 s, show the new best time after 4 s and
// are stored, with 85, after 5 s; a slower time sends 85 at once and keeps the best time.
TEST_F(MiniGameHudTest, RecordsAndSlowerTimes) {
    struct Case {
        float best;
        bool record;
    } cases[] = {{0.0f, true}, {10.0f, true}, {9.0f, false}, {12.0f, true}};
    for (const Case& c : cases) {
        prop.heard.clear();
        RunClock(c.best, 10.0f);
        EXPECT_FLOAT_EQ(hud.time, 10.0f);
        hud.WinGame();
        if (!c.record) {
            EXPECT_EQ(prop.heard, std::vector<int>{85}) << c.best;
            EXPECT_FALSE(hud.timerOn);
            EXPECT_FLOAT_EQ(gb.gameStateData.GetMinigameBestTime(kMiniGameRiverRace), c.best);
            continue;
        }
        EXPECT_TRUE(prop.heard.empty()) << c.best;
        for (int frame = 1; frame <= 20; frame++) {
            hud.Update();
            hud.DrawTimer(nullptr);
            EXPECT_FLOAT_EQ(hud.time, 10.0f) << "the clock stands still";
            EXPECT_FLOAT_EQ(hud.bestTime, frame >= 16 ? 10.0f : c.best)
                << c.best << " frame " << frame;
            EXPECT_EQ(prop.heard.size(), frame < 20 ? 0u : 1u) << c.best << " frame " << frame;
        }
        EXPECT_FLOAT_EQ(gb.gameStateData.GetMinigameBestTime(kMiniGameRiverRace), 10.0f);
        EXPECT_FALSE(hud.timerOn);
        EXPECT_FLOAT_EQ(hud.recordTime, -1.0f);
    }
}

// A blink that ends with no current minigame stores nothing (there is no record for "none")
// and sends nothing.
TEST_F(MiniGameHudTest, ABlinkEndingWithoutAMinigameStoresNothing) {
    RunClock(0.0f, 3.0f);
    hud.WinGame();
    miniGame.SetProp(nullptr);
    for (int frame = 0; frame < 20; frame++)
        hud.Update();
    EXPECT_FLOAT_EQ(hud.recordTime, -1.0f);
    EXPECT_FALSE(hud.timerOn);
    EXPECT_TRUE(prop.heard.empty());
    for (int type = 0; type < kMiniGameTypeCount; type++)
        EXPECT_FLOAT_EQ(gb.gameStateData.GetMinigameBestTime(type), 0.0f) << type;
}

// MM:SS:FF: two digits per field at 292, 334 and 376 (and 14 further), the colons at 320
// and 362, the label at 542; 100 minutes print "10" in the tens. Current time at y 60 grey,
// best time at 40 violet.
TEST_F(MiniGameHudTest, TheClockPrintsMinutesSecondsAndSixtieths) {
    struct Case {
        float time;
        const char* digits; // six pieces
    } cases[] = {
        {61.5f, "010130"},
        {6000.25f, "1000015"},
        {0.75f, "000045"},
    };
    for (const Case& c : cases) {
        DrawnTexts().clear();
        hud.Init();
        hud.timerOn = true;
        hud.blinkTime = 0.2f;
        hud.time = c.time;
        hud.DrawTimer(nullptr);
        ASSERT_EQ(DrawnTexts().size(), 9u) << c.time;
        const float xs[6] = {292, 306, 334, 348, 376, 390};
        std::string digits;
        for (int i = 0; i < 6; i++) {
            digits += DrawnTexts()[size_t(i)].text;
            EXPECT_FLOAT_EQ(DrawnTexts()[size_t(i)].x, xs[i]);
            EXPECT_FLOAT_EQ(DrawnTexts()[size_t(i)].y, 60.0f + 256.0f);
            EXPECT_EQ(DrawnTexts()[size_t(i)].align, 1);
            EXPECT_EQ(DrawnTexts()[size_t(i)].colour, 0x80808080u);
        }
        EXPECT_EQ(digits, c.digits) << c.time;
        EXPECT_FLOAT_EQ(DrawnTexts()[6].x, 542.0f);
        EXPECT_EQ(DrawnTexts()[6].align, 0);
        EXPECT_EQ(DrawnTexts()[7].text, ":");
        EXPECT_FLOAT_EQ(DrawnTexts()[7].x, 320.0f);
        EXPECT_FLOAT_EQ(DrawnTexts()[8].x, 362.0f);
    }
    // The best time under it, violet; nothing without a running clock.
    DrawnTexts().clear();
    hud.bestTime = 30.0f;
    hud.DrawTimer(nullptr);
    ASSERT_EQ(DrawnTexts().size(), 18u);
    EXPECT_FLOAT_EQ(DrawnTexts()[9].y, 40.0f + 256.0f);
    EXPECT_EQ(DrawnTexts()[9].colour, 0x80800040u);
    DrawnTexts().clear();
    hud.timerOn = false;
    hud.DrawTimer(nullptr);
    EXPECT_TRUE(DrawnTexts().empty());
}

// ---- the rewards ----

class MiniGameRewardsTest : public MiniGameTest {};

// The first win hands out the part, the second the candy, later ones the health bonus with
// the minigame panel; each pickup reports 58, which counts the win.
TEST_F(MiniGameRewardsTest, PartThenCandyThenHealthBonus) {
    ProgressFakes::Start();
    LoadMiniGames(1, ProbeLevel(20, "0, 0, 0", "part = Piece0\n") + kReceiver +
                         One("Piece0", "0, 0, 500"));
    ProbeMiniGame* probe = Probe(20);
    ASSERT_NE(probe, nullptr);
    MiniGameRewards& r = probe->rewards;
    ASSERT_NE(r.part, nullptr);
    ASSERT_NE(r.candy, nullptr);
    ASSERT_NE(r.healthBonus, nullptr);
    EXPECT_EQ(r.part->onCollect.target, probe);
    EXPECT_EQ(r.candy->onCollect.id, kMsgMiniGamePickup);
    const Collectable* expected[] = {r.part, r.candy, r.healthBonus, r.healthBonus};
    for (int win = 0; win < 4; win++) {
        const Collectable* before[3] = {r.part, r.candy, r.healthBonus};
        int states[3];
        for (int i = 0; i < 3; i++)
            states[i] = before[i]->state;
        ProgressFakes::log().clear();
        r.WinEnable();
        EXPECT_EQ(r.winCount, win + 1);
        EXPECT_EQ(gb.gameStateData.GetMinigameWinCount(kMiniGameSumo), win + 1);
        for (int i = 0; i < 3; i++)
            if (before[i] != expected[win]) {
                EXPECT_EQ(before[i]->state, states[i]) << win;
            }
        EXPECT_EQ(ProgressFakes::Count("slide 10"), win >= 2 ? 1 : 0) << win;
        r.candy->state = kCollectableIdle;
        r.healthBonus->state = kCollectableIdle;
    }
    EXPECT_TRUE(r.IsPartCollected());
}

// Under "trace" each hand-out prints its pickup's line, as the hero's own collect does: the part
// where it stands, then the candy, then the health bonus (with the health it gave); a part the
// progress data cannot hold is not taken and prints none, and without the switch nothing is.
TEST_F(MiniGameRewardsTest, EachHandOutPrintsItsPickupLine) {
    struct Case {
        int level;
        char switches[8];
        const char* lines;
    } cases[] = {
        {1, "trace",
         "pickup: t=0.00 Piece0 collected at 0.0 0.0 500.0 battery 0 health 2 lives 3\n"
         "pickup: t=0.00 Candy collected at 0.0 0.0 0.0 battery 0 health 2 lives 3\n"
         "pickup: t=0.00 HealthBonus collected at 0.0 0.0 0.0 battery 0 health 3 lives 3\n"},
        {1, "", ""},
        // Level 3 has no invention: its piece is never taken.
        {3, "trace", ""},
    };
    struct SwitchesOff {
        ~SwitchesOff() {
            static char none[] = "";
            System_InitCommandLineArgs(none);
        }
    } off;
    for (Case& c : cases) {
        ProgressFakes::Start();
        System_InitCommandLineArgs(c.switches);
        LoadMiniGames(c.level, ProbeLevel(20, "0, 0, 0", "part = Piece0\n") + kReceiver +
                                   One("Piece0", "0, 0, 500"));
        ProbeMiniGame* probe = Probe(20);
        ASSERT_NE(probe, nullptr);
        gb.gameStateData.SetDorvinCurrentHealth(2);
        testing::internal::CaptureStdout();
        for (int win = 0; win < 3; win++)
            probe->rewards.WinEnable();
        std::string pickups;
        std::istringstream out(testing::internal::GetCapturedStdout());
        for (std::string line; std::getline(out, line);)
            if (line.rfind("pickup: ", 0) == 0) pickups += line + "\n";
        EXPECT_EQ(pickups, c.lines) << c.level << c.switches;
        scene->Deinit();
    }
}

// A part not collected makes the minigame count as never met each time the level loads; a
// part that names nothing gives no reward and counts as not collected; missing pickup types
// are left out.
TEST_F(MiniGameRewardsTest, LoadTimeChecks) {
    struct Case {
        const char* part;
        bool collected;
        bool played;
        int winCount;
    } cases[] = {
        {"Piece0", false, false, 0},
        {"Piece0", true, true, 3},
        {"Nothing", false, false, 0},
    };
    for (const Case& c : cases) {
        gb.gameStateData.SetMinigamePlayed(kMiniGameSumo, true);
        gb.gameStateData.SetMinigameWinCount(kMiniGameSumo, 3);
        gb.gameStateData.SetInventionPartCollected(1, 0, c.collected);
        LoadMiniGames(1, ProbeLevel(20, "0, 0, 0", std::string("part = ") + c.part + "\n") +
                             One("Piece0", "0, 0, 500"));
        ProbeMiniGame* probe = Probe(20);
        ASSERT_NE(probe, nullptr);
        EXPECT_EQ(gb.gameStateData.GetMinigamePlayed(kMiniGameSumo), c.played) << c.part;
        EXPECT_EQ(probe->playedBefore, c.played) << c.part;
        EXPECT_EQ(probe->rewards.winCount, c.winCount) << c.part;
        EXPECT_EQ(probe->rewards.IsPartCollected(), c.collected) << c.part;
        if (std::string(c.part) == "Nothing") {
            probe->rewards.WinEnable();
            EXPECT_EQ(probe->rewards.winCount, 0) << "nothing handed out";
        }
        scene->Deinit();
    }
}

} // namespace
