// The HUD module: the sliding panels' timetable, the ids the module routes, the lives panel's
// switch, the battery's count and turn, the weapon box's conditions and the widescreen
// offsets.
#include "tests/game/hud/hudfixture.h"

#include "game/framework/gamestatemachine.h"
#include "game/hero/dorvin.h"

namespace {

// A panel like the lives panel: 90 units down in 0.25 s, 2 s on screen.
HudSlider MakeSlider() {
    HudSlider s;
    s.Init();
    s.SetOffScreenPos(110.0f, -50.0f);
    s.SetTargetPos(110.0f, 40.0f);
    s.SetSlideTime(0.25f);
    s.SetOnScreenTime(2.0f);
    return s;
}

int UpdatesUntil(HudSlider& s, int state, int limit = 1000) {
    for (int n = 1; n <= limit; n++) {
        s.Update();
        if (s.state == state) return n;
    }
    return -1;
}

class HudSliderTest : public ::testing::Test {
  protected:
    void SetUp() override {
        saved = gUpdateTimeDelta;
        gUpdateTimeDelta = 1.0f / 60.0f;
    }
    void TearDown() override { gUpdateTimeDelta = saved; }
    float saved;
};

// Slide 0.25 s (15 updates, arrival seen at the next), on screen for 2.0 s, the switch flag
// 0.25 s after arrival, then back off in 0.25 s with the completion callback.
TEST_F(HudSliderTest, Timetable) {
    static int callbacks;
    callbacks = 0;
    HudSlider s = MakeSlider();
    s.callback = [] { callbacks++; };
    s.Update();
    EXPECT_FALSE(s.AllowDraw());
    EXPECT_FLOAT_EQ(s.GetDrawYPos(), -50.0f);
    s.SlideOn(true);
    EXPECT_EQ(UpdatesUntil(s, HudSlider::kOnScreen), 16);
    EXPECT_FLOAT_EQ(s.GetDrawYPos(), 40.0f);
    EXPECT_FLOAT_EQ(s.GetDrawXPos(), 110.0f);
    int n = 0;
    while (!s.DoSwitch() && n < 100) {
        s.Update();
        n++;
    }
    EXPECT_NEAR(n, 17, 1) << "the switch rises 0.25 s after arrival";
    const int onScreen = n + UpdatesUntil(s, HudSlider::kSlidingOff);
    EXPECT_NEAR(onScreen, 121, 1) << "2.0 s on screen";
    s.Update();
    EXPECT_FALSE(s.DoSwitch()) << "cleared while sliding off";
    EXPECT_NEAR(UpdatesUntil(s, HudSlider::kOff), 15, 1);
    EXPECT_FLOAT_EQ(s.GetDrawYPos(), -50.0f);
    EXPECT_EQ(callbacks, 1);
}

// SlideOn in each state: off starts the slide, sliding on changes nothing, on screen restarts
// the showing, sliding off turns back from where it is; the switch request always follows.
TEST_F(HudSliderTest, SlideOnInEachState) {
    HudSlider s = MakeSlider();
    s.SlideOn(false);
    EXPECT_EQ(s.state, HudSlider::kSlidingOn);
    for (int i = 0; i < 5; i++)
        s.Update();
    const float midway = s.GetDrawYPos();
    s.SlideOn(true);
    EXPECT_EQ(s.state, HudSlider::kSlidingOn);
    EXPECT_TRUE(s.switchRequested);
    EXPECT_FLOAT_EQ(s.GetDrawYPos(), midway);
    UpdatesUntil(s, HudSlider::kOnScreen);
    for (int i = 0; i < 60; i++)
        s.Update();
    s.SlideOn(false);
    EXPECT_FLOAT_EQ(s.timer, 0.0f);
    EXPECT_FALSE(s.switchRequested);
    EXPECT_NEAR(UpdatesUntil(s, HudSlider::kSlidingOff), 121, 1)
        << "a full on-screen time from the second SlideOn";
    for (int i = 0; i < 5; i++)
        s.Update();
    const float leaving = s.GetDrawYPos();
    EXPECT_LT(leaving, 40.0f);
    s.SlideOn(false);
    EXPECT_EQ(s.state, HudSlider::kSlidingOn);
    s.Update();
    EXPECT_GT(s.GetDrawYPos(), leaving) << "turns back from its current position";
}

// Ids -1 to 11 through SlideOn: 0 and 1 the lives panel, 2 the battery, 5 the weapon box,
// the PDA's ids queue there, the rest address nothing.
TEST_F(HudTest, SlideOnRoutesIds) {
    struct Case {
        int id;
        HudSliders slider; // -1: none of the three
        bool pda;
    } cases[] = {
        {-1, HudSliders(-1), false}, {0, HUD_HEALTH, false},     {1, HUD_HEALTH, false},
        {2, HUD_BATTERY, false},     {3, HudSliders(-1), true},  {4, HudSliders(-1), true},
        {5, HUD_WEAPON, false},      {6, HudSliders(-1), true},  {7, HudSliders(-1), true},
        {8, HudSliders(-1), true},   {10, HudSliders(-1), true}, {11, HudSliders(-1), false}};
    for (const Case& c : cases) {
        Restart(1);
        FrontEnd_Hud_SlideOn(HudSliders(c.id), true);
        for (HudSliders s : {HUD_HEALTH, HUD_BATTERY, HUD_WEAPON})
            EXPECT_EQ(Hud_Slider(s)->state == HudSlider::kSlidingOn, s == c.slider) << c.id;
        EXPECT_EQ(Hud_PDA()->length, c.pda ? 1 : 0) << c.id;
        if (c.pda) {
            EXPECT_EQ(Hud_PDA()->HeadId(), c.id);
        }
    }
}

// UpdateValue: 0 and 1 read health and lives, 2 the battery (the bar jumps), the rest
// nothing.
TEST_F(HudTest, UpdateValueReadsOnlyItsValues) {
    gb.gameStateData.SetDorvinCurrentHealth(1);
    gb.gameStateData.SetDorvinCurrentLives(7);
    gb.gameStateData.SetBatteryPower(300);
    for (int id = -1; id <= 11; id++) {
        if (id == 0 || id == 1 || id == 2) continue;
        FrontEnd_Hud_UpdateValue(HudSliders(id));
    }
    EXPECT_NE(Hud_Lives(), 7);
    EXPECT_EQ(Hud_PowerLevel(), 150);
    for (int id : {0, 1}) {
        Restart(1);
        FrontEnd_Hud_UpdateValue(HudSliders(id));
        EXPECT_EQ(Hud_Health(), 1);
        EXPECT_EQ(Hud_Lives(), 7);
    }
    FrontEnd_Hud_UpdateValue(HUD_BATTERY);
    EXPECT_EQ(Hud_BatteryCount(), 300) << "no count: the bar jumps";
    EXPECT_FLOAT_EQ(Hud_PowerTimer(), -1.0f);
}

// With the switch the lives panel shows its old values and changes to the current ones
// 0.25 s after arrival; without, it keeps what it holds.
TEST_F(HudTest, LivesPanelSwitch) {
    gb.gameStateData.SetDorvinCurrentLives(3);
    FrontEnd_Hud_UpdateValue(HUD_LIVES);
    gb.gameStateData.SetDorvinCurrentLives(4);
    FrontEnd_Hud_SlideOn(HUD_LIVES, false);
    Frames(60);
    EXPECT_EQ(Hud_Lives(), 3);
    Frames(200);
    FrontEnd_Hud_SlideOn(HUD_LIVES, true);
    Frames(16 + 15);
    EXPECT_EQ(Hud_Lives(), 3) << "still the old value just after arrival";
    Frames(4);
    EXPECT_EQ(Hud_Lives(), 4);
}

// A change starts a one-second count from the old level; a change during the count
// retargets it without restarting; at the end the bar shows the current level.
TEST_F(HudTest, BatteryCount) {
    EXPECT_EQ(Hud_BatteryCount(), 150);
    gb.gameStateData.SetBatteryPower(250);
    EXPECT_EQ(Hud_BatteryCount(), 150) << "the count starts at the old level";
    for (int i = 0; i < 29; i++)
        Hud_BatteryCount();
    EXPECT_NEAR(Hud_BatteryCount(), 200, 2) << "half way after half a second";
    gb.gameStateData.SetBatteryPower(350);
    EXPECT_NEAR(Hud_BatteryCount(), 250, 4) << "retargeted from 150, not restarted";
    EXPECT_EQ(Hud_PowerLevel(), 150);
    int shown = 0;
    for (int i = 0; i < 40; i++)
        shown = Hud_BatteryCount();
    EXPECT_EQ(shown, 350);
    EXPECT_EQ(Hud_PowerLevel(), 350);
    EXPECT_FLOAT_EQ(Hud_PowerTimer(), -1.0f);
}

// The battery model turns pi/64 per update while the panel shows, whatever the frame time.
TEST_F(HudTest, BatteryTurnsPerUpdate) {
    FrontEnd_Hud_SlideOn(HUD_BATTERY, false);
    const float start = Hud_BatteryTurn();
    gUpdateTimeDelta = 1.0f / 50.0f;
    Frames(10);
    EXPECT_NEAR(Hud_BatteryTurn() - start, 10 * 3.14159265f / 64.0f, 1e-4f);
    Frames(200);
    EXPECT_LE(Hud_BatteryTurn(), 6.2832f) << "wraps past two pi";
}

// The weapon box needs a gadget in hand, its slider showing, no pause, no cutscene and the
// PDA shut; without a hero there is none.
TEST_F(HudTest, WeaponBoxConditions) {
    auto boxDrawn = [this] {
        Drawn();
        return !HudRecorder::With("fx_hud_weapons").empty();
    };
    FrontEnd_Hud_SlideOn(HUD_WEAPON, false);
    Frames(20);
    EXPECT_FALSE(boxDrawn()) << "no hero";
    Dorvin hero{};
    gb.hero = &hero;
    const struct {
        int gadget;
        bool paused, cutscene, pdaOpen;
        bool drawn;
    } cases[] = {{0, false, false, false, true},   {4, false, false, false, true},
                 {-1, false, false, false, false}, {5, false, false, false, false},
                 {1, true, false, false, false},   {1, false, true, false, false},
                 {1, false, false, true, false}};
    for (const auto& c : cases) {
        hero.gadget.currentWeapon = c.gadget;
        gb.paused = c.paused;
        gb.cutscenesOff = !c.cutscene;
        Cutscene::bIsValid = !c.cutscene; // a cutscene without a valid script counts active
        Cutscene::bWindowed = false;
        if (c.pdaOpen) {
            FrontEnd_Hud_SlideOn(HUD_WHITE_CANDY, false);
            Frames(1);
        }
        FrontEnd_Hud_SlideOn(HUD_WEAPON, false);
        Frames(1);
        EXPECT_EQ(boxDrawn(), c.drawn) << c.gadget << c.paused << c.cutscene << c.pdaOpen;
        Restart(1);
    }
    gb.paused = false;
    gb.cutscenesOff = true;
    Cutscene::bIsValid = true;
    gb.hero = nullptr;
}

// The lives and battery panels move 107 units outward in widescreen, and so does the PDA.
TEST_F(HudTest, WidescreenOffsets) {
    FrontEnd_Hud_SlideOn(HUD_LIVES, false);
    FrontEnd_Hud_SlideOn(HUD_BATTERY, false);
    Frames(20);
    float status[2][2]; // mode, first panel's centre x
    float pda[2];
    for (int mode : {0, 1}) {
        gb.gameStateData.SetScreenMode(mode);
        Frames(1);
        auto statusQuads = [] {
            HudRecorder::Start();
            FrontEnd_Hud_Draw();
            HudRecorder::Stop();
            return HudRecorder::With("fx_hud_status");
        }();
        ASSERT_EQ(statusQuads.size(), 2u);
        status[mode][0] = statusQuads[0].x[0];
        status[mode][1] = statusQuads[1].x[0];
        pda[mode] = Hud_PDA()->GetPosition().x;
    }
    EXPECT_FLOAT_EQ(status[0][0], 110.0f - 96.0f);
    EXPECT_FLOAT_EQ(status[1][0] - status[0][0], -107.0f) << "lives move left";
    EXPECT_FLOAT_EQ(status[0][1], 600.0f - 160.0f);
    EXPECT_FLOAT_EQ(status[1][1] - status[0][1], 107.0f) << "battery moves right";
    EXPECT_FLOAT_EQ(pda[0], 530.0f);
    EXPECT_FLOAT_EQ(pda[1], 637.0f);
}

} // namespace
