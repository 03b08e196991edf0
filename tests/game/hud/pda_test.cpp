// The PDA controller and its panels: the queue and its limits, the windowed cutscene's
// request, the opening, open and closing timetable with the switch and its sound, the battery
// pips, the drawing's skip rules, the parts panel's requests, fly-in and slots, and the count
// panels' switch.
#include "tests/game/hud/hudfixture.h"

#include <algorithm>

#include "game/minigames/minigame.h"
#include "tests/game/minigames/listeningminigame.h"

namespace {

class PdaTest : public HudTest {
  protected:
    PDAController& pda() { return *Hud_PDA(); }
    int UpdatesUntil(int state, int limit = 2000) {
        for (int n = 1; n <= limit; n++) {
            FrontEnd_Hud_Update();
            if (pda().state == state) return n;
        }
        return -1;
    }
    std::vector<RecordedQuad> PdaDrawn() {
        HudRecorder::Start();
        pda().Draw();
        HudRecorder::Stop();
        return HudRecorder::quads;
    }
};

// Eight requests fill the queue, a ninth is dropped; ids without a panel are dropped; the
// eight are then shown one after another.
TEST_F(PdaTest, EightRequestsQueuedAndTheNinthDropped) {
    for (HudSliders id : {HUD_HEALTH, HUD_BATTERY, HUD_WEAPON})
        pda().SlideOn(id, true);
    EXPECT_EQ(pda().length, 0) << "no panel for 0, 2, 5";
    const HudSliders ids[9] = {HUD_WHITE_CANDY,    HUD_NAV_CHIPS,   HUD_SMASHABLES,
                               HUD_TOOL_PARTS,     HUD_WHITE_CANDY, HUD_NAV_CHIPS,
                               HUD_MINIGAME_BONUS, HUD_SMASHABLES,  HUD_WHITE_CANDY};
    for (HudSliders id : ids)
        pda().SlideOn(id, false);
    EXPECT_EQ(pda().length, 8);
    EXPECT_EQ(pda().queue[7].id, HUD_SMASHABLES);
    EXPECT_EQ(pda().queue[8].id, -1);
    pda().SlideOn(HUD_CUTSCENE, false);
    EXPECT_EQ(pda().HeadId(), HUD_WHITE_CANDY) << "the cutscene is dropped like any other";
    std::vector<int> shown;
    for (int n = 0; n < 5000 && pda().length > 0; n++) {
        if (pda().state == PDAController::kOpen &&
            (shown.empty() || shown.back() != pda().HeadId() || pda().timer == 0.0f))
            if (pda().timer == 0.0f) shown.push_back(pda().HeadId());
        FrontEnd_Hud_Update();
    }
    EXPECT_EQ(pda().length, 0);
    EXPECT_EQ(shown, std::vector<int>(ids, ids + 8));
}

// Opening and shutting take 0.25 s each; the switch fires 0.25 s after fully open, once,
// with sound 383; the panel is open for its on-screen time.
TEST_F(PdaTest, OpenSwitchAndCloseTimetable) {
    pda().SlideOn(HUD_WHITE_CANDY, true);
    EXPECT_NEAR(UpdatesUntil(PDAController::kOpen), 16, 1);
    EXPECT_FLOAT_EQ(pda().opening, 330.0f);
    int switchAt = -1;
    for (int n = 1; n < 200 && pda().state == PDAController::kOpen; n++) {
        FrontEnd_Hud_Update();
        if (pda().switchNow) {
            EXPECT_EQ(switchAt, -1) << "once";
            switchAt = n;
        }
    }
    EXPECT_NEAR(switchAt, 17, 1);
    EXPECT_EQ(sounds, std::vector<int>{383});
    EXPECT_EQ(pda().state, PDAController::kClosing);
    EXPECT_NEAR(UpdatesUntil(PDAController::kClosed), 16, 1);
    EXPECT_EQ(pda().length, 0);
    EXPECT_FLOAT_EQ(pda().opening, 107.0f);
    // Without the switch: no sound.
    pda().SlideOn(HUD_NAV_CHIPS, false);
    UpdatesUntil(PDAController::kClosed);
    EXPECT_EQ(sounds.size(), 1u);
}

// The windowed cutscene takes the head at once: the interrupted panel takes on the current
// values without its switch; with subtitles off it opens at once without sliding; it closes
// when the cutscene ends.
TEST_F(PdaTest, WindowedCutsceneTakesTheHead) {
    gb.gameStateData.SetWhiteCandyCollected(level, 0, true);
    pda().SlideOn(HUD_WHITE_CANDY, true);
    auto* candy = static_cast<CountSlider*>(pda().Panel(HUD_WHITE_CANDY));
    EXPECT_EQ(candy->countShown, 0);
    EXPECT_EQ(pda().queue[0].data, 1);
    UpdatesUntil(PDAController::kOpen);
    pda().SlideOn(HUD_NAV_CHIPS, false);
    gb.cutscenesOff = false;
    Cutscene::bIsValid = false; // active
    Cutscene::bWindowed = true;
    Cutscene::bEndingFrame = false;
    gb.gameStateData.SetSubtitleEnable(0);
    FrontEnd_Hud_Update(); // the HUD asks for the cutscene panel itself
    EXPECT_EQ(pda().HeadId(), HUD_CUTSCENE);
    EXPECT_EQ(pda().length, 2) << "the chips wait behind";
    EXPECT_EQ(candy->countShown, 1) << "the candy panel took the current count";
    EXPECT_EQ(pda().state, PDAController::kOpen) << "subtitles off: open at once";
    EXPECT_FLOAT_EQ(pda().opening, 107.0f) << "the panel stays shut";
    FrontEnd_Hud_SlideOn(HUD_CUTSCENE, false);
    EXPECT_EQ(pda().length, 2) << "a second cutscene request changes nothing";
    Frames(30);
    EXPECT_EQ(pda().HeadId(), HUD_CUTSCENE);
    Cutscene::bEndingFrame = true;
    FrontEnd_Hud_Update();
    EXPECT_EQ(pda().state, PDAController::kClosing);
    Cutscene::bEndingFrame = false;
    gb.cutscenesOff = true;
    Cutscene::bIsValid = true;
    Cutscene::bWindowed = false;
    UpdatesUntil(PDAController::kClosed);
    EXPECT_EQ(pda().HeadId(), HUD_NAV_CHIPS);
    EXPECT_TRUE(sounds.empty());
}

// With subtitles on the cutscene panel opens wide for the subtitle text.
TEST_F(PdaTest, WindowedCutsceneWithSubtitlesOpensWide) {
    gb.gameStateData.SetSubtitleEnable(1);
    gb.cutscenesOff = false;
    Cutscene::bIsValid = false;
    Cutscene::bWindowed = true;
    FrontEnd_Hud_Update();
    EXPECT_EQ(pda().state, PDAController::kOpening);
    EXPECT_NEAR(UpdatesUntil(PDAController::kOpen), 16, 1);
    EXPECT_FLOAT_EQ(pda().opening, 502.0f);
    gb.cutscenesOff = true;
    Cutscene::bIsValid = true;
    Cutscene::bWindowed = false;
}

// Battery pips by hundreds, at most three.
TEST_F(PdaTest, BatteryPips) {
    const int cases[][2] = {{99, 0}, {100, 1}, {200, 2}, {300, 3}, {400, 3}};
    for (const auto& c : cases) {
        gb.gameStateData.SetBatteryPower(c[0]);
        PdaDrawn();
        EXPECT_EQ(HudRecorder::With("fx_hud_green").size(), size_t(c[1])) << c[0];
    }
}

// Nothing is drawn while paused, during a full-screen cutscene, or while a minigame other
// than the races and the bird chase plays with nothing queued.
TEST_F(PdaTest, DrawSkipRules) {
    MiniGame game{};
    ListeningMiniGame prop;
    gb.miniGame = &game;
    EXPECT_FALSE(PdaDrawn().empty());
    gb.paused = true;
    EXPECT_TRUE(PdaDrawn().empty()) << "paused";
    gb.paused = false;
    gb.cutscenesOff = false;
    Cutscene::bIsValid = false;
    Cutscene::bWindowed = false;
    EXPECT_TRUE(PdaDrawn().empty()) << "full-screen cutscene";
    Cutscene::bWindowed = true;
    EXPECT_FALSE(PdaDrawn().empty()) << "windowed cutscene";
    gb.cutscenesOff = true;
    Cutscene::bIsValid = true;
    Cutscene::bWindowed = false;
    prop.status = kMiniGamePlaying;
    game.current = &prop;
    for (int type : {0, 1, 2, 9, 16}) {
        prop.type = type;
        EXPECT_EQ(PdaDrawn().empty(), type != 1 && type != 2 && type != 9) << type;
    }
    prop.type = 16;
    pda().SlideOn(HUD_MINIGAME_BONUS, false);
    EXPECT_FALSE(PdaDrawn().empty()) << "a queued panel shows during any minigame";
    gb.miniGame = nullptr;
}

class PdaPanelTest : public PdaTest {
  protected:
    void SetUp() override {
        withModels = true;
        PdaTest::SetUp();
    }
    ToolPartSlider* tools() { return static_cast<ToolPartSlider*>(pda().Panel(HUD_TOOL_PARTS)); }
};

// Two parts found in quick succession give two requests with different parts; a further
// request while both wait records -1.
TEST_F(PdaPanelTest, QuickPartsGiveDistinctIndexes) {
    ASSERT_EQ(tools()->index, 1);
    gb.gameStateData.SetWeaponPartCollected(1, 0, true);
    FrontEnd_Hud_SlideOn(HUD_TOOL_PARTS, true);
    gb.gameStateData.SetWeaponPartCollected(1, 2, true);
    FrontEnd_Hud_SlideOn(HUD_TOOL_PARTS, true);
    FrontEnd_Hud_SlideOn(HUD_TOOL_PARTS, true);
    ASSERT_EQ(pda().length, 3);
    EXPECT_EQ(pda().queue[0].data, 0);
    EXPECT_EQ(pda().queue[1].data, 2);
    EXPECT_EQ(pda().queue[2].data, -1);
}

// The new part waits large at the upper middle for 2.5 s, then flies to its slot in 1 s while
// shrinking; the slots show only once the opening panel has uncovered them; 0.25 s after the
// panel has opened the part turns collected and pulses.
TEST_F(PdaPanelTest, PartFliesInAndSlotsUncover) {
    gb.gameStateData.SetWeaponPartCollected(1, 0, true);
    gb.gameStateData.SetWeaponPartCollected(1, 2, true);
    tools()->UpdateData();
    gb.gameStateData.SetWeaponPartCollected(1, 2, false);
    tools()->UpdateData();
    gb.gameStateData.SetWeaponPartCollected(1, 2, true);
    FrontEnd_Hud_SlideOn(HUD_TOOL_PARTS, true);
    ASSERT_EQ(pda().queue[0].data, 2);
    Model* fly = tools()->flyModels[2];
    Model* slot = tools()->slotModels[2];
    ASSERT_TRUE(fly && slot);
    FrontEnd_Hud_Update();
    const OrnVector3 start = fly->placement.GetTranslation();
    const float bigScale = fly->placement.GetXAxis().Magnitude();
    const float hudScale = gToolPartModelInfo[1].hud[2].scale;
    EXPECT_NEAR(bigScale, 2.0f * hudScale, 1e-3f);
    // Uncovered slots only, while opening.
    drawnModels.clear();
    HudRecorder::Start();
    pda().Draw();
    HudRecorder::Stop();
    const auto slots = std::count(drawnModels.begin(), drawnModels.end(), "prop_MagTurner_Magnet");
    EXPECT_EQ(slots, 1) << "the fly-in model only: its slot is not uncovered yet";
    UpdatesUntil(PDAController::kOpen);
    EXPECT_FLOAT_EQ(slot->colour.x, 0.2f) << "dark until the switch";
    EXPECT_EQ(slot->renderTypeOverride, 3);
    Frames(20);
    EXPECT_FLOAT_EQ(slot->colour.x, 1.0f) << "collected at the switch";
    EXPECT_EQ(tools()->highlighted, 2);
    // Still waiting at the start until 2.5 s have passed since the request's first update.
    EXPECT_NEAR((fly->placement.GetTranslation() - start).Magnitude(), 0.0f, 1e-3f);
    Frames(150 - 16 - 20 - 1 + 2);
    const OrnVector3 moving = fly->placement.GetTranslation();
    EXPECT_GT((moving - start).Magnitude(), 0.0f) << "flying after 2.5 s";
    EXPECT_LT(fly->placement.GetXAxis().Magnitude(), bigScale) << "shrinking";
    Frames(60);
    EXPECT_EQ(fly->placement.GetTranslation().Magnitude(), 0.0f) << "landed: put away";
    drawnModels.clear();
    PdaDrawn();
    EXPECT_EQ(std::count(drawnModels.begin(), drawnModels.end(), "prop_MagTurner_Magnet"), 1)
        << "the slot only, now uncovered";
}

// A count panel shows its old count until the switch, then the recorded count; without the
// switch it keeps its value.
TEST_F(PdaPanelTest, CountSwitch) {
    auto* chips = static_cast<CountSlider*>(pda().Panel(HUD_NAV_CHIPS));
    gb.gameStateData.SetNavChipCollected(level, 3, true);
    FrontEnd_Hud_SlideOn(HUD_NAV_CHIPS, true);
    UpdatesUntil(PDAController::kOpen);
    Frames(10);
    EXPECT_EQ(chips->countShown, 0);
    Frames(10);
    EXPECT_EQ(chips->countShown, 1);
    char text[32];
    chips->FormatCount(text, sizeof text);
    EXPECT_STREQ(text, " 1/10");
    gb.gameStateData.SetNavChipCollected(level, 4, true);
    UpdatesUntil(PDAController::kClosed);
    FrontEnd_Hud_SlideOn(HUD_NAV_CHIPS, false);
    UpdatesUntil(PDAController::kClosed);
    EXPECT_EQ(chips->countShown, 1);
}

// The smashable model by level: w5b's barrel turned a quarter and moved up and left; the
// levels without smashables have no model and the panel keeps only its count.
TEST_F(PdaPanelTest, SmashableModels) {
    for (int l : {0, 3, 6, 9, 12})
        EXPECT_EQ(PDA_SmashableSetup(l), nullptr) << l;
    ASSERT_NE(PDA_SmashableSetup(8), nullptr);
    EXPECT_FLOAT_EQ(PDA_SmashableSetup(8)->rotation.z, 1.5707964f);
    EXPECT_FLOAT_EQ(PDA_SmashableSetup(7)->rotation.z, 0.0f);
    Restart(7);
    auto* smash = static_cast<CountSlider*>(pda().Panel(HUD_SMASHABLES));
    ASSERT_TRUE(smash->model);
    FrontEnd_Hud_SlideOn(HUD_SMASHABLES, false);
    Frames(3);
    const OrnVector3 plain = smash->model->placement.GetTranslation();
    Restart(8);
    smash = static_cast<CountSlider*>(pda().Panel(HUD_SMASHABLES));
    FrontEnd_Hud_SlideOn(HUD_SMASHABLES, false);
    Frames(3);
    const OrnVector3 moved = smash->model->placement.GetTranslation();
    EXPECT_NEAR(moved.x - plain.x, -30.0f, 1e-3f);
    EXPECT_NEAR(moved.y - plain.y, 30.0f, 1e-3f);
    Restart(3);
    smash = static_cast<CountSlider*>(pda().Panel(HUD_SMASHABLES));
    EXPECT_EQ(smash->model, nullptr);
    FrontEnd_Hud_SlideOn(HUD_SMASHABLES, true);
    UpdatesUntil(PDAController::kClosed);
    EXPECT_EQ(smash->countShown, 0) << "no controller: nothing counted";
}

} // namespace
